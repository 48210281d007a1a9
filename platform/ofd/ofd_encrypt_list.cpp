/*
 * Keeps a package's list of encryption records as an "EncryptList" XML part, and passes data
 * through a plugin to turn plain bytes into sealed parts and back. Parsing the list makes one
 * COFD_Encrypt per element and lets Read fill it; Serialise has each one Write itself back. The
 * extended data is a sealed part of its own, of which the list holds just the location.
 * SetOECPlugin must therefore come before any sealing or opening, and changes to the records reach
 * the package's list part with FlushToPackage.
 */
#include "platform/ofd/ofd_encrypt_list.h"

#include <algorithm>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_xml.h"

namespace {

const char* Bool(bool b) {
    return b ? "true" : "false";
}

// Only the exact text "true" counts as true, so "1" or "True" reads as false. A missing attribute
// leaves current as it is.
bool ReadBool(const pugi::xml_node& n, const char* name, bool current) {
    const pugi::xml_attribute a = OFD_Attr(n, name);
    return a ? std::string_view(a.value()) == "true" : current;
}

// The current value stands in for a missing attribute only; text that is no number gives 0.
int ReadInt(const pugi::xml_node& n, const char* name, int current) {
    const pugi::xml_attribute a = OFD_Attr(n, name);
    return a ? a.as_int(current) : current;
}

}  // namespace

COFD_SecPermissions* COFD_ExtendedData::CreatePermissions() {
    if (!permissions_) permissions_ = std::make_unique<COFD_SecPermissions>();
    return permissions_.get();
}

void COFD_ExtendedData::AddRunTimeWatermark(COFD_RunTimeWatermark watermark) {
    watermarks_.push_back(std::move(watermark));
}

// Builds the plain XML that EncryptExtendedData seals. Element and attribute names must match
// those Parse looks for, as nothing else ties the two together except the shared walk over the
// permissions.
std::string COFD_ExtendedData::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "ExtendedData");
    if (permissions_) {
        pugi::xml_node p = OFD_AppendElement(root, "Permissions");
        // The visitor is called with values of differing types, so the branch is picked at compile
        // time: bools are written as words, ints as numbers, and the rest must offer c_str().
        OFD_EachPermission(*permissions_, [&](const char* name, auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>)
                p.append_attribute(name) = Bool(value);
            else if constexpr (std::is_same_v<T, int>)
                p.append_attribute(name) = value;
            else
                p.append_attribute(name) = value.c_str();
        });
    }
    for (const auto& [name, value] : parameters_) {
        pugi::xml_node n = OFD_AppendTextElement(root, "Parameter", value);
        n.append_attribute("Name") = name.c_str();
    }
    for (const COFD_RunTimeWatermark& w : watermarks_) {
        pugi::xml_node g = OFD_AppendElement(root, "RunTimeWatermark");
        g.append_attribute("Type") = w.type.c_str();
        for (const COFD_WatermarkItem& item : w.items) {
            // The item's value is the element's text, while attr_value becomes an attribute. The
            // converted UTF-8 strings are temporaries that last until the end of the statement, so
            // their view must not be kept beyond it.
            pugi::xml_node i = OFD_AppendTextElement(g, "Item", CA_WideToUTF8(item.value).view());
            i.append_attribute("Name") = item.name.c_str();
            i.append_attribute("Type") = item.type.c_str();
            i.append_attribute("AttrValue") = CA_WideToUTF8(item.attr_value).c_str();
        }
    }
    return OFD_SavePart(doc);
}

