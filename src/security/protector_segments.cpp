// The document protector's protected segments: read from the document extension
// "DocumentProtectorSegment", made for new marks, and the pages and segments parts they use.
#include <algorithm>
#include <memory>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_extensions.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/region_cut.h"
#include "src/security/segment_cover.h"
#include "src/security/segment_impl.h"

namespace {

// Keeps the protector's segments, its remembered pages and its per-page segments data in step with
// one document. Segments are read from the extension once, on first need, and the lookups search
// the list held in segments_. New marks come from AddProtectedContent, become segments through
// AddSegment, and their pages are remembered so that RegionCut can look them up by ID. Encrypted
// copies live in page_data_, keyed by case-folded part path, one page to a part. FlushToDocument
// is the step that flushes changed segments and page data.
constexpr const char* kSegmentApp = "DocumentProtectorSegment";

// Narrower than IsSegmentMark in the region cut, which also accepts "MarkDecContent": a file
// holding just such annotations is not picked as a mark file.
bool IsMark(const COFD_Annotation& a) {
    const CCA_String& subtype = a.GetSubtype();
    return subtype == "MarkContent" || subtype == "MarkEncContent";
}

}  // namespace

// Delegates to the package constructor, so document_ can be set only in the body. The document is
// dereferenced before that and must not be null.
DocumentProtectorImpl::DocumentProtectorImpl(COFD_Document* document)
    : DocumentProtectorImpl(document->GetPackage()) {
    document_ = document;
}

// Returns the first extension with the matching application name. With make false it never creates
// one, so reading leaves the document's extensions as they are; with make true it adds one and
// marks the extensions modified.
COFD_Extension* DocumentProtectorImpl::SegmentExtension(bool make) {
    if (!document_) return nullptr;
    if (COFD_Extensions* all = document_->LoadExtensions())
        for (int i = 0; i < all->GetExtensionCount(); ++i)
            if (all->GetExtension(i)->GetAppName() == kSegmentApp) return all->GetExtension(i);
    if (!make) return nullptr;
    COFD_Extensions* all = document_->CreateExtensions();
    if (!all) return nullptr;
    COFD_Extension* extension = all->AddExtension();
    extension->SetAppName(kSegmentApp);
    document_->SetExtensionsModified();
    return extension;
}

void DocumentProtectorImpl::ParseSegments() {
    if (segments_parsed_) return;
    // Set before the search, so a document without the extension is also looked through just once.
    segments_parsed_ = true;
    COFD_Extension* extension = SegmentExtension(false);
    for (int i = 0; extension && i < extension->GetDataCount(); ++i)
        segments_.push_back(std::make_unique<SegmentImpl>(this, extension->GetData(i)));
}

// One above the highest ID held, so gaps are not filled: 1 and 5 give 6, and an empty list gives
// 1.
uint32_t DocumentProtectorImpl::NextSegmentID() {
    ParseSegments();
    uint32_t highest = 0;
    for (const auto& s : segments_)
        highest = std::max(highest, s->GetID());
    return highest + 1;
}

// Answers from the segments' records, while HasSegmentIDs answers from the page's annotations. The
// two can differ, for example when an annotation names a segment that the extension does not hold.
bool DocumentProtectorImpl::HasSegments(COFD_Page* page) {
    if (!page) return false;
    ParseSegments();
    for (const auto& s : segments_)
        for (const auto& r : s->Records())
            if (r->pageID == page->GetID()) return true;
    return false;
}

bool DocumentProtectorImpl::HasSegmentIDs(COFD_Page* page) {
    COFD_Annotations* list = page && document_ ? document_->GetAnnotations(false) : nullptr;
    if (!list) return false;
    list->Load();
    for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(page->GetID())) {
        file->Load();
        // Any non-empty value counts, whatever the annotation's subtype and whether or not a
        // segment with that ID exists.
        for (int i = 0; i < file->GetAnnotationCount(); ++i)
            if (!file->GetAnnotation(i)->GetParameter("SegmentID").IsEmpty()) return true;
    }
    return false;
}

