// The ruled tables of a page image, found by the table engine: a "table" layer with each
// table's picture (its cells' recognised text erased) or the outline of every cell.
#include <algorithm>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_ocr_result.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/processing/engine_image.h"
#include "src/processing/recognition.h"
#include "src/processing/recognition_engines.h"

namespace quire {
namespace {

// Takes left and top from corner 0, right from corner 1 and bottom from corner 2. For a slanted
// quad this is an upright approximation, not the box around all its corners.
CCA_Rect BoxOf(const EngineQuad& q) {
    return CCA_Rect(q.x0, q.y0, q.x1, q.y2);
}

// Boxes that miss each other give crossed edges, such as left 50 with right 40. These are replaced
// by a default rectangle, so callers need to test only IsEmpty().
CCA_Rect Intersection(const CCA_Rect& a, const CCA_Rect& b) {
    const CCA_Rect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom));
    return r.IsEmpty() ? CCA_Rect() : r;
}

void ClearTables() {
    EngineModule& engine = QvtableEngine();
    if (auto clear = engine.Function<EngineClearFn>(kTableClear)) clear(engine.session);
}

// The end of a failed detection: the results dropped and the engine closed.
bool DetectionFailed() {
    // The results go first, while the session they belong to is still open; closing the engine
    // ends it.
    ClearTables();
    CloseQVTABLE();
    return false;
}

// Options that cannot be read give an empty string, which matches neither "Image" nor "Path", so
// RecognizeTable then adds its layer but puts nothing in it.
CCA_String TableOption(const QVSharedPtr<const QVJson>& options) {
    QVJsonReader in(QVJsonRef(options), "options");
    const CCA_String value = in.String("Table");
    return in.Ok() ? value : CCA_String();
}

}  // namespace

// Paints a rectangle of the image in the background colour, in place. Swapped edges are put in
// order and the rectangle is clamped to the image, so one that lies wholly outside becomes empty
// and changes nothing. Right and bottom are exclusive: left 7 and right 55 paint columns 7 to 54.
void EraseDibRect(CCA_Dib* image, const CCA_Rect* rect) {
    if (!image || !rect) return;
    CCA_Rect r = *rect;
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    r.left = std::clamp(r.left, 0, image->GetWidth());
    r.right = std::clamp(r.right, 0, image->GetWidth());
    r.top = std::clamp(r.top, 0, image->GetHeight());
    r.bottom = std::clamp(r.bottom, 0, image->GetHeight());
    if (r.IsEmpty()) return;
    uint8_t fill = 255;
    if (image->IsPalette()) {
        int best = -1;
        for (int i = 0; i < image->GetPaletteSize(); ++i) {
            const uint32_t e = image->GetPaletteEntry(i);
            const int light = static_cast<int>(((e >> 16) & 0xFF) + ((e >> 8) & 0xFF) + (e & 0xFF));
            // In a palette image a pixel is an index, so the fill is the entry with the largest
            // sum of its three colour channels, not the value 255. Among equally light entries the
            // last one wins.
            if (light >= best) {
                best = light;
                fill = static_cast<uint8_t>(i);
            }
        }
    }
    // Below 8 bits per pixel the division gives 0: several pixels share a byte, so they are set
    // one by one. From 8 bits up whole bytes are filled, 3 per pixel at 24 bits.
    const int bytes = image->GetBPP() / 8;
    for (int32_t y = r.top; y < r.bottom; ++y) {
        if (bytes == 0) {
            for (int32_t x = r.left; x < r.right; ++x)
                image->SetPixel(x, y, fill);
        } else {
            std::fill_n(image->GetScanline(y) + static_cast<int64_t>(r.left) * bytes,
                        static_cast<int64_t>(r.right - r.left) * bytes, fill);
        }
    }
}

