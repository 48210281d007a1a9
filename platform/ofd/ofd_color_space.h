// The colour spaces of a document by kind: what kind a colour's space is, and the document's
// stock space of a kind, made once when the document has none.
#pragma once

#include <cstdint>

class COFD_Document;

enum OFD_ColorSpaceKind : int32_t {
    OFD_CS_NONE = 0,  // no space, or an ID that names none
    OFD_CS_GRAY = 1,
    OFD_CS_RGB = 2,
    OFD_CS_CMYK = 3,
};

// The kind of the colour space with that ID. ID 0 is the document's default space, which
// is RGB when the document names none.
OFD_ColorSpaceKind OFD_GetColorSpaceKind(COFD_Document* document, uint32_t id);
// The ID of a colour space of that kind: the document's default space (0) when it is of
// that kind, else the first resource of that kind, else a new one in the document's
// resources. 0 for OFD_CS_NONE or when nothing can be made.
uint32_t OFD_GetStockCS(COFD_Document* document, OFD_ColorSpaceKind kind);
