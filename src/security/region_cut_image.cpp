// Cutting the pixels of an image that a region covers: each pixel whose centre the image's
// matrix puts inside the region is painted white in a copy of the picture, and goes into a
// picture of its own (transparent elsewhere) that the payload draws at the same place.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/ca_base64.h"
#include "platform/base/ca_codec.h"
#include "platform/base/ca_dib.h"
#include "platform/base/ca_stream.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"
#include "src/model/image_resource.h"
#include "src/security/region_cut.h"
#include "src/security/resource_users.h"

namespace {

// The image's unit square to the page.
CCA_Matrix UnitToPage(const COFD_ImageObject& image) {
    // The image's own matrix works from its boundary's corner, so the corner is added last. In
    // these products the left factor applies first, which the cut pixels' matrix further down
    // relies on too.
    const CCA_GRect& box = image.GetBoundary();
    return image.GetCTM() * CCA_Matrix::Translation(box.left, box.top);
}

// The left and top edges count and the right and bottom do not, so a pixel centre on the edge
// between two adjoining regions falls in one of them only.
bool Contains(const CCA_GRect& r, const CCA_GPoint& p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// An empty result means that the encoder failed, and callers test for it.
std::string EncodePng(const CCA_Dib& dib) {
    std::vector<uint8_t> bytes;
    if (!CA_EncodeImage(&dib, CA_IMAGE_PNG, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// The match is by the object's address, not by its resource, so two images drawing one resource
// are edited apart. An entry whose object was cleared matches no image.
RegionCut::ImageEdit* RegionCut::EditOf(const COFD_ImageObject& image) {
    for (const auto& edit : images_)
        if (edit->object == &image) return edit.get();
    return nullptr;
}

// On return index stands at the next object to look at: it moves on when the image stays in the
// block and keeps its value when the image is taken out. Each false return comes after
// LeaveVisible was told the reason.
bool RegionCut::CropImageObject(COFD_PageBlock& block, int& index, COFD_ImageObject& image,
                                const CCA_GRect& region, bool inside) {
    const std::string name = "image object " + std::to_string(image.GetID());
    const uint32_t resourceID = image.GetResourceID();
    if (image.GetSubstitution() != 0 && image.GetSubstitution() != resourceID) {
        LeaveVisible(name + " has a substitute picture, which would keep the region's pixels");
        ++index;
        return false;
    }
    // An image that an earlier region cut goes on from its painted picture. Its resource is
    // switched only in ApplyImages, so decoding that again would bring back the pixels already
    // cut.
    ImageEdit* edit = EditOf(image);
    std::unique_ptr<CCA_Dib> picture;
    if (edit) {
        // The clone keeps the earlier edit whole if a later step fails here.
        picture = edit->picture->Clone();
    } else {
        COFD_Resource* res = document_->GetResourceContainer()->FindResource(resourceID);
        const std::string file = res && res->GetKind() == OFD_RES_MULTIMEDIA
                                     ? res->GetFilePath("MediaFile")
                                     : std::string();
        std::string bytes;
        if (file.empty() || !document_->GetPackage()->ReadPart(file, bytes, false)) {
            // No picture: the image draws nothing here, and nothing of it is stored.
            if (inside) {
                Touch(image.GetID());
                block.TakePageObject(index);
            } else {
                ++index;
            }
            return true;
        }
        std::unique_ptr<CCA_Dib> decoded =
            CA_DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        if (decoded)
            picture = decoded->GetFormat() == CA_DIB_BGRA32 ? std::move(decoded)
                                                            : decoded->CloneConvert(CA_DIB_BGRA32);
        if (!picture) {
            LeaveVisible(name + ": its picture cannot be read");
            ++index;
            return false;
        }
    }
    const int32_t w = picture->GetWidth(), h = picture->GetHeight();
    const CCA_Matrix toPage = UnitToPage(image);
    CCA_Matrix toUnit = toPage;
    if (!toUnit.Invert()) {
        LeaveVisible(name + " has a matrix that cannot be inverted");
        ++index;
        return false;
    }
    // The pixels the region's corners reach, then each of them by its centre.
    CCA_GRect span = toUnit.TransformRect(region);
    span.Normalize();
    // Rounding outwards takes in pixels that are partly reached, and the clamp keeps them in the
    // picture. With w = 200, a span from 0.2525 to 0.5025 gives 50.5 and 100.5, so x runs from 50
    // up to but not including 101. A region wholly to the left gives x0 = x1 = 0 and covers
    // nothing.
    const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(span.left * w)), 0, w);
    const int32_t x1 = std::clamp(static_cast<int32_t>(std::ceil(span.right * w)), 0, w);
    const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(span.top * h)), 0, h);
    const int32_t y1 = std::clamp(static_cast<int32_t>(std::ceil(span.bottom * h)), 0, h);
    // One byte for each candidate pixel, in rows of x1 - x0 counted from (x0, y0). Every later
    // index into it must take off the same corner.
    std::vector<uint8_t> covered;
    // The box of covered pixels starts inside out, so it stays empty unless some centre is
    // covered; its right and bottom ends are exclusive.
    int32_t cx0 = w, cy0 = h, cx1 = 0, cy1 = 0;
    if (x1 > x0 && y1 > y0) {
        covered.assign(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0), 0);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                // The span alone is not enough: under a rotated or skewed matrix it is only a
                // bounding box and holds pixels outside the region. In a picture 4 pixels wide,
                // pixel 1 is tested at (1 + 0.5) / 4 = 0.375.
                const CCA_GPoint at = toPage.Transform(CCA_GPoint{(x + 0.5f) / w, (y + 0.5f) / h});
                if (!Contains(region, at)) continue;
                covered[static_cast<size_t>(y - y0) * static_cast<size_t>(x1 - x0) +
                        static_cast<size_t>(x - x0)] = 1;
                cx0 = std::min(cx0, x);
                cy0 = std::min(cy0, y);
                cx1 = std::max(cx1, x + 1);
                cy1 = std::max(cy1, y + 1);
            }
    }
    const bool any = cx1 > cx0 && cy1 > cy0;
    // An image that lies inside goes on even when no centre is covered, because it still has to
    // leave the page.
    if (!any && !inside) {
        ++index;
        return true;
    }
    Touch(image.GetID());
    // The payload's copy has to be taken before the painting below, while the picture still holds
    // these pixels.
    if (keep_ && any) {
        std::unique_ptr<CCA_Dib> cutout = CCA_Dib::Create(cx1 - cx0, cy1 - cy0, CA_DIB_BGRA32);
        if (!cutout) {
            LeaveVisible(name + ": no memory for its cut pixels");
            ++index;
            return false;
        }
        for (int32_t y = cy0; y < cy1; ++y)
            for (int32_t x = cx0; x < cx1; ++x)
                if (covered[static_cast<size_t>(y - y0) * static_cast<size_t>(x1 - x0) +
                            static_cast<size_t>(x - x0)])
                    cutout->SetPixel(x - cx0, y - cy0, picture->GetPixel(x, y));
        const std::string png = EncodePng(*cutout);
        if (png.empty()) {
            LeaveVisible(name + ": its cut pixels cannot be encoded");
            ++index;
            return false;
        }
        // The cut pixels' part of the unit square, drawn where the image drew it.
        const CCA_Matrix sub(static_cast<float>(cx1 - cx0) / w, 0, 0,
                             static_cast<float>(cy1 - cy0) / h, static_cast<float>(cx0) / w,
                             static_cast<float>(cy0) / h);
        // For columns 50 to 99 of a picture 200 wide, the first factor scales x by 0.25 and shifts
        // it by 0.25; the image's own matrix then carries that part to the page.
        const CCA_Matrix place = sub * toPage;
        CCA_GRect box = place.TransformRect(CCA_GRect(0, 0, 1, 1));
        box.Normalize();
        auto shown = COFD_ImageObject::Create(document_, false);
        shown->SetID(NewID());
        shown->SetBoundary(box);
        // The corner is taken off here because drawing adds the boundary's corner back, as in
        // UnitToPage.
        shown->SetCTM(place * CCA_Matrix::Translation(-box.left, -box.top));
        if (image.HasAlpha()) shown->SetAlpha(image.GetAlpha());
        if (!image.GetName().IsEmpty()) shown->SetName(image.GetName());
        // Drawn multiplied over the painted white, it gives back the cut pixels.
        shown->SetBlendMode(CA_BLEND_MULTIPLY);
        std::vector<std::unique_ptr<COFD_PageObject>> objects;
        objects.push_back(std::move(shown));
        // The new object names no resource; its PNG goes along as Base64 text.
        AddEncContentAnnot(std::move(objects), CA_Base64Encode(png.data(), png.size()).str());
    }
    // An edit from an earlier region loses its object pointer here, since the image leaves the
    // block and ApplyImages must not write to it.
    if (inside) {
        // The whole image goes; its resource goes too when nothing else draws it.
        if (edit)
            edit->object = nullptr;
        else {
            // An entry without an object gives ApplyImages nothing to switch, but still has the
            // old resource tested for removal.
            auto dropped = std::make_unique<ImageEdit>();
            dropped->oldResource = resourceID;
            images_.push_back(std::move(dropped));
        }
        block.TakePageObject(index);
        return true;
    }
    for (int32_t y = cy0; y < cy1; ++y)
        for (int32_t x = cx0; x < cx1; ++x)
            if (covered[static_cast<size_t>(y - y0) * static_cast<size_t>(x1 - x0) +
                        static_cast<size_t>(x - x0)])
                picture->SetPixel(x, y, 0xFFFFFFFFu);
    std::string painted = EncodePng(*picture);
    if (painted.empty()) {
        LeaveVisible(name + ": its painted picture cannot be encoded");
        ++index;
        return false;
    }
    // The entry is made only after the painted picture has been encoded. Later cuts of the same
    // image replace the picture and PNG but keep oldResource.
    if (!edit) {
        images_.push_back(std::make_unique<ImageEdit>());
        edit = images_.back().get();
        edit->object = &image;
        edit->oldResource = resourceID;
    }
    edit->picture = std::move(picture);
    edit->png = std::move(painted);
    ++index;
    return true;
}

