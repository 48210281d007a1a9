// Merging the parts of a source document that live outside its pages (metadata, forms,
// signatures, outlines, attachments, bookmarks, custom tags) into the target of a merge,
// after its pages were copied; page and object IDs go through the merger's ID map.
#pragma once

class IG_Document;

namespace quire {

class OFDMerger;

// Runs each part its option switches on, in the order above, with one progress step after
// each; stops at the first part that fails. False on failure or cancel (the merger's error
// code says which). overwrite: a bookmark of the source replaces one of the same name.
bool MergeDocumentParts(OFDMerger& merger, IG_Document* source, bool overwrite);

}  // namespace quire
