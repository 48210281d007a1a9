// A page (or a template page): its part ("Page.xml" in the standard's words, often named
// "Content.xml"), with templates, resource parts, the page area, the layers of its content
// and its actions.
//
// LoadPage reads the part and its small entries; ParseContents builds the layers. A page made
// for a new entry starts empty. The page writes its part back with FlushToPackage.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/ofd_layer.h"
#include "platform/ofd/ofd_page_area.h"
#include "platform/ofd/ofd_xml.h"

class COFD_Document;
class COFD_Package;
class COFD_PageNode;

// The part's bytes up to the start tag of the root's Content child, with the root closed again
// so that they parse alone. False when no Content start tag is among the bytes.
bool OFD_CutBeforeContent(std::string_view bytes, std::string& head);

// A template the page is drawn over or under.
struct COFD_TemplateRef {
    uint32_t template_id = 0;
    std::string z_order;  // "Background" when empty
};

class COFD_Page {
public:
    COFD_Page();
    ~COFD_Page();
    COFD_Page(const COFD_Page&) = delete;
    COFD_Page& operator=(const COFD_Page&) = delete;

    // Non-zero on success. Zero when the entry has no usable location, or its part is missing
    // or not a page (each recorded as a problem of that part).
    int LoadPage(COFD_Document* document, COFD_PageNode* node, int flags = -1);
    // Reads the part's attributes and what it holds before its content (templates, resources,
    // the area), unpacking no more of it than that: for facts about a page without its
    // content. A part whose content is not found in its first MiB is read whole, as LoadPage
    // reads it. Such a page has no content to parse: ParseContents fails, LoadPage reads it
    // all. Non-zero on success, as LoadPage.
    int LoadPageHead(COFD_Document* document, COFD_PageNode* node);
    // The same from the part's first kFirstHeadLook bytes, read ahead with
    // COFD_Package::ReadPartHeads (read: what it answered for the part's path).
    static constexpr size_t kFirstHeadLook = 512;
    int LoadPageHead(COFD_Document* document, COFD_PageNode* node, bool read,
                     const std::string& first);
    // LoadPageHead from the part's first bytes alone, changing nothing the document holds, so
    // that many pages of one document may be read at once on several threads: the resource
    // parts the page names go to res_paths, for the caller to add to the document's resources
    // (in page order) as LoadPageHead adds them. False, with the page not loaded, when the
    // head would report anything, read more of the part, or read its actions: LoadPageHead,
    // on the document's thread, then loads it as it always does.
    bool LoadPageHeadApart(COFD_Document* document, COFD_PageNode* node, std::string_view first,
                           std::vector<std::string>& res_paths);
    // Builds the layers; non-zero on success (also when already parsed). Objects that cannot
    // be read are reported and repaired or dropped by the content model; the repairs (fresh
    // IDs among them) stay in memory until a change of the host's has the part written.
    int ParseContents();
    bool IsLoaded() const { return loaded_; }
    bool IsParsed() const { return parsed_; }

    COFD_Document* GetDocument() const { return document_; }
    COFD_PageNode* GetNode() const { return node_; }
    const std::string& GetPartPath() const { return path_; }
    uint32_t GetID() const;

    // The page's size from its physical box, else the document's; 0 before loading.
    float GetWidth() const;
    float GetHeight() const;
    // The page's own box of that type, else the document's; false when neither has one.
    bool GetPageBox(int type, CCA_GRect& out) const;
    CCA_GRect GetPhysicalBox() const;
    // The crop box; empty when not set.
    CCA_GRect GetCropBox() const;
    // What the page shows: its application box, else its physical box.
    CCA_GRect GetDisplayBox() const;
    // The page's own area record, null when the part has none.
    COFD_PageArea* GetPageArea() { return area_.get(); }
    void SetPageArea(int type, const CCA_GRect& box);
    // Degrees, a multiple of 90 in [0, 360).
    int GetPageRotation() const { return rotation_; }
    void SetPageRotation(int degrees);

    int GetTemplatePageCount() const { return static_cast<int>(templates_.size()); }
    const COFD_TemplateRef* GetTemplatePage(int index) const;
    void AddTemplatePage(uint32_t template_id, const std::string& z_order);
    bool RemoveTemplatePage(int index);
    // The full paths of the page's own resource parts.
    const std::vector<std::string>& GetPageResPaths() const { return page_res_paths_; }

    int GetLayerCount() const { return static_cast<int>(layers_.size()); }
    COFD_Layer* GetLayer(int index) const;
    // Takes the layer; index -1 or past the end appends. Returns the layer, null for none.
    COFD_Layer* InsertLayer(int index, std::unique_ptr<COFD_Layer> layer);
    COFD_Layer* AddLayer(std::unique_ptr<COFD_Layer> layer) {
        return InsertLayer(-1, std::move(layer));
    }
    // Removes and destroys the layer; false when it is not one of this page's.
    bool RemoveLayer(COFD_Layer* layer);
    COFD_PageObject* GetPageObjectByID(uint32_t id) const;
    // The number of page objects in all layers, nested blocks' objects included.
    int CountPageObjects() const;

    // The actions run when the page is shown; null when it has none.
    COFD_Actions* GetActions() const { return actions_.get(); }
    void SetActions(std::unique_ptr<COFD_Actions> actions);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified);
    // Writes the part into the package (parsing the content first if needed).
    bool FlushToPackage(int flags = 0);
    std::string Serialise() const;

private:
    // The part's first bytes as read ahead for a head.
    struct FirstLook {
        bool read = false;
        const std::string* bytes = nullptr;
    };
    int Load(COFD_Document* document, COFD_PageNode* node, bool head_only,
             const FirstLook* first = nullptr);
    // The part up to its content into source_bytes_, ready to parse; false when that cannot
    // be had from its first bytes.
    bool ReadHead(COFD_Package& package, const FirstLook* first);
    // Forgets what the last load read.
    void StartOver(COFD_Document* document, COFD_PageNode* node);
    void ReadPart(const pugi::xml_node& root);
    void Report(int code, const std::string& message);

    COFD_Document* document_ = nullptr;
    COFD_PageNode* node_ = nullptr;
    std::string path_;
    bool loaded_ = false;
    bool parsed_ = false;
    bool modified_ = false;
    bool head_only_ = false;      // loaded by LoadPageHead
    uint32_t parsed_max_id_ = 0;  // the largest object ID the parse saw or handed out
    int rotation_ = 0;
    std::unique_ptr<COFD_PageArea> area_;
    std::vector<COFD_TemplateRef> templates_;
    std::vector<std::string> page_res_;  // as written
    std::vector<std::string> page_res_paths_;
    std::vector<std::unique_ptr<COFD_Layer>> layers_;
    std::unique_ptr<COFD_Actions> actions_;
    COFD_KeptNodes kept_;  // what else the page holds that we do not read
    COFD_XmlExtras content_extras_;
    // The part until its content is parsed: its bytes and the tree parsed in place over them.
    std::string source_bytes_;
    std::unique_ptr<pugi::xml_document> source_;
    // While LoadPageHeadApart reads: where the resource parts go, and whether the part held
    // what only the document's thread may read.
    std::vector<std::string>* apart_res_ = nullptr;
    bool apart_refused_ = false;
};
