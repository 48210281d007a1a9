// COFD_MergeOFD: puts the content of one page onto another page of a document, fitted into
// a rectangle of it (two pages on one sheet, a page as a picture on another). What each object
// becomes on the first page is the caller's: the object copier it is given makes the copy
// (with the IDs and resources of the first page's document); the merger moves it into place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/ca_geometry.h"

class COFD_Document;
class COFD_Page;
class COFD_PageObject;

struct OFD_MergeParameter {
    int32_t content = 1;     // the second page's layers
    int32_t templates = 1;   // the content of its templates, as layers of their z-order
    int32_t hidden = 0;      // objects not drawn (Visible false) come along too
    CCA_GRect rect;          // page millimetres of the first page; empty: the second page's box
    int32_t background = 1;  // which layers come along, by type
    int32_t body = 1;
    int32_t foreground = 1;
    int32_t keepRatio = 1;    // one scale for both directions, rather than filling the rectangle
    int32_t centre = 1;       // with keepRatio, centred in the rectangle (else at its top left)
    int32_t pageActions = 1;  // the second page's own actions join the first page's
    int32_t replace = 0;      // the first page's own layers go first: it shows only the second
};

class COFD_MergeOFD {
public:
    // A copy, for the first page, of an object of the second; null leaves the object out.
    using ObjectCopier = std::function<std::unique_ptr<COFD_PageObject>(const COFD_PageObject&)>;

    // document: the first page's document, which the copies belong to.
    COFD_MergeOFD(COFD_Document* document, ObjectCopier copier);
    void SetMergeParameter(const OFD_MergeParameter& parameter) { parameter_ = parameter; }

    // The second page's layers, each as a new layer of its type on top of the first page's
    // layers, every object moved into the rectangle. False when a page is missing or does not
    // parse.
    bool MergePageInfo(COFD_Document* document, COFD_Page* first, COFD_Page* second);
    // The content of the second page's templates, the same way: a background template below
    // everything of the first page, any other on top.
    bool MergeTemplates(COFD_Page* first, COFD_Page* second);

private:
    // The map of the second page's box into the rectangle.
    CCA_Matrix Placement(const COFD_Page* second) const;
    // Copies the layers of a page (the second, or one of its templates) onto the first.
    void PlaceLayers(COFD_Page* first, COFD_Page* from, bool below);

    COFD_Document* document_;
    ObjectCopier copier_;
    OFD_MergeParameter parameter_;
    CCA_Matrix placement_;
};
