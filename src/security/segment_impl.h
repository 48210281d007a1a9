// The protected segment of the document protector: its element in the document extension
// "DocumentProtectorSegment", its properties and permission levels, and its page records.
//
// The element, as the segment writes it:
//
//   <ofd:Data ID="1" Group="hr">
//     <ofd:Property><ofd:PageImpl Name="..." Value="..."/></ofd:Property>
//     <ofd:PermissionLevel><ofd:PageImpl Name="..." Value="2"/></ofd:PermissionLevel>
//     <ofd:Segment>
//       <ofd:PageImpl ID="1" AnnnotID="41" PageID="10" User="alice" MarkLoc="..."
//                     EncType="OEC" EncSeed="..." EncLoc="..." SegmentID="1" PageImplID="1"/>
//     </ofd:Segment>
//   </ofd:Data>
//
// The reader takes the items of the lists whatever their element names, and every list of
// a name in order (a later item of the same name wins); the writer rewrites the lists whole.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "src/security/document_segment.h"

class COFD_Document;
class COFD_PageBlock;
class DocumentProtectorImpl;
class PageProtectorData;
struct PartSegment;

// One protected copy of one page's marked content.
struct SegmentPageRecord {
    uint32_t id = 0;
    uint32_t pageID = 0;
    uint32_t segmentID = 0;   // its "Segment" in the page's segments part
    uint32_t pageImplID = 0;  // the "PageImpl" there that holds the copy
    uint32_t annotID = 0;     // the mark annotation the copy was cut under
    CCA_WString group;
    CCA_WString user;
    CCA_String encSeed;  // the encryptor's seed, Base64; empty for "BASE64"
    CCA_String encType;  // "OEC" or "BASE64"
    CCA_String markLoc;  // the annotation file holding the marks
    CCA_String encLoc;   // the segments part; non-empty once the copy is encrypted
    COFD_AnnotationPage* annotPage = nullptr;  // not owned, not stored
};

class SegmentImpl : public IDocumentSegment {
public:
    // Reads the element (which may be empty: a segment of nothing yet).
    SegmentImpl(DocumentProtectorImpl* protector, pugi::xml_node element);
    ~SegmentImpl() override;
    SegmentImpl(const SegmentImpl&) = delete;
    SegmentImpl& operator=(const SegmentImpl&) = delete;

    int GetPermissionLevel(const CCA_WString& name, uint32_t* level) override;
    int GetPermissionLevelAt(int index, CCA_WString& name, uint32_t* level) override;
    int GetPermissionLevelCount() override { return static_cast<int>(levels_.size()); }
    int GetPropertyCount() override { return static_cast<int>(properties_.size()); }
    int GetPropertyAt(int index, CCA_WString& name, CCA_WString& value) override;
    int GetProperty(const CCA_WString& name, CCA_WString& value) override;
    int SetPermissionLevel(const CCA_WString& name, uint32_t level) override;
    int SetProperties(const SegmentPropertyMap& properties) override;
    int SetProperty(const CCA_WString& name, const CCA_WString& value) override;
    int RemoveProperty(const CCA_WString& name) override;
    int EncryptMarkedContent(COFD_Page* page, COFD_Annotation* annotation, CoverStyle style,
                             uint32_t encrypt) override;
    int DecryptMarkedContent(COFD_Annotation* annotation, CoverStyle style) override;
    int RemoveProtectedContent() override;
    bool HasEncryptedContent() override { return encrypted_; }
    bool IsSegmentMarkAnnot(const COFD_Annotation* annotation) override;
    bool IsModified() override { return modified_; }
    int FlushIfModified() override;
    bool IsRestored() override { return restored_; }
    COFD_AnnotationPage* PopCreatedAnnotPage() override;
    COFD_Annotation* PopCreatedMarkAnnot() override;
    uint32_t GetID() override { return id_; }

    // Marks a rectangle of the page (page millimetres) for this segment: the segment's mark
    // annotation on the page grows by a cover rectangle in the style's fill colour, and takes
    // the style's users and group. kBadArgument for no page or an empty rectangle,
    // kPageEncrypted when the segment's copy of the page is encrypted already.
    int MarkContent(COFD_Page* page, const CCA_GRect& rect, CoverStyle style);
    // The same with a colour and transparency and no users or group.
    int MarkContent2(COFD_Page* page, const CCA_GRect& rect, const uint32_t* fillColor,
                     const float* transparency);
    // Several rectangles at once; empty ones are skipped.
    int MarkContent3(COFD_Page* page, const std::vector<CCA_GRect>& rects,
                     const uint32_t* fillColor, const float* transparency);
    // Puts a copy of the protected content back on its page, for the style's user (with that
    // user's key) or group (Base64 copies only), into a run-time layer no save writes. id is
    // only logged. 0 when a copy was restored; kWrongKind when no record could be tried;
    // otherwise the last failure.
    int RestoreContent(uint32_t id, CoverStyle style);
    // A new record of that page; null without an annotation page.
    SegmentPageRecord* AddPageRecord(uint32_t pageID, COFD_AnnotationPage* annotPage);
    // Takes a new mark annotation of the page for this segment (its "SegmentID") with a
    // record of the page.
    void AdoptMarkAnnot(COFD_Page* page, COFD_Annotation* annotation);
    uint32_t GetLastPageID() { return last_page_id_; }

    const std::vector<std::unique_ptr<SegmentPageRecord>>& Records() const { return records_; }
    const CCA_WString& GetGroup() const { return group_; }
    pugi::xml_node GetElement() const { return element_; }

private:
    struct MarkOptions {
        uint32_t fillColor = 0;
        float transparency = 0;
        const CoverStyle* style = nullptr;  // users and group for the mark, when given
        bool pageOnBlock = true;            // the new appearance block is told its page
        bool flushAnnotPage = false;
    };
    int Mark(COFD_Page* page, const std::vector<CCA_GRect>& rects, const MarkOptions& options);
    // The segment's record of the page that takes a new mark: its unencrypted one, made when
    // missing; null when the copy of the page is encrypted already.
    SegmentPageRecord* MarkRecord(uint32_t pageID, bool& encrypted);
    // This segment's mark annotation in the file, or null.
    COFD_Annotation* FindMarkAnnot(COFD_AnnotationPage* file) const;
    int EncryptPage(SegmentPageRecord& record, const CoverStyle& style, COFD_Page* page,
                    bool encrypt);
    // The rectangles (page millimetres) of this segment's marks in the file.
    std::vector<CCA_GRect> MarkedRects(COFD_AnnotationPage* file) const;
    int RestorePageCopy(const SegmentPageRecord& record, const CCA_String& key,
                        const CoverStyle& style);
    void Parse();
    void WriteRecords(pugi::xml_node list) const;
    uint32_t NextRecordID() const;

    COFD_Document* document_;
    uint32_t id_ = 0;
    uint32_t last_page_id_ = 0;
    SegmentPropertyMap properties_;
    SegmentLevelMap levels_;
    pugi::xml_node element_;
    bool modified_ = false;
    bool encrypted_ = false;
    bool restored_ = false;
    DocumentProtectorImpl* protector_;  // not owned
    std::vector<std::unique_ptr<SegmentPageRecord>> records_;
    std::vector<COFD_AnnotationPage*> created_pages_;
    std::vector<COFD_Annotation*> created_marks_;
    CCA_WString group_;
};
