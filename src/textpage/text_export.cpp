/*
 * Chooses the text lines inside given rectangles, decides how each relates to the one before, and
 * writes them as plain text or HTML. SelectLinesInRects gives each line a kind from its margins
 * and then corrects the kinds in a second pass; WriteLinesBody turns the kinds into breaks,
 * indents or tags and calls WriteLineText for the characters. Spaces the page leaves undrawn are
 * worked out by SpacesBefore, which WriteLineText and LineCharsWithSpaces share. In plain text the
 * offsets of added spaces and line breaks are recorded, so that text positions can be mapped back
 * to characters.
 */
#include "src/textpage/text_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "src/textpage/line_positions.h"
#include "src/textpage/run_gaps.h"
#include "src/textpage/spacing.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_page.h"

using namespace std::string_view_literals;

namespace quire {

// The head leaves a pre element open and the tail closes it. WriteLinesBody keeps one open in
// between by following each closing tag with a new opening one.
const std::u16string_view kHtmlHead =
    u"<head><meta charset=\"utf-8\"></head><body class=\"ke-content\"><style "
    u"type=\"text/css\">#myCenterDiv{text-align:center;}#myRightDiv{text-align:right;}</style>"
    u"<pre>";
const std::u16string_view kHtmlTail = u"</pre></body>";

namespace {

constexpr float kMmToPoints = 2.8346457f;

bool HasWebMarker(const CCA_WString& text) {
    const std::u16string_view t = text.view();
    return t.find(u"http") != std::u16string_view::npos ||
           t.find(u"ftp") != std::u16string_view::npos ||
           t.find(u".html") != std::u16string_view::npos;
}

// The per-line values every gap of the line is judged with, measured once.
struct LineMeasures {
    explicit LineMeasures(const CPB_TextLine& line)
        : latinWidth(GetSpacingCharWidth(line)),
          charSize(line.GetCharSize()),
          charSpacing(line.GetCharSpacing()),
          webMarker(HasWebMarker(line.text)),
          runGaps(RunGaps(line)) {}
    float latinWidth;
    float charSize;
    float charSpacing;
    bool webMarker;
    std::vector<float> runGaps;
};

// Room inside a run narrower than this part of an em is the run's own spacing, not a word
// gap: narrower than any face's word space, wider than what a stand-in face's other widths
// leave.
constexpr float kWordGapEms = 0.2f;

// The synthetic spaces before character i (> 0) of the line; extraSet is a second set of
// characters that cancel two spaces, like the CJK punctuation does.
int32_t SpacesBefore(const CPB_TextLine& line, const LineMeasures& m, size_t i,
                     std::u16string_view extraSet) {
    const TPCharacterData& prev = *line.chars[i - 1];
    const TPCharacterData& cur = *line.chars[i];
    if (prev.rect.bottom - prev.rect.top == 0) return 0;
    const int32_t cls = ClassifyCodePoint(cur.code, -1);
    if (m.webMarker && cls == TP_CHAR_MONGOLIAN) return 0;
    const float width = cls == TP_CHAR_LATIN || cls == TP_CHAR_DIGIT ? m.latinWidth : m.charSize;
    int32_t n = 0;
    if (const float room = m.runGaps[i]; !std::isnan(room)) {
        // Neighbours in one run: the pen positions say what the file left between them. A
        // word gap before a letter or digit is one space at least; ideographs have no words
        // to keep apart, so their room is weighed as any other gap.
        if (room > kWordGapEms * cur.fontSize) {
            n = NeedSpaceBetweenMeasured(m.charSpacing, room, width, cls);
            if (cls == TP_CHAR_LATIN || cls == TP_CHAR_DIGIT) n = std::max(n, 1);
        }
    } else {
        float gap =
            line.direction == 0 ? cur.rect.left - prev.rect.right : cur.rect.top - prev.rect.bottom;
        if (prev.code == '.') gap /= 2;
        n = NeedSpaceBetweenMeasured(m.charSpacing, gap, width, cls);
    }
    const auto cancels = [&](uint32_t code) {
        return IsInClassSet(TP_SET_CJK_PUNCT, code) ||
               (!extraSet.empty() && IsCodePointInSet(extraSet, code));
    };
    // Two come off once, even if both neighbours cancel: 3 spaces become 1, and 1 or 2 become
    // none.
    if (cancels(prev.code) || cancels(cur.code)) n -= 2;
    return std::max(n, 0);
}

bool SameStyle(const TPCharacterData& a, const TPCharacterData& b) {
    return a.fontName == b.fontName && a.fontSize == b.fontSize && a.weight == b.weight &&
           a.fillColor == b.fillColor && a.strokeColor == b.strokeColor && a.isBold == b.isBold &&
           a.isItalic == b.isItalic;
}

void AppendAscii(CCA_WString& out, const char* text) {
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended into a wrong
    // UTF-16 unit where char is signed.
    for (const char* p = text; *p; ++p)
        out += static_cast<char16_t>(static_cast<unsigned char>(*p));
}

void AppendSpanStart(CCA_WString& out, const TPCharacterData& c) {
    char buffer[64];
    AppendAscii(out, "<span style='");
    const float points = c.fontSize * kMmToPoints;
    std::snprintf(buffer, sizeof buffer, "font-size:%0.3fpt;", static_cast<double>(points));
    AppendAscii(out, buffer);
    const CCA_WString& name = c.fontName.IsEmpty() ? c.familyName.Get() : c.fontName.Get();
    if (!name.IsEmpty()) {
        AppendAscii(out, "font-family:");
        // The style attribute is in single quotes, so an unescaped apostrophe in the font name
        // would end it early.
        AppendHtmlEscaped(out, name.view());
        out += u';';
    }
    if (c.weight == 400) {
        if (c.isStroke && static_cast<double>(c.lineWidth) > 0.15)
            AppendAscii(out, "font-weight:bold;");
    } else {
        std::snprintf(buffer, sizeof buffer, "font-weight:%d;", c.weight);
        AppendAscii(out, buffer);
    }
    if (c.isItalic) AppendAscii(out, "font-style: italic;");
    // Zero adds no colour rule. The mask drops the top byte, so 0xFF112233 is written as #112233
    // and 0xFF000000 as #000000.
    if (c.fillColor != 0) {
        std::snprintf(buffer, sizeof buffer, "color:#%06x;", c.fillColor & 0xFFFFFFu);
        AppendAscii(out, buffer);
    }
    AppendAscii(out, "'>");
}

int32_t TruncatedCount(float distance, float unit) {
    // Written this way, the test also turns away a NaN unit. With unit 2 a distance of 7.9 gives
    // 3, and a negative distance gives 0.
    if (!(unit > 0)) return 0;
    const double n = std::trunc(static_cast<double>(distance) / unit);
    // Indentation is whitespace: a vanishing unit must not make an unbounded run of it.
    return static_cast<int32_t>(std::clamp(n, 0.0, 1000.0));
}

// After these kinds the next line continues the paragraph; after the others one is due.
bool InParagraph(uint32_t previous) {
    // The comparison leans on the numeric order of the kinds: one added above TP_SEL_SAME_ROW
    // would count as inside a paragraph.
    return previous == TP_SEL_PARAGRAPH_FULL || previous == TP_SEL_CONTINUATION_FULL ||
           previous >= TP_SEL_SAME_ROW;
}

// The kind of a horizontal line from the previous kind and its margins to the text box.
uint32_t FirstPassKind(uint32_t previous, float li, float rg, float cw) {
    // The limits scale with the character width. At cw 4, margins of 20 and 19.5 are centred,
    // because they differ by under 0.8 and both exceed 6; a left margin of 20 with 1 on the right
    // is right-aligned.
    const float d = std::fabs(li - rg);
    if (!InParagraph(previous)) {
        uint32_t k = rg > 1.5f * cw ? TP_SEL_PARAGRAPH_SHORT : TP_SEL_PARAGRAPH_FULL;
        if (d < 0.2f * cw && li > 1.5f * cw && rg > 1.5f * cw) return TP_SEL_CENTRED;
        // At a paragraph start, a line that fills the width with near-equal margins also counts as
        // centred, such as 1 and 2 at cw 4. SecondPass makes such a line a block if it is not the
        // first, begins a new row and starts very close to the left edge.
        if (d < 0.8f * cw && (li > 2 * cw || (li < 1.2f * cw && rg < 1.2f * cw)))
            k = TP_SEL_CENTRED;
        else if (li > 3.5f * cw && rg < 0.5f * cw)
            k = TP_SEL_RIGHT;
        return k;
    }
    if ((d < 0.2f * cw && li > 1.5f * cw && rg > 1.5f * cw) || (d < 0.8f * cw && li > 2 * cw))
        return TP_SEL_CENTRED;
    if (li > 3.5f * cw && rg < 0.5f * cw) return TP_SEL_RIGHT;
    // At cw 4 and a right margin of 5, a left margin of 2 continues the paragraph as full and 3
    // continues it as short, while 4 is indented enough to open a new paragraph.
    if (li <= 0.8f * cw)
        return rg <= 1.5f * cw && li < 0.6f * cw ? TP_SEL_CONTINUATION_FULL
                                                 : TP_SEL_CONTINUATION_SHORT;
    return rg <= 1.5f * cw ? TP_SEL_PARAGRAPH_FULL : TP_SEL_PARAGRAPH_SHORT;
}

bool IsParagraphKind(uint32_t k) {
    return k == TP_SEL_PARAGRAPH_FULL || k == TP_SEL_PARAGRAPH_SHORT;
}

// Fixes block starts and same-row runs against the page's mean character width.
void SecondPass(std::vector<SelectedLine>& lines, const CCA_GRect& box, float w) {
    // Going forwards matters: each line is judged against its predecessor's kind after that one
    // has been corrected.
    for (size_t i = 0; i < lines.size(); ++i) {
        SelectedLine& e = lines[i];
        const CCA_GRect r = e.line->rect;
        const auto block = [&](bool deep) {
            e.kind = deep && e.rightGap > 1.5f * w ? TP_SEL_BLOCK_SHORT : TP_SEL_BLOCK_FULL;
            // The count is how many mean character widths fit left of the line: a left edge at 50
            // in a box from 20 with w 4 gives 7.
            e.count = TruncatedCount(r.left - box.left, w);
        };
        if (i == 0) {
            if (IsParagraphKind(e.kind) && (e.leftIndent > 3.5f * w || e.leftIndent < w))
                block(true);
            continue;
        }
        const SelectedLine& p = lines[i - 1];
        const CCA_GRect rp = p.line->rect;
        if (!InOneRow(rp, r)) {
            // In the last branch a short continuation line after another short line becomes its
            // own paragraph, because a line with room left at its right was most likely not
            // wrapped.
            if (IsParagraphKind(e.kind) && e.leftIndent > 3.5f * w)
                block(true);
            else if (IsParagraphKind(e.kind) && e.leftIndent < w)
                block(false);
            else if (e.kind == TP_SEL_CENTRED && e.leftIndent < 0.2f * w)
                block(false);
            else if (e.kind == TP_SEL_CONTINUATION_SHORT &&
                     (p.kind == TP_SEL_PARAGRAPH_SHORT || p.kind == TP_SEL_CONTINUATION_SHORT ||
                      p.kind == TP_SEL_BLOCK_SHORT || p.kind == TP_SEL_SAME_ROW_SHORT))
                e.kind = TP_SEL_PARAGRAPH_SHORT;
        } else if (r.left - rp.right > e.line->GetCharSize()) {
            e.kind = TP_SEL_SAME_ROW;
            e.count = TruncatedCount(r.left - rp.right, w);
            if (e.rightGap > 1.5f * w) e.kind = TP_SEL_SAME_ROW_SHORT;
        }
    }
}

void AppendRepeated(CCA_WString& out, std::u16string_view what, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out += what;
}

bool EndsWord(uint32_t code) {
    // Punctuation such as a comma counts as a word's end, but a hyphen does not, so a word split
    // at a line end is joined without a space.
    const int32_t cls = ClassifyCodePoint(code, -1);
    if (cls == TP_CHAR_LATIN || cls == TP_CHAR_DIGIT) return true;
    return code < 0x80 && code != ' ' && code != '-' && code != '\t' && code > 0x20;
}

// A continuation line whose first character would fuse with the word the previous line
// ended with: Latin text wraps at spaces that the page never draws.
bool NeedsJoiningSpace(const CPB_TextLine* previous, const CPB_TextLine& line) {
    if (!previous || previous->chars.empty() || line.chars.empty()) return false;
    const int32_t first = ClassifyCodePoint(line.chars.front()->code, -1);
    return (first == TP_CHAR_LATIN || first == TP_CHAR_DIGIT) &&
           EndsWord(previous->chars.back()->code);
}

}  // namespace

void AppendHtmlEscaped(CCA_WString& out, std::u16string_view text) {
    for (char16_t c : text) {
        switch (c) {
            case u'<':
                out += u"&lt;"sv;
                break;
            case u'>':
                out += u"&gt;"sv;
                break;
            case u'&':
                out += u"&amp;"sv;
                break;
            case u'"':
                out += u"&quot;"sv;
                break;
            case u'\'':
                out += u"&#39;"sv;
                break;
            default:
                out += c;
        }
    }
}

float GetSpacingCharWidth(const CPB_TextLine& line) {
    const size_t n = line.chars.size();
    if (n == 0) return 0;
    float sum = 0;
    int counted = 0;
    // The first character is left out: with widths 2, 4 and 6 the result is (4 + 6) / 2 = 5. A
    // line of one character therefore takes the fallback below.
    for (size_t i = 1; i < n; ++i) {
        const TPCharacterData& c = *line.chars[i];
        if (IsCodePointInSet(g_NarrowChars, c.code)) continue;
        const int32_t cls = ClassifyCodePoint(c.code, -1);
        if (cls != TP_CHAR_LATIN && cls != TP_CHAR_DIGIT) continue;
        sum += c.rect.right - c.rect.left;
        ++counted;
    }
    // With nothing to average, as in a line of ideographs, the line's width is shared out: 30 over
    // 10 characters gives 3.
    float width = counted > 0 ? sum / static_cast<float>(counted)
                              : std::fabs(line.rect.right - line.rect.left) / static_cast<float>(n);
    if (!(width > 0)) width = line.rect.bottom - line.rect.top;
    return width;
}

// The text is built apart and then moved into the line, and the result refers to the line's own
// string, so a later call on the same line changes what the caller sees. Recorded positions are
// added to those already there.
const CCA_WString& WriteLineText(CPB_TextLine& line, bool html) {
    CCA_WString s;
    const size_t n = line.chars.size();
    if (n > 0) {
        const LineMeasures measures(line);
        std::u16string unit;
        for (size_t i = 0; i < n; ++i) {
            const TPCharacterData& cur = *line.chars[i];
            if (i > 0) {
                const int32_t spaces = SpacesBefore(line, measures, i, {});
                for (int32_t k = 0; k < spaces; ++k) {
                    // The positions map plain text back to characters; HTML offsets would
                    // only corrupt that map.
                    if (!html) line.insertedPositions.insert(static_cast<int32_t>(s.size()));
                    s += u' ';
                }
            }
            if (html && (i == 0 || !SameStyle(cur, *line.chars[i - 1]))) {
                if (i > 0) s += u"</span>"sv;
                AppendSpanStart(s, cur);
            }
            unit.clear();
            // A code point above U+FFFF becomes two units here, so the recorded positions count
            // UTF-16 units, not characters.
            AppendCodePointUtf16(cur.code, unit);
            if (html)
                AppendHtmlEscaped(s, unit);
            else
                s += std::u16string_view(unit);
        }
        if (html) s += u"</span>"sv;
    }
    line.formattedText = std::move(s);
    return line.formattedText;
}

void SelectLinesInRects(std::vector<SelectedLine>& out, CPB_TextPage& page,
                        std::vector<CCA_GRect>& rects, uint32_t startKind, bool bodyOnly) {
    if (!page.IsParsed()) page.Parse(nullptr);
    const float w = page.GetMeanCharWidth();
    const CCA_GRect box = page.GetTextBoundingRect(true);
    std::vector<SelectedLine> horizontal, vertical;
    std::set<std::vector<TPCharacterData*>> seen;
    // startKind stands for the line before the first one, which lets a caller carry a paragraph
    // over from earlier text.
    uint32_t previous = startKind;
    const CPB_TextLine* previousLine = nullptr;
    std::vector<CPB_TextLine*> found;
    for (const CCA_GRect& rect : rects) {
        found.clear();
        page.GetLinesInRect(rect, found);
        for (CPB_TextLine* raw : found) {
            // Each returned line is owned from here on, so those dropped below as repeated or not
            // body text are freed.
            std::unique_ptr<CPB_TextLine> line(raw);
            // Two rectangles can return the same line. Equality is by the list of character
            // pointers, so pieces with different characters both stay.
            if (!seen.insert(line->chars).second) continue;
            if (line->direction != 0) {
                SelectedLine e;
                e.kind = TP_SEL_PARAGRAPH_SHORT;
                e.leftIndent = line->rect.top - box.top;
                e.rightGap = box.bottom - line->rect.bottom;
                e.line = std::move(line);
                vertical.push_back(std::move(e));
                continue;
            }
            if (bodyOnly && line->kind != TP_LINE_BODY) continue;
            SelectedLine e;
            e.leftIndent = line->rect.left - box.left;
            e.rightGap = box.right - line->rect.right;
            // A line far below the one before it opens a paragraph, whatever its margins.
            if (previousLine && FarBelow(line->rect, previousLine->rect)) previous = TP_SEL_START;
            e.kind = FirstPassKind(previous, e.leftIndent, e.rightGap, line->GetCharSize());
            if (!InParagraph(previous) && previousLine && InOneRow(line->rect, previousLine->rect))
                e.kind = TP_SEL_SAME_ROW;
            previous = e.kind;
            // The pointer outlives the moves below, since only ownership of the line object
            // changes hands.
            previousLine = line.get();
            e.line = std::move(line);
            horizontal.push_back(std::move(e));
        }
    }
    rects.clear();
    SecondPass(horizontal, box, w);
    for (auto& e : horizontal)
        out.push_back(std::move(e));
    for (auto& e : vertical)
        out.push_back(std::move(e));
}

void WriteLinesBody(CCA_WString& out, const std::vector<SelectedLine>& lines, bool html,
                    bool continuing, std::set<int32_t>& positions) {
    const CPB_TextLine* previous = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const SelectedLine& e = lines[i];
        // With continuing set, out already holds text, so even the first line can need a break
        // before it.
        const bool first = i == 0 && !continuing;
        const bool continuation =
            e.kind == TP_SEL_CONTINUATION_FULL || e.kind == TP_SEL_CONTINUATION_SHORT;
        if (continuation && NeedsJoiningSpace(previous, *e.line)) {
            if (!html) positions.insert(static_cast<int32_t>(out.size()));
            out += u' ';
        }
        if (!html) {
            if (e.kind == TP_SEL_SAME_ROW) {
                // Positions are offsets in the whole output: with out holding 2 units, a count of
                // 3 records 2, 3 and 4.
                for (int32_t k = 0; k < e.count; ++k) {
                    positions.insert(static_cast<int32_t>(out.size()));
                    out += u' ';
                }
            } else if (!continuation && !first) {
                positions.insert(static_cast<int32_t>(out.size()));
                out += u'\n';
            }
            // Although the list is const, writing stores the formatted text in the line each entry
            // points to.
            out += WriteLineText(*e.line, false);
        } else {
            switch (e.kind) {
                case TP_SEL_CENTRED:
                    out += u"<div id=\"myCenterDiv\">"sv;
                    break;
                case TP_SEL_RIGHT:
                    out += u"<div id=\"myRightDiv\">"sv;
                    break;
                case TP_SEL_PARAGRAPH_FULL:
                case TP_SEL_PARAGRAPH_SHORT:
                    out += u"</pre><pre style=\"text-indent:32.0pt;\">"sv;
                    break;
                case TP_SEL_BLOCK_FULL:
                case TP_SEL_BLOCK_SHORT:
                    out += u"</pre><pre>"sv;
                    AppendRepeated(out, u"&nbsp;", e.count);
                    break;
                case TP_SEL_SAME_ROW:
                case TP_SEL_SAME_ROW_SHORT:
                    AppendRepeated(out, u"&nbsp;", e.count);
                    break;
                default:
                    break;
            }
            out += WriteLineText(*e.line, true);
            if (e.kind == TP_SEL_CENTRED || e.kind == TP_SEL_RIGHT) out += u"</div></pre><pre>"sv;
        }
        previous = e.line.get();
    }
}

