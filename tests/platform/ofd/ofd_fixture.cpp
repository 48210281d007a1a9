/*
 * Builds the small packages that the tests open. String builders give the XML of the entry,
 * document and page parts, one function joins the three as pairs of name and content, and the zip
 * writer puts such pairs on disk. The default locations have to agree: the entry names
 * Doc_0/Document.xml, and that document names its page relative to Doc_0/. Arguments are pasted in
 * unescaped, so a caller can pass markup, even broken markup, and must escape plain text itself.
 */
#include "ofd_fixture.h"

#include <zip.h>

#include <fstream>
#include <sstream>

#include "tests/support/paths.h"

namespace ofd_fixture {

std::string WriteZip(const Parts& parts) {
    // Lives as long as the process, so each call gets a new number and one test can write several
    // packages without overwriting any.
    static int counter = 0;
    const std::string path =
        quire_test::TempDir() + "/fixture_" + std::to_string(counter++) + ".ofd";
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : parts) {
        // The final 0 leaves the buffer with the caller. libzip does not copy it and reads it only
        // in zip_close, so the loop must bind references into parts; a copy local to the loop
        // would be gone by then.
        zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
        zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(zip);
    return path;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends as they are, since callers compare archives byte by byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string EntryXML(const std::string& doc_root) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" Version=\"1.0\" DocType=\"OFD\">"
           "<ofd:DocBody><ofd:DocInfo><ofd:DocID>0123456789abcdef0123456789abcdef</ofd:DocID>"
           "</ofd:DocInfo><ofd:DocRoot>" +
           doc_root + "</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
}

std::string DocumentXML(const std::string& pages, const std::string& common_extra,
                        const std::string& max_unit_id) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
           "<ofd:MaxUnitID>" +
           max_unit_id +
           "</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
           "</ofd:PageArea>" +
           common_extra + "</ofd:CommonData><ofd:Pages>" + pages + "</ofd:Pages></ofd:Document>";
}

std::string PageXML(const std::string& layers, const std::string& head) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">" +
           head + "<ofd:Content>" + layers + "</ofd:Content></ofd:Page>";
}

Parts OnePagePackage(const std::string& page_xml) {
    return {{"OFD.xml", EntryXML()},
            {"Doc_0/Document.xml",
             DocumentXML("<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>")},
            {"Doc_0/Pages/Page_0/Content.xml", page_xml}};
}

}  // namespace ofd_fixture