// Replaces the whole content. Bytes that are not XML, or have another root element, return false
// before anything is cleared, so the earlier content survives a failure.
bool COFD_ExtendedData::Parse(const std::string& bytes) {
    pugi::xml_document doc;
    std::string reason;
    if (!OFD_ParsePart(doc, bytes.data(), bytes.size(), reason) ||
        !OFD_NameIs(doc.document_element(), "ExtendedData"))
        return false;
    permissions_.reset();
    parameters_.clear();
    watermarks_.clear();
    for (pugi::xml_node c : doc.document_element().children()) {
        if (OFD_NameIs(c, "Permissions")) {
            // The permissions were reset above, so the first such element starts from a new object
            // and attributes it lacks keep that object's initial values. A second Permissions
            // element would overlay the first, attribute by attribute.
            COFD_SecPermissions* p = CreatePermissions();
            OFD_EachPermission(*p, [&](const char* name, auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>)
                    value = ReadBool(c, name, value);
                else if constexpr (std::is_same_v<T, int>)
                    value = ReadInt(c, name, value);
                else if (pugi::xml_attribute a = OFD_Attr(c, name))
                    value = a.value();
            });
        } else if (OFD_NameIs(c, "Parameter")) {
            // A repeated name overwrites the earlier value, and a parameter without a Name is
            // filed under the empty name.
            parameters_[OFD_Attr(c, "Name").value()] = c.text().get();
        } else if (OFD_NameIs(c, "RunTimeWatermark")) {
            COFD_RunTimeWatermark w;
            w.type = OFD_Attr(c, "Type").value();
            for (pugi::xml_node i : c.children())
                if (OFD_NameIs(i, "Item"))
                    w.items.push_back({OFD_Attr(i, "Name").value(), OFD_Attr(i, "Type").value(),
                                       CA_UTF8ToWide(OFD_Attr(i, "AttrValue").value()),
                                       CA_UTF8ToWide(i.text().get())});
            watermarks_.push_back(std::move(w));
        }
    }
    return true;
}

// An unknown name and a parameter with an empty value both give an empty string, so callers cannot
// tell them apart here.
std::string COFD_EncryptInfo::GetParameter(const std::string& name) const {
    for (const auto& [n, v] : params_)
        if (n == name) return v;
    return {};
}

// Replaces the value in place when the name exists, which keeps the order of the list, else
// appends. The flag is raised even when the value is the same as before.
void COFD_EncryptInfo::SetParameter(const std::string& name, const std::string& value) {
    modified = true;
    for (auto& [n, v] : params_)
        if (n == name) {
            v = value;
            return;
        }
    params_.emplace_back(name, value);
}

bool COFD_EncryptInfo::RemoveParameter(const std::string& name) {
    const auto it = std::find_if(params_.begin(), params_.end(),
                                 [&](const auto& p) { return p.first == name; });
    if (it == params_.end()) return false;
    params_.erase(it);
    modified = true;
    return true;
}

// The argument is ignored. Without a stored folder the name comes from the ID: ID 3 gives
// "Encrypt_3/". A stored folder is returned as it stands and may lack the final slash.
std::string COFD_Encrypt::GetEncryptDir(int) const {
    return dir_.empty() ? "Encrypt_" + std::to_string(id_) + "/" : dir_;
}

COFD_EncryptInfo* COFD_Encrypt::CreateEncryptInfo() {
    if (!info_) info_ = std::make_unique<COFD_EncryptInfo>();
    return info_.get();
}

// Takes ownership of the data and settles where its part goes, but writes nothing;
// EncryptExtendedData does that. For example, "Sec" gives "Sec/ExtendedData.xml", and an empty dir
// with ID 2 and no stored folder gives "Encrypt_2/ExtendedData.xml".
void COFD_Encrypt::SetExtendedData(std::unique_ptr<COFD_ExtendedData> ext, std::string dir) {
    ext_ = std::move(ext);
    if (dir.empty()) dir = GetEncryptDir();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ext_loc_ = dir + "ExtendedData.xml";
    modified_ = true;
}

void COFD_Encrypt::AddEntry(std::unique_ptr<COFD_Entry> entry) {
    entries_.push_back(std::move(entry));
    modified_ = true;
}

void COFD_Encrypt::SetOECPlugin(COFD_OECPlugin* plugin, uint64_t handle) {
    plugin_ = plugin;
    handle_ = handle;
}

namespace {
// The one way to the plugin for both directions. A null plugin or a zero handle gives kNoPlugin,
// and any other failure is passed on as a nonzero result.
int ThroughPlugin(COFD_OECPlugin* plugin, uint64_t handle, bool encrypt, const std::string& in,
                  std::string& out) {
    if (!plugin || !handle) return OFD_Encrypt::kNoPlugin;
    // Checked before the cast below, so that a longer input is refused instead of having its
    // length cut to 32 bits.
    if (in.size() > 0x7FFFFFF0u) return OFD_Encrypt::kTooLarge;
    const auto* data = reinterpret_cast<const uint8_t*>(in.data());
    const auto size = static_cast<uint32_t>(in.size());
    return OFD_FetchTwoCall(
        [&](uint8_t* b, uint32_t* l) {
            return encrypt ? plugin->Encrypt_Data(handle, data, size, b, l)
                           : plugin->Decrypt_Data(handle, data, size, b, l);
        },
        out);
}
}  // namespace

