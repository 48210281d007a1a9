// One document of a package: its root part "Document.xml" (common data, the page list and the
// locations of its other parts), its versions and its resources.
//
// Loading reads "Document.xml" only (with its outlines, permissions, actions, view preferences
// and bookmarks); pages are read by COFD_Page when they are loaded, the resources and the
// extensions when they are first asked for.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/ca_string.h"
#include "platform/host/font_manager.h"
#include "platform/ofd/content/ofd_actions.h"
#include "platform/ofd/ofd_annotations.h"
#include "platform/ofd/ofd_attachments.h"
#include "platform/ofd/ofd_bookmarks.h"
#include "platform/ofd/ofd_common_data.h"
#include "platform/ofd/ofd_custom_tags.h"
#include "platform/ofd/ofd_extensions.h"
#include "platform/ofd/ofd_metadata.h"
#include "platform/ofd/ofd_outlines.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_permissions.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_signatures.h"
#include "platform/ofd/ofd_vpreferences.h"
#include "platform/ofd/ofd_xml.h"

// Results of COFD_Document::LoadDocument.
namespace OFD_DocLoad {
constexpr int kOK = 0;
constexpr int kNoEntry = -1;      // no package or no document entry
constexpr int kBadRoot = -2;      // DocRoot missing, outside the package, or naming "OFD.xml"
constexpr int kMissingPart = -3;  // the root part is not in the package
constexpr int kBadPart = -4;      // the root part is not XML, or its root is not "Document"
constexpr int kBadVersion = -5;   // the version index names no version, or its part is bad
}  // namespace OFD_DocLoad

class COFD_FontData;
struct OFD_PageListsApart;
// What a renderer keeps for a document (resolved resources, decoded images, loaded
// templates); it lives as long as the document or until ClearImageRenderCaches.
class COFD_DocumentCache {
public:
    virtual ~COFD_DocumentCache() = default;
};

class COFD_Document {
public:
    COFD_Document();
    ~COFD_Document();
    COFD_Document(const COFD_Document&) = delete;
    COFD_Document& operator=(const COFD_Document&) = delete;

    // version_index -1 (or 0 with no versions) loads the entry's own root part; 0..n-1 loads
    // that version's. 0 on success, else one of OFD_DocLoad (logged). A root part that is
    // missing from a new entry of this session gives an empty document.
    int LoadDocument(COFD_Package* package, COFD_DocBody* entry, int version_index);
    // LoadDocument without the page list, for a reader that loads each page by a node of its
    // own and changes nothing: a long document's list costs a few hundred bytes a page in
    // every such reader. GetPageCount gives 0, and the document never flushes.
    int LoadDocumentWithoutPages(COFD_Package* package, COFD_DocBody* entry, int version_index);
    COFD_Package* GetPackage() const { return package_; }
    COFD_DocBody* GetEntry() const { return entry_; }
    int GetVersionCount() const;
    // "Doc_0/Document.xml" and its folder "Doc_0/".
    const std::string& GetRootPath() const { return root_path_; }
    const std::string& GetRootDir() const { return root_dir_; }

    COFD_CommonData* GetCommonData() { return &common_; }

    // The page list. Indexes run from 0; a bad index gives 0 / null / false.
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    uint32_t GetPageID(int index) const;
    // -1 when no page has that ID.
    int GetPageIndexByID(uint32_t id) const;
    COFD_PageNode* GetPage(int index) const;
    int GetPageIndex(const COFD_PageNode* node) const;
    // A new page entry with a fresh ID and a part location of its own, at index (-1 or past the
    // end: at the end); null when no ID is left.
    COFD_PageNode* InsertPage(int index);
    // Removes the entry; its page part leaves the package unless another entry uses it, and
    // its annotations go with it (RemovePageAnnotations) unless another entry has its ID.
    bool RemovePage(int index);
    bool SwapPage(int a, int b);
    // Moves the page at from so that it ends up at index to.
    bool MovePage(int from, int to);
    // A new template page with a fresh ID and a part of its own; z_order "Background" when
    // empty. Load it with COFD_Page::LoadPage like any page.
    COFD_TemplatePage* AddTemplate(const CCA_WString& name, const std::string& z_order);
    COFD_TemplatePage* GetTemplateByID(uint32_t id) const { return common_.GetTemplateByID(id); }
    // Drops the template entry and its part; pages that name it are left to the caller.
    bool RemoveTemplate(uint32_t id);
    // The full path of a page or template entry's part; empty when it leaves the package.
    std::string GetPagePartPath(const COFD_PageNode* node) const;

