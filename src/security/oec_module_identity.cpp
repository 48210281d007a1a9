#include "src/security/oec_module_identity.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace {

struct MappedFile {
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

// The file behind the mapping of this process that holds address, as the kernel lists it.
std::optional<MappedFile> MappingAt(uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        uintmax_t start = 0, end = 0, offset = 0, inode = 0;
        unsigned major_number = 0, minor_number = 0;
        char perms[8] = {};
        int consumed = 0;
        if (std::sscanf(line.c_str(), "%jx-%jx %7s %jx %x:%x %ju %n", &start, &end, perms, &offset,
                        &major_number, &minor_number, &inode, &consumed) < 7)
            continue;
        if (address < start || address >= end) continue;
        MappedFile mapped;
        mapped.device = makedev(major_number, minor_number);
        mapped.inode = static_cast<ino_t>(inode);
        mapped.path = line.substr(static_cast<size_t>(consumed));
        return mapped;
    }
    return std::nullopt;
}

std::string LinkTarget(const std::string& path) {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    return std::string(buffer.data(), static_cast<size_t>(n));
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string OecDescriptorPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool OecModuleIsFile(void* module, int fd) {
    link_map* map = nullptr;
    if (!module || dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return false;
    struct stat checked {};
    if (fstat(fd, &checked) != 0) return false;
    const std::optional<MappedFile> mapped = MappingAt(reinterpret_cast<uintptr_t>(map->l_ld));
    if (!mapped || mapped->inode == 0) return false;
    if (mapped->device == checked.st_dev && mapped->inode == checked.st_ino) return true;
    const std::string live = LinkTarget(OecDescriptorPath(fd));
    return !live.empty() && !EndsWith(live, " (deleted)") && mapped->path == live;
}

bool OecModuleStillResident(int fd) {
    void* held = dlopen(OecDescriptorPath(fd).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!held) return false;
    dlclose(held);
    return true;
}

void OecKeepDescriptorForProcess(int fd) {
    static std::mutex lock;
    static std::vector<int> kept;
    std::lock_guard hold(lock);
    kept.push_back(fd);
}

void OecReleaseDescriptor(int fd) {
    if (OecModuleStillResident(fd))
        OecKeepDescriptorForProcess(fd);
    else
        close(fd);
}
