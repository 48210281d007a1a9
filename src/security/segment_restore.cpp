// Restoring a segment's protected content for one reader: the copy of the user (or group)
// decrypted and its objects shown on the page in a run-time layer, which no save writes, so
// that the plain content never reaches a file beside its encrypted copy.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/secret_wipe.h"
#include "src/security/security_settings.h"
#include "src/security/segment_cover.h"
#include "src/security/segment_impl.h"

namespace {

constexpr char16_t kDomLayer[] = u"OEC_DOM";
constexpr char16_t kLayerLayer[] = u"OEC_LAYER";

// The run-time layer of that name on the page, made when missing.
COFD_Layer* RestoreLayer(COFD_Page& page, const CCA_WString& name) {
    for (int i = 0; i < page.GetLayerCount(); ++i) {
        COFD_Layer* layer = page.GetLayer(i);
        if (layer && layer->IsRuntime() && layer->GetFlags() == 1 && layer->GetName() == name)
            return layer;
    }
    std::unique_ptr<COFD_Layer> layer = COFD_Layer::Create(page.GetDocument(), 1);
    layer->SetName(name);
    // The cut never takes content from a layer so marked.
    layer->SetFlags(1);
    COFD_Layer* added = page.AddLayer(std::move(layer));
    COFD_PageObject::SetPage(added, &page);
    return added;
}

// A run-time picture of the document for the session: its bytes are never written.
uint32_t RuntimePicture(COFD_Document* document, const std::string& png) {
    COFD_ResourceContainer* resources = document->GetResourceContainer();
    COFD_Res* part = resources->GetResDocCount() > 0 ? resources->GetResDoc(0)
                                                     : document->GetOrCreateResDoc(false);
    if (!part) return 0;
    const std::string location = part->AddMediaFile(png, true, "png", true);
    COFD_Resource* r =
        location.empty() ? nullptr : part->AddResource(OFD_RES_MULTIMEDIA, "MultiMedia", true);
    if (!r) return 0;
    r->SetAttribute("Type", u"Image");
    r->SetAttribute("Format", u"PNG");
    r->SetChildText("MediaFile", CCA_WString::FromUTF8(location));
    return r->GetID();
}

}  // namespace

int SegmentImpl::RestoreContent(uint32_t id, CoverStyle style) {
    const auto pairs = ParseNameValuePairs(style.users, style.keys);
    if (records_.empty()) return SegmentResult::kWrongKind;
    const char* wanted = CoverEncryptionName(style.encryptType);
    int result = SegmentResult::kWrongKind;
    for (const auto& record : records_) {
        if (record->encLoc.IsEmpty()) continue;  // nothing of it is stored
        if (record->encType != "OEC" && record->encType != "BASE64") {
            CA_LogWarning("Encrypt type unkown");
            result = SegmentResult::kWrongKind;
            continue;
        }
        if (!wanted || record->encType != wanted) {
            CA_LogWarning("Encrypt type is error");
            result = SegmentResult::kWrongKind;
            continue;
        }
        // The reader's own key first; a group only opens what needs no key.
        CCA_String key;
        bool byUser = false;
        std::string line = "id:" + std::to_string(id) +
                           " g1 group:" + CA_WideToUTF8(style.group).str() +
                           " g2 group:" + CA_WideToUTF8(record->group).str();
        for (const auto& [pairKey, user] : pairs) {
            line += " u1 user:" + CA_WideToUTF8(user).str() +
                    " u2 user:" + CA_WideToUTF8(record->user).str();
            if (!user.IsEmpty() && user == record->user) {
                key = pairKey;
                byUser = true;
                break;
            }
        }
        const bool byGroup = !byUser && !style.group.IsEmpty() && style.group == record->group;
        CA_LogTrace("%s%s", line.c_str(), byUser || byGroup ? " ok" : " failed");
        if (!byUser && !byGroup) continue;
        if (record->encType == "OEC" && key.IsEmpty()) {
            if (byUser) key = quire::SegmentDefaultKey(record->user);
            if (key.IsEmpty()) {
                CA_LogWarning(byGroup ? "an encrypted segment copy opens with its user's key, "
                                        "never with a group alone"
                                      : "an encrypted segment copy opens with a key, and none "
                                        "was given");
                result = SegmentResult::kNoKey;
                continue;
            }
        }
        const int r = RestorePageCopy(*record, key, style);
        WipeSecret(key);
        if (r == SegmentResult::kOK) {
            restored_ = true;
            return SegmentResult::kOK;
        }
        result = r;
    }
    return result;
}

