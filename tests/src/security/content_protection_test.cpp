// The content encryptors over the real plug-in and the password envelope over packages this
// test builds with OpenSSL; no password or plain content reaches a log line.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/base/ca_base64.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_package.h"
#include "quire/entry_points.h"
#include "src/process/process_state.h"
#include "src/security/encrypt_plugin.h"
#include "src/security/envelope_decryptor.h"
#include "tests/support/oec_test_plugin.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Owns one block that an encryptor hands out through data and size, and frees it on destruction.
// Pass it by reference: a copy would hold the same pointer and free it a second time.
struct Buffer {
    uint8_t* data = nullptr;
    int64_t size = 0;
    ~Buffer() { CA_FreeMemory(data); }
    // Built from size rather than from a terminator, so zero bytes and bytes that are not text
    // survive into the comparison.
    std::string Text() const { return std::string(reinterpret_cast<char*>(data), size); }
};

// Hands the buffer's fields straight to the encryptor and returns its result, 1 for success and 0
// for failure. The call overwrites out.data, so reuse a Buffer only after a call that left it
// null.
int Apply(IEncryptPlugin& e, bool encrypt, const std::string& in, Buffer& out) {
    const auto* p = reinterpret_cast<const uint8_t*>(in.data());
    const auto n = static_cast<int64_t>(in.size());
    return encrypt ? e.Encrypt(p, n, &out.data, &out.size) : e.Decrypt(p, n, &out.data, &out.size);
}

TEST(Base64Encryptor, RoundTripsAndRefusesWhatIsNotBase64) {
    Base64EncryptPlugin b64;
    Buffer enc, dec;
    // The bytes between the tags are not valid UTF-8, so any text conversion on the way in or out
    // would show up in the comparison.
    ASSERT_EQ(Apply(b64, true, "<Segment>\x95\x05\xb9\xb9\xbd\xd0</Segment>", enc), 1);
    ASSERT_EQ(Apply(b64, false, enc.Text(), dec), 1);
    EXPECT_EQ(dec.Text(), "<Segment>\x95\x05\xb9\xb9\xbd\xd0</Segment>") << "bytes were changed";
    // Reads one byte past the reported size: the decryptor has to allocate a terminator that it
    // does not count in size.
    EXPECT_EQ(dec.data[dec.size], 0) << "the text is not terminated";
    Buffer spaced;
    // The line break and the space are dropped before decoding. The 12 characters left, PFNl Z21l
    // bnQ+, give the 9 bytes of the expected text.
    ASSERT_EQ(Apply(b64, false, "PFNl\nZ21l bnQ+", spaced), 1);
    EXPECT_EQ(spaced.Text(), "<Segment>");
    Buffer bad;
    // Starting from a block that is not null gives the later check its meaning: data can only be
    // null afterwards if the failing call reset it.
    bad.data = static_cast<uint8_t*>(CA_AllocMemory(4));
    EXPECT_EQ(Apply(b64, false, "PFNl*Z21l", bad), 0);
    EXPECT_EQ(bad.data, nullptr);
    EXPECT_EQ(Apply(b64, true, "", bad), 0);
    EXPECT_EQ(b64.GetName(), "Tolvar");
}

// Loads the test plug-in anew for each test and watches it through hooks that count live handles,
// log calls and inject faults. The hooks are built on the plug-in, so they are declared after it
// and destroyed before it.
class OecEncryptor : public ::testing::Test {
protected:
    void SetUp() override {
        plugin_ = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN);
        hooks_ = std::make_unique<quire_test::OecHooks>(*plugin_);
        hooks_->Reset();
    }
    // Runs after the test body's locals are gone, so a handle still counted here was not released
    // by the encryptor that made it.
    void TearDown() override { EXPECT_EQ(hooks_->LiveHandles(), 0); }
    // Sets the plug-in before Init, and the password last. The encryptor gets a raw pointer,
    // plugin_ stays the owner, and so the encryptor must not outlive the fixture.
    std::unique_ptr<OecEncryptPlugin> Make(const char* password) {
        auto e = std::make_unique<OecEncryptPlugin>();
        e->SetPlugin(plugin_.get());
        e->Init();
        e->SetPassword(password);
        return e;
    }
    std::unique_ptr<CRF_OECPlugin> plugin_;
    std::unique_ptr<quire_test::OecHooks> hooks_;
};

