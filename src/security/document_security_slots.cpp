// The document's security properties, which belong to its package's security object.
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/security/ofd_security.h"

namespace quire {

// Security properties belong to the package's security object; without one there are none.

bool OFDDocument::SetSecExtendProperty(IG_SecType type, QVSharedPtr<const QVJson> json) {
    OFD_Security* security = package_ ? package_->GetSecurity() : nullptr;
    return security && security->SetSecExtendFromJson(type, std::move(json));
}

QVSharedPtr<QVJson> OFDDocument::SecExtendProperty(IG_SecType type) {
    OFD_Security* security = package_ ? package_->GetSecurity() : nullptr;
    return security ? security->GetSecExtendToJson(type) : nullptr;
}

bool OFDDocument::SetSecProperty(IG_SecType type, QVSharedPtr<const QVJson> json) {
    OFD_Security* security = package_ ? package_->GetSecurity() : nullptr;
    return security && security->SetSecParameter(type, std::move(json));
}

bool OFDDocument::RemoveSecProperty(IG_SecType type, const CCA_String& name) {
    OFD_Security* security = package_ ? package_->GetSecurity() : nullptr;
    return security && security->RemoveSecParameter(type, name);
}

QVSharedPtr<QVJson> OFDDocument::SecProperty(IG_SecType type) {
    OFD_Security* security = package_ ? package_->GetSecurity() : nullptr;
    return security ? security->GetSecParameter(type) : nullptr;
}

}  // namespace quire
