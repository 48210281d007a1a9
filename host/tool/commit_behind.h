// Outputs put in place on a thread of their own. Putting a file in place waits on the disk for
// its data (OutputFile::Commit), not on the CPU, so the thread that wrote it goes on to its next
// piece of work meanwhile. One file at a time: the next waits for the one before it.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "host/tool/output_file.h"

namespace quire_tool {

class CommitBehind {
public:
    // Failures are reported as command's, each after its subject. Not `behind`: each file is
    // put in place by Start itself, so that one thread's reports keep their order.
    CommitBehind(std::string command, bool behind);
    ~CommitBehind();  // waits for the file in hand
    CommitBehind(const CommitBehind&) = delete;
    CommitBehind& operator=(const CommitBehind&) = delete;

    // Commits out, written in full, once the file before it is in place; here when no thread
    // can be started.
    void Start(std::unique_ptr<OutputFile> out, std::string subject);
    // Waits for the file in hand. False when any commit so far failed (each reported).
    bool Wait();

private:
    void Commit();

    const std::string command_;
    const bool behind_;
    // The file in hand and what it is of; the thread's until it is joined.
    std::unique_ptr<OutputFile> out_;
    std::string subject_;
    bool ok_ = true;
    std::thread thread_;
};

}  // namespace quire_tool
