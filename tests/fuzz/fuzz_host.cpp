/*
 * Supplies the silent host context and the helpers that turn a package into archive bytes and
 * bytes back into a package. QuietHost starts the library on first use, and OpenQuietly goes
 * through it, so a caller of OpenQuietly needs no start-up step of its own. ArchiveOfParts writes
 * to memory, which lets a target save and reopen without touching a file.
 */
#include "tests/fuzz/fuzz_host.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

#include "platform/base/ca_stream.h"
#include "platform/ofd/ofd_archive.h"
#include "platform/ofd/ofd_package.h"

#include "platform/render/ca_device.h"
#include "quire/entry_points.h"
#include "quire/open.h"

namespace quire_fuzz {
namespace {

class QuietLogger : public Logger {
public:
    void Error(const char*, ...) override {}
    void Warning(const char*, ...) override {}
    void Info(const char*, ...) override {}
    void Trace(const char*, ...) override {}
    void LogV(int, const char*, va_list) override {}
};

class QuietContext : public IQVApiContext {
public:
    Logger* GetLogger() override { return &logger_; }
    void ReportError(QVErrorCode, const char*) override {}
    void ReportErrorF(QVErrorCode, const char*, ...) override {}
    QVMD5DigestFunc GetMD5DigestFunc() override { return nullptr; }
    IWMFontMgr* CreateFontManager(const char*, const char*, int) override { return nullptr; }
    void ReleaseFontManager(IWMFontMgr* manager) override { delete manager; }
    CCA_String GetConfig(const char*) override { return {}; }
    ICA_Device* CreateImageDevice(int32_t width, int32_t height, CA_DibFormat format,
                                  uint32_t background) override {
        // The device leaves its smart pointer here, so the caller becomes its owner.
        return CCA_ImageDevice::Create(width, height, format, background).release();
    }

private:
    QuietLogger logger_;
};

}  // namespace

IQVApiContext& QuietHost() {
    static QuietContext context;
    // The comma expression calls QVInitQuire and yields true; as the initializer of a static it
    // runs once, after context is built.
    static const bool started = (QVInitQuire(&context), true);
    (void)started;
    return context;
}

std::vector<uint8_t> ArchiveOfParts(COFD_Package& package) {
    COFD_ArchiveWriter out;
    for (const std::string& part : package.ListParts()) {
        std::string bytes;
        // A part that cannot be read is left out of the archive, and the rest are still written.
        if (package.ReadPart(part, bytes, false)) out.AddData(part, std::move(bytes), true);
    }
    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    std::string reason;
    if (!out.WriteToStream(writer.get(), reason)) std::abort();
    // Copies the bytes into the vector before the writer that holds them is destroyed.
    return {writer->GetBuffer(), writer->GetBuffer() + writer->GetLength()};
}

std::unique_ptr<quire::OFDPackage> OpenQuietly(const std::vector<uint8_t>& bytes) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReaderCopy(bytes.data(), bytes.size()));
    return std::unique_ptr<quire::OFDPackage>(
        quire::OpenFromStream(&QuietHost(), reader.get(), nullptr));
}

}  // namespace quire_fuzz
