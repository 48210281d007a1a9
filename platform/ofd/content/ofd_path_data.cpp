/*
 * Converts between abbreviated path text and CCA_Path. The parser splits the text with Scanner,
 * lets the current command repeat for further numbers, and builds a local path that reaches the
 * caller only if the whole text is valid. Arcs become cubic curves through OFD_AppendArc, so the
 * formatter needs only moves, lines, curves and closes, and a parsed arc is written back as B
 * commands. Coordinates are absolute throughout.
 */
#include "platform/ofd/content/ofd_path_data.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/ofd/ofd_number.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Held as a double so that values can be tested before they are narrowed; converting a double
// beyond the range of float is undefined.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// A comma counts as plain white space, so "1,,2" reads as two numbers.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}
bool IsCommandLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}
    void Skip() {
        while (pos_ < s_.size() && IsSeparator(s_[pos_]))
            ++pos_;
    }
    bool AtEnd() {
        Skip();
        return pos_ >= s_.size();
    }
    // The next item is a command letter (not the exponent of a number: numbers are read
    // whole by from_chars).
    bool AtCommand() {
        Skip();
        return pos_ < s_.size() && IsCommandLetter(s_[pos_]);
    }
    // Has no bounds check: call it only after AtCommand() has returned true, which also skips the
    // separators.
    char TakeCommand() { return s_[pos_++]; }
    bool Number(float& out) {
        Skip();
        if (pos_ >= s_.size()) return false;
        const char* first = s_.data() + pos_;
        const char* last = s_.data() + s_.size();
        // from_chars does not accept a leading plus sign.
        if (*first == '+') ++first;
        if (first < last && (*first == 'i' || *first == 'I' || *first == 'n' || *first == 'N'))
            return false;  // from_chars reads "inf" and "nan"
        // Read as a double so that a value too large for a float is refused here. "-inf" passes
        // the letter test above and is stopped by isfinite.
        double v = 0;
        const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
        if (ec != std::errc() || ptr == first || !std::isfinite(v) || std::fabs(v) > kFloatMax)
            return false;
        // Moved before the check below, so an error offset points behind the digits: "1.5.3" fails
        // at offset 3. "1-2" fails too, as a minus sign does not separate numbers.
        pos_ = static_cast<size_t>(ptr - s_.data());
        // A number must end at a separator, a command or the end ("1.5.3" is garbage).
        if (pos_ < s_.size() && !IsSeparator(s_[pos_]) && !IsCommandLetter(s_[pos_])) return false;
        out = static_cast<float>(v);
        return true;
    }
    // A flag of an arc: 0 or 1, written as a number.
    bool Flag(bool& out) {
        float f = 0;
        // Flags need separators as other numbers do: "01" is the single number 1, not two flags.
        if (!Number(f) || (f != 0 && f != 1)) return false;
        out = f != 0;
        return true;
    }
    size_t Position() const { return pos_; }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

// Returns 0 for a close and -1 for an unknown letter. Lower-case letters are unknown, so there are
// no relative commands.
int ArgCount(char cmd) {
    switch (cmd) {
        case 'S':
        case 'M':
        case 'L':
            return 2;
        case 'Q':
            return 4;
        case 'B':
            return 6;
        case 'A':
            return 7;
        case 'C':
        case 'Z':
            return 0;
        default:
            return -1;
    }
}

}  // namespace

void OFD_AppendArc(CCA_Path& path, float rxIn, float ryIn, float rotationDegrees, bool largeArc,
                   bool sweep, float x, float y) {
    // Without a current point the arc starts at the origin, as a figure must start somewhere.
    if (path.IsEmpty()) path.MoveTo(0, 0);
    const CCA_GPoint p0 = path.CurrentPoint();
    const double x1 = p0.x, y1 = p0.y, x2 = x, y2 = y;
    // With equal end points the ellipse is not determined, so no curve is added.
    if (x1 == x2 && y1 == y2) return;
    double rx = std::fabs(rxIn), ry = std::fabs(ryIn);
    // A flat ellipse is drawn as a line; the divisions below need both radii above 0.
    if (rx == 0 || ry == 0) {
        path.LineTo(x, y);
        return;
    }
    const double phi = std::fmod(rotationDegrees, 360.0) * kPi / 180.0;
    const double cphi = std::cos(phi), sphi = std::sin(phi);
    // Endpoint to centre parametrisation (SVG implementation notes, F.6.5 and F.6.6).
    const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
    // Half the chord, turned into the axes of the ellipse with the chord's midpoint as origin.
    const double x1p = cphi * dx + sphi * dy;
    const double y1p = -sphi * dx + cphi * dy;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // The radii are too small to span the chord and grow in proportion until they just do. From
    // (0,0) to (10,0) with radii of 2, lambda is 25/4 = 6.25, the factor is 2.5 and both radii
    // become 5.
    if (lambda > 1) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After scaling, num is about 0 and rounding can make it negative; the test keeps sqrt from
    // giving NaN and puts the centre on the chord's midpoint.
    double coef = den > 0 && num > 0 ? std::sqrt(num / den) : 0;
    // Two centres fit, and the flags choose one. From (0,0) to (10,10) with radii of 10, small and
    // swept, coef is +1 and the centre is (0,10); with both flags equal it would be (10,0).
    if (largeArc == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cphi * cxp - sphi * cyp + (x1 + x2) / 2;
    const double cy = sphi * cxp + cphi * cyp + (y1 + y2) / 2;
    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1, 0, ux, uy);
    double delta = angle(ux, uy, vx, vy);
    // atan2 gives the short way round, in -180..180 degrees. The sweep flag fixes the sign: 90
    // degrees without sweep becomes -270.
    if (!sweep && delta > 0) delta -= 2 * kPi;
    if (sweep && delta < 0) delta += 2 * kPi;
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        path.LineTo(x, y);
        return;
    }
    // At most a quarter turn per curve. delta stays within a full turn, so four slots in curves
    // are enough. The 1e-9 keeps an exact quarter from being split in two by rounding.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
    const double step = delta / segments;
    // Length of the control arms relative to the derivative, about 0.5523 for a quarter turn. It
    // is negative for a negative step, which turns the arms the right way.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double t, double& px, double& py) {
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        px = cphi * ex - sphi * ey + cx;
        py = sphi * ex + cphi * ey + cy;
    };
    const auto deriv = [&](double t, double& px, double& py) {
        const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
        px = cphi * ex - sphi * ey;
        py = sphi * ex + cphi * ey;
    };
    // Huge radii put control points beyond what a float holds: then the arc is drawn as a
    // line, as for any arc that cannot be computed, rather than with infinite points.
    std::array<std::array<double, 6>, 4> curves;
    double t = theta1;
    // All curves are computed before any is added, so the fallback to a line never leaves half an
    // arc in the path.
    for (int i = 0; i < segments; ++i) {
        const double t2 = t + step;
        double ax, ay, bx, by, dax, day, dbx, dby;
        point(t, ax, ay);
        point(t2, bx, by);
        deriv(t, dax, day);
        deriv(t2, dbx, dby);
        // The last curve ends on the exact target rather than on a rounded one, so the next
        // segment starts where the text says.
        if (i == segments - 1) {
            bx = x2;
            by = y2;
        }
        curves[i] = {ax + k * dax, ay + k * day, bx - k * dbx, by - k * dby, bx, by};
        for (const double v : curves[i])
            if (!(std::fabs(v) <= kFloatMax)) {
                path.LineTo(x, y);
                return;
            }
        t = t2;
    }
    for (int i = 0; i < segments; ++i) {
        const auto& c = curves[i];
        path.BezierTo(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                      static_cast<float>(c[3]), static_cast<float>(c[4]), static_cast<float>(c[5]));
    }
}

