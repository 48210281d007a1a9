// The entries of "Document.xml" that are not the document itself: the common data (the
// MaxUnitID, the default page area, resource and template locations, the default colour
// space) and the page and template entries that point at page parts.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_page_area.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;

// An entry that points at a page part: a page of the page list or a template page.
class COFD_PageNode {
public:
    COFD_PageNode() = default;
    COFD_PageNode(const COFD_PageNode&) = delete;
    COFD_PageNode& operator=(const COFD_PageNode&) = delete;
    virtual ~COFD_PageNode();
    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    // The location as written, relative to the document's folder or absolute.
    std::string_view GetBaseLoc() const { return {LocData(), base_loc_size_}; }
    // The full path is not kept beside it: a long document's list would hold every path
    // twice, and a plain location resolves by joining it to the folder. A location as short
    // as most are ("Pages/Page_123/Content.xml") is held in the entry itself, a longer one in
    // a block of its own size: a block each would cost a long document's list 32 bytes a page.
    void SetBaseLoc(std::string_view loc);
    // True for an entry made in this session whose part does not exist yet.
    bool IsNew() const { return is_new_; }
    void SetNew(bool is_new) { is_new_ = is_new; }
    COFD_KeptNodes& Kept() { return kept_; }
    const COFD_KeptNodes& Kept() const { return kept_; }
    // Takes the ID and location of a list's "Page" element; what else it holds is kept.
    void Read(const pugi::xml_node& element);

private:
    // As long as the entry can hold in the room it has anyway: it is allocated in 64 bytes.
    static constexpr size_t kInlineLoc = 31;
    const char* LocData() const {
        if (base_loc_size_ <= kInlineLoc) return loc_;
        const char* held;
        std::memcpy(&held, loc_, sizeof held);
        return held;
    }

    uint32_t id_ = 0;
    uint32_t base_loc_size_ = 0;
    COFD_KeptNodes kept_;
    // The location when it fits, else where its block is: aligned as a pointer, so that leak
    // checkers that look for pointers find it.
    alignas(char*) char loc_[kInlineLoc];
    bool is_new_ = false;
};

class COFD_TemplatePage : public COFD_PageNode {
public:
    explicit COFD_TemplatePage(COFD_Document* document) : document_(document) {}
    const CCA_WString& GetName() const { return name_; }
    void SetName(const CCA_WString& name);
    // "Background" (the default), "Body", "Foreground" or "None".
    const std::string& GetZOrder() const { return z_order_; }
    void SetZOrder(const std::string& z_order);
    // Whether the template is drawn under its pages; kept in memory only (true at load).
    bool IsDisplay() const { return display_; }
    void SetDisplay(bool display) { display_ = display; }

private:
    friend class COFD_CommonData;
    COFD_Document* document_;
    CCA_WString name_;
    std::string z_order_;
    bool display_ = true;
};

class COFD_CommonData {
public:
    explicit COFD_CommonData(COFD_Document* document) : document_(document) {}

    uint32_t GetMaxUnitID() const { return max_unit_id_; }
    void SetMaxUnitID(uint32_t id) { max_unit_id_ = id; }
    COFD_PageArea& GetPageArea() { return page_area_; }
    // The document's default box of that type; false when it has none.
    bool GetPageBox(int type, CCA_GRect& out) const { return page_area_.GetBox(type, out); }

    std::vector<std::string>& PublicRes() { return public_res_; }
    std::vector<std::string>& DocumentRes() { return document_res_; }
    int GetTemplatePageCount() const { return static_cast<int>(templates_.size()); }
    COFD_TemplatePage* GetTemplatePage(int index) const;
    COFD_TemplatePage* GetTemplateByID(uint32_t id) const;
    COFD_TemplatePage* AddTemplate(std::unique_ptr<COFD_TemplatePage> page);
    // Drops the entry; false when no template has that ID.
    bool RemoveTemplate(uint32_t id);
    uint32_t GetDefaultCS() const { return default_cs_; }
    void SetDefaultCS(uint32_t id) { default_cs_ = id; }

    // problems receives a line for each value refused.
    void Read(const pugi::xml_node& node, std::string& problems);
    void Write(pugi::xml_node parent) const;

private:
    COFD_Document* document_;
    uint32_t max_unit_id_ = 0;
    COFD_PageArea page_area_;
    std::vector<std::string> public_res_;
    std::vector<std::string> document_res_;
    std::vector<std::unique_ptr<COFD_TemplatePage>> templates_;
    uint32_t default_cs_ = 0;
    COFD_KeptNodes kept_;
};
