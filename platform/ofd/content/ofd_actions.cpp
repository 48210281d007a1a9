/*
 * Converts OFD action elements to COFD_Action objects and back, carrying unknown parts of an
 * action through a load and save. Each action reads its event, then its region and first
 * operation, and puts leftovers in two stores: extras_ for the Action element, operationExtras_
 * for the operation inside it. Write puts out region, operation and leftovers in that order. A
 * loaded region exists twice, as a path for geometry and as an XML copy for writing, and the two
 * must change together. Load adds to what an object holds, so it belongs on a newly constructed
 * one.
 */
#include "platform/ofd/content/ofd_actions.h"

#include "platform/base/ca_convert.h"
#include "platform/ofd/content/ofd_content_util.h"
#include "platform/ofd/content/ofd_path_data.h"

using namespace ofd_content;

namespace {

// A region's areas as one path; false when an area is unreadable.
bool ParseRegion(const pugi::xml_node& region, CCA_Path& out, COFD_ContentContext& ctx) {
    // Filled apart from out, which is assigned only after the last area has parsed. One bad area
    // refuses the whole region and leaves the caller's path as it was.
    CCA_Path path;
    for (pugi::xml_node area = region.first_child(); area; area = area.next_sibling()) {
        if (area.type() != pugi::node_element || OFD_LocalName(area) != "Area") continue;
        CCA_GPoint start;
        if (!OFD_ParsePos(area.attribute("Start").value(), start)) {
            ctx.Report("action region area without a valid Start");
            return false;
        }
        path.MoveTo(start.x, start.y);
        for (pugi::xml_node op = area.first_child(); op; op = op.next_sibling()) {
            if (op.type() != pugi::node_element) continue;
            const std::string_view n = OFD_LocalName(op);
            CCA_GPoint p1, p2, p3;
            bool ok = true;
            // A Move inside an area starts another figure of the same path. The path does not
            // record area borders, so WriteRegion would give that figure an Area of its own.
            if (n == "Move") {
                ok = OFD_ParsePos(op.attribute("Point1").value(), p1);
                if (ok) path.MoveTo(p1.x, p1.y);
            } else if (n == "Line") {
                ok = OFD_ParsePos(op.attribute("Point1").value(), p1);
                if (ok) path.LineTo(p1.x, p1.y);
            } else if (n == "QuadraticBezier") {
                ok = OFD_ParsePos(op.attribute("Point1").value(), p1) &&
                     OFD_ParsePos(op.attribute("Point2").value(), p2);
                if (ok) path.QuadTo(p1.x, p1.y, p2.x, p2.y);
            } else if (n == "CubicBezier") {
                ok = OFD_ParsePos(op.attribute("Point1").value(), p1) &&
                     OFD_ParsePos(op.attribute("Point2").value(), p2) &&
                     OFD_ParsePos(op.attribute("Point3").value(), p3);
                if (ok) path.BezierTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
            } else if (n == "Arc") {
                bool sweep = false, large = false;
                float rot = 0;
                std::vector<float> size;
                // The chain stops at the first unreadable value, and the check for exactly two
                // sizes comes before size[0] and size[1] are used. An EllipseSize of three numbers
                // is refused, not cut short.
                ok = OFD_ParseBool(op.attribute("SweepDirection").value(), sweep) &&
                     OFD_ParseBool(op.attribute("LargeArc").value(), large) &&
                     OFD_ParseFloat(op.attribute("RotationAngle").value(), rot) &&
                     OFD_ParseNumberList(op.attribute("EllipseSize").value(), size) &&
                     size.size() == 2 && OFD_ParsePos(op.attribute("EndPoint").value(), p1);
                if (ok) OFD_AppendArc(path, size[0], size[1], rot, large, sweep, p1.x, p1.y);
            } else if (n == "Close") {
                path.ClosePath();
            }
            // An operation name not listed above leaves ok true and is passed over; only a known
            // one with bad values ends the read.
            if (!ok) {
                ctx.Report("action region has an unreadable " + std::string(n));
                return false;
            }
        }
    }
    out = std::move(path);
    return true;
}

// Rebuilds the areas from the flat point list: a move opens an Area, and the points after it go
// there. Lines and curves before the first move have no area and are dropped.
void WriteRegion(pugi::xml_node region, const CCA_Path& path) {
    pugi::xml_node area;
    const auto& pts = path.Points();
    for (size_t i = 0; i < pts.size(); ++i) {
        const CA_PathPoint& p = pts[i];
        if (p.IsMoveTo()) {
            area = OFD_AppendChild(region, "Area");
            SetAttr(area, "Start", OFD_FormatPos({p.x, p.y}));
        } else if (p.IsLineTo() && area) {
            SetAttr(OFD_AppendChild(area, "Line"), "Point1", OFD_FormatPos({p.x, p.y}));
        } else if (p.IsBezierTo() && area && i + 2 < pts.size()) {
            // A curve takes three points: two controls and the end. With a move at index 0 and a
            // curve at 1 to 3, all three are written at i = 1 and i becomes 3; the test below then
            // reads the close flag from the curve's end point, and the loop goes on at 4.
            pugi::xml_node b = OFD_AppendChild(area, "CubicBezier");
            SetAttr(b, "Point1", OFD_FormatPos({p.x, p.y}));
            SetAttr(b, "Point2", OFD_FormatPos({pts[i + 1].x, pts[i + 1].y}));
            SetAttr(b, "Point3", OFD_FormatPos({pts[i + 2].x, pts[i + 2].y}));
            i += 2;
        }
        if (area && pts[i].ClosesFigure()) OFD_AppendChild(area, "Close");
    }
}

CCA_WString Wide(const char* utf8) {
    return CA_UTF8ToWide(utf8);
}
std::string Narrow(const CCA_WString& w) {
    return CA_WideToUTF8(w).str();
}

}  // namespace

