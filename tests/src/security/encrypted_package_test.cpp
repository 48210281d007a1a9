// The model's encryption layer over the real plug-in: a package whose parts are encrypted
// through an encryption entry, saved, loaded again as encrypted and opened with its seed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "tests/support/oec_test_plugin.h"

namespace {

// Builds an encrypted package in memory with one handle, reloads its bytes into a separate
// package, and decrypts them through a second handle rebuilt from the stored seed and a password.
// Build produces the archive and hands back the seed, Load parses it, and Open attaches the
// plug-in to the loaded entry, after which LoadEncryptedStreams can bring out the plain parts. The
// two tests follow this path with a wrong and then a right password, and with one altered
// encrypted part. Both share the fixture's plug-in but release their own handles.
const char* kOfd =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" "
    "Version=\"1.0\" DocType=\"OFD\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>e1</ofd:DocID>"
    "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>";

// A mismatch with the expected code is recorded without stopping, so the package is returned
// either way. One caller passes a temporary vector that is gone once this call's statement ends,
// which is why the package reads from a copying reader.
std::unique_ptr<COFD_Package> Load(const std::vector<uint8_t>& bytes, int expected) {
    auto package = std::make_unique<COFD_Package>();
    EXPECT_EQ(package->LoadFromStream(
                  ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()), 1),
              expected);
    return package;
}

// The package's parts as a new archive, without "OFD.xml" and with one part replaced when
// given: what a writer of encrypted packages leaves.
std::vector<uint8_t> Rezip(COFD_Package& package, const std::string& replace = {},
                           const std::string& with = {}) {
    auto writer = CCA_ZipWriter::CreateForMemory();
    for (const std::string& part : package.ListParts()) {
        if (part == "OFD.xml") continue;
        std::string data;
        EXPECT_TRUE(package.ReadPart(part, data)) << part;
        // Names are compared as ListParts gives them, without a leading slash. A name that matches
        // no part changes nothing and raises no failure.
        if (part == replace) data = with;
        writer->AddEntry(part, data.data(), data.size());
    }
    EXPECT_TRUE(writer->Commit());
    return writer->TakeBuffer();
}

class EncryptedPackage : public ::testing::Test {
protected:
    void SetUp() override { plugin_ = quire_test::LoadPlugin(QUIRE_OEC_TEST_PLUGIN); }

    // A package with "OFD.xml" and one more part, both stored encrypted; the seed comes back.
    std::vector<uint8_t> Build(std::string& seed) {
        COFD_Package package;
        CA_WriterPtr out(ICA_StreamWriter::CreateMemoryStreamWriter());
        EXPECT_EQ(package.CreateNewPackage(out.get()), 0);
        OEC_HANDLE h = 0;
        EXPECT_EQ(plugin_->Crypto_Init(OEC_ALG_PASSWORD, &h), OEC_NEED_PASSWORD);
        EXPECT_EQ(plugin_->Encrypt_PutUserPwd(h, "pw", 2), 0);
        COFD_EncryptList* list = package.CreateEncryptList();
        COFD_Encrypt* entry = list->AddEncrypt();
        entry->SetOECPlugin(plugin_.get(), h);
        auto ext = std::make_unique<COFD_ExtendedData>();
        ext->CreatePermissions()->printable = false;
        ext->Parameters()["MBStatus"] = "1";
        entry->SetExtendedData(std::move(ext), entry->GetEncryptDir());
        // The first element spells out its tuple type because a nested braced list alone gives
        // nothing to deduce from. Order matters: the document becomes record 1, which the first
        // test looks up. With the folder "Encrypt_0/", its stored path becomes
        // "/Encrypt_0/Doc_0/Document.xml".
        for (const auto& [path, epath, data] :
             {std::tuple<std::string, std::string, std::string>{"/OFD.xml", "/OFD_Sec_0.xml", kOfd},
              {"/Doc_0/Document.xml", "/" + entry->GetEncryptDir() + "Doc_0/Document.xml",
               "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:CommonData>"
               "<ofd:MaxUnitID>1</ofd:MaxUnitID></ofd:CommonData><ofd:Pages/></ofd:Document>"}}) {
            auto record = std::make_unique<COFD_Entry>();
            record->SetPath(path);
            record->SetEPath(epath);
            record->Data() = data;
            // Taken before the move: the entry then owns the record, and this pointer is how
            // EncryptEntry is told which one to process.
            COFD_Entry* raw = record.get();
            entry->AddEntry(std::move(record));
            EXPECT_EQ(entry->EncryptEntry(&package, raw), 0);
        }
        EXPECT_EQ(entry->EncryptExtendedData(&package), 0);
        // The seed has to be fetched while the handle is still open. It is raw bytes, so it is
        // stored as Base64 text, which Open decodes again.
        std::vector<uint8_t> raw_seed;
        EXPECT_EQ(quire_test::TwoCall(
                      [&](uint8_t* b, uint32_t* l) { return plugin_->GetDecryptSeed(h, b, l); },
                      raw_seed),
                  0);
        COFD_EncryptInfo* info = entry->CreateEncryptInfo();
        info->seed = CA_Base64Encode(raw_seed).str();
        info->provider = plugin_->GetProviderName().str();
        info->SetParameter("encryptType", "takeawayfiles");
        seed = info->seed;
        list->FlushToPackage(&package);
        EXPECT_EQ(plugin_->Crypto_Release(h), 0);
        EXPECT_TRUE(package.FlushToPackage());
        return Rezip(package);
    }

