#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_zip.h"
#include "tests/platform/base/zip_roads.h"
#include "tests/support/libzip_buffer.h"
#include "tests/support/paths.h"

namespace {

// What an archive holds beyond its entries, for the kinds of directory libzip alone reads.
struct Extras {
    const char* archive_comment = nullptr;
    const char* entry_comment = nullptr;
    bool extra_field = false;
    int more_parts = 0;  // small parts with long names after the others
};

// A small archive written by libzip: a folder, a deflated part with a long head, a stored
// part and a part with an ideographic name.
std::vector<uint8_t> SmallArchive(const Extras& extras = {}) {
    zip_error_t err;
    zip_source_t* buffer = nullptr;
    zip_t* za = quire_test::StartBufferArchive(buffer, &err);
    static std::string text;
    text.clear();
    for (int i = 0; i < 40; ++i)
        text += "<ofd:Page ID=\"" + std::to_string(i) + "\"><ofd:Area/></ofd:Page>\n";
    static const char kStored[] = "stored bytes";
    EXPECT_GE(zip_dir_add(za, "Doc_0", ZIP_FL_ENC_UTF_8), 0);
    const zip_int64_t deflated = zip_file_add(
        za, "Doc_0/Content.xml", zip_source_buffer(za, text.data(), text.size(), 0), 0);
    const zip_int64_t stored =
        zip_file_add(za, "Doc_0/a.txt", zip_source_buffer(za, kStored, sizeof kStored - 1, 0), 0);
    EXPECT_GE(zip_file_add(za, "Doc_0/\xe6\x96\x87.xml",
                           zip_source_buffer(za, kStored, sizeof kStored - 1, 0), ZIP_FL_ENC_UTF_8),
              0);
    EXPECT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(stored), ZIP_CM_STORE, 0), 0);
    for (int i = 0; i < extras.more_parts; ++i)
        EXPECT_GE(zip_file_add(za,
                               ("Doc_0/Pages/Page_" + std::to_string(i) +
                                "/Content_under_a_name_long_enough_to_fill_a_directory.xml")
                                   .c_str(),
                               zip_source_buffer(za, text.data(), text.size(), 0), 0),
                  0);
    if (extras.archive_comment)
        zip_set_archive_comment(za, extras.archive_comment,
                                static_cast<zip_uint16_t>(std::strlen(extras.archive_comment)));
    if (extras.entry_comment)
        zip_file_set_comment(za, static_cast<zip_uint64_t>(deflated), extras.entry_comment,
                             static_cast<zip_uint16_t>(std::strlen(extras.entry_comment)), 0);
    if (extras.extra_field)
        zip_file_extra_field_set(
            za, static_cast<zip_uint64_t>(deflated), 0x5455, ZIP_EXTRA_FIELD_NEW,
            reinterpret_cast<const zip_uint8_t*>("\x01\0\0\0\0"), 5, ZIP_FL_CENTRAL | ZIP_FL_LOCAL);
    EXPECT_EQ(zip_close(za), 0);
    std::vector<uint8_t> out = quire_test::TakeBufferBytes(buffer, &err);
    // libzip writes no comment that is not text: the signature is put in afterwards.
    const std::string_view written(reinterpret_cast<const char*>(out.data()), out.size());
    if (const size_t at = written.find("@@@@"); at != std::string_view::npos)
        std::memcpy(&out[at], "PK\5\6", 4);
    return out;
}

bool OpensPlainly(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<CCA_ZipArchive> zip = CCA_ZipArchive::OpenMemory(bytes);
    return zip && zip->IsPlain();
}

TEST(ZipPlainDirectory, PlainArchivesAreReadWithoutLibzipAndOthersAreLeftToIt) {
    const struct {
        const char* what;
        Extras extras;
        bool plain;
    } cases[] = {
        {"nothing more", {}, true},
        {"an archive comment", {"made for the test", nullptr, false}, true},
        {"an entry comment", {nullptr, "a comment", false}, true},
        {"a comment holding an end record",
         {"@@@@ and room for a whole record after it", nullptr, false},
         false},
        {"an extra field", {nullptr, nullptr, true}, false},
        {"a directory longer than the tail looked through for its end",
         {nullptr, nullptr, false, 1500},
         true},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = SmallArchive(c.extras);
        EXPECT_EQ(OpensPlainly(bytes), c.plain) << c.what;
        EXPECT_EQ(zip_roads::Disagreement(bytes), "") << c.what;
    }
}

// Damage anywhere, in the directory, the local headers or the data, reads as libzip reads it:
// the same entries, bytes and reports.
TEST(ZipPlainDirectory, EveryDamagedByteReadsAsLibzipReadsIt) {
    const std::vector<uint8_t> bytes = SmallArchive({"c", nullptr, false});
    ASSERT_TRUE(OpensPlainly(bytes));
    size_t plain = 0;
    for (size_t at = 0; at < bytes.size(); ++at)
        for (uint8_t flip : {uint8_t{0xff}, uint8_t{0x01}, uint8_t{0x80}}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= flip;
            plain += OpensPlainly(damaged);
            ASSERT_EQ(zip_roads::Disagreement(damaged), "")
                << "byte " << at << " of " << bytes.size() << " flipped by " << int{flip};
        }
    // Most damage leaves the directory plain: the comparison above is not libzip against itself.
    EXPECT_GT(plain, bytes.size());
}

TEST(ZipPlainDirectory, CutShortArchivesReadAsLibzipReadsThem) {
    const std::vector<uint8_t> bytes = SmallArchive();
    for (size_t keep = 0; keep < bytes.size(); ++keep) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + keep);
        ASSERT_EQ(zip_roads::Disagreement(cut), "") << keep << " bytes kept";
    }
}

// Real packages, from makers that write extra fields, data descriptors and comments.
TEST(ZipPlainDirectory, CorpusPackagesReadAsLibzipReadsThem) {
    QUIRE_REQUIRE_CORPUS();
    size_t plain = 0;
    for (const std::string& path : quire_test::CorpusFiles()) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        plain += OpensPlainly(bytes);
        EXPECT_EQ(zip_roads::Disagreement(bytes), "") << path;
    }
    EXPECT_GT(plain, 0u);
}

}  // namespace
