// Protecting plain packages through quire's own plug-in: the request is checked, every part
// is encrypted and opens again to the same bytes with the credential, the source file never
// changes, and a failure at any step leaves the package as it was with nothing written.
#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/protect.h"
#include "src/security/ofd_security.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/oec_test_plugin.h"
#include "tests/support/oec_test_plugin_fixture.h"
#include "tests/support/package_contents.h"
#include "tests/support/paths.h"
#include "tests/support/protected_package.h"

namespace {

// Only the refused session matters here; the other methods are filled in because the interface
// asks for them.
class RefusingProvider : public SecretKeyProvider {
public:
    bool BeginSecretSession() override { return false; }
    void EndSecretSession() override {}
    void GetSecret(CCA_String&, const CCA_String&) override {}
    bool VerifyBlockData(const CCA_String&) override { return true; }
};

// Accepts the block data it is shown and keeps the last one.
class CheckingProvider : public SecretKeyProvider {
public:
    std::string checked;
    bool BeginSecretSession() override { return true; }
    void EndSecretSession() override {}
    void GetSecret(CCA_String&, const CCA_String&) override {}
    // Keeps the text exactly as received, so a test can compare it with what went into the
    // request.
    bool VerifyBlockData(const CCA_String& data) override {
        checked = data.str();
        return true;
    }
};

// A recording host whose provider a test can swap at will. It does not own the provider, which is
// a local of the test, and null stands for a host that has none.
class HostWithProvider : public quire_host::RecordingContext {
public:
    SecretKeyProvider* provider = nullptr;
    SecretKeyProvider* GetSecretKeyProvider() override { return provider; }
};

using quire_test::WriteTempFile;

std::shared_ptr<const QVJson> Json(const std::string& text) {
    return QVJsonFactory::ParseJsonString(text);
}

class ProtectPackage : public quire_test::OecProcessTest<HostWithProvider> {
protected:
    // Opens through the public entry point with credentials given as JSON text; the default is no
    // credential at all. A refused open comes back as null, which the tests use as their sign of a
    // wrong key.
    std::unique_ptr<quire::OFDPackage> Open(const std::string& path,
                                            const std::string& options = "{}") {
        return std::unique_ptr<quire::OFDPackage>(
            quire::OpenFromFile(&context_, CA_UTF8ToWide(path), Json(options)));
    }
    // ProtectToFile needs somewhere to put the random key, so a local takes it and is copied out
    // only when the test asks. The copy happens whatever the result, so check the code before
    // using the key.
    QVErrorCode Protect(quire::OFDPackage& package, const std::string& options,
                        const std::string& out, CCA_String* rand_key = nullptr) {
        CCA_String key;
        const QVErrorCode r =
            quire::ProtectToFile(&context_, &package, Json(options), CA_UTF8ToWide(out), key);
        if (rand_key) *rand_key = key;
        return r;
    }
    // Every part of the plain package reads the same from the reopened protected one, and the
    // protected file holds none of them in the clear.
    void ExpectSameParts(const std::string& plain_path, const std::string& protected_path,
                         quire::OFDPackage& reopened) {
        COFD_Package plain;
        ASSERT_EQ(plain.LoadFromFile(CA_UTF8ToWide(plain_path)), 0);
        // Loaded without a credential, so it lists the names as they are stored. The result is not
        // checked because an encrypted package does not load as a plain one.
        COFD_Package raw;
        raw.LoadFromFile(CA_UTF8ToWide(protected_path));
        const std::vector<std::string> stored = raw.ListParts();
        for (const std::string& part : plain.ListParts()) {
            SCOPED_TRACE(part);
            std::string want, got;
            ASSERT_TRUE(plain.ReadPart(part, want));
            ASSERT_TRUE(reopened.GetOFDPackage()->ReadPart(part, got));
            EXPECT_TRUE(want == got) << "the part differs after decryption";
            // An empty part has no content to hide, so it may keep its own name in the protected
            // file.
            if (!want.empty()) {
                EXPECT_EQ(std::count(stored.begin(), stored.end(), part), 0)
                    << "stored in the clear";
            }
        }
        // The two parts that describe the encryption must be there. This also shows that the
        // stored list was really read, since an empty list would pass the zero counts above.
        EXPECT_NE(std::count(stored.begin(), stored.end(), "OFD_Sec_0.xml"), 0);
        EXPECT_NE(std::count(stored.begin(), stored.end(), "EncryptList.xml"), 0);
    }
    // Returns a value, so it cannot use ASSERT. If the open fails it records that and gives an
    // empty list, which then also fails the caller's comparison.
    std::vector<std::string> PlainContents(const std::string& path) {
        auto plain = Open(path);
        EXPECT_NE(plain, nullptr);
        return plain ? quire_test::PackageContents(*plain) : std::vector<std::string>{};
    }
    void ExpectNoSecretLeaked(const std::vector<std::string>& secrets) {
        for (const std::string& secret : secrets)
            for (const auto& line : context_.LogLines())
                EXPECT_EQ(line.text.find(secret), std::string::npos) << "logged: " << line.text;
    }
};

TEST_F(ProtectPackage, VerifyParamChecksTheCredentialOfTheModeAndTheBlockData) {
    // The key bodies are filler. The cases below still expect success with them, so VerifyParam is
    // tested on finding the files, not on the keys inside.
    const std::string pem =
        WriteTempFile("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "a.pem");
    const std::string pem2 =
        WriteTempFile("-----BEGIN PUBLIC KEY-----\nBBBB\n-----END PUBLIC KEY-----\n", "b.pem");
    const std::string missing = quire_test::TempDir() + "/missing.pem";
    struct Case {
        const char* name;
        IG_SecType type;
        IG_SecMode mode;
        std::string options;
        int result;
        size_t certificates;
    };
    // Certificates is the number of files accepted: an empty name, a missing file and a real one
    // give 1. Block data is JSON text inside a JSON string; leaving it out gives kNoBlockData,
    // while an empty object and broken JSON both give kBadBlockData.
    const Case cases[] = {
        {"password", IG_SecType_TakeAway, IG_SecMode_Password, R"({"Password": "p"})", 0, 0},
        {"empty password", IG_SecType_TakeAway, IG_SecMode_Password, R"({"Password": ""})",
         quire::SecResult::kNoPassword, 0},
        {"no options", IG_SecType_TakeAway, IG_SecMode_Password, "null",
         quire::SecResult::kNoPassword, 0},
        {"two certificates", IG_SecType_TakeAway, IG_SecMode_Certificate,
         R"({"Cert": [")" + pem + R"(", ")" + pem2 + R"("]})", 0, 2},
        {"missing files are skipped", IG_SecType_TakeAway, IG_SecMode_Certificate2,
         R"({"Cert": ["", ")" + missing + R"(", ")" + pem + R"("]})", 0, 1},
        {"only missing files", IG_SecType_TakeAway, IG_SecMode_Certificate,
         R"({"Cert": [")" + missing + R"("]})", quire::SecResult::kNoCertificate, 0},
        {"Cert not an array", IG_SecType_TakeAway, IG_SecMode_Certificate,
         R"({"Cert": ")" + pem + R"("})", quire::SecResult::kNoCertificate, 0},
        {"random key needs nothing", IG_SecType_AuthorityServer, IG_SecMode_RandomKey, "{}", 0, 0},
        {"SM without block data", IG_SecType_SMBusiness, IG_SecMode_RandomKey, "{}",
         quire::SecResult::kNoBlockData, 0},
        {"SM with empty JSON", IG_SecType_SMBusiness, IG_SecMode_RandomKey,
         R"({"MBlockData": "{}"})", quire::SecResult::kBadBlockData, 0},
        {"SM with text that is no JSON", IG_SecType_SMBusiness, IG_SecMode_RandomKey,
         R"({"MBlockData": "{user"})", quire::SecResult::kBadBlockData, 0},
        {"SM with block data", IG_SecType_SMBusiness, IG_SecMode_RandomKey,
         R"({"MBlockData": "{\"user\": \"u1\"}"})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quire::SecEncryptParam param;
        EXPECT_EQ(quire::OFD_Security::VerifyParam(c.type, c.mode, Json(c.options), param),
                  c.result);
        // The certificate count means something only for an accepted request, so refused ones are
        // compared by code alone.
        if (c.result == 0) {
            EXPECT_EQ(param.certificates.size(), c.certificates);
        }
    }
}

TEST_F(ProtectPackage, EveryPackageRoundTripsWithAPasswordAndTheSourceStaysAsItWas) {
    // The sample is protected in any case, so the test still has work to do where the corpus is
    // absent.
    std::vector<std::string> files{quire_test::SamplePath("hello.ofd")};
    if (quire_test::HaveCorpus()) {
        for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir()))
            if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    } else {
        std::cout << "corpus folder " << quire_test::CorpusDir()
                  << " is missing: only the sample is protected\n";
    }
    // A directory iterator gives no fixed order; sorting makes runs comparable.
    std::sort(files.begin(), files.end());
    int protected_count = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        auto plain = Open(path);
        // Files that do not open without a credential, or that are protected already, are passed
        // over rather than failed.
        if (!plain || quire::OFD_Security::GetSecType(plain->GetOFDPackage()) != IG_SecType_None)
            continue;  // not a plain package we open: nothing to protect
        const std::vector<std::string> expected = quire_test::PackageContents(*plain);
        const std::string before = quire_test::ReadFileBytes(path);
        const std::string out = quire_test::TempDir() + "/protected.ofd";
        // The same target name serves each round, so the copy left by the previous file has to go
        // first.
        std::filesystem::remove(out);
        ASSERT_EQ(Protect(*plain, R"({"Password": "round-trip-pass-5"})", out), 0);
        // Closes the source before its bytes are compared and the copy is opened, so nothing held
        // in memory by the first package can help the second.
        plain.reset();
        EXPECT_TRUE(quire_test::ReadFileBytes(path) == before) << "the source changed";
        ++protected_count;

        EXPECT_EQ(Open(out, R"({"Password": "not-it"})"), nullptr);
        auto reopened = Open(out, R"({"Password": "round-trip-pass-5"})");
        ASSERT_NE(reopened, nullptr);
        // The request named neither a type nor a mode: a password on its own gives a take-away
        // package.
        EXPECT_EQ(quire::OFD_Security::GetSecType(reopened->GetOFDPackage()), IG_SecType_TakeAway);
        EXPECT_EQ(quire_test::PackageContents(*reopened), expected);
        ExpectSameParts(path, out, *reopened);
    }
    // Without this the test would pass when the loop skipped every file.
    EXPECT_GT(protected_count, 0);
    std::cout << protected_count << " of " << files.size() << " packages protected\n";
    ExpectNoSecretLeaked({"round-trip-pass-5"});
}

