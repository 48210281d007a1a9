// The segments part of one page ("..._Segments.xml" beside the annotation file of its marks):
// per segment of the page a "Segment" element, per protected copy a "PageImpl" element whose
// "Content" holds the copy's encrypted payload as Base64 text.
//
//   <ofd:Segments xmlns:ofd="http://www.ofdspec.org/2016" AppName="DocumentProtector">
//     <ofd:Segment ID="1">
//       <ofd:PageImpl ID="1" Seed="..." EncType="OEC"><ofd:Content>...</ofd:Content></ofd:PageImpl>
//     </ofd:Segment>
//   </ofd:Segments>
//
// The document protector owns one per page and writes it into the package with Flush.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/base/ca_string.h"

class COFD_Package;

struct PageImplEntry {
    pugi::xml_node element;
    uint32_t id = 0;
};

struct PartSegment {
    pugi::xml_node element;
    uint32_t id = 0;
    std::map<uint32_t, PageImplEntry> impls;

    PageImplEntry* GetPageImpl(uint32_t id);
    // A new "PageImpl" holding content (Base64 text) with its seed and encryption type; its
    // ID is the highest in use + 1.
    PageImplEntry& AddPageImpl(const std::string& content, const CCA_String& seed,
                               const CCA_String& type);
    // The Base64 text of the copy: the "Content" child, else the element's own text.
    static std::string ContentOf(const PageImplEntry& entry);
};

class PageProtectorData {
public:
    explicit PageProtectorData(uint32_t pageID);
    PageProtectorData(const PageProtectorData&) = delete;
    PageProtectorData& operator=(const PageProtectorData&) = delete;

    uint32_t GetPageID() const { return page_id_; }
    // The part's full path; empty until a copy is first stored.
    const std::string& GetPath() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // Reads the part at path (a full path): false, with nothing read, when it is missing or
    // is not a segments part, which the data must then never write over. Elements without a
    // usable or with a repeated ID get the highest ID + 1, written back.
    bool Load(COFD_Package* package, const std::string& path);

    PartSegment* GetPartSegment(uint32_t id);
    // A new "Segment" element; its ID is the highest in use + 1.
    PartSegment& AddPartSegment();
    bool RemovePartSegment(uint32_t id);
    int GetPartSegmentCount() const { return static_cast<int>(segments_.size()); }

    bool IsModified() const { return modified_; }
    void SetModified() { modified_ = true; }
    // When changed: stores the part at its path, or takes it out of the package once no
    // segment is left in it; then the data counts as unchanged.
    void Flush(COFD_Package* package);
    std::string Serialise() const;

private:
    void Adopt(pugi::xml_node segment);

    uint32_t page_id_;
    std::string path_;
    bool modified_ = false;
    pugi::xml_document doc_;
    pugi::xml_node root_;
    std::map<uint32_t, std::unique_ptr<PartSegment>> segments_;
};

// The segments part named after the annotation file of a page's marks: the location cut
// before its last '.', every digit after its last '/' dropped, then "_Segments.xml";
// "Doc_0/Annots/Page_3/Annotation2.xml" gives "Doc_0/Annots/Page_3/Annotation_Segments.xml".
// Empty for an empty location.
std::string SegmentsPathOf(const std::string& markLoc);
