// The segment's element, properties, permission levels and records.
#include "src/security/segment_impl.h"

#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_xml.h"
#include "src/security/document_protector_impl.h"

namespace {

uint32_t UIntAttr(const pugi::xml_node& node, const char* name) {
    uint32_t value = 0;
    return OFD_ParseUInt(OFD_TrimXmlSpace(OFD_Attr(node, name).value()), value) ? value : 0;
}

CCA_WString WideAttr(const pugi::xml_node& node, const char* name) {
    return CA_UTF8ToWide(OFD_Attr(node, name).value());
}

void SetAttr(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) a = node.append_attribute(name);
    a = value;
}

void RemoveLists(pugi::xml_node element) {
    for (pugi::xml_node c = element.first_child(); c;) {
        const pugi::xml_node next = c.next_sibling();
        if (OFD_NameIs(c, "Property") || OFD_NameIs(c, "PermissionLevel") ||
            OFD_NameIs(c, "Segment"))
            element.remove_child(c);
        c = next;
    }
}

template <typename Map>
int Fetch(const Map& map, int index, typename Map::const_iterator& out) {
    if (index < 0 || static_cast<size_t>(index) >= map.size()) return SegmentResult::kNotFound;
    out = std::next(map.begin(), index);
    return SegmentResult::kOK;
}

}  // namespace

SegmentImpl::SegmentImpl(DocumentProtectorImpl* protector, pugi::xml_node element)
    : document_(protector ? protector->GetDocument() : nullptr),
      element_(element),
      protector_(protector) {
    Parse();
}

SegmentImpl::~SegmentImpl() = default;

void SegmentImpl::Parse() {
    if (!element_) return;
    id_ = UIntAttr(element_, "ID");
    group_ = WideAttr(element_, "Group");
    for (pugi::xml_node list = element_.first_child(); list; list = list.next_sibling()) {
        if (list.type() != pugi::node_element) continue;
        const bool property = OFD_NameIs(list, "Property");
        const bool level = OFD_NameIs(list, "PermissionLevel");
        const bool segment = OFD_NameIs(list, "Segment");
        for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling()) {
            if (item.type() != pugi::node_element) continue;
            if (property) {
                properties_[WideAttr(item, "Name")] = WideAttr(item, "Value");
            } else if (level) {
                levels_[WideAttr(item, "Name")] = UIntAttr(item, "Value");
            } else if (segment) {
                auto record = std::make_unique<SegmentPageRecord>();
                record->id = UIntAttr(item, "ID");
                record->pageID = UIntAttr(item, "PageID");
                record->segmentID = UIntAttr(item, "SegmentID");
                record->pageImplID = UIntAttr(item, "PageImplID");
                record->annotID = UIntAttr(item, "AnnnotID");
                record->markLoc = OFD_Attr(item, "MarkLoc").value();
                record->encLoc = OFD_Attr(item, "EncLoc").value();
                record->encSeed = OFD_Attr(item, "EncSeed").value();
                record->encType = OFD_Attr(item, "EncType").value();
                record->user = WideAttr(item, "User");
                record->group = group_;
                last_page_id_ = record->pageID;
                if (!record->encLoc.IsEmpty()) encrypted_ = true;
                records_.push_back(std::move(record));
            }
        }
    }
}

int SegmentImpl::FlushIfModified() {
    if (!modified_ || !element_) return SegmentResult::kOK;
    SetAttr(element_, "ID", std::to_string(id_).c_str());
    SetAttr(element_, "Group", CA_WideToUTF8(group_).c_str());
    RemoveLists(element_);
    pugi::xml_node properties = OFD_AppendElement(element_, "Property");
    for (const auto& [name, value] : properties_) {
        pugi::xml_node item = OFD_AppendElement(properties, "PageImpl");
        item.append_attribute("Name") = CA_WideToUTF8(name).c_str();
        item.append_attribute("Value") = CA_WideToUTF8(value).c_str();
    }
    pugi::xml_node levels = OFD_AppendElement(element_, "PermissionLevel");
    for (const auto& [name, value] : levels_) {
        pugi::xml_node item = OFD_AppendElement(levels, "PageImpl");
        item.append_attribute("Name") = CA_WideToUTF8(name).c_str();
        item.append_attribute("Value") = value;
    }
    WriteRecords(OFD_AppendElement(element_, "Segment"));
    modified_ = false;
    if (document_) document_->SetExtensionsModified();
    return SegmentResult::kOK;
}

