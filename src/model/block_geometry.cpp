/*
 * Transforms the objects of a block in passes: each one is transformed about a common point taken
 * from the union of their boxes, the union is measured again, and the objects are shifted so that
 * it starts at 0,0. The shift taken out of the objects goes into the returned boundary.
 */
#include "src/model/block_geometry.h"

#include <algorithm>

#include "platform/ofd/content/ofd_page_block.h"
#include "src/model/page_object_geometry.h"

namespace quire {

namespace {

// The union of the block's objects' Boundaries; empty for a block without objects.
CCA_GRect ContentUnion(const COFD_PageBlock* block) {
    CCA_GRect u;
    bool any = false;
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const CCA_GRect& b = block->GetPageObject(i)->GetBoundary();
        if (!any) {
            u = b;
            any = true;
        } else {
            u.Union(b);
        }
    }
    return u;
}

}  // namespace

CCA_GRect TransformBlockContent(COFD_PageBlock* block, const CCA_GRect& boundary,
                                const CCA_Matrix& m, G_OperateLocationType where) {
    if (!block || block->GetPageObjectCount() == 0) return boundary;
    // Computed once, before any object changes, because the objects must share one fixed point to
    // keep their arrangement.
    const CCA_GPoint p = OperateOrigin(ContentUnion(block), where);
    for (int i = 0; i < block->GetPageObjectCount(); ++i)
        TransformPageObject(block->GetPageObject(i), m, p);
    const CCA_GRect n = ContentUnion(block);
    // With a boundary corner at 10,20 and a new box from -5,-5 to 15,15, the result runs from 5,15
    // to 25,35. The loop below then adds 5 to both coordinates of each object, so on the page they
    // stay where the transform put them.
    CCA_GRect moved = n;
    moved.Offset(boundary.left, boundary.top);
    // The content starts again at the owner's origin.
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        COFD_PageObject* object = block->GetPageObject(i);
        CCA_GRect ob = object->GetBoundary();
        ob.Offset(-n.left, -n.top);
        object->SetBoundary(ob);
    }
    return moved;
}

}  // namespace quire
