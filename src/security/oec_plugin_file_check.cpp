#include "src/security/oec_plugin_file_check.h"

#include "platform/base/ca_library_file.h"

OecLoadStatus OecOpenCheckedPlugin(const std::string& path, int& fd) {
    switch (CA_OpenCheckedLibrary(path, "crypto plug-in", fd)) {
        case CA_LibraryFileStatus::kOk:
            return OecLoadStatus::kLoaded;
        case CA_LibraryFileStatus::kCannotOpen:
            return OecLoadStatus::kCannotOpen;
        case CA_LibraryFileStatus::kUnsafeFile:
            return OecLoadStatus::kUnsafeFile;
        case CA_LibraryFileStatus::kUnsafeFolder:
            return OecLoadStatus::kUnsafeFolder;
        case CA_LibraryFileStatus::kNotSharedObject:
            return OecLoadStatus::kNotSharedObject;
    }
    return OecLoadStatus::kCannotOpen;
}
