// Small packages made by code for the open, document and page tests, and the library set-up
// they share.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <string>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "tests/support/entry_part.h"

namespace quire_test {

// Writes a zip of the named parts (stored as given) to path; false when it cannot.
inline bool WriteZip(const std::string& path, const std::map<std::string, std::string>& parts) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return false;
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        if (!source || zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) < 0) {
            if (source) zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

inline std::string ReadFileBytes(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            out.append(buffer, n);
        std::fclose(f);
    }
    return out;
}

// Initialises the library on a recording context for each test and closes it after.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { QVInitQuire(&context_); }
    void TearDown() override { QVUninitQuire(); }

    std::unique_ptr<quire::OFDPackage> Open(const std::string& path) {
        return std::unique_ptr<quire::OFDPackage>(
            quire::OpenFromFile(&context_, CA_UTF8ToWide(path), nullptr));
    }
    std::unique_ptr<quire::OFDPackage> Create(const std::string& path) {
        return std::unique_ptr<quire::OFDPackage>(
            quire::CreateDocument(&context_, CA_UTF8ToWide(path), nullptr));
    }
    // Reports other than the one every open makes while no crypto plug-in is installed.
    std::vector<quire_host::RecordingContext::Report> Failures() const {
        std::vector<quire_host::RecordingContext::Report> out;
        for (const auto& r : context_.Reports())
            if (r.code != 0x100000e) out.push_back(r);
        return out;
    }

    quire_host::RecordingContext context_;
};

// A test that keeps one file open as the library's package and document 0, and can save and
// open it again.
class ReopeningTest : public LibraryTest {
protected:
    // Saves what is open (when save is set) and opens path_ again.
    void Reopen(bool save = false) {
        if (save) {
            ASSERT_TRUE(package_->FlushToPackage());
        }
        document_ = nullptr;
        package_.reset();
        package_ = Open(path_);
        ASSERT_NE(package_, nullptr);
        document_ = static_cast<quire::OFDDocument*>(package_->LoadDocument(0, -1));
        ASSERT_NE(document_, nullptr);
    }

    std::string path_;
    std::unique_ptr<quire::OFDPackage> package_;
    quire::OFDDocument* document_ = nullptr;
};

}  // namespace quire_test
