// Which file a loaded plug-in module came from, and the names the dynamic loader knows modules
// by. A plug-in is loaded through the descriptor its file was checked on ("/proc/self/fd/N").
// The dynamic loader hands back a module it already holds under that name without opening
// anything, so a module that dlclose cannot unload would answer for any later file opened
// under the same number: the loader keeps such a descriptor open, and checks every module it
// loads against the file it checked.
#pragma once

#include <string>

// The name a library is loaded under through its open descriptor.
std::string OecDescriptorPath(int fd);

// Whether the module is mapped from the file open on fd: the mapping that holds the module's
// dynamic section is that file (the same device and inode, or, where a stacked file system
// reports the lower file's device, the same path of a file that is not deleted).
bool OecModuleIsFile(void* module, int fd);

// Whether the dynamic loader still holds a module under the descriptor's name, or one mapped
// from the same file.
bool OecModuleStillResident(int fd);

// Keeps the descriptor open for the rest of the process, so that no other file is ever opened
// under the name a resident module is known by.
void OecKeepDescriptorForProcess(int fd);

// What follows the dlclose of a module loaded through fd: the descriptor is closed, or kept
// for the process when the module stays resident under its name.
void OecReleaseDescriptor(int fd);
