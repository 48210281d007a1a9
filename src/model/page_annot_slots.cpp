// The annotation list of a page: the chain of records over the page's annotation files, and
// loading, inserting and removing annotations.
#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/utility/qv_json.h"
#include "src/model/annot.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

// The type code of a single type bit; 0 for anything else.
int TypeCodeOf(G_AnnotType type) {
    // Codes 1 to 12 stand for the bits 1 << 0 to 1 << 11, so 8 gives 4. Combined bits such as 3
    // match no step and give 0.
    for (int code = 1; code <= 12; ++code)
        if (type == (1 << (code - 1))) return code;
    return 0;
}

// A new annotation's date, as the schema types it (a date without time).
CCA_WString Today() {
    const CCA_String now = CA_GetSystemDatetimeString();
    return CA_UTF8ToWide(now.Left(10).view());
}

}  // namespace

// Returns only files that are already loaded and loads nothing itself, so the result is empty
// while the page or the list is unloaded.
std::vector<COFD_AnnotationPage*> OFDPage::AnnotFiles(bool runtime) const {
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    COFD_Annotations* list = model ? model->GetAnnotations(runtime) : nullptr;
    std::vector<COFD_AnnotationPage*> files;
    if (!list || !list->IsLoaded() || !loaded_) return files;
    for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(PageID()))
        if (file->IsLoaded()) files.push_back(file);
    return files;
}

// Adds a record to the chain without touching annots_. position counts records, not annotations; a
// negative one, or one past the chain, appends. A file already linked gives back its existing
// record. The file must be loaded beforehand, because its annotation count is read here.
AnnotPage* OFDPage::LinkAnnotPage(int position, COFD_AnnotationPage* page) {
    if (!page) return nullptr;
    int records = 0;
    for (AnnotPage* r = first_annot_page_; r; r = r->next, ++records)
        if (r->page == page) return r;
    // annot_records_ owns the records and the chain only points at them; unique_ptr keeps each
    // address fixed when the vector grows.
    annot_records_.push_back(std::make_unique<AnnotPage>());
    AnnotPage* record = annot_records_.back().get();
    record->page = page;
    record->count = page->GetAnnotationCount();
    if (!first_annot_page_) {
        record->firstIndex = 0;
        first_annot_page_ = last_annot_page_ = record;
    } else if (position < 0 || position >= records) {
        // annot_count_ does not include the new file yet, so it is the index just after the last
        // annotation.
        record->firstIndex = annot_count_;
        record->previous = last_annot_page_;
        last_annot_page_->next = record;
        last_annot_page_ = record;
    } else {
        AnnotPage* before = first_annot_page_;
        for (int i = 0; i < position; ++i)
            before = before->next;
        // The new record takes over the start of the one it pushes back. With records starting at
        // 0 and 3, a file of 4 annotations put at position 1 starts at 3, and the old second
        // record moves to 7.
        record->firstIndex = before->firstIndex;
        record->next = before;
        record->previous = before->previous;
        if (before->previous)
            before->previous->next = record;
        else
            first_annot_page_ = record;
        before->previous = record;
        // The records after it now start later by its annotations.
        for (AnnotPage* r = before; r; r = r->next)
            r->firstIndex += record->count;
    }
    annot_count_ += record->count;
    return record;
}

