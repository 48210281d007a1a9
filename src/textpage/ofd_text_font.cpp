/*
 * Finds the font resource a text object names and keeps what was read under the pair of document
 * pointer and font ID, so later text objects with the same pair share one entry. A font that is
 * missing, or an ID that belongs to another kind of resource, is kept too, with default values, so
 * its warning is logged once per holder.
 */
#include "src/textpage/ofd_text_font.h"

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_resource_container.h"

namespace quire {
namespace {

bool IsTrue(const CCA_WString& value) {
    // The match is exact: "True" reads as false.
    return value.view() == u"true" || value.view() == u"1";
}

std::unique_ptr<OFDTextFont> LoadTextFont(const COFD_TextObject& text) {
    auto loaded = std::make_unique<OFDTextFont>();
    COFD_Document* document = text.GetDocument();
    COFD_ResourceContainer* resources = document ? document->GetResourceContainer() : nullptr;
    COFD_Resource* resource = resources ? resources->FindResource(text.GetFontID()) : nullptr;
    if (!resource || resource->GetKind() != OFD_RES_FONT) {
        CA_LogWarning(
            "text page: font %u is not a font of the document; measured with the default font",
            text.GetFontID());
        return loaded;
    }
    loaded->found = true;
    loaded->fontName = resource->GetAttribute("FontName");
    loaded->familyName = resource->GetAttribute("FamilyName");
    loaded->bold = IsTrue(resource->GetAttribute("Bold"));
    loaded->faces = OFD_TextFacesOf(text);
    return loaded;
}

}  // namespace

const OFDTextFont& OFDTextFonts::FontOf(const COFD_TextObject& text) {
    const auto key =
        std::make_pair(static_cast<const COFD_Document*>(text.GetDocument()), text.GetFontID());
    // Entries are not replaced or erased once made, so a returned reference stays valid for the
    // holder's life.
    auto it = fonts_.find(key);
    if (it == fonts_.end()) it = fonts_.emplace(key, LoadTextFont(text)).first;
    return *it->second;
}

}  // namespace quire
