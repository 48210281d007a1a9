// A caller's progress monitor for long operations (merging documents). Each call says where
// the work is: a step out of a total, with a short text naming the stage ("MergePages").
#pragma once
#pragma GCC visibility push(default)

class IG_TaskMonitor {
public:
    virtual ~IG_TaskMonitor() = default;
    virtual void Start(const char* title, const char* text, int step, int total) {
        (void)title, (void)text, (void)step, (void)total;
    }
    virtual void Step(int step, const char* text, int total) {
        (void)step, (void)text, (void)total;
    }
    virtual void End() {}
    // Polled between steps; true stops the operation with the cancelled code.
    virtual bool IsCanceled() { return false; }
};

#pragma GCC visibility pop
