// quire::OFDLayer: a layer of a page over its model layer, which the model page owns.
#pragma once

#include "platform/api/ig_layer.h"
#include "platform/base/ca_array.h"
#include "platform/utility/qv_shared_ptr.h"

namespace quire {

class OFDPage;

class OFDLayer : public IG_Layer {
public:
    // The model layer may be null; every operation then does nothing or returns its default.
    OFDLayer(OFDPage* page, COFD_Layer* layer);
    ~OFDLayer() override;
    OFDLayer(const OFDLayer&) = delete;
    OFDLayer& operator=(const OFDLayer&) = delete;

    const IG_Page* Page() const override;
    IG_Page* Page() override;
    CCA_String Name() const override;
    bool SetName(const CCA_String& name) override;
    // Body when there is no model layer.
    OrderType Order() const override;
    bool SetOrder(OrderType order) override;
    // A view setting: nothing is marked modified.
    bool SetDisplay(bool show) override;
    // Laying text out into the layer through the layout bridge, defined with the
    // text-editing subsystem (src/textedit/layer_text_slots.cpp). False, with nothing
    // written, for options of the wrong form or a layer without a model layer.
    bool AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                 CC_TextParagraphData& paragraph, CCA_ArrayTemplate<IG_PageObject*>& created,
                 QVSharedPtr<const QVJson> options) override;
    bool EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                           CCA_ArrayTemplate<IG_PageObject*>& created,
                           QVSharedPtr<const QVJson> options) override;

    COFD_Layer* GetOFDLayer() const { return layer_; }
    OFDPage* GetOFDPage() const { return page_; }

private:
    COFD_Layer* layer_;
    OFDPage* page_;
};

}  // namespace quire
