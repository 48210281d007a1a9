/*
 * Holds one page of a document in memory: reads its XML part from the package, answers questions
 * about it and writes the part anew. Loading takes in everything but the content and keeps the
 * parsed tree in source_, which points into source_bytes_; ParseContents later turns that tree
 * into layers and frees both. A head-only load stops short of the content, so ParseContents
 * returns 0 until the page is loaded in full. Changes mark the page and its package modified, and
 * FlushToPackage hands the serialised page to the package, which writes it to storage at its own
 * flush.
 */
#include "platform/ofd/ofd_page.h"

#include <functional>

#include "platform/base/ca_log.h"
#include "platform/base/ca_xml.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"

namespace {

// The content model logged its problems already; the package keeps the records.
void KeepContentProblems(COFD_Document* document, const COFD_ContentContext& ctx) {
    if (!document || !document->GetPackage()) return;
    for (const COFD_ContentProblem& p : ctx.problems)
        document->GetPackage()->AddProblem(OFD_Problem::kBadValue, p.part, p.what, false);
}

}  // namespace

COFD_Page::COFD_Page() = default;
COFD_Page::~COFD_Page() = default;

// While apart_res_ is set the page is being read apart from the document's thread, so nothing is
// logged or recorded: the flag alone makes LoadPageHeadApart give up, and a later Load meets the
// same problem and reports it.
void COFD_Page::Report(int code, const std::string& message) {
    if (apart_res_) {
        apart_refused_ = true;
        return;
    }
    if (document_)
        document_->AddProblem(code, path_, message);
    else
        CA_LogWarning("%s: %s", path_.c_str(), message.c_str());
}

uint32_t COFD_Page::GetID() const {
    return node_ ? node_->GetID() : 0;
}

int COFD_Page::LoadPage(COFD_Document* document, COFD_PageNode* node, int) {
    return Load(document, node, false);
}

int COFD_Page::LoadPageHead(COFD_Document* document, COFD_PageNode* node) {
    return Load(document, node, true);
}

// Takes a first look at the part that the caller has already made; read tells whether it
// succeeded. The bytes must come from a look of kFirstHeadLook bytes, because ReadHead takes a
// shorter string to mean that the part ends there. They are only referred to, and only during this
// call.
int COFD_Page::LoadPageHead(COFD_Document* document, COFD_PageNode* node, bool read,
                            const std::string& first) {
    const FirstLook look{read, &first};
    return Load(document, node, true, &look);
}

void COFD_Page::StartOver(COFD_Document* document, COFD_PageNode* node) {
    // A page loaded again starts over: what the last load read must not add to this one.
    document_ = document;
    node_ = node;
    loaded_ = parsed_ = modified_ = head_only_ = false;
    parsed_max_id_ = 0;
    rotation_ = 0;
    area_.reset();
    templates_.clear();
    page_res_.clear();
    page_res_paths_.clear();
    layers_.clear();
    actions_.reset();
    kept_.Clear();
    content_extras_.Clear();
    // The tree goes before the bytes, since its names and values point into them.
    source_.reset();
    source_bytes_.clear();
}

// Loads a head without touching the document's problem list or resource container. The paths of
// PageRes parts are put into res_paths for the caller to register. False leaves the page unloaded,
// to be tried again with Load; res_paths may hold some paths by then.
bool COFD_Page::LoadPageHeadApart(COFD_Document* document, COFD_PageNode* node,
                                  std::string_view first, std::vector<std::string>& res_paths) {
    StartOver(document, node);
    // The rest of the road of Load, for a head that is found in its first bytes and reads
    // cleanly; anything else is left to Load on the document's thread.
    if (!document || !node || !document->GetPackage() || node->IsNew()) return false;
    path_ = document->GetPagePartPath(node);
    if (path_.empty() || OFD_SameFold(path_, document->GetRootPath()) ||
        OFD_SameFold(path_, "OFD.xml") || !OFD_CutBeforeContent(first, source_bytes_))
        return false;
    // A head that does not parse is judged by Load, which tells why in turn.
    auto doc = std::make_unique<pugi::xml_document>();
    if (!CA_ParseXMLInPlaceQuietly(*doc, source_bytes_.data(), source_bytes_.size()) ||
        !OFD_NameIs(doc->document_element(), "Page")) {
        source_bytes_.clear();
        return false;
    }
    // Switches Report and ReadPart to their apart behaviour. It points at the caller's vector, so
    // it has to be null again on every way out, the exception included.
    apart_res_ = &res_paths;
    apart_refused_ = false;
    try {
        ReadPart(doc->document_element());
    } catch (...) {
        apart_res_ = nullptr;
        throw;
    }
    apart_res_ = nullptr;
    if (apart_refused_) {
        // ReadPart may have filled some fields before the refusal; they are dropped so that the
        // page does not look half loaded.
        StartOver(document, node);
        return false;
    }
    source_ = std::move(doc);
    loaded_ = head_only_ = true;
    return true;
}

