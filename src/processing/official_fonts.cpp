/*
 * Snaps measured character heights and recognised font names to a fixed table of official sizes
 * and fonts, and settles one font name for each clause of an OCR line. A height picks a table row,
 * and the keys of that row decide the official name, so GetFontInfoByPoint has to run before
 * generateNewCharName. The clause pass does not use the table: it rewrites the line's character
 * font names in place and reports through two arrays. For each call it appends one tallest index
 * per clause and one more bound than there are clauses.
 */
#include "src/processing/official_fonts.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/base/ca_log.h"

namespace quire {
namespace {

// These strings have to stay above StandardDocFontTable: objects of one source file are
// initialised in order of definition, and Heading() and Body() copy them while the table is built.
const CCA_WString kFangSong = u"仿宋";
const CCA_WString kOfficialFangSong = u"方正仿宋";
const CCA_WString kTitleSong = u"方正小标宋";
const CCA_WString kHei = u"黑体";
const CCA_WString kOfficialHei = u"方正黑体";
const CCA_WString kKai = u"楷体";
const CCA_WString kOfficialKai = u"方正楷体";

// Heading and body rows differ in weight and in the second key: headings recognise 方正小标宋, body
// sizes 楷体. A body-size name with 楷体 in it becomes 方正楷体, while on a heading row it matches no key.
StandardDocFontSpec Heading(float sizeMM) {
    return {sizeMM, 1, kFangSong, kOfficialFangSong, kTitleSong, kTitleSong, kHei, kOfficialHei};
}
StandardDocFontSpec Body(float sizeMM) {
    return {sizeMM, 0, kFangSong, kOfficialFangSong, kKai, kOfficialKai, kHei, kOfficialHei};
}

}  // namespace

// 42, 36, 26, 24, 22, 16 and 14 pt at 25.4 / 72 mm a point, to two decimals.
const std::array<StandardDocFontSpec, 7> StandardDocFontTable = {
    Heading(14.82f),
    Heading(12.7f),
    Heading(9.17f),
    Heading(8.47f),
    StandardDocFontSpec{7.76f, 1, kTitleSong, kTitleSong, kTitleSong, kTitleSong, kTitleSong,
                        kTitleSong},
    Body(5.64f),
    Body(4.94f),
};

// Index 6, the smallest size, is the default when no larger row lies below v. A height of 9.0 is
// not above 9.17 but is above 8.47, so it takes row 3; 5.3 falls through to 6 and is then moved to
// 5; 4.5 keeps row 6 with matched false.
StandardDocFontMatch GetFontInfoByPoint(float v) {
    size_t index = 6;
    for (size_t i = 0; i < 6; ++i) {
        if (v > StandardDocFontTable[i].sizeMM) {
            index = i;
            break;
        }
    }
    CA_LogTrace("GetFontInfoByPoint.selectIdx=%d,OriValue=%f,mmValue=%f", static_cast<int>(index),
                v, StandardDocFontTable[index].sizeMM);
    const double wide = v;
    if (wide > 5.1 && wide < 5.64) index = 5;
    return {&StandardDocFontTable[index], !(4.94 > wide)};
}

// On a heading row, a character in 宋体 on a line in 黑体 holds no key itself, so the line's name
// gives 方正黑体; with no key in either name the result is 方正仿宋. An official name contains its own
// key, so on a row with that key it maps to itself.
CCA_WString generateNewCharName(const CCA_WString& charFont, const CCA_WString& lineFont,
                                const CCA_WString&, const StandardDocFontSpec* entry) {
    const int find1 = charFont.Find(entry->key1.view());
    const int find2 = charFont.Find(entry->key2.view());
    const int find3 = charFont.Find(entry->key3.view());
    CA_LogTrace("nFind1=%d,nFind2=%d,nFind3=%d", find1, find2, find3);
    const std::pair<const CCA_WString*, const CCA_WString*> keys[] = {
        {&entry->key1, &entry->replacement1},
        {&entry->key2, &entry->replacement2},
        {&entry->key3, &entry->replacement3},
    };
    for (const CCA_WString* name : {&charFont, &lineFont})
        for (const auto& [key, replacement] : keys)
            if (name->Find(key->view()) >= 0) return *replacement;
    return entry->replacement1;
}

void adjustOCRResultLineTextFont(IG_OCRLine* line, CCA_ArrayTemplate<int>& tallest,
                                 CCA_ArrayTemplate<int>& bounds) {
    CA_LogTrace("quire::adjustOCRResultLineTextFont");
    CCA_WString text;
    line->Text(text);
    const int n = line->CharCount();

    // Clause ends: a delimiter that is neither the first nor the last character, nor right
    // after another of its kind.
    std::vector<int> ends;
    // The search starts at 1, so a leading delimiter is never found. For 甲乙，丙丁。戊己 the ends are 2
    // and 5, the bounds 0, 2, 5, 7 and the clauses 0-2, 3-5 and 6-7: a delimiter belongs to the
    // clause it closes. The ends are distinct and lie strictly between 0 and n - 1, so no clause
    // is empty.
    for (const char16_t delimiter : {u'。', u'，'}) {
        int previous = -1;
        for (int start = 1;;) {
            const int p = text.Find(delimiter, start);
            if (p >= 0 && p < n - 1 && p - previous > 1) ends.push_back(p);
            previous = p;
            start = p + 1;
            if (p <= 0) break;
        }
    }
    std::sort(ends.begin(), ends.end());
    const int first = bounds.GetSize();
    bounds.Add(0);
    for (int e : ends)
        bounds.Add(e);
    bounds.Add(n - 1);
    for (int i = first; i < bounds.GetSize(); ++i)
        CA_LogTrace("delimiter element =%d", bounds.GetAt(i));

    CCA_WString lineFont;
    line->FontName(lineFont);
    std::vector<CCA_WString> chosen;
    // Declared outside the loop, so a clause whose boxes all lack height repeats the previous
    // index and tallest still gets one entry per clause. Among equal heights the first character
    // wins.
    int tallestIndex = 0;
    for (int s = first; s + 1 < bounds.GetSize(); ++s) {
        const int from = s == first ? bounds.GetAt(s) : bounds.GetAt(s) + 1;
        const int to = bounds.GetAt(s + 1);
        CA_LogTrace("startElementIdx=%d,EndElementidx=%d", from, to);
        std::map<CCA_WString, int> counts;
        int best = 0;
        for (int c = from; c <= to; ++c) {
            CCA_WString name;
            line->CharFontName(c, name);
            ++counts[name];
            const CCA_Rect r = line->CharRect(c);
            if (r.bottom - r.top > best) {
                best = r.bottom - r.top;
                tallestIndex = c;
            }
        }
        const CCA_WString ch = text.Mid(tallestIndex, 1);
        CA_LogTrace("nMaxHeightIdx=%d,Char=%s,nMaxHeight=%d", tallestIndex, ch.ToUTF8().c_str(),
                    best);
        tallest.Add(tallestIndex);

        int most = 0;
        for (const auto& [name, count] : counts)
            most = std::max(most, count);
        std::vector<CCA_WString> frequent;
        for (const auto& [name, count] : counts) {
            if (count != most) continue;
            CA_LogTrace("maximum frequency fontName=%s", name.ToUTF8().c_str());
            frequent.push_back(name);
        }
        // When the line's font is not among the equals, the first name in map order is taken:
        // counts of A 3, B 3 and C 1 with line font C give A.
        size_t pick = 0;
        for (size_t i = 0; i < frequent.size(); ++i)
            if (frequent[i] == lineFont) pick = i;
        CA_LogTrace("nFrequecyLen =%d,fontNameIdx=%d,maxFrequcy=%d",
                    static_cast<int>(counts.size()), static_cast<int>(pick), most);
        const CCA_WString name = frequent.empty() ? lineFont : frequent[pick];
        CA_LogTrace("using fontName=%s", name.ToUTF8().c_str());
        chosen.push_back(name);
    }
    // The same ranges as in the first pass, so each character is set once; chosen starts at the
    // first clause of this call, hence the offset by first.
    for (int s = first; s + 1 < bounds.GetSize(); ++s) {
        const int from = s == first ? bounds.GetAt(s) : bounds.GetAt(s) + 1;
        for (int c = from; c <= bounds.GetAt(s + 1); ++c)
            line->SetCharFontName(c, chosen[static_cast<size_t>(s - first)]);
    }
    CA_LogTrace("adjustOCRResultLineTextFont end");
}

}  // namespace quire
