#include "tests/support/peak_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QUIRE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIRE_TEST_ASAN 1
#endif
#endif

namespace quire_test {
namespace {

#ifdef QUIRE_TEST_ASAN
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
int64_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;  // given in kB
    return -1;
}

// In the child: the peak of the resident set after it is reset to what the child holds now,
// less that; -1 when the kernel does not let the peak be reset.
int64_t MeasureInChild(const std::function<void()>& work) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        if (!(reset << "5")) return -1;  // 5: the peak becomes the present resident set
    }
    const int64_t start = StatusBytes("VmRSS");
    work();
    const int64_t peak = StatusBytes("VmHWM");
    return start < 0 || peak < 0 ? -1 : std::max<int64_t>(0, peak - start);
}

}  // namespace

int64_t PeakMemoryAddedBy(const std::function<void()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (child == 0) {
        close(fds[0]);
        const int64_t added = MeasureInChild(work);
        const bool sent = write(fds[1], &added, sizeof added) == sizeof added;
        _exit(sent ? 0 : 1);  // no exit handlers: the parent's would run twice
    }
    close(fds[1]);
    int64_t added = -1;
    if (read(fds[0], &added, sizeof added) != sizeof added) added = -1;
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return added;
}

int64_t SanitizerMemorySlack() {
    // Its quarantine keeps up to 256 MiB of freed blocks, and every block has redzones.
    return kAddressSanitizer ? 512ll << 20 : 0;
}

}  // namespace quire_test
