// Laying text out into a layer: the layer's two text operations over the layout bridge.
#include "platform/api/g_values.h"
#include "src/model/change_tracking.h"
#include "src/model/layer.h"
#include "src/process/process_state.h"
#include "src/textedit/layout_bridge.h"

namespace quire {

bool OFDLayer::AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                       CC_TextParagraphData& paragraph, CCA_ArrayTemplate<IG_PageObject*>& created,
                       QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDLayer::AddText");
    // Without a layer the call fails before paragraph or created is touched.
    if (!layer_) return false;
    // The rectangle is already in the layer's space, so the zero origin shifts nothing.
    return LayoutTextUnits(units, box, paragraph, created, Appearance(), CCA_GPoint(0, 0),
                           std::move(options));
}

bool OFDLayer::EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                                 CCA_ArrayTemplate<IG_PageObject*>& created,
                                 QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDLayer::EditParagraphText");
    if (!layer_) return false;
    CCA_ObjArrayTemplate<G_TextUnit> units;
    // The units are taken from the paragraph first, because the layout below replaces the
    // paragraph's contents with the newly placed characters.
    ParagraphDataToTextUnits(paragraph, units);
    // If the options turn the engine off, these units go unread and the paragraph's own records
    // are written.
    if (!LayoutTextUnits(std::move(units), box, paragraph, created, Appearance(), CCA_GPoint(0, 0),
                         std::move(options)))
        return false;
    MarkLayerModified(this);
    return true;
}

}  // namespace quire
