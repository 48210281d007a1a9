// One line per paragraph (layout rule 0): a line that outgrows the rectangle is cut and ends
// with the truncation mark, and nothing after it is laid out.
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "src/layout/text_layout_box.h"

namespace quire {

void TextLayoutBox::LayOutSingleLine(const std::vector<LayoutChar>& chars, LayoutLines& lines) {
    const float available = AvailableLength();
    const float charSpace = settings.charSpace;

    LayoutLine line;
    float sum = 0;
    // Every line here is a whole paragraph, so it is flagged as a paragraph end and
    // justification that spares paragraph ends leaves it unstretched; only the line that is
    // cut short is flagged as full.
    auto finishLine = [&](LayoutLine&& finished, uint8_t paragraphEnd) {
        ++lineCount_;
        lines.push_back(std::move(finished));
        paragraphEndFlags_.push_back(paragraphEnd);
    };

    for (const LayoutChar& input : chars) {
        LayoutChar ch = input;
        Measure(ch);
        if (ch.code == 10 || ch.code == 13) {
            finishLine(std::move(line), 1);
            line.clear();
            sum = 0;
            continue;
        }
        if (sum > available) {
            // The mark is measured in the font of the character that did not fit.
            std::u32string markCodes;
            if (!CA_UTF16ToUTF32(settings.truncationMark.view(), markCodes))
                CA_LogWarning("layout: the truncation mark is not valid UTF-16, none used");
            LayoutLine mark;
            float markWidth = 0;
            for (char32_t code : markCodes) {
                LayoutChar m = ch;
                m.code = code;
                m.indentPlaceholder = false;
                Measure(m);
                markWidth += LengthAlongLine(m);
                mark.push_back(std::move(m));
            }
            // Drop characters from the end until the mark has room; when even an empty line
            // would not hold it, drop one character and show no mark.
            float remaining = available - sum;
            size_t drop = 0;
            while (drop < line.size()) {
                remaining += LengthAlongLine(line[line.size() - 1 - drop]) + charSpace;
                ++drop;
                if (remaining >= markWidth) break;
            }
            const bool room = remaining >= markWidth;
            if (!room) {
                CA_LogInfo("layout: the truncation mark is longer than the line, none shown");
                drop = line.empty() ? 0 : 1;
            }
            line.resize(line.size() - drop);
            if (room) line.insert(line.end(), mark.begin(), mark.end());
            finishLine(std::move(line), 0);
            return;
        }
        sum += LengthAlongLine(ch);
        line.push_back(std::move(ch));
        if (line.size() > 1) sum += charSpace;
    }
    if (!line.empty()) finishLine(std::move(line), 1);
}

}  // namespace quire
