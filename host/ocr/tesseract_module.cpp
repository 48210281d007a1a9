// The OCR module's entry point: the tool opens this module (quire_ocr.so) only when a command
// reads text from pictures, and asks it for a recognizer on Tesseract.
#include "host/ocr/tesseract_recognizer.h"

extern "C" __attribute__((visibility("default"))) quire_host::TextRecognizer*
QuireCreateTextRecognizer() {
    return new (std::nothrow) quire_host::TesseractRecognizer();
}
