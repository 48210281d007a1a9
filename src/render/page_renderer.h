// The state of one render call and its passes: template pages and layers by z-order,
// annotations, form fields, signature seals and rectangle masks, with the filters of the
// render options.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/host/api_context.h"
#include "platform/host/render_types.h"
#include "platform/render/ofd_progressive_render.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_shared_ptr.h"

class CA_GlyphMaskWarmup;
class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;

namespace quire {

class OFDPage;

// One "RenderParams" entry.
struct RenderParamItem {
    int32_t renderType = 0;
    bool isRender = false;
    std::vector<uint32_t> ids;
};

enum RenderFilterType : int32_t {
    kFilterPageAnnots = 0,
    kFilterPageObjects = 1,
    kFilterTemplates = 2,
    kFilterTemplateAnnots = 3,
};

// An annotation as the passes read it; the annotation model fills these for a page.
struct RenderAnnot {
    uint32_t id = 0;
    int32_t type = 0;  // 1 Link ... 12 Pencil
    std::string subtype;
    bool visible = true;         // the stored Visible flag
    bool runtimeVisible = true;  // the run-time visibility of the page's annotation object
    bool noView = false;         // the appearance's hide bits
    bool noPrint = false;
    CCA_GRect boundary;
    COFD_PageBlock* appearance = nullptr;
    std::map<std::string, std::string> parameters;
};

// A form field's appearance as the form pass reads it.
struct RenderFormField {
    CCA_GRect boundary;
    COFD_PageBlock* appearance = nullptr;
};

// Where the annotation, form and seal passes find their sources.
struct RenderSources {
    std::vector<RenderAnnot> pageAnnots;
    std::map<uint32_t, std::vector<RenderAnnot>> templateAnnots;  // by template page ID
    std::vector<RenderFormField> formFields;
};

// The page's annotations and those of its template pages (render_annot_sources.cpp).
void FillAnnotSources(OFDPage* page, RenderSources& sources);
// The fields of the page's document on this page (render_form_sources.cpp).
void FillFormSources(OFDPage* page, RenderSources& sources);

// The device factory given to every rasteriser: an image device of the process's context.
ICA_Device* CreateRenderDevice(int width, int height, CA_DibFormat format, uint32_t background,
                               void* userData);

class PageRenderer {
public:
    PageRenderer(OFDPage* page, const CCA_Matrix* matrix, uint32_t contents, uint32_t flags,
                 uint32_t mode);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    RenderSources& Sources() { return sources_; }
    const std::vector<RenderParamItem>& Items() const { return items_; }

    // Reads the options and runs every pass onto the device.
    void RenderWithParams(ICA_Device* device, QVSharedPtr<const QVJson> options);

    // The first item of that type decides; without one everything passes.
    bool PassesFilter(int32_t type, uint32_t id) const;
    bool IsPrintMode() const { return printMode_; }
    // The blend rule of appended annotations (18 for highlights, watermarks, pre-seals,
    // rectangle highlights and, in packages up to version 1.3, stamps of the seal subtypes).
    static bool TakesMultiplyBlend(int32_t type, const std::string& subtype, double version);
    // The annotation test: printable or visible, an appearance with content, hide bits.
    bool ShouldRenderAnnot(const RenderAnnot& annot) const;

private:
    void ReadOptions(const QVJson& options);
    // The page's layers by z-order, each after the template pages of that z-order when
    // withTemplates is set.
    void RenderLayers(ICA_Device* device, COFD_Page* page, bool withTemplates);
    // The passes over the annotations of the page (ownPage, with its run-time visibility and
    // its form fields) or of one of its template pages, in order: annotations, watermarks
    // and form fields; the seals registered for sealPage; rectangle masks.
    void RenderAnnotationPasses(ICA_Device* device, const std::vector<RenderAnnot>* annots,
                                int32_t filterType, bool ownPage, COFD_Page* sealPage,
                                uint32_t sealPageID);
    void RenderTemplatePages(ICA_Device* device, const std::string& zOrder);
    // The IDs of the template pages drawn under that z-order, in their order.
    std::vector<uint32_t> TemplatesOf(const std::string& zOrder) const;
    // Starts making, on helper threads beside the drawing, the glyph masks the page's layers
    // (and its templates') will ask for.
    void WarmGlyphMasks(COFD_Page* page, bool withTemplates);
    void RenderLayersOfZOrder(ICA_Device* device, COFD_Page* page, int layerType);
    void RenderPageBlock(COFD_ProgressiveRender& render, ICA_Device* device,
                         const COFD_PageBlock* block);
    // kind 2: ordinary annotations and watermarks; kind 8: rectangle masks.
    void RenderAnnots(ICA_Device* device, const std::vector<RenderAnnot>& annots, int kind,
                      int32_t filterType, bool checkRuntime, COFD_Page* drawnOn);
    void AppendAnnot(COFD_RenderContext& context, const RenderAnnot& annot, COFD_Page* drawnOn);
    void RenderFormObjects(ICA_Device* device);
    // Starts decoding the seals the passes will draw, beside the drawing.
    void DecodeSealsAhead();
    // The seals of the signature stamps registered for the page (or template page) of that ID.
    void RenderSealAnnots(ICA_Device* device, COFD_Page* page, uint32_t pageID);
    std::unique_ptr<COFD_ProgressiveRender> MakeRasteriser(COFD_Page* page);

    OFDPage* page_;
    const CCA_Matrix* matrix_;
    uint32_t contents_;
    bool printMode_;
    bool switches_[3];
    int sealMode_;  // 2 with flags 0x10, else 1 with flags 0x8, else 0
    std::vector<RenderParamItem> items_;
    std::vector<uint32_t> ignoredTemplates_;
    RenderSources sources_;
    CA_RenderNotes notes_;
    std::unique_ptr<COFD_ProgressiveRender> rasteriser_;
    // While the layers draw.
    std::unique_ptr<CA_GlyphMaskWarmup> warmup_;
};

}  // namespace quire
