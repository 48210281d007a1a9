// The geometry of model page objects: their content, page and clip boxes, the transform
// that scales and rotates an object about a page point, and the point-near-rectangle test.
//
// A Boundary is in page space (the parent block's space for nested and clip objects); the
// CTM maps the content (path points, glyph positions, the unit square of an image) into the
// space whose origin is the Boundary's top-left corner.
#pragma once

#include <memory>

#include "platform/api/g_values.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_path.h"

class COFD_Clips;
class COFD_Document;
class COFD_PageObject;
class COFD_TextObject;

namespace quire {

// In content space. Text: the union of its glyph boxes, or (0, 0, width, height) of the
// Boundary without glyphs; path: its bounding box widened to reach the content origin
// (plain: the bare bounding box); image: the unit square; anything else: empty.
CCA_GRect ContentBox(const COFD_PageObject* object, bool plain = false);
// The content in page space, cut by the Boundary and by the clip box; empty when it lies
// outside either.
CCA_GRect PageObjectPageBox(const COFD_PageObject* object);
// The union of the object's clip areas in page space; the Boundary without clips.
CCA_GRect ClipBox(const COFD_PageObject* object);
// Applies the linear part of m to the object about the page point p: the Boundary becomes
// the transformed content box and the content sits centred in it. Content reaching more than
// 0.1 mm beyond the old Boundary is first clipped to it, so that what was hidden stays so.
void TransformPageObject(COFD_PageObject* object, const CCA_Matrix& m, const CCA_GPoint& p);
// The point of box an operation keeps in place: a corner, the middle of an edge, or the centre
// (G_OperateLocation_Center and any value that names no place).
CCA_GPoint OperateOrigin(const CCA_GRect& box, G_OperateLocationType where);
// A clip set of one filled rectangle, given in the space of the Boundary of the object that
// takes it.
std::unique_ptr<COFD_Clips> RectClip(COFD_Document* document, const CCA_GRect& rect);
// Whether p lies within t of the rectangle (its corners rounded); strict comparisons.
bool IsPointNearRect(const CCA_GRect& rect, const CCA_GPoint& p, float t);
// The glyph outlines of a text object in its content space; empty without a usable font.
CCA_Path TextObjectOutline(const COFD_TextObject* text);

}  // namespace quire
