// Every run of characters that a real file sets on one baseline reads as it is drawn: in the
// page's exported text it stands whole, in order and spaced by its own gaps, and the search
// finds it on its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/api/ig_text_searcher.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page.h"
#include "quire/search.h"
#include "quire/text.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// A run: characters of one text code on one baseline, each step forward by at most 2.5 em.
// steps[i] is the step from character i to i + 1 and rooms[i] what it leaves beyond the first
// one's own advance (an em for a full-width character, half an em for a narrow one), in ems.
struct BaselineRun {
    std::u32string chars;
    std::vector<float> steps, rooms;
    std::string where;
};

// Characters set half an em wide by the producers of the corpus.
bool IsNarrow(char32_t c) {
    return c < 0x1100 || (c >= 0xFF61 && c <= 0xFFDC);
}

float Step(const std::vector<float>& deltas, size_t i) {
    return deltas.empty() ? 0 : deltas[std::min(i, deltas.size() - 1)];
}

bool IsUpright(const COFD_TextObject& text) {
    const CCA_Matrix& m = text.GetCTM();
    return m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && text.GetReadDirection() == 0 &&
           text.GetCharDirection() == 0;
}

void CutRuns(const COFD_TextObject& text, const CCA_GRect& shown, const std::string& where,
             std::vector<BaselineRun>& out) {
    if (!IsUpright(text) || !text.IsVisible()) return;
    const CCA_Matrix& m = text.GetCTM();
    const float em = text.GetSize() * m.a;
    const CCA_GRect& box = text.GetBoundary();
    float x = 0, y = 0;
    for (const COFD_TextCode& code : text.GetTextCodeArray()) {
        std::u32string chars;
        CA_UTF16ToUTF32(code.text.view(), chars);
        x = code.x.value_or(x);
        y = code.y.value_or(y);
        BaselineRun run;
        const auto flush = [&] {
            if (run.chars.size() >= 2) out.push_back(run);
            run = BaselineRun();
            run.where = where;
        };
        run.where = where;
        for (size_t i = 0; i < chars.size(); ++i) {
            const float px = box.left + m.a * x + m.e, py = box.top + m.d * y + m.f;
            // Characters off the page's picture are not read.
            if (px < shown.left || px > shown.right || py < shown.top || py > shown.bottom) {
                flush();
            } else {
                run.chars += chars[i];
            }
            if (i + 1 == chars.size()) break;
            const float dx = Step(code.deltaX, i), dy = Step(code.deltaY, i);
            if (dy != 0 || dx < 0 || dx * m.a > 2.5f * em) {
                flush();
            } else if (!run.chars.empty()) {
                run.steps.push_back(dx * m.a / em);
                run.rooms.push_back(run.steps.back() - (IsNarrow(chars[i]) ? 0.5f : 1.0f));
            }
            x += dx;
            y += dy;
        }
        flush();
    }
}

void CollectBlock(const COFD_PageBlock& block, const CCA_GRect& shown, const std::string& where,
                  std::vector<BaselineRun>& out) {
    for (int i = 0; i < block.GetPageObjectCount(); ++i) {
        const COFD_PageObject* object = block.GetPageObject(i);
        if (!object) continue;
        if (object->GetType() == OFD_PAGEOBJ_TEXT)
            CutRuns(*static_cast<const COFD_TextObject*>(object), shown, where, out);
        else if (object->GetType() == OFD_PAGEOBJ_BLOCK)
            CollectBlock(*static_cast<const COFD_PageBlock*>(object), shown, where, out);
    }
}

std::vector<BaselineRun> PageRuns(COFD_Page& page, const std::string& where) {
    CCA_GRect shown = page.GetCropBox();
    if (shown.IsEmpty()) shown = page.GetPhysicalBox();
    if (shown.Intersects(page.GetDisplayBox())) shown.Intersect(page.GetDisplayBox());
    std::vector<BaselineRun> runs;
    for (int i = 0; i < page.GetLayerCount(); ++i)
        if (const COFD_Layer* layer = page.GetLayer(i)) CollectBlock(*layer, shown, where, runs);
    COFD_Document* document = page.GetDocument();
    for (int i = 0; i < page.GetTemplatePageCount(); ++i) {
        const COFD_TemplateRef* ref = page.GetTemplatePage(i);
        COFD_TemplatePage* node = ref ? document->GetTemplateByID(ref->template_id) : nullptr;
        COFD_Page tpl;
        if (!node || tpl.LoadPage(document, node) == 0 || tpl.ParseContents() == 0) continue;
        for (int k = 0; k < tpl.GetLayerCount(); ++k)
            if (const COFD_Layer* layer = tpl.GetLayer(k))
                CollectBlock(*layer, shown, where + " (template)", runs);
    }
    return runs;
}

// The step most of the run's pairs share; 0 when no step is shared by half of them.
float Pitch(const BaselineRun& run) {
    for (float s : run.steps) {
        const auto same = std::count_if(run.steps.begin(), run.steps.end(),
                                        [s](float t) { return std::fabs(s - t) < 0.01f; });
        if (2 * static_cast<size_t>(same) >= run.steps.size()) return s;
    }
    return 0;
}

