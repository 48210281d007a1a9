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
#include "platform/utility/qv_json_member.h"
#include "src/model/action_conversion.h"
#include "src/model/appearance.h"
#include "src/model/color.h"
#include "src/model/document.h"
#include "src/model/page_object_base.h"
#include "src/model/page_object_json.h"
#include "src/model/page_objects.h"

namespace quire {
namespace {

// Unsigned numbers are written signed, as the parser reads them, so that JSON text read back
// compares equal.
Json::Value Unsigned(uint32_t n) {
    return Json::Value(static_cast<Json::Int64>(n));
}

Json::Value Text(const CCA_String& s) {
    return Json::Value(s.str().data(), s.str().data() + s.str().size());
}

Json::Value Floats(const std::vector<float>& values) {
    Json::Value array(Json::arrayValue);
    for (float v : values)
        array.append(Json::Value(static_cast<double>(v)));
    return array;
}

Json::Value ColorJson(OFDDocument* document, COFD_Color* color) {
    if (!color) return Json::Value(Json::objectValue);
    OFDColor wrapper(document, color);
    return std::move(wrapper.ToJson()->Value());
}

Json::Value ActionsJson(const COFD_PageObject& object) {
    Json::Value list(Json::arrayValue);
    CCA_ArrayTemplate<G_Action*> actions;
    ModelToActionArray(object.GetActions(), actions, object.GetDocument());
    for (const G_Action* a : actions)
        list.append(std::move(a->ToJson()->Value()));
    G_ReleaseActions(actions);
    return list;
}

void TextMembers(const OFDTextObject& text, Json::Value& v) {
    QVJsonMember(v, "Font") = std::move(text.Font().ToJson()->Value());
    QVJsonMember(v, "FontSize") = text.FontSize();
    QVJsonMember(v, "Stroke") = text.IsStroke();
    QVJsonMember(v, "Fill") = text.IsFill();
    QVJsonMember(v, "ReadDirection") = text.ReadDirection();
    QVJsonMember(v, "CharDirection") = text.CharDirection();
    QVJsonMember(v, "HScale") = text.HScale();
    QVJsonMember(v, "Weight") = text.Weight();
    QVJsonMember(v, "Italic") = text.IsItalic();
    Json::Value codes(Json::arrayValue);
    const CCA_ObjArrayTemplate<G_TextCode> info = text.TextInfo();
    for (const G_TextCode& code : info.Items())
        codes.append(std::move(code.ToJson()->Value()));
    QVJsonMember(v, "TextCodeArray") = std::move(codes);
}

}  // namespace

QVSharedPtr<QVJson> OFDPageObjectBase::ToJson() {
    auto json = QVJsonFactory::CreateObject();
    Json::Value& v = json->Value();
    OFDDocument* document = appearance_ ? appearance_->GetOFDDocument() : nullptr;
    const G_PageObjType type = PageObjectType();
    QVJsonMember(v, "ID") = Unsigned(object_->GetID());
    QVJsonMember(v, "Type") = PageObjTypeToString(type);
    QVJsonMember(v, "RunTime") = object_->IsRuntime();
    QVJsonMember(v, "Name") = Text(Name());
    QVJsonMember(v, "Visible") = object_->IsVisible();
    QVJsonMember(v, "LineWidth") = object_->GetLineWidth();
    QVJsonMember(v, "Cap") = Unsigned(object_->GetLineCap());
    QVJsonMember(v, "Join") = Unsigned(object_->GetLineJoin());
    QVJsonMember(v, "MiterLimit") = object_->GetMiterLimit();
    QVJsonMember(v, "DashOffset") = object_->GetDashOffset();
    QVJsonMember(v, "Alpha") = Unsigned(object_->GetAlpha());
    QVJsonMember(v, "Boundary") =
        std::move(QVJsonHelper::FromRectF(object_->GetBoundary()).Value());
    QVJsonMember(v, "CTM") = std::move(QVJsonHelper::FromMatrix(object_->GetCTM()).Value());
    QVJsonMember(v, "BlendMode") = Unsigned(object_->GetBlendMode());
    QVJsonMember(v, "DrawParam") = Unsigned(object_->GetDrawParam());
    QVJsonMember(v, "DashPattern") = Floats(object_->GetDashPattern());
    QVJsonMember(v, "StrokeColor") = ColorJson(document, object_->GetStrokeColor());
    QVJsonMember(v, "FillColor") = ColorJson(document, object_->GetFillColor());
    QVJsonMember(v, "Actions") = ActionsJson(*object_);
    if (const auto* image = dynamic_cast<const IG_ImageObject*>(owner_)) {
        QVJsonMember(v, "ResourceID") = Unsigned(image->ResID());
    } else if (const auto* path = dynamic_cast<const IG_PathObject*>(owner_)) {
        QVJsonMember(v, "Stroke") = path->IsStroke();
        QVJsonMember(v, "Fill") = path->IsFill();
        QVJsonMember(v, "FillMode") = Unsigned(path->FillMode());
        QVJsonMember(v, "PathData") =
            OFD_FormatAbbreviatedData(static_cast<const COFD_PathObject*>(object_)->GetPath());
    } else if (const auto* text = dynamic_cast<const OFDTextObject*>(owner_)) {
        TextMembers(*text, v);
    }
    return json;
}

namespace {

// A new model colour read from JSON that has been checked; null when it equals current.
std::unique_ptr<COFD_Color> ColorFromJson(OFDDocument* document, IG_PageObject* owner,
                                          COFD_Color* current, const Json::Value& json) {
    if (JsonSame(ColorJson(document, current), json)) return nullptr;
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

void OFDPageObjectBase::FromJson(QVSharedPtr<const QVJson> json) {
    if (!json) return;
    PageObjectJson in;
    std::string why;
    if (!ReadPageObjectJson(json->Value(), 0, in, why)) {
        CA_LogError("quire::OFDPageObjectBase::FromJson: %s; nothing changes", why.c_str());
        return;
    }
    const G_PageObjType own = PageObjectType();
    if (in.type != G_PageObjType_Unknown && in.type != own) {
        CA_LogError(
            "quire::OFDPageObjectBase::FromJson: \"Type\" %s given to an object of type "
            "%s; nothing changes",
            PageObjTypeToString(in.type), PageObjTypeToString(own));
        return;
    }
    COFD_Document* model = object_->GetDocument();
    if (in.id && *in.id != object_->GetID()) {
        if (!model || !model->IsObjectIDFree(*in.id)) {
            CA_LogWarning(
                "quire::OFDPageObjectBase::FromJson: ID %u is in use in the document "
                "(or 0); the object keeps its ID %u",
                *in.id, object_->GetID());
        } else {
            object_->SetID(*in.id);
            model->TakeObjectID(*in.id);
            Changed();
        }
    }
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
    if (in.ctm && CTM() != *in.ctm) {
        object_->SetCTM(*in.ctm);
        Changed();
    }
    if (in.dashPattern && object_->GetDashPattern() != *in.dashPattern) {
        object_->SetDashPattern(*in.dashPattern);
        Changed();
    }
    if (in.actionsJson && !JsonSame(ActionsJson(*object_), *in.actionsJson)) {
        CCA_ArrayTemplate<G_Action*> actions;
        for (const auto& a : in.actions)
            actions.Add(a.get());
        SetActions(actions);
    }

    if (auto* image = dynamic_cast<IG_ImageObject*>(owner_)) {
        if (in.type == G_PageObjType_Image && image->ResID() != in.resourceID)
            image->SetResID(in.resourceID);
    } else if (auto* path = dynamic_cast<IG_PathObject*>(owner_)) {
        if (in.type != G_PageObjType_Path) return;
        if (path->IsStroke() != in.stroke) path->SetStroke(in.stroke);
        if (path->IsFill() != in.fill) path->SetFill(in.fill);
        if (path->FillMode() != in.fillMode) path->SetFillMode(in.fillMode);
        auto* model_path = static_cast<COFD_PathObject*>(object_);
        // As given: the Boundary came with the JSON.
        if (model_path->GetPath() != in.path) {
            model_path->SetPath(in.path);
            Changed();
        }
    } else if (auto* text = dynamic_cast<IG_TextObject*>(owner_)) {
        if (in.type != G_PageObjType_Text) return;
        if (text->FontSize() != in.fontSize) text->SetFontSize(in.fontSize);
        if (text->IsStroke() != in.stroke) text->SetStroke(in.stroke);
        if (text->IsFill() != in.fill) text->SetFill(in.fill);
        if (text->ReadDirection() != in.readDirection) text->SetReadDirection(in.readDirection);
        if (text->CharDirection() != in.charDirection) text->SetCharDirection(in.charDirection);
        if (text->HScale() != in.hScale) text->SetHScale(in.hScale);
        if (text->Weight() != in.weight) text->SetWeight(in.weight);
        if (text->IsItalic() != in.italic) text->SetItalic(in.italic);
        if (in.font && !(text->Font() == *in.font)) text->SetFont(*in.font);
        if (in.codes) text->SetTextInfo(*in.codes);
    }
}

}  // namespace quire
