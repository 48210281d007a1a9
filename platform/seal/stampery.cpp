#include "platform/seal/stampery.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_signature.h"
#include "platform/render/ca_device.h"
#include "platform/render/drawing_threads.h"
#include "platform/seal/seal_image.h"
#include "platform/seal/ses_signature.h"

namespace stampery {

Stampery::Stampery(COFD_Document* document) : document_(document) {}

Stampery::~Stampery() {
    WaitForAhead();
}

void Stampery::RemoveSealImageCache(const std::string& signedValuePath) {
    WaitForAhead();
    cache_.erase(signedValuePath);
    ahead_.erase(signedValuePath);
}

void Stampery::WaitForAhead() {
    decoding_.reset();
}

namespace {

struct SealAhead {
    std::string path;
    std::string value;
    // Where each stamp of it is drawn: its box to device, and the box's size.
    std::vector<std::tuple<CCA_Matrix, double, double>> boxes;
};

// The stamp's box to device and its size; false for a stamp RenderSignature draws nothing of.
bool StampBox(const COFD_StampAnnot* stamp, const CCA_Matrix& matrix, CCA_Matrix& boxToDevice,
              double& w, double& h) {
    const CCA_GRect& box = stamp->GetBoundary();
    w = box.Width(), h = box.Height();
    if (!(w > 0 && h > 0)) return false;
    boxToDevice = CCA_Matrix::Translation(box.left, box.top) * matrix;
    const double det = static_cast<double>(boxToDevice.a) * boxToDevice.d -
                       static_cast<double>(boxToDevice.b) * boxToDevice.c;
    return std::isfinite(det) && std::fabs(det) >= 1e-12;
}

// Decodes the seal's picture, reason given when it cannot be.
std::unique_ptr<SealImage> DecodeValue(const std::string& value, std::string& reason) {
    SES_SealPicture picture;
    if (!SES_ReadSealPicture(reinterpret_cast<const uint8_t*>(value.data()), value.size(), picture,
                             reason))
        return nullptr;
    return SealImage::Decode(picture, reason);
}

}  // namespace

void Stampery::DecodeAhead(
    const std::vector<std::pair<const COFD_Signature*, const COFD_StampAnnot*>>& stamps,
    const CCA_Matrix& matrix) {
    WaitForAhead();
    std::vector<SealAhead> seals;
    for (const auto& [signature, stamp] : stamps) {
        CCA_Matrix boxToDevice;
        double w = 0, h = 0;
        if (!signature || !stamp || !StampBox(stamp, matrix, boxToDevice, w, h)) continue;
        const std::string path = signature->GetSignedValuePath();
        if (path.empty() || cache_.count(path) || ahead_.count(path)) continue;
        auto same = std::find_if(seals.begin(), seals.end(),
                                 [&](const SealAhead& s) { return s.path == path; });
        if (same == seals.end()) {
            SealAhead seal{path, {}, {}};
            // A value that cannot be read is left to the drawing, which says so.
            if (!signature->ReadSignedValue(seal.value)) continue;
            same = seals.insert(seals.end(), std::move(seal));
        }
        same->boxes.emplace_back(boxToDevice, w, h);
    }
    if (seals.empty()) return;
    // The entries are made here, so that the helper changes no map the caller reads; each
    // one's contents are the helper's until the caller waits for it.
    std::vector<Decoded*> into;
    std::vector<std::string> paths;
    for (const SealAhead& seal : seals) {
        into.push_back(&ahead_[seal.path]);
        paths.push_back(seal.path);
    }
    decoding_ = std::make_unique<CA_WorkAhead>([seals = std::move(seals), into = std::move(into)] {
        for (size_t i = 0; i < seals.size(); ++i) {
            Decoded& decoded = *into[i];
            decoded.image = DecodeValue(seals[i].value, decoded.reason);
            if (decoded.image)
                for (const auto& [boxToDevice, w, h] : seals[i].boxes)
                    decoded.image->MakeMasksAhead(boxToDevice, w, h);
        }
    });
    // Without a helper nothing was decoded: the drawing decodes as it goes.
    if (!decoding_->Started()) {
        decoding_.reset();
        for (const std::string& path : paths)
            ahead_.erase(path);
    }
}

const SealImage* Stampery::Picture(const COFD_Signature* signature) {
    const std::string path = signature->GetSignedValuePath();
    auto it = cache_.find(path);
    if (it != cache_.end()) return it->second.get();
    WaitForAhead();
    std::unique_ptr<SealImage> image;
    std::string value, reason;
    if (auto ready = ahead_.find(path); ready != ahead_.end()) {
        image = std::move(ready->second.image);
        reason = std::move(ready->second.reason);
        ahead_.erase(ready);
    } else if (path.empty()) {
        reason = "the signature has no signed value";
    } else if (!signature->ReadSignedValue(value)) {
        reason = "its signed value cannot be read";
    } else {
        image = DecodeValue(value, reason);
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
    CCA_Matrix boxToDevice;
    double w = 0, h = 0;
    const bool drawable = StampBox(stamp, matrix, boxToDevice, w, h);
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
    if (!image || !drawable) return false;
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
