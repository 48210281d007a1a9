/*
 * Reads and writes a document's annotation list and the annotation files it names, and keeps the
 * two in step. The list's Load turns entries into file objects through PageFor, which gives
 * entries with the same folded path one shared object; a file's own part is read only when that
 * object's Load runs. Children of another name or past the limit go into kept nodes, which
 * Serialise writes after the parsed ones. pages_ owns the file objects, while entries_, order_ and
 * by_path_ hold plain pointers to them. FlushAll writes changed files before the list, because
 * flushing a file can change whether the list names it.
 */
#include "platform/ofd/ofd_annotations.h"

#include <algorithm>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_problem.h"

namespace {

// One setting caps two separate counts: the page entries of a list and the annotations of each
// single file.
size_t EntryLimit() {
    return static_cast<size_t>(CA_GetLimit(CA_Limit::AnnotEntries));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// COFD_AnnotationPage

COFD_AnnotationPage::COFD_AnnotationPage(COFD_Annotations* owner, uint32_t pageID,
                                         std::string full_path, bool runtime)
    : owner_(owner), page_id_(pageID), path_(std::move(full_path)), runtime_(runtime) {}

COFD_AnnotationPage::~COFD_AnnotationPage() = default;

COFD_Document* COFD_AnnotationPage::Document() const {
    return owner_ ? owner_->GetDocument() : nullptr;
}

// Setting loaded_ keeps a later Load from looking for a part that has not been written yet. A
// run-time file stays unmodified, so FlushAll passes it by.
void COFD_AnnotationPage::MarkNew() {
    loaded_ = true;
    modified_ = !runtime_;
}

int COFD_AnnotationPage::Load() {
    if (loaded_) return 1;
    // Set before the read, so a part that is missing or broken is tried and reported once, not on
    // each later call.
    loaded_ = true;
    COFD_Document* document = Document();
    COFD_Package* package = document ? document->GetPackage() : nullptr;
    if (!package || path_.empty()) return 1;
    std::unique_ptr<CCA_XMLDoc> doc = package->LoadPartWithRoot(path_, "PageAnnot", "annotation");
    if (!doc) return 1;
    const pugi::xml_node root = doc->Pugi().document_element();
    COFD_ContentContext ctx;
    ctx.partPath = path_;
    ctx.document = document;
    for (const pugi::xml_attribute& a : root.attributes())
        kept_.KeepAttribute(a, root);
    const size_t limit = EntryLimit();
    size_t skipped = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        // With a limit of 1000 and 1002 Annot children, the first 1000 become objects and the last
        // two are kept as nodes, counted in skipped. Children with other names are kept too but
        // not counted.
        if (!OFD_NameIs(c, "Annot") || annots_.size() >= limit) {
            if (OFD_NameIs(c, "Annot")) ++skipped;
            kept_.KeepChild(c);
            continue;
        }
        auto annot = std::make_unique<COFD_Annotation>(document, OFD_ANNOT_UNKNOWN, runtime_);
        annot->Load(c, ctx);
        annot->SetAnnotationPage(this);
        annots_.push_back(std::move(annot));
    }
    if (skipped)
        ctx.Report(std::to_string(skipped) + " annotation(s) past the limit of " +
                   std::to_string(limit) + " kept unread");
    // The context only collects problems while the annotations load; they are handed to the
    // package here, once the whole file has been read.
    for (const COFD_ContentProblem& p : ctx.problems)
        package->AddProblem(OFD_Problem::kBadValue, p.part, p.what, false);
    if (document) {
        document->NoteParsedContent(ctx, path_);
        max_id_ = ctx.maxID;
    }
    return 1;
}

COFD_Annotation* COFD_AnnotationPage::GetAnnotation(int index) const {
    if (index < 0 || index >= GetAnnotationCount()) return nullptr;
    return annots_[static_cast<size_t>(index)].get();
}

// Leaves modified_ alone: FlushAll writes only files marked through SetModified or MarkNew, so the
// caller has to mark the change.
COFD_Annotation* COFD_AnnotationPage::InsertAnnotation(int position,
                                                       std::unique_ptr<COFD_Annotation> annot) {
    if (!annot) return nullptr;
    // The part has to be read first: position counts the file's own annotations, and a later Load
    // would append those behind the new one.
    Load();
    COFD_Annotation* raw = annot.get();
    raw->SetAnnotationPage(this);
    max_id_ = std::max(max_id_, raw->GetID());
    // With three annotations, position 1 puts the new one between the first and the second, while
    // 3 or -1 appends it.
    if (position < 0 || position >= GetAnnotationCount())
        annots_.push_back(std::move(annot));
    else
        annots_.insert(annots_.begin() + position, std::move(annot));
    return raw;
}

// Works on what is loaded and does not read the part itself, so Load has to come first for a
// position in the file to be found. max_id_ is not lowered when the annotation with the highest ID
// goes.
std::unique_ptr<COFD_Annotation> COFD_AnnotationPage::RemoveAnnotation(int position) {
    if (position < 0 || position >= GetAnnotationCount()) return nullptr;
    std::unique_ptr<COFD_Annotation> annot = std::move(annots_[static_cast<size_t>(position)]);
    annots_.erase(annots_.begin() + position);
    // The caller now owns the annotation and may keep it longer than this file, so the back
    // pointer is cleared.
    annot->SetAnnotationPage(nullptr);
    return annot;
}

std::string COFD_AnnotationPage::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "PageAnnot");
    kept_.WriteAttributes(root);
    for (const auto& annot : annots_)
        if (!annot->IsRuntime()) annot->Write(root);
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_AnnotationPage::FlushToDocument() {
    if (runtime_) return true;
    COFD_Document* document = Document();
    COFD_Package* package = document ? document->GetPackage() : nullptr;
    if (!package || path_.empty()) return false;
    // A file marked modified but not yet read would look empty below and lose its part, so it is
    // read before that test.
    Load();
    // Kept nodes count as content: a file without annotations that still holds some other child is
    // written, not removed.
    const bool empty = annots_.empty() && kept_.Children().first_child().empty();
    // True only when the state changes. A listed file that became empty (true != false) is
    // unlisted, and an unlisted one that holds something again (false != false is no change only
    // while listed) is listed; either way the list itself must be rewritten.
    if (empty != !listed_) {
        listed_ = !empty;
        owner_->SetModified(1);
    }
    if (empty) {
        package->RemoveStream(nullptr, "/" + path_, 0);
        modified_ = false;
        return true;
    }
    package->SetPartData(path_, Serialise(), 8);
    // IDs can be set after an annotation was inserted, so the maximum is taken again here before
    // the document is told which IDs are in use.
    for (const auto& annot : annots_)
        max_id_ = std::max(max_id_, annot->GetID());
    document->NoteIDsWritten(max_id_);
    modified_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// COFD_Annotations

COFD_Annotations::COFD_Annotations(COFD_Document* document, std::string full_path, bool runtime)
    : document_(document), path_(std::move(full_path)), runtime_(runtime) {}

COFD_Annotations::~COFD_Annotations() = default;

void COFD_Annotations::MarkNew() {
    loaded_ = true;
    modified_ = !runtime_;
}

// Finds or makes the object for a path. Entries whose paths differ only in case share one object,
// which keeps the page ID of the entry that came first; order_ therefore names each file once. An
// empty path is not looked up or indexed, so it gives a new object each time.
COFD_AnnotationPage* COFD_Annotations::PageFor(uint32_t pageID, const std::string& full_path,
                                               bool runtime) {
    const std::string key = OFD_FoldCase(full_path);
    if (!key.empty()) {
        auto it = by_path_.find(key);
        if (it != by_path_.end()) return it->second;
    }
    pages_.push_back(std::make_unique<COFD_AnnotationPage>(this, pageID, full_path, runtime));
    COFD_AnnotationPage* page = pages_.back().get();
    order_.push_back(page);
    if (!key.empty()) by_path_.emplace(key, page);
    return page;
}

int COFD_Annotations::Load() {
    if (loaded_) return 1;
    // As with the files, a failed read is not repeated.
    loaded_ = true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!package || path_.empty()) return 1;
    std::unique_ptr<CCA_XMLDoc> doc =
        package->LoadPartWithRoot(path_, "Annotations", "annotation list");
    if (!doc) return 1;
    const pugi::xml_node root = doc->Pugi().document_element();
    for (const pugi::xml_attribute& a : root.attributes())
        kept_.KeepAttribute(a, root);
    const std::string dir = OFD_PartDir(path_);
    const size_t limit = EntryLimit();
    std::string problems;
    size_t skipped = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (!OFD_NameIs(c, "Page") || entries_.size() >= limit) {
            if (OFD_NameIs(c, "Page")) ++skipped;
            kept_.KeepChild(c);
            continue;
        }
        Entry e;
        for (const pugi::xml_attribute& a : c.attributes()) {
            if (OFD_LocalName(a) == "PageID" && e.page_id == 0 &&
                OFD_ParseUInt(a.value(), e.page_id))
                continue;
            if (OFD_LocalName(a) == "PageID")
                OFD_NoteRefused(problems, "Page", "PageID", a.value());
            e.kept.KeepAttribute(a, c);
        }
        bool haveLoc = false;
        for (pugi::xml_node f = c.first_child(); f; f = f.next_sibling()) {
            // The first FileLoc gives the location; further ones are kept as plain nodes of the
            // entry.
            if (OFD_NameIs(f, "FileLoc") && !haveLoc) {
                e.loc = OFD_Text(f);
                haveLoc = true;
            } else {
                e.kept.KeepChild(f);
            }
        }
        const std::string full = OFD_ResolvePart(dir, e.loc);
        // Without a page ID, or with a location that resolves to nothing or to a folder, the entry
        // gets no file object. GetAnnotationPageAll then skips it, while Serialise still writes
        // it.
        if (e.page_id == 0 || full.empty() || full.back() == '/') {
            // Kept so that a save writes the entry back, but never read.
            e.usable = false;
            OFD_NoteRefused(problems, "Page", "FileLoc", e.loc);
        } else {
            e.page = PageFor(e.page_id, full, false);
        }
        entries_.push_back(std::move(e));
    }
    if (skipped)
        problems += (problems.empty() ? "" : "; ") + std::to_string(skipped) +
                    " page entr(ies) past the limit of " + std::to_string(limit) + " kept unread";
    if (!problems.empty()) package->AddProblem(OFD_Problem::kBadValue, path_, problems);
    return 1;
}

