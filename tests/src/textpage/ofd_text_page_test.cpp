// The text pages of real OFD pages: what the character provider reads and what the layout
// analysis makes of it, on every page of the shared corpus.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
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
#include "platform/utility/qv_json.h"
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

// The texts of the page's lines in reading order.
std::vector<std::u16string> LineTexts(const CPB_TextPage& page) {
    std::vector<std::u16string> out;
    for (const auto& area : page.areas)
        for (const auto& line : area->lines)
            out.push_back(line->text.str());
    return out;
}

// Index of the first line starting with prefix, -1 when none does.
int FindLine(const std::vector<std::u16string>& lines, std::u16string_view prefix) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].compare(0, prefix.size(), prefix) == 0) return static_cast<int>(i);
    return -1;
}

TEST_F(CorpusTextPage, EveryPageKeepsItsCharactersOncePerLine) {
    QUIRE_REQUIRE_CORPUS();
    int pages = 0;
    for (const std::string& name : CorpusFiles()) {
        auto package = Open(quire_test::CorpusDir() + "/" + name);
        if (!package) continue;  // encrypted or not for this reader: the open tests cover it
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        for (int p = 0; p < document->PageCount(); ++p) {
            auto* page = static_cast<quire::OFDPage*>(document->LoadPage(p));
            if (!page || !page->LoadSuccessed()) continue;
            auto* text = static_cast<CPB_TextPage*>(page->TextPage(nullptr));
            ASSERT_NE(text, nullptr) << name << " page " << p;
            EXPECT_TRUE(text->IsParsed());
            std::multiset<uint32_t> inLines;
            std::set<const quire::TPCharacterData*> seen;
            for (const auto& area : text->areas)
                for (const auto& line : area->lines)
                    for (const quire::TPCharacterData* c : line->chars) {
                        EXPECT_TRUE(seen.insert(c).second)
                            << name << " page " << p << ": a character in two lines";
                        if (!IsWhite(c->code)) inLines.insert(c->code);
                    }
            EXPECT_EQ(seen.size(), text->chars.size()) << name << " page " << p;
            EXPECT_EQ(inLines, PageCodes(*page->GetOFDPage())) << name << " page " << p;
            ++pages;
            document->ClosePage(p);
        }
    }
    EXPECT_GT(pages, 50);
}

TEST_F(CorpusTextPage, KnownPagesReadInOrder) {
    QUIRE_REQUIRE_CORPUS();
    struct Case {
        const char* file;
        int page;
        std::vector<std::u16string> inOrder;  // line beginnings, in reading order
    } cases[] = {
        {"reader-helloworld.ofd", 0, {u"你好呀，OFD Reader&Writer！"}},
        {"crypto-hello.ofd",
         0,
         {u"拿来主义", u"鲁迅", u"中国一向是所谓“闭关主义”，自己不去，别人也不许来。自",
          u"从给枪炮打破了大门之后", u"一点进步了。"}},
        {"layout-SplitParagraph.ofd",
         0,
         {u"报告：", u"第一段：", u"第二段：", u"第三段：", u"第四段："}},
        {"converter-ano.ofd", 1, {u"1.1 ", u"1.2 ", u"2.1 ", u"3.1.1 ", u"3.5.1 "}},
    };
    for (const Case& c : cases) {
        auto package = Open(quire_test::CorpusDir() + "/" + c.file);
        ASSERT_NE(package, nullptr) << c.file;
        IG_Page* page = package->LoadDocument(0, -1)->LoadPage(c.page);
        ASSERT_NE(page, nullptr) << c.file;
        const auto lines = LineTexts(*static_cast<CPB_TextPage*>(page->TextPage(nullptr)));
        int last = -1;
        for (const std::u16string& prefix : c.inOrder) {
            const int at = FindLine(lines, prefix);
            EXPECT_GT(at, last) << c.file << ": " << CCA_WString(prefix).ToUTF8().c_str();
            last = at;
        }
    }
}

TEST_F(CorpusTextPage, ThePageKeepsOneTextPageUntilAskedToRebuildIt) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/crypto-hello.ofd");
    ASSERT_NE(package, nullptr);
    IG_Page* page = package->LoadDocument(0, -1)->LoadPage(0);
    ASSERT_NE(page, nullptr);
    IG_TextPage* first = page->TextPage(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(page->TextPage(nullptr), first);
    auto merge = std::make_shared<QVJson>(QVJson::MakeObject());
    merge->SetBool("IsMerge", true);
    EXPECT_EQ(page->TextPage(merge), first);
    EXPECT_EQ(static_cast<CPB_TextPage*>(first)->param.IsMerge, 1);
    EXPECT_GT(first->GetAreaCount(), 0);
    // A rebuild frees the old page (the sanitizer build checks that nothing leaks).
    auto force = std::make_shared<QVJson>(QVJson::MakeObject());
    force->SetBool("ForceReparse", true);
    IG_TextPage* rebuilt = page->TextPage(force);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->IsParsed());
    EXPECT_EQ(static_cast<CPB_TextPage*>(rebuilt)->param.IsMerge, 0);
    page->UnloadTextPage();
    EXPECT_NE(page->TextPage(nullptr), nullptr);
}

}  // namespace
