#include "platform/ofd/content/ofd_text_object.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_content_util.h"

using namespace ofd_content;

namespace {

bool ParseCount(std::string_view t, int32_t& out) {
    if (OFD_ParseInt(t, out)) return true;
    double d = 0;  // "2.0" as some writers emit
    if (OFD_ParseDouble(t, d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

std::vector<float> Positions(std::optional<float> start, const std::vector<float>& deltas,
                             size_t count) {
    std::vector<float> out;
    out.reserve(count);
    double v = start.value_or(0.0f);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && !deltas.empty()) v += deltas[std::min(i - 1, deltas.size() - 1)];
        out.push_back(static_cast<float>(v));
    }
    return out;
}

void WriteTransform(pugi::xml_node parent, const COFD_CGTransform& t) {
    pugi::xml_node tn = OFD_AppendChild(parent, "CGTransform");
    SetIntAttr(tn, "CodePosition", t.codePosition);
    SetIntAttr(tn, "CodeCount", t.codeCount);
    SetIntAttr(tn, "GlyphCount", t.glyphCount);
    if (!t.glyphs.empty()) {
        std::string g;
        for (size_t i = 0; i < t.glyphs.size(); ++i) {
            if (i) g += ' ';
            g += std::to_string(t.glyphs[i]);
        }
        OFD_AppendChild(tn, "Glyphs").text().set(g.c_str());
    }
}

}  // namespace

bool OFD_ParseDeltaList(std::string_view text, size_t maxCount, std::vector<float>& out,
                        bool* truncated) {
    std::vector<float> values;
    bool cut = false;
    const std::vector<std::string_view> t = OFD_SplitXmlTokens(text);
    values.reserve(std::min(t.size(), maxCount));
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "g") {
            int32_t n = 0;
            float v = 0;
            // "g 0 v" (nothing repeated) occurs in real files and is harmless.
            if (i + 2 >= t.size() || !ParseCount(t[i + 1], n) || n < 0 ||
                !OFD_ParseFloat(t[i + 2], v))
                return false;
            i += 2;
            const size_t room = values.size() < maxCount ? maxCount - values.size() : 0;
            const size_t take = std::min(static_cast<size_t>(n), room);
            if (take < static_cast<size_t>(n)) cut = true;
            values.insert(values.end(), take, v);
        } else {
            float v = 0;
            if (!OFD_ParseFloat(t[i], v)) return false;
            values.push_back(v);
        }
    }
    // A page holds thousands of these lists: keep none of the growth slack.
    if (values.capacity() > values.size()) values.shrink_to_fit();
    out = std::move(values);
    if (truncated) *truncated = cut;
    return true;
}

std::string OFD_FormatDeltaList(const std::vector<float>& values, size_t maxCount) {
    std::string s;
    for (size_t i = 0; i < values.size();) {
        size_t j = i + 1;
        while (j < values.size() && values[j] == values[i])
            ++j;
        if (!s.empty()) s += ' ';
        if (j - i >= 3 && j <= maxCount) {
            s += "g ";
            s += std::to_string(j - i);
            s += ' ';
            OFD_AppendNumber(s, values[i]);
            i = j;
        } else {
            OFD_AppendNumber(s, values[i]);
            ++i;
        }
    }
    return s;
}

CCA_Matrix OFD_QuarterTurn(int angle) {
    switch (angle % 360) {
        case 90:
            return CCA_Matrix(0, 1, -1, 0, 0, 0);
        case 180:
            return CCA_Matrix(-1, 0, 0, -1, 0, 0);
        case 270:
            return CCA_Matrix(0, -1, 1, 0, 0, 0);
        default:
            return CCA_Matrix();
    }
}

CCA_Matrix OFD_GlyphShape(const COFD_TextObject& text) {
    const float s = text.GetSize();
    // A scale that is not above 0 would fold every glyph away: the default stands in.
    const float h = text.GetHScale();
    CCA_Matrix g = CCA_Matrix::Scaling(h > 0 && std::isfinite(h) ? h : 1.0f, 1);
    g.Concat(CCA_Matrix::Scaling(s, -s));
    g.Concat(OFD_QuarterTurn(text.GetCharDirection()));
    return g;
}

