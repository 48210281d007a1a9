// Committing the text box: its queued edits applied to the characters, the text laid out
// through the layout bridge into an appearance in place of what the last commit wrote there,
// and the box's lines rebuilt from the result.
#include <algorithm>
#include <string>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/process/process_state.h"
#include "src/textedit/layout_bridge.h"
#include "src/textedit/paragraph_metrics.h"
#include "src/textedit/text_box_places.h"
#include "src/textedit/text_edit.h"

namespace quire {
namespace {

constexpr int kShrinkToFit = 2;

// Removes the appearance's text objects of these IDs, each found once.
void RemoveTextObjects(IG_Appearance& appearance, std::vector<uint32_t> ids) {
    if (ids.empty()) return;
    // The binary search below needs the IDs in order; they are a copy, so the caller's list keeps
    // its own.
    std::sort(ids.begin(), ids.end());
    // Going from the last object to the first, a removal does not shift the ones still to be
    // looked at.
    for (int i = appearance.PageObjectCount() - 1; i >= 0; --i) {
        IG_PageObject* object = appearance.PageObject(i);
        if (object && object->PageObjectType() == G_PageObjType_Text &&
            std::binary_search(ids.begin(), ids.end(), object->PageObjectID()))
            appearance.RemovePageObject(i);
    }
}

// IDs are kept instead of pointers, so that a later commit can look for the objects without
// following one that is gone.
std::vector<uint32_t> IDsOf(const CCA_ArrayTemplate<IG_PageObject*>& objects) {
    std::vector<uint32_t> ids;
    for (IG_PageObject* object : objects.Items())
        if (object) ids.push_back(object->PageObjectID());
    return ids;
}

}  // namespace

void TextEdit_impl::ApplyParagraphMetrics(float& lineSpace, float& charSpace, int& indent) {
    G_ParagraphFormat& stored = paragraphFormat_;
    if (!paragraphFormatSet_) {
        // A value measured once is kept; one that came out as no spacing is measured again.
        if (!(stored.lineSpace > 0 && stored.charSpace > 0 && stored.indent >= 1)) {
            const ParagraphMetrics measured = MeasureParagraphMetrics(lines_);
            if (!(stored.lineSpace > 0)) stored.lineSpace = measured.lineSpace;
            if (!(stored.charSpace > 0)) stored.charSpace = measured.charSpace;
            if (stored.indent < 1) stored.indent = measured.indent;
        }
    }
    lineSpace = stored.lineSpace;
    charSpace = stored.charSpace;
    indent = stored.indent;
}

QVSharedPtr<QVJson> TextEdit_impl::LayoutOptions(float lineSpace, float charSpace, int indent,
                                                 bool runTime) const {
    QVSharedPtr<QVJson> o = QVJsonFactory::CreateObject();
    // Spacings and indents that are not positive are left out, not sent as zero.
    if (lineSpace > 0) o->SetDouble("LineSpace", lineSpace);
    if (indent > 0) o->SetInt("Indent", indent);
    if (charSpace > 0) o->SetDouble("CharSpace", charSpace);
    o->SetBool("RunTime", runTime);
    o->SetInt("LayoutRule", layoutRule_);
    o->SetInt("HorizontalAlign", horizontalAlign_);
    o->SetInt("VerticalAlign", verticalAlign_);
    if (layoutRule_ == kShrinkToFit) {
        QVSharedPtr<QVJson> rule = QVJsonFactory::CreateObject();
        rule->SetBool("ReduceSize", adaptiveRule_.reduceSize);
        rule->SetDouble("DeltaSize", adaptiveRule_.deltaSize);
        rule->SetDouble("LineSpace", adaptiveRule_.lineSpace);
        rule->SetDouble("MinFontSize", adaptiveRule_.minFontSize);
        rule->SetInt("MaxRow", adaptiveRule_.maxRow);
        o->SetValue("AdaptiveRule", *rule);
    }
    o->SetInt("ReadDirection", readDirection_);
    o->SetBool("CutEnglishWord", cutEnglishWord_);
    return o;
}

void TextEdit_impl::RemoveWritten(IG_Appearance& appearance) {
    // Text written into another appearance stays there, and the box forgets it either way.
    if (writtenInto_ == &appearance) RemoveTextObjects(appearance, writtenIDs_);
    writtenInto_ = nullptr;
    writtenIDs_.clear();
}

void TextEdit_impl::LinesFromCharacters() {
    const std::vector<TPCharacterData>& chars = Chars();
    lines_ = CC_TextParagraphData();
    if (chars.empty()) return;
    TextRunRecord all;
    // The union starts from a real character, so the default rectangle cannot stretch it.
    all.rect = chars.front().rect;
    for (const TPCharacterData& c : chars)
        all.rect.Union(c.rect);
    all.chars = chars;
    lines_.rect = all.rect;
    lines_.runs.push_back(std::move(all));
}

void TextEdit_impl::CommitEdits(IG_Appearance* appearance, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::TextEdit_impl::CommitEdits");
    std::vector<TextEditOperation> queued;
    {
        auto hold = queue_.Lock();
        queued = queue_.Items();
    }
    if (queued.empty()) return;
    QVJsonReader in(QVJsonRef(options), "text box commit options");
    const bool runTime = in.Bool("RunTime", false);
    // Bad options are refused before the replay, while the characters and the queue are still as
    // they were.
    if (!in.Ok()) {
        CA_LogError("quire::TextEdit_impl::CommitEdits: %s; the edits stay queued",
                    in.Error().c_str());
        return;
    }
    Replay(queued);
    queue_.RemoveAll();

    float lineSpace = 0, charSpace = 0;
    int indent = 0;
    // The metrics are measured from the lines, so this comes before LinesFromCharacters flattens
    // them into one run.
    ApplyParagraphMetrics(lineSpace, charSpace, indent);

    LinesFromCharacters();
    if (Chars().empty()) {
        // An emptied box shows nothing where it showed its text.
        if (appearance) RemoveWritten(*appearance);
        selEnd_ = selStart_;
        return;
    }
    // Without an appearance the replayed edits still count, but the lines stay one run that no
    // layout has placed.
    if (!appearance) {
        selEnd_ = selStart_;
        return;
    }

    CCA_ObjArrayTemplate<G_TextUnit> units;
    ParagraphDataToTextUnits(lines_, units);
    CCA_ArrayTemplate<IG_PageObject*> written;
    if (!LayoutTextUnits(std::move(units), box_, lines_, written, appearance, CCA_GPoint(0, 0),
                         LayoutOptions(lineSpace, charSpace, indent, runTime))) {
        // Nothing half-written: what the last commit showed stays, and the next commit lays
        // the characters out again.
        RemoveTextObjects(*appearance, IDsOf(written));
        CA_LogError(
            "quire::TextEdit_impl::CommitEdits: the text could not be laid out in the box "
            "(%g, %g, %g, %g); the page keeps the text of the last commit",
            box_.left, box_.top, box_.right, box_.bottom);
        // The queue was emptied after the replay, and a commit with an empty queue returns at
        // once; this entry makes the next one try again.
        Queue(TextEditOperation::kBox, -1, -1);
        // Rebuild takes its characters from the lines, so they are first restored from the
        // provider, which still holds the full text.
        LinesFromCharacters();
        Rebuild();
        selEnd_ = selStart_;
        return;
    }
    // RefreshAfterCommit drops the provider and rebuilds it from the lines, so what the layout
    // left out must be back in them by then. Of "ab", break, "cd" the layout places four
    // characters; the break returns at the end of "b", making five again.
    KeepUnplacedCharacters(Chars(), box_, lines_);
    // The old text goes only once the new text is in place. This also clears the record of what
    // was written, so the new one is stored after it.
    RemoveWritten(*appearance);
    writtenInto_ = appearance;
    writtenIDs_ = IDsOf(written);
    // Run-time text is never saved, so it leaves the stored page as it was.
    if (!runTime) MarkAppearanceModified(dynamic_cast<OFDAppearance*>(appearance));
    // The text page was created over the provider, so it goes before the provider does.
    textPage_.reset();
    // This moves the box's bottom to the content's and queues a box entry, so the next commit lays
    // out again even without new edits.
    RefreshAfterCommit();
    selEnd_ = selStart_;
}

}  // namespace quire
