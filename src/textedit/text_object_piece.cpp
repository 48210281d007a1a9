// Making one piece of a text object: the characters of a range, over every text code they
// come from, moved so that each stands where it stood, under the piece's own boundary.
#include <cmath>

#include "src/textedit/code_points.h"
#include "src/textedit/text_object_split.h"

namespace quire {
namespace {

// Positions as explicit steps, one per character after the first: a list that is left out
// would let the characters advance by their widths instead.
void SetSteps(COFD_TextCode& code, const std::vector<OFD_CharInfo>& chars) {
    code.deltaX.clear();
    code.deltaY.clear();
    if (chars.empty()) {
        code.x.reset();
        code.y.reset();
        return;
    }
    code.x = chars.front().x;
    code.y = chars.front().y;
    for (size_t i = 1; i < chars.size(); ++i) {
        code.deltaX.push_back(static_cast<float>(static_cast<double>(chars[i].x) - chars[i - 1].x));
        code.deltaY.push_back(static_cast<float>(static_cast<double>(chars[i].y) - chars[i - 1].y));
    }
}

// The glyph transforms of a piece's run of one code, [first, end) of chars: a transform
// that gives each character its glyph is cut to the run, one that draws a cluster (always
// whole in the run) is moved with it.
std::vector<COFD_CGTransform> TransformsOf(const COFD_TextCode& source,
                                           const std::vector<TextObjectChar>& chars, size_t first,
                                           size_t end) {
    std::vector<COFD_CGTransform> out;
    int open = -1;  // the transform the last one-to-one entry of out was cut from
    for (size_t i = first; i < end; ++i) {
        const TextObjectChar& ch = chars[i];
        const int32_t local = static_cast<int32_t>(i - first);
        if (ch.transform < 0) {
            open = -1;
            continue;
        }
        const COFD_CGTransform& t = source.transforms[static_cast<size_t>(ch.transform)];
        if (ch.oneToOne) {
            if (open != ch.transform) {
                COFD_CGTransform cut;
                cut.codePosition = local;
                cut.codeCount = 0;
                cut.glyphCount = 0;
                out.push_back(std::move(cut));
                open = ch.transform;
            }
            COFD_CGTransform& cut = out.back();
            ++cut.codeCount;
            ++cut.glyphCount;
            cut.glyphs.push_back(static_cast<uint32_t>(ch.info.glyph));
            continue;
        }
        open = -1;
        if (ch.clusterFirst != i) continue;
        COFD_CGTransform moved = t;
        moved.codePosition = local;
        out.push_back(std::move(moved));
    }
    return out;
}

}  // namespace

COFD_TextCode charInfoArray2TextCodeArray(const std::vector<OFD_CharInfo>& chars) {
    COFD_TextCode code;
    COFD_CGTransform transform;
    transform.codePosition = 0;
    transform.codeCount = 0;
    transform.glyphCount = 0;
    bool complete = !chars.empty();
    for (const OFD_CharInfo& c : chars) {
        AppendCodePoint(code.text, c.code);
        ++transform.codeCount;
        ++transform.glyphCount;
        if (c.glyph <= 0) complete = false;
        transform.glyphs.push_back(c.glyph > 0 ? static_cast<uint32_t>(c.glyph) : 0);
    }
    SetSteps(code, chars);
    if (complete) code.transforms.push_back(std::move(transform));
    return code;
}

void makeTextObj(const COFD_TextObject& source, const std::vector<TextObjectChar>& chars,
                 COFD_TextObject& target, size_t first, size_t end) {
    end = std::min(end, chars.size());
    first = std::min(first, end);
    // Target may be source: work from a copy.
    const COFD_TextObject original(source);
    const CCA_GRect& boundary = original.GetBoundary();

    // The boundary closes round the piece's glyphs, inside the object's own. A clip not
    // given in content space is drawn in the boundary's space and would move with it.
    CCA_GRect piece = boundary;
    bool any = false;
    CCA_GRect glyphs;
    for (size_t i = first; i < end; ++i) {
        if (chars[i].box.IsEmpty()) continue;
        if (!any)
            glyphs = chars[i].box;
        else
            glyphs.Union(chars[i].box);
        any = true;
    }
    const CCA_Matrix& m = original.GetCTM();
    const double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    if (any && !original.GetClips() && std::fabs(det) > 1e-12 && glyphs.Intersects(boundary)) {
        piece = glyphs;
        piece.Intersect(boundary);
    }
    // The content-space step that keeps every character where it was: the boundary's
    // corner moved by d on the page is the matrix's linear part applied to q.
    const double dx = static_cast<double>(piece.left) - boundary.left;
    const double dy = static_cast<double>(piece.top) - boundary.top;
    double qx = 0, qy = 0;
    if (dx != 0 || dy != 0) {
        qx = (m.d * dx - m.c * dy) / det;
        qy = (-m.b * dx + m.a * dy) / det;
    }

    std::vector<COFD_TextCode> codes;
    const std::vector<COFD_TextCode>& sourceCodes = original.GetTextCodeArray();
    for (size_t i = first; i < end;) {
        size_t j = i;
        while (j < end && chars[j].code == chars[i].code)
            ++j;
        std::vector<OFD_CharInfo> records;
        records.reserve(j - i);
        for (size_t k = i; k < j; ++k) {
            OFD_CharInfo r = chars[k].info;
            r.glyph = -1;  // the glyph lists come from the source's transforms below
            r.x = static_cast<float>(r.x - qx);
            r.y = static_cast<float>(r.y - qy);
            records.push_back(r);
        }
        const COFD_TextCode& from = sourceCodes[chars[i].code];
        COFD_TextCode code = charInfoArray2TextCodeArray(records);
        code.transforms = TransformsOf(from, chars, i, j);
        code.extras = from.extras;
        codes.push_back(std::move(code));
        i = j;
    }
    if (&target != &source) COFD_TextObject::Copy(&target, &original);
    target.SetTextCodeArray(std::move(codes));
    target.SetBoundary(piece);
}

}  // namespace quire