CCA_WString& WriteLinesAsText(CCA_WString& out, const std::vector<SelectedLine>& lines, bool html,
                              std::set<int32_t>& positions) {
    out.Empty();
    if (html) out += kHtmlHead;
    WriteLinesBody(out, lines, html, false, positions);
    if (html) out += kHtmlTail;
    return out;
}

void LineCharsWithSpaces(const CPB_TextLine& line, std::vector<TPCharacterData>& out) {
    if (line.chars.empty()) return;
    const LineMeasures measures(line);
    for (size_t i = 0; i < line.chars.size(); ++i) {
        if (i > 0) {
            // The extra set means characters from g_PageNumberChars cancel spaces here but not in
            // WriteLineText, so the two can differ in how many they add.
            const int32_t spaces = SpacesBefore(line, measures, i, g_PageNumberChars);
            for (int32_t k = 0; k < spaces; ++k) {
                TPCharacterData space;
                space.code = u' ';
                out.push_back(space);
            }
        }
        out.push_back(*line.chars[i]);
    }
}

bool ClampCharRange(const CPB_TextLine& line, int32_t& start, int32_t& end) {
    // The recorded positions are handed over with the character count. The plain-text
    // WriteLineText is what records them, so the line has to be written that way before its added
    // spaces can be included.
    return ClampPositionRange(static_cast<int64_t>(line.chars.size()), line.insertedPositions,
                              start, end);
}

}  // namespace quire
