// The attachments of a document: list, read, export, add and remove.
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_datetime.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_document.h"
#include "src/model/change_tracking.h"
#include "src/model/document.h"
#include "src/process/process_state.h"

namespace quire {
namespace {

// 1/1024, a power of two, so the factor itself is exact: 2560 bytes give 2.5.
constexpr float kKilobytesPerByte = 0.0009765625f;

}  // namespace

int OFDDocument::AttachmentCount() {
    // The reading methods pass false and take a null list as no attachments; AddAttachment passes
    // true.
    COFD_Attachments* list = document_ ? document_->GetAttachments(false) : nullptr;
    return list ? list->GetCount() : 0;
}

int OFDDocument::AttachmentIndex(uint32_t id) {
    COFD_Attachments* list = document_ ? document_->GetAttachments(false) : nullptr;
    if (!list) return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetAttachment(i)->GetID() == id) return i;
    return -1;
}

G_AttachmentInfo OFDDocument::GetAttachmentInfo(int index) {
    COFD_Attachments* list = document_ ? document_->GetAttachments(false) : nullptr;
    const COFD_Attachment* item = list ? list->GetAttachment(index) : nullptr;
    if (!item) return {};
    G_AttachmentInfo info;
    info.name = CA_WideToUTF8(item->GetName());
    info.format = CA_WideToUTF8(item->GetFormat());
    info.date = CCA_String(item->GetCreationDate());
    // This is the size recorded in the entry, while dataSize below is measured on the stored file
    // in units of 1024 bytes. The two can differ, and dataSize keeps its default when the file
    // cannot be opened.
    info.size = static_cast<float>(item->GetSize());
    std::unique_ptr<ICA_StreamReader> data(GetAttachmentData(index));
    if (data) info.dataSize = static_cast<float>(data->GetSize()) * kKilobytesPerByte;
    info.fileLoc = CCA_String(item->GetFileLoc());
    info.id = item->GetID();
    info.visible = item->GetVisible() == 1;
    return info;
}

// The caller owns the reader, as the std::unique_ptr in GetAttachmentInfo and ExportAttachment
// shows. Null means no such attachment, no path for it, or a stream that could not be loaded.
ICA_StreamReader* OFDDocument::GetAttachmentData(int index) {
    COFD_Attachments* list = document_ ? document_->GetAttachments(false) : nullptr;
    const COFD_Attachment* item = list ? list->GetAttachment(index) : nullptr;
    if (!item) return nullptr;
    const std::string path = list->GetFilePath(item);
    if (path.empty()) return nullptr;
    return document_->GetPackage()->LoadRawStream(nullptr, "/" + path, 1);
}

bool OFDDocument::ExportAttachment(int index, ICA_StreamWriter* writer) {
    if (!writer) return false;
    std::unique_ptr<ICA_StreamReader> data(GetAttachmentData(index));
    if (!data) return false;
    // Blocks of 64 KiB: an attachment may be large, and a writer that fails stops the copy.
    std::vector<uint8_t> block(64 * 1024);
    const int64_t size = data->GetSize();
    // The offset moves by what was read, not by what was asked, so a short read is simply
    // continued. 150000 bytes in full reads go as 65536, 65536 and 18928. A read of nothing ends
    // the export as a failure instead of looping forever, and an empty attachment goes straight to
    // the flush.
    for (int64_t offset = 0; offset < size;) {
        const int64_t want = std::min<int64_t>(static_cast<int64_t>(block.size()), size - offset);
        const int64_t got = data->ReadBlock(block.data(), offset, want);
        if (got <= 0 || !writer->WriteBlock(block.data(), static_cast<size_t>(got))) {
            CA_LogError("ExportAttachment: attachment %d could not be written", index);
            return false;
        }
        offset += got;
    }
    // A writer may report an error only when flushed, so success waits for this. Blocks written
    // before a failure are not taken back.
    if (!writer->Flush()) {
        CA_LogError("ExportAttachment: attachment %d could not be written", index);
        return false;
    }
    return true;
}

uint32_t OFDDocument::AddAttachment(ICA_StreamReader* data, bool flag, const char* name,
                                    const char* format, const char* fileName, const char* location,
                                    bool visible) {
    TraceEntry("quire::OFDDocument::AddAttachment");
    if (!data) {
        CA_LogError("AddAttachment fail, file stream is empty");
        return 0;
    }
    if (!document_) return 0;
    // Everything that can fail is checked before the document changes.
    std::string full_path, reason;
    // Fills full_path for the new file, or reason for the log. Null names are passed as empty
    // strings.
    if (!COFD_Attachments::ResolveNewFile(document_->GetPackage(), document_->GetRootDir(),
                                          document_->GetAttachmentsPath(), fileName ? fileName : "",
                                          location ? location : "", full_path, reason)) {
        CA_LogError("AddAttachment fail, %s", reason.c_str());
        return 0;
    }
    std::vector<uint8_t> bytes;
    // The whole stream is read into memory before the list is asked for, so an unreadable stream
    // leaves no half-made entry behind.
    if (!data->ReadAll(bytes)) {
        CA_LogError("AddAttachment fail, the file stream cannot be read");
        return 0;
    }
    COFD_Attachments* list = document_->GetAttachments(true);
    COFD_Attachment* item = list ? list->AddAttachment() : nullptr;
    if (!item) {
        CA_LogError("AddAttachment fail, no attachment ID is left");
        return 0;
    }
    // The string is built from a range, not from a C string, so zero bytes in the file are kept.
    list->SetFile(item, full_path, std::string(bytes.begin(), bytes.end()), flag);
    // A null name or format is not set at all, so the entry keeps what AddAttachment gave it.
    if (name) item->SetName(CA_UTF8ToWide(name));
    if (format) item->SetFormat(CA_UTF8ToWide(format));
    item->SetVisible(visible);
    // Stored in units of 1024 bytes: a stream of 1536 bytes is recorded as 1.5.
    item->SetSize(static_cast<double>(data->GetSize()) * kKilobytesPerByte);
    // The model's date-time text, in the form the part's xs:dateTime wants.
    std::string date = CA_GetSystemDatetimeString().str();
    // Index 10 is the place just after "YYYY-MM-DD", so "YYYY-MM-DD hh:mm:ss" becomes
    // "YYYY-MM-DDThh:mm:ss". Shorter text, or text with another character there, is left alone.
    if (date.size() > 10 && date[10] == ' ') date[10] = 'T';
    item->SetDate(std::move(date));
    MarkDocumentModified(this);
    return item->GetID();
}

void OFDDocument::RemoveAttachment(int index) {
    COFD_Attachments* list = document_ ? document_->GetAttachments(false) : nullptr;
    // An index the list refuses changes nothing, so the document is not marked modified.
    if (!list || !list->RemoveAttachment(index)) return;
    MarkDocumentModified(this);
}

}  // namespace quire
