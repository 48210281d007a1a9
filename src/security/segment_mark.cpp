// Marking regions of a page for a segment: one mark annotation per segment and page, which
// grows by a cover rectangle for each region marked.
#include <memory>

#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/security/document_protector_impl.h"
#include "src/security/segment_cover.h"
#include "src/security/segment_impl.h"

int SegmentImpl::MarkContent(COFD_Page* page, const CCA_GRect& rect, CoverStyle style) {
    MarkOptions options;
    options.fillColor = style.fillColor;
    options.transparency = style.transparency;
    options.style = &style;
    return Mark(page, {rect}, options);
}

int SegmentImpl::MarkContent2(COFD_Page* page, const CCA_GRect& rect, const uint32_t* fillColor,
                              const float* transparency) {
    MarkOptions options;
    if (fillColor) options.fillColor = *fillColor;
    if (transparency) options.transparency = *transparency;
    options.pageOnBlock = false;
    return Mark(page, {rect}, options);
}

int SegmentImpl::MarkContent3(COFD_Page* page, const std::vector<CCA_GRect>& rects,
                              const uint32_t* fillColor, const float* transparency) {
    MarkOptions options;
    if (fillColor) options.fillColor = *fillColor;
    if (transparency) options.transparency = *transparency;
    options.flushAnnotPage = true;
    return Mark(page, rects, options);
}

SegmentPageRecord* SegmentImpl::MarkRecord(uint32_t pageID, bool& encrypted) {
    encrypted = false;
    for (const auto& r : records_) {
        if (r->pageID != pageID) continue;
        // Marks added to an encrypted copy would cover content that stays on the page.
        if (!r->encLoc.IsEmpty()) {
            encrypted = true;
            return nullptr;
        }
    }
    for (const auto& r : records_)
        if (r->pageID == pageID) return r.get();
    auto record = std::make_unique<SegmentPageRecord>();
    record->id = NextRecordID();
    record->pageID = pageID;
    record->group = group_;
    records_.push_back(std::move(record));
    return records_.back().get();
}

COFD_Annotation* SegmentImpl::FindMarkAnnot(COFD_AnnotationPage* file) const {
    const CCA_String id(std::to_string(id_));
    for (int i = 0; file && i < file->GetAnnotationCount(); ++i) {
        COFD_Annotation* a = file->GetAnnotation(i);
        if (a && a->GetSubtype() == "MarkContent" && a->GetParameter("SegmentID") == id) return a;
    }
    return nullptr;
}

int SegmentImpl::Mark(COFD_Page* page, const std::vector<CCA_GRect>& given,
                      const MarkOptions& options) {
    CCA_GRect area;
    const std::vector<CCA_GRect> rects = NonEmptyRects(given, &area);
    if (!page || rects.empty() || !document_) return SegmentResult::kBadArgument;
    protector_->RememberPage(page);
    page->ParseContents();
    bool encrypted = false;
    SegmentPageRecord* record = MarkRecord(page->GetID(), encrypted);
    if (!record) return SegmentResult::kPageEncrypted;
    COFD_AnnotationPage* file = record->annotPage
                                    ? record->annotPage
                                    : protector_->FindMarkAnnotPage(page->GetID(), record->markLoc);
    if (!file) {
        bool created = false;
        file = protector_->MarkAnnotPage(page->GetID(), &created);
        if (!file) return SegmentResult::kNoAnnotPage;
        if (created) created_pages_.push_back(file);
    }
    file->Load();
    record->annotPage = file;
    record->markLoc = file->GetPath();

    COFD_Annotation* mark = FindMarkAnnot(file);
    if (mark) {
        // The covers already there keep their place on the page as the mark grows.
        const CCA_GRect old = mark->GetBoundary();
        area.Union(old);
        if (COFD_PageBlock* look = mark->GetAppearance())
            for (int i = 0; i < look->GetPageObjectCount(); ++i) {
                COFD_PageObject* o = look->GetPageObject(i);
                CCA_GRect b = o->GetBoundary();
                const float dx = old.left - area.left, dy = old.top - area.top;
                o->SetBoundary(CCA_GRect(b.left + dx, b.top + dy, b.right + dx, b.bottom + dy));
            }
        mark->SetBoundary(area);
    } else {
        std::unique_ptr<COFD_Annotation> made = NewMarkAnnot(document_, area);
        made->SetParameter("SegmentID", CCA_String(std::to_string(id_)));
        mark = file->InsertAnnotation(-1, std::move(made));
        created_marks_.push_back(mark);
    }
    if (!mark->GetAppearance()) {
        auto look = COFD_PageBlock::Create(document_, false);
        if (options.pageOnBlock) COFD_PageObject::SetPage(look.get(), page);
        mark->SetAppearance(std::move(look));
    }
    const CCA_GPoint origin{mark->GetBoundary().left, mark->GetBoundary().top};
    CoverStyle cover;
    cover.fill = 1;
    cover.fillColor = options.fillColor;
    cover.transparency = options.transparency;
    for (const CCA_GRect& r : rects)
        AddCoverRect(document_, mark->GetAppearance(), r, origin, cover);
    if (options.style) {
        mark->SetParameter("User", ToLocalText(options.style->users));
        mark->SetParameter("Group", ToLocalText(options.style->group));
    }
    record->annotID = mark->GetID();
    file->SetModified(1);
    if (options.flushAnnotPage) file->FlushToDocument();
    modified_ = true;
    return FlushIfModified();
}
