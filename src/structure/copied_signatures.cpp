#include "src/structure/copied_signatures.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_extensions.h"

namespace quire {

namespace {
constexpr char kApp[] = "quire";
constexpr char kProperty[] = "CopiedSignature";
}  // namespace

std::function<void()> MarkSignatureCopied(COFD_Document* document, const std::string& id) {
    if (!document) return [] {};
    COFD_Extensions* extensions = document->CreateExtensions();
    if (!extensions) return [] {};
    COFD_Extension* extension = extensions->AddExtension();
    extension->SetAppName(kApp);
    extension->SetProperty(CA_UTF8ToWide(kProperty), CA_UTF8ToWide(id.c_str()));
    document->SetExtensionsModified();
    // A part made for the mark goes with the document's state as a whole (the caller's).
    return [document, extensions, extension] {
        for (int i = 0; i < extensions->GetExtensionCount(); ++i)
            if (extensions->GetExtension(i) == extension) extensions->RemoveExtension(i);
        document->SetExtensionsModified();
    };
}

bool IsSignatureCopied(COFD_Document* document, const std::string& id) {
    COFD_Extensions* extensions = document ? document->LoadExtensions() : nullptr;
    if (!extensions) return false;
    const CCA_WString name = CA_UTF8ToWide(kProperty);
    for (int i = 0; i < extensions->GetExtensionCount(); ++i) {
        const COFD_Extension* extension = extensions->GetExtension(i);
        CCA_WString value;
        if (extension->GetAppName() == kApp && extension->GetProperty(name, value) &&
            CA_WideToUTF8(value).view() == id)
            return true;
    }
    return false;
}

}  // namespace quire
