// Outlines and bookmarks of a document (outlines generated from its text are in
// src/structure/outline_generation.cpp).
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/structure/bookmark_node.h"
#include "src/structure/outline_node.h"

namespace quire {

// An existing outline makes this fail without touching it; GenerateOutlines calls it for just that
// answer when the document already has one.
bool OFDDocument::CreateOutlines() {
    TraceEntry("quire::OFDDocument::CreateOutlines");
    if (!document_) {
        CA_LogError("Create outlines fail");
        return false;
    }
    if (document_->GetOutlines()) {
        CA_LogWarning("Already has outlines");
        return false;
    }
    document_->CreateOutlines();
    MarkDocumentModified(this);
    return true;
}

G_TreeNode* OFDDocument::Outlines() {
    TraceEntry("quire::OFDDocument::Outlines");
    // The tree is built on the first call that finds an outline in the model, then kept. A null
    // result is not remembered, so a call after CreateOutlines succeeds. RenewStructureTrees moves
    // the root away, which makes the next call build a new one.
    if (!outline_root_ && document_ && document_->GetOutlines())
        outline_root_ = std::make_unique<OFDOutlineNode>(this, document_->GetOutlines());
    return outline_root_.get();
}

bool OFDDocument::CreateBookmarks() {
    TraceEntry("quire::OFDDocument::CreateBookmarks");
    if (!document_) {
        CA_LogError("Create bookmarks fail");
        return false;
    }
    if (document_->GetBookmarks()) {
        CA_LogWarning("Already has bookmarks");
        return false;
    }
    document_->CreateBookmarks();
    MarkDocumentModified(this);
    return true;
}

// Built on demand and kept in the same way as the outline's tree; the document owns the root, and
// the caller must not free it.
G_TreeNode* OFDDocument::Bookmarks() {
    TraceEntry("quire::OFDDocument::Bookmarks");
    if (!bookmark_root_ && document_ && document_->GetBookmarks())
        bookmark_root_ = std::make_unique<OFDBookmarkNode>(this, document_->GetBookmarks());
    return bookmark_root_.get();
}

}  // namespace quire
