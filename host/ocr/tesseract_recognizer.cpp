#include "host/ocr/tesseract_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <vector>

#include "quire/quire.h"

namespace quire_host {
namespace {

constexpr int kDefaultDpi = 300;

// Ideographs and kana: text written without spaces between words.
bool Unspaced(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

float AngleOf(tesseract::Orientation orientation) {
    switch (orientation) {
        case tesseract::ORIENTATION_PAGE_RIGHT:
            return 90;
        case tesseract::ORIENTATION_PAGE_DOWN:
            return 180;
        case tesseract::ORIENTATION_PAGE_LEFT:
            return 270;
        default:
            return 0;
    }
}

CCA_Rect Box(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level) {
    int l = 0, t = 0, r = 0, b = 0;
    it.BoundingBox(level, &l, &t, &r, &b);
    return CCA_Rect(l, t, r, b);
}

// The bitmap as 8-bit grey rows, which Tesseract reads directly.
std::vector<uint8_t> GreyRows(const CCA_Dib& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    std::vector<uint8_t> grey(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = image.GetPixel(x, y);
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Composed over white, as a page shows it.
            r = (r * a + 255 * (255 - a)) / 255;
            g = (g * a + 255 * (255 - a)) / 255;
            b = (b * a + 255 * (255 - a)) / 255;
            grey[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
        }
    return grey;
}

struct Symbol {
    std::u32string codes;
    CCA_Rect box;
    float confidence;
};

// The symbols of one word as Tesseract gives them, until the word is added to its line.
struct Word {
    CCA_Rect box;
    std::vector<Symbol> symbols;
    int index = -1;  // in its line
};

OcrLine* StartLine(OcrResult& result, const tesseract::ResultIterator& it,
                   const CCA_WString& font) {
    result.lines.push_back(std::make_unique<OcrLine>());
    OcrLine* line = result.lines.back().get();
    line->rect = Box(it, tesseract::RIL_TEXTLINE);
    line->confidence = it.Confidence(tesseract::RIL_TEXTLINE);
    line->font = font;
    tesseract::Orientation orientation = tesseract::ORIENTATION_PAGE_UP;
    tesseract::WritingDirection direction;
    tesseract::TextlineOrder order;
    float deskew = 0;
    it.Orientation(&orientation, &direction, &order, &deskew);
    line->angle = AngleOf(orientation);
    return line;
}

// Adds the word's characters to the line. Tesseract's boxes of single symbols are rough
// where those of its words are not: a word's box is shared out among its symbols at the
// midpoints between their centres (which keeps them in order and without gaps), a symbol of
// several characters sharing its part evenly; every character spans its line's height, so
// that the line stays one line; and a space over the gap separates the word from a word
// before it in scripts that space their words.
void EndWord(OcrLine* line, Word& word, const CCA_WString& font) {
    if (!line || word.symbols.empty()) {
        word.symbols.clear();
        return;
    }
    ++word.index;
    const std::u32string& first = word.symbols.front().codes;
    if (word.index > 0 && !line->chars.empty() && !Unspaced(line->chars.back().code) &&
        !Unspaced(first.front()) && word.box.left > line->chars.back().rect.right) {
        OcrLine::Char space;
        space.code = U' ';
        space.rect = CCA_Rect(line->chars.back().rect.right, line->rect.top, word.box.left,
                              line->rect.bottom);
        space.confidence = std::min(word.symbols.front().confidence, line->chars.back().confidence);
        space.word = word.index - 1;
        space.font = font;
        line->chars.push_back(space);
    }
    const size_t n = word.symbols.size();
    std::vector<int> edges(n + 1);
    edges[0] = word.box.left;
    edges[n] = word.box.right;
    for (size_t i = 1; i < n; ++i) {
        const CCA_Rect& a = word.symbols[i - 1].box;
        const CCA_Rect& b = word.symbols[i].box;
        const int middle = (a.left + a.right + b.left + b.right) / 4;
        edges[i] = std::clamp(middle, edges[i - 1], word.box.right);
    }
    for (size_t i = 0; i < n; ++i) {
        const Symbol& s = word.symbols[i];
        const int m = static_cast<int>(s.codes.size());
        const int left = edges[i], width = std::max(edges[i + 1] - left, 0);
        for (int k = 0; k < m; ++k) {
            OcrLine::Char c;
            c.code = s.codes[static_cast<size_t>(k)];
            c.rect = CCA_Rect(left + width * k / m, line->rect.top, left + width * (k + 1) / m,
                              line->rect.bottom);
            c.confidence = s.confidence;
            c.word = word.index;
            c.font = font;
            line->chars.push_back(c);
        }
    }
    word.symbols.clear();
}

}  // namespace

TesseractRecognizer::TesseractRecognizer() : api_(std::make_unique<tesseract::TessBaseAPI>()) {}

TesseractRecognizer::~TesseractRecognizer() {
    if (api_) api_->End();
}

bool TesseractRecognizer::Init(const OcrSettings& settings, std::string& why) {
    settings_ = settings;
    ready_ = api_->Init(nullptr, settings.languages.c_str(), tesseract::OEM_LSTM_ONLY) == 0;
    if (!ready_) {
        why = "no Tesseract model for the languages \"" + settings.languages + "\"";
        return false;
    }
    api_->SetPageSegMode(tesseract::PSM_AUTO);
    // Tesseract's own notes would land on the host's standard error.
    api_->SetVariable("debug_file", "/dev/null");
    return true;
}

std::unique_ptr<IG_OCRResult> TesseractRecognizer::Recognize(const CCA_Dib& image, int dpi,
                                                             std::string& why) {
    if (!ready_) {
        why = "the recognizer is not initialised";
        return nullptr;
    }
    const std::vector<uint8_t> grey = GreyRows(image);
    api_->SetImage(grey.data(), image.GetWidth(), image.GetHeight(), 1, image.GetWidth());
    api_->SetSourceResolution(dpi > 0 ? dpi : kDefaultDpi);
    if (api_->Recognize(nullptr) != 0) {
        why = "Tesseract cannot recognise the picture";
        return nullptr;
    }
    auto result = std::make_unique<OcrResult>();
    std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator());
    const CCA_WString font = CA_UTF8ToWide(settings_.fontName);
    OcrLine* line = nullptr;
    Word word;
    if (it) {
        do {
            if (it->Empty(tesseract::RIL_SYMBOL)) continue;
            if (!line || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
                EndWord(line, word, font);
                line = StartLine(*result, *it, font);
                word.index = -1;
            }
            if (it->IsAtBeginningOf(tesseract::RIL_WORD)) {
                EndWord(line, word, font);
                word.box = Box(*it, tesseract::RIL_WORD);
                bool bold = false, italic = false, underlined, monospace, serif, smallcaps;
                int points = 0, id = 0;
                if (it->WordFontAttributes(&bold, &italic, &underlined, &monospace, &serif,
                                           &smallcaps, &points, &id)) {
                    line->bold = line->bold || bold;
                    line->italic = line->italic || italic;
                    line->pointSize = std::max(line->pointSize, static_cast<float>(points));
                }
            }
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_SYMBOL));
            std::u32string codes;
            if (!text || !CA_UTF8ToUTF32(text.get(), codes) || codes.empty()) continue;
            word.symbols.push_back(
                {codes, Box(*it, tesseract::RIL_SYMBOL), it->Confidence(tesseract::RIL_SYMBOL)});
        } while (it->Next(tesseract::RIL_SYMBOL));
    }
    EndWord(line, word, font);
    // Lines without characters carry nothing to place; a line's type size is its height when
    // Tesseract gives none.
    std::erase_if(result->lines, [](const auto& l) { return l->chars.empty(); });
    const float pointsPerPixel = 72.0f / static_cast<float>(dpi > 0 ? dpi : kDefaultDpi);
    for (auto& l : result->lines)
        if (l->pointSize <= 0) l->pointSize = static_cast<float>(l->rect.Height()) * pointsPerPixel;
    api_->Clear();
    return result;
}

}  // namespace quire_host
