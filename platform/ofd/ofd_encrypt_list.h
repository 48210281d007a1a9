// The package's encryption layer: the "EncryptList.xml" part with its encryption entries, each
// with its information block, extended data (permissions, runtime watermarks, parameters)
// and the list of encrypted parts ("Entries"/"Entry" with "Path" and "EPath"). Part bytes
// go through the crypto plug-in handed to an entry; the format is told in
// docs/encryption-list.md.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_oec_plugin.h"

class COFD_Package;

struct COFD_SecPermissions {
    bool offline_open = true, open_auto_destroy = false, valid_auto_destroy = false;
    bool copy = true, edit = true, annot = true, export_ = true, save_as = true;
    bool signature = true, cancel_seal = true, decrypt_seal = true, watermark = true;
    bool content_regist = true, print_screen = true, authorize = true, printable = true;
    int print_copies = -1, seal_copies = -1, open_count = -1;
    std::string start_date, end_date, seal_print_rule;
};

// Each permission with its name, in the order the extended data part and the security
// extension write them.
template <class Visit>
void OFD_EachPermission(COFD_SecPermissions& p, Visit visit) {
    visit("OfflineOpen", p.offline_open);
    visit("OpenAutoDestroy", p.open_auto_destroy);
    visit("ValidAutoDestroy", p.valid_auto_destroy);
    visit("Copy", p.copy);
    visit("Edit", p.edit);
    visit("Annot", p.annot);
    visit("Export", p.export_);
    visit("SaveAs", p.save_as);
    visit("Signature", p.signature);
    visit("CancelSeal", p.cancel_seal);
    visit("DecryptSeal", p.decrypt_seal);
    visit("Watermark", p.watermark);
    visit("ContentRegist", p.content_regist);
    visit("PrintScreen", p.print_screen);
    visit("Authorize", p.authorize);
    visit("Printable", p.printable);
    visit("PrintCopies", p.print_copies);
    visit("SealCopies", p.seal_copies);
    visit("OpenCount", p.open_count);
    visit("StartDate", p.start_date);
    visit("EndDate", p.end_date);
    visit("SealPrintRule", p.seal_print_rule);
}

struct COFD_WatermarkItem {
    CCA_String name;
    CCA_String type;
    CCA_WString attr_value;
    CCA_WString value;
};
struct COFD_RunTimeWatermark {
    CCA_String type;
    std::vector<COFD_WatermarkItem> items;
};

class COFD_ExtendedData {
public:
    COFD_SecPermissions* GetPermissions() { return permissions_.get(); }
    COFD_SecPermissions* CreatePermissions();
    std::map<std::string, std::string>& Parameters() { return parameters_; }
    const std::vector<COFD_RunTimeWatermark>& GetRunTimeWatermarks() const { return watermarks_; }
    void AddRunTimeWatermark(COFD_RunTimeWatermark watermark);
    void RemoveAllRunTimeWatermarks() { watermarks_.clear(); }

    std::string Serialise() const;
    // False when the bytes are not an extended data part.
    bool Parse(const std::string& bytes);

private:
    std::unique_ptr<COFD_SecPermissions> permissions_;
    std::map<std::string, std::string> parameters_;
    std::vector<COFD_RunTimeWatermark> watermarks_;
};

class COFD_EncryptInfo {
public:
    std::string seed;  // Base64 text
    std::string provider, company, version;
    bool seed_encrypted = false;
    bool modified = false;

    std::string GetParameter(const std::string& name) const;
    void SetParameter(const std::string& name, const std::string& value);
    bool RemoveParameter(const std::string& name);
    // In the order they were set or read.
    const std::vector<std::pair<std::string, std::string>>& Parameters() const { return params_; }

private:
    std::vector<std::pair<std::string, std::string>> params_;
};

class COFD_Entry {
public:
    const std::string& GetPath() const { return path_; }
    const std::string& GetEPath() const { return epath_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    void SetEPath(std::string epath) { epath_ = std::move(epath); }
    std::string& Data() { return data_; }

private:
    std::string path_, epath_;
    std::string data_;  // plain bytes to encrypt, until EncryptEntry
};

class COFD_Encrypt {
public:
    explicit COFD_Encrypt(int id) : id_(id) {}

