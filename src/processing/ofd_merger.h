// quire::OFDMerger: one copy of pages or objects from one document into another. It keeps,
// for the length of the copy, the target document, the map from source IDs (pages, templates,
// objects and resources) to the IDs of their copies, so that a resource is copied at most
// once, the digests of the files the target holds, and what the copy changed, so that a
// cancelled merge can be taken back.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/api/ig_types.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/processing/merge_journal.h"
#include "src/processing/merge_options.h"

class COFD_Document;
class COFD_Page;
class COFD_Res;
class COFD_Resource;

namespace quire {

class OFDMerger {
public:
    // Reads the options; bad options are kept as the error code of every merge.
    OFDMerger(IG_Document* target, QVSharedPtr<const QVJson> options, IG_TaskMonitor* monitor);
    ~OFDMerger();
    OFDMerger(const OFDMerger&) = delete;
    OFDMerger& operator=(const OFDMerger&) = delete;

    // Copies the pages the options select from source into the target, then the parts of the
    // source outside its pages. 1 on success, 0 on failure, the reason in GetErrorCode(). A
    // merge that is cancelled or fails once the target began to change is taken back whole.
    int MergeDocument(IG_Document* source);
    QVErrorCode GetErrorCode() const { return error_; }

    const MergeOptions& GetOptions() const { return options_; }
    IG_Document* GetTarget() const { return target_document_; }
    COFD_Document* GetTargetDocument() const { return target_; }
    MergeJournal& GetJournal() { return journal_; }
    // Source page ID -> the IDs of the target pages made from it.
    const std::map<uint32_t, std::vector<uint32_t>>& GetPageMap() const { return page_map_; }

    // The copy of a source object, 0 when none was recorded.
    uint32_t MappedID(uint32_t source) const;
    void MapID(uint32_t source, uint32_t target) { ids_[source] = target; }
    // The first target page made from a source page, 0 when the page was not merged. Pages
    // and templates are kept apart from objects: real files give a page and an object one ID.
    uint32_t MappedPageID(uint32_t sourcePage) const;
    uint32_t MappedTemplateID(uint32_t sourceTemplate) const;
    // The ID the copy of a source attachment takes in the target, reserved when first asked
    // for, so that actions copied before the attachments name their copies. 0 when the merge
    // copies no attachments or the source holds none of that ID.
    uint32_t AttachmentID(COFD_Document* source, uint32_t sourceAttachment);
    // The ID reserved for the copy of that source attachment; 0 when none was.
    uint32_t ReservedAttachmentID(uint32_t sourceAttachment) const;
    void MapTemplateID(uint32_t source, uint32_t target) { templates_[source] = target; }

    // The target's ID for the resource `id` of the source document: the same ID when both
    // are one document, else the ID of a copy made on first use (the colour spaces and media
    // it names copied too). A font whose file the target already holds, byte for byte, is
    // that target font; a medium whose file it holds gets an entry pointing at that file;
    // other files are copied into the target package. 0 for 0, and for an ID the source does
    // not hold.
    uint32_t CopyResource(COFD_Document* source, uint32_t id);
    // A font of the target with no name and no file, made once per source font ID, for text
    // whose font the source names but does not hold: the text keeps a font, which draws and
    // reads with the stand-in face as the source's missing one does.
    uint32_t StandInFont(uint32_t sourceID);
    // Stores a copy of a source file in the target package at a fresh path in folder (of the
    // target document), named after the source file; the path, or empty when the source
    // cannot be read.
    std::string CopyFile(COFD_Document* source, const std::string& sourcePath,
                         const std::string& folder);
    // Stores bytes at a new full path of the target package; the change is journalled.
    void StorePart(const std::string& path, std::string bytes);

    // Progress: the monitor's Step, skipped without a monitor.
    void Step(int step, const char* text, int total);
    // Polls the monitor; a cancel sets the error code. True when cancelled.
    bool Canceled();
    // One item of a stage: its progress step, then the cancel check; false when cancelled.
    bool ItemStep(int index, const char* text, int count) {
        Step(index, text, count);
        return !Canceled();
    }
    // One step of the merge's ten, under the text "MergeDocument", then the cancel check.
    bool NextMergeStep();
    void SetError(QVErrorCode code) { error_ = code; }

    // The model document of a library document; null for another kind.
    static COFD_Document* ModelOf(IG_Document* document);
    // The model page of a loaded page, or null.
    static COFD_Page* PageModelOf(IG_Page* page);

private:
    // A font or medium of the target with a file, by kind and digest of the file.
    struct TargetFile {
        uint32_t id = 0;
        std::string path;
    };

    int Merge(IG_Document* source);
    int InsertDocument(IG_Document* source, int position, const std::vector<int>& list);
    // Digests of the target's font and media files, with their own progress; a cancel seen
    // there is kept as the error code.
    void LoadResources();
    void IndexResourcePart(int index);
    COFD_Res* TargetResourcePart();
    uint32_t CopyResourceEntry(COFD_Document* source, const COFD_Resource& entry);
    static std::string FileKey(int kind, const std::string& bytes);
    // Puts back the ID counter and anything the journal holds.
    void Rollback();

    MergeOptions options_;
    QVErrorCode options_error_ = QVError::kSuccess;
    IG_TaskMonitor* monitor_;
    IG_Document* target_document_;
    COFD_Document* target_;
    std::unordered_map<uint32_t, uint32_t> ids_;
    // Resource copies are keyed apart from object IDs: a source resource and a source
    // object may not share an ID, but a page merge maps both.
    std::unordered_map<uint32_t, uint32_t> resources_;
    bool indexed_ = false;
    std::unordered_map<std::string, TargetFile> files_;
    std::map<uint32_t, std::vector<uint32_t>> page_map_;
    std::unordered_map<uint32_t, uint32_t> templates_;
    std::unordered_map<uint32_t, uint32_t> attachments_;
    QVErrorCode error_ = QVError::kSuccess;
    int step_ = 0;
    int step_total_ = 10;
    MergeJournal journal_;
};

}  // namespace quire
