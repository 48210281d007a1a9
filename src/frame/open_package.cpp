#include "quire/open.h"

#include <memory>
#include <utility>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/open_described.h"
#include "src/frame/loaded_package.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/security/ofd_security.h"

namespace quire {
namespace {

constexpr size_t kDecryptedCapacity = 0xA00000;

void ClosePackage(COFD_Package* package) {
    if (!package) return;
    package->ClosePackage();
    delete package;
}

// The decryption options are handed on as a mutable copy: the security object may add its
// own working keys without touching the caller's object.
std::shared_ptr<QVJson> DecryptionOptions(const QVSharedPtr<const QVJson>& options) {
    return std::make_shared<QVJson>(QVJsonRef(options));
}

// The file and stream roads differ only in their reports and in the path an enveloped
// package is re-opened under; path is null on the stream road.
void ReportLoadFailure(IQVApiContext* context, const CCA_WString* path, int result) {
    if (!context) return;
    if (result == OFD_Load::kForeignEncryption) {
        if (path)
            context->ReportErrorF(QVError::kUnsupportedDocument,
                                  "the package is encrypted under a scheme quire does not read, "
                                  "filepath(%s), errcode(%d)",
                                  CA_WideToUTF8(*path).c_str(), result);
        else
            context->ReportErrorF(QVError::kUnsupportedDocument,
                                  "the package is encrypted under a scheme quire does not read, "
                                  "errcode(%d)",
                                  result);
        return;
    }
    if (path)
        context->ReportErrorF(QVError::kLoadFailed,
                              "LoadFromFile failed, filepath(%s), errcode(%d)",
                              CA_WideToUTF8(*path).c_str(), result);
    else
        context->ReportErrorF(QVError::kNullHandleOrStreamLoad, "LoadFromStream error.");
}

void ReportDecryptionFailure(IQVApiContext* context, const CCA_WString* path, int result) {
    if (!context) return;
    if (path)
        context->ReportErrorF(QVError::kLoadFailed, "decryption failed, filepath(%s), errcode(%d)",
                              CA_WideToUTF8(*path).c_str(), result);
    else
        context->ReportErrorF(QVError::kLoadFailed, "decryption failed, errcode(%d)", result);
}

// Hands an encrypted package to its security object. On success the slots hold the package
// to open (a new one for an envelope) and its security object; on failure the caller closes
// whatever package is left.
bool Decrypt(IQVApiContext* context, COFD_Package*& package, OFD_Security*& security,
             const CCA_WString* path, int result, const QVSharedPtr<const QVJson>& options) {
    security = OFD_Security::CreateSecurity(context, package);
    if (!security) {
        OFD_Security::RemoveSecurity(context);
        CA_LogError("OFD_Security::CreateSecurity error ,security is null.");
        ReportDecryptionFailure(context, path, result);
        return false;
    }
    if (!OFD_Security::DecryptPackage(context, security, DecryptionOptions(options))) {
        OFD_Security::RemoveSecurity(context);
        // The stream road leaves the report of this failure to the security object.
        if (path) ReportDecryptionFailure(context, path, result);
        return false;
    }
    if (security->GetSecType() != IG_SecType_Envelope) return true;
    if (!ReopenFromDecryptedStream(context, package, security)) return false;
    // The decrypted package came from memory; it still belongs to the file that was opened,
    // but is never saved over it in the clear.
    if (path) {
        package->SetFilePath(*path);
        package->SetEnvelopeFile(*path);
    }
    return true;
}

}  // namespace

// The road every open takes once the model has answered with result.
OFDPackage* FinishOpen(IQVApiContext* context, COFD_Package* package, int result,
                       const CCA_WString* path, const QVSharedPtr<const QVJson>& options) {
    OFD_Security* security = nullptr;
    IWMFontMgr* fonts = nullptr;
    try {
        if (result == OFD_Load::kOK) {
            // A plain package needs no plug-in: without one it opens with no security object
            // and no report.
            if (OFD_Security::GetOecPlugin())
                security = OFD_Security::CreateSecurity(context, package);
        } else if (!OFD_Load::IsEncrypted(result)) {
            ReportLoadFailure(context, path, result);
            ClosePackage(package);
            return nullptr;
        } else if (!Decrypt(context, package, security, path, result, options)) {
            ClosePackage(package);
            return nullptr;
        }
        fonts = CreateFontManagerFromOptions(options);
        // Started once the package is open: earlier, the threads' start slows the crypto
        // plug-in's load more than they gain.
        if (QVJsonRef(options).GetBool("PageHeadsAhead", false)) package->StartHeadThreads();
        return new OFDPackage(package, security, fonts);
    } catch (...) {
        // Memory ran out on the way: what was made for the package goes with it.
        if (fonts && g_ApiContext) g_ApiContext->ReleaseFontManager(fonts);
        if (security) OFD_Security::RemoveSecurity(context);
        ClosePackage(package);
        throw;
    }
}

namespace {

// The package's protection told before the open goes on with the same reading of it.
OFDPackage* TellAndFinish(IQVApiContext* context, std::unique_ptr<COFD_Package> package, int result,
                          const CCA_WString* path, const QVSharedPtr<const QVJson>& options,
                          const ProtectionTold& told) {
    ProtectionInfo info;
    const bool described = DescribeLoaded(*package, result, info);
    told(described ? &info : nullptr);
    return FinishOpen(context, package.release(), result, path, options);
}

}  // namespace

OFDPackage* OpenFromFile(IQVApiContext* context, const CCA_WString& path,
                         QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OpenFromFile");
    return GuardedCall(context, "quire::OpenFromFile", QVError::kLoadFailed,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           auto package = std::make_unique<COFD_Package>();
                           const int result = package->LoadFromFile(path, nullptr, 0);
                           return FinishOpen(context, package.release(), result, &path, options);
                       });
}

