// A document's custom tags as fields a host can read: what an invoice's tag says its number,
// date and amounts are, without parsing the tag's XML.
#pragma once
#pragma GCC visibility push(default)

#include <vector>

#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"

class IG_Document;

namespace quire {

// One leaf item of a custom tag. path names it from the tag's root item, steps joined by
// "/", a step numbered from 1 ("GoodsInfo[2]") where its parent has several of that name.
// value is what the item stands for: the text of the text objects it refers to, in order,
// or without references its last object data; image objects add nothing.
struct CustomTagField {
    CCA_String name;
    CCA_String path;
    CCA_String value;
};

// The leaves of tag index of the document, in document order, each object's page read once.
// Out is empty on failure: kNullHandleOrStreamLoad without a document, kUnsupportedDocument
// for one that is not the library's, kInvalidArgument for a tag it does not have or cannot
// read; each reported to context when there is one.
QVErrorCode CustomTagFields(IQVApiContext* context, IG_Document* document, int index,
                            std::vector<CustomTagField>& out);

}  // namespace quire

#pragma GCC visibility pop
