/*
 * Turns an extensions part into objects and back, so that content the model does not interpret
 * survives a load and a save. COFD_Extensions::Read makes one extension per "Extension" element,
 * whose own Read sorts the content into properties, Data nodes and kept nodes. Serialise runs the
 * reverse path through Write. Since the groups are stored apart, a save keeps the order inside
 * each group but puts properties first, then Data, then the rest.
 */
#include "platform/ofd/ofd_extensions.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_number.h"

// The pointer leads into the property vector, so a SetProperty that appends may invalidate it.
const CCA_WString* COFD_Extension::GetPropertyName(int index) const {
    if (index < 0 || index >= GetPropertyCount()) return nullptr;
    return &properties_[static_cast<size_t>(index)].name;
}

const CCA_WString* COFD_Extension::GetPropertyValue(int index) const {
    if (index < 0 || index >= GetPropertyCount()) return nullptr;
    return &properties_[static_cast<size_t>(index)].value;
}

bool COFD_Extension::GetProperty(const CCA_WString& name, CCA_WString& value) const {
    for (const Property& p : properties_)
        if (p.name == name) {
            value = p.value;
            return true;
        }
    return false;
}

void COFD_Extension::SetProperty(const CCA_WString& name, const CCA_WString& value) {
    for (Property& p : properties_)
        if (p.name == name) {
            // Only the value changes; a Type read with the property stays and is written back.
            p.value = value;
            return;
        }
    properties_.push_back({name, value, {}, false});
}

int COFD_Extension::GetDataCount() const {
    int n = 0;
    for (pugi::xml_node d = data_.Children().first_child(); d; d = d.next_sibling())
        ++n;
    return n;
}

pugi::xml_node COFD_Extension::GetData(int index) const {
    if (index < 0) return {};
    pugi::xml_node d = data_.Children().first_child();
    // An index past the end runs off the list into an empty node: with two Data elements, index 2
    // steps twice and ends there.
    for (; d && index > 0; --index)
        d = d.next_sibling();
    return d;
}

pugi::xml_node COFD_Extension::AddData() {
    pugi::xml_document empty;
    data_.KeepChild(empty.append_child("ofd:Data"));
    // Returns the node inside the store, because the temporary document dies with this call.
    return data_.Children().last_child();
}

bool COFD_Extension::RemoveData(const pugi::xml_node& data) {
    pugi::xml_node store = data_.Children();
    // The parent check refuses a node nested inside a Data element or belonging to another
    // extension.
    return data && data.parent() == store && store.remove_child(data);
}

// Appends to what is already held without clearing it, so it expects a fresh object, as
// COFD_Extensions::Read gives it.
void COFD_Extension::Read(const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view n = OFD_LocalName(a);
        if (n == "AppName")
            app_name_ = a.value();
        else if (n == "RefId" && OFD_ParseUInt(OFD_TrimXmlSpace(a.value()), ref_id_))
            continue;
        else
            kept_.KeepAttribute(a, node);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "Property")) {
            Property p;
            p.name = CA_UTF8ToWide(OFD_Attr(c, "Name").value());
            p.value = CA_UTF8ToWide(c.child_value());
            if (const pugi::xml_attribute t = OFD_Attr(c, "Type")) {
                p.type = t.value();
                // Tells an empty Type attribute from an absent one, so that Type="" is written
                // again.
                p.has_type = true;
            }
            properties_.push_back(std::move(p));
        } else if (OFD_NameIs(c, "Data")) {
            data_.KeepChild(c);
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_Extension::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "Extension");
    e.append_attribute("AppName") = app_name_.empty() ? "quire" : app_name_.c_str();
    kept_.WriteAttributes(e);
    e.append_attribute("RefId") = ref_id_;
    for (const Property& p : properties_) {
        pugi::xml_node pe = OFD_AppendTextElement(e, "Property", CA_WideToUTF8(p.value).view());
        pe.append_attribute("Name") = CA_WideToUTF8(p.name).c_str();
        if (p.has_type) pe.append_attribute("Type") = p.type.c_str();
    }
    data_.WriteAllChildren(e);
    kept_.WriteAllChildren(e);
}

COFD_Extension* COFD_Extensions::GetExtension(int index) const {
    if (index < 0 || index >= GetExtensionCount()) return nullptr;
    return extensions_[static_cast<size_t>(index)].get();
}

COFD_Extension* COFD_Extensions::AddExtension() {
    // Each extension is allocated on its own, so pointers handed out earlier survive growth of the
    // vector.
    extensions_.push_back(std::make_unique<COFD_Extension>());
    return extensions_.back().get();
}

bool COFD_Extensions::RemoveExtension(int index) {
    if (index < 0 || index >= GetExtensionCount()) return false;
    extensions_.erase(extensions_.begin() + index);
    return true;
}

void COFD_Extensions::Read(const pugi::xml_node& root) {
    // Destroys the earlier extensions; pointers to them must not be used after a second Read.
    extensions_.clear();
    kept_ = COFD_KeptNodes();
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "Extension"))
            AddExtension()->Read(c);
        else
            kept_.KeepChild(c);
    }
}

std::string COFD_Extensions::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Extensions");
    for (const auto& e : extensions_)
        e->Write(root);
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}
