/*
 * Reads, writes and places the clips of a page object: a COFD_Clips holds regions, a region holds
 * areas, and an area holds one path or one text. What a level cannot use is kept there as XML and
 * written after its own content. Area coordinates lie either under the owning object's CTM or in
 * its boundary space, and Load, Write and the two matrix functions at the end must agree on which.
 */
#include "platform/ofd/content/ofd_clips.h"

#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"

using namespace ofd_content;

COFD_ClipArea::COFD_ClipArea() = default;
COFD_ClipArea::~COFD_ClipArea() = default;

COFD_ClipArea::COFD_ClipArea(const COFD_ClipArea&) = default;

// Keeps an area to one kind of content: a new path drops the text, while null removes the path and
// leaves the text alone.
void COFD_ClipArea::SetPath(std::unique_ptr<COFD_PathObject> path) {
    path_ = std::move(path);
    if (path_) text_.reset();
}

void COFD_ClipArea::SetText(std::unique_ptr<COFD_TextObject> text) {
    text_ = std::move(text);
    if (text_) path_.reset();
}

void COFD_ClipArea::SetPath(const COFD_PathObject* path) {
    if (path)
        SetPath(std::make_unique<COFD_PathObject>(*path));
    else
        path_.reset();
}

void COFD_ClipArea::SetText(const COFD_TextObject* text) {
    if (text)
        SetText(std::make_unique<COFD_TextObject>(*text));
    else
        text_.reset();
}

bool COFD_ClipArea::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view n = OFD_LocalName(a);
        // The count taken before each read shows whether that read reported a problem. If a bad
        // DrawParam raises it from 3 to 4, the raw attribute is kept in extras_.
        const size_t problems = ctx.ProblemCount();
        if (n == "CTM") {
            hasCTM_ = ReadMatrix(a, ctm_, ctx);
            if (!hasCTM_) ctm_ = CCA_Matrix();
        } else if (n == "DrawParam") {
            ReadUInt(a, drawParam_, ctx);
        }
        // Unknown and refused values are kept as they were (see COFD_PageObject::Load).
        if ((n != "CTM" && n != "DrawParam") || ctx.ProblemCount() != problems)
            extras_.KeepAttribute(a, node);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = c.type() == pugi::node_element ? OFD_LocalName(c) : "";
        if (n == "Path" && !path_ && !text_) {
            path_ = std::make_unique<COFD_PathObject>(ctx.document, false);
            path_->Load(c, ctx, false);
        } else if (n == "Text" && !path_ && !text_) {
            text_ = std::make_unique<COFD_TextObject>(ctx.document, false);
            text_->Load(c, ctx, false);
        } else {
            extras_.KeepChild(c);
        }
    }
    if (!path_ && !text_) {
        ctx.Report("clip area without a Path or Text");
        return false;
    }
    return true;
}

// ctmOverride changes only what is written, and gives a CTM even to an area that had none.
void COFD_ClipArea::Write(pugi::xml_node node, const CCA_Matrix* ctmOverride) const {
    if (ctmOverride)
        SetAttr(node, "CTM", OFD_FormatMatrix(*ctmOverride));
    else if (hasCTM_)
        SetAttr(node, "CTM", OFD_FormatMatrix(ctm_));
    if (drawParam_) SetIntAttr(node, "DrawParam", drawParam_);
    extras_.WriteAttributes(node);
    if (path_) path_->Write(OFD_AppendChild(node, "Path"), false);
    if (text_) text_->Write(OFD_AppendChild(node, "Text"), false);
    extras_.WriteChildren(node);
}

bool COFD_ClipRegion::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        extras_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && OFD_LocalName(c) == "Area") {
            auto area = std::make_unique<COFD_ClipArea>();
            if (area->Load(c, ctx))
                areas_.push_back(std::move(area));
            else
                extras_.KeepChild(c);
        } else {
            extras_.KeepChild(c);
        }
    }
    return true;
}

void COFD_ClipRegion::Write(pugi::xml_node node, const CCA_Matrix* toRelative) const {
    extras_.WriteAttributes(node);
    for (const auto& a : areas_) {
        pugi::xml_node an = OFD_AppendChild(node, "Area");
        if (toRelative) {
            // The area's own matrix applies first, then toRelative. With an object CTM that
            // doubles, toRelative halves: an area shift of 10 takes x = 4 to 14, written as 7, and
            // the object's CTM brings it back to 14.
            CCA_Matrix m = a->GetCTM();
            m.Concat(*toRelative);
            a->Write(an, &m);
        } else {
            a->Write(an);
        }
    }
    extras_.WriteChildren(node);
}

bool COFD_Clips::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    relative_ = true;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // TransFlag false: the areas lie in the object's boundary space, not under its CTM.
        bool through = true;
        // flagged_ records that the element stated the space, so Write states it again and
        // converts nothing. An unreadable TransFlag is kept as an attribute, and relative_ stays
        // true.
        if (OFD_LocalName(a) == "TransFlag" && OFD_ParseBool(a.value(), through)) {
            relative_ = through;
            flagged_ = true;
            continue;
        }
        extras_.KeepAttribute(a, node);
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && OFD_LocalName(c) == "Clip") {
            auto region = std::make_unique<COFD_ClipRegion>();
            region->Load(c, ctx);
            regions_.push_back(std::move(region));
        } else {
            extras_.KeepChild(c);
        }
    }
    return true;
}

void COFD_Clips::Write(pugi::xml_node node, const CCA_Matrix& objectCTM) const {
    if (flagged_) SetBoolAttr(node, "TransFlag", relative_);
    extras_.WriteAttributes(node);
    // Without TransFlag, Load takes areas as lying under the object's CTM, so boundary-space areas
    // are converted by its inverse. Invert comes last in the chain and runs only when the other
    // tests hold.
    CCA_Matrix inverse = objectCTM;
    // A singular CTM draws nothing anyway; the areas are then written as they are.
    const bool convert = !flagged_ && !relative_ && !objectCTM.IsIdentity() && inverse.Invert();
    for (const auto& r : regions_)
        r->Write(OFD_AppendChild(node, "Clip"), convert ? &inverse : nullptr);
    extras_.WriteChildren(node);
}

CCA_Matrix OFD_ClipAreaSpace(const COFD_Clips& clips, const COFD_ClipArea& area,
                             const CCA_Matrix& ownerCTM) {
    // With an area shift of 10 and an owner that doubles, x = 1 becomes 22 when relative and 11
    // otherwise.
    CCA_Matrix m = area.GetCTM();
    if (clips.IsRelativeToCTM()) m.Concat(ownerCTM);
    return m;
}

CCA_Matrix OFD_ClipAreaMatrix(const COFD_Clips& clips, const COFD_ClipArea& area,
                              const COFD_PageObject& areaObject, const CCA_Matrix& ownerCTM) {
    // Order matters: the object's CTM, its boundary offset, then the area's space. Doubling with a
    // boundary left of 5 takes x = 3 to 6 and then 11; offsetting first would give 16.
    CCA_Matrix m = areaObject.GetCTM();
    m.Translate(areaObject.GetBoundary().left, areaObject.GetBoundary().top);
    m.Concat(OFD_ClipAreaSpace(clips, area, ownerCTM));
    return m;
}