    // The next free object ID; MaxUnitID is the one source of new IDs. 0 (logged) when
    // MaxUnitID has reached the largest ID, rather than wrap round onto IDs in use.
    uint32_t MakeIDForNextIndirectObject();
    // The same counter for an object that is never saved (a run-time object): taking its ID
    // alone is no change a save must write.
    uint32_t MakeIDForRunTimeObject();
    // Tells the document that an ID is in use; a MaxUnitID below it is raised (and the repair
    // recorded once per part). The raise stays in memory: it does not mark the document.
    void NoteIDInUse(uint32_t id, const std::string& part);
    // Tells the document that a part is being written with IDs up to max_id: when they pass
    // the MaxUnitID of the stored root part, the root part must be written too.
    void NoteIDsWritten(uint32_t max_id);
    // Records the object IDs a parsed part uses and reports each one that another part of
    // this document uses too (reported, not changed: other parts may refer to it).
    void NoteObjectIDs(const std::unordered_set<uint32_t>& ids, const std::string& part);
    // Registers what a parse of a content part saw (its largest ID, its IDs for the
    // collision check) and gives the objects that need one a fresh ID, recorded as a repair.
    void NoteParsedContent(COFD_ContentContext& ctx, const std::string& part);
    // Forgets the IDs the parsed parts registered, as if none had been parsed: for a reader
    // that changes nothing and reads each page once, whose registry would otherwise grow with
    // every page it reads.
    void ForgetParsedIDs();
    // For a reader that loads a page, looks at it and closes it again: the IDs that parts
    // newly register after the mark are noted, and ForgetIDsSinceMark drops those of part
    // (the page's content), leaving its share of the registry as it was; the page registers
    // them anew when read again. Other parts read meanwhile (annotations, which the document
    // keeps) keep theirs. Marks nest; the outermost pair counts.
    void MarkParsedIDs();
    void ForgetIDsSinceMark(const std::string& part);
    // Whether an object may take this ID from outside the document: false for 0 and for an
    // ID that a parsed part, a page, a template, a resource or an object made in this
    // session uses (parts not read yet are not searched).
    bool IsObjectIDFree(uint32_t id);
    // Records that an object took such an ID: a MaxUnitID below it is raised, and the root
    // part is then written with the next flush.
    void TakeObjectID(uint32_t id);

    COFD_ResourceContainer* GetResourceContainer() { return resources_.get(); }
    // The document's first PublicRes (is_public) or DocumentRes part, made (and named in the
    // common data) when there is none.
    COFD_Res* GetOrCreateResDoc(bool is_public);

    COFD_Metadata* GetMetadata() const { return entry_ ? entry_->GetDocInfo() : nullptr; }
    COFD_Metadata* CreateMetadata();

    // The parts of "Document.xml" a document may lack: null until read or created. Callers
    // that change them mark the document modified (SetModified).
    COFD_Outlines* GetOutlines() const { return outlines_.get(); }
    COFD_Outlines* CreateOutlines();
    COFD_Bookmarks* GetBookmarks() const { return bookmarks_.get(); }
    COFD_Bookmarks* CreateBookmarks();
    COFD_Permissions* GetPermissions() const { return permissions_.get(); }
    COFD_Permissions* CreatePermissions();
    COFD_VPreferences* GetVPreferences() const { return vpreferences_.get(); }
    COFD_VPreferences* CreateVPreferences();
    const COFD_Actions* GetActions() const { return actions_.get(); }
    // Takes the actions; null or empty removes them.
    void SetActions(std::unique_ptr<COFD_Actions> actions);

    // The extensions part, read on first use; null when the document names none or it cannot
    // be read (logged).
    COFD_Extensions* LoadExtensions();
    // The extensions part, made (with a location of its own) when the document has none.
    COFD_Extensions* CreateExtensions();
    // The extensions part must be written again on the next flush.
    void SetExtensionsModified();

