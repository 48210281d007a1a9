// WebP through libwebp: the size from the bitstream's header, checked against the pixel
// limit before anything is decoded, then straight into a BGRA bitmap.
#include <webp/decode.h>

#include "platform/base/ca_codec_base.h"

namespace {

class WebpDecoder final : public CA_ImageDecoderBase {
public:
    CA_ImageFormat GetFormat() const override { return CA_IMAGE_WEBP; }

protected:
    bool ReadHeader() override {
        int w = 0, h = 0;
        if (!WebPGetInfo(bytes_.data(), bytes_.size(), &w, &h)) return Fail("bad header");
        width_ = w;
        height_ = h;
        return true;
    }
    std::unique_ptr<CCA_Dib> DecodePixels() override {
        std::unique_ptr<CCA_Dib> dib = NewBitmap(CA_DIB_BGRA32);
        if (!dib) return nullptr;
        if (!WebPDecodeBGRAInto(bytes_.data(), bytes_.size(), dib->GetBuffer(),
                                static_cast<size_t>(dib->GetBufferSize()),
                                static_cast<int>(dib->GetStride()))) {
            Fail("damaged data");
            return nullptr;
        }
        return dib;
    }
};

}  // namespace

std::unique_ptr<ICA_ImageDecoder> CA_CreateWebpDecoder() {
    return std::make_unique<WebpDecoder>();
}
