// Text recognition for the reference host, on Tesseract: a bitmap in, an OcrResult out with
// the lines, words and characters Tesseract finds, their boxes in the bitmap's pixels, the
// lines' turn, the type's size and the confidences. The library itself never runs OCR.
#pragma once

#include <memory>
#include <string>

#include "host/ocr/ocr_result.h"
#include "quire/quire.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quire_host {

struct OcrSettings {
    std::string languages = "chi_sim+eng";  // Tesseract's language names, joined by '+'
    // The family the recognised text is set in: it decides only where the invisible glyphs
    // stand, so a face every host has is the default.
    std::string fontName = "宋体";
};

class TesseractRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer();
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    // Loads the languages' models; false with why when one is not installed.
    bool Init(const OcrSettings& settings, std::string& why);
    // The text of a bitmap whose resolution is dpi (0: unknown, taken as 300). Null with why
    // when Tesseract fails; an empty result for a picture without text.
    std::unique_ptr<OcrResult> Recognize(const CCA_Dib& image, int dpi, std::string& why);

private:
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    OcrSettings settings_;
    bool ready_ = false;
};

}  // namespace quire_host
