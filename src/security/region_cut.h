// Cutting page content by region: everything a rectangle of the page covers is taken off
// the page. Objects inside it go whole; text objects that straddle it lose the characters it
// covers (split with the text editor's splitter); images lose the pixels it covers (painted
// white, the cut pixels kept as a picture of their own); paths and blocks' objects are
// clipped so that they no longer show there. What the cut cannot take (composite, SVG and
// video objects, an annotation inside the region, an image that cannot be read) is named, and
// then nothing of the cut may reach the page.
//
// One cut works on a copy of the page's layers and may take several regions; Apply puts the
// result on the page at once, so a caller can first store the cut content safely (encrypted)
// and drop the whole cut when that fails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"

class CCA_Dib;
class COFD_Annotation;
class COFD_Document;
class COFD_ImageObject;
class COFD_Layer;
class COFD_Page;
class COFD_PageBlock;
class COFD_PageObject;
class COFD_PathObject;
class COFD_TextObject;

class RegionCut {
public:
    // The pages of the document held in memory, by page ID (null when a page is not), so
    // that the check whether an image's resource is still used sees their unsaved state.
    using PageLookup = std::function<COFD_Page*(uint32_t)>;

    // keepCut: what is taken off goes into payload annotations, so that it can be restored.
    RegionCut(COFD_Page& page, bool keepCut, PageLookup pages = nullptr);
    ~RegionCut();
    RegionCut(const RegionCut&) = delete;
    RegionCut& operator=(const RegionCut&) = delete;

    // Cuts the region (page millimetres) out of the copy. A region without area cuts nothing.
    // False when the region meets what cannot be cut (LeftVisible says what) or an image
    // that cannot be re-encoded: the cut must then be dropped.
    bool CropPageContent(const CCA_GRect& region);
    // The IDs of the objects changed, in the order met.
    const std::vector<uint32_t>& TouchedIDs() const { return touched_; }
    const std::vector<std::string>& LeftVisible() const { return left_visible_; }
    bool Changed() const { return !touched_.empty(); }

    // With keepCut: what was taken off, as highlight annotations of subtype "MarkEncContent"
    // over the whole page whose appearances hold it at its page position, one per region
    // and one per cut image (its pixels in the parameter "ImageBase64", a PNG).
    const std::vector<std::unique_ptr<COFD_Annotation>>& Payload() const { return payload_; }
    // The payload as an annotation file ("PageAnnot").
    std::string PayloadXml() const;

    // Puts the cut on the page: the changed layers take the copy's objects, each cut image a
    // resource of its own with its painted picture (the old resource and file go when
    // nothing else uses them), and the new objects' IDs are taken from the document. Marks
    // the page modified when anything changed. Nothing here can fail; call it once.
    void Apply();

private:
    struct LayerCopy {
        COFD_Layer* original = nullptr;
        std::unique_ptr<COFD_Layer> copy;
        bool changed = false;
    };
    // An image of the copy whose picture the cut painted (object null: an image the cut took
    // whole), and the resource it drew.
    struct ImageEdit {
        COFD_ImageObject* object = nullptr;
        uint32_t oldResource = 0;
        std::unique_ptr<CCA_Dib> picture;
        std::string png;
    };

    void CutBlock(COFD_PageBlock& block, const CCA_GRect& region);
    // Each returns false when the object cannot be cut; index is the object's place in the
    // block and moves past what the object left there.
    bool CreateTextObjectsForRegion(COFD_PageBlock& block, int& index, COFD_TextObject& text,
                                    const CCA_GRect& region);
    bool CropImageObject(COFD_PageBlock& block, int& index, COFD_ImageObject& image,
                         const CCA_GRect& region, bool inside);
    bool ClipAway(COFD_PageObject& object, const CCA_GRect& region);
    void TakeWhole(COFD_PageBlock& block, int& index);
    void CheckAnnotations(const CCA_GRect& region);
    void Touch(uint32_t id);
    void LeaveVisible(std::string what);
    uint32_t NewID() { return ++next_id_; }
    // A payload annotation holding the objects; with imageBase64, a cut image's, which keeps
    // the picture in its parameter "ImageBase64".
    void AddEncContentAnnot(std::vector<std::unique_ptr<COFD_PageObject>> objects,
                            const std::string& imageBase64);
    ImageEdit* EditOf(const COFD_ImageObject& image);
    void ApplyImages();

    COFD_Page& page_;
    COFD_Document* document_;
    bool keep_;
    PageLookup pages_;
    std::vector<std::unique_ptr<LayerCopy>> layers_;
    LayerCopy* current_ = nullptr;  // the layer being cut
    std::vector<uint32_t> touched_;
    std::vector<std::string> left_visible_;
    bool failed_ = false;
    uint32_t first_id_ = 0;  // IDs above it were handed out by this cut
    uint32_t next_id_ = 0;
    uint32_t next_annot_id_ = 0;
    std::vector<std::unique_ptr<COFD_PageObject>> cut_;  // taken off in the current region
    std::vector<std::unique_ptr<COFD_Annotation>> payload_;
    std::vector<std::unique_ptr<ImageEdit>> images_;
    bool applied_ = false;
};

// Adds a clip to the object that shows it only outside (exclude) or only inside the rectangle
// (page millimetres, the object's boundary space shifted). False when the object's matrix
// cannot be inverted.
bool ClipToRect(COFD_PageObject& object, const CCA_GRect& rect, bool exclude);

// Whether an object's boundary reaches into the region: strictly on both axes, so that a
// rule of no height across the region meets it and a box that only touches its edge does not.
bool RegionMeets(const CCA_GRect& boundary, const CCA_GRect& region);
// Whether the boundary lies in the region (within 0.0001).
bool RegionHolds(const CCA_GRect& region, const CCA_GRect& boundary);
