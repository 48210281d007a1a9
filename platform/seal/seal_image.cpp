/*
 * Turns the picture bytes of a seal into an object that can draw itself into a box on a device.
 * Decode chooses by the declared kind: an OFD seal is opened as a package of its own and its first
 * page is rendered, while the image kinds must match their bytes and become one Cairo surface.
 * Both sorts clip to the box and stretch the picture to fill it. For an OFD seal, drawing and
 * making masks ahead share one page matrix and one layer walk, so that the masks fit the later
 * drawing when both are given the same box.
 */
#include "platform/seal/seal_image.h"

#include <cairo.h>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/render/ca_device.h"
#include "platform/render/glyph_mask_warmup.h"
#include "platform/render/ofd_progressive_render.h"
#include "platform/render/render_resources.h"

namespace stampery {

namespace {

// Replaces the context's matrix instead of multiplying into it, so m has to lead all the way to
// the device; callers wrap this in save and restore.
void SetCairoMatrix(cairo_t* cr, const CCA_Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.e, m.f);
    cairo_set_matrix(cr, &cm);
}

// Owns one reference to the surface and gives it up on destruction. Copies are forbidden because
// two objects would release the same reference.
class BitmapSeal final : public SealImage {
public:
    explicit BitmapSeal(cairo_surface_t* surface) : surface_(surface) {}
    ~BitmapSeal() override { cairo_surface_destroy(surface_); }
    BitmapSeal(const BitmapSeal&) = delete;
    BitmapSeal& operator=(const BitmapSeal&) = delete;

    void Draw(ICA_Device* device, const CCA_Matrix& boxToDevice, double width,
              double height) const override {
        cairo_t* cr = device->GetCairo();
        const int w = cairo_image_surface_get_width(surface_);
        const int h = cairo_image_surface_get_height(surface_);
        cairo_save(cr);
        SetCairoMatrix(cr, boxToDevice);
        // A path left on the context would otherwise become part of the clip.
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, width, height);
        cairo_clip(cr);
        // Each axis is scaled by itself and the proportions may change: 200 by 100 pixels in a 40
        // by 40 box are scaled by 0.2 and 0.4. This comes after the clip, which is in box units,
        // and before the source, which takes the matrix in force when it is set.
        cairo_scale(cr, width / w, height / h);
        cairo_set_source_surface(cr, surface_, 0, 0);
        // Without padding, smoothing at the rim would mix in the transparency outside the picture
        // and fade its edges. Extend and filter belong to the current source, so they follow its
        // setting.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }

private:
    cairo_surface_t* surface_;
};

// An OFD seal: its own small package, whose first page is the picture.
class OFDSeal final : public SealImage {
public:
    // Each step builds on the one before, and the object may be drawn only after this returned
    // true; Decode drops it otherwise.
    bool Open(const std::string& bytes, std::string& reason) {
        ICA_StreamReader* reader =
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size());
        if (!reader || package_.LoadFromStream(reader, 1) != 0) {
            reason = "the OFD seal is no OFD package";
            return false;
        }
        if (package_.GetDocumentCount() == 0 ||
            document_.LoadDocument(&package_, package_.GetDocument(0), -1) != 0 ||
            document_.GetPageCount() == 0) {
            reason = "the OFD seal has no page";
            return false;
        }
        // The result reads the other way round from the two loads above: here 0 is the failure.
        if (page_.LoadPage(&document_, document_.GetPage(0), -1) == 0) {
            reason = "the OFD seal's page cannot be read";
            return false;
        }
        page_.ParseContents();
        box_ = page_.GetPhysicalBox();
        // PageToDevice divides by these sizes. The negated test also refuses NaN.
        if (!(box_.Width() > 0 && box_.Height() > 0)) {
            reason = "the OFD seal's page has no size";
            return false;
        }
        return true;
    }

