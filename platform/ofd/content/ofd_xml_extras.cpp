#include "platform/ofd/content/ofd_xml_extras.h"

#include <algorithm>
#include <cstring>

#include "platform/base/ca_xml_walk.h"

namespace {

std::string_view LocalOf(const char* name) {
    std::string_view n(name);
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string_view PrefixOf(const char* name) {
    std::string_view n(name);
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? std::string_view() : n.substr(0, colon);
}

bool IsOFDNamespace(std::string_view uri) {
    return uri == "http://www.ofdspec.org/2016" || uri == "http://www.ofdspec.org";
}

// The namespace a prefix (empty: the default namespace) resolves to at `node`, searching
// the node and its ancestors; "" when undeclared.
std::string_view ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
    std::string decl = prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
    for (; node; node = node.parent()) {
        if (node.type() != pugi::node_element) continue;
        if (pugi::xml_attribute a = node.attribute(decl.c_str())) return a.value();
    }
    return {};
}

bool DeclaresNamespaces(pugi::xml_node root) {
    bool any = false;
    CA_ForEachElement(root, [&](pugi::xml_node e) {
        for (pugi::xml_attribute a = e.first_attribute(); a && !any; a = a.next_attribute())
            any = OFD_IsNamespaceDeclaration(a);
    });
    return any;
}

// After a copy: elements in an OFD namespace or in none take the "ofd" prefix; a foreign
// prefix gets its declaration on the copy's root when the declaration lived above it.
void Normalise(pugi::xml_node copy, const pugi::xml_node& source) {
    // Without declarations inside the subtree, every prefix means what it means at the
    // source's root: resolve each prefix once (deep subtrees would otherwise cost depth^2).
    const bool local = DeclaresNamespaces(source);
    std::vector<std::pair<std::string, std::string>> cache;
    const auto resolve = [&](pugi::xml_node at, std::string_view prefix) -> std::string {
        if (local) return std::string(ResolvePrefix(at, prefix));
        for (const auto& [p, uri] : cache)
            if (p == prefix) return uri;
        cache.emplace_back(std::string(prefix), std::string(ResolvePrefix(source, prefix)));
        return cache.back().second;
    };
    // A part in another namespace is read as an OFD part: its root's namespace is OFD here.
    pugi::xml_node part_root = source.root().first_child();
    while (part_root && part_root.type() != pugi::node_element)
        part_root = part_root.next_sibling();
    const std::string part_uri(ResolvePrefix(part_root, PrefixOf(part_root.name())));
    std::vector<std::string> declared;  // foreign prefixes already declared on the copy
    std::vector<pugi::xml_node> sources;
    CA_ForEachElement(source, [&](pugi::xml_node e) { sources.push_back(e); });
    size_t i = 0;
    CA_ForEachElement(copy, [&](pugi::xml_node c) {
        const pugi::xml_node s = i < sources.size() ? sources[i++] : source;
        const std::string_view prefix = PrefixOf(c.name());
        const std::string uri = resolve(s, prefix);
        if (uri.empty() || IsOFDNamespace(uri) || uri == part_uri) {
            if (prefix != OFD_kPrefix || uri.empty()) {
                std::string name = std::string(OFD_kPrefix) + ":" + std::string(LocalOf(c.name()));
                c.set_name(name.c_str());
            }
        } else if (!prefix.empty() &&
                   std::find(declared.begin(), declared.end(), prefix) == declared.end()) {
            declared.emplace_back(prefix);
            std::string decl = "xmlns:" + std::string(prefix);
            if (!copy.attribute(decl.c_str()))
                copy.append_attribute(decl.c_str()).set_value(uri.c_str());
        }
    });
}

}  // namespace

std::string_view OFD_LocalName(const pugi::xml_node& node) {
    return LocalOf(node.name());
}
std::string_view OFD_LocalName(const pugi::xml_attribute& attr) {
    return LocalOf(attr.name());
}

pugi::xml_node OFD_FindChild(const pugi::xml_node& parent, std::string_view localName) {
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && LocalOf(c.name()) == localName) return c;
    }
    return {};
}

pugi::xml_node OFD_AppendChild(pugi::xml_node parent, std::string_view localName) {
    std::string name = std::string(OFD_kPrefix) + ":" + std::string(localName);
    return parent.append_child(name.c_str());
}

