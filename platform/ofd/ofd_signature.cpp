/*
 * Reads a signature part into members, lets callers inspect it and remove stamps, and rebuilds the
 * XML when it was changed. Load sorts the tree into known values and kept nodes, and Serialise
 * merges the two again, so unknown attributes and elements survive a rewrite, though they move
 * behind the known ones. Digests and the signature value are carried as text and locations;
 * nothing here computes or compares them. COFD_StampAnnot does the same for one stamp, and it also
 * keeps the raw text of a box it could not parse. Load has to run before the getters or Serialise
 * have anything to give, and a removal reaches the package only through FlushToPackage.
 */
#include "platform/ofd/ofd_signature.h"

#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_problem.h"

// ---------------------------------------------------------------------------------------------
// COFD_StampAnnot

void COFD_StampAnnot::Load(const pugi::xml_node& node, std::string& problems) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        const std::string_view name = OFD_LocalName(a);
        if (name == "ID") {
            id_ = a.value();
        } else if (name == "PageRef") {
            page_ref_text_ = a.value();
            // The attribute may name several pages, separated by XML white space. Tokens are
            // judged one by one: "12 0 15" yields pages 12 and 15 and one note that quotes the
            // whole value, since 0 is not accepted as an ID.
            for (std::string_view token : OFD_SplitXmlTokens(a.value())) {
                uint32_t id = 0;
                if (OFD_ParseUInt(token, id) && id != 0)
                    page_refs_.push_back(id);
                else
                    OFD_NoteRefused(problems, "StampAnnot", "PageRef", a.value());
            }
        } else if (name == "Boundary") {
            // The raw text is stored only on refusal. Write takes a non-empty boundary_text_ as
            // the sign that boundary_ holds nothing usable.
            if (!OFD_ParseBox(a.value(), boundary_)) {
                OFD_NoteRefused(problems, "StampAnnot", "Boundary", a.value());
                boundary_text_ = a.value();
            }
        } else if (name == "Clip") {
            // has_clip_ tells a parsed clip from a refused one; a stamp without the attribute has
            // neither the flag nor the text, and Write then adds no Clip.
            has_clip_ = OFD_ParseBox(a.value(), clip_);
            if (!has_clip_) {
                OFD_NoteRefused(problems, "StampAnnot", "Clip", a.value());
                clip_text_ = a.value();
            }
        } else {
            kept_.KeepAttribute(a, node);
        }
    }
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) kept_.KeepChild(c);
}

void COFD_StampAnnot::Write(pugi::xml_node parent) const {
    pugi::xml_node e = OFD_AppendElement(parent, "StampAnnot");
    e.append_attribute("ID") = id_.c_str();
    // If no page ID was accepted, the attribute goes back as it was read: a PageRef of "0" is
    // written as "0" again and not as an empty string.
    if (page_refs_.empty()) {
        e.append_attribute("PageRef") = page_ref_text_.c_str();
    } else {
        std::string refs;
        // Joins the IDs with single blanks and none in front: 12 and 15 become "12 15".
        for (uint32_t id : page_refs_)
            refs += (refs.empty() ? "" : " ") + std::to_string(id);
        e.append_attribute("PageRef") = refs.c_str();
    }
    // The string from OFD_FormatBox is a temporary, but it lives to the end of the whole
    // statement, and pugixml copies the characters during the assignment.
    e.append_attribute("Boundary") =
        boundary_text_.empty() ? OFD_FormatBox(boundary_).c_str() : boundary_text_.c_str();
    if (has_clip_)
        e.append_attribute("Clip") = OFD_FormatBox(clip_).c_str();
    else if (!clip_text_.empty())
        e.append_attribute("Clip") = clip_text_.c_str();
    kept_.WriteAttributes(e);
    kept_.WriteAllChildren(e);
}

// ---------------------------------------------------------------------------------------------
// COFD_Signature

COFD_Signature::COFD_Signature(COFD_Package* package, std::string full_path)
    : package_(package), path_(std::move(full_path)) {}

