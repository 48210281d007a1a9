/*
 * Holds the named destinations of a document as an ordered list that is read from and written to
 * the Bookmarks element. Edits go by index, and Find turns a name into one. InsertBookmark and
 * RenameBookmark keep new names unique, while Read takes names as they stand. Nothing here marks a
 * document as modified, so that is left to the caller.
 */
#include "platform/ofd/ofd_bookmarks.h"

#include "platform/base/ca_convert.h"

// name and dest are left untouched when the result is false.
bool COFD_Bookmarks::GetBookmark(int index, CCA_WString& name, COFD_Dest& dest) const {
    if (index < 0 || index >= GetCount()) return false;
    const Item& item = items_[static_cast<size_t>(index)];
    name = item.name;
    dest = item.dest;
    return true;
}

// Compares from the front, so the first of several equal names read from a file wins.
int COFD_Bookmarks::Find(const CCA_WString& name) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool COFD_Bookmarks::InsertBookmark(int index, const CCA_WString& name, const COFD_Dest& dest) {
    if (name.IsEmpty() || Find(name) >= 0) return false;
    // An index equal to the count is valid and appends. With two bookmarks, both 5 and -1 become
    // 2.
    if (index < 0 || index > GetCount()) index = GetCount();
    Item item;
    item.name = name;
    item.dest = dest;
    items_.insert(items_.begin() + index, std::move(item));
    return true;
}

bool COFD_Bookmarks::RemoveBookmark(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    return true;
}

bool COFD_Bookmarks::RenameBookmark(int index, const CCA_WString& name) {
    if (index < 0 || index >= GetCount() || name.IsEmpty()) return false;
    const int other = Find(name);
    // Finding the bookmark itself is no clash, so giving it the name it already has succeeds. With
    // "A" and "B", renaming index 1 to "A" finds 0 and is refused.
    if (other >= 0 && other != index) return false;
    items_[static_cast<size_t>(index)].name = name;
    return true;
}

bool COFD_Bookmarks::SetBookmarkDest(int index, const COFD_Dest& dest) {
    if (index < 0 || index >= GetCount()) return false;
    items_[static_cast<size_t>(index)].dest = dest;
    return true;
}

void COFD_Bookmarks::Read(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    // Starts afresh, so a second Read replaces the list instead of adding to it.
    items_.clear();
    kept_ = COFD_KeptNodes();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (!OFD_NameIs(c, "Bookmark")) {
            kept_.KeepChild(c);
            continue;
        }
        Item item;
        bool have_dest = false;
        for (const pugi::xml_attribute& a : c.attributes()) {
            if (OFD_LocalName(a) == "Name")
                item.name = CA_UTF8ToWide(a.value());
            else
                item.kept.KeepAttribute(a, c);
        }
        for (pugi::xml_node d = c.first_child(); d; d = d.next_sibling()) {
            if (d.type() != pugi::node_element) continue;
            // The first Dest is the destination; another one is kept with the item.
            if (OFD_NameIs(d, "Dest") && !have_dest) {
                OFD_ReadDest(d, item.dest, ctx);
                have_dest = true;
            } else {
                item.kept.KeepChild(d);
            }
        }
        // Reported but still added with a default destination, so indexes match the order of the
        // Bookmark elements.
        if (!have_dest) ctx.Report("bookmark without a destination");
        items_.push_back(std::move(item));
    }
}

void COFD_Bookmarks::Write(pugi::xml_node parent) const {
    // An empty list is still written if the element held anything that was kept.
    if (items_.empty() && kept_.IsEmpty()) return;
    pugi::xml_node e = OFD_AppendElement(parent, "Bookmarks");
    kept_.WriteAttributes(e);
    for (const Item& item : items_) {
        pugi::xml_node b = OFD_AppendElement(e, "Bookmark");
        b.append_attribute("Name") = CA_WideToUTF8(item.name).c_str();
        item.kept.WriteAttributes(b);
        OFD_WriteDest(OFD_AppendElement(b, "Dest"), item.dest);
        item.kept.WriteChildren(b);
    }
    kept_.WriteAllChildren(e);
}
