#include "platform/ofd/content/ofd_path_object.h"

#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/content/ofd_path_data.h"

using namespace ofd_content;

void COFD_PathObject::Copy(COFD_PathObject* dst, const COFD_PathObject* src) {
    if (!dst || !src || dst == src) return;
    dst->AssignCommon(*src);
    dst->stroke_ = src->stroke_;
    dst->fill_ = src->fill_;
    dst->rule_ = src->rule_;
    dst->path_ = src->path_;
    dst->data_ = src->data_;
    dst->hasData_ = src->hasData_;
    dst->dataValid_ = src->dataValid_;
    dst->dataCurrent_ = src->dataCurrent_;
}

void COFD_PathObject::SetPath(const CCA_Path& path) {
    path_ = path;
    hasData_ = true;
    dataValid_ = true;
    dataCurrent_ = false;
    data_.clear();
}

bool COFD_PathObject::LoadAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(a);
    if (n == "Stroke") {
        ReadBool(a, stroke_, ctx);
    } else if (n == "Fill") {
        ReadBool(a, fill_, ctx);
    } else if (n == "Rule") {
        const std::string_view v = a.value();
        if (v == "NonZero")
            rule_ = CA_FILL_NONZERO;
        else if (v == "Even-Odd" || v == "EvenOdd")
            rule_ = CA_FILL_EVENODD;
        else
            ReportBadValue(ctx, a, "NonZero or Even-Odd");
    } else {
        return false;
    }
    return true;
}

bool COFD_PathObject::LoadChild(const pugi::xml_node& c, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(c);
    if (n == "FillColor") return LoadColor(c, FillColorSlot(), ctx);
    if (n == "StrokeColor") return LoadColor(c, StrokeColorSlot(), ctx);
    if (n == "AbbreviatedData" && !hasData_) {
        hasData_ = true;
        std::string joined;
        data_ = OFD_CharacterData(c, joined);
        dataCurrent_ = true;
        std::string error;
        dataValid_ = OFD_ParseAbbreviatedData(data_, path_, &error);
        if (!dataValid_) {
            ctx.Report("path " + std::to_string(GetID()) + " has unreadable AbbreviatedData (" +
                       error + "); it draws nothing and its text is kept as it was");
        }
        return true;
    }
    return false;
}

void COFD_PathObject::FinishLoad(const pugi::xml_node&, COFD_ContentContext& ctx) {
    if (!hasData_) ctx.Report("path " + std::to_string(GetID()) + " without AbbreviatedData");
}

void COFD_PathObject::WriteAttributes(pugi::xml_node node) const {
    if (stroke_) SetBoolAttr(node, "Stroke", *stroke_);
    if (fill_) SetBoolAttr(node, "Fill", *fill_);
    if (rule_) SetAttr(node, "Rule", *rule_ == CA_FILL_EVENODD ? "Even-Odd" : "NonZero");
}

void COFD_PathObject::WriteChildren(pugi::xml_node node) const {
    WriteColor(node, "StrokeColor", GetStrokeColor());
    WriteColor(node, "FillColor", GetFillColor());
    pugi::xml_node d = OFD_AppendChild(node, "AbbreviatedData");
    const std::string text = dataCurrent_ ? data_ : OFD_FormatAbbreviatedData(path_);
    if (!text.empty()) d.text().set(text.c_str());
}
