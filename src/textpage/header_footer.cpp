#include "src/textpage/header_footer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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
        if (!IsCodePointInSet(g_PageNumberChars, line.GetChar(i)->code)) return false;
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
            const std::vector<TPCharacterData*>& all = line->unfilteredChars;
            // Only copies of the same code point can overprint each other.
            std::unordered_map<uint32_t, std::vector<size_t>> byCode;
            for (size_t i = 0; i < all.size(); ++i)
                byCode[all[i]->code].push_back(i);
            std::vector<uint8_t> dropped(all.size(), 0);
            for (const auto& [code, positions] : byCode) {
                for (size_t p = 0; p < positions.size(); ++p) {
                    const CCA_GRect& a1 = all[positions[p]]->rect;
                    const double w1 = a1.right - a1.left, h1 = a1.bottom - a1.top;
                    for (size_t q = p + 1; q < positions.size(); ++q) {
                        const CCA_GRect& a2 = all[positions[q]]->rect;
                        const double w2 = a2.right - a2.left, h2 = a2.bottom - a2.top;
                        const double t = 0.2 * std::max({w1, w2, h1, h2});
                        if (std::fabs(double(a1.top) - a2.top) < t &&
                            std::fabs(double(a1.left) - a2.left) < t && std::fabs(w1 - w2) < t &&
                            std::fabs(h1 - h2) < t) {
                            dropped[positions[p]] = 1;
                            break;
                        }
                    }
                }
            }
            std::vector<TPCharacterData*> kept;
            kept.reserve(all.size());
            for (size_t i = 0; i < all.size(); ++i)
                if (!dropped[i]) kept.push_back(all[i]);
            line->chars = std::move(kept);
        }
    }
}

}  // namespace quire