TEST_F(ProtectPackage, EitherOfTwoCertificateHoldersOpensIt) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const quire_test::PemKeyPair sm2 = quire_test::MakeKeyPair("SM2");
    const quire_test::PemKeyPair rsa = quire_test::MakeKeyPair("RSA");
    // Same algorithm as the first holder, so the refusal at the end comes from the key itself and
    // not from an unsupported kind of key.
    const quire_test::PemKeyPair stranger = quire_test::MakeKeyPair("SM2");
    const std::string sm2_pub = WriteTempFile(sm2.public_pem, "sm2.pub.pem");
    const std::string rsa_pub = WriteTempFile(rsa.public_pem, "rsa.pub.pem");
    auto plain = Open(source);
    ASSERT_NE(plain, nullptr);
    const std::vector<std::string> expected = quire_test::PackageContents(*plain);
    const std::string out = quire_test::TempDir() + "/certs.ofd";
    // One request covers both certificates, an SM2 and an RSA one, given as paths of public key
    // files in Cert.
    ASSERT_EQ(Protect(*plain,
                      R"({"Mode": 17, "Cert": [")" + sm2_pub + R"(", ")" + rsa_pub + R"("]})", out),
              0);
    plain.reset();
    for (const auto* key : {&sm2, &rsa}) {
        const std::string key_file = WriteTempFile(key->private_pem, "holder.key.pem");
        // For a certificate the Password option carries the path of the private key file, not a
        // password.
        auto reopened = Open(out, R"({"Password": ")" + key_file + R"("})");
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(quire_test::PackageContents(*reopened), expected);
        ExpectSameParts(source, out, *reopened);
    }
    const std::string other = WriteTempFile(stranger.private_pem, "stranger.key.pem");
    EXPECT_EQ(Open(out, R"({"Password": ")" + other + R"("})"), nullptr);
}