CCA_Matrix OFD_GlyphToContent(const COFD_TextObject& text, const COFD_GlyphRecord& glyph) {
    CCA_Matrix m = OFD_GlyphShape(text);
    m.Translate(glyph.x, glyph.y);
    return m;
}

size_t COFD_TextCode::CharCount() const {
    size_t n = 0;
    for (char16_t c : text.str()) {
        if (c < 0xDC00 || c > 0xDFFF) ++n;  // a low surrogate completes the pair before it
    }
    return n;
}

std::vector<float> COFD_TextCode::XPositions() const {
    return Positions(x, deltaX, CharCount());
}
std::vector<float> COFD_TextCode::YPositions() const {
    return Positions(y, deltaY, CharCount());
}

void COFD_TextCode::SetPositions(const std::vector<float>& xs, const std::vector<float>& ys) {
    const auto deltas = [](const std::vector<float>& p) {
        std::vector<float> d;
        for (size_t i = 1; i < p.size(); ++i)
            d.push_back(static_cast<float>(static_cast<double>(p[i]) - p[i - 1]));
        return d;
    };
    x = xs.empty() ? std::optional<float>() : xs[0];
    y = ys.empty() ? std::optional<float>() : ys[0];
    deltaX = deltas(xs);
    deltaY = deltas(ys);
    // Vertical steps of zero say nothing: drop a DeltaY that is all zeros. A DeltaX of zeros
    // stays: readers that move on by the glyphs' advances where DeltaX is absent would slant
    // a column laid out character under character across the page.
    if (std::all_of(deltaY.begin(), deltaY.end(), [](float v) { return v == 0; })) deltaY.clear();
}

bool COFD_TextObject::Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID) {
    std::vector<COFD_CGTransform> pending;
    pending_ = &pending;
    const bool ok = COFD_PageObject::Load(node, ctx, withID);
    pending_ = nullptr;
    return ok;
}

void COFD_TextObject::Copy(COFD_TextObject* dst, const COFD_TextObject* src) {
    if (!dst || !src || dst == src) return;
    dst->AssignCommon(*src);
    dst->font_ = src->font_;
    dst->size_ = src->size_;
    dst->hasFont_ = src->hasFont_;
    dst->hasSize_ = src->hasSize_;
    dst->stroke_ = src->stroke_;
    dst->fill_ = src->fill_;
    dst->seldom_ = src->seldom_;
    dst->codes_ = src->codes_;
}

CCA_WString COFD_TextObject::GetText() const {
    CCA_WString s;
    for (const auto& c : codes_)
        s += c.text;
    return s;
}

std::vector<const COFD_CGTransform*> OFD_TransformCover(const COFD_TextCode& code, size_t n) {
    // Each character is claimed once, skipping claimed runs through `unclaimed`, so many
    // transforms over one long text cost no more than the text.
    std::vector<const COFD_CGTransform*> cover(n, nullptr);
    std::vector<size_t> unclaimed(n + 1);  // the first unclaimed index at or after i
    std::iota(unclaimed.begin(), unclaimed.end(), size_t{0});
    const auto firstUnclaimed = [&unclaimed](size_t i) {
        while (unclaimed[i] != i) {
            unclaimed[i] = unclaimed[unclaimed[i]];
            i = unclaimed[i];
        }
        return i;
    };
    for (const COFD_CGTransform& t : code.transforms) {
        if (t.codePosition < 0 || static_cast<size_t>(t.codePosition) >= n || t.glyphs.empty())
            continue;
        const size_t end = std::min(
            n, static_cast<size_t>(t.codePosition) + static_cast<size_t>(std::max(t.codeCount, 0)));
        for (size_t i = firstUnclaimed(static_cast<size_t>(t.codePosition)); i < end;
             i = firstUnclaimed(i + 1)) {
            cover[i] = &t;
            unclaimed[i] = i + 1;
        }
    }
    return cover;
}

