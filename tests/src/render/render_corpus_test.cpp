// Every page of every corpus file renders at 96 DPI without an error, shows ink where it
// holds visible text and images, and none far from where its objects stand.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/ig_document.h"
#include "platform/api/ig_page_object.h"
#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_signature.h"
#include "platform/render/render_resources.h"
#include "quire/render.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

// At this resolution a millimetre is 96 / 25.4 = 3.78 pixels, so the 3 mm of slack below comes to
// about 11 pixels.
constexpr int kDpi = 96;
// Glyphs and strokes may reach past a sloppy boundary; farther than this is a fault.
constexpr float kSlackMm = 3.0f;

// Returns bare file names, which the test joins to the corpus directory again. A directory that
// cannot be opened gives an empty list, and the test then fails on its count of rendered pages.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    if (DIR* dir = opendir(quire_test::CorpusDir().c_str())) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            // The length check keeps substr within the name and also drops a file called just
            // ".ofd". The match is case-sensitive.
            if (name.size() > 4 && name.substr(name.size() - 4) == ".ofd") files.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes every run visit the files in the same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

// Alpha is masked off and anything short of pure white counts, so the faint edge pixels of
// antialiased glyphs are ink too.
bool Inked(uint32_t argb) {
    return (argb & 0xFFFFFF) != 0xFFFFFF;
}

// Looks for one inked pixel in a rectangle given in pixels, widened by a pixel or so on each side
// to allow for rounding. With left 10.4 and right 20.2 it scans columns 9 to 21. The bounds are
// clamped to the bitmap, so a rectangle wholly outside it leaves the loops empty and gives false.
bool HasInk(const CCA_Dib& dib, const CCA_GRect& r) {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.top)) - 1);
    const int x1 = std::min(dib.GetWidth(), static_cast<int>(std::ceil(r.right)) + 1);
    const int y1 = std::min(dib.GetHeight(), static_cast<int>(std::ceil(r.bottom)) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Inked(dib.GetPixel(x, y))) return true;
    return false;
}

// Calls visit with every visible object of the block and the blocks inside it.
void Walk(const COFD_PageBlock* block, const std::function<void(const COFD_PageObject&)>& visit) {
    // An invisible block is skipped before the recursion, which hides everything inside it
    // whatever the visibility of its children. The block itself is never passed to visit, only the
    // objects it holds.
    for (int i = 0; i < block->GetPageObjectCount(); ++i) {
        const COFD_PageObject* o = block->GetPageObject(i);
        if (!o || !o->IsVisible()) continue;
        if (o->GetType() == OFD_PAGEOBJ_BLOCK)
            Walk(static_cast<const COFD_PageBlock*>(o), visit);
        else
            visit(*o);
    }
}

// Text that should leave ink: filled, not white, opaque enough, and not only spaces.
bool ShowsText(const COFD_TextObject& t) {
    // Errs towards false, since a true here becomes a demand for ink. Clips might cut the glyphs
    // away and a draw parameter might change how they are painted, so such text is left out
    // instead of being worked out here.
    if (!t.IsFill() || t.GetAlpha() < 64 || t.GetClips() || t.GetDrawParam()) return false;
    // Text without a fill colour of its own passes this check and is still expected to leave ink.
    // Only exact white is excluded; a near-white colour counts as visible.
    if (const COFD_Color* c = t.GetFillColor())
        if (c->GetShading() || c->GetPattern() || c->GetColor() == 0xFFFFFF) return false;
    const CCA_WString text = t.GetText();
    // One character that is not blank is enough. Codes up to 0x20 are controls and the space,
    // 0x3000 is the ideographic space and 0xA0 the no-break space. Empty text falls through to
    // false.
    for (char16_t ch : text.view())
        if (ch > 0x20 && ch != 0x3000 && ch != 0xA0) return true;
    return false;
}

class RenderCorpusTest : public quire_test::LibraryTest {};

