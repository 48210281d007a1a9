/*
 * Loads and writes the attributes and border of image objects, and of video objects, which inherit
 * this code. References go straight into the object, while a border is first built aside and
 * adopted only if the model can hold the whole element. Otherwise LoadChild refuses it, so that it
 * can be kept as XML. FinishLoad then reports an object left without a resource.
 */
#include "platform/ofd/content/ofd_image_object.h"

#include <algorithm>

#include "platform/ofd/content/ofd_content_util.h"

using namespace ofd_content;

// Copies member by member into an existing object, so a field added to the class must be added
// here too; the defaulted copy constructor needs no such care. Null arguments and copying onto
// itself do nothing.
void COFD_ImageObject::Copy(COFD_ImageObject* dst, const COFD_ImageObject* src) {
    if (!dst || !src || dst == src) return;
    dst->AssignCommon(*src);
    dst->resourceID_ = src->resourceID_;
    dst->substitution_ = src->substitution_;
    dst->imageMask_ = src->imageMask_;
    dst->hasResource_ = src->hasResource_;
    dst->border_ = src->border_;
}

bool COFD_ImageObject::LoadAttribute(const pugi::xml_attribute& a, COFD_ContentContext& ctx) {
    const std::string_view n = OFD_LocalName(a);
    if (n == "ResourceID")
        hasResource_ = ReadUInt(a, resourceID_, ctx);
    else if (n == "Substitution")
        ReadUInt(a, substitution_, ctx);
    else if (n == "ImageMask")
        ReadUInt(a, imageMask_, ctx);
    else
        return false;
    return true;
}

bool COFD_ImageObject::LoadChild(const pugi::xml_node& c, COFD_ContentContext& ctx) {
    // A second Border is refused, so the first one stays in force.
    if (OFD_LocalName(c) != "Border" || border_) return false;
    auto b = std::make_unique<COFD_ImageBorder>();
    bool keep = true;
    // Compared after the attribute loop to detect a refused value. The count includes suppressed
    // problems, so this works even after the context has stopped recording them.
    const size_t problems = ctx.ProblemCount();
    for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = OFD_LocalName(a);
        if (n == "LineWidth") {
            ReadFloat(a, b->lineWidth, ctx);
        } else if (n == "HorizonalCornerRadius") {
            ReadFloat(a, b->horizontalCornerRadius, ctx);
        } else if (n == "VerticalCornerRadius") {
            ReadFloat(a, b->verticalCornerRadius, ctx);
        } else if (n == "DashOffset") {
            ReadFloat(a, b->dashOffset, ctx);
        } else if (n == "DashPattern") {
            ReadList(a, b->dashPattern, ctx);
        } else {
            keep = false;  // an attribute the model does not know: keep the element whole
        }
    }
    // A refused value would be lost on a save: keep the element whole instead.
    if (ctx.ProblemCount() != problems) keep = false;
    // A negative width becomes an explicit 0, which is not the same as unset: "-2" draws as 0 and
    // is saved as 0, while an absent LineWidth reads as 0.353.
    if (b->lineWidth && *b->lineWidth < 0) b->lineWidth = 0.0f;
    b->horizontalCornerRadius = std::max(b->horizontalCornerRadius, 0.0f);
    b->verticalCornerRadius = std::max(b->verticalCornerRadius, 0.0f);
    // Anything other than the first BorderColor, even a comment or text node, has no place in the
    // model and makes the element be refused.
    for (pugi::xml_node g = c.first_child(); g; g = g.next_sibling()) {
        if (g.type() == pugi::node_element && OFD_LocalName(g) == "BorderColor" &&
            !b->borderColor) {
            b->borderColor = std::make_unique<COFD_Color>();
            b->borderColor->Load(g, ctx);
        } else {
            keep = false;
        }
    }
    // The half-filled border is destroyed here and border_ stays null, so GetBorder shows no
    // border for such an element.
    if (!keep) return false;
    border_ = std::move(b);
    return true;
}

void COFD_ImageObject::FinishLoad(const pugi::xml_node&, COFD_ContentContext& ctx) {
    if (!hasResource_)
        ctx.Report(std::string(ElementName()) + " " + std::to_string(GetID()) +
                   " without a valid ResourceID");
}

void COFD_ImageObject::WriteAttributes(pugi::xml_node node) const {
    // A missing reference stays missing rather than becoming a reference to nothing.
    if (hasResource_ || resourceID_) SetIntAttr(node, "ResourceID", resourceID_);
    if (substitution_) SetIntAttr(node, "Substitution", substitution_);
    if (imageMask_) SetIntAttr(node, "ImageMask", imageMask_);
}

// Values equal to their defaults are left out. The attribute names must match those in LoadChild
// letter for letter, or a saved border would not load again.
void COFD_ImageObject::WriteChildren(pugi::xml_node node) const {
    if (!border_) return;
    pugi::xml_node b = OFD_AppendChild(node, "Border");
    // Tests whether a width is set, not whether it is nonzero, so an explicit 0 survives a save.
    if (border_->lineWidth) SetAttr(b, "LineWidth", *border_->lineWidth);
    if (border_->horizontalCornerRadius != 0)
        SetAttr(b, "HorizonalCornerRadius", border_->horizontalCornerRadius);
    if (border_->verticalCornerRadius != 0)
        SetAttr(b, "VerticalCornerRadius", border_->verticalCornerRadius);
    if (border_->dashOffset != 0) SetAttr(b, "DashOffset", border_->dashOffset);
    if (!border_->dashPattern.empty())
        SetAttr(b, "DashPattern", OFD_FormatNumberList(border_->dashPattern));
    if (border_->borderColor) border_->borderColor->Write(OFD_AppendChild(b, "BorderColor"));
}
