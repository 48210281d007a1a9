// What a document says of each of its pages without reading their content: the size of each
// and its annotations by type. Cheap on long documents: a page's part is read only up to its
// content, and annotations come from the annotation index.
#pragma once
#pragma GCC visibility push(default)

#include <map>
#include <string>
#include <vector>

class IG_Document;

namespace quire {

struct PageFacts {
    // As IG_Page::PageSize gives it: the page's physical box, else the document's, else A4.
    float width = 0;
    float height = 0;
    // False when the page's part is missing, or not a page (its problem is recorded and
    // logged as when the page is loaded); such a page has no annotations.
    bool loaded = false;
    // Annotation counts by type name ("Link", "Watermark", ...; "Unknown" for others).
    std::map<std::string, int> annots;
};

// One record per page, in order; empty for a document that is not the library's. A page the
// host holds loaded answers from what it holds, changes included.
std::vector<PageFacts> DescribePages(IG_Document* document);

}  // namespace quire

#pragma GCC visibility pop
