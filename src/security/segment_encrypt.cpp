// Encrypting a segment's marked content: cut out of the page under the marks, stored
// encrypted for each user in the page's segments part, the marks turned into covers.
//
// All or nothing: the cut is made on a copy of the page, every user's copy is encrypted and
// decrypted back before anything changes, and only then do the page, the records and the
// segments part take the result.
#include <memory>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_log.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/security/document_protector_impl.h"
#include "src/security/page_protector_data.h"
#include "src/security/region_cut.h"
#include "src/security/secret_wipe.h"
#include "src/security/security_settings.h"
#include "src/security/segment_cover.h"
#include "src/security/segment_impl.h"

namespace {

// One user's encrypted copy, made before anything changes.
struct SealedCopy {
    CCA_WString user;
    CCA_String key;
    CCA_String seed;
    std::string content;  // Base64 of the encrypted payload
    ~SealedCopy() { WipeSecret(key); }
};

bool ReadsBack(DocumentProtectorImpl& protector, const std::string& sealed, const SealedCopy& copy,
               uint32_t type, const std::string& plain) {
    std::unique_ptr<ICA_StreamReader> reader(
        protector.DecodeBuffer(reinterpret_cast<const uint8_t*>(sealed.data()),
                               static_cast<int64_t>(sealed.size()), copy.seed, copy.key, type));
    std::vector<uint8_t> back;
    const bool same =
        reader && reader->ReadAll(back) &&
        std::string_view(reinterpret_cast<const char*>(back.data()), back.size()) == plain;
    WipeSecret(back);
    return same;
}

}  // namespace

std::vector<CCA_GRect> SegmentImpl::MarkedRects(COFD_AnnotationPage* file) const {
    std::vector<CCA_GRect> rects;
    const CCA_String id(std::to_string(id_));
    for (int i = 0; i < file->GetAnnotationCount(); ++i) {
        const COFD_Annotation* a = file->GetAnnotation(i);
        if (!a || a->GetSubtype() != "MarkContent" || a->GetParameter("SegmentID") != id ||
            !a->GetAppearance())
            continue;
        const CCA_GRect& at = a->GetBoundary();
        const COFD_PageBlock* look = a->GetAppearance();
        for (int k = 0; k < look->GetPageObjectCount(); ++k) {
            const CCA_GRect& b = look->GetPageObject(k)->GetBoundary();
            rects.emplace_back(b.left + at.left, b.top + at.top, b.right + at.left,
                               b.bottom + at.top);
        }
    }
    return rects;
}

int SegmentImpl::EncryptMarkedContent(COFD_Page* page, COFD_Annotation* annotation,
                                      CoverStyle style, uint32_t encrypt) {
    if (!page || !IsSegmentMarkAnnot(annotation)) return SegmentResult::kWrongKind;
    SegmentPageRecord* record = nullptr;
    for (const auto& r : records_)
        if (!record && r->pageID == page->GetID()) record = r.get();
    if (!record) return SegmentResult::kWrongKind;
    if (style.group.IsEmpty() && style.users.IsEmpty()) return SegmentResult::kBadArgument;
    if (!CoverEncryptionName(style.encryptType)) return SegmentResult::kBadArgument;
    protector_->RememberPage(page);
    const int r = EncryptPage(*record, style, page, encrypt != 0);
    if (r != SegmentResult::kOK) return r;
    COFD_AnnotationPage* file = record->annotPage;

    // Every mark of the segment on the page now covers content that is gone.
    std::vector<COFD_Annotation*> marks{annotation};
    for (int i = 0; file && i < file->GetAnnotationCount(); ++i) {
        COFD_Annotation* a = file->GetAnnotation(i);
        if (a != annotation && IsSegmentMarkAnnot(a)) marks.push_back(a);
    }
    for (COFD_Annotation* mark : marks) {
        if (COFD_PageBlock* look = mark->GetAppearance()) {
            RecolorPageBlock(document_, look, style);
        } else {
            auto cover = COFD_PageBlock::Create(document_, false);
            COFD_PageObject::SetPage(cover.get(), page);
            AddCoverRect(document_, cover.get(), mark->GetBoundary(),
                         CCA_GPoint{mark->GetBoundary().left, mark->GetBoundary().top}, style);
            mark->SetAppearance(std::move(cover));
        }
        mark->SetSubtype("MarkEncContent");
        mark->SetReadOnly(0);
        if (COFD_AnnotationPage* holder = mark->GetAnnotationPage()) holder->SetModified(1);
    }
    modified_ = true;
    if (encrypt) encrypted_ = true;
    return FlushIfModified();
}

