// Forms of a merge's source: the fields of the merged pages, each under a new ID on the page
// made from its own, in a new form of the target made from the form that held it; the styles
// and data lists they name come along once, under new IDs. What a field names and the source
// does not hold is dropped, so that every reference of the result names something there.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/api/ig_page.h"
#include "platform/api/ig_page_manager.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/document.h"
#include "src/model/page.h"
#include "src/processing/merge_part_steps.h"
#include "src/processing/object_copiers.h"
#include "src/processing/ofd_merger.h"

namespace quire {

namespace {

struct SourceField {
    int form;  // index of its form in the source
    const COFD_FormObject* object;
};

class FormsCopy {
public:
    FormsCopy(OFDMerger& merger, COFD_DocumentForms& from, OFDDocForms& to)
        : merger_(merger), from_(from), to_(to), target_(*to.GetOFDDocForms()) {}

    // Copies one field onto the target page made from its page; false when the target can
    // take no more (no ID left).
    bool CopyField(const SourceField& field, uint32_t targetPage, COFD_Page* pageTo,
                   COFD_Page* pageFrom) {
        COFD_Form* form = FormFor(field.form);
        COFD_Document* document = merger_.GetTargetDocument();
        const uint32_t id = form ? document->MakeIDForNextIndirectObject() : 0;
        if (id == 0) return false;
        std::unique_ptr<COFD_FormObject> copy = field.object->Clone();
        copy->id = id;
        copy->pageID = targetPage;
        copy->styleID = CopyStyle(field.object->styleID, pageTo, pageFrom);
        copy->dataListID = CopyDataList(field.object->dataListID);
        CopyActions(merger_, pageFrom->GetDocument(), copy->GetActions());
        if (const COFD_PageBlock* appearance = field.object->GetAppearance()) {
            auto block = COFD_PageBlock::Create(document, false);
            CopyPageBlock(merger_, pageTo, pageFrom, block.get(), appearance, 0);
            copy->SetAppearance(std::move(block));
        }
        return form->InsertFormObject(-1, std::move(copy)) != nullptr;
    }

private:
    // The target form made from the source form at that index, made on its first field.
    COFD_Form* FormFor(int index) {
        auto found = forms_.find(index);
        if (found != forms_.end()) return found->second;
        const COFD_Form* source = from_.GetForm(index);
        COFD_Form* made = source ? to_.AddForm() : nullptr;
        if (made) {
            made->name = source->name;
            made->action = source->action;
            made->enctype = source->enctype;
            made->method = source->method;
            made->autoComplete = source->autoComplete;
        }
        forms_[index] = made;
        return made;
    }

    // The target's copy of a source style, made on first use; 0 for a style the source
    // does not hold.
    uint32_t CopyStyle(uint32_t id, COFD_Page* pageTo, COFD_Page* pageFrom) {
        return CopyOnce(styles_, id, "style", from_.GetStyle(id),
                        [&](const COFD_FormStyle& style, uint32_t madeID) {
                            std::unique_ptr<COFD_FormStyle> copy = style.Clone(&target_);
                            copy->SetID(madeID);
                            CopyColorResources(merger_, pageTo, pageFrom, copy->GetBackground());
                            if (COFD_FormFont* font = copy->GetFont())
                                CopyColorResources(merger_, pageTo, pageFrom, font->GetColor());
                            if (COFD_FormBorder* border = copy->GetBorder())
                                for (const auto& line : border->lines)
                                    CopyColorResources(merger_, pageTo, pageFrom,
                                                       line->color.get());
                            target_.AddStyle(std::move(copy));
                        });
    }

    // The target's copy of a source data list, made on first use; 0 for a list the source
    // does not hold.
    uint32_t CopyDataList(uint32_t id) {
        return CopyOnce(lists_, id, "data list", from_.GetDataList(id),
                        [&](const COFD_FormDataList& list, uint32_t madeID) {
                            auto copy = std::make_unique<COFD_FormDataList>(list);
                            copy->id = madeID;
                            target_.AddDataList(std::move(copy));
                        });
    }