// Expects a newly constructed d: an unknown or missing Type leaves d.type alone, and only its
// default makes it XYZ. Problems are reported without ending the read.
void OFD_ReadDest(const pugi::xml_node& g, COFD_Dest& d, COFD_ContentContext& ctx) {
    const std::string_view t = g.attribute("Type").value();
    if (t == "XYZ")
        d.type = OFD_DEST_XYZ;
    else if (t == "Fit")
        d.type = OFD_DEST_FIT;
    else if (t == "FitH")
        d.type = OFD_DEST_FITH;
    else if (t == "FitV")
        d.type = OFD_DEST_FITV;
    else if (t == "FitR")
        d.type = OFD_DEST_FITR;
    else
        ctx.Report("destination Type \"" + std::string(t.substr(0, 20)) +
                   "\" is unknown; XYZ used");
    if (!OFD_ParseUInt(g.attribute("PageID").value(), d.pageID))
        ctx.Report("destination without a valid PageID");
    // A value the element lacks stays an empty optional, which differs from 0: a Top of 0 is
    // stored and written back, a missing Top is not written.
    const std::pair<const char*, std::optional<float>*> fields[] = {{"Left", &d.left},
                                                                    {"Top", &d.top},
                                                                    {"Right", &d.right},
                                                                    {"Bottom", &d.bottom},
                                                                    {"Zoom", &d.zoom}};
    for (const auto& [name, slot] : fields) {
        if (pugi::xml_attribute a = g.attribute(name)) ReadFloat(a, *slot, ctx);
    }
}

void OFD_WriteDest(pugi::xml_node d, const COFD_Dest& dest) {
    // Indexed by OFD_DestType, so the order must follow the enum: OFD_DEST_FITH is 2 and gives
    // "FitH". A value outside 0 to 4 is written as "XYZ".
    static const char* const kType[] = {"XYZ", "Fit", "FitH", "FitV", "FitR"};
    SetAttr(d, "Type", kType[dest.type >= 0 && dest.type <= 4 ? dest.type : 0]);
    SetIntAttr(d, "PageID", dest.pageID);
    if (dest.left) SetAttr(d, "Left", *dest.left);
    if (dest.top) SetAttr(d, "Top", *dest.top);
    if (dest.right) SetAttr(d, "Right", *dest.right);
    if (dest.bottom) SetAttr(d, "Bottom", *dest.bottom);
    if (dest.zoom) SetAttr(d, "Zoom", *dest.zoom);
}