void SegmentImpl::WriteRecords(pugi::xml_node list) const {
    auto text = [](pugi::xml_node item, const char* name, const CCA_String& value) {
        if (!value.IsEmpty()) item.append_attribute(name) = value.c_str();
    };
    for (const auto& r : records_) {
        pugi::xml_node item = OFD_AppendElement(list, "PageImpl");
        item.append_attribute("ID") = r->id;
        item.append_attribute("AnnnotID") = std::to_string(r->annotID).c_str();
        item.append_attribute("PageID") = r->pageID;
        item.append_attribute("User") = CA_WideToUTF8(r->user).c_str();
        text(item, "MarkLoc", r->markLoc);
        text(item, "EncType", r->encType);
        text(item, "EncSeed", r->encSeed);
        text(item, "EncLoc", r->encLoc);
        item.append_attribute("SegmentID") = r->segmentID;
        item.append_attribute("PageImplID") = r->pageImplID;
    }
}

int SegmentImpl::GetPermissionLevel(const CCA_WString& name, uint32_t* level) {
    auto it = levels_.find(name);
    if (level) *level = it == levels_.end() ? 0 : it->second;
    return it == levels_.end() ? SegmentResult::kNotFound : SegmentResult::kOK;
}

int SegmentImpl::GetPermissionLevelAt(int index, CCA_WString& name, uint32_t* level) {
    SegmentLevelMap::const_iterator it;
    const int r = Fetch(levels_, index, it);
    name = r == 0 ? it->first : CCA_WString();
    if (level) *level = r == 0 ? it->second : 0;
    return r;
}

int SegmentImpl::GetPropertyAt(int index, CCA_WString& name, CCA_WString& value) {
    SegmentPropertyMap::const_iterator it;
    const int r = Fetch(properties_, index, it);
    name = r == 0 ? it->first : CCA_WString();
    value = r == 0 ? it->second : CCA_WString();
    return r;
}

int SegmentImpl::GetProperty(const CCA_WString& name, CCA_WString& value) {
    auto it = properties_.find(name);
    value = it == properties_.end() ? CCA_WString() : it->second;
    return it == properties_.end() ? SegmentResult::kNotFound : SegmentResult::kOK;
}

int SegmentImpl::SetPermissionLevel(const CCA_WString& name, uint32_t level) {
    levels_[name] = level;
    modified_ = true;
    return SegmentResult::kOK;
}

int SegmentImpl::SetProperties(const SegmentPropertyMap& properties) {
    properties_ = properties;
    modified_ = true;
    return SegmentResult::kOK;
}

int SegmentImpl::SetProperty(const CCA_WString& name, const CCA_WString& value) {
    properties_[name] = value;
    modified_ = true;
    return SegmentResult::kOK;
}

int SegmentImpl::RemoveProperty(const CCA_WString& name) {
    modified_ = true;
    return properties_.erase(name) ? SegmentResult::kOK : SegmentResult::kNotFound;
}

bool SegmentImpl::IsSegmentMarkAnnot(const COFD_Annotation* annotation) {
    return annotation && annotation->GetSubtype() == "MarkContent" &&
           annotation->GetParameter("SegmentID") == CCA_String(std::to_string(id_));
}

COFD_AnnotationPage* SegmentImpl::PopCreatedAnnotPage() {
    if (created_pages_.empty()) return nullptr;
    COFD_AnnotationPage* last = created_pages_.back();
    created_pages_.pop_back();
    return last;
}

COFD_Annotation* SegmentImpl::PopCreatedMarkAnnot() {
    if (created_marks_.empty()) return nullptr;
    COFD_Annotation* last = created_marks_.back();
    created_marks_.pop_back();
    return last;
}

uint32_t SegmentImpl::NextRecordID() const {
    uint32_t highest = 0;
    for (const auto& r : records_)
        highest = std::max(highest, r->id);
    return highest + 1;
}

SegmentPageRecord* SegmentImpl::AddPageRecord(uint32_t pageID, COFD_AnnotationPage* annotPage) {
    if (!annotPage) return nullptr;
    auto record = std::make_unique<SegmentPageRecord>();
    record->id = NextRecordID();
    record->pageID = pageID;
    record->annotPage = annotPage;
    records_.push_back(std::move(record));
    modified_ = true;
    return records_.back().get();
}

void SegmentImpl::AdoptMarkAnnot(COFD_Page* page, COFD_Annotation* annotation) {
    if (!page || !annotation) return;
    annotation->SetParameter("SegmentID", CCA_String(std::to_string(id_)));
    if (COFD_AnnotationPage* file = annotation->GetAnnotationPage()) file->SetModified(1);
    // A record even for a mark in no file yet: the file is then found by its marks.
    auto record = std::make_unique<SegmentPageRecord>();
    record->id = NextRecordID();
    record->pageID = page->GetID();
    record->annotID = annotation->GetID();
    record->group = group_;
    record->annotPage = annotation->GetAnnotationPage();
    if (record->annotPage) record->markLoc = record->annotPage->GetPath();
    records_.push_back(std::move(record));
    modified_ = true;
}