AnnotPage* OFDPage::InsertAnnotPage(int position, COFD_AnnotationPage* page) {
    if (!page) return nullptr;
    // This check must come before LinkAnnotPage, which would return the existing record just the
    // same; the wrappers would then be inserted a second time.
    for (AnnotPage* r = first_annot_page_; r; r = r->next)
        if (r->page == page) return r;
    page->Load();
    AnnotPage* record = LinkAnnotPage(position, page);
    if (!record || record->count == 0) return record;
    // The list follows the chain: the file's annotations take their indexes.
    std::vector<std::unique_ptr<OFDAnnot>> made;
    for (int i = 0; i < record->count; ++i)
        made.push_back(std::make_unique<OFDAnnot>(this, page->GetAnnotation(i)));
    {
        std::lock_guard<std::mutex> hold(annots_lock_);
        const size_t at = std::min(annots_.size(), static_cast<size_t>(record->firstIndex));
        annots_.insert(annots_.begin() + static_cast<long>(at),
                       std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    }
    RenumberAnnots(static_cast<size_t>(record->firstIndex));
    return record;
}

// Turns a page-wide index into a record and a place within it. The directions differ at a
// boundary: with records of 2 and 3 annotations, index 2 gives place 0 of the second record from
// the end, but place 2, just behind the last annotation, of the first record from the front. The
// index is not checked against annot_count_ here.
bool OFDPage::FindAnnotPage(int index, bool fromEnd, AnnotPage*& record, int& position) const {
    if (annot_count_ == 0 || !first_annot_page_) return false;
    if (fromEnd) {
        for (AnnotPage* r = last_annot_page_; r; r = r->previous) {
            // Walking backwards passes over empty records: with starts 0, 2, 2 and counts 2, 0, 3,
            // index 2 lands in the last one, which holds it.
            if (r->firstIndex <= index) {
                record = r;
                position = index - r->firstIndex;
                return true;
            }
        }
        return false;
    }
    for (AnnotPage* r = first_annot_page_; r; r = r->next) {
        if (r->firstIndex + r->count >= index) {
            record = r;
            position = index - r->firstIndex;
            return true;
        }
    }
    return false;
}

// Corrects the record's count and the starts of the records behind it after delta annotations were
// added or removed. annot_count_ is left alone, so the caller must adjust it too.
void OFDPage::FixAnnotPagesInfo(AnnotPage* record, int delta) {
    if (!record) return;
    record->count += delta;
    for (AnnotPage* r = record->next; r; r = r->next)
        r->firstIndex += delta;
}

// Reads the model through the chain, not through annots_, so _LoadAnnot can use it while the
// wrapper list is still being built.
COFD_Annotation* OFDPage::GetOFDAnnot(int index) const {
    if (index < 0 || index >= annot_count_) return nullptr;
    AnnotPage* record = nullptr;
    int position = 0;
    if (!FindAnnotPage(index, true, record, position)) return nullptr;
    return record->page->GetAnnotation(position);
}

// Frees the records, so AnnotPage pointers obtained earlier are invalid afterwards. annot_count_
// keeps its value and is the caller's to reset.
void OFDPage::ClearAnnotPage() {
    first_annot_page_ = last_annot_page_ = nullptr;
    annot_records_.clear();
}

void OFDPage::RenumberAnnots(size_t from) {
    for (size_t i = from; i < annots_.size(); ++i)
        if (annots_[i]) annots_[i]->SetAnnotIndex(static_cast<int>(i));
}

// Rebuilds the chain and the wrapper list from the model. A list that fails to load makes the
// result false, but the other list is still read; a missing list is no error.
bool OFDPage::_LoadAnnot() {
    TraceEntry("quire::OFDPage::_LoadAnnot");
    if (!loaded_) return false;
    ClearAnnotPage();
    // LinkAnnotPage adds each file's count to this total, so a second load would otherwise count
    // on from the first.
    annot_count_ = 0;
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    bool result = true;
    // The regular files first, in the list's order, then those shown only in this session.
    for (bool runtime : {false, true}) {
        COFD_Annotations* list = model ? model->GetAnnotations(runtime) : nullptr;
        if (!list) continue;
        if (!list->IsLoaded() && list->Load() != 1) {
            CA_LogError("LoadAnnot fail annotations load error.");
            result = false;
            continue;
        }
        for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(PageID())) {
            file->Load();
            LinkAnnotPage(-1, file);
        }
    }
    std::vector<std::unique_ptr<OFDAnnot>> list;
    list.reserve(static_cast<size_t>(annot_count_));
    {
        std::lock_guard<std::mutex> hold(annots_lock_);
        for (int i = 0; i < annot_count_; ++i) {
            COFD_Annotation* annot = GetOFDAnnot(i);
            if (!annot) {
                CA_LogError("_Annot fail GetOFDAnnot error.");
                // The null entry keeps the later wrappers at the indexes the chain gives their
                // annotations.
                list.push_back(nullptr);
                continue;
            }
            // A wrapper over the same model annotation is kept, with what the host holds of it.
            auto same = std::find_if(annots_.begin(), annots_.end(),
                                     [&](const auto& w) { return w && w->GetOFDAnnot() == annot; });
            // Moving a wrapper out leaves a null pointer in annots_, which is why the search tests
            // w before asking for its annotation.
            if (same != annots_.end())
                list.push_back(std::move(*same));
            else
                list.push_back(std::make_unique<OFDAnnot>(this, annot));
        }
        // Wrappers no longer listed are freed here.
        annots_.swap(list);
    }
    RenumberAnnots(0);
    // The signatures too, so that their stamps are known beside the page's own annotations.
    if (document_ && !document_->SignatureIsLoaded()) document_->LoadSignature();
    return result;
}

