#include "platform/api/ig_page.h"

#include "platform/api/ig_layer.h"
#include "platform/api/ig_page_object.h"

IG_Page::IG_Page(IG_Document* document, int pageIndex)
    : document_(document), page_index_(pageIndex) {}

IG_Page::~IG_Page() {
    ClearLayers();
}

bool IG_Page::ParseContent() {
    if (!parsed_) parsed_ = _ParseContent();
    return parsed_;
}

IG_Layer* IG_Page::InsertLayer(int index) {
    if (index < -1) return nullptr;
    return _InsertLayer(index);
}

bool IG_Page::RemoveLayer(int index) {
    return _RemoveLayer(index);
}

bool IG_Page::LoadAnnot() {
    if (!annot_loaded_) annot_loaded_ = _LoadAnnot();
    return annot_loaded_;
}

int IG_Page::AnnotCount() {
    if (!LoadAnnot()) return 0;
    return _AnnotCount();
}

IG_Annot* IG_Page::Annot(int index) {
    if (!LoadAnnot()) return nullptr;
    return _Annot(index);
}

IG_Annot* IG_Page::AnnotByID(uint32_t annotID) {
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        if (annot && annot->AnnotID() == annotID) return annot;
    }
    return nullptr;
}

IG_Annot* IG_Page::InsertAnnot(IG_Annot* annot, int index, std::shared_ptr<const QVJson> options) {
    if (!annot || !LoadAnnot()) return nullptr;
    return _InsertAnnot(annot, index, std::move(options));
}

IG_Annot* IG_Page::InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index, bool runtime,
                               std::shared_ptr<const QVJson> options) {
    if (!LoadAnnot()) return nullptr;
    return _InsertAnnot(type, subtype, index, runtime, std::move(options));
}

IG_Annot* IG_Page::RemoveAnnot(int index, bool keepCopy) {
    if (!LoadAnnot()) return nullptr;
    return _RemoveAnnot(index, keepCopy);
}

IG_Annot* IG_Page::RemoveAnnotByID(uint32_t annotID, bool keepCopy) {
    const int count = AnnotCount();
    for (int i = 0; i < count; ++i) {
        IG_Annot* annot = _Annot(i);
        if (annot && annot->AnnotID() == annotID) return _RemoveAnnot(i, keepCopy);
    }
    return nullptr;
}

IG_TextPage* IG_Page::TextPage(std::shared_ptr<const QVJson> options) {
    text_page_options_ = options;
    return _TextPage(std::move(options));
}