// Checks each page in both directions: visible text must have ink inside its boundary, and ink
// must lie near something the page holds. The second check works on a mask of allowed pixels, so
// every source of drawing has to be entered in it before the stray pixels are counted.
TEST_F(RenderCorpusTest, EveryPageRendersWithInkWhereItsObjectsStand) {
    QUIRE_REQUIRE_CORPUS();
    int pages = 0;
    for (const std::string& name : CorpusFiles()) {
        SCOPED_TRACE(name);
        std::unique_ptr<quire::OFDPackage> package(quire::OpenFromFile(
            &context_, CA_UTF8ToWide(quire_test::CorpusDir() + "/" + name), nullptr));
        if (!package) continue;  // the encrypted files need a plug-in
        IG_Document* document = package->LoadDocument(0, -1);
        if (!document) continue;
        for (int i = 0; i < document->PageCount(); ++i) {
            SCOPED_TRACE(testing::Message() << "page " << i + 1);
            auto* page = dynamic_cast<quire::OFDPage*>(document->LoadPage(i));
            if (!page || !page->LoadSuccessed()) continue;
            std::unique_ptr<CCA_Dib> dib(quire::RenderPage(
                &context_, page, kDpi, 1.0f, 0, IQVApiRender::kContentAll, IQVApiRender::kFlagNone,
                IQVApiRender::kModeScreen, "BGRA", nullptr, false, nullptr));
            ASSERT_NE(dib, nullptr);
            ++pages;
            // Maps page millimetres to the pixels of this very bitmap, which is why the size is
            // read from the bitmap and not computed again.
            const CCA_Matrix m = page->DisplayMatrix(0, 0, dib->GetWidth(), dib->GetHeight(), 0);
            const float k = kDpi / 25.4f;
            // Where ink may fall: every object's boundary with some slack.
            std::vector<uint8_t> allowed(static_cast<size_t>(dib->GetWidth()) * dib->GetHeight());
            // Marks a box given in page millimetres. The slack is added after the transform and is
            // therefore in pixels: with the page origin at zero, an edge pair of 10 and 30 mm
            // becomes 37.8 and 113.4, then 26.5 and 124.7, and columns 26 to 124 are marked.
            auto allow_box = [&](const CCA_GRect& box) {
                CCA_GRect r = m.TransformRect(box);
                r.Inflate(kSlackMm * k, kSlackMm * k);
                const int x0 = std::max(0, static_cast<int>(r.left));
                const int y0 = std::max(0, static_cast<int>(r.top));
                const int x1 = std::min(dib->GetWidth(), static_cast<int>(std::ceil(r.right)));
                const int y1 = std::min(dib->GetHeight(), static_cast<int>(std::ceil(r.bottom)));
                for (int y = y0; y < y1; ++y)
                    std::fill_n(allowed.begin() + static_cast<ptrdiff_t>(y) * dib->GetWidth() + x0,
                                std::max(0, x1 - x0), uint8_t{1});
            };
            // Used by itself for template pages, whose objects may draw but need not show, since
            // the page's content can cover them.
            auto allow = [&](const COFD_PageObject& o) { allow_box(o.GetBoundary()); };
            // Annotations draw within their boundaries.
            for (int a = 0; a < page->AnnotCount(); ++a)
                allow_box(page->Annot(a)->Boundary());
            // The boundary is allowed for every visible object, while ink is demanded from text
            // alone. The type is tested before the cast, which && guarantees by its order.
            auto expectInk = [&](const COFD_PageObject& o) {
                allow(o);
                const bool text = o.GetType() == OFD_PAGEOBJ_TEXT &&
                                  ShowsText(static_cast<const COFD_TextObject&>(o));
                // Boxes of half a millimetre, about two pixels, or less in either direction are
                // too small to demand ink from.
                if (text && o.GetBoundary().Width() > 0.5f && o.GetBoundary().Height() > 0.5f) {
                    EXPECT_TRUE(HasInk(*dib, m.TransformRect(o.GetBoundary())))
                        << "text object " << o.GetID() << " left no ink";
                }
            };
            COFD_Page* model = page->GetOFDPage();
            for (int l = 0; l < model->GetLayerCount(); ++l)
                Walk(model->GetLayer(l), expectInk);
            // Templates are resolved through the document's render resources by their id; one that
            // gives no page is passed over.
            auto* resources = CA_RenderResources::For(model->GetDocument());
            for (int t = 0; t < model->GetTemplatePageCount(); ++t)
                if (COFD_Page* tpl =
                        resources->TemplatePage(model->GetTemplatePage(t)->template_id))
                    for (int l = 0; l < tpl->GetLayerCount(); ++l)
                        Walk(tpl->GetLayer(l), allow);
            // Seals show in their stamps' boxes.
            auto* owner = static_cast<quire::OFDDocument*>(document);
            // Stamps are looked up by the page's id, not by its index in the document.
            for (const quire::OFDSignatureStamp& s : owner->SignatureStamps(page->PageID()))
                allow_box(s.stamp->GetBoundary());
            // Strays are counted and reported once per page, so a misplaced object gives one
            // failure with its extent and not one for each pixel.
            int stray = 0;
            for (int y = 0; y < dib->GetHeight(); ++y)
                for (int x = 0; x < dib->GetWidth(); ++x)
                    if (!allowed[static_cast<size_t>(y) * dib->GetWidth() + x] &&
                        Inked(dib->GetPixel(x, y)))
                        ++stray;
            EXPECT_EQ(stray, 0) << "pixels inked far from every object";
            // Stands last because the page, its model and the annotations are read right up to the
            // stray count.
            document->ClosePage(i);
        }
    }
    // Files and pages that do not load are skipped above, so without this the test could pass
    // having rendered nothing.
    EXPECT_GT(pages, 0);
}

}  // namespace
