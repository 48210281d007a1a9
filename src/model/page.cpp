/*
 * Puts a page's geometry, layers, modified state and saving on top of one model page. Content is
 * parsed on demand: layer operations call ParseContent first, which fills a list of wrappers that
 * has to stay in step with the model's layers. Edits change the model and mark the page modified,
 * and FlushToPackage later writes the content and then the loaded annotation files. Wrappers,
 * annotations and the text page are released before the model page.
 */
#include "src/model/page.h"

#include <cstdint>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/action_conversion.h"
#include "src/model/annot.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/model/layer.h"
#include "src/model/page_size.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/textpage/ig_text_page.h"

namespace quire {
namespace {

constexpr float kA4Width = 210.0f;
constexpr float kA4Height = 297.0f;

// The name Layers and SetLayerDisplay know a layer type by.
const char* LayerTypeName(int type) {
    // Other types give null, so callers must test the result before using it as a string.
    switch (type) {
        case 0:
            return "Background";
        case 1:
            return "Body";
        case 2:
            return "Foreground";
        default:
            return nullptr;
    }
}

}  // namespace

OFDPage::OFDPage(OFDDocument* document, COFD_Page* page, int pageIndex)
    : IG_Page(document, pageIndex), page_(page), document_(document), loaded_(page != nullptr) {
    // A failed load still gets an empty model page, so page_ is not null while the object lives;
    // loaded_ is what tells the two cases apart.
    if (!page_) page_ = std::make_unique<COFD_Page>();
}

OFDPage::~OFDPage() {
    CA_LogTrace("%s, pageindex(%d)", "quire::OFDPage::~OFDPage", PageIndex());
    UnloadTextPage();
    ClearAnnotPage();
    {
        std::lock_guard<std::mutex> hold(annots_lock_);
        annots_.clear();
    }
    // The layer objects point into the model page.
    ClearLayers();
    page_.reset();
}

float OFDPage::Width() const {
    return loaded_ ? page_->GetWidth() : 0.0f;
}

float OFDPage::Height() const {
    return loaded_ ? page_->GetHeight() : 0.0f;
}

int OFDPage::Rotate() const {
    return loaded_ ? page_->GetPageRotation() : 0;
}

bool OFDPage::SetRotate(int degrees) {
    if (!loaded_) return false;
    // The angle is handed to the model unchanged; DisplayMatrix adds it to the caller's turn and
    // reduces the sum.
    page_->SetPageRotation(degrees);
    MarkPageModified(this);
    return true;
}

CCA_ObjArrayTemplate<CCA_String> OFDPage::Layers() const {
    CCA_ObjArrayTemplate<CCA_String> names;
    if (!loaded_) return names;
    // The model builds its layers when the content is parsed; parsing is a lazy read, not a
    // change, so a const query may trigger it.
    const_cast<OFDPage*>(this)->ParseContent();
    for (int i = 0; i < page_->GetLayerCount(); ++i) {
        const COFD_Layer* layer = page_->GetLayer(i);
        if (!layer) continue;
        CCA_String name = CA_WideToUTF8(layer->GetName());
        // Two unnamed layers of type 1 both become "Body", and the check for repeats below then
        // lists that name once.
        if (name.IsEmpty()) {
            if (const char* type = LayerTypeName(layer->GetLayerType())) name = type;
        }
        if (names.Find(name) < 0) names.Add(name);
    }
    return names;
}

void OFDPage::SetLayerDisplay(const CCA_String& name, bool show) {
    if (!loaded_ || !ParseContent()) return;
    for (int i = 0; i < page_->GetLayerCount(); ++i) {
        COFD_Layer* layer = page_->GetLayer(i);
        if (!layer) continue;
        const char* type = LayerTypeName(layer->GetLayerType());
        // A layer named "Notes" of type 1 answers to both "Notes" and "Body", so one call may
        // switch several layers.
        if (CA_WideToUTF8(layer->GetName()) == name || (type && name == type))
            layer->SetDisplay(show ? 1 : 0);
    }
}

int OFDPage::TemplatePageCount() const {
    return loaded_ ? page_->GetTemplatePageCount() : 0;
}

uint32_t OFDPage::TemplatePageID(int index) const {
    const COFD_TemplateRef* ref = loaded_ ? page_->GetTemplatePage(index) : nullptr;
    return ref ? ref->template_id : 0;
}

bool OFDPage::IsModified() const {
    // The model's flag counts whether or not the content was parsed: a rotation or a page
    // area set on an unparsed page must be saved too.
    if (!loaded_) return false;
    if (page_->IsModified() != 0) return true;
    // Annotation files count only once loaded; asking must not load them.
    if (!AnnotIsLoaded()) return false;
    for (const COFD_AnnotationPage* file : AnnotFiles(false))
        if (file->IsModified()) return true;
    const COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    // This list belongs to the document, not to the page, so a change in it makes every page with
    // loaded annotations report itself modified.
    COFD_Annotations* list =
        model ? const_cast<COFD_Document*>(model)->GetAnnotations(false) : nullptr;
    return list && list->IsModified();
}

void OFDPage::UnloadTextPage() {
    std::lock_guard<std::mutex> lock(textPageLock_);
    textPage_.reset();
}

CCA_ArrayTemplate<G_Action*> OFDPage::Actions() const {
    CCA_ArrayTemplate<G_Action*> out;
    if (loaded_) ModelToActionArray(page_->GetActions(), out, page_->GetDocument());
    return out;
}

CCA_GSize OFDPage::CroppedSize() const {
    // An empty crop box has already fallen back to the physical box here; only if that is empty
    // too does PageSize decide, with A4 as its last resort.
    const CCA_GRect box = CropBox();
    if (!box.IsEmpty()) return CCA_GSize(box.Width(), box.Height());
    return PageSize();
}

CCA_GSize OFDPage::PageSize() const {
    return ShownPageSize(loaded_ ? page_.get() : nullptr);
}

CCA_GSize ShownPageSize(const COFD_Page* page) {
    if (!page || !page->IsLoaded()) return CCA_GSize(kA4Width, kA4Height);
    // The model falls back from the page's own box to the document's.
    const float width = page->GetWidth();
    const float height = page->GetHeight();
    // Both sides must be zero for A4 to step in; a page with just one zero side keeps its size as
    // it is.
    if (CA_FloatEqual(width, 0.0) && CA_FloatEqual(height, 0.0))
        return CCA_GSize(kA4Width, kA4Height);
    return CCA_GSize(width, height);
}

CCA_GRect OFDPage::CropBox() const {
    if (!loaded_) return CCA_GRect();
    const CCA_GRect crop = page_->GetCropBox();
    return crop.IsEmpty() ? page_->GetPhysicalBox() : crop;
}

uint32_t OFDPage::PageID() const {
    return loaded_ ? page_->GetID() : 0;
}

CCA_Matrix OFDPage::DisplayMatrix(int left, int top, int device_width, int device_height,
                                  int rotate) const {
    if (!loaded_) return CCA_Matrix();
    const CCA_GRect box = CropBox();
    const float l = box.left, t = box.top;
    const float w = box.right - box.left, h = box.bottom - box.top;
    // The box sides are divisors below, so a flat box gives the identity.
    if (w == 0.0f || h == 0.0f) return CCA_Matrix();
    // In 64 bits: the caller's turn and device rectangle may lie near the ends of int, and
    // adding to them must not overflow.
    const int64_t r = (static_cast<int64_t>(rotate) + page_->GetPageRotation()) % 360;
    const int64_t x = left, y = top, width = device_width, height = device_height;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float sx = l, sy = t;
    // Each case names where three corners of the box land on the device: (x0, y0) is its top left,
    // (x1, y1) its top right, (x2, y2) its bottom left. A page rotation of 270 with a caller's
    // turn of 180 makes 450, which reduces to 90: the top left then lands on the device's top
    // right, and the top edge runs down the right side.
    switch (r) {
        case 0:
            x0 = x, y0 = y, x1 = x + width, y1 = y, x2 = x, y2 = y + height;
            break;
        case 90:
            x0 = x + width, y0 = y, x1 = x + width, y1 = y + height, x2 = x, y2 = y;
            sx = -t, sy = l;
            break;
        case 180:
            x0 = x + width, y0 = y + height, x1 = x, y1 = y + height, x2 = x + width, y2 = y;
            sx = -l, sy = -t;
            break;
        case 270:
            x0 = x, y0 = y + height, x1 = x, y1 = y, x2 = x + width, y2 = y + height;
            sx = t, sy = -l;
            break;
        default:
            break;
    }
    // The first pair is the device step per unit along the box's width, the second along its
    // height, the last the origin. A 210 x 297 box shown unturned at (0, 0) in 420 x 594 gives 2,
    // 0, 0, 2, 0, 0.
    CCA_Matrix m(static_cast<float>(x1 - x0) / w, static_cast<float>(y1 - y0) / w,
                 static_cast<float>(x2 - x0) / h, static_cast<float>(y2 - y0) / h,
                 static_cast<float>(x0), static_cast<float>(y0));
    const float xu = m.GetXUnit(), yu = m.GetYUnit();
    // The matrix so far treats the box as starting at (0, 0). This shift takes out its real
    // origin, with sx and sy being that origin in turned axes: unturned, a left edge of 10 at 2
    // device units each moves everything by -20.
    m.Translate(-sx * xu, -sy * yu);
    return m;
}

bool OFDPage::CustomTagByPoint(float x, float y, G_TreeNode*& node, G_PageObjInfo*& info) {
    // Cleared first, so that a page without a document returns false with both outputs null.
    node = nullptr;
    info = nullptr;
    return document_ && document_->CustomTagByPoint(this, x, y, node, info);
}

bool OFDPage::FlushToPackage() {
    if (!loaded_) return false;
    if (page_->IsModified()) {
        if (!page_->FlushToPackage(0)) {
            CA_LogError("page(%d) could not be written", PageIndex());
            return false;
        }
        // Cleared only after a successful write. When the write fails, the page stays modified for
        // a later attempt, and its annotations are not tried in this call.
        page_->SetModified(0);
    }
    if (!AnnotIsLoaded()) return true;
    bool ok = true;
    // One file's failure does not keep the others from being written.
    for (COFD_AnnotationPage* file : AnnotFiles(false))
        if (file->IsModified() && !file->FlushToDocument()) ok = false;
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    // The document's list follows its files and is flushed without a look at its modified flag.
    if (COFD_Annotations* list = model ? model->GetAnnotations(false) : nullptr)
        if (!list->FlushToDocument()) ok = false;
    if (!ok) CA_LogError("page(%d): its annotations could not be written", PageIndex());
    return ok;
}

bool OFDPage::_ParseContent() {
    TraceEntry("quire::OFDPage::_ParseContent");
    return GuardedCall(nullptr, "quire::OFDPage::_ParseContent", QVError::kLoadFailed, false, [&] {
        if (!loaded_ || page_->ParseContents() == 0) return false;
        // Drops wrappers from an earlier parse, which would otherwise stand in the list beside the
        // new ones.
        ClearLayers();
        int objects = 0;
        for (int i = 0; i < page_->GetLayerCount(); ++i) {
            COFD_Layer* layer = page_->GetLayer(i);
            if (!layer) continue;
            objects += layer->GetPageObjectCount();
            LayerList().Add(std::make_unique<OFDLayer>(this, layer));
        }
        SetPageObjectCount(objects);
        return true;
    });
}

// Walks the model's layers and the wrappers side by side and inserts a wrapper wherever the two
// differ. With model layers A, N, B and wrappers A, B, position 1 holds B's wrapper instead of
// N's; N's goes in there, B's moves to 2 and matches on the next step. It only inserts, so it
// suits a model that has gained layers, not one that has lost them. The object count is summed
// afresh over all layers.
void OFDPage::WrapNewLayers() {
    if (!IsParsed()) return;
    int objects = 0;
    for (int i = 0; i < page_->GetLayerCount(); ++i) {
        COFD_Layer* layer = page_->GetLayer(i);
        objects += layer->GetPageObjectCount();
        auto* wrapped =
            i < LayerList().GetSize() ? static_cast<OFDLayer*>(LayerList().GetAt(i)) : nullptr;
        if (!wrapped || wrapped->GetOFDLayer() != layer)
            LayerList().InsertAt(i, std::make_unique<OFDLayer>(this, layer));
    }
    SetPageObjectCount(objects);
}

IG_Layer* OFDPage::_InsertLayer(int index) {
    TraceEntry("quire::OFDPage::_InsertLayer");
    if (!loaded_ || !document_ || !document_->GetOFDDocument()) return nullptr;
    // Layers are wrapped only once the content is parsed; insert into the parsed list.
    if (!ParseContent()) return nullptr;
    // -1 means at the end, and an index equal to the size does the same: with three layers, -1 to
    // 3 are accepted. Checked before the model is touched, so a bad index changes nothing.
    if (index < -1 || index > LayerList().GetSize()) return nullptr;
    COFD_Layer* layer =
        page_->InsertLayer(index, COFD_Layer::Create(document_->GetOFDDocument(), 0));
    if (!layer) return nullptr;
    MarkPageModified(this);
    auto wrapper = std::make_unique<OFDLayer>(this, layer);
    IG_Layer* raw = wrapper.get();
    // The wrapper takes the position its model layer was given, because _RemoveLayer uses one
    // index for both lists.
    if (index == -1 || index >= LayerList().GetSize())
        LayerList().Add(std::move(wrapper));
    else
        LayerList().InsertAt(index, std::move(wrapper));
    return raw;
}

bool OFDPage::_RemoveLayer(int index) {
    TraceEntry("quire::OFDPage::_RemoveLayer");
    if (!loaded_ || !ParseContent()) return false;
    // Fetched from the model before the wrapper is removed, so the pointer does not depend on the
    // wrapper and can still be passed to the model afterwards.
    COFD_Layer* layer = page_->GetLayer(index);
    if (!layer) return false;
    // The wrapper goes first: it points at the model layer.
    if (index >= 0 && index < LayerList().GetSize()) LayerList().RemoveAt(index);
    page_->RemoveLayer(layer);
    MarkPageModified(this);
    return true;
}

}  // namespace quire
