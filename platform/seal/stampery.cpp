#include "platform/seal/stampery.h"

#include <cairo.h>

#include <cmath>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_signature.h"
#include "platform/render/ca_device.h"
#include "platform/seal/seal_image.h"
#include "platform/seal/ses_signature.h"

namespace stampery {

Stampery::Stampery(COFD_Document* document) : document_(document) {}

Stampery::~Stampery() = default;

void Stampery::RemoveSealImageCache(const std::string& signedValuePath) {
    cache_.erase(signedValuePath);
}

const SealImage* Stampery::Picture(const COFD_Signature* signature) {
    const std::string path = signature->GetSignedValuePath();
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second.get();
    std::unique_ptr<SealImage> image;
    std::string value, reason;
    SES_SealPicture picture;
    if (path.empty()) {
        reason = "the signature has no signed value";
    } else if (!signature->ReadSignedValue(value)) {
        reason = "its signed value cannot be read";
    } else if (SES_ReadSealPicture(reinterpret_cast<const uint8_t*>(value.data()), value.size(),
                                   picture, reason)) {
        image = SealImage::Decode(picture, reason);
    }
    if (!image)
        CA_LogWarning("seal: %s: not drawn: %s", signature->GetPath().c_str(), reason.c_str());
    return cache_.emplace(path, std::move(image)).first->second.get();
}

bool Stampery::RenderSignature(COFD_Page*, const COFD_Signature* signature,
                               const COFD_StampAnnot* stamp, const RenderSealParam&,
                               ICA_Device* device, const CCA_Matrix& matrix) {
    if (!signature || !stamp || !device || !device->GetCairo()) return false;
    const CCA_GRect& box = stamp->GetBoundary();
    const double w = box.Width(), h = box.Height();
    if (!(w > 0 && h > 0)) return false;
    // The clip is in the boundary's space; what lies outside the boundary never shows.
    CCA_GRect visible(0, 0, box.Width(), box.Height());
    if (stamp->HasClip()) {
        const CCA_GRect& c = stamp->GetClip();
        visible = CCA_GRect(std::fmax(c.left, 0.0f), std::fmax(c.top, 0.0f),
                            std::fmin(c.right, box.Width()), std::fmin(c.bottom, box.Height()));
        if (!(visible.Width() > 0 && visible.Height() > 0)) return false;
    }
    const SealImage* image = Picture(signature);
    if (!image) return false;
    const CCA_Matrix boxToDevice = CCA_Matrix::Translation(box.left, box.top) * matrix;
    const double det = static_cast<double>(boxToDevice.a) * boxToDevice.d -
                       static_cast<double>(boxToDevice.b) * boxToDevice.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    cairo_t* cr = device->GetCairo();
    cairo_save(cr);
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, boxToDevice.a, boxToDevice.b, boxToDevice.c, boxToDevice.d,
                      boxToDevice.e, boxToDevice.f);
    cairo_set_matrix(cr, &cm);
    cairo_new_path(cr);
    cairo_rectangle(cr, visible.left, visible.top, visible.Width(), visible.Height());
    cairo_identity_matrix(cr);
    cairo_clip(cr);
    // A seal is ink on paper: multiplied, so that the text under it stays readable.
    cairo_push_group(cr);
    image->Draw(device, boxToDevice, w, h);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

}  // namespace stampery