// An empty path still counts as a region and is written as an empty Region element; ClearRegion
// removes it. The XML copy must go in both methods, since Write prefers it and would go on writing
// the old region.
void COFD_Action::SetRegion(const CCA_Path& region) {
    region_ = region;
    hasRegion_ = true;
    regionXml_.reset();
}

void COFD_Action::ClearRegion() {
    region_.Clear();
    hasRegion_ = false;
    regionXml_.reset();
}

// Returns false only for the event. No child has been read by then and the object is half filled,
// so the caller should discard it, as COFD_Actions::Load does.
bool COFD_Action::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    bool haveEvent = false;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (OFD_LocalName(a) == "Event") {
            const std::string_view v = a.value();
            haveEvent = true;
            if (v == "DO")
                event = OFD_EVENT_DO;
            else if (v == "PO")
                event = OFD_EVENT_PO;
            else if (v == "CLICK")
                event = OFD_EVENT_CLICK;
            else
                haveEvent = false;
        } else {
            extras_.KeepAttribute(a, node);
        }
    }
    if (!haveEvent) {
        ctx.Report("action without a known Event");
        return false;
    }
    bool haveOperation = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const std::string_view n = c.type() == pugi::node_element ? OFD_LocalName(c) : "";
        if (n == "Region" && !hasRegion_) {
            // On failure HasRegion() stays false, yet the element goes to extras_ and is still
            // written back.
            if (ParseRegion(c, region_, ctx)) {
                hasRegion_ = true;
                // A pugi document cannot be copied, but actions are (COFD_Actions::Clone), so
                // copies share one that is not changed after this point. SetRegion on one copy
                // lets go of its own reference and leaves the other's XML in place.
                auto doc = std::make_shared<pugi::xml_document>();
                COFD_XmlExtras tmp;  // normalises the prefixes of the copy
                tmp.KeepChild(c);
                doc->append_copy(tmp.Children().first_child());
                regionXml_ = std::move(doc);
            } else {
                extras_.KeepChild(c);
            }
            continue;
        }
        // The first element that is not the region is taken as the operation, known or not. Given
        // Goto followed by URI, kind becomes OFD_ACTION_GOTO and the URI element is stored in
        // extras_, to be written after the Goto. Text nodes have an empty name and are stored too.
        if (haveOperation || n.empty()) {
            extras_.KeepChild(c);
            continue;
        }
        haveOperation = true;
        // Stores the operation's attributes that the branch has not read. The list must match the
        // reads: a name read but not listed would reach the writer twice, and one listed but not
        // read would be lost.
        auto keepRest = [&](std::initializer_list<std::string_view> known) {
            for (pugi::xml_attribute a = c.first_attribute(); a; a = a.next_attribute()) {
                bool isKnown = false;
                for (auto k : known)
                    isKnown = isKnown || OFD_LocalName(a) == k;
                if (!isKnown) operationExtras_.KeepAttribute(a, c);
            }
        };
        if (n == "Goto") {
            kind = OFD_ACTION_GOTO;
            keepRest({});
            for (pugi::xml_node g = c.first_child(); g; g = g.next_sibling()) {
                const std::string_view gn = g.type() == pugi::node_element ? OFD_LocalName(g) : "";
                if (gn == "Dest" && !dest) {
                    COFD_Dest d;
                    OFD_ReadDest(g, d, ctx);
                    dest = d;
                } else if (gn == "Bookmark" && bookmark.IsEmpty()) {
                    bookmark = Wide(g.attribute("Name").value());
                } else {
                    operationExtras_.KeepChild(g);
                }
            }
        } else if (n == "URI") {
            kind = OFD_ACTION_URI;
            uri = Wide(c.attribute("URI").value());
            base = Wide(c.attribute("Base").value());
            target = Wide(c.attribute("Target").value());
            keepRest({"URI", "Base", "Target"});
        } else if (n == "GotoA") {
            kind = OFD_ACTION_GOTOA;
            attachID = c.attribute("AttachID").value();
            if (pugi::xml_attribute a = c.attribute("NewWindow")) ReadBool(a, newWindow, ctx);
            keepRest({"AttachID", "NewWindow"});
        } else if (n == "Sound") {
            kind = OFD_ACTION_SOUND;
            if (pugi::xml_attribute a = c.attribute("ResourceID")) ReadUInt(a, resourceID, ctx);
            if (pugi::xml_attribute a = c.attribute("Volume")) ReadInt(a, volume, ctx);
            if (pugi::xml_attribute a = c.attribute("Repeat")) ReadBool(a, repeat, ctx);
            if (pugi::xml_attribute a = c.attribute("Synchronous")) ReadBool(a, synchronous, ctx);
            keepRest({"ResourceID", "Volume", "Repeat", "Synchronous"});
        } else if (n == "Movie") {
            kind = OFD_ACTION_MOVIE;
            if (pugi::xml_attribute a = c.attribute("ResourceID")) ReadUInt(a, resourceID, ctx);
            // A missing Operator, or one not listed here, means play, and Write leaves the
            // attribute out for play.
            const std::string_view op = c.attribute("Operator").value();
            if (op == "Stop")
                movieOperator = OFD_MOVIE_STOP;
            else if (op == "Pause")
                movieOperator = OFD_MOVIE_PAUSE;
            else if (op == "Resume")
                movieOperator = OFD_MOVIE_RESUME;
            else
                movieOperator = OFD_MOVIE_PLAY;
            keepRest({"ResourceID", "Operator"});
        } else if (n == "Script") {
            kind = OFD_ACTION_SCRIPT;
            scriptType = c.attribute("Type").value();
            text = Wide(c.child_value());
            keepRest({"Type"});
        } else if (n == "GoTo3DView") {
            kind = OFD_ACTION_GOTO3DVIEW;
            if (pugi::xml_attribute a = c.attribute("ResourceID")) ReadInt(a, resourceID3D, ctx);
            if (pugi::xml_attribute a = c.attribute("ViewIndex")) ReadInt(a, viewIndex, ctx);
            viewName = c.attribute("ViewName").value();
            text = Wide(c.child_value());
            keepRest({"ResourceID", "ViewIndex", "ViewName"});
        } else if (n == "ResetForm") {
            kind = OFD_ACTION_RESETFORM;
            keepRest({});
        } else if (n == "SubmitForm") {
            kind = OFD_ACTION_SUBMITFORM;
            keepRest({});
        } else if (n == "GoToView") {
            kind = OFD_ACTION_GOTOVIEW;
            if (pugi::xml_attribute a = c.attribute("ViewIndex")) ReadInt(a, viewIndex, ctx);
            viewName = c.attribute("ViewName").value();
            keepRest({"ViewIndex", "ViewName"});
        } else {
            // An operation this model does not know: kept whole.
            kind = OFD_ACTION_UNKNOWN;
            unknownOperation_ = std::string(n).c_str();
            extras_.KeepChild(c);
            // Skips the child loop below: the whole element is already in extras_, and its
            // children must not be stored again in operationExtras_.
            continue;
        }
        // Goto has sorted its own children above. For the two kinds with text, text nodes are left
        // out here because the text field holds them, and Write would otherwise put the same text
        // out twice.
        if (kind != OFD_ACTION_GOTO) {
            const bool textual = kind == OFD_ACTION_SCRIPT || kind == OFD_ACTION_GOTO3DVIEW;
            for (pugi::xml_node g = c.first_child(); g; g = g.next_sibling())
                if (!textual || g.type() == pugi::node_element) operationExtras_.KeepChild(g);
        }
    }
    // Such an action still loads, with kind left at OFD_ACTION_UNKNOWN, and Write puts back its
    // event, region and kept children.
    if (!haveOperation) ctx.Report("action without an operation");
    return true;
}

