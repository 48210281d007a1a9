// The annotation, form-field and seal passes: what of the page's annotations is drawn, with
// which blend, and in which order.
#include <cctype>
#include <charconv>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/seal/stampery.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/render/page_renderer.h"

namespace quire {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return CCA_String(a).CompareNoCase(b) == 0;
}

constexpr CA_BlendMode kMultiplyBlend = CA_BLEND_MULTIPLY;

// The package version as a number; a text that is none reads as 0, which keeps the older
// stamp rule.
double PackageVersion(COFD_Page* page) {
    // A null page, document or package gives 0, which TakesMultiplyBlend treats like any version
    // up to 1.3.
    COFD_Document* document = page ? page->GetDocument() : nullptr;
    COFD_Package* package = document ? document->GetPackage() : nullptr;
    if (!package) return 0;
    const std::string text = CA_WideToUTF8(package->GetVersion()).c_str();
    double v = 0;
    // The longest numeric prefix counts, so "1.3.1" reads as 1.3. "1.3" parses to the same double
    // as the literal in TakesMultiplyBlend, so it does not compare greater there.
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

}  // namespace

bool PageRenderer::TakesMultiplyBlend(int32_t type, const std::string& subtype, double version) {
    static const char* const kSealStamps[] = {"Stamp",         "Chapter", "Affix",  "DateStamp",
                                              "PDFWidgetSign", "Seal",    "Rubber", "CustomStamp",
                                              "DynamicStamp",  "PreSeal"};
    switch (type) {
        case 3:  // Highlight
        case 5:  // Watermark
        case 9:  // PreSeal
            return true;
        case 4:  // Stamp
            // With version 1.3 a stamp of subtype "seal" blends, since the list is matched without
            // regard to case; with 1.4 no stamp does.
            if (version > 1.3) return false;
            for (const char* s : kSealStamps)
                if (EqualsNoCase(subtype, s)) return true;
            return false;
        case 7:  // Strikeout
            return EqualsNoCase(subtype, "RectHighlight");
        default:
            return false;
    }
}

// Printing ignores the stored Visible flag and looks at qv_printable and noPrint instead; on
// screen, visible and noView decide. A missing qv_printable, or any value but "false" in any case,
// lets the annotation print.
bool PageRenderer::ShouldRenderAnnot(const RenderAnnot& a) const {
    if (printMode_) {
        auto it = a.parameters.find("qv_printable");
        if (it != a.parameters.end() && EqualsNoCase(it->second, "false")) return false;
    } else if (!a.visible) {
        return false;
    }
    // AppendAnnot dereferences the appearance without a check of its own, so a null one has to be
    // turned away here.
    if (!a.appearance || a.appearance->GetPageObjectCount() == 0) return false;
    return printMode_ ? !a.noPrint : !a.noView;
}

void PageRenderer::AppendAnnot(COFD_RenderContext& context, const RenderAnnot& a,
                               COFD_Page* drawnOn) {
    // The page and the blend mode are set on the appearance block itself, through the pointer the
    // annotation carries, and both come before the block is appended.
    COFD_PageObject::SetPage(a.appearance, drawnOn);
    if (TakesMultiplyBlend(a.type, a.subtype, PackageVersion(drawnOn)))
        a.appearance->SetBlendMode(kMultiplyBlend);
    // The boundary goes in by address, so the caller's vector must stay unchanged until the
    // drawing is done.
    context.AppendPageBlock(a.appearance, matrix_, &a.boundary);
}

// Gathers the accepted annotations into one context, in list order, and then draws them in a
// single run of the rasteriser.
void PageRenderer::RenderAnnots(ICA_Device* device, const std::vector<RenderAnnot>& annots,
                                int kind, int32_t filterType, bool checkRuntime,
                                COFD_Page* drawnOn) {
    COFD_RenderContext context(printMode_ ? 1 : 0);
    for (const RenderAnnot& a : annots) {
        // A temporary hide counts on screen only, and only where the caller asks for the check.
        if (checkRuntime && !printMode_ && !a.runtimeVisible) continue;
        if (!ShouldRenderAnnot(a) || !PassesFilter(filterType, a.id)) continue;
        // This match is case-sensitive, unlike the subtype tests for blending.
        const bool rectMask = a.type == 2 && a.subtype == "RectMask";
        // Masks are taken here without a look at the contents bits. The other kind leaves them out
        // below, so no mask is drawn by both passes.
        if (kind == 8) {
            if (rectMask) AppendAnnot(context, a, drawnOn);
            continue;
        }
        if (a.type == 2) {
            if (!rectMask && (contents_ & IQVApiRender::kContentAnnots))
                AppendAnnot(context, a, drawnOn);
        } else if (a.type == 5) {
            if (contents_ & IQVApiRender::kContentWatermarks) AppendAnnot(context, a, drawnOn);
        } else if (contents_ & IQVApiRender::kContentAnnots) {
            AppendAnnot(context, a, drawnOn);
        }
    }
    if (context.GetBlockCount() == 0) return;
    // The context is local, so the loop has to run until Continue returns false before this method
    // returns.
    rasteriser_->StartRender(&context, device);
    while (rasteriser_->Continue()) {
    }
}

void PageRenderer::RenderFormObjects(ICA_Device* device) {
    COFD_RenderContext context(printMode_ ? 1 : 0);
    COFD_Page* page = page_->GetOFDPage();
    // Fields pass neither the ID filter nor the annotation test; only one without an appearance is
    // left out.
    for (const RenderFormField& f : sources_.formFields) {
        if (!f.appearance) continue;
        COFD_PageObject::SetPage(f.appearance, page);
        context.AppendPageBlock(f.appearance, matrix_, &f.boundary);
    }
    if (context.GetBlockCount() == 0) return;
    rasteriser_->StartRender(&context, device);
    while (rasteriser_->Continue()) {
    }
}

void PageRenderer::RenderSealAnnots(ICA_Device* device, COFD_Page* page, uint32_t pageID) {
    // No seal plug-in comes from the host: the document's seal kit draws each seal from its
    // signature's signed value. Without a signature list nothing is registered.
    OFDDocument* document = page_->GetOFDDocument();
    stampery::Stampery* kit = document ? document->Stampery() : nullptr;
    // A document without a kit ends the pass quietly.
    if (!kit) return;
    stampery::RenderSealParam param;
    param.sealMode = sealMode_;
    param.printMode = printMode_;
    const CCA_Matrix matrix = matrix_ ? *matrix_ : CCA_Matrix();
    // The stamps are looked up in the rendered page's document, even when the ID is that of a
    // template page.
    for (const OFDSignatureStamp& s : document->SignatureStamps(pageID))
        kit->RenderSignature(page, s.signature, s.stamp, param, device, matrix);
}

}  // namespace quire
