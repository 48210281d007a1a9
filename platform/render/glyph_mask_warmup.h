// Glyph masks made ahead of drawing, side by side. Text in a face the process has not drawn
// yet spends most of a page's drawing on making its masks one after the other, while the
// drawing itself, which must keep its order, stays on one thread. The masks a page's blocks
// will ask for are gathered first and those not made yet are made on several threads; the
// drawing then finds them made. What is drawn does not change: a mask depends only on its key.
//
//   CA_GlyphMaskWarmup warmup(document, switches);
//   warmup.Add(layer, pageToDevice);      // every block about to be drawn
//   warmup.Run();
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/ca_geometry.h"

class COFD_Document;
class COFD_PageBlock;
struct CA_GlyphMaskRequest;

class CA_GlyphMaskWarmup {
public:
    // switches: the CA_RenderSwitch bits the drawing will use.
    CA_GlyphMaskWarmup(COFD_Document* document, uint32_t switches);
    ~CA_GlyphMaskWarmup();
    CA_GlyphMaskWarmup(const CA_GlyphMaskWarmup&) = delete;
    CA_GlyphMaskWarmup& operator=(const CA_GlyphMaskWarmup&) = delete;

    // Notes the masks that drawing the block's visible objects through toDevice asks for.
    void Add(const COFD_PageBlock* block, const CCA_Matrix& toDevice);
    // Makes those the process has not made yet, when there are enough of them to share out;
    // returns once they are made. False when there were too few to share out.
    bool Run();

private:
    COFD_Document* document_;
    uint32_t switches_;
    std::vector<CA_GlyphMaskRequest> requests_;
};
