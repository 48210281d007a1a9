// The checks a plug-in library passes before it is loaded: its file and folders are safe from
// other users, and it is an ELF shared object for this machine.
#pragma once

#include <string>

#include "src/security/crf_oec_plugin.h"

// Opens the library at path (no symbolic link as its last part) and checks it and the two
// folders above it (its own and the base folder). On kLoaded, fd is the open descriptor the
// library must be loaded through; otherwise fd is -1.
OecLoadStatus OecOpenCheckedPlugin(const std::string& path, int& fd);
