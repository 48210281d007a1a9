/*
 * Drives the memory and file streams through their factory functions and checks what each reports
 * at its edges. The memory tests read from a fixed buffer, then write, seek and detach on a
 * growing one. The file tests write a file, let the writer go, and read the same path back, so the
 * second half depends on the first having reached the disk. Paths that cannot serve as a stream
 * are expected to give a null pointer from the factory.
 */
#include "platform/base/ca_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/paths.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(MemoryStreams, ReaderReadsInsideTheBufferAndRefusesBadOffsets) {
    const std::string text = "0123456789";
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(text.data(), text.size()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetSize(), 10);
    char buffer[16] = {};
    // The arguments are buffer, offset, count: from offset 7 only 10 - 7 = 3 bytes remain.
    EXPECT_EQ(reader->ReadBlock(buffer, 7, 10), 3);  // clipped at the end
    EXPECT_EQ(std::string(buffer, 3), "789");
    // An offset at or past the end counts as end of data and gives 0, while a negative offset or
    // count is an error and gives -1.
    EXPECT_EQ(reader->ReadBlock(buffer, 10, 1), 0);
    EXPECT_EQ(reader->ReadBlock(buffer, 99, 1), 0);
    EXPECT_EQ(reader->ReadBlock(buffer, -1, 1), -1);
    EXPECT_EQ(reader->ReadBlock(buffer, 0, -1), -1);
    std::vector<uint8_t> all;
    ASSERT_TRUE(reader->ReadAll(all));
    EXPECT_EQ(all, Bytes(text));

    EXPECT_EQ(ICA_StreamReader::CreateMemoryStreamReader(nullptr, 4, 0), nullptr);
    EXPECT_EQ(ICA_StreamReader::CreateMemoryStreamReader(nullptr, -1, 0), nullptr);
    // Null is accepted only with size 0. The vector still holds ten bytes here, so ReadAll must
    // replace its content, not append to it.
    CA_ReaderPtr empty(ICA_StreamReader::CreateMemoryStreamReader(nullptr, 0, 0));
    ASSERT_NE(empty, nullptr);
    ASSERT_TRUE(empty->ReadAll(all));
    EXPECT_TRUE(all.empty());

    // An owning reader frees the allocator's buffer itself (the sanitizers check it).
    auto* owned = static_cast<uint8_t*>(CA_AllocMemory(4));
    std::memcpy(owned, "abcd", 4);
    // The last argument, 1, hands the buffer over, so the test must not free it as well.
    CA_ReaderPtr owner(ICA_StreamReader::CreateMemoryStreamReader(owned, 4, 1));
    EXPECT_EQ(owner->GetBuffer(), owned);
}

TEST(MemoryStreams, WriterOverwritesAfterSeekAndDetachesItsBuffer) {
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->WriteString("hello world"));
    ASSERT_TRUE(writer->Seek(6));
    // Seven bytes from position 6 end at 13, so the write replaces "world" and lengthens the
    // 11-byte text by two.
    ASSERT_TRUE(writer->WriteString("WORLD!!"));
    EXPECT_EQ(writer->GetLength(), 13);
    EXPECT_EQ(writer->GetPosition(), 13);
    // The length is 13, so 14 would leave a gap. Both refused seeks keep the position, and the
    // next write appends: 13 + 100000 = 100013.
    EXPECT_FALSE(writer->Seek(14));
    EXPECT_FALSE(writer->Seek(-1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer->GetBuffer()), 13), "hello WORLD!!");

    std::string big(100000, 'x');
    ASSERT_TRUE(writer->WriteString(big));
    EXPECT_EQ(writer->GetLength(), 100013);

    uint8_t* detached = writer->DetachBuffer();
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(std::memcmp(detached, "hello", 5), 0);
    // Detaching passes ownership to the caller, and the writer starts again from empty.
    CA_FreeMemory(detached);
    EXPECT_EQ(writer->GetLength(), 0);
    ASSERT_TRUE(writer->WriteString("again"));
    EXPECT_EQ(writer->GetLength(), 5);
}

TEST(FileStreams, WriteSeekAndReadBack) {
    const std::string path = quire_test::TempDir() + "/页面.bin";  // UTF-8 file names
    {
        // The inner block ends the writer's life before the reader opens the same path.
        CA_WriterPtr writer(ICA_StreamWriter::CreateFileStreamWriter(path.c_str()));
        ASSERT_NE(writer, nullptr);
        ASSERT_TRUE(writer->WriteString("0123456789"));
        ASSERT_TRUE(writer->Seek(2));
        ASSERT_TRUE(writer->WriteString("ab"));
        EXPECT_FALSE(writer->Seek(11));
        EXPECT_EQ(writer->GetLength(), 10);
        EXPECT_EQ(writer->GetBuffer(), nullptr);
        EXPECT_EQ(writer->DetachBuffer(), nullptr);
        ASSERT_TRUE(writer->Flush());
    }
    CA_ReaderPtr reader(ICA_StreamReader::CreateFileStreamReader(path.c_str()));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetFileName(), path);
    EXPECT_EQ(reader->GetBuffer(), nullptr);
    std::vector<uint8_t> all;
    ASSERT_TRUE(reader->ReadAll(all));
    EXPECT_EQ(all, Bytes("01ab456789"));
    char tail[4] = {};
    EXPECT_EQ(reader->ReadBlock(tail, 8, 4), 2);
    EXPECT_EQ(reader->ReadBlock(tail, 10, 4), 0);
}

TEST(FileStreams, MissingFilesDirectoriesAndBadPathsGiveNull) {
    const std::string dir = quire_test::TempDir();
    EXPECT_EQ(ICA_StreamReader::CreateFileStreamReader((dir + "/missing").c_str()), nullptr);
    EXPECT_EQ(ICA_StreamReader::CreateFileStreamReader(nullptr), nullptr);
    EXPECT_EQ(ICA_StreamReader::CreateFileStreamReader(""), nullptr);
    // A directory opens with fopen and reports a nonsense size on some file systems.
    EXPECT_EQ(ICA_StreamReader::CreateFileStreamReader(dir.c_str()), nullptr);
    // This path exists and can be opened, but it is a device and not a regular file.
    EXPECT_EQ(ICA_StreamReader::CreateFileStreamReader("/dev/null"), nullptr);
    EXPECT_EQ(ICA_StreamWriter::CreateFileStreamWriter((dir + "/no/such/dir/f").c_str()), nullptr);
    EXPECT_EQ(ICA_StreamWriter::CreateFileStreamWriter(nullptr), nullptr);
}

}  // namespace
