// Merging pages and documents, and optimising a document: not built yet. Every slot logs that
// and returns its empty result. Pages from images are in page_from_image.cpp.
#include "src/model/document.h"

#include "platform/api/ig_not_implemented.h"

namespace quire {

bool OFDDocument::MergePage(IG_Page*, IG_Page*, const CCA_GRect&, QVSharedPtr<const QVJson>) {
    IG_NotImplemented("quire::OFDDocument::MergePage");
    return false;
}

QVErrorCode OFDDocument::MergeDocument(IG_Document*, QVSharedPtr<const QVJson>, IG_TaskMonitor*) {
    return IG_NotImplemented("quire::OFDDocument::MergeDocument");
}

QVErrorCode OFDDocument::OptimizeDocument(QVSharedPtr<const QVJson>, IG_TaskMonitor*) {
    return IG_NotImplemented("quire::OFDDocument::OptimizeDocument");
}

}  // namespace quire
