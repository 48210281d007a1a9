// Whether anything in a document still draws a multimedia resource: the check before a
// resource whose picture was replaced, and its file, leave the package.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class COFD_Document;
class COFD_Page;

// True when an image, video or SVG object (its resource, substitution or mask) of any page,
// template, annotation appearance, pattern cell or composite unit of the document names the
// resource; also when a page or part that might cannot be read, so that nothing still in use
// is ever removed. held gives the pages the document holds in memory by page ID (null for
// a page it does not), which are searched as they stand instead of as stored.
bool MultimediaInUse(COFD_Document* document, uint32_t resourceID,
                     const std::function<COFD_Page*(uint32_t)>& held);

// Takes the media file (a full path) out of the package unless a multimedia resource or an
// attachment still names it; the document forgets it as a stored picture either way.
void RemoveMediaFileIfUnused(COFD_Document* document, const std::string& file);
