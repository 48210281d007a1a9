/*
 * Walks a parsed document from the top down and calls the accessors of its parts, folding what
 * they return into one unsigned sum that may wrap. WalkDocument loads pages and template pages and
 * hands them to WalkPage, which passes each layer to WalkBlock, and from there the helpers recurse
 * through objects, colours and clips. Serialising is part of the walk whether or not flush is set;
 * flush adds the modified marks and the writes into the package. Odd values merely change the sum;
 * the one explicit abort is for page heads that load differently alone and read ahead.
 */
#include "tests/fuzz/fuzz_walk.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ofd/content/ofd_clips.h"
#include "platform/ofd/content/ofd_color.h"
#include "platform/ofd/content/ofd_composite_object.h"
#include "platform/ofd/content/ofd_image_object.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/content/ofd_path_object.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_extensions.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_resource_container.h"

namespace quire_fuzz {
namespace {

// Needs no font: the glyph number is the low 16 bits of the character, so U+0041 gives 0x41 and
// U+1F600 gives 0xF600. Different characters can therefore share a glyph.
uint32_t MapGlyph(void*, char32_t ch) {
    return static_cast<uint32_t>(ch) & 0xffff;
}

// Declared ahead because the walk is mutually recursive: an object's clips hold path and text
// objects, which go back through WalkObject, and a pattern colour's cell is a block of further
// objects.
uint64_t WalkObject(const COFD_PageObject& object);

// A null colour counts as 0, so callers pass on an object's fill and stroke without checking them.
// A pattern's cell goes back into WalkBlock, so the recursion goes as deep as patterns nest inside
// patterns.
uint64_t WalkColor(const COFD_Color* color) {
    if (!color) return 0;
    uint64_t sum = color->GetColor() + color->GetAlpha() + color->GetColorSpaceID() +
                   color->GetValue().size() + color->GetIndex().value_or(0);
    if (const COFD_Pattern* pattern = color->GetPattern()) {
        sum += static_cast<uint64_t>(pattern->GetXStep() + pattern->GetYStep());
        if (const COFD_PageBlock* cell = pattern->GetCellContent()) sum += WalkBlock(*cell);
    }
    if (const COFD_Shading* shading = color->GetShading())
        sum += shading->segments.size() + shading->points.size();
    return sum;
}

uint64_t WalkText(const COFD_TextObject& text) {
    uint64_t sum = text.GetFontID() + text.GetText().GetLength();
    for (const COFD_TextCode& code : text.GetTextCodeArray())
        sum += code.CharCount() + code.XPositions().size() + code.YPositions().size();
    // Glyph records are built twice, with a mapping function and with none, so that both ways
    // through GetGlyphRecords run on the same text.
    sum += text.GetGlyphRecords(MapGlyph, nullptr).size();
    sum += text.GetGlyphRecords(nullptr, nullptr).size();
    sum += text.GetCharRecords().size() + text.PlaceTextCodes().size();
    sum += static_cast<uint64_t>(OFD_GlyphShape(text).a != 0);
    return sum;
}

uint64_t WalkClips(const COFD_Clips* clips) {
    if (!clips) return 0;
    uint64_t sum = 0;
    for (size_t c = 0; c < clips->GetClipCount(); ++c) {
        const COFD_ClipRegion* region = clips->GetClip(c);
        // The region is tested in the loop condition, so a null region ends the inner loop at once
        // and the walk moves on to the next clip.
        for (size_t a = 0; region && a < region->GetAreaCount(); ++a) {
            const COFD_ClipArea* area = region->GetArea(a);
            if (!area) continue;
            sum += area->GetDrawParam();
            // A clip area's path and text are page objects themselves, so they take the full walk,
            // their own colours and clips included.
            if (area->GetPath()) sum += WalkObject(*area->GetPath());
            if (area->GetText()) sum += WalkObject(*area->GetText());
        }
    }
    return sum;
}

uint64_t WalkObject(const COFD_PageObject& object) {
    // The box and matrix enter the sum as comparisons worth 0 or 1, so a NaN or negative number
    // from the input never has to be converted to an integer.
    const CCA_GRect& box = object.GetBoundary();
    const CCA_Matrix& ctm = object.GetCTM();
    uint64_t sum = object.GetID() + object.GetType() + object.GetDrawParam() +
                   object.GetDashPattern().size() + object.GetName().GetLength() +
                   static_cast<uint64_t>(box.Width() != 0) + static_cast<uint64_t>(ctm.a != 0);
    sum += WalkColor(object.GetFillColor()) + WalkColor(object.GetStrokeColor());
    sum += WalkClips(object.GetClips());
    // The casts below are unchecked: they hold only while GetType agrees with the object's real
    // class. A new object type needs its own case here, or only the fields common to all objects
    // are visited.
    switch (object.GetType()) {
        case OFD_PAGEOBJ_TEXT:
            sum += WalkText(static_cast<const COFD_TextObject&>(object));
            break;
        case OFD_PAGEOBJ_PATH:
            sum += static_cast<const COFD_PathObject&>(object).GetPath().GetPointCount();
            break;
        case OFD_PAGEOBJ_IMAGE:
            sum += static_cast<const COFD_ImageObject&>(object).GetResourceID();
            break;
        case OFD_PAGEOBJ_COMPOSITE:
            sum += static_cast<const COFD_CompositeObject&>(object).GetCompositeGraphicUnitID();
            break;
        case OFD_PAGEOBJ_BLOCK:
            sum += WalkBlock(static_cast<const COFD_PageBlock&>(object));
            break;
        default:
            break;
    }
    return sum;
}

uint64_t WalkTagItem(COFD_CustomTagItem& item) {
    uint64_t sum = item.GetTagName().GetLength() + item.GetPrefix().size() +
                   item.GetNamespaceURI().size() + item.GetNamespaces().size() +
                   item.GetVersion().size() + item.GetOfficialLogo().GetLength() +
                   item.GetOfficialType().GetLength() + item.GetObjectData().size();
    for (const COFD_ObjectRef& ref : item.GetPageObjectRefs())
        sum += ref.page_id + ref.object_ids.size();
    // Nesting is bounded by the XML depth limit the file was read under.
    for (int i = 0; i < item.GetSubCustomTagItemCount(); ++i)
        sum += WalkTagItem(*item.GetSubCustomTagItem(i));
    return sum;
}

}  // namespace

// Blocks nest, and each level makes its own copy after its children are walked. For a block inside
// a block inside a layer, the innermost one is copied three times, so the cost grows with depth as
// well as size.
uint64_t WalkBlock(const COFD_PageBlock& block) {
    uint64_t sum = 0;
    for (int i = 0; i < block.GetPageObjectCount(); ++i)
        if (const COFD_PageObject* object = block.GetPageObject(i)) sum += WalkObject(*object);
    // A copy of the block must be as deep as the block itself.
    sum += block.Clone()->GetID();
    return sum;
}

// A page whose content does not parse adds 0 and is neither serialised nor flushed, so its part in
// the package is left alone.
uint64_t WalkPage(COFD_Page& page, bool flush) {
    if (!page.ParseContents()) return 0;
    uint64_t sum = page.GetID() + page.CountPageObjects() + page.GetTemplatePageCount() +
                   page.GetPageRotation() + static_cast<uint64_t>(page.GetWidth() > 0) +
                   page.GetPageResPaths().size();
    for (int l = 0; l < page.GetLayerCount(); ++l) {
        const COFD_Layer* layer = page.GetLayer(l);
        sum += layer->GetLayerType() + WalkBlock(*layer);
        // The first object's ID is looked up through the page, adding 1 if anything is found. The
        // result is not compared with that object, so a repeated ID is no failure.
        if (layer->GetPageObjectCount() > 0)
            sum += page.GetPageObjectByID(layer->GetPageObject(0)->GetID()) != nullptr;
    }
    sum += page.Serialise().size();
    if (flush) {
        // The mark comes before the flush because the walk has edited nothing: without it the page
        // would reach FlushToPackage as an unchanged one.
        page.SetModified(1);
        page.FlushToPackage(0);
    }
    return sum;
}

uint64_t WalkDocument(COFD_Document& document, bool flush) {
    uint64_t sum = document.GetPageCount();
    for (int i = 0; i < document.GetPageCount(); ++i) {
        COFD_Page page;
        if (page.LoadPage(&document, document.GetPage(i), -1)) sum += WalkPage(page, flush);
        // Adds 1 when the page's ID leads back to its own index. Two pages sharing an ID may miss
        // this for one of them, which only changes the sum.
        sum += document.GetPageIndexByID(document.GetPageID(i)) == i;
        // What quire info reads of a page: the part up to its content.
        COFD_Page head;
        if (head.LoadPageHead(&document, document.GetPage(i)))
            sum += head.GetWidth() > 0 && head.ParseContents() == 0;
    }
    // The same heads read ahead together, as quire info reads them: each page loads as it
    // does alone.
    std::vector<std::string> paths;
    for (int i = 0; i < document.GetPageCount(); ++i)
        paths.push_back(document.GetPagePartPath(document.GetPage(i)));
    std::vector<std::string> firsts;
    // Paths are pushed in page order, one for each page, so read[k] and firsts[k] belong to page k
    // in the loop below.
    const std::vector<bool> read =
        document.GetPackage()->ReadPartHeads(paths, COFD_Page::kFirstHeadLook, firsts);
    for (int i = 0; i < document.GetPageCount(); ++i) {
        COFD_Page alone, ahead;
        const size_t k = static_cast<size_t>(i);
        const int loaded = alone.LoadPageHead(&document, document.GetPage(i));
        // The ahead head is loaded by the first comparison, before its width is asked for. Widths
        // count only when both loads gave the same nonzero result: 0 and 0 pass with no width
        // check, 1 and 0 abort, and 1 and 1 abort if the widths differ.
        if (loaded != ahead.LoadPageHead(&document, document.GetPage(i), read[k], firsts[k]) ||
            (loaded && alone.GetWidth() != ahead.GetWidth()))
            std::abort();
    }
    COFD_CommonData* common = document.GetCommonData();
    for (int i = 0; i < common->GetTemplatePageCount(); ++i) {
        COFD_Page page;
        if (page.LoadPage(&document, common->GetTemplatePage(i), -1)) sum += WalkPage(page, flush);
    }
    COFD_ResourceContainer* resources = document.GetResourceContainer();
    // FindResource loads the document-level parts; the page parts were registered above.
    sum += resources->FindResource(1) != nullptr;
    for (int p = 0; p < resources->GetResDocCount(); ++p) {
        COFD_Res* res = resources->GetResDoc(p);
        // A resource part that does not load is passed over whole: its items are not read and it
        // is not serialised.
        if (!res->Load()) continue;
        for (int r = 0; r < res->GetCount(); ++r) {
            const COFD_Resource* item = res->GetResource(r);
            // The same three names are asked of each resource whatever its kind, so a lookup that
            // finds nothing is an ordinary case here.
            sum += item->GetID() + item->GetFilePath("FontFile").size() +
                   item->GetFilePath("MediaFile").size() +
                   item->GetAttribute("FontName").GetLength();
        }
        sum += res->Serialise().size();
    }
    // The annotation list and every annotation file it names, each annotation copied as the
    // keep-copy removal and the merger copy it.
    if (COFD_Annotations* annotations = document.GetAnnotations(false)) {
        annotations->Load();
        for (COFD_AnnotationPage* file : annotations->GetAnnotationPages()) {
            file->Load();
            for (int i = 0; i < file->GetAnnotationCount(); ++i) {
                const COFD_Annotation* annot = file->GetAnnotation(i);
                sum += annot->GetID() + annot->GetType() + annot->GetParameters().GetCount() +
                       annot->GetSubtype().size() + annot->Clone()->GetID();
                if (const COFD_PageBlock* appearance = annot->GetAppearance())
                    sum += WalkBlock(*appearance);
            }
            sum += file->Serialise().size();
            // Only a mark is set here, after the file has been serialised in memory. The next
            // write call is the document's flush at the end of the walk.
            if (flush) file->SetModified(1);
        }
        sum += annotations->Serialise().size();
        if (flush) annotations->SetModified(1);
    }
    // The parts read on first use: attachments, extensions and signatures.
    if (COFD_Attachments* attachments = document.GetAttachments(false)) {
        for (int i = 0; i < attachments->GetCount(); ++i)
            sum += attachments->GetFilePath(attachments->GetAttachment(i)).size();
        sum += attachments->Serialise().size();
    }
    if (COFD_Extensions* extensions = document.LoadExtensions())
        sum += extensions->Serialise().size();
    // The custom tags: the list and every tag file, item by item.
    if (COFD_CustomTags* tags = document.GetCustomTags()) {
        for (int i = 0; i < tags->GetCount(); ++i) {
            COFD_CustomTag* tag = tags->GetCustomTag(i);
            sum += tag->GetType().size() + tag->GetFilePath().size();
            // A tag without a root item skips the item walk, yet its file is still serialised and,
            // with flush, marked as modified.
            if (COFD_CustomTagItem* root = tag->GetRootItem()) sum += WalkTagItem(*root);
            sum += tag->SerialiseFile().size();
            if (flush) tag->SetFileModified();
        }
        sum += tags->Serialise().size();
        if (flush) tags->SetModified(1);
    }
    // The signature list and each signature part, and what the seal pass would read.
    if (COFD_Signatures* signatures = document.GetSignatures()) {
        for (int i = 0; i < signatures->CountSignatures(); ++i) {
            const COFD_Signature* s = signatures->GetSignature(i);
            for (int k = 0; k < s->GetStampAnnotCount(); ++k)
                sum += s->GetStampAnnot(k)->GetPageRefs().size();
            std::string value;
            // The value's size counts only when the read succeeds; a signature whose value cannot
            // be read still has its seal path and own serialised form visited.
            if (s->ReadSignedValue(value)) sum += value.size();
            sum += s->GetSealPath().size() + s->Serialise().size();
        }
        sum += signatures->Serialise().size();
    }
    sum += document.SerialiseRoot().size();
    // The document is flushed last, once the pages and templates have been flushed and the
    // annotation and tag parts marked. Moving this up would run it before those marks are set.
    if (flush) {
        document.SetModified(1);
        document.FlushToPackage();
    }
    return sum;
}

}  // namespace quire_fuzz
