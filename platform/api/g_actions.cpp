/*
 * Frees and deep-copies arrays of owned action pointers.
 */
#include "platform/api/g_actions.h"

void G_ReleaseActions(CCA_ArrayTemplate<G_Action*>& actions) {
    for (G_Action* a : actions)
        delete a;
    actions.RemoveAll();
}

CCA_ArrayTemplate<G_Action*> G_CloneActions(const CCA_ArrayTemplate<G_Action*>& actions) {
    CCA_ArrayTemplate<G_Action*> out;
    // Null entries are skipped, so the copy may be shorter.
    for (const G_Action* a : actions)
        if (a) out.Add(a->Clone().release());
    return out;
}
