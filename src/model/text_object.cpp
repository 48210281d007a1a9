// The text slots of text objects: the drawing attributes, the text codes and the text and
// outlines of the drawn glyphs.
#include <cmath>
#include <string>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_font_data.h"
#include "src/model/change_tracking.h"
#include "src/model/page_object_geometry.h"
#include "src/model/page_object_json.h"
#include "src/model/page_objects.h"

namespace quire {
namespace {

// Exact comparison, floats included, with no tolerance: a position that differs in its last bit
// makes the code count as changed in SetTextInfo.
bool SameCode(const G_TextCode& a, const G_TextCode& b) {
    return a.text == b.text && a.xs == b.xs && a.ys == b.ys && a.transforms == b.transforms;
}

// Positions as the glyphs are drawn, so that writing them back as absolute values moves
// nothing.
CCA_ObjArrayTemplate<G_TextCode> CodesOf(const COFD_TextObject& text) {
    CCA_ObjArrayTemplate<G_TextCode> out;
    std::vector<COFD_PlacedCode> placed = text.PlaceTextCodes();
    // next walks placed separately from the loop over the codes, because placed can be shorter.
    // With the codes "AB", "" and "C" it holds two entries: the empty code meets the entry of "C",
    // does not match and leaves next at 1, so "C" still finds its own positions.
    size_t next = 0;
    // The code is taken by reference because placements are matched by address; a copy would match
    // none of them.
    for (const COFD_TextCode& code : text.GetTextCodeArray()) {
        G_TextCode value;
        value.text = code.text;
        // Empty codes have no placement and no positions.
        if (next < placed.size() && placed[next].code == &code) {
            value.xs = CCA_ArrayTemplate<float>(std::move(placed[next].xs));
            value.ys = CCA_ArrayTemplate<float>(std::move(placed[next].ys));
            ++next;
        }
        for (const COFD_CGTransform& t : code.transforms) {
            G_Transform transform;
            transform.codePosition = t.codePosition;
            transform.codeCount = t.codeCount;
            transform.glyphCount = t.glyphCount;
            transform.glyphs = CCA_ArrayTemplate<uint32_t>(t.glyphs);
            value.transforms.Add(std::move(transform));
        }
        // An empty code is added too, so the result has one entry for each stored code at the same
        // index. SetTextInfo relies on this when it compares by index.
        out.Add(std::move(value));
    }
    return out;
}

// Starts from a default COFD_TextCode, so anything a stored code holds besides its text, positions
// and transforms is not carried over. SetTextInfo therefore calls this only for codes that differ.
COFD_TextCode ToModel(const G_TextCode& value) {
    COFD_TextCode code;
    code.text = value.text;
    code.SetPositions(value.xs.Items(), value.ys.Items());
    for (const G_Transform& t : value.transforms.Items()) {
        COFD_CGTransform transform;
        transform.codePosition = t.codePosition;
        transform.codeCount = t.codeCount;
        transform.glyphCount = t.glyphCount;
        transform.glyphs = t.glyphs.Items();
        code.transforms.push_back(std::move(transform));
    }
    return code;
}

}  // namespace

// The cast is unchecked: the wrapped object must really be a text object. The methods below use
// the result without a null test.
COFD_TextObject* OFDTextObject::GetOFDTextObject() const {
    return static_cast<COFD_TextObject*>(GetOFDPageObject());
}

float OFDTextObject::FontSize() const {
    return GetOFDTextObject()->GetSize();
}
bool OFDTextObject::IsStroke() const {
    return PageObjectIsStroke(GetOFDTextObject());
}
bool OFDTextObject::IsFill() const {
    return PageObjectIsFill(GetOFDTextObject());
}
int OFDTextObject::ReadDirection() const {
    return GetOFDTextObject()->GetReadDirection();
}
int OFDTextObject::CharDirection() const {
    return GetOFDTextObject()->GetCharDirection();
}
float OFDTextObject::HScale() const {
    return GetOFDTextObject()->GetHScale();
}
int OFDTextObject::Weight() const {
    return GetOFDTextObject()->GetWeight();
}
bool OFDTextObject::IsItalic() const {
    return GetOFDTextObject()->IsItalic();
}

void OFDTextObject::SetFontSize(float size) {
    // Turns away infinities as well as NaN, and does so before the model is touched, so a refused
    // size does not mark the object modified.
    if (!std::isfinite(size)) {
        CA_LogWarning("quire::OFDTextObject::SetFontSize: not a number; nothing changes");
        return;
    }
    GetOFDTextObject()->SetSize(size);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetStroke(bool stroke) {
    SetPageObjectStroke(GetOFDTextObject(), stroke);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetFill(bool fill) {
    SetPageObjectFill(GetOFDTextObject(), fill);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetReadDirection(int direction) {
    GetOFDTextObject()->SetReadDirection(direction);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetCharDirection(int direction) {
    GetOFDTextObject()->SetCharDirection(direction);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetHScale(float scale) {
    if (!std::isfinite(scale)) {
        CA_LogWarning("quire::OFDTextObject::SetHScale: not a number; nothing changes");
        return;
    }
    GetOFDTextObject()->SetHScale(scale);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetWeight(int weight) {
    // Accepts 0, 100 and so on up to 900. 450 fails on its remainder of 50 and 1000 on the upper
    // bound; -100 leaves no remainder, so it needs the test for negative values.
    if (weight < 0 || weight > 900 || weight % 100 != 0) {
        CA_LogWarning("quire::OFDTextObject::SetWeight: no weight %d; nothing changes", weight);
        return;
    }
    GetOFDTextObject()->SetWeight(weight);
    MarkPageObjectModified(this);
}
void OFDTextObject::SetItalic(bool italic) {
    GetOFDTextObject()->SetItalic(italic);
    MarkPageObjectModified(this);
}

CCA_ObjArrayTemplate<G_TextCode> OFDTextObject::TextInfo() const {
    return CodesOf(*GetOFDTextObject());
}

void OFDTextObject::SetTextInfo(const CCA_ObjArrayTemplate<G_TextCode>& codes) {
    // All codes are checked before any is converted, so one bad code at the end refuses the whole
    // list and the object keeps its old text.
    for (const G_TextCode& code : codes.Items()) {
        const std::string problem = TextCodeProblem(code);
        if (!problem.empty()) {
            CA_LogError("quire::OFDTextObject::SetTextInfo: text codes need %s; nothing changes",
                        problem.c_str());
            return;
        }
    }
    COFD_TextObject* text = GetOFDTextObject();
    const CCA_ObjArrayTemplate<G_TextCode> current = CodesOf(*text);
    const std::vector<COFD_TextCode>& stored = text->GetTextCodeArray();
    std::vector<COFD_TextCode> next;
    next.reserve(codes.Items().size());
    // The count is compared up front because the loop cannot see codes dropped from the end: with
    // three stored and the first two handed back unchanged, each one matches and only 2 != 3
    // reports the change.
    bool changed = codes.Items().size() != stored.size();
    for (size_t i = 0; i < codes.Items().size(); ++i) {
        // A code that reads back as it is stays as stored: its own attributes and the
        // advances it leaves to the font go on as they were.
        if (i < stored.size() && SameCode(codes.Items()[i], current.Items()[i])) {
            next.push_back(stored[i]);
            continue;
        }
        next.push_back(ToModel(codes.Items()[i]));
        changed = true;
    }
    // Handing back what TextInfo returned ends here, without marking the object modified.
    if (!changed) return;
    text->SetTextCodeArray(std::move(next));
    MarkPageObjectModified(this);
}

CCA_WString OFDTextObject::Text() const {
    // Each character once, in drawing order. The glyph records would drop the characters a
    // glyph transform draws with fewer glyphs (a ligature) and repeat them for more.
    return GetOFDTextObject()->GetText();
}

CCA_Path OFDTextObject::ToPath() const {
    const COFD_TextObject* text = GetOFDTextObject();
    // Without font faces there are no outlines to build, so the caller gets an empty path and the
    // log a warning.
    if (!OFD_TextFacesOf(*text)) {
        CA_LogWarning("Get text [id:%u] font failed", text->GetID());
        return CCA_Path();
    }
    return TextObjectOutline(text);
}

}  // namespace quire
