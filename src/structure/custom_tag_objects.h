// Finding the page objects a custom tag refers to, and the text a tagged item stands for.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"

class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;
struct COFD_ObjectRef;

namespace quire {

class OFDDocument;

// The pages one operation over tags reads, each loaded and parsed once while it is among the
// last few read. A page the host holds is read as it stands; any other is read from the
// package for this holder alone, so that the host's page cache is neither filled nor trimmed
// under the operation.
class TaggedPages {
public:
    explicit TaggedPages(OFDDocument* document);
    ~TaggedPages();
    TaggedPages(const TaggedPages&) = delete;
    TaggedPages& operator=(const TaggedPages&) = delete;

    OFDDocument* Document() const { return document_; }
    // The index of the page with that ID, or -1.
    int PageIndex(uint32_t pageID) const;
    // The parsed model page of that ID; null when the document has none or it does not load.
    // It stays valid until the next call.
    COFD_Page* Page(uint32_t pageID);

private:
    OFDDocument* document_;
    struct Held {
        COFD_Page* page = nullptr;
        std::unique_ptr<COFD_Page> own;
    };
    std::map<uint32_t, Held> pages_;
    std::deque<uint32_t> own_;  // the pages read for this holder, oldest first
};

// The image, path or text object with that ID on the page's layers, or a text object with
// it inside a block on them (nested blocks searched too); null when there is none.
// layerValue receives the layer's type for an object found on a layer itself.
COFD_PageObject* GetPageObjectFromPageAndObjRef(TaggedPages& pages, uint32_t pageID,
                                                uint32_t objectID, int& layerValue);
COFD_PageObject* GetPageObjectFromPageBlock(const COFD_PageBlock* block, uint32_t objectID);

// What a tagged item stands for: without references, its last object data; with them, the
// text of the text objects they name, in order. With images, an image object's data as
// Base64 replaces the text gathered before it; without, images add nothing. Objects that are
// not found add nothing. False, with the reason, for an image whose data cannot be read or
// whose Base64 would pass the TagImageBytes limit.
bool CustomTagItemContent(TaggedPages& pages, const std::vector<COFD_ObjectRef>& refs,
                          const std::vector<CCA_WString>& objectData, bool images, CCA_WString& out,
                          std::string& reason);

}  // namespace quire
