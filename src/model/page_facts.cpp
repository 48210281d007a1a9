// Page facts for a whole document: sizes from each part's head, annotations from the index.
#include "quire/page_facts.h"

#include <algorithm>
#include <memory>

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

// Pages whose heads are read at once: each costs a page's facts and its part's path meanwhile,
// and each run starts the workers anew.
constexpr int kPagesAtOnce = 16384;

// A page of a run, as its head was read ahead.
struct AheadPage {
    bool asked = false;  // its path was asked for
    bool read = false;   // its first bytes were had
    bool apart = false;  // loaded apart: facts (and kept's res_paths) hold what the load found
    PageFacts facts;
    // What few pages need: the resource parts named by a page loaded apart, and the first
    // bytes of a page that is to be loaded on the calling thread.
    struct Kept {
        std::vector<std::string> res_paths;
        std::string first;
    };
    std::unique_ptr<Kept> kept;
};

// The heads of a run of pages that are not held loaded, each loaded apart (on the thread
// that read it) where it can be.
std::vector<AheadPage> ReadHeadsAhead(IG_Document* document, COFD_Document* model, int first,
                                      int end) {
    std::vector<AheadPage> ahead(static_cast<size_t>(end - first));
    COFD_Package* package = model->GetPackage();
    if (!package) return ahead;
    std::vector<std::string> paths;
    std::vector<size_t> slots;
    package->ExpectPartHeads();
    for (int i = first; i < end; ++i) {
        COFD_PageNode* node = document->CachedPage(i) ? nullptr : model->GetPage(i);
        std::string path = node ? model->GetPagePartPath(node) : std::string();
        if (path.empty()) continue;
        paths.push_back(std::move(path));
        slots.push_back(static_cast<size_t>(i - first));
    }
    const std::vector<bool> read = package->ReadPartHeads(
        paths, COFD_Page::kFirstHeadLook, [&](size_t k, std::string_view head) {
            AheadPage& page = ahead[slots[k]];
            COFD_Page apart;
            std::vector<std::string> res_paths;
            page.apart = apart.LoadPageHeadApart(
                model, model->GetPage(first + static_cast<int>(slots[k])), head, res_paths);
            page.kept.reset();
            if (!page.apart || !res_paths.empty()) {
                page.kept = std::make_unique<AheadPage::Kept>();
                page.kept->res_paths.swap(res_paths);
            }
            if (!page.apart) {
                page.kept->first.assign(head.data(), head.size());
                return;
            }
            const CCA_GSize size = ShownPageSize(&apart);
            page.facts.loaded = true;
            page.facts.width = size.width;
            page.facts.height = size.height;
        });
    for (size_t k = 0; k < slots.size(); ++k) {
        ahead[slots[k]].asked = true;
        ahead[slots[k]].read = read[k];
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
        std::vector<AheadPage> ahead = ReadHeadsAhead(document, model, first, end);
        // One page object for the run: each load starts over, and keeps what it allocated.
        COFD_Page head;
        const std::string kNone;
        for (int i = first; i < end; ++i) {
            if (IG_Page* held = document->CachedPage(i)) {
                out.push_back(HeldPageFacts(held));
                continue;
            }
            AheadPage& page = ahead[static_cast<size_t>(i - first)];
            COFD_PageNode* node = model->GetPage(i);
            if (page.apart) {
                // What the load would have added to the document, in page order.
                COFD_ResourceContainer* resources = model->GetResourceContainer();
                if (resources && page.kept)
                    for (const std::string& path : page.kept->res_paths)
                        resources->AddResDoc(path);
                CountIndexedAnnots(model, node->GetID(), page.facts);
                out.push_back(std::move(page.facts));
                continue;
            }
            PageFacts facts;
            facts.loaded =
                node && (page.asked ? head.LoadPageHead(model, node, page.read,
                                                        page.kept ? page.kept->first : kNone)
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
