/*
 * Opens a library file and hands its descriptor back only when the checks pass. Owner, mode and
 * ELF header are read through the open descriptor, the two folders by path. The first check that
 * fails sets the status, which picks the text for the log, and the descriptor is closed. With kOk
 * the caller owns the descriptor.
 */
#include "platform/base/ca_library_file.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/ca_log.h"

namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "the library check needs this machine's ELF code"
#endif

// Owned by root or by us, and writable by nobody else.
bool SafeOwnerAndMode(const struct stat& st) {
    const bool owner_ok = st.st_uid == 0 || st.st_uid == geteuid();
    // One write bit is enough to refuse: 0755 passes, 0775 fails on the group bit whichever group
    // it is.
    return owner_ok && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Works on the text alone: "/opt/x/lib.so" gives "/opt/x" and then "/opt", while "/" is its own
// parent.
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
    // Reading at offset 0 leaves the descriptor's file position alone, and a file shorter than the
    // header fails here.
    if (pread(fd, &header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header))) return false;
    // Class and byte order are tested before e_type and e_machine, which only read correctly in
    // the 64-bit little-endian layout.
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 &&
           header.e_ident[EI_CLASS] == ELFCLASS64 && header.e_ident[EI_DATA] == ELFDATA2LSB &&
           header.e_type == ET_DYN && header.e_machine == kMachine;
}

}  // namespace

const char* CA_LibraryFileStatusText(CA_LibraryFileStatus status) {
    switch (status) {
        case CA_LibraryFileStatus::kOk:
            return "checked";
        case CA_LibraryFileStatus::kCannotOpen:
            return "it cannot be opened (missing, a symbolic link or unreadable)";
        case CA_LibraryFileStatus::kUnsafeFile:
            return "the file is not a regular file owned by root or us and kept from others";
        case CA_LibraryFileStatus::kUnsafeFolder:
            return "a folder above it is writable by others or owned by a stranger";
        case CA_LibraryFileStatus::kNotSharedObject:
            return "it is not a shared library for this machine";
    }
    return "unknown";
}

CA_LibraryFileStatus CA_OpenCheckedLibrary(const std::string& path, const char* what, int& fd) {
    fd = -1;
    const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (opened < 0) {
        CA_LogError("%s %s cannot be opened: %s", what, path.c_str(), std::strerror(errno));
        return CA_LibraryFileStatus::kCannotOpen;
    }
    struct stat st {};
    CA_LibraryFileStatus status = CA_LibraryFileStatus::kOk;
    // Taken from the descriptor, not the path, so the file judged is the one opened.
    if (fstat(opened, &st) != 0 || !S_ISREG(st.st_mode) || !SafeOwnerAndMode(st))
        status = CA_LibraryFileStatus::kUnsafeFile;
    else if (!SafeFolder(Parent(path)) || !SafeFolder(Parent(Parent(path))))
        status = CA_LibraryFileStatus::kUnsafeFolder;
    else if (!IsSharedObjectForUs(opened))
        status = CA_LibraryFileStatus::kNotSharedObject;
    if (status != CA_LibraryFileStatus::kOk) {
        CA_LogError("%s %s refused: %s", what, path.c_str(), CA_LibraryFileStatusText(status));
        close(opened);
        return status;
    }
    fd = opened;
    return status;
}