int OFDPage::_AnnotCount() {
    CA_LogTrace("There are %d annots in the doc, and %d annots in the array.", annot_count_,
                static_cast<int>(annots_.size()));
    return annot_count_;
}

// The page keeps ownership of the wrapper. The result is also null for an entry whose annotation
// could not be had during loading.
IG_Annot* OFDPage::_Annot(int index) {
    if (index < 0 || index >= annot_count_ || index >= static_cast<int>(annots_.size()))
        return nullptr;
    return annots_[static_cast<size_t>(index)].get();
}

// Shared end of both _InsertAnnot overloads: picks the list, the file and the place, then updates
// the model, the chain and annots_ together. object is moved from only when the annotation has
// been filed; after a null result the caller still holds the wrapper.
IG_Annot* OFDPage::FileAnnot(std::unique_ptr<OFDAnnot>& object, int index, bool newPage) {
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    COFD_Annotation* annot = object->GetOFDAnnot();
    // Only an annotation of this document that no file holds can be filed here.
    if (!model || !loaded_ || !annot || annot->GetAnnotationPage() ||
        object->GetOFDDocument() != document_) {
        CA_LogError(
            "quire::OFDPage::_InsertAnnot: the annotation belongs to a page or another "
            "document");
        return nullptr;
    }
    const bool runtime = object->IsRuntime();
    COFD_Annotations* list = model->GetAnnotations(runtime);
    if (!list) {
        list = model->CreateAnnotations(runtime, 1);
        if (!list) return nullptr;
        if (!runtime) MarkAnnotListModified(this, list);
    }
    list->Load();
    // An ID already there is kept, so an annotation taken out by _RemoveAnnot with keepCopy can go
    // back under its old one.
    if (annot->GetID() == 0) {
        const uint32_t id =
            runtime ? model->MakeIDForRunTimeObject() : model->MakeIDForNextIndirectObject();
        if (id == 0) return nullptr;  // no ID left (logged by the document)
        annot->SetID(id);
    }

    // The regular annotations come first in the page's list, the run-time ones after them.
    int runtimeCount = 0;
    for (AnnotPage* r = first_annot_page_; r; r = r->next)
        if (r->page->IsRuntime()) runtimeCount += r->count;
    const int regularCount = annot_count_ - runtimeCount;
    const int sectionStart = runtime ? regularCount : 0;
    const int sectionEnd = runtime ? annot_count_ : regularCount;
    // An index outside its own section means the end of that section. With 5 regular and 2
    // run-time annotations, a regular one asked for at 6 goes to 5, and a run-time one asked for
    // at 1 goes to 7.
    if (index < sectionStart || index > sectionEnd) index = sectionEnd;

    AnnotPage* record = nullptr;
    int position = -1;
    auto addFile = [&](int at) {
        COFD_AnnotationPage* file = list->AddAnnotationPage(PageID(), runtime ? 1 : 0);
        if (!file) return false;
        if (!runtime) MarkAnnotListModified(this, list);
        record = LinkAnnotPage(at, file);
        position = -1;
        return record != nullptr;
    };
    int regularRecords = 0;
    for (AnnotPage* r = first_annot_page_; r; r = r->next)
        if (!r->page->IsRuntime()) ++regularRecords;
    if (!runtime && newPage) {
        // Counting only regular records puts the new file behind the last of them and before the
        // first run-time one. newPage has no effect on run-time annotations.
        if (!addFile(regularRecords)) return nullptr;
        index = regularCount;
    } else {
        // The first record of the section that reaches the index takes the annotation; an
        // index at a record's end appends to it.
        for (AnnotPage* r = first_annot_page_; r; r = r->next) {
            if (r->page->IsRuntime() != runtime) continue;
            if (r->firstIndex + r->count >= index) {
                record = r;
                position = index - r->firstIndex;
                break;
            }
        }
        // The section has no file yet: a run-time file goes to the end of the chain, a regular one
        // to the front, before any run-time files.
        if (!record && !addFile(runtime ? -1 : 0)) return nullptr;
        if (position >= record->count) position = -1;
    }

    std::unique_ptr<COFD_Annotation> owned = object->ReleaseOwned();
    if (!owned) {
        CA_LogError("quire::OFDPage::_InsertAnnot: the annotation is not the caller's to give");
        return nullptr;
    }
    record->page->InsertAnnotation(position, std::move(owned));
    if (!runtime) MarkAnnotPageModified(this, record->page);
    FixAnnotPagesInfo(record, 1);
    ++annot_count_;
    object->AttachToPage(this);
    // Taken now because object is empty once it has been moved into annots_.
    IG_Annot* raw = object.get();
    {
        std::lock_guard<std::mutex> hold(annots_lock_);
        const size_t at = std::min(annots_.size(), static_cast<size_t>(index));
        annots_.insert(annots_.begin() + static_cast<long>(at), std::move(object));
    }
    RenumberAnnots(static_cast<size_t>(std::max(index, 0)));
    return raw;
}

