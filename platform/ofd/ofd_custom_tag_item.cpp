/*
 * Keeps a tree of items in step with the XML elements of a tag file. Each item holds a handle into
 * the pugixml tree, and the constructor builds the sub-items recursively, so names, attributes and
 * texts are read from the tree on each call and only the sub-item list is held separately. New
 * names pass one check before the tree is touched, and inserting or removing a sub-item changes
 * both the tree and the list. References and data have no objects of their own: they are found by
 * walking the element's children each time.
 */
#include "platform/ofd/ofd_custom_tag_item.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_xml_node.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_xml.h"

namespace {

constexpr char kObjectRef[] = "ObjectRef";
constexpr char kObjectData[] = "ObjectData";
constexpr char kVersion[] = "\xE7\x89\x88\xE6\x9C\xAC\xE5\x8F\xB7";                   // 版本号
constexpr char kOfficialLogo[] = "\xE5\x85\xAC\xE6\x96\x87\xE6\xA0\x87\xE8\xAF\x86";  // 公文标识
constexpr char kOfficialType[] = "\xE6\x96\x87\xE7\xA7\x8D";                          // 文种

// Whether prefix is bound on node or above it ("xml" always is).
bool IsPrefixBound(pugi::xml_node node, std::string_view prefix) {
    // XML binds "xml" by definition, so no declaration has to be found for it.
    if (prefix == "xml") return true;
    const std::string wanted = "xmlns:" + std::string(prefix);
    // The walk ends at the document node, which is no element. Starting at node itself lets a
    // declaration on the element count for its own name.
    for (; node && node.type() == pugi::node_element; node = node.parent())
        if (node.attribute(wanted.c_str())) return true;
    return false;
}

// Compares without regard to ASCII case, so "objectref" is refused as well as "ObjectRef". The
// unsigned char parameters matter: std::tolower is undefined for the negative values a plain char
// can give for UTF-8 bytes.
bool IsReservedName(std::string_view local) {
    const auto same = [local](std::string_view name) {
        return std::equal(
            local.begin(), local.end(), name.begin(), name.end(),
            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
    };
    return same(kObjectRef) || same(kObjectData);
}

// The qualified name an element at context takes for name: its own prefix, or own_prefix
// when it has none. False for a name that is no XML name, names a prefix bound nowhere, or
// is one of the format's own (an item so named would read back as a reference or data).
bool QualifiedName(const pugi::xml_node& context, std::string_view own_prefix,
                   const CCA_WString& name, std::string& out) {
    // The check for reserved names looks at the local part only, so "fp:ObjectData" is refused
    // just as "ObjectData" is.
    const std::string utf8 = CA_WideToUTF8(name).str();
    if (!CA_IsXMLQName(utf8) || IsReservedName(CA_XMLLocalName(utf8))) return false;
    const std::string_view prefix = CA_XMLPrefix(utf8);
    if (!prefix.empty()) {
        // "xmlns" names a declaration, never an element.
        if (prefix == "xmlns" || !IsPrefixBound(context, prefix)) return false;
        out = utf8;
    } else {
        // With own_prefix "fp", the name "Buyer" becomes "fp:Buyer"; with none it stays "Buyer".
        // out is written only on success.
        out = own_prefix.empty() ? utf8 : std::string(own_prefix) + ":" + utf8;
    }
    return true;
}

}  // namespace

COFD_CustomTagItem::COFD_CustomTagItem(COFD_CustomTag* tag, COFD_CustomTagItem* parent,
                                       pugi::xml_node element)
    : tag_(tag), parent_(parent), element_(element) {
    // The file's nesting is bounded by the XML depth limit when it is read.
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        if (IsItemElement(c)) items_.push_back(std::make_unique<COFD_CustomTagItem>(tag, this, c));
}

COFD_CustomTagItem::~COFD_CustomTagItem() = default;

// Text, comments and processing instructions fail the type test, so they stay in the tree without
// becoming items.
bool COFD_CustomTagItem::IsItemElement(const pugi::xml_node& node) {
    return node.type() == pugi::node_element && !OFD_NameIs(node, kObjectRef) &&
           !OFD_NameIs(node, kObjectData);
}

COFD_CustomTagItem* COFD_CustomTagItem::GetRootItem() {
    COFD_CustomTagItem* item = this;
    while (item->parent_)
        item = item->parent_;
    return item;
}

CCA_WString COFD_CustomTagItem::GetTagName() const {
    return CA_UTF8ToWide(CA_XMLLocalName(element_));
}

std::string COFD_CustomTagItem::GetPrefix() const {
    return std::string(CA_XMLPrefix(element_.name()));
}

std::string COFD_CustomTagItem::GetNamespaceURI() const {
    return std::string(CA_XMLNamespaceURI(element_));
}

// The element itself is the context, so a prefix it declares can be used for its own new name. The
// sub-items keep their names.
bool COFD_CustomTagItem::SetTagName(const CCA_WString& name) {
    std::string qualified;
    if (!QualifiedName(element_, GetPrefix(), name, qualified)) return false;
    element_.set_name(qualified.c_str());
    return true;
}

std::vector<std::pair<std::string, std::string>> COFD_CustomTagItem::GetNamespaces() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_attribute a = element_.first_attribute(); a; a = a.next_attribute()) {
        // Ordinary attributes are skipped. "xmlns:fp" gives the prefix "fp", what follows the six
        // characters of "xmlns:".
        const std::string_view name = a.name();
        if (name == "xmlns")
            out.emplace_back(std::string(), a.value());
        else if (name.substr(0, 6) == "xmlns:")
            out.emplace_back(std::string(name.substr(6)), a.value());
    }
    return out;
}