    int GetID() const { return id_; }
    // Model codes: 0 take-away files, 1 block encryption, 2 authority server, 3 SM.
    int GetType() const { return type_; }
    void SetType(int type) { type_ = type; }
    // The folder encrypted parts go to, "Encrypt_<id>/" unless the list names another;
    // index is accepted for callers that pass one.
    std::string GetEncryptDir(int index = 0) const;
    void SetEncryptDir(std::string dir) { dir_ = std::move(dir); }

    COFD_EncryptInfo* GetEncryptInfo() { return info_.get(); }
    COFD_EncryptInfo* CreateEncryptInfo();
    void SetEncryptInfo(std::unique_ptr<COFD_EncryptInfo> info) { info_ = std::move(info); }
    // The decrypted extended data, once read or set.
    COFD_ExtendedData* GetExtendedData() { return ext_.get(); }
    void SetExtendedData(std::unique_ptr<COFD_ExtendedData> ext, std::string dir);
    const std::string& GetExtendedDataLoc() const { return ext_loc_; }
    // New decrypted extended data at the same place.
    void ReplaceExtendedData(std::unique_ptr<COFD_ExtendedData> ext) {
        ext_ = std::move(ext);
        modified_ = true;
    }

    const std::vector<std::unique_ptr<COFD_Entry>>& GetEntries() const { return entries_; }
    void AddEntry(std::unique_ptr<COFD_Entry> entry);

    // The plug-in (not owned) and its handle that the entry's parts go through.
    void SetOECPlugin(COFD_OECPlugin* plugin, uint64_t handle);
    bool HasPlugin() const { return plugin_ && handle_; }
    // Encrypts the entry's data into its EPath part; 0 or the plug-in's code.
    int EncryptEntry(COFD_Package* package, COFD_Entry* entry);
    // The plain bytes of the entry's EPath part; 0 or a failure code.
    int DecryptEntry(COFD_Package* package, const COFD_Entry* entry, std::string& out);
    int EncryptExtendedData(COFD_Package* package);
    int DecryptExtendedData(COFD_Package* package);
    // The bytes sealed under the entry's plug-in handle, stored nowhere; 0 or the plug-in's
    // code (kNoPlugin without a handle).
    int Seal(const std::string& plain, std::string& sealed) const;

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    void Read(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

private:
    int id_;
    int type_ = 0;
    std::string dir_;
    std::unique_ptr<COFD_EncryptInfo> info_;
    std::unique_ptr<COFD_ExtendedData> ext_;
    std::string ext_loc_;
    std::vector<std::unique_ptr<COFD_Entry>> entries_;
    COFD_OECPlugin* plugin_ = nullptr;
    uint64_t handle_ = 0;
    bool modified_ = false;
};

// Failure codes of the layer (plug-in codes pass through).
namespace OFD_Encrypt {
constexpr int kNoPlugin = 18;
constexpr int kMissingPart = 0x7FFF0010;
constexpr int kTooLarge = 0x7FFF0011;
}  // namespace OFD_Encrypt

class COFD_EncryptList {
public:
    int GetCount() const { return static_cast<int>(encrypts_.size()); }
    COFD_Encrypt* GetEncrypt(int index);
    COFD_Encrypt* AddEncrypt();
    void RemoveEncrypt(int index);

    // False when the part is not an encryption list.
    bool Parse(const std::string& bytes);
    std::string Serialise() const;
    // Writes the list into the package for its next flush, to the part it was read from
    // ("EncryptList.xml" for a new list).
    void FlushToPackage(COFD_Package* package);
    void SetPartName(std::string name) { part_name_ = std::move(name); }
    const std::string& GetPartName() const { return part_name_; }

    bool IsModified() const;
    void SetModified(bool modified) { modified_ = modified; }

private:
    std::vector<std::unique_ptr<COFD_Encrypt>> encrypts_;
    std::string part_name_ = "EncryptList.xml";
    bool modified_ = false;
};
