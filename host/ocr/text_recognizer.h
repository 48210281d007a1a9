// What the tool asks of text recognition: a bitmap in, an OcrResult out. The recognizer on
// Tesseract lives in a module of its own (tesseract_module.cpp), opened only by the commands
// that read text from pictures, so that no other command maps Tesseract and all it brings.
#pragma once

#include <memory>
#include <string>

#include "quire/quire.h"

namespace quire_host {

struct OcrSettings {
    std::string languages = "chi_sim+eng";  // Tesseract's language names, joined by '+'
    // The family the recognised text is set in: it decides only where the invisible glyphs
    // stand, so a face every host has is the default.
    std::string fontName = "宋体";
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // Loads the languages' models; false with why when one is not installed.
    virtual bool Init(const OcrSettings& settings, std::string& why) = 0;
    // The text of a bitmap whose resolution is dpi (0: unknown, taken as 300). Null with why
    // when recognition fails; an empty result for a picture without text.
    virtual std::unique_ptr<IG_OCRResult> Recognize(const CCA_Dib& image, int dpi,
                                                    std::string& why) = 0;
};

// The one call the OCR module exports: a new recognizer the caller owns.
#define QUIRE_OCR_ENTRY "QuireCreateTextRecognizer"
using CreateTextRecognizerFn = TextRecognizer* (*)();

}  // namespace quire_host
