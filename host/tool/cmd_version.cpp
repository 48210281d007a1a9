#include <cstdio>

#include "host/tool/commands.h"
#include "quire/entry_points.h"

namespace quire_tool {

int RunVersion(const Args& args) {
    if (!args.empty()) return UsageError(AllCommands().front(), "takes no arguments");
    std::printf("%s\n", QVGetQuireVersion(nullptr, nullptr));
    return 0;
}

}  // namespace quire_tool
