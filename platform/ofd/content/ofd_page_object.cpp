/*
 * Loads, holds and writes what all kinds of page object have in common, and hands the rest to the
 * kind through virtual hooks. Load offers each attribute to CommonAttribute and then to
 * LoadAttribute, reads the children, and ends with FinishLoad; what nobody consumes goes to
 * extras_, which Write puts back after the known parts. A refused value is noticed by comparing
 * the context's problem count, so reporting it is what preserves its original text. A box of
 * negative size leaves a shift in the context, which Load applies to the content once the clips
 * are read.
 */
#include "platform/ofd/content/ofd_page_object.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/content/ofd_page_block.h"

using namespace ofd_content;

COFD_PageObject::~COFD_PageObject() = default;

// Returns a shared empty string when no rare field was ever set, so reading a name never allocates
// SeldomFields.
const CCA_WString& COFD_PageObject::GetName() const {
    static const CCA_WString kNone;
    return seldom_ ? seldom_->name : kNone;
}

const std::vector<float>& COFD_PageObject::GetDashPattern() const {
    static const std::vector<float> kNone;
    return seldom_ ? seldom_->dashPattern : kNone;
}

// kind_ stays as it is too. The copy constructor is defaulted and picks up new members by itself,
// but this list does not: a common field added to the class must be added here as well.
void COFD_PageObject::AssignCommon(const COFD_PageObject& o) {
    if (&o == this) return;
    document_ = o.document_;
    runtime_ = o.runtime_;
    hasName_ = o.hasName_;
    visible_ = o.visible_;
    boundary_ = o.boundary_;
    hasBoundary_ = o.hasBoundary_;
    ctm_ = o.ctm_;
    hasCTM_ = o.hasCTM_;
    drawParam_ = o.drawParam_;
    alpha_ = o.alpha_;
    seldom_ = o.seldom_;
    fillColor_ = o.fillColor_;
    strokeColor_ = o.strokeColor_;
    extras_ = o.extras_;
}

// The caller keeps its own colour, unlike the unique_ptr overload, which takes ownership.
void COFD_PageObject::SetFillColor(const COFD_Color* color) {
    fillColor_ = color ? color->Clone() : nullptr;
}

void COFD_PageObject::SetStrokeColor(const COFD_Color* color) {
    strokeColor_ = color ? color->Clone() : nullptr;
}

void COFD_PageObject::SetPage(COFD_PageBlock* block, COFD_Page* page) {
    // Iterative: blocks built in memory may nest deeper than any stack allows.
    std::vector<COFD_PageBlock*> todo;
    if (block) todo.push_back(block);
    while (!todo.empty()) {
        COFD_PageBlock* b = todo.back();
        todo.pop_back();
        // Only blocks store a page; the objects in them are visited just to find further blocks.
        // The order of the visit does not matter.
        b->page_ = page;
        for (const auto& o : b->objects_) {
            // The kind is what makes the downcast valid. The raw pointer is only borrowed, as
            // objects_ still owns the block.
            if (o->GetType() == OFD_PAGEOBJ_BLOCK)
                todo.push_back(static_cast<COFD_PageBlock*>(o.get()));
        }
    }
}

