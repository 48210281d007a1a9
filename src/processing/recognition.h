// What the recognition engines make of a page image: a cleaned bitmap, image objects for the
// regions of a vectorised page, and the "table" layer of a page's ruled tables.
#pragma once

#include <memory>
#include <vector>

#include "platform/api/ig_page_object_kinds.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_dib.h"
#include "platform/base/ca_geometry.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/processing/image_region.h"

namespace quire {

// Rectangles that share some area; touching edges do not.
inline bool AreasOverlap(const CCA_GRect& a, const CCA_GRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The page the engines' passes work on: "InsertToIndex" of the options, -1 (or a bad value)
// meaning the document's last page.
int PageIndexOption(IG_Document* document, const QVSharedPtr<const QVJson>& options);

// The image deskewed and with its background evened out by the segmentation engine, or the
// image itself when the engine cannot be had or fails.
std::unique_ptr<CCA_Dib> AdjustDib(std::unique_ptr<CCA_Dib> image);

// Appends the regions the engine finds in whole's image (stamps, pictures and line art; text
// is left out), their boxes in millimetres by whole's matrix. 0 on success, else the
// failing call's code (-100 when the image cannot be handed over, -2 for a missing entry).
int ConvertImageWidthQVSDC(const ImageRegion* whole, std::vector<ImageRegion>* out);

// Places the regions of the page image (imageBox on the page in millimetres) as image
// objects in the page's layer 0, renamed "StandardDocVectorizeCompression"; a region that
// meets a table the "table" layer holds is left out. The page is "InsertToIndex" of the
// options (-1 or absent: the last). False for a null image or when the engine cannot be had.
bool StandardDocVetorizeHandleImage(IG_Document* document, const CCA_GRect* imageBox,
                                    CCA_Dib* image, QVSharedPtr<const QVJson> options);

// Finds the ruled tables of the page image and puts them into a new layer "table" at position
// 1 of the page: with the option "Table" "Image", each table's picture (its cells' text
// erased where the OCR result has lines), with "Path", the outline of every cell. False for a
// null image, an image that cannot be handed over, or when detection fails.
bool RecognizeTable(IG_Document* document, const CCA_GRect* imageBox, CCA_Dib* image,
                    QVSharedPtr<const QVJson> options, IG_OCRResult* ocr);

// The picture of one table: a copy of the image cut to the box grown by 5 pixels (inside the
// image), with the text of the OCR lines that meet its cells erased. Neither the image nor
// the box is changed. box is in image pixels; scale maps pixels to millimetres (a and d).
ImageRegion RecognizeCellLines(const CCA_Dib* image, const CCA_Matrix& scale, const CCA_Rect* box,
                               const std::vector<CCA_Rect>* cells, IG_OCRResult* ocr);

// Paints the rectangle of the bitmap white (the palette's lightest entry for palette
// formats), clipped to the bitmap.
void EraseDibRect(CCA_Dib* image, const CCA_Rect* rect);

}  // namespace quire

namespace quire_utility {

// Inserts the region's picture as an image object at the end of the layer: a PNG resource,
// boundary the region's box moved by imageBox's corner (the region's box is moved in place),
// multiplied onto the page for stamps. False without a picture or when it cannot be stored.
bool InsertImageObj(IG_Page* page, const CCA_GRect* imageBox, quire::ImageRegion* region,
                    IG_Layer* layer);

}  // namespace quire_utility

namespace quire {

// A new image object at the end of the layer showing the picture data, stored as a
// multimedia resource of the document; null (logged) when either cannot be made.
IG_ImageObject* InsertPictureObject(IG_Document* document, IG_Layer* layer, ICA_StreamReader* data);

// One stroked path object per cell (pixels, mapped by matrix and moved by imageBox's corner)
// at the end of the layer. False when the layer refuses one.
bool InsertPageWithPathObj(const CCA_Matrix& matrix, const CCA_GRect& imageBox,
                           std::vector<CCA_Rect> cells, IG_Layer* layer);

}  // namespace quire
