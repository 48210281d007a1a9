/*
 * Turns the input into a picture, a recognition result and import options, makes a one-page
 * document from them, and opens what was written again. The last two bytes choose the options, the
 * bytes before them are the picture, and the first of those also spell the recognition result.
 * FuzzImagePage accepts a refused picture, but a page that was made must have a bounded size,
 * survive saving and parse after reopening.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_ocr_result.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_stream.h"
#include "platform/utility/qv_json.h"
#include "quire/ocr.h"
#include "quire/open.h"
#include "src/model/package.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"

namespace quire_fuzz {
namespace {

// A recognition result spelled by bytes: lines at any of the turns (and one the format cannot
// set), characters whose boxes may be empty, reversed or outside the picture.
class BytesLine : public IG_OCRLine {
public:
    void Text(CCA_WString& out) const override { out = text; }
    int CharCount() const override { return static_cast<int>(boxes.size()); }
    void Rect(CCA_Rect& out) const override { out = rect; }
    uint32_t Color() const override { return 0x204080; }
    float Angle() const override { return angle; }
    bool IsBold() const override { return false; }
    bool IsItalic() const override { return false; }
    void FontName(CCA_WString& out) const override { out = u"宋体"; }
    CCA_Rect CharRect(int i) const override {
        // An index outside the boxes gives a default rectangle, so a bad index does not read past
        // the vector.
        return i >= 0 && i < CharCount() ? boxes[static_cast<size_t>(i)] : CCA_Rect();
    }
    uint32_t CharColor(int) const override { return 0x204080; }
    void CharFontName(int i, CCA_WString& out) const override {
        out = i >= 0 && i < CharCount() ? CCA_WString(u"宋体") : CCA_WString();
    }
    void SetCharFontName(int, const CCA_WString&) override {}

    CCA_WString text;
    CCA_Rect rect;
    float angle = 0;
    std::vector<CCA_Rect> boxes;
};

class BytesResult : public IG_OCRResult {
public:
    BytesResult(const uint8_t* data, size_t size) {
        static const float kAngles[] = {0, 90, 180, 270, 45};
        size_t at = 0;
        // Gives 0 once the bytes run out, so short input still makes a complete result: empty
        // input means no lines.
        auto next = [&]() -> int { return at < size ? data[at++] : 0; };
        const int lines = next() % 4;
        for (int l = 0; l < lines; ++l) {
            auto line = std::make_unique<BytesLine>();
            line->angle = kAngles[next() % 5];
            const int chars = next() % 6;
            for (int c = 0; c < chars; ++c) {
                // Adds 0 to 255 to the code of 一, which gives U+4E00 to U+4EFF.
                line->text += static_cast<char16_t>(u'一' + next());
                // Coordinates are multiples of 8 from 0 to 2040 and are not sorted, so a right
                // edge may lie left of the left edge.
                line->boxes.emplace_back(next() * 8, next() * 8, next() * 8, next() * 8);
            }
            // Read on its own and not derived from the character boxes, so the line's box need not
            // contain them.
            line->rect = CCA_Rect(next() * 8, next() * 8, next() * 8, next() * 8);
            lines_.push_back(std::move(line));
        }
    }
    int LineCount() const override { return static_cast<int>(lines_.size()); }
    IG_OCRLine* Line(int i) override {
        return i >= 0 && i < LineCount() ? lines_[static_cast<size_t>(i)].get() : nullptr;
    }
    IG_TextPage* ToTextPage(int) override { return quire::CreateOCRTextPage(this); }

private:
    std::vector<std::unique_ptr<BytesLine>> lines_;
};

// pick is split by remainders and more by bit fields, and each divisor has to match the length of
// its table. A pick of 200 gives DPI 72 (200 % 6 = 2), Rotate 270 (33 % 5 = 3) and RotateByImage
// (6 % 4 = 2). A more of 122 gives Width and Height 0.5, NoZoomIn true and, as 122 / 32 = 3,
// Supercompression.
std::string Options(uint8_t pick, uint8_t more) {
    static const char* kDpi[] = {"0", "1", "72", "300", "1200", "-3"};
    static const char* kRotate[] = {"0", "90", "180", "270", "45"};
    static const char* kSize[] = {"0", "210", "0.5", "5000"};
    static const char* kStrategy[] = {
        "", "", "", "Supercompression", "", "", "StandardDocVectorizeCompression", "Other"};
    static const char* kAdapt[] = {"", "RotateByPage", "RotateByImage", ""};
    return std::string("{\"DPI\": ") + kDpi[pick % 6] + ", \"Rotate\": " + kRotate[pick / 6 % 5] +
           ", \"Width\": " + kSize[more % 4] + ", \"Height\": " + kSize[more / 4 % 4] +
           ", \"AutoAdapt\": \"" + kAdapt[pick / 30 % 4] +
           "\", \"NoZoomIn\": " + ((more & 0x10) ? "true" : "false") +
           ", \"CompressionStrategy\": \"" + kStrategy[more / 32] + "\", \"Visible\": true}";
}

}  // namespace

int FuzzImagePage(const uint8_t* data, size_t size) {
    SetHostLimits();
    IQVApiContext& context = QuietHost();
    // Two option bytes and at least one picture byte are needed.
    if (size < 3) return 0;
    const size_t picture = size - 2;
    // 96 bytes cover the largest result: one for the line count, then up to three lines of 2 + 5 *
    // 5 + 4 = 31 bytes, 94 in all.
    BytesResult ocr(data, std::min<size_t>(picture, 96));
    CA_ReaderPtr image(
        ICA_StreamReader::CreateMemoryStreamReader(data, static_cast<int64_t>(picture), 0));
    // Declared outside the block below because the package writes into it and it is read after
    // that package is destroyed.
    std::unique_ptr<ICA_StreamWriter, CA_StreamDeleter> out(
        ICA_StreamWriter::CreateMemoryStreamWriter());
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, out.get(), nullptr));
        IG_Document* document = package ? package->AddDocument(-1) : nullptr;
        // Nothing from the input has been used yet, so a failure here cannot be put down to the
        // picture.
        if (!document) abort();
        const bool made = document->InsertPageFromImage(
            image.get(), &ocr,
            QVJsonFactory::ParseJsonString(Options(data[size - 1], data[size - 2])));
        // A page is made whole or not at all, and never larger than 200 inches a side.
        if (document->PageCount() != (made ? 1 : 0)) abort();
        if (!made) return 0;
        IG_Page* page = document->LoadPage(0);
        // 200 inches are 5080 mm, and the extra hundredth allows for float rounding. The finite
        // tests are needed because a NaN compares false with the limit and would pass it.
        if (!page || !std::isfinite(page->Width()) || !std::isfinite(page->Height()) ||
            page->Width() > 5080.01f || page->Height() > 5080.01f)
            abort();
        if (!package->FlushToPackage()) abort();
    }
    // What was written opens again with its page.
    CA_ReaderPtr written(ICA_StreamReader::CreateMemoryStreamReaderCopy(
        out->GetBuffer(), static_cast<size_t>(out->GetLength())));
    std::unique_ptr<quire::OFDPackage> again(
        quire::OpenFromStream(&context, written.get(), nullptr));
    IG_Document* document = again ? again->LoadDocument(0, -1) : nullptr;
    if (!document || document->PageCount() != 1) abort();
    IG_Page* page = document->LoadPage(0);
    // Parsing the content goes further than the page count, which alone would not show that the
    // saved page can be read.
    if (!page || !page->ParseContent()) abort();
    return 0;
}

}  // namespace quire_fuzz
