// Protected packages open through the same road as plain ones: packages protected here by
// quire's own plug-in (password, certificate, random key, two layers) open with the host's
// credentials from the options or a secret-key provider, fail with the layer's report, and
// leave no secret in a log line or a report and no plug-in handle behind.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_package.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/protection.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/security/document_protector_impl.h"
#include "src/security/ofd_security.h"
#include "src/textpage/tp_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/oec_test_plugin.h"
#include "tests/support/oec_test_plugin_fixture.h"
#include "tests/support/package_contents.h"
#include "tests/support/paths.h"
#include "tests/support/protected_package.h"

namespace {

using quire_test::Protection;

// Hands out the secrets it was given and counts its sessions.
class RecordingProvider : public SecretKeyProvider {
public:
    // Keyed by the names that the open asks for, such as Password, SeedKey, RandKey and
    // KeyPassword.
    std::map<std::string, std::string> secrets;
    // Compared with ended after an open, which shows that each session begun was closed, on
    // failure as well.
    int begun = 0;
    int ended = 0;
    // The host's verdict on the block data of an SM business package; false plays a host that
    // rejects it.
    bool accept_block_data = true;

    bool BeginSecretSession() override {
        ++begun;
        return true;
    }
    void EndSecretSession() override { ++ended; }
    // A name without a secret leaves out as the caller set it, so an empty provider gives no
    // answer and signals no error.
    void GetSecret(CCA_String& out, const CCA_String& name) override {
        auto it = secrets.find(name.str());
        if (it != secrets.end()) out = it->second;
    }
    // Pays no attention to the data it is handed, so a test decides the outcome through the flag
    // alone.
    bool VerifyBlockData(const CCA_String&) override { return accept_block_data; }
};

// Adds a secret-key provider to the recording host, whose log lines and reports the tests read
// back.
class HostWithSecrets : public quire_host::RecordingContext {
public:
    // Not owned, and null means the host has no provider. Tests point it at an object on their own
    // stack, so it must be set again or cleared before an open that follows the end of that
    // object.
    RecordingProvider* provider = nullptr;
    SecretKeyProvider* GetSecretKeyProvider() override { return provider; }
};

using quire_test::WriteTempFile;

// The context, the plug-in and its hooks come from the base class. Most tests protect the plain
// sample with the plug-in, open the result through the public entry points, and compare it with
// the plain package's contents.
class ProtectedOpen : public quire_test::OecProcessTest<HostWithSecrets> {
protected:
    // The base comes first, since it sets up the process the tests run in; only the path of the
    // plain sample is added here.
    void SetUp() override {
        OecProcessTest::SetUp();
        plain_ = quire_test::SamplePath("hello.ofd");
    }

