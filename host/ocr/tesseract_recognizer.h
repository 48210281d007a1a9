// Text recognition for the reference host, on Tesseract: the lines, words and characters
// Tesseract finds in a bitmap, their boxes in the bitmap's pixels, the lines' turn, the type's
// size and the confidences. The library itself never runs OCR.
#pragma once

#include <memory>
#include <string>

#include "host/ocr/ocr_result.h"
#include "host/ocr/text_recognizer.h"
#include "quire/quire.h"

namespace tesseract {
class TessBaseAPI;
}

namespace quire_host {

class TesseractRecognizer : public TextRecognizer {
public:
    TesseractRecognizer();
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    bool Init(const OcrSettings& settings, std::string& why) override;
    std::unique_ptr<IG_OCRResult> Recognize(const CCA_Dib& image, int dpi,
                                            std::string& why) override;

private:
    std::unique_ptr<tesseract::TessBaseAPI> api_;
    OcrSettings settings_;
    bool ready_ = false;
};

}  // namespace quire_host
