// Telling how a package is protected, before any credential is given: what a host shows so
// that its user knows which secret to hand over.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/ig_types.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

namespace quire {

// The secret the first layer of a protected package asks for.
enum class ProtectionCredential {
    kUnknown,  // cannot be told: no crypto plug-in, or a seed the plug-in does not read
    kPassword,
    kCertificate,  // the private key of one of the certificate holders it was made for
    kRandomKey,
    kMachineCode,
};

struct ProtectionInfo {
    // IG_SecType_None for a plain package, and for one encrypted under a foreign scheme.
    IG_SecType type = IG_SecType_None;
    // Encrypted under a scheme quire does not read (an "Encryptions.xml"): it cannot be opened.
    bool foreign = false;
    ProtectionCredential credential = ProtectionCredential::kUnknown;
    // The first secret opens a second layer, which asks for a secret of its own.
    bool twoLayers = false;

    bool IsProtected() const { return foreign || type != IG_SecType_None; }
};

// Reads what the package at path (or the reader's, which stays the caller's) says of its
// protection; nothing is decrypted and no secret is asked for. The credential is told by the
// crypto plug-in when one is loaded. False, with 0x200000e (0x200000a for the reader)
// reported to the context, when it is no package at all.
bool DescribeProtection(IQVApiContext* context, const CCA_WString& path, ProtectionInfo& out);
bool DescribeProtection(IQVApiContext* context, ICA_StreamReader* reader, ProtectionInfo& out);

}  // namespace quire

#pragma GCC visibility pop
