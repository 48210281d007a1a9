// One signature part ("Signature.xml"): who signed, when and how, the digests of the parts it
// covers, where its seal shows (stamp annotations) and where its signed value lies.
//
// The signed value file is never parsed here: it is kept byte for byte (the seal kit reads
// the picture out of it). Verifying a signature is not the model's job. The part is written
// back only when it changed, in the schema's order; what the model does not know is kept.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Package;

// Where a signature's seal shows: a box on a page, cut to Clip (in the box's own space,
// millimetres from its top left corner) when the seal rides over a page edge.
class COFD_StampAnnot {
public:
    // The ID as written (files use "2" as well as "s002").
    const std::string& GetID() const { return id_; }
    // The IDs of the pages it shows on, in order. PageRef names one page; a list of several
    // is read too.
    const std::vector<uint32_t>& GetPageRefs() const { return page_refs_; }
    const CCA_GRect& GetBoundary() const { return boundary_; }
    bool HasClip() const { return has_clip_; }
    const CCA_GRect& GetClip() const { return clip_; }

    // problems collects what was refused ("; " between).
    void Load(const pugi::xml_node& node, std::string& problems);
    void Write(pugi::xml_node parent) const;

private:
    std::string id_;
    std::string page_ref_text_;  // written back as read when no ID in it could be read
    std::vector<uint32_t> page_refs_;
    CCA_GRect boundary_;
    std::string boundary_text_;  // kept when refused, so that a save loses nothing
    CCA_GRect clip_;
    bool has_clip_ = false;
    std::string clip_text_;
    COFD_KeptNodes kept_;
};

struct COFD_SignReference {
    std::string file_ref;     // the location of the part it covers, as written
    std::string check_value;  // base64 digest text, as written
    COFD_KeptNodes kept;
};

class COFD_Signature {
public:
    // full_path: the part's full path ("Doc_0/Signs/Sign_0/Signature.xml").
    COFD_Signature(COFD_Package* package, std::string full_path);

    const std::string& GetPath() const { return path_; }
    // Reads the part; false when it is missing or not a signature part (recorded as a
    // problem). Values that do not read are recorded and the rest is kept.
    bool Load();
    bool IsLoaded() const { return loaded_; }

    const std::string& GetProviderName() const { return provider_name_; }
    const std::string& GetProviderCompany() const { return provider_company_; }
    const std::string& GetProviderVersion() const { return provider_version_; }
    const std::string& GetSignatureMethod() const { return signature_method_; }
    const std::string& GetSignatureDateTime() const { return signature_date_time_; }
    // "MD5" when the part names none, as the schema's default says.
    const std::string& GetCheckMethod() const { return check_method_; }
    int GetReferenceCount() const { return static_cast<int>(references_.size()); }
    const COFD_SignReference* GetReference(int index) const;

    int GetStampAnnotCount() const { return static_cast<int>(stamps_.size()); }
    COFD_StampAnnot* GetStampAnnot(int index) const;
    bool RemoveStampAnnot(int index);

    // The seal file's and the signed value's locations as written (relative to the part's
    // folder or absolute), and the full paths they name (empty when absent or leaving the
    // package).
    const std::string& GetSealLoc() const { return seal_loc_; }
    const std::string& GetSignedValueLoc() const { return signed_value_loc_; }
    std::string GetSealPath() const;
    std::string GetSignedValuePath() const;
    // The signed value's bytes as stored; false when there is none or it cannot be read.
    bool ReadSignedValue(std::string& out) const;

    int IsModified() const { return modified_ ? 1 : 0; }
    bool FlushToPackage();
    std::string Serialise() const;

private:
    COFD_Package* package_;
    std::string path_;
    bool tried_ = false;
    bool loaded_ = false;
    bool modified_ = false;
    std::string provider_name_, provider_company_, provider_version_;
    std::string signature_method_, signature_date_time_;
    std::string check_method_ = "MD5";
    bool has_check_method_ = false;
    std::vector<COFD_SignReference> references_;
    std::vector<std::unique_ptr<COFD_StampAnnot>> stamps_;
    std::string seal_loc_, signed_value_loc_;
    bool has_seal_ = false;
    COFD_KeptNodes kept_, signed_info_kept_, provider_kept_, references_kept_, seal_kept_;
};