IG_Annot* OFDPage::_InsertAnnot(IG_Annot* annot, int index, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::_InsertAnnot");
    auto* ours = dynamic_cast<OFDAnnot*>(annot);
    if (!ours) return nullptr;
    const bool newPage = options && options->GetBool("IsNewAnnotPage", false);
    std::unique_ptr<OFDAnnot> held(ours);
    // FileAnnot empties held on success, so the page owns the wrapper from then on and held
    // deletes nothing.
    IG_Annot* filed = FileAnnot(held, index, newPage);
    // Not filed: the annotation stays the caller's.
    if (!filed) held.release();
    return filed;
}

// Makes a new annotation dated today and files it by the same index rules as the other overload.
// type must be a single type bit. If filing fails, the new object is destroyed here, as no caller
// has seen it.
IG_Annot* OFDPage::_InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index,
                                bool runtime, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::_InsertAnnot");
    const int code = TypeCodeOf(type);
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    if (code == 0 || !model || !loaded_) return nullptr;
    std::unique_ptr<COFD_Annotation> annot = COFD_Annotation::Create(model, code, runtime);
    if (!annot) return nullptr;
    annot->SetLastModDate(Today());
    auto object = std::make_unique<OFDAnnot>(this, std::move(annot));
    object->CreateAppearance();
    object->SetAnnotSubType(subtype);
    const bool newPage = options && options->GetBool("IsNewAnnotPage", false);
    return FileAnnot(object, index, newPage);
}

// Null does not tell failure from success: without keepCopy a successful removal returns null as
// well. A kept annotation comes back in a new wrapper, not the one that was listed.
IG_Annot* OFDPage::_RemoveAnnot(int index, bool keepCopy) {
    TraceEntry("quire::OFDPage::_RemoveAnnot");
    if (index < 0 || index >= annot_count_) return nullptr;
    AnnotPage* record = nullptr;
    int position = 0;
    if (!FindAnnotPage(index, true, record, position)) return nullptr;
    std::unique_ptr<COFD_Annotation> removed = record->page->RemoveAnnotation(position);
    if (!removed) return nullptr;
    if (!removed->IsRuntime()) MarkAnnotPageModified(this, record->page);
    FixAnnotPagesInfo(record, -1);
    --annot_count_;
    {
        // The wrapper goes before the annotation it points into.
        std::lock_guard<std::mutex> hold(annots_lock_);
        if (static_cast<size_t>(index) < annots_.size()) annots_.erase(annots_.begin() + index);
    }
    // Everything behind the gap has moved down by one: after removing index 2 of 5, the old 3 and
    // 4 become 2 and 3.
    RenumberAnnots(static_cast<size_t>(index));
    if (!keepCopy) return nullptr;
    // The removed annotation itself, with its ID, in no page: the caller owns it.
    auto copy = std::make_unique<OFDAnnot>(this, std::move(removed));
    return copy.release();
}

}  // namespace quire
