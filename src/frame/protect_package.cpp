#include <filesystem>
#include <system_error>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/protect.h"
#include "src/model/document.h"
#include "src/process/guarded_call.h"
#include "src/process/process_state.h"
#include "src/security/ofd_security.h"

namespace quire {
namespace {

bool SameFile(const CCA_WString& a, const CCA_WString& b) {
    std::error_code error;
    const std::filesystem::path pa(CA_WideToUTF8(a).str()), pb(CA_WideToUTF8(b).str());
    if (std::filesystem::exists(pb, error) && std::filesystem::equivalent(pa, pb, error))
        return true;
    return std::filesystem::weakly_canonical(pa, error) ==
           std::filesystem::weakly_canonical(pb, error);
}

int Protect(IQVApiContext* context, OFDPackage* package, QVSharedPtr<const QVJson> options,
            const CCA_WString& path, CCA_String& rand_key) {
    auto fail = [&](QVErrorCode code, const char* text) {
        if (context) context->ReportError(code, text);
        return static_cast<int>(code);
    };
    COFD_Package* model = package ? package->GetOFDPackage() : nullptr;
    if (!model) return fail(0x200000a, "No package to protect");
    if (path.IsEmpty()) return fail(0x2000002, "No file to write the protected package to");
    if (!model->GetFilePath().IsEmpty() && SameFile(model->GetFilePath(), path))
        return fail(0x2000002, "The protected package must go to a new file, not its source");
    const QVJson& o = QVJsonRef(options);
    const auto type = static_cast<IG_SecType>(o.GetInt("Type", IG_SecType_TakeAway));
    const auto mode = static_cast<IG_SecMode>(o.GetInt("Mode", IG_SecMode_Password));
    auto* document = static_cast<OFDDocument*>(package->LoadDocument(0, -1));
    if (!document) return fail(0x200000e, "The package has no document to protect");
    const int r = OFD_Security::Encrypt(context, document, type, mode, options, rand_key);
    if (r != 0) return r;
    const CCA_WString source = model->GetFilePath();
    model->SetFilePath(path);
    const bool written = model->FlushToPackage();
    if (!written) {
        model->SetFilePath(source);
        return fail(0x200000e, "The protected package could not be written");
    }
    return 0;
}

}  // namespace

int ProtectToFile(IQVApiContext* context, OFDPackage* package, QVSharedPtr<const QVJson> options,
                  const CCA_WString& path, CCA_String& rand_key) {
    TraceEntry("quire::ProtectToFile");
    rand_key = CCA_String();
    return GuardedCall(context, "quire::ProtectToFile", QVError::kLoadFailed,
                       static_cast<int>(QVError::kLoadFailed), [&] {
                           return Protect(context, package, std::move(options), path, rand_key);
                       });
}

}  // namespace quire
