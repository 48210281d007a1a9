// What a reader of a document may do: the Permissions element of "Document.xml". A flag the
// file does not give allows, as the schema's defaults say.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <optional>
#include <string>

#include "platform/ofd/ofd_xml.h"

// In the order of the permission mask's bits (1 << flag).
enum OFD_Permission : int {
    OFD_PERMISSION_EDIT = 0,
    OFD_PERMISSION_ANNOT = 1,
    OFD_PERMISSION_EXPORT = 2,
    OFD_PERMISSION_SIGNATURE = 3,
    OFD_PERMISSION_WATERMARK = 4,
    OFD_PERMISSION_PRINTSCREEN = 5,
    OFD_PERMISSION_COPYTEXT = 6,
    OFD_PERMISSION_CONTENTREGIST = 7,
    OFD_PERMISSION_PRINTABLE = 8,
    OFD_PERMISSION_COUNT = 9,
};

class COFD_Permissions {
public:
    bool IsAllowed(OFD_Permission flag) const;
    void SetAllowed(OFD_Permission flag, bool allowed);
    // The bits of the allowed flags (511 when nothing is restricted).
    int GetMask() const;
    void SetMask(int mask);

    // -1 when the file gives no count (no limit).
    int GetCopies() const { return copies_.value_or(-1); }
    void SetCopies(int copies) { copies_ = copies; }

    // The validity period as written (xs:dateTime); empty when not given.
    const std::string& GetStartDate() const { return start_; }
    const std::string& GetEndDate() const { return end_; }
    void SetStartDate(std::string date);
    void SetEndDate(std::string date);

    // problems receives a line for each value refused.
    void Read(const pugi::xml_node& node, std::string& problems);
    // Appends "Permissions" in schema order. CopyText and ContentRegist have no place in the
    // schema: they are written (after the schema's elements) only when they restrict.
    void Write(pugi::xml_node parent) const;

private:
    std::array<std::optional<bool>, OFD_PERMISSION_COUNT> flags_;
    std::optional<int> copies_;
    bool has_period_ = false;
    std::string start_, end_;
    COFD_KeptNodes kept_;
};
