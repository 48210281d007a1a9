#include <cstdio>

#include "host/tool/commands.h"
#include "quire/entry_points.h"

namespace quire_tool {
namespace {

int RunVersion(const Command&, const ParsedArgs&) {
    std::printf("%s\n", QVGetQuireVersion(nullptr, nullptr));
    return kExitSuccess;
}

}  // namespace

Command VersionCommand() {
    return {"version",    "version",  "print the library version", {}, false, 0, 0,
            kExitFailure, &RunVersion};
}

}  // namespace quire_tool