int SegmentImpl::EncryptPage(SegmentPageRecord& record, const CoverStyle& style, COFD_Page* page,
                             bool encrypt) {
    CA_LogTrace("Apply page");
    if (!record.encLoc.IsEmpty()) return SegmentResult::kPageEncrypted;
    if (!page) page = protector_->GetOFDPage(record.pageID);
    if (!page) return SegmentResult::kNotFound;
    page->ParseContents();
    COFD_AnnotationPage* file = record.annotPage
                                    ? record.annotPage
                                    : protector_->FindMarkAnnotPage(record.pageID, record.markLoc);
    if (!file) return SegmentResult::kNoAnnotPage;
    file->Load();
    record.annotPage = file;
    record.markLoc = file->GetPath();
    const std::vector<CCA_GRect> rects = MarkedRects(file);
    if (rects.empty()) return SegmentResult::kNotFound;

    RegionCut cut(*page, encrypt, [this](uint32_t id) { return protector_->GetOFDPage(id); });
    for (const CCA_GRect& rect : rects)
        if (!cut.CropPageContent(rect)) return SegmentResult::kLeftVisible;
    if (!encrypt) {
        cut.Apply();
        return SegmentResult::kOK;
    }

    std::string payload = cut.PayloadXml();
    if (!payload.empty() && payload.back() == '\n') payload.pop_back();
    const uint32_t type = style.encryptType;
    const bool oec = type == CoverEncryption::kOec;
    std::vector<std::unique_ptr<SealedCopy>> copies;
    for (const auto& [key, user] : ParseNameValuePairs(style.users, style.keys)) {
        if (user.IsEmpty()) continue;
        auto copy = std::make_unique<SealedCopy>();
        copy->user = user;
        copy->key = key;
        if (oec && copy->key.IsEmpty()) copy->key = quire::SegmentDefaultKey(user);
        if (oec && copy->key.IsEmpty()) {
            CA_LogError(
                "an encrypted segment copy needs a key for each of its users; one has none");
            return SegmentResult::kNoKey;
        }
        copies.push_back(std::move(copy));
    }
    if (copies.empty()) {
        // A group alone takes a Base64 copy: no key comes with a group.
        if (oec) {
            CA_LogError("an encrypted segment copy needs a user with a key; a group has none");
            return SegmentResult::kNoKey;
        }
        copies.push_back(std::make_unique<SealedCopy>());
    }
    for (auto& copy : copies) {
        std::string sealed;
        const int r = protector_->EncryptBuffer(reinterpret_cast<const uint8_t*>(payload.data()),
                                                static_cast<int64_t>(payload.size()), copy->key,
                                                copy->seed, type, sealed);
        if (r != 0 || !ReadsBack(*protector_, sealed, *copy, type, payload)) {
            CA_LogError("a segment copy could not be encrypted (%d); the page is left as it was",
                        r);
            WipeSecret(payload);
            return SegmentResult::kEncryptFailed;
        }
        copy->content = CA_Base64Encode(sealed.data(), sealed.size()).str();
    }
    WipeSecret(payload);
    PageProtectorData* data =
        protector_->PageDataForEncryption(record.pageID, record.markLoc.str());
    if (!data) return SegmentResult::kNotFound;

    // From here on nothing fails.
    cut.Apply();
    PartSegment& part = data->AddPartSegment();
    group_ = style.group;
    const CCA_String encType = CoverEncryptionName(type);
    for (size_t i = 0; i < copies.size(); ++i) {
        // file is set (checked above), so a record is always made.
        SegmentPageRecord* r = i == 0 ? &record : AddPageRecord(record.pageID, file);
        r->group = group_;
        r->user = copies[i]->user;
        r->markLoc = record.markLoc;
        r->annotPage = file;
        r->annotID = record.annotID;
        r->encLoc = data->GetPath();
        r->encType = encType;
        r->encSeed = copies[i]->seed;
        r->segmentID = part.id;
        r->pageImplID = part.AddPageImpl(copies[i]->content, r->encSeed, encType).id;
    }
    last_page_id_ = record.pageID;
    data->Flush(document_->GetPackage());
    modified_ = true;
    CA_LogTrace("Apply page end");
    return SegmentResult::kOK;
}