bool COFD_PageObject::CommonAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(a);
    if (n == "Boundary") {
        CCA_GRect r;
        std::vector<float> v;
        // The ordinary form is tried first, so the origin shift stays 0 for it. When both forms
        // fail, boundary_ and hasBoundary_ keep their earlier values.
        if (OFD_ParseBox(a.value(), r)) {
            boundary_ = r;
            hasBoundary_ = true;
        } else if (OFD_ParseNumberList(a.value(), v) && v.size() == 4 &&
                   std::all_of(v.begin(), v.end(),
                               [](float f) { return std::fabs(f) <= OFD_kMaxBoxExtent; })) {
            // Some writers give a negative width or height for a box drawn leftwards or
            // upwards: the same rectangle, normalised. The content is still measured from
            // the corner the file names (a right-aligned amount at X="-15" in a box of width
            // -15 starts at that box's left edge); Load moves it by the CTM to match.
            r = CCA_GRect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
            r.Normalize();
            boundary_ = r;
            hasBoundary_ = true;
            // The distance from the normalised corner to the named one. For "100 20 -15 5" the box
            // runs from x 100 to 85, is normalised to 85..100, and the shift is 15 in x and 0 in
            // y.
            ctx.originShiftX = v[2] < 0 ? -v[2] : 0;
            ctx.originShiftY = v[3] < 0 ? -v[3] : 0;
            ctx.Report("Boundary \"" + std::string(a.value()) +
                       "\" has a negative size; the box is normalised");
        } else {
            ReportBadValue(ctx, a, "a box of four finite numbers with sizes from 0 to 1e6");
        }
    } else if (n == "Name") {
        CCA_WString name = CA_UTF8ToWide(a.value());
        // An empty result from a text that is not empty means the conversion failed. Name=""
        // itself is valid and counts as a name, so it is written back.
        hasName_ = !name.IsEmpty() || !*a.value();
        // A failed name does not allocate the rare fields, but if they exist the old name is
        // overwritten, so that GetName agrees with hasName_.
        if (hasName_ || seldom_) Seldom().name = std::move(name);
        if (!hasName_) ReportBadValue(ctx, a, "valid UTF-8");  // kept as it was
    } else if (n == "Visible") {
        ReadBool(a, visible_, ctx);
    } else if (n == "CTM") {
        // After a failed read the matrix goes back to the identity, which is what callers expect
        // when HasCTM() is false.
        hasCTM_ = ReadMatrix(a, ctm_, ctx);
        if (!hasCTM_) ctm_ = CCA_Matrix();
    } else if (n == "DrawParam") {
        ReadUInt(a, drawParam_, ctx);
    } else if (n == "LineWidth") {
        float w = 0;
        // Seldom() is called only for an accepted value, so a refused one allocates nothing and
        // the getter goes on returning the default. Zero is accepted.
        if (ReadFloat(a, w, ctx)) {
            if (w >= 0)
                Seldom().lineWidth = w;
            else
                ReportBadValue(ctx, a, "a line width of 0 or more");
        }
    } else if (n == "Cap") {
        const std::string_view v = a.value();
        // The match is exact: "butt" is refused, and the cap stays unset.
        if (v == "Butt")
            Seldom().cap = CA_LINECAP_BUTT;
        else if (v == "Round")
            Seldom().cap = CA_LINECAP_ROUND;
        else if (v == "Square")
            Seldom().cap = CA_LINECAP_SQUARE;
        else
            ReportBadValue(ctx, a, "Butt, Round or Square");
    } else if (n == "Join") {
        const std::string_view v = a.value();
        if (v == "Miter")
            Seldom().join = CA_LINEJOIN_MITER;
        else if (v == "Round")
            Seldom().join = CA_LINEJOIN_ROUND;
        else if (v == "Bevel")
            Seldom().join = CA_LINEJOIN_BEVEL;
        else
            ReportBadValue(ctx, a, "Miter, Round or Bevel");
    } else if (n == "MiterLimit") {
        float m = 0;
        if (ReadFloat(a, m, ctx)) {
            if (m >= 0)
                Seldom().miterLimit = m;
            else
                ReportBadValue(ctx, a, "a miter limit of 0 or more");
        }
    } else if (n == "DashOffset") {
        float v = 0;
        // Either sign is accepted here, unlike the line width and the miter limit.
        if (ReadFloat(a, v, ctx)) Seldom().dashOffset = v;
    } else if (n == "DashPattern") {
        std::vector<float> d;
        if (ReadList(a, d, ctx)) {
            // One negative length refuses the whole list, and an earlier pattern then stays in
            // place.
            if (std::all_of(d.begin(), d.end(), [](float v) { return v >= 0; }))
                Seldom().dashPattern = std::move(d);
            else
                ReportBadValue(ctx, a, "a dash pattern of lengths 0 or more");
        }
    } else if (n == "Alpha") {
        int32_t v = 255;
        if (ReadInt(a, v, ctx)) {
            if (v < 0 || v > 255)
                ctx.Report("Alpha " + std::to_string(v) + " is outside 0..255; clamped");
            // Clamping happens before the narrowing: 300 becomes 255, where a bare cast to uint8_t
            // would give 44.
            alpha_ = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    } else {
        return false;
    }
    // True means the name was recognised, even if its value was refused. Load therefore does not
    // offer it to the kind, and learns of the refusal from the problem count.
    return true;
}