// Parses the part at most once and afterwards returns the first outcome, so calling it again is
// cheap and cannot append references or stamps twice. True means that the part was read with the
// expected root; bad or missing values inside it are recorded as problems and do not turn the
// result to false.
bool COFD_Signature::Load() {
    if (tried_) return loaded_;
    tried_ = true;
    std::unique_ptr<CCA_XMLDoc> doc =
        package_ ? package_->LoadPartWithRoot(path_, "Signature", "signature") : nullptr;
    if (!doc) return false;
    loaded_ = true;
    std::string problems;
    const pugi::xml_node root = doc->Pugi().document_element();
    for (const pugi::xml_attribute& a : root.attributes())
        kept_.KeepAttribute(a, root);
    // Only the first SignedInfo and the first SignedValue are interpreted. Repeats fall through to
    // the last branch and are kept whole.
    bool have_info = false, have_value = false;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "SignedInfo") && !have_info) {
            have_info = true;
            for (const pugi::xml_attribute& a : c.attributes())
                signed_info_kept_.KeepAttribute(a, c);
            for (pugi::xml_node i = c.first_child(); i; i = i.next_sibling()) {
                if (i.type() != pugi::node_element) continue;
                // A Provider counts as already read once it has given a name or kept nodes. A
                // further one is then stored unread in signed_info_kept_, and the same
                // fall-through serves the other elements that are expected once.
                if (OFD_NameIs(i, "Provider") && provider_kept_.IsEmpty() &&
                    provider_name_.empty()) {
                    for (const pugi::xml_attribute& a : i.attributes()) {
                        const std::string_view name = OFD_LocalName(a);
                        if (name == "ProviderName")
                            provider_name_ = a.value();
                        else if (name == "Company")
                            provider_company_ = a.value();
                        else if (name == "Version")
                            provider_version_ = a.value();
                        else
                            provider_kept_.KeepAttribute(a, i);
                    }
                    for (pugi::xml_node k = i.first_child(); k; k = k.next_sibling())
                        if (k.type() == pugi::node_element) provider_kept_.KeepChild(k);
                } else if (OFD_NameIs(i, "SignatureMethod") && signature_method_.empty()) {
                    signature_method_ = OFD_Text(i);
                } else if (OFD_NameIs(i, "SignatureDateTime") && signature_date_time_.empty()) {
                    signature_date_time_ = OFD_Text(i);
                } else if (OFD_NameIs(i, "References") && references_.empty()) {
                    for (const pugi::xml_attribute& a : i.attributes()) {
                        if (OFD_LocalName(a) == "CheckMethod") {
                            check_method_ = a.value();
                            // Records that the attribute was there, so that an empty CheckMethod
                            // is still written and an absent one is not invented.
                            has_check_method_ = true;
                        } else {
                            references_kept_.KeepAttribute(a, i);
                        }
                    }
                    for (pugi::xml_node r = i.first_child(); r; r = r.next_sibling()) {
                        if (r.type() != pugi::node_element) continue;
                        // Foreign elements among the references are kept at list level and written
                        // after all Reference entries.
                        if (!OFD_NameIs(r, "Reference")) {
                            references_kept_.KeepChild(r);
                            continue;
                        }
                        // Built locally and moved into the list when complete. Each reference has
                        // its own kept nodes, so unknown attributes return to the element they
                        // came from.
                        COFD_SignReference ref;
                        for (const pugi::xml_attribute& a : r.attributes()) {
                            if (OFD_LocalName(a) == "FileRef")
                                ref.file_ref = a.value();
                            else
                                ref.kept.KeepAttribute(a, r);
                        }
                        for (pugi::xml_node v = r.first_child(); v; v = v.next_sibling()) {
                            if (v.type() != pugi::node_element) continue;
                            // The first CheckValue with text is taken; any after it are kept as
                            // they are.
                            if (OFD_NameIs(v, "CheckValue") && ref.check_value.empty())
                                ref.check_value = OFD_Text(v);
                            else
                                ref.kept.KeepChild(v);
                        }
                        references_.push_back(std::move(ref));
                    }
                } else if (OFD_NameIs(i, "StampAnnot")) {
                    // Unlike the elements around it, StampAnnot may occur repeatedly, and each one
                    // becomes an entry in document order. Its refused values go into the same
                    // problems string as the signature's own.
                    auto stamp = std::make_unique<COFD_StampAnnot>();
                    stamp->Load(i, problems);
                    stamps_.push_back(std::move(stamp));
                } else if (OFD_NameIs(i, "Seal") && !has_seal_) {
                    // Set by the element itself and not by its BaseLoc, so a Seal without a
                    // location is still written back as a Seal.
                    has_seal_ = true;
                    for (const pugi::xml_attribute& a : i.attributes())
                        seal_kept_.KeepAttribute(a, i);
                    for (pugi::xml_node k = i.first_child(); k; k = k.next_sibling()) {
                        if (k.type() != pugi::node_element) continue;
                        if (OFD_NameIs(k, "BaseLoc") && seal_loc_.empty())
                            seal_loc_ = OFD_Text(k);
                        else
                            seal_kept_.KeepChild(k);
                    }
                } else {
                    signed_info_kept_.KeepChild(i);
                }
            }
        } else if (OFD_NameIs(c, "SignedValue") && !have_value) {
            have_value = true;
            signed_value_loc_ = OFD_Text(c);
        } else {
            kept_.KeepChild(c);
        }
    }
    // Findings are joined with "; " into one record for the part: a root without children gives
    // "no SignedInfo; no SignedValue location".
    if (!have_info) problems += std::string(problems.empty() ? "" : "; ") + "no SignedInfo";
    if (signed_value_loc_.empty())
        problems += std::string(problems.empty() ? "" : "; ") + "no SignedValue location";
    else if (GetSignedValuePath().empty())
        problems += std::string(problems.empty() ? "" : "; ") + "the SignedValue location \"" +
                    signed_value_loc_ + "\" leaves the package";
    // package_ cannot be null here: without a package there is no doc, and the function has
    // already returned.
    if (!problems.empty()) package_->AddProblem(OFD_Problem::kBadValue, path_, problems);
    return true;
}

