/*
 * Builds an encrypted package in memory from a plain one: each part is sealed through one plug-in
 * handle and written to the zip, and an encryption entry records its old and new path. The seed
 * from that handle goes into the entry's info, for two layers itself sealed under a second handle.
 * The list is serialised last, once its entries are filled. Handles are opened and released here,
 * and failed steps are reported through gtest expectations.
 */
#include "tests/support/protected_package.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <map>

#include <memory>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "src/security/crf_oec_plugin.h"
#include "tests/support/oec_test_plugin.h"

namespace quire_test {
namespace {

std::string Sealed(CRF_OECPlugin& plugin, OEC_HANDLE h, const std::string& plain) {
    std::vector<uint8_t> out;
    EXPECT_EQ(TwoCall(
                  [&](uint8_t* b, uint32_t* l) {
                      return plugin.Encrypt_Data(h, reinterpret_cast<const uint8_t*>(plain.data()),
                                                 static_cast<uint32_t>(plain.size()), b, l);
                  },
                  out),
              0);
    return std::string(out.begin(), out.end());
}

std::vector<uint8_t> SeedOf(CRF_OECPlugin& plugin, OEC_HANDLE h) {
    std::vector<uint8_t> seed;
    EXPECT_EQ(
        TwoCall([&](uint8_t* b, uint32_t* l) { return plugin.GetDecryptSeed(h, b, l); }, seed), 0);
    return seed;
}

// The AES flag is or-ed into the algorithm number, so one value picks both the kind of key and the
// cipher. The caller releases the handle with Crypto_Release.
OEC_HANDLE NewHandle(CRF_OECPlugin& plugin, uint32_t algorithm, bool aes) {
    OEC_HANDLE h = 0;
    plugin.Crypto_Init(algorithm | (aes ? OEC_ALG_FLAG_AES256GCM : 0), &h);
    EXPECT_NE(h, 0u);
    return h;
}

void PutPassword(CRF_OECPlugin& plugin, OEC_HANDLE h, const std::string& password) {
    EXPECT_EQ(plugin.Encrypt_PutUserPwd(h, password.data(), static_cast<uint32_t>(password.size())),
              0);
}

// The 16 raw digest bytes, not their hex form.
std::string Md5(const std::string& data) {
    unsigned char digest[16];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr);
    return std::string(reinterpret_cast<char*>(digest), n);
}

std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte above 0x7f still gives a valid index: 0xa5 becomes "a5".
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

}  // namespace

