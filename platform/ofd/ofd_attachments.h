// A document's Attachments part: the list of files a document carries besides its pages, each
// with its name, format, dates, size in kilobytes and the location of its file.
//
// The part is read when first asked for and written back only when it changed. A file
// location is resolved against the part's folder and must stay inside the package. IDs are
// written as numbers, as every reader expects, though the schema types them as xs:ID.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_stream.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;
class COFD_Package;

class COFD_Attachment {
public:
    uint32_t GetID() const { return id_; }
    const CCA_WString& GetName() const { return name_; }
    const CCA_WString& GetFormat() const { return format_; }
    const std::string& GetCreationDate() const { return creation_date_; }
    const std::string& GetModDate() const { return mod_date_; }
    // Kilobytes, as the part records it; 0 when it records none.
    double GetSize() const { return size_; }
    // 1 unless the part says "false".
    int GetVisible() const { return visible_ ? 1 : 0; }
    const CCA_WString& GetUsage() const { return usage_; }
    // The file's location as written, relative to the part's folder or absolute.
    const std::string& GetFileLoc() const { return file_loc_; }

    void SetID(uint32_t id) { id_ = id; }
    void SetName(const CCA_WString& name) { name_ = name; }
    void SetFormat(const CCA_WString& format) { format_ = format; }
    void SetDate(std::string date) { creation_date_ = std::move(date); }
    void SetModDate(std::string date) { mod_date_ = std::move(date); }
    void SetSize(double kilobytes) { size_ = kilobytes; }
    void SetVisible(bool visible) { visible_ = visible; }
    void SetFileLoc(std::string loc) { file_loc_ = std::move(loc); }

    void Load(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

private:
    uint32_t id_ = 0;
    CCA_WString name_, format_, usage_;
    std::string creation_date_, mod_date_, file_loc_;
    double size_ = 0;
    bool has_size_ = false;
    bool visible_ = true;
    bool has_visible_ = false;
    COFD_KeptNodes kept_;
};

class COFD_Attachments {
public:
    // full_path: the part's full path ("Doc_0/Attachments.xml").
    COFD_Attachments(COFD_Document* document, std::string full_path);

    const std::string& GetPath() const { return path_; }
    // Reads the part once; a missing or broken part is an empty list (recorded as a problem).
    bool Load();
    // A part made in this session: nothing to read, written on the next flush.
    void MarkNew();

    int GetCount() const { return static_cast<int>(items_.size()); }
    COFD_Attachment* GetAttachment(int index) const;
    // A new attachment at the end with a fresh ID from the document; null when none is left.
    COFD_Attachment* AddAttachment();
    bool RemoveAttachment(int index);

    // Where a new attachment's file goes, checked before anything changes: location when
    // given (relative to the folder of the part at part_path, or absolute), otherwise
    // "<doc_dir>Attachs/<file_name>", or "<doc_dir>Attachs/Attachment_<n>" when file_name is
    // empty too. A location
    // outside the document's folder doc_dir (and so any that leaves the package), one that
    // names a part the package already has, and a file name with a folder in it are refused:
    // false with the reason.
    static bool ResolveNewFile(COFD_Package* package, const std::string& doc_dir,
                               const std::string& part_path, const std::string& file_name,
                               const std::string& location, std::string& full_path,
                               std::string& reason);
    // Stores the bytes at full_path (from ResolveNewFile) and points the attachment at them;
    // stored keeps the bytes uncompressed.
    void SetFile(COFD_Attachment* attachment, const std::string& full_path, std::string bytes,
                 bool stored);
    // The full path of an attachment's file; empty when it would leave the package.
    std::string GetFilePath(const COFD_Attachment* attachment) const;

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    bool FlushToPackage();
    std::string Serialise() const;

private:
    COFD_Document* document_;
    std::string path_;
    bool loaded_ = false;
    bool modified_ = false;
    std::vector<std::unique_ptr<COFD_Attachment>> items_;
    COFD_KeptNodes kept_;
};
