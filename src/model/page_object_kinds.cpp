// The operations of image, path, composite and block objects, and the stroke and fill flags
// that text and path objects share.
#include <cmath>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/change_tracking.h"
#include "src/model/page_objects.h"
#include "src/model/path_boundary.h"

namespace quire {

// The type test has to come before the cast: static_cast checks nothing at run time, so reading
// one kind as another would be undefined behaviour. A null object and kinds without these flags,
// such as images, read as false.
bool PageObjectIsStroke(const COFD_PageObject* object) {
    if (!object) return false;
    if (object->GetType() == OFD_PAGEOBJ_TEXT)
        return static_cast<const COFD_TextObject*>(object)->IsStroke();
    if (object->GetType() == OFD_PAGEOBJ_PATH)
        return static_cast<const COFD_PathObject*>(object)->IsStroke();
    return false;
}

bool PageObjectIsFill(const COFD_PageObject* object) {
    if (!object) return false;
    if (object->GetType() == OFD_PAGEOBJ_TEXT)
        return static_cast<const COFD_TextObject*>(object)->IsFill();
    if (object->GetType() == OFD_PAGEOBJ_PATH)
        return static_cast<const COFD_PathObject*>(object)->IsFill();
    return false;
}

// A text object has a fill flag but no fill rule here, so it gives CA_FILL_NONE even when
// PageObjectIsFill is true for it.
CA_FillMode PageObjectFillMode(const COFD_PageObject* object) {
    if (!object || object->GetType() != OFD_PAGEOBJ_PATH) return CA_FILL_NONE;
    return static_cast<const COFD_PathObject*>(object)->GetFillMode();
}

// Changes the model without marking it modified; a caller such as OFDPathObject::SetStroke does
// that afterwards.
void SetPageObjectStroke(COFD_PageObject* object, bool stroke) {
    if (!object) return;
    if (object->GetType() == OFD_PAGEOBJ_TEXT)
        static_cast<COFD_TextObject*>(object)->SetStroke(stroke);
    else if (object->GetType() == OFD_PAGEOBJ_PATH)
        static_cast<COFD_PathObject*>(object)->SetStroke(stroke);
}

void SetPageObjectFill(COFD_PageObject* object, bool fill) {
    if (!object) return;
    if (object->GetType() == OFD_PAGEOBJ_TEXT)
        static_cast<COFD_TextObject*>(object)->SetFill(fill);
    else if (object->GetType() == OFD_PAGEOBJ_PATH)
        static_cast<COFD_PathObject*>(object)->SetFill(fill);
}

void SetPageObjectFillMode(COFD_PageObject* object, CA_FillMode mode) {
    if (object && object->GetType() == OFD_PAGEOBJ_PATH)
        static_cast<COFD_PathObject*>(object)->SetFillMode(mode);
}

namespace {

// Unchecked cast: it relies on CreatePageObjectWrapper pairing OFDImageObject with model objects
// of type OFD_PAGEOBJ_IMAGE.
COFD_ImageObject* Image(COFD_PageObject* object) {
    return static_cast<COFD_ImageObject*>(object);
}

// Id 0 means no resource and is answered without a lookup. An id that is not found, or that names
// a resource of another kind, gives false too.
bool IsMultiMedia(COFD_Document* document, uint32_t id) {
    if (!document || id == 0) return false;
    const COFD_Resource* r = document->GetResourceContainer()->FindResource(id);
    return r && r->GetKind() == OFD_RES_MULTIMEDIA;
}

// Rejects infinities as well as NaN. An empty path passes, since it has no point to fail on.
bool FinitePath(const CCA_Path& path) {
    for (const CA_PathPoint& p : path.Points())
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

}  // namespace

// An id that does not lead to a multimedia resource reads as 0, while the model keeps the stored
// value.
uint32_t OFDImageObject::ResID() const {
    const COFD_ImageObject* image = Image(GetOFDPageObject());
    const uint32_t id = image->GetResourceID();
    return IsMultiMedia(image->GetDocument(), id) ? id : 0;
}

// An unsuitable id is not refused: it is stored as 0, which drops the previous reference, and the
// object is still marked modified.
void OFDImageObject::SetResID(uint32_t id) {
    COFD_ImageObject* image = Image(GetOFDPageObject());
    image->SetResourceID(IsMultiMedia(image->GetDocument(), id) ? id : 0);
    MarkPageObjectModified(this);
}

void OFDImageObject::SetImageSize(float width, float height) {
    if (!std::isfinite(width) || !std::isfinite(height)) {
        CA_LogWarning("quire::OFDImageObject::SetImageSize: not a number; nothing changes");
        return;
    }
    COFD_PageObject* image = GetOFDPageObject();
    const CCA_GRect old = image->GetBoundary();
    // The top left corner stays and the other two edges move. With a boundary of (10, 20, 60, 50),
    // a size of 100 by 40 gives (10, 20, 110, 60).
    image->SetBoundary({old.left, old.top, old.left + width, old.top + height});
    // The matrix is replaced, not multiplied, so an earlier rotation or mirroring is lost. The new
    // one maps the unit square onto the resized box.
    image->SetCTM(CCA_Matrix::Scaling(width, height));
    MarkPageObjectModified(this);
}

bool OFDPathObject::IsStroke() const {
    return PageObjectIsStroke(GetOFDPageObject());
}
bool OFDPathObject::IsFill() const {
    return PageObjectIsFill(GetOFDPageObject());
}
CA_FillMode OFDPathObject::FillMode() const {
    return PageObjectFillMode(GetOFDPageObject());
}
// The points are relative to the boundary's top left corner and are given before the CTM is
// applied.
CCA_Path OFDPathObject::PathData() const {
    return static_cast<const COFD_PathObject*>(GetOFDPageObject())->GetPath();
}
void OFDPathObject::SetStroke(bool stroke) {
    SetPageObjectStroke(GetOFDPageObject(), stroke);
    MarkPageObjectModified(this);
}
void OFDPathObject::SetFill(bool fill) {
    SetPageObjectFill(GetOFDPageObject(), fill);
    MarkPageObjectModified(this);
}
void OFDPathObject::SetFillMode(CA_FillMode mode) {
    // An enum can hold a number outside its named values, so the range is checked before anything
    // reaches the model.
    if (mode < CA_FILL_NONE || mode > CA_FILL_EVENODD) {
        CA_LogWarning("quire::OFDPathObject::SetFillMode: no fill rule %d; nothing changes",
                      static_cast<int>(mode));
        return;
    }
    SetPageObjectFillMode(GetOFDPageObject(), mode);
    MarkPageObjectModified(this);
}

// The caller's points are taken relative to the present top left corner of the boundary. Fitting
// may move that corner, so PathData can then return shifted points for the same place on the page.
void OFDPathObject::SetPathData(const CCA_Path& path) {
    if (!FinitePath(path)) {
        CA_LogWarning("quire::OFDPathObject::SetPathData: not a number; nothing changes");
        return;
    }
    auto* model = static_cast<COFD_PathObject*>(GetOFDPageObject());
    const CCA_GRect& b = model->GetBoundary();
    // The origin is copied out of b here, before SetBoundary runs, so the fit works from the old
    // corner.
    FittedPath fitted =
        FitPathToBoundary(path, {b.left, b.top}, model->GetLineWidth(), model->GetLineCap(),
                          model->GetLineJoin(), model->GetMiterLimit());
    // Boundary and path belong together: the path was shifted by exactly what the corner moved, so
    // setting one without the other would displace the drawing.
    model->SetBoundary(fitted.boundary);
    model->SetPath(fitted.path);
    MarkPageObjectModified(this);
}

uint32_t OFDCompositeObject::GraphicUnitID() const {
    return static_cast<const COFD_CompositeObject*>(GetOFDPageObject())
        ->GetCompositeGraphicUnitID();
}

namespace {
const COFD_PageBlock* Block(const COFD_PageObject* object) {
    return static_cast<const COFD_PageBlock*>(object);
}
}  // namespace

int OFDBlockObject::PageObjectCount() const {
    return Block(GetOFDPageObject())->GetPageObjectCount();
}

// Ownership of the wrapper passes to the caller through release(). Repeated calls make separate
// wrappers over the same model child, and a null child gives null.
IG_PageObject* OFDBlockObject::PageObjectByID(uint32_t id) const {
    return CreatePageObjectWrapper(GetOFDAppearance(),
                                   Block(GetOFDPageObject())->GetPageObjectByID(id))
        .release();
}

IG_PageObject* OFDBlockObject::PageObject(int index) const {
    return CreatePageObjectWrapper(GetOFDAppearance(),
                                   Block(GetOFDPageObject())->GetPageObject(index))
        .release();
}

}  // namespace quire
