// An outline made from a document's headings. A first pass over the text objects finds the
// body's font and size (the most used of each); a second over each page's paragraphs takes
// as headings the paragraphs set larger than the body, or as large in another font, nests
// them by size and font, and gives each a GoTo to its paragraph's box.
//
// Official documents open with a red masthead, and their headings are looked for only after
// the first line that starts in opaque red. A document without such a line is read from its
// start: both readings run side by side, and the red one is kept when the red line was met.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/api/g_outline_values.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/textpage/ig_text_page.h"

namespace quire {
namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u;
// Titles of this many bytes of UTF-8 or more are body text, not headings.
constexpr size_t kMaxTitleBytes = 60;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000';
}

// The most used font and size of the document's text objects; ties keep the first to reach
// the count.
struct BodyStyle {
    CCA_String font;
    float size = 0;
};

struct Heading {
    CCA_String title;
    int pageIndex = 0;
    CCA_GRect box;
    int parent = -1;  // index of the heading it nests under; -1 for the outline's top
};

class HeadingCollector {
public:
    HeadingCollector(const BodyStyle& body, bool afterRedLine)
        : body_(body), afterRedLine_(afterRedLine) {}

    void AddPage(int pageIndex, const std::vector<TPAreaData>& areas) {
        // The last of several areas of a page (its footer or page number, as a rule) is never
        // a heading; a page read as one area is looked at whole, as its body text ends the look.
        const size_t looked = areas.size() > 1 ? areas.size() - 1 : areas.size();
        for (size_t a = 0; a < looked; ++a)
            for (const TPParagraphData& paragraph : areas[a].paragraphs)
                if (!AddParagraph(pageIndex, paragraph)) break;
    }
    bool SawRedLine() const { return redLine_; }
    const std::vector<Heading>& Headings() const { return headings_; }

private:
    struct Open {
        float size;
        CCA_String font;
        int heading;
    };

    // A line stands out from the body when it is larger, or as large in another face (an
    // official document sets its headings in the body's size, each level in a face of its
    // own).
    bool Stands(float size, const CCA_String& font) const {
        return body_.size < size || (!(size < body_.size) && font != body_.font);
    }

    // False when the paragraph ends the look at its area: a line that is body text.
    bool AddParagraph(int pageIndex, const TPParagraphData& paragraph) {
        std::string title;
        bool blank = true;
        float size = 0;
        CCA_String font;
        for (const TPLineData& line : paragraph.lines) {
            if (line.chars.empty()) continue;
            const TPCharacterData& first = line.chars.front();
            if (first.fillColor == kOpaqueRed) redLine_ = true;
            size = first.fontSize;
            font = CA_WideToUTF8(first.fontName);
            if ((afterRedLine_ && !redLine_) || !Stands(size, font)) return false;
            title += CA_WideToUTF8(line.text).str();
            blank = blank && std::all_of(line.text.view().begin(), line.text.view().end(),
                                         [](char16_t c) { return IsBlank(c); });
        }
        // A blank paragraph names nothing.
        if (blank || title.size() >= kMaxTitleBytes) return true;
        Place(pageIndex, paragraph.rect, std::move(title), size, font);
        return true;
    }

    // The open headings are the path from the top to the last one, one per level. A heading
    // like an open one goes beside it; a larger one climbs past every smaller; any other
    // nests under the last.
    void Place(int pageIndex, const CCA_GRect& box, std::string title, float size,
               const CCA_String& font) {
        size_t like = open_.size();
        for (size_t k = open_.size(); k-- > 0;)
            if (open_[k].size == size && open_[k].font == font) {
                like = k;
                break;
            }
        if (like < open_.size()) {
            open_.resize(like);
        } else {
            while (!open_.empty() && size > open_.back().size)
                open_.pop_back();
        }
        const int parent = open_.empty() ? -1 : open_.back().heading;
        headings_.push_back({CCA_String(std::move(title)), pageIndex, box, parent});
        open_.push_back({size, font, static_cast<int>(headings_.size()) - 1});
    }

