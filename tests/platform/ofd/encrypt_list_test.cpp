// The encryption list and extended data parts: what is written reads back the same, a list
// in a folder is found where loading found it, and a part that is not a list is refused.
#include <gtest/gtest.h>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/ofd/ofd_package.h"
#include "tests/platform/ofd/ofd_fixture.h"

namespace {

// Makes two separate round trips through XML text, first the list and then the extended data,
// without any package.
TEST(EncryptList, WritesAndReadsBackEntriesInformationAndExtendedData) {
    COFD_EncryptList list;
    COFD_Encrypt* entry = list.AddEncrypt();
    entry->SetType(2);
    COFD_EncryptInfo* info = entry->CreateEncryptInfo();
    info->seed = "UVNEAQ==";
    info->provider = "Tolvar_OEC";
    info->seed_encrypted = true;
    info->SetParameter("encryptType", "authorityserver");
    // Holds the characters that XML must escape in text or attributes; comparing the whole
    // parameter set further down shows they come back unchanged.
    info->SetParameter("company", "<&\"quoted\">");
    auto item = std::make_unique<COFD_Entry>();
    item->SetPath("/Doc_0/Document.xml");
    item->SetEPath("/Encrypt_0/Doc_0/Document.xml");
    entry->AddEntry(std::move(item));
    entry->SetExtendedData(std::make_unique<COFD_ExtendedData>(), "");
    EXPECT_TRUE(list.IsModified());

    COFD_EncryptList back;
    ASSERT_TRUE(back.Parse(list.Serialise()));
    ASSERT_EQ(back.GetCount(), 1);
    COFD_Encrypt* read = back.GetEncrypt(0);
    EXPECT_EQ(read->GetType(), 2);
    // The folder name is built from the entry's ID: the first entry added has ID 0 and gives
    // Encrypt_0/, just as ID 4 gives Encrypt_4/ in the test of the list in a folder.
    EXPECT_EQ(read->GetEncryptDir(), "Encrypt_0/");
    EXPECT_EQ(read->GetExtendedDataLoc(), "Encrypt_0/ExtendedData.xml");
    ASSERT_NE(read->GetEncryptInfo(), nullptr);
    EXPECT_EQ(read->GetEncryptInfo()->seed, "UVNEAQ==");
    EXPECT_TRUE(read->GetEncryptInfo()->seed_encrypted);
    EXPECT_EQ(read->GetEncryptInfo()->Parameters(), info->Parameters());
    ASSERT_EQ(read->GetEntries().size(), 1u);
    EXPECT_EQ(read->GetEntries()[0]->GetEPath(), "/Encrypt_0/Doc_0/Document.xml");
    // Parsing fills the list without marking it changed, whereas building it by hand above did
    // mark it.
    EXPECT_FALSE(back.IsModified());

    COFD_ExtendedData ext;
    COFD_SecPermissions* p = ext.CreatePermissions();
    // Only printing is switched off. The copy permission is left alone, so that reading it back as
    // true shows one flag does not drag another with it.
    p->printable = false;
    p->print_copies = 3;
    p->end_date = "2027-01-01";
    ext.Parameters()["MBBlockData"] = "{\"a\": 1}";
    // The item's third value comes back as attr_value and the fourth as value; the two differ so
    // that a swap would show.
    ext.AddRunTimeWatermark({"text", {{"content", "string", u"属性", u"机密"}}});
    COFD_ExtendedData ext_back;
    ASSERT_TRUE(ext_back.Parse(ext.Serialise()));
    ASSERT_NE(ext_back.GetPermissions(), nullptr);
    EXPECT_FALSE(ext_back.GetPermissions()->printable);
    EXPECT_TRUE(ext_back.GetPermissions()->copy);
    EXPECT_EQ(ext_back.GetPermissions()->print_copies, 3);
    EXPECT_EQ(ext_back.GetPermissions()->end_date, "2027-01-01");
    EXPECT_EQ(ext_back.Parameters(), ext.Parameters());
    ASSERT_EQ(ext_back.GetRunTimeWatermarks().size(), 1u);
    EXPECT_EQ(CA_WideToUTF8(ext_back.GetRunTimeWatermarks()[0].items[0].value), "机密");
    EXPECT_EQ(CA_WideToUTF8(ext_back.GetRunTimeWatermarks()[0].items[0].attr_value), "属性");
}

TEST(EncryptList, PartsThatAreNotListsAreRefused) {
    COFD_EncryptList list;
    // Well-formed XML with another root element is refused just like the broken XML on the next
    // line.
    EXPECT_FALSE(list.Parse("<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\"/>"));
    EXPECT_FALSE(list.Parse("<EncryptList"));
    COFD_ExtendedData ext;
    EXPECT_FALSE(ext.Parse("not xml"));
    COFD_Encrypt entry(0);
    std::string out;
    // Without the objects it needs, decryption answers with a nonzero code.
    EXPECT_NE(entry.DecryptEntry(nullptr, nullptr, out), 0);
}

TEST(EncryptList, IsFoundWhereLoadingFoundItAndWrittenBackThere) {
    const std::string list =
        "<ofd:EncryptList xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:Encrypt ID=\"4\" "
        "Type=\"0\"/></ofd:EncryptList>";
    ofd_fixture::Parts parts = ofd_fixture::OnePagePackage("");
    // The list lies in a folder and not at the root, and the load must still report the package as
    // encrypted.
    parts.push_back({"Sec/EncryptList.xml", list});
    COFD_Package package;
    ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(ofd_fixture::WriteZip(parts))),
              OFD_Load::kEncrypted);
    COFD_EncryptList* found = package.GetEncryptList();
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetCount(), 1);
    EXPECT_EQ(found->GetEncrypt(0)->GetID(), 4);
    EXPECT_EQ(found->GetEncrypt(0)->GetEncryptDir(), "Encrypt_4/");
    // Flushing must write to the place the list was read from; a writer with a fixed root location
    // would add a second EncryptList.xml, which the loop looks for.
    found->FlushToPackage(&package);
    for (const std::string& part : package.ListParts())
        EXPECT_NE(part, "EncryptList.xml");

    ofd_fixture::Parts broken = ofd_fixture::OnePagePackage("");
    // A part with the list's name is enough for the load to report encryption. Its content is
    // judged later: the wrong root gives no list object, and decrypting reports a missing part.
    broken.push_back({"EncryptList.xml", "<notalist/>"});
    COFD_Package other;
    ASSERT_EQ(other.LoadFromFile(CA_UTF8ToWide(ofd_fixture::WriteZip(broken))),
              OFD_Load::kEncrypted);
    EXPECT_EQ(other.GetEncryptList(), nullptr);
    EXPECT_EQ(other.LoadEncryptedStreams(), OFD_Encrypt::kMissingPart);
}

}  // namespace
