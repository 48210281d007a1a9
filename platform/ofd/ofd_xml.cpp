/*
 * Finds elements and attributes by local name without regard to case, and writes elements under
 * one fixed prefix. Reading goes through OFD_NameIs, which the child lookup and the kept-node
 * writers share; writing goes through OFD_AppendElement. A part is built by OFD_StartPart and
 * turned into text by OFD_SavePart, while both parse functions hand their result to
 * CheckParsedPart, so they accept and refuse alike.
 */
#include "platform/ofd/ofd_xml.h"

#include "platform/base/ca_xml.h"

namespace {

// Folds A-Z only, whatever the locale, so bytes of non-ASCII names must match exactly. The size
// check comes first because the loop indexes b by a's length.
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

// "ofd:Page" has its colon at 3 and gives "Page"; a name without a colon comes back whole. The
// view points into the node's own name, so it must not outlive the tree.
std::string_view LocalName(const pugi::xml_node& node) {
    std::string_view name = node.name();
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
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
        // Without this skip, a declaration such as xmlns:ID would lose its prefix below and be
        // taken for an attribute named ID.
        if (an.substr(0, 5) == "xmlns") continue;
        const size_t colon = an.find(':');
        if (colon != std::string_view::npos) an = an.substr(colon + 1);
        if (EqualsNoCase(an, name)) return a;
    }
    return {};
}

std::string OFD_Text(const pugi::xml_node& node) {
    std::string joined;
    // The result is copied out while joined is still alive, since the trimmed text may be a view
    // into it.
    return std::string(OFD_TrimXmlSpace(OFD_CharacterData(node, joined)));
}

pugi::xml_node OFD_AppendElement(pugi::xml_node parent, std::string_view name) {
    std::string qname = std::string(OFD_kPrefix) + ":" + std::string(name);
    return parent.append_child(qname.c_str());
}

pugi::xml_node OFD_AppendTextElement(pugi::xml_node parent, std::string_view name,
                                     std::string_view text) {
    pugi::xml_node e = OFD_AppendElement(parent, name);
    e.text().set(std::string(text).c_str());
    return e;
}

void COFD_LocElement::Read(const pugi::xml_node& node) {
    loc = OFD_Text(node);
    present = true;
}

void COFD_LocElement::Set(std::string value) {
    loc = std::move(value);
    present = !loc.empty();
}

void COFD_LocElement::Write(pugi::xml_node parent, std::string_view name) const {
    // The second test covers a loc assigned directly, without Read or Set, which leaves present
    // false.
    if (present || !loc.empty()) OFD_AppendTextElement(parent, name, loc);
}

pugi::xml_node OFD_StartPart(pugi::xml_document& doc, std::string_view root_name) {
    doc.reset();  // OFD_SavePart writes the declaration
    pugi::xml_node root = OFD_AppendElement(doc, root_name);
    // The prefix is spelled out here, so it must stay in step with OFD_kPrefix or the elements
    // would use an unbound prefix.
    root.append_attribute("xmlns:ofd") = OFD_kNamespace;
    return root;
}

std::string OFD_SavePart(const pugi::xml_document& doc) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    CA_AppendXML(doc, out);
    return out;
}

namespace {

// A part must parse and have a root element.
bool CheckParsedPart(bool parsed, const pugi::xml_document& doc, const CA_XMLError& error,
                     std::string& reason) {
    if (!parsed) {
        reason = error.message.str();
        return false;
    }
    if (!doc.document_element()) {
        reason = "no root element";
        return false;
    }
    return true;
}

}  // namespace

bool OFD_ParsePartInPlace(pugi::xml_document& doc, std::string& bytes, std::string& reason) {
    CA_XMLError error;
    // Even moving bytes afterwards can break the tree: a short string keeps its characters inside
    // the string object itself.
    const bool parsed = CA_ParseXMLInPlace(doc, bytes.data(), bytes.size(), &error);
    return CheckParsedPart(parsed, doc, error, reason);
}

bool OFD_ParsePart(pugi::xml_document& doc, const void* data, size_t size, std::string& reason) {
    // The base layer's parser refuses entity declarations and nesting past the depth limit.
    CA_XMLError error;
    const bool parsed = CA_ParseXML(doc, data, size, &error);
    return CheckParsedPart(parsed, doc, error, reason);
}

void COFD_KeptNodes::WriteChildren(pugi::xml_node parent, std::string_view name) const {
    for (pugi::xml_node c = Children().first_child(); c; c = c.next_sibling())
        if (OFD_NameIs(c, name)) parent.append_copy(c);
}

// The complement of the named WriteChildren: a child matching several names is still skipped just
// once. Text and comments are never known, as OFD_NameIs accepts elements only, so they are copied
// here too.
void COFD_KeptNodes::WriteOtherChildren(pugi::xml_node parent,
                                        std::initializer_list<std::string_view> names) const {
    for (pugi::xml_node c = Children().first_child(); c; c = c.next_sibling()) {
        bool known = false;
        for (std::string_view n : names)
            known = known || OFD_NameIs(c, n);
        if (!known) parent.append_copy(c);
    }
}

void OFD_NoteRefused(std::string& problems, std::string_view element, std::string_view what,
                     std::string_view value) {
    if (!problems.empty()) problems += "; ";
    problems += element;
    problems += ' ';
    problems += what;
    problems += " \"";
    // Caps what one bad value adds: 5000 bytes leave 40 in the list, and a shorter value goes in
    // whole.
    problems += value.substr(0, 40);
    problems += "\" refused";
}
