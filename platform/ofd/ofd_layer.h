// A layer of a page's content: a page block with a drawing order (background, body or
// foreground) and an optional draw parameter.
#pragma once

#include <memory>

#include "platform/ofd/content/ofd_page_block.h"

enum OFD_LayerType : int {
    OFD_LAYER_BACKGROUND = 0,
    OFD_LAYER_BODY = 1,
    OFD_LAYER_FOREGROUND = 2,
};

class COFD_Layer : public COFD_PageBlock {
public:
    COFD_Layer(COFD_Document* document, bool runtime) : COFD_PageBlock(document, runtime) {}
    COFD_Layer(const COFD_Layer& other) = default;
    // A run-time layer is shown but never saved.
    static std::unique_ptr<COFD_Layer> Create(COFD_Document* document, int runtime) {
        return std::make_unique<COFD_Layer>(document, runtime != 0);
    }
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_Layer>(*this);
    }
    const char* ElementName() const override { return "Layer"; }

    int GetLayerType() const { return type_; }
    void SetLayerType(int type) { type_ = type; }
    static const char* TypeName(int type);
    // Whether the layer is drawn; a view setting, never saved.
    int GetDisplay() const { return display_; }
    void SetDisplay(int display) { display_ = display; }
    // A flag word for the callers that mark their own layers; kept in memory only.
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }

protected:
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;

private:
    int type_ = OFD_LAYER_BODY;
    bool type_written_ = false;  // the part named the type, so a save names it too
    int display_ = 1;
    uint32_t flags_ = 0;
};
