// The text pages of real OFD pages: what the character provider reads and what the layout
// analysis makes of it, on every page of the shared corpus.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_common_data.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/textpage/tp_page.h"
#include "tests/support/paths.h"

namespace {

using quire::CPB_TextPage;

class CorpusTextPage : public ::testing::Test {
protected:
    void SetUp() override { QVInitQuire(&context_); }
    void TearDown() override { QVUninitQuire(); }

    std::unique_ptr<quire::OFDPackage> Open(const std::string& path) {
        return std::unique_ptr<quire::OFDPackage>(
            quire::OpenFromFile(&context_, CA_UTF8ToWide(path), nullptr));
    }

    quire_host::RecordingContext context_;
};

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> out;
    if (DIR* dir = opendir(quire_test::CorpusDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ofd") == 0)
                out.push_back(name);
        }
        closedir(dir);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool IsWhite(uint32_t code) {
    return code == 0x20 || code == 0x3000 || code == 0x09 || code == 0x0A || code == 0x0D ||
           code == 0xA0;
}

void AddBlockCodes(const COFD_PageBlock& block, std::multiset<uint32_t>& out) {
    for (int i = 0; i < block.GetPageObjectCount(); ++i) {
        const COFD_PageObject* object = block.GetPageObject(i);
        if (!object) continue;
        if (object->GetType() == OFD_PAGEOBJ_BLOCK)
            AddBlockCodes(*static_cast<const COFD_PageBlock*>(object), out);
        if (object->GetType() != OFD_PAGEOBJ_TEXT) continue;
        for (const COFD_TextCode& code :
             static_cast<const COFD_TextObject*>(object)->GetTextCodeArray()) {
            std::u32string chars;
            CA_UTF16ToUTF32(code.text.view(), chars);
            for (char32_t c : chars)
                if (!IsWhite(c)) out.insert(static_cast<uint32_t>(c));
        }
    }
}

// The characters of the TextCodes of the page and of its template pages.
std::multiset<uint32_t> PageCodes(COFD_Page& page) {
    std::multiset<uint32_t> out;
    page.ParseContents();
    for (int i = 0; i < page.GetLayerCount(); ++i)
        if (const COFD_Layer* layer = page.GetLayer(i)) AddBlockCodes(*layer, out);
    COFD_Document* document = page.GetDocument();
    for (int i = 0; i < page.GetTemplatePageCount(); ++i) {
        COFD_TemplatePage* node = document->GetTemplateByID(page.GetTemplatePage(i)->template_id);
        COFD_Page tpl;
        if (!node || !tpl.LoadPage(document, node) || !tpl.ParseContents()) continue;
        for (int k = 0; k < tpl.GetLayerCount(); ++k)
            if (const COFD_Layer* layer = tpl.GetLayer(k)) AddBlockCodes(*layer, out);
    }
    return out;
}

std::u16string AreaText(const quire::CPB_TextArea& area) {
    std::u16string out;
    for (const auto& line : area.lines) {
        out += line->text.str();
        out += u'\n';
    }
    return out;
}

std::u16string PageText(const CPB_TextPage& page) {
    std::u16string out;
    for (const auto& area : page.areas)
        out += AreaText(*area);
    return out;
}

TEST_F(CorpusTextPage, DISABLED_Dump) {
    QUIRE_REQUIRE_CORPUS();
    const char* only = std::getenv("TP_DUMP");
    for (const std::string& name : CorpusFiles()) {
        if (only && name.find(only) == std::string::npos) continue;
        auto package = Open(quire_test::CorpusDir() + "/" + name);
        if (!package) continue;
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        for (int p = 0; p < document->PageCount(); ++p) {
            IG_Page* page = document->LoadPage(p);
            if (!page) continue;
            auto* text = static_cast<CPB_TextPage*>(page->TextPage(nullptr));
            if (!text) continue;
            std::printf("==== %s page %d: %zu chars, %zu areas\n", name.c_str(), p,
                        text->chars.size(), text->areas.size());
            if (std::getenv("TP_CHARS"))
                for (const auto& c : text->chars)
                    std::printf("%s (%.2f %.2f %.2f %.2f) fs %.2f\n",
                                CCA_WString(std::u16string(1, (char16_t)c.code)).ToUTF8().c_str(),
                                c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.fontSize);
            size_t inLines = 0;
            for (const auto& area : text->areas)
                for (const auto& line : area->lines)
                    inLines += line->chars.size();
            std::printf("chars in lines: %zu\n", inLines);
            for (const auto& area : text->areas) {
                std::printf("-- area kind %u (%.1f %.1f %.1f %.1f)\n", area->kind, area->rect.left,
                            area->rect.top, area->rect.right, area->rect.bottom);
                if (std::getenv("TP_LINES"))
                    for (const auto& line : area->lines)
                        std::printf("[%.1f %.1f %.1f %.1f] %s\n", line->rect.left, line->rect.top,
                                    line->rect.right, line->rect.bottom,
                                    CCA_WString(line->text).ToUTF8().c_str());
                else
                    std::printf("%s", CCA_WString(AreaText(*area)).ToUTF8().c_str());
            }
            document->ClosePage(p);
        }
    }
}

}  // namespace
