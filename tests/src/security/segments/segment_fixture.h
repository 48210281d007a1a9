// A small package made by code for the segment and region-cut tests, and the library set-up
// they share (quire's test plug-in, chosen by the real loader).
//
// Page 1 (Doc_0/Pages/Page_0/Content.xml), layer 10:
//   11 text "SECRET-NAME"  at (20, 20, 80, 28)    inside region A (15, 15, 85, 35)
//   12 path, a rule        at (10, 30, 160, 30.5) across region A
//   13 image of square.png at (100, 100, 140, 140), 4 x 4 pixels of 10 mm
//   14 block holding 15 text "BLOCK-SECRET" at (20, 200, 60, 208)
//   16 text "Public text"  at (20, 250, 80, 258)
// Page 2 (Doc_0/Pages/Page_1/Content.xml), layer 20: 21 text "OTHER-SECRET" at (20, 20, 80, 28).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/api/ig_document.h"
#include "platform/base/ca_convert.h"
#include "platform/base/ca_geometry.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "quire/open.h"
#include "src/model/document.h"
#include "src/model/package.h"
#include "src/model/page.h"
#include "src/security/cover_style.h"
#include "src/security/document_protector_impl.h"
#include "tests/support/oec_test_plugin_fixture.h"

namespace segment_test {

using Parts = std::map<std::string, std::string>;

// The colour of pixel (x, y) of square.png: 0xFFRRGGBB, every pixel its own.
uint32_t SquarePixel(int x, int y);
std::string SquarePng();

// The parts of the package; a test changes or adds what it needs.
Parts FixtureParts();
// Writes the parts as a package into a fresh file; its path.
std::string WritePackage(const Parts& parts);
// Every entry of the package file, inflated, by name.
std::map<std::string, std::string> Entries(const std::string& path);
// The names of the entries whose bytes hold the text.
std::vector<std::string> Holders(const std::string& path, const std::string& text);

inline const CCA_GRect kRegionA(15, 15, 85, 35);

// One opened package with its first document and protector.
class SegmentTest : public quire_test::OecProcessTest<quire_host::RecordingContext> {
protected:
    void TearDown() override {
        Close();
        OecProcessTest::TearDown();
    }
    // Opens the package at path (closing any other) with a protector over its document.
    void OpenPackage(const std::string& path);
    void Close();
    quire::OFDPage* Page(int index);
    COFD_Page* ModelPage(int index) { return Page(index)->GetOFDPage(); }
    COFD_Document* ModelDocument() { return document_->GetOFDDocument(); }
    // Saves the package to a new file; its path.
    std::string SaveAs();
    // The serialised content part of the page, for comparing states.
    std::string PageXml(int index) { return ModelPage(index)->Serialise(); }
    // Log lines at the levels above trace that hold the text.
    std::vector<std::string> LoudLinesWith(const std::string& text) const;

    std::unique_ptr<quire::OFDPackage> package_;
    quire::OFDDocument* document_ = nullptr;
    std::unique_ptr<DocumentProtectorImpl> protector_;
};

// A style for users and keys (';'-separated) and an encryption type.
CoverStyle Style(const char16_t* users, const char* keys, uint32_t type,
                 const char16_t* group = u"");

}  // namespace segment_test
