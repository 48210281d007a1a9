// quire info FILE [--json]: the package version, its documents, and each page's size.
#include <json/json.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace quire_tool {
namespace {

struct PageInfo {
    double width;
    double height;
};

struct DocumentInfo {
    std::vector<PageInfo> pages;
};

// Sizes are kept as floats; print them as the file wrote them, not with the float's noise.
double Millimetres(float value) {
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0;
}

}  // namespace

int RunInfo(const Args& args) {
    std::string path;
    bool json = false;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError(FindCommand("info"), "unknown option " + arg);
        } else if (path.empty()) {
            path = arg;
        } else {
            return UsageError(FindCommand("info"), "takes one file");
        }
    }
    if (path.empty()) return UsageError(FindCommand("info"), "no file given");

    ToolContext context;
    QVInitQuire(&context);
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromFile(&context, CA_UTF8ToWide(path), nullptr));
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
        const int count = document->PageCount();
        for (int i = 0; i < count; ++i) {
            IG_Page* page = document->LoadPage(i);
            if (!page || !page->LoadSuccessed()) {
                std::fprintf(stderr, "quire info: %s: document %zu page %d cannot be loaded\n",
                             path.c_str(), d, i + 1);
                complete = false;
            }
            const CCA_GSize size = page ? page->PageSize() : CCA_GSize();
            documents[d].pages.push_back({Millimetres(size.width), Millimetres(size.height)});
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
                pages.append(page);
            }
            entry["pages"] = pages;
            list.append(entry);
        }
        root["documents"] = list;
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "  ";
        builder["precision"] = 4;
        builder["precisionType"] = "decimal";
        std::cout << Json::writeString(builder, root) << "\n";
    } else {
        std::printf("version: %s\n", version.c_str());
        std::printf("documents: %zu\n", documents.size());
        for (size_t d = 0; d < documents.size(); ++d) {
            std::printf("document %zu: %zu pages\n", d, documents[d].pages.size());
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
