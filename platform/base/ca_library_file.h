// The checks a library the process loads at run time (a crypto plug-in, a recognition engine)
// passes before dlopen sees it: its file and the two folders above it are safe from other
// users, and it is an ELF shared object for this machine. The library is then loaded through
// the descriptor that was checked, so that no other file can take its place in between.
#pragma once

#include <string>

enum class CA_LibraryFileStatus {
    kOk = 0,
    kCannotOpen,       // missing, a symbolic link, or not readable
    kUnsafeFile,       // not a regular file, writable by group or others, or a stranger's
    kUnsafeFolder,     // its folder or the one above is writable by others or a stranger's
    kNotSharedObject,  // not an ELF shared object for this machine
};
const char* CA_LibraryFileStatusText(CA_LibraryFileStatus status);

// Opens the library at path (no symbolic link as its last part) and checks it and its two
// folders. On kOk, fd is the open descriptor to load through; otherwise fd is -1. The
// failure is logged, naming what the library is for ("crypto plug-in", ...).
CA_LibraryFileStatus CA_OpenCheckedLibrary(const std::string& path, const char* what, int& fd);
