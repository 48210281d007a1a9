/*
 * Looks up, reads and edits elements of a pugixml tree by local name, so a prefix plays no part in
 * a match. The free functions scan siblings or attributes in document order and return a null pugi
 * handle on a miss. The ICA_XMLNode methods wrap those results with their own owner pointer, so
 * handles reached from one another report to the same document. Edits change the tree first and
 * then call Touch, which marks that document modified; a call that bails out early leaves the mark
 * alone. Text is handled as UTF-8, and the W variants convert and delegate.
 */
#include "platform/base/ca_xml_node.h"

#include <charconv>
#include <cstring>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_xml.h"

bool CA_IsOFDNamespace(std::string_view uri) {
    return uri == kCA_OFDNamespace || uri == kCA_OFDNamespaceOld;
}

namespace {

// The characters XML 1.0 (fifth edition) lets a name start with; ':' is left to the caller.
bool IsNameStartChar(char32_t c) {
    // The gaps between the ranges matter: 0xD7 (multiplication sign), 0xF7 (division sign), 0x37E
    // (Greek question mark) and the surrogates from 0xD800 are refused.
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
    return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsNCName(std::u32string_view name) {
    // The empty check must come first, since name[0] is read right after it. A one-character name
    // leaves nothing for the loop below and passes.
    if (name.empty() || !IsNameStartChar(name[0])) return false;
    for (char32_t c : name.substr(1))
        if (!IsNameChar(c)) return false;
    return true;
}

}  // namespace

bool CA_IsXMLQName(std::string_view utf8) {
    std::u32string name;
    // The ranges are code points, not bytes, so the text is decoded before it is judged; text the
    // converter refuses is no name.
    if (!CA_UTF8ToUTF32(utf8, name)) return false;
    // Only the first colon splits. In "a:b:c" the local half is "b:c", which IsNCName refuses
    // because ':' is no name character; ":x" and "x:" fail on their empty half.
    const size_t colon = name.find(U':');
    if (colon == std::u32string::npos) return IsNCName(name);
    const std::u32string_view all(name);
    return IsNCName(all.substr(0, colon)) && IsNCName(all.substr(colon + 1));
}

// The result is a view into the argument and lasts no longer than its characters. Everything after
// the first colon counts, so "a:b:c" gives "b:c".
std::string_view CA_XMLLocalName(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

std::string_view CA_XMLPrefix(std::string_view qualified) {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
}

std::string_view CA_XMLLocalName(const pugi::xml_node& node) {
    // pugixml gives an empty string rather than a null pointer for a null node, so strchr has
    // something to search and the result is empty.
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

namespace {

bool LocalNameIs(const char* name, std::string_view local) {
    const char* colon = std::strchr(name, ':');
    return std::string_view(colon ? colon + 1 : name) == local;
}

bool IsNamespaceDeclaration(const char* name) {
    // The sixth character decides: "xmlns" and "xmlns:p" are declarations, while "xmlnsx" is an
    // ordinary attribute. Reading name[5] stays in bounds because five characters have matched by
    // then.
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == 0 || name[5] == ':');
}

}  // namespace

pugi::xml_node CA_XMLChild(const pugi::xml_node& parent, std::string_view local) {
    // A null parent has a null first child, so the loop does not run and chained lookups simply
    // stay null.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element &&
            (local.empty() || LocalNameIs(child.name(), local)))
            return child;
    }
    return {};
}

pugi::xml_node CA_XMLNextSibling(const pugi::xml_node& node, std::string_view local) {
    for (pugi::xml_node next = node.next_sibling(); next; next = next.next_sibling()) {
        if (next.type() == pugi::node_element && (local.empty() || LocalNameIs(next.name(), local)))
            return next;
    }
    return {};
}

pugi::xml_attribute CA_XMLAttribute(const pugi::xml_node& node, std::string_view local) {
    // The first match in document order wins: with both "a:ID" and "b:ID" present, asking for "ID"
    // gives whichever was written first.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (!IsNamespaceDeclaration(a.name()) && LocalNameIs(a.name(), local)) return a;
    }
    return {};
}

std::string_view CA_XMLNamespaceURI(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) return {};
    const std::string_view prefix = CA_XMLPrefix(node.name());
    std::string wanted = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    // Walks outward, so the nearest declaration hides those further out. For <ofd:Page> it looks
    // for "xmlns:ofd" on the element, then on each ancestor, and stops at the document node. An
    // empty xmlns="" also ends the search, giving an empty URI.
    for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
        if (pugi::xml_attribute a = n.attribute(wanted.c_str())) return a.value();
    }
    return {};
}

ICA_XMLNode ICA_XMLNode::GetParent() const {
    pugi::xml_node parent = node_.parent();
    // The parent of the root element is pugixml's document node, which is no element, so it
    // becomes a null handle here.
    if (parent.type() != pugi::node_element) return ICA_XMLNode(pugi::xml_node(), owner_);
    return ICA_XMLNode(parent, owner_);
}

ICA_XMLNode ICA_XMLNode::GetChild(std::string_view local) const {
    return ICA_XMLNode(CA_XMLChild(node_, local), owner_);
}

ICA_XMLNode ICA_XMLNode::GetNextSibling(std::string_view local) const {
    return ICA_XMLNode(CA_XMLNextSibling(node_, local), owner_);
}

int ICA_XMLNode::CountChildren(std::string_view local) const {
    int count = 0;
    // Each step resumes after the last match, so the count takes one pass over the children.
    for (pugi::xml_node c = CA_XMLChild(node_, local); c; c = CA_XMLNextSibling(c, local))
        ++count;
    return count;
}

