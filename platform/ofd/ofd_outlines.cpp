/*
 * Reads the outline XML into a tree of owned entries and writes it back. ReadItems and
 * COFD_OutlineItem::Read call each other, one level of the tree per round, and WriteItems and
 * COFD_OutlineItem::Write do the same on the way out. Attributes and child elements that the code
 * does not model go into kept_ and are added again on writing. Entries belong to their parent's
 * items_, so a pointer handed out dies when the entry or one above it is removed.
 */
#include "platform/ofd/ofd_outlines.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_content_util.h"

COFD_OutlineList::~COFD_OutlineList() = default;

COFD_OutlineItem* COFD_OutlineList::GetSubItem(int index) const {
    if (index < 0 || index >= GetSubItemCount()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

COFD_OutlineItem* COFD_OutlineList::InsertSubItem(int index) {
    // With 3 entries, -1 and 7 both become 3, which makes begin() + index the end.
    if (index < 0 || index > GetSubItemCount()) index = GetSubItemCount();
    return items_.insert(items_.begin() + index, std::make_unique<COFD_OutlineItem>())->get();
}

bool COFD_OutlineList::RemoveSubItem(int index) {
    if (index < 0 || index >= GetSubItemCount()) return false;
    items_.erase(items_.begin() + index);
    return true;
}

void COFD_OutlineList::ReadItems(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (!OFD_NameIs(c, "OutlineElem")) continue;
        auto item = std::make_unique<COFD_OutlineItem>();
        item->Read(c, ctx);
        items_.push_back(std::move(item));
    }
}

void COFD_OutlineList::WriteItems(pugi::xml_node parent) const {
    for (const auto& item : items_)
        item->Write(parent);
}

void COFD_OutlineItem::SetActions(std::unique_ptr<COFD_Actions> actions) {
    if (actions && actions->IsEmpty()) actions.reset();
    actions_ = std::move(actions);
}

void COFD_OutlineItem::Read(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = OFD_LocalName(a);
        if (name == "Title") {
            title_ = CA_UTF8ToWide(a.value());
        } else if (name == "Count") {
            int32_t count = 0;
            // A Count that ReadInt rejects leaves count_ unset, so GetCount gives -1 and Write
            // leaves it out.
            if (ofd_content::ReadInt(a, count, ctx)) count_ = count;
        } else if (name == "Expanded") {
            bool expanded = true;
            if (ofd_content::ReadBool(a, expanded, ctx)) expanded_ = expanded;
        } else {
            kept_.KeepAttribute(a, node);
        }
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "OutlineElem")) continue;  // read by ReadItems below
        // Once actions_ is set, a further Actions element is kept as raw XML. An empty one leaves
        // actions_ null through SetActions, so the next is still loaded.
        if (OFD_NameIs(c, "Actions") && !actions_) {
            auto actions = std::make_unique<COFD_Actions>();
            actions->Load(c, ctx);
            SetActions(std::move(actions));
        } else {
            kept_.KeepChild(c);
        }
    }
    ReadItems(node, ctx);
}

void COFD_OutlineItem::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "OutlineElem");
    e.append_attribute("Title") = CA_WideToUTF8(title_).c_str();
    if (count_) e.append_attribute("Count") = *count_;
    if (expanded_) e.append_attribute("Expanded") = *expanded_;
    kept_.WriteAttributes(e);
    if (actions_ && !actions_->IsEmpty()) actions_->Write(OFD_AppendElement(e, "Actions"));
    WriteItems(e);
    kept_.WriteAllChildren(e);
}

void COFD_Outlines::Read(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    // Unlike an entry's Read, which fills a fresh object, this one starts from nothing, so reading
    // twice does not double the entries.
    items_.clear();
    kept_ = COFD_KeptNodes();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && !OFD_NameIs(c, "OutlineElem")) kept_.KeepChild(c);
    ReadItems(node, ctx);
}

void COFD_Outlines::Write(pugi::xml_node parent) const {
    if (items_.empty() && kept_.IsEmpty()) return;
    pugi::xml_node e = OFD_AppendElement(parent, "Outlines");
    kept_.WriteAttributes(e);
    WriteItems(e);
    kept_.WriteAllChildren(e);
}
