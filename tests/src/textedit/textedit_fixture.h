// Pages for the text-editing tests: a package of one page written from the caller's layer
// content, with the installed-font stand-in "宋体" as font 1, opened through the library;
// rendering, ink boxes and pixel comparison, and the page's text as its text page reads it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/g_text_values.h"
#include "platform/api/ig_color.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_dib.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/utility/qv_json.h"
#include "quire/render.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "src/textpage/ig_text_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace textedit_test {

inline const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">
  <ofd:CommonData><ofd:MaxUnitID>1000</ofd:MaxUnitID>
    <ofd:PageArea><ofd:PhysicalBox>0 0 120 80</ofd:PhysicalBox></ofd:PageArea>
    <ofd:PublicRes>PublicRes.xml</ofd:PublicRes>
  </ofd:CommonData>
  <ofd:Pages><ofd:Page ID="2" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages>
</ofd:Document>)";

inline std::string PublicRes(const std::string& fonts = "") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res"><ofd:Fonts>
  <ofd:Font ID="1" FontName="宋体" FamilyName="宋体"/>)" +
           fonts + "</ofd:Fonts></ofd:Res>";
}

inline std::string PageContent(const std::string& objects) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="3">)" +
           objects + "</ofd:Layer></ofd:Content></ofd:Page>";
}

inline QVSharedPtr<const QVJson> Json(const char* text) {
    return QVJsonFactory::ParseJsonString(text);
}

class TextEditTest : public quire_test::LibraryTest {
protected:
    // Writes the package (the layer holding objects; further parts, a font file say, as
    // given) and opens its page with its content parsed.
    void OpenPage(const std::string& objects, const std::string& fonts = "",
                  std::map<std::string, std::string> parts = {}) {
        parts["OFD.xml"] = quire_test::kEntryPart;
        parts["Doc_0/Document.xml"] = kDocument;
        parts["Doc_0/PublicRes.xml"] = PublicRes(fonts);
        parts["Doc_0/Pages/Page_0/Content.xml"] = PageContent(objects);
        path_ = quire_test::TempDir() + "/textedit.ofd";
        ASSERT_TRUE(quire_test::WriteZip(path_, parts));
        OpenPath(path_);
    }
    void OpenPath(const std::string& path) {
        page_ = nullptr;
        layer_ = nullptr;
        package_.reset();
        package_ = Open(path);
        ASSERT_NE(package_, nullptr);
        IG_Document* document = package_->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        page_ = dynamic_cast<quire::OFDPage*>(document->LoadPage(0));
        ASSERT_NE(page_, nullptr);
        ASSERT_TRUE(page_->ParseContent());
        layer_ = page_->Layer(0);
    }
    // Saves over the file and opens it again.
    void SaveAndReopen() {
        ASSERT_TRUE(package_->FlushToPackage());
        OpenPath(path_);
    }
    void TearDown() override {
        page_ = nullptr;
        package_.reset();
        LibraryTest::TearDown();
    }

    IG_TextObject* TextAt(int index) const {
        return dynamic_cast<IG_TextObject*>(layer_->PageObject(index));
    }
    COFD_TextObject* ModelAt(int index) const {
        return dynamic_cast<COFD_TextObject*>(quire::GetOFDPageObject(layer_->PageObject(index)));
    }

    std::unique_ptr<CCA_Dib> Render(int dpi) {
        return std::unique_ptr<CCA_Dib>(quire::RenderPage(
            &context_, page_, dpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
    }
    // The page's text as a freshly built text page reads it.
    std::u16string PageText() {
        QVSharedPtr<QVJson> options = QVJsonFactory::CreateObject();
        options->SetBool("ForceReparse", true);
        IG_TextPage* textPage = page_->TextPage(options);
        if (!textPage) return u"";
        const char16_t* text = textPage->GetPageText(false, false);
        return text ? text : u"";
    }

    std::string path_;
    std::unique_ptr<quire::OFDPackage> package_;
    quire::OFDPage* page_ = nullptr;
    IG_Layer* layer_ = nullptr;
};

// A channel of a BGRA pixel that tells ink from the white page.
inline bool IsInk(uint32_t pixel) {
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return std::min({r, g, b}) < 160;
}

// The box of the ink in page millimetres; empty when there is none. Within is the part of the
// page looked at (the whole page by default).
inline CCA_GRect InkBox(const CCA_Dib& dib, int dpi, const CCA_GRect* within = nullptr) {
    const float mm = 25.4f / static_cast<float>(dpi);
    bool any = false;
    CCA_GRect box;
    for (int y = 0; y < dib.GetHeight(); ++y)
        for (int x = 0; x < dib.GetWidth(); ++x) {
            const CCA_GRect pixel(x * mm, y * mm, (x + 1) * mm, (y + 1) * mm);
            if (within && !within->Contains(pixel)) continue;
            if (!IsInk(dib.GetPixel(x, y))) continue;
            if (!any)
                box = pixel;
            else
                box.Union(pixel);
            any = true;
        }
    return box;
}

// What anti-aliasing may change in a channel when a glyph moves by a rounding error: the
// renderer places glyph masks at quarter pixels, and a position on a quarter's edge may
// fall either way. A glyph that moves by half a pixel or more changes its edges by more.
inline constexpr int kAntiAliasing = 96;

// How many pixels differ by more than tolerance in a channel, leaving out those that meet
// a rectangle of skip (page millimetres).
inline int DifferentPixels(const CCA_Dib& a, const CCA_Dib& b, int dpi, int tolerance,
                           const std::vector<CCA_GRect>& skip = {}) {
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
    const float mm = 25.4f / static_cast<float>(dpi);
    int count = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const CCA_GRect pixel(x * mm, y * mm, (x + 1) * mm, (y + 1) * mm);
            if (std::any_of(skip.begin(), skip.end(),
                            [&](const CCA_GRect& r) { return r.Intersects(pixel); }))
                continue;
            const uint32_t p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            for (int shift : {0, 8, 16, 24})
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) -
                             static_cast<int>((q >> shift) & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
        }
    return count;
}

inline std::u16string Without(std::u16string text, std::u16string_view drop) {
    text.erase(
        std::remove_if(text.begin(), text.end(),
                       [&](char16_t c) { return drop.find(c) != std::u16string_view::npos; }),
        text.end());
    return text;
}

}  // namespace textedit_test
