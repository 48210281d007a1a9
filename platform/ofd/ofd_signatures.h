// A document's signature list ("Signatures.xml", named by its DocBody in "OFD.xml"): the
// largest signature ID given out, and one entry per signature with its ID, type and the
// location of its signature part, which is read with the list.
//
// Read tolerantly: an entry whose part is missing or broken stays in the list (recorded as a
// problem) with an empty signature, so that a save writes the entry back as it was. The list
// is written only when it changed; removing a signature also removes the files that only
// it used.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ofd/ofd_signature.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Package;

class COFD_Signatures {
public:
    // full_path: the list's full path ("Doc_0/Signs/Signatures.xml").
    COFD_Signatures(COFD_Package* package, std::string full_path);

    const std::string& GetPath() const { return path_; }
    // Reads the list and every signature part once; false when the list itself is missing
    // or not a signature list (recorded), which leaves it empty.
    bool Load();
    // A list made in this session: nothing to read, written on the next flush.
    void MarkNew();

    const std::string& GetMaxSignId() const { return max_sign_id_; }
    int CountSignatures() const { return static_cast<int>(entries_.size()); }
    // Null outside 0..count-1.
    COFD_Signature* GetSignature(int index) const;
    // -1 when the signature is not one of this list's.
    int IndexOf(const COFD_Signature* signature) const;
    // The entry's ID ("1", "s001") and type ("Seal" when the entry names none).
    const std::string& GetSignatureID(int index) const;
    const std::string& GetSignatureType(int index) const;
    // The location of the entry's signature part as written.
    const std::string& GetBaseLoc(int index) const;
    // A new entry at the end, with the next free ID, for the signature part at full_path (in
    // the package already), which is read; type "Seal" or "Sign". Null when it is not a
    // signature part.
    COFD_Signature* AddSignature(const std::string& type, const std::string& full_path);
    // Drops the entry; its signature part, signed value and seal file leave the package
    // unless another signature still names them. False outside 0..count-1.
    bool RemoveSignature(int index);

    int IsModified() const;
    // Writes the list and every changed signature part.
    bool FlushToPackage();
    std::string Serialise() const;

private:
    struct Entry {
        std::string id;
        std::string type;
        bool has_type = false;
        std::string base_loc;
        std::unique_ptr<COFD_Signature> signature;
        COFD_KeptNodes kept;
    };
    bool NamedByOthers(const std::string& full_path, int except) const;

    COFD_Package* package_;
    std::string path_;
    bool loaded_ = false;
    bool modified_ = false;
    std::string max_sign_id_;
    bool has_max_sign_id_ = false;
    std::vector<Entry> entries_;
    COFD_KeptNodes kept_;
};
