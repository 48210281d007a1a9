// Recognised text of a vectorised official document set again as type: runs of characters
// that share a font within a line become text objects in the official sizes and fonts, and
// text over the parts of the page that stay pictures is hidden.
//
// The font-size method sizes a run by its clause's tallest character; the standard method
// sizes and names every character by the official table.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/api/ig_ocr_result.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_log.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/processing/ocr_text_objects.h"
#include "src/processing/official_fonts.h"
#include "src/processing/recognition.h"

namespace quire {
namespace {

constexpr int kHeavyWeight = 900;

// The boxes of the image objects of the page's "StandardDocVectorizeCompression" layers.
std::vector<CCA_GRect> ImageAreas(IG_Page* page) {
    std::vector<CCA_GRect> areas;
    for (int i = 0; i < page->LayerCount(); ++i) {
        IG_Layer* layer = page->Layer(i);
        if (!layer || layer->Name() != "StandardDocVectorizeCompression") continue;
        for (int j = 0; j < layer->PageObjectCount(); ++j) {
            IG_PageObject* object = layer->PageObject(j);
            if (!object || object->PageObjectType() != G_PageObjType_Image) continue;
            const CCA_GRect b = object->Boundary();
            CA_LogTrace("_InsertOCRResultStandard addImagevector.left=%f,right=%f,top=%f,bottom=%f",
                        b.left, b.right, b.top, b.bottom);
            areas.push_back(b);
        }
    }
    return areas;
}

// Gives the quarter turn the angle matches, or -1, on which Line() leaves the whole line out.
int QuarterOf(float angle) {
    for (int d : {0, 90, 180, 270})
        if (AngleIs(angle, static_cast<float>(d))) return d;
    return -1;
}

// Where a run's first character stands in its object, by the line's turn: h and w the
// character's height and width, bl its glyph's left bearing in font units.
CCA_GPoint FirstPosition(int quarter, float h, float w, int32_t bl) {
    // The default case serves upright lines: the baseline lies 85% down the box, and the bearing
    // is taken off so that the ink, not the glyph origin, starts at the box's left edge. With h =
    // 10 and bl = 50 the position is (-0.5, 8.5). The box arrives already enlarged by Line(), so h
    // and w are the enlarged sides.
    switch (quarter) {
        case 90:
            return {0.15f * w, -w * static_cast<float>(bl) / 1000.0f};
        case 180:
            return {h + 2 * h * static_cast<float>(bl) / 1000.0f, -0.15f * h};
        case 270:
            return {0.85f * h, 0.85f * h};
        default:
            return {-h * static_cast<float>(bl) / 1000.0f, 0.85f * h};
    }
}

// The font size that makes the glyph's ink as high as the character: the glyph's height
// over its box's height; the character's own height for a glyph that has neither.
float InkSize(float pixelHeight, float a, const CCA_Font& font, uint32_t code) {
    const uint32_t glyph = font.GlyphIndexFromCharCode(code);
    const CCA_Rect box = font.GetGlyphBBox(glyph);
    const int32_t advance = font.GetGlyphHeight(glyph);
    CA_LogTrace("fontSize.pixelHeight=%d,parentMatrix.a=%f,glyphBox.height=%d,glyphHeight=%d",
                static_cast<int>(pixelHeight), a, box.bottom - box.top, advance);
    const int32_t ink = box.bottom - box.top;
    // One missing measure is enough to fall back, which also keeps a glyph without ink, such as a
    // space, from dividing by zero.
    if (ink <= 0 || advance <= 0) return pixelHeight * a;
    // A character 40 pixels high at a scale of 0.1 is 4 high on the page; with a glyph height of
    // 1000 and ink of 800 the size becomes 4 * 1000 / 800 = 5.
    return pixelHeight * a * static_cast<float>(advance) / static_cast<float>(ink);
}

// A measured size far above the line's height is a misread: it falls back to the line.
float CorrectedSize(float size, float lineHeight) {
    // For a line height of 5, a size of 7 is kept, 9 becomes 5 and 12 becomes 6.
    if (size > 1.6f * lineHeight && size < 2 * lineHeight) {
        CA_LogError("fontsizeerror sharedFontSize=%f,newFontSize=%f", size, lineHeight);
        return lineHeight;
    }
    if (size > 2 * lineHeight) {
        CA_LogError("fontsizeerror sharedFontSize=%f,newFontSize=%f", size, 1.2f * lineHeight);
        return 1.2f * lineHeight;
    }
    return size;
}

// Only the rows from 4.94 to 9.17 replace the measured size. A height of 9.0 becomes 8.47, while
// 13 matches the 12.7 row but stays 13, and 4.5 stays as it is because it is under the smallest
// size.
float SnappedSize(float size, const StandardDocFontMatch& match) {
    const float official = match.entry->sizeMM;
    return official > 4.0f && official < 10.0f && match.matched ? official : size;
}

// Writes the lines of one OCR result into one layer. The layer, matrix, method and picture boxes
// are shared by all lines; the run being built is local to Line(), so no text object spans two
// lines.
class OfficialText {
public:
    // The picture boxes are read once, here, so image objects added to the page later do not hide
    // text.
    OfficialText(IG_Page* page, IG_Layer* layer, const CCA_Matrix& toPage, bool standard)
        : layer_(layer), toPage_(toPage), standard_(standard), areas_(ImageAreas(page)) {}

