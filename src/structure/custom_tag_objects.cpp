/*
 * Turns a tagged item's references, pairs of page ID and object ID, into page objects and then
 * into text or Base64. CustomTagItemContent takes the references in order and looks up each object
 * through GetPageObjectFromPageAndObjRef, which gets the page from TaggedPages and goes down into
 * blocks by GetPageObjectFromPageBlock. TaggedPages is the state shared by the lookups, and one
 * holder should serve a whole operation so that its pages are reused. Fetching another page may
 * free an older one together with its objects, so an object is used up before the next is looked
 * up.
 */
#include "src/structure/custom_tag_objects.h"

#include "platform/base/ca_base64.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/document.h"
#include "src/model/page.h"

namespace quire {
namespace {

// Pages a tag's references run over come one after another as a rule: these many of them
// read for the holder bound its memory, whatever the length of the document.
constexpr size_t kOwnPagesKept = 16;

}  // namespace

TaggedPages::TaggedPages(OFDDocument* document) : document_(document) {}
TaggedPages::~TaggedPages() = default;

int TaggedPages::PageIndex(uint32_t pageID) const {
    return document_ ? document_->PageIndex(pageID) : -1;
}

COFD_Page* TaggedPages::Page(uint32_t pageID) {
    if (auto held = pages_.find(pageID); held != pages_.end()) return held->second.page;
    // The entry is made before anything is tried, so a page that is unknown or fails to load stays
    // in the map as null and is not tried again by this holder.
    Held& held = pages_[pageID];
    const int index = PageIndex(pageID);
    COFD_Document* model = document_ ? document_->GetOFDDocument() : nullptr;
    if (index < 0 || !model) return nullptr;
    // A page from the document's cache is borrowed: own stays empty, and the page does not count
    // towards kOwnPagesKept.
    if (auto* cached = dynamic_cast<OFDPage*>(document_->CachedPage(index)))
        held.page = cached->GetOFDPage();
    if (!held.page) {
        held.own = std::make_unique<COFD_Page>();
        if (!held.own->LoadPage(model, model->GetPage(index), -1)) return nullptr;
        held.page = held.own.get();
        own_.push_back(pageID);
        // The seventeenth page read here pushes out the first. The order is that of loading, as a
        // later lookup does not move a page back. The page just read is last in the queue, so held
        // stays valid through the erase.
        if (own_.size() > kOwnPagesKept) {
            pages_.erase(own_.front());
            own_.pop_front();
        }
    }
    // A page that does not parse is remembered as null, so later calls for it return null without
    // another attempt.
    if (!held.page->ParseContents()) held.page = nullptr;
    return held.page;
}

COFD_PageObject* GetPageObjectFromPageBlock(const COFD_PageBlock* block, uint32_t objectID) {
    if (!block) return nullptr;
    // The model bounds how deep blocks nest when it reads them.
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        COFD_PageObject* object = block->GetPageObject(i);
        // Inside a block only text objects match; an image or path there is passed over even when
        // its ID is the one sought.
        if (object->GetType() == OFD_PAGEOBJ_TEXT && object->GetID() == objectID) return object;
        if (object->GetType() == OFD_PAGEOBJ_BLOCK)
            if (COFD_PageObject* found = GetPageObjectFromPageBlock(
                    static_cast<const COFD_PageBlock*>(object), objectID))
                return found;
    }
    return nullptr;
}

// The first match in layer order is returned. layerValue is left as the caller set it when the
// object is found inside a block or not at all.
COFD_PageObject* GetPageObjectFromPageAndObjRef(TaggedPages& pages, uint32_t pageID,
                                                uint32_t objectID, int& layerValue) {
    const COFD_Page* page = pages.Page(pageID);
    for (int l = 0; page && l < page->GetLayerCount(); ++l) {
        const COFD_Layer* layer = page->GetLayer(l);
        for (int i = 0; i < layer->GetPageObjectCount(); ++i) {
            COFD_PageObject* object = layer->GetPageObject(i);
            const OFD_PageObjectKind kind = object->GetType();
            if ((kind == OFD_PAGEOBJ_IMAGE || kind == OFD_PAGEOBJ_PATH ||
                 kind == OFD_PAGEOBJ_TEXT) &&
                object->GetID() == objectID) {
                layerValue = layer->GetLayerType();
                return object;
            }
            if (kind == OFD_PAGEOBJ_BLOCK)
                if (COFD_PageObject* found = GetPageObjectFromPageBlock(
                        static_cast<const COFD_PageBlock*>(object), objectID))
                    return found;
        }
    }
    return nullptr;
}

namespace {

// The Base64 of an image object's data.
bool ImageBase64(COFD_Document* document, const COFD_ImageObject& image, CCA_WString& out,
                 std::string& reason) {
    COFD_Resource* resource =
        document ? document->GetResourceContainer()->FindResource(image.GetResourceID()) : nullptr;
    const std::string path = resource && resource->GetKind() == OFD_RES_MULTIMEDIA
                                 ? resource->GetFilePath("MediaFile")
                                 : std::string();
    std::string bytes;
    // A path is only set when a resource was found, which needs a document, so testing the path
    // first also keeps a null document from being used.
    if (path.empty() || !document->GetPackage()->ReadPart(path, bytes)) {
        reason = "image object " + std::to_string(image.GetID()) + " has no readable data";
        return false;
    }
    // Base64 takes four characters for every three bytes begun: 10 bytes give (10 + 2) / 3 * 4 =
    // 16. The size is worked out beforehand so that data over the limit is never encoded.
    const uint64_t encoded = (static_cast<uint64_t>(bytes.size()) + 2) / 3 * 4;
    if (encoded > CA_GetLimit(CA_Limit::TagImageBytes)) {
        reason = "image object " + std::to_string(image.GetID()) + " takes " +
                 std::to_string(encoded) + " bytes of Base64, more than the " +
                 CA_LimitName(CA_Limit::TagImageBytes) + " limit";
        return false;
    }
    out = CA_UTF8ToWide(CA_Base64Encode(bytes.data(), bytes.size()).str());
    return true;
}

}  // namespace

bool CustomTagItemContent(TaggedPages& pages, const std::vector<COFD_ObjectRef>& refs,
                          const std::vector<CCA_WString>& objectData, bool images, CCA_WString& out,
                          std::string& reason) {
    out.Empty();
    if (refs.empty()) {
        // With neither references nor object data the result is empty text, and still a success.
        if (!objectData.empty()) out = objectData.back();
        return true;
    }
    COFD_Document* model = pages.Document() ? pages.Document()->GetOFDDocument() : nullptr;
    for (const COFD_ObjectRef& ref : refs) {
        for (uint32_t id : ref.object_ids) {
            int layer = 0;
            const COFD_PageObject* object =
                GetPageObjectFromPageAndObjRef(pages, ref.page_id, id, layer);
            if (!object) continue;
            if (object->GetType() == OFD_PAGEOBJ_TEXT) {
                out += static_cast<const COFD_TextObject*>(object)->GetText();
            } else if (object->GetType() == OFD_PAGEOBJ_IMAGE && images) {
                // ImageBase64 assigns to out, so text, image, text yields the Base64 followed by
                // the second text alone. When it fails, out still holds what was gathered before.
                if (!ImageBase64(model, *static_cast<const COFD_ImageObject*>(object), out, reason))
                    return false;
            }
        }
    }
    return true;
}

}  // namespace quire
