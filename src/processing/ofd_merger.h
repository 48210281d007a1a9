// quire::OFDMerger: what copying objects from one document into another keeps for the
// length of one copy: the target document and the map from source IDs (objects and
// resources) to the IDs of their copies, so that a resource is copied at most once.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/api/ig_types.h"
#include "platform/utility/qv_shared_ptr.h"

class COFD_Resource;

namespace quire {

class OFDMerger {
public:
    // The options and the monitor are kept for the page merge; object copies read neither.
    OFDMerger(IG_Document* target, QVSharedPtr<const QVJson> options, IG_TaskMonitor* monitor);
    ~OFDMerger();
    OFDMerger(const OFDMerger&) = delete;
    OFDMerger& operator=(const OFDMerger&) = delete;

    COFD_Document* GetTargetDocument() const { return target_; }
    // The copy of a source ID, 0 when none was recorded.
    uint32_t MappedID(uint32_t source) const;
    void MapID(uint32_t source, uint32_t target) { ids_[source] = target; }

    // The target's ID for the resource `id` of the source document: the same ID when both
    // are one document, else the ID of a copy made on first use (the colour spaces and media
    // it names copied too). A font whose file the target already holds, byte for byte, is
    // that target font; a medium whose file it holds gets an entry pointing at that file;
    // other files are copied into the target package. 0 for 0, and for an ID the source does
    // not hold.
    uint32_t CopyResource(COFD_Document* source, uint32_t id);

private:
    // A font or medium of the target with a file, by kind and digest of the file.
    struct TargetFile {
        uint32_t id = 0;
        std::string path;
    };

    uint32_t CopyResourceEntry(COFD_Document* source, const COFD_Resource& entry);
    // Digests of the target's font and media files, made once, when the host gave the
    // library a digest function.
    void IndexTargetFiles();
    static std::string FileKey(int kind, const std::string& bytes);

    COFD_Document* target_;
    QVSharedPtr<const QVJson> options_;
    IG_TaskMonitor* monitor_;
    std::unordered_map<uint32_t, uint32_t> ids_;
    // Resource copies are keyed apart from object IDs: a source resource and a source
    // object may not share an ID, but a page merge maps both.
    std::unordered_map<uint32_t, uint32_t> resources_;
    bool indexed_ = false;
    std::unordered_map<std::string, TargetFile> files_;
};

}  // namespace quire
