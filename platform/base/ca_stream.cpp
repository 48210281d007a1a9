/*
 * Implements random-access readers and seekable writers over stdio files and heap memory, plus the
 * allocator that memory buffers pass through. The static Create functions check their arguments,
 * then return an object of one of the four local classes, which the caller must release. Both
 * readers cut a request down to the size fixed at construction, and ReadAll loops on ReadBlock
 * until that size is reached. Both writers keep a position and a furthest length, and Seek moves
 * the position only within that length, so content has no gaps. Nothing here locks, so one stream
 * used from several threads needs outside serialisation.
 */
#include "platform/base/ca_stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

// A zero size is raised to one byte, because malloc(0) may return null and callers take null to
// mean out of memory.
void* CA_AllocMemory(size_t size) {
    return std::malloc(size ? size : 1);
}
// Asks for at least one byte, since realloc to zero may free the block. On failure the old block
// stays valid and still belongs to the caller.
void* CA_ReallocMemory(void* block, size_t size) {
    return std::realloc(block, size ? size : 1);
}
void CA_FreeMemory(void* block) {
    std::free(block);
}

namespace {

// Owns the FILE and closes it on destruction. The size is the one measured at opening and is not
// refreshed if the file changes later.
class FileReader final : public ICA_StreamReader {
public:
    FileReader(FILE* file, int64_t size, std::string path)
        : file_(file), size_(size), path_(std::move(path)) {}
    ~FileReader() override { std::fclose(file_); }
    int64_t GetSize() const override { return size_; }
    int64_t ReadBlock(void* buffer, int64_t offset, int64_t size) override {
        if (offset < 0 || size < 0) return -1;
        if (offset >= size_ || size == 0) return 0;
        // Subtracting avoids the overflow that offset + size could cause. With size_ 100, offset
        // 90 and size 64, 10 bytes are read.
        size = std::min(size, size_ - offset);
        if (fseeko(file_, offset, SEEK_SET) != 0) return -1;
        // A failed read must not poison every later read of the same stream.
        std::clearerr(file_);
        // A short count is not an error in itself: if the file has shrunk since opening, fewer
        // bytes than asked, even 0, come back, and only ferror turns the result into -1.
        const size_t n = std::fread(buffer, 1, static_cast<size_t>(size), file_);
        return std::ferror(file_) ? -1 : static_cast<int64_t>(n);
    }
    CCA_String GetFileName() const override { return path_; }

private:
    FILE* file_;
    int64_t size_;
    std::string path_;
};

class MemoryReader final : public ICA_StreamReader {
public:
    MemoryReader(const uint8_t* data, int64_t size, bool owned)
        : data_(data), size_(size), owned_(owned) {}
    ~MemoryReader() override {
        // Owned data must come from CA_AllocMemory, as it is freed through the matching call;
        // borrowed data is left alone.
        if (owned_) CA_FreeMemory(const_cast<uint8_t*>(data_));
    }
    int64_t GetSize() const override { return size_; }
    int64_t ReadBlock(void* buffer, int64_t offset, int64_t size) override {
        if (offset < 0 || size < 0) return -1;
        if (offset >= size_ || size == 0) return 0;
        size = std::min(size, size_ - offset);
        std::memcpy(buffer, data_ + offset, static_cast<size_t>(size));
        return size;
    }
    const uint8_t* GetBuffer() const override { return data_; }

private:
    const uint8_t* data_;
    int64_t size_;
    bool owned_;
};

// A growing heap buffer where length_ <= capacity_ and position_ <= length_. Pointers from
// GetBuffer go stale once a write makes Reserve move the block.
class MemoryWriter final : public ICA_StreamWriter {
public:
    explicit MemoryWriter(size_t capacity) { Reserve(capacity); }
    ~MemoryWriter() override { CA_FreeMemory(data_); }
    bool WriteBlock(const void* data, size_t size) override {
        if (size == 0) return true;
        // The sum wraps around for a huge size, which shows as end < position_; the write is then
        // refused with the content untouched.
        const size_t end = position_ + size;
        if (end < position_ || !Reserve(end)) return false;
        std::memcpy(data_ + position_, data, size);
        position_ = end;
        // Overwriting earlier bytes must not shorten the content: with length 10, a seek to 4 and
        // a write of 3 leave position 7 and length 10.
        length_ = std::max(length_, end);
        return true;
    }
    bool Flush() override { return true; }
    int64_t GetPosition() const override { return static_cast<int64_t>(position_); }
    bool Seek(int64_t position) override {
        if (position < 0 || static_cast<size_t>(position) > length_) return false;
        position_ = static_cast<size_t>(position);
        return true;
    }
    int64_t GetLength() const override { return static_cast<int64_t>(length_); }
    const uint8_t* GetBuffer() const override { return data_; }
    // Resets the length too, so a caller that needs it must read GetLength first.
    uint8_t* DetachBuffer() override {
        uint8_t* out = data_;
        // A writer that never allocated still hands out a freeable block, so null here means that
        // memory ran out.
        if (!out) out = static_cast<uint8_t*>(CA_AllocMemory(1));
        data_ = nullptr;
        // Reserve trusts capacity_, so it must drop to 0 along with the pointer, or the next write
        // would go through null.
        capacity_ = length_ = position_ = 0;
        return out;
    }

private:
    bool Reserve(size_t needed) {
        if (needed <= capacity_) return true;
        // Growing by half keeps repeated small appends cheap: from capacity 100, a need of 101
        // gives 150, while a need of 400 gives exactly 400.
        const size_t grown = std::max(needed, capacity_ + capacity_ / 2);
        auto* p = static_cast<uint8_t*>(CA_ReallocMemory(data_, grown));
        if (!p) return false;
        // data_ is replaced only after realloc succeeds, so a failed growth keeps the bytes
        // already written.
        data_ = p;
        capacity_ = grown;
        return true;
    }
    uint8_t* data_ = nullptr;
    size_t capacity_ = 0;
    size_t length_ = 0;
    size_t position_ = 0;
};

class FileWriter final : public ICA_StreamWriter {
public:
    explicit FileWriter(FILE* file) : file_(file) {}
    ~FileWriter() override { std::fclose(file_); }
    bool WriteBlock(const void* data, size_t size) override {
        if (size == 0) return true;
        if (std::fwrite(data, 1, size, file_) != size) return false;
        position_ += static_cast<int64_t>(size);
        length_ = std::max(length_, position_);
        return true;
    }
    bool Flush() override { return std::fflush(file_) == 0; }
    int64_t GetPosition() const override { return position_; }
    bool Seek(int64_t position) override {
        // The range test comes before fseeko, and position_ changes only after both succeed, so a
        // refused seek leaves the tracked position as it was.
        if (position < 0 || position > length_ || fseeko(file_, position, SEEK_SET) != 0)
            return false;
        position_ = position;
        return true;
    }
    int64_t GetLength() const override { return length_; }

private:
    FILE* file_;
    int64_t position_ = 0;
    int64_t length_ = 0;
};

}  // namespace

