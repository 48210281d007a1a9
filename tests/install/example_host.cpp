// The smallest host, built against an installed tree (through pkg-config and through
// find_package): the library's default context, then a package opened, its first page drawn
// into a PNG file and its text taken. Prints the page count.
//
//   example_host FILE.ofd OUT.png
#include <cstdio>
#include <memory>
#include <vector>

#include "quire/quire.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    quire::DefaultContext context;
    QVInitQuire(&context);
    int pages = -1;
    {
        std::unique_ptr<quire::OFDPackage> package(
            quire::OpenFromFile(&context, CA_UTF8ToWide(argv[1]), nullptr));
        IG_Document* document =
            package && package->DocumentCount() > 0 ? package->LoadDocument(0, -1) : nullptr;
        auto* page = document ? static_cast<quire::OFDPage*>(document->LoadPage(0)) : nullptr;
        std::unique_ptr<CCA_Dib> bitmap(
            page ? quire::RenderPage(&context, page, 96, 1.0f, 0, IQVApiRender::kContentAll,
                                     IQVApiRender::kFlagNone, IQVApiRender::kModeScreen, "RGB24",
                                     nullptr, false, nullptr)
                 : nullptr);
        std::vector<uint8_t> png;
        CCA_WString text;
        if (bitmap &&
            CA_EncodePngRows(bitmap->GetBuffer(), bitmap->GetWidth(), bitmap->GetHeight(),
                             bitmap->GetStride(), 3, 1, png) &&
            quire::ExportDocumentText(&context, document, 0, 0, false, text) == QVError::kSuccess) {
            if (FILE* out = std::fopen(argv[2], "wb")) {
                if (std::fwrite(png.data(), 1, png.size(), out) == png.size())
                    pages = document->PageCount();
                if (std::fclose(out) != 0) pages = -1;
            }
        }
    }
    QVUninitQuire();
    if (pages < 0) return 1;
    std::printf("%d\n", pages);
    return 0;
}