    // Gives null when the open fails; the reasons are then in the context's reports. The default
    // "{}" stands for a host that offers no secrets in its options.
    std::unique_ptr<quire::OFDPackage> OpenFile(const std::string& path,
                                                const std::string& options_json = "{}") {
        return std::unique_ptr<quire::OFDPackage>(quire::OpenFromFile(
            &context_, CA_UTF8ToWide(path), QVJsonFactory::ParseJsonString(options_json)));
    }
    // The reader works on a copy of the bytes and is let go on return, while the tests go on
    // reading the package. The package must therefore not count on its caller to keep the reader.
    std::unique_ptr<quire::OFDPackage> OpenStream(const std::string& bytes,
                                                  const std::string& options_json) {
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
        return std::unique_ptr<quire::OFDPackage>(quire::OpenFromStream(
            &context_, reader.get(), QVJsonFactory::ParseJsonString(options_json)));
    }
    // On failure the list is empty, so a caller that compares two lists should know that one of
    // them has entries. The first test checks this before it uses the list.
    std::vector<std::string> PlainContents(const std::string& path) {
        auto package = OpenFile(path);
        EXPECT_NE(package, nullptr);
        return package ? quire_test::PackageContents(*package) : std::vector<std::string>{};
    }
    // No log line and no report holds any of the secrets.
    void ExpectNoSecretLeaked(const std::vector<std::string>& secrets) {
        // Looks at what the context has recorded since it was last cleared, so it has to run
        // before the next Clear.
        for (const std::string& secret : secrets) {
            // An empty secret would be found at position 0 of every text and fail each line;
            // protections without a random key, for one, may leave theirs empty.
            if (secret.empty()) continue;
            for (const auto& line : context_.LogLines())
                EXPECT_EQ(line.text.find(secret), std::string::npos) << "logged: " << line.text;
            for (const auto& report : context_.Reports())
                EXPECT_EQ(report.message.find(secret), std::string::npos)
                    << "reported: " << report.message;
        }
    }
    // Finds the first report with the code and hands out a copy of it, so clearing the context
    // does no harm to the result. The next hit overwrites that copy: finish with one report before
    // looking for another.
    const quire_host::RecordingContext::Report* FindReport(QVErrorCode code) {
        for (const auto& r : context_.Reports())
            if (r.code == code) {
                last_report_ = r;
                return &last_report_;
            }
        return nullptr;
    }
    std::string plain_;
    // Holds the report that FindReport last returned a pointer to.
    quire_host::RecordingContext::Report last_report_;
};

// Where the right or wrong secrets are put. With kNowhere they are worked out but given to nobody,
// so the open has to do without.
enum class Source { kOptions, kProvider, kNowhere };

// One open and its outcome. A code of 0 means the package opens and message is not used; otherwise
// both the code and the text are checked.
struct OpenCase {
    const char* name;
    Protection protection;
    bool aes;
    Source source;
    bool with_provider;  // a provider is present (empty unless it is the source)
    bool right;          // the secrets given are the right ones
    QVErrorCode code;    // 0: opens
    const char* message;
    bool typed = false;  // a typed password given where key files belong
};

// Missing and wrong passwords share one code and one text. Missing and wrong random keys share a
// code too, but their texts differ. Two layers with a wrong inner password fail just as a single
// password layer does.
const OpenCase kOpenCases[] = {
    {"password from the options", Protection::kPassword, false, Source::kOptions, false, true, 0,
     nullptr},
    {"password from the options beside a provider", Protection::kPassword, false, Source::kOptions,
     true, true, 0, nullptr},
    {"password from the provider", Protection::kPassword, false, Source::kProvider, true, true, 0,
     nullptr},
    {"password, AES records", Protection::kPassword, true, Source::kOptions, false, true, 0,
     nullptr},
    {"wrong password", Protection::kPassword, false, Source::kOptions, true, false, 0x2000019,
     "Invalid or empty password"},
    {"no password anywhere", Protection::kPassword, false, Source::kNowhere, true, false, 0x2000019,
     "Invalid or empty password"},
    {"certificate key file from the options", Protection::kCertificate, false, Source::kOptions,
     false, true, 0, nullptr},
    {"another holder's key file", Protection::kCertificate, false, Source::kOptions, false, false,
     0x2000019, "Invalid or empty password"},
    {"a password where key files belong", Protection::kCertificate, false, Source::kOptions, false,
     false, 0x2000019, "Invalid or empty password", true},
    {"random key from the options", Protection::kRandomKey, false, Source::kOptions, false, true, 0,
     nullptr},
    {"random key from the provider", Protection::kRandomKey, true, Source::kProvider, true, true, 0,
     nullptr},
    {"no random key", Protection::kRandomKey, false, Source::kNowhere, true, false, 0x200001a,
     "Invalid randkey data"},
    {"wrong random key", Protection::kRandomKey, false, Source::kOptions, false, false, 0x200001a,
     "Invalid random private key"},
    {"two layers from the options", Protection::kTwoLayers, false, Source::kOptions, false, true, 0,
     nullptr},
    {"two layers from the provider", Protection::kTwoLayers, true, Source::kProvider, true, true, 0,
     nullptr},
    {"two layers, wrong inner password", Protection::kTwoLayers, false, Source::kOptions, false,
     false, 0x2000019, "Invalid or empty password"},
};

TEST_F(ProtectedOpen, EachProtectionOpensWithItsSecretAndFailsWithItsReport) {
    // Read once from the plain sample. Each protected copy has to give exactly this list, and an
    // empty list would make those comparisons worthless.
    const std::vector<std::string> expected = PlainContents(plain_);
    ASSERT_FALSE(expected.empty());
    // Both key pairs are SM2, so the stranger's file fails because of the key it holds and not
    // because of its kind.
    const quire_test::PemKeyPair holder = quire_test::MakeKeyPair("SM2");
    const quire_test::PemKeyPair stranger = quire_test::MakeKeyPair("SM2");
    // For a certificate layer the Password secret is the path of a key file and not the key's
    // text, so the keys have to lie on disk.
    const std::string holder_key = WriteTempFile(holder.private_pem, "holder.pem");
    const std::string stranger_key = WriteTempFile(stranger.private_pem, "stranger.pem");
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        quire_test::ProtectRequest request;
        request.protection = c.protection;
        request.aes = c.aes;
        request.password = "inner-pass-8317";
        request.seed_key = "seed-key-5521";
        request.public_pem = holder.public_pem;
        const quire_test::Protected made = quire_test::ProtectPackage(*plugin_, plain_, request);
        ASSERT_FALSE(made.bytes.empty());
        // Checked before opening: if the root's markup could be read in the package, a successful
        // open would prove nothing about decryption.
        ASSERT_EQ(made.bytes.find("<ofd:DocRoot>"), std::string::npos) << "stored in the clear";

        // The secrets by name, right or wrong as the case asks.
        std::map<std::string, std::string> secrets;
        // The name a secret goes by depends on the protection: Password serves a password and a
        // key file path alike, RandKey a random key, and SeedKey the outer of two layers.
        switch (c.protection) {
            case Protection::kPassword:
                secrets["Password"] = c.right ? request.password : "not-the-password";
                break;
            case Protection::kCertificate:
                // Three ways to fill the same secret: a password typed where a path belongs, the
                // holder's file, or the stranger's file.
                secrets["Password"] = c.typed   ? "typed-pass-3391"
                                      : c.right ? holder_key
                                                : stranger_key;
                break;
            case Protection::kRandomKey:
                secrets["RandKey"] =
                    c.right ? made.rand_key : "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=";
                break;
            case Protection::kTwoLayers:
                // The seed key is right in either case, so a failure of two layers comes from the
                // inner password alone.
                secrets["SeedKey"] = request.seed_key;
                secrets["Password"] = c.right ? request.password : "not-the-password";
                break;
            case Protection::kSMBusiness:  // opened by its own test below
                break;
        }
        QVJson options = QVJson::MakeObject();
        RecordingProvider provider;
        // The options get the secrets only when they are the source. In the kNowhere cases the map
        // is filled but neither side receives it.
        if (c.source == Source::kOptions)
            for (const auto& [name, value] : secrets)
                options.SetString(name, value);
        if (c.source == Source::kProvider) provider.secrets = secrets;
        // A provider beside the options holds only wrong secrets: the options must win.
        if (c.source == Source::kOptions && c.with_provider)
            for (const auto& [name, value] : secrets)
                provider.secrets[name] = "wrong";
        // Set for each case anew, as the provider of the round before no longer exists.
        context_.provider = c.with_provider ? &provider : nullptr;
        // Drops the records of earlier rounds, so that the reports and log lines below belong to
        // this case alone.
        context_.Clear();

        const std::string path = WriteTempFile(made.bytes, "protected.ofd");
        auto package = OpenFile(path, options.ToString().str());
        if (c.code == 0) {
            ASSERT_NE(package, nullptr)
                << (context_.Reports().empty() ? std::string("no report")
                                               : context_.Reports().back().message);
            ASSERT_NE(package->GetSecurity(), nullptr);
            EXPECT_EQ(quire_test::PackageContents(*package), expected);
            // The same bytes are opened as a stream while the first package is still open. The two
            // must not share a security object, or closing one would pull it from under the other.
            auto streamed = OpenStream(made.bytes, options.ToString().str());
            ASSERT_NE(streamed, nullptr);
            EXPECT_EQ(quire_test::PackageContents(*streamed), expected);
            EXPECT_NE(streamed->GetSecurity(), package->GetSecurity())
                << "two packages share one security object";
        } else {
            EXPECT_EQ(package, nullptr);
            // The layer's own report is looked up by its code; the general failure is a second
            // report, checked further down.
            const auto* report = FindReport(c.code);
            ASSERT_NE(report, nullptr) << "no report " << std::hex << c.code;
            // Some of these reports are JSON with details of the package and others are bare text,
            // and the first character tells which. The JSON has to carry the document's identifier
            // and company besides the message.
            if (report->message.front() == '{') {
                auto json = QVJsonFactory::ParseJsonString(report->message);
                ASSERT_NE(json, nullptr) << report->message;
                EXPECT_EQ(json->GetString("ErrorMessage", "").str(), c.message);
                EXPECT_EQ(json->GetString("DocGUID", "").str(), "a1b2c3");
                EXPECT_EQ(json->GetString("Company", "").str(), "quire");
            } else {
                EXPECT_EQ(report->message, c.message);
            }
            // A failed layer gives two reports: its own with the reason, and 0x200000e for the
            // open as a whole.
            EXPECT_NE(FindReport(0x200000e), nullptr) << "the open did not fail";
            // A failed open must not leave a security object behind in the context, where a later
            // open could come upon it.
            EXPECT_EQ(quire::OFD_Security::GetSecurity(&context_), nullptr);
        }
        package.reset();
        // Compared after the package is gone, so a session that the package itself held open would
        // also have been closed by now.
        EXPECT_EQ(provider.begun, provider.ended) << "a secret session was left open";
        // The provider is asked to begin a session even if the options already hold the secret.
        if (c.with_provider) {
            EXPECT_GE(provider.begun, 1);
        }
        // The slice of the key starts at character 40, past the PEM header line, so it is key text
        // and not the fixed words that any PEM file begins with.
        std::vector<std::string> leaked{request.password, request.seed_key, made.rand_key,
                                        holder.private_pem.substr(40, 40)};
        // The values actually given count as secrets too, so a wrong password, a typed one and the
        // path of a key file must not show up either.
        for (const auto& [name, value] : secrets)
            leaked.push_back(value);
        ExpectNoSecretLeaked(leaked);
    }
}

