#include <memory>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/base/ca_dib.h"
#include "platform/base/ca_stream.h"
#include "platform/render/ca_device.h"
#include "platform/utility/qv_json.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "quire/render.h"
#include "quire/search.h"
#include "quire/text.h"
#include "src/model/page.h"
#include "src/textedit/layout_bridge.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_targets.h"

namespace quire_fuzz {

int FuzzPageView(const uint8_t* data, size_t size) {
    SetHostLimits();
    IQVApiContext& context = QuietHost();
    const std::vector<uint8_t> bytes = PackageWithPageContent(data, size);
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(bytes.data(), bytes.size(), 0));
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromStream(&context, reader.get(), nullptr));
    if (!package) std::abort();  // the fixed parts always open
    IG_Document* document = package->LoadDocument(0, -1);
    if (!document) std::abort();
    auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(0));
    if (page && page->LoadSuccessed()) {
        // A low resolution keeps each run short; what is drawn is the same.
        std::unique_ptr<CCA_Dib> bitmap(quire::RenderPage(
            &context, page, 12, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
            IQVApiRender::kModeScreen, "RGB24", nullptr, false, nullptr));
        (void)bitmap;
    }
    CCA_WString text;
    quire::ExportDocumentText(&context, document, 0, 0, false, text);
    quire::ExportDocumentText(&context, document, 0, 0, true, text);
    // A search of a key that spans a character and whatever follows it, spaces put in for
    // gaps included.
    IG_TextSearcher::SearchConfig config;
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(&context, document, &config, nullptr));
    if (searcher) searcher->SearchInDoc(u"0.", 0, 0, nullptr);
    if (page && page->LoadSuccessed()) {
        // The page's text edited as a host would: a paragraph found and written anew, text
        // cut out at rectangles, masked and replaced, and the page written back.
        CC_TextParagraphData paragraph;
        page->ParagraphFromPoint(CCA_GPoint(page->Width() / 2, page->Height() / 3), paragraph);
        page->EditParagraphText(CCA_GRect(10, 10, 120, 60), paragraph,
                                QVJsonFactory::ParseJsonString(R"({"RunTime": false})"));
        CCA_ObjArrayTemplate<CCA_GRect> areas;
        areas.Add(CCA_GRect(0, 0, page->Width() / 2, page->Height() / 2));
        page->ReplaceAreaText(areas, false, CCA_WString());
        areas.Add(CCA_GRect(page->Width() / 4, page->Height() / 4, page->Width(), page->Height()));
        page->ReplaceAreaText(areas, true, CCA_WString(u"替换的文字 text"));
        page->FlushToPackage();
    }
    return 0;
}

}  // namespace quire_fuzz
