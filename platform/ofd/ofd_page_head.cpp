// A page part's head: what it says before its content, cut out of its first bytes.
#include <string>
#include <string_view>

#include "platform/ofd/ofd_page.h"

namespace {

// A name counts as complete only when one of these follows it, so "<ContentBox" is not taken for
// "<Content".
bool EndsName(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// Where the root element's start tag begins (after the declaration, comments and a document
// type), or npos.
size_t RootStart(std::string_view bytes) {
    size_t at = 0;
    while ((at = bytes.find('<', at)) != std::string_view::npos) {
        if (at + 1 >= bytes.size()) return std::string_view::npos;
        const char next = bytes[at + 1];
        if (next == '?') {
            at = bytes.find("?>", at);
        } else if (bytes.substr(at, 4) == "<!--") {
            at = bytes.find("-->", at);
        } else if (next == '!') {
            at = bytes.find('>', at);
        } else {
            return at;
        }
        // Otherwise at rests on the closing mark, which holds no '<', so the next search moves on
        // to later markup.
        if (at == std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

}  // namespace

bool OFD_CutBeforeContent(std::string_view bytes, std::string& head) {
    const size_t root = RootStart(bytes);
    if (root == std::string_view::npos) return false;
    size_t end = root + 1;
    while (end < bytes.size() && !EndsName(bytes[end]))
        ++end;
    // The root's name may be cut off here, and the end tag added below needs all of it.
    if (end >= bytes.size()) return false;
    const std::string_view name = bytes.substr(root + 1, end - root - 1);
    // The root's prefix is carried over: "<ofd:Page" makes the search look for "<ofd:Content".
    const size_t colon = name.find(':');
    const std::string tag =
        "<" + std::string(colon == std::string_view::npos ? "" : name.substr(0, colon + 1)) +
        "Content";
    for (size_t at = bytes.find(tag, end); at != std::string_view::npos;
         at = bytes.find(tag, at + 1)) {
        const size_t after = at + tag.size();
        // With no byte after the tag, "Content" cannot be told from the start of a longer name.
        if (after >= bytes.size()) return false;
        if (!EndsName(bytes[after])) continue;
        // For <Page><Area/><Content> the head becomes <Page><Area/></Page>. It is assigned only
        // here, so a false return leaves the caller's string untouched.
        head.assign(bytes.substr(0, at));
        head += "</";
        head += name;
        head += '>';
        return true;
    }
    return false;
}