TEST_F(ProtectPackage, ThePermissionsAskedForAreStoredEncryptedWithTheEntry) {
    auto plain = Open(quire_test::SamplePath("hello.ofd"));
    ASSERT_NE(plain, nullptr);
    const std::string out = quire_test::TempDir() + "/permissions.ofd";
    // ExtendData has two halves: Permission, read back below, and a free Parameter whose value is
    // later searched for in the raw file.
    ASSERT_EQ(Protect(*plain, R"({"Password": "perm-pass",
        "ExtendData": {"Permission": {"Printable": false, "PrintCopies": 2},
                       "Parameter": {"owner": "team-a"}}})",
                      out),
              0);
    plain.reset();
    auto reopened = Open(out, R"({"Password": "perm-pass"})");
    ASSERT_NE(reopened, nullptr);
    const auto ext = reopened->GetSecurity()->GetSecExtendToJson(IG_SecType_TakeAway);
    ASSERT_NE(ext, nullptr);
    const auto permission = ext->GetObject("Permission");
    ASSERT_NE(permission, nullptr);
    // Each default is the opposite of the expected value, so a missing entry fails the check. Copy
    // was not part of the request and still reads as true: permissions left out are stored as
    // granted.
    EXPECT_FALSE(permission->GetBool("Printable", true));
    EXPECT_EQ(permission->GetInt("PrintCopies", -1), 2);
    EXPECT_TRUE(permission->GetBool("Copy", false));
    EXPECT_EQ(reopened->GetSecurity()->GetSecParameter(IG_SecType_TakeAway, "encryptType").str(),
              "takeawayfiles");
    // The extended data part is stored encrypted, never in the clear.
    EXPECT_EQ(quire_test::ReadFileBytes(out).find("team-a"), std::string::npos);
}