// The pointer leads into the references_ vector and the signature keeps ownership, so it must not
// be held across a change to that vector.
const COFD_SignReference* COFD_Signature::GetReference(int index) const {
    if (index < 0 || index >= GetReferenceCount()) return nullptr;
    return &references_[static_cast<size_t>(index)];
}

COFD_StampAnnot* COFD_Signature::GetStampAnnot(int index) const {
    if (index < 0 || index >= GetStampAnnotCount()) return nullptr;
    return stamps_[static_cast<size_t>(index)].get();
}

// Destroys the stamp, so a pointer from GetStampAnnot to it becomes invalid, and later stamps move
// down by one index. A caller removing several should go from the highest index to the lowest.
bool COFD_Signature::RemoveStampAnnot(int index) {
    if (index < 0 || index >= GetStampAnnotCount()) return false;
    stamps_.erase(stamps_.begin() + index);
    modified_ = true;
    return true;
}

// The location is resolved against the folder of the signature part. An empty result stands for a
// missing location as well as for one that cannot be resolved.
std::string COFD_Signature::GetSealPath() const {
    return seal_loc_.empty() ? std::string() : OFD_ResolvePart(OFD_PartDir(path_), seal_loc_);
}

std::string COFD_Signature::GetSignedValuePath() const {
    return signed_value_loc_.empty() ? std::string()
                                     : OFD_ResolvePart(OFD_PartDir(path_), signed_value_loc_);
}

// Without a package or a usable path it returns false and leaves out untouched.
bool COFD_Signature::ReadSignedValue(std::string& out) const {
    const std::string path = GetSignedValuePath();
    return package_ && !path.empty() && package_->ReadPart(path, out);
}

// Builds the part anew from the members, so its bytes may differ from those read even where the
// content is equal. SignedInfo, Provider, References and SignedValue are written even when their
// values are empty; the method, the date, CheckMethod and Seal appear only when present.
std::string COFD_Signature::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Signature");
    kept_.WriteAttributes(root);
    pugi::xml_node info = OFD_AppendElement(root, "SignedInfo");
    signed_info_kept_.WriteAttributes(info);
    pugi::xml_node provider = OFD_AppendElement(info, "Provider");
    provider.append_attribute("ProviderName") = provider_name_.c_str();
    if (!provider_version_.empty())
        provider.append_attribute("Version") = provider_version_.c_str();
    if (!provider_company_.empty())
        provider.append_attribute("Company") = provider_company_.c_str();
    // Load took the named attributes out of the kept ones, so writing both sets produces no
    // attribute twice. The same split holds for the other elements here.
    provider_kept_.WriteAttributes(provider);
    provider_kept_.WriteAllChildren(provider);
    if (!signature_method_.empty())
        OFD_AppendTextElement(info, "SignatureMethod", signature_method_);
    if (!signature_date_time_.empty())
        OFD_AppendTextElement(info, "SignatureDateTime", signature_date_time_);
    pugi::xml_node refs = OFD_AppendElement(info, "References");
    if (has_check_method_) refs.append_attribute("CheckMethod") = check_method_.c_str();
    references_kept_.WriteAttributes(refs);
    for (const COFD_SignReference& r : references_) {
        pugi::xml_node e = OFD_AppendElement(refs, "Reference");
        e.append_attribute("FileRef") = r.file_ref.c_str();
        r.kept.WriteAttributes(e);
        OFD_AppendTextElement(e, "CheckValue", r.check_value);
        r.kept.WriteAllChildren(e);
    }
    references_kept_.WriteAllChildren(refs);
    for (const auto& stamp : stamps_)
        stamp->Write(info);
    if (has_seal_) {
        pugi::xml_node seal = OFD_AppendElement(info, "Seal");
        seal_kept_.WriteAttributes(seal);
        OFD_AppendTextElement(seal, "BaseLoc", seal_loc_);
        seal_kept_.WriteAllChildren(seal);
    }
    // Kept children of SignedInfo come last, after the stamps and the seal, wherever they stood
    // when read.
    signed_info_kept_.WriteAllChildren(info);
    OFD_AppendTextElement(root, "SignedValue", signed_value_loc_);
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

bool COFD_Signature::FlushToPackage() {
    // An unchanged signature is not serialised at all, so its part keeps exactly the bytes it had.
    if (!modified_) return true;
    if (!package_) return false;
    package_->SetPartData(path_, Serialise(), 8);
    // Cleared only after the data was handed over; when there is no package the mark stays and a
    // later call tries again.
    modified_ = false;
    return true;
}
