// Copying a whole page of one document onto an empty page of another: its boxes, rotation,
// layers (with their types and draw parameters) and objects, its annotations and its
// templates, every copy under a new ID of the target and every resource copied once.
#pragma once

class COFD_Page;

namespace quire {

class OFDMerger;

// Copies the source page onto the target page as the merger's options say (content,
// annotations, templates) and marks the target page modified; the caller writes it.
void MergePageContent(OFDMerger& merger, COFD_Page* target, COFD_Page* source);
// The source page's annotations of kinds Link to Squiggly, into a new annotation file of
// the target page, written into the target document. Seals, signature pens and pencil marks
// stay behind: a seal belongs with its signature.
void MergeAnnotations(OFDMerger& merger, COFD_Page* target, COFD_Page* source);
// The source page's templates: each copied once per merge (its content as a page's) and
// named by every target page made from a page that uses it.
void MergePageTemplates(OFDMerger& merger, COFD_Page* target, COFD_Page* source);

}  // namespace quire