TEST_F(ProtectedOpen, AnEncryptedKeyFileOpensWithItsKeyPasswordAndNeverReachesThePluginLocked) {
    const quire_test::PemKeyPair holder = quire_test::MakeKeyPair("SM2");
    quire_test::ProtectRequest request;
    request.protection = Protection::kCertificate;
    request.public_pem = holder.public_pem;
    const quire_test::Protected made = quire_test::ProtectPackage(*plugin_, plain_, request);
    ASSERT_FALSE(made.bytes.empty());
    const std::string path = WriteTempFile(made.bytes, "for-holder.ofd");
    const std::string phrase = "key-phrase-7731";
    // The same private key is stored twice, once encrypted under the phrase and once open, so the
    // cases differ only in the lock.
    const std::string locked =
        WriteTempFile(quire_test::EncryptedPrivatePem(holder.private_pem, phrase), "locked.pem");
    const std::string open_key = WriteTempFile(holder.private_pem, "open.pem");
    const std::vector<std::string> expected = PlainContents(plain_);
    // Each case sets which key file is named, what key password is offered and by whom. The last
    // field is the log text expected on failure, or null if the package opens.
    struct Case {
        const char* name;
        std::string key_file;
        const char* key_password;  // null: none in the options
        bool from_provider;
        const char* logged;  // null: it opens
    } cases[] = {
        {"right key password", locked, "key-phrase-7731", false, nullptr},
        {"key password from the provider", locked, "key-phrase-7731", true, nullptr},
        {"no key password", locked, nullptr, false,
         "key file 1 is encrypted and no key password was given"},
        {"wrong key password", locked, "not-the-phrase", false,
         "the key password does not open key file 1"},
        {"an unencrypted key ignores the key password", open_key, "key-phrase-7731", false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVJson options = QVJson::MakeObject();
        // The key file's path travels as Password and the phrase that unlocks it as KeyPassword,
        // so the two cannot be mixed up.
        options.SetString("Password", c.key_file);
        RecordingProvider provider;
        // The key password goes to one side only, so an open that succeeds shows that this side
        // was asked.
        if (c.key_password && c.from_provider) provider.secrets["KeyPassword"] = c.key_password;
        if (c.key_password && !c.from_provider) options.SetString("KeyPassword", c.key_password);
        // The provider is present in each round but mostly empty. A missing key password is thus
        // one that the provider does not know, and not the lack of a provider.
        context_.provider = &provider;
        context_.Clear();
        auto package = OpenFile(path, options.ToString().str());
        if (!c.logged) {
            ASSERT_NE(package, nullptr);
            EXPECT_EQ(quire_test::PackageContents(*package), expected);
        } else {
            // The report has the same code with no key password and with a wrong one; only the log
            // line tells them apart. It names the file by its number, not by its path.
            EXPECT_EQ(package, nullptr);
            EXPECT_TRUE(context_.Logged(c.logged));
            EXPECT_NE(FindReport(0x2000019), nullptr);
        }
        package.reset();
        // The provider ends with this round, so the pointer is cleared before something else can
        // use it.
        context_.provider = nullptr;
        ExpectNoSecretLeaked({phrase, "not-the-phrase", holder.private_pem.substr(40, 40)});
    }
}

// The older password envelope: AES-128-ECB under the MD5 of the password around a whole
// package, which opening reads again from the decrypted bytes.
std::string Envelope(const std::string& inner, const std::string& password) {
    // A copy, since the padding is appended to it before it is encrypted.
    std::string plain = inner;
    // PKCS#7 padding by hand, from 1 to 16 bytes that each hold the count: 30 bytes get two bytes
    // of 2, and 32 bytes get a whole block of 16. There is always something to strip.
    const size_t pad = 16 - plain.size() % 16;
    plain.append(pad, static_cast<char>(pad));
    unsigned char key[16];
    unsigned int n = 0;
    // An MD5 digest has 16 bytes, just what an AES-128 key needs, so it is used as it is.
    EVP_Digest(password.data(), password.size(), key, &n, EVP_md5(), nullptr);
    std::vector<uint8_t> sealed(plain.size() + 16);
    int a = 0, b = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    // The text is already padded, so OpenSSL must not add a second block of padding.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, sealed.data(), &a, reinterpret_cast<const uint8_t*>(plain.data()),
                      static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, sealed.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    sealed.resize(static_cast<size_t>(a + b));
    // The result is a zip of two parts: a small XML that marks the package as an envelope, and the
    // encrypted inner package as _Content.dat.
    auto zip = CCA_ZipWriter::CreateForMemory();
    const std::string xml =
        "<Envelope><Password><DecryptSeed>x</DecryptSeed></Password></Envelope>";
    zip->AddEntry("Envelope.xml", xml.data(), xml.size());
    zip->AddEntry("_Content.dat", sealed.data(), sealed.size());
    EXPECT_TRUE(zip->Commit());
    // The buffer is taken after Commit, once the archive is complete.
    const std::vector<uint8_t> bytes = zip->TakeBuffer();
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(ProtectedOpen, AnEnvelopeOpensFromItsInnerPackageWithThePassword) {
    const std::string path =
        WriteTempFile(Envelope(quire_test::ReadFileBytes(plain_), "envelope-pass"), "envelope.ofd");
    {
        // Loading alone recognises the envelope without a password and says so through its return
        // code. The block closes the probe before the real open.
        COFD_Package probe;
        ASSERT_EQ(probe.LoadFromFile(CA_UTF8ToWide(path)), OFD_Load::kEnvelope);
        EXPECT_EQ(quire::OFD_Security::GetSecType(&probe), IG_SecType_Envelope);
    }
    auto package = OpenFile(path, R"({"Password": "envelope-pass"})");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(quire_test::PackageContents(*package), PlainContents(plain_));
    // The content comes from decrypted bytes in memory, but the package still names the envelope's
    // file, which is why saving has to be guarded below.
    EXPECT_EQ(CA_WideToUTF8(package->GetOFDPackage()->GetFilePath()).str(), path);
    // Saving over the envelope would put its content there in the clear: refused, file kept.
    const std::string before = quire_test::ReadFileBytes(path);
    package->GetOFDPackage()->SetModified(1);
    // The package was marked as modified first, so there is something to save and the refusal is a
    // real one.
    EXPECT_FALSE(package->GetOFDPackage()->FlushToPackage());
    EXPECT_EQ(quire_test::ReadFileBytes(path), before);
    package.reset();
    context_.Clear();
    EXPECT_EQ(OpenFile(path, R"({"Password": "not-envelope"})"), nullptr);
    // An envelope has its own code for a wrong password, 0x200001b, where the layered packages use
    // 0x2000019.
    const auto* report = FindReport(0x200001b);
    ASSERT_NE(report, nullptr);
    EXPECT_NE(report->message.find("Invalid password or random private key"), std::string::npos);
    ExpectNoSecretLeaked({"envelope-pass", "not-envelope"});
}

// The package's entries packed anew, each after change has seen its bytes; an entry for which
// change returns false is left out.
std::string Repacked(
    const std::string& package,
    const std::function<bool(const std::string& name, std::string& bytes)>& change) {
    // The archive gets its own copy of the bytes, so the package passed in stays as it was.
    auto archive = CCA_ZipArchive::OpenMemory(std::vector<uint8_t>(package.begin(), package.end()));
    EXPECT_NE(archive, nullptr);
    // The failed expectation does not stop the function, so it has to leave here before it uses
    // the archive.
    if (!archive) return {};
    auto zip = CCA_ZipWriter::CreateForMemory();
    // Entries are written in the order they are found, so the new package differs from the old one
    // only where change says so.
    for (int i = 0; i < archive->GetEntryCount(); ++i) {
        std::string bytes;
        EXPECT_TRUE(archive->ReadEntry(i, bytes));
        const std::string name(archive->GetEntry(i).name);
        // The callback may edit bytes in place, and its answer decides whether the entry is
        // written. Both what it changed and what it left alone go through this one call.
        if (change(name, bytes)) zip->AddEntry(name.c_str(), bytes.data(), bytes.size());
    }
    EXPECT_TRUE(zip->Commit());
    const std::vector<uint8_t> bytes = zip->TakeBuffer();
    return std::string(bytes.begin(), bytes.end());
}

// The package with one entry's bytes changed by damage (null: the entry left out).
std::string Damaged(const std::string& package, const std::string& entry,
                    std::string (*damage)(const std::string&)) {
    // Guards against a test that does nothing: if the entry's name were misspelled, the package
    // would come back undamaged and the error would surface far from its cause.
    bool found = false;
    std::string out = Repacked(package, [&](const std::string& name, std::string& bytes) {
        // Other entries pass through untouched.
        if (name != entry) return true;
        found = true;
        if (damage) bytes = damage(bytes);
        // With no damage function the answer is false, and Repacked then leaves the entry out.
        return damage != nullptr;
    });
    EXPECT_TRUE(found) << entry;
    return out;
}

TEST_F(ProtectedOpen, ADamagedPackageOpenedWithTheRightPasswordSaysItIsDamaged) {
    quire_test::ProtectRequest request;
    request.password = "inner-pass-8317";
    const quire_test::Protected made = quire_test::ProtectPackage(*plugin_, plain_, request);
    ASSERT_FALSE(made.bytes.empty());
    // These are the names of the encrypted parts as stored in the protected package, under
    // Encrypt_0, and not the names they have after opening.
    const std::string document = "Encrypt_0/Doc_0/Document.xml";
    const std::string page = "Encrypt_0/Doc_0/Pages/Page_0/Content.xml";
    struct Case {
        const char* what;
        std::string entry;
        std::string (*damage)(const std::string&);
    };
    // The three kinds of damage: changed bytes of the same length, too few bytes, and no entry at
    // all. The XOR with a value other than zero makes sure that the byte really changes.
    const Case cases[] = {
        {"a byte of a record changed", document,
         [](const std::string& b) {
             std::string d = b;
             d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x5A);
             return d;
         }},
        {"a record cut short", document,
         [](const std::string& b) { return b.substr(0, b.size() / 2); }},
        {"an encrypted part missing", page, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTempFile(Damaged(made.bytes, c.entry, c.damage), "d.ofd");
        context_.Clear();
        EXPECT_EQ(OpenFile(path, R"({"Password": "inner-pass-8317"})"), nullptr);
        // The password opens the layer, so the user must not be told to try another one.
        EXPECT_EQ(FindReport(0x2000019), nullptr) << "a damaged package blamed on the password";
        const auto* report = FindReport(0x200000e);
        ASSERT_NE(report, nullptr);
        // The first report is the one with the details; its message names the stored entry that
        // could not be read.
        auto json = QVJsonFactory::ParseJsonString(context_.Reports().front().message);
        ASSERT_NE(json, nullptr) << context_.Reports().front().message;
        EXPECT_EQ(json->GetString("ErrorMessage", "").str(),
                  "Damaged package: " + c.entry + " is missing or cannot be decrypted");
        // The wrong password is still told apart from the damage.
        context_.Clear();
        // The same damaged file with a wrong password gives the password's code, so the password
        // is judged before the parts are.
        EXPECT_EQ(OpenFile(path, R"({"Password": "not-the-password"})"), nullptr);
        EXPECT_NE(FindReport(0x2000019), nullptr);
        EXPECT_EQ(quire::OFD_Security::GetSecurity(&context_), nullptr);
    }
    // An envelope whose content is not whole blocks is damaged whatever the password.
    std::string envelope = Envelope(quire_test::ReadFileBytes(plain_), "envelope-pass");
    // The content was a whole number of 16-byte blocks. Without its last 5 bytes it ends in a
    // block of 11, which no key can decrypt, so the length alone shows the damage.
    envelope = Damaged(envelope, "_Content.dat",
                       [](const std::string& b) { return b.substr(0, b.size() - 5); });
    context_.Clear();
    EXPECT_EQ(OpenFile(WriteTempFile(envelope, "e.ofd"), R"({"Password": "envelope-pass"})"),
              nullptr);
    ASSERT_FALSE(context_.Reports().empty());
    EXPECT_NE(context_.Reports().front().message.find(
                  "Damaged package: _Content.dat is missing or cannot be decrypted"),
              std::string::npos)
        << context_.Reports().front().message;
    ExpectNoSecretLeaked({"inner-pass-8317", "envelope-pass", "not-the-password"});
}

TEST_F(ProtectedOpen, CorpusFilesOpenAsPlainAndAProtectedCopyReadsTheSame) {
    QUIRE_REQUIRE_CORPUS();
    // Each file is first opened as it is and then in a protected copy, and the two lists of
    // contents have to be the same.
    for (const char* name : {"crypto-hello.ofd", "crypto-hello-integrity.ofd"}) {
        SCOPED_TRACE(name);
        const std::string path = quire_test::CorpusDir() + "/" + name;
        context_.Clear();
        const std::vector<std::string> plain = PlainContents(path);
        // Neither is encrypted; the integrity file's checks are not what opening verifies.
        EXPECT_TRUE(context_.Reports().empty());
        // Demands more than two entries, so that the comparison below does not rest on a nearly
        // empty list.
        ASSERT_EQ(plain.size() > 2, true);
        quire_test::ProtectRequest request;
        request.password = "corpus-pass-77";
        const auto made = quire_test::ProtectPackage(*plugin_, path, request);
        auto package =
            OpenFile(WriteTempFile(made.bytes, "corpus.ofd"), R"({"Password": "corpus-pass-77"})");
        ASSERT_NE(package, nullptr);
        EXPECT_EQ(quire_test::PackageContents(*package), plain);
    }
}

TEST_F(ProtectedOpen, ParametersAndPermissionsAreReadChangedAndKeptEncrypted) {
    quire_test::ProtectRequest request;
    request.password = "params-pass-1";
    const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
    const std::string options = R"({"Password": "params-pass-1"})";
    // The changes are saved under a new name and checked from that file after the first package is
    // closed.
    const std::string saved = quire_test::TempDir() + "/saved.ofd";
    {
        auto package = OpenFile(WriteTempFile(made.bytes, "params.ofd"), options);
        ASSERT_NE(package, nullptr);
        quire::OFD_Security* security = package->GetSecurity();
        ASSERT_NE(security, nullptr);
        EXPECT_EQ(security->GetSecType(), IG_SecType_TakeAway);
        EXPECT_EQ(security->GetSecMode(), IG_SecMode_Password);
        EXPECT_EQ(security->GetEncryptLayerNumber(), 1);
        // One password layer has no encrypted seed, so no seed key is needed; the two-layer test
        // below expects the opposite.
        EXPECT_FALSE(security->NeedDecryptSeed());
        EXPECT_FALSE(security->GetSecSeed(IG_SecType_TakeAway).IsEmpty());
        // An abstract exists only for a type the package has an entry of. For the others the
        // answer is empty.
        EXPECT_FALSE(security->GetSecAbstract(IG_SecType_TakeAway, IG_SecAlg_SM3).IsEmpty());
        EXPECT_TRUE(security->GetSecAbstract(IG_SecType_Envelope, IG_SecAlg_SM3).IsEmpty());

        // Kept as the state before the changes; later steps compare against it.
        auto params = security->GetSecParameter(IG_SecType_TakeAway);
        EXPECT_EQ(params->GetString("encryptType", "").str(), "takeawayfiles");
        EXPECT_EQ(params->GetString("DocGUID", "").str(), "a1b2c3");
        // A type without an entry gives an empty object and not null, so its size can be read
        // directly.
        EXPECT_EQ(security->GetSecParameter(IG_SecType_AuthorityServer)->Size(), 0)
            << "no entry of that type";

        // Refusals change nothing.
        struct Refusal {
            // The first three pairs name a type this package has no entry of. The last three name
            // parameters that opening the package depends on.
            IG_SecType type;
            const char* name;
        } refusals[] = {
            {IG_SecType_Envelope, "Note"},        {IG_SecType_BlockEncrypt, "Note"},
            {IG_SecType_AuthorityServer, "Note"}, {IG_SecType_TakeAway, "encryptType"},
            {IG_SecType_TakeAway, "encryptSeed"}, {IG_SecType_TakeAway, "providerName"}};
        // Each refusal is tried on the package with a single name and on the security object with
        // a JSON object, as both ways must keep the same rule.
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.name);
            EXPECT_FALSE(package->SetSecParameter(r.type, r.name, "x"));
            EXPECT_FALSE(security->SetSecParameter(
                r.type,
                QVJsonFactory::ParseJsonString(std::string("{\"") + r.name + "\": \"x\"}")));
        }
        EXPECT_FALSE(package->RemoveSecParameter(IG_SecType_TakeAway, "encryptType"));
        // Compares the contents with the state read at the start, which shows that no refused call
        // left a partial change.
        EXPECT_EQ(*security->GetSecParameter(IG_SecType_TakeAway), *params);

        // One by name, through the package and the document.
        EXPECT_TRUE(package->SetSecParameter(IG_SecType_TakeAway, "Note", "kept"));
        EXPECT_EQ(package->GetSecParameter(IG_SecType_TakeAway, "Note"), "kept");
        EXPECT_TRUE(package->RemoveSecParameter(IG_SecType_TakeAway, "Note"));
        EXPECT_TRUE(package->GetSecParameter(IG_SecType_TakeAway, "Note").IsEmpty());
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        // Equal to the first state again, as the note was added and then removed. The document
        // shows the same parameters as the package does.
        EXPECT_EQ(*document->SecProperty(IG_SecType_TakeAway), *params);

        // The whole set: key-bearing names repeated as they are, everything else replaced
        // except what a clear keeps ("company").
        EXPECT_TRUE(document->SetSecProperty(
            IG_SecType_TakeAway,
            QVJsonFactory::ParseJsonString(R"({"encryptType": "takeawayfiles", "Owner": "ops"})")));
        // The new set repeats encryptType with the value it already has, and that is accepted,
        // although a different value was refused above. Owner is added, company stays without
        // being named, and DocGUID goes because it was left out.
        auto now = security->GetSecParameter(IG_SecType_TakeAway);
        EXPECT_EQ(now->GetString("Owner", "").str(), "ops");
        EXPECT_EQ(now->GetString("company", "").str(), "quire");
        EXPECT_EQ(now->GetString("encryptType", "").str(), "takeawayfiles");
        EXPECT_FALSE(now->HasKey("DocGUID"));

        // Permissions: one member changes one permission; watermarks are replaced whole.
        auto ext = document->SecExtendProperty(IG_SecType_TakeAway);
        ASSERT_NE(ext, nullptr);
        // The default passed is the opposite of what is expected, so the value must really be
        // stored.
        EXPECT_FALSE(ext->GetObject("Permission")->GetBool("Printable", true));
        EXPECT_EQ(ext->GetObject("Parameter")->GetString("MBStatus", "").str(), "1");
        EXPECT_FALSE(ext->HasKey("Watermark"));
        // Three watermarks are set first so that the two given next can show replacement: a merge
        // would leave more than two.
        const char* three = R"({"Watermark": [{"Type": "text", "Parameter": []},
            {"Type": "text", "Parameter": []}, {"Type": "text", "Parameter": []}]})";
        EXPECT_TRUE(security->SetSecExtendFromJson(IG_SecType_TakeAway,
                                                   QVJsonFactory::ParseJsonString(three)));
        EXPECT_TRUE(
            document->SetSecExtendProperty(IG_SecType_TakeAway, QVJsonFactory::ParseJsonString(R"({
                "Permission": {"Printable": true, "PrintCopies": 3},
                "Watermark": [{"Type": "text", "Parameter": [{"Type": "string", "Name":
                    "content", "Value": "机密", "AttrValue": ""}]}, {"Type": "image"}]})")));
        EXPECT_FALSE(security->SetSecExtendFromJson(IG_SecType_Envelope,
                                                    QVJsonFactory::ParseJsonString("{}")));
        // Read again, because the object fetched before was made from the old state.
        ext = security->GetSecExtendToJson(IG_SecType_TakeAway);
        auto permission = ext->GetObject("Permission");
        EXPECT_TRUE(permission->GetBool("Printable", false));
        EXPECT_EQ(permission->GetInt("PrintCopies", 0), 3);
        // Copy was not named in the change and must keep its old value. The default is false, so
        // true can only come from the stored data.
        EXPECT_TRUE(permission->GetBool("Copy", false)) << "an absent member changed";
        auto watermarks = ext->GetArray("Watermark");
        ASSERT_NE(watermarks, nullptr);
        ASSERT_EQ(watermarks->Size(), 2);
        EXPECT_EQ(watermarks->At(0)->GetArray("Parameter")->At(0)->GetString("Value", "").str(),
                  "机密");
        EXPECT_TRUE(package->GetOFDPackage()->GetReadOnly() == 0);
        package->GetOFDPackage()->SetFilePath(CA_UTF8ToWide(saved));
        // The path was changed just before, so this writes a new file and leaves the first one
        // alone.
        ASSERT_TRUE(package->FlushToPackage());
    }
    // Saved, the changes stay encrypted and open again with the same password.
    const std::string bytes = quire_test::ReadFileBytes(saved);
    // The name of a permission that was just changed is a good mark: found in the raw bytes, it
    // would show the extended data unencrypted.
    EXPECT_EQ(bytes.find("PrintCopies"), std::string::npos) << "the extended data is in the clear";
    {
        // Loaded without a secret, so the list shows what anyone can see: the encryption list, one
        // security part and the names below Encrypt_0.
        COFD_Package written;
        ASSERT_EQ(written.LoadFromFile(CA_UTF8ToWide(saved)), OFD_Load::kEncryptedEntry);
        for (const std::string& part : written.ListParts())
            EXPECT_TRUE(part == "EncryptList.xml" || part == "OFD_Sec_0.xml" ||
                        part.rfind("Encrypt_0/", 0) == 0)
                << part << " is stored in the clear";
    }
    // The second open uses the password from before the save, and the changed values have to come
    // back from the file.
    auto again = OpenFile(saved, options);
    ASSERT_NE(again, nullptr);
    quire::OFD_Security* security = again->GetSecurity();
    EXPECT_EQ(security->GetSecParameter(IG_SecType_TakeAway, "Owner"), "ops");
    EXPECT_EQ(security->GetSecExtendToJson(IG_SecType_TakeAway)
                  ->GetObject("Permission")
                  ->GetInt("PrintCopies", 0),
              3);
}

