// Multimedia and font resources of a document, and new colours.
#include <memory>
#include <string>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/ofd_color_space.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/change_tracking.h"
#include "src/model/color.h"
#include "src/model/document.h"
#include "src/model/image_resource.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

const char* MultiMediaTypeName(G_MultiMediaInfo::MultiMediaType type) {
    switch (type) {
        case G_MultiMediaInfo::Image:
            return "Image";
        case G_MultiMediaInfo::Audio:
            return "Audio";
        case G_MultiMediaInfo::Video:
            return "Video";
        default:
            return "";
    }
}

G_MultiMediaInfo::MultiMediaType MultiMediaTypeFromName(const CCA_WString& name) {
    const CCA_String text = CA_WideToUTF8(name);
    if (text == "Image") return G_MultiMediaInfo::Image;
    if (text == "Audio") return G_MultiMediaInfo::Audio;
    if (text == "Video") return G_MultiMediaInfo::Video;
    return G_MultiMediaInfo::Unknown;
}

// Calls f(resource) for every resource of the kind in the document's resource parts, in
// order, until f returns false.
template <typename F>
void ForEachResource(COFD_Document* document, OFD_ResourceKind kind, F&& f) {
    COFD_ResourceContainer* container = document->GetResourceContainer();
    for (int p = 0; p < container->GetResDocCount(); ++p) {
        COFD_Res* part = container->GetResDoc(p);
        for (int i = 0; part && i < part->GetCount(); ++i) {
            COFD_Resource* r = part->GetResource(i);
            if (r->GetKind() == kind && !f(r)) return;
        }
    }
}

COFD_Resource* FindOfKind(COFD_Document* document, uint32_t id, OFD_ResourceKind kind) {
    if (!document || id == 0) return nullptr;
    COFD_Resource* r = document->GetResourceContainer()->FindResource(id);
    return r && r->GetKind() == kind ? r : nullptr;
}

// True when a multimedia resource other than except, or an attachment, uses the file.
bool FileStillUsed(COFD_Document* document, const std::string& path, const COFD_Resource* except) {
    const std::string folded = OFD_FoldCase(path);
    bool used = false;
    ForEachResource(document, OFD_RES_MULTIMEDIA, [&](COFD_Resource* r) {
        if (r != except && OFD_FoldCase(r->GetFilePath("MediaFile")) == folded) used = true;
        return !used;
    });
    if (COFD_Attachments* list = used ? nullptr : document->GetAttachments(false))
        for (int i = 0; i < list->GetCount() && !used; ++i)
            used = OFD_FoldCase(list->GetFilePath(list->GetAttachment(i))) == folded;
    return used;
}

}  // namespace

CCA_ObjArrayTemplate<G_Font> OFDDocument::Fonts() {
    CCA_ObjArrayTemplate<G_Font> fonts;
    if (!document_) return fonts;
    ForEachResource(document_.get(), OFD_RES_FONT, [&](const COFD_Resource* r) {
        G_Font font;
        for (const pugi::xml_attribute& a : r->GetElement().attributes())
            font.SetFont(a.name(), CCA_String(a.value()));
        // The font file as a location inside the package, never a path on disk.
        const std::string file = r->GetFilePath("FontFile");
        if (!file.empty()) font.SetFont("FontFile", CCA_String("/" + file));
        fonts.Add(font);
        return true;
    });
    return fonts;
}

uint32_t OFDDocument::CreateMultiMediaRes(ICA_StreamReader* data,
                                          G_MultiMediaInfo::MultiMediaType type, bool flag) {
    TraceEntry("quire::OFDDocument::CreateMultiMediaRes");
    if (!document_ || !data || type != G_MultiMediaInfo::Image) return 0;
    const CA_ImageFormat format = CA_GetImageFormat(data);
    ImageStoreResult result;
    const std::string location = AddImageResource(document_.get(), data, format, result, flag);
    if (location.empty()) return 0;
    COFD_Res* part = document_->GetOrCreateResDoc(false);
    COFD_Resource* r = part->AddResource(OFD_RES_MULTIMEDIA, "MultiMedia");
    if (!r) return 0;
    r->SetAttribute("Type", CA_UTF8ToWide(MultiMediaTypeName(type)));
    r->SetAttribute("Format", CA_UTF8ToWide(CA_ImageFormatName(format)));
    r->SetChildText("MediaFile", CA_UTF8ToWide(location));
    r->SetRuntime(flag);
    if (!flag) MarkDocumentModified(this);
    return r->GetID();
}