OFDPackage* OpenFromStream(IQVApiContext* context, ICA_StreamReader* reader,
                           QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OpenFromStream");
    return GuardedCall(context, "quire::OpenFromStream", QVError::kNullHandleOrStreamLoad,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           auto package = std::make_unique<COFD_Package>();
                           const int result = package->LoadFromStream(reader, 0);
                           return FinishOpen(context, package.release(), result, nullptr, options);
                       });
}

OFDPackage* OpenDescribed(IQVApiContext* context, const CCA_WString& path,
                          QVSharedPtr<const QVJson> options, const ProtectionTold& told) {
    TraceEntry("quire::OpenDescribed");
    return GuardedCall(context, "quire::OpenDescribed", QVError::kLoadFailed,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           auto package = std::make_unique<COFD_Package>();
                           const int result = package->LoadFromFile(path, nullptr, 0);
                           return TellAndFinish(context, std::move(package), result, &path, options,
                                                told);
                       });
}

OFDPackage* OpenDescribed(IQVApiContext* context, ICA_StreamReader* reader,
                          QVSharedPtr<const QVJson> options, const ProtectionTold& told) {
    TraceEntry("quire::OpenDescribed");
    return GuardedCall(context, "quire::OpenDescribed", QVError::kNullHandleOrStreamLoad,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           auto package = std::make_unique<COFD_Package>();
                           const int result = package->LoadFromStream(reader, 0);
                           return TellAndFinish(context, std::move(package), result, nullptr,
                                                options, told);
                       });
}

OFDPackage* OpenFromNetStream(IQVApiContext* context, const void* handle, NetStreamReadFunc read,
                              QVSharedPtr<const QVJson> options) {
    (void)read;
    (void)options;
    if (context) {
        if (handle)
            context->ReportErrorF(QVError::kNotImplemented, "OpenFromNetStream not impl");
        else
            context->ReportErrorF(QVError::kNullHandleOrStreamLoad,
                                  "LoadFromNetStream error.handle is null");
    }
    return nullptr;
}

