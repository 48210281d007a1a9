// quire info FILE [--json] [--password-file F | --password-stdin]: the package version, its
// documents with their metadata, permissions, outline size and signature count, and each page's
// size (in JSON with its annotations by type, and the leaves of its custom tags with their
// values). A protected package opens with the password read from F or standard input.
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/password_source.h"
#include "host/tool/tool_context.h"
#include "platform/api/g_tree_node.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_convert.h"
#include "platform/utility/qv_json.h"
#include "quire/custom_tags.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace quire_tool {
namespace {

struct PageInfo {
    double width;
    double height;
    std::map<std::string, int> annots;  // by type name
};

struct DocumentInfo {
    std::vector<PageInfo> pages;
    G_MetaDatas metadata;
    int permissions = 511;
    int copies = -1;
    bool hasPeriod = false;
    CCA_String validFrom, validTo;
    int outlineItems = -1;  // -1: the document has no outline
    int signatures = 0;
    Json::Value customTags{Json::arrayValue};
};

// The metadata the tool shows, as pdfinfo names them, with the JSON key of each.
struct MetadataField {
    const char* label;
    const char* key;
    CCA_String G_MetaDatas::*field;
};
constexpr MetadataField kMetadataFields[] = {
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

// The permission bits by name, lowest first.
constexpr const char* kPermissionNames[] = {"Edit",      "Annot",         "Export",
                                            "Signature", "Watermark",     "PrintScreen",
                                            "CopyText",  "ContentRegist", "Printable"};

int CountNodes(const G_TreeNode* node) {
    int count = 0;
    for (int i = 0; i < node->ChildCount(); ++i)
        count += 1 + CountNodes(node->Child(i));
    return count;
}

// Each tag's type and its leaves, so that an invoice's fields read without its XML.
Json::Value CustomTags(IG_Document* document) {
    Json::Value tags(Json::arrayValue);
    for (int t = 0; t < document->CustomTagsCount(); ++t) {
        Json::Value tag(Json::objectValue);
        tag["type"] = document->CustomTagType(t).c_str();
        Json::Value fields(Json::arrayValue);
        std::vector<quire::CustomTagField> leaves;
        quire::CustomTagFields(document, t, leaves);
        for (const quire::CustomTagField& leaf : leaves) {
            Json::Value field(Json::objectValue);
            field["name"] = leaf.name.c_str();
            field["path"] = leaf.path.c_str();
            field["value"] = leaf.value.c_str();
            fields.append(field);
        }
        tag["fields"] = fields;
        tags.append(tag);
    }
    return tags;
}

bool Restricts(const DocumentInfo& doc) {
    return doc.permissions != 511 || doc.copies != -1 || doc.hasPeriod;
}

// Sizes are kept as floats; print them as the file wrote them, not with the float's noise.
double Millimetres(float value) {
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0;
}

}  // namespace

int RunInfo(const Args& args) {
    std::string path;
    std::string password_from;  // a file, or "-" for standard input
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            json = true;
        } else if (arg == "--password-file" || arg == "--password-stdin") {
            if (!password_from.empty())
                return UsageError(FindCommand("info"), "takes one password source");
            if (arg == "--password-stdin") {
                password_from = "-";
            } else if (i + 1 < args.size() && !args[i + 1].empty()) {
                password_from = args[++i];
            } else {
                return UsageError(FindCommand("info"), "--password-file needs a file");
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(FindCommand("info"), "unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError(FindCommand("info"), "takes one file");
        }
    }
    if (path.empty()) return UsageError(FindCommand("info"), "no file given");

    std::shared_ptr<QVJson> options;
    if (!password_from.empty()) {
        std::string password, problem;
        if (!ReadPassword(password_from, password, problem)) {
            std::fprintf(stderr, "quire info: %s\n", problem.c_str());
            return 1;
        }
        options = QVJsonFactory::CreateObject();
        options->SetString("Password", password);
        WipePassword(password);
    }

    ToolContext context;
    QVInitQuire(&context);
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(&context, CA_UTF8ToWide(path), options));
    // The options hold a copy of the password: they go as soon as the package is open.
    options.reset();
    if (!package) {
        context.PrintFailure("info", path);
        QVUninitQuire();
        return 1;
    }

