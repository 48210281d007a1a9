// The routines every mutator of the wrapper objects ends with. Each sets the modified flag of
// the model object saved as the part that changed, then the model package's modified state,
// so that IsModified of page, document and package tell what a flush would write and a flush
// writes only the parts that changed: a page change leaves "Document.xml" as it is stored
// (the model marks it itself when the page needs a raised MaxUnitID). The flushes clear the
// flags.
#pragma once

class IG_PageObject;

namespace quire {

class OFDPackage;
class OFDDocument;
class OFDPage;
class OFDLayer;
class OFDAppearance;

// Only the package's modified state.
void MarkPackageModified(OFDPackage* package);
// The model document, then its package.
void MarkDocumentModified(OFDDocument* document);
// The page's part, then its package.
void MarkPageModified(OFDPage* page);
// The layer's appearance, as MarkAppearanceModified.
void MarkLayerModified(OFDLayer* layer);
// By the appearance's owner, first match wins: a form object or an annotation (whose parts
// are their own lists' business), the page's content, or the page object whose pattern cell
// the appearance is; then the appearance's document and package.
void MarkAppearanceModified(OFDAppearance* appearance);

// Nothing for a run-time object; otherwise its appearance, as MarkAppearanceModified.
void MarkPageObjectModified(IG_PageObject* object);

}  // namespace quire