// SetPlugin is not called here, only Init. Both directions must then fail with null output instead
// of handing the input back, and asking for the seed gives -1.
TEST_F(OecEncryptor, WithoutAPluginNothingPassesInTheClear) {
    OecEncryptPlugin e;
    e.Init();
    Buffer out;
    EXPECT_EQ(Apply(e, true, "plain", out), 0);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(Apply(e, false, "plain", out), 0);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_EQ(e.GetDecryptSeed(nullptr, nullptr), -1);
    EXPECT_TRUE(e.GetProviderName().IsEmpty());
}

// A fresh encryptor with the password and the seed opens what another one wrote; a wrong
// password or a refused seed fails with no output; every handle goes with its encryptor.
TEST_F(OecEncryptor, RoundTripsThroughAFreshEncryptor) {
    const std::string plain = "<ofd:Page>TOP SECRET CONTENT</ofd:Page>";
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    std::string seed;
    Buffer record;
    {
        // The inner scope destroys the writer before any reader is made, so the readers have only
        // the record and the seed to work from, and the handle count can be checked at zero in
        // between.
        auto writer = Make("s3cret-Passw0rd");
        writer->Init();  // a second Init makes no second handle
        EXPECT_EQ(hooks_->LiveHandles(), 1);
        ASSERT_EQ(Apply(*writer, true, plain, record), 1);
        // The seed is fetched after the encryption. Length goes in as the room available and comes
        // back as the size used, hence the resize. GetDecryptSeed reports success as 0, where
        // Encrypt and Decrypt report 1.
        uint32_t length = static_cast<uint32_t>(writer->GetDecryptSeedLength());
        ASSERT_GT(length, 0u);
        Bytes raw(length + 1);
        ASSERT_EQ(writer->GetDecryptSeed(raw.data(), &length), 0);
        raw.resize(length);
        seed = CA_Base64Encode(raw).str();
        EXPECT_EQ(writer->GetProviderName(), "Tolvar_OEC");
    }
    EXPECT_EQ(hooks_->LiveHandles(), 0);
    const std::string log = hooks_->CallLog();
    // Cuts the log from its last entry onwards: the release has to be the final plug-in call and
    // has to have succeeded.
    EXPECT_EQ(log.substr(log.rfind("OEC_")), "OEC_Crypto_Release=0\n");

    for (const char* password : {"s3cret-Passw0rd", "wrong"}) {
        auto reader = Make(password);
        const int size = static_cast<int>(seed.size());
        // The reader gets the seed as Base64 text, with its length passed by pointer, and gets it
        // after the password set in Make.
        reader->SetSeed(seed.data(), &size);
        Buffer out;
        const int r = Apply(*reader, false, record.Text(), out);
        if (std::string(password) == "wrong") {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(out.data, nullptr);
        } else {
            ASSERT_EQ(r, 1);
            EXPECT_EQ(out.Text(), plain);
        }
    }
    auto refused = Make("s3cret-Passw0rd");
    const int size = 8;
    refused->SetSeed("AAAAAAAA", &size);
    Buffer out;
    // The result of SetSeed is not looked at; a refused seed shows itself here, when decryption
    // fails although the password is right.
    EXPECT_EQ(Apply(*refused, false, record.Text(), out), 0);
    EXPECT_EQ(out.data, nullptr);
    // Destroyed before the log is searched, so whatever its release logs is searched as well.
    refused.reset();

    for (const auto& line : context.LogLines()) {
        EXPECT_EQ(line.text.find("s3cret-Passw0rd"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("TOP SECRET"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(seed), std::string::npos) << line.text;
    }
    // The context is a local of this test, so the process must let go of it before it goes out of
    // scope.
    quire::AttachProcessContext(nullptr);
    QVUninitQuire();
}

TEST_F(OecEncryptor, AFailingPluginCallFailsTheEncryption) {
    auto e = Make("pw");
    hooks_->SetFault("OEC_Encrypt_Data", OEC_ERR_CRYPTO);
    Buffer out;
    EXPECT_EQ(Apply(*e, true, "plain", out), 0);
    EXPECT_EQ(out.data, nullptr);
    // A fault of 0 clears the injected error. The same encryptor then succeeds, so one failed call
    // does not spoil it for later ones.
    hooks_->SetFault("OEC_Encrypt_Data", 0);
    EXPECT_EQ(Apply(*e, true, "plain", out), 1);
}

// --- The password envelope ---

const char* kOfd =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" "
    "Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>e1</ofd:DocID>"
    "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";
const char* kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document "
    "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData><ofd:MaxUnitID>1</ofd:MaxUnitID>"
    "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
    "</ofd:CommonData><ofd:Pages/></ofd:Document>";

// Stores the parts uncompressed, so the archive grows by one byte for each byte of content.
// InnerPackage relies on this to hit an exact size.
Bytes Zip(const std::vector<std::pair<std::string, Bytes>>& parts) {
    auto writer = CCA_ZipWriter::CreateForMemory();
    for (const auto& [name, data] : parts)
        writer->AddEntry(name, data, CA_ZipMethod::Store);
    EXPECT_TRUE(writer->Commit());
    return writer->TakeBuffer();
}

Bytes Text(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

// A small OFD package of exactly size bytes (a stored filler part takes up the rest).
Bytes InnerPackage(size_t size) {
    auto build = [](size_t fill) {
        return Zip({{"OFD.xml", Text(kOfd)},
                    {"Doc_0/Document.xml", Text(kDocument)},
                    {"Doc_0/fill.bin", Bytes(fill, 'x')}});
    };
    // Measures the package with an empty filler and makes up the difference: were the base 900
    // bytes, a size of 1024 would take 124 filler bytes. Size must not be below the base, or the
    // unsigned subtraction wraps; the smallest size asked for here is 1000.
    const size_t base = build(0).size();
    EXPECT_GE(size, base);
    Bytes out = build(size - base);
    EXPECT_EQ(out.size(), size);
    return out;
}

// Encrypts with AES-128 under the MD5 digest of the password bytes, whose 16 bytes are exactly one
// key. The digest depends on the bytes, so the same password in another encoding gives another
// key.
Bytes Ecb(const Bytes& plain, const std::string& password_bytes) {
    unsigned char key[16];
    unsigned int n = 0;
    EVP_Digest(password_bytes.data(), password_bytes.size(), key, &n, EVP_md5(), nullptr);
    Bytes out(plain.size() + 16);
    int a = 0, b = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    // The cipher's own padding is off because callers append theirs, bad ones included. The plain
    // text must therefore be whole 16-byte blocks, and the final call adds nothing.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &a, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + a, &b);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(a + b));
    return out;
}

// The outer package around content, opened as the model opens it.
struct Envelope {
    std::unique_ptr<COFD_Package> package = std::make_unique<COFD_Package>();
    Envelope(const Bytes& content, const char* credential =
                                       "<Password><DecryptSeed>x"
                                       "</DecryptSeed></Password>") {
        const std::string xml = std::string("<Envelope>") + credential + "</Envelope>";
        const Bytes zip =
            Zip({{"Envelope.xml", Bytes(xml.begin(), xml.end())}, {"_Content.dat", content}});
        ICA_StreamReader* reader =
            ICA_StreamReader::CreateMemoryStreamReaderCopy(zip.data(), zip.size());
        EXPECT_EQ(package->LoadFromStream(reader, 1), OFD_Load::kEnvelope);
    }
    // Tries one password with a fresh decryptor, so an envelope can be tried several times. Only a
    // missing stream counts as refusal; a stream that does not load as a package fails the test
    // instead of returning false.
    bool Opens(const char* password) {
        EnvelopeDecryptor decryptor(package.get());
        CA_WriterPtr stream(decryptor.Open(password));
        if (!stream) return false;
        // The caller reads from the current position, so the stream has to come back rewound.
        EXPECT_EQ(stream->GetPosition(), 0);
        COFD_Package inner;
        ICA_StreamReader* r = ICA_StreamReader::CreateMemoryStreamReaderCopy(
            stream->GetBuffer(), static_cast<size_t>(stream->GetLength()));
        EXPECT_EQ(inner.LoadFromStream(r, 1), OFD_Load::kOK);
        return true;
    }
};

// Appends pad bytes, each with the value pad; the first argument is the count and the second the
// value. Padded(1000, 8) is 1008 bytes, or 63 blocks of 16.
Bytes Padded(size_t inner_size, uint8_t pad) {
    Bytes plain = InnerPackage(inner_size);
    plain.insert(plain.end(), pad, pad);
    return plain;
}

TEST(PasswordEnvelope, OpensWithTheRightPasswordOnly) {
    struct Case {
        const char* what;
        size_t inner;
        uint8_t pad;
    };
    // Content of one chunk, of a chunk and one block, and with a whole block of pad.
    for (const Case& c : {Case{"16384 bytes", 16384 - 6, 6}, Case{"16400 bytes", 16400 - 9, 9},
                          Case{"pad 16", 1024, 16}}) {
        SCOPED_TRACE(c.what);
        // The sizes come to 16378 + 6 = 16384, 16391 + 9 = 16400 and 1024 + 16 = 1040. In the
        // second the pad sits in the single block after the first 16384 bytes; in the third the
        // last block is nothing but pad.
        Envelope envelope(Ecb(Padded(c.inner, c.pad), "pw"));
        EXPECT_TRUE(envelope.Opens("pw"));
        EXPECT_FALSE(envelope.Opens("not the password"));
    }
}

TEST(PasswordEnvelope, TriesTheLocalCodePageThenUtf8) {
    const std::string utf8 = "密码";
    std::string gb;
    ASSERT_TRUE(CA_UTF8ToLocal(utf8, gb));
    // Were the two encodings equal, both envelopes below would have the same key and only one of
    // the two attempts would be tested.
    ASSERT_NE(gb, utf8);
    // The password is handed over as UTF-8 both times; only the bytes behind the envelope's key
    // differ. Opening both means a first attempt that fails must not end the search.
    EXPECT_TRUE(Envelope(Ecb(Padded(1000, 8), gb)).Opens(utf8.c_str()));
    EXPECT_TRUE(Envelope(Ecb(Padded(1000, 8), utf8)).Opens(utf8.c_str()));
    EXPECT_TRUE(Envelope(Ecb(Padded(1000, 8), "pw"),
                         "<Password><EncryptData>y</EncryptData>"
                         "</Password>")
                    .Opens("pw"));
}

TEST(PasswordEnvelope, LogsNeitherThePasswordNorTheContent) {
    quire_host::RecordingContext context;
    QVInitQuire(&context);
    Envelope envelope(Ecb(Padded(1000, 8), "envelope-secret-41"));
    EXPECT_FALSE(envelope.Opens("envelope-secret-42"));
    EXPECT_TRUE(envelope.Opens("envelope-secret-41"));
    // An empty log would satisfy the loop below without proving anything.
    EXPECT_FALSE(context.LogLines().empty());
    for (const auto& line : context.LogLines()) {
        // Searches for the part both passwords share, so the wrong one is covered too. DocRoot
        // occurs in the inner OFD.xml and stands for the decrypted content.
        EXPECT_EQ(line.text.find("envelope-secret"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("DocRoot"), std::string::npos) << line.text;
    }
    quire::AttachProcessContext(nullptr);
    QVUninitQuire();
}

TEST(PasswordEnvelope, RefusesBadPadsSizesAndDescriptions) {
    // 1024 + 16 bytes are still whole blocks, so the pad's value is what is wrong: 0 here, and 17,
    // more than a block holds, in the next one.
    Bytes zero_pad = InnerPackage(1024);
    zero_pad.insert(zero_pad.end(), 16, 0);
    Bytes big_pad = InnerPackage(1024);
    big_pad.insert(big_pad.end(), 16, 17);
    const Bytes ok = Ecb(Padded(1000, 8), "pw");
    Bytes odd = ok;
    // 1008 - 3 = 1005 bytes, which leaves 13 over after 62 blocks.
    odd.resize(odd.size() - 3);
    struct Case {
        const char* what;
        Bytes content;
        const char* credential;
    };
    // The last two cases carry good content and the right password, so only their description can
    // be the ground for refusal.
    const std::vector<Case> cases = {
        {"pad 0", Ecb(zero_pad, "pw"), "<Password><DecryptSeed/></Password>"},
        {"pad 17", Ecb(big_pad, "pw"), "<Password><DecryptSeed/></Password>"},
        {"empty content", {}, "<Password><DecryptSeed/></Password>"},
        {"not whole blocks", odd, "<Password><DecryptSeed/></Password>"},
        {"no password element", ok, "<Certificate/>"},
        {"no seed or data", ok, "<Password/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Envelope(c.content, c.credential).Opens("pw"));
    }
}

}  // namespace
