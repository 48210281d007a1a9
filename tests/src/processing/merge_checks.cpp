/*
 * Walks an OFD document and gathers, as lines of text, the IDs used twice and the references that
 * name nothing in it; three separate checks work on package files and on rendered images. The walk
 * is one Checker run: it claims page and template IDs, then goes through resources, page contents,
 * annotations, document-level structure and forms, with each step adding to one shared list of
 * problems. Page contents must come before the structure, because custom tags are matched against
 * the object IDs noted while pages were read. An empty list means nothing was found.
 */
#include "tests/src/processing/merge_checks.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_dib.h"
#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_custom_tag_item.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_signatures.h"
#include "src/forms/doc_forms.h"
#include "src/forms/forms_model.h"
#include "src/model/document.h"
#include "tests/support/ofd_compare.h"
#include "tests/support/schema_check.h"

namespace quire_test {

namespace {

// Good for one Run only: the IDs and objects gathered are never cleared, so a second Run on the
// same Checker would report the IDs of the first as duplicates.
class Checker {
public:
    explicit Checker(COFD_Document* document) : document_(document) {}

    // Pages and templates claim their IDs before anything else, so a later clash is reported
    // against them. With a page of ID 5 and an object 5 on the first page the line reads "ID 5 of
    // page 1 object 5 is also the ID of page".
    std::vector<std::string> Run(const COFD_DocumentForms* forms) {
        for (int i = 0; i < document_->GetPageCount(); ++i)
            Use(document_->GetPageID(i), "page");
        COFD_CommonData* common = document_->GetCommonData();
        for (int i = 0; i < common->GetTemplatePageCount(); ++i)
            Use(common->GetTemplatePage(i)->GetID(), "template");
        CheckResources();
        for (int i = 0; i < document_->GetPageCount(); ++i)
            CheckPage(document_->GetPage(i), "page " + std::to_string(i + 1));
        for (int i = 0; i < common->GetTemplatePageCount(); ++i)
            CheckPage(common->GetTemplatePage(i), "template " + std::to_string(i));
        CheckAnnotations();
        CheckStructure();
        // Null forms skip this step without adding a problem.
        if (forms) CheckForms(*forms);
        return problems_;
    }

