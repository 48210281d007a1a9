// Glyph masks made ahead of drawing, side by side. Text in a face the process has not drawn
// yet spends most of a page's drawing on making its masks one after the other, while the
// drawing itself, which must keep its order, stays on one thread. The masks a page's blocks
// will ask for are gathered first and those not made yet are made on helper threads, in the
// order the drawing asks for them, while the page draws: the drawing finds most of them made,
// and makes any it reaches first itself. What is drawn does not change: a mask depends only
// on its key.
//
//   CA_GlyphMaskWarmup warmup(document, switches);
//   warmup.Add(layer, pageToDevice);      // every block about to be drawn, in drawing order
//   warmup.Start();
//   ... draw ...                          // the warmup ends when the object does
#pragma once

#include <atomic>
#include <cstdint>
#include <latch>
#include <memory>
#include <vector>

#include "platform/base/ca_geometry.h"

class CCA_FontFace;
class COFD_Document;
class COFD_PageBlock;
class CA_RenderResources;
class CA_WorkAhead;
struct CA_GlyphMaskRequest;

class CA_GlyphMaskWarmup {
public:
    // switches: the CA_RenderSwitch bits the drawing will use.
    CA_GlyphMaskWarmup(COFD_Document* document, uint32_t switches);
    // Waits for the helpers.
    ~CA_GlyphMaskWarmup();
    CA_GlyphMaskWarmup(const CA_GlyphMaskWarmup&) = delete;
    CA_GlyphMaskWarmup& operator=(const CA_GlyphMaskWarmup&) = delete;

    // Notes the masks that drawing the block's visible objects through toDevice asks for.
    void Add(const COFD_PageBlock* block, const CCA_Matrix& toDevice);
    // Starts making those the process has not made yet on helper threads, when there are
    // enough of them to share out, and returns at once. False when there were too few to
    // share out; true also when no helper was free (the drawing makes them, as it would).
    bool Start();
    // Makes every one of them not made yet, however few, on the calling thread and on as many
    // helpers as there are enough of them for, and returns once they are made: for a caller
    // that is not the drawing thread.
    void MakeAll();
    // Waits for the helpers Start set going.
    void Finish();

private:
    // Drops the requests met before and those the process has made already, keeping the
    // first ones' order; returns how many threads they are worth.
    int TakeMissing();
    void MakeMissing();

    COFD_Document* document_;
    uint32_t switches_;
    std::vector<CA_GlyphMaskRequest> requests_;
    std::vector<CA_GlyphMaskRequest> missing_;
    std::atomic<size_t> next_{0};
    // The faces of those masks, each read by one thread, and the outlines' end.
    std::vector<const CCA_FontFace*> faces_;
    std::atomic<size_t> nextFace_{0};
    std::unique_ptr<std::latch> read_;
    std::unique_ptr<CA_WorkAhead> ahead_;  // the helpers Start set going
};
