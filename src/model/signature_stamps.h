// What a document registers of its signatures' stamps, per page: the data a stamp
// annotation wrapper is made from, and what turning a signature into stamp annotations
// places on each page.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/ca_geometry.h"

class COFD_Signature;
class COFD_StampAnnot;

namespace quire {

class OFDAnnot;

// One stamp of a signature on one page. The pointers point into the document's signature
// list and stay valid until that signature or stamp is removed; the page is named by its
// ID, never by a loaded page, which the page cache may close.
struct OFDSignatureStamp {
    COFD_Signature* signature = nullptr;
    COFD_StampAnnot* stamp = nullptr;
    uint32_t pageID = 0;
    // The stamp annotation SignatureAnnots hands out, made the first time it is asked for,
    // so that registering a signature loads no page. The document owns it.
    std::shared_ptr<OFDAnnot> wrapper;
};

// Where a stamp of a signature becomes an ordinary stamp annotation: the page, the box and,
// when the seal rides over the page's edge, the part of the box that shows (in the box's
// own space).
struct OFDStampPlacement {
    int pageIndex = -1;
    uint32_t pageID = 0;
    CCA_GRect boundary;
    bool hasClip = false;
    CCA_GRect clip;
    const COFD_StampAnnot* stamp = nullptr;
};

}  // namespace quire
