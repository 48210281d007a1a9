/*
 * Carries output bytes to a temporary file that is renamed over the target, or straight to a
 * descriptor when there is nothing to replace. Open picks the route; bytes then arrive through
 * Write, through the stream adapter that calls Write, or through a library call that fills the
 * file named by StagingPath. Commit finishes either route, and Abandon, which the destructor also
 * calls, removes a leftover temporary file. A failure sets failed_, after which writes are refused
 * and Commit returns false.
 */
#include "host/tool/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace quire_tool {
namespace {

mode_t g_creation_mode = 0644;

// "out/a" gives "out", "/a" gives "/" and a bare "a" gives ".".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file under a random name in folder, made exclusively; -1 on failure.
int MakeTemporary(const std::string& folder, std::string& path) {
    // mkostemp rewrites the X characters in place, so path ends up with the real name. It is
    // cleared on failure so that Abandon has nothing to unlink.
    path = folder + "/.quire-XXXXXX";
    const int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) path.clear();
    return fd;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
// interrupted by a signal is repeated. A count of 0 sets EIO to give the caller's message a
// reason.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The library's stream writer over the output: positions only move forward.
class OutputFile::StreamWriter final : public ICA_StreamWriter {
public:
    explicit StreamWriter(OutputFile& owner) : owner_(owner) {}
    bool WriteBlock(const void* data, size_t size) override {
        return owner_.Write(std::string_view(static_cast<const char*>(data), size));
    }
    bool Flush() override { return !owner_.failed_; }
    int64_t GetPosition() const override { return owner_.written_; }
    // After 100 bytes, Seek(100) succeeds without doing anything and Seek(0) is refused.
    bool Seek(int64_t position) override { return position == owner_.written_; }
    int64_t GetLength() const override { return owner_.written_; }

private:
    OutputFile& owner_;
};

// stat follows links, and device plus inode identify one file whatever path leads to it, so Open
// recognises the input under another name or hard link.
InputIdentity IdentityOf(const std::string& path) {
    InputIdentity identity;
    struct stat st {};
    if (path != "-" && ::stat(path.c_str(), &st) == 0) {
        identity.known = true;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
    }
    return identity;
}

void RememberCreationMode() {
    // umask returns the old mask only while setting a new one, so it is changed for a moment and
    // put back. A mask of 027 gives 0666 & ~027 = 0640.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    g_creation_mode = 0666 & ~mask;
}

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() {
    Abandon();
}

bool OutputFile::Fail(const std::string& what, int error) {
    failed_ = true;
    problem_ = shown_ + ": " + what + (error ? std::string(": ") + std::strerror(error) : "");
    return false;
}

bool OutputFile::Open(const std::string& path, const InputIdentity& input) {
    shown_ = path == "-" ? "standard output" : path;
    if (path.empty()) return Fail("no file name", 0);
    if (path == "-") {
        // Text still in stdio's buffer must go out ahead of the bytes written straight to the
        // descriptor. owns_fd_ stays false, so Commit and Abandon leave standard output open.
        std::fflush(stdout);
        fd_ = STDOUT_FILENO;
        direct_ = true;
        return true;
    }
    std::string resolved = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) return Fail("cannot be written", errno);
        mode_ = g_creation_mode;
    } else {
        if (S_ISLNK(st.st_mode)) {
            // Written through, never replaced; a link to nothing could make a file anywhere.
            char* real = ::realpath(path.c_str(), nullptr);
            // stat refills st from the link's target, so the checks below and the kept mode and
            // owner are those of the real file.
            if (!real || ::stat(real, &st) != 0) {
                std::free(real);
                return Fail("is a symbolic link to nothing, which is not followed", 0);
            }
            resolved = real;
            std::free(real);
        }
        if (S_ISDIR(st.st_mode)) return Fail("is a folder", 0);
        if (input.known && st.st_dev == input.device && st.st_ino == input.inode)
            return Fail("is the file being read; the output goes elsewhere", 0);
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe: what the user asked to write to.
            fd_ = ::open(resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) return Fail("cannot be opened", errno);
            owns_fd_ = true;
            direct_ = true;
            return true;
        }
        // Its permission bits; a set-user or set-group bit is not carried to new content.
        mode_ = st.st_mode & 0777;
        keep_owner_ = true;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }
    target_ = resolved;
    // rename works only within one file system, hence a temporary file in the target's own folder.
    fd_ = MakeTemporary(FolderOf(resolved), temporary_);
    if (fd_ < 0) return Fail("cannot create a file in its folder", errno);
    owns_fd_ = true;
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    if (failed_) return false;
    // Also reached after StagingPath has closed the descriptor of a regular file: such an output
    // is filled by path or by Write, not both.
    if (fd_ < 0) return Fail("not open for writing", 0);
    if (!WriteAll(fd_, bytes.data(), bytes.size())) return Fail("cannot write", errno);
    written_ += static_cast<int64_t>(bytes.size());
    return true;
}