    // Locations of the document's other parts, as written (empty when absent).
    const std::string& GetAnnotationsLoc() const { return annotations_.loc; }
    const std::string& GetCustomTagsLoc() const { return custom_tags_.loc; }
    const std::string& GetAttachmentsLoc() const { return attachments_.loc; }
    const std::string& GetExtensionsLoc() const { return extensions_.loc; }
    // The forms part, which the standard's vocabulary has no element for: a "Forms" element
    // after "Extensions" names it (docs/forms.md). Read and written by the forms subsystem.
    const std::string& GetFormsLoc() const { return forms_.loc; }
    // Names a forms part at a location of the document's folder that holds nothing yet
    // ("Forms/Forms.xml", else "Forms_1/Forms.xml", ...), in place of the one named before.
    void MakeFormsLoc();
    void SetAnnotationsLoc(std::string loc);
    void SetCustomTagsLoc(std::string loc);
    void SetAttachmentsLoc(std::string loc);
    void SetExtensionsLoc(std::string loc);
    // The Attachments part, read when first asked for; with create, one is made (and named in
    // Document.xml) when the document has none. Null without a part when create is false.
    COFD_Attachments* GetAttachments(bool create);
    // The full path of the Attachments part: the document's own, or the one GetAttachments
    // would make.
    std::string GetAttachmentsPath() const;
    // The CustomTags part, read when first asked for; null when the document names none or
    // its location leaves the package (recorded). CreateCustomTags makes one (named in
    // Document.xml) when there is none.
    COFD_CustomTags* GetCustomTags();
    COFD_CustomTags* CreateCustomTags();
    // The regular annotation list (null when the document names none; not yet loaded) or the
    // run-time one (null until created).
    COFD_Annotations* GetAnnotations(bool runtime = false);
    // The list, made when there is none: the regular one gets a location of its own, named
    // in Document.xml. The flag is kept for callers of the older form and not used.
    COFD_Annotations* CreateAnnotations(bool runtime, int flag = 1);

    // The signature list its DocBody names, read (with every signature part) when first
    // asked for; null when the document names none or its location leaves the package.
    COFD_Signatures* GetSignatures();
    // The signature list, made (named by the DocBody, in "Signs/" of the document's folder)
    // when the document has none; null without a package.
    COFD_Signatures* CreateSignatures();
    // Where the document's optional parts are at a moment, so that the parts made after it
    // can be forgotten again (a merge that is cancelled).
    struct PartsState {
        std::string annotations, attachments, custom_tags, extensions, forms, signatures;
        size_t public_res = 0, document_res = 0;
    };
    PartsState GetPartsState() const;
    // Forgets every part named since the state was taken (annotation, attachment, custom-tag,
    // signature, extension and forms lists, resource parts); the document names what it did
    // then. The forms model itself lives outside the document: its owner takes it back.
    void RestorePartsState(const PartsState& state);

    int IsModified() const { return modified_ ? 1 : 0; }
    void SetModified(int modified);
    // Writes "Document.xml" (when changed, or when a written part uses IDs past its stored
    // MaxUnitID) and the changed resource parts into the package; load-time repairs go out
    // only with such a write. The package's own flush writes the archive.
    bool FlushToPackage();
    // The serialised root part, as the next flush would write it.
    std::string SerialiseRoot() const;

    // The glyph data of the document's fonts, made on first use.
    COFD_FontData* GetFontData();

    IWMFontMgr* GetWMFontMgr() const { return font_manager_; }
    void SetWMFontMgr(IWMFontMgr* manager) { font_manager_ = manager; }
    int GetAutoAddVersionFlag() const { return auto_add_version_; }
    void SetAutoAddVersionFlag(int flag) { auto_add_version_ = flag; }
    void SetImageCacheMaxSize(uint16_t size) { image_cache_max_ = size; }
    uint16_t GetImageCacheMaxSize() const { return image_cache_max_; }
    // Drops the renderer's cache; the next render reads the resources again. Not while a
    // render of this document runs.
    void ClearImageRenderCaches(int) { render_cache_.reset(); }
    COFD_DocumentCache* GetRenderCache() const { return render_cache_.get(); }
    void SetRenderCache(std::unique_ptr<COFD_DocumentCache> cache) {
        render_cache_ = std::move(cache);
    }

