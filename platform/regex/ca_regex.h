// Regular expressions over code points: compile once, then walk the matches of a text.
// Matching is bounded by the RegexMatchLimit and RegexDepthLimit settings so that a user's
// pattern cannot hang its caller.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class CCA_Regex {
public:
    enum Flags : int { kNone = 0, kIgnoreCase = 8 };
    enum class Step { Found, Done, Failed };

    virtual ~CCA_Regex() = default;

    // The next match from where the previous one ended: [start, end) in code points.
    // Failed when a limit is hit or the engine errs; error() then says why.
    virtual Step Next(size_t& start, size_t& end) = 0;
    // Restarts the walk over a new text, which must outlive the walk.
    virtual void Reset(std::u32string_view text) = 0;
    virtual const std::string& error() const = 0;
};

// Null, with the reason and its offset in error, when the pattern does not compile.
// Patterns use Perl syntax in UTF mode; \w, \d and the POSIX classes follow Unicode.
std::unique_ptr<CCA_Regex> CA_CompileRegex(std::u32string_view pattern, int flags,
                                           std::string& error);