    std::vector<DocumentInfo> documents(static_cast<size_t>(package->DocumentCount()));
    bool complete = true;
    for (size_t d = 0; d < documents.size(); ++d) {
        IG_Document* document = package->LoadDocument(static_cast<int>(d), -1);
        if (!document) {
            std::fprintf(stderr, "quire info: %s: document %zu cannot be loaded\n", path.c_str(),
                         d);
            complete = false;
            continue;
        }
        DocumentInfo& info = documents[d];
        info.metadata = document->AllMetadatas();
        info.permissions = document->AuthorityType(false);
        info.copies = document->Copies();
        info.hasPeriod = document->ValidPeriod(info.validFrom, info.validTo);
        if (const G_TreeNode* outlines = document->Outlines())
            info.outlineItems = CountNodes(outlines);
        info.signatures = document->SignatureCount();
        if (json) info.customTags = CustomTags(document);
        const int count = document->PageCount();
        for (int i = 0; i < count; ++i) {
            IG_Page* page = document->LoadPage(i);
            if (!page || !page->LoadSuccessed()) {
                std::fprintf(stderr, "quire info: %s: document %zu page %d cannot be loaded\n",
                             path.c_str(), d, i + 1);
                complete = false;
            }
            const CCA_GSize size = page ? page->PageSize() : CCA_GSize();
            PageInfo entry{Millimetres(size.width), Millimetres(size.height), {}};
            const int annots = page ? page->AnnotCount() : 0;
            for (int a = 0; a < annots; ++a) {
                const IG_Annot* annot = page->Annot(a);
                const char* type = annot ? AnnotTypeToString(annot->AnnotType()) : nullptr;
                ++entry.annots[type ? type : "Unknown"];
            }
            documents[d].pages.push_back(std::move(entry));
            // One page at a time: a large document needs no more than its page list.
            document->ClosePage(i);
        }
    }
    const std::string version = std::string(package->Version().c_str());

    if (json) {
        Json::Value root(Json::objectValue);
        root["version"] = version;
        Json::Value list(Json::arrayValue);
        for (const DocumentInfo& doc : documents) {
            Json::Value entry(Json::objectValue);
            entry["pageCount"] = static_cast<Json::UInt>(doc.pages.size());
            Json::Value pages(Json::arrayValue);
            for (const PageInfo& p : doc.pages) {
                Json::Value page(Json::objectValue);
                page["width"] = p.width;
                page["height"] = p.height;
                if (!p.annots.empty()) {
                    Json::Value annots(Json::objectValue);
                    for (const auto& [type, count] : p.annots)
                        annots[type] = count;
                    page["annotations"] = annots;
                }
                pages.append(page);
            }
            entry["pages"] = pages;
            Json::Value metadata(Json::objectValue);
            for (const MetadataField& f : kMetadataFields)
                if (!(doc.metadata.*f.field).IsEmpty())
                    metadata[f.key] = (doc.metadata.*f.field).c_str();
            entry["metadata"] = metadata;
            Json::Value permissions(Json::objectValue);
            permissions["mask"] = doc.permissions;
            permissions["copies"] = doc.copies;
            if (doc.hasPeriod) {
                permissions["startDate"] = doc.validFrom.c_str();
                permissions["endDate"] = doc.validTo.c_str();
            }
            entry["permissions"] = permissions;
            if (doc.outlineItems >= 0) entry["outlineItems"] = doc.outlineItems;
            entry["signatures"] = doc.signatures;
            if (!doc.customTags.empty()) entry["customTags"] = doc.customTags;
            list.append(entry);
        }
        root["documents"] = list;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "  ";
        builder["precision"] = 4;
        builder["precisionType"] = "decimal";
        builder["emitUTF8"] = true;
        std::cout << Json::writeString(builder, root) << "\n";
    } else {
        std::printf("version: %s\n", version.c_str());
        std::printf("documents: %zu\n", documents.size());
        for (size_t d = 0; d < documents.size(); ++d) {
            const DocumentInfo& doc = documents[d];
            std::printf("document %zu: %zu pages\n", d, doc.pages.size());
            for (const MetadataField& f : kMetadataFields)
                if (!(doc.metadata.*f.field).IsEmpty())
                    std::printf("  %-16s%s\n", (std::string(f.label) + ":").c_str(),
                                (doc.metadata.*f.field).c_str());
            if (Restricts(doc)) {
                std::string names;
                for (int bit = 0; bit < 9; ++bit)
                    if (doc.permissions & (1 << bit))
                        names += std::string(names.empty() ? "" : " ") + kPermissionNames[bit];
                std::printf("  %-16s%d (%s)\n", "Permissions:", doc.permissions,
                            names.empty() ? "none" : names.c_str());
                if (doc.copies != -1) std::printf("  %-16s%d\n", "Copies:", doc.copies);
                if (doc.hasPeriod)
                    std::printf("  %-16s%s to %s\n", "ValidPeriod:", doc.validFrom.c_str(),
                                doc.validTo.c_str());
            }
            if (doc.outlineItems >= 0)
                std::printf("  %-16s%d items\n", "Outlines:", doc.outlineItems);
            if (doc.signatures > 0) std::printf("  %-16s%d\n", "Signatures:", doc.signatures);
            for (size_t i = 0; i < documents[d].pages.size(); ++i)
                std::printf("  page %zu: %.2f x %.2f mm\n", i + 1, documents[d].pages[i].width,
                            documents[d].pages[i].height);
        }
    }
    package.reset();
    QVUninitQuire();
    return complete ? 0 : 1;
}

}  // namespace quire_tool
