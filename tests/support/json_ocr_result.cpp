#include "tests/support/json_ocr_result.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>

#include "quire/ocr.h"

namespace quire_test {
namespace {

CCA_Rect RectOf(const Json::Value& v) {
    return CCA_Rect(v[0].asInt(), v[1].asInt(), v[2].asInt(), v[3].asInt());
}

}  // namespace

CCA_Rect JsonOCRLine::CharRect(int i) const {
    return i >= 0 && i < CharCount() ? chars[static_cast<size_t>(i)] : CCA_Rect();
}

uint32_t JsonOCRLine::CharColor(int i) const {
    if (i < 0 || i >= CharCount()) return 0;
    return static_cast<size_t>(i) < charColors.size() ? charColors[static_cast<size_t>(i)] : color;
}

void JsonOCRLine::CharFontName(int i, CCA_WString& out) const {
    out = i >= 0 && static_cast<size_t>(i) < charFonts.size() ? charFonts[static_cast<size_t>(i)]
                                                              : CCA_WString();
}

void JsonOCRLine::SetCharFontName(int i, const CCA_WString& name) {
    if (i >= 0 && static_cast<size_t>(i) < charFonts.size())
        charFonts[static_cast<size_t>(i)] = name;
}

JsonOCRResult::JsonOCRResult(const std::string& json) {
    Json::Value root;
    std::istringstream in(json);
    std::string errors;
    Json::CharReaderBuilder builder;
    if (!Json::parseFromStream(builder, in, &root, &errors)) {
        ADD_FAILURE() << "bad OCR JSON: " << errors;
        return;
    }
    for (const Json::Value& l : root["Lines"]) {
        auto line = std::make_unique<JsonOCRLine>();
        line->text = CCA_WString::FromUTF8(l["Text"].asString());
        line->font = CCA_WString::FromUTF8(l.get("Font", "宋体").asString());
        line->angle = l.get("Angle", 0).asFloat();
        line->color = l.get("Color", 0).asUInt();
        line->bold = l.get("Bold", false).asBool();
        line->italic = l.get("Italic", false).asBool();
        for (const Json::Value& c : l["Chars"])
            line->chars.push_back(RectOf(c));
        for (size_t i = 0; i < line->chars.size(); ++i) {
            const Json::Value& fonts = l["CharFonts"];
            line->charFonts.push_back(
                i < fonts.size() ? CCA_WString::FromUTF8(fonts[static_cast<int>(i)].asString())
                                 : line->font);
        }
        for (const Json::Value& c : l["CharColors"])
            line->charColors.push_back(c.asUInt());
        if (l.isMember("Rect")) {
            line->rect = RectOf(l["Rect"]);
        } else if (!line->chars.empty()) {
            line->rect = line->chars.front();
            for (const CCA_Rect& c : line->chars)
                line->rect = CCA_Rect(
                    std::min(line->rect.left, c.left), std::min(line->rect.top, c.top),
                    std::max(line->rect.right, c.right), std::max(line->rect.bottom, c.bottom));
        }
        lines.push_back(std::move(line));
    }
}

IG_OCRLine* JsonOCRResult::Line(int i) {
    return i >= 0 && i < LineCount() ? lines[static_cast<size_t>(i)].get() : nullptr;
}

IG_TextPage* JsonOCRResult::ToTextPage(int) {
    ++textPagesMade;
    return quire::CreateOCRTextPage(this);
}

}  // namespace quire_test
