#include "platform/ofd/content/ofd_xml_extras.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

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

// The attribute that declares a prefix (empty: the default namespace).
std::string DeclarationOf(std::string_view prefix) {
    return prefix.empty() ? std::string("xmlns") : "xmlns:" + std::string(prefix);
}

// The namespace a prefix (empty: the default namespace) resolves to at `node`, searching
// the node and its ancestors; "" when undeclared.
std::string_view ResolvePrefix(pugi::xml_node node, std::string_view prefix) {
    const std::string decl = DeclarationOf(prefix);
    for (; node; node = node.parent()) {
        if (node.type() != pugi::node_element) continue;
        if (pugi::xml_attribute a = node.attribute(decl.c_str())) return a.value();
    }
    return {};
}

// A part in another namespace is read as an OFD part: its root's namespace is OFD here.
std::string_view PartNamespace(const pugi::xml_node& node) {
    pugi::xml_node part_root = node.root().first_child();
    while (part_root && part_root.type() != pugi::node_element)
        part_root = part_root.next_sibling();
    return ResolvePrefix(part_root, PrefixOf(part_root.name()));
}

// The prefix an attribute of `owner` with `prefix` is written with, and the namespace to
// declare for it on the written element (empty: none). The writer binds "ofd" to the OFD
// namespace on the part's root, so an attribute in an OFD namespace, in the part's own or in
// none (an undeclared prefix) takes "ofd" as the elements do; a foreign namespace that the
// source bound to "ofd" moves to a prefix of its own, since declaring it under "ofd" would
// put the written element and everything the model writes inside it into that namespace.
std::pair<std::string, std::string> WrittenPrefix(const pugi::xml_node& owner,
                                                  std::string_view prefix) {
    const std::string_view uri = ResolvePrefix(owner, prefix);
    if (uri.empty() || IsOFDNamespace(uri) || uri == PartNamespace(owner)) return {OFD_kPrefix, {}};
    if (prefix != OFD_kPrefix) return {std::string(prefix), std::string(uri)};
    // One that no attribute of the owner uses and that no declaration in scope binds.
    std::unordered_set<std::string_view> taken;
    for (pugi::xml_node n = owner; n; n = n.parent()) {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view name = a.name();
            if (name.substr(0, 6) == "xmlns:")
                taken.insert(name.substr(6));
            else if (n == owner)
                taken.insert(PrefixOf(a.name()));
        }
    }
    for (int n = 1;; ++n) {
        std::string fresh = "ns" + std::to_string(n);
        if (!taken.count(fresh)) return {std::move(fresh), std::string(uri)};
    }
}

// True when the prefix is bound at `node` by a declaration of the subtree of `top` (the
// copy has it then; a declaration for the copy's root is only for bindings from above).
bool DeclaredWithin(pugi::xml_node node, const pugi::xml_node& top, std::string_view prefix) {
    const std::string decl = DeclarationOf(prefix);
    for (; node; node = node.parent()) {
        if (node.attribute(decl.c_str())) return true;
        if (node == top) break;
    }
    return false;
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
    const std::string part_uri(PartNamespace(source));
    std::vector<std::string> declared;  // foreign prefixes bound from above, declared on the copy
    std::vector<pugi::xml_node> sources;
    CA_ForEachElement(source, [&](pugi::xml_node e) { sources.push_back(e); });
    size_t i = 0;
    std::unordered_set<std::string_view> names;
    CA_ForEachElement(copy, [&](pugi::xml_node c) {
        const pugi::xml_node s = i < sources.size() ? sources[i++] : source;
        // The parser lets an attribute name through twice; it is written once.
        if (c.first_attribute() && c.first_attribute().next_attribute()) {
            names.clear();
            for (pugi::xml_attribute a = c.first_attribute(); a;) {
                const pugi::xml_attribute next = a.next_attribute();
                if (!names.insert(a.name()).second) c.remove_attribute(a);
                a = next;
            }
        }
        const std::string_view prefix = PrefixOf(c.name());
        const std::string uri = resolve(s, prefix);
        if (uri.empty() || IsOFDNamespace(uri) || uri == part_uri) {
            if (prefix != OFD_kPrefix || uri.empty()) {
                std::string name = std::string(OFD_kPrefix) + ":" + std::string(LocalOf(c.name()));
                c.set_name(name.c_str());
            }
        } else if ((!local || !DeclaredWithin(s, source, prefix)) &&
                   std::find(declared.begin(), declared.end(), prefix) == declared.end()) {
            // A foreign default namespace from above is declared too: unprefixed, the
            // element would fall into no namespace and be read as OFD the next time.
            declared.emplace_back(prefix);
            const std::string decl = DeclarationOf(prefix);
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
    if (!owner || prefix.empty() || prefix == "xml") {
        s.attributes.emplace_back(attr.name(), attr.value());
        return;
    }
    auto known = std::find_if(s.prefixes.begin(), s.prefixes.end(),
                              [&](const auto& p) { return p.first == prefix; });
    if (known == s.prefixes.end()) {
        // Each prefix is resolved once, and only a few of them: an element with a hundred
        // thousand prefixed attributes must not cost a hundred thousand ancestor walks.
        constexpr size_t kMaxPrefixes = 32;
        if (s.prefixes.size() >= kMaxPrefixes) {
            s.attributes.emplace_back(attr.name(), attr.value());
            return;
        }
        auto [written, uri] = WrittenPrefix(owner, prefix);
        if (!uri.empty()) s.attributes.emplace_back("xmlns:" + written, std::move(uri));
        s.prefixes.emplace_back(std::string(prefix), std::move(written));
        known = s.prefixes.end() - 1;
    }
    s.attributes.emplace_back(known->second + ":" + std::string(LocalOf(attr.name())),
                              attr.value());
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
    // The names already on the node: a kept attribute never overrides one the model wrote,
    // and a name read twice (which the parser lets through) is written once.
    std::unordered_set<std::string_view> written;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        written.insert(a.name());
    for (const auto& [name, value] : store_->attributes) {
        if (!written.insert(name).second) continue;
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
