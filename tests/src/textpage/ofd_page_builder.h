// OFD packages of one A4 page written by the text page tests: text and path objects as
// Content.xml holds them, with the font "宋体" (an installed stand-in measures it), zipped
// to a file and opened through the library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/textpage/ofd_text_page.h"
#include "src/textpage/tp_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace tp_test {

class OfdPageBuilder {
public:
    OfdPageBuilder() { QVInitQuire(&context_); }
    ~OfdPageBuilder() {
        package_.reset();
        QVUninitQuire();
    }

    // A run of text whose baseline starts at (x, y) in page millimetres, each character
    // advancing by the font size (ideographs) or half of it (ASCII). attributes and children
    // go into the TextObject element as written; the boundary is the page unless attributes
    // give one.
    void Text(float x, float y, float size, std::u16string_view text,
              const std::string& attributes = "", const std::string& children = "") {
        std::u32string chars;
        CA_UTF16ToUTF32(text, chars);
        std::string deltas;
        for (size_t i = 0; i + 1 < chars.size(); ++i)
            deltas += Number(chars[i] < 0x80 ? size * 0.5f : size) + " ";
        const std::string boundary =
            attributes.find("Boundary=") == std::string::npos ? " Boundary=\"0 0 210 297\"" : "";
        std::string xml = "<ofd:TextObject ID=\"" + std::to_string(++nextId_) + "\"" + boundary +
                          " Font=\"1\" Size=\"" + Number(size) + "\" " + attributes + ">" +
                          children + "<ofd:TextCode X=\"" + Number(x) + "\" Y=\"" + Number(y) +
                          "\"";
        if (!deltas.empty()) xml += " DeltaX=\"" + deltas.substr(0, deltas.size() - 1) + "\"";
        std::string utf8 = CCA_WString(text).ToUTF8().c_str();
        xml += ">" + Escape(utf8) + "</ofd:TextCode></ofd:TextObject>";
        objects_ += xml;
    }

    // A page object written as it stands (its ID should not repeat one the builder gives:
    // take one from 900 up).
    void Object(const std::string& xml) { objects_ += xml; }
    // More font resources, as Font elements (IDs from 2 up).
    void Fonts(const std::string& xml) { fonts_ += xml; }

    // A stroked horizontal rule.
    void Rule(float x1, float x2, float y) {
        objects_ += "<ofd:PathObject ID=\"" + std::to_string(++nextId_) +
                    "\" Boundary=\"0 0 210 297\"><ofd:AbbreviatedData>M " + Number(x1) + " " +
                    Number(y) + " L " + Number(x2) + " " + Number(y) +
                    "</ofd:AbbreviatedData></ofd:PathObject>";
    }

    void CropBox(const std::string& box) { cropBox_ = box; }
    // The name of the page's one font, written as the file would hold it.
    void FontName(const std::string& name) { fontName_ = name; }
    // An annotation of the page, as its Annot element.
    void Annotation(const std::string& annot) { annots_ += annot; }

    // The model page of the written package; null (with a test failure) when it cannot be
    // written or opened.
    COFD_Page* Page() {
        if (!page_) Open();
        return page_;
    }
    IG_Document* Document() {
        if (!page_) Open();
        return document_;
    }
    quire::OFDPage* LibraryPage() {
        if (!page_) Open();
        return libraryPage_;
    }

    // A new text page of the page, parsed with the parameter (null: the defaults).
    std::unique_ptr<quire::CPB_TextPage> Parse(const quire::TextpageParseParam* param = nullptr) {
        return std::unique_ptr<quire::CPB_TextPage>(
            static_cast<quire::CPB_TextPage*>(quire::CreateOFDTextPage(Page(), param)));
    }

private:
    static std::string Number(float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }
    static std::string Escape(const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '&')
                out += "&amp;";
            else if (c == '<')
                out += "&lt;";
            else if (c == '"')
                out += "&quot;";
            else
                out += c;
        }
        return out;
    }

    void Open() {
        const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
        std::map<std::string, std::string> parts;
        parts["OFD.xml"] = quire_test::kEntryPart;
        std::string area = "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>";
        if (!cropBox_.empty()) area += "<ofd:CropBox>" + cropBox_ + "</ofd:CropBox>";
        parts["Doc_0/Document.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document " + ns +
            "><ofd:CommonData><ofd:PageArea>" + area +
            "</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:MaxUnitID>" +
            std::to_string(std::max<uint32_t>(nextId_ + 10, 1000)) +
            "</ofd:MaxUnitID></ofd:CommonData><ofd:Pages><ofd:Page ID=\"2\" "
            "BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>" +
            (annots_.empty() ? "" : "<ofd:Annotations>Annotations.xml</ofd:Annotations>") +
            "</ofd:Document>";
        if (!annots_.empty()) {
            parts["Doc_0/Annotations.xml"] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Annotations " + ns +
                "><ofd:Page PageID=\"2\"><ofd:FileLoc>Pages/Page_0/Annotation.xml"
                "</ofd:FileLoc></ofd:Page></ofd:Annotations>";
            parts["Doc_0/Pages/Page_0/Annotation.xml"] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:PageAnnot " + ns + ">" + annots_ +
                "</ofd:PageAnnot>";
        }
        parts["Doc_0/PublicRes.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res " + ns +
                                       " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font FontName=\"" +
                                       Escape(fontName_) + "\" FamilyName=\"" + Escape(fontName_) +
                                       "\" ID=\"1\"/>" + fonts_ + "</ofd:Fonts></ofd:Res>";
        parts["Doc_0/Pages/Page_0/Content.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page " + ns +
            "><ofd:Content><ofd:Layer ID=\"3\">" + objects_ +
            "</ofd:Layer></ofd:Content></ofd:Page>";
        const std::string path = quire_test::TempDir() + "/page.ofd";
        ASSERT_TRUE(quire_test::WriteZip(path, parts));
        package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(path), nullptr));
        ASSERT_NE(package_, nullptr);
        document_ = package_->LoadDocument(0, -1);
        ASSERT_NE(document_, nullptr);
        libraryPage_ = static_cast<quire::OFDPage*>(document_->LoadPage(0));
        ASSERT_NE(libraryPage_, nullptr);
        page_ = libraryPage_->GetOFDPage();
    }

    quire_host::RecordingContext context_;
    std::unique_ptr<quire::OFDPackage> package_;
    IG_Document* document_ = nullptr;
    quire::OFDPage* libraryPage_ = nullptr;
    COFD_Page* page_ = nullptr;
    std::string objects_;
    std::string cropBox_;
    std::string fontName_ = "宋体";
    std::string annots_;
    std::string fonts_;
    uint32_t nextId_ = 10;
};

// The texts of the page's lines in reading order, one string per line.
inline std::vector<std::u16string> LineTexts(const quire::CPB_TextPage& page) {
    std::vector<std::u16string> out;
    for (const auto& area : page.areas)
        for (const auto& line : area->lines)
            out.push_back(line->text.str());
    return out;
}

}  // namespace tp_test