// Returns 1 when the page is usable and 0 otherwise. loaded_ is set only once ReadPart is through,
// so a failure or an exception on the way leaves the page unloaded.
int COFD_Page::Load(COFD_Document* document, COFD_PageNode* node, bool head_only,
                    const FirstLook* first) {
    StartOver(document, node);
    if (!document || !node || !document->GetPackage()) return 0;
    COFD_Package* package = document->GetPackage();
    path_ = document->GetPagePartPath(node);
    if (path_.empty()) {
        // Report files a problem under path_, and this page has no path of its own, so the root
        // part that names the bad location stands in for the length of the report.
        path_ = document->GetRootPath();
        Report(OFD_Problem::kBadLocation, "page " + std::to_string(node->GetID()) +
                                              ": location \"" +
                                              std::string(node->GetBaseLoc().substr(0, 128)) +
                                              "\" is empty or leaves the package");
        path_.clear();
        return 0;
    }
    // Without this check a flush of the page would replace the document's root part or the
    // package's entry part. Case is ignored because the package matches part names that way too.
    if (OFD_SameFold(path_, document->GetRootPath()) || OFD_SameFold(path_, "OFD.xml")) {
        Report(OFD_Problem::kBadLocation, "a page cannot be the document's own part");
        return 0;
    }
    // A page made in this session has no part until its first flush: it starts empty, counts as
    // parsed and is marked modified. If a part is already there, it is read like that of any other
    // page.
    if (node->IsNew() && !package->HasStream(nullptr, "/" + path_)) {
        loaded_ = parsed_ = true;
        modified_ = true;
        return 1;
    }
    // head_only_ ends up true only if a head was asked for and found. Otherwise the whole part is
    // read, and ParseContents works even though the caller asked for a head.
    head_only_ = head_only && ReadHead(*package, first);
    if (!head_only_ && !package->ReadXMLPart(path_, source_bytes_)) return 0;
    // The tree is parsed in place over the member, which it then points into.
    auto doc = std::make_unique<pugi::xml_document>();
    std::string reason;
    bool parsed = OFD_ParsePartInPlace(*doc, source_bytes_, reason);
    if (!parsed && head_only_) {
        // A head that does not parse alone is judged with the rest of the part.
        head_only_ = false;
        if (!package->ReadXMLPart(path_, source_bytes_)) return 0;
        parsed = OFD_ParsePartInPlace(*doc, source_bytes_, reason);
    }
    if (!parsed) {
        source_bytes_.clear();
        Report(OFD_Problem::kMalformedPart, reason);
        return 0;
    }
    const pugi::xml_node root = doc->document_element();
    if (!OFD_NameIs(root, "Page")) {
        Report(OFD_Problem::kMalformedPart,
               std::string("the root element is \"") + root.name() + "\", not \"Page\"");
        // Cleared only after the report, because root.name() points into these bytes.
        source_bytes_.clear();
        return 0;
    }
    ReadPart(root);
    source_ = std::move(doc);
    loaded_ = true;
    return 1;
}

// Puts the part's text ahead of its content into source_bytes_. False sends Load to the whole
// part, so a failed look is not recorded here: reading the whole part records it if it fails as
// well.
bool COFD_Page::ReadHead(COFD_Package& package, const FirstLook* first) {
    // Most heads are a few hundred bytes; a longer one is looked for in longer pieces, and a
    // part whose content does not start where it is looked for is read whole instead.
    for (size_t look = kFirstHeadLook; look <= (1u << 20); look *= 8) {
        std::string read_here;
        // The caller's bytes replace the first look only; longer looks read from the package
        // again.
        const bool ahead = first && look == kFirstHeadLook;
        if (ahead ? !first->read : !package.ReadPartHead(path_, look, read_here, false))
            return false;
        const std::string& bytes = ahead ? *first->bytes : read_here;
        if (OFD_CutBeforeContent(bytes, source_bytes_)) return true;
        // Fewer bytes than asked for means that the whole part has been seen, so a longer look
        // would find nothing new.
        if (bytes.size() < look) return false;
    }
    return false;
}

