// A document's custom tags. The CustomTags part lists each tag: the namespace of its
// vocabulary ("NameSpace"), an optional schema ("SchemaLoc") and its tag file ("FileLoc",
// relative to the part's folder). The tag file is the tree of items (ofd_custom_tag_item.h).
//
// The part and each tag file are read when first asked for and written back only when they
// changed. Files of other producers name a tag's kind with "TypeID" and leave "NameSpace"
// out, though the schema requires it: "TypeID" is kept and written back, and a missing
// "NameSpace" is written as the namespace of the tag file's root element.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "platform/ofd/ofd_xml.h"

class COFD_CustomTags;
class COFD_Document;

class COFD_CustomTag {
public:
    explicit COFD_CustomTag(COFD_CustomTags* owner);
    ~COFD_CustomTag();
    COFD_CustomTag(const COFD_CustomTag&) = delete;
    COFD_CustomTag& operator=(const COFD_CustomTag&) = delete;

    COFD_CustomTags* GetOwner() const { return owner_; }
    COFD_Document* GetDocument() const;

    // The attribute values as the part gives them; empty when absent.
    const std::string& GetTypeID() const { return type_id_; }
    const std::string& GetNameSpace() const { return name_space_; }
    const std::string& GetSchemaLoc() const { return schema_loc_; }
    const std::string& GetFileLoc() const { return file_loc_; }
    // What names the tag's kind: its TypeID, else its NameSpace, else the namespace of its
    // file's root element (the file is read for it).
    std::string GetType();
    // The full path of the tag file; empty when its location leaves the package.
    std::string GetFilePath() const;

    // The item of the tag file's root element, the file read on first use; null when it is
    // missing, not XML or has no root (each recorded as a problem of the file).
    COFD_CustomTagItem* GetRootItem();
    // The name a new "ObjectRef" or "ObjectData" element takes: the qualified name the file
    // already uses for it where that prefix is bound on the root element, else the standard's
    // namespace under a prefix the root element declares (declared there when needed).
    std::string FormatElementName(const char* local);

    // The tag file must be written on the next flush.
    void SetFileModified();
    bool IsFileModified() const { return file_modified_; }
    // The tag file as the next flush writes it; empty when it was never read.
    std::string SerialiseFile() const;

    void Read(const pugi::xml_node& node);
    void Write(pugi::xml_node parent);

private:
    friend class COFD_CustomTags;
    bool ReadFile();

    COFD_CustomTags* owner_;
    std::string type_id_, name_space_, schema_loc_, file_loc_;
    bool has_type_id_ = false, has_name_space_ = false;
    COFD_KeptNodes kept_;
    std::unique_ptr<CCA_XMLDoc> file_;
    std::unique_ptr<COFD_CustomTagItem> root_;
    bool file_read_ = false;
    bool file_modified_ = false;
    // The names new "ObjectRef" and "ObjectData" elements take, once chosen.
    std::map<std::string, std::string, std::less<>> element_names_;
};

class COFD_CustomTags {
public:
    // full_path: the part's full path ("Doc_0/Tags/CustomTags.xml").
    COFD_CustomTags(COFD_Document* document, std::string full_path);
    ~COFD_CustomTags();

    COFD_Document* GetDocument() const { return document_; }
    const std::string& GetPath() const { return path_; }
    // Reads the part once; a missing or broken part is an empty list (recorded as a problem).
    bool Load();
    // A part made in this session: nothing to read, written on the next flush.
    void MarkNew();

    int GetCount() const { return static_cast<int>(tags_.size()); }
    COFD_CustomTag* GetCustomTag(int index) const;
    // A new tag at the end, with a tag file of its own holding its root element:
    //   name        the root element's name, with a prefix or without ("fp:eInvoice");
    //   name_space  the vocabulary's namespace, written as NameSpace and bound on the root
    //               element to the name's prefix (the default namespace without one);
    //   schema_loc  SchemaLoc, relative to the part's folder; none when empty;
    //   file_loc    where the tag file goes, relative to the part's folder; "Tag_<n>.xml"
    //               there when empty.
    // Null, with the reason, for a name that is no XML name, and for a file location that
    // leaves the document's folder or names a part the package has or another tag uses.
    COFD_CustomTag* AddCustomTag(const CCA_WString& name, const std::string& name_space,
                                 const std::string& schema_loc, const std::string& file_loc,
                                 std::string& reason);
    // Removes the tag; its file leaves the package unless another tag names it too.
    bool RemoveCustomTag(int index);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified) { modified_ = modified != 0; }
    // Writes the part when it changed and every tag file that changed.
    bool FlushToPackage();
    std::string Serialise();

private:
    COFD_Document* document_;
    std::string path_;
    bool loaded_ = false;
    bool modified_ = false;
    std::vector<std::unique_ptr<COFD_CustomTag>> tags_;
    COFD_KeptNodes kept_;
};
