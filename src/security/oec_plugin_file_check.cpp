#include "src/security/oec_plugin_file_check.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/base/ca_log.h"

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "the plug-in check needs this machine's ELF code"
#endif

// Owned by root or by us, and writable by nobody else.
bool SafeOwnerAndMode(const struct stat& st) {
    const bool owner_ok = st.st_uid == 0 || st.st_uid == geteuid();
    return owner_ok && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string Parent(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SafeFolder(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return SafeOwnerAndMode(st);
}

bool IsSharedObjectForUs(int fd) {
    Elf64_Ehdr header{};
    if (pread(fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header))) return false;
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_type == ET_DYN && header.e_machine == kMachine;
}

}  // namespace

OecLoadStatus OecOpenCheckedPlugin(const std::string& path, int& fd) {
    fd = -1;
    const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (opened < 0) {
        CA_LogError("crypto plug-in %s cannot be opened: %s", path.c_str(), std::strerror(errno));
        return OecLoadStatus::kCannotOpen;
    }
    struct stat st {};
    OecLoadStatus status = OecLoadStatus::kLoaded;
    if (fstat(opened, &st) != 0 || !S_ISREG(st.st_mode) || !SafeOwnerAndMode(st))
        status = OecLoadStatus::kUnsafeFile;
    else if (!SafeFolder(Parent(path)) || !SafeFolder(Parent(Parent(path))))
        status = OecLoadStatus::kUnsafeFolder;
    else if (!IsSharedObjectForUs(opened))
        status = OecLoadStatus::kNotSharedObject;
    if (status != OecLoadStatus::kLoaded) {
        CA_LogError("crypto plug-in %s refused: %s", path.c_str(), OecLoadStatusText(status));
        close(opened);
        return status;
    }
    fd = opened;
    return status;
}