// All edited objects are switched to their new resources first, and only then are the old ones
// tested. The other way round, the objects would still name the old resources and keep them in
// use.
void RegionCut::ApplyImages() {
    std::vector<uint32_t> replaced;
    for (const auto& edit : images_) {
        // Several edits can share one resource, which must be looked up and removed once only.
        if (std::find(replaced.begin(), replaced.end(), edit->oldResource) == replaced.end())
            replaced.push_back(edit->oldResource);
        if (!edit->object) continue;
        // The painted picture gets a resource of its own, so that other objects drawing the
        // old one keep it.
        std::unique_ptr<ICA_StreamReader> reader(ICA_StreamReader::CreateMemoryStreamReader(
            reinterpret_cast<const uint8_t*>(edit->png.data()), edit->png.size(), 0));
        quire::ImageStoreResult stored;
        const std::string location =
            quire::AddImageResource(document_, reader.get(), CA_IMAGE_PNG, stored, false);
        COFD_Res* part = document_->GetOrCreateResDoc(false);
        COFD_Resource* r = part ? part->AddResource(OFD_RES_MULTIMEDIA, "MultiMedia") : nullptr;
        if (!r || location.empty()) continue;
        r->SetAttribute("Type", u"Image");
        r->SetAttribute("Format", u"PNG");
        r->SetChildText("MediaFile", CCA_WString::FromUTF8(location));
        edit->object->SetResourceID(r->GetID());
    }
    // The page being cut is answered from memory, as its stored form can still name the old
    // resource.
    const PageLookup held = [this](uint32_t id) -> COFD_Page* {
        if (id == page_.GetID()) return &page_;
        return pages_ ? pages_(id) : nullptr;
    };
    for (uint32_t id : replaced) {
        COFD_Resource* old = document_->GetResourceContainer()->FindResource(id);
        if (!old || MultimediaInUse(document_, id, held)) continue;
        // The path is read before the resource goes. The file comes last, because it is kept as
        // long as a multimedia resource names it.
        const std::string file = old->GetFilePath("MediaFile");
        old->GetOwner()->RemoveResource(id);
        RemoveMediaFileIfUnused(document_, file);
    }
}
