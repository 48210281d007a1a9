/*
 * Turns styled units, or characters already placed, into text objects of an appearance and hands
 * the resulting placement back as paragraph data. Input is checked before anything is written.
 * Both routes then yield one list of characters, which is grouped by style, written group by group
 * and finally regrouped into runs. The work is done in the appearance's space, and the paragraph
 * returns to the caller's space at the end.
 */
#include "src/textedit/layout_bridge.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_log.h"
#include "src/layout/ofd_char_size.h"
#include "src/layout/text_layout_box.h"
#include "src/process/process_state.h"
#include "src/textedit/code_points.h"
#include "src/textedit/layout_bridge_options.h"
#include "src/textedit/layout_text_groups.h"
#include "src/textedit/paragraph_runs.h"

namespace quire {
namespace {

constexpr int32_t kDefaultWeight = 400;

bool Finite(const CCA_GRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
           std::isfinite(r.bottom);
}

std::vector<LayoutRun> RunsOf(const CCA_ObjArrayTemplate<G_TextUnit>& units) {
    std::vector<LayoutRun> runs;
    runs.reserve(units.Items().size());
    for (const G_TextUnit& unit : units.Items()) {
        LayoutRun run;
        run.codes = CodePointsOf(unit.text);
        run.fontName = unit.fontName;
        run.fontSize = unit.fontSize;
        // A unit that names no weight is regular text.
        run.weight = unit.weight > 0 ? unit.weight : kDefaultWeight;
        run.italic = unit.italic;
        // Drops the top byte, so 0xFF112233 and 0x00112233 count as one colour when characters are
        // grouped.
        run.colour = unit.colour & 0x00FFFFFFu;
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace

bool LayoutTextUnits(CCA_ObjArrayTemplate<G_TextUnit> units, const CCA_GRect& rect,
                     CC_TextParagraphData& para, CCA_ArrayTemplate<IG_PageObject*>& outObjects,
                     IG_Appearance* appearance, const CCA_GPoint& origin,
                     QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::LayoutTextUnits");
    if (!appearance) {
        CA_LogError("quire::LayoutTextUnits: no appearance to write into");
        return false;
    }
    LayoutBridgeOptions read;
    std::string error;
    if (!ReadLayoutBridgeOptions(options, read, error)) {
        CA_LogError("quire::LayoutTextUnits: %s; nothing written", error.c_str());
        return false;
    }
    if (!Finite(rect) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        CA_LogError("quire::LayoutTextUnits: the rectangle or its origin is not finite");
        return false;
    }
    // With a left edge of 100 and an origin at 30, the layout works from 70.
    CCA_GRect rectRel = rect;
    rectRel.Offset(-origin.x, -origin.y);
    const CCA_GPoint corner(rectRel.left, rectRel.top);

    std::vector<LayoutChar> chars;
    if (read.runEngine) {
        if (units.IsEmpty()) return true;
        // What the engine would refuse to lay out is refused here, so that no text written
        // reads as success.
        if (!(rectRel.right > rectRel.left && rectRel.bottom > rectRel.top)) {
            CA_LogError(
                "quire::LayoutTextUnits: the rectangle (%g, %g, %g, %g) is empty; "
                "nothing written",
                rect.left, rect.top, rect.right, rect.bottom);
            return false;
        }
        // The size test is negated so that a NaN fails too; zero passes, and infinity is caught by
        // the second half.
        for (const G_TextUnit& unit : units.Items())
            if (!(unit.fontSize >= 0) || !std::isfinite(unit.fontSize)) {
                CA_LogError(
                    "quire::LayoutTextUnits: a unit has the font size %g; nothing "
                    "written",
                    unit.fontSize);
                return false;
            }
        TextLayoutBox box;
        box.settings = read.settings;
        box.settings.left = rectRel.left;
        box.settings.top = rectRel.top;
        box.settings.right = rectRel.right;
        box.settings.bottom = rectRel.bottom;
        // The box keeps a bare pointer to the measurer, which therefore has to live until the
        // layout is done.
        OFDCharSize measurer;
        box.measurer = &measurer;
        box.runs = RunsOf(units);
        box.DoLayout();
        chars = box.OutputChars();
    } else {
        // OffsetTextRuns subtracts its argument, so this brings the paragraph into the
        // appearance's space before its characters are read.
        OffsetTextRuns(para, origin);
        chars = RunsToLayoutChars(rectRel, para);
    }

    CCA_GRect paragraphBox;
    const std::vector<LayoutTextGroup> groups = GroupLayoutChars(chars, paragraphBox);
    std::vector<uint32_t> objectIDs;
    objectIDs.reserve(chars.size());
    bool written = true;
    for (const LayoutTextGroup& group : groups) {
        IG_PageObject* object = EmitLayoutTextObject(*appearance, group, corner, read.runTime);
        if (object) outObjects.Add(object);
        // A group without positions has nothing to write and is no failure; a refused group fails
        // the call, but the later ones are still tried.
        if (!object && !group.code.xs.IsEmpty()) written = false;
        // Keeps objectIDs parallel to chars: groups of three and two characters add five entries,
        // and a group without an object adds zeros.
        objectIDs.insert(objectIDs.end(), group.code.xs.Items().size(),
                         object ? object->PageObjectID() : 0);
    }
    const uint32_t direction =
        read.runEngine && read.settings.readDirection == kReadVertical ? 90 : 0;
    GroupLayoutCharsIntoRuns(paragraphBox, chars, objectIDs, corner, direction, para);
    // Subtracting the negated origin adds it back, which returns the paragraph to the caller's
    // space.
    OffsetTextRuns(para, CCA_GPoint(-origin.x, -origin.y));
    return written;
}

}  // namespace quire