    void Draw(ICA_Device* device, const CCA_Matrix& boxToDevice, double width,
              double height) const override {
        cairo_t* cr = device->GetCairo();
        cairo_save(cr);
        SetCairoMatrix(cr, boxToDevice);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, width, height);
        // The rectangle was fixed in device space when it was added, so the clip still covers the
        // box. The matrix is cleared because m below already includes boxToDevice.
        cairo_identity_matrix(cr);
        cairo_clip(cr);
        CCA_Matrix m = PageToDevice(boxToDevice, width, height);
        COFD_Page* page = const_cast<COFD_Page*>(&page_);
        COFD_ProgressiveRender render(page, nullptr, nullptr, 0, 0, 0);
        ForEachLayer([&](COFD_Layer* layer) {
            for (int k = 0; k < layer->GetPageObjectCount(); ++k) {
                COFD_PageObject* object = layer->GetPageObject(k);
                if (object && object->IsVisible()) render.RenderPageObject(device, object, &m);
            }
        });
        cairo_restore(cr);
    }

    // Walks the same layers with the same matrix as Draw; a different box would give masks of
    // another scale or position.
    void MakeMasksAhead(const CCA_Matrix& boxToDevice, double width, double height) const override {
        CA_GlyphMaskWarmup warmup(const_cast<COFD_Document*>(&document_), 0);
        const CCA_Matrix m = PageToDevice(boxToDevice, width, height);
        ForEachLayer([&](COFD_Layer* layer) { warmup.Add(layer, m); });
        warmup.MakeAll();
    }

private:
    // Moves the page box's corner to the origin, scales it to the box, then goes to the device.
    // With a page box at (10, 20) of 50 by 25 and a target of 100 by 100, the scales are 2 and 4,
    // and page point (35, 45) lands at (50, 100).
    CCA_Matrix PageToDevice(const CCA_Matrix& boxToDevice, double width, double height) const {
        return CCA_Matrix::Translation(-box_.left, -box_.top) *
               CCA_Matrix::Scaling(static_cast<float>(width / box_.Width()),
                                   static_cast<float>(height / box_.Height())) *
               boxToDevice;
    }
    // The page's layers in the order they are drawn: by type, then as listed.
    template <typename Visit>
    void ForEachLayer(Visit visit) const {
        // The list is scanned once per type, which keeps the listed order within a type. A layer
        // whose type lies outside the range is not visited.
        COFD_Page* page = const_cast<COFD_Page*>(&page_);
        for (int type = OFD_LAYER_BACKGROUND; type <= OFD_LAYER_FOREGROUND; ++type) {
            for (int i = 0; i < page->GetLayerCount(); ++i) {
                COFD_Layer* layer = page->GetLayer(i);
                if (layer && layer->GetLayerType() == type) visit(layer);
            }
        }
    }

    // Declared in this order so that the page goes before its document and package.
    COFD_Package package_;
    COFD_Document document_;
    COFD_Page page_;
    // The page's physical box, set by Open, with width and height above zero once Open has
    // succeeded.
    CCA_GRect box_;
};

// The picture kinds the kit draws and the file format each must be.
CA_ImageFormat ExpectedFormat(const std::string& type) {
    const CCA_String t(type);
    if (t.CompareNoCase("PNG") == 0) return CA_IMAGE_PNG;
    if (t.CompareNoCase("JPG") == 0 || t.CompareNoCase("JPEG") == 0) return CA_IMAGE_JPG;
    if (t.CompareNoCase("BMP") == 0) return CA_IMAGE_BMP;
    if (t.CompareNoCase("GIF") == 0) return CA_IMAGE_GIF;
    return CA_IMAGE_UNKNOWN;
}

}  // namespace

std::unique_ptr<SealImage> SealImage::Decode(const SES_SealPicture& picture, std::string& reason) {
    if (CCA_String(picture.type).CompareNoCase("OFD") == 0) {
        auto seal = std::make_unique<OFDSeal>();
        if (!seal->Open(picture.data, reason)) return nullptr;
        return seal;
    }
    const CA_ImageFormat expected = ExpectedFormat(picture.type);
    // Refused before the formats are compared, where an unknown kind could otherwise equal an
    // unknown format found in the bytes.
    if (expected == CA_IMAGE_UNKNOWN) {
        reason = "the seal picture's kind \"" + picture.type + "\" is not one that is drawn";
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.data.data());
    const CA_ImageFormat found = CA_GetImageFormat(bytes, picture.data.size());
    // The declared kind has to be true: JPEG bytes labelled "PNG" are refused even though they
    // could be decoded as JPEG.
    if (found != expected) {
        reason = "the seal picture says \"" + picture.type + "\" but holds " +
                 CA_ImageFormatName(found) + " data";
        return nullptr;
    }
    std::unique_ptr<CCA_Dib> bitmap = CA_DecodeImage(bytes, picture.data.size());
    cairo_surface_t* surface = bitmap ? CA_CreateSurfaceFromDib(*bitmap) : nullptr;
    if (!surface) {
        reason = "the seal picture cannot be decoded";
        return nullptr;
    }
    // The surface's reference passes to the BitmapSeal, which releases it.
    return std::make_unique<BitmapSeal>(surface);
}

}  // namespace stampery
