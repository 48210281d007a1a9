// Copying page objects from a page of one document onto a page of another (or the same):
// each copy gets a new ID from the target document and the resources it refers to (fonts,
// draw parameters, colour spaces, media, composite units) are copied once per merger.
#pragma once

#include <memory>

class COFD_Actions;
class COFD_Color;
class COFD_Document;
class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;
class COFD_TextObject;

namespace quire {

class OFDMerger;

// Actions of the source document already copied into the target: a Goto names the copy of
// its page, and is dropped when that page was not copied along; a GotoA names the copy of its
// attachment, and is dropped when the attachment does not come along; sounds and movies name
// the copies of their media.
void CopyActions(OFDMerger& merger, COFD_Document* source, COFD_Actions* actions);
// Gives an object already copied into the target a new ID, then copies its common parts.
void CopyObjectWithNewID(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                         COFD_PageObject* object);
// The common parts of an object already copied into the target: draw parameter, fill and
// stroke colours, actions and clip areas.
void CopyPageObjectBase(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                        COFD_PageObject* object);
// A new image or video object for the target, its media copied; null when the source names
// no media.
std::unique_ptr<COFD_PageObject> CopyImageObject(OFDMerger& merger, COFD_Page* target,
                                                 COFD_Page* source, const COFD_PageObject* object);
// CopyImageObject for a video, with the colour of its border.
std::unique_ptr<COFD_PageObject> CopyObjectWithBorder(OFDMerger& merger, COFD_Page* target,
                                                      COFD_Page* source,
                                                      const COFD_PageObject* object);
// A composite object already copied into the target: new ID, common parts, graphic unit.
void CopyCompositeObject(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                         COFD_PageObject* object);
// A text object already copied into the target: new ID, common parts, font.
void CopyTextObject(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                    COFD_TextObject* object);
// A colour already copied into the target: colour space, pattern cell, shading colours.
void CopyColorResources(OFDMerger& merger, COFD_Page* target, COFD_Page* source, COFD_Color* color);
// A copy for the target of one object of the source, by kind; null for media the source
// does not name.
std::unique_ptr<COFD_PageObject> CopyPageObject(OFDMerger& merger, COFD_Page* target,
                                                COFD_Page* source, const COFD_PageObject* object);
// Appends copies of the source block's objects to the target block, in order, by kind.
void CopyPageBlock(OFDMerger& merger, COFD_Page* target, COFD_Page* source,
                   COFD_PageBlock* targetBlock, const COFD_PageBlock* sourceBlock, int flags);

}  // namespace quire
