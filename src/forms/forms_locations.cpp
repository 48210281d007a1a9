/*
 * Resolves the locations a document gives for its forms part and form files to full package paths.
 * An unusable location yields an empty path and a reason: a recorded problem for the forms part,
 * the refused text for a form file. Paths are compared case-folded, so names that differ just in
 * case count as one file.
 */
#include "src/forms/forms_locations.h"

#include <utility>

#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"

namespace {

// Long locations from a hostile file are cut in messages.
std::string Shown(std::string_view loc) {
    // A location of 130 bytes shows its first 128 followed by "..."; one of exactly 128 is shown
    // whole.
    return "\"" + std::string(loc.substr(0, 128)) + (loc.size() > 128 ? "...\"" : "\"");
}

}  // namespace

std::string OFD_FormsPartLocation(COFD_Document* document) {
    if (!document || document->GetFormsLoc().empty()) return {};
    std::string path = OFD_ResolvePart(document->GetRootDir(), document->GetFormsLoc());
    if (path.empty()) {
        document->AddProblem(OFD_Problem::kBadLocation, document->GetRootPath(),
                             "Forms " + Shown(document->GetFormsLoc()) +
                                 " leaves the package; the forms are not read");
    } else if (OFD_FoldCase(path) == OFD_FoldCase(document->GetRootPath())) {
        document->AddProblem(OFD_Problem::kBadLocation, document->GetRootPath(),
                             "Forms names the document's own part; the forms are not read");
        // The path did resolve, so it has to be emptied here for the caller to see the refusal.
        path.clear();
    }
    return path;
}

std::string OFD_FormFileLocation(const std::string& formsPart, std::string_view baseLoc,
                                 const std::set<std::string>& taken, std::string& refused) {
    refused.clear();
    if (baseLoc.empty()) {
        refused = "no BaseLoc";
        return {};
    }
    std::string path = OFD_ResolvePart(OFD_PartDir(formsPart), baseLoc);
    if (path.empty()) {
        refused = "BaseLoc " + Shown(baseLoc) + " leaves the package";
    } else if (OFD_FoldCase(path) == OFD_FoldCase(formsPart)) {
        refused = "BaseLoc " + Shown(baseLoc) + " names the forms part itself";
        path.clear();
    } else if (taken.count(OFD_FoldCase(path))) {
        // The set is looked up but not extended here: the caller adds the folded path of each form
        // it accepts, or a second form could claim the same file.
        refused = "BaseLoc " + Shown(baseLoc) + " names the file of another form";
        path.clear();
    }
    return path;
}

const char* OFD_StandardPartKind(std::string_view rootName) {
    static constexpr std::pair<std::string_view, const char*> kParts[] = {
        {"OFD", "entry"},
        {"Document", "root"},
        {"DocVersion", "version"},
        {"Page", "page"},
        {"Res", "resource"},
        {"Annotations", "annotation list"},
        {"PageAnnot", "annotation"},
        {"Signatures", "signature list"},
        {"Signature", "signature"},
        {"CustomTags", "custom tag list"},
        {"Attachments", "attachment list"},
        {"Extensions", "extension"},
    };
    // "page" matches "Page"; "Forms" and "Form" are not in the table and give null.
    for (const auto& [name, kind] : kParts)
        if (OFD_FoldCase(rootName) == OFD_FoldCase(name)) return kind;
    return nullptr;
}
