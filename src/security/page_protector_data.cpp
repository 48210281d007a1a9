#include "src/security/page_protector_data.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/ca_log.h"
#include "platform/base/ca_xml_walk.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_xml.h"

namespace {

constexpr const char* kAppName = "DocumentProtector";

uint32_t IDOf(const pugi::xml_node& node) {
    uint32_t id = 0;
    return OFD_ParseUInt(OFD_TrimXmlSpace(OFD_Attr(node, "ID").value()), id) ? id : 0;
}

void SetID(pugi::xml_node node, uint32_t id) {
    pugi::xml_attribute a = OFD_Attr(node, "ID");
    if (!a) a = node.append_attribute("ID");
    a = id;
}

// A part read from a file may bind the namespace as it likes; what is written back binds it
// to "ofd" on the root, as every part of ours does.
void Canonicalise(pugi::xml_node root) {
    CA_ForEachElement(root, [](pugi::xml_node e) {
        for (pugi::xml_attribute a = e.first_attribute(); a;) {
            const pugi::xml_attribute next = a.next_attribute();
            if (OFD_IsNamespaceDeclaration(a)) e.remove_attribute(a);
            a = next;
        }
        e.set_name((std::string(OFD_kPrefix) + ":" + std::string(OFD_LocalName(e))).c_str());
    });
    root.prepend_attribute("xmlns:ofd") = OFD_kNamespace;
}

template <typename Map>
uint32_t NextID(const Map& map) {
    return map.empty() ? 1 : map.rbegin()->first + 1;
}

}  // namespace

PageImplEntry* PartSegment::GetPageImpl(uint32_t implID) {
    auto it = impls.find(implID);
    return it == impls.end() ? nullptr : &it->second;
}

PageImplEntry& PartSegment::AddPageImpl(const std::string& content, const CCA_String& seed,
                                        const CCA_String& type) {
    PageImplEntry entry;
    entry.id = NextID(impls);
    entry.element = OFD_AppendElement(element, "PageImpl");
    entry.element.append_attribute("ID") = entry.id;
    if (!seed.IsEmpty()) entry.element.append_attribute("Seed") = seed.c_str();
    entry.element.append_attribute("EncType") = type.c_str();
    OFD_AppendTextElement(entry.element, "Content", content);
    return impls[entry.id] = entry;
}

std::string PartSegment::ContentOf(const PageImplEntry& entry) {
    if (const pugi::xml_node content = OFD_Child(entry.element, "Content"))
        return OFD_Text(content);
    return OFD_Text(entry.element);
}

PageProtectorData::PageProtectorData(uint32_t pageID) : page_id_(pageID) {
    root_ = OFD_StartPart(doc_, "Segments");
    root_.append_attribute("AppName") = kAppName;
}

bool PageProtectorData::Load(COFD_Package* package, const std::string& path) {
    std::string bytes, reason;
    pugi::xml_document doc;
    if (!package || path.empty() || !package->ReadPart(path, bytes, false)) return false;
    if (!OFD_ParsePart(doc, bytes.data(), bytes.size(), reason) ||
        !OFD_NameIs(doc.document_element(), "Segments")) {
        CA_LogError("%s: not a segments part (%s); it is neither read nor written over",
                    path.c_str(), reason.empty() ? "another root element" : reason.c_str());
        return false;
    }
    doc_.reset(doc);
    root_ = doc_.document_element();
    Canonicalise(root_);
    segments_.clear();
    path_ = path;
    modified_ = false;
    for (pugi::xml_node s = root_.first_child(); s; s = s.next_sibling())
        if (OFD_NameIs(s, "Segment")) Adopt(s);
    return true;
}

void PageProtectorData::Adopt(pugi::xml_node element) {
    auto segment = std::make_unique<PartSegment>();
    segment->element = element;
    segment->id = IDOf(element);
    if (segment->id == 0 || segments_.count(segment->id)) {
        segment->id = NextID(segments_);
        SetID(element, segment->id);
        modified_ = true;
    }
    for (pugi::xml_node p = element.first_child(); p; p = p.next_sibling()) {
        if (!OFD_NameIs(p, "PageImpl")) continue;
        PageImplEntry entry{p, IDOf(p)};
        if (entry.id == 0 || segment->impls.count(entry.id)) {
            entry.id = NextID(segment->impls);
            SetID(p, entry.id);
            modified_ = true;
        }
        segment->impls[entry.id] = entry;
    }
    segments_[segment->id] = std::move(segment);
}

PartSegment* PageProtectorData::GetPartSegment(uint32_t id) {
    auto it = segments_.find(id);
    return it == segments_.end() ? nullptr : it->second.get();
}

PartSegment& PageProtectorData::AddPartSegment() {
    auto segment = std::make_unique<PartSegment>();
    segment->id = NextID(segments_);
    segment->element = OFD_AppendElement(root_, "Segment");
    segment->element.append_attribute("ID") = segment->id;
    modified_ = true;
    PartSegment& added = *segment;
    segments_[added.id] = std::move(segment);
    return added;
}

bool PageProtectorData::RemovePartSegment(uint32_t id) {
    auto it = segments_.find(id);
    if (it == segments_.end()) return false;
    root_.remove_child(it->second->element);
    segments_.erase(it);
    modified_ = true;
    return true;
}

std::string PageProtectorData::Serialise() const {
    return OFD_SavePart(doc_);
}

void PageProtectorData::Flush(COFD_Package* package) {
    if (!modified_ || path_.empty() || !package) return;
    if (root_.first_child())
        package->SetPartData(path_, Serialise(), 8);
    else
        package->RemoveStream(nullptr, "/" + path_, 0);
    modified_ = false;
}

std::string SegmentsPathOf(const std::string& markLoc) {
    if (markLoc.empty()) return {};
    const size_t slash = markLoc.rfind('/');
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = markLoc.rfind('.');
    std::string stem = dot == std::string::npos || dot < from ? markLoc : markLoc.substr(0, dot);
    stem.erase(std::remove_if(stem.begin() + static_cast<long>(from), stem.end(),
                              [](unsigned char c) { return std::isdigit(c) != 0; }),
               stem.end());
    return stem + "_Segments.xml";
}
