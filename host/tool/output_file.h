// Where a command writes its output, without losing anything of the user's.
//
// A regular file (or a name that is not there yet) is written to a new temporary file in the
// same folder, made with exclusive creation under a random name, and renamed into place only
// when the whole output is ready, with the old file's permission bits and, where the user may
// keep them, its owner and group; a failure leaves an existing file as it was. A symbolic
// link is followed to the file it names (a link to nothing is refused). Standard output ("-"),
// a device and a pipe are written to as they are, never replaced. Nothing is written over the
// file the command reads.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "quire/quire.h"

namespace quire_tool {

// What a command reads, so that no output goes over it.
struct InputIdentity {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};
// The identity of the file at path; unknown for "-" or a file that cannot be looked at.
InputIdentity IdentityOf(const std::string& path);

// The permission bits new files get (0666 less the umask), read once before any thread starts.
void RememberCreationMode();

class OutputFile {
public:
    OutputFile();
    ~OutputFile();  // without Commit, the temporary file goes and the target stays as it was
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Readies path ("-" for standard output) for writing. False, with problem() set to what a
    // user reads, when it cannot be written or is the input.
    bool Open(const std::string& path, const InputIdentity& input);
    // False, with problem() set, when a write fails (a full disk, a closed pipe); the rest of
    // the output is then dropped and Commit fails too.
    bool Write(std::string_view bytes);
    // A writer over this output for library calls that write to a stream; it stays this
    // object's.
    ICA_StreamWriter* Writer();
    // For a library call that writes a whole file by path: a file of this output's own that
    // the call may replace. Commit then moves or copies what the call left there into place.
    // Empty, with problem() set, when none can be made.
    std::string StagingPath();
    // Finishes the output: renames the temporary file into place or flushes the stream.
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Abandon();

    const std::string& problem() const { return problem_; }
    bool direct() const { return direct_; }

private:
    class StreamWriter;
    bool Fail(const std::string& what, int error);
    bool CopyStagedIntoStream();

    std::string target_;     // the file a temporary one is renamed to
    std::string temporary_;  // the temporary file, while it exists
    std::string shown_;      // the path as the user gave it, for messages
    int fd_ = -1;
    bool direct_ = false;  // standard output, a device or a pipe
    bool owns_fd_ = false;
    bool failed_ = false;
    bool staged_ = false;  // a library call writes temporary_ by path
    mode_t mode_ = 0;
    bool keep_owner_ = false;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    int64_t written_ = 0;
    std::string problem_;
    std::unique_ptr<StreamWriter> writer_;
};

}  // namespace quire_tool
