// Opens the OCR module installed with the tool, at a fixed place relative to the tool's own
// file (in the build tree as once installed), never by a bare name or a path from outside.
#pragma once

#include <memory>
#include <string>

#include "host/ocr/text_recognizer.h"

namespace quire_host {

// The module's path: the folder of the running program joined with the module's place
// relative to it; empty with why when the program's own file cannot be told.
std::string OcrModulePath(std::string& why);

// A recognizer from the OCR module, not yet initialised; null with why (naming the module's
// path) when the module is missing, cannot be loaded or lacks its entry point. The module
// stays loaded for the life of the process.
std::unique_ptr<TextRecognizer> LoadTextRecognizer(std::string& why);

}  // namespace quire_host
