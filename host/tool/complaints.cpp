/*
 * Sends failure lines to standard error unless the atomic quiet flag is set.
 */
#include "host/tool/complaints.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "host/tool/shown_text.h"

namespace quire_tool {
namespace {

std::atomic<bool> g_quiet{false};

}  // namespace

void SetQuiet(bool quiet) {
    g_quiet = quiet;
}

bool Quiet() {
    return g_quiet;
}

void Complain(const std::string& command, const std::string& text) {
    if (g_quiet) return;
    static std::mutex mutex;
    // Built before the lock is taken, then written by one fputs, so the mutex covers just the
    // write.
    const std::string line = "quire " + command + ": " + Shown(text) + "\n";
    std::lock_guard lock(mutex);
    std::fputs(line.c_str(), stderr);
}

}  // namespace quire_tool