int DocumentProtectorImpl::CountSegments() {
    ParseSegments();
    return static_cast<int>(segments_.size());
}

// Valid indexes run from 0 to CountSegments() - 1. The out pointer is set to null for any other
// index, so it is never left stale.
int DocumentProtectorImpl::GetSegmentByIndex(int index, IDocumentSegment*& out) {
    ParseSegments();
    out = index >= 0 && index < CountSegments() ? segments_[static_cast<size_t>(index)].get()
                                                : nullptr;
    return out ? ProtectorResult::kOK : ProtectorResult::kBadArgument;
}

int DocumentProtectorImpl::GetSegmentByID(uint32_t id, IDocumentSegment*& out) {
    out = GetSegment(id);
    return out ? ProtectorResult::kOK : SegmentResult::kNotFound;
}

// If two segments share an ID, the first in extension order wins. The pointer stays owned by
// segments_; adding further segments does not move the object, as the vector holds unique_ptrs.
IDocumentSegment* DocumentProtectorImpl::GetSegment(uint32_t id) {
    ParseSegments();
    for (const auto& s : segments_)
        if (s->GetID() == id) return s.get();
    return nullptr;
}

// Turns a highlight mark of subtype "MarkContent" into a segment. Calling it again for a mark
// whose SegmentID names a known segment returns that one, so no second element is added. Null
// means that the arguments did not fit or no extension could be made.
IDocumentSegment* DocumentProtectorImpl::AddSegment(COFD_Page* page, COFD_Annotation* annotation) {
    if (!document_ || !page || !annotation || annotation->GetType() != OFD_ANNOT_HIGHLIGHT ||
        annotation->GetSubtype() != "MarkContent")
        return nullptr;
    RememberPage(page);
    uint32_t named = 0;
    if (OFD_ParseUInt(annotation->GetParameter("SegmentID").view(), named))
        if (IDocumentSegment* known = GetSegment(named)) return known;
    COFD_Extension* extension = SegmentExtension(true);
    if (!extension) return nullptr;
    // Must come before AddData. NextSegmentID may be the first call to parse the extension, and if
    // the new element were already there it would be read as a segment and then pushed a second
    // time below.
    const uint32_t id = NextSegmentID();
    pugi::xml_node element = extension->AddData();
    element.append_attribute("ID") = id;
    CCA_String group = annotation->GetParameter("Group");
    // Both spellings of the parameter are accepted; "Group" wins when it is not empty.
    if (group.IsEmpty()) group = annotation->GetParameter("group");
    element.append_attribute("Group") = CA_WideToUTF8(FromLocalText(group)).c_str();
    auto segment = std::make_unique<SegmentImpl>(this, element);
    segment->AdoptMarkAnnot(page, annotation);
    // Flushed before the segment joins segments_, so the mark's data is not left waiting for
    // FlushToDocument.
    segment->FlushIfModified();
    segments_.push_back(std::move(segment));
    return segments_.back().get();
}

COFD_Annotation* DocumentProtectorImpl::AddProtectedContent(COFD_Page* page, const CCA_GRect& rect,
                                                            CoverStyle style, bool addToPage) {
    return AddProtectedContent(page, std::vector<CCA_GRect>{rect}, style, addToPage);
}

// Builds a mark annotation covering the non-empty rectangles. With addToPage false the caller owns
// the returned annotation and must delete it; with true the page's annotation file owns it. Null
// comes back when no rectangle has an area or no annotation file can be had.
COFD_Annotation* DocumentProtectorImpl::AddProtectedContent(COFD_Page* page,
                                                            const std::vector<CCA_GRect>& given,
                                                            CoverStyle style, bool addToPage) {
    if (!document_ || !page) return nullptr;
    CCA_GRect area;
    const std::vector<CCA_GRect> rects = NonEmptyRects(given, &area);
    if (rects.empty()) return nullptr;
    RememberPage(page);
    page->ParseContents();
    std::unique_ptr<COFD_Annotation> annot = NewMarkAnnot(document_, area);
    annot->SetParameter("Group", ToLocalText(style.group));
    annot->SetParameter("User", ToLocalText(style.users));
    auto look = COFD_PageBlock::Create(document_, false);
    look->SetBoundary(area);
    COFD_PageObject::SetPage(look.get(), page);
    // The appearance has area as its boundary, so each cover gets the area's top left corner along
    // with its page rectangle.
    for (const CCA_GRect& r : rects)
        AddCoverRect(document_, look.get(), r, CCA_GPoint{area.left, area.top}, style);
    annot->SetAppearance(std::move(look));
    if (!addToPage) return annot.release();
    COFD_AnnotationPage* file = MarkAnnotPage(page->GetID());
    if (!file) return nullptr;
    COFD_Annotation* added = file->InsertAnnotation(-1, std::move(annot));
    file->SetModified(1);
    return added;
}

