// OCR of whole pages for the reference host: the pictures a page is drawn from read by
// the recognizer and their text laid over them, invisible, through the library's placement; and
// pages made from image files with their text.
#pragma once

#include <string>

#include "host/ocr/text_recognizer.h"
#include "quire/quire.h"

namespace quire_host {

// A page is drawn from pictures when it holds an image object and no text (a page already
// read holds the text it was given).
bool PageDrawnFromImages(IG_Page* page);
// Reads every upright picture of the page (an image object whose transform only scales) and
// places its text over it; the number of pictures read, or -1 with why when one cannot be.
int RecognizePagePictures(IG_Document* document, IG_Page* page, TextRecognizer& ocr,
                          std::string& why);
// Appends a page made from the image file (dpi 0: the file's resolution), with the text ocr
// finds in it when ocr is given. False with why when the file cannot be read or the library
// refuses the picture.
bool AppendPageFromImageFile(IG_Document* document, const std::string& path, int dpi,
                             TextRecognizer* ocr, std::string& why);

}  // namespace quire_host
