#include "platform/ofd/ofd_number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// One number token, no surrounding space. from_chars already refuses a leading '+', hex and
// most garbage, but it reads "inf" and "nan", which no part may carry.
bool ParseToken(std::string_view t, double& out) {
    if (t.empty()) return false;
    if (t[0] == '+') {
        t.remove_prefix(1);
        if (t.empty() || t[0] == '-' || t[0] == '+') return false;
    }
    const char* first = t.data();
    const char* last = first + t.size();
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ToFloat(double v, float& out) {
    // Values up to half a float step above FLT_MAX round to it (the shortest text of FLT_MAX
    // reads back as such a double); anything larger would become infinity.
    constexpr double kRoundsToMax = 3.4028235677973366e38;
    const double a = std::fabs(v);
    if (a >= kRoundsToMax) return false;
    if (a > static_cast<double>(FLT_MAX)) v = v < 0 ? -FLT_MAX : FLT_MAX;
    out = static_cast<float>(v);
    return true;
}

template <typename Fn>
bool ForEachToken(std::string_view s, Fn&& fn) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        while (i < n && OFD_IsXmlSpace(s[i]))
            ++i;
        if (i == n) break;
        size_t j = i;
        while (j < n && !OFD_IsXmlSpace(s[j]))
            ++j;
        if (!fn(s.substr(i, j - i))) return false;
        i = j;
    }
    return true;
}

// Parses exactly `count` numbers into `values`.
bool ParseFixed(std::string_view text, double* values, size_t count) {
    size_t got = 0;
    const bool ok = ForEachToken(text, [&](std::string_view t) {
        if (got == count) return false;
        return ParseToken(t, values[got++]);
    });
    return ok && got == count;
}

template <typename T>
void AppendShortest(std::string& out, T value) {
    if (!std::isfinite(value) || value == 0) {
        out += '0';
        return;
    }
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    out.append(buf, ptr);
}

}  // namespace

bool OFD_ParseDouble(std::string_view text, double& out) {
    return ParseToken(OFD_TrimXmlSpace(text), out);
}

bool OFD_ParseFloat(std::string_view text, float& out) {
    double v = 0;
    return ParseToken(OFD_TrimXmlSpace(text), v) && ToFloat(v, out);
}

bool OFD_ParseInt(std::string_view text, int32_t& out) {
    std::string_view t = OFD_TrimXmlSpace(text);
    if (!t.empty() && t[0] == '+') {
        t.remove_prefix(1);
        if (t.empty() || t[0] == '-') return false;
    }
    if (t.empty()) return false;
    int32_t v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    out = v;
    return true;
}

bool OFD_ParseUInt(std::string_view text, uint32_t& out) {
    std::string_view t = OFD_TrimXmlSpace(text);
    if (t.empty() || t[0] < '0' || t[0] > '9') return false;
    uint32_t v = 0;
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v, 10);
    if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    out = v;
    return true;
}

bool OFD_ParseBool(std::string_view text, bool& out) {
    const std::string_view t = OFD_TrimXmlSpace(text);
    if (t == "true" || t == "1") {
        out = true;
        return true;
    }
    if (t == "false" || t == "0") {
        out = false;
        return true;
    }
    return false;
}