TEST_F(ProtectedOpen, ADecryptedCopyOpensAsAPlainPackage) {
    quire_test::ProtectRequest request;
    // Two layers are the harder case: the copy must have lost both.
    request.protection = Protection::kTwoLayers;
    request.password = "copy-pass";
    request.seed_key = "copy-seed-key";
    const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
    auto package = OpenFile(WriteTempFile(made.bytes, "copy.ofd"),
                            R"({"SeedKey": "copy-seed-key", "Password": "copy-pass"})");
    ASSERT_NE(package, nullptr);
    quire::OFD_Security* security = package->GetSecurity();
    EXPECT_EQ(security->GetEncryptLayerNumber(), 2);
    // The seed is itself encrypted, so a seed key is needed besides the password. This stays true
    // after a successful open.
    EXPECT_TRUE(security->NeedDecryptSeed());
    auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
    ASSERT_NE(document, nullptr);
    // Without a writer, or without a document, the call gives -1.
    EXPECT_EQ(security->DecryptToFile(document, nullptr, nullptr), -1);
    EXPECT_EQ(security->DecryptToFile(nullptr, nullptr, nullptr), -1);
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    ASSERT_EQ(security->DecryptToFile(document, writer.get(), nullptr), 0);
    // The bytes are copied out, since they belong to the writer.
    const std::string copy(reinterpret_cast<const char*>(writer->GetBuffer()),
                           static_cast<size_t>(writer->GetLength()));
    // The copy is loaded directly first: the return code 0 marks a plain package, where an
    // encrypted one gives kEncryptedEntry.
    COFD_Package probe;
    ASSERT_EQ(probe.LoadFromStream(
                  ICA_StreamReader::CreateMemoryStreamReaderCopy(copy.data(), copy.size()), 1),
              0);
    EXPECT_EQ(probe.GetEncryptList(), nullptr);
    for (const std::string& part : probe.ListParts())
        EXPECT_EQ(part.find("Encrypt"), std::string::npos) << part;
    // Opened with no options at all, so the content must be readable without a secret.
    auto plain = OpenFile(WriteTempFile(copy, "plain-copy.ofd"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(quire_test::PackageContents(*plain), PlainContents(plain_));
}

// Encryption list entries of each model type tell the package's kind; only take-away and
// authority-server entries open.
TEST_F(ProtectedOpen, TheKindComesFromTheFirstEntryAndUnreadKindsFailPlainly) {
    // The fourth list begins with a Type 0 entry just like the first, yet counts as SM business,
    // because a Type 3 entry follows it. An unknown number gives no kind at all.
    struct KindCase {
        const char* list;
        IG_SecType type;
    } cases[] = {
        {R"(<ofd:Encrypt ID="0" Type="0"/>)", IG_SecType_TakeAway},
        {R"(<ofd:Encrypt ID="0" Type="1"/>)", IG_SecType_BlockEncrypt},
        {R"(<ofd:Encrypt ID="0" Type="2"/>)", IG_SecType_AuthorityServer},
        {R"(<ofd:Encrypt ID="0" Type="0"/><ofd:Encrypt ID="1" Type="3"/>)", IG_SecType_SMBusiness},
        {R"(<ofd:Encrypt ID="0" Type="7"/>)", IG_SecType_None},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string list =
            std::string(R"(<ofd:EncryptList xmlns:ofd="http://www.ofdspec.org/2016">)") + c.list +
            "</ofd:EncryptList>";
        const std::string path = quire_test::TempDir() + "/kind.ofd";
        ASSERT_TRUE(quire_test::WriteZip(path, {{"EncryptList.xml", list}}));
        COFD_Package package;
        // The archive holds nothing but the list, and that is enough for loading to see an
        // encrypted package and for its kind to be told.
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(path)), OFD_Load::kEncryptedEntry);
        EXPECT_EQ(quire::OFD_Security::GetSecType(&package), c.type);
        context_.Clear();
        // None of these packages has any content, so each open fails, and does so with the general
        // report.
        EXPECT_EQ(OpenFile(path, R"({"Password": "x"})"), nullptr);
        EXPECT_NE(FindReport(0x200000e), nullptr);
        // Two kinds also leave a log line that says why, as the report alone would not tell them
        // apart from the rest.
        if (c.type == IG_SecType_BlockEncrypt) {
            EXPECT_TRUE(context_.Logged("DecryptPackage non-support BlockEncrypt"));
        }
        if (c.type == IG_SecType_None) {
            EXPECT_TRUE(context_.Logged("Encrypted file of an unknown type"));
        }
    }
}

TEST_F(ProtectedOpen, AForeignEncryptionIsRefusedNeverReadAsPlain) {
    const std::string path = quire_test::TempDir() + "/foreign.ofd";
    // The package has an ordinary entry part, so it could be taken for a plain one. The encryption
    // part beside it must stop that before the unreadable document is parsed.
    ASSERT_TRUE(quire_test::WriteZip(
        path, {{"OFD.xml", quire_test::kEntryPart},
               {"Encryptions.xml", "<Encryptions/>"},
               {"Doc_0/Document.xml", std::string("\x01\x9f\x33 not XML", 12)}}));
    context_.Clear();
    EXPECT_EQ(OpenFile(path), nullptr);
    const quire_host::RecordingContext::Report* report = FindReport(0x2000005);
    ASSERT_NE(report, nullptr);
    // The file's report names its path. A stream has none, so that part is missing from the text
    // expected below.
    EXPECT_EQ(report->message,
              "the package is encrypted under a scheme quire does not read, filepath(" + path +
                  "), errcode(-11)");
    context_.Clear();
    EXPECT_EQ(OpenStream(quire_test::ReadFileBytes(path), "{}"), nullptr);
    report = FindReport(0x2000005);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->message,
              "the package is encrypted under a scheme quire does not read, errcode(-11)");
}

