// The base library's process context: one object, created on demand, that owns the
// process-wide state of the base layer.
#pragma once

class CCA_Context {
public:
    // The current context, or null when none was created.
    static CCA_Context* Get();
    // Creates the context when there is none; a second call keeps the first.
    static void Create();
    // Destroys the context; Get() returns null afterwards.
    static void Destroy();

    CCA_Context(const CCA_Context&) = delete;
    CCA_Context& operator=(const CCA_Context&) = delete;

private:
    CCA_Context() = default;
    ~CCA_Context() = default;
};
