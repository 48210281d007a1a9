/*
 * Converts rectangles and matrices to JSON objects and back, and writes the same objects straight
 * into a QVJsonWriter. The readers collect their numbers in a local array through ReadFloats and
 * assign the output only after all were read, so a failure halfway changes nothing for the caller.
 */
#include "platform/utility/qv_json_helper.h"

#include <cmath>
#include <limits>

#include "platform/utility/qv_json_member.h"
#include "platform/utility/qv_json_writer.h"

namespace {

// The order must match the values arrays and the constructor arguments below: only the index ties
// a name to its number.
constexpr const char* kRectKeys[4] = {"Left", "Top", "Right", "Bottom"};
constexpr const char* kMatrixKeys[6] = {"A", "B", "C", "D", "E", "F"};

// Reads count float members; false when any is missing, not a number or not finite as a float.
template <size_t N>
bool ReadFloats(const QVJson& json, const char* const (&keys)[N], float (&out)[N]) {
    if (!json.IsObject()) return false;
    // GetFloat gives its fallback for every kind of bad member, and never NaN for a good one, so
    // one test covers them all; 0 would be mistaken for a real coordinate.
    const float kMissing = std::numeric_limits<float>::quiet_NaN();
    for (size_t i = 0; i < N; ++i) {
        out[i] = json.GetFloat(keys[i], kMissing);
        if (std::isnan(out[i])) return false;
    }
    return true;
}

}  // namespace

QVJson QVJsonHelper::FromRectF(const CCA_GRect& rect) {
    QVJson json;
    const float values[4] = {rect.left, rect.top, rect.right, rect.bottom};
    // Widening to double is exact: 0.1f is written as 0.10000000149011612 and reads back as the
    // same float.
    for (size_t i = 0; i < 4; ++i)
        QVJsonMember(json.Value(), kRectKeys[i]) = static_cast<double>(values[i]);
    return json;
}

bool QVJsonHelper::ToRectF(const QVJson& json, CCA_GRect& rect) {
    float v[4];
    if (!ReadFloats(json, kRectKeys, v)) return false;
    rect = CCA_GRect(v[0], v[1], v[2], v[3]);
    return true;
}

QVJson QVJsonHelper::FromMatrix(const CCA_Matrix& m) {
    QVJson json;
    const float values[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (size_t i = 0; i < 6; ++i)
        QVJsonMember(json.Value(), kMatrixKeys[i]) = static_cast<double>(values[i]);
    return json;
}

bool QVJsonHelper::ToMatrix(const QVJson& json, CCA_Matrix& matrix) {
    float v[6];
    if (!ReadFloats(json, kMatrixKeys, v)) return false;
    matrix = CCA_Matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

void QVJsonHelper::WriteRectF(QVJsonWriter& out, const CCA_GRect& rect) {
    // By name, as the tree orders them.
    out.BeginObject();
    // Writing "Left" before "Bottom" would make EndObject rewrite the members through SortMembers.
    out.Key("Bottom").Double(rect.bottom);
    out.Key("Left").Double(rect.left);
    out.Key("Right").Double(rect.right);
    out.Key("Top").Double(rect.top);
    out.EndObject();
}

void QVJsonHelper::WriteMatrix(QVJsonWriter& out, const CCA_Matrix& m) {
    out.BeginObject();
    out.Key("A").Double(m.a);
    out.Key("B").Double(m.b);
    out.Key("C").Double(m.c);
    out.Key("D").Double(m.d);
    out.Key("E").Double(m.e);
    out.Key("F").Double(m.f);
    out.EndObject();
}
