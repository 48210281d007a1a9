// Composite objects (a reusable graphic unit of the resources, placed by ResourceID) and
// SVG objects (an SVG resource drawn into the boundary).
#pragma once

#include <memory>

#include "platform/ofd/content/ofd_page_object.h"

// Holds its graphic unit only as an ID and never looks the unit up. A flag goes with the ID,
// because 0 alone cannot tell a missing reference from one given as 0.
class COFD_CompositeObject : public COFD_PageObject {
public:
    COFD_CompositeObject(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_COMPOSITE, document, runtime) {}
    COFD_CompositeObject(const COFD_CompositeObject& other) = default;
    static std::unique_ptr<COFD_CompositeObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_CompositeObject>(document, runtime);
    }
    // Each concrete kind needs its own override: COFD_PageBlock copies its objects through this
    // call, knowing only the base type.
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_CompositeObject>(*this);
    }
    const char* ElementName() const override { return "CompositeObject"; }

    uint32_t GetCompositeGraphicUnitID() const { return unitID_; }
    // Setting 0 counts as a reference too, so a save then writes ResourceID as 0.
    void SetCompositeGraphicUnitID(uint32_t id) {
        unitID_ = id;
        hasUnit_ = true;
    }

protected:
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    // Depends on hasUnit_, so it must run after the attributes have gone through LoadAttribute.
    void FinishLoad(const pugi::xml_node& node, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;

private:
    uint32_t unitID_ = 0;
    bool hasUnit_ = false;
};

// Element "SvgObject", with the SVG resource in ResourceID.
class COFD_SvgObject : public COFD_PageObject {
public:
    COFD_SvgObject(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_SVG, document, runtime) {}
    COFD_SvgObject(const COFD_SvgObject& other) = default;
    static std::unique_ptr<COFD_SvgObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_SvgObject>(document, runtime);
    }
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_SvgObject>(*this);
    }
    const char* ElementName() const override { return "SvgObject"; }

    uint32_t GetResourceID() const { return resourceID_; }
    // Passing 0 drops the reference, since WriteAttributes then leaves the attribute out.
    void SetResourceID(uint32_t id) { resourceID_ = id; }

protected:
    // True means that the name was ResourceID, even when its value was refused and reported.
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;

private:
    // 0 when none; unlike the composite object, this class does not report a missing reference.
    uint32_t resourceID_ = 0;
};
