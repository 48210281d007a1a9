// The text searcher interface as a document hands it out. Its search operations come with the
// searcher itself; a document only creates one with a configuration.
#pragma once

#include "platform/base/ca_string.h"

class IG_TextSearcher {
public:
    // How a key matches page text.
    struct SearchConfig {
        bool caseSensitive = false;
        bool wholeWord = false;
        bool SBCSensitive = false;
        bool context = true;  // each result carries the text of its line or lines
        bool ignoreSpace = false;
        bool skipFooterHeader = false;
        CCA_WString ignoreChars;  // only its first character is used
    };

    virtual ~IG_TextSearcher() = default;
};
