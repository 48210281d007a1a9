// Path objects: a path in content space, stroked and/or filled.
#pragma once

#include <memory>
#include <string>

#include "platform/base/ca_path.h"
#include "platform/ofd/content/ofd_page_object.h"

class COFD_PathObject : public COFD_PageObject {
public:
    COFD_PathObject(COFD_Document* document, bool runtime)
        : COFD_PageObject(OFD_PAGEOBJ_PATH, document, runtime) {}
    COFD_PathObject(const COFD_PathObject& other) = default;
    static std::unique_ptr<COFD_PathObject> Create(COFD_Document* document, bool runtime) {
        return std::make_unique<COFD_PathObject>(document, runtime);
    }
    static void Copy(COFD_PathObject* dst, const COFD_PathObject* src);
    std::unique_ptr<COFD_PageObject> Clone() const override {
        return std::make_unique<COFD_PathObject>(*this);
    }
    const char* ElementName() const override { return "PathObject"; }

    bool IsStroke() const { return stroke_.value_or(true); }
    void SetStroke(bool v) { stroke_ = v; }
    bool IsFill() const { return fill_.value_or(false); }
    void SetFill(bool v) { fill_ = v; }
    CA_FillMode GetFillMode() const { return rule_.value_or(CA_FILL_NONZERO); }
    void SetFillMode(CA_FillMode mode) { rule_ = mode; }

    const CCA_Path& GetPath() const { return path_; }
    // Replaces the path; the abbreviated data is then written from it.
    void SetPath(const CCA_Path& path);
    // The abbreviated data as read: written back unchanged while the path is not replaced,
    // also when it could not be parsed (the path is then empty).
    const std::string& GetAbbreviatedData() const { return data_; }
    bool IsDataValid() const { return dataValid_; }

protected:
    bool LoadAttribute(const pugi::xml_attribute& attr, COFD_ContentContext& ctx) override;
    bool LoadChild(const pugi::xml_node& child, COFD_ContentContext& ctx) override;
    void FinishLoad(const pugi::xml_node& node, COFD_ContentContext& ctx) override;
    void WriteAttributes(pugi::xml_node node) const override;
    void WriteChildren(pugi::xml_node node) const override;

private:
    std::optional<bool> stroke_, fill_;
    std::optional<CA_FillMode> rule_;
    CCA_Path path_;
    std::string data_;
    bool hasData_ = false;  // the element was there (or the path was set)
    bool dataValid_ = true;
    bool dataCurrent_ = false;  // data_ is the text of path_
};
