// Conversion between the interfaces' actions (G_Action and its kinds) and the model's, for
// every owner of actions: documents, pages, annotations, form objects, page objects and
// outline entries. Kinds outside 1 to 10 are skipped both ways.
#pragma once

#include "platform/api/g_actions.h"
#include "platform/ofd/content/ofd_actions.h"

class COFD_Document;

namespace quire {

// Appends one model action per interface action, in order; nothing for a null target. With
// a document, a destination that gives a page index but no page ID is given that page's ID.
void ActionArrayToModel(const CCA_ArrayTemplate<G_Action*>& actions, COFD_Actions* target,
                        const COFD_Document* document = nullptr);
// Appends one new interface action (owned by the caller) per model action, in order. With a
// document, a destination whose page index is not known takes it from its page ID.
void ModelToActionArray(const COFD_Actions* source, CCA_ArrayTemplate<G_Action*>& out,
                        const COFD_Document* document = nullptr);

// Destinations, as Goto actions and bookmarks carry them. The model keeps only the sides that
// the destination's type uses or that are not 0, so what a file leaves out stays out.
COFD_Dest DestToModel(const G_Dest& dest, const COFD_Document* document = nullptr);
G_Dest DestFromModel(const COFD_Dest& dest, const COFD_Document* document = nullptr);

}  // namespace quire
