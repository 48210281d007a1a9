// quire text over the real tool binary: plain text with form feeds, page ranges, HTML, an
// output file, and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/src/textpage/search_document.h"
#include "tests/support/paths.h"
#include "tests/support/tool_run.h"

namespace {

using quire_test::RunQuire;
using quire_test::ToolRun;

std::string Corpus(const std::string& name) {
    return quire_test::CorpusDir() + "/" + name;
}

// The search moves on by one character, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(TextTool, PagesInReadingOrderEachEndedByAFormFeed) {
    QUIRE_REQUIRE_CORPUS();
    const ToolRun all = RunQuire({"text", Corpus("converter-ano.ofd")});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    // Three feeds for three pages, with the last one at the very end: a feed closes a page and
    // does not merely stand between two.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\f'), 3);
    EXPECT_EQ(all.out.back(), '\f');
    EXPECT_NE(all.out.find("1.1 "), std::string::npos);

    // -f and -l pick pages, counted from 1; a last page beyond the document is its last.
    const size_t firstEnd = all.out.find('\f');
    const size_t secondEnd = all.out.find('\f', firstEnd + 1);
    const ToolRun second = RunQuire({"text", "-f", "2", "-l", "2", Corpus("converter-ano.ofd")});
    ASSERT_EQ(second.status, 0) << second.err;
    // The slice starts after the first feed and takes in the second. With feeds at 10 and 25 it is
    // the 15 characters from 11 to 25.
    EXPECT_EQ(second.out, all.out.substr(firstEnd + 1, secondEnd - firstEnd));
    // Here the options follow the file name, which is accepted as well. The result is pages 2 and
    // 3.
    const ToolRun tail = RunQuire({"text", Corpus("converter-ano.ofd"), "-f", "2", "-l", "99"});
    ASSERT_EQ(tail.status, 0) << tail.err;
    EXPECT_EQ(tail.out, all.out.substr(firstEnd + 1));
}

TEST(TextTool, HtmlIsOneDocumentAndOutputGoesToTheFileAsked) {
    QUIRE_REQUIRE_CORPUS();
    // The space and the apostrophe check that the name is used exactly as given.
    const std::string out = quire_test::TempDir() + "/invoice's text.html";
    const ToolRun run = RunQuire({"text", "--html", "-o", out, Corpus("converter-999.ofd")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::ifstream in(out, std::ios::binary);
    std::stringstream html;
    html << in.rdbuf();
    EXPECT_EQ(Count(html.str(), "<head>"), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests what the text
    // begins with.
    EXPECT_EQ(html.str().rfind("<head><meta charset=\"utf-8\"></head>", 0), 0u);
    // 13 is the length of the closing tags, 6 for the first and 7 for the second.
    EXPECT_EQ(html.str().substr(html.str().size() - 13), "</pre></body>");
    EXPECT_NE(html.str().find("10600.00"), std::string::npos);
    // Form feeds belong to plain text; HTML output carries none.
    EXPECT_EQ(Count(html.str(), "\f"), 0u);

    const ToolRun dash = RunQuire({"text", "--html", "-o", "-", Corpus("converter-999.ofd")});
    ASSERT_EQ(dash.status, 0) << dash.err;
    EXPECT_EQ(dash.out, html.str()) << "-o - is standard output";
}

TEST(TextTool, WrongUsageAndFailures) {
    // Wrong usage gives 2 even though a.ofd does not exist, so the arguments are judged before a
    // file is opened. Only the last case is a sound command that fails, with 1.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* what;
    } cases[] = {
        {{"text"}, 2, "no file"},
        {{"text", "a.ofd", "b.ofd"}, 2, "two files"},
        {{"text", "-f", "0", "a.ofd"}, 2, "page 0"},
        {{"text", "-f", "x", "a.ofd"}, 2, "not a number"},
        {{"text", "-f", "3", "-l", "2", "a.ofd"}, 2, "last before first"},
        {{"text", "a.ofd", "-l"}, 2, "an option without its value"},
        {{"text", "--layout", "a.ofd"}, 2, "an unknown option"},
        {{"text", quire_test::TempDir() + "/missing.ofd"}, 1, "a file that is not there"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunQuire(c.args);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.what;
        EXPECT_EQ(run.err.rfind("quire text", 0), 0u) << c.what << ": " << run.err;
    }
}

// A page that cannot be loaded is named with the library's report; the other pages are still
// written, each in its place.
TEST(TextTool, APageThatFailsIsReportedAndTheOthersAreWritten) {
    std::string gap;
    {
        // The lost page is given by its index from 0, so the 1 here is the page the tool calls
        // page 2.
        tp_test::SearchDocument doc(
            {{{20, 30, 4, u"first page"}}, {{20, 30, 4, u"lost"}}, {{20, 30, 4, u"third page"}}},
            {1});
        gap = quire_test::TempDir() + "/gap.ofd";
        std::filesystem::copy_file(doc.Path(), gap);
    }
    const std::string out = quire_test::TempDir() + "/gap.txt";
    const ToolRun run = RunQuire({"text", gap, "-o", out});
    // The run counts as failed although the output file is written with the pages that could be
    // read.
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so nothing else may be printed. Both numbers mean
    // the same page, one counted from 1 and the other from 0.
    EXPECT_EQ(run.err, "quire text: " + gap +
                           ": error 0x200000e: ExportDocumentText: page 2 cannot be loaded (Load "
                           "page(1) error)\n");
    const std::string text = quire_test::ReadFileBytes(out);
    // The lost page still gets its feed, so the third page stays third for a reader that counts
    // feeds.
    EXPECT_EQ(Count(text, "\f"), 3u) << text;
    EXPECT_NE(text.find("first page"), std::string::npos) << text;
    EXPECT_NE(text.find("third page"), std::string::npos) << text;
}

// The page's own text stays; control characters other than line and form feeds never leave.
TEST(TextTool, ControlCharactersOfThePageNeverReachTheOutput) {
    std::string path;
    {
        tp_test::SearchDocument doc({{{20, 30, 4, u"clear\x1b[2Jscreen\x07bell\u009b"}}});
        path = doc.Path();
    }
    // The first form is plain text: on a document of one page, starting at page 1 changes nothing.
    for (const char* form : {"--first=1", "--html"}) {
        SCOPED_TRACE(form);
        const ToolRun run = RunQuire({"text", form, path});
        ASSERT_EQ(run.status, 0) << run.err;
        for (char c : run.out) {
            // Where char is signed, bytes from 0x80 up are negative and would pass for control
            // characters, so UTF-8 text would fail the check.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_FALSE((byte < 0x20 && byte != '\n' && byte != '\f') || byte == 0x7f)
                << "raw control " << int(byte);
        }
        // U+009B is the two bytes C2 9B in UTF-8. Both are above 0x7F, so the loop over single
        // bytes cannot catch it.
        EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos);
        EXPECT_NE(run.out.find("clear"), std::string::npos) << run.out;
        // Only the escape character itself goes; the printable characters after it stay as text.
        EXPECT_NE(run.out.find("[2Jscreen"), std::string::npos) << run.out;
    }
}

TEST(TextTool, AFirstPageBeyondTheDocumentFails) {
    QUIRE_REQUIRE_CORPUS();
    const std::string out = quire_test::TempDir() + "/none.txt";
    // The document has three pages, so page 4 is one too far. That is known only once it is open,
    // hence status 1 and not the 2 of wrong usage.
    const ToolRun run = RunQuire({"text", "-f", "4", "-o", out, Corpus("converter-ano.ofd")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("0x2000002"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing written on failure";
}

}  // namespace