std::vector<COFD_PlacedCode> COFD_TextObject::PlaceTextCodes() const {
    std::vector<COFD_PlacedCode> out;
    out.reserve(codes_.size());
    float lastX = 0, lastY = 0;
    for (const COFD_TextCode& code : codes_) {
        COFD_PlacedCode placed;
        placed.code = &code;
        CA_UTF16ToUTF32(code.text.view(), placed.chars);
        placed.xs = Positions(code.x ? code.x : lastX, code.deltaX, placed.chars.size());
        placed.ys = Positions(code.y ? code.y : lastY, code.deltaY, placed.chars.size());
        if (placed.chars.empty()) continue;
        lastX = placed.xs.back();
        lastY = placed.ys.back();
        out.push_back(std::move(placed));
    }
    return out;
}

std::vector<COFD_GlyphRecord> COFD_TextObject::GetGlyphRecords(OFD_GlyphMapper mapper,
                                                               void* context) const {
    std::vector<COFD_GlyphRecord> out;
    for (const COFD_PlacedCode& placed : PlaceTextCodes()) {
        const std::u32string& chars = placed.chars;
        const size_t n = chars.size();
        const std::vector<const COFD_CGTransform*> cover = OFD_TransformCover(*placed.code, n);
        for (size_t i = 0; i < n;) {
            const COFD_CGTransform* t = cover[i];
            if (!t || static_cast<size_t>(t->codePosition) != i) {
                const uint32_t glyph = mapper ? mapper(context, chars[i]) : 0;
                out.push_back({static_cast<uint32_t>(chars[i]), glyph, placed.xs[i], placed.ys[i]});
                ++i;
                continue;
            }
            size_t last = i;
            while (last + 1 < n && cover[last + 1] == t)
                ++last;
            const size_t glyphs =
                std::min(t->glyphs.size(), static_cast<size_t>(std::max(t->glyphCount, 0)));
            for (size_t k = 0; k < glyphs; ++k) {
                const size_t at = std::min(i + k, last);
                out.push_back({static_cast<uint32_t>(chars[at]),
                               t->glyphs[k] | OFD_kGlyphFromTransform, placed.xs[at],
                               placed.ys[at]});
            }
            i = last + 1;
        }
    }
    return out;
}

std::vector<COFD_GlyphRecord> COFD_TextObject::GetCharRecords() const {
    std::vector<COFD_GlyphRecord> out;
    for (const COFD_PlacedCode& placed : PlaceTextCodes()) {
        const size_t n = placed.chars.size();
        const std::vector<const COFD_CGTransform*> cover = OFD_TransformCover(*placed.code, n);
        for (size_t i = 0; i < n; ++i) {
            COFD_GlyphRecord record{static_cast<uint32_t>(placed.chars[i]), 0, placed.xs[i],
                                    placed.ys[i]};
            if (const COFD_CGTransform* t = cover[i]) {
                const size_t usable =
                    std::min(t->glyphs.size(), static_cast<size_t>(std::max(t->glyphCount, 1)));
                const size_t k = std::min(i - static_cast<size_t>(t->codePosition), usable - 1);
                record.glyphIndex = t->glyphs[k] | OFD_kGlyphFromTransform;
            }
            out.push_back(record);
        }
    }
    return out;
}

bool COFD_TextObject::LoadAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(a);
    if (n == "Font") {
        hasFont_ = ReadUInt(a, font_, ctx);
    } else if (n == "Size") {
        float s = 0;
        if (ReadFloat(a, s, ctx)) {
            if (s > 0 && s <= OFD_kMaxBoxExtent) {
                size_ = s;
                hasSize_ = true;
            } else {
                ReportBadValue(ctx, a, "a font size above 0 and at most 1e6");
            }
        }
    } else if (n == "Stroke") {
        ReadBool(a, stroke_, ctx);
    } else if (n == "Fill") {
        ReadBool(a, fill_, ctx);
    } else if (n == "HScale") {
        ReadFloat(a, Seldom().hScale, ctx);
    } else if (n == "ReadDirection") {
        ReadInt(a, Seldom().readDirection, ctx);
    } else if (n == "CharDirection") {
        ReadInt(a, Seldom().charDirection, ctx);
    } else if (n == "Weight") {
        ReadInt(a, Seldom().weight, ctx);
    } else if (n == "Italic") {
        ReadBool(a, Seldom().italic, ctx);
    } else {
        return false;
    }
    return true;
}

