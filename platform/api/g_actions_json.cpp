// The JSON form of actions: the kind's name, the event, the region as abbreviated path data
// and the fields of the kind.
#include "platform/api/g_actions.h"
#include "platform/api/ig_types.h"
#include "platform/ofd/content/ofd_path_data.h"
#include "platform/utility/qv_json.h"
#include "platform/utility/qv_json_reader.h"
#include "platform/utility/qv_json_writer.h"

namespace {

// The cast is unchecked: T must be the class that belongs to the action's Kind(). That holds
// inside the switches below because G_ActionOf fixes the kind in its constructor, so the number
// always tells the concrete class.
template <typename T>
T& As(G_Action& a) {
    return static_cast<T&>(a);
}
template <typename T>
const T& As(const G_Action& a) {
    return static_cast<const T&>(a);
}

// Expects a writer that has just been given a key, so that the object it opens becomes that
// member's value.
void WriteDest(QVJsonWriter& out, const G_Dest& d) {
    out.BeginObject();
    out.Key("Bottom").Double(d.bottom);
    out.Key("Left").Double(d.left);
    out.Key("PageID").Int(d.pageID);
    out.Key("PageIndex").Int(d.pageIndex);
    out.Key("Right").Double(d.right);
    out.Key("Top").Double(d.top);
    out.Key("Type").Int(d.type);
    out.Key("Zoom").Double(d.zoom);
    out.EndObject();
}

// Reads with a reader of its own and hands a failure on to outer under "Dest", so the one Ok()
// check at the end of FromJson covers the nested object too. On failure d may be partly filled,
// which does no harm because it belongs to the copy FromJson later drops.
void ReadDest(QVJsonReader& outer, const Json::Value& json, G_Dest& d) {
    QVJsonReader in(json, "destination");
    d.type = in.UInt("Type", 0, 4);
    d.pageID = in.UInt("PageID", 0);
    // The default and the lowest accepted value are both -1, the mark for an unknown page; -2 is
    // refused.
    d.pageIndex = in.Int("PageIndex", -1, -1);
    d.left = in.Float("Left", 0);
    d.right = in.Float("Right", 0);
    d.top = in.Float("Top", 0);
    d.bottom = in.Float("Bottom", 0);
    d.zoom = in.Float("Zoom", 0);
    if (!in.Ok()) outer.Fail("Dest", in.Error());
}

}  // namespace

// Reading an action from JSON takes two steps: the caller turns "ActionType" into a kind and
// creates the object here, then calls FromJson on it, which reads the fields of the kind the
// object already has and ignores "ActionType".
std::unique_ptr<G_Action> G_CreateAction(uint32_t kind) {
    switch (kind) {
        case G_ActionKind_Goto:
            return std::make_unique<G_ActionGoto>();
        case G_ActionKind_URI:
            return std::make_unique<G_ActionURI>();
        case G_ActionKind_Sound:
            return std::make_unique<G_ActionSound>();
        case G_ActionKind_Movie:
            return std::make_unique<G_ActionMovie>();
        case G_ActionKind_GotoA:
            return std::make_unique<G_ActionGotoA>();
        case G_ActionKind_Script:
            return std::make_unique<G_ActionScript>();
        case G_ActionKind_GoTo3DView:
            return std::make_unique<G_ActionGoTo3DView>();
        case G_ActionKind_ResetForm:
            return std::make_unique<G_ActionRestForm>();
        case G_ActionKind_SubmitForm:
            return std::make_unique<G_ActionSubmitForm>();
        case G_ActionKind_GoToView:
            return std::make_unique<G_ActionGoToView>();
        default:
            return nullptr;
    }
}

QVSharedPtr<QVJson> G_Action::ToJson() const {
    QVJsonWriter out;
    WriteJson(out);
    return out.TakeJson();
}

