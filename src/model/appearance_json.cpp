// An appearance to and from JSON: its page objects, in order.
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_writer.h"
#include "src/model/appearance.h"
#include "src/model/page_object_json.h"

namespace quire {
namespace {

// Appearances being written on this thread, one inside the other's pattern cells.
thread_local uint64_t g_writing_depth = 0;

// Ties the count to a scope, so it drops again on each way out of WriteJson, also when an
// exception passes through.
struct DepthGuard {
    DepthGuard() { ++g_writing_depth; }
    ~DepthGuard() { --g_writing_depth; }
};

}  // namespace

QVSharedPtr<QVJson> OFDAppearance::_ToJson() {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

void OFDAppearance::WriteJson(QVJsonWriter& out) {
    out.BeginObject();
    out.Key("PageObjects").BeginArray();
    DepthGuard guard;
    // The guard has counted this appearance already. With a limit of 3, the third appearance in a
    // nest still lists its objects and the fourth gets an empty array, which ends the recursion
    // while the JSON stays well formed.
    if (g_writing_depth > CA_GetLimit(CA_Limit::ContentDepth)) {
        CA_LogWarning(
            "quire::OFDAppearance::ToJson: pattern cells nest deeper than the content "
            "depth limit; written without their objects");
    } else {
        const int count = PageObjectCount();
        for (int i = 0; i < count; ++i) {
            if (IG_PageObject* object = PageObject(i)) out.Json(*object->ToJson());
        }
    }
    out.EndArray();
    out.EndObject();
}

void OFDAppearance::_FromJson(QVSharedPtr<const QVJson> json) {
    if (!json) return;
    std::string why;
    // Runs before anything is removed, so a rejected JSON leaves the old objects in place. The
    // loop below counts on it too, as it reads the Type of each element without a null test.
    if (!CheckAppearanceJson(json->Value(), 0, why)) {
        CA_LogError("quire::OFDAppearance::FromJson: %s; nothing changes", why.c_str());
        return;
    }
    // Goes from the last index down, so a removal does not shift the objects still to be removed.
    for (int i = PageObjectCount() - 1; i >= 0; --i)
        RemovePageObject(i);
    const Json::Value* objects = json->Value().find("PageObjects", "PageObjects" + 11);
    if (!objects) return;
    for (const Json::Value& item : *objects) {
        const Json::Value* type = item.find("Type", "Type" + 4);
        const G_PageObjType kind = PageObjTypeFromString(type->asCString());
        // Index -1 lies outside 0..count and so appends, which keeps the objects in array order.
        IG_PageObject* object = InsertPageObject(kind, -1, false);
        if (!object) {
            CA_LogWarning(
                "quire::OFDAppearance::FromJson: a %s object cannot be made here; "
                "left out",
                PageObjTypeToString(kind));
            continue;
        }
        object->FromJson(std::make_shared<const QVJson>(item));
    }
}

}  // namespace quire
