/*
 * Finds the faces for a font resource and picks the face and glyph for each record.
 * OFD_TextFacesOf goes from a text object to its document's COFD_FontData, where GetFaces calls
 * Load on the first request for an ID and answers from its map afterwards. OFD_ChooseFace passes a
 * record to Choose, which comes back with null faces when neither face has the character; that
 * null leads to the fallback font and ends the recursion.
 */
#include "platform/ofd/ofd_font_data.h"

#include <string>

#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"

namespace {

// A missing or unparsable attribute counts as false.
bool IsTrue(const COFD_Resource& resource, std::string_view name) {
    bool flag = false;
    return OFD_ParseBool(resource.GetAttribute(name).ToUTF8().view(), flag) && flag;
}

}  // namespace

COFD_FaceGlyph COFD_TextFaces::Choose(const COFD_GlyphRecord& g) const {
    // The flag bit marks a glyph index that came from a glyph list and is masked off before use.
    if ((g.glyphIndex & OFD_kGlyphFromTransform) && embedded_)
        return {embedded_.get(), g.glyphIndex & ~OFD_kGlyphFromTransform};
    for (const CCA_Font* face : {embedded_.get(), installed_.get()}) {
        if (!face) continue;
        // Glyph 0 means the face lacks the character, so the search moves on.
        if (const uint32_t glyph = face->GlyphIndexFromCharCode(g.charCode)) return {face, glyph};
    }
    return OFD_ChooseFace(nullptr, g);
}

const COFD_TextFaces* OFD_TextFacesOf(const COFD_TextObject& text) {
    COFD_Document* document = text.GetDocument();
    return document && text.GetFontID() != 0 ? document->GetFontData()->GetFaces(text.GetFontID())
                                             : nullptr;
}

COFD_FaceGlyph OFD_ChooseFace(const COFD_TextFaces* faces, const COFD_GlyphRecord& g) {
    if (faces) return faces->Choose(g);
    const CCA_Font* fallback = CCA_FontMapper::Get().GetFallbackFont();
    return {fallback, fallback ? fallback->GlyphIndexFromCharCode(g.charCode) : 0};
}

const COFD_TextFaces* COFD_FontData::GetFaces(uint32_t fontID) {
    // Held during Load too, so two threads asking for one font load it once. Load must not call
    // GetFaces on this object, as the mutex is not recursive.
    std::lock_guard<std::mutex> guard(lock_);
    auto found = faces_.find(fontID);
    // A null result is stored as well, so an ID without a font resource is not looked up again.
    if (found == faces_.end()) found = faces_.emplace(fontID, Load(fontID)).first;
    return found->second.get();
}

std::unique_ptr<COFD_TextFaces> COFD_FontData::Load(uint32_t fontID) const {
    if (!document_ || fontID == 0) return nullptr;
    COFD_ResourceContainer* resources = document_->GetResourceContainer();
    const COFD_Resource* resource = resources ? resources->FindResource(fontID) : nullptr;
    if (!resource || resource->GetKind() != OFD_RES_FONT) return nullptr;

    auto faces = std::make_unique<COFD_TextFaces>();
    faces->weight_ = IsTrue(*resource, "Bold") ? kCA_FontWeightBold : kCA_FontWeightNormal;
    faces->italic_ = IsTrue(*resource, "Italic");
    const std::string file = resource->GetFilePath("FontFile");
    if (!file.empty() && document_->GetPackage()) {
        std::string bytes;
        // An unreadable part and bytes that are no font both leave embedded_ null and reach the
        // same warning.
        if (document_->GetPackage()->ReadPart(file, bytes, false)) {
            std::vector<uint8_t> data(bytes.begin(), bytes.end());
            faces->embedded_ = CCA_Font::CreateFromMemory(std::move(data), 0, file.c_str());
        }
        if (!faces->embedded_)
            CA_LogWarning(
                "font %u: its file %s cannot be read as a font; an installed face stands in",
                fontID, file.c_str());
    }
    // A face that is not installed is stood in for by one of the same kind: the Serif
    // attribute asks for a serif face whatever the name says.
    const int mode = kCA_FontModeDefault | (IsTrue(*resource, "Serif") ? kCA_FontModeSerif : 0);
    auto installed = std::make_unique<CCA_Font>();
    if (installed->LoadFont(resource->GetAttribute("FontName"),
                            resource->GetAttribute("FamilyName"), mode, faces->weight_,
                            faces->italic_))
        faces->installed_ = std::move(installed);
    return faces;
}
