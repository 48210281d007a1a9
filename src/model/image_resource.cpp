/*
 * Turns raw image bytes into a media file of the document, keeping one copy of equal bytes where a
 * digest can be had. The bytes are read whole, named by format, and looked up by digest in the
 * resource container's image map. Only a miss adds a file, and its location then goes into the map
 * for later calls.
 */
#include "src/model/image_resource.h"

#include <vector>

#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_resource_container.h"

namespace quire {

std::string MediaFileExtension(CA_ImageFormat format) {
    switch (format) {
        case CA_IMAGE_BMP:
            return "bmp";
        case CA_IMAGE_GIF:
            return "gif";
        case CA_IMAGE_JPG:
            return "jpg";
        // JPEG 2000 has an extension of its own; naming it "jb2" sent it to the JBIG2 decoder.
        case CA_IMAGE_JP2:
            return "jp2";
        case CA_IMAGE_JB2:
            return "jb2";
        case CA_IMAGE_PNG:
            return "png";
        case CA_IMAGE_TIF:
            return "tif";
        default:
            return "";
    }
}

std::string AddImageResource(COFD_Document* document, ICA_StreamReader* data, CA_ImageFormat format,
                             ImageStoreResult& result, bool runtime) {
    if (!document || !data || format == CA_IMAGE_UNKNOWN) return {};
    // Set before the part and the bytes are obtained, so a failed read also leaves this value
    // behind. Callers tell failure by the empty location, not by result.
    result = ImageStoreResult::StoredWithoutDigest;
    COFD_Res* part = document->GetOrCreateResDoc(false);
    std::vector<uint8_t> bytes;
    if (!part || !data->ReadAll(bytes)) return {};
    const std::string extension = MediaFileExtension(format);
    // A format without an extension is still stored, but not flagged as an image.
    const bool image = !extension.empty();
    std::string stored(bytes.begin(), bytes.end());
    // With no digest function there is no key to look up, so adding the same bytes twice makes two
    // files.
    if (!COFD_ResourceContainer::GetMD5DigestFunc())
        return part->AddMediaFile(stored, image, extension);

    CCA_String digest =
        COFD_ResourceContainer::MD5Digest(bytes.data(), static_cast<int>(bytes.size()));
    // The suffix becomes part of the map key: digest "ab12" is looked up and recorded as "ab121"
    // for a runtime image.
    if (runtime && !digest.IsEmpty()) digest += "1";
    auto& map = document->GetResourceContainer()->GetImageMultiMediaMap();
    if (!digest.IsEmpty()) {
        if (auto it = map.find(digest); it != map.end()) {
            result = ImageStoreResult::Found;
            return it->second.str();
        }
    }
    result = ImageStoreResult::Stored;
    const std::string location = part->AddMediaFile(stored, image, extension);
    // An empty location is not recorded; otherwise the next call with these bytes would report
    // Found and return nothing usable.
    if (!digest.IsEmpty() && !location.empty()) map[digest] = CCA_String(location);
    return location;
}

}  // namespace quire
