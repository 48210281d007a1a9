// A recognition result placed on a page: as official-document type for a vectorised page, as
// a text page when any line is horizontal, else line by line turned as the lines are.
#include <memory>

#include "platform/api/ig_ocr_result.h"
#include "platform/base/ca_log.h"
#include "platform/utility/qv_json_reader.h"
#include "src/model/page.h"
#include "src/process/process_state.h"
#include "src/processing/ocr_placement.h"
#include "src/processing/ocr_text_objects.h"
#include "src/textpage/ig_text_page.h"

namespace quire {

bool OFDPage::InsertOCRResult(IG_OCRResult* result, const CCA_GRect& imageRect,
                              const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                              QVSharedPtr<const QVJson> options) {
    TraceEntry("quire::OFDPage::InsertOCRResult");
    if (!result) return false;
    QVJsonReader in(QVJsonRef(options), "OCR placement options");
    const CCA_String strategy = in.String("CompressionStrategy");
    if (in.Ok() && strategy == "StandardDocVectorizeCompression")
        return _InsertOCRResultFontSize(result, imageRect, pageRect, matrix, options);
    const int lines = result->LineCount();
    if (lines < 1) return true;
    for (int i = 0; i < lines; ++i) {
        const IG_OCRLine* line = result->Line(i);
        if (!line || !AngleIs(line->Angle(), 0)) continue;
        std::unique_ptr<IG_TextPage> textPage(result->ToTextPage(0));
        if (!textPage) return true;
        return InsertTextPage(textPage.get(), imageRect, matrix, options);
    }
    return WriteTurnedLines(this, result, imageRect, matrix, VisibleOption(options));
}

}  // namespace quire
