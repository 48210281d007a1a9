// Merging documents, and optimising a document. Pages from images are in page_from_image.cpp,
// merging one page into another in page_merge_slot.cpp.
#include "platform/api/ig_not_implemented.h"
#include "platform/base/ca_log.h"
#include "src/model/document.h"
#include "src/process/process_state.h"
#include "src/processing/ofd_merger.h"

namespace quire {

QVErrorCode OFDDocument::MergeDocument(IG_Document* source, QVSharedPtr<const QVJson> options,
                                       IG_TaskMonitor* monitor) {
    TraceEntry("quire::OFDDocument::MergeDocument");
    if (!source) {
        CA_LogError("OFDDocument::MergeDocument IG_Document is NULL");
        return QVError::kInvalidArgument;
    }
    if (DocType() != QVDocType_OFD || source->DocType() != QVDocType_OFD)
        return QVError::kUnsupportedDocument;
    if (source == this) return QVError::kInvalidArgument;
    OFDMerger merger(this, std::move(options), monitor);
    merger.MergeDocument(source);
    return merger.GetErrorCode();
}

QVErrorCode OFDDocument::OptimizeDocument(QVSharedPtr<const QVJson>, IG_TaskMonitor*) {
    if (DocType() != QVDocType_OFD) return QVError::kUnsupportedDocument;
    // Optimising is offered by the interface but is no operation of this library.
    return IG_NotImplemented("quire::OFDDocument::OptimizeDocument");
}

}  // namespace quire