// Cuts the table's picture out of the page image and blanks the places where recognised text lies
// inside a cell, leaving the rules and whatever was not read as text. The erasing works on the
// clone, so the source image keeps its text. Without an image or a box, or when the clone fails,
// the returned region has no picture; without OCR lines or cells the picture comes back unerased.
ImageRegion RecognizeCellLines(const CCA_Dib* image, const CCA_Matrix& scale, const CCA_Rect* box,
                               const std::vector<CCA_Rect>* cells, IG_OCRResult* ocr) {
    ImageRegion region;
    if (!image || !box) return region;
    // Five pixels of margin keep the outer rules within the picture. The clamping matters for
    // tables at the edge: a box starting at 3 is cut from 0, not from -2.
    const CCA_Rect grown(std::max(box->left - 5, 0), std::max(box->top - 5, 0),
                         std::min(box->right + 5, image->GetWidth()),
                         std::min(box->bottom + 5, image->GetHeight()));
    region.image = image->Clone(&grown);
    if (!region.image) return region;
    const int lines = ocr ? ocr->LineCount() : 0;
    for (int i = 0; i < lines && cells; ++i) {
        const IG_OCRLine* line = ocr->Line(i);
        if (!line) continue;
        CCA_Rect lineRect;
        CCA_WString text;
        line->Rect(lineRect);
        line->Text(text);
        CA_LogTrace("RecognizeTable line.str=%s, Rect.left:%d,right=%d,top=%d,bottom=%d",
                    text.ToUTF8().c_str(), lineRect.left, lineRect.right, lineRect.top,
                    lineRect.bottom);
        for (const CCA_Rect& cell : *cells) {
            // The cell is shrunk by two pixels on each side so that erasing text does not eat into
            // its rules. A cell from 100 to 200 and a line from 90 to 150 meet from 102 to 150. A
            // line that spans several cells is erased in each of them separately.
            const CCA_Rect inner(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2);
            CCA_Rect hit = Intersection(inner, lineRect);
            if (hit.IsEmpty()) continue;
            CA_LogTrace("IntersectRect before.cell.left:%d,r=%d,t=%d,b=%d", inner.left, inner.right,
                        inner.top, inner.bottom);
            // From image to picture coordinates: with the picture cut at 95, a hit from 102 to 150
            // becomes 7 to 55. Hits that fall outside the picture are clamped away by
            // EraseDibRect.
            CCA_Rect local(hit.left - grown.left, hit.top - grown.top, hit.right - grown.left,
                           hit.bottom - grown.top);
            EraseDibRect(region.image.get(), &local);
            CA_LogTrace("IntersectRect.interRect.left:%d,r=%d,t=%d,b=%d", hit.left, hit.right,
                        hit.top, hit.bottom);
            CA_LogTrace("IntersectRect.after.line.left:%d,right=%d,top=%d,bottom=%d", lineRect.left,
                        lineRect.right, lineRect.top, lineRect.bottom);
        }
        CA_LogTrace("lineCompare finish");
    }
    // The box is in page units but still measured from the image's corner, and it covers the
    // margin too, so that the picture keeps its size on the page.
    region.box = CCA_GRect(grown.left * scale.a, grown.top * scale.d, grown.right * scale.a,
                           grown.bottom * scale.d);
    return region;
}