namespace {

OFDPackage* WrapNewPackage(IQVApiContext* context, std::unique_ptr<COFD_Package> package,
                           const QVSharedPtr<const QVJson>& options) {
    const CCA_String version = QVJsonRef(options).GetString("Version", "1.3");
    package->SetVersion(CA_UTF8ToWide(version.view()));
    OFD_Security* security = nullptr;
    IWMFontMgr* fonts = nullptr;
    try {
        if (OFD_Security::GetOecPlugin())
            security = OFD_Security::CreateSecurity(context, package.get());
        fonts = CreateFontManagerFromOptions(options);
        auto* made = new OFDPackage(package.get(), security, fonts);
        package.release();
        return made;
    } catch (...) {
        // Memory ran out on the way: what was made for the package goes with it.
        if (fonts && g_ApiContext) g_ApiContext->ReleaseFontManager(fonts);
        if (security) OFD_Security::RemoveSecurity(context);
        ClosePackage(package.release());
        throw;
    }
}

}  // namespace

OFDPackage* CreateDocument(IQVApiContext* context, ICA_StreamWriter* writer,
                           QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::CreateDocument");
    return GuardedCall(context, "quire::CreateDocument", QVError::kLoadFailed,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           if (!options) options = QVJsonFactory::ParseJsonString("{}");
                           auto package = std::make_unique<COFD_Package>();
                           package->CreateNewPackage(writer);
                           return WrapNewPackage(context, std::move(package), options);
                       });
}

OFDPackage* CreateDocument(IQVApiContext* context, const CCA_WString& path,
                           QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::CreateDocument");
    return GuardedCall(context, "quire::CreateDocument", QVError::kLoadFailed,
                       static_cast<OFDPackage*>(nullptr), [&] {
                           if (!options) options = QVJsonFactory::ParseJsonString("{}");
                           auto package = std::make_unique<COFD_Package>();
                           // Built in memory; the first flush writes it to path.
                           package->CreateNewPackage(CCA_WString());
                           package->SetFilePath(path);
                           return WrapNewPackage(context, std::move(package), options);
                       });
}

IWMFontMgr* CreateFontManagerFromOptions(QVSharedPtr<const QVJson> options) {
    if (!options) return nullptr;
    QVSharedPtr<const QVJson> info = options->GetObject("WMInfo");
    if (!info) return nullptr;
    const CCA_String code = info->GetString("WMCode", "");
    const CCA_String password = info->GetString("Password", "");
    if (code.IsEmpty() || !g_ApiContext) return nullptr;
    return g_ApiContext->CreateFontManager(code.c_str(), password.c_str(), 0);
}

namespace {

bool Reopen(IQVApiContext* context, COFD_Package*& package, OFD_Security*& security) {
    ICA_StreamReader* reader = nullptr;
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter(kDecryptedCapacity));
    if (writer && security->DecryptToFile(nullptr, writer.get(), nullptr) == 0) {
        writer->Flush();
        const int64_t length = writer->GetLength();
        uint8_t* buffer = writer->DetachBuffer();
        writer.reset();
        reader = ICA_StreamReader::CreateMemoryStreamReader(buffer, length, 1);
        if (!reader) CA_FreeMemory(buffer);
    }
    // The old object leaves the registry even when no bytes came: it points at the old
    // package, which the caller deletes on failure.
    OFD_Security::RemoveSecurity(context);
    security = nullptr;
    if (!reader) return false;
    ClosePackage(std::exchange(package, nullptr));  // never left pointing at a deleted one
    package = new COFD_Package();
    if (package->LoadFromStream(reader, 1) != OFD_Load::kOK) return false;
    if (OFD_Security::GetOecPlugin()) security = OFD_Security::CreateSecurity(context, package);
    return true;
}

}  // namespace

bool ReopenFromDecryptedStream(IQVApiContext* context, COFD_Package*& package,
                               OFD_Security*& security) {
    if (!security) return false;
    return GuardedCall(context, "quire::ReopenFromDecryptedStream", QVError::kLoadFailed, false,
                       [&] {
                           try {
                               return Reopen(context, package, security);
                           } catch (...) {
                               // The failure is as when no bytes came: no security object is
                               // left in the registry.
                               if (security) OFD_Security::RemoveSecurity(context);
                               security = nullptr;
                               throw;
                           }
                       });
}

}  // namespace quire
