// Wrapping (layout rule 1, and every shrink trial): lines as long as the rectangle allows,
// broken so that closing punctuation does not begin a line, opening punctuation does not end
// one and, unless words may be cut, Latin words stay whole.
#include <cmath>
#include <iterator>

#include "platform/base/ca_log.h"
#include "src/layout/char_classes.h"
#include "src/layout/text_layout_box.h"

namespace quire {

void TextLayoutBox::WrapLines(const std::vector<LayoutChar>& chars, LayoutLines& lines) {
    const float available = AvailableLength();
    const float charSpace = settings.charSpace;
    const bool cutWords = settings.cutEnglishWord;
    const size_t firstLine = lines.size();

    LayoutLine line;
    float len = 0;
    // Input characters before the current line: those of finished lines plus the line
    // feeds and carriage returns, so that b - consumed is a position in the current line.
    int64_t consumed = 0;
    int64_t lastBreak = -1;  // most recent character that is not a word character
    bool hasBreak = false;   // the current line holds such a character

    auto finishLine = [&](LayoutLine&& finished, uint8_t paragraphEnd) {
        ++lineCount_;
        lines.push_back(std::move(finished));
        paragraphEndFlags_.push_back(paragraphEnd);
    };

    for (size_t index = 0; index < chars.size(); ++index) {
        const int64_t i = static_cast<int64_t>(index);
        LayoutChar ch = chars[index];
        Measure(ch);
        const uint32_t code = ch.code;

        if (code == 10 || code == 13) {
            consumed += static_cast<int64_t>(line.size()) + 1;
            finishLine(std::move(line), 1);
            line.clear();
            len = 0;
            // A break opportunity of the previous paragraph is no opportunity in this one.
            hasBreak = false;
            continue;
        }
        if (!IsWordChar(code)) {
            lastBreak = i;
            if (!cutWords) hasBreak = true;
        }
        len += LengthAlongLine(ch);
        line.push_back(std::move(ch));
        if (line.size() > 1) len += charSpace;
        if (available > len || std::fabs(available - len) < kLayoutTolerance) continue;

        // The line is full: the characters from global index b on go to the next line.
        const bool hasPrev = i > 0;
        const uint32_t prev = hasPrev ? chars[index - 1].code : 0;
        int64_t b = i;
        if (hasPrev && IsLineEndForbidden(prev)) b = i - 1;
        if (IsBreakWhitespace(code)) {
            b = b + 1;  // whitespace stays at the end of the full line
        } else if (IsLineStartForbidden(code)) {
            if (cutWords || (hasPrev && !IsWordChar(prev))) {
                b = b - 1;
            } else if (lastBreak != i) {
                b = lastBreak;
            } else {
                // The punctuation is the latest break opportunity: walk back over the word
                // before it, and over punctuation that would begin a line.
                const int64_t pos = static_cast<int64_t>(line.size()) - 1;
                for (int64_t p = pos - 1; p >= 0; --p) {
                    if (IsWordChar(line[p].code) || IsLineStartForbidden(line[p + 1].code)) {
                        --b;
                        continue;
                    }
                    break;
                }
            }
        }
        if (!cutWords && hasPrev && IsWordChar(code) && IsWordChar(prev)) {
            // The overflow falls inside a word: move it whole when the line can break
            // before it, else cut it where b stands.
            if (hasBreak) b = lastBreak + 1;
            const int64_t p = b - consumed;
            if (p >= 0 && p < static_cast<int64_t>(line.size()) &&
                IsLineStartForbidden(line[p].code))
                b = b - 1;
        }

        int64_t k = std::clamp<int64_t>(b - consumed, 0, static_cast<int64_t>(line.size()));
        if (k == 0) {
            // The rules found no break inside the line. Moving the whole line on would leave
            // an empty line behind and the next one just as full, so break before the
            // character that overflowed; a lone overflowing character keeps its line.
            k = static_cast<int64_t>(line.size()) - 1;
            if (k == 0) {
                if (!reportedWideChar_) {
                    CA_LogInfo("layout: U+%04X is longer than the line, it stands alone",
                               static_cast<unsigned>(code));
                    reportedWideChar_ = true;
                }
                continue;
            }
        }

        LayoutLine carried(std::make_move_iterator(line.begin() + k),
                           std::make_move_iterator(line.end()));
        line.resize(static_cast<size_t>(k));
        consumed += k;
        finishLine(std::move(line), 0);
        hasBreak = false;
        line = std::move(carried);
        len = 0;
        for (size_t c = 0; c < line.size(); ++c) {
            len += LengthAlongLine(line[c]);
            if (c > 0) len += charSpace;
        }
    }
    if (!line.empty()) finishLine(std::move(line), 1);

    if (settings.horizontalAlign == kAlignJustifyKeepParagraphEnds) {
        for (size_t l = firstLine + 1; l < lines.size(); ++l) {
            while (!lines[l].empty() && lines[l].back().code == 32)
                lines[l].pop_back();
        }
    }
}

}  // namespace quire
