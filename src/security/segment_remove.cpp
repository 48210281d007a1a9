// Removing a segment's protected content for good: its marks, and its encrypted copies in
// the segments parts of its pages. The content was cut out of the pages when it was
// encrypted, so what the copies held is then gone; the records stay, naming no copy.
#include <algorithm>
#include <set>

#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/segment_impl.h"

namespace {

bool IsMarkSubtype(const CCA_String& subtype) {
    return subtype == "MarkContent" || subtype == "MarkEncContent" || subtype == "MarkDecContent";
}

}  // namespace

int SegmentImpl::RemoveProtectedContent() {
    if (!document_) return SegmentResult::kNotFound;
    int result = SegmentResult::kOK;
    std::set<uint32_t> pages;
    std::set<PageProtectorData*> parts;
    for (const auto& record : records_) {
        pages.insert(record->pageID);
        if (record->encLoc.IsEmpty()) continue;
        PageProtectorData* data = protector_->LoadPageProtectorData(record->pageID, record->encLoc);
        if (!data) {
            result = SegmentResult::kNotFound;
            continue;
        }
        // Only this segment's copies: the part holds the other segments of the page too, and
        // goes from the package once none is left in it.
        data->RemovePartSegment(record->segmentID);
        parts.insert(data);
    }
    const CCA_String id(std::to_string(id_));
    if (COFD_Annotations* list = document_->GetAnnotations(false)) {
        list->Load();
        for (uint32_t pageID : pages)
            for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(pageID)) {
                file->Load();
                for (int i = file->GetAnnotationCount() - 1; i >= 0; --i) {
                    COFD_Annotation* a = file->GetAnnotation(i);
                    if (!a || !IsMarkSubtype(a->GetSubtype()) || a->GetParameter("SegmentID") != id)
                        continue;
                    created_marks_.erase(
                        std::remove(created_marks_.begin(), created_marks_.end(), a),
                        created_marks_.end());
                    file->RemoveAnnotation(i);
                    file->SetModified(1);
                }
            }
    }
    for (const auto& record : records_) {
        record->annotPage = nullptr;
        record->encLoc.Empty();
        record->encSeed.Empty();
        record->encType.Empty();
        record->segmentID = 0;
        record->pageImplID = 0;
    }
    for (PageProtectorData* data : parts)
        data->Flush(document_->GetPackage());
    encrypted_ = false;
    modified_ = true;
    FlushIfModified();
    return result;
}
