// The pages the text page benchmarks work on: converter-ano.ofd of the corpus, and generated
// single-column A4 pages of a given number of characters.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"

namespace bench_pages {

inline const std::string kFile = std::string(QUIRE_CORPUS_DIR) + "/ofdrw/converter-ano.ofd";

struct OpenedDocument {
    COFD_Package package;
    COFD_Document document;
    std::vector<std::unique_ptr<COFD_Page>> pages;

    bool Open(const std::string& path) {
        if (package.LoadFromFile(CA_UTF8ToWide(path)) != 0 ||
            document.LoadDocument(&package, package.GetDocument(0), -1) != 0)
            return false;
        for (int i = 0; i < document.GetPageCount(); ++i) {
            auto page = std::make_unique<COFD_Page>();
            if (!page->LoadPage(&document, document.GetPage(i), -1) || !page->ParseContents())
                return false;
            pages.push_back(std::move(page));
        }
        return true;
    }
};

// The text objects of one A4 page holding `count` characters in one column: lines of mixed
// ideographs, Latin words and digits, one text object per line, numbered from firstId.
inline std::string GeneratedObjects(int count, int firstId = 100) {
    const int perLine = count <= 2000 ? 40 : 100;
    const float size = 160.0f / static_cast<float>(perLine);
    const float pitch = size * 1.5f;
    const std::u16string pattern = u"文本页面分析 layout 2026 第3页 中文排版测试 words";
    std::string objects;
    int placed = 0;
    for (int line = 0; placed < count; ++line) {
        std::u16string text;
        std::string deltas;
        for (int i = 0; i < perLine && placed < count; ++i, ++placed) {
            const char16_t c = pattern[static_cast<size_t>(line + i) % pattern.size()];
            text += c;
            if (i > 0)
                deltas += (c < 0x80 ? std::to_string(size * 0.5f) : std::to_string(size)) + " ";
        }
        const float y = 20 + pitch * static_cast<float>(line);
        objects += "<ofd:TextObject ID=\"" + std::to_string(firstId + line) +
                   "\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"" + std::to_string(size) +
                   "\"><ofd:TextCode X=\"25\" Y=\"" + std::to_string(y) + "\" DeltaX=\"" + deltas +
                   "\">" + CCA_WString(text).ToUTF8().c_str() + "</ofd:TextCode></ofd:TextObject>";
    }
    return objects;
}

// A package at path whose pages hold the given text objects, one string per page; the
// path, or empty when it cannot be written.
inline std::string WriteGeneratedDocument(const std::string& path,
                                          const std::vector<std::string>& pages) {
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    auto zip = CCA_ZipWriter::CreateForFile(path.c_str());
    auto add = [&zip](const std::string& name, const std::string& xml) {
        return zip && zip->AddEntry(name, xml.data(), xml.size());
    };
    std::string list;
    bool ok = true;
    for (size_t p = 0; p < pages.size() && ok; ++p) {
        const std::string loc = "Pages/Page_" + std::to_string(p) + "/Content.xml";
        list += "<ofd:Page ID=\"" + std::to_string(5000000 + p) + "\" BaseLoc=\"" + loc + "\"/>";
        ok = add("Doc_0/" + loc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page " + ns +
                                     "><ofd:Content><ofd:Layer ID=\"3\">" + pages[p] +
                                     "</ofd:Layer></ofd:Content></ofd:Page>");
    }
    ok =
        ok &&
        add("OFD.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD " + ns +
                           " Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>"
                           "0123456789abcdef0123456789abcdef</ofd:DocID></ofd:DocInfo><ofd:DocRoot>"
                           "Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>") &&
        add("Doc_0/Document.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document " + ns +
                "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
                "</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:MaxUnitID>"
                "10000000</ofd:MaxUnitID></ofd:CommonData><ofd:Pages>" +
                list + "</ofd:Pages></ofd:Document>") &&
        add("Doc_0/PublicRes.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res " + ns +
                                       " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font FontName=\"宋体\" "
                                       "FamilyName=\"宋体\" ID=\"1\"/></ofd:Fonts></ofd:Res>") &&
        zip->Commit();
    return ok ? path : std::string();
}

// The generated document of `pages` A4 pages of about 2,000 characters each, "SEARCHKEY" on
// every tenth page; written once into the temporary folder and kept there.
inline std::string SearchDocument(int pages) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("text_search_bench_" + std::to_string(pages) + ".ofd"))
                                 .string();
    if (std::filesystem::exists(path)) return path;
    const std::string key =
        "<ofd:TextObject ID=\"50\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"4\"><ofd:TextCode "
        "X=\"25\" Y=\"12\" DeltaX=\"2 2 2 2 2 2 2 2\">SEARCHKEY</ofd:TextCode></ofd:TextObject>";
    std::vector<std::string> contents;
    for (int p = 0; p < pages; ++p)
        contents.push_back(GeneratedObjects(2000, 100 + 100 * p) + (p % 10 == 0 ? key : ""));
    // Written beside the final name and renamed, so that a run stopped halfway leaves nothing
    // that a later run would take for the document.
    const std::string written = WriteGeneratedDocument(path + ".part", contents);
    if (written.empty()) return written;
    std::filesystem::rename(written, path);
    return path;
}

// A package of one A4 page holding `count` characters (GeneratedObjects).
inline std::string WriteGeneratedPage(int count) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("textpage_bench_" + std::to_string(count) + ".ofd"))
                                 .string();
    return WriteGeneratedDocument(path, {GeneratedObjects(count)});
}

}  // namespace bench_pages
