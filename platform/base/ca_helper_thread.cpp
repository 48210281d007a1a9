#include "platform/base/ca_helper_thread.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace {

static_assert(sizeof(pthread_t) == sizeof(unsigned long));

// The process's CPUs less the calling thread's and `also` (when it is one of them); false
// when that leaves none, or the CPUs cannot be told.
bool OtherCpus(cpu_set_t& set, int also) {
    CPU_ZERO(&set);
    const int own = sched_getcpu();
    if (own < 0 || own >= CPU_SETSIZE || sched_getaffinity(getpid(), sizeof set, &set) != 0 ||
        !CPU_ISSET(own, &set))
        return false;
    CPU_CLR(own, &set);
    if (also >= 0 && also < CPU_SETSIZE && CPU_ISSET(also, &set) && CPU_COUNT(&set) > 1)
        CPU_CLR(also, &set);
    return CPU_COUNT(&set) > 0;
}

}  // namespace

void* CA_HelperThread::Start(void* task) {
    const std::unique_ptr<AnyTask> owned(static_cast<AnyTask*>(task));
    // As with std::thread, what the work lets escape ends the process.
    try {
        owned->Run();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}

CA_HelperThread::CA_HelperThread(Owned given, int alsoOff) {
    std::unique_ptr<AnyTask> owned = std::move(given.task);
    pthread_attr_t attr;
    if (int error = pthread_attr_init(&attr))
        throw std::system_error(error, std::generic_category());
    cpu_set_t others;
    if (OtherCpus(others, alsoOff)) pthread_attr_setaffinity_np(&attr, sizeof others, &others);
    pthread_t handle;
    int error = pthread_create(&handle, &attr, Start, owned.get());
    // A CPU set the system refuses leaves the thread where the system puts it.
    if (error == EINVAL) {
        pthread_attr_destroy(&attr);
        pthread_attr_init(&attr);
        error = pthread_create(&handle, &attr, Start, owned.get());
    }
    pthread_attr_destroy(&attr);
    if (error) throw std::system_error(error, std::generic_category(), "thread not started");
    owned.release();
    handle_ = handle;
    started_ = true;
}

CA_HelperThread::~CA_HelperThread() {
    if (started_) join();
}

CA_HelperThread::CA_HelperThread(CA_HelperThread&& other) noexcept
    : handle_(other.handle_), started_(std::exchange(other.started_, false)) {}

CA_HelperThread& CA_HelperThread::operator=(CA_HelperThread&& other) noexcept {
    if (this != &other) {
        if (started_) join();
        handle_ = other.handle_;
        started_ = std::exchange(other.started_, false);
    }
    return *this;
}

void CA_HelperThread::join() {
    if (!started_) throw std::system_error(std::make_error_code(std::errc::invalid_argument));
    started_ = false;
    pthread_join(static_cast<pthread_t>(handle_), nullptr);
}
