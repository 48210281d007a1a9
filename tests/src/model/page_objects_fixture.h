// A new package with one A4 page and one layer, for the appearance, page-object and colour
// tests, with helpers that place objects and read them back after a save.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/api/ig_document.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "src/model/appearance.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "src/model/page_objects.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace quire_test {

// Gives each test a fresh package and keeps borrowed pointers into it. SetUp creates the package,
// document, page and layer in that order, each from the one before. The Add helpers put objects on
// that layer and set up the model object behind each one. Reopen saves, then swaps package_ for
// one read from disk and sets the other pointers anew, so a pointer obtained before that call must
// not be used after it.
class PageObjectsTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        path_ = TempDir() + "/objects.ofd";
        package_ = Create(path_);
        ASSERT_NE(package_, nullptr);
        document_ = package_->AddDocument(-1);
        ASSERT_NE(document_, nullptr);
        page_ = document_->InsertPage(-1, 210, 297);
        ASSERT_NE(page_, nullptr);
        layer_ = page_->InsertLayer(-1);
        ASSERT_NE(layer_, nullptr);
    }

    quire::OFDAppearance* Appearance() {
        return static_cast<quire::OFDAppearance*>(layer_->Appearance());
    }

    // A path object over the boundary, its path given in content space.
    IG_PageObject* AddPath(const CCA_GRect& boundary, const CCA_Path& path, bool fill = false,
                           IG_Layer* layer = nullptr) {
        // A null layer means the fixture's own layer_. The object is inserted as a path, which is
        // what makes the downcast to COFD_PathObject below valid.
        IG_PageObject* object =
            (layer ? layer : layer_)->InsertPageObject(G_PageObjType_Path, -1, false);
        auto* model = static_cast<COFD_PathObject*>(quire::GetOFDPageObject(object));
        model->SetBoundary(boundary);
        model->SetPath(path);
        model->SetFill(fill);
        return object;
    }
    // Takes the four edges, not a width and height: Rect(10, 10, 50, 30) is 40 wide and 20 high.
    static CCA_Path Rect(float l, float t, float r, float b) {
        CCA_Path path;
        path.AppendRect({l, t, r, b});
        return path;
    }
    IG_PageObject* AddImage(const CCA_GRect& boundary, uint32_t resource = 0) {
        IG_PageObject* object = layer_->InsertPageObject(G_PageObjType_Image, -1, false);
        auto* model = static_cast<COFD_ImageObject*>(quire::GetOFDPageObject(object));
        model->SetBoundary(boundary);
        // Scales the unit square an image is drawn in up to the boundary's size. For a boundary 40
        // wide and 20 high the matrix sends (1, 1) to (40, 20); there is no offset because the
        // boundary already places the object.
        model->SetCTM({boundary.Width(), 0, 0, boundary.Height(), 0, 0});
        if (resource) model->SetResourceID(resource);
        return object;
    }

    // Saves, closes and opens the package again; the first page's first layer.
    IG_Layer* Reopen() {
        EXPECT_TRUE(package_->FlushToPackage());
        // Closed before the same path is opened again, so what is read next comes from the saved
        // file and not from objects still in memory.
        package_.reset();
        package_ = Open(path_);
        EXPECT_NE(package_, nullptr);
        document_ = package_->LoadDocument(0, -1);
        page_ = document_ ? document_->LoadPage(0) : nullptr;
        if (!page_ || !page_->ParseContent()) return nullptr;
        layer_ = page_->Layer(0);
        return layer_;
    }

    bool DocumentModified() const { return document_->IsModified(); }

    std::string path_;
    std::unique_ptr<quire::OFDPackage> package_;
    IG_Document* document_ = nullptr;
    IG_Page* page_ = nullptr;
    IG_Layer* layer_ = nullptr;
};

}  // namespace quire_test
