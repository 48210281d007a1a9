#include "src/model/appearance.h"

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "src/process/process_state.h"

namespace quire {

OFDAppearance::OFDAppearance(OFDDocument* document, COFD_FormObject* formObject, COFD_Page* page,
                             COFD_Annotation* annotation, COFD_PageBlock* block)
    : form_object_(formObject),
      page_(page),
      annotation_(annotation),
      block_(block),
      document_(document) {
    COFD_PageObject::SetPage(block_, page_);
    cache_.resize(static_cast<size_t>(block_->GetPageObjectCount()));
}

OFDAppearance::~OFDAppearance() = default;

const IG_Document* OFDAppearance::Document() const {
    return document_;
}
IG_Document* OFDAppearance::Document() {
    return document_;
}

CCA_GRect OFDAppearance::Boundary() const {
    return block_->GetBoundary();
}

void OFDAppearance::SetBoundary(const CCA_GRect& boundary) {
    block_->SetBoundary(boundary);
}

int OFDAppearance::_PageObjectCount() {
    return static_cast<int>(cache_.size());
}

IG_PageObject* OFDAppearance::_PageObject(int index) {
    if (index < 0 || index >= static_cast<int>(cache_.size())) return nullptr;
    std::unique_ptr<IG_PageObject>& entry = cache_[static_cast<size_t>(index)];
    if (!entry) entry = CreatePageObjectWrapper(this, block_->GetPageObject(index));
    return entry.get();
}

namespace {

std::unique_ptr<COFD_PageObject> CreateModelObject(G_PageObjType type, COFD_Document* document,
                                                   bool runtime) {
    switch (type) {
        case G_PageObjType_Text:
            return COFD_TextObject::Create(document, runtime);
        case G_PageObjType_Path:
            return COFD_PathObject::Create(document, runtime);
        case G_PageObjType_Image:
            return COFD_ImageObject::Create(document, runtime);
        case G_PageObjType_Composite:
            return COFD_CompositeObject::Create(document, runtime);
        case G_PageObjType_Video:
            return COFD_VideoObject::Create(document, runtime);
        case G_PageObjType_Svg:
            return COFD_SvgObject::Create(document, runtime);
        default:
            return nullptr;
    }
}

}  // namespace

IG_PageObject* OFDAppearance::_InsertPageObject(G_PageObjType type, int index, bool runtime) {
    COFD_Document* document = document_ && document_->GetOFDDocument() ? document_->GetOFDDocument()
                                                                       : block_->GetDocument();
    std::unique_ptr<COFD_PageObject> object = CreateModelObject(type, document, runtime);
    if (!object) return nullptr;
    const uint32_t id = !document ? 0
                        : runtime ? document->MakeIDForRunTimeObject()
                                  : document->MakeIDForNextIndirectObject();
    if (document && id == 0) return nullptr;  // no ID left (logged by the document)
    object->SetID(id);
    object->SetBoundary({0, 0, 1, 1});
    return AdoptPageObject(std::move(object), index);
}

bool OFDAppearance::_RemovePageObject(int index) {
    const COFD_PageObject* object = block_->GetPageObject(index);
    if (!object) return false;
    const bool runtime = object->IsRuntime();
    block_->RemovePageObject(index);
    if (index >= 0 && index < static_cast<int>(cache_.size())) {
        std::lock_guard<std::mutex> guard(cache_lock_);
        cache_.erase(cache_.begin() + index);
    }
    if (!runtime) MarkAppearanceModified(this);
    return true;
}

IG_PageObject* OFDAppearance::AdoptPageObject(std::unique_ptr<COFD_PageObject> object, int index) {
    if (!object) return nullptr;
    const bool runtime = object->IsRuntime();
    const int count = static_cast<int>(cache_.size());
    if (index < 0 || index > count) index = count;
    COFD_PageObject* placed = block_->Insert(index, std::move(object));
    std::unique_ptr<IG_PageObject> wrapper = CreatePageObjectWrapper(this, placed);
    IG_PageObject* raw = wrapper.get();
    {
        std::lock_guard<std::mutex> guard(cache_lock_);
        cache_.insert(cache_.begin() + index, std::move(wrapper));
    }
    if (!runtime) MarkAppearanceModified(this);
    return raw;
}

std::unique_ptr<COFD_PageObject> OFDAppearance::TakePageObject(int index) {
    std::unique_ptr<COFD_PageObject> object = block_->TakePageObject(index);
    if (!object) return nullptr;
    if (index < static_cast<int>(cache_.size())) {
        std::lock_guard<std::mutex> guard(cache_lock_);
        cache_.erase(cache_.begin() + index);
    }
    if (!object->IsRuntime()) MarkAppearanceModified(this);
    return object;
}

void OFDAppearance::NoteAppended() {
    std::lock_guard<std::mutex> guard(cache_lock_);
    cache_.emplace_back();
}

}  // namespace quire
