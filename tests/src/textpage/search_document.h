// Packages of several A4 pages for the searcher's tests: runs of text per page as
// Content.xml holds them (ASCII advancing half the size, others the whole size), zipped and
// opened through the library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/context/host_context.h"
#include "platform/base/ca_convert.h"
#include "quire/entry_points.h"
#include "quire/open.h"
#include "src/model/package.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace tp_test {

// One text object. The boundary written for it starts at 0 0 and covers the whole page, so x and y
// are page coordinates in millimetres.
struct Run {
    float x, y, size;
    std::u16string text;
};
using PageRuns = std::vector<Run>;

// Keeps the library initialised and the package open for as long as it lives. Document() returns a
// pointer that belongs to the package, so it must not be used after this object is gone, and it is
// null if opening failed.
class SearchDocument {
public:
    // Pages listed in missing have no content part, so they fail to load.
    explicit SearchDocument(const std::vector<PageRuns>& pages,
                            const std::vector<size_t>& missing = {}) {
        QVInitQuire(&context_);
        const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
        std::map<std::string, std::string> parts;
        parts["OFD.xml"] = quire_test::kEntryPart;
        std::string list;
        int id = 100;
        for (size_t p = 0; p < pages.size(); ++p) {
            const std::string dir = "Pages/Page_" + std::to_string(p);
            // Page IDs start at 2 and object IDs at 101, with the font at 1, so they stay distinct
            // for up to 99 pages.
            list += "<ofd:Page ID=\"" + std::to_string(2 + p) + "\" BaseLoc=\"" + dir +
                    "/Content.xml\"/>";
            std::string objects;
            for (const Run& run : pages[p]) {
                // Counted in whole characters, so a surrogate pair gets one advance, not two.
                std::u32string chars;
                CA_UTF16ToUTF32(run.text, chars);
                std::string deltas;
                // There is one advance fewer than characters, and none for a single character or
                // an empty run. For size 10, a Latin letter, a Chinese character and another
                // letter give "5 10 "; the last space is cut off below.
                for (size_t i = 0; i + 1 < chars.size(); ++i)
                    deltas += Number(chars[i] < 0x80 ? run.size * 0.5f : run.size) + " ";
                objects +=
                    "<ofd:TextObject ID=\"" + std::to_string(++id) +
                    "\" Boundary=\"0 0 210 297\" Font=\"1\" Size=\"" + Number(run.size) +
                    "\"><ofd:TextCode X=\"" + Number(run.x) + "\" Y=\"" + Number(run.y) + "\"" +
                    (deltas.empty() ? ""
                                    : " DeltaX=\"" + deltas.substr(0, deltas.size() - 1) + "\"") +
                    ">" + CCA_WString(run.text).ToUTF8().c_str() +
                    "</ofd:TextCode></ofd:TextObject>";
            }
            // The page is already in the page list, so the document counts it but finds nothing to
            // load.
            if (std::find(missing.begin(), missing.end(), p) != missing.end()) continue;
            parts["Doc_0/" + dir + "/Content.xml"] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page " + ns +
                "><ofd:Content><ofd:Layer ID=\"" + std::to_string(++id) + "\">" + objects +
                "</ofd:Layer></ofd:Content></ofd:Page>";
        }
        // Written after the loop because it needs the finished page list and the highest ID in
        // use.
        parts["Doc_0/Document.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document " + ns +
            "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>"
            "</ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes><ofd:MaxUnitID>" +
            std::to_string(id + 10) + "</ofd:MaxUnitID></ofd:CommonData><ofd:Pages>" + list +
            "</ofd:Pages></ofd:Document>";
        parts["Doc_0/PublicRes.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res " + ns +
                                       " BaseLoc=\"Res\"><ofd:Fonts><ofd:Font FontName=\"宋体\" "
                                       "FamilyName=\"宋体\" ID=\"1\"/></ofd:Fonts></ofd:Res>";
        path_ = quire_test::TempDir() + "/search.ofd";
        // Only non-fatal checks are possible in a constructor, so the steps below have to cope
        // with a failure themselves.
        EXPECT_TRUE(quire_test::WriteZip(path_, parts));
        package_.reset(quire::OpenFromFile(&context_, CA_UTF8ToWide(path_), nullptr));
        if (package_) document_ = package_->LoadDocument(0, -1);
        EXPECT_NE(document_, nullptr);
    }
    ~SearchDocument() {
        // Members are destroyed only after this body, so the package is closed explicitly while
        // the library is still initialised.
        package_.reset();
        QVUninitQuire();
    }

    IG_Document* Document() const { return document_; }
    quire_host::RecordingContext& Context() { return context_; }
    const std::string& Path() const { return path_; }

private:
    static std::string Number(float v) {
        char buffer[32];
        // Drops trailing zeros, so 4.5 is written as "4.5" and 10 as "10". Six significant digits
        // at most fit the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%g", v);
        return buffer;
    }

    // Declared before the package, which uses its address, so it is destroyed later.
    quire_host::RecordingContext context_;
    std::unique_ptr<quire::OFDPackage> package_;
    IG_Document* document_ = nullptr;
    std::string path_;
};

}  // namespace tp_test
