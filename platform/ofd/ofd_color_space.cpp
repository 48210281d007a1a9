/*
 * Maps colour space IDs to kinds and finds or makes a space of a wanted kind. Both public
 * functions treat ID 0 as the document's default space, and OFD_GetStockCS relies on
 * OFD_GetColorSpaceKind to tell whether that default already fits.
 */
#include "platform/ofd/ofd_color_space.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_resource_container.h"

namespace {

const char16_t* TypeName(OFD_ColorSpaceKind kind) {
    switch (kind) {
        case OFD_CS_GRAY:
            return u"GRAY";
        case OFD_CS_RGB:
            return u"RGB";
        case OFD_CS_CMYK:
            return u"CMYK";
        default:
            // Null marks a kind that has no type name; OFD_GetStockCS uses it to refuse
            // OFD_CS_NONE.
            return nullptr;
    }
}

OFD_ColorSpaceKind KindOfResource(const COFD_Resource* resource) {
    if (!resource || resource->GetKind() != OFD_RES_COLORSPACE) return OFD_CS_NONE;
    const CCA_WString type = resource->GetAttribute("Type");
    for (OFD_ColorSpaceKind kind : {OFD_CS_GRAY, OFD_CS_RGB, OFD_CS_CMYK})
        if (type.view() == TypeName(kind)) return kind;
    return OFD_CS_NONE;
}

}  // namespace

OFD_ColorSpaceKind OFD_GetColorSpaceKind(COFD_Document* document, uint32_t id) {
    if (!document) return id == 0 ? OFD_CS_RGB : OFD_CS_NONE;
    COFD_ResourceContainer* resources = document->GetResourceContainer();
    if (id == 0) {
        const uint32_t fallback = document->GetCommonData()->GetDefaultCS();
        if (fallback == 0 || !resources) return OFD_CS_RGB;
        const OFD_ColorSpaceKind kind = KindOfResource(resources->FindResource(fallback));
        // A default that names a missing resource or one of unknown type counts as RGB. Any other
        // ID in that state gives OFD_CS_NONE.
        return kind == OFD_CS_NONE ? OFD_CS_RGB : kind;
    }
    return resources ? KindOfResource(resources->FindResource(id)) : OFD_CS_NONE;
}

uint32_t OFD_GetStockCS(COFD_Document* document, OFD_ColorSpaceKind kind) {
    const char16_t* type = TypeName(kind);
    if (!document || !type) return 0;
    // Asked for RGB in a document that names no default, this returns 0 and adds no resource.
    if (OFD_GetColorSpaceKind(document, 0) == kind) return 0;
    COFD_ResourceContainer* resources = document->GetResourceContainer();
    if (!resources) return 0;
    for (int i = 0; i < resources->GetResDocCount(); ++i) {
        COFD_Res* part = resources->GetResDoc(i);
        // Each part is loaded before its resources are counted, so that a space in a part not read
        // so far is found instead of a second one being made.
        if (part) part->Load();
        for (int j = 0; part && j < part->GetCount(); ++j) {
            const COFD_Resource* resource = part->GetResource(j);
            if (KindOfResource(resource) == kind) return resource->GetID();
        }
    }
    COFD_Res* part = document->GetOrCreateResDoc(false);
    if (!part) return 0;
    COFD_Resource* made = part->AddResource(OFD_RES_COLORSPACE, "ColorSpace");
    if (!made) return 0;
    made->SetAttribute("Type", type);
    made->SetAttribute("BitsPerComponent", u"8");
    return made->GetID();
}
