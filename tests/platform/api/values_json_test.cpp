// The JSON forms of actions, fonts and text codes: every field comes back, and values of the
// wrong type are refused without touching what they were read into.
#include <gtest/gtest.h>

#include <memory>

#include "platform/api/g_actions.h"
#include "platform/api/g_values.h"
#include "platform/utility/qv_json.h"

namespace {

// The kind must lie in 1 to 10, because G_CreateAction gives null outside that range and the
// result is used unchecked. The chain of casts finds the concrete class and fills its fields; a
// kind that matches no branch carries just the event and the region.
std::unique_ptr<G_Action> Filled(uint32_t kind) {
    std::unique_ptr<G_Action> a = G_CreateAction(kind);
    a->event = 1;
    a->region.MoveTo(0, 0);
    a->region.LineTo(5, 5);
    if (auto* g = dynamic_cast<G_ActionGoto*>(a.get())) {
        g->dest.type = 4;
        g->dest.pageIndex = 2;
        g->dest.bottom = 7.5f;
        g->bookmark = "mark";
    } else if (auto* u = dynamic_cast<G_ActionURI*>(a.get())) {
        // The é takes more than one byte in UTF-8, so more than plain ASCII has to survive writing
        // and parsing.
        u->uri = "https://example.invalid/é";
    } else if (auto* s = dynamic_cast<G_ActionSound*>(a.get())) {
        s->resourceID = 9;
        s->volume = -3;
        s->repeat = true;
    } else if (auto* m = dynamic_cast<G_ActionMovie*>(a.get())) {
        m->operatorType = 2;
    } else if (auto* t = dynamic_cast<G_ActionGotoA*>(a.get())) {
        t->attachID = 12;
        t->newWindow = false;
    } else if (auto* c = dynamic_cast<G_ActionScript*>(a.get())) {
        c->type = "js";
        c->script = "void 0";
    } else if (auto* d = dynamic_cast<G_ActionGoTo3DView*>(a.get())) {
        d->viewName = "front";
        d->viewIndex = 4;
    } else if (auto* w = dynamic_cast<G_ActionGoToView*>(a.get())) {
        w->viewIndex = 6;
        w->viewName = "side";
    }
    return a;
}

TEST(ActionJson, EveryKindComesBackFromItsText) {
    for (uint32_t kind = 1; kind <= 10; ++kind) {
        SCOPED_TRACE(kind);
        const std::unique_ptr<G_Action> a = Filled(kind);
        const CCA_String text = a->ToJson()->ToString();
        auto parsed = QVJsonFactory::ParseJsonString(text.str());
        ASSERT_NE(parsed, nullptr);
        EXPECT_EQ(ActionTypeFromString(parsed->GetString("ActionType").c_str()),
                  static_cast<int>(kind));
        std::unique_ptr<G_Action> b = G_CreateAction(kind);
        ASSERT_TRUE(b->FromJson(*parsed));
        // The new action starts without the values set by Filled, so equal texts show that
        // FromJson restored what ToJson had written.
        EXPECT_EQ(b->ToJson()->ToString(), text);
    }
    EXPECT_EQ(G_CreateAction(0), nullptr);
    EXPECT_EQ(G_CreateAction(11), nullptr);
}

TEST(ActionJson, WrongTypesChangeNothing) {
    std::unique_ptr<G_Action> a = Filled(G_ActionKind_Goto);
    const CCA_String before = a->ToJson()->ToString();
    // Each text holds one bad member. Event fails both as a number and as the string CLICK, and
    // the bad PageIndex sits one level down, inside Dest. A Goto action suits them all because it
    // has both a dest and a bookmark.
    for (const char* bad : {R"({"Event": 3})", R"({"Event": "CLICK"})", R"({"Region": "L"})",
                            R"({"Dest": {"PageIndex": "2"}})", R"({"Bookmark": ["x"]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(a->FromJson(*QVJsonFactory::ParseJsonString(bad)));
        EXPECT_EQ(a->ToJson()->ToString(), before);
    }
}

TEST(FontAndTextCodeJson, ComeBackWholeAndRefuseWrongTypes) {
    G_Font font;
    font.fontName = "宋体";
    font.familyName = "SimSun";
    font.charset = "OFD_CHARSET_PRC";
    font.bold = font.fixedWidth = true;
    font.fontFile = "/Doc_0/Res/font_1.ttf";
    G_Font read;
    ASSERT_TRUE(read.FromJson(*QVJsonFactory::ParseJsonString(font.ToJson()->ToString().str())));
    EXPECT_EQ(read, font);
    // The font is already held here, so the next comparison would show a value changed by the
    // failed call. The number 1 does not pass for true.
    EXPECT_FALSE(read.FromJson(*QVJsonFactory::ParseJsonString(R"({"Bold": 1})")));
    EXPECT_EQ(read, font);

    G_TextCode code;
    // The string is three UTF-16 units long: the letter and a surrogate pair, which must come back
    // as a pair.
    code.text = u"a😀";
    code.xs = CCA_ArrayTemplate<float>({1.5f, 4});
    code.ys = CCA_ArrayTemplate<float>({2, 2});
    G_Transform t;
    t.codePosition = 1;
    t.glyphs = CCA_ArrayTemplate<uint32_t>({7, 8});
    code.transforms.Add(t);
    G_TextCode back;
    ASSERT_TRUE(back.FromJson(*QVJsonFactory::ParseJsonString(code.ToJson()->ToString().str())));
    EXPECT_EQ(back.text, code.text);
    EXPECT_EQ(back.xs, code.xs);
    EXPECT_EQ(back.ys, code.ys);
    EXPECT_EQ(back.transforms, code.transforms);
    for (const char* bad : {R"({"X": [1, null]})", R"({"Transforms": [{"Glyphs": [-1]}]})",
                            R"({"Transforms": [{"CodeCount": -2}]})", R"({"Text": 3})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(back.FromJson(*QVJsonFactory::ParseJsonString(bad)));
        // The first text starts its array with a valid 1, so storing elements as they are read
        // would already have changed xs from 1.5 and 4.
        EXPECT_EQ(back.xs, code.xs);
    }
}

}  // namespace