// Cuts without keeping what was taken off. The IDs are appended, so a caller can collect several
// crops in one list, and an ID may then occur more than once. When the cut fails, neither ids nor
// the page's layers are changed, because Apply is not reached.
int DocumentProtectorImpl::CropProtectedContent(std::vector<uint32_t>& ids, COFD_Page* page,
                                                const CCA_GRect& rect) {
    if (!page || rect.IsEmpty()) return ProtectorResult::kOK;
    // Done before the cut, whose page lookup goes through GetOFDPage and would otherwise not find
    // this page.
    RememberPage(page);
    RegionCut cut(*page, false, [this](uint32_t id) { return GetOFDPage(id); });
    if (!cut.CropPageContent(rect)) return SegmentResult::kLeftVisible;
    cut.Apply();
    ids.insert(ids.end(), cut.TouchedIDs().begin(), cut.TouchedIDs().end());
    return ProtectorResult::kOK;
}

// Does not parse the extension: segments that were never read cannot have been changed through
// this object.
bool DocumentProtectorImpl::IsModified() {
    for (const auto& s : segments_)
        if (s->IsModified()) return true;
    for (const auto& [path, data] : page_data_)
        if (data->IsModified()) return true;
    return false;
}

int DocumentProtectorImpl::FlushToDocument() {
    if (!document_ || !package_) return ProtectorResult::kWriteFailed;
    for (const auto& s : segments_)
        s->FlushIfModified();
    for (const auto& [path, data] : page_data_)
        data->Flush(package_);
    return ProtectorResult::kOK;
}

// Finds only pages passed to RememberPage earlier. It never loads one, so null means "not held",
// not "no such page".
COFD_Page* DocumentProtectorImpl::GetOFDPage(uint32_t pageID) {
    auto it = pages_.find(pageID);
    return it == pages_.end() ? nullptr : it->second;
}

// Pages of another document are ignored, as their IDs could collide with this document's. The map
// does not own the pages, and a later page object with the same ID replaces the earlier one.
void DocumentProtectorImpl::RememberPage(COFD_Page* page) {
    if (page && page->GetDocument() == document_) pages_[page->GetID()] = page;
}

// A linear search, because page_data_ is keyed by part path and not by page.
PageProtectorData* DocumentProtectorImpl::GetPageProtectorData(uint32_t pageID) {
    for (const auto& [path, data] : page_data_)
        if (data->GetPageID() == pageID) return data.get();
    return nullptr;
}

PageProtectorData* DocumentProtectorImpl::LoadPageProtectorData(uint32_t pageID,
                                                                const CCA_String& encLoc) {
    // A location from the file: it must stay inside the package and name a segments part,
    // which is all the data ever writes over.
    const std::string path = OFD_ResolvePart("", OFD_StripLeadingSlashes(encLoc.view()));
    if (path.empty() || !package_) return nullptr;
    const std::string key = OFD_FoldCase(path);
    // A part holds one page's copies: a record of another page that names it finds none.
    if (auto it = page_data_.find(key); it != page_data_.end())
        return it->second->GetPageID() == pageID ? it->second.get() : nullptr;
    auto data = std::make_unique<PageProtectorData>(pageID);
    if (!data->Load(package_, path)) return nullptr;
    // Stored only after a successful load, so a failed one is tried again on the next call.
    return (page_data_[key] = std::move(data)).get();
}

