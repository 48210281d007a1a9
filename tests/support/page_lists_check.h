// Holds the page lists read apart (OFD_ReadPageListsApart) against the whole parse of the same
// bytes: where the part is read apart, the whole parse must take it too and give the same
// entries in the same lists and the same tree for the rest.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_page_lists.h"
#include "platform/ofd/ofd_xml.h"

namespace quire_test {

// Empty when both readings agree (or the part is left to the whole parse), else what differs.
// read_apart tells which road was taken.
inline std::string PageListsApartDiffer(std::string_view bytes, size_t slice_bytes,
                                        bool* read_apart = nullptr) {
    OFD_PageListsApart apart;
    const bool taken = OFD_ReadPageListsApart(bytes, slice_bytes, true, apart);
    if (read_apart) *read_apart = taken;
    if (!taken) return {};
    pugi::xml_document whole;
    std::string reason;
    if (!OFD_ParsePart(whole, bytes.data(), bytes.size(), reason))
        return "read apart, but the whole parse refuses it: " + reason;
    size_t list = 0, entry = 0;
    for (pugi::xml_node c = whole.document_element().first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "Pages")) continue;
        if (list >= apart.list_sizes.size()) return "a list more in the whole parse";
        size_t count = 0;
        for (pugi::xml_node p = c.first_child(); p; p = p.next_sibling()) {
            if (p.type() != pugi::node_element) continue;
            if (!OFD_NameIs(p, "Page")) return "an element that is no page entry read apart";
            COFD_PageNode node;
            node.Read(p);
            if (!node.Kept().IsEmpty()) return "an entry with more than its ID and location";
            if (entry >= apart.pages.size()) return "an entry more in the whole parse";
            const COFD_PageNode& other = *apart.pages[entry++];
            if (other.GetID() != node.GetID() || other.GetBaseLoc() != node.GetBaseLoc())
                return "entry " + std::to_string(entry - 1) + " differs";
            ++count;
        }
        if (count != apart.list_sizes[list++]) return "a list of another length";
        while (c.first_child())
            c.remove_child(c.first_child());
    }
    if (list != apart.list_sizes.size() || entry != apart.pages.size())
        return "lists or entries more read apart";
    std::string a, b;
    CA_AppendXML(whole, a);
    CA_AppendXML(apart.rest, b);
    if (a != b) return "the rest differs:\n" + a + "\n" + b;
    return {};
}

}  // namespace quire_test