// What a package says of its protection is told before any secret is given, by the file and
// by the stream, without a plug-in handle left open or a secret asked for.
TEST_F(ProtectedOpen, ThePackageTellsHowItIsProtectedBeforeAnySecret) {
    using Credential = quire::ProtectionCredential;
    // Only the public half is used, as nothing is opened in this test.
    const quire_test::PemKeyPair holder = quire_test::MakeKeyPair("SM2");
    const std::string foreign = quire_test::TempDir() + "/foreign-scheme.ofd";
    ASSERT_TRUE(quire_test::WriteZip(
        foreign, {{"OFD.xml", quire_test::kEntryPart}, {"Encryptions.xml", "<Encryptions/>"}}));
    // The package's bytes and what should be said of them, whether they are read from a file or
    // from a stream.
    struct Case {
        const char* name;
        std::string bytes;
        IG_SecType type;
        Credential credential;
        bool two_layers;
        bool foreign;
    };
    std::vector<Case> cases = {
        {"plain", quire_test::ReadFileBytes(plain_), IG_SecType_None, Credential::kUnknown, false,
         false},
        {"envelope", Envelope(quire_test::ReadFileBytes(plain_), "p"), IG_SecType_Envelope,
         Credential::kPassword, false, false},
        {"foreign scheme", quire_test::ReadFileBytes(foreign), IG_SecType_None,
         Credential::kUnknown, false, true},
    };
    // These packages have to be made by the plug-in first. The loop below turns each row into a
    // case of the list above, so both groups go through the same checks.
    const struct {
        const char* name;
        Protection protection;
        IG_SecType type;
        Credential credential;
        bool two_layers;
    } made_cases[] = {
        {"password", Protection::kPassword, IG_SecType_TakeAway, Credential::kPassword, false},
        {"certificate holders", Protection::kCertificate, IG_SecType_TakeAway,
         Credential::kCertificate, false},
        {"random key", Protection::kRandomKey, IG_SecType_AuthorityServer, Credential::kRandomKey,
         false},
        {"two layers", Protection::kTwoLayers, IG_SecType_TakeAway, Credential::kPassword, true},
        {"SM business", Protection::kSMBusiness, IG_SecType_SMBusiness, Credential::kRandomKey,
         false},
    };
    // Passwords, seed key and certificate are set for each row, whichever of them its protection
    // uses.
    for (const auto& m : made_cases) {
        quire_test::ProtectRequest request;
        request.protection = m.protection;
        request.password = "describe-pass";
        request.seed_key = "describe-seed";
        request.public_pem = holder.public_pem;
        const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
        ASSERT_FALSE(made.bytes.empty()) << m.name;
        cases.push_back({m.name, made.bytes, m.type, m.credential, m.two_layers, false});
    }
    RecordingProvider provider;
    context_.provider = &provider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTempFile(c.bytes, "described.ofd");
        // Two separate results, so that one way of asking cannot cover for a field the other has
        // not filled.
        quire::ProtectionInfo by_file, by_stream;
        ASSERT_TRUE(quire::DescribeProtection(&context_, CA_UTF8ToWide(path), by_file));
        CA_ReaderPtr reader(
            ICA_StreamReader::CreateMemoryStreamReaderCopy(c.bytes.data(), c.bytes.size()));
        ASSERT_TRUE(quire::DescribeProtection(&context_, reader.get(), by_stream));
        for (const quire::ProtectionInfo* info : {&by_file, &by_stream}) {
            EXPECT_EQ(info->type, c.type);
            EXPECT_EQ(info->credential, c.credential);
            EXPECT_EQ(info->twoLayers, c.two_layers);
            EXPECT_EQ(info->foreign, c.foreign);
            // A foreign scheme has the type None and still counts as protected, so the type alone
            // does not answer the question.
            EXPECT_EQ(info->IsProtected(), c.foreign || c.type != IG_SecType_None);
        }
    }
    // Holds over the whole loop: the provider was at hand for each package and not one session was
    // begun.
    EXPECT_EQ(provider.begun, 0) << "a secret was asked for";
    context_.provider = nullptr;
    context_.Clear();
    quire::ProtectionInfo none;
    const std::string not_zip = WriteTempFile("not a zip", "not-zip.ofd");
    // A file that is no zip gives false and a report. The result must then not claim protection,
    // so a caller who looks at it anyway is not misled.
    EXPECT_FALSE(quire::DescribeProtection(&context_, CA_UTF8ToWide(not_zip), none));
    EXPECT_FALSE(none.IsProtected());
    EXPECT_NE(FindReport(0x200000e), nullptr);
}