// Fills the fields from the root's attributes and children, for a whole part and for a head alike.
// What it does not know goes to kept_, from which Serialise writes it back.
void COFD_Page::ReadPart(const pugi::xml_node& root) {
    for (const pugi::xml_attribute& a : root.attributes()) {
        if (std::string_view(a.name()) == "Rotate") {
            int r = 0;
            // Only quarter turns are accepted, brought into 0 to 270: -90 gives -90 + 360 = 270,
            // and 450 gives 90. A value such as 45 is reported and the page stays unrotated.
            if (OFD_ParseInt(a.value(), r) && r % 90 == 0)
                rotation_ = ((r % 360) + 360) % 360;
            else
                Report(OFD_Problem::kBadValue,
                       std::string("rotation \"") + a.value() + "\" ignored");
            continue;
        }
        kept_.KeepAttribute(a, root);
    }
    std::string problems;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (OFD_NameIs(c, "Template")) {
            COFD_TemplateRef t;
            if (!OFD_ParseUInt(OFD_Attr(c, "TemplateID").value(), t.template_id)) {
                Report(OFD_Problem::kBadValue, "a template without a usable TemplateID dropped");
                continue;
            }
            t.z_order = OFD_Attr(c, "ZOrder").value();
            templates_.push_back(std::move(t));
        } else if (OFD_NameIs(c, "PageRes")) {
            const std::string loc = OFD_Text(c);
            // The location is kept as written, even if it is refused below, so that Serialise
            // gives it back unchanged; page_res_paths_ takes only those that resolve inside the
            // package.
            page_res_.push_back(loc);
            const std::string path = OFD_ResolvePart(OFD_PartDir(path_), loc);
            if (path.empty()) {
                Report(OFD_Problem::kBadLocation,
                       "PageRes \"" + loc.substr(0, 128) + "\" leaves the package");
                continue;
            }
            page_res_paths_.push_back(path);
            if (apart_res_)
                apart_res_->push_back(path);
            else if (document_ && document_->GetResourceContainer())
                document_->GetResourceContainer()->AddResDoc(path);
        } else if (OFD_NameIs(c, "Area")) {
            area_ = std::make_unique<COFD_PageArea>();
            area_->Read(c, problems);
        } else if (OFD_NameIs(c, "Content")) {
            // Parsed by ParseContents.
        } else if (OFD_NameIs(c, "Actions") && !actions_) {
            // Loading actions needs a context with the document in it, so a head that has them is
            // left to Load.
            if (apart_res_) {
                apart_refused_ = true;
                return;
            }
            COFD_ContentContext ctx;
            ctx.partPath = path_;
            ctx.document = document_;
            auto actions = std::make_unique<COFD_Actions>();
            actions->Load(c, ctx);
            KeepContentProblems(document_, ctx);
            actions_ = std::move(actions);
        } else {
            kept_.KeepChild(c);
        }
    }
    // What the Area elements complained of is gathered during the loop and reported as one
    // problem.
    if (!problems.empty()) Report(OFD_Problem::kBadValue, problems);
}

// Builds the layers from the kept tree, once: later calls return 1 at once. 0 means that the page
// is not loaded or that only its head is.
int COFD_Page::ParseContents() {
    if (parsed_) return 1;
    if (!loaded_ || head_only_) return 0;
    parsed_ = true;
    if (!source_) return 1;
    const pugi::xml_node content = OFD_Child(source_->document_element(), "Content");
    COFD_ContentContext ctx;
    ctx.partPath = path_;
    ctx.document = document_;
    try {
        for (const pugi::xml_attribute& a : content.attributes())
            content_extras_.KeepAttribute(a, content);
        for (pugi::xml_node c = content.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            if (!OFD_NameIs(c, "Layer")) {
                content_extras_.KeepChild(c);
                continue;
            }
            auto layer = std::make_unique<COFD_Layer>(document_, false);
            layer->Load(c, ctx);
            COFD_PageObject::SetPage(layer.get(), this);
            layers_.push_back(std::move(layer));
        }
    } catch (...) {
        // Memory ran out half-way: the page stays unparsed, with its source, rather than
        // half read, so that nothing of it is lost or written back in part.
        layers_.clear();
        content_extras_ = COFD_XmlExtras();
        parsed_ = false;
        throw;
    }
    KeepContentProblems(document_, ctx);
    if (document_) {
        // The document is told what the content held. The highest ID found is kept as well,
        // because FlushToPackage passes it on when the page is written.
        document_->NoteParsedContent(ctx, path_);
        parsed_max_id_ = ctx.maxID;
    }
    source_.reset();
    // Swapping with an empty string gives the memory back, where clear() may keep the capacity.
    std::string().swap(source_bytes_);
    return 1;
}

