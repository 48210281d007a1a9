// Signatures of a merge's source over pages that were merged. A signature signs the parts of
// the document it was made in: in the merged document it covers nothing, so it is carried as
// that document's seal, shown where the source showed it, and recorded as copied, never as a
// signature of the document that holds it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_extensions.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/ofd/ofd_xml.h"
#include "src/model/document.h"
#include "src/processing/merge_part_steps.h"
#include "src/processing/ofd_merger.h"
#include "src/structure/copied_signatures.h"

namespace quire {

namespace {

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() &&
               (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
               text[i] != '\r')
            ++i;
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

std::vector<pugi::xml_node> Named(pugi::xml_node root, const char* name) {
    std::vector<pugi::xml_node> out;
    struct Walker : pugi::xml_tree_walker {
        const char* name;
        std::vector<pugi::xml_node>* out;
        bool for_each(pugi::xml_node& node) override {
            if (node.type() == pugi::node_element && OFD_NameIs(node, name)) out->push_back(node);
            return true;
        }
    } walker;
    walker.name = name;
    walker.out = &out;
    root.traverse(walker);
    return out;
}

// Whether a stamp of the signature shows on a page that was merged.
bool ShowsOnMergedPage(const OFDMerger& merger, const COFD_Signature& signature) {
    for (int i = 0; i < signature.GetStampAnnotCount(); ++i)
        for (uint32_t page : signature.GetStampAnnot(i)->GetPageRefs())
            if (merger.GetPageMap().count(page)) return true;
    return false;
}

// The stamps of the copy: one per target page made from a page the source stamp shows on;
// stamps on pages left behind go.
void MoveStamps(const OFDMerger& merger, pugi::xml_node root) {
    for (pugi::xml_node stamp : Named(root, "StampAnnot")) {
        std::vector<uint32_t> pages;
        for (const std::string& ref : Words(stamp.attribute("PageRef").value())) {
            uint32_t page = 0;
            if (!OFD_ParseUInt(ref, page)) continue;
            auto found = merger.GetPageMap().find(page);
            if (found != merger.GetPageMap().end())
                pages.insert(pages.end(), found->second.begin(), found->second.end());
        }
        const std::string id = stamp.attribute("ID").value();
        for (size_t k = 0; k < pages.size(); ++k) {
            pugi::xml_node copy = stamp.parent().insert_copy_before(stamp, stamp);
            copy.attribute("PageRef").set_value(pages[k]);
            if (k > 0 && copy.attribute("ID"))
                copy.attribute("ID").set_value((id + "_" + std::to_string(k + 1)).c_str());
        }
        stamp.parent().remove_child(stamp);
    }
}

// The copy names the files stored beside it.
void PointAt(pugi::xml_node root, const char* name, const std::string& folder,
             const std::string& stored) {
    for (pugi::xml_node node : Named(root, name))
        node.text().set(stored.empty() ? "" : OFD_RelativeLoc(folder, stored).c_str());
}

}  // namespace

bool MergeSignatures(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeSignatures";
    COFD_Document* from = OFDMerger::ModelOf(source);
    COFD_Signatures* list = from ? from->GetSignatures() : nullptr;
    if (!list) return true;
    COFD_Document* model = merger.GetTargetDocument();
    auto* target = dynamic_cast<OFDDocument*>(merger.GetTarget());
    COFD_Signatures* targetList = nullptr;
    const int count = list->CountSignatures();
    for (int i = 0; i < count; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        const COFD_Signature* signature = list->GetSignature(i);
        std::string bytes;
        if (!signature || !signature->IsLoaded() || !ShowsOnMergedPage(merger, *signature) ||
            !from->GetPackage()->ReadPart(signature->GetPath(), bytes, false))
            continue;
        if (!targetList) targetList = model->CreateSignatures();
        if (!targetList) return true;
        std::string folder;
        const std::string listDir = OFD_PartDir(targetList->GetPath());
        for (int n = targetList->CountSignatures();; ++n) {
            folder = listDir + "Sign_" + std::to_string(n) + "/";
            if (!model->GetPackage()->HasStream(nullptr, "/" + folder + "Signature.xml")) break;
        }
        pugi::xml_document part;
        if (!part.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8))
            continue;
        // The signed value and the seal are kept byte for byte, as they were signed.
        const std::string value = merger.CopyFile(from, signature->GetSignedValuePath(), folder);
        const std::string seal = merger.CopyFile(from, signature->GetSealPath(), folder);
        MoveStamps(merger, part.document_element());
        PointAt(part.document_element(), "SignedValue", folder, value);
        for (pugi::xml_node sealNode : Named(part.document_element(), "Seal"))
            PointAt(sealNode, "BaseLoc", folder, seal);
        std::string written;
        CA_SerializeXML(part, written);
        merger.StorePart(folder + "Signature.xml", std::move(written));
        COFD_Signature* made =
            targetList->AddSignature(list->GetSignatureType(i), folder + "Signature.xml");
        if (!made) continue;
        const int at = targetList->IndexOf(made);
        const std::string id = targetList->GetSignatureID(at);
        merger.GetJournal().Record([target, targetList, made] {
            const int index = targetList->IndexOf(made);
            if (target)
                target->RemoveSignature(index);
            else
                targetList->RemoveSignature(index);
        });
        merger.GetJournal().Record(MarkSignatureCopied(model, id));
        if (target) target->AddSignature(made);
    }
    return merger.ItemStep(count, kText, count);
}

}  // namespace quire