TEST_F(ProtectPackage, TheDocumentsUnsavedChangesAreEncryptedWithIt) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const std::string before = quire_test::ReadFileBytes(source);
    auto plain = Open(source);
    ASSERT_NE(plain, nullptr);
    IG_Document* document = plain->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    const int pages = document->PageCount();
    // The new page exists only in memory, as nothing is saved before Protect. The protected copy
    // must therefore be made from the open model, not from the file on disk.
    ASSERT_NE(document->InsertPage(-1, 120, 80), nullptr);
    const std::string out = quire_test::TempDir() + "/changed.ofd";
    std::filesystem::remove(out);
    ASSERT_EQ(Protect(*plain, R"({"Password": "changed-pass"})", out), 0);
    plain.reset();
    EXPECT_TRUE(quire_test::ReadFileBytes(source) == before) << "the source changed";
    auto reopened = Open(out, R"({"Password": "changed-pass"})");
    ASSERT_NE(reopened, nullptr);
    IG_Document* protected_document = reopened->LoadDocument(0, -1);
    ASSERT_NE(protected_document, nullptr);
    EXPECT_EQ(protected_document->PageCount(), pages + 1) << "the inserted page was lost";
}

TEST_F(ProtectPackage, ARandomKeyEncryptionGivesTheKeyThatOpensIt) {
    auto plain = Open(quire_test::SamplePath("hello.ofd"));
    ASSERT_NE(plain, nullptr);
    const std::vector<std::string> expected = quire_test::PackageContents(*plain);
    const std::string out = quire_test::TempDir() + "/randkey.ofd";
    CCA_String key;
    // Type 3 with Mode 18 takes no credential. The key is made during protection and handed back
    // through the last argument, and it is the only thing the reopening below supplies.
    ASSERT_EQ(Protect(*plain, R"({"Type": 3, "Mode": 18})", out, &key), 0);
    ASSERT_FALSE(key.IsEmpty());
    plain.reset();
    auto reopened = Open(out, R"({"RandKey": ")" + key.str() + R"("})");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(quire::OFD_Security::GetSecType(reopened->GetOFDPackage()),
              IG_SecType_AuthorityServer);
    EXPECT_EQ(quire_test::PackageContents(*reopened), expected);
    ExpectNoSecretLeaked({key.str()});
}

TEST_F(ProtectPackage, AFaultAtAnyPlugInStepLeavesThePackageAsItWasAndWritesNothing) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const std::string before = quire_test::ReadFileBytes(source);
    const std::string pub =
        WriteTempFile(quire_test::MakeKeyPair("SM2").public_pem, "fault.pub.pem");
    const std::string password = R"({"Password": "fault-pass"})";
    const std::string cert = R"({"Mode": 17, "Cert": [")" + pub + R"("]})";
    const std::string random = R"({"Type": 3, "Mode": 18})";
    // Pairs each plug-in entry point with a request that reaches it, as the certificate call
    // happens only for a certificate. OEC_Decrypt_Data is listed under encryption because a fault
    // there must make protecting fail too.
    const struct {
        const char* entry;
        std::string request;
    } cases[] = {
        {"OEC_Crypto_Init", password},      {"OEC_Encrypt_PutUserPwd", password},
        {"OEC_GetDecryptSeed", password},   {"OEC_InheritSeed", password},
        {"OEC_Encrypt_Data", password},     {"OEC_Decrypt_Data", password},
        {"OEC_Encrypt_PutUserCert", cert},  {"OEC_Encrypt_Data", cert},
        {"OEC_GetDecryptSeedInfo", random}, {"OEC_Encrypt_Data", random},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " " + c.request);
        auto plain = Open(source);
        ASSERT_NE(plain, nullptr);
        const std::vector<std::string> parts = plain->GetOFDPackage()->ListParts();
        const std::string out = quire_test::TempDir() + "/faulted.ofd";
        std::filesystem::remove(out);
        // Clears earlier reports, so the one found after the failure belongs to this round.
        context_.Clear();
        hooks_->SetFault(c.entry, OEC_ERR_CRYPTO);
        EXPECT_NE(Protect(*plain, c.request, out), 0);
        // The fault is lifted before anything is examined, so that it cannot disturb the checks or
        // the second attempt.
        hooks_->SetFault(c.entry, 0);
        EXPECT_FALSE(context_.Reports().empty()) << "the failure was not reported";
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(quire_test::ReadFileBytes(source) == before);
        // Part names, encryption list and security type are compared in the open package, not only
        // on disk: a half-done protection has to be undone in memory as well.
        EXPECT_EQ(plain->GetOFDPackage()->ListParts(), parts);
        EXPECT_EQ(plain->GetOFDPackage()->GetEncryptList(), nullptr);
        EXPECT_EQ(quire::OFD_Security::GetSecType(plain->GetOFDPackage()), IG_SecType_None);
        // The package is still whole and plain: the same request now succeeds.
        ASSERT_EQ(Protect(*plain, c.request, out), 0);
    }
    // The last case is a random key request whose second attempt succeeded, so this file is
    // properly protected and is opened here with no key.
    auto reopened = Open(quire_test::TempDir() + "/faulted.ofd");
    EXPECT_EQ(reopened, nullptr) << "the last copy opened without its key";
}

