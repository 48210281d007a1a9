/*
 * Keeps the version text in a static string, so the returned pointer outlives the call.
 */
#include "src/textpage/tp_version.h"

#include <string>

namespace quire {

const char* GetTextPageLibraryVersion() {
    static const std::string version = "5.0.23.1228.1710";
    return version.c_str();
}

}  // namespace quire
