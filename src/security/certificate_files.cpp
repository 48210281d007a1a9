#include "src/security/certificate_files.h"

#include "platform/base/ca_stream.h"

namespace {
// A certificate or key file larger than this is no certificate.
constexpr int64_t kMaxCertificateFile = 1 << 20;
}  // namespace

std::vector<std::string> SplitCredentialPaths(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        const std::string token =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!token.empty()) out.push_back(token);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

bool ReadCertificateFile(const std::string& path, std::vector<uint8_t>& out) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateFileStreamReader(path.c_str(), 0));
    if (!reader || reader->GetSize() <= 0 || reader->GetSize() > kMaxCertificateFile) return false;
    return reader->ReadAll(out);
}