bool COFD_TextObject::LoadChild(const pugi::xml_node& c, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(c);
    if (n == "FillColor") return LoadColor(c, FillColorSlot(), ctx);
    if (n == "StrokeColor") return LoadColor(c, StrokeColorSlot(), ctx);
    if (n == "CGTransform" && pending_) {
        COFD_CGTransform t;
        bool ok = true;
        bool havePosition = false;
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view an = OFD_LocalName(a);
            int32_t* slot = an == "CodePosition" ? &t.codePosition
                            : an == "CodeCount"  ? &t.codeCount
                            : an == "GlyphCount" ? &t.glyphCount
                                                 : nullptr;
            if (!slot) continue;
            if (!ParseCount(a.value(), *slot) || *slot < 0) {
                ReportBadValue(ctx, a, "a count of 0 or more");
                ok = false;
            }
            havePosition = havePosition || an == "CodePosition";
        }
        if (pugi::xml_node g = OFD_FindChild(c, "Glyphs")) {
            // Glyph lists are the bulk of many parts: read them in place, into a list of
            // the size the text names rather than one grown by doubling.
            std::string joined;
            const std::string_view list = OFD_CharacterData(g, joined);
            const char* p = list.data();
            const char* end = p + list.size();
            size_t count = 0;
            for (const char* q = p; q < end;) {
                while (q < end && OFD_IsXmlSpace(*q))
                    ++q;
                if (q == end) break;
                ++count;
                while (q < end && !OFD_IsXmlSpace(*q))
                    ++q;
            }
            t.glyphs.reserve(count);
            while (p < end) {
                while (p < end && OFD_IsXmlSpace(*p))
                    ++p;
                if (p == end) break;
                uint32_t id = 0;
                const auto [next, ec] = std::from_chars(p, end, id, 10);
                if (ec != std::errc() || next == p || (next < end && !OFD_IsXmlSpace(*next))) {
                    const char* stop = p;
                    while (stop < end && !OFD_IsXmlSpace(*stop))
                        ++stop;
                    ctx.Report("CGTransform glyph \"" +
                               std::string(p, std::min<size_t>(stop - p, 20)) +
                               "\" is not a glyph index");
                    ok = false;
                    break;
                }
                t.glyphs.push_back(id);
                p = next;
            }
        }
        if (!ok || !havePosition) {
            if (!havePosition) ctx.Report("CGTransform without CodePosition");
            return false;  // kept as an unknown child, unchanged
        }
        pending_->push_back(std::move(t));
        return true;
    }
    if (n == "TextCode") {
        COFD_TextCode code;
        std::string joined;
        const char* utf8 = OFD_CharacterData(c, joined);
        code.text = CA_UTF8ToWide(utf8);
        code.text.str().shrink_to_fit();  // the conversion reserves a unit per UTF-8 byte
        if (code.text.IsEmpty() && *utf8) {
            // Keep the element as it is rather than lose its text, and the glyph transforms
            // read for it just before, so that they neither go to the next text code nor
            // lose their place in front of this one.
            ctx.Report("TextCode text is not valid UTF-8; the element is kept unparsed");
            if (pending_ && !pending_->empty()) {
                pugi::xml_document kept;
                for (const COFD_CGTransform& t : *pending_)
                    WriteTransform(kept, t);
                for (pugi::xml_node k = kept.first_child(); k; k = k.next_sibling())
                    Extras().KeepChild(k);
                pending_->clear();
            }
            return false;
        }
        const size_t maxDeltas = code.MaxDeltas();
        for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
            const std::string_view an = OFD_LocalName(a);
            const size_t problems = ctx.ProblemCount();
            if (an == "X") {
                ReadFloat(a, code.x, ctx);
            } else if (an == "Y") {
                ReadFloat(a, code.y, ctx);
            } else if (an == "DeltaX" || an == "DeltaY") {
                std::vector<float>& d = an == "DeltaX" ? code.deltaX : code.deltaY;
                bool cut = false;
                if (!OFD_ParseDeltaList(a.value(), maxDeltas, d, &cut)) {
                    ReportBadValue(ctx, a, "a delta list");
                    code.extras.KeepAttribute(a, c);
                } else if (cut)
                    ctx.Report(std::string(an) +
                               " repeats more values than the text has "
                               "characters; the rest are dropped");
            } else {
                code.extras.KeepAttribute(a, c);
            }
            // Refused values are kept as they were (see COFD_PageObject::Load).
            if (ctx.ProblemCount() != problems && !(an == "DeltaX" || an == "DeltaY")) {
                code.extras.KeepAttribute(a, c);
            }
        }
        if (pending_) {
            code.transforms = std::move(*pending_);
            pending_->clear();
        }
        codes_.push_back(std::move(code));
        return true;
    }
    return false;
}

