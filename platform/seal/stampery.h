// The seal kit a document keeps: it draws the seal of a signature's stamp annotation onto a
// page, and caches the seal pictures it decoded, one per signed value.
//
// Without a seal plug-in (the host gives none) the picture comes from the signature's own
// signed value (ses_signature.h): a PNG, JPEG, BMP or GIF file drawn into the stamp's
// boundary, or an OFD seal (a small OFD package) whose first page is drawn there. The seal
// is cut to the stamp's Clip box and multiplied onto the page, as ink on paper. A signed
// value that cannot be read or decoded is skipped with one log line and never drawn.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ca_geometry.h"

class COFD_Document;
class COFD_Page;
class COFD_Signature;
class COFD_StampAnnot;
class ICA_Device;
class CA_WorkAhead;

namespace stampery {

// How a render call wants its seals drawn.
struct RenderSealParam {
    // 0 normal; 1 and 2 are the render flags' two seal modes, carried for a seal plug-in
    // and drawn as 0 by the built-in kit.
    int sealMode = 0;
    bool printMode = false;
};

class SealImage;

class Stampery {
public:
    explicit Stampery(COFD_Document* document);
    ~Stampery();
    Stampery(const Stampery&) = delete;
    Stampery& operator=(const Stampery&) = delete;

    // Draws the signature's seal for the stamp on the device through matrix (page
    // millimetres to device pixels). False when nothing was drawn: no stamp, a boundary or
    // clip without area, a signed value that cannot be read (logged once per value).
    bool RenderSignature(COFD_Page* page, const COFD_Signature* signature,
                         const COFD_StampAnnot* stamp, const RenderSealParam& param,
                         ICA_Device* device, const CCA_Matrix& matrix);
    // Decodes ahead, on a helper thread while the caller goes on, the pictures of the stamps
    // about to be drawn through matrix, and makes the glyph masks their drawing will take. The
    // signed values are read here: the package is read from one thread. Nothing is done ahead
    // without a free helper; RenderSignature waits for what is under way.
    void DecodeAhead(
        const std::vector<std::pair<const COFD_Signature*, const COFD_StampAnnot*>>& stamps,
        const CCA_Matrix& matrix);
    // Forgets the picture decoded from the signed value at that full path, if any.
    void RemoveSealImageCache(const std::string& signedValuePath);
    size_t CachedSealCount() const { return cache_.size(); }

private:
    const SealImage* Picture(const COFD_Signature* signature);
    void WaitForAhead();

    COFD_Document* document_;
    // By the signed value's full path; a value that could not be read keeps a null entry so
    // that it is logged and tried once.
    std::map<std::string, std::unique_ptr<SealImage>> cache_;
    // Pictures decoded ahead and not asked for yet, with the reason of those that failed.
    struct Decoded {
        std::unique_ptr<SealImage> image;
        std::string reason;
    };
    std::map<std::string, Decoded> ahead_;
    // Ends before what it fills.
    std::unique_ptr<CA_WorkAhead> decoding_;
};

}  // namespace stampery
