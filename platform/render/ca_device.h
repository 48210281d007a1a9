// Drawing devices: what the rasteriser draws on. The image device draws into a bitmap of its
// own through a Cairo image surface; the bitmap is handed out once drawing is over.
//
//   std::unique_ptr<ICA_Device> device = CCA_ImageDevice::Create(w, h, CA_DIB_BGRA32, 0xFFFFFFFF);
//   if (!device) return Fail();                  // bad size or over the BitmapPixels limit
//   ... rasteriser draws ...
//   std::unique_ptr<CCA_Dib> page(device->TakeBitmap());  // straight (not premultiplied) alpha
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"

typedef struct _cairo cairo_t;

class ICA_Device {
public:
    virtual ~ICA_Device() = default;

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Nothing is drawn outside the box (device pixels); an empty box draws nothing.
    virtual void SetClipBox(const CCA_GRect& box) = 0;
    virtual const CCA_GRect& GetClipBox() const = 0;
    // The Cairo context the rasteriser draws through, in device pixels; null once the bitmap
    // was taken.
    virtual cairo_t* GetCairo() = 0;
    // Takes the device's bitmap out of it (the caller owns it); null when there is none or it
    // was taken already. The device draws nothing afterwards.
    virtual CCA_Dib* TakeBitmap() = 0;
    // The same, converted to format (as CCA_Dib::CloneConvert converts: alpha composed over
    // white), with red and blue exchanged in each pixel when swapRedBlue is set.
    virtual CCA_Dib* TakeBitmap(CA_DibFormat format, bool swapRedBlue);
};

class CCA_ImageDevice final : public ICA_Device {
public:
    // Only CA_DIB_BGRA32 is drawn. Null (logged) for another format, a size of 0 or less or
    // more pixels than the BitmapPixels limit: nothing is allocated then.
    static std::unique_ptr<CCA_ImageDevice> Create(int32_t width, int32_t height,
                                                   CA_DibFormat format, uint32_t background);
    ~CCA_ImageDevice() override;
    CCA_ImageDevice(const CCA_ImageDevice&) = delete;
    CCA_ImageDevice& operator=(const CCA_ImageDevice&) = delete;

    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    void SetClipBox(const CCA_GRect& box) override;
    const CCA_GRect& GetClipBox() const override { return clip_; }
    cairo_t* GetCairo() override { return cr_; }
    CCA_Dib* TakeBitmap() override;
    // Converts straight from the premultiplied pixels, in one pass over the device's own
    // memory.
    CCA_Dib* TakeBitmap(CA_DibFormat format, bool swapRedBlue) override;

private:
    CCA_ImageDevice() = default;
    void Release();

    int32_t width_ = 0;
    int32_t height_ = 0;
    CCA_GRect clip_;
    bool opaque_ = false;
    std::unique_ptr<CCA_Dib> dib_;
    struct _cairo_surface* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

#pragma GCC visibility pop