TEST_F(ProtectPackage, RefusedRequestsChangeNothing) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const std::string out = quire_test::TempDir() + "/refused.ofd";
    auto plain = Open(source);
    ASSERT_NE(plain, nullptr);
    // The host's provider refuses its session: a failure, never a plain success.
    RefusingProvider refusing;
    context_.provider = &refusing;
    // The request itself is valid, so the provider's refusal alone decides the result.
    EXPECT_EQ(Protect(*plain, R"({"Password": "p"})", out), QVError::kCancelled);
    // Without this the requests below could end as cancelled instead of being judged on their own
    // content.
    context_.provider = nullptr;
    // One family of answers, whatever stage refuses: the code returned is the code reported.
    const std::string deep_block_data = R"({"Type": 4, "Mode": 18, "MBlockData": ")" +
                                        std::string(1200, '[') + std::string(1200, ']') + R"("})";
    // Covers missing credentials, types and modes that do not go together, and values of the wrong
    // JSON kind, such as a type given as a string or a certificate given as a number.
    for (const std::string& options :
         {std::string("{}"), std::string(R"({"Type": 2, "Password": "p"})"),
          std::string(R"({"Type": 4, "Password": "p"})"),
          std::string(R"({"Type": 5, "Password": "p"})"),
          std::string(R"({"Mode": 0, "Password": "p"})"), std::string(R"({"Mode": 18})"),
          std::string(R"({"Type": 3, "Password": "p"})"),
          std::string(R"({"Type": "3", "Mode": 18})"), std::string(R"({"Password": ["p"]})"),
          std::string(R"({"Mode": 17, "Cert": [1]})"),
          std::string(R"({"Type": 4, "Mode": 18, "MBlockData": "{\"u\": "})"), deep_block_data}) {
        // The deeply nested request runs to more than 2400 characters, so the trace keeps only its
        // start.
        SCOPED_TRACE(options.substr(0, 60));
        context_.Clear();
        EXPECT_EQ(Protect(*plain, options, out), QVError::kInvalidArgument);
        ASSERT_FALSE(context_.Reports().empty());
        EXPECT_EQ(context_.Reports().back().code, QVError::kInvalidArgument);
    }
    // Its own file is never the target.
    EXPECT_NE(Protect(*plain, R"({"Password": "p"})", source), 0);
    // The refused requests that named a target of their own all used this path, so one check at
    // the end covers them.
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(plain->GetOFDPackage()->GetEncryptList(), nullptr);
}

// A take-away package of one layer takes an outer layer for a new credential, all or
// nothing: the new key seals the entry's seed, which opens with the old one as before.
TEST_F(ProtectPackage, ATakeAwayPackageTakesAnOuterLayerAndNoThird) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    quire_test::ProtectRequest request;
    request.password = "inner-pass";
    // The first layer is built by the test's own helper with the plug-in, so this test does not
    // depend on Protect for its starting point.
    const auto made = quire_test::ProtectPackage(*plugin_, source, request);
    const std::string inner = WriteTempFile(made.bytes, "inner.ofd");
    const std::string out = quire_test::TempDir() + "/outer.ofd";
    const std::string outer_request = R"({"Password": "outer-pass",
        "ExtendData": {"Permission": {"Printable": false}}})";
    // With two layers the options name both credentials: SeedKey opens the outer one, which seals
    // the seed, and Password the inner one, which opens the parts.
    const std::string opening = R"({"SeedKey": "outer-pass", "Password": "inner-pass"})";
    auto opened = Open(inner, R"({"Password": "inner-pass"})");
    ASSERT_NE(opened, nullptr);
    // Points into the opened package and is valid only until that is reset. The seed is copied as
    // text so that later changes can be seen.
    COFD_EncryptInfo* info =
        opened->GetOFDPackage()->GetEncryptList()->GetEncrypt(0)->GetEncryptInfo();
    const std::string seed = info->seed;
    for (const char* entry :
         {"OEC_Encrypt_PutUserPwd", "OEC_GetDecryptSeed", "OEC_Encrypt_Data", "OEC_Decrypt_Data"}) {
        SCOPED_TRACE(entry);
        std::filesystem::remove(out);
        hooks_->SetFault(entry, OEC_ERR_CRYPTO);
        EXPECT_NE(Protect(*opened, outer_request, out), 0);
        hooks_->SetFault(entry, 0);
        EXPECT_FALSE(std::filesystem::exists(out));
        // The outer layer works by changing the existing entry, so after a failure the seed, its
        // flag and its parameter must all read as they did before.
        EXPECT_EQ(info->seed, seed);
        EXPECT_FALSE(info->seed_encrypted);
        EXPECT_TRUE(info->GetParameter("encryptSeed").empty());
    }
    // Uses the package that has just been through four failed attempts, which shows that none of
    // them left it half changed.
    ASSERT_EQ(Protect(*opened, outer_request, out), 0);
    opened.reset();
    EXPECT_TRUE(quire_test::ReadFileBytes(inner) == made.bytes) << "the source changed";

    auto reopened = Open(out, opening);
    ASSERT_NE(reopened, nullptr);
    quire::OFD_Security* security = reopened->GetSecurity();
    EXPECT_EQ(security->GetEncryptLayerNumber(), 2);
    EXPECT_EQ(quire_test::PackageContents(*reopened), PlainContents(source));
    ExpectSameParts(source, out, *reopened);
    // The permission came with the outer request, so the extended data of the outer layer is what
    // a reader gets. The default of true would expose a missing value.
    EXPECT_FALSE(security->GetSecExtendToJson(IG_SecType_TakeAway)
                     ->GetObject("Permission")
                     ->GetBool("Printable", true));
    // Three ways to be one credential short: no outer password, a wrong inner one and a wrong
    // outer one. Neither password is enough alone.
    EXPECT_EQ(Open(out, R"({"Password": "inner-pass"})"), nullptr);
    EXPECT_EQ(Open(out, R"({"SeedKey": "outer-pass", "Password": "not-it"})"), nullptr);
    EXPECT_EQ(Open(out, R"({"SeedKey": "not-it", "Password": "inner-pass"})"), nullptr);
    // Opening reads two layers at most; and only an authority-server package takes an SM
    // entry.
    const std::string again = quire_test::TempDir() + "/third.ofd";
    // The package is open and its credentials were right, so the refusal rests on the two layers
    // it already has.
    EXPECT_EQ(Protect(*reopened, R"({"Password": "third-pass"})", again),
              QVError::kUnsupportedDocument);
    EXPECT_EQ(Protect(*reopened, R"({"Type": 4, "Mode": 18, "MBlockData": "{\"u\": 1}"})", again),
              QVError::kUnsupportedDocument);
    EXPECT_FALSE(std::filesystem::exists(again));
    ExpectNoSecretLeaked({"inner-pass", "outer-pass"});
}

