// Every option JSON the public calls take, from one JSON text: parsed by the checked reader as
// a host's text would be, then handed as the options, or the JSON value, of each call that
// reads one. Nothing may be thrown and nothing may break; a refusal is an answer. What took
// the JSON writes its own again, which must be the text jsoncpp writes for the same tree.
#include <json/writer.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/g_actions.h"
#include "platform/ofd/ofd_encrypt_list.h"
#include "platform/utility/qv_json.h"
#include "quire/quire.h"
#include "src/layout/layout_options_json.h"
#include "src/model/document.h"
#include "src/security/ofd_security.h"
#include "tests/fuzz/fuzz_targets.h"

namespace quire_fuzz {
namespace {

constexpr std::string_view kContent =
    R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="11">)"
    R"(<ofd:TextObject ID="12" Boundary="10 10 80 10" Font="5" Size="5">)"
    R"(<ofd:TextCode X="0" Y="5">Option text 选项</ofd:TextCode></ofd:TextObject>)"
    R"(<ofd:PathObject ID="13" Boundary="10 30 20 20" Stroke="true">)"
    R"(<ofd:AbbreviatedData>M 0 0 L 20 20</ofd:AbbreviatedData></ofd:PathObject>)"
    R"(</ofd:Layer></ofd:Content></ofd:Page>)";

// A host that keeps quiet: its reports are answers the target does not read.
class QuietContext : public quire::DefaultContext {
public:
    QuietContext() {
        SetLogLevel(-1);
        SetPluginFolderFallback("");
    }

protected:
    void OnReport(QVErrorCode, const std::string&) override {}
};

// The written text against jsoncpp's writing of the tree read back from it.
void CheckWritten(const QVSharedPtr<QVJson>& json) {
    if (!json) return;
    const std::string text = json->ToString().str();
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    if (Json::writeString(builder, json->Value()) != text) std::abort();
}

QuietContext& Context() {
    static QuietContext context;
    static const bool started = (QVInitQuire(&context), true);
    (void)started;
    return context;
}

// The options of the page and document calls, and the JSON of the objects they hold.
void PageCalls(QuietContext& context, IG_Document& document, quire::OFDPage& page,
               const QVSharedPtr<const QVJson>& options) {
    std::unique_ptr<CCA_Dib> bitmap(quire::RenderPage(
        &context, &page, 8, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
        IQVApiRender::kModeScreen, "BGR24", nullptr, false, options));
    if (IG_TextPage* text = page.TextPage(options)) (void)text;
    page.UnloadTextPage();
    std::unique_ptr<IG_TextSearcher> searcher(
        quire::CreateTextSearcher(&context, &document, nullptr, options));
    if (searcher) searcher->SearchInDoc(u"text", 0, -1, nullptr);
    const G_SelectPoint from{5, 5, 0}, to{90, 40, 0};
    document.LinesBoundaryBetweenPoints(from, to, options);
    document.SelectedTextBetweenPoints(from, to, options);
    document.SetSecExtendProperty(IG_SecType_TakeAway, options);
    if (IG_Layer* layer = page.Layer(0); layer && layer->Appearance()) {
        IG_Appearance* appearance = layer->Appearance();
        for (int i = 0; i < appearance->PageObjectCount(); ++i) {
            if (IG_PageObject* object = appearance->PageObject(i)) {
                object->FromJson(options);
                CheckWritten(object->ToJson());
            }
        }
        appearance->FromJson(options);
        CheckWritten(appearance->ToJson());
    }
}

// The option readers of the calls that need a crypto plug-in or a layout, reached directly.
void InnerReaders(const QVJson& json) {
    quire::SecEncryptParam param;
    // Certificate modes read the files named; a fuzz input must not choose files to read.
    quire::OFD_Security::VerifyParam(IG_SecType_SMBusiness, IG_SecMode_RandomKey,
                                     std::make_shared<QVJson>(json), param);
    quire::OFD_Security::VerifyParam(IG_SecType_TakeAway, IG_SecMode_Password,
                                     std::make_shared<QVJson>(json), param);
    COFD_ExtendedData ext;
    quire::ApplySecExtension(ext, json);
    quire::TextLayoutSettings settings;
    quire::ReadLayoutOptions(json.Value(), settings);
    for (uint32_t kind = G_ActionKind_Goto; kind <= G_ActionKind_GoToView; ++kind)
        if (std::unique_ptr<G_Action> action = G_CreateAction(kind)) {
            action->FromJson(json);
            CheckWritten(action->ToJson());
        }
    G_TextCode code;
    code.FromJson(json);
    CheckWritten(code.ToJson());
    G_Font font;
    font.FromJson(json);
    CheckWritten(font.ToJson());
}

}  // namespace

int FuzzOptions(const uint8_t* data, size_t size) {
    SetHostLimits();
    QuietContext& context = Context();
    const QVSharedPtr<const QVJson> options =
        QVJsonFactory::ParseJsonString(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!options) return 0;
    InnerReaders(*options);

    const std::vector<uint8_t> bytes =
        PackageWithPageContent(reinterpret_cast<const uint8_t*>(kContent.data()), kContent.size());
    CA_ReaderPtr reader(ICA_StreamReader::CreateMemoryStreamReader(bytes.data(), bytes.size(), 0));
    std::unique_ptr<quire::OFDPackage> package(
        quire::OpenFromStream(&context, reader.get(), options));
    if (!package) return 0;  // options that refuse the open are an answer too
    IG_Document* document = package->LoadDocument(0, -1);
    auto* page = document ? static_cast<quire::OFDPage*>(document->LoadPage(0)) : nullptr;
    if (!page || !page->LoadSuccessed()) std::abort();  // the fixed parts always load
    PageCalls(context, *document, *page, options);
    CCA_String key;
    quire::ProtectToFile(&context, package.get(), options, CA_UTF8ToWide("/nonexistent/x.ofd"),
                         key);

    CA_WriterPtr writer(ICA_StreamWriter::CreateMemoryStreamWriter());
    std::unique_ptr<quire::OFDPackage> created(
        quire::CreateDocument(&context, writer.get(), options));
    return 0;
}

}  // namespace quire_fuzz
