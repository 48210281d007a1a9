// The text pages of real OFD pages: what the character provider reads and what the layout
// analysis makes of it, on every page of the shared corpus.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_common_data.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "platform/utility/qv_json.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/textpage/document_selection.h"
#include "src/textpage/tp_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire::CPB_TextPage;

// Compares two independent readings of the sample OFD pages. The analysed side comes from the text
// page, its lines, its export and its selections; the expected side is gathered by PageCodes
// straight from the parsed page objects. White space is dropped from both before characters are
// compared, so only visible ones have to agree. The tests that walk all files close a page only
// after its text page has been read for the last time, while the others open one named file and
// check known words, reading order, rebuilding or selection on it.
class CorpusTextPage : public quire_test::LibraryTest {};

// Returns bare file names, so callers put the directory in front again. A directory that cannot be
// opened gives an empty list, which the page counts at the end of the corpus loops turn into a
// failure.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> out;
    if (DIR* dir = opendir(quire_test::CorpusDir().c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The length test comes first because the compare starts four characters from the end,
            // and it also drops a file named just ".ofd".
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ofd") == 0)
                out.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting makes failures appear in the same sequence on each
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

// The whitespace left out of the comparisons: the ASCII space, tab and line breaks, the
// ideographic space U+3000 and the no-break space U+00A0. Form feed is not in the set; Visible
// drops it on its own.
bool IsWhite(uint32_t code) {
    return code == 0x20 || code == 0x3000 || code == 0x09 || code == 0x0A || code == 0x0D ||
           code == 0xA0;
}

// Walks nested blocks depth first and adds each visible code to out without clearing it, so one
// multiset can gather several layers. A multiset keeps repeats: a page with "AAB" must yield two
// A, not one.
void AddBlockCodes(const COFD_PageBlock& block, std::multiset<uint32_t>& out) {
    for (int i = 0; i < block.GetPageObjectCount(); ++i) {
        const COFD_PageObject* object = block.GetPageObject(i);
        if (!object) continue;
        if (object->GetType() == OFD_PAGEOBJ_BLOCK)
            AddBlockCodes(*static_cast<const COFD_PageBlock*>(object), out);
        // A block that was just descended into also leaves here, since its type is not text.
        if (object->GetType() != OFD_PAGEOBJ_TEXT) continue;
        for (const COFD_TextCode& code :
             static_cast<const COFD_TextObject*>(object)->GetTextCodeArray()) {
            std::u32string chars;
            // Conversion to UTF-32 turns a surrogate pair into one code, so that it compares with
            // the single code a character record carries.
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
        // The page refers to its templates by ID only, so the node has to be looked up in the
        // document. A template that is not found, loaded or parsed adds nothing to the expected
        // characters.
        COFD_TemplatePage* node = document->GetTemplateByID(page.GetTemplatePage(i)->template_id);
        // Each template is read into a page object of its own that lasts for one turn of the loop;
        // only the codes are kept.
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
    // compare clamps to the length of the line, so a line shorter than the prefix is simply
    // unequal. The blank at the end of a prefix such as "1.1 " matters: without it "1.10" would
    // match too.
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
        // The document is walked by zero-based index, and pages that did not load are passed over
        // without being counted.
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
                        // insert reports false when the same record was met before, on this line
                        // or an earlier one of the page.
                        EXPECT_TRUE(seen.insert(c).second)
                            << name << " page " << p << ": a character in two lines";
                        if (!IsWhite(c->code)) inLines.insert(c->code);
                    }
            // The set holds each record once, so a smaller size than the page's own list means
            // that some character reached no line.
            EXPECT_EQ(seen.size(), text->chars.size()) << name << " page " << p;
            // Comparing multisets ignores order but not number: a code lost, invented or doubled
            // makes them differ. Reading order is checked by the other tests.
            EXPECT_EQ(inLines, PageCodes(*page->GetOFDPage())) << name << " page " << p;
            ++pages;
            document->ClosePage(p);
        }
    }
    // Files that do not open are skipped above, so without this bound the test would pass even if
    // none had been read.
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
    // Without ForceReparse the same object is returned, yet the new option has reached its
    // parameters, as the next checks show.
    merge->SetBool("IsMerge", true);
    EXPECT_EQ(page->TextPage(merge), first);
    EXPECT_EQ(static_cast<CPB_TextPage*>(first)->param.IsMerge, 1);
    EXPECT_GT(first->GetAreaCount(), 0);
    // A rebuild frees the old page (the sanitizer build checks that nothing leaks).
    auto force = std::make_shared<QVJson>(QVJson::MakeObject());
    force->SetBool("ForceReparse", true);
    // The pointer first must not be used after this call. The new address is not compared with it,
    // since an allocator may hand out the same memory again.
    IG_TextPage* rebuilt = page->TextPage(force);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->IsParsed());
    // The options given here name only ForceReparse, so IsMerge is back at 0 and not carried over
    // from the earlier request.
    EXPECT_EQ(static_cast<CPB_TextPage*>(rebuilt)->param.IsMerge, 0);
    // Unloading is not final: the next request has to build a text page again.
    page->UnloadTextPage();
    EXPECT_NE(page->TextPage(nullptr), nullptr);
}

