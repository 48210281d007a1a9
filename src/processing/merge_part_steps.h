// The document-level parts of a merge that live in files of their own: each copies one part
// of the source into the merger's target, with its progress steps; false on failure or
// cancel. A source without the part succeeds without changes.
#pragma once

class IG_Document;

namespace quire {

class OFDMerger;

// Fields of the merged pages, with the styles and data lists they name, in new forms.
bool MergeForms(OFDMerger& merger, IG_Document* source, bool overwrite);
// Signatures over at least one merged page, kept as the source signed them.
bool MergeSignatures(OFDMerger& merger, IG_Document* source, bool overwrite);
// Custom tags, their references moved to the merged pages and objects.
bool MergeCustomTags(OFDMerger& merger, IG_Document* source, bool overwrite);

}  // namespace quire
