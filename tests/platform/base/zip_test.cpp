/*
 * Writes archives, reads them back through CCA_ZipArchive and checks the bytes, names, limits and
 * error codes that come out. The archives come from three builders: CCA_ZipWriter for ordinary
 * ones, libzip for names that writer refuses, and a hand-made layout for local headers with extra
 * fields of chosen lengths. Several tests then damage or patch the built bytes before opening
 * them. A writer is used in one order: add or copy entries, Commit, then TakeBuffer if it writes
 * to memory. Heads read many at once are checked against ReadEntryHead, which serves as the
 * reference for the batch and threaded forms.
 */
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_limits.h"
#include "platform/base/ca_zip.h"
#include "platform/base/ca_zip_heads.h"
#include "tests/support/libzip_buffer.h"
#include "tests/support/paths.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

struct Entry {
    std::string name;
    std::vector<uint8_t> data;
    // Entries listed with just a name and data are therefore deflated.
    CA_ZipMethod method = CA_ZipMethod::Deflate;
};

// Writes the entries in the order given, so when no name is a folder's, index i in the opened
// archive is entries[i]. The checks are EXPECT because gtest's ASSERT cannot be used in a function
// that returns a value.
std::vector<uint8_t> BuildZip(const std::vector<Entry>& entries) {
    auto writer = CCA_ZipWriter::CreateForMemory();
    EXPECT_TRUE(writer);
    for (const Entry& e : entries)
        EXPECT_TRUE(writer->AddEntry(e.name, e.data, e.method)) << e.name;
    // The buffer is taken only after Commit has finished the archive.
    EXPECT_TRUE(writer->Commit());
    return writer->TakeBuffer();
}

// Builds an archive with libzip itself, so that names our writer refuses can be written.
// raw marks names given as bytes without the UTF-8 flag.
std::vector<uint8_t> BuildZipRaw(const std::vector<std::pair<std::string, bool>>& names) {
    zip_error_t err;
    zip_source_t* buffer = nullptr;
    zip_t* za = quire_test::StartBufferArchive(buffer, &err);
    // Static because libzip does not copy a buffer source: the bytes are read when zip_close
    // writes the archive.
    static const char kData[] = "payload";
    for (const auto& [name, raw] : names) {
        zip_source_t* s = zip_source_buffer(za, kData, sizeof(kData) - 1, 0);
        // The raw flag stores the name's bytes as given, with no claim about their encoding; the
        // other declares them UTF-8. A source that was added belongs to the archive, so it is not
        // freed here.
        EXPECT_GE(zip_file_add(za, name.c_str(), s, raw ? ZIP_FL_ENC_RAW : ZIP_FL_ENC_UTF_8), 0)
            << name;
    }
    // Closing is what writes the archive into the buffer, so the bytes can be taken only
    // afterwards.
    EXPECT_EQ(zip_close(za), 0);
    return quire_test::TakeBufferBytes(buffer, &err);
}

// A file that cannot be opened reads as an empty vector, which a comparison with the expected
// bytes then shows.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is closed on return, so the file can be opened
// straight away.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The stored (compressed) bytes of an entry, read past every layer of ours.
std::vector<uint8_t> StoredBytes(CCA_ZipArchive& zip, int index) {
    // The index given here counts only the entries kept, while libzip also counts folders and
    // refused names, so zip_index is what libzip must be given.
    const CA_ZipEntryInfo& e = zip.GetEntry(index);
    // With this flag libzip hands out the bytes as they lie in the archive, without inflating
    // them, so compressed_size is the length to expect.
    zip_file_t* f = zip_fopen_index(zip.GetHandle(), e.zip_index, ZIP_FL_COMPRESSED);
    EXPECT_TRUE(f);
    std::vector<uint8_t> out(e.compressed_size);
    EXPECT_EQ(zip_fread(f, out.data(), out.size()), static_cast<zip_int64_t>(out.size()));
    zip_fclose(f);
    return out;
}

// Counts one level of the directory, which is enough to notice a temporary file left beside the
// saved one.
size_t CountFiles(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++n;
    return n;
}