// Expects a new, empty Action element. Kept children go last, so one that stood before the
// operation when read ends up after it.
void COFD_Action::Write(pugi::xml_node node) const {
    static const char* const kEvent[] = {"DO", "PO", "CLICK"};
    SetAttr(node, "Event", kEvent[event >= 0 && event <= 2 ? event : 2]);
    extras_.WriteAttributes(node);
    // The copy keeps the elements as read: an Arc goes back as an Arc, while WriteRegion, which
    // sees only path points, would write it as CubicBezier elements.
    if (regionXml_ && regionXml_->first_child()) {
        node.append_copy(regionXml_->first_child());
    } else if (hasRegion_) {
        WriteRegion(OFD_AppendChild(node, "Region"), region_);
    }
    pugi::xml_node op;
    switch (kind) {
        case OFD_ACTION_GOTO: {
            op = OFD_AppendChild(node, "Goto");
            // A destination wins over a bookmark name when both are set.
            if (dest) {
                OFD_WriteDest(OFD_AppendChild(op, "Dest"), *dest);
            } else {
                SetAttr(OFD_AppendChild(op, "Bookmark"), "Name", Narrow(bookmark));
            }
            break;
        }
        case OFD_ACTION_URI:
            op = OFD_AppendChild(node, "URI");
            SetAttr(op, "URI", Narrow(uri));
            if (!base.IsEmpty()) SetAttr(op, "Base", Narrow(base));
            if (!target.IsEmpty()) SetAttr(op, "Target", Narrow(target));
            break;
        case OFD_ACTION_GOTOA:
            op = OFD_AppendChild(node, "GotoA");
            SetAttr(op, "AttachID", attachID.view());
            // Written only when false, because Load takes a missing NewWindow as true.
            if (!newWindow) SetBoolAttr(op, "NewWindow", false);
            break;
        case OFD_ACTION_SOUND:
            op = OFD_AppendChild(node, "Sound");
            SetIntAttr(op, "ResourceID", resourceID);
            if (volume) SetIntAttr(op, "Volume", *volume);
            if (repeat) SetBoolAttr(op, "Repeat", *repeat);
            if (synchronous) SetBoolAttr(op, "Synchronous", *synchronous);
            break;
        case OFD_ACTION_MOVIE: {
            static const char* const kOp[] = {"Play", "Stop", "Pause", "Resume"};
            op = OFD_AppendChild(node, "Movie");
            SetIntAttr(op, "ResourceID", resourceID);
            // kOp follows the order of OFD_MovieOperator; play and values outside 0 to 3 write no
            // Operator.
            if (movieOperator != OFD_MOVIE_PLAY && movieOperator >= 0 && movieOperator <= 3)
                SetAttr(op, "Operator", kOp[movieOperator]);
            break;
        }
        case OFD_ACTION_SCRIPT:
            op = OFD_AppendChild(node, "Script");
            if (!scriptType.IsEmpty()) SetAttr(op, "Type", scriptType.view());
            if (!text.IsEmpty()) op.text().set(Narrow(text).c_str());
            break;
        case OFD_ACTION_GOTO3DVIEW:
            op = OFD_AppendChild(node, "GoTo3DView");
            SetIntAttr(op, "ResourceID", resourceID3D);
            SetIntAttr(op, "ViewIndex", viewIndex);
            if (!viewName.IsEmpty()) SetAttr(op, "ViewName", viewName.view());
            if (!text.IsEmpty()) op.text().set(Narrow(text).c_str());
            break;
        case OFD_ACTION_RESETFORM:
            op = OFD_AppendChild(node, "ResetForm");
            break;
        case OFD_ACTION_SUBMITFORM:
            op = OFD_AppendChild(node, "SubmitForm");
            break;
        case OFD_ACTION_GOTOVIEW:
            op = OFD_AppendChild(node, "GoToView");
            SetIntAttr(op, "ViewIndex", viewIndex);
            if (!viewName.IsEmpty()) SetAttr(op, "ViewName", viewName.view());
            break;
        default:
            break;  // unknown operations are among the kept children
    }
    // op is a null handle for an unknown kind, whose element comes from extras_ instead.
    if (op) {
        operationExtras_.WriteAttributes(op);
        operationExtras_.WriteChildren(op);
    }
    extras_.WriteChildren(node);
}

// Adds to the actions already held and returns true even if some were refused, so a caller learns
// of refusals only through ctx.
bool COFD_Actions::Load(const pugi::xml_node& node, COFD_ContentContext& ctx) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || OFD_LocalName(c) != "Action") continue;
        COFD_Action action;
        if (action.Load(c, ctx)) actions_.push_back(std::move(action));
    }
    return true;
}

void COFD_Actions::Write(pugi::xml_node node) const {
    for (const COFD_Action& a : actions_)
        a.Write(OFD_AppendChild(node, "Action"));
}
