// The regular-expression layer on PCRE2-32: the walk over matches, texts with invalid code
// points, and the limits that stop a runaway pattern.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_limits.h"
#include "platform/regex/ca_regex.h"

namespace {

std::vector<std::pair<size_t, size_t>> Matches(const std::u32string& pattern,
                                               const std::u32string& text, int flags = 0) {
    std::string error;
    auto regex = CA_CompileRegex(pattern, flags, error);
    EXPECT_NE(regex, nullptr) << error;
    std::vector<std::pair<size_t, size_t>> out;
    if (!regex) return out;
    regex->Reset(text);
    size_t start = 0, end = 0;
    while (regex->Next(start, end) == CCA_Regex::Step::Found)
        out.emplace_back(start, end);
    return out;
}

using Spans = std::vector<std::pair<size_t, size_t>>;

TEST(Regex, WalksMatchesInCodePoints) {
    EXPECT_EQ(Matches(U"ab", U"xabyab"), (Spans{{1, 3}, {4, 6}}));
    EXPECT_EQ(Matches(U"AB", U"xabyAb", CCA_Regex::kIgnoreCase), (Spans{{1, 3}, {4, 6}}));
    EXPECT_EQ(Matches(U"\\x{20000}.", U"a\U00020000\U00020001"), (Spans{{1, 3}}));
    // Empty matches move the walk on, so it ends.
    EXPECT_EQ(Matches(U"x*", U"ab").size(), 3u);
    // A text page may hold unpaired surrogates: the match goes around them.
    EXPECT_EQ(Matches(U"b+", std::u32string{U'a', char32_t(0xD800), U'b', U'b'}), (Spans{{2, 4}}));
}

TEST(Regex, BadPatternsAndRunawayMatchesAreFailures) {
    std::string error;
    EXPECT_EQ(CA_CompileRegex(U"a(b", 0, error), nullptr);
    EXPECT_NE(error.find("offset 3"), std::string::npos) << error;

    CA_ScopedLimit limit(CA_Limit::RegexMatchLimit, 1000);
    auto regex = CA_CompileRegex(U"(a+)+$", 0, error);
    ASSERT_NE(regex, nullptr);
    const std::u32string text = std::u32string(40, U'a') + U"b";
    regex->Reset(text);
    size_t start = 0, end = 0;
    EXPECT_EQ(regex->Next(start, end), CCA_Regex::Step::Failed);
    EXPECT_NE(regex->error().find("limit"), std::string::npos) << regex->error();
}

}  // namespace