// Seals the entry's data and stores the result at its EPath. On failure the plain data stays in
// the entry, so the call can be repeated; after success it is cleared and must be filled again
// before another call.
int COFD_Encrypt::EncryptEntry(COFD_Package* package, COFD_Entry* entry) {
    if (!package || !entry) return OFD_Encrypt::kMissingPart;
    std::string sealed;
    const int r = ThroughPlugin(plugin_, handle_, true, entry->Data(), sealed);
    if (r != 0) return r;
    package->SetPartData(OFD_StripLeadingSlashes(entry->GetEPath()), std::move(sealed), 0);
    entry->Data().clear();
    modified_ = true;
    return 0;
}

int COFD_Encrypt::DecryptEntry(COFD_Package* package, const COFD_Entry* entry, std::string& out) {
    out.clear();
    std::string sealed;
    // The leading slashes are stripped just as in EncryptEntry, so both address the part by the
    // same name.
    if (!package || !entry ||
        !package->ReadPart(OFD_StripLeadingSlashes(entry->GetEPath()), sealed, false))
        return OFD_Encrypt::kMissingPart;
    return ThroughPlugin(plugin_, handle_, false, sealed, out);
}

int COFD_Encrypt::EncryptExtendedData(COFD_Package* package) {
    if (!ext_) return 0;
    // Moves the data out and straight back in, for the sake of the location this sets. Write names
    // the part by that location, so this must run before the list is serialised.
    if (ext_loc_.empty()) SetExtendedData(std::move(ext_), {});
    std::string sealed;
    const int r = ThroughPlugin(plugin_, handle_, true, ext_->Serialise(), sealed);
    if (r == 0) package->SetPartData(ext_loc_, std::move(sealed), 0);
    return r;
}

int COFD_Encrypt::Seal(const std::string& plain, std::string& sealed) const {
    return ThroughPlugin(plugin_, handle_, true, plain, sealed);
}

// Parses into a new object and swaps it in at the end, so a failure at any step leaves the present
// data untouched. Bytes that the plugin opens but that do not parse also give kMissingPart.
int COFD_Encrypt::DecryptExtendedData(COFD_Package* package) {
    std::string sealed, plain;
    if (ext_loc_.empty() || !package->ReadPart(ext_loc_, sealed, false))
        return OFD_Encrypt::kMissingPart;
    const int r = ThroughPlugin(plugin_, handle_, false, sealed, plain);
    if (r != 0) return r;
    auto ext = std::make_unique<COFD_ExtendedData>();
    if (!ext->Parse(plain)) return OFD_Encrypt::kMissingPart;
    ext_ = std::move(ext);
    return 0;
}

// Fills the record from its element without marking it modified; the ID was already given to the
// constructor. The extended data is only located here, as opening it needs the plugin.
void COFD_Encrypt::Read(const pugi::xml_node& node) {
    type_ = OFD_Attr(node, "Type").as_int(0);
    dir_ = OFD_Attr(node, "EncryptDir").value();
    for (pugi::xml_node c : node.children()) {
        if (OFD_NameIs(c, "EncryptInfo")) {
            COFD_EncryptInfo* info = CreateEncryptInfo();
            info->provider = OFD_Attr(c, "Provider").value();
            info->company = OFD_Attr(c, "Company").value();
            info->version = OFD_Attr(c, "Version").value();
            info->seed_encrypted = ReadBool(c, "SeedEncrypted", false);
            for (pugi::xml_node p : c.children()) {
                if (OFD_NameIs(p, "Seed")) info->seed = OFD_Text(p);
                if (OFD_NameIs(p, "Parameter"))
                    info->SetParameter(OFD_Attr(p, "Name").value(), p.text().get());
            }
            // SetParameter raised this flag while reading, and a record just read would otherwise
            // count as changed in IsModified.
            info->modified = false;
        } else if (OFD_NameIs(c, "ExtendedData")) {
            ext_loc_ = OFD_StripLeadingSlashes(OFD_Text(c));
        } else if (OFD_NameIs(c, "Entries")) {
            for (pugi::xml_node e : c.children()) {
                if (!OFD_NameIs(e, "Entry")) continue;
                auto entry = std::make_unique<COFD_Entry>();
                entry->SetPath(OFD_Attr(e, "Path").value());
                entry->SetEPath(OFD_Attr(e, "EPath").value());
                // Appended directly and not through AddEntry, which would mark the record
                // modified.
                entries_.push_back(std::move(entry));
            }
        }
    }
}

