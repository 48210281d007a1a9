// Every real file of the corpus opens, its documents load and list their pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "tests/support/paths.h"

namespace {

std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (!quire_test::HaveCorpus()) return files;
    for (const auto& e : std::filesystem::directory_iterator(quire_test::CorpusDir()))
        if (e.path().extension() == ".ofd") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The number of Page entries in the text of a Document.xml, counted without the model.
int CountPageEntries(const std::string& xml) {
    static const std::regex page(R"(<([A-Za-z_][\w.-]*:)?Page[\s/>])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(xml.begin(), xml.end(), page), std::sregex_iterator()));
}

TEST(Corpus, EveryFileOpensAndListsItsPages) {
    QUIRE_REQUIRE_CORPUS();
    const auto files = CorpusFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        COFD_Package package;
        ASSERT_EQ(package.LoadFromFile(CA_UTF8ToWide(file)), 0);
        ASSERT_GE(package.GetDocumentCount(), 1);
        COFD_Document doc;
        ASSERT_EQ(doc.LoadDocument(&package, package.GetDocument(0), -1), 0);
        std::string root;
        ASSERT_TRUE(package.ReadPart(doc.GetRootPath(), root));
        EXPECT_EQ(doc.GetPageCount(), CountPageEntries(root));
        EXPECT_GT(doc.GetPageCount(), 0);
        EXPECT_EQ(doc.GetPageIndexByID(doc.GetPageID(0)), 0);
    }
}

}  // namespace