// On failure `out` is empty, never partly filled, and `error`, if given, holds the reason. Empty
// text is valid and gives an empty path.
bool OFD_ParseAbbreviatedData(std::string_view text, CCA_Path& out, std::string* error) {
    out.Clear();
    CCA_Path path;
    Scanner sc(text);
    char cmd = 0;
    const auto fail = [&](const std::string& what) {
        if (error) *error = what + " at offset " + std::to_string(sc.Position());
        return false;
    };
    // cmd outlives each round, so "L 1 1 2 2" draws two lines from one letter.
    while (!sc.AtEnd()) {
        if (sc.AtCommand()) {
            cmd = sc.TakeCommand();
            if (ArgCount(cmd) < 0) return fail(std::string("unknown command '") + cmd + "'");
        } else if (cmd == 0) {
            return fail("numbers before the first command");
        } else if (ArgCount(cmd) == 0) {
            return fail("numbers after a close");
        } else if (cmd == 'M' || cmd == 'S') {
            cmd = 'L';  // repeated coordinates of a move continue the figure
        }
        const int n = ArgCount(cmd);
        // Seven is the count for A, the longest command. Its flags go to the two bools, so a[3]
        // and a[4] stay unset for it.
        float a[7];
        if (cmd == 'A') {
            bool large = false, sweep = false;
            if (!sc.Number(a[0]) || !sc.Number(a[1]) || !sc.Number(a[2]) || !sc.Flag(large) ||
                !sc.Flag(sweep) || !sc.Number(a[5]) || !sc.Number(a[6]))
                return fail("bad arguments of A");
            OFD_AppendArc(path, a[0], a[1], a[2], large, sweep, a[5], a[6]);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            if (!sc.Number(a[i])) return fail(std::string("bad or missing number after ") + cmd);
        }
        switch (cmd) {
            case 'S':
            case 'M':
                path.MoveTo(a[0], a[1]);
                break;
            case 'L':
                path.LineTo(a[0], a[1]);
                break;
            case 'Q':
                path.QuadTo(a[0], a[1], a[2], a[3]);
                break;
            case 'B':
                path.BezierTo(a[0], a[1], a[2], a[3], a[4], a[5]);
                break;
            case 'C':
            case 'Z':
                path.ClosePath();
                break;
        }
    }
    out = std::move(path);
    return true;
}

std::string OFD_FormatAbbreviatedData(const CCA_Path& path) {
    std::string s;
    const auto& pts = path.Points();
    // Only an estimate to save reallocations; the string grows if the numbers are longer.
    s.reserve(pts.size() * 12);
    const auto xy = [&s](const CA_PathPoint& p) {
        s += ' ';
        OFD_AppendNumber(s, p.x);
        s += ' ';
        OFD_AppendNumber(s, p.y);
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        const CA_PathPoint& p = pts[i];
        if (!s.empty()) s += ' ';
        // A curve takes three points in a row. If fewer remain, they are written as lines instead
        // of reading past the end.
        if (p.IsBezierTo() && i + 2 < pts.size()) {
            s += 'B';
            xy(p);
            xy(pts[i + 1]);
            xy(pts[i + 2]);
            i += 2;
        } else {
            s += p.IsMoveTo() ? 'M' : 'L';
            xy(p);
        }
        // For a curve, i has already moved to its last point, and that is where the closing flag
        // is looked for.
        if (pts[i].ClosesFigure()) s += " C";
    }
    return s;
}
