/*
 * Walks the documents and pages of an open package and flattens them into a list of strings: a
 * size line for a page, then its text lines, area by area. A document or page that fails adds a
 * line saying so and the walk goes on, so that two packages can be compared by their lists.
 */
#include "tests/support/package_contents.h"

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "src/model/package.h"
#include "src/textpage/tp_page.h"

namespace quire_test {

std::vector<std::string> PackageContents(quire::OFDPackage& package) {
    std::vector<std::string> out;
    for (int d = 0; d < package.DocumentCount(); ++d) {
        IG_Document* document = package.LoadDocument(d, -1);
        if (!document) {
            out.push_back("document " + std::to_string(d) + " does not load");
            continue;
        }
        for (int i = 0; i < document->PageCount(); ++i) {
            IG_Page* page = document->LoadPage(i);
            if (!page || !page->ParseContent()) {
                out.push_back("page " + std::to_string(i) + " does not parse");
                continue;
            }
            const CCA_GSize size = page->PageSize();
            out.push_back(std::to_string(size.width) + "x" + std::to_string(size.height));
            auto* text = static_cast<quire::CPB_TextPage*>(page->TextPage(nullptr));
            // A page without a text page adds just its size.
            if (text)
                for (const auto& area : text->areas)
                    for (const auto& line : area->lines)
                        out.push_back(CCA_WString(line->text.str()).ToUTF8().str());
            document->ClosePage(i);
        }
    }
    return out;
}

}  // namespace quire_test
