// Storing the image of a multimedia resource once per document: pictures are de-duplicated by
// the digest of their bytes through the resource container's image map.
#pragma once

#include <string>

#include "platform/base/ca_codec.h"
#include "platform/base/ca_stream.h"

class COFD_Document;

namespace quire {

// How AddImageResource came by its location.
enum class ImageStoreResult {
    StoredWithoutDigest = 0,  // no digest function: stored, nothing recorded
    Found = 1,                // the same bytes were stored before: nothing stored
    Stored = 2,               // stored and recorded under its digest
};

// The extension a media file of that format gets ("png", "jp2", ...); empty for formats kept
// as plain streams (WebP, ESL, unknown).
std::string MediaFileExtension(CA_ImageFormat format);

// Stores the image in the document's DocumentRes part, or finds the same bytes stored before,
// and returns the media file location (relative to that part's BaseLoc); empty for null data,
// format 0 or data that cannot be read. A runtime image's digest carries a "1", so images
// added with and without the flag are kept apart.
std::string AddImageResource(COFD_Document* document, ICA_StreamReader* data, CA_ImageFormat format,
                             ImageStoreResult& result, bool runtime);

}  // namespace quire
