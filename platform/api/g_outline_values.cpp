/*
 * Makes deep copies of outline items: each copy clones the actions, because every item releases
 * its own in its destructor and a shared action would be released twice.
 */
#include "platform/api/g_outline_values.h"

G_OutlineItem::G_OutlineItem(const G_OutlineItem& other)
    : G_NodeData(other),
      title(other.title),
      storedTitle(other.storedTitle),
      childCount(other.childCount),
      expanded(other.expanded),
      actions(G_CloneActions(other.actions)) {}

G_OutlineItem& G_OutlineItem::operator=(const G_OutlineItem& other) {
    // Without this check, self-assignment would release the actions before cloning them.
    if (this == &other) return *this;
    title = other.title;
    storedTitle = other.storedTitle;
    childCount = other.childCount;
    expanded = other.expanded;
    G_ReleaseActions(actions);
    actions = G_CloneActions(other.actions);
    return *this;
}
