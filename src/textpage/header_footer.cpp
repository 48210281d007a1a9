#include "src/textpage/header_footer.h"

#include <algorithm>
#include <cmath>

#include "src/textpage/tp_char_class.h"

namespace quire {
namespace {

constexpr float kMaxMarginLineHeight = 8.0f;
constexpr float kFooterBand = 0.957f;     // of the page height, from the top
constexpr float kPageNumberBand = 0.89f;  // of the page height, from the top
constexpr double kHeaderBand = 0.085;     // of the page height, from the top
constexpr float kMaxPageNumberWidth = 36.0f;

// Page numbers sit at the left margin, in the middle or at the right margin.
bool PageNumberColumn(float left) {
    return left > 150.0f || left < 35.0f || (left > 70.0f && left < 110.0f);
}

bool AllPageNumberChars(const CPB_TextLine& line) {
    const int n = line.GetCharCount();
    if (n < 1) return false;
    for (int i = 0; i < n; ++i)
        if (!IsInClassSet(TP_SET_PAGE_NUMBER, line.GetChar(i)->code)) return false;
    return true;
}

uint32_t ClassifyLine(const CPB_TextLine& line, float pageHeight) {
    const CCA_GRect r = line.GetRect();
    const float height = std::fabs(r.bottom - r.top);
    const float width = std::fabs(r.right - r.left);
    if (height < kMaxMarginLineHeight && r.top > kFooterBand * pageHeight) return TP_LINE_FOOTER;
    if (height < kMaxMarginLineHeight && r.top > kPageNumberBand * pageHeight) {
        if (PageNumberColumn(r.left) && width < kMaxPageNumberWidth && AllPageNumberChars(line))
            return TP_LINE_PAGE_NUMBER;
        return TP_LINE_BODY;
    }
    if (r.bottom < kHeaderBand * static_cast<double>(pageHeight) && height < kMaxMarginLineHeight)
        return TP_LINE_HEADER;
    return TP_LINE_BODY;
}

// Whether copy b of a character lies over copy a: same place and size, within a fifth of
// the larger of their sides.
bool Overprints(const CCA_GRect& a, const CCA_GRect& b) {
    const double wa = a.right - a.left, ha = a.bottom - a.top;
    const double wb = b.right - b.left, hb = b.bottom - b.top;
    const double t = 0.2 * std::max({wa, wb, ha, hb});
    return std::fabs(double(a.top) - b.top) < t && std::fabs(double(a.left) - b.left) < t &&
           std::fabs(wa - wb) < t && std::fabs(ha - hb) < t;
}

// For each character, whether a later copy of it overprints it. Copies that overprint
// differ in size by less than a fifth, so their left edges lie within a quarter of the
// first one's larger side; sorted by code and left edge, each character is compared only
// with the few inside that window, and a long line of one repeated character (a dot
// leader, a rule of underscores) costs no more than any other line.
std::vector<uint8_t> FindOverprintedChars(const std::vector<TPCharacterData*>& chars) {
    constexpr double kWindow = 0.3;  // a little over the quarter, for rounding
    struct Entry {
        uint32_t code;
        float left;
        size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const CCA_GRect& r = chars[i]->rect;
        // A box that is not finite overprints nothing and is overprinted by nothing.
        if (std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
            std::isfinite(r.bottom))
            entries.push_back({chars[i]->code, r.left, i});
    }
    // Equal left edges in drawing order, so that the first later copy of a pile of exact
    // overprints is the next entry.
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        if (x.code != y.code) return x.code < y.code;
        if (x.left != y.left) return x.left < y.left;
        return x.index < y.index;
    });
    std::vector<uint8_t> dropped(chars.size(), 0);
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& e = entries[k];
        const CCA_GRect& r = chars[e.index]->rect;
        const double reach = kWindow * std::max(double(r.right) - r.left, double(r.bottom) - r.top);
        if (!(reach > 0)) continue;
        auto overprinted = [&](const Entry& other) {
            return other.index > e.index && Overprints(r, chars[other.index]->rect);
        };
        for (size_t j = k + 1; j < entries.size() && entries[j].code == e.code &&
                               entries[j].left - double(e.left) <= reach && !dropped[e.index];
             ++j)
            if (overprinted(entries[j])) dropped[e.index] = 1;
        for (size_t j = k; j-- > 0 && entries[j].code == e.code &&
                           double(e.left) - entries[j].left <= reach && !dropped[e.index];)
            if (overprinted(entries[j])) dropped[e.index] = 1;
    }
    return dropped;
}

}  // namespace

void SplitHeaderFooter(const CPB_TextPage& page, TPAreaList& areas) {
    const float pageHeight = page.GetPageHeight();
    auto footer = std::make_unique<CPB_TextArea>();
    auto header = std::make_unique<CPB_TextArea>();
    TPAreaList result;
    for (const auto& area : areas) {
        auto body = std::make_unique<CPB_TextArea>();
        for (const auto& line : area->lines) {
            line->kind = ClassifyLine(*line, pageHeight);
            CPB_TextArea* target = body.get();
            if (line->kind == TP_LINE_FOOTER || line->kind == TP_LINE_PAGE_NUMBER)
                target = footer.get();
            else if (line->kind == TP_LINE_HEADER)
                target = header.get();
            target->AddLine(CloneTextLine(line.get()));
        }
        if (!body->lines.empty()) result.push_back(std::move(body));
    }
    if (!footer->lines.empty()) result.push_back(std::move(footer));
    if (!header->lines.empty()) result.push_back(std::move(header));
    areas = std::move(result);
}

void RemoveDuplicateChars(CPB_TextPage& page) {
    for (int a = 0; a < page.GetAreaCount(); ++a) {
        CPB_TextArea* area = page.GetArea(a);
        for (int l = 0; l < area->GetLineCount(); ++l) {
            CPB_TextLine* line = area->GetLine(l);
            if (!line->unfilteredChars.empty()) continue;
            line->unfilteredChars = line->chars;
            const std::vector<uint8_t> dropped = FindOverprintedChars(line->unfilteredChars);
            std::vector<TPCharacterData*> kept;
            kept.reserve(line->unfilteredChars.size());
            for (size_t i = 0; i < dropped.size(); ++i)
                if (!dropped[i]) kept.push_back(line->unfilteredChars[i]);
            if (kept.size() == line->chars.size()) continue;
            // The text and the box follow the kept characters, or the export would still
            // write the dropped ones and selections would cover them.
            line->chars.clear();
            line->text.Empty();
            for (TPCharacterData* c : kept)
                line->AddChar(c);
        }
    }
}

}  // namespace quire
