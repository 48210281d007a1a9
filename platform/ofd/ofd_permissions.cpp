/*
 * Holds the rights a document grants as optional flags and converts them between the Permissions
 * element, a bit mask and single queries. An unset flag allows when queried but stays distinct
 * from an explicit true, so that Write can leave out what was never given. IsAllowed applies that
 * default, and GetMask relies on it. Read starts from an empty state and puts elements it does not
 * recognise into kept_, from which Write adds them after the known ones.
 */
#include "platform/ofd/ofd_permissions.h"

#include "platform/ofd/ofd_number.h"

namespace {
// Element names of the flags that are elements of their own (Printable is an attribute of
// Print).
constexpr const char* kFlagElement[OFD_PERMISSION_COUNT] = {
    "Edit",        "Annot",    "Export",        "Signature", "Watermark",
    "PrintScreen", "CopyText", "ContentRegist", nullptr};
// Printable is in neither this list nor kExtraFlags: its kFlagElement entry is null, and
// write_flag would pass that null on as an element name.
constexpr OFD_Permission kSchemaFlags[] = {OFD_PERMISSION_EDIT,      OFD_PERMISSION_ANNOT,
                                           OFD_PERMISSION_EXPORT,    OFD_PERMISSION_SIGNATURE,
                                           OFD_PERMISSION_WATERMARK, OFD_PERMISSION_PRINTSCREEN};
constexpr OFD_Permission kExtraFlags[] = {OFD_PERMISSION_COPYTEXT, OFD_PERMISSION_CONTENTREGIST};

bool IsExtra(OFD_Permission flag) {
    return flag == OFD_PERMISSION_COPYTEXT || flag == OFD_PERMISSION_CONTENTREGIST;
}

}  // namespace

bool COFD_Permissions::IsAllowed(OFD_Permission flag) const {
    // An index out of range is denied, unlike a flag in range that is merely unset.
    if (flag < 0 || flag >= OFD_PERMISSION_COUNT) return false;
    return flags_[flag].value_or(true);
}

void COFD_Permissions::SetAllowed(OFD_Permission flag, bool allowed) {
    if (flag < 0 || flag >= OFD_PERMISSION_COUNT) return;
    // The flags outside the schema stay unwritten while they allow.
    if (IsExtra(flag) && allowed && !flags_[flag]) return;
    flags_[flag] = allowed;
}

// Unset flags count as set bits: with only Edit denied the result is 511 - 1 = 510.
int COFD_Permissions::GetMask() const {
    int mask = 0;
    for (int i = 0; i < OFD_PERMISSION_COUNT; ++i)
        if (IsAllowed(static_cast<OFD_Permission>(i))) mask |= 1 << i;
    return mask;
}

// Bits above flag 8 are ignored. SetMask(0) denies all nine flags; SetMask(511) on a fresh object
// stores true for seven and leaves CopyText and ContentRegist unset.
void COFD_Permissions::SetMask(int mask) {
    for (int i = 0; i < OFD_PERMISSION_COUNT; ++i)
        SetAllowed(static_cast<OFD_Permission>(i), (mask & (1 << i)) != 0);
}

void COFD_Permissions::SetStartDate(std::string date) {
    start_ = std::move(date);
    has_period_ = true;
}

void COFD_Permissions::SetEndDate(std::string date) {
    end_ = std::move(date);
    has_period_ = true;
}

void COFD_Permissions::Read(const pugi::xml_node& node, std::string& problems) {
    *this = COFD_Permissions();
    for (const pugi::xml_attribute& a : node.attributes())
        kept_.KeepAttribute(a, node);
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        int flag = -1;
        for (int i = 0; i < OFD_PERMISSION_COUNT; ++i)
            if (kFlagElement[i] && OFD_NameIs(c, kFlagElement[i])) flag = i;
        if (flag >= 0) {
            bool value = true;
            const std::string text = OFD_Text(c);
            if (OFD_ParseBool(text, value))
                flags_[flag] = value;
            else
                OFD_NoteRefused(problems, "Permissions", kFlagElement[flag], text);
        } else if (OFD_NameIs(c, "Print")) {
            // Printable and Copies are judged apart, so a refused count does not lose a good
            // Printable. A missing or refused attribute leaves its member unset.
            bool printable = true;
            const pugi::xml_attribute p = OFD_Attr(c, "Printable");
            if (p && OFD_ParseBool(p.value(), printable))
                flags_[OFD_PERMISSION_PRINTABLE] = printable;
            else if (p)
                OFD_NoteRefused(problems, "Permissions", "Printable", p.value());
            int32_t copies = -1;
            if (const pugi::xml_attribute n = OFD_Attr(c, "Copies")) {
                if (OFD_ParseInt(OFD_TrimXmlSpace(n.value()), copies))
                    copies_ = copies;
                else
                    OFD_NoteRefused(problems, "Permissions", "Copies", n.value());
            }
        } else if (OFD_NameIs(c, "ValidPeriod")) {
            // Set even when both dates are missing, so that an empty ValidPeriod is written back
            // as one.
            has_period_ = true;
            start_ = OFD_Attr(c, "StartDate").value();
            end_ = OFD_Attr(c, "EndDate").value();
        } else {
            kept_.KeepChild(c);
        }
    }
}

void COFD_Permissions::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "Permissions");
    kept_.WriteAttributes(e);
    auto write_flag = [&](OFD_Permission f) {
        if (flags_[f]) OFD_AppendTextElement(e, kFlagElement[f], *flags_[f] ? "true" : "false");
    };
    for (OFD_Permission f : kSchemaFlags)
        write_flag(f);
    // Either value alone calls for a Print element. Printable is then written with its effective
    // value: a count of 3 and no flag gives Printable="true" Copies="3".
    if (flags_[OFD_PERMISSION_PRINTABLE] || copies_) {
        pugi::xml_node print = OFD_AppendElement(e, "Print");
        print.append_attribute("Printable") = IsAllowed(OFD_PERMISSION_PRINTABLE);
        if (copies_) print.append_attribute("Copies") = *copies_;
    }
    if (has_period_) {
        pugi::xml_node period = OFD_AppendElement(e, "ValidPeriod");
        if (!start_.empty()) period.append_attribute("StartDate") = start_.c_str();
        if (!end_.empty()) period.append_attribute("EndDate") = end_.c_str();
    }
    for (OFD_Permission f : kExtraFlags)
        write_flag(f);
    kept_.WriteAllChildren(e);
}
