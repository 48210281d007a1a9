/*
 * Turns a JSON text into OCR lines in the host's result classes, so that tests can place
 * recognised text directly. The constructor does the reading: it pairs characters with pixel
 * boxes, fills missing fonts and colours from the line, and appends the finished line to the
 * inherited list. Building a text page is left to the base class, with a count kept of the
 * requests.
 */
#include "tests/support/json_ocr_result.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <sstream>

#include "platform/base/ca_convert.h"

namespace quire_test {
namespace {

CCA_Rect RectOf(const Json::Value& v) {
    return CCA_Rect(v[0].asInt(), v[1].asInt(), v[2].asInt(), v[3].asInt());
}

}  // namespace

JsonOCRResult::JsonOCRResult(const std::string& json) {
    Json::Value root;
    std::istringstream in(json);
    std::string errors;
    Json::CharReaderBuilder builder;
    if (!Json::parseFromStream(builder, in, &root, &errors)) {
        // The failure is recorded without ending the test, and the object stays usable with no
        // lines.
        ADD_FAILURE() << "bad OCR JSON: " << errors;
        return;
    }
    for (const Json::Value& l : root["Lines"]) {
        auto line = std::make_unique<quire_host::OcrLine>();
        line->font = CA_UTF8ToWide(l.get("Font", "宋体").asString());
        line->angle = l.get("Angle", 0).asFloat();
        line->color = l.get("Color", 0).asUInt();
        line->bold = l.get("Bold", false).asBool();
        line->italic = l.get("Italic", false).asBool();
        std::u32string codes;
        CA_UTF8ToUTF32(l["Text"].asString(), codes);
        const Json::Value& boxes = l["Chars"];
        const Json::Value& fonts = l["CharFonts"];
        const Json::Value& colors = l["CharColors"];
        // Pairing stops at the shorter list: five characters with three boxes give three entries.
        // Decoding to UTF-32 first keeps a character of several UTF-8 bytes to one box.
        for (Json::ArrayIndex i = 0; i < boxes.size() && i < codes.size(); ++i) {
            quire_host::OcrLine::Char c;
            c.code = codes[i];
            c.rect = RectOf(boxes[i]);
            c.font = i < fonts.size() ? CA_UTF8ToWide(fonts[i].asString()) : line->font;
            c.color = i < colors.size() ? colors[i].asUInt() : line->color;
            line->chars.push_back(c);
        }
        if (l.isMember("Rect")) {
            line->rect = RectOf(l["Rect"]);
        } else if (!line->chars.empty()) {
            // Start from a real box, since a zero one would stretch the union to the origin. Boxes
            // [10,10,20,30] and [22,8,32,30] give [10,8,32,30].
            line->rect = line->chars.front().rect;
            for (const auto& c : line->chars)
                line->rect = CCA_Rect(std::min(line->rect.left, c.rect.left),
                                      std::min(line->rect.top, c.rect.top),
                                      std::max(line->rect.right, c.rect.right),
                                      std::max(line->rect.bottom, c.rect.bottom));
        }
        lines.push_back(std::move(line));
    }
}

IG_TextPage* JsonOCRResult::ToTextPage(int flags) {
    ++textPagesMade;
    return OcrResult::ToTextPage(flags);
}

}  // namespace quire_test