// The tests compare this text with what the provider receives, character for character, so it has
// to travel unchanged and not be parsed and written again.
constexpr const char* kBlockData = R"({"user": "u1", "_curMBData": {"_status": 3}})";

// Uses a JSON writer because the block data is itself JSON and has to be carried as a string, with
// its quotes escaped.
std::string SMRequest() {
    Json::Value request;
    request["Type"] = 4;
    request["Mode"] = 18;
    request["MBlockData"] = kBlockData;
    return Json::writeString(Json::StreamWriterBuilder(), request);
}

TEST_F(ProtectPackage, SMBusinessEncryptionOpensWithTheRandomKeyTheBusinessKeyAndTheHostsCheck) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    auto plain = Open(source);
    ASSERT_NE(plain, nullptr);
    const std::vector<std::string> expected = quire_test::PackageContents(*plain);
    const std::string out = quire_test::TempDir() + "/sm.ofd";
    std::filesystem::remove(out);
    CCA_String key;
    ASSERT_EQ(Protect(*plain, SMRequest(), out, &key), 0);
    ASSERT_FALSE(key.IsEmpty());
    plain.reset();
    {
        // The authority-server entry holds the parts, the SM entry only its extended data.
        COFD_Package raw;
        // Opened without a key, the package still loads far enough to give its encryption list,
        // and it says so with kEncryptedEntry.
        ASSERT_EQ(raw.LoadFromFile(CA_UTF8ToWide(out)), OFD_Load::kEncryptedEntry);
        COFD_EncryptList* list = raw.GetEncryptList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2);
        // Stored types are one less than those in a request: the authority-server request 3 is
        // stored as 2, and the SM request 4 as 3.
        EXPECT_EQ(list->GetEncrypt(0)->GetType(), 2);
        EXPECT_FALSE(list->GetEncrypt(0)->GetEntries().empty());
        EXPECT_EQ(list->GetEncrypt(1)->GetType(), 3);
        EXPECT_TRUE(list->GetEncrypt(1)->GetEntries().empty());
        // The expected value is three characters, a 3, a backslash and a zero, not a 3 followed by
        // a null byte.
        EXPECT_EQ(list->GetEncrypt(1)->GetEncryptInfo()->GetParameter("MBStatus"), "3\\0");
        // The authority-server entry comes first in the list, yet the SM entry beside it decides
        // the type reported for the whole package.
        EXPECT_EQ(quire::OFD_Security::GetSecType(&raw), IG_SecType_SMBusiness);
        // The host's block data travels encrypted.
        EXPECT_EQ(quire_test::ReadFileBytes(out).find("_curMBData"), std::string::npos);
    }
    const std::string opening = R"({"RandKey": ")" + key.str() + R"("})";
    CheckingProvider provider;
    context_.provider = &provider;
    auto reopened = Open(out, opening);
    ASSERT_NE(reopened, nullptr);
    // The provider sees the block data only after decryption, so an exact match also proves that
    // the SM entry's extended data was read back whole.
    EXPECT_EQ(provider.checked, kBlockData);
    EXPECT_EQ(quire::OFD_Security::GetSecType(reopened->GetOFDPackage()), IG_SecType_SMBusiness);
    EXPECT_EQ(quire_test::PackageContents(*reopened), expected);
    ExpectSameParts(source, out, *reopened);
    reopened.reset();
    // Without the host to check the block data, or without the random key, it stays shut.
    EXPECT_EQ(Open(out, "{}"), nullptr);
    // The key is right this time and only the provider is gone, so the refusal below is due to the
    // missing check.
    context_.provider = nullptr;
    EXPECT_EQ(Open(out, opening), nullptr);
    ExpectNoSecretLeaked({key.str()});
}

