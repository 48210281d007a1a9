#include <memory>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_text_edit.h"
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
namespace {

// A text box over the paragraph, with its text and its first character's font, driven by
// every key with and without shift and ctrl, edited and committed into the first layer.
void EditInTextBox(quire::OFDPage& page, const CC_TextParagraphData& paragraph) {
    std::unique_ptr<IG_TextEdit> box(page.CreateTextEdit(paragraph.rect));
    IG_Layer* layer = page.Layer(0);
    if (!box || !layer) return;
    CCA_WString text;
    G_ParagraphFormat format;
    for (const TextRunRecord& run : paragraph.runs) {
        text.str() += run.text.str();
        if (!run.chars.empty() && format.textFormat.fontName == G_TextFormat().fontName) {
            format.textFormat.fontName = run.chars.front().fontName.Get();
            format.textFormat.fontSize = run.chars.front().fontSize;
        }
    }
    box->SetParagraphFormat(format);
    box->SetText(text);
    box->CommitEdits(layer->Appearance(), nullptr);
    for (int key : {35, 36, 37, 38, 39, 40})
        for (int flags = 0; flags < 4; ++flags)
            box->OnVK_Operation(key, flags & 1, flags & 2);
    box->SetCaretFromPoint(CCA_GPoint(paragraph.rect.right, paragraph.rect.bottom));
    box->InsertText(CCA_WString(u"改 ed\n"), 0xFFFFFFFFu);
    box->ExtendSelectionToPoint(CCA_GPoint(paragraph.rect.left, paragraph.rect.top));
    box->SetSelectionFormat(box->GetSelection(), box->GetFormatAt(0));
    box->OnVK_Operation(8, false, false);
    box->OnVK_Operation(46, false, false);
    box->CommitEdits(layer->Appearance(), nullptr);
    box->SelectLine();
    box->GetSelection();
    box->SetLayoutRule(2);
    box->CommitEdits(layer->Appearance(), nullptr);
}

}  // namespace

int FuzzPageView(const uint8_t* data, size_t size) {
    SetHostLimits();
    return ViewPackage(PackageWithPageContent(data, size));
}

int ViewPackage(const std::vector<uint8_t>& bytes) {
    IQVApiContext& context = QuietHost();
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
    // The page's text, plain and as HTML (pages count from 0).
    CCA_WString text;
    quire::ExportDocumentText(&context, document, 0, 0, false, text);
    quire::ExportDocumentText(&context, document, 0, 0, true, text);
    // A search of a key that spans a character and whatever follows it, spaces put in for
    // gaps included.
    IG_TextSearcher::SearchConfig config;
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(&context, document, &config, nullptr));
    if (searcher) {
        searcher->SearchInDoc(u"0.", 0, 0, nullptr);
        // Later keys on the same searcher: a pattern, and a whole word with its lines.
        searcher->RegularSearchInDoc(u"[0-9]+\\s*\\S", 0, 0, nullptr);
        config.wholeWord = true;
        config.context = true;
        searcher->SearchInDoc(u"a", 0, 0, &config);
    }
    if (page && page->LoadSuccessed()) {
        // The page's text edited as a host would: a paragraph found and written anew, text
        // cut out at rectangles, masked and replaced, and the page written back.
        CC_TextParagraphData paragraph;
        page->ParagraphFromPoint(CCA_GPoint(page->Width() / 2, page->Height() / 3), paragraph);
        EditInTextBox(*page, paragraph);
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
