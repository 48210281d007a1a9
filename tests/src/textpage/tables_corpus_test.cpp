// Ruled tables of real invoices: the table infos their grids give, with the text of each
// cell held once, and every character of the page in exactly one line.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "src/model/document.h"
#include "src/model/page.h"
#include "src/textpage/tp_page.h"
#include "tests/src/model/fixtures.h"
#include "tests/support/paths.h"

namespace {

using quire::CPB_TableInfo;
using quire::CPB_TextArea;
using quire::CPB_TextPage;

class CorpusTables : public quire_test::LibraryTest {
protected:
    // name is a file of the corpus folder.
    std::unique_ptr<quire::OFDPackage> Open(const std::string& name) {
        // The qualified name is needed: this Open hides the base one, and an unqualified call
        // would call itself without end.
        return LibraryTest::Open(quire_test::CorpusDir() + "/" + name);
    }
};

// One count is carried through all tables of a page. Only cellsWithText is checked; cells goes
// into the failure message.
struct CellCount {
    int cells = 0;
    int cellsWithText = 0;
};

// Counts the plain cells and collects the areas they hold, nested tables included.
void WalkCells(const CPB_TableInfo& table, CellCount& count,
               std::vector<const CPB_TextArea*>& held) {
    for (int r = 0; r < table.GetChildCount(); ++r)
        for (int c = 0; c < table.GetChild(r)->GetChildCount(); ++c) {
            const quire::CPB_TableColumnInfo* cell = table.GetChild(r)->GetChild(c);
            // A cell with a nested table is not counted itself, only the plain cells inside it
            // are, at any depth.
            if (const CPB_TableInfo* nested = cell->GetNestedTable()) {
                WalkCells(*nested, count, held);
                continue;
            }
            ++count.cells;
            if (!cell->areas.empty()) ++count.cellsWithText;
            // The pointers are borrowed from the page's areas, so they are good only while the
            // page lives.
            held.insert(held.end(), cell->areas.begin(), cell->areas.end());
        }
}

TEST_F(CorpusTables, InvoiceGridsGiveTableInfosWhoseCellsHoldTheirTextOnce) {
    QUIRE_REQUIRE_CORPUS();
    struct Case {
        const char* file;
        int minCellsWithText;
    } cases[] = {{"converter-999.ofd", 10}, {"layout-fptpl.ofd", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Stays in scope for the whole round; the document, page and text page below are raw
        // pointers that the test never deletes.
        auto package = Open(c.file);
        ASSERT_NE(package, nullptr);
        IG_Document* document = package->LoadDocument(0, -1);
        ASSERT_NE(document, nullptr);
        auto* page = static_cast<quire::OFDPage*>(document->LoadPage(0));
        ASSERT_NE(page, nullptr);
        auto* text = static_cast<CPB_TextPage*>(page->TextPage(nullptr));
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->tableInfos.empty());

        // Filled in one pass over the page: inLines catches a character held twice, pageAreas is
        // what the cells' areas are looked up in later.
        std::set<const quire::TPCharacterData*> inLines;
        std::set<const CPB_TextArea*> pageAreas;
        for (const auto& area : text->areas) {
            pageAreas.insert(area.get());
            for (const auto& line : area->lines)
                for (const quire::TPCharacterData* ch : line->chars)
                    EXPECT_TRUE(inLines.insert(ch).second) << "a character in two lines";
        }
        // Repeats are reported above, so with none of them equal sizes mean that no character was
        // left out of the lines.
        EXPECT_EQ(inLines.size(), text->chars.size());

        CellCount count;
        // Collected over all tables before checking, so an area held by cells of two different
        // tables is caught as well as one repeated within a table.
        std::vector<const CPB_TextArea*> held;
        for (const auto& table : text->tableInfos)
            WalkCells(*table, count, held);
        std::set<const CPB_TextArea*> once;
        for (const CPB_TextArea* area : held) {
            EXPECT_TRUE(once.insert(area).second) << "an area in two cells";
            EXPECT_TRUE(pageAreas.count(area)) << "a cell area the page does not hold";
            EXPECT_EQ(area->kind, quire::TP_AREA_TABLE_CELL);
        }
        // A lower bound, not an exact count: 11 cells with text would also pass where 10 are asked
        // for.
        EXPECT_GE(count.cellsWithText, c.minCellsWithText) << count.cells << " cells";
    }
}

}  // namespace
