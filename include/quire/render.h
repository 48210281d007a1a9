// Rendering pages: into a new bitmap, or onto a device the caller owns.
//
//   CCA_Dib* bitmap = quire::RenderPage(ctx, page, 150, 1.0f, 0, IQVApiRender::kContentAll,
//                                       IQVApiRender::kFlagNone, IQVApiRender::kModeScreen,
//                                       "RGB24", nullptr, false, nullptr);
//
// Options (null stands for "{}"): "RenderParams", an array of filters {"IsRender": bool,
// "RenderType": 0 page annotations | 1 page objects | 2 template pages | 3 template
// annotations, "ID": [ids]}, of which the first of each type counts; "IgnoreIDs", template
// page IDs never drawn.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"
#include "platform/host/api_context.h"
#include "platform/host/render_types.h"
#include "platform/render/ca_device.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/model/page.h"

namespace quire {

// The page at dpi x scale, turned by rotate degrees (0, 90, 180, 270) on top of its own
// rotation, in the pixel layout dibFormat names (null or "": "BGRA"; "ARGB", "BGRA",
// "RGB32", "BGR32", "RGB24", "BGR24", ignoring case). With useClip and a clip, the bitmap is
// that rectangle of the whole rendered page; with a clip alone, only that rectangle is drawn.
// Null for a page that did not load (nothing reported), an unknown format or a bitmap that
// cannot be made, over the BitmapPixels limit included (both reported to ctx, 0x2000002).
// The caller owns the bitmap.
CCA_Dib* RenderPage(IQVApiContext* ctx, OFDPage* page, int dpi, float scale, int rotate,
                    IQVApiRender::RenderContents contents, IQVApiRender::RenderFlag flags,
                    IQVApiRender::RenderMode mode, const char* dibFormat, const CCA_Rect* clip,
                    bool useClip, QVSharedPtr<const QVJson> options);

// The bytes of bitmap the call above holds at its peak for these arguments: the page drawn in
// 32 bits and, for any other layout, the copy it converts that into and hands out; 0 when it
// would draw nothing (a page that did not load, an unknown format, a size that cannot be
// drawn). Callers that render several pages at once share a memory budget by it
// (platform/base/ca_memory_budget.h).
uint64_t RenderPageBytes(OFDPage* page, int dpi, float scale, int rotate, const char* dibFormat,
                         const CCA_Rect* clip, bool useClip);

// Draws the page onto the device through matrix (page millimetres to device pixels), cut to
// clip (device pixels) when one is given. False for a null device or a page that did not
// load.
bool RenderPage(IQVApiContext* ctx, OFDPage* page, ICA_Device* device, const CCA_Matrix& matrix,
                IQVApiRender::RenderContents contents, IQVApiRender::RenderFlag flags,
                IQVApiRender::RenderMode mode, const CCA_Rect* clip,
                QVSharedPtr<const QVJson> options);

// Caps the threads rendering keeps busy at once, the calling thread included, over every page
// the process draws; 0 gives back the default, the CPUs the process may use. Work that stands
// apart from a page's drawing order (filling its bitmap, making glyph masks, reading seals)
// goes to helper threads within that cap; with 1, a page is drawn on its caller's thread
// alone.
void SetRenderThreads(int threads);

// Starts loading the system's font configuration on a thread of its own and returns at once.
// Text in a font the document does not embed needs it before its first glyph, and loading it
// takes several milliseconds: a host about to render calls this as early as it can, and that
// text then waits only for what is left. Calling it again does nothing.
void StartLoadingFonts();

}  // namespace quire

#pragma GCC visibility pop