TEST_F(ProtectPackage, AnAuthorityServerPackageTakesTheSMEntryBesideItsOwn) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    auto plain = Open(source);
    ASSERT_NE(plain, nullptr);
    const std::vector<std::string> expected = quire_test::PackageContents(*plain);
    const std::string first = quire_test::TempDir() + "/authority.ofd";
    const std::string out = quire_test::TempDir() + "/authority-sm.ofd";
    std::filesystem::remove(out);
    CCA_String key;
    ASSERT_EQ(Protect(*plain, R"({"Type": 3, "Mode": 18})", first, &key), 0);
    plain.reset();
    const std::string opening = R"({"RandKey": ")" + key.str() + R"("})";
    auto opened = Open(first, opening);
    ASSERT_NE(opened, nullptr);
    const std::string before = quire_test::ReadFileBytes(first);
    CCA_String given;
    // The package was opened with its random key, and adding the SM entry must not replace it: the
    // key handed back is the old one, and the same opening options serve both files.
    ASSERT_EQ(Protect(*opened, SMRequest(), out, &given), 0);
    EXPECT_EQ(given.str(), key.str()) << "the random key that opens it was not given back";
    opened.reset();
    EXPECT_TRUE(quire_test::ReadFileBytes(first) == before) << "the source changed";
    CheckingProvider provider;
    context_.provider = &provider;
    auto reopened = Open(out, opening);
    ASSERT_NE(reopened, nullptr);
    // Before the second request this was an authority-server package; the added entry changes the
    // type that is reported.
    EXPECT_EQ(quire::OFD_Security::GetSecType(reopened->GetOFDPackage()), IG_SecType_SMBusiness);
    EXPECT_EQ(provider.checked, kBlockData);
    EXPECT_EQ(quire_test::PackageContents(*reopened), expected);
    // One SM entry to a package.
    EXPECT_EQ(Protect(*reopened, SMRequest(), quire_test::TempDir() + "/sm-again.ofd"),
              QVError::kUnsupportedDocument);
}

// An opened authority-server package takes a new random key, all or nothing: the parts stay
// as they are, the new key opens the copy and the old one no longer does.
TEST_F(ProtectPackage, AnAuthorityServerPackageTakesANewRandomKeyAndTheOldOneOpensItNoMore) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const std::string first = quire_test::TempDir() + "/authority-first.ofd";
    const std::string out = quire_test::TempDir() + "/authority-rekeyed.ofd";
    const std::string request = R"({"Type": 3, "Mode": 18})";
    // Filled inside the block below but needed until the end, where it has to be refused and
    // searched for in the log.
    CCA_String old_key;
    {
        auto plain = Open(source);
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(Protect(*plain, request, first, &old_key), 0);
    }
    const std::string before = quire_test::ReadFileBytes(first);
    auto opened = Open(first, R"({"RandKey": ")" + old_key.str() + R"("})");
    ASSERT_NE(opened, nullptr);
    // Stays valid only while the package is open; the seed is copied for the comparison after each
    // fault.
    COFD_EncryptInfo* info =
        opened->GetOFDPackage()->GetEncryptList()->GetEncrypt(0)->GetEncryptInfo();
    const std::string seed = info->seed;
    // The steps of replacing the key, from updating the seed to reading the new one back. A fault
    // at any of them must leave the old seed in place and no file behind.
    for (const char* entry : {"OEC_UpdateDecryptSeed", "OEC_SetDecryptSeedRandKey",
                              "OEC_GetDecryptSeed", "OEC_InheritSeed", "OEC_GetDecryptSeedInfo"}) {
        SCOPED_TRACE(entry);
        std::filesystem::remove(out);
        context_.Clear();
        hooks_->SetFault(entry, OEC_ERR_CRYPTO);
        // Asks for the same thing that made the package. On one already of this type the request
        // changes the key and does not encrypt the parts again.
        EXPECT_NE(Protect(*opened, request, out), 0);
        hooks_->SetFault(entry, 0);
        EXPECT_FALSE(context_.Reports().empty()) << "the failure was not reported";
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(info->seed, seed);
    }
    CCA_String new_key;
    ASSERT_EQ(Protect(*opened, request, out, &new_key), 0);
    ASSERT_FALSE(new_key.IsEmpty());
    EXPECT_NE(new_key.str(), old_key.str());
    opened.reset();
    EXPECT_TRUE(quire_test::ReadFileBytes(first) == before) << "the source changed";

    EXPECT_EQ(Open(out, R"({"RandKey": ")" + old_key.str() + R"("})"), nullptr);
    auto reopened = Open(out, R"({"RandKey": ")" + new_key.str() + R"("})");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(quire::OFD_Security::GetSecType(reopened->GetOFDPackage()),
              IG_SecType_AuthorityServer);
    // Still one layer: the new key replaces the old one, where a second password on a take-away
    // package adds a layer.
    EXPECT_EQ(reopened->GetSecurity()->GetEncryptLayerNumber(), 1);
    EXPECT_EQ(
        reopened->GetSecurity()->GetSecParameter(IG_SecType_AuthorityServer, "encryptType").str(),
        "authorityserver");
    EXPECT_EQ(quire_test::PackageContents(*reopened), PlainContents(source));
    ExpectSameParts(source, out, *reopened);
    // And again: the key it now opens with gives way to a third.
    const std::string third = quire_test::TempDir() + "/authority-third.ofd";
    CCA_String third_key;
    // Starts from the copy that was rekeyed once, so the change has to leave a package that can be
    // changed again.
    ASSERT_EQ(Protect(*reopened, request, third, &third_key), 0);
    EXPECT_EQ(Open(third, R"({"RandKey": ")" + new_key.str() + R"("})"), nullptr);
    EXPECT_NE(Open(third, R"({"RandKey": ")" + third_key.str() + R"("})"), nullptr);
    ExpectNoSecretLeaked({old_key.str(), new_key.str(), third_key.str()});
}