float COFD_Page::GetWidth() const {
    return GetPhysicalBox().Width();
}
float COFD_Page::GetHeight() const {
    return GetPhysicalBox().Height();
}

// Falls back box by box: a type that the page's own area lacks is looked up in the document's
// common data, even if the page has an area. False when neither has it.
bool COFD_Page::GetPageBox(int type, CCA_GRect& out) const {
    if (area_ && area_->GetBox(type, out)) return true;
    if (document_) return document_->GetCommonData()->GetPageBox(type, out);
    return false;
}

CCA_GRect COFD_Page::GetPhysicalBox() const {
    CCA_GRect box;
    if (!loaded_ || !GetPageBox(OFD_BOX_PHYSICAL, box)) return CCA_GRect();
    return box;
}

CCA_GRect COFD_Page::GetCropBox() const {
    CCA_GRect box;
    if (!loaded_ || !GetPageBox(OFD_BOX_CROP, box)) return CCA_GRect();
    return box;
}

// The application box if there is one and it is not empty, else the physical box; an unloaded page
// gives an empty box.
CCA_GRect COFD_Page::GetDisplayBox() const {
    CCA_GRect box;
    if (loaded_ && GetPageBox(OFD_BOX_APPLICATION, box) && !box.IsEmpty()) return box;
    return GetPhysicalBox();
}

void COFD_Page::SetPageArea(int type, const CCA_GRect& box) {
    if (!area_) area_ = std::make_unique<COFD_PageArea>();
    // An area that gets another box first also gets a copy of the document's physical box, if
    // there is one, so that it does not go without a physical box of its own.
    if (!area_->HasPhysicalBox() && type != OFD_BOX_PHYSICAL) {
        CCA_GRect physical;
        if (document_ && document_->GetCommonData()->GetPageBox(OFD_BOX_PHYSICAL, physical))
            area_->SetBox(OFD_BOX_PHYSICAL, physical);
    }
    area_->SetBox(type, box);
    SetModified(1);
}

void COFD_Page::SetPageRotation(int degrees) {
    // Rounds towards zero to a quarter turn and brings the result into 0 to 270: 100 gives 90, -45
    // gives 0, and -100 gives -90 and so 270.
    rotation_ = ((degrees / 90 * 90) % 360 + 360) % 360;
    SetModified(1);
}

const COFD_TemplateRef* COFD_Page::GetTemplatePage(int index) const {
    if (index < 0 || index >= GetTemplatePageCount()) return nullptr;
    return &templates_[static_cast<size_t>(index)];
}

void COFD_Page::AddTemplatePage(uint32_t template_id, const std::string& z_order) {
    templates_.push_back({template_id, z_order});
    SetModified(1);
}

bool COFD_Page::RemoveTemplatePage(int index) {
    if (index < 0 || index >= GetTemplatePageCount()) return false;
    templates_.erase(templates_.begin() + index);
    SetModified(1);
    return true;
}

COFD_Layer* COFD_Page::GetLayer(int index) const {
    if (index < 0 || index >= GetLayerCount()) return nullptr;
    return layers_[static_cast<size_t>(index)].get();
}

// Takes ownership and returns the layer for further use, or null if none was given. A negative
// index or one past the end appends: with three layers, 1 puts it second, while -1 and 7 put it
// last.
COFD_Layer* COFD_Page::InsertLayer(int index, std::unique_ptr<COFD_Layer> layer) {
    if (!layer) return nullptr;
    // The layers in the part have to be there first: index counts them, and a later parse would
    // append them behind the new one.
    ParseContents();
    if (layer->GetID() == 0 && document_) layer->SetID(document_->MakeIDForNextIndirectObject());
    COFD_PageObject::SetPage(layer.get(), this);
    if (index < 0 || index > GetLayerCount()) index = GetLayerCount();
    COFD_Layer* raw = layer.get();
    layers_.insert(layers_.begin() + index, std::move(layer));
    SetModified(1);
    return raw;
}

// Destroys the layer, so the caller's pointer is dead after true. Only layers in memory are
// searched; before ParseContents there are none from the part.
bool COFD_Page::RemoveLayer(COFD_Layer* layer) {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].get() != layer) continue;
        layers_.erase(layers_.begin() + static_cast<long>(i));
        SetModified(1);
        return true;
    }
    return false;
}

