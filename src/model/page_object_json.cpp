// Page objects to and from JSON: the common members, then those of image, path and text
// objects.
#include <memory>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_helper.h"
#include "platform/utility/qv_json_writer.h"
#include "src/model/action_conversion.h"
#include "src/model/appearance.h"
#include "src/model/color.h"
#include "src/model/document.h"
#include "src/model/page_object_base.h"
#include "src/model/page_object_json.h"
#include "src/model/page_objects.h"

namespace quire {
namespace {

// A missing colour becomes an empty object. ColorMember reads that as "leave the colour alone", so
// writing an object out and reading it back does not invent a colour.
void WriteColor(QVJsonWriter& out, OFDDocument* document, COFD_Color* color) {
    if (!color) {
        out.BeginObject().EndObject();
        return;
    }
    OFDColor wrapper(document, color);
    wrapper.WriteJson(out);
}

void WriteActions(QVJsonWriter& out, const COFD_PageObject& object) {
    out.BeginArray();
    CCA_ArrayTemplate<G_Action*> actions;
    ModelToActionArray(object.GetActions(), actions, object.GetDocument());
    for (const G_Action* a : actions)
        a->WriteJson(out);
    // The array holds bare pointers, so the actions are released here, once they have been
    // written.
    G_ReleaseActions(actions);
    out.EndArray();
}

// The tree of what ToJson writes, for comparing JSON given to FromJson with it.
Json::Value ColorJson(OFDDocument* document, COFD_Color* color) {
    QVJsonWriter out;
    WriteColor(out, document, color);
    return out.TakeJson()->Value();
}

Json::Value ActionsJson(const COFD_PageObject& object) {
    QVJsonWriter out;
    WriteActions(out, object);
    return out.TakeJson()->Value();
}

void WriteTextCodes(QVJsonWriter& out, const OFDTextObject& text) {
    out.BeginArray();
    const CCA_ObjArrayTemplate<G_TextCode> info = text.TextInfo();
    for (const G_TextCode& code : info.Items())
        code.WriteJson(out);
    out.EndArray();
}

}  // namespace

QVSharedPtr<QVJson> OFDPageObjectBase::ToJson() {
    OFDDocument* document = appearance_ ? appearance_->GetOFDDocument() : nullptr;
    // At most one of the three pointers is set, and it selects the members written for the kind.
    // The concrete OFDTextObject is needed because WriteTextCodes takes that type.
    const auto* image = dynamic_cast<const IG_ImageObject*>(owner_);
    const auto* path = image ? nullptr : dynamic_cast<const IG_PathObject*>(owner_);
    const auto* text = image || path ? nullptr : dynamic_cast<const OFDTextObject*>(owner_);
    QVJsonWriter out;
    // Members by name, as the tree keeps them: those of the kind fall among the common ones.
    out.BeginObject();
    // Keys follow byte order, capitals before small letters, which is why "CTM" precedes "Cap". A
    // new member has to be put at its sorted place.
    WriteActions(out.Key("Actions"), *object_);
    out.Key("Alpha").Int(object_->GetAlpha());
    out.Key("BlendMode").Int(object_->GetBlendMode());
    QVJsonHelper::WriteRectF(out.Key("Boundary"), object_->GetBoundary());
    QVJsonHelper::WriteMatrix(out.Key("CTM"), object_->GetCTM());
    out.Key("Cap").Int(object_->GetLineCap());
    if (text) out.Key("CharDirection").Int(text->CharDirection());
    out.Key("DashOffset").Double(object_->GetDashOffset());
    out.Key("DashPattern").BeginArray();
    for (float d : object_->GetDashPattern())
        out.Double(d);
    out.EndArray();
    out.Key("DrawParam").Int(object_->GetDrawParam());
    if (path) out.Key("Fill").Bool(path->IsFill());
    if (text) out.Key("Fill").Bool(text->IsFill());
    WriteColor(out.Key("FillColor"), document, object_->GetFillColor());
    if (path) out.Key("FillMode").Int(path->FillMode());
    if (text) {
        text->Font().WriteJson(out.Key("Font"));
        out.Key("FontSize").Double(text->FontSize());
        out.Key("HScale").Double(text->HScale());
    }
    out.Key("ID").Int(object_->GetID());
    if (text) out.Key("Italic").Bool(text->IsItalic());
    out.Key("Join").Int(object_->GetLineJoin());
    out.Key("LineWidth").Double(object_->GetLineWidth());
    out.Key("MiterLimit").Double(object_->GetMiterLimit());
    out.Key("Name").String(Name().view());
    if (path) {
        // The path data comes from the model object; the cast holds because the owner is a path
        // object here.
        out.Key("PathData")
            .String(
                OFD_FormatAbbreviatedData(static_cast<const COFD_PathObject*>(object_)->GetPath()));
    }
    if (text) out.Key("ReadDirection").Int(text->ReadDirection());
    if (image) out.Key("ResourceID").Int(image->ResID());
    out.Key("RunTime").Bool(object_->IsRuntime());
    if (path) out.Key("Stroke").Bool(path->IsStroke());
    if (text) out.Key("Stroke").Bool(text->IsStroke());
    WriteColor(out.Key("StrokeColor"), document, object_->GetStrokeColor());
    if (text) WriteTextCodes(out.Key("TextCodeArray"), *text);
    out.Key("Type").String(PageObjTypeToString(PageObjectType()));
    out.Key("Visible").Bool(object_->IsVisible());
    if (text) out.Key("Weight").Int(text->Weight());
    out.EndObject();
    return out.TakeJson();
}

namespace {

// A new model colour read from JSON that has been checked; null when it equals current.
std::unique_ptr<COFD_Color> ColorFromJson(OFDDocument* document, IG_PageObject* owner,
                                          COFD_Color* current, const Json::Value& json) {
    // A null current colour compares as an empty object, so JSON with members always differs from
    // it and yields a new colour.
    if (JsonSame(ColorJson(document, current), json)) return nullptr;
    // Built from a fresh colour instead of editing the current one. The inner scope ends the
    // wrapper, which points at the colour, before ownership passes to the caller.
    auto made = std::make_unique<COFD_Color>();
    {
        OFDColor wrapper(document, made.get());
        // The cell objects a pattern makes belong with the page object.
        wrapper.SetOwnerObject(owner);
        wrapper.FromJson(std::make_shared<const QVJson>(json));
    }
    return made;
}

}  // namespace

// Works in two phases: ReadPageObjectJson reads and checks the whole value, and only then are
// members applied, each where it differs from what the object holds. The parameter keeps the JSON
// alive throughout, which matters because the colour and action pointers in the result point into
// it.
void OFDPageObjectBase::FromJson(QVSharedPtr<const QVJson> json) {
    if (!json) return;
    PageObjectJson in;
    std::string why;
    if (!ReadPageObjectJson(json->Value(), 0, in, why)) {
        CA_LogError("quire::OFDPageObjectBase::FromJson: %s; nothing changes", why.c_str());
        return;
    }
    const G_PageObjType own = PageObjectType();
    // Unknown can only mean that "Type" is absent, since the reader refuses a name it does not
    // recognise. Such JSON passes and sets the common members alone.
    if (in.type != G_PageObjType_Unknown && in.type != own) {
        CA_LogError(
            "quire::OFDPageObjectBase::FromJson: \"Type\" %s given to an object of type "
            "%s; nothing changes",
            PageObjTypeToString(in.type), PageObjTypeToString(own));
        return;
    }
    COFD_Document* model = object_->GetDocument();
    if (in.id && *in.id != object_->GetID()) {
        // An ID that cannot be taken is not fatal: the object keeps its own and the remaining
        // members are still applied.
        if (!model || !model->IsObjectIDFree(*in.id)) {
            CA_LogWarning(
                "quire::OFDPageObjectBase::FromJson: ID %u is in use in the document "
                "(or 0); the object keeps its ID %u",
                *in.id, object_->GetID());
        } else {
            // The new ID is also taken in the document, so that the ID stops counting as free for
            // other objects.
            object_->SetID(*in.id);
            model->TakeObjectID(*in.id);
            Changed();
        }
    }
    // These members have no "absent" state, so one left out of the JSON is applied as its default:
    // without "Visible" the object is hidden, without "Alpha" its alpha becomes 0, and without
    // "Name" the name is cleared.
    if (Name() != in.name) SetName(in.name.c_str());
    if (IsVisible() != in.visible) SetVisible(in.visible);
    if (LineWidth() != in.lineWidth) SetLineWidth(in.lineWidth);
    if (LineCap() != in.cap) SetLineCap(in.cap);
    if (LineJoin() != in.join) SetLineJoin(in.join);
    if (MiterLimit() != in.miterLimit) SetMiterLimit(in.miterLimit);
    if (DashOffset() != in.dashOffset) SetDashOffset(in.dashOffset);
    if (Alpha() != in.alpha) SetAlpha(in.alpha);
    if (BlendMode() != static_cast<CA_BlendMode>(in.blendMode))
        SetBlendMode(static_cast<CA_BlendMode>(in.blendMode));
    if (DrawParam() != in.drawParam) SetDrawParam(in.drawParam);

    OFDDocument* document = appearance_ ? appearance_->GetOFDDocument() : nullptr;
    // Null both when the member is absent and when it is an empty object; either way the current
    // colour stays. The same goes for the fill colour.
    if (in.strokeColor) {
        if (auto color =
                ColorFromJson(document, owner_, object_->GetStrokeColor(), *in.strokeColor)) {
            object_->SetStrokeColor(std::move(color));
            Changed();
        }
    }
    if (in.fillColor) {
        if (auto color = ColorFromJson(document, owner_, object_->GetFillColor(), *in.fillColor)) {
            object_->SetFillColor(std::move(color));
            Changed();
        }
    }
    if (in.boundary && Boundary() != *in.boundary) SetBoundary(*in.boundary);
    // Written straight to the model object, like the colours and the dash pattern, so Changed()
    // has to be called here.
    if (in.ctm && CTM() != *in.ctm) {
        object_->SetCTM(*in.ctm);
        Changed();
    }
    if (in.dashPattern && object_->GetDashPattern() != *in.dashPattern) {
        object_->SetDashPattern(*in.dashPattern);
        Changed();
    }
    // An absent "Actions" changes nothing, while an empty array differs from existing actions and
    // hands SetActions an empty list.
    if (in.actionsJson && !JsonSame(ActionsJson(*object_), *in.actionsJson)) {
        // Holds borrowed pointers: in.actions still owns the actions and frees them when this
        // method returns.
        CCA_ArrayTemplate<G_Action*> actions;
        for (const auto& a : in.actions)
            actions.Add(a.get());
        SetActions(actions);
    }

    if (auto* image = dynamic_cast<IG_ImageObject*>(owner_)) {
        // The type check matters for JSON without "Type": the reader skips the kind's members
        // then, and resourceID would be a mere default of 0.
        if (in.type == G_PageObjType_Image && image->ResID() != in.resourceID)
            image->SetResID(in.resourceID);
    } else if (auto* path = dynamic_cast<IG_PathObject*>(owner_)) {
        // Without "Type" the stroke, fill and path data were never read, and applying their
        // defaults would wipe the path.
        if (in.type != G_PageObjType_Path) return;
        if (path->IsStroke() != in.stroke) path->SetStroke(in.stroke);
        if (path->IsFill() != in.fill) path->SetFill(in.fill);
        if (path->FillMode() != in.fillMode) path->SetFillMode(in.fillMode);
        // The path has to be replaced on the model object itself, and only a path that differs
        // counts as a change.
        auto* model_path = static_cast<COFD_PathObject*>(object_);
        // As given: the Boundary came with the JSON.
        if (model_path->GetPath() != in.path) {
            model_path->SetPath(in.path);
            Changed();
        }
    } else if (auto* text = dynamic_cast<IG_TextObject*>(owner_)) {
        // As for paths: the text members hold bare defaults unless the JSON named the type.
        if (in.type != G_PageObjType_Text) return;
        if (text->FontSize() != in.fontSize) text->SetFontSize(in.fontSize);
        if (text->IsStroke() != in.stroke) text->SetStroke(in.stroke);
        if (text->IsFill() != in.fill) text->SetFill(in.fill);
        if (text->ReadDirection() != in.readDirection) text->SetReadDirection(in.readDirection);
        if (text->CharDirection() != in.charDirection) text->SetCharDirection(in.charDirection);
        if (text->HScale() != in.hScale) text->SetHScale(in.hScale);
        if (text->Weight() != in.weight) text->SetWeight(in.weight);
        if (text->IsItalic() != in.italic) text->SetItalic(in.italic);
        // Set only when the JSON gave a font with a name; otherwise the current font stays.
        if (in.font && !(text->Font() == *in.font)) text->SetFont(*in.font);
        // Applied without comparing, so any "TextCodeArray" replaces the text codes, and an empty
        // array passes on an empty list. Every code has already been through TextCodeProblem.
        if (in.codes) text->SetTextInfo(*in.codes);
    }
}

}  // namespace quire
