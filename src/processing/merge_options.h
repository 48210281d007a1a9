// What a document merge takes from its options: where the pages go, which pages, and which
// parts of the source come along.
#pragma once

#include <string>

#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class QVJson;

namespace quire {

struct MergeOptions {
    int insertIndex = -1;           // "InsertToIndex": -1 (or past the end) appends
    CCA_String pageRange;           // "PageRange", else "NumberRange": page numbers from 1
    CCA_String indexRange;          // "IndexRange": page indexes from 0; wins over the page range
    bool wholeDocument = true;      // no page range, or "all"
    bool titleAsOutline = false;    // "UsingTitleAsOutline"
    CCA_String customOutlineTitle;  // "CustomOutlineTitle", with "$$Title" and "$$Filepath"
    bool mergeContent = true;       // "MergeContent"
    bool mergeAnnotations = true;   // "MergeAnnot"
    bool mergeTemplates = true;     // "MergeTemplate"
    bool mergeMetadata = true;      // "MergeOFDXML"; by default, only for the whole document
    bool mergeForms = true;         // "MergeForms"
    bool mergeSignatures = true;    // "MergeSignatures"
    bool mergeOutlines = true;      // "MergeOutlines"; whole document by default
    bool mergeAttachments = true;   // "MergeAttachments"; whole document by default
    bool mergeBookmarks = true;     // "MergeBookmarks"; whole document by default
    bool mergeCustomTags = true;    // "MergeCustomTags"; whole document by default

    // Reads the options (null reads as {}). False, with the reason, when a member is present
    // with the wrong type; the result is then the defaults.
    static bool Read(const QVSharedPtr<const QVJson>& json, MergeOptions& out, std::string& error);
};

}  // namespace quire