    void Line(IG_OCRLine* line);

private:
    // The text object being filled. An empty name means that no run is open and the next named
    // character starts one; a null object under a non-empty name means the layer gave no object
    // for that run. The code gets one x and one y for each character, measured from originLeft and
    // originTop, the corner of the first character's box. The font in glyphs only serves to
    // measure; the object gets its own font in Start().
    struct Run {
        CCA_WString name;
        IG_TextObject* object = nullptr;
        G_TextCode code;
        float size = 0;
        float originLeft = 0, originTop = 0, firstHeight = 0;
        CCA_GPoint first;
        CCA_Font glyphs;
    };

    // Scales the pixel box first and adds the matrix's translation afterwards. With a scale of 0.1
    // and a translation of (10, 20), the pixels (100, 200)-(140, 240) become (10, 20)-(14, 24) and
    // then (20, 40)-(24, 44).
    CCA_GRect PageBox(const CCA_Rect& r) const {
        CCA_Matrix scale = toPage_;
        scale.e = scale.f = 0;
        CCA_GRect box = scale.TransformRect(
            CCA_GRect(static_cast<float>(r.left), static_cast<float>(r.top),
                      static_cast<float>(r.right), static_cast<float>(r.bottom)));
        box.Offset(toPage_.e, toPage_.f);
        return box;
    }
    bool OverImage(const CCA_GRect& box) const {
        for (const CCA_GRect& a : areas_)
            if (AreasOverlap(a, box)) return true;
        return false;
    }
    void Start(Run& run, const IG_OCRLine& line, int j, char32_t ch, const CCA_GRect& box,
               const StandardDocFontMatch& match, int quarter, int32_t bearing, bool hidden);
    void Extend(Run& run, char32_t ch, const CCA_GRect& box, bool vertical, int32_t bearing);

