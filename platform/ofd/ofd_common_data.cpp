/*
 * Reads, holds and writes the common data of a document, and the entries that point at page and
 * template parts. COFD_CommonData owns its templates and builds on COFD_PageNode for their ID,
 * location and kept nodes. Changes made through the template calls mark the document as modified;
 * reading does not. A value that cannot be read does not stop the rest from loading.
 */
#include "platform/ofd/ofd_common_data.h"

#include <cstring>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_number.h"

COFD_PageNode::~COFD_PageNode() {
    // The size alone tells whether loc_ holds text or a pointer to a block, so it must always
    // match what is stored there.
    if (base_loc_size_ > kInlineLoc) delete[] LocData();
}

void COFD_PageNode::SetBaseLoc(std::string_view loc) {
    // The length is held in 32 bits, so a longer location is cut to fit.
    if (loc.size() > UINT32_MAX) loc = loc.substr(0, UINT32_MAX);
    // loc may be this entry's own: the old block goes only once it is copied.
    const char* old = base_loc_size_ > kInlineLoc ? LocData() : nullptr;
    // 31 characters still fit in the entry, 32 need a block. "Pages/Page_123/Content.xml" has 26
    // and stays inside.
    if (loc.size() > kInlineLoc) {
        char* block = new char[loc.size()];
        std::memcpy(block, loc.data(), loc.size());
        std::memcpy(loc_, &block, sizeof block);
    } else if (!loc.empty()) {
        // memmove, because loc may be a piece of loc_ itself and the two ranges may overlap.
        std::memmove(loc_, loc.data(), loc.size());
    }
    // Set only after the copy: the test for the old block above needs the previous size.
    base_loc_size_ = static_cast<uint32_t>(loc.size());
    delete[] old;
}

void COFD_PageNode::Read(const pugi::xml_node& element) {
    for (const pugi::xml_attribute& a : element.attributes()) {
        const std::string_view name = a.name();
        uint32_t id = 0;
        if (name == "ID") {
            // An ID that does not parse leaves the entry's ID as it was.
            if (OFD_ParseUInt(a.value(), id)) SetID(id);
        } else if (name == "BaseLoc") {
            SetBaseLoc(a.value());
        } else {
            Kept().KeepAttribute(a, element);
        }
    }
    for (pugi::xml_node k = element.first_child(); k; k = k.next_sibling())
        Kept().KeepChild(k);
}

void COFD_TemplatePage::SetName(const CCA_WString& name) {
    name_ = name;
    if (document_) document_->SetModified(1);
}

void COFD_TemplatePage::SetZOrder(const std::string& z_order) {
    z_order_ = z_order;
    if (document_) document_->SetModified(1);
}

COFD_TemplatePage* COFD_CommonData::GetTemplatePage(int index) const {
    if (index < 0 || index >= GetTemplatePageCount()) return nullptr;
    return templates_[static_cast<size_t>(index)].get();
}

// The first match wins, as AddTemplate does not check for an ID already in use.
COFD_TemplatePage* COFD_CommonData::GetTemplateByID(uint32_t id) const {
    for (const auto& t : templates_)
        if (t->GetID() == id) return t.get();
    return nullptr;
}

// Takes ownership. The returned pointer stays valid while the list grows, because the list holds
// pointers and not the entries themselves, and it ends with RemoveTemplate.
COFD_TemplatePage* COFD_CommonData::AddTemplate(std::unique_ptr<COFD_TemplatePage> page) {
    if (!page) return nullptr;
    templates_.push_back(std::move(page));
    if (document_) document_->SetModified(1);
    return templates_.back().get();
}

bool COFD_CommonData::RemoveTemplate(uint32_t id) {
    for (auto it = templates_.begin(); it != templates_.end(); ++it) {
        if ((*it)->GetID() != id) continue;
        templates_.erase(it);
        if (document_) document_->SetModified(1);
        // Returns at once, since erasing has made the iterator unusable. A further template with
        // the same ID would stay.
        return true;
    }
    return false;
}