bool OFDDocument::ReplaceMultiMediaRes(uint32_t id, ICA_StreamReader* data,
                                       G_MultiMediaInfo::MultiMediaType type) {
    TraceEntry("quire::OFDDocument::ReplaceMultiMediaRes");
    COFD_Resource* r = FindOfKind(document_.get(), id, OFD_RES_MULTIMEDIA);
    if (!r || !data || type != G_MultiMediaInfo::Image) return false;
    const bool flag = r->IsRuntime();
    const CA_ImageFormat format = CA_GetImageFormat(data);
    ImageStoreResult result;
    const std::string location = AddImageResource(document_.get(), data, format, result, flag);
    if (location.empty()) return false;
    const std::string old_path = r->GetFilePath("MediaFile");
    r->SetAttribute("Type", CA_UTF8ToWide(MultiMediaTypeName(type)));
    r->SetAttribute("Format", CA_UTF8ToWide(CA_ImageFormatName(format)));
    r->SetChildText("MediaFile", CA_UTF8ToWide(location));
    // The old file goes only when the new picture was stored anew and nothing else uses the
    // old one; the image map then forgets it.
    const std::string new_path = r->GetFilePath("MediaFile");
    if (result != ImageStoreResult::Found && !old_path.empty() &&
        OFD_FoldCase(old_path) != OFD_FoldCase(new_path) &&
        !FileStillUsed(document_.get(), old_path, r)) {
        document_->GetPackage()->RemoveStream(nullptr, "/" + old_path, 1);
        auto& map = document_->GetResourceContainer()->GetImageMultiMediaMap();
        const std::string folded = OFD_FoldCase(old_path);
        for (auto it = map.begin(); it != map.end();) {
            const std::string stored =
                OFD_ResolvePart(r->GetOwner()->GetBaseDir(), it->second.str());
            it = OFD_FoldCase(stored) == folded ? map.erase(it) : std::next(it);
        }
    }
    if (!flag) MarkDocumentModified(this);
    return true;
}

uint32_t OFDDocument::CreateFontRes(const char*, const char*, bool, bool, bool, bool) {
    // Fonts are not created from outside data: callers get no resource.
    return 0;
}

int OFDDocument::GetMultiMediaCount() {
    if (!document_) return 0;
    int count = 0;
    ForEachResource(document_.get(), OFD_RES_MULTIMEDIA, [&](COFD_Resource*) {
        ++count;
        return true;
    });
    return count;
}

uint32_t OFDDocument::MultiMediaId(int index) {
    if (!document_) return 0;
    // One index over every group, in resource-part order, as GetMultiMediaCount counts them.
    uint32_t id = 0;
    int at = 0;
    ForEachResource(document_.get(), OFD_RES_MULTIMEDIA, [&](COFD_Resource* r) {
        if (at++ != index) return true;
        id = r->GetID();
        return false;
    });
    if (id == 0) CA_LogError("OFDDocument::index param is invalid at line:%d.", 3091);
    return id;
}

G_MultiMediaInfo OFDDocument::GetMultiMediaInfo(uint32_t id) {
    const COFD_Resource* r = FindOfKind(document_.get(), id, OFD_RES_MULTIMEDIA);
    if (!r) return {};
    G_MultiMediaInfo info;
    info.type = MultiMediaTypeFromName(r->GetAttribute("Type"));
    info.format = CA_WideToUTF8(r->GetAttribute("Format"));
    info.mediaFile = CA_WideToUTF8(r->GetChildText("MediaFile"));
    return info;
}

ICA_StreamReader* OFDDocument::GetMultiMediaData(uint32_t id) {
    const COFD_Resource* r = FindOfKind(document_.get(), id, OFD_RES_MULTIMEDIA);
    const std::string path = r ? r->GetFilePath("MediaFile") : std::string();
    if (path.empty()) return nullptr;
    return document_->GetPackage()->LoadRawStream(nullptr, "/" + path, 1);
}

ICA_StreamReader* OFDDocument::GetFontRes(uint32_t id) {
    const COFD_Resource* r = FindOfKind(document_.get(), id, OFD_RES_FONT);
    const std::string path = r ? r->GetFilePath("FontFile") : std::string();
    if (path.empty()) return nullptr;
    return document_->GetPackage()->LoadRawStream(nullptr, "/" + path, 1);
}

IG_Color* OFDDocument::CreateColor() {
    if (!document_) return nullptr;
    auto color = std::make_unique<COFD_Color>();
    color->SetColorSpaceID(OFD_GetStockCS(document_.get(), OFD_CS_RGB));
    return new OFDColor(this, std::move(color));
}

}  // namespace quire
