// The rasteriser: draws pages, page blocks and single page objects of the document model onto
// a device, with Cairo. A render context collects page blocks (annotation appearances, form
// fields) with their matrices; the progressive render draws them when it is started and
// continued, or draws one object at once.
//
//   COFD_ProgressiveRender render(page, &CreateDevice, nullptr, 0, 0, 0);
//   COFD_RenderContext context(printMode);
//   context.AppendPageBlock(block, &pageToDevice, &boundary);
//   render.StartRender(&context, device);
//   while (render.Continue()) {}
//   render.RenderPageObject(device, object, &pageToDevice);   // one object, drawn at once
//
// Matrices map page millimetres to device pixels. What the rasteriser cannot draw yet (SVG
// and video objects, blend modes of unknown codes) is noted in the render notes.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"
#include "platform/render/ca_device.h"

class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;

// The device factory a rasteriser is given, for the intermediate devices it may need.
using CA_CreateDeviceFunc = ICA_Device* (*)(int width, int height, CA_DibFormat format,
                                            uint32_t background, void* userData);

// What a render left out, gathered so that a page logs one line about it.
class CA_RenderNotes {
public:
    void Note(const char* what);
    // One warning naming everything noted ("render: <where>: not drawn yet: ..."), then
    // forgets it; nothing when nothing was noted.
    void LogAndClear(const char* where);
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::set<std::string> items_;
};

class COFD_RenderContext {
public:
    explicit COFD_RenderContext(int printMode) : printMode_(printMode != 0) {}
    bool IsPrintMode() const { return printMode_; }
    // The block is drawn through the matrix (null: identity) and cut to box (null: no cut),
    // box in the block's space. A null block is ignored.
    void AppendPageBlock(COFD_PageBlock* block, const CCA_Matrix* matrix, const CCA_GRect* box);
    size_t GetBlockCount() const { return blocks_.size(); }

    struct Entry {
        COFD_PageBlock* block;
        CCA_Matrix matrix;
        bool hasBox;
        CCA_GRect box;
    };
    const std::vector<Entry>& Entries() const { return blocks_; }

private:
    bool printMode_;
    std::vector<Entry> blocks_;
};

// Switches of a rasteriser, as the three int arguments give them.
enum CA_RenderSwitch : uint32_t {
    CA_RENDER_NO_PATH_SMOOTHING = 0x1,  // paths without anti-aliasing
    CA_RENDER_NO_TEXT_SMOOTHING = 0x2,  // glyphs without anti-aliasing
    CA_RENDER_NEAREST_IMAGES = 0x4,     // images scaled by nearest neighbour
};

class COFD_ProgressiveRender {
public:
    COFD_ProgressiveRender(COFD_Page* page, CA_CreateDeviceFunc factory, void* userData,
                           int noPathSmoothing, int noTextSmoothing, int nearestImages);
    ~COFD_ProgressiveRender();
    COFD_ProgressiveRender(const COFD_ProgressiveRender&) = delete;
    COFD_ProgressiveRender& operator=(const COFD_ProgressiveRender&) = delete;

    // Where skipped content is noted; without notes it is logged per call.
    void SetNotes(CA_RenderNotes* notes) { notes_ = notes; }

    // Starts drawing the context's blocks onto the device; 0 when there is nothing to do.
    int StartRender(COFD_RenderContext* context, ICA_Device* device);
    // Draws what remains; returns non-zero while work remains (this rasteriser finishes in one
    // step, so it returns 0).
    int Continue();
    // Draws one object (a block with all it holds) at once.
    void RenderPageObject(ICA_Device* device, COFD_PageObject* object, CCA_Matrix* matrix);

    COFD_Page* GetPage() const { return page_; }

private:
    COFD_Page* page_;
    CA_CreateDeviceFunc factory_;
    void* userData_;
    uint32_t switches_;
    CA_RenderNotes* notes_ = nullptr;
    COFD_RenderContext* context_ = nullptr;
    ICA_Device* device_ = nullptr;
    size_t next_ = 0;
};