TEST(ZipTest, WritesAndReadsBackEntriesInEitherMethod) {
    std::string big(100000, 'x');
    // Every seventh byte becomes a letter: a at 0, h at 7, o at 14, v at 21, c at 28. The pattern
    // repeats only after 182 bytes, so bytes taken from a wrong place would usually show, yet the
    // text still deflates to far less than half.
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    const std::vector<uint8_t> zip = BuildZip({
        {"OFD.xml", Bytes("<ofd:OFD/>")},
        {"Doc_0/Res/image.png", Bytes(big), CA_ZipMethod::Store},
        {"Doc_0/Pages/Page_0/Content.xml", Bytes(big)},
        {"Doc_0/empty.txt", {}},
    });
    auto archive = CCA_ZipArchive::OpenMemory(zip);
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->GetEntryCount(), 4);
    const int png = archive->FindEntry("Doc_0/Res/image.png");
    const int content = archive->FindEntry("Doc_0/Pages/Page_0/Content.xml");
    ASSERT_GE(png, 0);
    ASSERT_GE(content, 0);
    // In the ZIP format 0 means stored and 8 means deflated.
    EXPECT_EQ(archive->GetEntry(png).method, 0);
    EXPECT_EQ(archive->GetEntry(content).method, 8);
    EXPECT_LT(archive->GetEntry(content).compressed_size, big.size() / 2);

    std::vector<uint8_t> out;
    ASSERT_TRUE(archive->ReadEntry(png, out));
    EXPECT_EQ(out, Bytes(big));
    ASSERT_TRUE(archive->ReadEntry("Doc_0/Pages/Page_0/Content.xml", out));
    EXPECT_EQ(out, Bytes(big));
    // The vector still holds the large entry at this point, so this also checks that reading an
    // empty entry succeeds and clears what was there.
    ASSERT_TRUE(archive->ReadEntry("Doc_0/empty.txt", out));
    EXPECT_TRUE(out.empty());

    CA_ReaderPtr reader(archive->CreateEntryReader("OFD.xml"));
    ASSERT_TRUE(reader);
    // The length is passed explicitly, since the buffer is plain bytes with a size and not a C
    // string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader->GetBuffer()),
                          static_cast<size_t>(reader->GetSize())),
              "<ofd:OFD/>");

    CA_ZipError error;
    // A name that is not in the archive gives NotFound, while an index out of range, as further
    // down, gives InvalidArgument.
    EXPECT_FALSE(archive->ReadEntry("Doc_0/missing.xml", out, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::NotFound);

    // A head is the entry's first bytes in either method, and a short entry comes whole.
    std::string head;
    for (int index : {png, content}) {
        ASSERT_TRUE(archive->ReadEntryHead(index, 1000, head));
        EXPECT_EQ(head, big.substr(0, 1000));
    }
    // Asking for one byte more than the entry has is no error: the head is then the whole entry.
    ASSERT_TRUE(archive->ReadEntryHead(content, big.size() + 1, head));
    EXPECT_EQ(head, big);
    ASSERT_TRUE(archive->ReadEntryHead(archive->FindEntry("OFD.xml"), 4, head));
    EXPECT_EQ(head, "<ofd");
    EXPECT_FALSE(archive->ReadEntryHead(99, 10, head, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::InvalidArgument);
}

// Covers the spellings a reference inside a document may use for an entry: a leading slash,
// backslashes, a dot segment or different case.
TEST(ZipTest, LooksUpNamesLeniently) {
    // The two photo names differ in case alone. Both are kept as entries of their own and neither
    // counts as a duplicate.
    auto archive = CCA_ZipArchive::OpenMemory(BuildZip({{"Doc_0/Document.xml", Bytes("d")},
                                                        {"Doc_0/Res/Photo.PNG", Bytes("p")},
                                                        {"Doc_0/res/photo.png", Bytes("q")}}));
    ASSERT_TRUE(archive);
    const int document = archive->FindEntry("Doc_0/Document.xml");
    ASSERT_GE(document, 0);
    EXPECT_EQ(archive->FindEntry("/Doc_0/Document.xml"), document);
    EXPECT_EQ(archive->FindEntry("Doc_0\\Document.xml"), document);
    EXPECT_EQ(archive->FindEntry("Doc_0/./Document.xml"), document);
    EXPECT_EQ(archive->FindEntry("DOC_0/document.XML"), document);
    // An exact match wins over a case-insensitive one.
    std::vector<uint8_t> out;
    ASSERT_TRUE(archive->ReadEntry("Doc_0/res/photo.png", out));
    EXPECT_EQ(out, Bytes("q"));
    ASSERT_TRUE(archive->ReadEntry("Doc_0/Res/Photo.PNG", out));
    EXPECT_EQ(out, Bytes("p"));
    // A path with a dot-dot segment is not resolved, even where it would lead back to an entry
    // that exists.
    EXPECT_EQ(archive->FindEntry("Doc_0/../Doc_0/Document.xml"), -1);
}

TEST(ZipTest, RefusesEntryNamesThatCannotBeAddressedSafely) {
    // The two spellings of ok.png become the same name once backslashes are read as slashes. The
    // first in archive order is kept and the second is refused as its duplicate.
    auto archive = CCA_ZipArchive::OpenMemory(BuildZipRaw({{"../../evil", false},
                                                           {"/etc/passwd", false},
                                                           {"Doc_0\\..\\..\\up.xml", false},
                                                           {"C:/Windows/x.dll", false},
                                                           {"Doc_0\\Res\\ok.png", false},
                                                           {"Doc_0/Res/ok.png", false},
                                                           {"OFD.xml", false}}));
    ASSERT_TRUE(archive);
    // Seven names went in and two come out, numbered afresh from 0 without gaps for the refused
    // ones.
    ASSERT_EQ(archive->GetEntryCount(), 2);
    EXPECT_EQ(archive->GetEntry(0).name, "Doc_0/Res/ok.png");  // "\\" read as "/"
    EXPECT_EQ(archive->GetEntry(1).name, "OFD.xml");
    EXPECT_EQ(archive->GetRefusedNames().size(), 5u);  // four unsafe names and the duplicate
    EXPECT_EQ(archive->FindEntry("../../evil"), -1);
    // A refused name is not trimmed to a harmless remainder and kept under that.
    EXPECT_EQ(archive->FindEntry("evil"), -1);

    auto writer = CCA_ZipWriter::CreateForMemory();
    // The writer is stricter than lookup: FindEntry accepts a leading slash, but a name to be
    // written must not have one. The empty name is refused as well.
    for (const char* bad : {"../../evil", "/abs.xml", "a/../../b", "", "\\x", "D:\\y"}) {
        CA_ZipError error;
        EXPECT_FALSE(writer->AddEntry(bad, Bytes("x"), CA_ZipMethod::Deflate, &error)) << bad;
        EXPECT_EQ(error.code, CA_ZipErrorCode::BadEntryName) << bad;
    }
    CA_ZipError error;
    EXPECT_TRUE(writer->AddEntry("a/b.xml", Bytes("x")));
    // The writer normalises before it compares, so this is a/b.xml again, and a name can be used
    // only once.
    EXPECT_FALSE(writer->AddEntry("a\\b.xml", Bytes("y"), CA_ZipMethod::Deflate, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::DuplicateName);
}

// Names are kept normalised on either road, whether they are so already or not.
TEST(ZipTest, NamesAreKeptNormalised) {
    // Each row is a name as stored and the name it is kept under, or null where it must be
    // refused. Dots matter only as a whole segment, so .h, j..k, ..l and n. stay as they are. A
    // letter and a colon at the start, as in u:v.xml, is refused like a drive, while a digit
    // there, as in 1:q.xml, is not.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"Doc_0/Pages/Page_1/Content.xml", "Doc_0/Pages/Page_1/Content.xml"},
        {"a//b.xml", "a/b.xml"},
        {"./c.xml", "c.xml"},
        {"d/./e.xml", "d/e.xml"},
        {"f\\g.xml", "f/g.xml"},
        {".h/i.xml", ".h/i.xml"},
        {"j..k/..l", "j..k/..l"},
        {"m/n.", "m/n."},
        {"o/p/.", "o/p"},
        {"1:q.xml", "1:q.xml"},
        {"r/../s.xml", nullptr},
        {"t/..", nullptr},
        {"u:v.xml", nullptr},
    };
    std::vector<std::pair<std::string, bool>> raw;
    for (const auto& [stored, kept] : names)
        raw.push_back({stored, false});
    // Both roads read the same bytes, so a difference between them can come only from how each one
    // treats names.
    const std::vector<uint8_t> bytes = BuildZipRaw(raw);
    for (CA_ZipDirectoryRoad road : {CA_ZipDirectoryRoad::Any, CA_ZipDirectoryRoad::Libzip}) {
        auto archive = CCA_ZipArchive::OpenMemory(bytes, nullptr, road);
        ASSERT_TRUE(archive);
        // Makes sure the two rounds really take different roads; otherwise one of them would go
        // untested.
        EXPECT_EQ(archive->IsPlain(), road == CA_ZipDirectoryRoad::Any);
        std::vector<std::string> kept, refused;
        for (int i = 0; i < archive->GetEntryCount(); ++i)
            kept.emplace_back(archive->GetEntry(i).name);
        for (const CCA_String& name : archive->GetRefusedNames())
            refused.push_back(name.str());
        std::vector<std::string> want_kept, want_refused;
        // Both lists follow archive order. A refused name is expected exactly as it was stored, a
        // kept one in its normal form. The table gives ten kept names and three refused.
        for (const auto& [stored, normal] : names)
            (normal ? want_kept : want_refused).push_back(normal ? normal : stored);
        EXPECT_EQ(kept, want_kept);
        EXPECT_EQ(refused, want_refused);
    }
}

TEST(ZipTest, ReadsNamesWrittenInTheLocalCodePage) {
    std::string gb;
    // Fails here, before any archive is built, if the local code page cannot hold these
    // characters.
    ASSERT_TRUE(CA_UTF8ToLocal("Doc_0/Res/中文目录/数据文件.txt", gb));
    // Written raw, the name carries no UTF-8 flag, so the reader has to recognise the local
    // encoding and convert it.
    auto archive = CCA_ZipArchive::OpenMemory(BuildZipRaw({{gb, true}}));
    ASSERT_TRUE(archive);
    ASSERT_EQ(archive->GetEntryCount(), 1);
    EXPECT_EQ(archive->GetEntry(0).name, "Doc_0/Res/中文目录/数据文件.txt");
    EXPECT_GE(archive->FindEntry("/Doc_0/Res/中文目录/数据文件.txt"), 0);
}

// Names in the local code page are longer once converted than as stored: enough of them
// outgrow the room the stored names take, and every one is still read and found, a folder's
// and a repeated one's included.
TEST(ZipTest, NamesLongerOnceConvertedAreAllKept) {
    std::vector<std::pair<std::string, bool>> stored;
    std::vector<std::string> names;
    std::string local;
    ASSERT_TRUE(CA_UTF8ToLocal("Doc_0/中文目录/", local));
    // The trailing slash makes this a folder, so it is counted under GetFolders and takes no entry
    // index.
    stored.push_back({local, true});
    // With GBK as the local code page, each of the eight Chinese characters takes two bytes stored
    // and three in UTF-8. A name thus grows by eight bytes, and the 400 of them by 3200.
    for (int i = 0; i < 400; ++i) {
        names.push_back("Doc_0/中文目录/数据文件" + std::to_string(i) + ".txt");
        ASSERT_TRUE(CA_UTF8ToLocal(names.back(), local));
        stored.push_back({local, true});
    }
    // The name of entry 7 once more, this time in UTF-8 and with backslashes. It matches only
    // after conversion and normalisation, and is then refused as a duplicate.
    stored.push_back({"Doc_0\\中文目录\\数据文件7.txt", false});
    auto archive = CCA_ZipArchive::OpenMemory(BuildZipRaw(stored));
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->IsPlain());
    ASSERT_EQ(archive->GetEntryCount(), static_cast<int>(names.size()));
    // All names are looked at again after the whole directory was read, so one that was lost or
    // overwritten while later names were added would show here.
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(archive->GetEntry(static_cast<int>(i)).name, names[i]);
        EXPECT_EQ(archive->FindEntry("/" + names[i]), static_cast<int>(i));
    }
    ASSERT_EQ(archive->GetFolders().size(), 1u);
    EXPECT_EQ(archive->GetFolders()[0].entry.name, "Doc_0/中文目录/");
    EXPECT_EQ(archive->GetRefusedNames().size(), 1u);
    // Ignoring case applies to the Latin letters and leaves the Chinese characters between them
    // alone.
    EXPECT_EQ(archive->FindEntry("DOC_0/中文目录/数据文件399.TXT"), 399);
}

