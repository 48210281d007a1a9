/*
 * Runs at most one commit at a time, on a thread that Wait joins. out_, subject_ and ok_ need no
 * lock: the caller touches them only after that join.
 */
#include "host/tool/commit_behind.h"

#include <system_error>
#include <utility>

#include "host/tool/complaints.h"

namespace quire_tool {

CommitBehind::CommitBehind(std::string command, bool behind)
    : command_(std::move(command)), behind_(behind) {}

CommitBehind::~CommitBehind() {
    Wait();
}

void CommitBehind::Commit() {
    if (!out_->Commit()) {
        Complain(command_, subject_ + ": " + out_->problem());
        ok_ = false;
    }
    out_.reset();
}

void CommitBehind::Start(std::unique_ptr<OutputFile> out, std::string subject) {
    // The join must precede the next two assignments, because the running thread still uses both
    // members.
    Wait();
    out_ = std::move(out);
    subject_ = std::move(subject);
    if (!behind_) return Commit();
    try {
        thread_ = std::thread([this] { Commit(); });
    } catch (const std::system_error&) {
        Commit();
    }
}

bool CommitBehind::Wait() {
    if (thread_.joinable()) thread_.join();
    return ok_;
}

}  // namespace quire_tool
