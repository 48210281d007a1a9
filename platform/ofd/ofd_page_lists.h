// Reading "Document.xml" without the tree of its page lists. A long document's <Pages> holds
// one element a page, and a parsed tree of them costs some 200 bytes a page while they are
// read. When every entry of the lists is plain (a "Page" element with an ID and a BaseLoc,
// nothing else), the lists are parsed a slice at a time and the rest of the part alone is
// kept as a tree. Anything else is left to the ordinary whole-part parse, which then reports
// what it reports now.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ofd/ofd_common_data.h"

struct OFD_PageListsApart {
    // The part with every page list emptied, parsed over rest_bytes.
    pugi::xml_document rest;
    std::string rest_bytes;
    // The entries of all lists in order, and how many of them each <Pages> element holds.
    std::vector<std::unique_ptr<COFD_PageNode>> pages;
    std::vector<size_t> list_sizes;
};

// About this much of a list is parsed at once.
inline constexpr size_t kOFD_PageListSlice = 32 * 1024;

// True when the part was read this way; false (bytes unread and out to be dropped) when the
// whole part must be parsed instead: it is malformed, not UTF-8, declares a DOCTYPE, holds
// no page list, or a list holds anything but plain entries. With keep_pages false the
// entries are checked but not kept.
bool OFD_ReadPageListsApart(std::string_view bytes, size_t slice_bytes, bool keep_pages,
                            OFD_PageListsApart& out);