std::string_view OFD_TrimXmlSpace(std::string_view s) {
    while (!s.empty() && OFD_IsXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && OFD_IsXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> OFD_SplitXmlTokens(std::string_view text) {
    std::vector<std::string_view> out;
    ForEachToken(text, [&](std::string_view t) {
        out.push_back(t);
        return true;
    });
    return out;
}

bool OFD_ParseNumberList(std::string_view text, std::vector<float>& out) {
    std::vector<float> values;
    const bool ok = ForEachToken(text, [&](std::string_view t) {
        double d = 0;
        float f = 0;
        if (!ParseToken(t, d) || !ToFloat(d, f)) return false;
        values.push_back(f);
        return true;
    });
    if (!ok) return false;
    out = std::move(values);
    return true;
}

bool OFD_ParseNumberList(std::string_view text, std::vector<double>& out) {
    std::vector<double> values;
    const bool ok = ForEachToken(text, [&](std::string_view t) {
        double d = 0;
        if (!ParseToken(t, d)) return false;
        values.push_back(d);
        return true;
    });
    if (!ok) return false;
    out = std::move(values);
    return true;
}

bool OFD_ParsePos(std::string_view text, CCA_GPoint& out) {
    double v[2];
    float f[2];
    if (!ParseFixed(text, v, 2) || !ToFloat(v[0], f[0]) || !ToFloat(v[1], f[1])) return false;
    out = {f[0], f[1]};
    return true;
}

bool OFD_ParseBox(std::string_view text, CCA_GRect& out) {
    double v[4];
    if (!ParseFixed(text, v, 4)) return false;
    for (double d : v) {
        if (std::fabs(d) > OFD_kMaxBoxExtent) return false;
    }
    if (v[2] < 0 || v[3] < 0) return false;
    out = CCA_GRect::FromXYWH(static_cast<float>(v[0]), static_cast<float>(v[1]),
                              static_cast<float>(v[2]), static_cast<float>(v[3]));
    return true;
}

bool OFD_ParseMatrix(std::string_view text, CCA_Matrix& out) {
    double v[6];
    float f[6];
    if (!ParseFixed(text, v, 6)) return false;
    for (int i = 0; i < 6; ++i) {
        if (!ToFloat(v[i], f[i])) return false;
    }
    out = {f[0], f[1], f[2], f[3], f[4], f[5]};
    return true;
}

void OFD_AppendNumber(std::string& out, double value) {
    AppendShortest(out, value);
}
void OFD_AppendNumber(std::string& out, float value) {
    AppendShortest(out, value);
}

std::string OFD_FormatNumber(double value) {
    std::string s;
    AppendShortest(s, value);
    return s;
}

std::string OFD_FormatNumber(float value) {
    std::string s;
    AppendShortest(s, value);
    return s;
}

std::string OFD_FormatNumberList(const std::vector<float>& values) {
    std::string s;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) s += ' ';
        AppendShortest(s, values[i]);
    }
    return s;
}

std::string OFD_FormatPos(const CCA_GPoint& p) {
    std::string s;
    AppendShortest(s, p.x);
    s += ' ';
    AppendShortest(s, p.y);
    return s;
}

namespace {

// The shortest text of a size w such that origin + w, in float as OFD_ParseBox computes it,
// gives back `end`: a box read as "123.456 0 0.353 1" is written the same way, not as
// "0.35299683" (the float difference of its edges).
void AppendSize(std::string& out, float origin, float end) {
    const double exact = static_cast<double>(end) - static_cast<double>(origin);
    if (!std::isfinite(exact) || exact <= 0) {
        AppendShortest(out, exact > 0 ? static_cast<float>(exact) : 0.0f);
        return;
    }
    // Fewest decimal places first; plain arithmetic, the text is made once at the end.
    double scale = 1;
    for (int places = 0; places <= 9; ++places, scale *= 10) {
        const double candidate = std::round(exact * scale) / scale;
        if (candidate <= 0 || candidate > static_cast<double>(FLT_MAX)) continue;
        const float w = static_cast<float>(candidate);
        if (origin + w == end) {
            AppendShortest(out, w);
            return;
        }
    }
    AppendShortest(out, static_cast<float>(exact));
}

}  // namespace

std::string OFD_FormatBox(const CCA_GRect& r) {
    std::string s;
    AppendShortest(s, r.left);
    s += ' ';
    AppendShortest(s, r.top);
    s += ' ';
    AppendSize(s, r.left, r.right);
    s += ' ';
    AppendSize(s, r.top, r.bottom);
    return s;
}

std::string OFD_FormatMatrix(const CCA_Matrix& m) {
    std::string s;
    const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    for (int i = 0; i < 6; ++i) {
        if (i) s += ' ';
        AppendShortest(s, v[i]);
    }
    return s;
}
