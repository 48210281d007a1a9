// The extensions part of a document ("Extensions.xml" or wherever Document.xml points):
// per application, named properties and data the model does not read, kept as they are.
#pragma once

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Extension {
public:
    int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
    // Null for an index out of range.
    const CCA_WString* GetPropertyName(int index) const;
    const CCA_WString* GetPropertyValue(int index) const;
    // The value of the first property of that name; false when there is none.
    bool GetProperty(const CCA_WString& name, CCA_WString& value) const;
    // Rewrites the first property of that name or appends one.
    void SetProperty(const CCA_WString& name, const CCA_WString& value);

    const std::string& GetAppName() const { return app_name_; }
    void SetAppName(std::string name) { app_name_ = std::move(name); }
    // The object the extension belongs to.
    uint32_t GetRefID() const { return ref_id_; }
    void SetRefID(uint32_t id) { ref_id_ = id; }

    // The extension's "Data" elements: the application's own XML, changed in place through
    // the nodes handed out (which stay valid until the element is removed).
    int GetDataCount() const;
    // An empty node for an index out of range.
    pugi::xml_node GetData(int index) const;
    // Appends an empty "Data" element.
    pugi::xml_node AddData();
    bool RemoveData(const pugi::xml_node& data);

    void Read(const pugi::xml_node& node);
    void Write(pugi::xml_node parent) const;

private:
    struct Property {
        CCA_WString name;
        CCA_WString value;
        std::string type;
        bool has_type = false;
    };
    std::string app_name_;
    uint32_t ref_id_ = 0;
    std::vector<Property> properties_;
    COFD_KeptNodes data_;  // the Data elements, in order
    COFD_KeptNodes kept_;  // the other attributes; ExtendData entries
};

class COFD_Extensions {
public:
    int GetExtensionCount() const { return static_cast<int>(extensions_.size()); }
    COFD_Extension* GetExtension(int index) const;
    COFD_Extension* AddExtension();
    bool RemoveExtension(int index);

    // root: the part's "Extensions" element.
    void Read(const pugi::xml_node& root);
    // The whole part; extensions without an application name are given one, as the schema
    // requires.
    std::string Serialise() const;

private:
    std::vector<std::unique_ptr<COFD_Extension>> extensions_;
    COFD_KeptNodes kept_;
};
