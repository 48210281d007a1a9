// Outlines and bookmarks of a document, and outlines generated from its text.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDDocument::CreateOutlines() {
    IG_NotImplemented("quire::OFDDocument::CreateOutlines");
    return false;
}

G_TreeNode* OFDDocument::Outlines() {
    IG_NotImplemented("quire::OFDDocument::Outlines");
    return nullptr;
}

bool OFDDocument::GenerateOutlines() {
    IG_NotImplemented("quire::OFDDocument::GenerateOutlines");
    return false;
}

bool OFDDocument::CreateBookmarks() {
    IG_NotImplemented("quire::OFDDocument::CreateBookmarks");
    return false;
}

G_TreeNode* OFDDocument::Bookmarks() {
    IG_NotImplemented("quire::OFDDocument::Bookmarks");
    return nullptr;
}

}  // namespace quire
