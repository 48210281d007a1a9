// The JSON writer against jsoncpp's own: the same text for the same values (numbers, strings,
// member order), and the value it hands out reading its tree only when asked.
#include "platform/utility/qv_json_writer.h"

#include <gtest/gtest.h>
#include <json/writer.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string TreeText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string Written(double d) {
    QVJsonWriter out;
    out.Double(d);
    return out.Text();
}

// Copies the bits instead of converting the number, so a random 64-bit pattern can become a
// subnormal, a huge value, an infinity or a NaN.
double FromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

TEST(JsonWriter, NumbersAreWrittenAsTheTreeWritesThem) {
    std::vector<double> cases = {
        0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.1f, 1.0 / 3, 2.0f / 3, 1e-5, 1e-4, 0.0001f, 9.5e-5,
        123456.789f, 1e15, 1e15 + 0.5, 999999999999999.9, 1e16, 1e17, 1.5e17, 1e20, 1e21, 1e22,
        3.4e38f, 1e300, 4.9e-324, 2.2250738585072014e-308, 1e-30f, 16777217.0, 9007199254740993.0,
        0.30000000000000004, 0.99999999999999999, 9.9999999999999995, 99999999999999999.0, 5e-324,
        std::numeric_limits<double>::max(), std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(), -2.5, 1.0000000000000002, 123.456,
        // ties at the 17th digit, to even and away
        1.00000000000000005, 0.125, 2.5e-5, 1.9073486328125e-06, 8.673617379884035e-19,
        // one to four zeros after the point, then the exponent
        0.35280001163482666, 0.0123, 0.00123f, 0.000123, 0.00009999999999999999, -0.0012};
    // The seed is fixed so that a failing number turns up again on the next run with the same
    // standard library.
    std::mt19937_64 random(20270101);
    std::uniform_real_distribution<float> page(-400.0f, 400.0f);
    std::uniform_int_distribution<int> scale(-40, 40);
    for (int i = 0; i < 50000; ++i) {
        cases.push_back(page(random));  // page coordinates
        // Scales a coordinate by a power of two between 2^-40 and 2^40, which spreads the cases
        // over both plain and exponent notation.
        cases.push_back(std::ldexp(static_cast<float>(page(random)), scale(random)));
        cases.push_back(FromBits(random()));                           // any double
        cases.push_back(static_cast<float>(FromBits(random())));       // any float
        // Gives numbers with at most three decimals: 12.3456 becomes 12346 and then 12.346, a
        // double whose short decimal form is not exact in binary.
        cases.push_back(std::round(page(random) * 1000.0f) / 1000.0);  // decimals
    }
    // Shared by both checks below. It grows only on a mismatch, because && stops before the
    // increment otherwise, so at most 20 failures are printed; one is enough to fail the test.
    int shown = 0;
    for (double d : cases) {
        const std::string expected = TreeText(Json::Value(d));
        const std::string actual = Written(d);
        if (actual != expected && shown++ < 20)
            ADD_FAILURE() << std::hexfloat << d << ": " << actual << " against " << expected;
        // Read back, the tree holds the same number (NaN, which is written as null, aside).
        if (std::isnan(d)) continue;
        QVJsonWriter out;
        out.BeginArray().Double(d).EndArray();
        const QVSharedPtr<QVJson> json = out.TakeJson();
        // This refers into the tree that json owns, so json has to stay alive for as long as read
        // is used.
        const Json::Value& read = json->Value()[0];
        // The comparison with == treats 0.0 and -0.0 as equal, so the sign of a zero is checked by
        // the text comparison above and not here.
        if (!(read.isDouble() && read.asDouble() == d) && shown++ < 20)
            ADD_FAILURE() << std::hexfloat << d << " reads back as " << read;
    }
    // One writer for all of them, each twice running, with the signed zeros side by side: a
    // number written again, and the one after it, are as the tree writes them.
    Json::Value all(Json::arrayValue);
    QVJsonWriter out;
    out.BeginArray();
    for (double d : cases) {
        // For 1.5 this writes 1.5, 1.5, -0.0, 0.0. The two zeros compare equal but have different
        // texts, so a writer that recognised a repeated number by == alone would give the second
        // zero the wrong sign.
        for (double twice : {d, d, -0.0, 0.0}) {
            all.append(twice);
            out.Double(twice);
        }
    }
    out.EndArray();
    // One comparison covers more than a million numbers, so it also checks the commas and that no
    // number disturbs its neighbour.
    EXPECT_EQ(out.Text(), TreeText(all));

    for (double d :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(Written(d), TreeText(Json::Value(d)));
    // The values cover the sign, a number too large for a signed 32-bit integer, and both ends of
    // the range; INT64_MIN matters because its magnitude has no positive int64_t.
    for (int64_t n : {int64_t{0}, int64_t{-1}, int64_t{4294967295}, INT64_MIN, INT64_MAX}) {
        QVJsonWriter one;
        one.Int(n);
        EXPECT_EQ(one.Text(), TreeText(Json::Value(static_cast<Json::Int64>(n))));
    }
    QVJsonWriter one;
    // This value does not fit in int64_t. Passed through a signed path it would come out as -1.
    one.UInt(UINT64_MAX);
    EXPECT_EQ(one.Text(), TreeText(Json::Value(static_cast<Json::UInt64>(UINT64_MAX))));
}

TEST(JsonWriter, StringsAreEscapedAsTheTreeEscapesThem) {
    std::vector<std::string> cases = {"",  "plain", "\"",     "\\",       "a\"b\\c",
                                      "/", "\x7f",  "中文 😀", "\xff\xfe", std::string("a\0b", 3)};
    // Puts each of the 256 byte values before an ASCII letter. From 0x80 up that is never valid
    // UTF-8, since no continuation byte follows, so malformed input must also come out as jsoncpp
    // writes it.
    for (int c = 0; c < 256; ++c)
        cases.push_back(std::string(1, static_cast<char>(c)) + "x");
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 11, and the bytes are unrestricted, so quotes, control characters,
        // zero bytes and broken UTF-8 sequences meet in one string.
        std::string s(random() % 12, '\0');
        for (char& c : s)
            c = static_cast<char>(random() % 256);
        cases.push_back(s);
    }
    for (const std::string& s : cases) {
        QVJsonWriter out;
        out.String(s);
        // The constructor taking a begin and an end pointer keeps embedded zero bytes; one taking
        // only a C string would cut a\0b down to a.
        EXPECT_EQ(out.Text(), TreeText(Json::Value(s.data(), s.data() + s.size())));
    }
}