    IG_Layer* layer_;
    CCA_Matrix toPage_;
    bool standard_;
    std::vector<CCA_GRect> areas_;
};

// Opens a run with character j. The caller has already set the run's name, size and glyph font,
// and match must hold a table entry.
void OfficialText::Start(Run& run, const IG_OCRLine& line, int j, char32_t ch, const CCA_GRect& box,
                         const StandardDocFontMatch& match, int quarter, int32_t bearing,
                         bool hidden) {
    G_Font font;
    font.fontName = run.name.ToUTF8();
    font.italic = line.IsItalic();
    if (standard_) font.bold = match.entry->heavy != 0;
    run.object = InsertOCRTextObject(layer_, -1, line.CharColor(j), font);
    // The name stays set on this path, so Line() skips the following characters of the same name
    // instead of asking the layer for an object each time.
    if (!run.object) return;
    run.object->SetCharDirection(quarter);
    run.object->SetBoundary(box);
    if (match.entry->heavy) run.object->SetWeight(kHeavyWeight);
    run.code = G_TextCode();
    run.code.text = WideText(std::u32string(1, ch));
    run.first = FirstPosition(quarter, box.Height(), box.Width(), bearing);
    run.code.xs.Add(run.first.x);
    run.code.ys.Add(run.first.y);
    CA_LogTrace("rectBoundary.width=%f,height=%f,sharedFontSize=%f", box.Width(), box.Height(),
                run.size);
    CA_LogTrace("_InsertOCRResultStandard PageObjectID=%u,sharedFontsize=%f,matchmmValue=%f",
                run.object->PageObjectID(), run.size, match.entry->sizeMM);
    // The run keeps its own copy of the code, so Extend() can add to it and hand the whole of it
    // over again.
    SetOnlyTextCode(run.object, run.code);
    run.object->SetFontSize(run.size);
    run.originLeft = box.left;
    run.originTop = box.top;
    run.firstHeight = box.Height();
    // Clearing the name closes the run at once, so a hidden character has an object to itself and
    // the visible text after it starts a new one.
    if (hidden) {
        run.object->SetVisible(false);
        run.name.Empty();
    }
}

// Adds a character to the open run, whose object must not be null. The object keeps the font size
// and direction given by Start(); only its text, positions and boundary change.
void OfficialText::Extend(Run& run, char32_t ch, const CCA_GRect& box, bool vertical,
                          int32_t bearing) {
    const CCA_GRect objectBox = run.object->Boundary();
    run.code.text += WideText(std::u32string(1, ch));
    // The bearing is in thousandths of the font size, with the box height standing in for that
    // size. For an origin at 20, a character at 26, a height of 6 and a bearing of 50, side is 0.3
    // and x is 26 - 20 - 0.3 = 5.7.
    const float side = box.Height() * static_cast<float>(bearing) / 1000.0f;
    // Along the line the position moves; across it every glyph keeps the run's first one.
    if (vertical) {
        run.code.xs.Add(run.first.x);
        run.code.ys.Add(box.top - run.originTop - side);
    } else {
        run.code.xs.Add(box.left - run.originLeft - side);
        run.code.ys.Add(run.first.y);
    }
    // The left and top edges must stay where Start() put them, because the positions already
    // stored are measured from that corner. The bottom never rises above the first character's, so
    // a short character such as a comma does not cut the box down.
    const CCA_GRect grown(objectBox.left, objectBox.top, box.right + 1.0f,
                          std::max(box.bottom, objectBox.top + run.firstHeight));
    CA_LogTrace("else ,rectBoundary.width=%f,height=%f", grown.Width(), grown.Height());
    run.object->SetBoundary(grown);
    SetOnlyTextCode(run.object, run.code);
}

// Turns one line into runs. For each character it finds the page box, the clause, whether a
// picture lies beneath, and the name and size, and then either extends the open run or starts
// another.
void OfficialText::Line(IG_OCRLine* line) {
    CCA_WString text, lineFont;
    line->Text(text);
    line->FontName(lineFont);
    CCA_Rect lineBox;
    line->Rect(lineBox);
    const float angle = line->Angle();
    const int quarter = QuarterOf(angle);
    CA_LogTrace("OFDPage::InsertOCRResult,text=%s,lineFontName=%s", text.ToUTF8().c_str(),
                lineFont.ToUTF8().c_str());
    if (quarter < 0) {
        CA_LogWarning("OCR line at %g degrees is left out: only quarter turns are placed",
                      static_cast<double>(angle));
        return;
    }
    std::u32string codes = CodePoints(text);
    // Boxes and font names are asked for by character index, so the text is cut to CharCount():
    // five code points with four characters leave four. The cut also leaves m at 0 for a line
    // without text, which has to return before the clause pass.
    codes.resize(std::min(codes.size(), static_cast<size_t>(line->CharCount())));
    const int m = static_cast<int>(codes.size());
    CA_LogTrace("sizeChar=%d,CharCount=%d,lineHeight=%d", m, line->CharCount(), lineBox.Height());
    if (m == 0) return;
    CCA_ArrayTemplate<int> tallest, bounds;
    // This changes the recognition result itself, and must come before the loop: CharFontName()
    // then returns the clause's common name, so a stray misread font does not split a run. The
    // arrays start empty, so bounds[1] is the end of the first clause.
    adjustOCRResultLineTextFont(line, tallest, bounds);
    const bool vertical = quarter == 90 || quarter == 270;
    const float lineHeight = static_cast<float>(lineBox.Height()) * toPage_.a;

    Run run;
    // boundsPos points at the end of the current clause and seg at its entry in tallest. With
    // bounds 0, 2, 5, 7 they move to 2 and 1 at j = 3, and to 3 and 2 at j = 6. One step for each
    // character is enough because every clause holds at least one.
    int boundsPos = 1, seg = 0;
    for (int j = 0; j < m; ++j) {
        CCA_WString charFont;
        line->CharFontName(j, charFont);
        const CCA_Rect pixels = line->CharRect(j);
        CCA_GRect box = PageBox(pixels);
        CA_LogTrace(
            "character:%s ,charname=%s;objCTM.a=%f, pixel.left=%f,top=%f,width=%f,height=%f",
            WideText(std::u32string(1, codes[j])).ToUTF8().c_str(), charFont.ToUTF8().c_str(),
            toPage_.a, box.left, box.top, box.Width(), box.Height());
        if (j > bounds.GetAt(boundsPos) && boundsPos + 1 < bounds.GetSize()) {
            ++boundsPos;
            seg = std::min(seg + 1, tallest.GetSize() - 1);
        }
        // Tested on the recognised box, before it is enlarged below; otherwise text merely close
        // to a picture would be hidden too. Emptying the name also keeps a hidden character from
        // joining a visible run.
        const bool hidden = OverImage(box);
        if (hidden) run.name.Empty();

        // The entry is null until one of the two branches below fills it; Start() reads it without
        // a check.
        StandardDocFontMatch match{};
        CCA_WString name = charFont;
        if (standard_) {
            // In a vertical line the character's extent across the line is its width, so that is
            // what is compared with the table.
            const float own =
                static_cast<float>(vertical ? pixels.Width() : pixels.Height()) * toPage_.a;
            match = GetFontInfoByPoint(own);
            name = generateNewCharName(charFont, lineFont, run.name, match.entry);
            // Font and size are settled by the run's first character. If that one is 5.8 high and
            // takes 5.64, a following one of 5.0 with the same official name stays in the run at
            // 5.64, though its own row is 4.94.
            if (run.name.IsEmpty() || run.name != name) {
                run.glyphs = GlyphFont(name, match.entry->heavy != 0, line->IsItalic());
                run.size = SnappedSize(own, match);
            }
        } else {
            // The clause's tallest character is measured only when the font name changes or no run
            // is open; a new clause in the same font carries on the run without measuring again.
            if (run.name.IsEmpty() || run.name != charFont) {
                run.glyphs = GlyphFont(charFont, false, false);
                const float tallestHeight =
                    static_cast<float>(line->CharRect(tallest.GetAt(seg)).Height());
                // The tallest index counts the line's characters, and codes can be shorter than
                // that, so it is clamped to 0..m - 1 before it is used to look up the glyph.
                run.size = CorrectedSize(
                    InkSize(tallestHeight, toPage_.a, run.glyphs,
                            codes[static_cast<size_t>(std::clamp(tallest.GetAt(seg), 0, m - 1))]),
                    lineHeight);
            }
            match = GetFontInfoByPoint(run.size);
            CA_LogTrace("sharedFontSize=%f,rectBoundaryHeight=%f", run.size, box.Height());
            run.size = SnappedSize(run.size, match);
        }
        const CCA_Rect glyphBox =
            run.glyphs.GetGlyphBBox(run.glyphs.GlyphIndexFromCharCode(codes[j]));
        if (standard_) {
            // A character's box is squared and grown to its official size.
            const float squared = std::max({box.Width(), box.Height(), run.size});
            box.right = box.left + squared;
            box.bottom = box.top + squared;
        } else {
            // Here the box only grows downwards, to hold the font size, and gets 1 of slack on the
            // right.
            if (run.size > box.Height()) box.bottom = box.top + run.size;
            box.right += 1.0f;
        }
        CA_LogTrace("sharedFontSize=%f,rectBoundaryHeight=%f", run.size, box.Height());

        // A character without a font name belongs to no run that could set it.
        if (name.IsEmpty()) continue;
        if (run.name == name) {
            if (!run.object) continue;  // the layer refused this run's object
            Extend(run, codes[j], box, vertical, glyphBox.left);
        } else {
            // The name is set before the call because Start() builds the object's font from it,
            // and because Start() clears it again for a hidden character.
            run.name = name;
            Start(run, *line, j, codes[j], box, match, quarter, glyphBox.left, hidden);
            if (!run.object) continue;
        }
        CA_LogTrace("_InsertOCRResultStandard ---****--end--Line 's char hande over ");
    }
}

// False means there was no result or no layer could be inserted. A result without lines succeeds
// and adds no layer, and a line left out for its angle does not turn the outcome into a failure.
// The page is flushed once, after the last line.
bool PlaceOfficialText(OFDPage* page, IG_OCRResult* result, const CCA_GRect& imageRect,
                       const CCA_Matrix& toPage, bool standard) {
    if (!result) return false;
    if (result->LineCount() < 1) return true;
    IG_Layer* layer = InsertOCRLayer(page, imageRect);
    if (!layer) return false;
    OfficialText writer(page, layer, toPage, standard);
    for (int i = 0; i < result->LineCount(); ++i) {
        IG_OCRLine* line = result->Line(i);
        if (line && line->CharCount() > 0) writer.Line(line);
    }
    page->FlushToPackage();
    return true;
}

}  // namespace

// Sizes each run from a glyph measurement and keeps the recognised font names, as evened out
// within each clause.
bool OFDPage::_InsertOCRResultFontSize(IG_OCRResult* result, const CCA_GRect& imageRect,
                                       const CCA_GRect&, const CCA_Matrix& matrix,
                                       QVSharedPtr<const QVJson>) {
    TraceEntry("quire::OFDPage::_InsertOCRResultFontSize");
    return PlaceOfficialText(this, result, imageRect, matrix, false);
}

// Same path with the flag set: names come from the official table, and heavy rows also make the
// font bold.
bool OFDPage::_InsertOCRResultStandard(IG_OCRResult* result, const CCA_GRect& imageRect,
                                       const CCA_GRect&, const CCA_Matrix& matrix,
                                       QVSharedPtr<const QVJson>) {
    TraceEntry("quire::OFDPage::_InsertOCRResultStandard");
    return PlaceOfficialText(this, result, imageRect, matrix, true);
}

}  // namespace quire
