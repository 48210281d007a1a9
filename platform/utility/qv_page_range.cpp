/*
 * Turns range text into page indexes in one left-to-right pass. Both public parsers run the same
 * routine and differ only in the base it subtracts, 0 or 1. Items gather in a local vector that
 * reaches the caller's list only when the whole text has been read, so a bad item late in the text
 * leaves no partial result.
 */
#include "platform/utility/qv_page_range.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/ca_log.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void SkipBlanks(std::string_view text, size_t& i) {
    while (i < text.size() && IsBlank(text[i]))
        ++i;
}

// Reads a run of digits; numbers too large for the document saturate, so that they are
// simply out of range rather than wrapping round.
bool ReadNumber(std::string_view text, size_t& i, int64_t& value) {
    // Capping after each digit keeps the next step in range: ten times 2^40 plus 9 still fits in
    // 64 bits, however long the run of digits is.
    constexpr int64_t kSaturated = int64_t{1} << 40;
    const size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(kSaturated, value * 10 + (text[i] - '0'));
        ++i;
    }
    // False when no digit was read, which is what rejects "1,,2", "3-" and a trailing comma.
    return i > start;
}

// Appends the indexes first..last (either direction) that lie inside 0..count-1.
void AppendClipped(int64_t first, int64_t last, int count, std::vector<int>& out) {
    const int64_t top = int64_t{count} - 1;
    // Both ends are clamped before the loop, so a huge number costs no extra steps.
    if (first <= last) {
        for (int64_t i = std::max<int64_t>(first, 0); i <= std::min(last, top); ++i)
            out.push_back(static_cast<int>(i));
    } else {
        for (int64_t i = std::min(first, top); i >= std::max<int64_t>(last, 0); --i)
            out.push_back(static_cast<int>(i));
    }
}

bool ParseRange(const CCA_String& source, int count, int base, CCA_ArrayTemplate<int>& list) {
    list.RemoveAll();
    const std::string_view text = source.view();
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    const std::string_view body = text.substr(begin, end - begin);
    std::vector<int> pages;
    if (body.empty()) return true;
    if (CCA_String(body).CompareNoCase("all") == 0) {
        if (count > 0) AppendClipped(0, count - 1, count, pages);
        list = CCA_ArrayTemplate<int>(std::move(pages));
        return true;
    }

    size_t i = 0;
    while (true) {
        int64_t first = 0, last = 0;
        SkipBlanks(body, i);
        if (!ReadNumber(body, i, first)) break;
        last = first;
        SkipBlanks(body, i);
        if (i < body.size() && body[i] == '-') {
            ++i;
            SkipBlanks(body, i);
            if (!ReadNumber(body, i, last)) break;
            SkipBlanks(body, i);
        }
        // With base 1 and 8 pages, "9-7" becomes 8 down to 6 and is clipped to 7, 6. Page number 0
        // becomes -1 and is dropped. Without pages the syntax is still checked.
        if (count > 0) AppendClipped(first - base, last - base, count, pages);
        if (i == body.size()) {
            list = CCA_ArrayTemplate<int>(std::move(pages));
            return true;
        }
        if (body[i] != ',') break;
        ++i;
    }
    CA_LogWarning("page range \"%.*s\" is not a list of pages (at character %zu)",
                  static_cast<int>(std::min<size_t>(body.size(), 200)), body.data(), i + 1);
    return false;
}

}  // namespace

bool ParsePageIndexRange(const CCA_String& text, int pageCount, CCA_ArrayTemplate<int>& list, int) {
    return ParseRange(text, pageCount, 0, list);
}

bool ParsePageNumberRange(const CCA_String& text, int pageCount, CCA_ArrayTemplate<int>& list,
                          int) {
    return ParseRange(text, pageCount, 1, list);
}
