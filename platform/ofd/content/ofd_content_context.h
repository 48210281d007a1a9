// What one parse of page content collects: the part it reads, the problems it met, the
// largest object ID it saw and the objects that need a new ID.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/base/ca_limits.h"

class COFD_Document;
class COFD_PageObject;

// Page content nests: a block in a block, a pattern cell in a colour in a block, a clip
// whose area is a path with clips again. Nesting deeper than CA_Limit::ContentDepth is
// reported and kept unparsed, as XML, so that a save writes it back.
inline int OFD_DefaultMaxBlockDepth() {
    return static_cast<int>(CA_GetLimit(CA_Limit::ContentDepth));
}

struct COFD_ContentProblem {
    std::string part;  // e.g. "Doc_0/Pages/Page_3/Content.xml"
    std::string what;
};

struct COFD_ContentContext {
    // Set by the caller.
    std::string partPath;
    COFD_Document* document = nullptr;  // handed to every object created; may be null
    int maxBlockDepth = OFD_DefaultMaxBlockDepth();

    // Filled by the parse. After kMaxProblems records, further problems are only counted.
    static constexpr size_t kMaxProblems = 1000;
    std::vector<COFD_ContentProblem> problems;
    size_t suppressedProblems = 0;
    uint32_t maxID = 0;  // the largest object ID seen, 0 when none
    // Objects whose ID was missing, zero, unreadable or already taken by an earlier object in
    // this context. They keep ID 0 until ReassignIDs gives them fresh ones. The pointers stay
    // valid while the parsed objects live.
    std::vector<COFD_PageObject*> needNewID;
    // IDs seen so far; a caller that parses several parts of one document with one context
    // gets collisions across those parts too.
    std::unordered_set<uint32_t> seenIDs;

    // Records a problem and logs it as a warning with the part path.
    void Report(std::string what);
    size_t ProblemCount() const { return problems.size() + suppressedProblems; }
    // Gives every object of needNewID the ID ++nextID, in document order, raises maxID and
    // empties the list. nextID is normally the document's MaxUnitID (and is updated); it is
    // first raised to maxID so that no new ID repeats one in use. Returns the count.
    size_t ReassignIDs(uint32_t& nextID);

    // Used by the parsers.
    // Set while an object's attributes are read: how far its content origin (the corner its
    // Boundary names) lies from the corner of the box once normalised, for a Boundary given
    // with a negative width or height.
    float originShiftX = 0, originShiftY = 0;
    void NoteID(COFD_PageObject* object, std::string_view text, bool required);
    bool EnterBlock();  // false (and a problem recorded) when too deep
    void LeaveBlock() { --depth_; }
    int Depth() const { return depth_; }

private:
    int depth_ = 0;
};
