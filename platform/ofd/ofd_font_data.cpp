#include "platform/ofd/ofd_font_data.h"

#include <string>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"

const CCA_Font* COFD_FontData::GetFont(uint32_t fontID) {
    std::lock_guard<std::mutex> guard(lock_);
    auto found = fonts_.find(fontID);
    if (found == fonts_.end()) found = fonts_.emplace(fontID, Load(fontID)).first;
    return found->second.get();
}

std::unique_ptr<CCA_Font> COFD_FontData::Load(uint32_t fontID) const {
    if (!document_ || fontID == 0) return nullptr;
    COFD_ResourceContainer* resources = document_->GetResourceContainer();
    const COFD_Resource* resource = resources ? resources->FindResource(fontID) : nullptr;
    if (!resource || resource->GetKind() != OFD_RES_FONT) return nullptr;

    const std::string file = resource->GetFilePath("FontFile");
    if (!file.empty() && document_->GetPackage()) {
        std::string bytes;
        if (document_->GetPackage()->ReadPart(file, bytes, false)) {
            std::vector<uint8_t> data(bytes.begin(), bytes.end());
            if (auto font = CCA_Font::CreateFromMemory(std::move(data), 0, file.c_str()))
                return font;
        }
        CA_LogWarning("font %u: its file %s cannot be read as a font; an installed face stands in",
                      fontID, file.c_str());
    }
    const CCA_WString name = resource->GetAttribute("FontName");
    const CCA_WString family = resource->GetAttribute("FamilyName");
    const int weight = resource->GetAttribute("Bold").view() == u"true" ? kCA_FontWeightBold
                                                                        : kCA_FontWeightNormal;
    const bool italic = resource->GetAttribute("Italic").view() == u"true";
    auto font = std::make_unique<CCA_Font>();
    if (font->LoadFont(family.IsEmpty() ? name : family, name, kCA_FontModeDefault, weight, italic))
        return font;
    return nullptr;
}
