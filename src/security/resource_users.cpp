/*
 * Searches a document for whatever still names a multimedia resource, and takes a media file out
 * of the package once nothing names it. The search goes from single objects to blocks, then to
 * pages, templates, annotation appearances and composite units, and stops at the first hit. Pages
 * that the caller holds are searched in memory, the others are loaded afresh. The two public
 * functions are separate steps: the caller removes the resource between them, since a file that
 * its resource still names stays.
 */
#include "src/security/resource_users.h"

#include <memory>
#include <vector>

#include "platform/base/ca_xml_walk.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"

namespace {

// Videos are read through the image type, so they are matched by the same three IDs. Composite
// objects match nothing here; the units they can draw are searched in the resource parts instead.
bool Names(const COFD_PageObject& o, uint32_t id) {
    switch (o.GetType()) {
        case OFD_PAGEOBJ_IMAGE:
        case OFD_PAGEOBJ_VIDEO: {
            const auto& image = static_cast<const COFD_ImageObject&>(o);
            return image.GetResourceID() == id || image.GetSubstitution() == id ||
                   image.GetImageMask() == id;
        }
        case OFD_PAGEOBJ_SVG:
            return static_cast<const COFD_SvgObject&>(o).GetResourceID() == id;
        default:
            return false;
    }
}

// Depth first over blocks and the pattern cells of colours, without recursion.
bool BlockNames(const COFD_PageBlock* root, uint32_t id) {
    // The list holds the blocks still to search. A null block, such as an absent layer, is skipped
    // by the loop's own test.
    std::vector<const COFD_PageBlock*> todo{root};
    // A pattern's cell is a block too, so an image that appears only inside a fill or stroke
    // pattern is found.
    auto cell = [&](const COFD_Color* color) {
        if (color && color->GetPattern() && color->GetPattern()->GetCellContent())
            todo.push_back(color->GetPattern()->GetCellContent());
    };
    while (!todo.empty()) {
        const COFD_PageBlock* block = todo.back();
        todo.pop_back();
        for (int i = 0; block && i < block->GetPageObjectCount(); ++i) {
            const COFD_PageObject* o = block->GetPageObject(i);
            if (!o) continue;
            if (Names(*o, id)) return true;
            if (o->GetType() == OFD_PAGEOBJ_BLOCK)
                todo.push_back(static_cast<const COFD_PageBlock*>(o));
            cell(o->GetFillColor());
            cell(o->GetStrokeColor());
        }
    }
    return false;
}

bool PageNames(const COFD_Page& page, uint32_t id) {
    for (int i = 0; i < page.GetLayerCount(); ++i)
        if (BlockNames(page.GetLayer(i), id)) return true;
    return false;
}

// A page or template as stored: true when it names the resource or cannot be read.
bool StoredPageNames(COFD_Document* document, COFD_PageNode* node, uint32_t id) {
    // A failed read counts as a use: a needless yes leaves a spare resource behind, while a wrong
    // no would lose a picture.
    COFD_Page page;
    if (!page.LoadPage(document, node, -1) || !page.ParseContents()) return true;
    return PageNames(page, id);
}

// This reads the unit's XML attributes rather than page objects. Text that does not parse as a
// number is no match.
bool UnitNames(const COFD_Resource& unit, uint32_t id) {
    bool named = false;
    CA_ForEachElement(unit.GetElement(), [&](pugi::xml_node e) {
        for (const char* name : {"ResourceID", "Substitution", "ImageMask"}) {
            uint32_t value = 0;
            if (OFD_ParseUInt(OFD_TrimXmlSpace(OFD_Attr(e, name).value()), value) && value == id)
                named = true;
        }
    });
    return named;
}

}  // namespace

// ID 0 stands for no resource here, so it is never in use.
bool MultimediaInUse(COFD_Document* document, uint32_t id,
                     const std::function<COFD_Page*(uint32_t)>& held) {
    if (!document || id == 0) return false;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        COFD_PageNode* node = document->GetPage(i);
        if (!node) continue;
        COFD_Page* page = held ? held(node->GetID()) : nullptr;
        // A held page may have changes that are not stored, so its stored form is not consulted at
        // all.
        if (page ? PageNames(*page, id) : StoredPageNames(document, node, id)) return true;
    }
    COFD_CommonData* common = document->GetCommonData();
    for (int i = 0; i < common->GetTemplatePageCount(); ++i)
        if (StoredPageNames(document, common->GetTemplatePage(i), id)) return true;
    // Both annotation lists count. An appearance is searched as a block, with its nested blocks
    // and pattern cells.
    for (bool runtime : {false, true}) {
        COFD_Annotations* list = document->GetAnnotations(runtime);
        if (!list) continue;
        list->Load();
        for (COFD_AnnotationPage* file : list->GetAnnotationPages()) {
            file->Load();
            for (int k = 0; k < file->GetAnnotationCount(); ++k) {
                const COFD_Annotation* a = file->GetAnnotation(k);
                if (a && a->GetAppearance() && BlockNames(a->GetAppearance(), id)) return true;
            }
        }
    }
    COFD_ResourceContainer* resources = document->GetResourceContainer();
    for (int p = 0; p < resources->GetResDocCount(); ++p) {
        COFD_Res* part = resources->GetResDoc(p);
        for (int i = 0; part && i < part->GetCount(); ++i) {
            const COFD_Resource* r = part->GetResource(i);
            if (r && r->GetKind() == OFD_RES_COMPOSITE_UNIT && UnitNames(*r, id)) return true;
        }
    }
    return false;
}

void RemoveMediaFileIfUnused(COFD_Document* document, const std::string& file) {
    if (!document || file.empty()) return;
    // Paths are compared with case folded, so Res/A.png and res/a.png are one file throughout this
    // function.
    const std::string folded = OFD_FoldCase(file);
    COFD_ResourceContainer* resources = document->GetResourceContainer();
    // The stored picture records are cleared before the scans below, which can return early and
    // keep the file.
    auto& stored = resources->GetImageMultiMediaMap();
    // Stored pictures are recorded against the part that holds them, which exists once one is.
    const COFD_Res* docRes = stored.empty() ? nullptr : document->GetOrCreateResDoc(false);
    for (auto it = stored.begin(); it != stored.end();) {
        const std::string at =
            docRes ? OFD_ResolvePart(docRes->GetBaseDir(), it->second.str()) : "";
        // erase already gives the next entry, so the loop has no step of its own.
        it = OFD_FoldCase(at) == folded ? stored.erase(it) : std::next(it);
    }
    for (int p = 0; p < resources->GetResDocCount(); ++p) {
        COFD_Res* part = resources->GetResDoc(p);
        for (int i = 0; part && i < part->GetCount(); ++i) {
            const COFD_Resource* r = part->GetResource(i);
            if (r && r->GetKind() == OFD_RES_MULTIMEDIA &&
                OFD_FoldCase(r->GetFilePath("MediaFile")) == folded)
                return;
        }
    }
    // An attachment can share the file with a resource, so it also holds the file back.
    if (COFD_Attachments* list = document->GetAttachments(false))
        for (int i = 0; i < list->GetCount(); ++i)
            if (OFD_FoldCase(list->GetFilePath(list->GetAttachment(i))) == folded) return;
    // The package is given the path from its root: Doc_0/a.png becomes /Doc_0/a.png.
    document->GetPackage()->RemoveStream(nullptr, "/" + file, 0);
}