TEST_F(ProtectedOpen, TheBusinessKeyIsTheSaltedMd5AndFailsClosed) {
    // An independent MD5 of the input followed by the default salt.
    const std::string input = "digest-of-the-entries";
    const std::string salt = "6b3f0a9d52c84e17b0e6d1f29a7c435e";
    // The salt is appended as text and not as the bytes its digits stand for: 21 characters of
    // input and 32 of salt make 53 hashed bytes. The host's own MD5 is used, which does not go
    // through the plug-in.
    const CCA_String expected =
        quire_host::HostContext::Md5Hex(reinterpret_cast<const uint8_t*>((input + salt).data()),
                                        static_cast<int>(input.size() + salt.size()));
    EXPECT_EQ(quire::OFD_Security::BuildBusinessKey(input), expected);
    // Empties the call log, so that the check below sees only calls made for the empty input.
    hooks_->Reset();
    // No input gives no key. The MD5 of the salt alone would be the same for each package and must
    // not be handed out.
    EXPECT_TRUE(quire::OFD_Security::BuildBusinessKey("").IsEmpty());
    EXPECT_TRUE(hooks_->CallLog().empty()) << "an empty input called the plug-in";

    const std::string other = "00112233445566778899aabbccddeeff";
    // A salt set by the installation takes the place of the default.
    context_.SetConfig("BusinessKeySalt", other);
    EXPECT_EQ(
        quire::OFD_Security::BuildBusinessKey(input),
        quire_host::HostContext::Md5Hex(reinterpret_cast<const uint8_t*>((input + other).data()),
                                        static_cast<int>(input.size() + other.size())));
    // An unusable salt gives an empty key. Falling back to the default would hide the wrong
    // setting, and the value itself must not be logged.
    context_.SetConfig("BusinessKeySalt", "not hex at all");
    EXPECT_TRUE(quire::OFD_Security::BuildBusinessKey(input).IsEmpty());
    EXPECT_FALSE(context_.Logged("not hex at all"));
    // Makes the plug-in fail at the last step of the digest, while the salt is valid again, so the
    // empty key can only come from that failure.
    hooks_->SetFault("OEC_Digest_Final", OEC_ERR_CRYPTO);
    context_.SetConfig("BusinessKeySalt", other);
    EXPECT_TRUE(quire::OFD_Security::BuildBusinessKey(input).IsEmpty())
        << "a failed digest must not hand out the public input as the key";
    hooks_->SetFault("OEC_Digest_Final", 0);
}

}  // namespace

