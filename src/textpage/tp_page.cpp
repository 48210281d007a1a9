/*
 * Takes in the records of one page and answers queries on its lines. The constructors hand the
 * records to Adopt, which drops unusable characters before chars is set; from then on the vector
 * must not be resized or reordered while lines point into it. The queries go through the areas and
 * find nothing until those are filled. GetText builds on GetLinesInRect: it takes temporary line
 * copies, joins their texts and frees them.
 */
#include "src/textpage/tp_page.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_log.h"

namespace quire {

CPB_TextPage::CPB_TextPage(textpage::IG_CharacterProvider* provider) {
    if (!provider) return;
    std::vector<TPCharacterData> records;
    const int charCount = provider->GetCharCount();
    if (charCount > 0) records.reserve(static_cast<size_t>(charCount));
    for (int i = 0; i < charCount; ++i)
        if (const TPCharacterData* c = provider->GetChar(i)) records.push_back(*c);
    std::vector<TPPathData> pathRecords;
    const int count = provider->GetPathCount();
    for (int i = 0; i < count; ++i)
        if (const TPPathData* p = provider->GetPath(i)) pathRecords.push_back(*p);
    Adopt(std::move(records), std::move(pathRecords), provider->GetPageWidth(),
          provider->GetPageHeight());
    // Adopt has just set this to the number of stored paths. The provider's own count, null
    // entries included, replaces it: five reported paths with one null leave four records and a
    // pathCount of 5.
    pathCount = count;
}

CPB_TextPage::CPB_TextPage(std::vector<TPCharacterData>&& records,
                           std::vector<TPPathData>&& pathRecords, float width, float height) {
    Adopt(std::move(records), std::move(pathRecords), width, height);
}

void CPB_TextPage::Adopt(std::vector<TPCharacterData>&& records,
                         std::vector<TPPathData>&& pathRecords, float width, float height) {
    // The layout passes sort characters, lines and areas by their box edges; a NaN there
    // would break the sorts' ordering, and a box that is not finite has no place on the
    // page anyway.
    const auto unplaced = [](const TPCharacterData& c) {
        const CCA_GRect& r = c.rect;
        return !std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
               !std::isfinite(r.bottom);
    };
    const auto kept = std::remove_if(records.begin(), records.end(), unplaced);
    // Counted before the erase, which invalidates the iterators.
    const auto left = records.end() - kept;
    records.erase(kept, records.end());
    if (left > 0)
        TPLogWarning("%d character(s) without a finite glyph box left out of the page",
                     static_cast<int>(left));
    chars = std::move(records);
    paths = std::move(pathRecords);
    pathCount = static_cast<int32_t>(paths.size());
    // The comparison is also false for NaN, which therefore gets the default size too.
    pageWidth = width > 0 ? width : 210;
    pageHeight = height > 0 ? height : 297;
}

CPB_TextPage::~CPB_TextPage() = default;

CPB_TextArea* CPB_TextPage::GetArea(int index) const {
    if (index < 0 || index >= GetAreaCount()) return nullptr;
    return areas[static_cast<size_t>(index)].get();
}

CCA_GRect CPB_TextPage::GetAreaRect(int index) const {
    const CPB_TextArea* area = GetArea(index);
    return area ? area->rect : CCA_GRect();
}

void CPB_TextPage::GetRulingTables(RulingTableBlock* out) const {
    if (!out || !rulingBlock) return;
    *out = *rulingBlock;
}

void CPB_TextPage::GetLinesInRect(const CCA_GRect& rect, std::vector<CPB_TextLine*>& out) const {
    for (const auto& area : areas) {
        // Relies on the area's box covering its lines; a line reaching out of it could be missed
        // here.
        if (!RectsOverlap(area->rect, rect)) continue;
        for (const auto& line : area->lines) {
            // A clone also carries the unfiltered characters, which a partial line does not.
            if (rect.Contains(line->rect)) {
                out.push_back(CloneTextLine(line.get()).release());
                continue;
            }
            auto part = std::make_unique<CPB_TextLine>();
            for (TPCharacterData* c : line->chars) {
                if (!rect.Contains(c->rect)) continue;
                part->kind = line->kind;
                part->direction = line->direction;
                part->AddChar(c);
            }
            // A part that caught no character is freed by its unique_ptr instead of being handed
            // out empty.
            if (!part->chars.empty()) out.push_back(part.release());
        }
    }
}

void CPB_TextPage::GetText(const CCA_GRect& rect, char16_t** out) const {
    if (!out) return;
    std::vector<CPB_TextLine*> lines;
    GetLinesInRect(rect, lines);
    if (lines.empty()) return;
    const CCA_WString text = JoinLineTexts(lines);
    // The joined text is a separate string, so the lines can go; the character records they point
    // to belong to the page and stay.
    for (CPB_TextLine* line : lines)
        delete line;
    // The extra unit holds the terminator, which the copy takes from c_str().
    auto* buffer = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (!buffer) return;
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    *out = buffer;
}

// A null provider yields an empty page, not a null result.
CPB_TextPage* CreateTextPage(textpage::IG_CharacterProvider* provider) {
    return new CPB_TextPage(provider);
}

}  // namespace quire