void COFD_Encrypt::Write(pugi::xml_node parent) const {
    pugi::xml_node node = OFD_AppendElement(parent, "Encrypt");
    node.append_attribute("ID") = id_;
    node.append_attribute("Type") = type_;
    // Writes the effective folder, so one derived from the ID becomes an explicit attribute and is
    // read back as a stored folder.
    node.append_attribute("EncryptDir") = GetEncryptDir().c_str();
    if (info_) {
        pugi::xml_node i = OFD_AppendElement(node, "EncryptInfo");
        i.append_attribute("Provider") = info_->provider.c_str();
        i.append_attribute("Company") = info_->company.c_str();
        i.append_attribute("Version") = info_->version.c_str();
        i.append_attribute("SeedEncrypted") = Bool(info_->seed_encrypted);
        OFD_AppendTextElement(i, "Seed", info_->seed);
        for (const auto& [name, value] : info_->Parameters())
            OFD_AppendTextElement(i, "Parameter", value).append_attribute("Name") = name.c_str();
    }
    if (!ext_loc_.empty()) OFD_AppendTextElement(node, "ExtendedData", ext_loc_);
    pugi::xml_node entries = OFD_AppendElement(node, "Entries");
    for (const auto& e : entries_) {
        pugi::xml_node n = OFD_AppendElement(entries, "Entry");
        n.append_attribute("Path") = e->GetPath().c_str();
        n.append_attribute("EPath") = e->GetEPath().c_str();
    }
}

// The list keeps ownership. The pointer stays good when other records are added or removed, but
// not once its own record is removed or Parse replaces the list.
COFD_Encrypt* COFD_EncryptList::GetEncrypt(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return encrypts_[static_cast<size_t>(index)].get();
}

COFD_Encrypt* COFD_EncryptList::AddEncrypt() {
    int id = 0;
    // One more than the largest ID in the list, not the count: IDs 0 and 4 give 5, and an empty
    // list gives 0.
    for (const auto& e : encrypts_)
        id = std::max(id, e->GetID() + 1);
    encrypts_.push_back(std::make_unique<COFD_Encrypt>(id));
    modified_ = true;
    return encrypts_.back().get();
}

void COFD_EncryptList::RemoveEncrypt(int index) {
    if (index < 0 || index >= GetCount()) return;
    encrypts_.erase(encrypts_.begin() + index);
    modified_ = true;
}

bool COFD_EncryptList::Parse(const std::string& bytes) {
    pugi::xml_document doc;
    std::string reason;
    if (!OFD_ParsePart(doc, bytes.data(), bytes.size(), reason) ||
        !OFD_NameIs(doc.document_element(), "EncryptList")) {
        CA_LogError("%s: not an encryption list: %s", part_name_.c_str(), reason.c_str());
        return false;
    }
    encrypts_.clear();
    for (pugi::xml_node c : doc.document_element().children()) {
        if (!OFD_NameIs(c, "Encrypt")) continue;
        // A record without an ID takes the number of records read so far, so the third one gets 2.
        auto e = std::make_unique<COFD_Encrypt>(OFD_Attr(c, "ID").as_int(GetCount()));
        e->Read(c);
        encrypts_.push_back(std::move(e));
    }
    return true;
}

std::string COFD_EncryptList::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "EncryptList");
    for (const auto& e : encrypts_)
        e->Write(root);
    return OFD_SavePart(doc);
}

void COFD_EncryptList::FlushToPackage(COFD_Package* package) {
    if (!package) return;
    package->SetPartData(part_name_, Serialise(), 8);
    modified_ = false;
    for (const auto& e : encrypts_)
        e->SetModified(false);
}

bool COFD_EncryptList::IsModified() const {
    if (modified_) return true;
    // Parameter changes raise a flag on the info object alone, so that flag has to be asked for
    // separately from the record's own.
    for (const auto& e : encrypts_)
        if (e->IsModified() || (e->GetEncryptInfo() && e->GetEncryptInfo()->modified)) return true;
    return false;
}
