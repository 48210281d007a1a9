/*
 * Runs the zip reader, image decoders and XML parser over the .ofd packages in the corpus folder.
 * Each package is opened and its entries are read one by one into a shared buffer. The bytes, not
 * the entry name, decide whether an entry is decoded as a picture, while the name decides whether
 * it is parsed as XML. Counters at the end show that the loops had real work to do.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_xml.h"
#include "platform/base/ca_zip.h"
#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;

// Lowers only the characters of s, so tail must already be lower case: "A.XML" matches ".xml", but
// no name matches ".XML".
bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    // The cast matters because std::tolower is undefined for negative char values, which non-ASCII
    // names can produce.
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) != tail[i])
            return false;
    return true;
}

// Every real file opens as a zip, every entry inflates with its CRC intact, every XML part
// parses and a save of it re-parses to the same text, and every picture decodes.
TEST(CorpusTest, EveryPackageOpensAndEveryXmlPartParses) {
    QUIRE_REQUIRE_CORPUS();
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(quire_test::CorpusDir()))
        if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    // Without this check an empty folder would skip the loop.
    ASSERT_FALSE(files.empty());
    int parts = 0;
    int images = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        CA_ZipError zerr;
        auto zip = CCA_ZipArchive::OpenFile(file.c_str(), &zerr);
        ASSERT_TRUE(zip) << zerr.message.str();
        EXPECT_TRUE(zip->GetRefusedNames().empty());
        EXPECT_GE(zip->FindEntry("OFD.xml"), 0);
        std::vector<uint8_t> bytes;
        for (int i = 0; i < zip->GetEntryCount(); ++i) {
            const std::string name(zip->GetEntry(i).name);
            SCOPED_TRACE(name);
            ASSERT_TRUE(zip->ReadEntry(i, bytes, &zerr)) << zerr.message.str();
            const CA_ImageFormat format = CA_GetImageFormat(bytes.data(), bytes.size());
            if (auto decoder = CCA_CodecFactory::Get()->CreateImageDecoder(format)) {
                // Every picture the packages carry decodes.
                std::unique_ptr<CCA_Dib> dib = CA_DecodeImage(bytes.data(), bytes.size());
                ASSERT_TRUE(dib) << CA_ImageFormatName(format);
                EXPECT_GT(dib->GetWidth(), 0);
                ++images;
            }
            if (!EndsWithNoCase(name, ".xml")) continue;
            CA_XMLError xerr;
            auto doc = CCA_XMLFactory::ParseXMLDoc(bytes.data(), bytes.size(), &xerr, name);
            ASSERT_TRUE(doc) << xerr.message.str();
            const std::string saved = CCA_XMLFactory::SaveXMLDocToString(*doc);
            auto again = CCA_XMLFactory::ParseXMLDoc(saved.data(), saved.size(), &xerr, name);
            ASSERT_TRUE(again) << xerr.message.str();
            // Compares two saves instead of the original bytes, because saving may legitimately
            // change the layout of the source text.
            EXPECT_EQ(CCA_XMLFactory::SaveXMLDocToString(*again), saved);
            ++parts;
        }
    }
    EXPECT_GT(parts, 100);
    EXPECT_GT(images, 10);
}

}  // namespace
