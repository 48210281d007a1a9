/*
 * Tests build small pages, lines, areas and tables by hand and check the values the text page
 * model derives from them, then the geometry, character class, UTF-16 and version helpers. Char
 * makes the records and a CharStore owns them, while a line is only handed pointers, so the store
 * has to live as long as its lines are read. Expected numbers follow from the boxes given in each
 * test, which makes changing a coordinate mean recomputing them. Tests share no fixture; the one
 * that installs a host context clears the global pointers again before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "host/context/host_context.h"
#include "quire/entry_points.h"
#include "src/process/process_state.h"
#include "src/process/text_routines.h"
#include "src/textpage/tp_area.h"
#include "src/textpage/tp_char_class.h"
#include "src/textpage/tp_geometry.h"
#include "src/textpage/tp_page.h"
#include "src/textpage/tp_table_info.h"
#include "src/textpage/tp_version.h"
#include "tests/src/textpage/tp_fixtures.h"

namespace {

using namespace quire;
using tp_test::Char;
using tp_test::CharStore;

// Serves characters and paths from plain vectors. The pointers it returns lead into those vectors,
// so they hold only until a vector grows or the provider is destroyed.
class FakeProvider : public textpage::IG_CharacterProvider {
public:
    std::vector<TPCharacterData> records;
    // Runs parallel to records and must be at least as long, because GetChar indexes it without a
    // check. A true entry makes GetChar return null although GetCharCount still counts that index.
    std::vector<bool> missing;
    std::vector<TPPathData> pathRecords;
    // Neither 0 nor -5 is a usable page size, so a test that leaves them alone sees the page fall
    // back to 210 by 297.
    float width = 0;
    float height = -5;
    int GetCharCount() override { return static_cast<int>(records.size()); }
    TPCharacterData* GetChar(int i) override {
        return missing[static_cast<size_t>(i)] ? nullptr : &records[static_cast<size_t>(i)];
    }
    int GetPathCount() override { return static_cast<int>(pathRecords.size()); }
    TPPathData* GetPath(int i) override { return &pathRecords[static_cast<size_t>(i)]; }
    float GetPageWidth() override { return width; }
    float GetPageHeight() override { return height; }
};

TEST(TextPageRecords, DefaultsAreThoseAProviderLeavesUnset) {
    TPCharacterData c;
    EXPECT_EQ(c.objectId, -1);
    EXPECT_EQ(c.weight, 400);
    EXPECT_FLOAT_EQ(c.lineWidth, 0.15f);
    EXPECT_FLOAT_EQ(c.hScale, 1.0f);
    EXPECT_TRUE(c.matrix.IsIdentity());
    TextpageParseParam p;
    EXPECT_EQ(p.reserved, 1);
    TextpageParseParam q = p;
    // A difference in reserved alone does not make two parameter sets different analyses, whereas
    // ForceCharDirection below does.
    q.reserved = 0;
    EXPECT_TRUE(p.SameAnalysis(q));
    q.ForceCharDirection = 2;
    EXPECT_FALSE(p.SameAnalysis(q));
}

// A quarter turn in either field alone makes a character vertical, with -90 counting like 270.
// Quarter turns in both fields cancel, as in 270 with 90, and 45 degrees still counts as
// horizontal.
TEST(TextPageRecords, CharacterDirectionFollowsTheAngle) {
    struct Case {
        int readDirection, rotation;
        bool vertical;
    } cases[] = {{0, 0, false},  {90, 0, true}, {270, 0, true},  {270, 90, false},
                 {45, 0, false}, {0, 90, true}, {180, 0, false}, {-90, 0, true}};
    for (const Case& k : cases) {
        TPCharacterData c;
        c.readDirection = k.readDirection;
        c.rotation = k.rotation;
        EXPECT_EQ(IsVerticalChar(c), k.vertical) << k.readDirection << " " << k.rotation;
    }
}

TEST(TextPage, CopiesProviderRecordsSkippingNullsAndDefaultsThePageSize) {
    auto provider = std::make_unique<FakeProvider>();
    for (uint32_t code : {u'a', u'b', u'c', u'd'})
        provider->records.push_back(Char(code, 0, 0, 1, 1));
    // Index 1 is null, so provider indices 0, 2 and 3 become page indices 0, 1 and 2. An index
    // into the page is therefore not an index into the provider.
    provider->missing = {false, true, false, false};
    TPPathData path;
    path.points = {{1, 2, 0x100}, {3, 4, 0x200}};
    provider->pathRecords.push_back(path);
    // The factory gets a bare pointer and the test keeps ownership of the provider; the page it
    // returns belongs to the caller.
    std::unique_ptr<CPB_TextPage> page(CreateTextPage(provider.get()));
    provider.reset();  // the page keeps nothing of the provider
    ASSERT_EQ(page->chars.size(), 3u);
    EXPECT_EQ(page->chars[0].code, u'a');
    EXPECT_EQ(page->chars[1].code, u'c');
    EXPECT_EQ(page->chars[2].code, u'd');
    ASSERT_EQ(page->paths.size(), 1u);
    EXPECT_EQ(page->paths[0].points.size(), 2u);
    EXPECT_EQ(page->pathCount, 1);
    EXPECT_FLOAT_EQ(page->GetPageWidth(), 210);
    EXPECT_FLOAT_EQ(page->GetPageHeight(), 297);
    // Building the page only copies records. Analysis is a separate step, so there are no areas
    // yet and index 0 is already out of range in the area checks below.
    EXPECT_FALSE(page->IsParsed());
    EXPECT_FLOAT_EQ(page->GetMeanCharWidth(), 1.0f);
    EXPECT_FLOAT_EQ(page->GetHitCharAdvance(), 1.0f);
    EXPECT_FLOAT_EQ(page->GetHitLineLeft(), 0);
    EXPECT_FLOAT_EQ(page->GetHitCharSpacing(), 1.0f);
    EXPECT_EQ(page->param.reserved, 1);
    EXPECT_EQ(page->GetArea(0), nullptr);
    EXPECT_EQ(page->GetAreaRect(-1), CCA_GRect());
}

TEST(TextPage, LeavesOutCharactersWithoutAFiniteBox) {
    quire_host::RecordingContext context;
    // The context has to be installed before the page is built, because the constructor writes the
    // message checked below.
    QVInitQuire(&context);
    FakeProvider provider;
    const float inf = std::numeric_limits<float>::infinity();
    // One box has a NaN left edge and another an infinite right edge, so either kind of bad
    // coordinate drops the character, leaving the first and the last.
    provider.records = {Char(u'a', 0, 0, 1, 1), Char(u'b', NAN, 0, 1, 1), Char(u'c', 0, 0, inf, 1),
                        Char(u'd', 2, 0, 3, 1)};
    provider.missing.assign(provider.records.size(), false);
    CPB_TextPage page(&provider);
    ASSERT_EQ(page.chars.size(), 2u);
    EXPECT_EQ(page.chars[0].code, u'a');
    EXPECT_EQ(page.chars[1].code, u'd');
    // The dropped characters are reported together in one message carrying their count.
    EXPECT_TRUE(context.Logged("TextPage: 2 character(s) without a finite glyph box"));
    QVUninitQuire();
    g_Logger = nullptr;  // the context is about to go
    g_ApiContext = nullptr;
}

TEST(TextPage, GetTextJoinsTheLinesInsideAndLeavesTheOutputAloneWithoutLines) {
    CPB_TextPage page;
    CharStore store;
    auto area = std::make_unique<CPB_TextArea>();
    area->AddLine(store.Line(u"abc", 10, 10));  // x 10 .. 20
    area->AddLine(store.Line(u"de", 10, 20));
    page.areas.push_back(std::move(area));

    char16_t sentinel[] = u"x";
    char16_t* out = sentinel;
    page.GetText(CCA_GRect(100, 100, 120, 120), &out);
    // An unchanged pointer shows that no buffer was handed out, so a caller must set the pointer
    // beforehand to recognise an empty result.
    EXPECT_EQ(out, sentinel);

    // The sentinel is a local array and must not be freed; from here on out holds an allocated
    // buffer that the caller releases with std::free.
    page.GetText(CCA_GRect(0, 0, 200, 200), &out);
    ASSERT_NE(out, sentinel);
    // The lines are joined with no separator between them.
    EXPECT_EQ(std::u16string(out), u"abcde");
    std::free(out);

    // Cutting through the first line keeps only its characters wholly inside.
    out = nullptr;
    // The characters span 10 to 13, 13.5 to 16.5 and 17 to 20, so a right edge of 16.9 loses the
    // third. The bottom edge of 15 keeps out the second line, which starts at 20.
    page.GetText(CCA_GRect(0, 0, 16.9f, 15), &out);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::u16string(out), u"ab");
    std::free(out);
}

TEST(TextLine, SpacingSizeAndScriptKind) {
    CharStore store;
    CPB_TextLine line;
    line.AddChar(store.Add(Char(u'a', 0, 0, 2, 2)));
    line.AddChar(store.Add(Char(u'b', 3, 0, 5, 2)));
    line.AddChar(store.Add(Char(u'c', 6, 0, 8, 2)));
    // The two gaps of 1 are divided by the three characters, not by the number of gaps.
    EXPECT_FLOAT_EQ(line.GetCharSpacing(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(line.GetCharSize(), 2.0f);
    EXPECT_EQ(line.GetRect(), CCA_GRect(0, 0, 8, 2));
    EXPECT_EQ(line.GetScriptKind(), 3);

    // Only the first character is not punctuation: the size falls back to width / count.
    CPB_TextLine punct;
    punct.AddChar(store.Add(Char(u'a', 0, 0, 2, 5)));
    punct.AddChar(store.Add(Char(u',', 2, 0, 3, 5)));
    punct.AddChar(store.Add(Char(u'.', 3, 0, 6, 5)));
    EXPECT_FLOAT_EQ(punct.GetCharSize(), 2.0f);

    CPB_TextLine single;
    single.AddChar(store.Add(Char(u'a', 1, 0, 4, 2)));
    // With no neighbour to measure a gap to, the spacing is the character's own width, 4 - 1 = 3.
    EXPECT_FLOAT_EQ(single.GetCharSpacing(), 3.0f);

    CPB_TextLine vertical;
    vertical.direction = 90;
    vertical.AddChar(store.Add(Char(0x1820, 0, 0, 2, 2)));
    vertical.AddChar(store.Add(Char(0x1821, 0, 3, 2, 5)));
    EXPECT_EQ(vertical.GetScriptKind(), 1);
    // The gap from 2 to 3 is 1, and over two characters that gives 0.5.
    EXPECT_FLOAT_EQ(vertical.GetCharSpacing(), 0.5f);  // gap along y

    CPB_TextLine empty;
    // The kind of an empty line depends on its direction alone: 2 when horizontal, 0 when
    // vertical. Spacing and size are 0 rather than a division by a count of zero.
    EXPECT_EQ(empty.GetScriptKind(), 2);
    empty.direction = 90;
    EXPECT_EQ(empty.GetScriptKind(), 0);
    EXPECT_EQ(empty.GetCharSpacing(), 0);
    EXPECT_EQ(empty.GetCharSize(), 0);
}

TEST(TextLine, SubLineClampsAndOrdersItsRange) {
    CharStore store;
    auto line = store.Line(u"abcdefg", 0, 0);
    // Both ends are inclusive and may come in either order, so 5,2 and 2,5 both give characters 2
    // to 5. A range that partly leaves 0 to 6 is clamped, as -3,1 becomes 0,1, but one wholly
    // outside gives no line instead of the nearest character.
    struct Case {
        int from, to;
        const char16_t* text;  // null: no line
    } cases[] = {{5, 2, u"cdef"}, {2, 5, u"cdef"},   {-3, 1, u"ab"},
                 {7, 9, nullptr}, {-5, -1, nullptr}, {6, 100, u"g"}};
    for (const Case& k : cases) {
        // SubLine returns a new line that the caller owns.
        std::unique_ptr<CPB_TextLine> sub(line->SubLine(k.from, k.to));
        if (!k.text) {
            EXPECT_EQ(sub, nullptr) << k.from << "," << k.to;
            continue;
        }
        ASSERT_NE(sub, nullptr) << k.from << "," << k.to;
        EXPECT_EQ(tp_test::Text(*sub), k.text);
        EXPECT_EQ(sub->kind, TP_LINE_BODY);
    }
}

TEST(TextLine, CloneKeepsKindDirectionAndUnfilteredButNotWriterState) {
    CharStore store;
    auto line = store.Line(u"ab", 0, 0);
    line->kind = TP_LINE_FOOTER;
    line->direction = 90;
    line->unfilteredChars = line->chars;
    line->formattedText = CCA_WString(u"formatted");
    line->insertedPositions.insert(1);
    auto clone = CloneTextLine(line.get());
    EXPECT_EQ(clone->kind, TP_LINE_FOOTER);
    EXPECT_EQ(clone->direction, 90u);
    EXPECT_EQ(clone->chars, line->chars);
    EXPECT_EQ(clone->unfilteredChars, line->chars);
    EXPECT_EQ(clone->rect, line->rect);
    EXPECT_EQ(tp_test::Text(*clone), u"ab");
    EXPECT_TRUE(clone->formattedText.IsEmpty());
    EXPECT_TRUE(clone->insertedPositions.empty());
    EXPECT_EQ(CloneTextLine(nullptr), nullptr);
}

TEST(TextArea, AddLineGrowsTheBoxAndKindFollowsTheFirstLine) {
    CharStore store;
    CPB_TextArea area;
    // The cast selects the raw pointer overload. A null line is accepted with true but adds
    // nothing, so the result does not tell whether the area grew.
    EXPECT_TRUE(area.AddLine(static_cast<CPB_TextLine*>(nullptr)));
    EXPECT_EQ(area.GetLineCount(), 0);
    area.AddLine(store.Line(u"ab", 10, 10));
    EXPECT_EQ(area.GetRect(), CCA_GRect(10, 10, 16.5f, 14));
    area.AddLine(store.Line(u"a", 5, 30));
    // The new line spans 5 to 8 across and 30 to 34 down, so only the left and bottom edges move.
    EXPECT_EQ(area.GetRect(), CCA_GRect(5, 10, 16.5f, 34));
    EXPECT_EQ(area.GetKind(), TP_AREA_BODY);
    area.kind = TP_AREA_TWO_COLUMN;
    EXPECT_EQ(area.GetKind(), TP_AREA_TWO_COLUMN);
    // A page number or header kind on the first line outranks the area's own kind. GetKind also
    // writes its finding back, so calling it changes the area and the two-column kind is lost.
    area.lines[0]->kind = TP_LINE_PAGE_NUMBER;
    EXPECT_EQ(area.GetKind(), TP_AREA_FOOTER);
    area.lines[0]->kind = TP_LINE_BODY;
    EXPECT_EQ(area.GetKind(), TP_AREA_FOOTER);  // the page-number kind was stored
    area.lines[0]->kind = TP_LINE_HEADER;
    EXPECT_EQ(area.GetKind(), TP_AREA_HEADER);
}

TEST(TextArea, CopyOwnsItsLinesAndRepointsParagraphs) {
    CharStore store;
    auto area = std::make_unique<CPB_TextArea>();
    area->AddLine(store.Line(u"ab", 0, 0));
    area->AddLine(store.Line(u"cd", 0, 10));
    auto paragraph = std::make_unique<CPB_TextParagraph>();
    // A paragraph only points at lines that the area owns, which is why a copied area must
    // redirect these pointers to its own lines.
    paragraph->lines = {area->GetLine(1)};
    area->paragraphs.push_back(std::move(paragraph));
    CPB_TextArea copy(*area);
    // Destroying the original first ensures that the checks below read only what the copy owns.
    area.reset();
    ASSERT_EQ(copy.GetLineCount(), 2);
    ASSERT_EQ(copy.GetParagraphCount(), 1);
    EXPECT_EQ(copy.GetParagraph(0)->GetLine(0), copy.GetLine(1));
    EXPECT_EQ(tp_test::Text(*copy.GetParagraph(0)->GetLine(0)), u"cd");
}

TEST(TextArea, LineGapIsMeasuredFromTheFirstLine) {
    CharStore store;
    CPB_TextArea three;
    three.AddLine(store.LineIn(u"a", {0, 0, 5, 5}));
    three.AddLine(store.LineIn(u"b", {0, 10, 5, 15}));
    three.AddLine(store.LineIn(u"c", {0, 20, 5, 25}));
    // The later tops, 10 and 20, lie 5 and 15 below the first line's bottom at 5, which averages
    // 10; the space between neighbours is only 5.
    EXPECT_FLOAT_EQ(GetAreaLineGap(&three), 10.0f);
    CPB_TextArea one;
    one.AddLine(store.LineIn(u"a", {0, 2, 5, 9}));
    // A single line gives its own height, 9 - 2 = 7.
    EXPECT_FLOAT_EQ(GetAreaLineGap(&one), 7.0f);
    CPB_TextArea overlapping;
    overlapping.AddLine(store.LineIn(u"a", {0, 0, 5, 5}));
    overlapping.AddLine(store.LineIn(u"b", {0, 4, 5, 9}));
    // The second top at 4 lies above the first bottom at 5, and the result is 0 rather than -1.
    EXPECT_FLOAT_EQ(GetAreaLineGap(&overlapping), 0);
    EXPECT_FLOAT_EQ(GetAreaLineGap(nullptr), 0);
}

TEST(TableInfo, AddTableChildWidensAndCopiesAreDeep) {
    CPB_TableInfo table;
    auto row = std::make_unique<CPB_TableLineInfo>();
    auto cell = std::make_unique<CPB_TableColumnInfo>();
    cell->rect = CCA_GRect(0, 0, 10, 5);
    // The row starts from its first cell's box, so adding children only has to widen it.
    row->rect = cell->rect;
    cell->nestedTable = std::make_unique<CPB_TableInfo>();
    AddTableChild(*row, std::move(cell));
    auto cell2 = std::make_unique<CPB_TableColumnInfo>();
    cell2->rect = CCA_GRect(10, 0, 30, 8);
    AddTableChild(*row, std::move(cell2));
    EXPECT_EQ(row->GetRect(), CCA_GRect(0, 0, 30, 8));
    // The row's box must be read before the row is moved into the table on the next statement.
    table.rect = row->rect;
    AddTableChild(table, std::move(row));
    EXPECT_EQ(table.GetChildCount(), 1);
    EXPECT_EQ(table.GetChild(1), nullptr);

    CPB_TableInfo copy(table);
    // Differing addresses at row and nested table level show that the copy shares neither with the
    // source.
    ASSERT_NE(copy.GetChild(0), table.GetChild(0));
    ASSERT_NE(copy.GetChild(0)->GetChild(0)->GetNestedTable(), nullptr);
    EXPECT_NE(copy.GetChild(0)->GetChild(0)->GetNestedTable(),
              table.GetChild(0)->GetChild(0)->GetNestedTable());
    EXPECT_EQ(copy.GetChild(0)->GetChild(1)->GetRect(), CCA_GRect(10, 0, 30, 8));
}

// Edges are inclusive: boxes meeting at x = 10 overlap in a strip of zero width, while a start at
// 10.01 does not. Overlap is needed on both axes, so the box starting at y = 11 fails although its
// x range lies inside.
TEST(TextPageGeometry, TouchingBoxesOverlap) {
    struct Case {
        CCA_GRect a, b;
        bool overlap;
        CCA_GRect common;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, true, {5, 5, 10, 10}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},
        {{0, 0, 10, 10}, {10.01f, 0, 20, 10}, false, {}},
        {{0, 0, 10, 10}, {2, 11, 4, 12}, false, {}},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true, {2, 2, 4, 4}},
    };
    for (const Case& k : cases) {
        // The impossible starting value shows that the output is left untouched when the boxes do
        // not overlap.
        CCA_GRect out(-1, -1, -1, -1);
        EXPECT_EQ(IntersectOverlappingRects(out, k.a, k.b), k.overlap ? 1 : 0);
        EXPECT_EQ(out, k.overlap ? k.common : CCA_GRect(-1, -1, -1, -1));
    }
}

// The mode matters for the hyphen, which is class 0 in mode 0 and class 2 in mode 1. Class 7 takes
// whatever fits no other class, and pairs such as 0x9FCB and 0x9FCC pin the exact end of a range.
TEST(CharClass, ClassifyTable) {
    struct Case {
        char16_t c;
        int mode;
        int cls;
    } cases[] = {{u'a', 0, 0},   {u'Z', 1, 0},   {u'7', 0, 1},   {u'-', 0, 0},   {u'-', 1, 2},
                 {u'.', 0, 2},   {u'(', 1, 2},   {0x3001, 0, 2}, {0x4E00, 0, 3}, {0x9FCB, 0, 3},
                 {0x9FCC, 0, 7}, {0x3400, 0, 3}, {0x4DB6, 0, 7}, {0xF900, 0, 3}, {0x0627, 0, 4},
                 {0xFE70, 0, 4}, {0xFF00, 0, 7}, {0x1820, 0, 5}, {u' ', 0, 7},   {u'%', 1, 7}};
    for (const Case& k : cases)
        EXPECT_EQ(ClassifyChar(&k.c, k.mode), k.cls) << std::hex << int(k.c) << " " << k.mode;
    EXPECT_EQ(ClassifyChar(nullptr, 0), 7);
}

TEST(CharClass, SetsHoldTheirCharacters) {
    // The sizes catch a character lost from or added to a set, but not one swapped for another.
    EXPECT_EQ(g_CjkPunctuation.size(), 31u);
    EXPECT_EQ(g_LatinSentenceChars.size(), 60u);
    EXPECT_EQ(g_DigitPageChars.size(), 14u);
    EXPECT_EQ(g_BreakPunctuation.size(), 40u);
    EXPECT_EQ(g_SeparatorChars.size(), 17u);
    EXPECT_EQ(g_PageNumberChars.size(), 19u);
    EXPECT_EQ(g_QuoteStopChars.size(), 17u);
    EXPECT_EQ(g_TextPunctuation.size(), 47u);
    EXPECT_EQ(g_SentenceEndChars.size(), 12u);
    EXPECT_EQ(g_CommaOpenChars.size(), 9u);
    EXPECT_EQ(g_OpeningChars.size(), 5u);
    EXPECT_EQ(g_AsciiLetters.size(), 52u);
    EXPECT_EQ(g_LatinSentenceChars.back(), 0xFF0E);

    TPCharacterData c;
    for (uint32_t code : {0x33u, 0x2Fu, 0x7B2Cu, 0x9875u, 0x2014u}) {
        c.code = code;
        EXPECT_TRUE(IsCharInSet(CCA_WString(std::u16string(g_PageNumberChars)), c)) << code;
    }
    c.code = u' ';
    EXPECT_FALSE(IsCharInSet(CCA_WString(std::u16string(g_PageNumberChars)), c));
    // A code point beyond the BMP is looked for as its surrogate pair.
    c.code = 0x1F600;
    EXPECT_TRUE(IsCharInSet(CCA_WString(u"a\U0001F600b"), c));
    // Half of the pair is not a match, since both units must occur in sequence.
    EXPECT_FALSE(IsCharInSet(CCA_WString(u"a\xD83D"), c));
}

TEST(CharClass, Utf16RoundTripAndLoneSurrogates) {
    const uint32_t codes[] = {u'A', 0x4E2D, 0x1F600, 0x10FFFF, 0xD800, 0x110000};
    // The last two entries are not valid characters: the lone surrogate passes through unchanged,
    // while 0x110000, one past the largest code point, becomes 0xFFFD and so does not survive the
    // round trip.
    CCA_WString text;
    AppendCodePointsUtf16(codes, 6, text);
    EXPECT_EQ(text.str(),
              std::u16string(u"A\u4E2D\U0001F600\U0010FFFF") + char16_t(0xD800) + char16_t(0xFFFD));
    std::vector<uint32_t> back;
    DecodeUtf16ToCodePoints(text.c_str(), text.GetLength(), back);
    EXPECT_EQ(back, (std::vector<uint32_t>{u'A', 0x4E2D, 0x1F600, 0x10FFFF, 0xD800, 0xFFFD}));

    AppendCodePointsUtf16(codes, 0, text);
    AppendCodePointsUtf16(codes, -1, text);
    // The length is still the 1 + 1 + 2 + 2 + 1 + 1 units of the first call, as a zero or negative
    // count appends nothing.
    EXPECT_EQ(text.GetLength(), 8);

    const char16_t loneHighAtEnd[] = {u'x', 0xD83D};
    back.clear();
    DecodeUtf16ToCodePoints(loneHighAtEnd, 2, back);
    EXPECT_EQ(back, (std::vector<uint32_t>{u'x', 0xD83D}));
    // A pair cut by the length is two lone units.
    const char16_t pair[] = {0xD83D, 0xDE00};
    back.clear();
    DecodeUtf16ToCodePoints(pair, 1, back);
    EXPECT_EQ(back, (std::vector<uint32_t>{0xD83D}));
    // A negative length and a null pointer are ignored without clearing the vector, so the entry
    // from the call above remains.
    DecodeUtf16ToCodePoints(pair, -1, back);
    DecodeUtf16ToCodePoints(nullptr, 2, back);
    EXPECT_EQ(back.size(), 1u);
}

TEST(TextPageVersion, LibraryAndEntryPointReturnTheSameText) {
    EXPECT_STREQ(GetTextPageLibraryVersion(), "5.0.23.1228.1710");
    // This compares addresses, so repeated calls must return the same stored text, whereas the
    // entry point below only has to match it in content.
    EXPECT_EQ(GetTextPageLibraryVersion(), GetTextPageLibraryVersion());
    EXPECT_STREQ(QuireTextpageVersion(), GetTextPageLibraryVersion());
}

}  // namespace
