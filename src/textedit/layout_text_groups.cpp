#include "src/textedit/layout_text_groups.h"

#include <memory>
#include <string>

#include "platform/api/ig_appearance.h"
#include "platform/api/ig_color.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page_object_kinds.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "src/textedit/code_points.h"

namespace quire {
namespace {

// How far below its baseline a character's share of a group box reaches, in ems.
constexpr float kBoxDepthEm = 0.3f;

bool SameStyle(const LayoutTextGroup& group, const LayoutChar& ch) {
    return group.fontName == ch.fontName && group.colour == ch.colour &&
           group.fontSize == ch.fontSize && group.weight == ch.weight;
}

}  // namespace

std::vector<LayoutTextGroup> GroupLayoutChars(const std::vector<LayoutChar>& chars,
                                              CCA_GRect& paragraphBox) {
    std::vector<LayoutTextGroup> groups;
    paragraphBox = CCA_GRect();
    for (const LayoutChar& ch : chars) {
        const float bottom = ch.y + kBoxDepthEm * ch.emSize;
        if (groups.empty() || !SameStyle(groups.back(), ch)) {
            LayoutTextGroup group;
            group.fontName = ch.fontName;
            group.fontSize = ch.fontSize;
            group.weight = ch.weight;
            group.italic = ch.italic;
            group.colour = ch.colour;
            // Every group box starts at the rectangle's corner.
            group.box = CCA_GRect(0, 0, ch.x + ch.advance, bottom);
            groups.push_back(std::move(group));
        } else {
            // The glyph's own height above the baseline: an em would reach above a
            // top-aligned first line and out of the rectangle.
            groups.back().box.Union(CCA_GRect(ch.x, ch.y - ch.ascent, ch.x + ch.advance, bottom));
        }
        LayoutTextGroup& group = groups.back();
        AppendCodePoint(group.code.text, ch.code);
        group.code.xs.Add(ch.x);
        group.code.ys.Add(ch.y);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        if (i == 0)
            paragraphBox = groups[i].box;
        else
            paragraphBox.Union(groups[i].box);
    }
    return groups;
}

IG_PageObject* EmitLayoutTextObject(IG_Appearance& appearance, const LayoutTextGroup& group,
                                    const CCA_GPoint& corner, bool runTime) {
    if (group.code.xs.IsEmpty()) return nullptr;
    CCA_GRect boundary = group.box;
    boundary.Offset(corner.x, corner.y);
    // Positions from the boundary's own corner: a box whose top reaches above the
    // rectangle (a glyph taller than its baseline is low) must not lift the text with it.
    G_TextCode code = group.code;
    for (float& x : code.xs.Items())
        x -= group.box.left;
    for (float& y : code.ys.Items())
        y -= group.box.top;

    IG_PageObject* inserted = appearance.InsertPageObject(G_PageObjType_Text, -1, runTime);
    auto* text = dynamic_cast<IG_TextObject*>(inserted);
    if (!text) {
        CA_LogError("layout: the appearance takes no new text object; \"%s\" not written",
                    CA_WideToUTF8(group.code.text).c_str());
        return nullptr;
    }
    // A new object's boundary is a placeholder: moving it and then setting it leaves the
    // object exactly at boundary, never offset twice.
    text->Translate(boundary.left, boundary.top);
    text->SetBoundary(boundary);
    G_Font font;
    font.fontName = CA_WideToUTF8(group.fontName);
    font.familyName = font.fontName;
    text->SetFont(font);
    text->SetFontSize(group.fontSize);
    CCA_ObjArrayTemplate<G_TextCode> codes;
    codes.Add(std::move(code));
    text->SetTextInfo(codes);
    text->SetItalic(group.italic);
    text->SetWeight(group.weight);
    text->SetStroke(false);
    text->SetFill(true);
    if (IG_Document* document = appearance.Document()) {
        for (bool stroke : {true, false}) {
            std::unique_ptr<IG_Color> colour(document->CreateColor());
            if (!colour) break;
            colour->SetColorSpace(IG_Color::RGB);
            colour->SetColorValue(group.colour);
            if (stroke)
                text->SetStrokeColor(colour.get());
            else
                text->SetFillColor(colour.get());
        }
    }
    return text;
}

}  // namespace quire