    void AddProblem(int code, const std::string& part, const std::string& message);

private:
    int Load(COFD_Package* package, COFD_DocBody* entry, int version_index, bool with_pages);
    // apart: the page lists read already (OFD_ReadPageListsApart), or null to read them here.
    bool ReadRoot(const pugi::xml_node& root, OFD_PageListsApart* apart);
    // A parse context for the actions and destinations of "Document.xml".
    COFD_ContentContext StructureContext();
    void RepairPageIDs();
    // True when no page entry needs a new ID: each has one, and no other entry has it.
    bool PageIDsAreUnique() const;
    // loc, or the first of nth(1), nth(2), ... that names no part of the package.
    std::string FreeLoc(std::string loc, std::string (*nth)(int)) const;
    std::string NewPageLoc();
    std::string NewTemplateLoc();
    // Counts what the page list holds in path_uses_, the first time it is needed: opening a
    // document of thousands of pages only to read it needs none of it.
    void CountPathUses();
    void CountUse(COFD_PageNode* node, int delta);
    // Takes the page's entries out of both annotation lists (the regular one is loaded for it).
    void RemovePageAnnotations(uint32_t pageID);

    COFD_Package* package_ = nullptr;
    COFD_DocBody* entry_ = nullptr;
    std::string root_path_;
    std::string root_dir_;
    COFD_CommonData common_;
    std::vector<std::unique_ptr<COFD_PageNode>> pages_;
    // The pages by ID when their IDs do not rise page by page; empty when they do.
    struct PageByID {
        uint32_t id;
        uint32_t index;
    };
    mutable std::vector<PageByID> page_index_;
    COFD_LocElement annotations_, custom_tags_, attachments_, extensions_, forms_;
    COFD_KeptNodes kept_;
    std::unique_ptr<COFD_Outlines> outlines_;
    std::unique_ptr<COFD_Bookmarks> bookmarks_;
    std::unique_ptr<COFD_Permissions> permissions_;
    std::unique_ptr<COFD_VPreferences> vpreferences_;
    std::unique_ptr<COFD_Actions> actions_;
    std::unique_ptr<COFD_Extensions> extensions_part_;
    bool extensions_read_ = false;
    bool extensions_modified_ = false;
    std::unique_ptr<COFD_ResourceContainer> resources_;
    std::unique_ptr<COFD_Attachments> attachment_list_;
    std::unique_ptr<COFD_CustomTags> custom_tag_list_;
    std::unique_ptr<COFD_Signatures> signatures_;
    bool signatures_read_ = false;
    std::unique_ptr<COFD_Annotations> annotation_list_, runtime_annotations_;
    bool annotation_list_read_ = false;
    bool modified_ = false;
    bool without_pages_ = false;  // loaded by LoadDocumentWithoutPages
    // MaxUnitID as the stored root part says it; repairs raise the one in memory only.
    uint32_t stored_max_unit_id_ = 0;
    IWMFontMgr* font_manager_ = nullptr;
    std::unique_ptr<COFD_FontData> font_data_;
    std::unique_ptr<COFD_DocumentCache> render_cache_;
    int auto_add_version_ = 0;
    uint16_t image_cache_max_ = 0;
    mutable bool index_dirty_ = true;
    std::unordered_map<std::string, int> path_uses_;  // folded page part path -> entries
    bool path_uses_counted_ = false;
    int next_page_number_ = 0;
    // Looked up once per parsed part: sets and maps, as a document may have 10,000 pages.
    std::unordered_set<std::string> repaired_parts_;
    std::vector<std::string> id_parts_;                        // parts that registered IDs
    std::unordered_map<std::string, uint32_t> id_part_index_;  // part -> index in id_parts_
    std::unordered_map<uint32_t, uint32_t> id_owner_;          // object ID -> index in id_parts_
    std::vector<uint32_t> free_id_parts_;  // indices in id_parts_ of parts forgotten
    int id_marks_ = 0;                     // marks not yet ended
    std::vector<uint32_t> ids_since_mark_;
    std::vector<uint32_t> id_parts_since_mark_;  // parts first seen since the mark
};