const char* OFD_CharacterData(const pugi::xml_node& node, std::string& scratch) {
    const auto isText = [](const pugi::xml_node& n) {
        return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
    };
    pugi::xml_node first = node.first_child();
    while (first && !isText(first))
        first = first.next_sibling();
    if (!first) return "";
    pugi::xml_node next = first.next_sibling();
    while (next && !isText(next))
        next = next.next_sibling();
    if (!next) return first.value();
    scratch.clear();
    for (pugi::xml_node n = first; n; n = n.next_sibling())
        if (isText(n)) scratch += n.value();
    return scratch.c_str();
}

bool OFD_IsNamespaceDeclaration(const pugi::xml_attribute& attr) {
    const char* n = attr.name();
    return std::strcmp(n, "xmlns") == 0 || std::strncmp(n, "xmlns:", 6) == 0;
}

std::unique_ptr<COFD_XmlExtras::Store> COFD_XmlExtras::Store::Clone() const {
    auto copy = std::make_unique<Store>();
    copy->attributes = attributes;
    copy->prefixes = prefixes;
    if (children) {
        copy->children = std::make_unique<pugi::xml_document>();
        copy->children->reset(*children);
    }
    return copy;
}

COFD_XmlExtras::~COFD_XmlExtras() = default;

COFD_XmlExtras::Store& COFD_XmlExtras::MadeStore() {
    if (!store_) store_ = std::make_unique<Store>();
    return *store_;
}

const std::vector<std::pair<std::string, std::string>>& COFD_XmlExtras::Attributes() const {
    static const std::vector<std::pair<std::string, std::string>> kNone;
    return store_ ? store_->attributes : kNone;
}

void COFD_XmlExtras::KeepAttribute(const pugi::xml_attribute& attr, const pugi::xml_node& owner) {
    if (OFD_IsNamespaceDeclaration(attr)) return;
    Store& s = MadeStore();
    const std::string_view prefix = PrefixOf(attr.name());
    // Each prefix is resolved once, and only a few of them: an element with a hundred
    // thousand prefixed attributes must not cost a hundred thousand ancestor walks.
    constexpr size_t kMaxPrefixes = 32;
    if (owner && !prefix.empty() && prefix != "xml" && s.prefixes.size() < kMaxPrefixes &&
        std::find(s.prefixes.begin(), s.prefixes.end(), prefix) == s.prefixes.end()) {
        s.prefixes.emplace_back(prefix);
        const std::string_view uri = ResolvePrefix(owner, prefix);
        if (!uri.empty())
            s.attributes.emplace_back("xmlns:" + std::string(prefix), std::string(uri));
    }
    s.attributes.emplace_back(attr.name(), attr.value());
}

void COFD_XmlExtras::KeepChild(const pugi::xml_node& child) {
    Store& s = MadeStore();
    if (!s.children) s.children = std::make_unique<pugi::xml_document>();
    pugi::xml_node copy = s.children->append_copy(child);
    if (copy.type() == pugi::node_element) Normalise(copy, child);
}

pugi::xml_node COFD_XmlExtras::Children() const {
    return store_ && store_->children ? pugi::xml_node(*store_->children) : pugi::xml_node();
}

size_t COFD_XmlExtras::ChildCount() const {
    if (!store_ || !store_->children) return 0;
    size_t n = 0;
    for (pugi::xml_node c = store_->children->first_child(); c; c = c.next_sibling())
        ++n;
    return n;
}

void COFD_XmlExtras::WriteAttributes(pugi::xml_node node) const {
    if (!store_ || store_->attributes.empty()) return;
    // The names the model wrote, taken before appending (a lookup in the growing node
    // would make many kept attributes quadratic).
    std::vector<std::string> written;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        written.emplace_back(a.name());
    for (const auto& [name, value] : store_->attributes) {
        // A kept attribute never overrides one the model wrote.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        node.append_attribute(name.c_str()).set_value(value.c_str());
    }
}

void COFD_XmlExtras::WriteChildren(pugi::xml_node node) const {
    if (!store_ || !store_->children) return;
    for (pugi::xml_node c = store_->children->first_child(); c; c = c.next_sibling())
        node.append_copy(c);
}

void COFD_XmlExtras::Clear() {
    store_.reset();
}
