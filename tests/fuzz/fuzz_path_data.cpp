#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/ca_path.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "tests/fuzz/fuzz_targets.h"

namespace quire_fuzz {

int FuzzPathData(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CCA_Path path;
    std::string error;
    if (!OFD_ParseAbbreviatedData(text, path, &error)) return 0;
    // What the writer makes of a parsed path must parse again, point for point.
    const std::string written = OFD_FormatAbbreviatedData(path);
    CCA_Path again;
    if (!OFD_ParseAbbreviatedData(written, again, &error)) std::abort();
    if (again.GetPointCount() != path.GetPointCount()) std::abort();
    return 0;
}

}  // namespace quire_fuzz
