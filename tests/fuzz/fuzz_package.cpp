#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_archive.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_package.h"
#include "quire/protection.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/fuzz_walk.h"

namespace quire_fuzz {

void SetHostLimits() {
    CA_SetLimit(CA_Limit::ZipEntrySize, 64ull << 20);
    CA_SetLimit(CA_Limit::ZipTotalSize, 256ull << 20);
    // A 4096 x 4096 picture at most: a legal 2^28-pixel image takes seconds under the
    // sanitizers and a gigabyte, which is no fault of the decoder.
    CA_SetLimit(CA_Limit::ImagePixels, 1ull << 24);
    CA_SetLimit(CA_Limit::BitmapPixels, 1ull << 24);
}

namespace {

// Which documents (and versions) of a package load, and what they hold.
struct Loaded {
    std::vector<int> results;
    std::vector<int> page_counts;
};

Loaded WalkPackage(COFD_Package& package, bool flush) {
    Loaded loaded;
    uint64_t sum = 0;
    for (int d = 0; d < package.GetDocumentCount(); ++d) {
        COFD_DocBody* body = package.GetDocument(d);
        const int versions = static_cast<int>(body->GetVersions().size());
        for (int v = -1; v < versions; ++v) {
            COFD_Document document;
            const int result = document.LoadDocument(&package, body, v);
            if (v == -1) {
                loaded.results.push_back(result);
                loaded.page_counts.push_back(document.GetPageCount());
            }
            if (result == 0) sum += WalkDocument(document, flush && v == -1);
        }
    }
    Keep(sum);
    return loaded;
}

// Every part as the package would now save it, in a new archive: what a save-as writes.
bool SavePackage(COFD_Package& package, ICA_StreamWriter* writer) {
    COFD_ArchiveWriter out;
    for (const std::string& part : package.ListParts()) {
        std::string bytes;
        if (package.ReadPart(part, bytes, false)) out.AddData(part, std::move(bytes), true);
    }
    std::string reason;
    return out.WriteToStream(writer, reason);
}

// A package saved as a new archive and opened from it, with the bytes it reads from.
struct Reopened {
    CA_WriterPtr written{ICA_StreamWriter::CreateMemoryStreamWriter()};
    CA_ReaderPtr reader;
    COFD_Package package;
};

// Null when the package could not be saved; aborts when what was saved does not open.
std::unique_ptr<Reopened> SaveAndReopen(COFD_Package& package) {
    auto out = std::make_unique<Reopened>();
    if (!SavePackage(package, out->written.get())) return nullptr;
    out->reader.reset(ICA_StreamReader::CreateMemoryStreamReader(out->written->GetBuffer(),
                                                                 out->written->GetLength(), 0));
    if (out->package.LoadFromStream(out->reader.get(), 0) != 0) std::abort();
    return out;
}

// Every page removed, last first, taking its annotations along, and the documents written
// back into the package.
void RemoveEveryPage(COFD_Package& package) {
    for (int d = 0; d < package.GetDocumentCount(); ++d) {
        COFD_Document document;
        if (document.LoadDocument(&package, package.GetDocument(d), -1) != 0) continue;
        while (document.GetPageCount() > 0)
            if (!document.RemovePage(document.GetPageCount() - 1)) std::abort();
        if (COFD_Annotations* annotations = document.GetAnnotations(false))
            Keep(annotations->GetAnnotationPages().size() + annotations->Serialise().size());
        document.FlushToPackage();
    }
}

}  // namespace

int FuzzPackage(const uint8_t* data, size_t size) {
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(data, size, 0));
    if (!reader) return 0;
    // What a host shows before it asks for a secret: read from the encryption list alone.
    quire::ProtectionInfo protection;
    Keep(quire::DescribeProtection(nullptr, reader.get(), protection) && protection.IsProtected());
    COFD_Package package;
    const int result = package.LoadFromStream(reader.get(), 0);
    // Half the inputs open as quire info opens them: the head threads start with the open.
    if (result == 0 && size % 2 == 1) package.StartHeadThreads();
    // An encrypted package stays open for its encryption list, which is outside input too.
    if (OFD_Load::IsEncrypted(result)) Keep(package.GetEncryptList() != nullptr);
    if (result != 0) return 0;
    const Loaded before = WalkPackage(package, true);

    // What was written from a package that opened must open again, with the same documents
    // loading and the same pages listed.
    const std::unique_ptr<Reopened> saved = SaveAndReopen(package);
    if (!saved) return 0;
    COFD_Package& again = saved->package;
    if (again.GetDocumentCount() != package.GetDocumentCount()) std::abort();
    const Loaded after = WalkPackage(again, false);
    for (size_t d = 0; d < before.results.size(); ++d)
        if (before.results[d] == 0 &&
            (after.results[d] != 0 || after.page_counts[d] != before.page_counts[d]))
            std::abort();

    // A package whose pages were all removed is saved and opens again.
    RemoveEveryPage(again);
    SaveAndReopen(again);
    return 0;
}

size_t MutatePackage(uint8_t* data, size_t size, size_t max_size, unsigned seed, Mutator mutate) {
    std::minstd_rand random(seed);
    const auto raw = [&] { return mutate(data, size, max_size); };
    if (random() % 8 == 0) return raw();
    std::unique_ptr<CCA_ZipArchive> zip =
        CCA_ZipArchive::OpenMemory(std::vector<uint8_t>(data, data + size));
    if (!zip || zip->GetEntryCount() == 0) return raw();
    const int pick = static_cast<int>(random() % zip->GetEntryCount());
    std::vector<uint8_t> bytes;
    if (!zip->ReadEntry(pick, bytes)) return raw();
    const size_t used = bytes.size();
    bytes.resize(std::max(used, max_size));
    bytes.resize(mutate(bytes.data(), used, bytes.size()));
    // The other entries keep their stored bytes.
    std::unique_ptr<CCA_ZipWriter> out = CCA_ZipWriter::CreateForMemory();
    for (int i = 0; i < zip->GetEntryCount(); ++i)
        if (i == pick)
            out->AddEntry(zip->GetEntry(i).name, std::move(bytes));
        else
            out->CopyEntry(*zip, i);
    if (!out->Commit()) return raw();
    const std::vector<uint8_t> packed = out->TakeBuffer();
    if (packed.size() > max_size) return raw();
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}

}  // namespace quire_fuzz
