// Packages the tool's tests make through the library, and the files they write to.
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_stream.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace tool_test {

struct Attachment {
    std::string name;
    std::string bytes;
};

// A one-page package whose first document carries the attachments (dated 2026-01-02
// 03:04:05, stored as attached_1.bin, ...) and the metadata (standard keys and custom ones alike),
// at dir/name.
inline std::string MakePackage(
    const std::string& dir, const std::string& name, const std::vector<Attachment>& attachments,
    const std::vector<std::pair<std::string, std::string>>& metadata = {}) {
    const std::string path = dir + "/" + name;
    quire_host::HostContext context;
    QVInitQuire(&context);
    CA_SetFixedDatetimeString("2026-01-02 03:04:05");
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::CreateDocument(&context, CA_UTF8ToWide(path), nullptr));
        IG_Document* document = package->AddDocument(-1);
        EXPECT_NE(document->InsertPage(-1, 210, 297), nullptr);
        int number = 0;
        for (const Attachment& a : attachments) {
            const std::string file = "attached_" + std::to_string(++number) + ".bin";
            CA_ReaderPtr data(
                ICA_StreamReader::CreateMemoryStreamReaderCopy(a.bytes.data(), a.bytes.size()));
            EXPECT_NE(document->AddAttachment(data.get(), false, a.name.c_str(), "x", file.c_str(),
                                              nullptr, true),
                      0u);
        }
        for (const auto& [key, value] : metadata)
            document->SetMetadata(key.c_str(), value.c_str());
        EXPECT_TRUE(package->FlushToPackage());
    }
    CA_SetFixedDatetimeString("");
    QVUninitQuire();
    return path;
}

// The package at path with every entry whose bytes are one of contents taken out.
inline void DropEntriesHolding(const std::string& path, const std::vector<std::string>& contents) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(zip, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        std::string data(static_cast<size_t>(st.size), '\0');
        zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        zip_fread(file, data.data(), data.size());
        zip_fclose(file);
        for (const std::string& c : contents)
            if (data == c) zip_delete(zip, static_cast<zip_uint64_t>(i));
    }
    ASSERT_EQ(zip_close(zip), 0);
}

}  // namespace tool_test
