// What a merge changed in its target, kept as the steps that take each change back, so that a
// merge that is cancelled leaves the target as it found it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace quire {

class MergeJournal {
public:
    // undo takes back one change; the changes are taken back last first.
    void Record(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
    void Rollback() {
        while (!steps_.empty()) {
            std::function<void()> undo = std::move(steps_.back());
            steps_.pop_back();
            undo();
        }
    }
    // The merge is complete: its changes stay.
    void Commit() { steps_.clear(); }

private:
    std::vector<std::function<void()>> steps_;
};

}  // namespace quire
