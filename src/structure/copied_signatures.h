// Signatures a document holds that were made for another one. A merge carries a source's
// signature along with the pages it stamps, but what it signed are the source's parts: in the
// merged document it signs nothing. The document records such a signature in its extensions
// (application "quire", property "CopiedSignature" whose value is the signature's ID), so
// that no reader presents it as a signature of the document that holds it.
#pragma once

#include <functional>
#include <string>

class COFD_Document;

namespace quire {

// Records the signature of that ID as copied; gives what takes the record back.
std::function<void()> MarkSignatureCopied(COFD_Document* document, const std::string& id);
bool IsSignatureCopied(COFD_Document* document, const std::string& id);

}  // namespace quire
