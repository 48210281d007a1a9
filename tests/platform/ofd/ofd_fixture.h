// Small packages made by the tests themselves, one part at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ofd_fixture {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Writes a zip of the parts (in order, deflated) to a fresh file and returns its path.
std::string WriteZip(const Parts& parts);
std::string ReadFile(const std::string& path);

// The three parts of a one-document package; page_xml goes to Doc_0/Pages/Page_0/Content.xml.
std::string EntryXML(const std::string& doc_root = "Doc_0/Document.xml");
std::string DocumentXML(const std::string& pages, const std::string& common_extra = "",
                        const std::string& max_unit_id = "10");
std::string PageXML(const std::string& layers, const std::string& head = "");
Parts OnePagePackage(const std::string& page_xml);

}  // namespace ofd_fixture
