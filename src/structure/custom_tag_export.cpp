// A custom tag handed to the host as XML: its tag file as the document has it, or rebuilt
// with each object reference replaced by what the object shows (a text object's text, an
// image's data as Base64). The rebuilt form is shaped for official documents: first-level
// items carry the document's identifier and kind, from the item or from the document's
// custom metadata.
#include <memory>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/structure/custom_tag_objects.h"

namespace quire {
namespace {

constexpr char kVersionAttr[] = "\xE7\x89\x88\xE6\x9C\xAC\xE5\x8F\xB7";           // 版本号
constexpr char kLogoAttr[] = "\xE5\x85\xAC\xE6\x96\x87\xE6\xA0\x87\xE8\xAF\x86";  // 公文标识
constexpr char kKindAttr[] = "\xE6\x96\x87\xE7\xA7\x8D";                          // 文种

struct ExportRun {
    OFDDocument* document;
    TaggedPages pages;
    std::string problem;  // why the export stopped; empty while it goes on
};

// The element an item is written as: its own name, with the namespaces it declares, so
// that every prefix it uses is bound in the rebuilt document too.
pugi::xml_node AppendItemElement(pugi::xml_node parent, const COFD_CustomTagItem& item) {
    const std::string prefix = item.GetPrefix();
    const std::string local = CA_WideToUTF8(item.GetTagName()).str();
    pugi::xml_node e = parent.append_child((prefix.empty() ? local : prefix + ":" + local).c_str());
    for (const auto& [p, uri] : item.GetNamespaces())
        e.append_attribute(p.empty() ? "xmlns" : ("xmlns:" + p).c_str()) = uri.c_str();
    return e;
}

// A leaf's text, or its sub-items below element. False when an image cannot be written.
bool AddItemContent(ExportRun& run, pugi::xml_node element, COFD_CustomTagItem& item);

bool AddSubNodeToXmlFile(ExportRun& run, pugi::xml_node element, COFD_CustomTagItem& item) {
    for (int i = 0; i < item.GetSubCustomTagItemCount(); ++i) {
        COFD_CustomTagItem& sub = *item.GetSubCustomTagItem(i);
        if (!AddItemContent(run, AppendItemElement(element, sub), sub)) return false;
    }
    return true;
}

bool AddItemContent(ExportRun& run, pugi::xml_node element, COFD_CustomTagItem& item) {
    if (item.GetSubCustomTagItemCount() > 0) return AddSubNodeToXmlFile(run, element, item);
    CCA_WString text;
    if (!CustomTagItemContent(run.pages, item.GetPageObjectRefs(), item.GetObjectData(), true, text,
                              run.problem))
        return false;
    const std::string utf8 = CA_WideToUTF8(text).str();
    if (!utf8.empty()) element.append_child(pugi::node_pcdata).set_value(utf8.c_str());
    return true;
}

// The attribute from the item, else from the document's custom metadata, else none.
void SetOfficialAttribute(ExportRun& run, pugi::xml_node element, const char* name,
                          const CCA_WString& own, const char* metadataKey) {
    CCA_String value = CA_WideToUTF8(own);
    if (value.IsEmpty()) value = run.document->Metadata(metadataKey);
    if (!value.IsEmpty()) element.append_attribute(name) = value.c_str();
}

bool ExportCustomTagXML(OFDDocument* document, COFD_CustomTag* tag, ICA_StreamWriter* writer) {
    COFD_CustomTagItem* root = tag ? tag->GetRootItem() : nullptr;
    if (!root || root->GetTagName().IsEmpty()) return false;
    ExportRun run{document, TaggedPages(document), {}};
    std::unique_ptr<CCA_XMLDoc> out = CCA_XMLFactory::CreateXMLDoc();
    pugi::xml_node top = AppendItemElement(out->Pugi(), *root);
    top.append_attribute(kVersionAttr) = root->GetVersion().c_str();
    for (int i = 0; i < root->GetSubCustomTagItemCount(); ++i) {
        COFD_CustomTagItem& item = *root->GetSubCustomTagItem(i);
        pugi::xml_node element = AppendItemElement(top, item);
        SetOfficialAttribute(run, element, kLogoAttr, item.GetOfficialLogo(), "gongwenbiaoshi");
        SetOfficialAttribute(run, element, kKindAttr, item.GetOfficialType(), "gongwenwenzhong");
        // A first-level leaf (an invoice's number) keeps its text like any other.
        if (!AddItemContent(run, element, item)) {
            CA_LogError("ExportCustomTag: %s", run.problem.c_str());
            return false;
        }
    }
    return CCA_XMLFactory::SaveXMLDoc(out.get(), writer, "UTF-8");
}

}  // namespace

bool OFDDocument::ExportCustomTag(int index, ICA_StreamWriter* writer,
                                  QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDDocument::ExportCustomTag");
    if (index < 0 || !writer || !document_) return false;
    COFD_CustomTags* tags = document_->GetCustomTags();
    COFD_CustomTag* tag = tags ? tags->GetCustomTag(index) : nullptr;
    if (!tag) return false;
    bool replace = false;
    if (options) {
        QVJsonReader in(*options, "ExportCustomTag options");
        replace = in.Bool("ReplaceObjectRef", false);
        if (!in.Ok()) {
            CA_LogError("%s", in.Error().c_str());
            return false;
        }
    }
    if (replace) return ExportCustomTagXML(this, tag, writer);
    // A tag edited in this session is handed out as it now stands, not as it was stored.
    if (tag->IsFileModified()) return writer->WriteString(tag->SerialiseFile());
    const std::string path = tag->GetFilePath();
    std::string bytes;
    if (path.empty() || !document_->GetPackage()->ReadPart(path, bytes)) return false;
    return writer->WriteBlock(bytes.data(), bytes.size());
}

}  // namespace quire
