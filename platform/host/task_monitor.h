// A caller's progress monitor for long operations.
#pragma once
#pragma GCC visibility push(default)

class IG_TaskMonitor {
public:
    virtual ~IG_TaskMonitor() = default;
    virtual void Start(int total_steps) { (void)total_steps; }
    virtual void Step(int done_steps) { (void)done_steps; }
    virtual void End() {}
    // Polled between steps; true stops the operation with the cancelled code.
    virtual bool IsCancelled() { return false; }
};

#pragma GCC visibility pop
