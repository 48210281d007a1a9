/*
 * Pins down how locations written inside a document become full paths, how full paths become
 * relative or entry names again, and how the folder part is cut off. A resolved location starts at
 * the root, uses forward slashes alone and has no empty, "." or ".." segments left. An empty
 * result stands for a refusal, so callers have to test for it before using the string.
 */
#include <gtest/gtest.h>

#include "platform/base/ca_location.h"

namespace {

// The folder keeps its final slash, so a file name can be appended directly; without any separator
// it is empty, not the root.
TEST(LocationTest, FolderOfALocation) {
    EXPECT_EQ(OFD_GetFileDir("/Doc_0/Forms/Forms.xml"), "/Doc_0/Forms/");
    EXPECT_EQ(OFD_GetFileDir("Doc_0\\Document.xml"), "Doc_0/");
    EXPECT_EQ(OFD_GetFileDir("/OFD.xml"), "/");
    EXPECT_EQ(OFD_GetFileDir("Document.xml"), "");
    EXPECT_EQ(OFD_GetFileDir(CCA_WString(u"/Doc_0/中文/a.xml")), CCA_WString(u"/Doc_0/中文/"));
}

struct ResolveCase {
    const char* dir;
    const char* location;
    const char* full;  // empty: refused
};

// Each ".." drops one segment: from "/Doc_0/Pages/Page_0/", two of them leave "/Doc_0/". One with
// nothing left to drop refuses the whole location, whether it came from the base or the location.
TEST(LocationTest, ResolvesAgainstTheBaseAndNeverAboveTheRoot) {
    const ResolveCase cases[] = {
        {"/Doc_0/", "Pages/Page_0/Content.xml", "/Doc_0/Pages/Page_0/Content.xml"},
        {"Doc_0/", "Pages/Page_0/Content.xml", "/Doc_0/Pages/Page_0/Content.xml"},
        {"/Doc_0/Forms/", "../Res/a.png", "/Doc_0/Res/a.png"},
        {"/Doc_0/Pages/Page_0/", "./../../Res/./img.png", "/Doc_0/Res/img.png"},
        {"/Doc_0/", "/Doc_0/Res/a.png", "/Doc_0/Res/a.png"},  // absolute: from the root
        {"/Doc_0/", "\\Doc_0\\Res\\a.png", "/Doc_0/Res/a.png"},
        {"/Doc_0/Res", "image_1.png", "/Doc_0/Res/image_1.png"},  // a BaseLoc without "/"
        {"", "OFD.xml", "/OFD.xml"},
        {"/Doc_0//Res/", "a//b.png", "/Doc_0/Res/a/b.png"},
        {"/Doc_0/", "../OFD.xml", "/OFD.xml"},
        {"/Doc_0/", "../../etc/passwd", ""},
        {"/", "..", ""},
        {"/Doc_0/../../", "a.xml", ""},  // a base that climbs
        {"/Doc_0/", "/../x", ""},
        {"/Doc_0/", "", ""},
        {"/Doc_0/", ".", "/Doc_0"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.location);
        EXPECT_EQ(OFD_LocRelativeToFull(c.dir, c.location), c.full);
    }
    EXPECT_EQ(OFD_LocRelativeToFull(CCA_WString(u"/Doc_0/Res/"), CCA_WString(u"中文目录/数据.txt")),
              CCA_WString(u"/Doc_0/Res/中文目录/数据.txt"));
}

TEST(LocationTest, MakesRelativeLocationsAndEntryNames) {
    EXPECT_EQ(OFD_LocFullToRelative("/Doc_0/Forms/Form_1.xml", "/Doc_0/Forms/"), "Form_1.xml");
    EXPECT_EQ(OFD_LocFullToRelative("/Doc_0/Res/a.png", "/Doc_0/"), "Res/a.png");
    // Not below the folder: the full location is written, which every reader resolves.
    EXPECT_EQ(OFD_LocFullToRelative("/Doc_1/Res/a.png", "/Doc_0/"), "/Doc_1/Res/a.png");
    // The folder's own name without its slash does not count as below it.
    EXPECT_EQ(OFD_LocFullToRelative("/Doc_0", "/Doc_0/"), "/Doc_0");
    // Whichever form is chosen, relative or full, resolving it against the same folder must
    // restore the original.
    for (const char* dir : {"/Doc_0/Forms/", "/Doc_0/", "/"}) {
        const CCA_String full = "/Doc_0/Forms/Form_1.xml";
        EXPECT_EQ(OFD_LocRelativeToFull(dir, OFD_LocFullToRelative(full, dir)), full) << dir;
    }
    EXPECT_EQ(OFD_LocToEntryName("/Doc_0/Res/a.png"), "Doc_0/Res/a.png");
    EXPECT_EQ(OFD_LocToEntryName("Doc_0\\Res\\a.png"), "Doc_0/Res/a.png");
    EXPECT_EQ(OFD_LocToEntryName("/../a.png"), "");
}

}  // namespace
