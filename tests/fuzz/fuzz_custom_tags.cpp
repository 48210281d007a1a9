/*
 * Puts the input bytes in place of the tag part of an otherwise fixed package and takes the result
 * through reading, editing, saving and reopening. PackageWithTagFile builds the archive;
 * FuzzCustomTags reads the tags, re-applies the data of tag 0 and adds an item, reads again,
 * saves, and opens the saved bytes as a second package. The tag count and the node count of tag 0
 * are carried over from the first package to judge the second. A broken expectation ends in
 * std::abort, while values read merely go into a sum for Keep.
 */
#include <pugixml.hpp>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/g_custom_tag_values.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_archive.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/custom_tags.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"
#include "tests/support/tag_package.h"

namespace quire_fuzz {
namespace {

// The node itself counts as one, so a root with two leaf children gives 3. Null gives 0, and the
// loop condition tests node before using it.
int CountNodes(const G_TreeNode* node) {
    int count = 1;
    for (int i = 0; node && i < node->ChildCount(); ++i)
        count += CountNodes(node->Child(i));
    return node ? count : 0;
}

// Parents are visited before their children. The child count is read again on each turn, so a
// child the visitor appends to the current node is walked too. The node must not be null.
void ForEachNode(G_TreeNode* node, const std::function<void(G_TreeNode&)>& visit) {
    visit(*node);
    for (int i = 0; i < node->ChildCount(); ++i)
        ForEachNode(node->Child(i), visit);
}

// Everything a host reads of the tags: their trees and fields, both exports (the rebuilt one
// must be XML), the hit test and the highlight regions of every node.
uint64_t ReadTags(IG_Document& document) {
    uint64_t sum = 0;
    auto replace = QVJsonFactory::CreateObject();
    replace->SetBool("ReplaceObjectRef", true);
    IG_Page* page = document.LoadPage(0);
    for (int t = 0; t < document.CustomTagsCount(); ++t) {
        sum += document.CustomTagType(t).GetLength();
        std::vector<quire::CustomTagField> fields;
        quire::CustomTagFields(&QuietHost(), &document, t, fields);
        for (const auto& f : fields)
            sum += f.path.GetLength() + f.value.GetLength();
        CA_WriterPtr raw(ICA_StreamWriter::CreateMemoryStreamWriter());
        sum += document.ExportCustomTag(t, raw.get(), nullptr);
        CA_WriterPtr rebuilt(ICA_StreamWriter::CreateMemoryStreamWriter());
        if (document.ExportCustomTag(t, rebuilt.get(), replace)) {
            pugi::xml_document xml;
            if (!xml.load_buffer(rebuilt->GetBuffer(), static_cast<size_t>(rebuilt->GetLength())))
                std::abort();
        }
        if (G_TreeNode* root = document.CustomTag(t))
            ForEachNode(root, [&](G_TreeNode& node) {
                // A node without data, or with data of another type, casts to null and is skipped.
                const auto* item = dynamic_cast<const G_CustomTagItem*>(node.NodeData());
                if (!item) return;
                // The regions are the caller's to delete, so each is freed once its points are
                // counted.
                for (G_PageObjInfo* info : document.HighLightRegions(item)) {
                    sum += info->outline.GetPointCount();
                    delete info;
                }
            });
    }
    // One value serves as both coordinates: the points tested are (25, 25), (105, 105) and (30,
    // 30).
    for (float x : {25.f, 105.f, 30.f}) {
        G_TreeNode* node = nullptr;
        G_PageObjInfo* info = nullptr;
        sum += page && page->CustomTagByPoint(x, x, node, info);
        delete info;
    }
    return sum;
}

// Every part as the package would now save it, in a new archive.
std::vector<uint8_t> Saved(quire::OFDPackage& package, quire::OFDDocument& document) {
    // The document's changes have to reach the package first, because ArchiveOfParts reads the
    // package's parts and not the document.
    if (!document.WriteIntoPackage()) std::abort();
    return ArchiveOfParts(*package.GetOFDPackage());
}

}  // namespace

std::vector<uint8_t> PackageWithTagFile(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> parts = quire_test::TagPackageParts();
    parts[quire_test::kTagFilePart].assign(reinterpret_cast<const char*>(data), size);
    return StoredArchive(parts);
}

int FuzzCustomTags(const uint8_t* data, size_t size) {
    SetHostLimits();
    std::unique_ptr<quire::OFDPackage> package = OpenQuietly(PackageWithTagFile(data, size));
    if (!package) std::abort();  // the fixed parts always open
    auto* document = dynamic_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    if (!document) std::abort();
    Keep(ReadTags(*document));

    // Every item given back its own data, and a new one under the tag's root item.
    G_TreeNode* root = document->CustomTag(0);
    // Kept as a flag because it is still needed after the first package, and the tree with it, is
    // gone.
    const bool tree = root != nullptr;
    int nodes = 0;
    if (tree) {
        ForEachNode(root, [](G_TreeNode& node) {
            // The clone is a temporary that lives until the end of this statement, so its pointer
            // is good for this call only.
            if (const G_NodeData* data = node.NodeData()) node.ApplyNodeData(data->Clone().get());
        });
        G_CustomTagItem extra;
        extra.name = "Added";
        extra.objectData.Add(CCA_String("x"));
        G_PageObjRef ref;
        ref.pageID = 1;
        ref.objectIDs.Add(12);
        extra.objectRefs.Add(ref);
        root->Child(0)->InsertChild(-1, &extra);
        // Counted after the insertion, so the reread tree must hold the added item as well: 3
        // nodes before it means 4 expected.
        nodes = CountNodes(root);
    }
    Keep(ReadTags(*document));
    const int tags = document->CustomTagsCount();

    // What was written reads back: the same tags, tag 0 with the same items.
    const std::vector<uint8_t> saved = Saved(*package, *document);
    document = nullptr;
    package.reset();
    std::unique_ptr<quire::OFDPackage> again = OpenQuietly(saved);
    if (!again) std::abort();
    auto* reread = dynamic_cast<quire::OFDDocument*>(again->LoadDocument(0, -1));
    if (!reread || reread->CustomTagsCount() != tags) std::abort();
    if (tree && CountNodes(reread->CustomTag(0)) != nodes) std::abort();
    Keep(ReadTags(*reread));
    return 0;
}

}  // namespace quire_fuzz
