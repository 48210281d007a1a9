/*
 * Draws one OFD page onto a device in passes that the bits of contents_ switch on.
 * RenderWithParams reads the filters first, since the later passes consult them through
 * PassesFilter, then has seals decoded and glyph masks made ahead of the drawing. Page content
 * goes by z-order, with the template pages of a z-order under the page's own layers, and each
 * object passes through a rasteriser. Annotations, form fields, seals and rectangle masks follow
 * on top, and a template page gets such passes of its own right after its layers.
 */
#include "src/render/page_renderer.h"

#include <algorithm>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "platform/render/glyph_mask_warmup.h"
#include "platform/render/render_resources.h"
#include "platform/seal/stampery.h"
#include "platform/utility/qv_json.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/process/process_state.h"

namespace quire {

namespace {

// Indexed by layer type in RenderLayers and WarmGlyphMasks, so the order must follow the OFD_LAYER
// values from background to foreground.
const char* const kZOrders[] = {"Background", "Body", "Foreground"};

}  // namespace

// Gives null when the process has no API context. The last parameter is there for the callback's
// signature; MakeRasteriser passes null for it.
ICA_Device* CreateRenderDevice(int width, int height, CA_DibFormat format, uint32_t background,
                               void*) {
    return g_ApiContext ? g_ApiContext->CreateImageDevice(width, height, format, background)
                        : nullptr;
}

// The low three bits of flags become the rasteriser's switches and the next two the seal mode,
// where 0x10 wins over 0x8: flags 0x1A sets the second switch and seal mode 2. A null page is
// accepted here, and RenderWithParams then draws nothing.
PageRenderer::PageRenderer(OFDPage* page, const CCA_Matrix* matrix, uint32_t contents,
                           uint32_t flags, uint32_t mode)
    : page_(page),
      matrix_(matrix),
      contents_(contents),
      printMode_((mode & IQVApiRender::kModePrint) != 0),
      switches_{(flags & 0x1) != 0, (flags & 0x2) != 0, (flags & 0x4) != 0},
      sealMode_((flags & 0x10)  ? 2
                : (flags & 0x8) ? 1
                                : 0) {
    rasteriser_ = MakeRasteriser(page ? page->GetOFDPage() : nullptr);
}

PageRenderer::~PageRenderer() {
    // The rasteriser holds a pointer to notes_, so it must be gone before the notes are logged and
    // cleared.
    warmup_.reset();
    rasteriser_.reset();
    const uint32_t id = page_ ? page_->PageID() : 0;
    const std::string where = "page " + std::to_string(id);
    notes_.LogAndClear(where.c_str());
}

std::unique_ptr<COFD_ProgressiveRender> PageRenderer::MakeRasteriser(COFD_Page* page) {
    auto render = std::make_unique<COFD_ProgressiveRender>(
        page, &CreateRenderDevice, nullptr, switches_[0] ? 1 : 0, switches_[1] ? 1 : 0,
        switches_[2] ? 1 : 0);
    render->SetNotes(&notes_);
    return render;
}

// Replaces the filters of an earlier render, so nothing carries over between calls. Without
// "RenderParams" no type is filtered. An entry lacking "IsRender" counts as false, which turns its
// IDs into a list of what to leave out.
void PageRenderer::ReadOptions(const QVJson& options) {
    items_.clear();
    ignoredTemplates_.clear();
    if (QVSharedPtr<const QVJson> params = options.GetArray("RenderParams")) {
        for (int i = 0; i < params->Size(); ++i) {
            QVSharedPtr<const QVJson> entry = params->At(i);
            if (!entry) continue;
            RenderParamItem item;
            item.isRender = entry->GetBool("IsRender", false);
            item.renderType = entry->GetInt("RenderType", 0);
            if (QVSharedPtr<const QVJson> ids = entry->GetArray("ID"))
                for (int k = 0; k < ids->Size(); ++k)
                    if (QVSharedPtr<const QVJson> id = ids->At(k))
                        item.ids.push_back(static_cast<uint32_t>(id->AsInt(0)));
            items_.push_back(std::move(item));
        }
    }
    if (QVSharedPtr<const QVJson> ignore = options.GetArray("IgnoreIDs"))
        for (int k = 0; k < ignore->Size(); ++k)
            if (QVSharedPtr<const QVJson> id = ignore->At(k))
                ignoredTemplates_.push_back(static_cast<uint32_t>(id->AsInt(0)));
}

// The first item of the type decides and later ones of the same type are not looked at. With IDs 5
// and 7, IsRender true lets 5 through and stops 9, while false stops 5 and lets 9 through. An
// empty list with IsRender true therefore hides everything of the type. A type without an item
// passes.
bool PageRenderer::PassesFilter(int32_t type, uint32_t id) const {
    for (const RenderParamItem& item : items_) {
        if (item.renderType != type) continue;
        const bool listed = std::find(item.ids.begin(), item.ids.end(), id) != item.ids.end();
        return item.isRender ? listed : !listed;
    }
    return true;
}

void PageRenderer::RenderWithParams(ICA_Device* device, QVSharedPtr<const QVJson> options) {
    if (!device || !page_ || !page_->GetOFDPage()) return;
    ReadOptions(options ? *options : QVJson());
    if (contents_ & IQVApiRender::kContentSeals) DecodeSealsAhead();
    // Content that partly fails to parse keeps what could be read (the problems are logged).
    if (!page_->ParseContent())
        CA_LogWarning("render: page %u: content cannot be parsed", page_->PageID());
    COFD_Page* page = page_->GetOFDPage();
    if (contents_ & IQVApiRender::kContentPage) {
        const bool withTemplates = (contents_ & IQVApiRender::kContentTemplates) != 0;
        WarmGlyphMasks(page, withTemplates);
        RenderLayers(device, page, withTemplates);
        // Ends the helpers with the content pass they serve; the annotation passes do not use
        // them.
        warmup_.reset();
    }
    // Called whatever the content bits are, since each pass inside tests its own.
    RenderAnnotationPasses(device, &sources_.pageAnnots, kFilterPageAnnots, true, page,
                           page_->PageID());
}

// For a page with templates each z-order is finished, templates first, before the next begins.
// Template pages come back here with withTemplates false, which ends the recursion: templates of a
// template are not drawn.
void PageRenderer::RenderLayers(ICA_Device* device, COFD_Page* page, bool withTemplates) {
    for (int type = OFD_LAYER_BACKGROUND; type <= OFD_LAYER_FOREGROUND; ++type) {
        if (withTemplates) RenderTemplatePages(device, kZOrders[type]);
        RenderLayersOfZOrder(device, page, type);
    }
}

// The order decides what covers what: annotations, then form fields, then seals, and the rectangle
// masks last, so that they also cover the seals. annots may be null for a template page without
// annotations, and its seals are drawn all the same.
void PageRenderer::RenderAnnotationPasses(ICA_Device* device,
                                          const std::vector<RenderAnnot>* annots,
                                          int32_t filterType, bool ownPage, COFD_Page* sealPage,
                                          uint32_t sealPageID) {
    COFD_Page* page = page_->GetOFDPage();
    const uint32_t annotationContents = IQVApiRender::kContentAnnots | IQVApiRender::kContentForms |
                                        IQVApiRender::kContentWatermarks;
    if (contents_ & annotationContents) {
        if (annots) RenderAnnots(device, *annots, 2, filterType, ownPage, page);
        // Form fields belong to the page itself, never to its template pages.
        if (ownPage) RenderFormObjects(device);
    }
    if (contents_ & IQVApiRender::kContentSeals) RenderSealAnnots(device, sealPage, sealPageID);
    if ((contents_ & IQVApiRender::kContentRectMasks) && annots)
        RenderAnnots(device, *annots, 8, filterType, ownPage, page);
}

// Queues the layers that are about to be drawn, so that their glyph masks can be made ahead. This
// is an aid only: without resources, or when warming is switched off, the page is drawn without
// it.
void PageRenderer::WarmGlyphMasks(COFD_Page* page, bool withTemplates) {
    COFD_Document* document = page->GetDocument();
    CA_RenderResources* resources = CA_RenderResources::For(document);
    if (!resources || !resources->WarmsGlyphMasks()) return;
    const CCA_Matrix matrix = matrix_ ? *matrix_ : CCA_Matrix();
    warmup_ = std::make_unique<CA_GlyphMaskWarmup>(document,
                                                   switches_[1] ? CA_RENDER_NO_TEXT_SMOOTHING : 0u);
    CA_GlyphMaskWarmup& warmup = *warmup_;
    // In the order RenderLayers draws them, so that the helpers make first what is drawn
    // first.
    const auto addLayers = [&](const COFD_Page* p, int type) {
        for (int i = 0; i < p->GetLayerCount(); ++i) {
            const COFD_Layer* layer = p->GetLayer(i);
            if (layer && layer->GetDisplay() && layer->GetLayerType() == type)
                warmup.Add(layer, matrix);
        }
    };
    // Must keep step with RenderLayers and RenderTemplatePages: a template contributes the layers
    // of all its z-orders at the point where the template itself is drawn.
    for (int type = OFD_LAYER_BACKGROUND; type <= OFD_LAYER_FOREGROUND; ++type) {
        if (withTemplates)
            for (uint32_t id : TemplatesOf(kZOrders[type]))
                if (COFD_Page* tpl = resources->TemplatePage(id))
                    for (int own = OFD_LAYER_BACKGROUND; own <= OFD_LAYER_FOREGROUND; ++own)
                        addLayers(tpl, own);
        addLayers(page, type);
    }
    if (!warmup_->Start()) resources->StopWarmingGlyphMasks();
}

// Collects the stamps first and hands them over in one call, with the same matrix the page is
// drawn with. A document without a seal kit is skipped.
void PageRenderer::DecodeSealsAhead() {
    OFDDocument* document = page_->GetOFDDocument();
    stampery::Stampery* kit = document ? document->Stampery() : nullptr;
    if (!kit) return;
    std::vector<std::pair<const COFD_Signature*, const COFD_StampAnnot*>> stamps;
    const auto add = [&](uint32_t pageID) {
        for (const OFDSignatureStamp& s : document->SignatureStamps(pageID))
            stamps.emplace_back(s.signature, s.stamp);
    };
    // The seals of the template pages drawn, then the page's own, as the passes draw them.
    if (contents_ & IQVApiRender::kContentPage && contents_ & IQVApiRender::kContentTemplates)
        for (const char* zOrder : kZOrders)
            for (uint32_t id : TemplatesOf(zOrder))
                add(id);
    add(page_->PageID());
    kit->DecodeAhead(stamps, matrix_ ? *matrix_ : CCA_Matrix());
}

// Lists the templates to draw in one z-order, in the order the page refers to them. Drawing, glyph
// warming and seal decoding all ask here, so a filter added here holds for the three alike.
std::vector<uint32_t> PageRenderer::TemplatesOf(const std::string& zOrder) const {
    std::vector<uint32_t> ids;
    COFD_Page* page = page_->GetOFDPage();
    COFD_Document* document = page->GetDocument();
    for (int i = 0; i < page->GetTemplatePageCount(); ++i) {
        const COFD_TemplateRef* ref = page->GetTemplatePage(i);
        if (!ref) continue;
        const COFD_TemplatePage* node = document->GetTemplateByID(ref->template_id);
        if (!node) continue;
        // The page's reference names the z-order; without one the template's own counts.
        std::string order = ref->z_order.empty() ? node->GetZOrder() : ref->z_order;
        // With neither the reference nor the template naming a z-order, the template goes to the
        // background. A name other than the three in kZOrders matches no pass, so such a template
        // is not drawn.
        if (order.empty()) order = "Background";
        if (order != zOrder) continue;
        const uint32_t id = ref->template_id;
        if (!PassesFilter(kFilterTemplates, id)) continue;
        if (std::find(ignoredTemplates_.begin(), ignoredTemplates_.end(), id) !=
            ignoredTemplates_.end())
            continue;
        ids.push_back(id);
    }
    return ids;
}

void PageRenderer::RenderTemplatePages(ICA_Device* device, const std::string& zOrder) {
    CA_RenderResources* resources = CA_RenderResources::For(page_->GetOFDPage()->GetDocument());
    if (!resources) return;
    for (uint32_t id : TemplatesOf(zOrder)) {
        COFD_Page* tpl = resources->TemplatePage(id);
        if (!tpl) continue;
        RenderLayers(device, tpl, false);
        // The lookup does not insert: a template without annotations passes null, which leaves its
        // seals to be drawn.
        auto annots = sources_.templateAnnots.find(id);
        RenderAnnotationPasses(device,
                               annots != sources_.templateAnnots.end() ? &annots->second : nullptr,
                               kFilterTemplateAnnots, false, tpl, id);
    }
}

// Makes a rasteriser for the page given, which may be a template page, so the one made for page_
// in the constructor does not serve here.
void PageRenderer::RenderLayersOfZOrder(ICA_Device* device, COFD_Page* page, int layerType) {
    std::unique_ptr<COFD_ProgressiveRender> render = MakeRasteriser(page);
    for (int i = 0; i < page->GetLayerCount(); ++i) {
        const COFD_Layer* layer = page->GetLayer(i);
        if (!layer || !layer->GetDisplay() || layer->GetLayerType() != layerType) continue;
        RenderPageBlock(*render, device, layer);
    }
}

void PageRenderer::RenderPageBlock(COFD_ProgressiveRender& render, ICA_Device* device,
                                   const COFD_PageBlock* block) {
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        COFD_PageObject* object = block->GetPageObject(i);
        if (!object || !object->IsVisible()) continue;
        // The filter applies at every level. A block that fails it takes its whole content along,
        // and the objects in a block that passes are tested again by their own IDs: an IsRender
        // list naming only object 12 inside block 10 shows nothing, as 10 has to be listed too.
        if (!PassesFilter(kFilterPageObjects, object->GetID())) continue;
        if (object->GetType() == OFD_PAGEOBJ_BLOCK) {
            RenderPageBlock(render, device, static_cast<const COFD_PageBlock*>(object));
            continue;
        }
        // A fresh copy for each object, since it is passed by a pointer that allows changes; none
        // can reach the next object or the caller's matrix.
        CCA_Matrix matrix = matrix_ ? *matrix_ : CCA_Matrix();
        render.RenderPageObject(device, object, &matrix);
    }
}

}  // namespace quire
