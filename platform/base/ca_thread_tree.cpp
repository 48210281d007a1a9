#include "platform/base/ca_thread_tree.h"

#include <mutex>

namespace {

class ClosedThreads {
public:
    static ClosedThreads& Get() {
        static ClosedThreads closed;
        return closed;
    }
    void Keep(pthread_t id) {
        try {
            std::lock_guard<std::mutex> lock(mutex_);
            ids_.push_back(id);
        } catch (...) {
            pthread_join(id, nullptr);  // no room to keep it: wait for it here
        }
    }
    void JoinThoseDone() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::erase_if(ids_, [](pthread_t id) { return pthread_tryjoin_np(id, nullptr) == 0; });
    }
    ~ClosedThreads() {
        for (pthread_t id : ids_)
            pthread_join(id, nullptr);
    }

private:
    std::mutex mutex_;
    std::vector<pthread_t> ids_;
};

}  // namespace

void CA_KeepClosedThread(pthread_t id) {
    ClosedThreads::Get().Keep(id);
}

void CA_JoinClosedThreadsDone() {
    ClosedThreads::Get().JoinThoseDone();
}
