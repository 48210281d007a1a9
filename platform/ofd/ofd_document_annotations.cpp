// The document's annotation lists.
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_problem.h"

namespace {

constexpr char kNewAnnotationsLoc[] = "Annots/Annotations.xml";

}  // namespace

COFD_Annotations* COFD_Document::GetAnnotations(bool runtime) {
    if (runtime) return runtime_annotations_.get();
    // While the flag stays set, a missing or refused location is not looked at again: later calls
    // return null here and the problem is recorded once.
    if (annotation_list_ || annotation_list_read_) return annotation_list_.get();
    annotation_list_read_ = true;
    if (annotations_.loc.empty()) return nullptr;
    const std::string path = OFD_ResolvePart(root_dir_, annotations_.loc);
    // A path that ends in a slash names a folder and no part, so it is refused like one that
    // resolves to nothing.
    if (path.empty() || path.back() == '/') {
        AddProblem(OFD_Problem::kBadLocation, root_path_,
                   "the Annotations location \"" + annotations_.loc.substr(0, 128) +
                       "\" leaves the package");
        return nullptr;
    }
    annotation_list_ = std::make_unique<COFD_Annotations>(this, path, false);
    return annotation_list_.get();
}

COFD_Annotations* COFD_Document::CreateAnnotations(bool runtime, int) {
    if (runtime) {
        if (!runtime_annotations_)
            runtime_annotations_ = std::make_unique<COFD_Annotations>(this, "", true);
        runtime_annotations_->MarkNew();
        return runtime_annotations_.get();
    }
    if (COFD_Annotations* list = GetAnnotations(false)) return list;
    // A location already named but unusable is replaced, so that the new list can be saved.
    std::string loc = kNewAnnotationsLoc;
    // Tries names until the package holds no such part: with Annotations.xml and Annotations_1.xml
    // taken, the new list goes to Annotations_2.xml. Without a package the first name is used
    // unchecked.
    for (int n = 1; package_ && package_->HasStream(nullptr, "/" + OFD_ResolvePart(root_dir_, loc));
         ++n)
        loc = "Annots/Annotations_" + std::to_string(n) + ".xml";
    SetAnnotationsLoc(loc);
    // GetAnnotations above has already set the read flag; it returns this list all the same,
    // because it tests the pointer first.
    annotation_list_ =
        std::make_unique<COFD_Annotations>(this, OFD_ResolvePart(root_dir_, loc), false);
    annotation_list_->MarkNew();
    return annotation_list_.get();
}

void COFD_Document::RemovePageAnnotations(uint32_t pageID) {
    if (COFD_Annotations* list = GetAnnotations(false)) list->RemovePageEntries(pageID);
    if (runtime_annotations_) runtime_annotations_->RemovePageEntries(pageID);
}
