#pragma once

namespace quire {

// "5.0.23.1228.1710"; the same buffer on every call.
const char* GetTextPageLibraryVersion();

}  // namespace quire