void G_Action::WriteJson(QVJsonWriter& out) const {
    out.BeginObject();
    const char* name = ActionTypeToString(static_cast<int>(Kind()));
    out.Key("ActionType").String(name ? name : "");
    out.Key("Event").Int(event);
    // Leaving the member out for an empty region loses nothing: FromJson reads a missing "Region"
    // back as an empty path, the whole owner.
    if (!region.IsEmpty()) out.Key("Region").String(OFD_FormatAbbreviatedData(region));
    switch (Kind()) {
        case G_ActionKind_Goto: {
            const auto& g = As<G_ActionGoto>(*this);
            // Key() returns the writer, so the destination lands under "Dest". It is written even
            // when a bookmark takes precedence over it, so both survive a round trip.
            WriteDest(out.Key("Dest"), g.dest);
            out.Key("Bookmark").String(g.bookmark.view());
            break;
        }
        case G_ActionKind_URI: {
            const auto& u = As<G_ActionURI>(*this);
            out.Key("URI").String(u.uri.view());
            out.Key("Base").String(u.base.view());
            break;
        }
        case G_ActionKind_Sound: {
            const auto& s = As<G_ActionSound>(*this);
            out.Key("ResourceID").Int(s.resourceID);
            out.Key("Volume").Int(s.volume);
            out.Key("Repeat").Bool(s.repeat);
            out.Key("Synchronous").Bool(s.synchronous);
            break;
        }
        case G_ActionKind_Movie: {
            const auto& m = As<G_ActionMovie>(*this);
            out.Key("ResourceID").Int(m.resourceID);
            out.Key("Operator").Int(m.operatorType);
            break;
        }
        case G_ActionKind_GotoA: {
            const auto& a = As<G_ActionGotoA>(*this);
            out.Key("AttachID").Int(a.attachID);
            out.Key("NewWindow").Bool(a.newWindow);
            break;
        }
        case G_ActionKind_Script: {
            const auto& s = As<G_ActionScript>(*this);
            out.Key("ScriptType").String(s.type.view());
            out.Key("Script").String(s.script.view());
            break;
        }
        case G_ActionKind_GoTo3DView: {
            const auto& d = As<G_ActionGoTo3DView>(*this);
            out.Key("ResourceID").Int(d.resourceID);
            out.Key("ViewIndex").Int(d.viewIndex);
            out.Key("ViewName").String(d.viewName.view());
            out.Key("Script").String(d.script.view());
            break;
        }
        case G_ActionKind_GoToView: {
            const auto& w = As<G_ActionGoToView>(*this);
            out.Key("ViewIndex").Int(w.viewIndex);
            out.Key("ViewName").String(w.viewName.view());
            break;
        }
        // ResetForm and SubmitForm come here: they have no fields beyond the event and the region.
        default:
            break;
    }
    // The kind's members fall among the common ones; the writer orders them.
    out.EndObject();
}

