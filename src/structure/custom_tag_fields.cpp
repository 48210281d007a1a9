#include <map>
#include <string>

#include "platform/api/g_custom_tag_values.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "quire/custom_tags.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/structure/custom_tag_objects.h"

namespace quire {
namespace {

struct FieldWalk {
    TaggedPages pages;
    std::vector<CustomTagField>& out;
};

void CollectLeaves(FieldWalk& walk, const G_TreeNode& node, const std::string& path) {
    std::map<std::string, int> named, seen;
    for (int i = 0; i < node.ChildCount(); ++i)
        if (const auto* item = dynamic_cast<const G_CustomTagItem*>(node.Child(i)->NodeData()))
            ++named[item->name.str()];
    for (int i = 0; i < node.ChildCount(); ++i) {
        const G_TreeNode& child = *node.Child(i);
        const auto* item = dynamic_cast<const G_CustomTagItem*>(child.NodeData());
        if (!item) continue;
        std::string step = item->name.str();
        if (named[step] > 1) step += "[" + std::to_string(++seen[step]) + "]";
        const std::string at = path.empty() ? step : path + "/" + step;
        if (child.ChildCount() > 0) {
            CollectLeaves(walk, child, at);
            continue;
        }
        std::vector<COFD_ObjectRef> refs;
        {
            auto hold = item->objectRefs.Lock();
            for (const G_PageObjRef& ref : item->objectRefs) {
                COFD_ObjectRef r;
                r.page_id = ref.pageID;
                for (uint32_t id : ref.objectIDs)
                    r.object_ids.push_back(id);
                refs.push_back(std::move(r));
            }
        }
        std::vector<CCA_WString> data;
        for (const CCA_String& text : item->objectData)
            data.push_back(CA_UTF8ToWide(text.str()));
        CCA_WString value;
        std::string unused;
        CustomTagItemContent(walk.pages, refs, data, false, value, unused);
        walk.out.push_back({item->name, CCA_String(at), CA_WideToUTF8(value)});
    }
}

}  // namespace

QVErrorCode CustomTagFields(IQVApiContext* context, IG_Document* document, int index,
                            std::vector<CustomTagField>& out) {
    TraceEntry("quire::CustomTagFields");
    out.clear();
    auto fail = [context](QVErrorCode code, const char* message) {
        if (context) context->ReportError(code, message);
        return code;
    };
    if (!document) return fail(QVError::kNullHandleOrStreamLoad, "CustomTagFields: no document");
    auto* own = dynamic_cast<OFDDocument*>(document);
    if (!own)
        return fail(QVError::kUnsupportedDocument,
                    "CustomTagFields: the document is not one the library opened");
    const G_TreeNode* root = own->CustomTag(index);
    if (!root)
        return fail(QVError::kInvalidArgument,
                    "CustomTagFields: the document has no readable custom tag of that index");
    FieldWalk walk{TaggedPages(own), out};
    // The root stands for the tag; its one child is the tag file's root item.
    CollectLeaves(walk, *root, "");
    return QVError::kSuccess;
}

}  // namespace quire