    // The ID of the copy of source, an item of that ID and kind, made by make under a new ID
    // on first use; 0 for 0, and for an item the source does not hold (source null).
    template <typename Item, typename Make>
    uint32_t CopyOnce(std::map<uint32_t, uint32_t>& copies, uint32_t id, const char* kind,
                      const Item* source, Make make) {
        if (id == 0) return 0;
        auto [entry, fresh] = copies.emplace(id, 0);
        if (!fresh) return entry->second;
        if (!source) {
            CA_LogInfo("a field names %s %u, which the source lacks; dropped", kind, id);
            return 0;
        }
        const uint32_t madeID = merger_.GetTargetDocument()->MakeIDForNextIndirectObject();
        if (madeID != 0) make(*source, madeID);
        return entry->second = madeID;
    }

    OFDMerger& merger_;
    COFD_DocumentForms& from_;
    OFDDocForms& to_;
    COFD_DocumentForms& target_;
    std::map<int, COFD_Form*> forms_;
    std::map<uint32_t, uint32_t> styles_, lists_;
};

}  // namespace

bool MergeForms(OFDMerger& merger, IG_Document* source, bool) {
    constexpr const char* kText = "MergeForms";
    auto* from = dynamic_cast<OFDDocument*>(source);
    auto* to = dynamic_cast<OFDDocument*>(merger.GetTarget());
    if (!from || !to || !from->LoadForms()) return true;
    COFD_DocumentForms* forms = from->DocForms()->GetOFDDocForms();

    // The fields of the merged pages, by source page, in form order; taken before the target
    // changes, which may be the same document.
    std::map<uint32_t, std::vector<SourceField>> byPage;
    for (int f = 0; f < forms->GetFormCount(); ++f) {
        const COFD_Form* form = forms->GetForm(f);
        for (int i = 0; i < form->GetFormObjectCount(); ++i) {
            const COFD_FormObject* object = form->GetFormObject(i);
            if (merger.MappedPageID(object->pageID) != 0)
                byPage[object->pageID].push_back({f, object});
        }
    }
    if (byPage.empty()) return true;

    const bool created = to->GetOFDDocument()->GetFormsLoc().empty();
    OFDDocForms* target = to->CreateForms();
    if (!target) return true;  // a forms part the target cannot read is left as it is
    COFD_DocumentForms* model = target->GetOFDDocForms();
    const int formCount = model->GetFormCount(), listCount = model->GetDataListCount(),
              styleCount = model->GetStyleCount();
    const bool partModified = model->IsPartModified();
    merger.GetJournal().Record(
        [to, target, formCount, listCount, styleCount, partModified, created] {
            if (created) {
                to->ForgetCreatedForms();
                return;
            }
            target->TrimTo(formCount, listCount, styleCount);
            target->GetOFDDocForms()->SetModified(partModified);
        });

    FormsCopy copy(merger, *forms, *target);
    COFD_Document* sourceModel = from->GetOFDDocument();
    const int count = sourceModel->GetPageCount();
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        if (!merger.ItemStep(i, kText, count)) return false;
        const auto fields = byPage.find(sourceModel->GetPageID(i));
        if (fields == byPage.end()) continue;
        IG_PageManager heldSource(source, i);
        COFD_Page* pageFrom = OFDMerger::PageModelOf(heldSource.Page());
        if (!pageFrom) continue;
        // A page merged more than once shows its fields on every copy.
        const auto made = merger.GetPageMap().find(fields->first);
        for (uint32_t pageID : made->second) {
            IG_PageManager heldTarget(to, to->PageIndex(pageID));
            COFD_Page* pageTo = OFDMerger::PageModelOf(heldTarget.Page());
            if (!pageTo) continue;
            for (const SourceField& field : fields->second)
                if (!(ok = copy.CopyField(field, pageID, pageTo, pageFrom))) break;
            if (!ok) break;
        }
    }
    target->MakeFormObjMap();
    if (!ok) CA_LogError("the target has no object ID left; the source's forms are not all merged");
    return ok && merger.ItemStep(count, kText, count);
}

}  // namespace quire
