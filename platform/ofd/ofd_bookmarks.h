// The bookmarks of a document: the Bookmarks element of "Document.xml", a list of named
// destinations.
#pragma once

#include <pugixml.hpp>

#include <vector>

#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Bookmarks {
public:
    int GetCount() const { return static_cast<int>(items_.size()); }
    // False for an index out of range.
    bool GetBookmark(int index, CCA_WString& name, COFD_Dest& dest) const;
    // -1 when no bookmark has that name.
    int Find(const CCA_WString& name) const;
    // A new bookmark at index (out of range: at the end). Names are how actions refer to
    // bookmarks, so an empty name or one already taken is refused (false).
    bool InsertBookmark(int index, const CCA_WString& name, const COFD_Dest& dest);
    bool RemoveBookmark(int index);
    // False for an index out of range, an empty name or a name another bookmark has.
    bool RenameBookmark(int index, const CCA_WString& name);
    bool SetBookmarkDest(int index, const COFD_Dest& dest);

    void Read(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // Appends "Bookmarks"; nothing when the list is empty (the schema wants one at least).
    void Write(pugi::xml_node parent) const;

private:
    struct Item {
        CCA_WString name;
        COFD_Dest dest;
        COFD_KeptNodes kept;
    };
    std::vector<Item> items_;
    COFD_KeptNodes kept_;
};
