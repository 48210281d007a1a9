// quire search FILE PATTERN [--regex] [-i] [--json]: every match in a package's first
// document, one line each (page, box in millimetres, the match and its line), or a JSON array.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/tool_context.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/quire.h"
#include "quire/search.h"

namespace quire_tool {
namespace {

struct Options {
    std::string path;
    std::string pattern;
    bool regex = false;
    bool ignoreCase = false;
    bool json = false;
};

std::string Parse(const Args& args, Options& options) {
    int positional = 0;
    for (const std::string& arg : args) {
        if (arg == "--regex") {
            options.regex = true;
        } else if (arg == "-i") {
            options.ignoreCase = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg.size() > 1 && arg[0] == '-' && positional < 1) {
            return "unknown option " + arg;
        } else if (positional == 0) {
            options.path = arg, ++positional;
        } else if (positional == 1) {
            options.pattern = arg, ++positional;
        } else {
            return "takes one file and one pattern";
        }
    }
    if (positional < 2) return "needs a file and a pattern";
    if (options.pattern.empty()) return "the pattern is empty";
    return {};
}

using Result = IG_TextSearcher::SearchResult;

// The match's text over all its parts, the next page's included.
std::string MatchText(const Result& r) {
    CCA_WString text;
    for (const auto& box : r.rects)
        text += box.text.view();
    for (const Result& part : r.continuations)
        for (const auto& box : part.rects)
            text += box.text.view();
    return text.ToUTF8().str();
}

// The lines the match lies on, the next page's included.
std::string Context(const Result& r) {
    CCA_WString text = r.content;
    for (const Result& part : r.continuations)
        text += part.content.view();
    return text.ToUTF8().str();
}

// The union of the match's boxes on its first page.
void Bounds(const Result& r, float b[4]) {
    b[0] = b[1] = b[2] = b[3] = 0;
    for (size_t i = 0; i < r.rects.size(); ++i) {
        const auto& x = r.rects[i];
        b[0] = i ? std::min(b[0], x.left) : x.left;
        b[1] = i ? std::min(b[1], x.top) : x.top;
        b[2] = i ? std::max(b[2], x.right) : x.right;
        b[3] = i ? std::max(b[3], x.bottom) : x.bottom;
    }
}

std::string OneLine(std::string s) {
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

void PrintLines(const std::vector<Result>& results) {
    for (const Result& r : results) {
        float b[4];
        Bounds(r, b);
        std::printf("%d [%.2f %.2f %.2f %.2f] %s | %s\n", r.pageIndex + 1, b[0], b[1], b[2], b[3],
                    OneLine(MatchText(r)).c_str(), OneLine(Context(r)).c_str());
    }
}

void PrintJson(const std::vector<Result>& results) {
    QVJson all = QVJson::MakeArray();
    for (const Result& r : results) {
        QVJson match = QVJson::MakeObject();
        match.SetInt("page", r.pageIndex + 1);
        float b[4];
        Bounds(r, b);
        QVJson rect = QVJson::MakeArray();
        for (float v : b)
            rect.Append(QVJson::MakeDouble(v));
        match.SetValue("rect", rect);
        match.SetString("text", MatchText(r));
        match.SetString("context", Context(r));
        all.Append(match);
    }
    std::printf("%s\n", all.ToString().c_str());
}

}  // namespace

int RunSearch(const Args& args) {
    Options options;
    if (const std::string problem = Parse(args, options); !problem.empty())
        return UsageError(FindCommand("search"), problem);
    const CCA_WString pattern = CCA_WString::FromUTF8(options.pattern);
    if (pattern.IsEmpty()) return UsageError(FindCommand("search"), "the pattern is not UTF-8");

    return RunOnFirstDocument(
        "search", options.path, [&](ToolContext& context, IG_Document* document) {
            IG_TextSearcher::SearchConfig config;
            config.caseSensitive = !options.ignoreCase;
            std::unique_ptr<IG_TextSearcher> searcher(
                quire::CreateTextSearcher(&context, document, &config, nullptr));
            const bool ok =
                searcher &&
                (options.regex ? searcher->RegularSearchInDoc(pattern.c_str(), 0, -1, nullptr)
                               : searcher->SearchInDoc(pattern.c_str(), 0, -1, nullptr));
            if (!ok) {
                context.PrintFailure("search", options.path);
            } else {
                const std::vector<Result>& results = *searcher->GetSearchResults();
                if (options.json)
                    PrintJson(results);
                else
                    PrintLines(results);
                if (std::fflush(stdout) == 0 && !results.empty()) return 0;
            }
            return 1;
        });
}

}  // namespace quire_tool
