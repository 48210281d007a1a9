// Parsing and writing page content in tests: XML text in, model objects, XML text out.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ofd/content/ofd_content.h"

namespace content_test {

// Text codes may be a single space: whitespace-only text must survive the XML parse.
inline constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

inline std::unique_ptr<pugi::xml_document> ParseXml(const std::string& xml) {
    auto doc = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result r = doc->load_string(xml.c_str(), kParseOptions);
    EXPECT_TRUE(r) << r.description() << " in\n" << xml;
    return doc;
}

// Loads the document element as a page block (its attributes included, ID not required).
inline std::unique_ptr<COFD_PageBlock> LoadBlock(const std::string& xml, COFD_ContentContext& ctx) {
    auto doc = ParseXml(xml);
    auto block = std::make_unique<COFD_PageBlock>(nullptr, false);
    block->Load(doc->document_element(), ctx, false);
    return block;
}

// Writes the block into <ofd:Layer xmlns:ofd=...> and returns the XML text, unindented.
inline std::string WriteBlock(const COFD_PageBlock& block) {
    pugi::xml_document out;
    pugi::xml_node root = out.append_child("ofd:Layer");
    root.append_attribute("xmlns:ofd").set_value(OFD_kNamespace);
    block.Write(root, false);
    std::ostringstream s;
    out.save(s, "", pugi::format_raw | pugi::format_no_declaration);
    return s.str();
}

inline std::string Layer(const std::string& inner) {
    return std::string("<ofd:Layer xmlns:ofd=\"http://www.ofdspec.org/2016\">") + inner +
           "</ofd:Layer>";
}

}  // namespace content_test