// The base hooks consume nothing, so for a kind that overrides neither, whatever Load does not
// know itself ends up in extras_.
bool COFD_PageObject::LoadAttribute(const pugi::xml_attribute&, COFD_ContentContext&) {
    return false;
}
bool COFD_PageObject::LoadChild(const pugi::xml_node&, COFD_ContentContext&) {
    return false;
}
void COFD_PageObject::FinishLoad(const pugi::xml_node&, COFD_ContentContext&) {}
void COFD_PageObject::WriteAttributes(pugi::xml_node) const {}
void COFD_PageObject::WriteChildren(pugi::xml_node) const {}

bool COFD_PageObject::LoadColor(const pugi::xml_node& child, CA_ClonePtr<COFD_Color>& slot,
                                COFD_ContentContext& ctx) {
    if (slot) return false;  // a second one is kept as an unknown child
    auto c = std::make_unique<COFD_Color>();
    // The colour is stored whatever Load reports, so a faulty colour element still fills the slot
    // and a later one is not taken instead.
    c->Load(child, ctx);
    slot = std::move(c);
    return true;
}

bool COFD_PageObject::Load(const pugi::xml_node& node, COFD_ContentContext& ctx, bool withID) {
    std::string_view idText;
    bool haveID = false;
    // The context is shared between objects. Without this reset an object with an ordinary box
    // would inherit the shift of the one read before it.
    ctx.originShiftX = ctx.originShiftY = 0;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // Only the first ID is taken. A repeated one goes through the normal path below and, if
        // the kind does not claim it, is kept as an unknown attribute.
        if (withID && !haveID && OFD_LocalName(a) == "ID") {
            idText = a.value();
            haveID = true;
            continue;
        }
        // A value the model refuses is reported and also kept as it was: the model uses its
        // default, and a save writes the original text back unless the model writes its own.
        const size_t problems = ctx.ProblemCount();
        if (CommonAttribute(a, ctx) || LoadAttribute(a, ctx)) {
            if (ctx.ProblemCount() != problems) extras_.KeepAttribute(a, node);
            continue;
        }
        if (!withID && OFD_LocalName(a) == "ID") {
            // Objects in clip areas need no ID, but some writers give them one from the
            // document's counter: kept, and counted so that new IDs never repeat it.
            uint32_t id = 0;
            if (OFD_ParseUInt(a.value(), id)) ctx.maxID = std::max(ctx.maxID, id);
        }
        extras_.KeepAttribute(a, node);
    }
    if (withID) {
        if (haveID && idText.empty()) idText = " ";  // present but empty: unreadable
        ctx.NoteID(this, idText, true);
    }
    // hasBoundary_ stays false, so HasBoundary() still tells that the box was not given. A block
    // may lack one without a report.
    if (!hasBoundary_ && kind_ != OFD_PAGEOBJ_BLOCK) {
        ctx.Report(std::string(ElementName()) + " without a valid Boundary; an empty one is used");
        boundary_ = {};
    }
    // Children (clip areas) read objects of their own, which use the context's fields.
    const float originShiftX = ctx.originShiftX, originShiftY = ctx.originShiftY;
    // An "Actions" or "Clips" that is not taken here, such as a second one, is offered to
    // LoadChild and then kept as unknown. Nodes that are not elements are kept straight away.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) {
            const std::string_view n = OFD_LocalName(c);
            if (n == "Actions" && !GetActions()) {
                auto actions = std::make_unique<COFD_Actions>();
                actions->Load(c, ctx);
                SetActions(std::move(actions));
                continue;
            }
            // Clip areas hold objects that may have clips again: they count as nesting.
            if (n == "Clips" && !GetClips() && ctx.EnterBlock()) {
                // EnterBlock is the last part of the test, so it succeeds only on the way in here
                // and is always matched by the LeaveBlock below. When it refuses, the clips are
                // not read and the nesting stops.
                auto clips = std::make_unique<COFD_Clips>();
                clips->Load(c, ctx);
                SetClips(std::move(clips));
                ctx.LeaveBlock();
                continue;
            }
            if (LoadChild(c, ctx)) continue;
        }
        extras_.KeepChild(c);
    }
    // Must follow the child loop, since the clip areas have to exist to be moved, and precede
    // FinishLoad, so that the kind sees the final CTM.
    if ((originShiftX != 0 || originShiftY != 0) && kind_ != OFD_PAGEOBJ_BLOCK)
        KeepContentOrigin(originShiftX, originShiftY);
    FinishLoad(node, ctx);
    return true;
}