Protected ProtectPackage(CRF_OECPlugin& plugin, const std::string& plain_path,
                         const ProtectRequest& request) {
    Protected result;
    COFD_Package plain;
    EXPECT_EQ(plain.LoadFromFile(CA_UTF8ToWide(plain_path)), 0);
    OEC_HANDLE data = 0;
    // Both password cases seal the parts under the inner password; the second layer of kTwoLayers
    // comes later and covers the seed alone. The random-key cases put no key in; it is read back
    // from the seed further down.
    switch (request.protection) {
        case Protection::kPassword:
        case Protection::kTwoLayers:
            data = NewHandle(plugin, OEC_ALG_PASSWORD, request.aes);
            PutPassword(plugin, data, request.password);
            break;
        case Protection::kCertificate:
            data = NewHandle(plugin, OEC_ALG_CERTIFICATE, request.aes);
            EXPECT_EQ(plugin.Encrypt_PutUserCert(
                          data, reinterpret_cast<const uint8_t*>(request.public_pem.data()),
                          static_cast<uint32_t>(request.public_pem.size())),
                      0);
            break;
        case Protection::kRandomKey:
        case Protection::kSMBusiness:
            data = NewHandle(plugin, OEC_ALG_RANDOM_KEY, request.aes);
            break;
    }
    const bool random = request.protection == Protection::kRandomKey ||
                        request.protection == Protection::kSMBusiness;
    std::map<std::string, std::string> sealed_parts;  // by path without the leading '/'

    auto zip = CCA_ZipWriter::CreateForMemory();
    COFD_EncryptList list;
    COFD_Encrypt* entry = list.AddEncrypt();
    entry->SetType(random ? 2 : 0);
    for (const std::string& part : plain.ListParts()) {
        std::string bytes;
        EXPECT_TRUE(plain.ReadPart(part, bytes)) << part;
        auto record = std::make_unique<COFD_Entry>();
        record->SetPath("/" + part);
        // OFD.xml gets a fixed name at the root, other parts go below the entry's directory. Paths
        // in the list start with a slash and zip names do not, so substr(1) turns /OFD_Sec_0.xml
        // into OFD_Sec_0.xml.
        record->SetEPath(part == "OFD.xml" ? "/OFD_Sec_0.xml"
                                           : "/" + entry->GetEncryptDir() + part);
        const std::string sealed = Sealed(plugin, data, bytes);
        zip->AddEntry(record->GetEPath().substr(1), sealed.data(), sealed.size());
        // Kept for the business key, which covers the sealed parts but neither the extended data
        // nor the list.
        sealed_parts[record->GetEPath().substr(1)] = sealed;
        entry->AddEntry(std::move(record));
    }
    auto ext = std::make_unique<COFD_ExtendedData>();
    ext->CreatePermissions()->printable = request.printable;
    ext->Parameters()["MBStatus"] = "1";
    entry->SetExtendedData(std::move(ext), entry->GetEncryptDir());
    // Read back through the entry, as ext has been moved away. The same handle seals it, so what
    // opens the parts opens the permissions too.
    const std::string ext_sealed = Sealed(plugin, data, entry->GetExtendedData()->Serialise());
    zip->AddEntry(entry->GetExtendedDataLoc(), ext_sealed.data(), ext_sealed.size());

    COFD_EncryptInfo* info = entry->CreateEncryptInfo();
    info->provider = plugin.GetProviderName().str();
    info->company = "quire";
    info->version = "1.0";
    // Fetched once: the same bytes are stored below and used to look up the random key.
    const std::vector<uint8_t> data_seed = SeedOf(plugin, data);
    info->SetParameter("encryptType", random ? "authorityserver" : "takeawayfiles");
    info->SetParameter("DocGUID", "a1b2c3");
    info->SetParameter("company", "quire");
    // A reader starts from info->seed and the seed key, decrypts encryptSeed to the Base64 of the
    // inner seed, and opens that with the password.
    if (request.protection == Protection::kTwoLayers) {
        OEC_HANDLE outer = NewHandle(plugin, OEC_ALG_PASSWORD, request.aes);
        PutPassword(plugin, outer, request.seed_key);
        // The sealed inner seed as Base64 text.
        const std::string sealed_inner = Sealed(plugin, outer, CA_Base64Encode(data_seed).str());
        info->SetParameter("encryptSeed",
                           CA_Base64Encode(sealed_inner.data(), sealed_inner.size()).str());
        info->seed = CA_Base64Encode(SeedOf(plugin, outer)).str();
        info->seed_encrypted = true;
        plugin.Crypto_Release(outer);
    } else {
        info->seed = CA_Base64Encode(data_seed).str();
    }
    if (random) {
        // The first call passes null buffers and gets the three lengths, the second fills buffers
        // of those sizes. The extra element keeps them non-empty when a length is zero.
        uint32_t kind = 0;
        uint32_t provider = 0, format = 0, key_length = 0;
        EXPECT_EQ(plugin.GetDecryptSeedInfo(data, data_seed.data(),
                                            static_cast<uint32_t>(data_seed.size()), &kind, nullptr,
                                            &provider, nullptr, &format, nullptr, &key_length),
                  0);
        std::vector<char> p(provider + 1), f(format + 1);
        std::vector<uint8_t> key(key_length + 1);
        EXPECT_EQ(plugin.GetDecryptSeedInfo(
                      data, data_seed.data(), static_cast<uint32_t>(data_seed.size()), &kind,
                      p.data(), &provider, f.data(), &format, key.data(), &key_length),
                  0);
        // Drops the spare byte, which would otherwise change the Base64 text.
        key.resize(key_length);
        result.rand_key = CA_Base64Encode(key).str();
    }
    plugin.Crypto_Release(data);
    if (request.protection == Protection::kSMBusiness) {
        // The business key: the MD5 of the sorted encrypted parts, Base64, then the salted
        // MD5 of that text, in lowercase hex.
        std::string all;
        for (const auto& [path, sealed] : sealed_parts)  // a std::map: sorted by bytes
            all += sealed;
        // The 16 digest bytes give 24 Base64 characters; the salt is appended and the MD5 of the
        // whole becomes 32 hex digits. The inner digest is a temporary, but lives until the end of
        // this statement.
        result.business_key = Hex(Md5(CA_Base64Encode(Md5(all).data(), 16).str() + request.salt));
        COFD_Encrypt* sm = list.AddEncrypt();
        sm->SetType(3);
        // The business key serves as an ordinary password here, and this entry seals its own
        // extended data but no parts.
        OEC_HANDLE h = NewHandle(plugin, OEC_ALG_PASSWORD, request.aes);
        PutPassword(plugin, h, result.business_key);
        auto sm_ext = std::make_unique<COFD_ExtendedData>();
        sm_ext->Parameters()["MBBlockData"] = request.block_data;
        sm_ext->Parameters()["MBStatus"] = "1";
        sm->SetExtendedData(std::move(sm_ext), sm->GetEncryptDir());
        const std::string sm_sealed = Sealed(plugin, h, sm->GetExtendedData()->Serialise());
        zip->AddEntry(sm->GetExtendedDataLoc(), sm_sealed.data(), sm_sealed.size());
        COFD_EncryptInfo* sm_info = sm->CreateEncryptInfo();
        sm_info->provider = plugin.GetProviderName().str();
        sm_info->seed = CA_Base64Encode(SeedOf(plugin, h)).str();
        sm_info->SetParameter("MBStatus", "1");
        plugin.Crypto_Release(h);
    }
    // Stored unencrypted, since a reader needs it to find the seeds and the paths of the sealed
    // parts.
    const std::string xml = list.Serialise();
    zip->AddEntry("EncryptList.xml", xml.data(), xml.size());
    EXPECT_TRUE(zip->Commit());
    const std::vector<uint8_t> bytes = zip->TakeBuffer();
    result.bytes.assign(bytes.begin(), bytes.end());
    return result;
}

}  // namespace quire_test
