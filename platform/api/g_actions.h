// Actions as the interfaces pass them: an event, a region and the fields of one kind. The
// kinds 1 to 10 are the numbers of G_ActionKind; the library converts them to and from the
// model's actions and never runs them.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/base/ca_array.h"
#include "platform/base/ca_path.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class QVJson;
class QVJsonWriter;

enum G_ActionKind : uint32_t {
    G_ActionKind_Goto = 1,
    G_ActionKind_URI = 2,
    G_ActionKind_Sound = 3,
    G_ActionKind_Movie = 4,
    G_ActionKind_GotoA = 5,
    G_ActionKind_Script = 6,
    G_ActionKind_GoTo3DView = 7,
    G_ActionKind_ResetForm = 8,
    G_ActionKind_SubmitForm = 9,
    G_ActionKind_GoToView = 10,
};

// Where a Goto action or a bookmark leads. pageIndex counts from 0; -1 when not known.
struct G_Dest {
    uint32_t type = 0;  // 0 XYZ, 1 Fit, 2 FitH, 3 FitV, 4 FitR
    uint32_t pageID = 0;
    int32_t pageIndex = -1;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float zoom = 0.0f;
};

class G_Action {
public:
    virtual ~G_Action() = default;
    uint32_t Kind() const { return kind_; }
    // A copy of the same kind, owned by the caller.
    virtual std::unique_ptr<G_Action> Clone() const = 0;

    // {"ActionType": the kind's name (ActionTypeToString), "Event", "Region" (abbreviated
    // path data, only when there is a region) and the fields of the kind}.
    QVSharedPtr<QVJson> ToJson() const;
    void WriteJson(QVJsonWriter& out) const;  // the same object, written into out
    // Reads "Event", "Region" and the kind's fields, missing ones as their defaults; false
    // (nothing changed) for a member of another type, an event outside 0..2 or a region
    // that does not parse. "ActionType" is the caller's business (G_CreateAction).
    bool FromJson(const QVJson& json);

    uint32_t event = 2;  // 0 "DO" (document opens), 1 "PO" (page opens), 2 "CLICK"
    CCA_Path region;     // empty: the whole owner

protected:
    explicit G_Action(uint32_t kind) : kind_(kind) {}
    G_Action(const G_Action&) = default;
    G_Action& operator=(const G_Action&) = default;

private:
    uint32_t kind_;
};

template <uint32_t K, typename Self>
class G_ActionOf : public G_Action {
public:
    static constexpr uint32_t kKind = K;
    G_ActionOf() : G_Action(K) {}
    std::unique_ptr<G_Action> Clone() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
};

class G_ActionGoto : public G_ActionOf<G_ActionKind_Goto, G_ActionGoto> {
public:
    G_Dest dest;
    CCA_String bookmark;  // used instead of dest when not empty
};

class G_ActionURI : public G_ActionOf<G_ActionKind_URI, G_ActionURI> {
public:
    CCA_String uri;
    CCA_String base;
};

class G_ActionSound : public G_ActionOf<G_ActionKind_Sound, G_ActionSound> {
public:
    uint32_t resourceID = 0;
    int32_t volume = 0;
    bool repeat = false;
    bool synchronous = false;
};

class G_ActionMovie : public G_ActionOf<G_ActionKind_Movie, G_ActionMovie> {
public:
    uint32_t resourceID = 0;
    uint32_t operatorType = 0;  // 0 Play, 1 Stop, 2 Pause, 3 Resume
};

class G_ActionGotoA : public G_ActionOf<G_ActionKind_GotoA, G_ActionGotoA> {
public:
    uint32_t attachID = 0;
    bool newWindow = true;
};

// Carried as data; the library never runs a script.
class G_ActionScript : public G_ActionOf<G_ActionKind_Script, G_ActionScript> {
public:
    CCA_String type;
    CCA_String script;
};

class G_ActionGoTo3DView : public G_ActionOf<G_ActionKind_GoTo3DView, G_ActionGoTo3DView> {
public:
    int32_t resourceID = 0;
    int32_t viewIndex = 0;
    CCA_String viewName;
    CCA_String script;
};

class G_ActionRestForm : public G_ActionOf<G_ActionKind_ResetForm, G_ActionRestForm> {};
class G_ActionSubmitForm : public G_ActionOf<G_ActionKind_SubmitForm, G_ActionSubmitForm> {};

class G_ActionGoToView : public G_ActionOf<G_ActionKind_GoToView, G_ActionGoToView> {
public:
    int32_t viewIndex = 0;
    CCA_String viewName;
};

// A new action of the kind (1..10) with default fields; null for any other kind.
std::unique_ptr<G_Action> G_CreateAction(uint32_t kind);

// Deletes the actions of an array handed to a caller and empties it.
void G_ReleaseActions(CCA_ArrayTemplate<G_Action*>& actions);
// Copies of the actions, owned by the caller.
CCA_ArrayTemplate<G_Action*> G_CloneActions(const CCA_ArrayTemplate<G_Action*>& actions);

#pragma GCC visibility pop