void COFD_PageObject::KeepContentOrigin(float dx, float dy) {
    // The boundary's space now starts at the normalised corner: what was drawn from the
    // named corner moves by the distance between them, and so do clip areas given in that
    // space rather than through the CTM.
    ctm_.Translate(dx, dy);
    // Needed even if the file gave no CTM: the identity has become a translation, and Write would
    // drop it without this flag.
    hasCTM_ = true;
    // Clips relative to the CTM have already moved with ctm_; shifting their areas too would move
    // them twice.
    if (COFD_Clips* clips = GetClips(); clips && !clips->IsRelativeToCTM()) {
        for (size_t i = 0; i < clips->GetClipCount(); ++i) {
            COFD_ClipRegion* region = clips->GetClip(i);
            for (size_t j = 0; region && j < region->GetAreaCount(); ++j) {
                if (COFD_ClipArea* area = region->GetArea(j)) {
                    CCA_Matrix m = area->GetCTM();
                    m.Translate(dx, dy);
                    area->SetCTM(m);
                }
            }
        }
    }
}

void COFD_PageObject::WriteColor(pugi::xml_node node, const char* name,
                                 const COFD_Color* color) const {
    if (color) color->Write(OFD_AppendChild(node, name));
}

void COFD_PageObject::Write(pugi::xml_node node, bool withID) const {
    if (withID) SetIntAttr(node, "ID", id_);
    // Other kinds write a box even if none was given, so the empty one assumed by Load becomes
    // explicit. A block writes one only if it has it.
    if (hasBoundary_ || kind_ != OFD_PAGEOBJ_BLOCK)
        SetAttr(node, "Boundary", OFD_FormatBox(boundary_));
    if (hasName_) SetAttr(node, "Name", CA_WideToUTF8(GetName()).view());
    if (visible_) SetBoolAttr(node, "Visible", *visible_);
    if (hasCTM_) SetAttr(node, "CTM", OFD_FormatMatrix(ctm_));
    if (drawParam_) SetIntAttr(node, "DrawParam", drawParam_);
    const SeldomFields* s = seldom_.get();
    if (s && s->lineWidth) SetAttr(node, "LineWidth", *s->lineWidth);
    // Both tables are indexed by the enum values, so their order must follow CA_LineCap and
    // CA_LineJoin. A value outside 0..2, which the setters do not stop, is left out of the
    // element.
    static const char* const kCap[] = {"Butt", "Round", "Square"};
    static const char* const kJoin[] = {"Miter", "Round", "Bevel"};
    if (s && s->cap && *s->cap >= 0 && *s->cap <= 2) SetAttr(node, "Cap", kCap[*s->cap]);
    if (s && s->join && *s->join >= 0 && *s->join <= 2) SetAttr(node, "Join", kJoin[*s->join]);
    if (s && s->miterLimit) SetAttr(node, "MiterLimit", *s->miterLimit);
    if (s && s->dashOffset) SetAttr(node, "DashOffset", *s->dashOffset);
    // An empty pattern is the unset state; there is no separate flag for it.
    if (s && !s->dashPattern.empty())
        SetAttr(node, "DashPattern", OFD_FormatNumberList(s->dashPattern));
    if (alpha_) SetIntAttr(node, "Alpha", *alpha_);
    WriteAttributes(node);
    // Comes after the model's own attributes because a kept original gives way to them.
    // Alpha="300" is saved as the clamped 255, while a refused Cap leaves no value in the model
    // and its original text returns.
    extras_.WriteAttributes(node);
    if (const COFD_Actions* actions = GetActions(); actions && !actions->IsEmpty())
        actions->Write(OFD_AppendChild(node, "Actions"));
    if (const COFD_Clips* clips = GetClips(); clips && clips->GetClipCount() > 0)
        clips->Write(OFD_AppendChild(node, "Clips"), ctm_);
    WriteChildren(node);
    extras_.WriteChildren(node);
}
