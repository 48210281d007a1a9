/*
 * Checks the sample package hello.ofd and its XML sources, which other tests rely on for known
 * text, a path and an image. The first two tests open the zip read-only and look at its entry
 * names and at strings inside its parts, while the last runs xmllint on the source files under
 * samples/hello. OpenSample gives the caller ownership of the archive, and ReadEntry borrows it
 * for one entry at a time.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/support/paths.h"

namespace {

struct ZipCloser {
    // zip_discard closes the archive without writing anything back and cannot fail, which suits a
    // handle that is only read.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

ZipPtr OpenSample() {
    int error = 0;
    ZipPtr zip(
        zip_open(quire_test::SamplePath("hello.ofd").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    // A fatal ASSERT cannot be used in a function that returns a value, so this only records the
    // failure and each caller asserts the pointer again before using it.
    EXPECT_NE(zip, nullptr) << "libzip error " << error << " opening "
                            << quire_test::SamplePath("hello.ofd");
    return zip;
}

// Returns an empty string when the entry is missing, cannot be opened or is read short. The
// callers then fail in their own checks, because they search for content or require a size.
std::string ReadEntry(zip_t* zip, const char* name) {
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0) return {};
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (!file) return {};
    std::string data(static_cast<size_t>(st.size), '\0');
    const zip_int64_t n = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    return n == static_cast<zip_int64_t>(st.size) ? data : std::string();
}

TEST(HelloSample, ZipHoldsExactlyTheParts) {
    ZipPtr zip = OpenSample();
    ASSERT_NE(zip, nullptr);
    // A set makes the order of the entries in the archive irrelevant. A separate entry for a
    // folder would count as an extra name and fail the comparison.
    std::set<std::string> names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip.get(), 0); ++i)
        names.insert(zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), 0));
    const std::set<std::string> expected = {
        "OFD.xml",
        "Doc_0/Document.xml",
        "Doc_0/PublicRes.xml",
        "Doc_0/DocumentRes.xml",
        "Doc_0/Pages/Page_0/Content.xml",
        "Doc_0/Res/gradient.png",
    };
    EXPECT_EQ(names, expected);
}

TEST(HelloSample, PartsCarryTheTextPathAndImageTheTestsRelyOn) {
    ZipPtr zip = OpenSample();
    ASSERT_NE(zip, nullptr);
    const std::string root = ReadEntry(zip.get(), "OFD.xml");
    EXPECT_NE(root.find("<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"), std::string::npos);
    EXPECT_NE(root.find("xmlns:ofd=\"http://www.ofdspec.org/2016\""), std::string::npos);

    const std::string fonts = ReadEntry(zip.get(), "Doc_0/PublicRes.xml");
    EXPECT_NE(fonts.find("FontName=\"宋体\" FamilyName=\"SimSun\""), std::string::npos);
    EXPECT_NE(fonts.find("FontName=\"Times New Roman\""), std::string::npos);

    const std::string page = ReadEntry(zip.get(), "Doc_0/Pages/Page_0/Content.xml");
    EXPECT_NE(page.find("<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"), std::string::npos);
    EXPECT_NE(page.find(">你好，世界</ofd:TextCode>"), std::string::npos);
    EXPECT_NE(page.find(">Hello, OFD!</ofd:TextCode>"), std::string::npos);
    EXPECT_NE(page.find("Stroke=\"true\" Fill=\"true\""), std::string::npos);
    EXPECT_NE(page.find("<ofd:ImageObject ID=\"9\""), std::string::npos);

    const std::string png = ReadEntry(zip.get(), "Doc_0/Res/gradient.png");
    // This has to be fatal and come first, since the signature comparison below needs the first
    // eight bytes.
    ASSERT_GT(png.size(), 8u);
    EXPECT_LT(png.size(), 1024u);
    EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// The sample is what other programs will be shown first: every XML part must satisfy the
// standard's schemas.
TEST(HelloSample, XmlPartsValidateAgainstTheSchemas) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(quire_test::SchemaDir()))
        GTEST_SKIP() << "schema folder " << quire_test::SchemaDir() << " is missing";
    // The shell returns a nonzero status when the program cannot be found, so a machine without
    // xmllint skips the test instead of failing it.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xmllint is not installed";
    const struct {
        const char* part;
        const char* schema;
    } parts[] = {
        {"OFD.xml", "OFD.xsd"},
        {"Doc_0/Document.xml", "Document.xsd"},
        {"Doc_0/PublicRes.xml", "Res.xsd"},
        {"Doc_0/DocumentRes.xml", "Res.xsd"},
        {"Doc_0/Pages/Page_0/Content.xml", "Page.xsd"},
    };
    for (const auto& p : parts) {
        // The single quotes keep paths with spaces in one argument. The error output of xmllint is
        // dropped, so the failure message carries the whole command for running by hand.
        const std::string command =
            "xmllint --noout --schema '" + quire_test::SchemaDir() + "/" + p.schema + "' '" +
            quire_test::SourcePath(std::string("samples/hello/") + p.part) + "' 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << p.part << " does not validate: " << command;
    }
}

}  // namespace
