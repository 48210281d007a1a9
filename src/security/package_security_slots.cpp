// The package's security slots: its hold on its security object, and the security
// parameters, which belong to that object.
#include "platform/base/ca_log.h"
#include "src/model/package.h"
#include "src/security/ofd_security.h"

namespace quire {

void OFDPackage::KeepSecurity() {
    security_share_ = OFD_Security::Share(security_);
}

void OFDPackage::ReleaseSecurity() {
    // The registry may outlive us with this object; it must not reach a closed package.
    if (security_ && security_->GetOFDPackage() == package_.get()) security_->DetachPackage();
}

bool OFDPackage::SetSecParameter(IG_SecType type, const CCA_String& name, const CCA_String& value) {
    if (!security_) {
        CA_LogError("OFDPackage::SetSecParameter: the package has no security object");
        return false;
    }
    return security_->SetSecParameter(type, name, value);
}

CCA_String OFDPackage::GetSecParameter(IG_SecType type, const CCA_String& name) {
    if (!security_) {
        CA_LogError("OFDPackage::GetSecParameter: the package has no security object");
        return {};
    }
    return security_->GetSecParameter(type, name);
}

bool OFDPackage::RemoveSecParameter(IG_SecType type, const CCA_String& name) {
    if (!security_) {
        CA_LogError("OFDPackage::RemoveSecParameter: the package has no security object");
        return false;
    }
    return security_->RemoveSecParameter(type, name);
}

}  // namespace quire
