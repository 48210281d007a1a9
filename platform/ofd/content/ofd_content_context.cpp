/*
 * Gathers problems and object IDs while content is parsed, then repairs the IDs. NoteID lets the
 * first object keep an ID and queues later ones that repeat it or have an unusable one.
 * ReassignIDs numbers that queue, so it must run after the parse and while the queued objects
 * still live.
 */
#include "platform/ofd/content/ofd_content_context.h"

#include <algorithm>

#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_page_object.h"
#include "platform/ofd/ofd_number.h"

void COFD_ContentContext::Report(std::string what) {
    if (problems.size() >= kMaxProblems) {
        // Logged once, for the first problem over the limit; ProblemCount still includes the later
        // ones.
        if (suppressedProblems++ == 0)
            CA_LogWarning("%s: more problems follow; only the first %zu are recorded",
                          partPath.c_str(), kMaxProblems);
        return;
    }
    // Logging comes first because the push moves the text out of what.
    CA_LogWarning("%s: %s", partPath.c_str(), what.c_str());
    problems.push_back({partPath, std::move(what)});
}

void COFD_ContentContext::NoteID(COFD_PageObject* object, std::string_view text, bool required) {
    uint32_t id = 0;
    // An absent ID that is not required is no problem: the object is neither changed nor queued.
    if (text.empty() && !required) return;
    if (text.empty()) {
        Report(std::string("object ") + object->ElementName() + " has no ID");
    } else if (!OFD_ParseUInt(text, id) || id == 0) {
        Report(std::string("object ") + object->ElementName() + " has an unreadable ID \"" +
               std::string(text.substr(0, 32)) + "\"");
        id = 0;
    } else if (!seenIDs.insert(id).second) {
        Report("ID " + std::to_string(id) + " is used by more than one object");
        id = 0;
    } else {
        maxID = std::max(maxID, id);
        object->SetID(id);
        return;
    }
    object->SetID(0);
    needNewID.push_back(object);
}

size_t COFD_ContentContext::ReassignIDs(uint32_t& nextID) {
    // With nextID 10, maxID 14 and two queued objects, they get 15 and 16, and both counters end
    // at 16.
    nextID = std::max(nextID, maxID);
    size_t count = 0;
    for (COFD_PageObject* object : needNewID) {
        if (nextID == UINT32_MAX) {
            Report("no object IDs left to repair with");
            // The objects not reached keep ID 0, and the list is still emptied below.
            break;
        }
        object->SetID(++nextID);
        seenIDs.insert(nextID);
        ++count;
    }
    maxID = std::max(maxID, nextID);
    needNewID.clear();
    return count;
}

bool COFD_ContentContext::EnterBlock() {
    if (depth_ >= maxBlockDepth) {
        Report("page content nests deeper than " + std::to_string(maxBlockDepth) +
               " levels (blocks, pattern cells, clips); the deeper content is kept unparsed");
        // The depth was not raised, so a refused call must not be paired with LeaveBlock.
        return false;
    }
    ++depth_;
    return true;
}
