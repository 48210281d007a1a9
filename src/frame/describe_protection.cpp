// What a package says of its protection, read from its encryption list alone.
#include <memory>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_package.h"
#include "quire/protection.h"
#include "src/frame/loaded_package.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/security/document_protector.h"
#include "src/security/ofd_security.h"

namespace quire {
namespace {

ProtectionCredential CredentialOfDecryptType(int type) {
    switch (type) {
        case IG_SecMode_Password:
            return ProtectionCredential::kPassword;
        case IG_SecMode_Certificate:
        case IG_SecMode_Certificate2:
            return ProtectionCredential::kCertificate;
        case IG_SecMode_RandomKey:
            return ProtectionCredential::kRandomKey;
        case 20:
            return ProtectionCredential::kMachineCode;
        default:
            return ProtectionCredential::kUnknown;
    }
}

void Describe(COFD_Package& package, int result, ProtectionInfo& out) {
    if (result == OFD_Load::kForeignEncryption) {
        out.foreign = true;
        return;
    }
    if (!OFD_Load::IsEncrypted(result)) return;
    IDocumentProtector* protector = OpenDocumentProtector(&package, nullptr, 0);
    if (!protector) return;
    out.type = ProtectorTypeToSecType(protector->GetEncryptTypeAt(0));
    out.twoLayers = protector->SeedIsEncrypted(0);
    // Asking the plug-in what a seed wants opens nothing: no secret is handed over. Without
    // one only an envelope tells (it always wants a password).
    if (out.type != IG_SecType_Envelope) protector->SetEncryptPlugin(OFD_Security::GetOecPlugin());
    out.credential = CredentialOfDecryptType(protector->GetEnvelopeCredential(0));
    ReleaseDocumentProtector(protector);
}

bool Finish(IQVApiContext* context, COFD_Package& package, int result, ProtectionInfo& out,
            const CCA_WString* path) {
    const bool read = DescribeLoaded(package, result, out);
    if (!read && context && path)
        context->ReportErrorF(QVError::kLoadFailed,
                              "DescribeProtection: not a package, filepath(%s), errcode(%d)",
                              CA_WideToUTF8(*path).c_str(), result);
    else if (!read && context)
        context->ReportErrorF(QVError::kNullHandleOrStreamLoad,
                              "DescribeProtection: not a package, errcode(%d)", result);
    package.ClosePackage();
    return read;
}

}  // namespace

bool DescribeLoaded(COFD_Package& package, int result, ProtectionInfo& out) {
    out = ProtectionInfo();
    const bool read = result == OFD_Load::kOK || result == OFD_Load::kForeignEncryption ||
                      OFD_Load::IsEncrypted(result);
    if (read) Describe(package, result, out);
    return read;
}

bool DescribeProtection(IQVApiContext* context, const CCA_WString& path, ProtectionInfo& out) {
    TraceEntry("quire::DescribeProtection");
    out = ProtectionInfo();
    return GuardedCall(context, "quire::DescribeProtection", QVError::kLoadFailed, false, [&] {
        COFD_Package package;
        return Finish(context, package, package.LoadFromFile(path, nullptr, 0), out, &path);
    });
}

bool DescribeProtection(IQVApiContext* context, ICA_StreamReader* reader, ProtectionInfo& out) {
    TraceEntry("quire::DescribeProtection");
    out = ProtectionInfo();
    return GuardedCall(
        context, "quire::DescribeProtection", QVError::kNullHandleOrStreamLoad, false, [&] {
            COFD_Package package;
            return Finish(context, package, package.LoadFromStream(reader, 0), out, nullptr);
        });
}

}  // namespace quire
