/*
 * Draws a list of page blocks, or one object, onto a device, building a CA_PageDrawer for each.
 * StartRender stores the context and device and rewinds next_; Continue then walks the entries
 * from next_ to the end in a single call. RenderPageObject stands apart from that pair and leaves
 * its state alone. The notes are kept under a mutex, so several threads can add to one set.
 */
#include "platform/render/ofd_progressive_render.h"

#include <cairo.h>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_page.h"
#include "platform/render/render_drawer.h"

// The set keeps one copy of each text, so forty video objects add one item.
void CA_RenderNotes::Note(const char* what) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.insert(what);
}

bool CA_RenderNotes::Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
}

void CA_RenderNotes::LogAndClear(const char* where) {
    std::string list;
    {
        // Reading and clearing under one lock loses no note. The logging comes after the lock is
        // released, so it does not hold up other threads in Note.
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& item : items_) {
            if (!list.empty()) list += ", ";
            list += item;
        }
        items_.clear();
    }
    if (!list.empty())
        CA_LogWarning("render: %s: not drawn yet (plain colour or skipped): %s", where,
                      list.c_str());
}

void COFD_RenderContext::AppendPageBlock(COFD_PageBlock* block, const CCA_Matrix* matrix,
                                         const CCA_GRect* box) {
    if (!block) return;
    // Matrix and box are copied, but the block is only pointed to and must outlive the drawing.
    blocks_.push_back(
        {block, matrix ? *matrix : CCA_Matrix(), box != nullptr, box ? *box : CCA_GRect()});
}

COFD_ProgressiveRender::COFD_ProgressiveRender(COFD_Page* page, CA_CreateDeviceFunc factory,
                                               void* userData, int noPathSmoothing,
                                               int noTextSmoothing, int nearestImages)
    : page_(page),
      factory_(factory),
      userData_(userData),
      switches_((noPathSmoothing ? CA_RENDER_NO_PATH_SMOOTHING : 0u) |
                (noTextSmoothing ? CA_RENDER_NO_TEXT_SMOOTHING : 0u) |
                (nearestImages ? CA_RENDER_NEAREST_IMAGES : 0u)) {}

COFD_ProgressiveRender::~COFD_ProgressiveRender() = default;

int COFD_ProgressiveRender::StartRender(COFD_RenderContext* context, ICA_Device* device) {
    context_ = context;
    device_ = device;
    next_ = 0;
    return context && device && context->GetBlockCount() > 0 ? 1 : 0;
}

int COFD_ProgressiveRender::Continue() {
    if (!context_ || !device_ || !device_->GetCairo()) return 0;
    cairo_t* cr = device_->GetCairo();
    COFD_Document* document = page_ ? page_->GetDocument() : nullptr;
    const auto& entries = context_->Entries();
    for (; next_ < entries.size(); ++next_) {
        const COFD_RenderContext::Entry& e = entries[next_];
        CA_PageDrawer drawer(cr, document ? document : e.block->GetDocument(), notes_, switches_);
        cairo_save(cr);
        // The blend group opens before the box is clipped, so the clip belongs to the group's
        // state and goes when EndBlend pops it.
        const bool blended = drawer.BeginBlend(e.block->GetBlendMode());
        if (e.hasBox) {
            // The box is in the block's space (page millimetres for an appearance).
            if (drawer.SetMatrix(e.matrix)) {
                CCA_GRect b = e.box;
                b.Normalize();
                cairo_new_path(cr);
                cairo_rectangle(cr, b.left, b.top, b.Width(), b.Height());
                // Cairo turned the corners into device coordinates as they were added, so
                // resetting the matrix does not move the box.
                cairo_identity_matrix(cr);
                cairo_clip(cr);
            }
        }
        // An appearance is drawn in its boundary's space.
        const CCA_Matrix m =
            e.hasBox ? CCA_Matrix::Translation(e.box.left, e.box.top) * e.matrix : e.matrix;
        drawer.DrawBlock(e.block, m);
        if (blended) drawer.EndBlend(e.block->GetBlendMode());
        cairo_restore(cr);
    }
    // next_ now stands at the end: another call draws nothing unless blocks were appended or
    // StartRender ran again.
    return 0;
}

void COFD_ProgressiveRender::RenderPageObject(ICA_Device* device, COFD_PageObject* object,
                                              CCA_Matrix* matrix) {
    if (!device || !object || !device->GetCairo()) return;
    COFD_Document* document = page_ ? page_->GetDocument() : object->GetDocument();
    CA_PageDrawer drawer(device->GetCairo(), document, notes_, switches_);
    drawer.DrawObject(object, matrix ? *matrix : CCA_Matrix());
}
