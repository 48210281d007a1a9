/*
 * Opens zip containers for reading and assembles new ones, turning the zip layer's errors into a
 * reason text and, on opening, a coarse error code. The three openers differ only in their source
 * and meet in Wrap. The writer merely records items in order; nothing is read from a source
 * archive or written until WriteToFile or WriteToStream runs them through Fill and commits. A
 * mutex guards the crew of head threads, which one caller may start and another take.
 */
#include "platform/ofd/ofd_archive.h"

#include <algorithm>

#include "platform/base/ca_zip_heads.h"

// A null zip means the open failed with e. Failures to open or read the source, or a bad argument,
// give kCannotRead; every other code gives kNotZip. On success reason is left untouched.
std::unique_ptr<COFD_Archive> COFD_Archive::Wrap(std::unique_ptr<CCA_ZipArchive> zip,
                                                 const CA_ZipError& e, int& error,
                                                 std::string& reason) {
    if (!zip) {
        reason = e.message.str();
        error = e.code == CA_ZipErrorCode::OpenFailed || e.code == CA_ZipErrorCode::ReadFailed ||
                        e.code == CA_ZipErrorCode::InvalidArgument
                    ? kCannotRead
                    : kNotZip;
        return nullptr;
    }
    std::unique_ptr<COFD_Archive> archive(new COFD_Archive());
    archive->zip_ = std::move(zip);
    error = kNone;
    return archive;
}

std::unique_ptr<COFD_Archive> COFD_Archive::OpenFile(const std::string& path, int& error,
                                                     std::string& reason) {
    CA_ZipError e;
    // Wrap takes e by reference and so reads it only after the open call has filled it, in
    // whatever order the arguments are evaluated.
    return Wrap(CCA_ZipArchive::OpenFile(path.c_str(), &e), e, error, reason);
}

std::unique_ptr<COFD_Archive> COFD_Archive::OpenMemory(std::vector<uint8_t> bytes, int& error,
                                                       std::string& reason) {
    CA_ZipError e;
    return Wrap(CCA_ZipArchive::OpenMemory(std::move(bytes), &e), e, error, reason);
}

std::unique_ptr<COFD_Archive> COFD_Archive::OpenStream(CA_ReaderPtr reader, int& error,
                                                       std::string& reason) {
    CA_ZipError e;
    return Wrap(CCA_ZipArchive::OpenStream(std::move(reader), &e), e, error, reason);
}

COFD_Archive::~COFD_Archive() = default;

void COFD_Archive::StartHeadThreads() {
    // The crew is made before the lock is taken, and a negative entry count becomes 0 instead of a
    // huge size_t.
    std::unique_ptr<CA_ThreadCrew> crew =
        CA_StartHeadThreads(static_cast<size_t>(std::max(zip_->GetEntryCount(), 0)));
    std::lock_guard<std::mutex> lock(head_threads_mutex_);
    // The lock is declared after crew and so is released first: an earlier crew is closed outside
    // the mutex, without holding up RouseHeadThreads or TakeHeadThreads.
    head_threads_.swap(crew);  // any earlier crew is closed as crew goes
}

void COFD_Archive::RouseHeadThreads() {
    std::lock_guard<std::mutex> lock(head_threads_mutex_);
    if (head_threads_) head_threads_->Rouse();
}

std::unique_ptr<CA_ThreadCrew> COFD_Archive::TakeHeadThreads() {
    std::lock_guard<std::mutex> lock(head_threads_mutex_);
    // The move leaves the member null, so a second call gets null and RouseHeadThreads does
    // nothing.
    return std::move(head_threads_);
}

bool COFD_Archive::Read(int index, std::string& out, std::string& reason) const {
    CA_ZipError e;
    if (!zip_->ReadEntry(index, out, &e)) {
        reason = e.message.str();
        return false;
    }
    return true;
}

bool COFD_Archive::ReadHead(int index, size_t max, std::string& out, std::string& reason) const {
    CA_ZipError e;
    if (!zip_->ReadEntryHead(index, max, out, &e)) {
        reason = e.message.str();
        return false;
    }
    return true;
}

// Records only the name, the source pointer and the index; the entry's bytes are fetched in Fill.
void COFD_ArchiveWriter::AddCopy(COFD_Archive* source, int index) {
    Item item;
    item.name = source->GetEntryName(index);
    item.source = source;
    item.source_index = index;
    items_.push_back(std::move(item));
}

void COFD_ArchiveWriter::AddFolderCopy(COFD_Archive* source, int folder_index) {
    Item item;
    // folder_index counts in the zip's folder list, not among its entries, so the two kinds of
    // index must not be mixed.
    item.name = source->Zip().GetFolders()[static_cast<size_t>(folder_index)].entry.name;
    item.source = source;
    item.source_index = folder_index;
    item.folder = true;
    items_.push_back(std::move(item));
}

void COFD_ArchiveWriter::AddData(std::string name, std::string data, bool deflate) {
    Item item;
    item.name = std::move(name);
    item.data = std::move(data);
    item.deflate = deflate;
    items_.push_back(std::move(item));
}

// Stops at the first item that fails. The items are not used up, so a further write would produce
// the same parts again.
bool COFD_ArchiveWriter::Fill(CCA_ZipWriter& zip, std::string& reason) {
    CA_ZipError e;
    for (Item& item : items_) {
        // The folder test has to come first: a folder item has a source as well, and CopyEntry
        // would take its folder index for an entry index.
        const bool ok =
            item.folder ? zip.CopyFolder(item.source->Zip(), item.source_index, &e)
            : item.source
                ? zip.CopyEntry(item.source->Zip(), item.source_index, item.name, &e)
                : zip.AddEntry(item.name, item.data.data(), item.data.size(),
                               item.deflate ? CA_ZipMethod::Deflate : CA_ZipMethod::Store, &e);
        if (!ok) {
            reason = e.message.str();
            return false;
        }
    }
    return true;
}

bool COFD_ArchiveWriter::FillAndCommit(std::unique_ptr<CCA_ZipWriter> zip, CA_ZipError& e,
                                       std::string& reason) {
    if (!zip) {
        reason = e.message.str();
        return false;
    }
    // After a failed item Commit is never reached.
    if (!Fill(*zip, reason)) return false;
    if (!zip->Commit(&e)) {
        reason = e.message.str();
        return false;
    }
    return true;
}

bool COFD_ArchiveWriter::WriteToFile(const std::string& path, std::string& reason) {
    CA_ZipError e;
    return FillAndCommit(CCA_ZipWriter::CreateForFile(path.c_str(), &e), e, reason);
}

bool COFD_ArchiveWriter::WriteToStream(ICA_StreamWriter* writer, std::string& reason) {
    CA_ZipError e;
    return FillAndCommit(CCA_ZipWriter::CreateForStream(writer, &e), e, reason);
}
