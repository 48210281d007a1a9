/*
 * Exercises the JSON value class from parsing through typed reading, building and serialising to
 * refusal. Text goes through the factory, which gives null on malformed input, and the getters
 * then return the caller's fallback when a member is missing or has the wrong type. The fixture
 * starts the library with a recording context before each test and shuts it down afterwards, which
 * lets the malformed-text test look for the log line. One options text is shared by the two
 * reading tests.
 */
#include "platform/utility/qv_json.h"

#include <gtest/gtest.h>

#include <string>

#include "host/context/host_context.h"
#include "quire/entry_points.h"

namespace {

class JsonTest : public testing::Test {
protected:
    // The library is handed the address of context_. TearDown runs before the fixture's members
    // are destroyed, so the context is still there at shutdown.
    void SetUp() override { QVInitQuire(&context_); }
    void TearDown() override { QVUninitQuire(); }
    quire_host::RecordingContext context_;
};

// Big is 2^32 - 1, which fits an unsigned int but not a signed one, and Huge fits a double but not
// a float, whose largest value is about 3.4e38.
const char kOptions[] = R"({
    "LayerIndex": 2, "Big": 4294967295, "Negative": -3, "Ratio": 1.5, "Whole": 4.0,
    "Huge": 1e300, "Name": "宋体", "Flag": true, "Nothing": null,
    "WMInfo": {"WMCode": "c1", "Password": ""}, "List": [1, "two", 3.5]
})";

TEST_F(JsonTest, TypedGettersReadTheirOwnTypeAndFallBackOnEverythingElse) {
    const QVSharedPtr<const QVJson> json = QVJsonFactory::ParseJsonString(kOptions);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->GetInt("LayerIndex", 0), 2);
    EXPECT_EQ(json->GetInt("Whole", 0), 4);  // an integral number counts as an integer
    // 1.5 isn't rounded or cut to an integer; the fallback is returned.
    EXPECT_EQ(json->GetInt("Ratio", 7), 7);
    EXPECT_EQ(json->GetInt("Big", 7), 7);  // out of int range
    EXPECT_EQ(json->GetUInt("Big", 0), 4294967295u);
    EXPECT_EQ(json->GetUInt("Negative", 9), 9u);
    EXPECT_EQ(json->GetInt64("Big", 0), 4294967295);
    EXPECT_DOUBLE_EQ(json->GetDouble("Ratio", 0), 1.5);
    EXPECT_DOUBLE_EQ(json->GetDouble("LayerIndex", 0), 2.0);
    EXPECT_FLOAT_EQ(json->GetFloat("Ratio", 0), 1.5f);
    EXPECT_FLOAT_EQ(json->GetFloat("Huge", -1), -1);  // beyond float
    EXPECT_EQ(json->GetString("Name"), "宋体");
    EXPECT_TRUE(json->GetBool("Flag", false));

    // Wrong types, null members and missing keys all give the fallback; nothing throws.
    for (const char* key : {"Name", "Flag", "Nothing", "WMInfo", "List", "Missing"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(json->GetInt(key, -5), -5);
        EXPECT_EQ(json->GetUInt(key, 5), 5u);
        EXPECT_DOUBLE_EQ(json->GetDouble(key, 0.25), 0.25);
    }
    for (const char* key : {"LayerIndex", "Flag", "Nothing", "WMInfo", "Missing"})
        EXPECT_EQ(json->GetString(key, "dflt"), "dflt") << key;
    for (const char* key : {"LayerIndex", "Name", "Nothing", "List", "Missing"})
        EXPECT_TRUE(json->GetBool(key, true)) << key;

    // HasKey is how a null member can be told from a missing one, since the getters give the
    // fallback for both.
    EXPECT_TRUE(json->HasKey("Nothing"));
    EXPECT_FALSE(json->HasKey("Missing"));
}

