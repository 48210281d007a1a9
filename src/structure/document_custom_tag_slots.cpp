// Custom tags of a document: counting, adding and removing them, their trees, and the
// objects an item refers to as regions to highlight. Export and the hit test have files of
// their own.
#include "platform/api/g_custom_tag_values.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_xml_node.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/structure/custom_tag_node.h"
#include "src/structure/custom_tag_objects.h"

namespace quire {

int OFDDocument::CustomTagsCount() {
    TraceEntry("quire::OFDDocument::CustomTagsCount");
    if (!custom_tag_nodes_.empty()) return static_cast<int>(custom_tag_nodes_.size());
    COFD_CustomTags* tags = document_ ? document_->GetCustomTags() : nullptr;
    if (!tags) return 0;
    custom_tag_nodes_.resize(static_cast<size_t>(tags->GetCount()));
    return tags->GetCount();
}

G_TreeNode* OFDDocument::CustomTag(int index) {
    TraceEntry("quire::OFDDocument::CustomTag");
    if (index < 0 || index >= CustomTagsCount()) return nullptr;
    std::unique_ptr<G_TreeNode>& slot = custom_tag_nodes_[static_cast<size_t>(index)];
    // A tag whose file cannot be read has no tree; it is tried again on the next call.
    if (!slot)
        slot = OFDCustomTagNode::MakeRoot(this, document_->GetCustomTags()->GetCustomTag(index));
    return slot.get();
}

CCA_String OFDDocument::CustomTagType(int index) {
    TraceEntry("quire::OFDDocument::CustomTagType");
    COFD_CustomTags* tags = document_ ? document_->GetCustomTags() : nullptr;
    COFD_CustomTag* tag = tags ? tags->GetCustomTag(index) : nullptr;
    return tag ? CCA_String(tag->GetType()) : CCA_String();
}

bool OFDDocument::AddCustomTag(const char* name, const char* a, const char* b, const char* c) {
    TraceEntry("quire::OFDDocument::AddCustomTag");
    if (!document_ || !name) {
        CA_LogError("Create customtag fail");
        return false;
    }
    const int index = CustomTagsCount();
    if (!document_->GetCustomTags()) {
        CA_LogInfo("Need create customtags");
        if (!document_->CreateCustomTags()) {
            CA_LogError("Create customtags fail");
            return false;
        }
    }
    std::string reason;
    COFD_CustomTag* tag = document_->GetCustomTags()->AddCustomTag(CA_UTF8ToWide(name), a ? a : "",
                                                                   b ? b : "", c ? c : "", reason);
    if (!tag) {
        CA_LogWarning("Custom tag \"%.64s\" refused: %s", name, reason.c_str());
        CA_LogError("Create customtag fail");
        return false;
    }
    // The references and data the tag's items will hold are the standard's elements.
    tag->GetRootItem()->DeclareNamespace(OFD_kPrefix, std::string(kCA_OFDNamespace));
    custom_tag_nodes_.insert(custom_tag_nodes_.begin() + index,
                             OFDCustomTagNode::MakeRoot(this, tag));
    MarkCustomTagModified(tag->GetRootItem());
    CustomTagHitsChanged(0);
    return true;
}

bool OFDDocument::RemoveCustomTag(int index) {
    TraceEntry("quire::OFDDocument::RemoveCustomTag");
    COFD_CustomTags* tags = document_ ? document_->GetCustomTags() : nullptr;
    if (index < 0 || !tags || index >= CustomTagsCount()) return false;
    // The tree goes before its tag: its nodes point into the tag's file.
    custom_tag_nodes_.erase(custom_tag_nodes_.begin() + index);
    CustomTagHitsChanged(0);
    tags->RemoveCustomTag(index);
    MarkPackageModified(package_);
    return true;
}

bool OFDDocument::ImportCustomTag(ICA_StreamReader*) {
    TraceEntry("quire::OFDDocument::ImportCustomTag");
    // Importing a tag from a stream is not offered: the call refuses it and reads nothing.
    return false;
}

CCA_ArrayTemplate<G_PageObjInfo*> OFDDocument::HighLightRegions(const G_CustomTagItem* item) {
    TraceEntry("quire::OFDDocument::HighLightRegions");
    CCA_ArrayTemplate<G_PageObjInfo*> out;
    if (!item || !document_) return out;
    TaggedPages pages(this);
    auto hold = item->objectRefs.Lock();
    for (const G_PageObjRef& ref : item->objectRefs) {
        const COFD_Page* page = pages.Page(ref.pageID);
        if (!page) continue;
        const int pageIndex = pages.PageIndex(ref.pageID);
        for (uint32_t id : ref.objectIDs)
            if (const COFD_PageObject* object = page->GetPageObjectByID(id))
                if (G_PageObjInfo* info = BuildGPageObj(pageIndex, object)) out.Add(info);
    }
    return out;
}

}  // namespace quire