    // Fields, their forms, styles and data lists: IDs used once; pages, styles, lists and
    // what their actions and appearances name held by the document.
    void CheckForms(const COFD_DocumentForms& forms) {
        for (int i = 0; i < forms.GetStyleCount(); ++i)
            Use(forms.GetStyleAt(i)->GetID(), "form style");
        for (int i = 0; i < forms.GetDataListCount(); ++i)
            Use(forms.GetDataListAt(i)->id, "data list");
        for (int f = 0; f < forms.GetFormCount(); ++f) {
            const COFD_Form* form = forms.GetForm(f);
            Use(form->GetID(), "form " + form->GetLocation());
            for (int i = 0; i < form->GetFormObjectCount(); ++i) {
                const COFD_FormObject& o = *form->GetFormObject(i);
                const std::string at = "field " + std::to_string(o.id);
                Use(o.id, at);
                // Zero stands for no page here. The test has to be made by the caller, because
                // Page itself looks up whatever ID it is given, zero included.
                if (o.pageID) Page(o.pageID, at);
                if (o.styleID && !forms.GetStyle(o.styleID))
                    problems_.push_back(at + " names style " + std::to_string(o.styleID) +
                                        ", which the forms do not hold");
                if (o.dataListID && !forms.GetDataList(o.dataListID))
                    problems_.push_back(at + " names data list " + std::to_string(o.dataListID) +
                                        ", which the forms do not hold");
                Actions(o.GetActions(), at);
                // Objects drawn in the field's appearance claim IDs as page objects do, but they
                // are not noted in objects_, so a custom tag cannot refer to them.
                if (o.GetAppearance()) Objects(*o.GetAppearance(), at);
            }
        }
    }

private:
    // Claims an ID for its holder. Zero counts as no ID and may occur any number of times. The
    // first holder stays in the map, so a third use of an ID is reported against the first holder,
    // not the second.
    void Use(uint32_t id, const std::string& what) {
        if (id == 0) return;
        auto [it, fresh] = ids_.emplace(id, what);
        if (!fresh)
            problems_.push_back("ID " + std::to_string(id) + " of " + what + " is also the ID of " +
                                it->second);
    }
    // A zero ID means that the object names no resource, so callers can pass optional references
    // without testing them first.
    void Resource(uint32_t id, const std::string& where) {
        if (id != 0 && !document_->GetResourceContainer()->FindResource(id))
            problems_.push_back(where + " names resource " + std::to_string(id) +
                                ", which the document does not hold");
    }
    void Page(uint32_t id, const std::string& where) {
        if (document_->GetPageIndexByID(id) < 0)
            problems_.push_back(where + " names page " + std::to_string(id) +
                                ", which the document does not hold");
    }
    // The action holds the attachment's ID as text and the list holds it as a number, so the two
    // are compared in decimal spelling: 12 matches "12" but not "012". A document without an
    // attachment list falls through to the problem line, since any attachment named there is
    // missing.
    void Attachment(const CCA_String& id, const std::string& where) {
        COFD_Attachments* list = document_->GetAttachments(false);
        if (list) list->Load();
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (std::to_string(list->GetAttachment(i)->GetID()) == id.view()) return;
        problems_.push_back(where + " names attachment " + std::string(id.view()) +
                            ", which the document does not hold");
    }
    // Accepts null, which stands for an object without actions. Kinds other than those tested here
    // are passed over, as is a Goto without a destination.
    void Actions(const COFD_Actions* actions, const std::string& where) {
        for (size_t i = 0; actions && i < actions->GetActionCount(); ++i) {
            const COFD_Action* a = actions->GetAction(i);
            if (a->kind == OFD_ACTION_GOTO && a->dest) Page(a->dest->pageID, where + " Goto");
            if (a->kind == OFD_ACTION_SOUND || a->kind == OFD_ACTION_MOVIE)
                Resource(a->resourceID, where + " action");
            if (a->kind == OFD_ACTION_GOTOA) Attachment(a->attachID, where + " GotoA");
        }
    }
    // A pattern's cell holds page objects of its own. They go back through Objects, so their IDs,
    // fonts and nested colours are checked as if they stood on the page.
    void Color(const COFD_Color* color, const std::string& where) {
        if (!color) return;
        Resource(color->GetColorSpaceID(), where + " colour");
        if (const COFD_Pattern* p = color->GetPattern())
            if (p->GetCellContent()) Objects(*p->GetCellContent(), where + " pattern");
    }
    // Checks one object and whatever hangs from it, calling itself through patterns, clips and
    // blocks. The place text grows on the way down, so an object 6 that clips object 5 on the
    // first page is reported as "page 1 object 5 clip object 6".
    void Object(const COFD_PageObject& o, const std::string& where, bool counted = true) {
        const std::string at = where + " object " + std::to_string(o.GetID());
        if (counted) Use(o.GetID(), at);
        Resource(o.GetDrawParam(), at);
        Color(o.GetFillColor(), at);
        Color(o.GetStrokeColor(), at);
        Actions(o.GetActions(), at);
        // The paths and texts that make up a clip area are full page objects, with IDs, colours
        // and, for text, a font that must resolve.
        if (const COFD_Clips* clips = o.GetClips())
            for (size_t i = 0; i < clips->GetClipCount(); ++i)
                for (size_t j = 0; j < clips->GetClip(i)->GetAreaCount(); ++j) {
                    const COFD_ClipArea* area = clips->GetClip(i)->GetArea(j);
                    if (area->GetPath()) Object(*area->GetPath(), at + " clip");
                    if (area->GetText()) Object(*area->GetText(), at + " clip");
                }
        switch (o.GetType()) {
            case OFD_PAGEOBJ_TEXT:
                Resource(static_cast<const COFD_TextObject&>(o).GetFontID(), at);
                break;
            case OFD_PAGEOBJ_IMAGE:
            case OFD_PAGEOBJ_VIDEO:
                Resource(static_cast<const COFD_ImageObject&>(o).GetResourceID(), at);
                break;
            case OFD_PAGEOBJ_COMPOSITE:
                Resource(static_cast<const COFD_CompositeObject&>(o).GetCompositeGraphicUnitID(),
                         at);
                break;
            case OFD_PAGEOBJ_SVG:
                Resource(static_cast<const COFD_SvgObject&>(o).GetResourceID(), at);
                break;
            // A block names no resource in this switch; its children are what is left to check.
            case OFD_PAGEOBJ_BLOCK:
                Objects(static_cast<const COFD_PageBlock&>(o), at);
                break;
            default:
                break;
        }
    }
    void Objects(const COFD_PageBlock& block, const std::string& where) {
        for (int i = 0; i < block.GetPageObjectCount(); ++i)
            Object(*block.GetPageObject(i), where);
    }
    // Checks one page or template and notes its objects for Tag. One that does not load gets no
    // entry in objects_, so a custom tag that refers to it adds a second problem.
    void CheckPage(COFD_PageNode* node, const std::string& where) {
        COFD_Page page;
        if (!page.LoadPage(document_, node) || !page.ParseContents()) {
            problems_.push_back(where + " does not load");
            return;
        }
        for (int i = 0; i < page.GetTemplatePageCount(); ++i)
            if (!document_->GetTemplateByID(page.GetTemplatePage(i)->template_id))
                problems_.push_back(where + " names a template the document does not hold");
        // The layer itself goes through Object, not just its children, so its own ID and draw
        // parameter are checked as well.
        for (int i = 0; i < page.GetLayerCount(); ++i)
            Object(*page.GetLayer(i), where);
        Actions(page.GetActions(), where);
        // Makes the entry even when the page has no objects. Without it, Tag would report the page
        // as missing instead of the object.
        objects_[node->GetID()] = std::set<uint32_t>();
        // A std::function, because the lambda has to call itself by name. A block's ID goes in
        // along with those of its children: block 7 holding text 8 gives 7 and 8. IDs of layers,
        // clip shapes and pattern cells stay out, so a tag that refers to one of those is
        // reported.
        std::function<void(const COFD_PageBlock&)> collect = [&](const COFD_PageBlock& b) {
            for (int i = 0; i < b.GetPageObjectCount(); ++i) {
                const COFD_PageObject* o = b.GetPageObject(i);
                objects_[node->GetID()].insert(o->GetID());
                if (o->GetType() == OFD_PAGEOBJ_BLOCK)
                    collect(static_cast<const COFD_PageBlock&>(*o));
            }
        };
        for (int i = 0; i < page.GetLayerCount(); ++i)
            collect(*page.GetLayer(i));
    }
    void CheckResources() {
        COFD_ResourceContainer* container = document_->GetResourceContainer();
        // The result is dropped; the call is made for what it does to the container before its
        // parts are counted.
        container->FindResource(0);
        for (int i = 0; i < container->GetResDocCount(); ++i) {
            COFD_Res* part = container->GetResDoc(i);
            part->Load();
            for (int j = 0; j < part->GetCount(); ++j) {
                const COFD_Resource* r = part->GetResource(j);
                const std::string at = part->GetPath() + " resource " + std::to_string(r->GetID());
                Use(r->GetID(), at);
                for (const char* child : {"FontFile", "MediaFile"}) {
                    // A resource without this child names no such file, which is no problem.
                    if (r->GetChildText(child).IsEmpty()) continue;
                    const std::string path = r->GetFilePath(child);
                    // Package names start at the root, hence the slash put before the path. An
                    // empty path is tested first, since it would otherwise ask for "/" alone.
                    if (path.empty() || !document_->GetPackage()->HasStream(nullptr, "/" + path))
                        problems_.push_back(at + " names a file the package does not hold");
                }
            }
        }
    }
    void CheckAnnotations() {
        COFD_Annotations* list = document_->GetAnnotations(false);
        // A document without annotations has nothing to check.
        if (!list) return;
        list->Load();
        for (COFD_AnnotationPage* file : list->GetAnnotationPages()) {
            file->Load();
            // The annotation file as a whole belongs to one page, so this reference is checked
            // once for the file and not for its annotations one by one.
            Page(file->GetPageID(), file->GetPath());
            for (int i = 0; i < file->GetAnnotationCount(); ++i) {
                const COFD_Annotation* a = file->GetAnnotation(i);
                const std::string at =
                    file->GetPath() + " annotation " + std::to_string(a->GetID());
                Use(a->GetID(), at);
                if (a->GetAppearance()) Objects(*a->GetAppearance(), at);
            }
        }
    }
    // Goes down the tree depth first; an entry is itself a list of its sub-entries, and a list
    // without any ends the descent.
    void Outline(const COFD_OutlineList& list) {
        for (int i = 0; i < list.GetSubItemCount(); ++i) {
            Actions(list.GetSubItem(i)->LoadActions(), "outline entry");
            Outline(*list.GetSubItem(i));
        }
    }
    // Needs objects_ filled by CheckPage. Templates are in that map too, so a reference to an
    // object on a template resolves.
    void Tag(COFD_CustomTagItem* item, const std::string& where) {
        for (const COFD_ObjectRef& ref : item->GetPageObjectRefs()) {
            auto page = objects_.find(ref.page_id);
            if (page == objects_.end()) {
                problems_.push_back(where + " refers to page " + std::to_string(ref.page_id) +
                                    ", which the document does not hold");
                // One line for the missing page is enough; its objects could only repeat it.
                continue;
            }
            for (uint32_t id : ref.object_ids)
                if (!page->second.count(id))
                    problems_.push_back(where + " refers to object " + std::to_string(id) +
                                        ", which its page does not hold");
        }
        for (int i = 0; i < item->GetSubCustomTagItemCount(); ++i)
            Tag(item->GetSubCustomTagItem(i), where);
    }
    void CheckStructure() {
        if (document_->GetOutlines()) Outline(*document_->GetOutlines());
        if (const COFD_Bookmarks* b = document_->GetBookmarks())
            for (int i = 0; i < b->GetCount(); ++i) {
                // The name is only there to receive the output; the destination's page is what is
                // checked.
                CCA_WString name;
                COFD_Dest dest;
                b->GetBookmark(i, name, dest);
                Page(dest.pageID, "bookmark");
            }
        if (COFD_CustomTags* tags = document_->GetCustomTags())
            for (int i = 0; i < tags->GetCount(); ++i)
                if (COFD_CustomTagItem* root = tags->GetCustomTag(i)->GetRootItem())
                    Tag(root, "custom tag " + std::to_string(i));
        // A stamp can refer to several pages, and each of them must exist.
        if (COFD_Signatures* list = document_->GetSignatures())
            for (int i = 0; i < list->CountSignatures(); ++i)
                for (int j = 0; j < list->GetSignature(i)->GetStampAnnotCount(); ++j)
                    for (uint32_t page : list->GetSignature(i)->GetStampAnnot(j)->GetPageRefs())
                        Page(page, "signature " + list->GetSignatureID(i) + " stamp");
    }

