#include "src/textpage/ofd_text_font.h"

#include "platform/base/ca_font_mapper.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"
#include "platform/ofd/ofd_resource_container.h"

namespace quire {
namespace {

bool IsTrue(const CCA_WString& value) {
    return value.view() == u"true" || value.view() == u"1";
}

std::unique_ptr<OFDTextFont> LoadTextFont(COFD_Document* document, uint32_t id) {
    auto loaded = std::make_unique<OFDTextFont>();
    COFD_ResourceContainer* resources = document ? document->GetResourceContainer() : nullptr;
    COFD_Resource* resource = resources ? resources->FindResource(id) : nullptr;
    if (!resource || resource->GetKind() != OFD_RES_FONT) {
        CA_LogWarning(
            "text page: font %u is not a font of the document; measured with the default font", id);
        if (const CCA_Font* fallback = CCA_FontMapper::Get().GetDefaultFont())
            loaded->font = std::make_unique<CCA_Font>(*fallback);
        return loaded;
    }
    loaded->found = true;
    loaded->fontName = resource->GetAttribute("FontName");
    loaded->familyName = resource->GetAttribute("FamilyName");
    loaded->bold = IsTrue(resource->GetAttribute("Bold"));
    const bool italic = IsTrue(resource->GetAttribute("Italic"));
    // The embedded file is read once per document, by the document's own font data; its
    // stand-in for a file that does not load is looked up below by this page's names, so
    // only a face made from memory (one without a file path) is taken from it.
    if (!resource->GetFilePath("FontFile").empty()) {
        const CCA_Font* shared = document->GetFontData()->GetFont(id);
        if (shared && shared->IsLoaded() && shared->GetFilePath().empty()) {
            loaded->font = std::make_unique<CCA_Font>(*shared);
            loaded->embedded = true;
        }
    }
    if (!loaded->font) {
        auto installed = std::make_unique<CCA_Font>();
        const CCA_WString& family =
            loaded->familyName.IsEmpty() ? loaded->fontName.Get() : loaded->familyName.Get();
        if (installed->LoadFont(loaded->fontName.Get(), family, kCA_FontModeDefault,
                                loaded->bold ? kCA_FontWeightBold : kCA_FontWeightNormal, italic))
            loaded->font = std::move(installed);
    }
    return loaded;
}

}  // namespace

const OFDTextFont& OFDTextFonts::FontOf(const COFD_TextObject& text) {
    const auto key =
        std::make_pair(static_cast<const COFD_Document*>(text.GetDocument()), text.GetFontID());
    auto it = fonts_.find(key);
    if (it == fonts_.end())
        it = fonts_.emplace(key, LoadTextFont(text.GetDocument(), text.GetFontID())).first;
    return *it->second;
}

}  // namespace quire
