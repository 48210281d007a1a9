// Text editing on a page: adding laid-out text to a layer, finding the paragraph under a
// point and writing it anew, and masking or replacing the text inside rectangles. The page
// keeps what the last lookup found and what the editing wrote, by object ID, for the next
// edit to remove.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/g_values.h"
#include "platform/api/ig_appearance.h"
#include "platform/api/ig_not_implemented.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/textedit/layout_bridge.h"
#include "src/textedit/layout_bridge_options.h"
#include "src/textpage/ig_text_page.h"

namespace quire {
namespace {

void NoteWritten(const CCA_ArrayTemplate<IG_PageObject*>& created, std::vector<uint32_t>& ids) {
    for (IG_PageObject* object : created.Items())
        if (object) ids.push_back(object->PageObjectID());
}

CCA_GPoint CentreOf(const CCA_GRect& r) {
    return CCA_GPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The layer the options name ("LayerIndex", default 0), the options checked whole first;
// null, logged under the operation's name, when they are of the wrong form or name no layer.
IG_Layer* TargetLayer(IG_Page& page, const QVSharedPtr<const QVJson>& options,
                      const char* operation) {
    LayoutBridgeOptions read;
    std::string error;
    if (!ReadLayoutBridgeOptions(options, read, error)) {
        CA_LogError("%s: %s; nothing changed", operation, error.c_str());
        return nullptr;
    }
    IG_Layer* layer = page.ParseContent() ? page.Layer(read.layerIndex) : nullptr;
    if (!layer)
        CA_LogError("%s: the page has no layer %d; nothing changed", operation, read.layerIndex);
    return layer;
}

// Removes the objects of these IDs from every layer, each layer walked once; true when any
// went.
bool RemoveObjects(IG_Page& page, const std::vector<uint32_t>& ids) {
    if (ids.empty()) return false;
    std::vector<uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    bool removed = false;
    for (int l = 0; l < page.LayerCount(); ++l) {
        IG_Layer* layer = page.Layer(l);
        IG_Appearance* appearance = layer ? layer->Appearance() : nullptr;
        for (int i = appearance ? appearance->PageObjectCount() - 1 : -1; i >= 0; --i) {
            IG_PageObject* object = appearance->PageObject(i);
            if (object && std::binary_search(sorted.begin(), sorted.end(), object->PageObjectID()))
                removed = appearance->RemovePageObject(i) || removed;
        }
    }
    return removed;
}

}  // namespace

void OFDPage::ReparseTextPage() {
    QVSharedPtr<QVJson> options = QVJsonFactory::CreateObject();
    options->SetBool("ForceReparse", true);
    TextPage(options);
}

bool OFDPage::AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                      CC_TextParagraphData& paragraph, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::AddText");
    std::lock_guard<std::mutex> lock(textEditLock_);
    IG_Layer* layer = TargetLayer(*this, options, "quire::OFDPage::AddText");
    if (!layer) return false;
    CCA_ArrayTemplate<IG_PageObject*> created;
    const bool written = layer->AddText(box, units, paragraph, created, std::move(options));
    NoteWritten(created, writtenObjectIDs_);
    if (written || !created.IsEmpty()) ReparseTextPage();
    return written;
}

void OFDPage::ParagraphFromPoint(const CCA_GPoint& point, CC_TextParagraphData& paragraph) {
    TraceEntry("quire::OFDPage::ParagraphFromPoint");
    std::lock_guard<std::mutex> lock(textEditLock_);
    FindParagraph(point, paragraph);
}

void OFDPage::FindParagraph(const CCA_GPoint& point, CC_TextParagraphData& paragraph) {
    paragraphFound_ = true;
    paragraphObjectIDs_.clear();
    writtenObjectIDs_.clear();
    paragraph = CC_TextParagraphData();
    IG_TextPage* textPage = TextPage(nullptr);
    if (!textPage) return;
    std::vector<TPAreaData> areas;
    textPage->GetParagraphData(areas);
    // The innermost paragraph whose box holds the point; a point beside all text finds none,
    // so that an edit there removes nothing.
    const TPParagraphData* found = nullptr;
    float foundArea = 0;
    for (const TPAreaData& area : areas) {
        for (const TPParagraphData& p : area.paragraphs) {
            if (!p.rect.Contains(point)) continue;
            const float a = p.rect.Width() * p.rect.Height();
            if (!found || a < foundArea) {
                found = &p;
                foundArea = a;
            }
        }
    }
    if (!found) return;
    paragraph.rect = found->rect;
    for (const TPLineData& line : found->lines) {
        TextRunRecord run;
        run.direction = line.direction;
        run.rect = line.rect;
        run.chars = line.chars;
        run.text = line.text;
        for (const TPCharacterData& c : line.chars)
            // Template pages' characters have no source object on this page.
            if (c.source && c.objectId > 0)
                paragraphObjectIDs_.push_back(static_cast<uint32_t>(c.objectId));
        paragraph.runs.push_back(std::move(run));
    }
    std::sort(paragraphObjectIDs_.begin(), paragraphObjectIDs_.end());
    paragraphObjectIDs_.erase(std::unique(paragraphObjectIDs_.begin(), paragraphObjectIDs_.end()),
                              paragraphObjectIDs_.end());
}

bool OFDPage::EditParagraphText(const CCA_GRect& rect, CC_TextParagraphData& paragraph,
                                QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::EditParagraphText");
    std::lock_guard<std::mutex> lock(textEditLock_);
    // Everything is checked before the old paragraph goes: a bad option or layer index
    // must not lose its text.
    IG_Layer* layer = TargetLayer(*this, options, "quire::OFDPage::EditParagraphText");
    if (!layer) return false;
    if (!paragraphFound_) {
        const CCA_GRect& near = paragraph.runs.empty() ? rect : paragraph.runs.front().rect;
        CC_TextParagraphData found;
        FindParagraph(CentreOf(near), found);
    }
    paragraphFound_ = false;
    std::vector<uint32_t> old = paragraphObjectIDs_;
    old.insert(old.end(), writtenObjectIDs_.begin(), writtenObjectIDs_.end());
    const bool removed = RemoveObjects(*this, old);
    paragraphObjectIDs_.clear();
    writtenObjectIDs_.clear();

    CCA_ArrayTemplate<IG_PageObject*> created;
    const bool written = layer->EditParagraphText(rect, paragraph, created, std::move(options));
    NoteWritten(created, writtenObjectIDs_);
    if (written || removed || !created.IsEmpty()) ReparseTextPage();
    return written;
}

void OFDPage::SelectTextObjectIDs(const CCA_GRect& rect, CCA_ArrayTemplate<unsigned int>& ids) {
    TraceEntry("quire::OFDPage::SelectTextObjectIDs");
    if (!ParseContent()) return;
    for (int l = 0; l < LayerCount(); ++l) {
        IG_Layer* layer = Layer(l);
        if (!layer) continue;
        bool blockMet = false;
        for (int i = 0; i < layer->PageObjectCount(); ++i) {
            IG_PageObject* object = layer->PageObject(i);
            if (!object || !object->Boundary().Intersects(rect)) continue;
            if (object->PageObjectType() == G_PageObjType_Block) blockMet = true;
            auto* text = dynamic_cast<IG_TextObject*>(object);
            // A split that leaves a trailing piece may leave covered characters in it (the
            // next line of a text code, say): that piece is cut again.
            while (text) {
                const uint32_t id = SplitTextObj(rect, layer, text, i);
                if (!id) break;
                ids.Add(id);
                IG_PageObject* last = layer->PageObject(i);
                text = last && last->PageObjectID() != id ? dynamic_cast<IG_TextObject*>(last)
                                                          : nullptr;
            }
        }
        if (blockMet)
            CA_LogWarning(
                "quire::OFDPage::SelectTextObjectIDs: layer %d has a page block in the "
                "rectangle; text inside page blocks is not selected",
                l);
    }
}

void OFDPage::ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>& areas, bool withText,
                              const CCA_WString& text) {
    TraceEntry("quire::OFDPage::ReplaceAreaText");
    std::lock_guard<std::mutex> lock(textEditLock_);
    CCA_ArrayTemplate<unsigned int> ids;
    for (const CCA_GRect& area : areas.Items()) {
        if (!ParseContent()) break;
        SelectTextObjectIDs(area, ids);
    }
    // Overlapping areas can name a piece twice; its text is rewritten once.
    CCA_ArrayTemplate<uint32_t> unique;
    for (uint32_t id : ids.Items())
        if (std::find(unique.Items().begin(), unique.Items().end(), id) == unique.Items().end())
            unique.Add(id);
    if (unique.IsEmpty()) {
        CA_LogWarning("quire::OFDPage::ReplaceAreaText: no text inside the areas; nothing changed");
        return;
    }
    if (withText)
        ReplaceString(unique, text);
    else
        ReplaceString(unique);
    ReparseTextPage();
}

IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GPoint&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

IG_TextEdit* OFDPage::CreateTextEdit(const CCA_GRect&) {
    IG_NotImplemented("quire::OFDPage::CreateTextEdit");
    return nullptr;
}

}  // namespace quire