    // Opens the loaded package's entry 0 with a password: the seed's result.
    int Open(COFD_Package& package, const char* password, OEC_HANDLE& h) {
        // Assumes the package has an encrypt list with at least one entry; neither is checked
        // here.
        COFD_Encrypt* entry = package.GetEncryptList()->GetEncrypt(0);
        std::vector<uint8_t> seed;
        EXPECT_TRUE(CA_Base64Decode(entry->GetEncryptInfo()->seed, seed));
        EXPECT_EQ(plugin_->Crypto_Init(OEC_ALG_DECRYPT, &h), 0);
        plugin_->Encrypt_PutUserPwd(h, password, static_cast<uint32_t>(strlen(password)));
        // A wrong password shows up in this result, not in that of the call above, which is
        // ignored.
        const int r = plugin_->SetDecryptSeed(h, seed.data(), static_cast<uint32_t>(seed.size()));
        // Attached only on success, so after a wrong password the entry has no plug-in to decrypt
        // with. The handle goes back to the caller in both cases and must stay open until
        // decryption is done.
        if (r == 0) entry->SetOECPlugin(plugin_.get(), h);
        return r;
    }

    // Entries receive only a raw pointer to this plug-in. It outlives them because packages are
    // locals of the test body, destroyed before the fixture.
    std::unique_ptr<CRF_OECPlugin> plugin_;
};

TEST_F(EncryptedPackage, WrittenListLoadsBackAndOpensWithTheSeed) {
    std::string seed;
    const std::vector<uint8_t> bytes = Build(seed);
    // Built from iterators so that zero bytes in the archive don't cut the text short.
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("<ofd:DocRoot>"), std::string::npos) << "a part was written in the clear";

    auto package = Load(bytes, OFD_Load::kEncryptedEntry);
    COFD_EncryptList* list = package->GetEncryptList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 1);
    COFD_Encrypt* entry = list->GetEncrypt(0);
    EXPECT_EQ(entry->GetEncryptInfo()->seed, seed);
    EXPECT_EQ(entry->GetEncryptInfo()->GetParameter("encryptType"), "takeawayfiles");
    ASSERT_EQ(entry->GetEntries().size(), 2u);
    EXPECT_EQ(entry->GetEntries()[1]->GetEPath(), "/Encrypt_0/Doc_0/Document.xml");

    OEC_HANDLE wrong = 0;
    EXPECT_EQ(Open(*package, "not pw", wrong), OEC_ERR_WRONG_SECRET);
    EXPECT_EQ(plugin_->Crypto_Release(wrong), 0);
    EXPECT_EQ(package->LoadEncryptedStreams(), 0) << "nothing to decrypt yet is no failure";
    EXPECT_EQ(package->GetDocumentCount(), 0);

    OEC_HANDLE h = 0;
    // Runs on the same package as the failed attempt, so a wrong password must leave it still
    // openable.
    ASSERT_EQ(Open(*package, "pw", h), 0);
    ASSERT_EQ(package->LoadEncryptedStreams(), 0);
    EXPECT_EQ(package->GetDocumentCount(), 1);
    EXPECT_TRUE(package->HasStream(nullptr, "/Doc_0/Document.xml"));
    // Extended data is decrypted by its own call, using the plug-in and handle that Open attached.
    ASSERT_EQ(entry->DecryptExtendedData(package.get()), 0);
    EXPECT_FALSE(entry->GetExtendedData()->GetPermissions()->printable);
    // Build changes only the printable flag, so this one must come back still granted.
    EXPECT_TRUE(entry->GetExtendedData()->GetPermissions()->copy);
    EXPECT_EQ(entry->GetExtendedData()->Parameters().at("MBStatus"), "1");
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
}

TEST_F(EncryptedPackage, ADamagedPartMakesNothingVisible) {
    std::string seed;
    std::vector<uint8_t> bytes = Build(seed);
    auto original = Load(bytes, OFD_Load::kEncryptedEntry);
    std::string sealed;
    ASSERT_TRUE(original->ReadPart("Encrypt_0/Doc_0/Document.xml", sealed));
    // Flips the lowest bit of the middle byte and keeps the length: for 100 bytes, index 50
    // changes. Since Rezip writes the altered bytes as a fresh archive entry, loading still
    // succeeds and the damage surfaces only at decryption.
    sealed[sealed.size() / 2] ^= 1;
    auto package =
        Load(Rezip(*original, "Encrypt_0/Doc_0/Document.xml", sealed), OFD_Load::kEncryptedEntry);
    OEC_HANDLE h = 0;
    // The seed is undamaged, so the password is still accepted.
    ASSERT_EQ(Open(*package, "pw", h), 0);
    EXPECT_EQ(package->LoadEncryptedStreams(), OEC_ERR_INTEGRITY);
    EXPECT_EQ(package->GetDocumentCount(), 0);
    // "/OFD.xml" is the first record and was not altered, yet it must stay hidden too: one bad
    // part withholds the whole set.
    EXPECT_FALSE(package->HasStream(nullptr, "/OFD.xml"));
    EXPECT_EQ(plugin_->Crypto_Release(h), 0);
}

}  // namespace
