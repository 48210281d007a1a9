// A document's annotation list ("Annotations.xml": for each page the locations of its
// annotation files) and the annotation files themselves ("PageAnnot" parts, one
// COFD_AnnotationPage each).
//
// The list is read when first loaded, each annotation file when its page's annotations are
// loaded. A part is written back only when it changed, so a save with no change leaves both
// byte for byte as they were. A document has two lists: the regular one, saved with the
// document, and a run-time one whose files are shown but never saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ofd/ofd_annotation.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Annotations;
class COFD_Document;

class COFD_AnnotationPage {
public:
    // full_path: the part's full path ("Doc_0/Pages/Page_0/Annotation.xml").
    COFD_AnnotationPage(COFD_Annotations* owner, uint32_t pageID, std::string full_path,
                        bool runtime);
    ~COFD_AnnotationPage();
    COFD_AnnotationPage(const COFD_AnnotationPage&) = delete;
    COFD_AnnotationPage& operator=(const COFD_AnnotationPage&) = delete;

    uint32_t GetPageID() const { return page_id_; }
    const std::string& GetPath() const { return path_; }
    bool IsRuntime() const { return runtime_; }
    bool IsLoaded() const { return loaded_; }
    // Reads the part once. A missing or broken part is an empty file (recorded as a
    // problem); past the Annotations limit further annotations are kept unread (reported)
    // and written back as they were. Always 1.
    int Load();
    // A file made in this session: nothing to read, written on the next flush.
    void MarkNew();

    int GetAnnotationCount() const { return static_cast<int>(annots_.size()); }
    // Null for an index out of range.
    COFD_Annotation* GetAnnotation(int index) const;
    // Takes the annotation; position -1 or past the end appends. Null for a null annotation.
    COFD_Annotation* InsertAnnotation(int position, std::unique_ptr<COFD_Annotation> annot);
    // Removes the annotation and hands it to the caller; null for an index out of range.
    std::unique_ptr<COFD_Annotation> RemoveAnnotation(int position);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    // Writes the part into the package (nothing for a run-time file); false without one. A
    // file left without annotations is taken out of the package and the list instead (the
    // schema wants at least one), and comes back once it holds one again.
    bool FlushToDocument();
    // Whether the list names the file when it is written.
    bool IsListed() const { return listed_; }
    std::string Serialise() const;

private:
    COFD_Document* Document() const;

    COFD_Annotations* owner_;
    uint32_t page_id_;
    std::string path_;
    bool runtime_;
    bool loaded_ = false;
    bool modified_ = false;
    uint32_t max_id_ = 0;
    bool listed_ = true;
    std::vector<std::unique_ptr<COFD_Annotation>> annots_;
    COFD_KeptNodes kept_;
};

class COFD_Annotations {
public:
    // full_path: the list's full path; empty for the run-time list.
    COFD_Annotations(COFD_Document* document, std::string full_path, bool runtime);
    ~COFD_Annotations();
    COFD_Annotations(const COFD_Annotations&) = delete;
    COFD_Annotations& operator=(const COFD_Annotations&) = delete;

    COFD_Document* GetDocument() const { return document_; }
    const std::string& GetPath() const { return path_; }
    bool IsRuntime() const { return runtime_; }
    bool IsLoaded() const { return loaded_; }
    // Reads the list once: 1 when it is read (a missing or broken list reads as empty, recorded
    // as a problem). Entries whose location leaves the package are dropped (reported) and
    // written back as they were.
    int Load();
    void MarkNew();

    // The distinct annotation files of that page in the list's order; two entries naming the
    // same file give it once.
    std::vector<COFD_AnnotationPage*> GetAnnotationPageAll(uint32_t pageID) const;
    // Every distinct annotation file of the list, in order.
    const std::vector<COFD_AnnotationPage*>& GetAnnotationPages() const { return order_; }
    // A new, empty annotation file for the page with a location of its own, listed at the
    // end. runtime: a file that is never saved (always so in the run-time list).
    COFD_AnnotationPage* AddAnnotationPage(uint32_t pageID, int runtime);
    // For a page that left the document: loads the list, takes out every entry of that page
    // ID, and takes out of the list and the package each of their files that no other entry
    // names. The files' objects live on, unlisted and never written, until the list goes:
    // annotation wrappers that outlive their page still point into them.
    void RemovePageEntries(uint32_t pageID);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    // Writes the list when it changed (nothing for the run-time list).
    bool FlushToDocument();
    // The list and every changed annotation file.
    bool FlushAll();
    std::string Serialise() const;

private:
    struct Entry {
        uint32_t page_id = 0;
        std::string loc;  // as written
        COFD_AnnotationPage* page = nullptr;
        COFD_KeptNodes kept;
        bool usable = true;
    };
    COFD_AnnotationPage* PageFor(uint32_t pageID, const std::string& full_path, bool runtime);
    std::string NewFilePath(uint32_t pageID) const;

    COFD_Document* document_;
    std::string path_;
    bool runtime_;
    bool loaded_ = false;
    bool modified_ = false;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<COFD_AnnotationPage>> pages_;
    std::vector<COFD_AnnotationPage*> order_;                        // the listed files
    std::unordered_map<std::string, COFD_AnnotationPage*> by_path_;  // folded full path
    COFD_KeptNodes kept_;
};
