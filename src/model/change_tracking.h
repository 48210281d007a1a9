// The routines every mutator of the wrapper objects ends with. Each sets the modified flag of
// the nearest model object saved as a part of its own, then the model document's flag and the
// model package's modified state, so that IsModified of page, document and package tell what
// a flush would write. The flushes clear the flags.
#pragma once

namespace quire {

class OFDPackage;
class OFDDocument;
class OFDPage;
class OFDLayer;

// Only the package's modified state.
void MarkPackageModified(OFDPackage* package);
// The model document, then its package.
void MarkDocumentModified(OFDDocument* document);
// The page's content, then its document and package.
void MarkPageModified(OFDPage* page);
// The layer's page, as MarkPageModified.
void MarkLayerModified(OFDLayer* layer);

}  // namespace quire