TEST_F(ProtectPackage, AFaultInTheSMPassLeavesThePackageAsItWas) {
    const std::string source = quire_test::SamplePath("hello.ofd");
    const std::string authority = quire_test::TempDir() + "/sm-fault-authority.ofd";
    CCA_String key;
    {
        auto plain = Open(source);
        ASSERT_NE(plain, nullptr);
        std::filesystem::remove(authority);
        ASSERT_EQ(Protect(*plain, R"({"Type": 3, "Mode": 18})", authority, &key), 0);
    }
    const std::string authority_opening = R"({"RandKey": ")" + key.str() + R"("})";
    // Each entry point is called only once the authority-server pass is done: the business
    // key's digests and the SM entry's password.
    const struct {
        const char* entry;
        bool plain_source;
    } cases[] = {
        {"OEC_Digest_Init", true},   {"OEC_Digest_Update", true},
        {"OEC_Digest_Final", true},  {"OEC_Encrypt_PutUserPwd", true},
        {"OEC_Digest_Final", false}, {"OEC_Encrypt_PutUserPwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.plain_source ? " plain" : " authority server"));
        const std::string path = c.plain_source ? source : authority;
        const std::string before = quire_test::ReadFileBytes(path);
        auto package = Open(path, c.plain_source ? "{}" : authority_opening);
        ASSERT_NE(package, nullptr);
        COFD_Package* model = package->GetOFDPackage();
        const std::vector<std::string> parts = model->ListParts();
        // A plain package has no encryption list at all, which counts as zero entries here and in
        // the comparison after the failure.
        const int entries = model->GetEncryptList() ? model->GetEncryptList()->GetCount() : 0;
        const std::string out = quire_test::TempDir() + "/sm-faulted.ofd";
        std::filesystem::remove(out);
        context_.Clear();
        // Opening an authority-server package uses the plug-in too, so the hooks are reset after
        // it, and before the fault is set.
        hooks_->Reset();
        hooks_->SetFault(c.entry, OEC_ERR_CRYPTO);
        EXPECT_NE(Protect(*package, SMRequest(), out), 0);
        hooks_->SetFault(c.entry, 0);
        if (c.plain_source) {
            // The log gives each call with its result. Finding this one with 0 proves that the
            // first pass had finished, so the failure really tests undoing a pass that succeeded.
            EXPECT_NE(hooks_->CallLog().find("OEC_GetDecryptSeedInfo=0"), std::string::npos)
                << "the fault came before the authority-server pass was done";
        }
        EXPECT_FALSE(context_.Reports().empty()) << "the failure was not reported";
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(quire_test::ReadFileBytes(path) == before);
        EXPECT_EQ(model->ListParts(), parts);
        // For a plain source the authority-server entry had been made by the time the fault
        // struck. The count has to drop back to 0, while a package protected earlier keeps the
        // entry it came with.
        EXPECT_EQ(model->GetEncryptList() ? model->GetEncryptList()->GetCount() : 0, entries);
        EXPECT_EQ(quire::OFD_Security::GetSecType(model),
                  c.plain_source ? IG_SecType_None : IG_SecType_AuthorityServer);
        // The package is still whole: the same request now succeeds.
        ASSERT_EQ(Protect(*package, SMRequest(), out), 0);
    }
}

}  // namespace
