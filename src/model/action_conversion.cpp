/*
 * Converts actions and destinations between the interface structs (G_Action, G_Dest) and the
 * document model (COFD_Action, COFD_Dest), in both directions. The two array functions walk a
 * list, pass each entry to ToModel or FromModel and leave out those that give null; goto actions
 * go on through the destination functions. Interface page indexes start at 0 and model ones at 1,
 * and the document, which may be null, serves only to look up a missing page ID or index. The two
 * directions mirror each other, so a field added to one needs its counterpart in the other.
 */
#include "src/model/action_conversion.h"

#include <charconv>
#include <string>

#include "platform/base/ca_convert.h"
#include "platform/ofd/ofd_document.h"

namespace quire {
namespace {

// Interface text is UTF-8 and model text is wide, so strings that carry text pass through this or
// Narrow.
CCA_WString Wide(const CCA_String& s) {
    return CA_UTF8ToWide(s.c_str());
}

CCA_String Narrow(const CCA_WString& w) {
    return CA_WideToUTF8(w);
}

// The static cast rests entirely on Kind(), so a class must report the kKind of its own type. Null
// gives null, which lets ToModel chain the attempts as conditions.
template <typename T>
const T* As(const G_Action* a) {
    return a && a->Kind() == T::kKind ? static_cast<const T*>(a) : nullptr;
}

// Gives null for a kind that no branch below takes, and the caller then skips the action.
std::unique_ptr<COFD_Action> ToModel(const G_Action& a, const COFD_Document* document) {
    auto m = std::make_unique<COFD_Action>();
    // Event values above 2 are stored as 2, so the cast stays within the range handled here: 1
    // stays 1, 7 becomes 2.
    m->event = static_cast<OFD_ActionEvent>(a.event <= 2 ? a.event : 2);
    // An empty region would be written as a Region without areas, which no reader accepts.
    if (!a.region.Points().empty()) m->SetRegion(a.region);
    const G_Action* any = &a;
    if (auto* g = As<G_ActionGoto>(any)) {
        m->kind = OFD_ACTION_GOTO;
        // A bookmark wins over the destination: when both are filled in, only the bookmark reaches
        // the model.
        if (g->bookmark.IsEmpty())
            m->dest = DestToModel(g->dest, document);
        else
            m->bookmark = Wide(g->bookmark);
    } else if (auto* u = As<G_ActionURI>(any)) {
        m->kind = OFD_ACTION_URI;
        m->uri = Wide(u->uri);
        m->base = Wide(u->base);
    } else if (auto* s = As<G_ActionSound>(any)) {
        m->kind = OFD_ACTION_SOUND;
        m->resourceID = s->resourceID;
        // Volume, repeat and synchronous are optional in the model. Assigning them marks them as
        // present, even when they are 0 or false.
        m->volume = s->volume;
        m->repeat = s->repeat;
        m->synchronous = s->synchronous;
    } else if (auto* v = As<G_ActionMovie>(any)) {
        m->kind = OFD_ACTION_MOVIE;
        m->resourceID = v->resourceID;
        // An operator above 3 falls back to 0, unlike the event, which falls to its upper limit.
        m->movieOperator =
            static_cast<OFD_MovieOperator>(v->operatorType <= 3 ? v->operatorType : 0);
    } else if (auto* t = As<G_ActionGotoA>(any)) {
        m->kind = OFD_ACTION_GOTOA;
        // The model keeps the attachment ID as text, so 42 is stored as "42"; FromModel parses it
        // back.
        m->attachID = std::to_string(t->attachID).c_str();
        m->newWindow = t->newWindow;
    } else if (auto* c = As<G_ActionScript>(any)) {
        m->kind = OFD_ACTION_SCRIPT;
        m->scriptType = c->type;
        m->text = Wide(c->script);
    } else if (auto* d = As<G_ActionGoTo3DView>(any)) {
        m->kind = OFD_ACTION_GOTO3DVIEW;
        // The 3D view has a resource field of its own, but shares text with the script action and
        // the view index and name with the go-to-view action. The kind decides how those shared
        // fields are read.
        m->resourceID3D = d->resourceID;
        m->viewIndex = d->viewIndex;
        m->viewName = d->viewName;
        m->text = Wide(d->script);
    } else if (As<G_ActionRestForm>(any)) {
        // Reset and submit carry nothing beyond the event and region set above.
        m->kind = OFD_ACTION_RESETFORM;
    } else if (As<G_ActionSubmitForm>(any)) {
        m->kind = OFD_ACTION_SUBMITFORM;
    } else if (auto* w = As<G_ActionGoToView>(any)) {
        m->kind = OFD_ACTION_GOTOVIEW;
        m->viewIndex = w->viewIndex;
        m->viewName = w->viewName;
    } else {
        return nullptr;
    }
    return m;
}

// The switch builds the struct for the kind and fills its own fields; event and region, common to
// all kinds, follow at the end. Gives null for a kind without a case.
std::unique_ptr<G_Action> FromModel(const COFD_Action& m, const COFD_Document* document) {
    std::unique_ptr<G_Action> out;
    switch (m.kind) {
        case OFD_ACTION_GOTO: {
            auto g = std::make_unique<G_ActionGoto>();
            // Unlike ToModel, this hands over both the destination and the bookmark when the model
            // has both.
            if (m.dest) g->dest = DestFromModel(*m.dest, document);
            g->bookmark = Narrow(m.bookmark);
            out = std::move(g);
            break;
        }
        case OFD_ACTION_URI: {
            auto u = std::make_unique<G_ActionURI>();
            u->uri = Narrow(m.uri);
            u->base = Narrow(m.base);
            out = std::move(u);
            break;
        }
        case OFD_ACTION_SOUND: {
            auto s = std::make_unique<G_ActionSound>();
            s->resourceID = m.resourceID;
            // The interface has no "not given" state, so an absent volume reads as 0 and absent
            // switches as false.
            s->volume = m.volume.value_or(0);
            s->repeat = m.repeat.value_or(false);
            s->synchronous = m.synchronous.value_or(false);
            out = std::move(s);
            break;
        }
        case OFD_ACTION_MOVIE: {
            auto v = std::make_unique<G_ActionMovie>();
            v->resourceID = m.resourceID;
            v->operatorType = static_cast<uint32_t>(m.movieOperator);
            out = std::move(v);
            break;
        }
        case OFD_ACTION_GOTOA: {
            auto t = std::make_unique<G_ActionGotoA>();
            const std::string_view id = m.attachID.view();
            // The starting 0 matters: from_chars leaves the number alone when the digits overflow
            // 32 bits, yet still ends at the last digit, so such an ID gives 0. "42" gives 42,
            // while "12a" stops at the letter and attachID keeps its initial value.
            uint32_t number = 0;
            // An attachment ID that is not a number has no interface form: 0.
            if (std::from_chars(id.data(), id.data() + id.size(), number).ptr ==
                id.data() + id.size())
                t->attachID = number;
            t->newWindow = m.newWindow;
            out = std::move(t);
            break;
        }
        case OFD_ACTION_SCRIPT: {
            auto c = std::make_unique<G_ActionScript>();
            c->type = m.scriptType;
            c->script = Narrow(m.text);
            out = std::move(c);
            break;
        }
        case OFD_ACTION_GOTO3DVIEW: {
            auto d = std::make_unique<G_ActionGoTo3DView>();
            d->resourceID = m.resourceID3D;
            d->viewIndex = m.viewIndex;
            d->viewName = m.viewName;
            d->script = Narrow(m.text);
            out = std::move(d);
            break;
        }
        case OFD_ACTION_RESETFORM:
            out = std::make_unique<G_ActionRestForm>();
            break;
        case OFD_ACTION_SUBMITFORM:
            out = std::make_unique<G_ActionSubmitForm>();
            break;
        case OFD_ACTION_GOTOVIEW: {
            auto w = std::make_unique<G_ActionGoToView>();
            w->viewIndex = m.viewIndex;
            w->viewName = m.viewName;
            out = std::move(w);
            break;
        }
        default:
            return nullptr;
    }
    // The default case has already returned, so out is set here.
    out->event = static_cast<uint32_t>(m.event);
    if (m.HasRegion()) out->region = m.GetRegion();
    return out;
}

// Which sides a destination type uses: XYZ left, top, zoom; FitH top; FitV left; FitR all
// four.
bool Uses(uint32_t type, char side) {
    switch (type) {
        case OFD_DEST_XYZ:
            return side == 'l' || side == 't' || side == 'z';
        case OFD_DEST_FITH:
            return side == 't';
        case OFD_DEST_FITV:
            return side == 'l';
        case OFD_DEST_FITR:
            // True for any letter but z, so callers must keep to l, t, r, b and z.
            return side != 'z';
        default:
            return false;
    }
}

}  // namespace

// A type above 4 becomes 0. The type has to be set before the sides, because the lambda below
// reads it to decide which zeros to keep.
COFD_Dest DestToModel(const G_Dest& dest, const COFD_Document* document) {
    COFD_Dest d;
    d.type = static_cast<OFD_DestType>(dest.type <= 4 ? dest.type : 0);
    d.pageID = dest.pageID;
    // Index 0 becomes 1, and -1 becomes 0, which DestFromModel takes as no index given.
    d.pageIndex = dest.pageIndex + 1;
    // An ID supplied by the caller is kept; the look-up fills in only a missing one.
    if (d.pageID == 0 && document && dest.pageIndex >= 0)
        d.pageID = document->GetPageID(dest.pageIndex);
    auto side = [&](char s, float v, std::optional<float>& slot) {
        // Zero is stored only where the type uses that side. FitH with top 0 and left 0 stores top
        // and leaves left empty; a left of 30 would be stored although FitH does not use it.
        if (v != 0.0f || Uses(d.type, s)) slot = v;
    };
    side('l', dest.left, d.left);
    side('t', dest.top, d.top);
    side('r', dest.right, d.right);
    side('b', dest.bottom, d.bottom);
    side('z', dest.zoom, d.zoom);
    return d;
}

G_Dest DestFromModel(const COFD_Dest& dest, const COFD_Document* document) {
    G_Dest d;
    d.type = static_cast<uint32_t>(dest.type);
    d.pageID = dest.pageID;
    d.pageIndex = dest.pageIndex - 1;
    // Index 3 becomes 2 without a look-up. An index of 0 or less falls back to the page ID;
    // without a document, 0 simply stays -1.
    if (dest.pageIndex <= 0 && document) d.pageIndex = document->GetPageIndexByID(dest.pageID);
    // Absent sides read as 0. Converting back restores them as absent only where the type does not
    // use them; an XYZ without zoom returns with a zoom of 0.
    d.left = dest.left.value_or(0.0f);
    d.right = dest.right.value_or(0.0f);
    d.top = dest.top.value_or(0.0f);
    d.bottom = dest.bottom.value_or(0.0f);
    d.zoom = dest.zoom.value_or(0.0f);
    return d;
}

// Appends to the target without clearing it. The interface actions are only read and stay with the
// caller; null entries are skipped.
void ActionArrayToModel(const CCA_ArrayTemplate<G_Action*>& actions, COFD_Actions* target,
                        const COFD_Document* document) {
    if (!target) return;
    for (const G_Action* a : actions) {
        if (!a) continue;
        if (std::unique_ptr<COFD_Action> m = ToModel(*a, document))
            target->AddAction(std::move(*m));
    }
}

// Appends to out without emptying it first. Actions that do not convert leave no gap, so positions
// in out may differ from those in source.
void ModelToActionArray(const COFD_Actions* source, CCA_ArrayTemplate<G_Action*>& out,
                        const COFD_Document* document) {
    if (!source) return;
    for (size_t i = 0; i < source->GetActionCount(); ++i)
        if (std::unique_ptr<G_Action> a = FromModel(*source->GetAction(i), document))
            out.Add(a.release());
}

}  // namespace quire
