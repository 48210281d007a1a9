// Page facts for a whole document: sizes from each part's head, annotations from the index.
#include "quire/page_facts.h"

#include <algorithm>

#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/api/ig_types.h"
#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/document.h"
#include "src/model/page_size.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

void CountType(PageFacts& facts, G_AnnotType type) {
    const char* name = AnnotTypeToString(type);
    ++facts.annots[name ? name : "Unknown"];
}

G_AnnotType TypeOfCode(int code) {
    return code >= 1 && code <= 12 ? static_cast<G_AnnotType>(1 << (code - 1))
                                   : G_AnnotType_Unknown;
}

// What the page's annotation files hold, the regular ones first, as the page lists them.
void CountIndexedAnnots(COFD_Document* model, uint32_t pageID, PageFacts& facts) {
    for (bool runtime : {false, true}) {
        COFD_Annotations* list = model->GetAnnotations(runtime);
        if (!list || (!list->IsLoaded() && list->Load() != 1)) continue;
        for (COFD_AnnotationPage* file : list->GetAnnotationPageAll(pageID)) {
            file->Load();
            for (int i = 0; i < file->GetAnnotationCount(); ++i) {
                const COFD_Annotation* annot = file->GetAnnotation(i);
                CountType(facts, annot ? TypeOfCode(annot->GetType()) : G_AnnotType_Unknown);
            }
        }
    }
}

PageFacts HeldPageFacts(IG_Page* page) {
    PageFacts facts;
    facts.loaded = page->LoadSuccessed();
    const CCA_GSize size = page->PageSize();
    facts.width = size.width;
    facts.height = size.height;
    for (int a = 0; a < page->AnnotCount(); ++a) {
        const IG_Annot* annot = page->Annot(a);
        CountType(facts, annot ? annot->AnnotType() : G_AnnotType_Unknown);
    }
    return facts;
}

// Pages whose heads are read at once: enough to keep the CPUs busy, few enough that their
// bytes stay small.
constexpr int kPagesAtOnce = 4096;

// The first bytes of the parts of a run of pages, for those that are not held loaded.
struct AheadHeads {
    std::vector<bool> asked;
    std::vector<bool> read;
    std::vector<std::string> heads;
};

AheadHeads ReadHeadsAhead(IG_Document* document, COFD_Document* model, int first, int end) {
    const size_t count = static_cast<size_t>(end - first);
    AheadHeads ahead{std::vector<bool>(count), std::vector<bool>(count),
                     std::vector<std::string>(count)};
    COFD_Package* package = model->GetPackage();
    if (!package) return ahead;
    std::vector<std::string> paths;
    std::vector<size_t> slots;
    for (int i = first; i < end; ++i) {
        COFD_PageNode* node = document->CachedPage(i) ? nullptr : model->GetPage(i);
        std::string path = node ? model->GetPagePartPath(node) : std::string();
        if (path.empty()) continue;
        paths.push_back(std::move(path));
        slots.push_back(static_cast<size_t>(i - first));
    }
    std::vector<std::string> heads;
    const std::vector<bool> read = package->ReadPartHeads(paths, COFD_Page::kFirstHeadLook, heads);
    for (size_t k = 0; k < slots.size(); ++k) {
        ahead.asked[slots[k]] = true;
        ahead.read[slots[k]] = read[k];
        ahead.heads[slots[k]] = std::move(heads[k]);
    }
    return ahead;
}

}  // namespace

std::vector<PageFacts> DescribePages(IG_Document* document) {
    TraceEntry("quire::DescribePages");
    std::vector<PageFacts> out;
    auto* own = dynamic_cast<OFDDocument*>(document);
    COFD_Document* model = own ? own->GetOFDDocument() : nullptr;
    if (!model) return out;
    const int count = document->PageCount();
    out.reserve(static_cast<size_t>(count));
    for (int first = 0; first < count; first += kPagesAtOnce) {
        const int end = std::min(count, first + kPagesAtOnce);
        const AheadHeads ahead = ReadHeadsAhead(document, model, first, end);
        // One page object for the run: each load starts over, and keeps what it allocated.
        COFD_Page head;
        for (int i = first; i < end; ++i) {
            if (IG_Page* held = document->CachedPage(i)) {
                out.push_back(HeldPageFacts(held));
                continue;
            }
            PageFacts facts;
            COFD_PageNode* node = model->GetPage(i);
            const size_t k = static_cast<size_t>(i - first);
            facts.loaded = node && (ahead.asked[k] ? head.LoadPageHead(model, node, ahead.read[k],
                                                                       ahead.heads[k])
                                                   : head.LoadPageHead(model, node)) != 0;
            const CCA_GSize size = ShownPageSize(facts.loaded ? &head : nullptr);
            facts.width = size.width;
            facts.height = size.height;
            if (facts.loaded) CountIndexedAnnots(model, node->GetID(), facts);
            out.push_back(std::move(facts));
        }
    }
    return out;
}

}  // namespace quire
