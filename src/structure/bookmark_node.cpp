#include "src/structure/bookmark_node.h"

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_bookmarks.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/action_conversion.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"

namespace quire {

OFDBookmarkNode::OFDBookmarkNode(OFDDocument* document, COFD_Bookmarks* bookmarks)
    : G_TreeNode(std::make_unique<G_Bookmark>()), document_(document), bookmarks_(bookmarks) {
    for (int i = 0; i < bookmarks_->GetCount(); ++i)
        AddSubNode(std::unique_ptr<OFDBookmarkNode>(new OFDBookmarkNode(document, bookmarks, i)));
}

OFDBookmarkNode::OFDBookmarkNode(OFDDocument* document, COFD_Bookmarks* bookmarks, int index)
    : G_TreeNode(std::make_unique<G_Bookmark>()), document_(document), bookmarks_(bookmarks) {
    CCA_WString name;
    COFD_Dest dest;
    if (!bookmarks_->GetBookmark(index, name, dest)) return;
    G_Bookmark* data = Bookmark();
    data->name = CA_WideToUTF8(name);
    data->storedName = data->name;
    data->dest = DestFromModel(dest, Model());
}

OFDBookmarkNode::~OFDBookmarkNode() = default;

COFD_Document* OFDBookmarkNode::Model() const {
    return document_ ? document_->GetOFDDocument() : nullptr;
}

G_TreeNode* OFDBookmarkNode::InsertChild(int index, const G_NodeData* data) {
    const auto* bookmark = dynamic_cast<const G_Bookmark*>(data);
    if (Parent() || !bookmark) return nullptr;
    if (index < 0 || index > ChildCount()) index = ChildCount();
    if (!bookmarks_->InsertBookmark(index, CA_UTF8ToWide(bookmark->name.c_str()),
                                    DestToModel(bookmark->dest, Model())))
        return nullptr;
    MarkDocumentModified(document_);
    return InsertSubNode(
        index, std::unique_ptr<OFDBookmarkNode>(new OFDBookmarkNode(document_, bookmarks_, index)));
}

bool OFDBookmarkNode::RemoveChild(int index) {
    if (Parent() || !bookmarks_->RemoveBookmark(index)) return false;
    RemoveSubNode(index);
    MarkDocumentModified(document_);
    return true;
}

void OFDBookmarkNode::ApplyNodeData(const G_NodeData* data) {
    const auto* bookmark = dynamic_cast<const G_Bookmark*>(data);
    if (Level() != 1 || !bookmark) return;
    // By position, not by name: names in real files are not always unique.
    const int index = Index();
    if (!bookmarks_->RenameBookmark(index, CA_UTF8ToWide(bookmark->name.c_str()))) {
        CA_LogWarning("Bookmark \"%s\" cannot be renamed to \"%s\": empty or taken",
                      Bookmark()->name.c_str(), bookmark->name.c_str());
        return;
    }
    bookmarks_->SetBookmarkDest(index, DestToModel(bookmark->dest, Model()));
    if (bookmark != Bookmark()) SetNodeData(std::make_unique<G_Bookmark>(*bookmark));
    Bookmark()->storedName = Bookmark()->name;
    MarkDocumentModified(document_);
}

}  // namespace quire
