/*
 * Walks a page's objects to find its pictures, has the recognizer read them and places the text on
 * the page through a matrix from pixels to page units. The same recognizer can read an image file
 * before the library makes a page from it. Failures come back as a return value with the reason in
 * why.
 */
#include "host/ocr/page_ocr.h"

#include <memory>
#include <vector>

#include "quire/quire.h"

namespace quire_host {
namespace {

using Reader = std::unique_ptr<ICA_StreamReader, CA_StreamDeleter>;

// Calls visit for each object on each layer, passing over null layers and objects. A null page, or
// one whose content does not parse, gets no visits, so callers see it as empty.
template <class Visit>
void ForEachObject(IG_Page* page, Visit visit) {
    if (!page || !page->ParseContent()) return;
    for (int i = 0; i < page->LayerCount(); ++i) {
        IG_Layer* layer = page->Layer(i);
        for (int j = 0; layer && j < layer->PageObjectCount(); ++j)
            if (IG_PageObject* object = layer->PageObject(j)) visit(object);
    }
}

// The picture's resolution as the file gives it, 0 when it gives none.
int FileResolution(const std::vector<uint8_t>& bytes) {
    Reader reader(ICA_StreamReader::CreateMemoryStreamReader(
        bytes.data(), static_cast<int64_t>(bytes.size()), 0));
    std::unique_ptr<ICA_ImageDecoder> decoder =
        CCA_CodecFactory::Get()->CreateImageDecoder(CA_GetImageFormat(reader.get()));
    if (!decoder || !decoder->LoadImage(reader.get(), 1)) return 0;
    // The vertical resolution is preferred; the horizontal one serves when the vertical is 0.
    return decoder->GetYResolution() ? decoder->GetYResolution() : decoder->GetXResolution();
}

}  // namespace

bool PageDrawnFromImages(IG_Page* page) {
    bool image = false, text = false;
    ForEachObject(page, [&](IG_PageObject* object) {
        image = image || object->PageObjectType() == G_PageObjType_Image;
        text = text || object->PageObjectType() == G_PageObjType_Text;
    });
    // Judged after the whole walk, since a text object may follow the image. A page without
    // objects gives false.
    return image && !text;
}

int RecognizePagePictures(IG_Document* document, IG_Page* page, TextRecognizer& ocr,
                          std::string& why) {
    struct Picture {
        uint32_t resource;
        CCA_GRect box;  // the picture on the page
    };
    // Pictures are gathered before any is read, because placing text changes the page that the
    // walk goes through.
    std::vector<Picture> pictures;
    ForEachObject(page, [&](IG_PageObject* object) {
        if (object->PageObjectType() != G_PageObjType_Image) return;
        const CCA_Matrix ctm = object->CTM();
        // Rotated, skewed or mirrored pictures are left out; written as !(a > 0), the test turns
        // away NaN too.
        if (ctm.b != 0 || ctm.c != 0 || !(ctm.a > 0) || !(ctm.d > 0)) return;
        const CCA_GRect b = object->Boundary();
        // The matrix's offset counts from the object's boundary: with a boundary at 10, e = 5 and
        // a = 100, the picture spans 15 to 115 across the page.
        const float left = b.left + ctm.e, top = b.top + ctm.f;
        pictures.push_back({static_cast<IG_ImageObject*>(object)->ResID(),
                            CCA_GRect(left, top, left + ctm.a, top + ctm.d)});
    });
    int read = 0;
    for (const Picture& p : pictures) {
        Reader data(document->GetMultiMediaData(p.resource));
        std::vector<uint8_t> bytes;
        // A picture whose data cannot be read or decoded is passed over and not counted, whereas a
        // failed recognition ends the whole call with -1.
        if (!data || !data->ReadAll(bytes)) continue;
        std::unique_ptr<CCA_Dib> image = CA_DecodeImage(bytes.data(), bytes.size());
        if (!image) continue;
        // Page units are millimetres, hence 25.4 to the inch; the half rounds to nearest. A
        // picture 2480 pixels wide on a box of 210 gives 299.96, so 300.
        const int dpi = static_cast<int>(image->GetWidth() * 25.4f / p.box.Width() + 0.5f);
        std::unique_ptr<IG_OCRResult> text = ocr.Recognize(*image, dpi, why);
        if (!text) return -1;
        // Scales pixels to the box and moves them to its corner: at 2480 pixels over 210 mm, pixel
        // 1240 lands 105 mm right of the box's left edge.
        const CCA_Matrix toPage(p.box.Width() / static_cast<float>(image->GetWidth()), 0, 0,
                                p.box.Height() / static_cast<float>(image->GetHeight()), p.box.left,
                                p.box.top);
        // A picture without any text needs no placement but still counts as read.
        if (text->LineCount() > 0 &&
            !page->InsertOCRResult(text.get(), p.box,
                                   CCA_GRect(0, 0, page->Width(), page->Height()), toPage,
                                   nullptr)) {
            why = "the library cannot place the recognised text";
            return -1;
        }
        ++read;
    }
    return read;
}

bool AppendPageFromImageFile(IG_Document* document, const std::string& path, int dpi,
                             TextRecognizer* ocr, std::string& why) {
    Reader file(ICA_StreamReader::CreateFileStreamReader(path.c_str()));
    std::vector<uint8_t> bytes;
    if (!file || !file->ReadAll(bytes)) {
        why = "cannot be read";
        return false;
    }
    std::unique_ptr<IG_OCRResult> text;
    // The picture is decoded here only for the recognizer; without one, text stays null and the
    // library alone judges the file.
    if (ocr) {
        std::unique_ptr<CCA_Dib> image = CA_DecodeImage(bytes.data(), bytes.size());
        if (!image) {
            why = "is not a picture the library reads";
            return false;
        }
        // The caller's dpi wins over the file's. When neither gives one, 0 is passed on and the
        // recognizer has to choose its own.
        const int resolution = dpi > 0 ? dpi : FileResolution(bytes);
        text = ocr->Recognize(*image, resolution, why);
        if (!text) return false;
    }
    QVSharedPtr<QVJson> options = QVJsonFactory::CreateObject();
    // Left unset for dpi 0, so that the library is not handed a resolution of zero.
    if (dpi > 0) options->SetInt("DPI", dpi);
    // A new reader over the bytes already in memory, since the file's was read to its end above;
    // bytes is declared earlier and so outlives it.
    Reader reader(ICA_StreamReader::CreateMemoryStreamReader(
        bytes.data(), static_cast<int64_t>(bytes.size()), 0));
    if (!document->InsertPageFromImage(reader.get(), text.get(), options)) {
        why = "the library refuses the picture";
        return false;
    }
    return true;
}

}  // namespace quire_host