TEST_F(JsonTest, MemberObjectsAndArrays) {
    const QVSharedPtr<const QVJson> json = QVJsonFactory::ParseJsonString(kOptions);
    ASSERT_NE(json, nullptr);
    const QVSharedPtr<const QVJson> wm = json->GetObject("WMInfo");
    ASSERT_NE(wm, nullptr);
    EXPECT_EQ(wm->GetString("WMCode"), "c1");
    EXPECT_EQ(json->GetObject("List"), nullptr);
    EXPECT_EQ(json->GetObject("Name"), nullptr);
    EXPECT_EQ(json->GetObject("Missing"), nullptr);
    EXPECT_EQ(json->GetArray("WMInfo"), nullptr);

    const QVSharedPtr<const QVJson> list = json->GetArray("List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(list->At(0)->AsInt(0), 1);
    EXPECT_EQ(list->At(1)->AsString(), "two");
    EXPECT_EQ(list->At(1)->AsInt(-1), -1);
    EXPECT_FLOAT_EQ(list->At(2)->AsFloat(0), 3.5f);
    // An index outside 0 to 2 gives null, on either side.
    EXPECT_EQ(list->At(3), nullptr);
    EXPECT_EQ(list->At(-1), nullptr);
    EXPECT_EQ(list->GetInt("x", 4), 4);  // member getters on an array just fall back
    EXPECT_EQ(wm->At(0), nullptr);

    // Counts the top-level members only; those inside WMInfo aren't included.
    EXPECT_EQ(json->Keys().size(), 11u);
    // Keys come back sorted: the text has WMCode first.
    EXPECT_EQ(wm->Keys(), (std::vector<CCA_String>{"Password", "WMCode"}));
}

TEST_F(JsonTest, SettersBuildObjectsThatReadBackAndSerialise) {
    QVSharedPtr<QVJson> json = QVJsonFactory::ParseJsonString("{}");
    ASSERT_NE(json, nullptr);
    EXPECT_TRUE(json->SetInt("Index", -4));
    EXPECT_TRUE(json->SetUInt("ID", 4000000000u));
    EXPECT_TRUE(json->SetDouble("Size", 10.5));
    // JSON has no infinity, so the setter succeeds but stores null, and the getter later gives its
    // fallback.
    EXPECT_TRUE(json->SetDouble("Bad", std::numeric_limits<double>::infinity()));
    // The explicit length of 3 keeps the zero byte, which would otherwise end the string after the
    // a.
    EXPECT_TRUE(json->SetString("Text", std::string_view("a\0b", 3)));
    EXPECT_TRUE(json->SetBool("On", true));
    QVJson list = QVJson::MakeArray();
    EXPECT_TRUE(list.Append(QVJson::MakeString("中")));
    EXPECT_TRUE(list.Append(QVJson::MakeInt(1)));
    EXPECT_TRUE(json->SetValue("List", list));

    EXPECT_EQ(json->GetInt("Index", 0), -4);
    EXPECT_EQ(json->GetUInt("ID", 0), 4000000000u);
    EXPECT_EQ(json->GetDouble("Bad", 1), 1);  // stored as null
    EXPECT_EQ(json->GetString("Text").size(), 3u);
    // Members are written in sorted order, not in the order they were set. The zero byte is
    // escaped, while Chinese text stays as it is.
    EXPECT_EQ(json->ToString(),
              R"({"Bad":null,"ID":4000000000,"Index":-4,"List":["中",1],"On":true,"Size":10.5,)"
              R"("Text":"a\u0000b"})");
    const QVSharedPtr<QVJson> again = QVJsonFactory::ParseJsonString(json->ToString().view());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(*again, *json);

    EXPECT_TRUE(json->RemoveKey("Bad"));
    EXPECT_FALSE(json->RemoveKey("Bad"));
    QVJson scalar = QVJson::MakeInt(3);
    // Setters need an object and Append needs an array. On another kind they return false and
    // leave the value unchanged.
    EXPECT_FALSE(scalar.SetInt("x", 1));
    EXPECT_FALSE(scalar.Append(QVJson()));
    EXPECT_FALSE(list.SetBool("x", true));
    EXPECT_EQ(scalar.AsInt(0), 3);
}

TEST_F(JsonTest, MalformedTextGivesNullAndALogLine) {
    // Strict JSON is required: comments, single quotes, trailing commas and repeated keys are
    // refused, and so is a bare scalar at the top level.
    const char* bad[] = {
        "",
        "{",
        "{\"a\":}",
        "{\"a\":1,}",
        "{\"a\":1} x",
        "{'a':1}",
        "// c\n{}",
        "{\"a\":NaN}",
        "[Infinity]",
        "{\"a\":1,\"a\":2}",
        "\"scalar\"",
        "{\"a\":\"\\ud800\"",
        "nul",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Clears the earlier lines, so the one found below belongs to this text.
        context_.Clear();
        EXPECT_EQ(QVJsonFactory::ParseJsonString(text), nullptr);
        EXPECT_TRUE(context_.Logged("QVJsonFactory::ParseJsonString")) << text;
    }
    EXPECT_EQ(QVJsonFactory::ParseJsonString(static_cast<const char*>(nullptr)), nullptr);
    // The view includes the zero byte after the braces, which counts as trailing data.
    EXPECT_EQ(QVJsonFactory::ParseJsonString(std::string_view("{}\0", 3)), nullptr);
}

TEST_F(JsonTest, NestingIsDepthLimited) {
    const int limit = QVJsonFactory::kMaxDepth;
    // Builds an array nested to the given depth. The checks use one level below and one above the
    // limit and leave the limit itself open.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NE(QVJsonFactory::ParseJsonString(nested(limit - 1)), nullptr);
    EXPECT_EQ(QVJsonFactory::ParseJsonString(nested(limit + 1)), nullptr);
    // Text this deep must also come back as null, not exhaust the stack.
    EXPECT_EQ(QVJsonFactory::ParseJsonString(nested(100000)), nullptr);
}

TEST_F(JsonTest, ANullOptionsPointerReadsAsTheEmptyObject) {
    QVSharedPtr<const QVJson> none;
    EXPECT_EQ(QVJsonRef(none).GetInt("LayerIndex", 3), 3);
    const QVSharedPtr<const QVJson> empty = QVJsonFactory::OrEmpty(none);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->IsObject());
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_EQ(empty->ToString(), "{}");
    const QVSharedPtr<const QVJson> given = QVJsonFactory::CreateObject();
    // OrEmpty replaces only a null pointer; a given object is handed back.
    EXPECT_EQ(QVJsonFactory::OrEmpty(given), given);
    EXPECT_TRUE(QVJsonFactory::CreateArray()->IsArray());
}

}  // namespace
