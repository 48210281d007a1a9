/*
 * Collects a page's mask boxes in two steps: the document's annotation index leads to the parts
 * listed for the page, and each part is then searched for matching annotations. A part that cannot
 * be read or parsed is skipped, so the result may hold only some of the boxes.
 */
#include "src/textpage/rect_mask_annots.h"

#include <pugixml.hpp>

#include <string>

#include "platform/base/ca_log.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_number.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_page.h"
#include "platform/ofd/ofd_xml.h"

namespace quire {
namespace {

bool ReadXml(COFD_Package& package, const std::string& path, std::string& bytes,
             pugi::xml_document& doc) {
    if (path.empty() || !package.ReadXMLPart(path, bytes, false)) return false;
    std::string reason;
    // Parsing in place leaves doc pointing into bytes, so callers declare bytes first and keep it
    // alive as long as doc.
    if (OFD_ParsePartInPlace(doc, bytes, reason)) return true;
    CA_LogWarning("text page: the annotations in %s are not read: %s", path.c_str(),
                  reason.c_str());
    return false;
}

void AddMasks(const pugi::xml_node& root, std::vector<CCA_GRect>& out) {
    for (const pugi::xml_node& annot : root.children()) {
        if (!OFD_NameIs(annot, "Annot")) continue;
        if (std::string_view(OFD_Attr(annot, "Type").value()) != "Path" ||
            std::string_view(OFD_Attr(annot, "Subtype").value()) != "RectMask")
            continue;
        CCA_GRect box;
        // An annotation whose boundary does not parse adds no box.
        if (OFD_ParseBox(OFD_Attr(OFD_Child(annot, "Appearance"), "Boundary").value(), box))
            out.push_back(box);
    }
}

}  // namespace

std::vector<CCA_GRect> FindRectMaskAnnots(const COFD_Page& page) {
    std::vector<CCA_GRect> out;
    COFD_Document* document = page.GetDocument();
    COFD_Package* package = document ? document->GetPackage() : nullptr;
    if (!package || document->GetAnnotationsLoc().empty()) return out;
    const std::string indexPath =
        OFD_ResolvePart(document->GetRootDir(), document->GetAnnotationsLoc());
    std::string indexBytes;
    pugi::xml_document index;
    if (!ReadXml(*package, indexPath, indexBytes, index)) return out;
    // File locations in the index are resolved against the index's own directory, not the document
    // root.
    const std::string dir = OFD_PartDir(indexPath);
    // IDs are compared as text: page 12 matches "12" but not "012".
    const std::string pageId = std::to_string(page.GetID());
    for (const pugi::xml_node& entry : index.document_element().children()) {
        // The loop goes on after a match, so several entries for one page all add their boxes.
        if (!OFD_NameIs(entry, "Page") || pageId != OFD_Attr(entry, "PageID").value()) continue;
        std::string bytes;
        pugi::xml_document part;
        if (ReadXml(*package, OFD_ResolvePart(dir, OFD_Text(OFD_Child(entry, "FileLoc"))), bytes,
                    part))
            AddMasks(part.document_element(), out);
    }
    return out;
}

}  // namespace quire
