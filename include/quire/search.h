// Searching a document's text: a searcher over the pages of one document.
#pragma once
#pragma GCC visibility push(default)

#include "platform/api/ig_text_searcher.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Document;

namespace quire {

// A new searcher over the document's pages; the caller owns it. A null config gives every
// flag false, context included. Options "IsMerge", "IsRightToLeft" and "ForceCharDirection"
// choose the layout analysis of the text pages searched. Pages the host holds stay loaded;
// the pages the searcher loads are closed once their text is taken; a page that cannot be
// loaded is reported to the context (QVError::kLoadFailed) and the search goes on without it.
// Null for a null document, after QVError::kNullHandleOrStreamLoad is reported to the context.
IG_TextSearcher* CreateTextSearcher(IQVApiContext* context, IG_Document* document,
                                    const IG_TextSearcher::SearchConfig* config,
                                    QVSharedPtr<const QVJson> options);

}  // namespace quire

#pragma GCC visibility pop
