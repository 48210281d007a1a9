#include "platform/ofd/ofd_xml.h"

#include "platform/base/ca_xml.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Prefix(std::string_view qname) {
    const size_t colon = qname.find(':');
    return colon == std::string_view::npos ? std::string_view{} : qname.substr(0, colon);
}

// True when the subtree rooted at node declares prefix itself (a foreign extension that
// travels with its own binding).
bool DeclaresPrefix(const pugi::xml_node& node, std::string_view prefix) {
    for (pugi::xml_node n = node; n; n = n.parent()) {
        for (const pugi::xml_attribute& a : n.attributes()) {
            std::string_view name = a.name();
            if (name.size() == 6 + prefix.size() && name.substr(0, 6) == "xmlns:" &&
                name.substr(6) == prefix)
                return true;
        }
        if (n.type() == pugi::node_document) break;
    }
    return false;
}

// Kept elements take our prefix, unless they carry a binding of their own, so that a part we
// write back stays well-formed whatever prefix the source used.
void NormaliseNames(pugi::xml_node root) {
    std::vector<pugi::xml_node> stack{root};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        if (n.type() != pugi::node_element) continue;
        const std::string_view qname = n.name();
        const std::string_view prefix = Prefix(qname);
        if (prefix.empty() || !DeclaresPrefix(n, prefix)) {
            std::string local(LocalName(n));
            n.set_name((std::string(kOFD_Prefix) + ":" + local).c_str());
        }
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            stack.push_back(c);
    }
}

}  // namespace

bool OFD_NameIs(const pugi::xml_node& node, std::string_view name) {
    return node.type() == pugi::node_element && EqualsNoCase(LocalName(node), name);
}

pugi::xml_node OFD_Child(const pugi::xml_node& parent, std::string_view name) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (OFD_NameIs(c, name)) return c;
    return {};
}

pugi::xml_attribute OFD_Attr(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        std::string_view an = a.name();
        if (an.substr(0, 5) == "xmlns") continue;
        const size_t colon = an.find(':');
        if (colon != std::string_view::npos) an = an.substr(colon + 1);
        if (EqualsNoCase(an, name)) return a;
    }
    return {};
}

std::string OFD_Text(const pugi::xml_node& node) {
    return std::string(Trim(node.child_value()));
}

pugi::xml_node OFD_AppendElement(pugi::xml_node parent, std::string_view name) {
    std::string qname = std::string(kOFD_Prefix) + ":" + std::string(name);
    return parent.append_child(qname.c_str());
}

pugi::xml_node OFD_AppendTextElement(pugi::xml_node parent, std::string_view name,
                                     std::string_view text) {
    pugi::xml_node e = OFD_AppendElement(parent, name);
    e.text().set(std::string(text).c_str());
    return e;
}

pugi::xml_node OFD_StartPart(pugi::xml_document& doc, std::string_view root_name) {
    doc.reset();  // OFD_SavePart writes the declaration
    pugi::xml_node root = OFD_AppendElement(doc, root_name);
    root.append_attribute("xmlns:ofd") = kOFD_Namespace;
    return root;
}

std::string OFD_SavePart(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string body = out.str();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

bool OFD_ParsePart(pugi::xml_document& doc, const void* data, size_t size, std::string& reason) {
    // The base layer's parser refuses entity declarations and nesting past the depth limit.
    CA_XMLError error;
    if (!CA_ParseXML(doc, data, size, &error)) {
        reason = error.message.str();
        return false;
    }
    if (!doc.document_element()) {
        reason = "no root element";
        return false;
    }
    return true;
}

COFD_KeptNodes::COFD_KeptNodes() = default;

COFD_KeptNodes::COFD_KeptNodes(const COFD_KeptNodes& other) : attributes_(other.attributes_) {
    if (other.children_) {
        children_ = std::make_unique<pugi::xml_document>();
        children_->reset(*other.children_);
    }
}

COFD_KeptNodes& COFD_KeptNodes::operator=(const COFD_KeptNodes& other) {
    if (this == &other) return *this;
    attributes_ = other.attributes_;
    children_.reset();
    if (other.children_) {
        children_ = std::make_unique<pugi::xml_document>();
        children_->reset(*other.children_);
    }
    return *this;
}

void COFD_KeptNodes::KeepAttribute(const pugi::xml_attribute& attr) {
    std::string_view name = attr.name();
    if (name.substr(0, 5) == "xmlns") return;  // bindings are the writer's business
    attributes_.emplace_back(attr.name(), attr.value());
}

void COFD_KeptNodes::KeepChild(const pugi::xml_node& child) {
    if (child.type() != pugi::node_element) return;
    if (!children_) children_ = std::make_unique<pugi::xml_document>();
    pugi::xml_node copy = children_->append_copy(child);
    NormaliseNames(copy);
}

bool COFD_KeptNodes::IsEmpty() const {
    return attributes_.empty() && (!children_ || !children_->first_child());
}

void COFD_KeptNodes::WriteAttributes(pugi::xml_node node) const {
    for (const auto& [name, value] : attributes_)
        if (!node.attribute(name.c_str())) node.append_attribute(name.c_str()) = value.c_str();
}

void COFD_KeptNodes::WriteChildren(pugi::xml_node parent, std::string_view name) const {
    if (!children_) return;
    for (pugi::xml_node c = children_->first_child(); c; c = c.next_sibling())
        if (OFD_NameIs(c, name)) parent.append_copy(c);
}

void COFD_KeptNodes::WriteOtherChildren(pugi::xml_node parent,
                                        std::initializer_list<std::string_view> names) const {
    if (!children_) return;
    for (pugi::xml_node c = children_->first_child(); c; c = c.next_sibling()) {
        bool known = false;
        for (std::string_view n : names)
            known = known || OFD_NameIs(c, n);
        if (!known) parent.append_copy(c);
    }
}

void COFD_KeptNodes::WriteAllChildren(pugi::xml_node parent) const {
    if (!children_) return;
    for (pugi::xml_node c = children_->first_child(); c; c = c.next_sibling())
        parent.append_copy(c);
}