std::vector<COFD_AnnotationPage*> COFD_Annotations::GetAnnotationPageAll(uint32_t pageID) const {
    std::vector<COFD_AnnotationPage*> out;
    for (const Entry& e : entries_) {
        if (e.page_id != pageID || !e.page) continue;
        if (std::find(out.begin(), out.end(), e.page) == out.end()) out.push_back(e.page);
    }
    return out;
}

std::string COFD_Annotations::NewFilePath(uint32_t pageID) const {
    // Beside the list, one folder per page; a name no part and no entry uses yet.
    const std::string dir = path_.empty() ? std::string() : OFD_PartDir(path_);
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    // For page 5 the first try is Page_5/Annot_0.xml in the list's folder, then Annot_1.xml and so
    // on. Both tests are needed: by_path_ knows files that are listed but not yet in the package,
    // and HasStream finds parts that no entry names.
    for (int n = 0;; ++n) {
        const std::string path =
            dir + "Page_" + std::to_string(pageID) + "/Annot_" + std::to_string(n) + ".xml";
        if (by_path_.count(OFD_FoldCase(path))) continue;
        if (package && package->HasStream(nullptr, "/" + path)) continue;
        return path;
    }
}

COFD_AnnotationPage* COFD_Annotations::AddAnnotationPage(uint32_t pageID, int runtime) {
    // Reading the list first keeps its existing entries ahead of the new one and lets NewFilePath
    // see the paths they use.
    Load();
    const bool never_saved = runtime_ || runtime != 0;
    if (never_saved) {
        // Run-time files have no part; each is its own.
        pages_.push_back(std::make_unique<COFD_AnnotationPage>(this, pageID, "", true));
        COFD_AnnotationPage* page = pages_.back().get();
        order_.push_back(page);
        Entry e;
        e.page_id = pageID;
        e.page = page;
        // The entry makes the file visible to GetAnnotationPageAll; Serialise leaves it out, so
        // the list is not marked modified.
        entries_.push_back(std::move(e));
        page->MarkNew();
        return page;
    }
    const std::string path = NewFilePath(pageID);
    COFD_AnnotationPage* page = PageFor(pageID, path, false);
    page->MarkNew();
    Entry e;
    e.page_id = pageID;
    e.loc = OFD_RelativeLoc(OFD_PartDir(path_), path);
    e.page = page;
    entries_.push_back(std::move(e));
    modified_ = true;
    return page;
}

