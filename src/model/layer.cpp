/*
 * Passes layer queries and edits through to a model layer, converting names between the model's
 * wide strings and the interface's UTF-8. Name and order changes also mark the page modified,
 * which is how they come to be saved; the display switch does not. Neither the layer nor the page
 * is owned here.
 */
#include "src/model/layer.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_layer.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/page.h"

namespace quire {

namespace {
// Runs while the base class is being constructed, so it works from the constructor's arguments and
// not from members. Without a page, the appearance gets null for document and page.
std::unique_ptr<IG_Appearance> LayerAppearance(OFDPage* page, COFD_Layer* layer) {
    if (!layer) return nullptr;
    return std::make_unique<OFDAppearance>(page ? page->GetOFDDocument() : nullptr, nullptr,
                                           page ? page->GetOFDPage() : nullptr, nullptr, layer);
}
}  // namespace

OFDLayer::OFDLayer(OFDPage* page, COFD_Layer* layer)
    : IG_Layer(LayerAppearance(page, layer)), layer_(layer), page_(page) {}

OFDLayer::~OFDLayer() = default;

const IG_Page* OFDLayer::Page() const {
    return page_;
}
IG_Page* OFDLayer::Page() {
    return page_;
}

CCA_String OFDLayer::Name() const {
    return layer_ ? CA_WideToUTF8(layer_->GetName()) : CCA_String();
}

bool OFDLayer::SetName(const CCA_String& name) {
    if (!layer_) return false;
    layer_->SetName(CA_UTF8ToWide(name.view()));
    MarkPageModified(page_);
    return true;
}

IG_Layer::OrderType OFDLayer::Order() const {
    // The cast relies on the model's type numbers matching the OrderType values.
    return layer_ ? static_cast<OrderType>(layer_->GetLayerType()) : Body;
}

bool OFDLayer::SetOrder(OrderType order) {
    if (!layer_) return false;
    layer_->SetLayerType(order);
    MarkPageModified(page_);
    return true;
}

bool OFDLayer::SetDisplay(bool show) {
    if (!layer_) return false;
    layer_->SetDisplay(show ? 1 : 0);
    return true;
}

}  // namespace quire
