// A page loaded to be looked at and closed again leaves its document's registry of object IDs
// as it found it: a loop over every page of a long document then holds one page's IDs at a
// time, not all of them, and reads each page as the workers that build pages ahead do. Only
// for a page the host does not hold: the host's pages keep their IDs registered.
#pragma once

#include <string>

class COFD_Document;
class IG_Document;

namespace quire {

class PageReadAlone {
public:
    // Nothing is forgotten for a document that is not read from the OFD model.
    PageReadAlone(IG_Document* document, int pageIndex);
    ~PageReadAlone();
    PageReadAlone(const PageReadAlone&) = delete;
    PageReadAlone& operator=(const PageReadAlone&) = delete;

private:
    COFD_Document* model_ = nullptr;
    std::string part_;  // the page's content part
};

}  // namespace quire