namespace {

// Each type has to give the content back through DecodeBuffer, and a type without a name is
// refused in both directions.
TEST_F(ProtectedOpen, SegmentContentIsBase64OrEncryptedAndUnknownTypesAreRefused) {
    EXPECT_STREQ(CoverEncryptionName(0), "BASE64");
    EXPECT_STREQ(CoverEncryptionName(1), "OEC");
    EXPECT_EQ(CoverEncryptionName(2), nullptr);
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(plain_)), 0);
    DocumentProtectorImpl protector(&package);
    // Set before the loop, because type 1 encrypts through the plug-in.
    protector.SetEncryptPlugin(plugin_);
    const std::string content = "<Segment>secret segment text</Segment>";
    const auto* bytes = reinterpret_cast<const uint8_t*>(content.data());
    const auto size = static_cast<int64_t>(content.size());
    // Takes over the reader and releases it. The marker text differs from the content, so a null
    // reader or a failed read shows up as a mismatch and not as a crash.
    auto read = [](ICA_StreamReader* reader) {
        CA_ReaderPtr owned(reader);
        std::vector<uint8_t> all;
        if (!owned || !owned->ReadAll(all)) return std::string("(none)");
        return std::string(all.begin(), all.end());
    };
    for (uint32_t type : {0u, 1u}) {
        SCOPED_TRACE(type);
        CCA_String seed;
        std::string sealed;
        ASSERT_EQ(protector.EncryptBuffer(bytes, size, "segment-key", seed, type, sealed), 0);
        EXPECT_EQ(sealed.find("secret segment"), std::string::npos);
        // Base64 uses no key and leaves the seed empty; the encrypted form has to give one, as it
        // cannot be read back without it.
        EXPECT_EQ(seed.IsEmpty(), type == 0);
        const auto* s = reinterpret_cast<const uint8_t*>(sealed.data());
        const auto n = static_cast<int64_t>(sealed.size());
        EXPECT_EQ(read(protector.DecodeBuffer(s, n, seed, "segment-key", type)), content);
        if (type == 1) {
            // A wrong key gives null. This is asked only for type 1, since type 0 does not depend
            // on the key.
            EXPECT_EQ(protector.DecodeBuffer(s, n, seed, "other-key", type), nullptr);
        }
        // A type that names no cover encryption is never read as Base64.
        EXPECT_EQ(protector.DecodeBuffer(s, n, seed, "segment-key", 7), nullptr);
    }
    CCA_String seed;
    std::string sealed;
    // The refusal is the return code 1, and the output stays empty, so the content is not passed
    // on unsealed.
    EXPECT_EQ(protector.EncryptBuffer(bytes, size, "k", seed, 2, sealed), 1);
    EXPECT_TRUE(sealed.empty());
    ExpectNoSecretLeaked({"segment-key", "secret segment"});
}

}  // namespace