std::string_view ICA_XMLNode::GetAttr(std::string_view local, std::string_view fallback) const {
    pugi::xml_attribute a = CA_XMLAttribute(node_, local);
    // The fallback stands in for a missing attribute only; one that is present but empty gives an
    // empty view.
    return a ? std::string_view(a.value()) : fallback;
}

CCA_WString ICA_XMLNode::GetAttrW(std::string_view local) const {
    return CA_UTF8ToWide(GetAttr(local));
}

bool ICA_XMLNode::GetAttrInteger(std::string_view local, int64_t& out) const {
    pugi::xml_attribute a = CA_XMLAttribute(node_, local);
    if (!a) return false;
    std::string_view text = a.value();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    // from_chars takes a minus but no plus; a plus before a sign ("+-5") is no number.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    // from_chars stops at the first character it cannot use, so end must also reach the end of the
    // text: " +7 " is trimmed to "7" and gives 7, while "12px" stops after the 2 and is refused. A
    // value beyond int64_t comes back as an error in ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
    out = value;
    return true;
}

void ICA_XMLNode::SetAttr(std::string_view name, std::string_view value) {
    if (!node_) return;
    // The match ignores the prefix in name, and an existing attribute keeps the name it has:
    // setting "x:ID" where "ID" exists changes "ID". The prefix is used only when a new attribute
    // is appended.
    pugi::xml_attribute a = CA_XMLAttribute(node_, CA_XMLLocalName(name));
    if (!a) a = node_.append_attribute(std::string(name).c_str());
    a.set_value(value.data(), value.size());
    Touch();
}

void ICA_XMLNode::SetAttrW(std::string_view name, const CCA_WString& value) {
    SetAttr(name, CA_WideToUTF8(value).view());
}

bool ICA_XMLNode::RemoveAttr(std::string_view local) {
    pugi::xml_attribute a = CA_XMLAttribute(node_, local);
    if (!a) return false;
    node_.remove_attribute(a);
    Touch();
    return true;
}

std::string_view ICA_XMLNode::GetContent() const {
    // Later runs of text are ignored: <a>x<b/>y</a> gives "x". The view points into the tree.
    for (pugi::xml_node c = node_.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) return c.value();
    }
    return {};
}

CCA_WString ICA_XMLNode::GetContentW() const {
    return CA_UTF8ToWide(GetContent());
}

void ICA_XMLNode::SetContent(std::string_view text) {
    if (!node_) return;
    for (pugi::xml_node c = node_.first_child(); c;) {
        // The next sibling is fetched before the removal, because removing c destroys the node the
        // walk would continue from.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) node_.remove_child(c);
        c = next;
    }
    if (!text.empty()) {
        // Text goes first, where readers of mixed content look for it.
        pugi::xml_node t = node_.prepend_child(pugi::node_pcdata);
        // The copy supplies the terminating zero this set_value needs, which a string_view need
        // not have.
        t.set_value(std::string(text).c_str());
    }
    Touch();
}

void ICA_XMLNode::SetContentW(const CCA_WString& text) {
    SetContent(CA_WideToUTF8(text).view());
}

std::string ICA_XMLNode::QualifiedChildName(std::string_view local) const {
    const std::string_view prefix = GetPrefix();
    // Without a prefix on this element the child gets the bare name, which keeps it in the same
    // default namespace.
    if (prefix.empty()) return std::string(local);
    std::string name;
    name.reserve(prefix.size() + 1 + local.size());
    name.append(prefix).append(":").append(local);
    return name;
}

ICA_XMLNode ICA_XMLNode::AppendChild(std::string_view local) {
    if (!node_ || local.empty()) return ICA_XMLNode(pugi::xml_node(), owner_);
    // The prefix is put in front of local as it stands, so local must come without one: "x:Item"
    // under an ofd: element would become "ofd:x:Item".
    pugi::xml_node child = node_.append_child(QualifiedChildName(local).c_str());
    Touch();
    return ICA_XMLNode(child, owner_);
}

ICA_XMLNode ICA_XMLNode::InsertChildBefore(std::string_view local, const ICA_XMLNode& before) {
    if (!node_ || local.empty()) return ICA_XMLNode(pugi::xml_node(), owner_);
    // A null before, or one that is not a direct child of this element, makes the new child the
    // last one instead of failing.
    if (!before || before.node_.parent() != node_) return AppendChild(local);
    pugi::xml_node child =
        node_.insert_child_before(QualifiedChildName(local).c_str(), before.node_);
    Touch();
    return ICA_XMLNode(child, owner_);
}

ICA_XMLNode ICA_XMLNode::AppendCopy(const ICA_XMLNode& source) {
    if (!node_ || !source) return ICA_XMLNode(pugi::xml_node(), owner_);
    // Names are copied as written. A prefix declared only on an ancestor of source does not bring
    // its declaration along, so it must be bound here too.
    pugi::xml_node copy = node_.append_copy(source.node_);
    Touch();
    return ICA_XMLNode(copy, owner_);
}

bool ICA_XMLNode::RemoveChild(const ICA_XMLNode& child) {
    // Only direct children qualify; a deeper descendant is refused. After a removal, handles to
    // the child or anything below it must not be used.
    if (!node_ || !child || child.node_.parent() != node_) return false;
    node_.remove_child(child.node_);
    Touch();
    return true;
}

void ICA_XMLNode::RemoveAllChildren() {
    if (!node_) return;
    node_.remove_children();
    Touch();
}

void ICA_XMLNode::Touch() const {
    // Without an owner the edit still takes effect, but no document records it.
    if (owner_) owner_->SetModified(true);
}
