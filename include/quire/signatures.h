// The signatures of a document as their parts record them: who signed, how and when, and the
// pages their seals show on. Nothing here is verified.
#pragma once
#pragma GCC visibility push(default)

#include <vector>

#include "platform/base/ca_string.h"

class IG_Document;

namespace quire {

struct SignatureInfo {
    CCA_String id;        // as the signature list writes it ("1", "s001")
    CCA_String type;      // "Seal" or "Sign"
    CCA_String provider;  // the provider's name, company and version
    CCA_String company;
    CCA_String version;
    CCA_String method;    // the signature method, as written (an OID or a name)
    CCA_String dateTime;  // SignatureDateTime, as written
    // The 0-based indexes of the pages its stamps show on, in order, each once; pages the
    // document lacks are left out.
    std::vector<int> pages;
    // False when its signature part is missing or not a signature part: only the list's
    // entry is known.
    bool read = false;
};

// One record per entry of the document's signature list, in list order; empty for a document
// without signatures or one that is not the library's.
std::vector<SignatureInfo> DocumentSignatures(IG_Document* document);

}  // namespace quire

#pragma GCC visibility pop
