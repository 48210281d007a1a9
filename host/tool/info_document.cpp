#include "host/tool/info_document.h"

#include <cmath>

#include "quire/quire.h"

namespace quire_tool {
namespace {

int CountNodes(const G_TreeNode* node) {
    int count = 0;
    for (int i = 0; i < node->ChildCount(); ++i)
        count += 1 + CountNodes(node->Child(i));
    return count;
}

// Sizes are kept as floats; show them as the file wrote them, not with the float's noise.
double Millimetres(float value) {
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0;
}

}  // namespace

const char* const kPermissionNames[9] = {"Edit",      "Annot",         "Export",
                                         "Signature", "Watermark",     "PrintScreen",
                                         "CopyText",  "ContentRegist", "Printable"};

const std::vector<MetadataField>& MetadataFields() {
    static const std::vector<MetadataField> fields = {
        {"Title", "title", &G_MetaDatas::title},
        {"Author", "author", &G_MetaDatas::author},
        {"Subject", "subject", &G_MetaDatas::subject},
        {"Keywords", "keywords", &G_MetaDatas::keywords},
        {"Creator", "creator", &G_MetaDatas::creator},
        {"CreatorVersion", "creatorVersion", &G_MetaDatas::creatorVersion},
        {"CreationDate", "creationDate", &G_MetaDatas::creationDate},
        {"ModDate", "modDate", &G_MetaDatas::modDate},
        {"DocID", "docID", &G_MetaDatas::docID},
    };
    return fields;
}

bool ReadDocumentInfo(IG_Document* document, DocumentInfo& info,
                      const std::function<void(int number)>& onFailedPage) {
    info.metadata = document->AllMetadatas();
    info.permissions = document->AuthorityType(false);
    info.copies = document->Copies();
    info.hasPeriod = document->ValidPeriod(info.validFrom, info.validTo);
    if (const G_TreeNode* outlines = document->Outlines()) info.outlineItems = CountNodes(outlines);
    info.signatures = quire::DocumentSignatures(document);
    for (int t = 0; t < document->CustomTagsCount(); ++t) {
        CustomTagInfo tag{document->CustomTagType(t), {}};
        quire::CustomTagFields(nullptr, document, t, tag.fields);
        info.customTags.push_back(std::move(tag));
    }
    bool complete = true;
    const int count = document->PageCount();
    for (int i = 0; i < count; ++i) {
        IG_Page* page = document->LoadPage(i);
        PageInfo entry;
        entry.loaded = page && page->LoadSuccessed();
        if (!entry.loaded) {
            onFailedPage(i + 1);
            complete = false;
        }
        const CCA_GSize size = page ? page->PageSize() : CCA_GSize();
        entry.width = Millimetres(size.width);
        entry.height = Millimetres(size.height);
        const int annots = page ? page->AnnotCount() : 0;
        for (int a = 0; a < annots; ++a) {
            const IG_Annot* annot = page->Annot(a);
            const char* type = annot ? AnnotTypeToString(annot->AnnotType()) : nullptr;
            ++entry.annots[type ? type : "Unknown"];
        }
        info.pages.push_back(std::move(entry));
        // One page at a time: a large document needs no more than its page list.
        document->ClosePage(i);
    }
    return complete;
}

}  // namespace quire_tool