// Each limit is lowered in a scope of its own and comes back when the scope ends, so that one
// limit at a time is the one that stops the read.
TEST(ZipTest, EnforcesSizeRatioAndTotalLimitsWhileReading) {
    const std::vector<uint8_t> zeros(8 << 20, 0);
    // Eight mebibytes of zeros deflate to a few kibibytes. The two other entries are 600 KiB each:
    // either fits a total of 1 MiB, but both together do not.
    const std::vector<uint8_t> zip = BuildZip({{"bomb.xml", zeros},
                                               {"a.bin", std::vector<uint8_t>(600 << 10, 1)},
                                               {"b.bin", std::vector<uint8_t>(600 << 10, 2)}});
    std::vector<uint8_t> out;
    CA_ZipError error;
    {
        CA_ScopedLimit cap(CA_Limit::ZipEntrySize, 1 << 20);
        auto archive = CCA_ZipArchive::OpenMemory(zip);
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->ReadEntry("bomb.xml", out, &error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::TooLarge);
        // A failed read leaves no partial data behind for the caller to use by mistake.
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.message.str().find("bomb.xml"), std::string::npos);
    }
    {
        // Deflate can reach roughly 1000 to 1 on zeros, well past the 100 allowed here.
        CA_ScopedLimit ratio(CA_Limit::ZipRatio, 100);
        auto archive = CCA_ZipArchive::OpenMemory(zip);
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->ReadEntry("bomb.xml", out, &error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::Bomb);
    }
    {
        // The first entry brings the total to 600 KiB and the other would make it 1200 KiB, over
        // the 1024 allowed. If the repeated read were counted again, it would itself go over the
        // limit.
        CA_ScopedLimit total(CA_Limit::ZipTotalSize, 1 << 20);
        auto archive = CCA_ZipArchive::OpenMemory(zip);
        ASSERT_TRUE(archive);
        ASSERT_TRUE(archive->ReadEntry("a.bin", out));
        ASSERT_TRUE(archive->ReadEntry("a.bin", out));  // reading again costs nothing more
        EXPECT_FALSE(archive->ReadEntry("b.bin", out, &error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::TotalTooLarge);
    }
    auto archive = CCA_ZipArchive::OpenMemory(zip);  // the defaults take the whole archive
    ASSERT_TRUE(archive);
    ASSERT_TRUE(archive->ReadEntry("bomb.xml", out));
    EXPECT_EQ(out.size(), zeros.size());
}

// Offsets of every header field naming the entry's inflated size or CRC, found by signature.
void PatchHeaders(std::vector<uint8_t>& zip, size_t field_offset_local, size_t field_offset_central,
                  uint32_t value) {
    // 46 is the fixed length of a directory record, the longer of the two headers. Stopping there
    // keeps the writes inside the vector for every field the tests patch. The scan runs over entry
    // data as well, so the data must not contain either signature.
    for (size_t i = 0; i + 46 <= zip.size(); ++i) {
        if (std::memcmp(&zip[i], "PK\x03\x04", 4) == 0)
            std::memcpy(&zip[i + field_offset_local], &value, 4);
        // The same field lies two bytes further on in a directory record than in a local header,
        // because the directory record has one more version field ahead of it. That is why there
        // are two offsets.
        if (std::memcmp(&zip[i], "PK\x01\x02", 4) == 0)
            std::memcpy(&zip[i + field_offset_central], &value, 4);
    }
}