namespace {

// SM business encryption: the business key (checked against OpenSSL's MD5) opens the SM
// entry, the host checks its block data, and the random key opens the content.
TEST_F(ProtectedOpen, SMBusinessOpensWithTheBusinessKeyAndTheHostsCheck) {
    // No password is set. What opens this package is the business key, worked out from the package
    // itself, together with the random key from the options.
    quire_test::ProtectRequest request;
    request.protection = Protection::kSMBusiness;
    const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
    const std::string path = WriteTempFile(made.bytes, "sm.ofd");
    // Builds the options by joining raw strings around the key, which gives {"RandKey": "..."}.
    const std::string options = R"({"RandKey": ")" + made.rand_key + R"("})";
    {
        COFD_Package probe;
        ASSERT_EQ(probe.LoadFromFile(CA_UTF8ToWide(path)), OFD_Load::kEncryptedEntry);
        // Made directly on the loaded package, without an open, so the kind and the number of
        // layers can be read before any secret is used.
        quire::OFD_Security security(&probe);
        EXPECT_EQ(security.GetSecType(), IG_SecType_SMBusiness);
        EXPECT_EQ(security.GetEncryptLayerNumber(), 2);
        // The key is built from the MD5 abstract of the authority-server entry and compared with
        // the one computed when the package was made.
        EXPECT_EQ(quire::OFD_Security::BuildBusinessKey(
                      security.GetSecAbstract(IG_SecType_AuthorityServer, IG_SecAlg_MD5)),
                  made.business_key.c_str())
            << "the business key differs from an independent computation";
    }
    // The random key is right in each case, so a failure comes from the step its name tells of:
    // the host's check, the missing provider or the salt. Each has its own code.
    struct Case {
        const char* name;
        bool provider;
        bool accepts;
        const char* salt;  // the installation's setting; null: the default
        QVErrorCode code;
        const char* message;
    } cases[] = {
        {"opens", true, true, nullptr, 0, nullptr},
        {"the host rejects the block data", true, false, nullptr, 0x2000021,
         "Failed to verify the information data"},
        {"no provider to check it", false, true, nullptr, 0x2000002, "Invalid SecretKeyProvider"},
        {"another installation's salt", true, true, "00112233445566778899aabbccddeeff", 0x2000019,
         "Invalid password()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingProvider provider;
        provider.accept_block_data = c.accepts;
        context_.provider = c.provider ? &provider : nullptr;
        // An empty setting stands for the default salt. It is written in each round, so the salt
        // of one case does not reach into the next.
        context_.SetConfig("BusinessKeySalt", c.salt ? c.salt : "");
        context_.Clear();
        auto package = OpenFile(path, options);
        if (c.code == 0) {
            ASSERT_NE(package, nullptr);
            EXPECT_EQ(quire_test::PackageContents(*package), PlainContents(plain_));
            // The block data that the host has just checked can also be read from the opened
            // package, with the value it was protected with.
            auto ext = package->GetSecurity()->GetSecExtendToJson(IG_SecType_SMBusiness);
            EXPECT_EQ(ext->GetObject("Parameter")->GetString("MBBlockData", "").str(),
                      request.block_data);
        } else {
            EXPECT_EQ(package, nullptr);
            const auto* report = FindReport(c.code);
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(report->message, c.message);
        }
        // Also holds where the open stops half-way, such as when the host rejects the data.
        EXPECT_EQ(provider.begun, provider.ended);
        ExpectNoSecretLeaked({made.business_key, made.rand_key});
    }
    // Puts the default back, since the last case leaves another salt in the settings.
    context_.SetConfig("BusinessKeySalt", "");
}

}  // namespace

namespace {

TEST_F(ProtectedOpen, AChangedProtectedDocumentIsNeverSavedInTheClear) {
    quire_test::ProtectRequest request;
    request.password = "save-pass";
    const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
    const std::string path = WriteTempFile(made.bytes, "save.ofd");
    auto package = OpenFile(path, R"({"Password": "save-pass"})");
    ASSERT_NE(package, nullptr);
    IG_Document* document = package->LoadDocument(0, -1);
    ASSERT_NE(document, nullptr);
    // The new page exists only in memory and has no encrypted part in the package, so a plain save
    // would store it readable.
    ASSERT_NE(document->InsertPage(-1, 100, 100), nullptr);
    // Makes sure the log line looked for below comes from the save and not from the open.
    context_.Clear();
    EXPECT_FALSE(package->FlushToPackage());
    EXPECT_TRUE(context_.Logged("would be written in the clear into a protected package"));
    // Compared byte for byte with the package as it was made: a refused save must not have begun
    // to write.
    EXPECT_EQ(quire_test::ReadFileBytes(path), made.bytes) << "the file was changed";
}

}  // namespace

namespace {

// The package's bytes with one text of its encryption list replaced.
std::string WithList(const std::string& bytes, const std::string& from, const std::string& to) {
    // Changes only the first place where the text occurs and passes the other entries through
    // unchanged.
    return Repacked(bytes, [&](const std::string& name, std::string& data) {
        if (name == "EncryptList.xml") {
            const size_t at = data.find(from);
            // Without this check a text missing from the list would leave the package intact, and
            // the case would test nothing.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) data.replace(at, from.size(), to);
        }
        return true;
    });
}

TEST_F(ProtectedOpen, HostileEncryptionListsFailWithAReportNeverACrash) {
    quire_test::ProtectRequest request;
    request.password = "hostile-pass";
    const auto made = quire_test::ProtectPackage(*plugin_, plain_, request);
    const std::string seed_start = "<ofd:Seed>";
    // The text to replace, what takes its place, and whether the package still opens. The last
    // case does open: its bad path concerns a part that opening does not need to write.
    struct Case {
        const char* name;
        std::string from, to;
        bool opens;
        QVErrorCode code = 0x2000019;  // the layer's report when it does not open
    } cases[] = {
        {"a seed that is not Base64", seed_start, seed_start + "*%$", false},
        // The password opens the seed: what fails after it is damage.
        {"a part that is not there", "EPath=\"/Encrypt_0/Doc_0/Document.xml\"",
         "EPath=\"/Encrypt_0/none.xml\"", false, 0x200000e},
        {"an encrypted seed that is not one", "SeedEncrypted=\"false\"", "SeedEncrypted=\"true\"",
         false},
        {"a plain path leaving the package", "Path=\"/Doc_0/PublicRes.xml\"",
         "Path=\"/../../evil.xml\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the intact package, so the changes do not add up.
        const std::string path = WriteTempFile(WithList(made.bytes, c.from, c.to), "hostile.ofd");
        context_.Clear();
        auto package = OpenFile(path, R"({"Password": "hostile-pass"})");
        if (!c.opens) {
            EXPECT_EQ(package, nullptr);
            // The code separates a layer that cannot be opened, 0x2000019, from a part that is
            // missing once the password has been accepted, 0x200000e.
            EXPECT_NE(FindReport(c.code), nullptr);
            EXPECT_NE(FindReport(0x200000e), nullptr);
            continue;
        }
        ASSERT_NE(package, nullptr);
        // Nothing is written outside the package: the decrypted copy refuses the name.
        auto* document = static_cast<quire::OFDDocument*>(package->LoadDocument(0, -1));
        CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
        // One bad name makes the whole copy fail with -1, although the package itself could be
        // opened and its document loaded.
        EXPECT_EQ(package->GetSecurity()->DecryptToFile(document, writer.get(), nullptr), -1);
    }
}

}  // namespace
