// Rendering one page into a new bitmap or onto the caller's device.
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_page.h"
#include "quire/render.h"
#include "src/process/process_state.h"
#include "src/render/page_renderer.h"

namespace quire {

namespace {

// What must still happen to the pixel bytes after the device's own format: nothing, reversing all
// four, or exchanging the first and third of three.
enum class ByteOrder { kNone, kReverse4, kSwap3 };

struct FormatChoice {
    const char* name;
    CA_DibFormat format;
    ByteOrder order;
};

constexpr FormatChoice kFormats[] = {
    {"ARGB", CA_DIB_BGRA32, ByteOrder::kReverse4},  {"BGRA", CA_DIB_BGRA32, ByteOrder::kNone},
    {"RGB32", CA_DIB_BGRX32, ByteOrder::kReverse4}, {"BGR32", CA_DIB_BGRX32, ByteOrder::kNone},
    {"RGB24", CA_DIB_BGR24, ByteOrder::kSwap3},     {"BGR24", CA_DIB_BGR24, ByteOrder::kNone},
};

// A null or empty name selects plain BGRA. Names match without regard to case, and an unknown one
// returns false, with the outputs left at the defaults.
bool ChooseFormat(const char* name, CA_DibFormat& format, ByteOrder& order) {
    format = CA_DIB_BGRA32;
    order = ByteOrder::kNone;
    if (!name || !*name) return true;
    for (const FormatChoice& f : kFormats) {
        if (strcasecmp(name, f.name) == 0) {
            format = f.format;
            order = f.order;
            return true;
        }
    }
    return false;
}

void Reorder(CCA_Dib& dib, ByteOrder order) {
    if (order == ByteOrder::kNone) return;
    // Each row is fetched anew, so padding between rows does not matter.
    for (int32_t y = 0; y < dib.GetHeight(); ++y) {
        uint8_t* p = dib.GetScanline(y);
        if (order == ByteOrder::kReverse4) {
            for (int32_t x = 0; x < dib.GetWidth(); ++x, p += 4) {
                // Two swaps reverse the pixel: B, G, R, A becomes A, R, G, B.
                std::swap(p[0], p[3]);
                std::swap(p[1], p[2]);
            }
        } else {
            for (int32_t x = 0; x < dib.GetWidth(); ++x, p += 3)
                std::swap(p[0], p[2]);
        }
    }
}

// What the page shows, which the drawing is clipped to: its application box, else its
// physical box.
CCA_GRect DisplayBox(OFDPage* page) {
    return page->GetOFDPage()->GetDisplayBox();
}

// Draws the page onto the device with the passes; the device keeps what was drawn.
void RunPasses(OFDPage* page, ICA_Device* device, const CCA_Matrix& matrix, uint32_t contents,
               uint32_t flags, uint32_t mode, QVSharedPtr<const QVJson> options) {
    // The renderer keeps the matrix's address, so the matrix must live as long as the renderer
    // does.
    PageRenderer renderer(page, &matrix, contents, flags, mode);
    // Both sources have to be filled before RenderWithParams, whose passes read them.
    FillAnnotSources(page, renderer.Sources());
    FillFormSources(page, renderer.Sources());
    renderer.RenderWithParams(device, std::move(options));
}

}  // namespace

// Returns a new bitmap that the caller owns, or null on failure. A missing or unloaded page fails
// without a report; a bad format name or size is reported when there is a context.
CCA_Dib* RenderPage(IQVApiContext* ctx, OFDPage* page, int dpi, float scale, int rotate,
                    IQVApiRender::RenderContents contents, IQVApiRender::RenderFlag flags,
                    IQVApiRender::RenderMode mode, const char* dibFormat, const CCA_Rect* clip,
                    bool useClip, QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::RenderPage");
    if (!page || !page->LoadSuccessed()) return nullptr;
    CA_DibFormat format;
    ByteOrder order;
    if (!ChooseFormat(dibFormat, format, order)) {
        if (ctx)
            ctx->ReportErrorF(QVError::kInvalidArgument, "Invalid %s(%s)", "DIBFormat", dibFormat);
        return nullptr;
    }
    // The bitmap is the page's size (its crop box, else its physical box), as the display
    // matrix maps it. Single precision in this order, rounded up.
    const CCA_GSize shown = page->CroppedSize();
    const float w = shown.width, h = shown.height;
    // Page sizes are in millimetres, 25.4 to the inch. A 210 x 297 page at 96 dpi and scale 1
    // gives 793.7 x 1122.5, rounded up to 794 x 1123.
    const float fw = std::ceil(w * scale * static_cast<float>(dpi) / 25.4f);
    const float fh = std::ceil(h * scale * static_cast<float>(dpi) / 25.4f);
    // The test precedes the casts because converting a float outside the range of int is
    // undefined. A zero or negative scale or dpi ends here too, as a size below 1.
    if (!std::isfinite(fw) || !std::isfinite(fh) || fw < 1 || fh < 1 || fw > 2.0e9f ||
        fh > 2.0e9f) {
        if (ctx)
            ctx->ReportErrorF(QVError::kInvalidArgument, "CreateImageDevice failed[w:%d,h:%d]",
                              std::isfinite(fw) && fw < 2.0e9f ? static_cast<int>(fw) : -1,
                              std::isfinite(fh) && fh < 2.0e9f ? static_cast<int>(fh) : -1);
        return nullptr;
    }
    int widthPx = static_cast<int>(fw), heightPx = static_cast<int>(fh);
    // The remainder keeps its sign in C++, hence the negative cases: 0 and -90 give -90, while 90
    // and 360 give 90. A quarter turn makes 794 x 1123 into 1123 x 794.
    const int r = (page->Rotate() + rotate) % 360;
    if (r == 90 || r == 270 || r == -90 || r == -270) std::swap(widthPx, heightPx);

    CCA_Matrix display = page->DisplayMatrix(0, 0, widthPx, heightPx, rotate);
    // The display box in device pixels, by the display matrix's own turn.
    CCA_GRect box = display.TransformRect(DisplayBox(page));
    CCA_Rect rect(0, 0, widthPx, heightPx);
    // With useClip the bitmap covers just the clip. For a clip from (100, 50) to (300, 250) the
    // device is 200 x 200 and the matrix moves by (-100, -50).
    if (useClip && clip) {
        rect = *clip;
        display.Translate(static_cast<float>(-clip->left), static_cast<float>(-clip->top));
    }
    // Without useClip the bitmap keeps the full page size, but the clip still limits what is
    // drawn.
    if (clip) {
        box.Intersect(CCA_GRect(static_cast<float>(clip->left), static_cast<float>(clip->top),
                                static_cast<float>(clip->right), static_cast<float>(clip->bottom)));
    }
    // Moves the box into the device's own coordinates, as the matrix was moved: a left edge at 100
    // becomes 0. Without useClip the rectangle starts at 0 and nothing shifts.
    box.Offset(static_cast<float>(-rect.left), static_cast<float>(-rect.top));

    const int deviceWidth = rect.right - rect.left, deviceHeight = rect.bottom - rect.top;
    // An empty or inverted clip gives a size of zero or less, which must not reach the factory; it
    // is reported below like a failed creation. Drawing is done in 32-bit BGRA whatever the format
    // asked for.
    std::unique_ptr<ICA_Device> device(
        g_ApiContext && deviceWidth > 0 && deviceHeight > 0
            ? g_ApiContext->CreateImageDevice(deviceWidth, deviceHeight, CA_DIB_BGRA32, 0xFFFFFFFF)
            : nullptr);
    if (!device) {
        if (ctx)
            ctx->ReportErrorF(QVError::kInvalidArgument, "CreateImageDevice failed[w:%d,h:%d]",
                              deviceWidth, deviceHeight);
        return nullptr;
    }
    device->SetClipBox(box);
    RunPasses(page, device.get(), display, contents, flags, mode, std::move(options));
    // The 24-bit layouts come out of the device in their final order; the reversed 32-bit
    // ones are reordered after.
    const bool swap = order == ByteOrder::kSwap3;
    std::unique_ptr<CCA_Dib> bitmap(
        format == CA_DIB_BGRA32 && !swap ? device->TakeBitmap() : device->TakeBitmap(format, swap));
    device.reset();
    if (!bitmap) return nullptr;
    // RGB24 was already swapped when the bitmap was taken, and a second swap would undo it.
    if (!swap) Reorder(*bitmap, order);
    return bitmap.release();
}

// Draws onto a device the caller keeps, with the matrix taken as given. The context is unused, so
// a failure shows only as false.
bool RenderPage(IQVApiContext*, OFDPage* page, ICA_Device* device, const CCA_Matrix& matrix,
                IQVApiRender::RenderContents contents, IQVApiRender::RenderFlag flags,
                IQVApiRender::RenderMode mode, const CCA_Rect* clip,
                QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::RenderPage");
    if (!device || !page || !page->LoadSuccessed()) return false;
    // The clip is in the pixels the matrix maps to. The clip box set from this remains on the
    // device after the call.
    CCA_GRect box = matrix.TransformRect(DisplayBox(page));
    if (clip)
        box.Intersect(CCA_GRect(static_cast<float>(clip->left), static_cast<float>(clip->top),
                                static_cast<float>(clip->right), static_cast<float>(clip->bottom)));
    device->SetClipBox(box);
    RunPasses(page, device, matrix, contents, flags, mode, std::move(options));
    return true;
}

}  // namespace quire
