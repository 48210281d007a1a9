// Where a host keeps the secrets of protected documents: the library asks it by name
// ("Password", "SeedKey", "RandKey") inside one session per decryption, and has it check the
// block data of SM business encryption.
#pragma once
#pragma GCC visibility push(default)

#include "platform/base/ca_string.h"

class SecretKeyProvider {
public:
    virtual ~SecretKeyProvider() = default;
    // Never called by the library; keeps the slots of the operations below in place.
    virtual void Reserved() {}
    // False stops the operation without a report.
    virtual bool BeginSecretSession() = 0;
    virtual void EndSecretSession() = 0;
    // Leaves out empty when the host has no secret of that name.
    virtual void GetSecret(CCA_String& out, const CCA_String& name) = 0;
    virtual bool VerifyBlockData(const CCA_String& text) = 0;
};

#pragma GCC visibility pop