// Whether the run stands in the text: its characters in order with only spaces between
// them. It keeps its own spacing: no space where a step is the run's pitch (evenly spaced
// and monospaced runs are read as they are set) or leaves no room beyond the character's
// advance, and at least one between narrow characters (letters, digits) where a step leaves
// 0.4 em more than both.
bool StandsIn(const std::u32string& text, const BaselineRun& run) {
    const float pitch = Pitch(run);
    for (size_t start = text.find(run.chars[0]); start != std::u32string::npos;
         start = text.find(run.chars[0], start + 1)) {
        size_t at = start + 1;
        bool ok = true;
        for (size_t i = 1; ok && i < run.chars.size(); ++i) {
            size_t spaces = 0;
            while (at < text.size() && text[at] == U' ' && run.chars[i] != U' ') {
                ++at;
                ++spaces;
            }
            const float step = run.steps[i - 1], room = run.rooms[i - 1];
            const bool tight = std::fabs(step - pitch) < 0.01f || room <= 0.05f;
            const bool wide = room >= 0.4f && (pitch == 0 || step - pitch >= 0.4f) &&
                              IsNarrow(run.chars[i - 1]) && IsNarrow(run.chars[i]);
            ok = at < text.size() && text[at] == run.chars[i] && !(wide && spaces == 0) &&
                 !(tight && spaces > 0);
            ++at;
        }
        if (ok) return true;
    }
    return false;
}

std::string Utf8(const std::u32string& s) {
    std::u16string wide;
    CA_UTF32ToUTF16(s, wide);
    return CCA_WString(wide).ToUTF8().c_str();
}

// Runs that no reading can give whole, because the file sets other text over them.
struct Overprinted {
    const char* file;
    const char* run;
    const char* why;
};
constexpr Overprinted kOverprinted[] = {
    {"converter-draw_param_ref.ofd", "  4            1",
     "a fill-in of spaces under the labels 共 页 第 页: the page reads 共 4 页 第 1 页"},
    {"converter-draw_param_ref.ofd", "  4            2", "the same fill-in on page 3"},
    {"converter-draw_param_ref.ofd", "  4            3", "the same fill-in on page 4"},
    {"converter-draw_param_ref.ofd", "  4            4", "the same fill-in on page 5"},
    {"reader-path_unstd.ofd", "测试数据gz-SIGNNAME-liucheng",
     "a white copy of gz-SIGNNAME-liucheng lies over it, a few characters off, 0.26 mm "
     "higher: their letters interleave"},
    {"reader-path_unstd.ofd", "gz-SIGNNAME-liucheng", "that white copy"},
};

const Overprinted* FindOverprinted(const std::string& file, const std::string& run) {
    for (const Overprinted& o : kOverprinted)
        if (file == o.file && run == o.run) return &o;
    return nullptr;
}

class CorpusRuns : public quire_test::LibraryTest {};

TEST_F(CorpusRuns, EveryRunReadsWholeInOrderWithItsOwnSpacingAndIsFound) {
    QUIRE_REQUIRE_CORPUS();
    const std::vector<std::string> files = quire_test::CorpusFiles();
    size_t checked = 0;
    std::ostringstream failures;
    for (const std::string& file : files) {
        const std::string name = fs::path(file).filename().string();
        auto package = Open(file);
        if (!package) continue;  // protected files are opened by their own tests
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        // The longest run of the file, which the tool is asked for as a user would.
        std::u32string longest;
        int longestPage = 0;
        IG_TextSearcher::SearchConfig config;
        std::unique_ptr<IG_TextSearcher> searcher(
            quire::CreateTextSearcher(nullptr, document, &config, nullptr));
        ASSERT_NE(searcher, nullptr);
        for (int p = 0; p < document->PageCount(); ++p) {
            auto* page = static_cast<quire::OFDPage*>(document->LoadPage(p));
            if (!page || !page->LoadSuccessed()) continue;
            COFD_Page* model = page->GetOFDPage();
            model->ParseContents();
            const std::vector<BaselineRun> runs =
                PageRuns(*model, name + " page " + std::to_string(p + 1));
            CCA_WString exported;
            ASSERT_EQ(quire::ExportDocumentText(nullptr, document, p, p, false, exported),
                      QVError::kSuccess);
            std::u32string text;
            CA_UTF16ToUTF32(exported.view(), text);
            std::set<std::u32string> searched;
            for (const BaselineRun& run : runs) {
                if (const Overprinted* o = FindOverprinted(name, Utf8(run.chars))) {
                    std::cout << "  " << run.where << ": \"" << o->run
                              << "\" is not checked: " << o->why << "\n";
                    continue;
                }
                ++checked;
                if (!StandsIn(text, run))
                    failures << run.where << ": \"" << Utf8(run.chars) << "\" is not whole\n";
                if (!searched.insert(run.chars).second) continue;
                std::u16string key;
                CA_UTF32ToUTF16(run.chars, key);
                bool found = false;
                if (searcher->SearchInDoc(key.c_str(), p, p, nullptr))
                    for (const auto& result : *searcher->GetSearchResults())
                        found = found || result.pageIndex == p;
                if (!found)
                    failures << run.where << ": \"" << Utf8(run.chars) << "\" is not found\n";
                if (run.chars.size() > longest.size()) longest = run.chars, longestPage = p;
            }
        }
        if (longest.empty()) continue;
        const quire_test::ToolRun tool = quire_test::RunQuire({"search", file, Utf8(longest)});
        const std::string hit = std::to_string(longestPage + 1) + " [";
        if (tool.status != 0 || ("\n" + tool.out).find("\n" + hit) == std::string::npos)
            failures << name << ": quire search \"" << Utf8(longest) << "\" gives " << tool.status
                     << ": " << tool.out << tool.err << "\n";
    }
    EXPECT_GT(checked, 1500u) << "the runs were not found";
    EXPECT_EQ(failures.str(), "");
}

}  // namespace