void COFD_Annotations::RemovePageEntries(uint32_t pageID) {
    Load();
    std::vector<COFD_AnnotationPage*> files;
    // A stable partition keeps the remaining entries in their order, which is the order Serialise
    // writes, and gathers the removed ones at the end, where their files are collected before the
    // erase.
    const auto first_gone = std::stable_partition(
        entries_.begin(), entries_.end(), [pageID](const Entry& e) { return e.page_id != pageID; });
    if (first_gone == entries_.end()) return;
    for (auto it = first_gone; it != entries_.end(); ++it)
        if (it->page && std::find(files.begin(), files.end(), it->page) == files.end())
            files.push_back(it->page);
    entries_.erase(first_gone, entries_.end());
    if (!runtime_) modified_ = true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    for (COFD_AnnotationPage* file : files) {
        // Entries of two pages may name the same file. If pages 5 and 6 share one and page 5 goes,
        // the file and its part stay for page 6.
        const bool still_named = std::any_of(entries_.begin(), entries_.end(),
                                             [file](const Entry& e) { return e.page == file; });
        if (still_named) continue;
        order_.erase(std::remove(order_.begin(), order_.end(), file), order_.end());
        if (file->GetPath().empty()) continue;
        // Frees the path: a later PageFor or NewFilePath must not come upon the object that was
        // taken out, which lives on only in pages_.
        by_path_.erase(OFD_FoldCase(file->GetPath()));
        if (package) package->RemoveStream(nullptr, "/" + file->GetPath(), 0);
    }
}