// Detects the tables, then reads them one by one from the engine's session. The lock is held
// throughout, since another caller's detection or clearing in between would change the results
// being read. True does not mean that something was placed: an image without tables, or tables
// that cannot be fetched, also end in true.
bool RecognizeTable(IG_Document* document, const CCA_GRect* imageBox, CCA_Dib* image,
                    QVSharedPtr<const QVJson> options, IG_OCRResult* ocr) {
    if (!image || !document || !imageBox) return false;
    std::lock_guard<std::recursive_mutex> lock(EngineLock());
    if (!OpenQVTABLE()) CloseQVTABLE();
    EngineModule& engine = QvtableEngine();
    EngineImageBuffer record;
    if (image_from_dib(image, &record) != 0) return false;

    CA_LogTrace("RecognizeTable, hTable:%p.", engine.session);
    auto detect = engine.Function<EngineAnalyseFn>(kTableDetectTable);
    int result = detect ? detect(engine.session, &record.image) : -2;
    if (result != 0) {
        CA_LogError("RecognizeTable, errorcode:%d.", result);
        return DetectionFailed();
    }
    auto countTables = engine.Function<EngineCountFn>(kTableGetTableCount);
    int count = 0;
    result = countTables ? countTables(engine.session, &count) : -2;
    if (result != 0) {
        CA_LogError("RecognizeTable error at QVTable_GetTableCount(), errorcode:%d.", result);
        return DetectionFailed();
    }
    if (count <= 0) {
        CA_LogTrace("RecognizeTable QVTable_GetTableCount(),table count:%d.", count);
        ClearTables();
        return true;
    }
    CA_LogTrace("RecognizeTable tablecount:%d", count);

    const int index = PageIndexOption(document, options);
    IG_PageManager manager(document, index);
    IG_Page* page = manager.Page();
    IG_Layer* layer = page && page->ParseContent() ? page->InsertLayer(1) : nullptr;
    if (!layer) {
        CA_LogError("RecognizeTable: page %d takes no \"table\" layer", index);
        // The fault here is the page's, not the engine's, so the results are dropped but the
        // session stays open, unlike in DetectionFailed.
        ClearTables();
        return false;
    }
    layer->SetName("table");
    // Page units per pixel, separately for each axis: an image 2100 pixels wide in a box 210 wide
    // gives 0.1, so pixel 500 lies 50 from the box's left edge.
    const CCA_Matrix scale(imageBox->Width() / static_cast<float>(image->GetWidth()), 0, 0,
                           imageBox->Height() / static_cast<float>(image->GetHeight()), 0, 0);
    const CCA_String mode = TableOption(options);
    // Gathers the cells of every table, because the "Path" mode draws them together after the
    // loop.
    std::vector<CCA_Rect> cells;
    auto getTable = engine.Function<EngineTableFn>(kTableGetTable);
    for (int t = 0; t < count; ++t) {
        EngineTable* table = nullptr;
        if (!getTable || getTable(engine.session, t, &table) != 0 || !table) {
            CA_LogError(
                "RecognizeTable QVTable_GetTable(),table is null, table index:%d, count:%d.", t,
                count);
            // One table that cannot be fetched does not cost the others.
            continue;
        }
        CA_LogTrace("RecognizeTable tableinfo  count:%d,angle=%f,cols=%d,rows=%d", table->cellCount,
                    table->angle, table->columns, table->rows);
        const CCA_Rect text = BoxOf(table->textQuad);
        CA_LogTrace("RecognizeTable tableinfo  rectText.left:%d,right=%d,top=%d,bottom=%d",
                    text.left, text.right, text.top, text.bottom);
        CCA_Rect tableBox;
        bool any = false;
        for (int c = 0; table->cells && c < table->cellCount; ++c) {
            const CCA_Rect cell = BoxOf(table->cells[c].quad);
            if (cell.IsEmpty()) continue;
            cells.push_back(cell);
            // The first cell starts the box, so that the edges of the default rectangle never
            // enter the minimum and maximum.
            tableBox =
                any ? CCA_Rect(std::min(tableBox.left, cell.left), std::min(tableBox.top, cell.top),
                               std::max(tableBox.right, cell.right),
                               std::max(tableBox.bottom, cell.bottom))
                    : cell;
            any = true;
            CA_LogTrace("RecognizeTable left:%d,top:%d,right:%d,bottom:%d", cell.left, cell.top,
                        cell.right, cell.bottom);
        }
        CA_LogTrace("RecognizeTable rectMax.left:%d,top:%d,right:%d,bottom:%d,isEmpty=%d",
                    tableBox.left, tableBox.top, tableBox.right, tableBox.bottom, any ? 0 : 1);
        // A picture is made only when there are OCR lines to erase from it; without them "Image"
        // mode places nothing for the table.
        if (ocr && ocr->LineCount() > 0 && any && !cells.empty() && mode == "Image") {
            ImageRegion picture = RecognizeCellLines(image, scale, &tableBox, &cells, ocr);
            quire_utility::InsertImageObj(page, imageBox, &picture, layer);
        }
    }
    if (mode == "Path") InsertPageWithPathObj(scale, *imageBox, cells, layer);
    ClearTables();
    return true;
}

}  // namespace quire