// The non-white characters of a text, in order.
std::u32string Visible(std::u16string_view text) {
    // Works on whole code points, so "A B" followed by a form feed becomes "AB" and a surrogate
    // pair stays one element.
    std::u32string chars, out;
    CA_UTF16ToUTF32(text, chars);
    for (char32_t c : chars)
        if (!IsWhite(c) && c != U'\f') out += c;
    return out;
}

TEST_F(CorpusTextPage, EveryPageExportsAllItsCharactersInReadingOrder) {
    QUIRE_REQUIRE_CORPUS();
    int pages = 0;
    for (const std::string& name : CorpusFiles()) {
        auto package = Open(quire_test::CorpusDir() + "/" + name);
        if (!package) continue;
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        for (int p = 0; p < document->PageCount(); ++p) {
            auto* text = static_cast<CPB_TextPage*>(quire::GetIGTextPageNoOptions(p, document));
            if (!text) continue;
            const std::u32string exported = Visible(text->GetPageText(false, false));
            // Every character of the TextCodes is written...
            std::multiset<uint32_t> written(exported.begin(), exported.end());
            // Each code found is struck off once, so repeats count: TextCodes "AAB" against an
            // export of "AB" fail at the second A. The && keeps erase from running on an end
            // iterator when the code is absent.
            for (uint32_t code :
                 PageCodes(*static_cast<quire::OFDPage*>(document->LoadPage(p))->GetOFDPage()))
                EXPECT_TRUE(written.count(code) > 0 && (written.erase(written.find(code)), true))
                    << name << " page " << p << ": U+" << std::hex << code << " missing";
            // ...in the order of the page's lines.
            std::u32string ordered;
            for (const auto& area : text->areas)
                for (const auto& line : area->lines)
                    ordered += Visible(line->text.view());
            // Subsequence check: at moves on only when the exported character is the next one
            // expected, so extra characters in the export are allowed. With lines "ABC", an export
            // "AxBC" reaches 3 and passes, while "BAC" stops at 1.
            size_t at = 0;
            for (char32_t c : exported)
                if (at < ordered.size() && ordered[at] == c) ++at;
            EXPECT_EQ(at, ordered.size()) << name << " page " << p << ": out of reading order";
            const std::u16string html = text->GetPageText(true, false);
            // rfind with position 0 can match only at the start, so this is a test for a prefix.
            EXPECT_EQ(html.rfind(u"<head>", 0), 0u) << name << " page " << p;
            ++pages;
            document->ClosePage(p);
        }
    }
    EXPECT_GT(pages, 50);
}

