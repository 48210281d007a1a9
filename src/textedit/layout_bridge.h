// The layout bridge: the one road from styled text to text objects. Text units are laid out
// in a rectangle by the layout engine and written as text objects into an appearance (a
// layer, an annotation's or a form object's appearance), and the placed characters come back
// as paragraph data; paragraph data turns into text units again for a rewrite.
//
// Coordinates: rect and the paragraph data are in the caller's space (the page), origin is
// the corner of the appearance's own space in it ((0, 0) for a page layer).
#pragma once

#include "platform/api/g_text_values.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_shared_ptr.h"

namespace quire {

// Lays the units out in rect with the options (the "OFDLayout" keys, "LayoutType",
// "RunTime"; null is "{}"), writes one text object per run of one style into the appearance
// and appends each to outObjects; para is replaced by the placed characters, one run per
// line, each record naming the object it went into. With a "LayoutType" other than
// "OFDLayout" the characters of para are written where they stand and units are not read.
// Text objects are run-time objects, never saved, unless "RunTime" is false.
// False, with nothing written and para as it was, for a null appearance, options of the
// wrong form, a rectangle or origin that is not finite, and with the engine an empty
// rectangle or a font size that is negative or not a number; false also when the appearance
// refused an object (those written before it stay). An empty unit list writes nothing and
// is true.
bool LayoutTextUnits(CCA_ObjArrayTemplate<G_TextUnit> units, const CCA_GRect& rect,
                     CC_TextParagraphData& para, CCA_ArrayTemplate<IG_PageObject*>& outObjects,
                     IG_Appearance* appearance, const CCA_GPoint& origin,
                     QVSharedPtr<const QVJson> options);

// Appends one unit per stretch of characters of one run that agree in font name, colour,
// font size and weight (slant is not compared; a bold record without a weight of its own
// is weight 700). A unit never spans two runs.
void ParagraphDataToTextUnits(const CC_TextParagraphData& para,
                              CCA_ObjArrayTemplate<G_TextUnit>& units);

// Reads every text object of the appearance back into para (one run per object, records in
// the caller's space) and appends the objects read to objects. Objects whose font the
// document cannot give are skipped with a log line.
void GetParagraphCharacterData(IG_Appearance* appearance, CC_TextParagraphData& para,
                               CCA_ArrayTemplate<IG_PageObject*>& objects,
                               const CCA_GPoint& origin);

// Moves para by -d: its box, every run's box and every record's box and origin.
void OffsetTextRuns(CC_TextParagraphData& para, const CCA_GPoint& d);

}  // namespace quire