ICA_StreamWriter* OutputFile::Writer() {
    if (!writer_) writer_ = std::make_unique<StreamWriter>(*this);
    return writer_.get();
}

std::string OutputFile::StagingPath() {
    if (failed_) return {};
    if (staged_) return temporary_;
    if (direct_) {
        // Staged in the temporary folder and copied into the stream at Commit.
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        const int fd = MakeTemporary(error ? "/tmp" : folder.string(), temporary_);
        if (fd < 0) {
            Fail("cannot create a temporary file", errno);
            return {};
        }
        ::close(fd);
    } else if (owns_fd_) {
        // The call replaces the file by its own; this descriptor would write to the old one.
        ::close(fd_);
        fd_ = -1;
        owns_fd_ = false;
    }
    staged_ = true;
    return temporary_;
}

bool OutputFile::CopyStagedIntoStream() {
    const int in = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail("cannot read what was staged for it", errno);
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = Fail("cannot read what was staged for it", errno);
            break;
        }
        // A failed Write has set failed_ but left ok true, which is why the result tests both.
        if (n == 0 || !Write(std::string_view(buffer, static_cast<size_t>(n)))) break;
    }
    ::close(in);
    return ok && !failed_;
}

bool OutputFile::Commit() {
    if (failed_) {
        Abandon();
        return false;
    }
    if (direct_) {
        const bool copied = !staged_ || CopyStagedIntoStream();
        if (staged_) ::unlink(temporary_.c_str());
        temporary_.clear();
        const bool closed = !owns_fd_ || ::close(fd_) == 0;
        // An earlier copy failure keeps its own message.
        if (!closed && !failed_) Fail("cannot write", errno);
        owns_fd_ = false;
        fd_ = -1;
        return copied && closed && !failed_;
    }
    if (staged_) {
        // The library may have put another file under this name, so it is opened afresh; syncing,
        // permissions and ownership work on a read-only descriptor.
        fd_ = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail("cannot read what was written for it", errno);
            Abandon();
            return false;
        }
        owns_fd_ = true;
    }
    // The data reaches the disk before the name does, so that a crash leaves the old file.
    bool ok = ::fdatasync(fd_) == 0 || errno == EINVAL;
    if (!ok) Fail("cannot write", errno);
    // mkostemp creates its file with mode 0600, so without this a new output could be read by its
    // owner alone.
    if (ok && ::fchmod(fd_, mode_) != 0) ok = Fail("cannot set its permissions", errno);
    if (ok && keep_owner_) {
        // Kept where the user may keep it; a file of another owner keeps ours otherwise.
        [[maybe_unused]] const int kept = ::fchown(fd_, owner_, group_);
    }
    // close can report a write error that was held back, so its result is checked before the
    // rename.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    owns_fd_ = false;
    if (ok && !closed) ok = Fail("cannot write", errno);
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        ok = Fail("cannot be put in place", errno);
    if (!ok) {
        Abandon();
        return false;
    }
    temporary_.clear();
    return true;
}

// May be called repeatedly, since each step resets what it released. Bytes already sent to a
// direct output cannot be recalled.
void OutputFile::Abandon() {
    if (owns_fd_ && fd_ >= 0) ::close(fd_);
    owns_fd_ = false;
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace quire_tool
