// Composite objects: the content block of a reusable graphic unit, parsed once per document,
// drawn through the object's matrix and cut to the unit's size.
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "platform/base/ca_limits.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_xml_extras.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "platform/render/render_drawer.h"

namespace {

// The units being drawn on this thread, outermost first, and how many were placed since the
// outermost began: a unit that places itself, or a chain that multiplies, stops there.
struct UnitsInProgress {
    std::vector<uint32_t> ids;
    uint64_t placed = 0;
};
thread_local UnitsInProgress t_units;

}  // namespace

const CA_CompositeUnit* CA_RenderResources::CompositeUnit(uint32_t id) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    auto it = units_.find(id);
    if (it != units_.end()) return it->second.get();
    std::unique_ptr<CA_CompositeUnit> unit;
    COFD_Resource* res = Find(id);
    const pugi::xml_node e = res ? res->GetElement() : pugi::xml_node();
    const pugi::xml_node content = e ? OFD_FindChild(e, "Content") : pugi::xml_node();
    if (!res || res->GetKind() != OFD_RES_COMPOSITE_UNIT || !content) {
        CA_LogWarning("render: composite unit %u is missing or has no content", id);
    } else {
        unit = std::make_unique<CA_CompositeUnit>();
        OFD_ParseFloat(OFD_Attr(e, "Width").value(), unit->width);
        OFD_ParseFloat(OFD_Attr(e, "Height").value(), unit->height);
        COFD_ContentContext ctx;
        ctx.document = document_;
        ctx.partPath = res->GetOwner() ? res->GetOwner()->GetPath() : std::string();
        unit->content = std::make_unique<COFD_PageBlock>(document_, true);
        unit->content->Load(content, ctx, false);
    }
    const CA_CompositeUnit* kept = unit.get();
    units_[id] = std::move(unit);
    return kept;
}

void CA_PageDrawer::DrawComposite(const COFD_CompositeObject& object, const CCA_Matrix& m) {
    const uint32_t id = object.GetCompositeGraphicUnitID();
    const CA_CompositeUnit* unit = resources_ && id ? resources_->CompositeUnit(id) : nullptr;
    if (!unit || !unit->content) return;
    UnitsInProgress& units = t_units;
    if (std::find(units.ids.begin(), units.ids.end(), id) != units.ids.end()) {
        CA_LogWarning("render: composite unit %u places itself; drawn once", id);
        return;
    }
    if (units.ids.empty()) units.placed = 0;
    if (units.ids.size() >= CA_GetLimit(CA_Limit::ContentDepth) ||
        units.placed >= CA_GetLimit(CA_Limit::CompositeUnits)) {
        if (units.placed++ == CA_GetLimit(CA_Limit::CompositeUnits))
            CA_LogWarning("render: composite units nest too deep or too often; the rest skipped");
        return;
    }
    ++units.placed;
    cairo_save(cr_);
    // A unit with a size shows only what lies within it.
    if (unit->width > 0 && unit->height > 0 && SetMatrix(m)) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, 0, 0, unit->width, unit->height);
        cairo_identity_matrix(cr_);
        cairo_clip(cr_);
    }
    units.ids.push_back(id);
    DrawBlock(unit->content.get(), m);
    units.ids.pop_back();
    cairo_restore(cr_);
}
