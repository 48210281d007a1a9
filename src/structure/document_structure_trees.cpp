// Building a document's outline, bookmark and custom-tag trees again after their model changed
// underneath them.
#include "src/model/document.h"

namespace quire {

void OFDDocument::RenewStructureTrees() {
    // A tree built before the change would not show it; its nodes still point into entries
    // that exist, so they are kept rather than freed under a host that holds one.
    if (outline_root_) retired_trees_.push_back(std::move(outline_root_));
    if (bookmark_root_) retired_trees_.push_back(std::move(bookmark_root_));
    for (std::unique_ptr<G_TreeNode>& node : custom_tag_nodes_)
        if (node) retired_trees_.push_back(std::move(node));
    custom_tag_nodes_.clear();
    CustomTagHitsChanged(0);
}

}  // namespace quire
