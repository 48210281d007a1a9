// The routines every mutator of the wrapper objects ends with. Each sets the modified flag of
// the model object saved as the part that changed, then the model package's modified state,
// so that IsModified of page, document and package tell what a flush would write and a flush
// writes only the parts that changed: a page change leaves "Document.xml" as it is stored
// (the model marks it itself when the page needs a raised MaxUnitID). The flushes clear the
// flags.
#pragma once

class IG_PageObject;
class COFD_AnnotationPage;
class COFD_Annotations;
class COFD_FormObject;
class COFD_CustomTagItem;

namespace quire {

class OFDPackage;
class OFDDocument;
class OFDPage;
class OFDLayer;
class OFDAppearance;
class OFDAnnot;

// Only the package's modified state.
void MarkPackageModified(OFDPackage* package);
// The model document, then its package.
void MarkDocumentModified(OFDDocument* document);
// The page's part, then its package.
void MarkPageModified(OFDPage* page);
// The annotation file's part unless it is a run-time one, then the page's package. As for a
// page, "Document.xml" is left as it is stored.
void MarkAnnotPageModified(OFDPage* page, COFD_AnnotationPage* annotPage);
// The annotation list's part unless it is the run-time list, then the page's package.
void MarkAnnotListModified(OFDPage* page, COFD_Annotations* list);
// Nothing for a run-time annotation; otherwise the annotation file that holds it (when one
// does) and the package.
void MarkAnnotModified(OFDAnnot* annot);
// The layer's appearance, as MarkAppearanceModified.
void MarkLayerModified(OFDLayer* layer);
// By the appearance's owner, first match wins: a form object (its form file), an annotation
// (the annotation file that holds it), the page's content, or the page object whose pattern
// cell the appearance is; then the appearance's document and package.
void MarkAppearanceModified(OFDAppearance* appearance);
// The form file that holds the form object, when one does: the forms subsystem's part of
// MarkAppearanceModified (src/forms/form_change_tracking.cpp).
void MarkFormAppearanceModified(COFD_FormObject* object);

// Nothing for a run-time object; otherwise its appearance, as MarkAppearanceModified.
void MarkPageObjectModified(IG_PageObject* object);
// The tag file that holds the item, then its package.
void MarkCustomTagModified(COFD_CustomTagItem* item);

}  // namespace quire