TEST(ZipTest, HeadersThatLieAreCaught) {
    const std::vector<uint8_t> content(4 << 20, 'z');
    const std::vector<uint8_t> good = BuildZip({{"Doc_0/Document.xml", content}});
    CA_ZipError error;
    std::vector<uint8_t> out;
    struct Case {
        const char* label;
        size_t local, central;
        uint32_t value;
    };
    // Inflated size at 22 (local) / 24 (central); CRC at 14 / 16.
    for (const Case& c : {Case{"size claims 100 bytes", 22, 24, 100},
                          Case{"size claims more than there is", 22, 24, (5u << 20)},
                          Case{"wrong CRC", 14, 16, 0x12345678}}) {
        SCOPED_TRACE(c.label);
        std::vector<uint8_t> forged = good;
        // Both headers receive the same false value, so comparing one with the other finds
        // nothing. Only inflating the data brings the lie out.
        PatchHeaders(forged, c.local, c.central, c.value);
        auto archive = CCA_ZipArchive::OpenMemory(forged);
        // Opening still succeeds, because the directory is well formed; the failure belongs to the
        // read.
        ASSERT_TRUE(archive);
        EXPECT_FALSE(archive->ReadEntry(0, out, &error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::Corrupt);
        EXPECT_TRUE(out.empty());
    }
    // Damaged deflate data in the middle of the entry.
    std::vector<uint8_t> damaged = BuildZip({{"a.txt", Bytes(std::string(5000, 'q') + "tail")}});
    // The local header takes 30 bytes and the name a.txt five, so with no extra field the data
    // begin at 35. The bytes changed here are deflate data and leave the headers alone.
    for (size_t i = 40; i < 60; ++i)
        damaged[i] ^= 0xA5;
    auto archive = CCA_ZipArchive::OpenMemory(damaged);
    ASSERT_TRUE(archive);
    EXPECT_FALSE(archive->ReadEntry(0, out, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::Corrupt);
}

// Heads of deflated entries are inflated by one stream the archive keeps: each head is its
// entry's first bytes whatever came before, in one piece of stored bytes or many, and damage
// fails that head alone.
TEST(ZipTest, HeadsOfDeflatedEntriesAreTheirFirstBytesAndDamageFailsThatHeadAlone) {
    std::string noisy[2];
    // A fixed seed gives the same text on every run, so a failure can be repeated.
    uint32_t seed = 7;
    for (std::string& text : noisy)
        for (int i = 0; i < 100000; ++i) {
            // Unsigned arithmetic wraps by definition. The letter is taken from the upper bits,
            // since the low bits of such a generator repeat after a short cycle.
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>('a' + (seed >> 16) % 26);
        }
    auto archive = CCA_ZipArchive::OpenMemory(
        BuildZip({{"one.xml", Bytes(noisy[0])}, {"two.xml", Bytes(noisy[1])}}));
    ASSERT_TRUE(archive);
    // The test means nothing for stored entries, so the method is checked first.
    ASSERT_EQ(archive->GetEntry(0).method, 8);
    std::string head;
    // The lengths go from a single byte, over both sides of 256, to one byte short of the whole
    // text. Random letters carry about 4.7 bits each, so the long heads need tens of thousands of
    // stored bytes.
    for (size_t max : {1, 255, 256, 257, 4096, 50000, 99999})
        for (int index : {0, 1, 0}) {
            // Entry 0 is read again after entry 1, which would show output or state left over from
            // the entry before.
            ASSERT_TRUE(archive->ReadEntryHead(index, max, head)) << max;
            EXPECT_EQ(head, noisy[index].substr(0, max)) << max << " of entry " << index;
        }

    std::vector<uint8_t> damaged =
        BuildZip({{"a.txt", Bytes(std::string(5000, 'q') + "tail")}, {"b.txt", Bytes(noisy[0])}});
    for (size_t i = 40; i < 60; ++i)
        damaged[i] ^= 0xA5;
    archive = CCA_ZipArchive::OpenMemory(damaged);
    ASSERT_TRUE(archive);
    CA_ZipError error;
    EXPECT_FALSE(archive->ReadEntryHead(0, 4000, head, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::Corrupt);
    // Bytes that were inflated before the damage was met are not handed out.
    EXPECT_TRUE(head.empty());
    // The stream that just failed has to be usable for the next entry.
    ASSERT_TRUE(archive->ReadEntryHead(1, 3000, head, &error));
    EXPECT_EQ(head, noisy[0].substr(0, 3000));
}

// Heads read many at once are what ReadEntryHead gives one at a time, whatever the entry:
// deflated in one piece of stored bytes or needing more, stored, short enough to come whole,
// damaged, or no entry at all.
TEST(ZipTest, HeadsReadTogetherAreTheHeadsReadOneByOne) {
    std::vector<Entry> entries;
    std::string damaged_text;
    for (int i = 0; i < 20; ++i)
        damaged_text += "<ofd:Page ID=\"" + std::to_string(i) + "\"><ofd:Area/></ofd:Page>";
    // The local header and the name bad.xml take 37 bytes, so with no extra field the range
    // changed below, 45 to 59, lies in this entry's deflate data.
    entries.push_back({"bad.xml", Bytes(damaged_text)});  // first, so that its bytes are known
    uint32_t seed = 11;
    // The remainder by 4 picks the kind of entry: 0 is repetitive text, 1 is noise, 2 is a text of
    // 40 bytes and 3 is stored. Neighbours therefore differ in kind, and a batch mixes them.
    for (int i = 0; i < 700; ++i) {
        std::string text;
        const int kind = i % 4;
        for (int c = 0; c < (kind == 2 ? 40 : 3000); ++c) {
            seed = seed * 1103515245u + 12345u;
            // Noise does not deflate: its head needs more stored bytes than it has bytes.
            text += kind == 1 ? static_cast<char>(seed >> 16)
                              : static_cast<char>("<ofd:Page Area=\"0 0\"/>"[c % 22]);
        }
        std::string name = "P";
        name += std::to_string(i);
        name += ".xml";
        entries.push_back(
            {name, Bytes(text), kind == 3 ? CA_ZipMethod::Store : CA_ZipMethod::Deflate});
    }
    std::vector<uint8_t> bytes = BuildZip(entries);
    for (size_t i = 45; i < 60; ++i)
        bytes[i] ^= 0x5A;
    auto archive = CCA_ZipArchive::OpenMemory(bytes);
    ASSERT_TRUE(archive);
    // Two indices that name no entry come first, one on each side of the valid range. Results are
    // ordered by position in this list, so position 2 is entry 0, the damaged one.
    std::vector<int> indices = {-1, archive->GetEntryCount()};
    for (int i = 0; i < archive->GetEntryCount(); ++i)
        indices.push_back(i);
    // 5000 is longer than any entry here, so that round asks for whole entries.
    for (size_t max : {1, 256, 512, 5000}) {
        SCOPED_TRACE(max);
        std::vector<std::string> heads;
        const std::vector<bool> read = archive->ReadEntryHeads(indices, max, heads);
        // Both results have one place for each index asked for, failed ones included, so positions
        // always line up.
        ASSERT_EQ(read.size(), indices.size());
        ASSERT_EQ(heads.size(), indices.size());
        for (size_t k = 0; k < indices.size(); ++k) {
            SCOPED_TRACE(indices[k]);
            std::string alone;
            // The single read is the reference. Even for a failed head the strings must be equal,
            // which rules out partial bytes in the batch.
            EXPECT_EQ(read[k], archive->ReadEntryHead(indices[k], max, alone));
            EXPECT_EQ(heads[k], alone);
        }
        EXPECT_FALSE(read[0] || read[1] || read[2]) << "no entry, and the damaged one";
        // Handed over as they are had: each head read once, the same bytes. A take that
        // throws on a worker has its head read and taken again on the calling thread.
        for (bool workers_throw : {false, true}) {
            SCOPED_TRACE(workers_throw);
            // Lets the callback tell worker threads from the calling one.
            const std::thread::id caller = std::this_thread::get_id();
            std::mutex mutex;
            std::vector<std::string> taken(indices.size());
            std::vector<int> times(indices.size(), 0);
            const std::vector<bool> had =
                archive->ReadEntryHeads(indices, max, [&](size_t k, std::string_view head) {
                    // Thrown before anything is recorded, so when the head is taken again on the
                    // calling thread it still counts once.
                    if (workers_throw && std::this_thread::get_id() != caller)
                        throw std::runtime_error("not here");
                    // The callback may run on several threads at a time, and they share these
                    // vectors.
                    std::lock_guard<std::mutex> lock(mutex);
                    taken[k] = head;
                    ++times[k];
                });
            // Worker exceptions do not change the result: a head taken in the second attempt is
            // reported as read.
            EXPECT_EQ(had, read);
            EXPECT_EQ(taken, heads);
            // A head that could not be read must not reach the callback at all.
            for (size_t k = 0; k < indices.size(); ++k)
                EXPECT_EQ(times[k], read[k] ? 1 : 0) << indices[k];
        }
    }
    // Here the callback throws on every thread, so there is no thread left on which the second
    // attempt could succeed.
    EXPECT_THROW(
        archive->ReadEntryHeads(indices, 512,
                                [](size_t, std::string_view) { throw std::runtime_error("out"); }),
        std::runtime_error)
        << "a throw on the calling thread reaches the caller";
}

// A deflated archive written by hand, so that each local header can carry an extra field of
// its own length (the directory's entries carry none). Entry i's local signature is broken
// where broken(i) says.
std::vector<uint8_t> BuildZipWithLocalExtras(const std::vector<std::string>& texts,
                                             const std::vector<size_t>& extras,
                                             const std::function<bool(size_t)>& broken) {
    std::vector<uint8_t> out, directory;
    // ZIP numbers are little-endian: 0x1234 is written as 34 12. Anything above the low 16 bits is
    // dropped.
    auto put16 = [](std::vector<uint8_t>& v, size_t n) {
        v.push_back(static_cast<uint8_t>(n));
        v.push_back(static_cast<uint8_t>(n >> 8));
    };
    auto put32 = [&](std::vector<uint8_t>& v, size_t n) {
        // The low half goes first, which keeps the four bytes little-endian as well.
        put16(v, n & 0xffff);
        put16(v, n >> 16);
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = "P" + std::to_string(i) + ".xml";
        // The upper bound lets a single deflate call with Z_FINISH take the whole text; the vector
        // is cut to the real length afterwards.
        std::vector<uint8_t> packed(compressBound(static_cast<uLong>(texts[i].size())));
        z_stream z{};
        // Negative window bits give raw deflate data without zlib's header and checksum, which is
        // the form a ZIP entry holds.
        EXPECT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texts[i].data()));
        z.avail_in = static_cast<uInt>(texts[i].size());
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        packed.resize(z.total_out);
        deflateEnd(&z);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(texts[i].data()),
                                static_cast<uInt>(texts[i].size()));
        // The list of lengths is repeated over the entries, so it must not be empty.
        const size_t extra = extras[i % extras.size()];
        // Where this entry's local header begins. The directory record stores it further down, so
        // it has to be taken before anything is appended.
        const size_t local = out.size();
        // The local header and the directory record share most of their fields in the same order,
        // so one pass writes both, and the central flag adds what only the directory has.
        for (std::vector<uint8_t>* v : {&out, &directory}) {
            const bool central = v == &directory;
            // Only the local signature is ever broken. The directory record keeps its own, so the
            // directory as a whole still parses.
            const char* signature = central ? "PK\1\2" : broken(i) ? "PK\3\5" : "PK\3\4";
            v->insert(v->end(), signature, signature + 4);
            if (central) put16(*v, 20);
            put16(*v, 20);  // version needed
            put16(*v, 0);   // flags
            put16(*v, 8);   // deflated
            put32(*v, 0x5a210000);
            put32(*v, crc);
            put32(*v, packed.size());
            put32(*v, texts[i].size());
            put16(*v, name.size());
            // The directory says there is no extra field while the local header gives the true
            // length. A reader that trusted the directory alone would look for the data too early.
            put16(*v, central ? 0 : extra);
            if (central) {
                put16(*v, 0);  // comment
                put16(*v, 0);  // disk
                put16(*v, 0);  // internal attributes
                put32(*v, 0);  // external attributes
                // The offset leads from the directory back to the local header.
                put32(*v, local);
            }
            v->insert(v->end(), name.begin(), name.end());
        }
        // A block inside an extra field begins with a two-byte id and a two-byte length, so it
        // needs at least four bytes. A length of 9 gives this head with a 5 in it and then five
        // zeros; a length of 2 is just two zeros.
        if (extra >= 4) {
            put16(out, 0xcafe);
            put16(out, extra - 4);
        }
        // Pads the extra field with zeros to its full length. What was written so far never
        // exceeds this size, so the resize cannot cut anything off.
        out.resize(local + 30 + name.size() + extra, 0);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    // The directory follows the last entry, and the end record has to name this offset.
    const size_t at = out.size();
    out.insert(out.end(), directory.begin(), directory.end());
    const char end[] = "PK\5\6";
    // Four bytes exactly, leaving out the zero that ends the string literal.
    out.insert(out.end(), end, end + 4);
    put32(out, 0);  // disks
    // The format wants the count twice: the entries on this disk and the entries in all. With one
    // disk they are equal.
    put16(out, texts.size());
    put16(out, texts.size());
    put32(out, directory.size());
    put32(out, at);
    put16(out, 0);  // comment
    return out;
}

// Heads read together are read in runs of adjacent entries. A head that lies outside what its
// run read (a long local extra field), is out of archive order, repeated, has a local header
// only libzip reads, or damaged data is still what ReadEntryHead gives alone.
TEST(ZipTest, HeadsReadInRunsAreTheHeadsReadOneByOne) {
    std::vector<std::string> texts;
    uint32_t seed = 5;
    for (int i = 0; i < 600; ++i) {
        // The entry's number at the front makes every text different within its first bytes, so
        // even a head of 16 bytes shows which entry it came from.
        std::string text = "<ofd:Page ID=\"" + std::to_string(i) + "\">";
        for (int c = 0; c < 2500; ++c) {
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>('a' + (seed >> 16) % 20);
        }
        texts.push_back(text);
    }
    // There are 11 lengths, and every 37th entry has a broken signature. As 11 and 37 share no
    // factor, broken headers come with many different lengths instead of always the same one.
    std::vector<uint8_t> bytes = BuildZipWithLocalExtras(
        texts, {0, 9, 60, 64, 65, 300, 5000, 20000, 2, 0, 0}, [](size_t i) { return i % 37 == 5; });
    std::unique_ptr<CCA_ZipArchive> archive = CCA_ZipArchive::OpenMemory(bytes);
    ASSERT_TRUE(archive);
    // Broken local signatures do not make the directory less plain. Without this check the test
    // might go through libzip alone.
    ASSERT_TRUE(archive->IsPlain());
    const size_t count = texts.size();
    // Damaged stored bytes in some entries, at their start.
    for (size_t i = 7; i < count; i += 41) {
        const CA_ZipEntryInfo& entry = archive->GetEntry(static_cast<int>(i));
        // The data begin after 30 fixed bytes, the name and the extra field, whose length must be
        // read from the local header at 28 and 29 because the directory says 0. Entry 7 has 20000
        // bytes of it and the name P7.xml, so its data start 20036 bytes past the header.
        const size_t at = static_cast<size_t>(entry.local_offset) + 30 + entry.name.size() +
                          (bytes[entry.local_offset + 28] | (bytes[entry.local_offset + 29] << 8));
        for (size_t b = at; b < at + 6; ++b)
            bytes[b] ^= 0xff;
    }
    // Opened again, so that the reads below work on the damaged bytes.
    archive = CCA_ZipArchive::OpenMemory(bytes);
    ASSERT_TRUE(archive);
    std::vector<int> in_order(count);
    std::iota(in_order.begin(), in_order.end(), 0);
    // Backwards, each entry lies before the one asked for just ahead of it.
    std::vector<int> reversed(in_order.rbegin(), in_order.rend());
    std::vector<int> odd_then_even, twice;
    // Gives 1, 3, 5 up to 599 and then 0, 2, 4, so that neighbours in the list are never
    // neighbours in the archive.
    for (int step : {1, 0})
        for (int i = step; i < static_cast<int>(count); i += 2)
            odd_then_even.push_back(i);
    for (int i : in_order)
        twice.insert(twice.end(), {i, i});
    size_t failed = 0;
    for (const std::vector<int>* indices : {&in_order, &reversed, &odd_then_even, &twice}) {
        // 3000 is more than any text has, so that round asks for whole entries.
        for (size_t max : {16, 512, 3000}) {
            SCOPED_TRACE(std::to_string(indices->size()) + " heads of " + std::to_string(max));
            std::vector<std::string> heads;
            const std::vector<bool> read = archive->ReadEntryHeads(*indices, max, heads);
            for (size_t k = 0; k < indices->size(); ++k) {
                const int index = (*indices)[k];
                std::string alone;
                const bool had = archive->ReadEntryHead(index, max, alone);
                EXPECT_EQ(read[k], had) << index;
                EXPECT_EQ(heads[k], alone) << index;
                // Entries 7, 48, 89 and so on were damaged and may fail or not. Every other one
                // must give its text, including those whose local signature is broken.
                if (index % 41 != 7) {
                    EXPECT_EQ(alone, texts[static_cast<size_t>(index)].substr(0, max));
                }
                failed += !had;
            }
        }
    }
    // Guards the test itself: if no read failed, the damage above would have missed the data.
    EXPECT_GT(failed, 0u) << "some damage is beyond reading";
    // Workers that begin late are closed rather than waited for: run it often enough for some to.
    // Every other round has its threads started ahead, some of them ready when the heads are
    // asked for and some not yet begun; and a crew spent already starts threads anew.
    std::vector<std::string> alone(count);
    std::vector<bool> had(count);
    // The expected heads are read one at a time beforehand, so the rounds below compare against
    // fixed values.
    for (size_t k = 0; k < count; ++k)
        had[k] = archive->ReadEntryHead(static_cast<int>(k), 512, alone[k]);
    std::unique_ptr<CA_ThreadCrew> crew;
    for (int round = 0; round < 30; ++round) {
        // Round 0 has no crew. Rounds 1, 5 and so on use a new one at once, rounds 3, 7 and so on
        // give it a moment to get ready, and the even rounds after them pass the crew the round
        // before has already used.
        if (round % 2) crew = CA_StartHeadThreads(count);
        if (round % 4 == 3) {
            ASSERT_TRUE(crew);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Atomic because the callback counts on several threads without a lock. The counters live
        // for one round only, so no worker may still call back once ReadEntryHeads has returned.
        std::vector<std::atomic<int>> times(count);
        archive->ReadEntryHeads(
            in_order, 512,
            [&](size_t k, std::string_view head) {
                // Counts only a head with the right bytes, so a final count of 1 means it came
                // correctly and exactly once.
                if (head == alone[k]) ++times[k];
            },
            crew.get());
        for (size_t k = 0; k < count; ++k)
            ASSERT_EQ(times[k].load(), had[k] ? 1 : 0) << "round " << round << " entry " << k;
    }
}

TEST(ZipTest, TruncatedOrForeignInputIsNotAnArchive) {
    const std::vector<uint8_t> good = BuildZip({{"OFD.xml", Bytes(std::string(3000, 'o'))}});
    // The last length cuts ten bytes off the 22-byte end record. Its signature is still there, but
    // the record is incomplete, and the archive must be refused just like an empty input.
    for (size_t keep : {size_t(0), size_t(10), good.size() / 2, good.size() - 10}) {
        SCOPED_TRACE(keep);
        CA_ZipError error;
        EXPECT_FALSE(CCA_ZipArchive::OpenMemory(
            std::vector<uint8_t>(good.begin(), good.begin() + keep), &error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::NotAZip);
    }
    CA_ZipError error;
    EXPECT_FALSE(CCA_ZipArchive::OpenMemory(Bytes("<?xml version=\"1.0\"?><not-a-zip/>"), &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::NotAZip);
    // A file that is not there is told apart from one that is there but is no archive.
    EXPECT_FALSE(CCA_ZipArchive::OpenFile((quire_test::TempDir() + "/none.ofd").c_str(), &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::OpenFailed);
    // A null stream is reported as an error and not dereferenced.
    EXPECT_FALSE(CCA_ZipArchive::OpenStream(nullptr, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::InvalidArgument);
}

TEST(ZipTest, CopiesEntriesWithoutRecompressing) {
    std::string xml;
    for (int i = 0; i < 2000; ++i)
        xml += "<ofd:TextCode X=\"" + std::to_string(i) + "\">t</ofd:TextCode>";
    const std::string dir = quire_test::TempDir();
    const std::string path = dir + "/source.ofd";
    WriteFile(path,
              BuildZip({{"Doc_0/Content.xml", Bytes(xml)},
                        {"Doc_0/Res/a.png", Bytes("not really a png"), CA_ZipMethod::Store}}));
    auto source = CCA_ZipArchive::OpenFile(path.c_str());
    ASSERT_TRUE(source);

    // Copying needs the source open; the entries go across by index and, with no name given, keep
    // their own.
    auto writer = CCA_ZipWriter::CreateForMemory();
    for (int i = 0; i < source->GetEntryCount(); ++i)
        ASSERT_TRUE(writer->CopyEntry(*source, i));
    // One entry may be copied again as long as the new name is free.
    ASSERT_TRUE(writer->CopyEntry(*source, 0, "Doc_0/Copy.xml"));
    ASSERT_TRUE(writer->Commit());
    auto copy = CCA_ZipArchive::OpenMemory(writer->TakeBuffer());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetEntryCount(), 3);
    for (const char* name : {"Doc_0/Content.xml", "Doc_0/Res/a.png"}) {
        SCOPED_TRACE(name);
        const int from = source->FindEntry(name);
        const int to = copy->FindEntry(name);
        ASSERT_GE(to, 0);
        // Positions are looked up by name on each side, so the comparison does not depend on the
        // order of entries.
        EXPECT_EQ(copy->GetEntry(to).method, source->GetEntry(from).method);
        EXPECT_EQ(copy->GetEntry(to).crc, source->GetEntry(from).crc);
        // The time belongs to the copied entry and is not replaced by the time of copying.
        EXPECT_EQ(copy->GetEntry(to).mtime, source->GetEntry(from).mtime);
        // Compares the compressed bytes themselves, which is stricter than comparing what they
        // inflate to.
        EXPECT_EQ(StoredBytes(*copy, to), StoredBytes(*source, from));
    }
    std::vector<uint8_t> out;
    ASSERT_TRUE(copy->ReadEntry("Doc_0/Copy.xml", out));
    EXPECT_EQ(out, Bytes(xml));
}

// The names of every entry as libzip lists them, folders included.
std::vector<std::string> RawNames(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> out;
    zip_error_t err;
    zip_error_init(&err);
    // The source refers to the caller's bytes without copying them, so they must live until the
    // archive is closed.
    zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    EXPECT_TRUE(za);
    // The failure is already recorded by the check above; returning here keeps the null handle out
    // of the calls below.
    if (!za) return out;
    // The names are copied into strings because libzip's pointers are no longer valid once the
    // archive is closed.
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        out.emplace_back(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
    zip_close(za);
    zip_error_fini(&err);
    return out;
}

// Folder entries carry no data but are entries: a copy lists them in their places.
TEST(ZipTest, CopiesFolderEntriesInTheirPlaces) {
    const std::vector<uint8_t> bytes = BuildZipRaw({{"Doc_0/", false},
                                                    {"Doc_0/Document.xml", false},
                                                    {"Doc_0/Pages/", false},
                                                    {"Doc_0/Pages/Content.xml", false},
                                                    {"Res/", false}});
    auto source = CCA_ZipArchive::OpenMemory(bytes);
    ASSERT_TRUE(source);
    // Folders are listed apart, so only the two documents count as entries.
    ASSERT_EQ(source->GetEntryCount(), 2);
    const std::vector<CA_ZipFolderInfo>& folders = source->GetFolders();
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0].entry.name, "Doc_0/");
    EXPECT_EQ(folders[0].before, 0);
    // The number of entries that come ahead of the folder: Doc_0/Pages/ stands after one document,
    // and Res/ after both.
    EXPECT_EQ(folders[1].before, 1);
    EXPECT_EQ(folders[2].entry.name, "Res/");
    EXPECT_EQ(folders[2].before, 2);

    auto writer = CCA_ZipWriter::CreateForMemory();
    size_t folder = 0;
    // Runs one step past the last entry, since a folder at the end has before equal to the entry
    // count. Step 0 copies Doc_0/ and Document.xml, step 1 Doc_0/Pages/ and Content.xml, and step
    // 2 only Res/.
    for (int i = 0; i <= source->GetEntryCount(); ++i) {
        for (; folder < folders.size() && folders[folder].before <= i; ++folder)
            ASSERT_TRUE(writer->CopyFolder(*source, static_cast<int>(folder)));
        if (i < source->GetEntryCount()) {
            ASSERT_TRUE(writer->CopyEntry(*source, i));
        }
    }
    CA_ZipError e;
    // Folder names are unique in the writer like any others. Neither of these two refused copies
    // may leave a trace, which the comparison of names after Commit confirms.
    EXPECT_FALSE(writer->CopyFolder(*source, 0, &e));
    EXPECT_EQ(e.code, CA_ZipErrorCode::DuplicateName);
    EXPECT_FALSE(writer->CopyFolder(*source, 3, &e));
    EXPECT_EQ(e.code, CA_ZipErrorCode::InvalidArgument);
    ASSERT_TRUE(writer->Commit());
    EXPECT_EQ(RawNames(writer->TakeBuffer()), RawNames(bytes));
}

// A copy the writer refuses leaves nothing of itself in the new archive.
TEST(ZipTest, ARefusedCopyAddsNoEntry) {
    std::vector<uint8_t> odd =
        BuildZip({{"Doc_0/Odd.bin", Bytes("stored bytes"), CA_ZipMethod::Store}});
    PatchHeaders(odd, 8, 10, 77);  // a compression method no one knows (and time 0)
    auto source = CCA_ZipArchive::OpenMemory(odd);
    ASSERT_TRUE(source);
    // Opening accepts an unknown method, so the refusal comes from the copy.
    ASSERT_EQ(source->GetEntry(0).method, 77);

    auto writer = CCA_ZipWriter::CreateForMemory();
    CA_ZipError error;
    EXPECT_FALSE(writer->CopyEntry(*source, 0, {}, &error));
    EXPECT_EQ(error.code, CA_ZipErrorCode::WriteFailed);
    // The name is asked for before Commit, so the writer's own record must be clean too and not
    // just the finished archive.
    EXPECT_FALSE(writer->HasEntry("Doc_0/Odd.bin"));
    ASSERT_TRUE(writer->AddEntry("OFD.xml", Bytes("<ofd:OFD/>")));
    // Commit must still work after a refused copy; a half-added entry would make it fail or turn
    // up in the count below.
    ASSERT_TRUE(writer->Commit(&error)) << error.message.str();
    auto written = CCA_ZipArchive::OpenMemory(writer->TakeBuffer());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetEntryCount(), 1);
    EXPECT_LT(written->FindEntry("Doc_0/Odd.bin"), 0);

    // The refused name stays free for an entry written afresh.
    auto again = CCA_ZipWriter::CreateForMemory();
    EXPECT_FALSE(again->CopyEntry(*source, 0));
    ASSERT_TRUE(again->AddEntry("Doc_0/Odd.bin", Bytes("new bytes")));
    ASSERT_TRUE(again->Commit());
    written = CCA_ZipArchive::OpenMemory(again->TakeBuffer());
    ASSERT_TRUE(written);
    std::vector<uint8_t> out;
    ASSERT_TRUE(written->ReadEntry("Doc_0/Odd.bin", out));
    EXPECT_EQ(out, Bytes("new bytes"));
}

// A stream that promises a mebibyte but fails after 4096 bytes, to break a save after it has begun
// writing.
class FailingReader final : public ICA_StreamReader {
public:
    int64_t GetSize() const override { return 1 << 20; }
    int64_t ReadBlock(void* buffer, int64_t offset, int64_t size) override {
        if (offset >= 4096) return -1;
        // Up to the failing point reads may come back short: 200 bytes asked for at offset 4000
        // give 96. The next read, at 4096, returns -1.
        const int64_t n = std::min<int64_t>(size, 4096 - offset);
        std::memset(buffer, 'r', static_cast<size_t>(n));
        return n;
    }
};

TEST(ZipTest, SaveIsAtomic) {
    const std::string dir = quire_test::TempDir();
    const std::string path = dir + "/doc.ofd";
    const std::vector<uint8_t> original = BuildZip({{"OFD.xml", Bytes("<old/>")}});
    WriteFile(path, original);

    {  // a save that fails half-way leaves the original and no stray file
        auto writer = CCA_ZipWriter::CreateForFile(path.c_str());
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->AddEntry("OFD.xml", Bytes("<new/>")));
        // Adding succeeds because the stream's failure comes to light only when Commit reads it.
        // The writer takes over the reader through the smart pointer.
        ASSERT_TRUE(
            writer->AddEntryFromStream("Doc_0/Res/big.bin", CA_ReaderPtr(new FailingReader)));
        CA_ZipError error;
        EXPECT_FALSE(writer->Commit(&error));
        EXPECT_EQ(error.code, CA_ZipErrorCode::WriteFailed);
    }
    // The writer has gone out of scope by now, so the file count below also covers what its
    // destructor cleans up.
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(CountFiles(dir), 1u);

    {  // a writer dropped before Commit changes nothing
        auto writer = CCA_ZipWriter::CreateForFile(path.c_str());
        ASSERT_TRUE(writer->AddEntry("OFD.xml", Bytes("<new/>")));
    }
    EXPECT_EQ(ReadFile(path), original);
    EXPECT_EQ(CountFiles(dir), 1u);

    // Saving over the file the source archive was opened from.
    auto source = CCA_ZipArchive::OpenFile(path.c_str());
    ASSERT_TRUE(source);
    auto writer = CCA_ZipWriter::CreateForFile(path.c_str());
    // The old content goes along under another name, so the new file can be right only if the
    // source was still readable during the save.
    ASSERT_TRUE(writer->CopyEntry(*source, source->FindEntry("OFD.xml"), "Old.xml"));
    ASSERT_TRUE(writer->AddEntry("OFD.xml", Bytes("<new/>")));
    ASSERT_TRUE(writer->Commit());
    // A writer is finished after Commit and takes no further entries.
    EXPECT_FALSE(writer->AddEntry("late.xml", Bytes("x")));
    EXPECT_EQ(CountFiles(dir), 1u);
    std::vector<uint8_t> out;
    ASSERT_TRUE(source->ReadEntry("OFD.xml", out));  // the open archive still reads its own data
    EXPECT_EQ(out, Bytes("<old/>"));
    auto saved = CCA_ZipArchive::OpenFile(path.c_str());
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->ReadEntry("OFD.xml", out));
    EXPECT_EQ(out, Bytes("<new/>"));
    ASSERT_TRUE(saved->ReadEntry("Old.xml", out));
    EXPECT_EQ(out, Bytes("<old/>"));
}

TEST(ZipTest, StreamsAndEmptyArchives) {
    const std::string dir = quire_test::TempDir();
    const std::string path = dir + "/s.ofd";
    WriteFile(path, BuildZip({{"OFD.xml", Bytes("<s/>")}}));
    // The archive receives ownership of the reader, so nothing here needs to keep it alive.
    auto archive = CCA_ZipArchive::OpenStream(
        CA_ReaderPtr(ICA_StreamReader::CreateFileStreamReader(path.c_str())));
    ASSERT_TRUE(archive);
    std::vector<uint8_t> out;
    ASSERT_TRUE(archive->ReadEntry("OFD.xml", out));
    EXPECT_EQ(out, Bytes("<s/>"));

    CA_WriterPtr sink(ICA_StreamWriter::CreateMemoryStreamWriter());
    // The writer gets a plain pointer and the test keeps the sink, which is declared first and so
    // outlives the writer.
    auto to_stream = CCA_ZipWriter::CreateForStream(sink.get());
    ASSERT_TRUE(to_stream->AddEntry("x.xml", Bytes("<x/>"), CA_ZipMethod::Store));
    ASSERT_TRUE(to_stream->Commit());
    // The sink holds a complete archive only after Commit, so its bytes are copied out at this
    // point.
    auto from_stream = CCA_ZipArchive::OpenMemory(
        std::vector<uint8_t>(sink->GetBuffer(), sink->GetBuffer() + sink->GetLength()));
    ASSERT_TRUE(from_stream);
    EXPECT_EQ(from_stream->GetEntryCount(), 1);

    auto empty = CCA_ZipWriter::CreateForFile((dir + "/empty.ofd").c_str());
    // By default libzip leaves no file behind for an archive without entries, so it matters that
    // one is written here and opens again with a count of 0.
    ASSERT_TRUE(empty->Commit());
    auto reopened = CCA_ZipArchive::OpenFile((dir + "/empty.ofd").c_str());
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetEntryCount(), 0);
}

