// A document's resources: fonts, colour spaces, draw parameters, multimedia and composite
// units, read from the resource parts (PublicRes, DocumentRes, PageRes) when first asked for,
// and the digest hook that de-duplicates resource data.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;
class COFD_Res;

enum OFD_ResourceKind : int {
    OFD_RES_COLORSPACE = 0,
    OFD_RES_DRAWPARAM = 1,
    OFD_RES_FONT = 2,
    OFD_RES_MULTIMEDIA = 3,
    OFD_RES_COMPOSITE_UNIT = 4,
};

// One resource entry. The element is kept whole, so that what the model does not interpret
// travels unchanged; the accessors read and write its attributes.
class COFD_Resource {
public:
    COFD_Resource(OFD_ResourceKind kind, COFD_Res* owner);
    OFD_ResourceKind GetKind() const { return kind_; }
    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id);
    COFD_Res* GetOwner() const { return owner_; }
    // The element as read (or as built): its local name is the kind's ("Font", ...).
    pugi::xml_node GetElement() const { return doc_.document_element(); }

    CCA_WString GetAttribute(std::string_view name) const;
    void SetAttribute(std::string_view name, const CCA_WString& value);
    // The text of a child element ("FontFile", "MediaFile"), empty when absent.
    CCA_WString GetChildText(std::string_view name) const;
    void SetChildText(std::string_view name, const CCA_WString& value);
    // The full path of a file child (FontFile, MediaFile) resolved against the owner's
    // BaseLoc; empty when absent or outside the package.
    std::string GetFilePath(std::string_view child) const;

    // Fonts: "FontName", "FamilyName", "Bold", ...; multimedia: "Type", "Format".
    void Load(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

    // A resource added for this session's own use: adding it did not mark the document
    // changed. Kept in memory only.
    bool IsRuntime() const { return runtime_; }
    void SetRuntime(bool runtime) { runtime_ = runtime; }

private:
    void Touch();
    bool runtime_ = false;
    OFD_ResourceKind kind_;
    COFD_Res* owner_;
    uint32_t id_ = 0;
    pugi::xml_document doc_;
};

// One resource part.
class COFD_Res {
public:
    COFD_Res(COFD_Document* document, std::string full_path);

    const std::string& GetPath() const { return path_; }
    // The folder the part's file locations are relative to (its BaseLoc).
    std::string GetBaseDir() const;
    const std::string& GetBaseLoc() const { return base_loc_; }
    void SetBaseLoc(std::string loc);

    // Reads the part once; a missing part is an empty resource list (recorded as a problem).
    bool Load();
    // A part made in this session: nothing to read, written on the next flush.
    void MarkNew();
    bool IsLoaded() const { return loaded_; }
    int GetCount() const { return static_cast<int>(items_.size()); }
    COFD_Resource* GetResource(int index) const;
    COFD_Resource* FindByID(uint32_t id) const;
    // Adds an entry of that kind with a fresh ID from the document. A run-time entry is for
    // this session only: it marks nothing changed and no save writes it.
    COFD_Resource* AddResource(OFD_ResourceKind kind, const std::string& element_name,
                               bool runtime = false);
    bool RemoveResource(uint32_t id);
    // Stores bytes as a new media file in the part's BaseLoc folder ("Image_<n>.<extension>"
    // for images, "Media_<n>" without an extension) and returns its location relative to
    // that folder, as a MediaFile names it; empty when the part has no package. A run-time
    // file is readable in this session and never written (COFD_Package::SetRuntimePart).
    std::string AddMediaFile(const std::string& bytes, bool image, std::string_view extension,
                             bool runtime = false);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    // Writes the part into the package when it changed.
    bool FlushToPackage(int flags = 0);
    std::string Serialise() const;
    COFD_Document* GetDocument() const { return document_; }

private:
    friend class COFD_Resource;
    // Keeps FindByID in step when an entry of this part takes another ID.
    void Rekey(COFD_Resource* resource, uint32_t old_id);
    // Marks this part (and the package) as changed.
    void MarkChanged();

    COFD_Document* document_;
    std::string path_;
    std::string base_loc_;
    bool loaded_ = false;
    bool modified_ = false;
    std::vector<std::unique_ptr<COFD_Resource>> items_;
    std::unordered_map<uint32_t, COFD_Resource*> by_id_;
    COFD_KeptNodes kept_;
    int next_media_ = 0;
};

class COFD_ResourceContainer {
public:
    explicit COFD_ResourceContainer(COFD_Document* document) : document_(document) {}

    // The process-wide digest function for resource data; null until the host installs one.
    static void SetMD5DigestFunc(QVMD5DigestFunc func);
    static QVMD5DigestFunc GetMD5DigestFunc();
    // The digest of data with the installed function; empty without one.
    static CCA_String MD5Digest(const uint8_t* data, int length);

    // The document-level parts (PublicRes, then DocumentRes) and the page parts registered
    // so far, in that order. Registering a part twice gives the same COFD_Res.
    int GetResDocCount() const { return static_cast<int>(parts_.size()); }
    COFD_Res* GetResDoc(int index) const;
    COFD_Res* AddResDoc(const std::string& full_path);
    // A new, empty part at full_path (or the one registered there).
    COFD_Res* CreateResDoc(const std::string& full_path);
    // Forgets a part made in this session (CreateResDoc) with its resources.
    bool DiscardResDoc(const COFD_Res* part);
    COFD_Res* FindResDoc(const std::string& full_path) const;
    // Searches the loaded parts (loading the document-level ones first) for a resource.
    COFD_Resource* FindResource(uint32_t id);
    bool IsModified() const;
    bool FlushToPackage();

    // The digest of each image stored in this session -> the media file location it was
    // stored under, so that the same picture is stored once.
    std::map<CCA_String, CCA_String>& GetImageMultiMediaMap() { return image_map_; }

private:
    COFD_Document* document_;
    std::map<CCA_String, CCA_String> image_map_;
    std::vector<std::unique_ptr<COFD_Res>> parts_;
    std::unordered_map<std::string, COFD_Res*> by_path_;
};
