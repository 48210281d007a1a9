// Walks the matches of a text with PCRE2 built for 32-bit units, where one unit is one code point,
// so the library's offsets are handed out unconverted. CA_CompileRegex gives the compiled pattern
// to a PcreRegex, which owns it; Reset then sets the text, and each Next resumes at offset_ until
// done_ is set. The width must be defined before pcre2.h, which chooses its function names by it.
#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include "platform/base/ca_limits.h"
#include "platform/regex/ca_regex.h"

namespace {

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, 256);
    std::string out;
    // A negative n, PCRE2's answer when it has no full message to give, skips the loop and leaves
    // the text empty.
    for (int i = 0; i < n; ++i)
        out += buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?';
    return out;
}

class PcreRegex final : public CCA_Regex {
public:
    explicit PcreRegex(pcre2_code* code) : code_(code) {
        data_ = pcre2_match_data_create_from_pattern(code_, nullptr);
        context_ = pcre2_match_context_create(nullptr);
        // The limits are read once, here, so a setting changed later affects only patterns
        // compiled after it.
        pcre2_set_match_limit(context_,
                              static_cast<uint32_t>(CA_GetLimit(CA_Limit::RegexMatchLimit)));
        pcre2_set_depth_limit(context_,
                              static_cast<uint32_t>(CA_GetLimit(CA_Limit::RegexDepthLimit)));
        pcre2_set_heap_limit(context_,
                             static_cast<uint32_t>(CA_GetLimit(CA_Limit::RegexDepthLimit)));
        // Without JIT support the interpreter runs under the same limits.
        pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);
    }
    ~PcreRegex() override {
        pcre2_match_context_free(context_);
        pcre2_match_data_free(data_);
        pcre2_code_free(code_);
    }

    void Reset(std::u32string_view text) override {
        text_ = text;
        offset_ = 0;
        done_ = false;
    }

    Step Next(size_t& start, size_t& end) override {
        if (done_ || !data_ || !context_) return Step::Done;
        // Text pages may hold unpaired surrogates or other invalid code points: match
        // around them rather than refusing the text.
        const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(text_.data()), text_.size(),
                                   offset_, 0, data_, context_);
        if (rc == PCRE2_ERROR_NOMATCH) {
            done_ = true;
            return Step::Done;
        }
        if (rc < 0) {
            // The walk is over after a failure: a further Next returns Done, so the caller must
            // act on Failed when it first comes.
            done_ = true;
            error_ = ErrorText(rc);
            return Step::Failed;
        }
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data_);
        start = ovector[0];
        end = ovector[1];
        // An empty match moves on by one so the walk always ends.
        offset_ = end > start ? end : end + 1;
        if (offset_ > text_.size()) done_ = true;
        return Step::Found;
    }

    const std::string& error() const override { return error_; }

private:
    pcre2_code* code_;
    pcre2_match_data* data_ = nullptr;
    pcre2_match_context* context_ = nullptr;
    std::u32string_view text_;
    size_t offset_ = 0;
    // True until Reset gives a text, so a Next before it reports Done.
    bool done_ = true;
    std::string error_;
};

}  // namespace

std::unique_ptr<CCA_Regex> CA_CompileRegex(std::u32string_view pattern, int flags,
                                           std::string& error) {
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (flags & CCA_Regex::kIgnoreCase) options |= PCRE2_CASELESS;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), options, &code, &offset, nullptr);
    if (!compiled) {
        // error is written only on this path; on success it keeps what the caller had in it.
        error = ErrorText(code) + " at offset " + std::to_string(offset);
        return nullptr;
    }
    return std::make_unique<PcreRegex>(compiled);
}
