// Custom tags of a document: adding, removing, exporting, the tag trees and their hit test.
// Not built yet: every slot logs that and returns its empty result.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDDocument::AddCustomTag(const char*, const char*, const char*, const char*) {
    IG_NotImplemented("quire::OFDDocument::AddCustomTag");
    return false;
}

bool OFDDocument::RemoveCustomTag(int) {
    IG_NotImplemented("quire::OFDDocument::RemoveCustomTag");
    return false;
}

bool OFDDocument::ImportCustomTag(ICA_StreamReader*) {
    IG_NotImplemented("quire::OFDDocument::ImportCustomTag");
    return false;
}

bool OFDDocument::ExportCustomTag(int, ICA_StreamWriter*, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::ExportCustomTag");
    return false;
}

int OFDDocument::CustomTagsCount() {
    IG_NotImplemented("quire::OFDDocument::CustomTagsCount");
    return 0;
}

CCA_String OFDDocument::CustomTagType(int) {
    IG_NotImplemented("quire::OFDDocument::CustomTagType");
    return {};
}

G_TreeNode* OFDDocument::CustomTag(int) {
    IG_NotImplemented("quire::OFDDocument::CustomTag");
    return nullptr;
}

CCA_ArrayTemplate<G_PageObjInfo*> OFDDocument::HighLightRegions(const G_CustomTagItem*) {
    IG_NotImplemented("quire::OFDDocument::HighLightRegions");
    return {};
}

bool OFDDocument::CustomTagByPoint(IG_Page*, float, float, G_TreeNode*&, G_PageObjInfo*&) {
    IG_NotImplemented("quire::OFDDocument::CustomTagByPoint");
    return false;
}

}  // namespace quire
