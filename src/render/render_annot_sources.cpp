// The annotations a render draws: the page's own, through its annotation objects (so that a
// temporary hide counts), and those of the template pages it is drawn over.
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/annot.h"
#include "src/model/page.h"
#include "src/render/page_renderer.h"

namespace quire {

namespace {

RenderAnnot FromModel(const COFD_Annotation& a) {
    RenderAnnot r;
    r.id = a.GetID();
    r.type = a.GetType();
    r.subtype = a.GetSubtype().str();
    // Only the value 1 counts as visible, and in the next line only 1 allows printing.
    r.visible = a.GetVisible() == 1;
    r.noPrint = a.GetPrint() != 1;
    r.boundary = a.GetBoundary();
    // The pointer is borrowed from the annotation, which must outlive the render.
    r.appearance = a.GetAppearance();
    // Names and values are stored as UTF-8, the form in which ShouldRenderAnnot looks up its key.
    // If a name repeats, the last value stays.
    a.GetParameters().ForEach([&](const CCA_String& name, const CCA_String& value) {
        r.parameters[UTF8FromLocalText(name).str()] = UTF8FromLocalText(value).str();
    });
    return r;
}

}  // namespace

void FillAnnotSources(OFDPage* page, RenderSources& sources) {
    // Leaving here skips the template pages' annotations as well.
    if (!page || !page->LoadSuccessed() || !page->LoadAnnot()) return;
    for (int i = 0; i < page->AnnotCount(); ++i) {
        auto* annot = static_cast<OFDAnnot*>(page->Annot(i));
        if (!annot || !annot->GetOFDAnnot()) continue;
        RenderAnnot r = FromModel(*annot->GetOFDAnnot());
        // Template annotations never get this step and keep the default of true.
        r.runtimeVisible = annot->IsVisible(true);
        sources.pageAnnots.push_back(std::move(r));
    }
    COFD_Page* model = page->GetOFDPage();
    COFD_Document* document = model->GetDocument();
    COFD_Annotations* list = document ? document->GetAnnotations(false) : nullptr;
    // The page's own annotations are already stored and stay when this list is absent or fails to
    // load.
    if (!list || list->Load() != 1) return;
    for (int t = 0; t < model->GetTemplatePageCount(); ++t) {
        const uint32_t id = model->GetTemplatePage(t)->template_id;
        // A page can name the same template twice; its annotations are read once, or the list
        // would hold them double.
        if (sources.templateAnnots.count(id)) continue;
        // This creates the entry even if nothing follows, which marks the template as read.
        std::vector<RenderAnnot>& out = sources.templateAnnots[id];
        for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(id)) {
            file->Load();
            for (int k = 0; k < file->GetAnnotationCount(); ++k)
                out.push_back(FromModel(*file->GetAnnotation(k)));
        }
    }
}

}  // namespace quire