// Looks at the records as well as page_data_, since a record can name a part that has not been
// loaded yet. It does not parse the segments; PageDataForEncryption does so beforehand.
bool DocumentProtectorImpl::PathTakenByAnotherPage(uint32_t pageID, const std::string& path) {
    const std::string folded = OFD_FoldCase(path);
    for (const auto& s : segments_)
        for (const auto& r : s->Records())
            if (r->pageID != pageID &&
                OFD_FoldCase(OFD_StripLeadingSlashes(r->encLoc.view())) == folded)
                return true;
    auto it = page_data_.find(folded);
    return it != page_data_.end() && it->second->GetPageID() != pageID;
}

// Tries, in this order, the data already held for the page, a part named by one of the page's
// records, and a new part with a free path. A record whose part fails to load is passed over for
// the next one.
PageProtectorData* DocumentProtectorImpl::PageDataForEncryption(uint32_t pageID,
                                                                const std::string& markLoc) {
    if (PageProtectorData* held = GetPageProtectorData(pageID)) return held;
    ParseSegments();
    // The part the page's other copies are in takes this one too.
    for (const auto& s : segments_)
        for (const auto& r : s->Records())
            if (r->pageID == pageID && !r->encLoc.IsEmpty())
                if (PageProtectorData* data = LoadPageProtectorData(pageID, r->encLoc)) return data;
    const std::string base = SegmentsPathOf(markLoc);
    if (base.empty() || !package_) return nullptr;
    // Relies on base ending in "_Segments.xml", whose length is cut off without a check.
    const std::string stem = base.substr(0, base.size() - std::string("_Segments.xml").size());
    // For page 12 and base "Doc_0/M_Segments.xml" the names tried are that one,
    // "Doc_0/M_12_Segments.xml", "Doc_0/M_12_2_Segments.xml" and so on up to "_12_99". If all 100
    // are taken, the result is null.
    for (int n = 0; n < 100; ++n) {
        std::string path = base;
        if (n > 0)
            path = stem + "_" + std::to_string(pageID) + (n > 1 ? "_" + std::to_string(n) : "") +
                   "_Segments.xml";
        if (package_->HasStream(nullptr, "/" + path) || PathTakenByAnotherPage(pageID, path))
            continue;
        auto data = std::make_unique<PageProtectorData>(pageID);
        data->SetPath(path);
        // Entered in page_data_ at once, so the path counts as taken for other pages before
        // anything is flushed.
        return (page_data_[OFD_FoldCase(path)] = std::move(data)).get();
    }
    return nullptr;
}

// With a location, only the file at that path will do, and there is no fallback to another. With
// an empty one, the first of the page's files that contains a mark is returned.
COFD_AnnotationPage* DocumentProtectorImpl::FindMarkAnnotPage(uint32_t pageID,
                                                              const CCA_String& markLoc) {
    COFD_Annotations* list = document_ ? document_->GetAnnotations(false) : nullptr;
    if (!list) return nullptr;
    list->Load();
    const std::string wanted = OFD_FoldCase(OFD_StripLeadingSlashes(markLoc.view()));
    for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(pageID)) {
        if (!wanted.empty()) {
            if (OFD_FoldCase(file->GetPath()) == wanted) return file;
            continue;
        }
        file->Load();
        for (int i = 0; i < file->GetAnnotationCount(); ++i)
            if (IsMark(*file->GetAnnotation(i))) return file;
    }
    return nullptr;
}

COFD_AnnotationPage* DocumentProtectorImpl::MarkAnnotPage(uint32_t pageID, bool* created) {
    // Reset up front so every return leaves it defined; it becomes true only when a file was added
    // below.
    if (created) *created = false;
    if (!document_) return nullptr;
    if (COFD_AnnotationPage* file = FindMarkAnnotPage(pageID, CCA_String())) return file;
    COFD_Annotations* list = document_->CreateAnnotations(false);
    if (!list) return nullptr;
    list->Load();
    COFD_AnnotationPage* file = list->AddAnnotationPage(pageID, 0);
    if (file && created) *created = true;
    return file;
}