    // Not owned; it must outlive the Checker.
    COFD_Document* document_;
    // ID -> the first place that used it, in words for the message.
    std::map<uint32_t, std::string> ids_;
    std::map<uint32_t, std::set<uint32_t>> objects_;  // page ID -> its objects' IDs
    std::vector<std::string> problems_;
};

}  // namespace

// A missing document gives a problem of its own, so that a caller expecting an empty list does not
// pass by mistake. When the forms do not load, the rest is still checked without them.
std::vector<std::string> ReferenceProblems(quire::OFDDocument* document) {
    if (!document || !document->GetOFDDocument()) return {"no document"};
    const COFD_DocumentForms* forms =
        document->LoadForms() ? document->DocForms()->GetOFDDocForms() : nullptr;
    return Checker(document->GetOFDDocument()).Run(forms);
}

// The map is keyed by the bytes, so equal contents meet whatever the files are called. Three equal
// files give two lines, both naming the first one read.
std::vector<std::string> FilesStoredTwice(const std::string& package) {
    std::vector<std::string> out;
    std::map<std::string, std::string> seen;
    for (const auto& [name, bytes] : ReadPackageParts(package)) {
        // The size is tested first because a shorter name would make the subtraction wrap round,
        // and compare would throw on that position.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) continue;
        auto [it, fresh] = seen.emplace(bytes, name);
        if (!fresh) out.push_back(name + " holds the bytes of " + it->second);
    }
    return out;
}

double PixelDifference(const CCA_Dib* x, const CCA_Dib* y) {
    // 1 is the largest share there can be, so a missing or wrongly sized rendering fails any test
    // for a small difference.
    if (!x || !y || x->GetWidth() != y->GetWidth() || x->GetHeight() != y->GetHeight()) return 1;
    long differing = 0;
    for (int r = 0; r < x->GetHeight(); ++r)
        for (int c = 0; c < x->GetWidth(); ++c) {
            const uint32_t p = x->GetPixel(c, r), q = y->GetPixel(c, r);
            // Looks at the three low bytes and leaves out the top one. A difference of 48 in a
            // channel still passes and 49 does not. The bytes become int before subtracting, as
            // unsigned values would wrap when the second is larger.
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 48) {
                    ++differing;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
        }
    // The product is taken in double, so a large image cannot overflow int.
    return double(differing) / (double(x->GetWidth()) * x->GetHeight());
}

// The schema is chosen by the part's root element, not by its file name, so parts may lie anywhere
// in the package.
std::vector<std::string> SchemaProblems(const std::string& package) {
    static const std::map<std::string, std::string> schemas = {
        {"OFD", "OFD.xsd"},
        {"Document", "Document.xsd"},
        {"Page", "Page.xsd"},
        {"Res", "Res.xsd"},
        {"Annotations", "Annotations.xsd"},
        {"PageAnnot", "Annotation.xsd"},
        {"Attachments", "Attachments.xsd"},
        {"CustomTags", "CustomTags.xsd"},
        {"Signatures", "Signatures.xsd"},
        {"Extensions", "Extensions.xsd"},
        {"Forms", OwnSchemaPath("forms.xsd")},
        {"Form", OwnSchemaPath("forms.xsd")}};
    std::vector<std::string> out;
    for (const auto& [name, bytes] : ReadPackageParts(package)) {
        pugi::xml_document doc;
        // Images, fonts and other parts that do not parse as XML are passed over, so only parsed
        // parts reach a schema.
        if (!doc.load_buffer(bytes.data(), bytes.size())) continue;
        std::string root = doc.document_element().name();
        // Drops the namespace prefix: in "ofd:Page" the colon is at 3, so the name starts at 4 and
        // gives "Page". A name without a colon is kept whole.
        root = root.substr(root.find(':') == std::string::npos ? 0 : root.find(':') + 1);
        auto schema = schemas.find(root);
        if (schema == schemas.end()) continue;
        const std::string verdict = ValidatePart(name, bytes, schema->second);
        // An empty verdict means that the part validates.
        if (!verdict.empty()) out.push_back(verdict);
    }
    return out;
}

}  // namespace quire_test
