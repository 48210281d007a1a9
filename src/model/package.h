// quire::OFDPackage: the library's package over one model package. What the open and create
// functions hand to the host.
#pragma once
#pragma GCC visibility push(default)

#include <memory>

#include "platform/api/ig_package.h"
#include "platform/host/font_manager.h"

namespace quire {

class OFD_Security;
class OFDDocument;

class OFDPackage : public IG_Package {
public:
    // Takes ownership of the model package (not null) and of the font manager (may be null);
    // keeps a share of the security object (may be null).
    OFDPackage(COFD_Package* package, OFD_Security* security, IWMFontMgr* fontManager);
    ~OFDPackage() override;
    // A copy would close the same model package twice.
    OFDPackage(const OFDPackage&) = delete;
    OFDPackage& operator=(const OFDPackage&) = delete;

    bool IsReadOnly() const override;
    CCA_String Version() const override;
    bool IsModified() const override;
    // Writes the document's changes into the package (not to storage) before closing it, so
    // that the next flush still saves them.
    void CloseDocument(int documentIndex) override;
    // Without a security object: false, empty and false, with a log line.
    bool SetSecParameter(IG_SecType type, const CCA_String& name, const CCA_String& value) override;
    CCA_String GetSecParameter(IG_SecType type, const CCA_String& name) override;
    bool RemoveSecParameter(IG_SecType type, const CCA_String& name) override;

    COFD_Package* GetOFDPackage() { return package_.get(); }
    const COFD_Package* GetOFDPackage() const { return package_.get(); }
    OFD_Security* GetSecurity() const { return security_; }
    IWMFontMgr* GetWMFontMgr() const { return font_manager_; }
    // Writes every loaded document (its modified pages and its own parts) into the package and
    // the package to its storage; false (with a log line) when something could not be written.
    bool FlushToPackage();
    // The same, short of storage: every loaded document's changes go into the model package
    // only. False (with a log line) when something could not be written.
    bool WriteDocumentsIntoPackage();

protected:
    IG_Document* _LoadDocument(int documentIndex, int versionIndex) override;
    IG_Document* _AddDocument(int index) override;

private:
    // The share of the security object the package keeps, and the release of it before the
    // model package closes (src/security/package_security_slots.cpp).
    void KeepSecurity();
    void ReleaseSecurity();

    std::unique_ptr<COFD_Package> package_;
    OFD_Security* security_;
    std::shared_ptr<OFD_Security> security_share_;  // keeps security_ alive while we are
    IWMFontMgr* font_manager_;
};

}  // namespace quire

#pragma GCC visibility pop