int SegmentImpl::RestorePageCopy(const SegmentPageRecord& record, const CCA_String& key,
                                 const CoverStyle& style) {
    COFD_Page* page = protector_->GetOFDPage(record.pageID);
    if (!page) {
        CA_LogTrace("page is empty!(id:%u)", record.pageID);
        return SegmentResult::kNotFound;
    }
    page->ParseContents();
    PageProtectorData* data = protector_->LoadPageProtectorData(record.pageID, record.encLoc);
    if (!data) {
        CA_LogTrace("protector data is empty!");
        return SegmentResult::kNotFound;
    }
    PartSegment* part = data->GetPartSegment(record.segmentID);
    if (!part) {
        CA_LogTrace("segment data is empty!");
        return SegmentResult::kNotFound;
    }
    const PageImplEntry* impl = part->GetPageImpl(record.pageImplID);
    if (!impl) {
        CA_LogTrace("page data is empty!(%u)", record.pageImplID);
        return SegmentResult::kNotFound;
    }
    const std::string content = PartSegment::ContentOf(*impl);
    if (content.empty()) {
        CA_LogTrace("page stream is empty!(%u)", record.pageImplID);
        return SegmentResult::kNotFound;
    }
    std::vector<uint8_t> sealed;
    std::unique_ptr<ICA_StreamReader> reader;
    if (CA_Base64Decode(content, sealed))
        reader.reset(protector_->DecodeBuffer(sealed.data(), static_cast<int64_t>(sealed.size()),
                                              record.encSeed, key, style.encryptType));
    std::vector<uint8_t> plain;
    pugi::xml_document payload;
    std::string reason;
    const bool read = reader && reader->ReadAll(plain) &&
                      OFD_ParsePart(payload, plain.data(), plain.size(), reason) &&
                      OFD_NameIs(payload.document_element(), "PageAnnot");
    WipeSecret(plain);
    if (!read) {
        CA_LogWarning("Decode failed:page:%u,pageImpl:%u", record.pageID, record.id);
        CA_LogTrace("encrypt xml stream is empty!");
        return SegmentResult::kEncryptFailed;
    }

    // Everything is read and made before the page changes.
    std::vector<std::unique_ptr<COFD_PageObject>> restored;
    COFD_ContentContext ctx;
    ctx.partPath = record.encLoc.str();
    ctx.document = document_;
    for (pugi::xml_node c = payload.document_element().first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "Annot")) continue;
        COFD_Annotation annot(document_, OFD_ANNOT_UNKNOWN, true);
        annot.Load(c, ctx);
        const COFD_PageBlock* look = annot.GetAppearance();
        const CCA_String picture = annot.GetParameter("ImageBase64");
        for (int i = 0; look && i < look->GetPageObjectCount(); ++i) {
            const COFD_PageObject* o = look->GetPageObject(i);
            const int kind = o->GetType();
            if (kind == OFD_PAGEOBJ_IMAGE && !picture.IsEmpty()) {
                std::vector<uint8_t> png;
                if (!CA_Base64Decode(picture.view(), png) ||
                    CA_GetImageFormat(png.data(), png.size()) != CA_IMAGE_PNG)
                    continue;
                const uint32_t resource =
                    RuntimePicture(document_, std::string(png.begin(), png.end()));
                if (!resource) continue;
                auto image = COFD_ImageObject::Create(document_, true);
                image->SetID(o->GetID());
                image->SetBoundary(o->GetBoundary());
                image->SetCTM(o->GetCTM());
                if (o->HasAlpha()) image->SetAlpha(o->GetAlpha());
                if (!o->GetName().IsEmpty()) image->SetName(o->GetName());
                image->SetResourceID(resource);
                image->SetBlendMode(CA_BLEND_MULTIPLY);
                restored.push_back(std::move(image));
            } else if (kind == OFD_PAGEOBJ_IMAGE || kind == OFD_PAGEOBJ_PATH ||
                       kind == OFD_PAGEOBJ_TEXT) {
                std::unique_ptr<COFD_PageObject> copy = o->Clone();
                copy->SetRuntime(true);
                copy->SetDocument(document_);
                if (kind == OFD_PAGEOBJ_IMAGE) copy->SetBlendMode(CA_BLEND_MULTIPLY);
                restored.push_back(std::move(copy));
            }
        }
    }

    COFD_Layer* dom = RestoreLayer(*page, style.restoreMode == 0 ? kDomLayer : kLayerLayer);
    for (auto& object : restored) {
        // A copy restored again takes the place of the one shown before.
        for (int i = 0; i < page->GetLayerCount(); ++i) {
            COFD_Layer* layer = page->GetLayer(i);
            if (!layer || !layer->IsRuntime() || layer->GetFlags() != 1) continue;
            for (int k = layer->GetPageObjectCount() - 1; k >= 0; --k)
                if (layer->GetPageObject(k)->GetID() == object->GetID()) layer->RemovePageObject(k);
        }
        dom->Add(std::move(object));
    }
    restored_ = true;
    return SegmentResult::kOK;
}

int SegmentImpl::DecryptMarkedContent(COFD_Annotation* annotation, CoverStyle style) {
    if (!annotation) return SegmentResult::kWrongKind;
    const CCA_String& subtype = annotation->GetSubtype();
    if ((subtype != "MarkEncContent" && subtype != "MarkDecContent") ||
        annotation->GetParameter("SegmentID") != CCA_String(std::to_string(id_)))
        return SegmentResult::kWrongKind;
    const int r = RestoreContent(annotation->GetID(), style);
    if (r != SegmentResult::kOK) return r;
    if (COFD_PageBlock* look = annotation->GetAppearance()) {
        RecolorPageBlock(document_, look, style);
    } else {
        auto cover = COFD_PageBlock::Create(document_, false);
        const CCA_GRect& at = annotation->GetBoundary();
        AddCoverRect(document_, cover.get(), at, CCA_GPoint{at.left, at.top}, style);
        annotation->SetAppearance(std::move(cover));
    }
    if (COFD_AnnotationPage* file = annotation->GetAnnotationPage()) file->SetModified(1);
    return SegmentResult::kOK;
}
