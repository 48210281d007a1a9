// The package's zip container as the model sees it: parts by their full path (the zip entry
// name), read through the base layer's zip archive with its limits, and a writer that
// assembles a new archive from copied and new parts.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_zip.h"

class COFD_Archive {
public:
    enum OpenError { kNone = 0, kCannotRead = -1, kNotZip = -2 };

    ~COFD_Archive();  // closes the head threads not taken (StartHeadThreads)

    // Null on failure, with error and a reason for the log.
    static std::unique_ptr<COFD_Archive> OpenFile(const std::string& path, int& error,
                                                  std::string& reason);
    static std::unique_ptr<COFD_Archive> OpenMemory(std::vector<uint8_t> bytes, int& error,
                                                    std::string& reason);
    // Reads through the stream as needed and owns it, also on failure.
    static std::unique_ptr<COFD_Archive> OpenStream(CA_ReaderPtr reader, int& error,
                                                    std::string& reason);

    int GetEntryCount() const { return zip_->GetEntryCount(); }
    std::string_view GetEntryName(int index) const { return zip_->GetEntry(index).name; }
    // The entry of that name (exact, then ignoring ASCII case; a leading '/' is ignored), or -1;
    // hint is tried first (CCA_ZipArchive::FindEntry).
    int Find(std::string_view full_path, int hint = -1) const {
        return zip_->FindEntry(full_path, hint);
    }
    // Unpacks one part; false with a reason on a damaged entry or one over the limits.
    bool Read(int index, std::string& out, std::string& reason) const;
    // The part's first bytes, at most max (ReadEntryHead).
    bool ReadHead(int index, size_t max, std::string& out, std::string& reason) const;
    CCA_ZipArchive& Zip() const { return *zip_; }
    // Entry names the zip layer refused (absolute, "..", duplicates); never readable.
    const std::vector<CCA_String>& GetRefusedNames() const { return zip_->GetRefusedNames(); }
    // For a caller that reads the heads of most parts soon (a description of every page):
    // the threads that inflate them are started now, and make themselves ready meanwhile.
    void StartHeadThreads();
    // Those threads, for the first ReadEntryHeads after StartHeadThreads; null when none were
    // started, or they were taken already.
    std::unique_ptr<CA_ThreadCrew> TakeHeadThreads();
    // The heads are asked for right after this: those threads stop sleeping (CA_ThreadCrew::Rouse).
    void RouseHeadThreads();

private:
    static std::unique_ptr<COFD_Archive> Wrap(std::unique_ptr<CCA_ZipArchive> zip,
                                              const CA_ZipError& e, int& error,
                                              std::string& reason);
    std::unique_ptr<CCA_ZipArchive> zip_;
    std::mutex head_threads_mutex_;
    std::unique_ptr<CA_ThreadCrew> head_threads_;
};

// Assembles a new archive; parts are written in the order they were added.
class COFD_ArchiveWriter {
public:
    // Copies an entry of an open archive as it is stored. The source must stay open until
    // the write.
    void AddCopy(COFD_Archive* source, int index);
    // Copies a folder entry of an open archive (by its index in Zip().GetFolders()).
    void AddFolderCopy(COFD_Archive* source, int folder_index);
    void AddData(std::string name, std::string data, bool deflate);

    // Writes beside path and renames into place: the file at path is either the old one or
    // the complete new one, never a mixture.
    bool WriteToFile(const std::string& path, std::string& reason);
    bool WriteToStream(ICA_StreamWriter* writer, std::string& reason);

private:
    struct Item {
        std::string name;
        COFD_Archive* source = nullptr;
        int source_index = -1;
        bool folder = false;
        std::string data;
        bool deflate = true;
    };
    bool Fill(CCA_ZipWriter& zip, std::string& reason);
    // zip null: its creation failed with e.
    bool FillAndCommit(std::unique_ptr<CCA_ZipWriter> zip, CA_ZipError& e, std::string& reason);
    std::vector<Item> items_;
};
