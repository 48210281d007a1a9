// The cover of protected content: rectangles filled in the cover style's colours, and the
// small text helpers the segments share.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "src/security/cover_style.h"

class COFD_Annotation;
class COFD_Document;
class COFD_PageBlock;
class COFD_PathObject;

// A path object filling rect (page millimetres) in the block, whose objects lie in a space
// with its origin at origin: filled and not stroked, in the style's fill colour when its
// fill flag is set and stroke colour when its stroke flag is, at the style's alpha. Its ID
// is the document's next. Returns the object the block now owns.
COFD_PathObject* AddCoverRect(COFD_Document* document, COFD_PageBlock* block, const CCA_GRect& rect,
                              const CCA_GPoint& origin, const CoverStyle& style);
// Every path object directly in the block takes the style's colours and alpha.
void RecolorPageBlock(COFD_Document* document, COFD_PageBlock* block, const CoverStyle& style);
// Colours a cover path: a fill colour (and a stroke colour when given) in the document's RGB
// space, and an alpha.
void PaintCover(COFD_Document* document, COFD_PathObject& path, const uint32_t* fill,
                const uint32_t* stroke, uint8_t alpha);

// Today, as an annotation's LastModDate takes it (a date without time).
CCA_WString AnnotDate();
// A new highlight annotation of subtype "MarkContent" over area, with the document's next ID,
// neither fixed in size nor in turn nor read-only.
std::unique_ptr<COFD_Annotation> NewMarkAnnot(COFD_Document* document, const CCA_GRect& area);
// The rectangles with area, normalised, and their union (empty when there are none).
std::vector<CCA_GRect> NonEmptyRects(const std::vector<CCA_GRect>& rects,
                                     CCA_GRect* area = nullptr);

// Tokens at each ';'; empty tokens are kept, a trailing one only when it is not empty.
std::vector<CCA_String> SplitString(const CCA_String& text, char separator = ';');
std::vector<CCA_WString> SplitString(const CCA_WString& text, char16_t separator = u';');
// One (key, user) pair per user, in order; a user without a key gets an empty one.
std::vector<std::pair<CCA_String, CCA_WString>> ParseNameValuePairs(const CCA_WString& users,
                                                                    const CCA_String& keys);

// Wide text in the local code page, as annotation parameters hold it; and back.
CCA_String ToLocalText(const CCA_WString& text);
CCA_WString FromLocalText(const CCA_String& text);
