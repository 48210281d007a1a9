// quire search FILE PATTERN [--regex] [-i] [--json]: every match in a package's first
// document, one line each (page, box in millimetres, the match and its line), or a JSON
// document. As grep: 0 when something was found, 1 when nothing was, 2 on any error.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "host/tool/commands.h"
#include "host/tool/complaints.h"
#include "host/tool/credentials.h"
#include "host/tool/input_package.h"
#include "host/tool/page_stream_heap.h"
#include "host/tool/shown_text.h"
#include "host/tool/tool_json.h"
#include "quire/quire.h"
#include "quire/search.h"

namespace quire_tool {
namespace {

enum Option : int { kRegex = 1, kIgnoreCase, kJson };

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

// The lines a match spans, on one line; what else could move the terminal is shown escaped.
std::string OneLine(std::string s) {
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return Shown(s);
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
    Json::Value all(Json::arrayValue);
    for (const Result& r : results) {
        Json::Value match(Json::objectValue);
        match["page"] = r.pageIndex + 1;
        float b[4];
        Bounds(r, b);
        Json::Value rect(Json::arrayValue);
        for (float v : b)
            rect.append(static_cast<double>(v));
        match["rect"] = rect;
        match["text"] = JsonText(MatchText(r));
        match["context"] = JsonText(Context(r));
        all.append(match);
    }
    Json::Value root = JsonDocument();
    root["matches"] = all;
    std::fputs(WriteJson(root).c_str(), stdout);
}

int RunSearch(const Command& command, const ParsedArgs& args) {
    const std::string& pattern_text = args.operands[1];
    if (pattern_text.empty()) return UsageError(command, "the pattern is empty");
    const CCA_WString pattern = CCA_WString::FromUTF8(pattern_text);
    if (pattern.IsEmpty()) return UsageError(command, "the pattern is not UTF-8");
    KeepHeapToPagesInHand();
    InputPackage input;
    std::shared_ptr<QVJson> options;
    if (const int status = PrepareInput(command, args, input, options)) return status;
    // As grep -q: nothing on standard output, the exit status tells.
    const bool quiet = args.Has(kOptQuiet);
    return RunOnFirstDocument(
        command.name, input, std::move(options), kExitUsage,
        [&](ToolContext& context, IG_Document* document) {
            IG_TextSearcher::SearchConfig config;
            config.caseSensitive = !args.Has(kIgnoreCase);
            // One key and done: no page is kept for a next one, each goes once searched
            // (one byte holds no page; 0 would mean the default).
            CA_ScopedLimit keepNone(CA_Limit::KeptTextPageBytes, 1);
            std::unique_ptr<IG_TextSearcher> searcher(
                quire::CreateTextSearcher(&context, document, &config, nullptr));
            const bool ok =
                searcher &&
                (args.Has(kRegex) ? searcher->RegularSearchInDoc(pattern.c_str(), 0, -1, nullptr)
                                  : searcher->SearchInDoc(pattern.c_str(), 0, -1, nullptr));
            if (!ok) {
                context.PrintFailure(command.name, input.Subject());
                return kExitUsage;
            }
            // Pages that could not be read are named one by one; the others were searched.
            const std::vector<ToolContext::Report> missed = context.Reports();
            for (const ToolContext::Report& report : missed)
                ToolContext::PrintReport(command.name, input.Subject(), report);
            const std::vector<Result>& results = *searcher->GetSearchResults();
            if (quiet && !results.empty()) return kExitSuccess;
            if (!quiet && args.Has(kJson))
                PrintJson(results);
            else if (!quiet)
                PrintLines(results);
            if (!missed.empty()) return kExitUsage;
            return results.empty() ? kExitFailure : kExitSuccess;
        });
}

}  // namespace

Command SearchCommand() {
    return {"search",
            "search [options] FILE PATTERN",
            "list every match of PATTERN: page, box in millimetres, the match and its line",
            {{kRegex, "regex", 0, nullptr, "PATTERN is a Perl-style regular expression"},
             {kIgnoreCase, "ignore-case", 'i', nullptr, "fold ASCII case"},
             {kJson, "json", 0, nullptr, "one JSON document of every match"}},
            true,
            2,
            2,
            kExitUsage,
            &RunSearch,
            "print nothing: the exit status tells whether PATTERN was found"};
}

}  // namespace quire_tool
