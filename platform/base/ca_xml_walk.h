// A pre-order walk over the elements of an XML subtree, the root first, without recursion:
// kept and hostile content can nest deeper than the stack allows.
#pragma once

#include <pugixml.hpp>

template <typename Fn>
void CA_ForEachElement(pugi::xml_node root, Fn&& fn) {
    pugi::xml_node n = root;
    while (n) {
        if (n.type() == pugi::node_element) fn(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root) break;
        n = n.next_sibling();
    }
}
