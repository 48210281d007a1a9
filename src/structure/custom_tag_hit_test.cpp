// Which custom-tag item lies under a point of a page. Each page keeps a record of the item
// nodes that refer to its objects, built on its first hit test; a change to the tags or to
// the page's objects makes it stale, and a stale record is rebuilt before it is read.
#include <algorithm>

#include "platform/api/g_custom_tag_values.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

// A node without data, such as a tag's root, or with data of another kind gives false, so each
// node put in a record carries a G_CustomTagItem. GetTreeNodeByCacheTreeNode relies on that for
// its unchecked static_cast.
bool RefersToPage(const G_TreeNode& node, uint32_t pageID) {
    const auto* item = dynamic_cast<const G_CustomTagItem*>(node.NodeData());
    if (!item) return false;
    auto hold = item->objectRefs.Lock();
    return std::any_of(item->objectRefs.begin(), item->objectRefs.end(),
                       [pageID](const G_PageObjRef& ref) { return ref.pageID == pageID; });
}

// The page's own page: the library's, of this document, loaded.
OFDPage* OwnPage(IG_Page* page, const OFDDocument* document) {
    auto* own = dynamic_cast<OFDPage*>(page);
    return own && own->GetOFDDocument() == document && own->GetOFDPage() ? own : nullptr;
}

}  // namespace

// A pageID of 0 marks the records of all pages. Nothing is rebuilt here: a marked record stays in
// the list until the next hit test on its page, and its node pointers must not be followed
// meanwhile, as their nodes may be gone.
void OFDDocument::CustomTagHitsChanged(uint32_t pageID) {
    for (CacheTreeNode& record : custom_tag_hits_)
        if (pageID == 0 || record.pageID == pageID) record.stale = 1;
}

bool OFDDocument::CustomTagByPoint(IG_Page* page, float x, float y, G_TreeNode*& node,
                                   G_PageObjInfo*& info) {
    TraceEntry("quire::OFDDocument::CustomTagByPoint");
    node = nullptr;
    info = nullptr;
    OFDPage* own = OwnPage(page, this);
    if (!own) return false;
    const uint32_t pageID = own->PageID();
    // The first pass may find no record, or a stale one, and builds it; the second reads what was
    // built. The bound ends the search should building leave nothing usable.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto record =
            std::find_if(custom_tag_hits_.begin(), custom_tag_hits_.end(),
                         [pageID](const CacheTreeNode& r) { return r.pageID == pageID; });
        if (record != custom_tag_hits_.end() && !record->stale)
            return GetTreeNodeByCacheTreeNode(page, *record, x, y, node, info);
        BuildCacaheCustomTag(page);
    }
    return false;
}

void OFDDocument::BuildCacaheCustomTag(IG_Page* page) {
    TraceEntry("quire::OFDDocument::BuildCacaheCustomTag");
    OFDPage* own = OwnPage(page, this);
    if (!own) return;
    const uint32_t pageID = own->PageID();
    // Only stale records are dropped, so this is to be called when the page has no fresh one: a
    // second record would land behind the first, where find_if does not reach it.
    std::erase_if(custom_tag_hits_,
                  [pageID](const CacheTreeNode& r) { return r.pageID == pageID && r.stale; });
    CacheTreeNode record;
    record.pageID = pageID;
    std::vector<const G_TreeNode*> stack;
    for (int i = 0; i < CustomTagsCount(); ++i) {
        // Trees are made on demand, so a first hit test may read the tag files. A tag without a
        // tree is left out of the record until something marks it stale.
        const G_TreeNode* root = CustomTag(i);
        if (!root) continue;
        // Depth first, a node before its children, the children in order.
        stack.assign(1, root);
        while (!stack.empty()) {
            const G_TreeNode* n = stack.back();
            stack.pop_back();
            if (RefersToPage(*n, pageID)) record.nodes.push_back(const_cast<G_TreeNode*>(n));
            // Children go on the stack last to first so that they come off in order: for children
            // 0, 1 and 2, child 0 is popped first and its whole subtree is done before child 1.
            for (int c = n->ChildCount() - 1; c >= 0; --c)
                stack.push_back(n->Child(c));
        }
    }
    // A record without nodes is kept too; it spares a page no tag refers to from another walk over
    // the trees.
    custom_tag_hits_.push_back(std::move(record));
}

bool OFDDocument::GetTreeNodeByCacheTreeNode(IG_Page* page, const CacheTreeNode& record, float x,
                                             float y, G_TreeNode*& node, G_PageObjInfo*& info) {
    node = nullptr;
    info = nullptr;
    OFDPage* own = OwnPage(page, this);
    if (!own || record.stale || !own->GetOFDPage()->ParseContents()) return false;
    const COFD_Page* model = own->GetOFDPage();
    // The first match in record order wins, so an item is preferred to its descendants, and an
    // earlier tag to a later one, when both refer to an object under the point.
    for (G_TreeNode* n : record.nodes) {
        const auto* item = static_cast<const G_CustomTagItem*>(n->NodeData());
        auto hold = item->objectRefs.Lock();
        for (const G_PageObjRef& ref : item->objectRefs) {
            if (ref.pageID != record.pageID) continue;
            for (uint32_t id : ref.objectIDs) {
                const COFD_PageObject* object = model->GetPageObjectByID(id);
                if (!object || !object->GetBoundary().Contains(x, y)) continue;
                // An object without an outline cannot be shown as the hit.
                info = BuildGPageObj(own->PageIndex(), object);
                if (!info) continue;
                // The node stays the tree's, while info was released by BuildGPageObj and passes
                // to the caller to free.
                node = n;
                return true;
            }
        }
    }
    return false;
}

G_PageObjInfo* OFDDocument::BuildGPageObj(int pageIndex, const COFD_PageObject* object) {
    if (!object || object->GetType() < OFD_PAGEOBJ_IMAGE || object->GetType() > OFD_PAGEOBJ_BLOCK ||
        object->GetType() == OFD_PAGEOBJ_COMPOSITE)
        return nullptr;
    auto info = std::make_unique<G_PageObjInfo>();
    info->pageIndex = static_cast<uint32_t>(std::max(pageIndex, 0));
    // One bit for each kind: a kind of value 3 gives 1 << 2, which is 4.
    info->type = 1u << (object->GetType() - 1);
    const CCA_GRect& box = object->GetBoundary();
    if (object->GetType() == OFD_PAGEOBJ_PATH) {
        info->outline = static_cast<const COFD_PathObject*>(object)->GetPath();
        // A path's points are relative to its boundary's corner, so the object's matrix comes
        // first and the shift to the corner after it. With an identity matrix and a box at (10,
        // 20), point (2, 3) becomes (12, 23).
        CCA_Matrix toPage = object->GetCTM();
        toPage.Translate(box.left, box.top);
        info->outline.Transform(toPage);
    } else {
        info->outline.AppendRect(box);
    }
    return info.release();
}

}  // namespace quire