    BodyStyle body_;
    bool afterRedLine_;
    bool redLine_ = false;
    std::vector<Open> open_;
    std::vector<Heading> headings_;
};

BodyStyle FindBodyStyle(IG_Document& document) {
    std::map<CCA_String, int> fonts;
    std::map<float, int> sizes;
    BodyStyle body;
    int fontCount = 0, sizeCount = 0;
    for (int i = 0; i < document.PageCount(); ++i) {
        IG_PageManager held(&document, i);
        IG_Page* page = held.Page();
        if (!page || !page->LoadSuccessed()) continue;
        if (!page->IsParsed()) page->ParseContent();
        for (int l = 0; l < page->LayerCount(); ++l) {
            IG_Layer* layer = page->Layer(l);
            for (int o = 0; layer && o < layer->PageObjectCount(); ++o) {
                const auto* text = dynamic_cast<const IG_TextObject*>(layer->PageObject(o));
                if (!text) continue;
                const float size = text->CTM().TransformDistance(text->FontSize());
                const CCA_String font = text->Font().fontName;
                if (int n = ++fonts[font]; n > fontCount) {
                    body.font = font;
                    fontCount = n;
                }
                if (int n = ++sizes[size]; n > sizeCount) {
                    body.size = size;
                    sizeCount = n;
                }
            }
        }
    }
    return body;
}

std::unique_ptr<G_OutlineItem> OutlineEntry(const Heading& heading, uint32_t pageID) {
    auto entry = std::make_unique<G_OutlineItem>();
    entry->title = heading.title;
    entry->storedTitle = heading.title;
    auto go = std::make_unique<G_ActionGoto>();
    go->dest.type = 0;
    go->dest.pageID = pageID;
    go->dest.pageIndex = heading.pageIndex;
    go->dest.left = heading.box.left;
    go->dest.top = heading.box.top;
    go->dest.right = heading.box.right;
    go->dest.bottom = heading.box.bottom;
    entry->actions.Add(go.release());
    return entry;
}

}  // namespace

bool OFDDocument::GenerateOutlines() {
    TraceEntry("quire::OFDDocument::GenerateOutlines");
    // A document's own outline is never replaced: this fails and says so.
    if (Outlines()) return CreateOutlines();
    const BodyStyle body = FindBodyStyle(*this);
    HeadingCollector red(body, true), plain(body, false);
    std::vector<TPAreaData> areas;
    for (int i = 0; i < PageCount(); ++i) {
        IG_PageManager held(this, i);
        IG_Page* page = held.Page();
        if (!page || !page->LoadSuccessed()) continue;
        IG_TextPage* text = page->TextPage(page->TextPageParseParam());
        if (!text) continue;
        areas.clear();
        text->GetParagraphData(areas);
        red.AddPage(i, areas);
        plain.AddPage(i, areas);
    }
    const HeadingCollector& found = red.SawRedLine() ? red : plain;
    // The schema wants an outline to hold an entry: none is made without a heading.
    if (found.Headings().empty()) {
        CA_LogWarning("GenerateOutlines: no heading found, no outline made");
        return false;
    }
    if (!CreateOutlines()) return false;
    G_TreeNode* root = Outlines();
    if (!root) return false;
    std::vector<G_TreeNode*> nodes;
    nodes.reserve(found.Headings().size());
    for (const Heading& heading : found.Headings()) {
        G_TreeNode* parent = heading.parent < 0 ? root : nodes[static_cast<size_t>(heading.parent)];
        const std::unique_ptr<G_OutlineItem> entry =
            OutlineEntry(heading, PageID(heading.pageIndex));
        nodes.push_back(parent ? parent->InsertChild(-1, entry.get()) : nullptr);
    }
    return true;
}

}  // namespace quire