std::string COFD_Annotations::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Annotations");
    kept_.WriteAttributes(root);
    for (const Entry& e : entries_) {
        // Entries without a file object pass this test and are written back with their location as
        // it was read. An entry left out because its file is empty stays in entries_, so it
        // returns in its old place once the file is listed again.
        if (e.page && (e.page->IsRuntime() || !e.page->IsListed())) continue;
        pugi::xml_node p = OFD_AppendElement(root, "Page");
        p.append_attribute("PageID") = e.page_id;
        e.kept.WriteAttributes(p);
        OFD_AppendTextElement(p, "FileLoc", e.loc);
        e.kept.WriteAllChildren(p);
    }
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_Annotations::FlushToDocument() {
    if (runtime_ || !modified_) return true;
    COFD_Package* package = document_ ? document_->GetPackage() : nullptr;
    if (!package || path_.empty()) return false;
    package->SetPartData(path_, Serialise(), 8);
    modified_ = false;
    return true;
}

// A file that fails does not stop the others, and the list is still written; the result is false
// if anything failed.
bool COFD_Annotations::FlushAll() {
    if (runtime_) return true;
    bool ok = true;
    // Files go first: FlushToDocument of a file may mark this list modified, and the list's own
    // flush below must see that.
    for (COFD_AnnotationPage* page : order_)
        if (page->IsModified() && !page->FlushToDocument()) ok = false;
    return FlushToDocument() && ok;
}