// Adds to the resource and template lists without clearing them, so it expects an object that has
// not been read into before.
void COFD_CommonData::Read(const pugi::xml_node& node, std::string& problems) {
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "MaxUnitID")) {
            if (!OFD_ParseUInt(OFD_Text(c), max_unit_id_)) {
                // Entries are joined by "; " and the quoted value is cut to 32 characters, which
                // keeps a damaged file from flooding the text.
                problems += (problems.empty() ? "" : "; ") + std::string("MaxUnitID \"") +
                            OFD_Text(c).substr(0, 32) + "\" refused";
                max_unit_id_ = 0;
            }
        } else if (OFD_NameIs(c, "PageArea")) {
            page_area_.Read(c, problems);
        } else if (OFD_NameIs(c, "PublicRes")) {
            public_res_.push_back(OFD_Text(c));
        } else if (OFD_NameIs(c, "DocumentRes")) {
            document_res_.push_back(OFD_Text(c));
        } else if (OFD_NameIs(c, "TemplatePage")) {
            auto t = std::make_unique<COFD_TemplatePage>(document_);
            for (const pugi::xml_attribute& a : c.attributes()) {
                const std::string_view name = a.name();
                uint32_t id = 0;
                // An ID that does not parse fails this test, matches no later name and ends up
                // among the kept attributes.
                if (name == "ID" && OFD_ParseUInt(a.value(), id))
                    t->SetID(id);
                else if (name == "BaseLoc")
                    t->SetBaseLoc(a.value());
                else if (name == "Name")
                    t->name_ = CA_UTF8ToWide(a.value());
                else if (name == "ZOrder")
                    t->z_order_ = a.value();
                else
                    t->Kept().KeepAttribute(a, c);
            }
            for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling())
                t->Kept().KeepChild(k);
            templates_.push_back(std::move(t));
        } else if (OFD_NameIs(c, "DefaultCS")) {
            // One we cannot read (an empty one, say) is kept as it stands; it comes last.
            if (!OFD_ParseUInt(OFD_Text(c), default_cs_)) {
                default_cs_ = 0;
                kept_.KeepChild(c);
            }
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_CommonData::Write(pugi::xml_node parent) const {
    pugi::xml_node cd = OFD_AppendElement(parent, "CommonData");
    OFD_AppendTextElement(cd, "MaxUnitID", std::to_string(max_unit_id_));
    page_area_.Write(OFD_AppendElement(cd, "PageArea"), CCA_GRect(0, 0, 210, 297));
    for (const std::string& loc : public_res_)
        OFD_AppendTextElement(cd, "PublicRes", loc);
    for (const std::string& loc : document_res_)
        OFD_AppendTextElement(cd, "DocumentRes", loc);
    for (const auto& t : templates_) {
        pugi::xml_node e = OFD_AppendElement(cd, "TemplatePage");
        e.append_attribute("ID") = t->GetID();
        if (!t->GetName().IsEmpty())
            e.append_attribute("Name") = CA_WideToUTF8(t->GetName()).c_str();
        if (!t->GetZOrder().empty()) e.append_attribute("ZOrder") = t->GetZOrder().c_str();
        e.append_attribute("BaseLoc") = std::string(t->GetBaseLoc()).c_str();
        t->Kept().WriteAttributes(e);
        t->Kept().WriteAllChildren(e);
    }
    // 0 means no default and writes nothing. A DefaultCS that could not be read is among the kept
    // children and is written by the next step.
    if (default_cs_) OFD_AppendTextElement(cd, "DefaultCS", std::to_string(default_cs_));
    kept_.WriteAllChildren(cd);
    // Attributes may come after the children here: pugixml holds the two apart, so the order of
    // these calls does not change the output.
    kept_.WriteAttributes(cd);
}
