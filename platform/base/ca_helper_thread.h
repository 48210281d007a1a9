// A thread started to help the one starting it, which goes on with its own work. On a machine
// whose scheduler packs threads together, a new thread is queued on its starter's CPU, and a
// thread woken by a busy one is moved onto the waker's: the two then take turns on one CPU, a
// few milliseconds each, while others stand idle, until the scheduler spreads them. A helper
// thread is kept off its starter's CPU instead, where the process may use others (its CPU set
// as the main thread's affinity gives it): it starts at once elsewhere, and the thread it
// helps keeps its CPU to itself.
//
//   CA_HelperThread helper([&] { ... });   // std::system_error when no thread can be started
//   ... own work ...
//   CA_HelperThread next(CA_HelperThread::KeepOff{drawingCpu}, [&] { ... });  // from a helper
//   helper.join();                         // or at the end of the object
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <type_traits>
#include <utility>

class CA_HelperThread;
// Anything to run but another helper, which is moved instead.
template <typename Work>
concept CA_HelperWork = !std::is_same_v<std::decay_t<Work>, CA_HelperThread>;

class CA_HelperThread {
public:
    // A CPU the thread is kept off besides its starter's: that of the thread it helps, when
    // another helper starts it on that thread's behalf.
    struct KeepOff {
        int cpu;
    };

    CA_HelperThread() noexcept = default;
    template <CA_HelperWork Work>
    explicit CA_HelperThread(Work&& work)
        : CA_HelperThread(
              Owned{std::make_unique<Task<std::decay_t<Work>>>(std::forward<Work>(work))}, -1) {}
    template <CA_HelperWork Work>
    CA_HelperThread(KeepOff also, Work&& work)
        : CA_HelperThread(
              Owned{std::make_unique<Task<std::decay_t<Work>>>(std::forward<Work>(work))},
              also.cpu) {}
    // Joins a thread not joined yet.
    ~CA_HelperThread();
    CA_HelperThread(CA_HelperThread&& other) noexcept;
    CA_HelperThread& operator=(CA_HelperThread&& other) noexcept;
    CA_HelperThread(const CA_HelperThread&) = delete;
    CA_HelperThread& operator=(const CA_HelperThread&) = delete;

    bool joinable() const noexcept { return started_; }
    void join();

private:
    struct AnyTask {
        virtual ~AnyTask() = default;
        virtual void Run() = 0;
    };
    template <typename Work>
    struct Task final : AnyTask {
        explicit Task(Work&& w) : work(std::move(w)) {}
        explicit Task(const Work& w) : work(w) {}
        void Run() override { work(); }
        Work work;
    };
    struct Owned {
        std::unique_ptr<AnyTask> task;
    };
    CA_HelperThread(Owned owned, int alsoOff);
    static void* Start(void* task);

    unsigned long handle_ = 0;  // pthread_t
    bool started_ = false;
};

#pragma GCC visibility pop