// Everything is read into a clone and copied back only once all members have passed, so a failure
// halfway leaves this action unchanged. A missing member takes its default rather than its present
// value: reading {"Event": 1} into a Goto with a bookmark sets event to 1, clears the bookmark and
// resets dest, pageIndex going back to -1.
bool G_Action::FromJson(const QVJson& json) {
    QVJsonReader in(json, "action");
    // The clone has the same kind, which makes the As casts on it valid under a switch on this
    // action's Kind(). It also starts with the present values, so every field has to be assigned
    // below or an old one would slip through.
    std::unique_ptr<G_Action> read = Clone();
    read->event = in.UInt("Event", 2, 2);
    read->region = CCA_Path();
    const CCA_String regionText = in.String("Region");
    // An absent and an empty "Region" both leave the path empty; after an earlier failure there is
    // no point in parsing.
    if (in.Ok() && !regionText.IsEmpty()) {
        std::string why;
        if (!OFD_ParseAbbreviatedData(regionText.str(), read->region, &why))
            in.Fail("Region", "is not path data: " + why);
    }
    switch (Kind()) {
        case G_ActionKind_Goto: {
            auto& g = As<G_ActionGoto>(*read);
            // Without this reset, JSON lacking "Dest" would keep the clone's old destination.
            g.dest = G_Dest();
            if (const Json::Value* dest = in.Object("Dest")) ReadDest(in, *dest, g.dest);
            g.bookmark = in.String("Bookmark");
            break;
        }
        case G_ActionKind_URI: {
            auto& u = As<G_ActionURI>(*read);
            u.uri = in.String("URI");
            u.base = in.String("Base");
            break;
        }
        case G_ActionKind_Sound: {
            auto& s = As<G_ActionSound>(*read);
            s.resourceID = in.UInt("ResourceID", 0);
            s.volume = in.Int("Volume", 0);
            s.repeat = in.Bool("Repeat", false);
            s.synchronous = in.Bool("Synchronous", false);
            break;
        }
        case G_ActionKind_Movie: {
            auto& m = As<G_ActionMovie>(*read);
            m.resourceID = in.UInt("ResourceID", 0);
            m.operatorType = in.UInt("Operator", 0, 3);
            break;
        }
        case G_ActionKind_GotoA: {
            auto& a = As<G_ActionGotoA>(*read);
            a.attachID = in.UInt("AttachID", 0);
            // Defaults to true, unlike the other flags, to match the field's initial value in
            // G_ActionGotoA.
            a.newWindow = in.Bool("NewWindow", true);
            break;
        }
        case G_ActionKind_Script: {
            auto& s = As<G_ActionScript>(*read);
            s.type = in.String("ScriptType");
            s.script = in.String("Script");
            break;
        }
        case G_ActionKind_GoTo3DView: {
            auto& d = As<G_ActionGoTo3DView>(*read);
            d.resourceID = in.Int("ResourceID", 0);
            d.viewIndex = in.Int("ViewIndex", 0);
            d.viewName = in.String("ViewName");
            d.script = in.String("Script");
            break;
        }
        case G_ActionKind_GoToView: {
            auto& w = As<G_ActionGoToView>(*read);
            w.viewIndex = in.Int("ViewIndex", 0);
            w.viewName = in.String("ViewName");
            break;
        }
        default:
            break;
    }
    // The reader keeps its failure, so the reads above run on unchecked and this is the only test
    // before anything is changed.
    if (!in.Ok()) return false;
    // Every kind is a plain value: copy the fields read back into this action.
    switch (Kind()) {
// Assigns through the concrete class, since assignment as G_Action would copy the event and region
// but not the kind's own fields. Copying kind_ along with them changes nothing, as both sides have
// the same kind.
#define QUIRE_ASSIGN(KIND, TYPE)           \
    case KIND:                             \
        As<TYPE>(*this) = As<TYPE>(*read); \
        break;
        QUIRE_ASSIGN(G_ActionKind_Goto, G_ActionGoto)
        QUIRE_ASSIGN(G_ActionKind_URI, G_ActionURI)
        QUIRE_ASSIGN(G_ActionKind_Sound, G_ActionSound)
        QUIRE_ASSIGN(G_ActionKind_Movie, G_ActionMovie)
        QUIRE_ASSIGN(G_ActionKind_GotoA, G_ActionGotoA)
        QUIRE_ASSIGN(G_ActionKind_Script, G_ActionScript)
        QUIRE_ASSIGN(G_ActionKind_GoTo3DView, G_ActionGoTo3DView)
        QUIRE_ASSIGN(G_ActionKind_ResetForm, G_ActionRestForm)
        QUIRE_ASSIGN(G_ActionKind_SubmitForm, G_ActionSubmitForm)
        QUIRE_ASSIGN(G_ActionKind_GoToView, G_ActionGoToView)
#undef QUIRE_ASSIGN
        default:
            // A kind without a line in the list above would get only these two members, its own
            // fields being read and then lost. A new kind therefore needs an entry there as well
            // as in G_CreateAction and, if it has fields, in the switches that write and read
            // them.
            event = read->event;
            region = read->region;
            break;
    }
    return true;
}