// Whole words: no letter or digit on either side.
bool HoldsWord(std::u16string_view text, std::u16string_view word) {
    // Only ASCII letters and digits join a word. An ideograph, a blank or a point beside it counts
    // as a boundary.
    const auto alnum = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    };
    // A rejected match does not end the search. Looking for "600.00" in "10600.00" finds it at
    // index 2 after a '0', refuses it, and goes on from index 3.
    for (size_t at = text.find(word); at != std::u16string_view::npos;
         at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        // The tests for the start and end of the text come first, so neither neighbour is read
        // outside the view.
        if ((at == 0 || !alnum(text[at - 1])) && (end == text.size() || !alnum(text[end])))
            return true;
    }
    return false;
}

TEST_F(CorpusTextPage, InvoiceTextHoldsItsAmountsAndNamesAsWords) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/converter-999.ofd");
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    auto* text = static_cast<CPB_TextPage*>(quire::GetIGTextPageNoOptions(0, document));
    ASSERT_NE(text, nullptr);
    const std::u16string page = text->GetPageText(false, false);
    // "600.00" is also the tail of "10600.00", so a plain substring search could not tell whether
    // the smaller amount is there by itself. A blank put inside an amount would fail the test as
    // well.
    for (std::u16string_view word :
         {u"10000.00", u"600.00", u"10600.00", u"12235358", u"91500102563638729E", u"050001700111",
          u"财天下科技有限公司", u"张一诺", u"2020年08月05日"})
        EXPECT_TRUE(HoldsWord(page, word)) << CCA_WString(word).ToUTF8().c_str();
}

TEST_F(CorpusTextPage, SelectionAcrossThreePages) {
    QUIRE_REQUIRE_CORPUS();
    auto package = Open(quire_test::CorpusDir() + "/converter-ano.ofd");
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_EQ(document->PageCount(), 3);
    // A point is x, y and a zero-based page index; these two start on the first page and end on
    // the third.
    G_SelectPoint from{10, 20, 0}, to{150, 40, 2};
    QVSharedPtr<const QVJson> options = QVJsonFactory::ParseJsonString("{}");
    const auto boxes = document->LinesBoundaryBetweenPoints(from, to, options);
    ASSERT_EQ(boxes.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes.GetAt(i).pageIndex, i);
        EXPECT_FALSE(boxes.GetAt(i).rects.IsEmpty()) << "page " << i;
    }
    // The middle page is selected whole: every line of it.
    auto* middle = static_cast<CPB_TextPage*>(quire::GetIGTextPageNoOptions(1, document));
    std::vector<CCA_GRect> lines;
    middle->GetLineRects(lines);
    EXPECT_EQ(boxes.GetAt(1).rects.GetSize(), static_cast<int>(lines.size()));
    // Boxes are given only for points in reading order: swapped points yield an empty list. The
    // text selection below accepts either order and returns the same string.
    EXPECT_EQ(document->LinesBoundaryBetweenPoints(to, from, options).GetSize(), 0);

    const CCA_WString forward = document->SelectedTextBetweenPoints(from, to, nullptr);
    EXPECT_EQ(document->SelectedTextBetweenPoints(to, from, nullptr), forward);
    EXPECT_NE(forward.view().find(u"1.1 "), std::u16string_view::npos);
    // Index 7 lies past the last page, 2, and x and y are unchanged, so the result must equal the
    // forward selection.
    G_SelectPoint beyond = to;
    beyond.pageIndex = 7;  // taken on the last page
    EXPECT_EQ(document->SelectedTextBetweenPoints(from, beyond, nullptr), forward);
    QVSharedPtr<const QVJson> html = QVJsonFactory::ParseJsonString("{\"IsHtml\": true}");
    const CCA_WString document_html = document->SelectedTextBetweenPoints(from, to, html);
    EXPECT_EQ(document_html.view().rfind(u"<head>", 0), 0u);
    // The search starts at 1 to step over the opening tag already matched at 0.
    EXPECT_EQ(document_html.view().find(u"<head>", 1), std::u16string_view::npos)
        << "one HTML document for all pages";
}

}  // namespace
