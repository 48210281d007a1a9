#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ofd/ofd_common_data.h"

// A page entry's location is held in the entry when short and in a block of its own when not:
// each is given back whole whichever it replaces, its own location included.
TEST(PageNode, LocationsOfEveryLengthReplaceEachOtherWhole) {
    const std::vector<std::string> locs = {
        "",
        "P",
        "Pages/Page_0/Content.xml",
        std::string(31, 'a'),  // the most the entry holds itself
        std::string(32, 'b'),  // the least it does not
        "/Doc_0/Pages/Page_123456/Content_of_a_long_name.xml",
        std::string(300, 'c'),
    };
    for (const std::string& before : locs)
        for (const std::string& after : locs) {
            SCOPED_TRACE(before.size());
            SCOPED_TRACE(after.size());
            COFD_PageNode node;
            node.SetBaseLoc(before);
            EXPECT_EQ(node.GetBaseLoc(), before);
            node.SetBaseLoc(after);
            EXPECT_EQ(node.GetBaseLoc(), after);
            node.SetBaseLoc(node.GetBaseLoc());
            EXPECT_EQ(node.GetBaseLoc(), after);
            if (after.empty()) continue;
            node.SetBaseLoc(node.GetBaseLoc().substr(1));  // a part of its own
            EXPECT_EQ(node.GetBaseLoc(), after.substr(1));
        }
}
