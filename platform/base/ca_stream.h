// Byte streams over files and memory.
//
// Readers are random-access (ReadBlock at an offset); writers append at a position that
// Seek can move. Both are released with Release() (or delete): the creator's caller owns them.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"

// Buffers that cross the interfaces (a detached writer buffer, plug-in results) come from
// this allocator and go back to CA_FreeMemory.
void* CA_AllocMemory(size_t size);
void* CA_ReallocMemory(void* block, size_t size);
void CA_FreeMemory(void* block);

class ICA_StreamReader {
public:
    virtual ~ICA_StreamReader() = default;
    void Release() { delete this; }

    virtual int64_t GetSize() const = 0;
    // Copies up to size bytes from offset into buffer; returns the count copied, 0 at or past
    // the end, -1 on a read error.
    virtual int64_t ReadBlock(void* buffer, int64_t offset, int64_t size) = 0;
    // The whole content for memory readers, null for file readers.
    virtual const uint8_t* GetBuffer() const { return nullptr; }
    // The backing file's path (UTF-8), empty for memory readers.
    virtual CCA_String GetFileName() const { return {}; }

    // Reads everything into out; false (out empty) on a read error or when the content does
    // not fit in memory.
    bool ReadAll(std::vector<uint8_t>& out);

    // A reader over the regular file at path (UTF-8); null when it cannot be opened or is a
    // directory or device. The flag is accepted for callers that pass one and is otherwise
    // unused.
    static ICA_StreamReader* CreateFileStreamReader(const char* path, int flags = 0);
    // A reader over size bytes at data. With take_ownership set the reader frees data with
    // CA_FreeMemory when it goes; otherwise data must outlive the reader. Null data with a
    // non-zero size gives null.
    static ICA_StreamReader* CreateMemoryStreamReader(const uint8_t* data, int64_t size,
                                                      int take_ownership);
    // A reader that keeps its own copy of the bytes.
    static ICA_StreamReader* CreateMemoryStreamReaderCopy(const void* data, size_t size);
};

class ICA_StreamWriter {
public:
    virtual ~ICA_StreamWriter() = default;
    void Release() { delete this; }

    // Writes size bytes at the current position; false on a write error.
    virtual bool WriteBlock(const void* data, size_t size) = 0;
    virtual bool Flush() = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t GetLength() const = 0;
    // The bytes written so far, for memory writers; null for file writers.
    virtual const uint8_t* GetBuffer() const { return nullptr; }
    // Hands the memory buffer to the caller (free with CA_FreeMemory) and leaves the writer
    // empty; null for file writers.
    virtual uint8_t* DetachBuffer() { return nullptr; }

    bool WriteString(std::string_view text) { return WriteBlock(text.data(), text.size()); }

    static ICA_StreamWriter* CreateMemoryStreamWriter(size_t initial_capacity = 0);
    // A writer that creates or truncates the file at path (UTF-8); null on failure.
    static ICA_StreamWriter* CreateFileStreamWriter(const char* path);
};

// unique_ptr deleters for the two stream kinds.
struct CA_StreamDeleter {
    void operator()(ICA_StreamReader* r) const {
        if (r) r->Release();
    }
    void operator()(ICA_StreamWriter* w) const {
        if (w) w->Release();
    }
};
using CA_ReaderPtr = std::unique_ptr<ICA_StreamReader, CA_StreamDeleter>;
using CA_WriterPtr = std::unique_ptr<ICA_StreamWriter, CA_StreamDeleter>;

#pragma GCC visibility pop
