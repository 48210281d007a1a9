#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/fuzz_targets.h"
#include "tests/support/page_lists_check.h"

namespace quire_fuzz {

int FuzzPageLists(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte picks the slice size, so that slices end after every entry or after many.
    const size_t slice = 1 + static_cast<size_t>(data[0]) * 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (size_t s : {slice, kOFD_PageListSlice}) {
        const std::string differ = quire_test::PageListsApartDiffer(bytes, s);
        if (!differ.empty()) {
            std::fprintf(stderr, "page lists read apart: %s\n", differ.c_str());
            std::abort();
        }
    }
    return 0;
}

}  // namespace quire_fuzz
