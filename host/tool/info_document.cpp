/*
 * Gathers what is reported about a document into one DocumentInfo, leaving the printing to others.
 * ReadDocumentInfo takes the document-wide facts first and then the pages; a page that fails to
 * load is reported and the reading goes on. The two tables pair names with permission bits and
 * with metadata members, so printers can loop over them.
 */
#include "host/tool/info_document.h"

#include <cmath>

#include "quire/quire.h"

namespace quire_tool {
namespace {

// Counts all descendants but not the node passed in: a root with two children, one of which has
// three of its own, gives 5. The recursion goes as deep as the tree.
int CountNodes(const G_TreeNode* node) {
    int count = 0;
    for (int i = 0; i < node->ChildCount(); ++i)
        count += 1 + CountNodes(node->Child(i));
    return count;
}

// Sizes are kept as floats; show them as the file wrote them, not with the float's noise.
double Millimetres(float value) {
    // Rounds to four decimals: 210.1 kept as a float widens to about 210.100006, and comes back as
    // 210.1.
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0;
}

}  // namespace

// The index is the bit number, so the order must not change: permissions of 5 (bits 0 and 2) mean
// Edit and Export. All nine bits set make 511.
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
    // Without an outline the count stays at -1, while an outline with no items gives 0.
    if (const G_TreeNode* outlines = document->Outlines()) info.outlineItems = CountNodes(outlines);
    info.signatures = quire::DocumentSignatures(document);
    for (int t = 0; t < document->CustomTagsCount(); ++t) {
        CustomTagInfo tag{document->CustomTagType(t), {}};
        quire::CustomTagFields(nullptr, document, t, tag.fields);
        info.customTags.push_back(std::move(tag));
    }
    bool complete = true;
    // Facts only: no page's content is read for them.
    std::vector<quire::PageFacts> pages = quire::DescribePages(document);
    info.pages.reserve(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        quire::PageFacts& facts = pages[i];
        PageInfo entry;
        entry.loaded = facts.loaded;
        if (!entry.loaded) {
            onFailedPage(static_cast<int>(i) + 1);
            complete = false;
        }
        entry.width = Millimetres(facts.width);
        entry.height = Millimetres(facts.height);
        entry.annots = std::move(facts.annots);
        // Failed pages are added too, so that index i stays page i + 1.
        info.pages.push_back(std::move(entry));
    }
    return complete;
}

}  // namespace quire_tool