// jsoncpp keeps members sorted by the bytes of their names, so the keys written here as b, a, ab,
// B, the empty name and aa come out as the empty name, B, a, aa, ab, b. Nested objects are sorted
// too: k10 falls between k1 and k2.
TEST(JsonWriter, MembersComeOutInTheTreesOrderWhateverOrderTheyAreWritten) {
    QVJsonWriter out;
    out.BeginObject();
    out.Key("b").BeginArray().Int(1).BeginObject().Key("z").Int(1).Key("y").Int(2).EndObject();
    out.BeginArray().EndArray().BeginObject().EndObject().EndArray();
    out.Key("a").Bool(true);
    out.Key("ab").Null();
    out.Key("B").BeginObject().Key("x").String("1").EndObject();
    out.Key("").Double(1.5);
    out.Key("aa").BeginObject().Key("k2").Int(2).Key("k1").Int(1).Key("k10").Int(10).EndObject();
    const std::string made = "q\"\\\n\x01";  // a name made at run time is escaped
    out.Key(QVJsonName(made)).Int(3);
    out.EndObject();

    Json::Value tree(Json::objectValue);
    tree["b"].append(1);
    tree["b"][1]["z"] = 1;
    tree["b"][1]["y"] = 2;
    tree["b"].append(Json::Value(Json::arrayValue));
    tree["b"].append(Json::Value(Json::objectValue));
    tree["a"] = true;
    tree["ab"] = Json::Value();
    tree["B"]["x"] = "1";
    tree[""] = 1.5;
    tree["aa"]["k2"] = 2;
    tree["aa"]["k1"] = 1;
    tree["aa"]["k10"] = 10;
    tree[made] = 3;
    EXPECT_EQ(out.Text(), TreeText(tree));

    // Writing on after a value taken starts afresh; a value made elsewhere goes in whole.
    const QVSharedPtr<QVJson> taken = out.TakeJson();
    // Taking the value empties the writer, which is what lets the same object begin a new array on
    // the next line.
    EXPECT_EQ(out.Text(), "");
    // The first value came from a writer and the second is built from a jsoncpp tree; both must be
    // embedded with the same text.
    out.BeginArray().Json(*taken).Json(QVJson(tree)).EndArray();
    EXPECT_EQ(out.Text(), "[" + TreeText(tree) + "," + TreeText(tree) + "]");
}

TEST(JsonWriter, TheValueHandedOutReadsItsTreeWhenAskedAndForgetsTheTextWhenChanged) {
    QVJsonWriter out;
    out.BeginObject().Key("Alpha").Int(255).Key("Name").String("n\"1").Key("List");
    out.BeginArray().Double(0.5).Double(2).EndArray().EndObject();
    const QVSharedPtr<QVJson> json = out.TakeJson();
    // Name was written before List but sorts after it, and the 2 passed to Double keeps its
    // decimal point as 2.0.
    const std::string text = R"({"Alpha":255,"List":[0.5,2.0],"Name":"n\"1"})";
    EXPECT_EQ(json->ToString().str(), text);

    // Many readers at once see one tree.
    const QVJson shared = *json;
    std::vector<std::thread> readers;
    std::vector<int> seen(8, 0);
    // Each thread writes only its own element of seen, so the vector needs no lock, and the joins
    // below come before it is read. The expected 258 is Alpha's 255 plus the three members.
    for (int t = 0; t < 8; ++t)
        readers.emplace_back([&, t] { seen[t] = shared.GetInt("Alpha", 0) + shared.Size(); });
    for (std::thread& r : readers)
        r.join();
    EXPECT_EQ(seen, std::vector<int>(8, 258));

    EXPECT_TRUE(json->IsObject());
    EXPECT_EQ(json->GetString("Name"), CCA_String("n\"1"));
    EXPECT_EQ(json->GetArray("List")->At(1)->AsDouble(0), 2.0);
    EXPECT_EQ(*json, *QVJsonFactory::ParseJsonString(text));
    QVJson copy = *json;
    EXPECT_EQ(copy.ToString().str(), text);

    // From here on the text taken from the writer is out of date for json, while copy, made
    // earlier, must still give it.
    json->SetInt("Alpha", 1);
    EXPECT_EQ(json->ToString().str(), R"({"Alpha":1,"List":[0.5,2.0],"Name":"n\"1"})");
    EXPECT_EQ(copy.ToString().str(), text);  // copies are values of their own
    // This changes the tree through the reference from Value() and not through a setter, and
    // ToString() must still show the new name.
    copy.Value()["Name"] = "m";
    EXPECT_EQ(copy.ToString().str(), R"({"Alpha":255,"List":[0.5,2.0],"Name":"m"})");
    QVJson moved = std::move(copy);
    EXPECT_EQ(moved.GetString("Name"), CCA_String("m"));
}

}  // namespace