// Searches layer by layer, testing the layer's own ID before its contents; the first match wins.
COFD_PageObject* COFD_Page::GetPageObjectByID(uint32_t id) const {
    for (const auto& layer : layers_) {
        if (layer->GetID() == id) return layer.get();
        if (COFD_PageObject* o = layer->FindPageObjectByID(id)) return o;
    }
    return nullptr;
}

// Counts blocks as well as what they hold, but not the layers: a layer with one text and a block
// of two paths gives 4. Open blocks wait on a stack of their own, so deep nesting costs no call
// depth.
int COFD_Page::CountPageObjects() const {
    int count = 0;
    std::vector<const COFD_PageBlock*> stack;
    for (const auto& layer : layers_)
        stack.push_back(layer.get());
    while (!stack.empty()) {
        const COFD_PageBlock* block = stack.back();
        stack.pop_back();
        for (int i = 0; i < block->GetPageObjectCount(); ++i) {
            const COFD_PageObject* o = block->GetPageObject(i);
            ++count;
            if (o->GetType() == OFD_PAGEOBJ_BLOCK)
                stack.push_back(static_cast<const COFD_PageBlock*>(o));
        }
    }
    return count;
}

// Null takes the actions away: Serialise then writes no Actions element.
void COFD_Page::SetActions(std::unique_ptr<COFD_Actions> actions) {
    actions_ = std::move(actions);
    SetModified(1);
}

// Setting the flag marks the package too. Clearing it leaves the package marked, since other
// changes may still wait there.
void COFD_Page::SetModified(int modified) {
    modified_ = modified != 0;
    if (modified_ && document_ && document_->GetPackage()) document_->GetPackage()->SetModified(1);
}

// Builds the part from the fields alone; source_ is not consulted.
std::string COFD_Page::Serialise() const {
    pugi::xml_document doc;
    pugi::xml_node root = OFD_StartPart(doc, "Page");
    // Rotation has no place in the page vocabulary; it is written as an attribute of our own
    // and only when set, so unrotated pages stay plain.
    if (rotation_) root.append_attribute("Rotate") = rotation_;
    kept_.WriteAttributes(root);
    for (const COFD_TemplateRef& t : templates_) {
        pugi::xml_node e = OFD_AppendElement(root, "Template");
        e.append_attribute("TemplateID") = t.template_id;
        if (!t.z_order.empty()) e.append_attribute("ZOrder") = t.z_order.c_str();
    }
    for (const std::string& loc : page_res_)
        OFD_AppendTextElement(root, "PageRes", loc);
    if (area_) {
        // These numbers stand only if the document has no physical box to put in their place.
        CCA_GRect fallback(0, 0, 210, 297);
        if (document_) document_->GetCommonData()->GetPageBox(OFD_BOX_PHYSICAL, fallback);
        area_->Write(OFD_AppendElement(root, "Area"), fallback);
    }
    bool any_layer = false;
    for (const auto& layer : layers_)
        any_layer = any_layer || !layer->IsRuntime();
    // What the content held besides layers comes back even when no layer is left.
    if (any_layer || !content_extras_.IsEmpty()) {
        pugi::xml_node content = OFD_AppendElement(root, "Content");
        content_extras_.WriteAttributes(content);
        for (const auto& layer : layers_) {
            // Runtime layers belong to the session and stay out of the part; a page with no other
            // layers and no content extras gets no Content element at all.
            if (layer->IsRuntime()) continue;
            layer->Write(OFD_AppendElement(content, "Layer"));
        }
        content_extras_.WriteChildren(content);
    }
    if (actions_ && !actions_->IsEmpty()) actions_->Write(OFD_AppendElement(root, "Actions"));
    kept_.WriteAllChildren(root);
    return OFD_SavePart(doc);
}

// Hands the new part to the package, deflated, where it waits for the package's own flush. False
// if the page is not loaded or has no document, package or path.
bool COFD_Page::FlushToPackage(int) {
    if (!loaded_ || !document_ || !document_->GetPackage() || path_.empty()) return false;
    // Serialise writes content from layers_ and content_extras_, so these have to be filled from
    // the tree first.
    ParseContents();
    document_->GetPackage()->SetPartData(path_, Serialise(), 8);
    document_->NoteIDsWritten(parsed_max_id_);
    // From now on the part exists in the package, so a later Load reads it instead of starting an
    // empty page.
    if (node_) node_->SetNew(false);
    modified_ = false;
    return true;
}