// Looks at this element's attributes only. A prefix bound further up is declared again here and
// hides the outer binding for this element and those below it.
bool COFD_CustomTagItem::DeclareNamespace(const std::string& prefix, const std::string& uri) {
    const std::string name = prefix.empty() ? std::string("xmlns") : "xmlns:" + prefix;
    if (pugi::xml_attribute a = element_.attribute(name.c_str())) return uri == a.value();
    element_.append_attribute(name.c_str()) = uri.c_str();
    return true;
}

std::string COFD_CustomTagItem::GetVersion() const {
    pugi::xml_attribute a = CA_XMLAttribute(element_, kVersion);
    // The fallback depends on whether the attribute exists, not on its text: an empty first
    // attribute still wins over "version".
    if (!a) a = CA_XMLAttribute(element_, "version");
    return a.value();
}

CCA_WString COFD_CustomTagItem::GetOfficialLogo() const {
    return CA_UTF8ToWide(CA_XMLAttribute(element_, kOfficialLogo).value());
}

CCA_WString COFD_CustomTagItem::GetOfficialType() const {
    return CA_UTF8ToWide(CA_XMLAttribute(element_, kOfficialType).value());
}

COFD_CustomTagItem* COFD_CustomTagItem::GetSubCustomTagItem(int index) const {
    if (index < 0 || index >= GetSubCustomTagItemCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

COFD_CustomTagItem* COFD_CustomTagItem::InsertSubCustomTagItem(const CCA_WString& name, int index) {
    std::string qualified;
    if (!QualifiedName(element_, GetPrefix(), name, qualified)) return nullptr;
    // An index out of range becomes the count: with two sub-items, -1 and 7 both become 2. The new
    // element is then appended after all children, references and data included, not just after
    // the last sub-item.
    if (index < 0 || index > GetSubCustomTagItemCount()) index = GetSubCustomTagItemCount();
    pugi::xml_node element =
        index < GetSubCustomTagItemCount()
            ? element_.insert_child_before(qualified.c_str(),
                                           items_[static_cast<size_t>(index)]->element_)
            : element_.append_child(qualified.c_str());
    auto item = std::make_unique<COFD_CustomTagItem>(tag_, this, element);
    COFD_CustomTagItem* raw = item.get();
    // The list takes the same position as the element in the tree, which keeps both in document
    // order. raw outlives later insertions, because the vector moves the owning pointers and not
    // the items.
    items_.insert(items_.begin() + index, std::move(item));
    return raw;
}

bool COFD_CustomTagItem::RemoveSubCustomTagItem(int index) {
    COFD_CustomTagItem* item = GetSubCustomTagItem(index);
    if (!item) return false;
    // The element goes first, since its handle is read through the item that the erase destroys.
    // Pointers to the item or to items below it are invalid afterwards.
    element_.remove_child(item->element_);
    items_.erase(items_.begin() + index);
    return true;
}

std::vector<CCA_WString> COFD_CustomTagItem::GetObjectData() const {
    std::vector<CCA_WString> out;
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        if (OFD_NameIs(c, kObjectData)) out.push_back(CA_UTF8ToWide(OFD_Text(c)));
    return out;
}

void COFD_CustomTagItem::AddObjectData(const CCA_WString& text) {
    pugi::xml_node last;
    // Finds the last data element, so that a new one follows it and GetObjectData returns texts in
    // the order they were added. Without one, the new element goes after the last child.
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        if (OFD_NameIs(c, kObjectData)) last = c;
    // Choosing the name can add a namespace declaration to the file's root element. Without a tag
    // the bare local name is used.
    const std::string name = tag_ ? tag_->FormatElementName(kObjectData) : kObjectData;
    pugi::xml_node e = last ? element_.insert_child_after(name.c_str(), last)
                            : element_.append_child(name.c_str());
    const std::string utf8 = CA_WideToUTF8(text).str();
    // Empty text leaves an element without a text node; GetObjectData still lists it.
    if (!utf8.empty()) e.append_child(pugi::node_pcdata).set_value(utf8.c_str());
}

void COFD_CustomTagItem::ClearObjectData() {
    RemoveChildren([](const pugi::xml_node& c) { return OFD_NameIs(c, kObjectData); });
}

bool COFD_CustomTagItem::ReadObjectRef(const pugi::xml_node& node, COFD_ObjectRef& out) {
    // Clearing out first lets callers reuse one object in a loop, even after its contents were
    // moved away. On failure out may be partly filled, so it counts only when the result is true.
    out = COFD_ObjectRef();
    if (!OFD_NameIs(node, kObjectRef)) return false;
    const pugi::xml_attribute page = CA_XMLAttribute(node, "PageRef");
    if (!page || !OFD_ParseUInt(OFD_TrimXmlSpace(page.value()), out.page_id)) return false;
    // The standard's form is one ID; a list of them reads too.
    const std::string text = OFD_Text(node);
    // PageRef="3" with the text "12 15" gives page 3 and the objects 12 and 15. One bad token, as
    // in "12 x", rejects the whole element, and so does empty text.
    for (std::string_view token : OFD_SplitXmlTokens(text)) {
        uint32_t id = 0;
        if (!OFD_ParseUInt(token, id)) return false;
        out.object_ids.push_back(id);
    }
    return !out.object_ids.empty();
}

std::vector<COFD_ObjectRef> COFD_CustomTagItem::GetPageObjectRefs() const {
    std::vector<COFD_ObjectRef> out;
    COFD_ObjectRef ref;
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        if (ReadObjectRef(c, ref)) out.push_back(std::move(ref));
    return out;
}

int COFD_CustomTagItem::GetPageObjectRefCount() const {
    int count = 0;
    COFD_ObjectRef ref;
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        count += ReadObjectRef(c, ref) ? 1 : 0;
    return count;
}

// index is lowered only for references that read, so positions match GetPageObjectRefs. With a
// readable, an unreadable and a readable one, index 1 passes the first (1 to 0), skips the second
// and returns the third. A null node means there is none.
pugi::xml_node COFD_CustomTagItem::NthObjectRef(int index) const {
    COFD_ObjectRef ref;
    for (pugi::xml_node c = element_.first_child(); c; c = c.next_sibling())
        if (ReadObjectRef(c, ref) && index-- == 0) return c;
    return {};
}

void COFD_CustomTagItem::AddPageObjectRef(uint32_t page_id, uint32_t object_id) {
    const std::string name = tag_ ? tag_->FormatElementName(kObjectRef) : kObjectRef;
    pugi::xml_node e = element_.append_child(name.c_str());
    e.append_attribute("PageRef") = page_id;
    e.append_child(pugi::node_pcdata).set_value(std::to_string(object_id).c_str());
}

bool COFD_CustomTagItem::RemovePageObjectRef(int index) {
    // A negative index is turned away here, as NthObjectRef only counts down from the value it is
    // given.
    const pugi::xml_node e = index >= 0 ? NthObjectRef(index) : pugi::xml_node();
    if (!e) return false;
    element_.remove_child(e);
    return true;
}

void COFD_CustomTagItem::ClearPageObjectRefs() {
    // The lambda captures nothing, as it must to convert to the plain function pointer
    // RemoveChildren takes; this works because ReadObjectRef is static.
    RemoveChildren([](const pugi::xml_node& c) {
        COFD_ObjectRef ref;
        return ReadObjectRef(c, ref);
    });
}

void COFD_CustomTagItem::RemoveChildren(bool (*match)(const pugi::xml_node&)) {
    for (pugi::xml_node c = element_.first_child(); c;) {
        // The next sibling is taken before the removal, since removing c destroys the node and its
        // links.
        const pugi::xml_node next = c.next_sibling();
        if (match(c)) element_.remove_child(c);
        c = next;
    }
}
