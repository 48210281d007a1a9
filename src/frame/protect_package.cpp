#include <filesystem>
#include <system_error>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_reader.h"
#include "quire/protect.h"
#include "src/model/document.h"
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

// The request as the host wrote it: a member of the wrong type would otherwise read as its
// default and encrypt for something the host did not ask for.
bool CheckRequest(const QVJson& options, IG_SecType& type, IG_SecMode& mode, std::string& why) {
    QVJsonReader in(options, "protect options");
    type = static_cast<IG_SecType>(in.Int("Type", IG_SecType_TakeAway));
    mode = static_cast<IG_SecMode>(in.Int("Mode", IG_SecMode_Password));
    in.String("Password");
    in.String("MBlockData");
    in.Object("ExtendData");
    if (const Json::Value* certs = in.Array("Cert")) {
        for (const Json::Value& cert : *certs) {
            if (cert.isString()) continue;
            in.Fail("Cert", "holds an element that is not a path");
            break;
        }
    }
    why = in.Error();
    return in.Ok();
}

}  // namespace

QVErrorCode ProtectToFile(IQVApiContext* context, OFDPackage* package,
                          QVSharedPtr<const QVJson> options, const CCA_WString& path,
                          CCA_String& rand_key) {
    TraceEntry("quire::ProtectToFile");
    rand_key = CCA_String();
    auto fail = [&](QVErrorCode code, const char* text) {
        if (context) context->ReportError(code, text);
        return code;
    };
    COFD_Package* model = package ? package->GetOFDPackage() : nullptr;
    if (!model) return fail(QVError::kNullHandleOrStreamLoad, "No package to protect");
    if (path.IsEmpty())
        return fail(QVError::kInvalidArgument, "No file to write the protected package to");
    if (!model->GetFilePath().IsEmpty() && SameFile(model->GetFilePath(), path))
        return fail(QVError::kInvalidArgument,
                    "The protected package must go to a new file, not its source");
    IG_SecType type;
    IG_SecMode mode;
    if (std::string why; !CheckRequest(QVJsonRef(options), type, mode, why))
        return fail(QVError::kInvalidArgument, why.c_str());
    auto* document = static_cast<OFDDocument*>(package->LoadDocument(0, -1));
    if (!document) return fail(QVError::kLoadFailed, "The package has no document to protect");
    QVErrorCode reported = QVError::kSuccess;
    if (OFD_Security::Encrypt(context, document, type, mode, options, rand_key, &reported) != 0)
        return reported != QVError::kSuccess ? reported : QVError::kLoadFailed;
    const CCA_WString source = model->GetFilePath();
    model->SetFilePath(path);
    if (!model->FlushToPackage()) {
        model->SetFilePath(source);
        return fail(QVError::kLoadFailed, "The protected package could not be written");
    }
    return QVError::kSuccess;
}

}  // namespace quire