TEST(ZipTest, ReadsFromSeveralThreadsAtOnce) {
    std::vector<Entry> entries;
    // Each part has its own length and its own letter, so data mixed up between threads cannot
    // pass for right. Numbers 0, 3, 6 and so on are stored and the others deflated, which puts
    // both ways of reading under load.
    for (int i = 0; i < 16; ++i)
        entries.push_back({"part" + std::to_string(i) + ".xml",
                           std::vector<uint8_t>(20000 + i * 1000, static_cast<uint8_t>('a' + i)),
                           i % 3 ? CA_ZipMethod::Deflate : CA_ZipMethod::Store});
    const std::string path = quire_test::TempDir() + "/threads.ofd";
    WriteFile(path, BuildZip(entries));
    auto archive = CCA_ZipArchive::OpenFile(path.c_str());
    ASSERT_TRUE(archive);
    // One counter for each thread, so no lock is needed, and the gtest check can wait until all
    // have finished.
    std::vector<int> bad(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread reads into its own buffer; the archive is the only thing they share that
            // does any work.
            std::vector<uint8_t> out;
            for (int round = 0; round < 8; ++round)
                for (const Entry& e : entries) {
                    CA_ReaderPtr reader(archive->CreateEntryReader(e.name));
                    // A short-circuit chain: the reader's size is looked at only when the reader
                    // exists.
                    if (!archive->ReadEntry(e.name, out) || out != e.data || !reader ||
                        reader->GetSize() != static_cast<int64_t>(e.data.size()))
                        ++bad[t];
                }
        });
    // All threads must have ended before the counters are read and before the archive they use
    // goes away.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

}  // namespace