bool ICA_StreamReader::ReadAll(std::vector<uint8_t>& out) {
    const int64_t size = GetSize();
    out.clear();
    if (size < 0) return false;
    try {
        out.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    int64_t done = 0;
    while (done < size) {
        const int64_t n = ReadBlock(out.data() + done, done, size - done);
        // A 0 before the end counts as failure as well; it would otherwise loop forever on a file
        // that has become shorter.
        if (n <= 0) {
            out.clear();
            return false;
        }
        done += n;
    }
    return true;
}

ICA_StreamReader* ICA_StreamReader::CreateFileStreamReader(const char* path, int) {
    if (!path || !*path) return nullptr;
    FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    // fopen also opens directories, whose end offset some file systems report as the largest
    // file size there is: only regular files are streams of bytes.
    struct stat info;
    if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(f);
        return nullptr;
    }
    if (fseeko(f, 0, SEEK_END) != 0) {
        std::fclose(f);
        return nullptr;
    }
    // The offset at the end is the size; the stream is left there, which is harmless because
    // ReadBlock seeks before every read.
    const int64_t size = ftello(f);
    if (size < 0) {
        std::fclose(f);
        return nullptr;
    }
    return new FileReader(f, size, path);
}

ICA_StreamReader* ICA_StreamReader::CreateMemoryStreamReader(const uint8_t* data, int64_t size,
                                                             int take_ownership) {
    // On refusal data is not freed, even with take_ownership set, so it remains the caller's.
    if (size < 0 || (!data && size > 0)) return nullptr;
    return new MemoryReader(data, size, take_ownership != 0);
}

ICA_StreamReader* ICA_StreamReader::CreateMemoryStreamReaderCopy(const void* data, size_t size) {
    if (!data && size > 0) return nullptr;
    auto* copy = static_cast<uint8_t*>(CA_AllocMemory(size));
    if (!copy) return nullptr;
    if (size) std::memcpy(copy, data, size);
    return new MemoryReader(copy, static_cast<int64_t>(size), true);
}

ICA_StreamWriter* ICA_StreamWriter::CreateMemoryStreamWriter(size_t initial_capacity) {
    return new MemoryWriter(initial_capacity);
}

ICA_StreamWriter* ICA_StreamWriter::CreateFileStreamWriter(const char* path) {
    if (!path || !*path) return nullptr;
    FILE* f = std::fopen(path, "wb");
    return f ? new FileWriter(f) : nullptr;
}
