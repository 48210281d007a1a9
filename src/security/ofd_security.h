// The security object of one package and the process-wide registry that finds it again by
// the host's API context.
//
// Opening or creating a package makes one security object for it when a crypto plug-in can
// be chosen, and enters it in the registry under the context of the call; a later open on the
// same context replaces the entry. Every package keeps a share of its own object, so an
// object lives until both its package has closed and its entry is gone (RemoveSecurity, or
// replacement): removing or replacing an entry never leaves a package with a destroyed
// object, and a replaced object is released with the last package that used it.
#pragma once

#include <memory>

#include "platform/api/ig_types.h"
#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

class CRF_OECPlugin;
class IDocumentProtector;

namespace quire {

class OFDDocument;

class OFD_Security : public std::enable_shared_from_this<OFD_Security> {
public:
    // Over a package it does not own; null is allowed and answers every query with its
    // empty result.
    explicit OFD_Security(COFD_Package* package);
    virtual ~OFD_Security();
    // A copy would share the protector and the registry entry; there is no sound meaning for
    // one.
    OFD_Security(const OFD_Security&) = delete;
    OFD_Security& operator=(const OFD_Security&) = delete;

    // Null after reporting 0x100000e "OFD_Security::GetOecPlugin failed" to the context
    // when no crypto plug-in can be chosen (or the context is null). Otherwise a new object
    // over the package, registered under the context in place of any earlier one. The caller
    // does not own it; a package keeps it alive with Share.
    static OFD_Security* CreateSecurity(IQVApiContext* context, COFD_Package* package);
    // Enters the object under the context in place of any earlier one and returns it; null
    // (nothing registered) for a null context or object. CreateSecurity ends with this.
    static OFD_Security* Register(IQVApiContext* context, std::shared_ptr<OFD_Security> security);
    // The object registered for the context, or null.
    static OFD_Security* GetSecurity(IQVApiContext* context);
    // Drops the context's entry; the object goes unless a package still holds it. A context
    // that is not registered is ignored.
    static void RemoveSecurity(IQVApiContext* context);
    // A share of an object made by CreateSecurity (or any object owned by a shared pointer);
    // null for null.
    static std::shared_ptr<OFD_Security> Share(OFD_Security* security);
    // The kind of the package's protection; 0 when it is not encrypted or cannot be told.
    static IG_SecType GetSecType(COFD_Package* package);
    // The crypto plug-in chosen for the process, choosing it on first use; null when none
    // can be found (the choice is tried again next time).
    static CRF_OECPlugin* GetOecPlugin();
    // Decrypts the package so that its content can be read; false when it cannot.
    static bool DecryptPackage(IQVApiContext* context, OFD_Security* security,
                               std::shared_ptr<QVJson> options);

    virtual IG_SecType GetSecType();
    // Writes the decrypted package to the writer: 0 on success, -1 when there is nothing to
    // write or the writer is null.
    virtual int DecryptToFile(OFDDocument* document, ICA_StreamWriter* writer,
                              std::shared_ptr<const QVJson> options);
    virtual bool SetSecParameter(IG_SecType type, const CCA_String& name, const CCA_String& value);
    virtual CCA_String GetSecParameter(IG_SecType type, const CCA_String& name);
    virtual bool RemoveSecParameter(IG_SecType type, const CCA_String& name);

    COFD_Package* GetOFDPackage() const { return package_; }
    // Called when the package goes, so that an object the registry still holds never
    // reaches a closed package.
    void DetachPackage() { package_ = nullptr; }

private:
    IDocumentProtector* protector_ = nullptr;
    COFD_Package* package_;
    CCA_String rand_key_;
};

// Number of contexts in the registry, for tests.
int SecurityRegistrySize();

}  // namespace quire
