#include "platform/ofd/ofd_signatures.h"

#include <algorithm>

#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"

COFD_Signatures::COFD_Signatures(COFD_Package* package, std::string full_path)
    : package_(package), path_(std::move(full_path)) {}

bool COFD_Signatures::Load() {
    if (loaded_) return true;
    loaded_ = true;
    std::unique_ptr<CCA_XMLDoc> doc =
        package_ ? package_->LoadPartWithRoot(path_, "Signatures", "signature list") : nullptr;
    if (!doc) return false;
    const pugi::xml_node root = doc->Pugi().document_element();
    for (const pugi::xml_attribute& a : root.attributes())
        kept_.KeepAttribute(a, root);
    const std::string dir = OFD_PartDir(path_);
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "MaxSignId") && !has_max_sign_id_) {
            has_max_sign_id_ = true;
            max_sign_id_ = OFD_Text(c);
            continue;
        }
        if (!OFD_NameIs(c, "Signature")) {
            kept_.KeepChild(c);
            continue;
        }
        Entry entry;
        for (const pugi::xml_attribute& a : c.attributes()) {
            const std::string_view name = OFD_LocalName(a);
            if (name == "ID") {
                entry.id = a.value();
            } else if (name == "Type") {
                entry.type = a.value();
                entry.has_type = true;
            } else if (name == "BaseLoc") {
                entry.base_loc = a.value();
            } else {
                entry.kept.KeepAttribute(a, c);
            }
        }
        for (pugi::xml_node k = c.first_child(); k; k = k.next_sibling())
            if (k.type() == pugi::node_element) entry.kept.KeepChild(k);
        if (!entry.has_type) entry.type = "Seal";
        const std::string part = OFD_ResolvePart(dir, entry.base_loc);
        if (part.empty())
            package_->AddProblem(OFD_Problem::kBadLocation, path_,
                                 "signature \"" + entry.id + "\": the location \"" +
                                     entry.base_loc + "\" leaves the package");
        else if (part == path_)
            package_->AddProblem(OFD_Problem::kBadLocation, path_,
                                 "signature \"" + entry.id + "\" names the list itself");
        // A signature whose part cannot be read stays, empty, so that nothing is lost.
        entry.signature = std::make_unique<COFD_Signature>(package_, part);
        if (!part.empty() && part != path_) entry.signature->Load();
        entries_.push_back(std::move(entry));
    }
    return true;
}

void COFD_Signatures::MarkNew() {
    loaded_ = true;
    modified_ = true;
}

COFD_Signature* COFD_Signatures::AddSignature(const std::string& type,
                                              const std::string& full_path) {
    Load();
    auto signature = std::make_unique<COFD_Signature>(package_, full_path);
    if (!signature->Load()) return nullptr;
    // IDs are numbers, written bare ("3") or after an "s" with three digits ("s003").
    auto number = [](const std::string& id) {
        size_t i = 0;
        while (i < id.size() && (id[i] < '0' || id[i] > '9'))
            ++i;
        unsigned long value = 0;
        for (; i < id.size() && id[i] >= '0' && id[i] <= '9' && value < 100000000; ++i)
            value = value * 10 + static_cast<unsigned long>(id[i] - '0');
        return value;
    };
    unsigned long top = number(max_sign_id_);
    bool prefixed = !max_sign_id_.empty() && max_sign_id_[0] == 's';
    for (const Entry& e : entries_) {
        top = std::max(top, number(e.id));
        prefixed = prefixed || (!e.id.empty() && e.id[0] == 's');
    }
    std::string id = std::to_string(top + 1);
    if (prefixed) id = "s" + std::string(id.size() < 3 ? 3 - id.size() : 0, '0') + id;
    Entry entry;
    entry.id = id;
    entry.type = type.empty() ? "Seal" : type;
    entry.has_type = true;
    entry.base_loc = OFD_RelativeLoc(OFD_PartDir(path_), full_path);
    entry.signature = std::move(signature);
    entries_.push_back(std::move(entry));
    max_sign_id_ = id;
    has_max_sign_id_ = true;
    modified_ = true;
    if (package_) package_->SetModified(1);
    return entries_.back().signature.get();
}

COFD_Signature* COFD_Signatures::GetSignature(int index) const {
    if (index < 0 || index >= CountSignatures()) return nullptr;
    return entries_[static_cast<size_t>(index)].signature.get();
}

int COFD_Signatures::IndexOf(const COFD_Signature* signature) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (signature && entries_[i].signature.get() == signature) return static_cast<int>(i);
    return -1;
}

namespace {
const std::string kNothing;
}

const std::string& COFD_Signatures::GetSignatureID(int index) const {
    return index < 0 || index >= CountSignatures() ? kNothing
                                                   : entries_[static_cast<size_t>(index)].id;
}

const std::string& COFD_Signatures::GetSignatureType(int index) const {
    return index < 0 || index >= CountSignatures() ? kNothing
                                                   : entries_[static_cast<size_t>(index)].type;
}

const std::string& COFD_Signatures::GetBaseLoc(int index) const {
    return index < 0 || index >= CountSignatures() ? kNothing
                                                   : entries_[static_cast<size_t>(index)].base_loc;
}

bool COFD_Signatures::NamedByOthers(const std::string& full_path, int except) const {
    const std::string folded = OFD_FoldCase(full_path);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (static_cast<int>(i) == except) continue;
        const COFD_Signature* s = entries_[i].signature.get();
        for (const std::string& p : {s->GetPath(), s->GetSignedValuePath(), s->GetSealPath()})
            if (!p.empty() && OFD_FoldCase(p) == folded) return true;
    }
    return false;
}

bool COFD_Signatures::RemoveSignature(int index) {
    if (index < 0 || index >= CountSignatures()) return false;
    const COFD_Signature* s = entries_[static_cast<size_t>(index)].signature.get();
    for (const std::string& p : {s->GetPath(), s->GetSignedValuePath(), s->GetSealPath()}) {
        if (p.empty() || p == path_ || NamedByOthers(p, index)) continue;
        if (package_ && package_->HasStream(nullptr, "/" + p))
            package_->RemoveStream(nullptr, "/" + p, 0);
    }
    entries_.erase(entries_.begin() + index);
    modified_ = true;
    return true;
}

int COFD_Signatures::IsModified() const {
    if (modified_) return 1;
    for (const Entry& e : entries_)
        if (e.signature->IsModified()) return 1;
    return 0;
}

std::string COFD_Signatures::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Signatures");
    kept_.WriteAttributes(root);
    if (has_max_sign_id_ || !max_sign_id_.empty())
        OFD_AppendTextElement(root, "MaxSignId", max_sign_id_);
    for (const Entry& e : entries_) {
        pugi::xml_node s = OFD_AppendElement(root, "Signature");
        s.append_attribute("ID") = e.id.c_str();
        if (e.has_type) s.append_attribute("Type") = e.type.c_str();
        s.append_attribute("BaseLoc") = e.base_loc.c_str();
        e.kept.WriteAttributes(s);
        e.kept.WriteAllChildren(s);
    }
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_Signatures::FlushToPackage() {
    if (!package_) return false;
    for (const Entry& e : entries_)
        if (!e.signature->FlushToPackage()) return false;
    if (!modified_) return true;
    package_->SetPartData(path_, Serialise(), 8);
    modified_ = false;
    return true;
}