void COFD_TextObject::FinishLoad(const pugi::xml_node&, COFD_ContentContext& ctx) {
    if (!hasFont_) ctx.Report("TextObject without a valid Font");
    if (!hasSize_) ctx.Report("TextObject without a valid Size");
    if (pending_ && !pending_->empty()) {
        // Glyph transforms after the last text code: keep them with it.
        if (!codes_.empty()) {
            for (auto& t : *pending_)
                codes_.back().transforms.push_back(std::move(t));
        } else {
            ctx.Report("TextObject has glyph transforms but no text code");
            COFD_TextCode empty;
            empty.transforms = std::move(*pending_);
            codes_.push_back(std::move(empty));
        }
        pending_->clear();
    }
}

void COFD_TextObject::WriteAttributes(pugi::xml_node node) const {
    if (hasFont_ || font_) SetIntAttr(node, "Font", font_);
    if (hasSize_ || size_ != 0) SetAttr(node, "Size", size_);
    if (stroke_) SetBoolAttr(node, "Stroke", *stroke_);
    if (fill_) SetBoolAttr(node, "Fill", *fill_);
    if (const SeldomFields* s = seldom_.get()) {
        if (s->hScale) SetAttr(node, "HScale", *s->hScale);
        if (s->readDirection) SetIntAttr(node, "ReadDirection", *s->readDirection);
        if (s->charDirection) SetIntAttr(node, "CharDirection", *s->charDirection);
        if (s->weight) SetIntAttr(node, "Weight", *s->weight);
        if (s->italic) SetBoolAttr(node, "Italic", *s->italic);
    }
}

void COFD_TextObject::WriteChildren(pugi::xml_node node) const {
    WriteColor(node, "FillColor", GetFillColor());
    WriteColor(node, "StrokeColor", GetStrokeColor());
    for (const COFD_TextCode& code : codes_) {
        for (const COFD_CGTransform& t : code.transforms)
            WriteTransform(node, t);
        pugi::xml_node cn = OFD_AppendChild(node, "TextCode");
        if (code.x) SetAttr(cn, "X", *code.x);
        if (code.y) SetAttr(cn, "Y", *code.y);
        if (!code.deltaX.empty())
            SetAttr(cn, "DeltaX", OFD_FormatDeltaList(code.deltaX, code.MaxDeltas()));
        if (!code.deltaY.empty())
            SetAttr(cn, "DeltaY", OFD_FormatDeltaList(code.deltaY, code.MaxDeltas()));
        code.extras.WriteAttributes(cn);
        if (!code.text.IsEmpty()) cn.text().set(CA_WideToUTF8(code.text).c_str());
    }
}
