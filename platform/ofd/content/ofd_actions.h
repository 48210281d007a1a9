// Actions attached to page objects (and to pages, documents, outline entries): an event, an
// optional region and one operation, kept as data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/base/ca_path.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_content_context.h"
#include "platform/ofd/content/ofd_xml_extras.h"

enum OFD_ActionEvent : int32_t {
    OFD_EVENT_DO = 0,     // "DO": when the document opens
    OFD_EVENT_PO = 1,     // "PO": when the page opens
    OFD_EVENT_CLICK = 2,  // "CLICK"
};

enum OFD_ActionKind : int32_t {
    OFD_ACTION_UNKNOWN = 0,  // an operation element the model does not know, kept as XML
    OFD_ACTION_GOTO = 1,
    OFD_ACTION_URI = 2,
    OFD_ACTION_SOUND = 3,
    OFD_ACTION_MOVIE = 4,
    OFD_ACTION_GOTOA = 5,
    OFD_ACTION_SCRIPT = 6,
    OFD_ACTION_GOTO3DVIEW = 7,
    OFD_ACTION_RESETFORM = 8,
    OFD_ACTION_SUBMITFORM = 9,
    OFD_ACTION_GOTOVIEW = 10,
};

enum OFD_DestType : int32_t {
    OFD_DEST_XYZ = 0,
    OFD_DEST_FIT = 1,
    OFD_DEST_FITH = 2,
    OFD_DEST_FITV = 3,
    OFD_DEST_FITR = 4,
};

struct COFD_Dest {
    OFD_DestType type = OFD_DEST_XYZ;
    uint32_t pageID = 0;
    // The page's position counted from 1, in memory only (0: not known); the file names the
    // page by its ID.
    int32_t pageIndex = 0;
    std::optional<float> left, top, right, bottom, zoom;
};

// A CT_Dest element (of a Goto action or a bookmark); bad values are reported and repaired.
void OFD_ReadDest(const pugi::xml_node& element, COFD_Dest& out, COFD_ContentContext& ctx);
// Fills an empty "Dest" element.
void OFD_WriteDest(pugi::xml_node element, const COFD_Dest& dest);

enum OFD_MovieOperator : int32_t {
    OFD_MOVIE_PLAY = 0,
    OFD_MOVIE_STOP = 1,
    OFD_MOVIE_PAUSE = 2,
    OFD_MOVIE_RESUME = 3,
};

class COFD_Action {
public:
    OFD_ActionEvent event = OFD_EVENT_CLICK;
    OFD_ActionKind kind = OFD_ACTION_UNKNOWN;

    // The region, as a path of its areas (arcs as Beziers); written back from the kept XML
    // until SetRegion replaces it.
    bool HasRegion() const { return hasRegion_; }
    const CCA_Path& GetRegion() const { return region_; }
    void SetRegion(const CCA_Path& region);
    void ClearRegion();

    // Goto: a destination or a bookmark name.
    std::optional<COFD_Dest> dest;
    CCA_WString bookmark;
    // URI.
    CCA_WString uri, base, target;
    // GotoA: the attachment, and whether it opens in a new window.
    CCA_String attachID;
    bool newWindow = true;
    // Sound and Movie.
    uint32_t resourceID = 0;
    std::optional<int32_t> volume;
    std::optional<bool> repeat, synchronous;
    OFD_MovieOperator movieOperator = OFD_MOVIE_PLAY;
    // Script, GoTo3DView and GoToView, which the standard's schema does not list: carried
    // as data, never run. Script: scriptType and text; GoTo3DView: resourceID3D, viewIndex,
    // viewName and text; GoToView: viewIndex and viewName.
    CCA_String scriptType;
    CCA_WString text;
    int32_t resourceID3D = 0;
    int32_t viewIndex = 0;
    CCA_String viewName;

    // Reads a CT_Action element; false (with a problem) when it has no known event.
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    void Write(pugi::xml_node node) const;
    COFD_XmlExtras& Extras() { return extras_; }
    // Unknown attributes and children of the operation element itself.
    COFD_XmlExtras& OperationExtras() { return operationExtras_; }

private:
    bool hasRegion_ = false;
    CCA_Path region_;
    std::shared_ptr<const pugi::xml_document> regionXml_;  // the region as read, while unchanged
    CCA_String unknownOperation_;  // local name of an unknown operation (kept in extras_)
    COFD_XmlExtras extras_;
    COFD_XmlExtras operationExtras_;
};

class COFD_Actions {
public:
    std::unique_ptr<COFD_Actions> Clone() const { return std::make_unique<COFD_Actions>(*this); }

    size_t GetActionCount() const { return actions_.size(); }
    COFD_Action* GetAction(size_t index) {
        return index < actions_.size() ? &actions_[index] : nullptr;
    }
    const COFD_Action* GetAction(size_t index) const {
        return index < actions_.size() ? &actions_[index] : nullptr;
    }
    void AddAction(COFD_Action action) { actions_.push_back(std::move(action)); }
    void RemoveAllActions() { actions_.clear(); }
    bool IsEmpty() const { return actions_.empty(); }

    // Reads the children "Action" of an "Actions" element; unreadable ones are reported and
    // skipped.
    bool Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // Appends one "ofd:Action" per action to an "Actions" element.
    void Write(pugi::xml_node node) const;

private:
    std::vector<COFD_Action> actions_;
};
