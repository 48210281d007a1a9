/*
 * Keeps one context for the whole process behind a mutex, which guards the pointer itself; what
 * Get() returns is usable only until Destroy().
 */
#include "platform/base/ca_context.h"

#include <mutex>

namespace {
std::mutex g_context_mutex;
CCA_Context* g_context = nullptr;
}  // namespace

CCA_Context* CCA_Context::Get() {
    std::lock_guard lock(g_context_mutex);
    return g_context;
}

void CCA_Context::Create() {
    std::lock_guard lock(g_context_mutex);
    if (!g_context) g_context = new CCA_Context();
}

void CCA_Context::Destroy() {
    std::lock_guard lock(g_context_mutex);
    delete g_context;
    g_context = nullptr;
}
