// quire::OFDDocument: the library's document, one version of one document of a package, and
// the page factory for its base's page cache.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/api/g_tree_node.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_document.h"
#include "platform/host/font_manager.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/model/signature_stamps.h"

class COFD_PageObject;
class COFD_Signature;
namespace stampery {
class Stampery;
}

namespace quire {

class OFDDocForms;
class OFDPackage;

// The custom-tag nodes that refer to objects of one page, in the order of the tags and,
// within a tag, depth first with a node before its children. A stale record is never read:
// the nodes it names may be gone.
struct CacheTreeNode {
    uint8_t stale = 0;
    uint32_t pageID = 0;
    std::vector<G_TreeNode*> nodes;
};

class OFDDocument : public IG_Document {
public:
    // versionIndex -1 is the latest version. Never fails: a document that cannot be loaded
    // has no model document (logged), and the package discards it.
    OFDDocument(OFDPackage* package, int documentIndex, int versionIndex);
    ~OFDDocument() override;
    // A copy would delete the same model document twice.
    OFDDocument(const OFDDocument&) = delete;
    OFDDocument& operator=(const OFDDocument&) = delete;

    QVDocType DocType() const override { return QVDocType_OFD; }
    CCA_String DocTypeString() const override { return "OFD"; }
    IG_Package* Package() override;
    const IG_Package* Package() const override;
    int VersionCount() const override;
    void SetAutoAddVersionFlag(int flag) override;
    // The package's file path in UTF-8; empty for a package opened from a stream.
    CCA_String FilePath() const override;
    // FilePath followed by "-<document index>-<version index>".
    CCA_String DocumentURI() const override;
    uint32_t PageID(int index) const override;
    int PageIndex(uint32_t pageID) const override;

    // Slots of operations not built yet log that they are not implemented and return their
    // empty result (QVError::kNotImplemented where they return a code). Each area has its own
    // document_<area>_slots.cpp, named beside its slots.

    // text
    IG_TextSearcher* CreateTextSearcher(const IG_TextSearcher::SearchConfig* config,
                                        QVSharedPtr<const QVJson> options) override;
    // properties. Template queries of a missing index or ID give 0, empty or false.
    int TemplatePageCount() const override;
    uint32_t TemplatePageID(int index) const override;
    CCA_String TemplatePageName(uint32_t id) const override;
    CCA_String TemplatePageType(uint32_t id) const override;
    bool SetTemplatePageDisplay(uint32_t id, bool show) override;

    void SetMaxImageCacheSize(uint16_t size) override;

    // outline. The roots are null while the document has no outline / bookmarks; the
    // document owns the trees. Create* is false (logged) when the part exists already.
    bool CreateOutlines() override;
    G_TreeNode* Outlines() override;
    bool GenerateOutlines() override;
    bool CreateBookmarks() override;
    G_TreeNode* Bookmarks() override;
    // custom_tag. AddCustomTag(name, namespace, schema location, file location) adds a tag
    // at the end whose file holds its root element (COFD_CustomTags::AddCustomTag says how
    // each is taken); false (logged) for a name or location it refuses. The trees belong to
    // the document; HighLightRegions' infos to the caller. ImportCustomTag is not offered.
    bool AddCustomTag(const char* name, const char* a, const char* b, const char* c) override;
    bool RemoveCustomTag(int index) override;
    bool ImportCustomTag(ICA_StreamReader* reader) override;
    bool ExportCustomTag(int index, ICA_StreamWriter* writer,
                         QVSharedPtr<const QVJson> options) override;
    int CustomTagsCount() override;
    CCA_String CustomTagType(int index) override;
    G_TreeNode* CustomTag(int index) override;
    CCA_ArrayTemplate<G_PageObjInfo*> HighLightRegions(const G_CustomTagItem* item) override;

    bool IsSupportEditableMethod() const override { return true; }
    bool IsModified() const override;

    // resource
    CCA_ObjArrayTemplate<G_Font> Fonts() override;
    // properties. Without Permissions: mask 511, copies -1, no valid period. Metadata keys
    // other than the eleven fields and "Keywords" (keywords joined by ",") are custom data.
    // Every setter except the runtime mask marks the document modified. Cover reads only
    // from inside the package (caller owns the bitmap; null when absent or undecodable).
    // Security properties are empty / false while the package has no security object.
    CCA_ArrayTemplate<G_Action*> Actions() override;
    void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) override;
    CCA_Dib* Cover() override;
    bool ValidPeriod(CCA_String& start, CCA_String& end) override;
    bool SetValidPeriod(CCA_String start, CCA_String end) override;
    int Copies() override;
    void SetCopies(int copies) override;
    int InitAuthorityType() const override;
    int AuthorityType(bool runtime) const override;
    void SetAuthorityType(int mask, bool runtime) override;
    G_Preferences InitViewPreferences() const override;
    bool ViewPreferences(G_Preferences& preferences) const override;
    void SetViewPreferences(const G_Preferences& preferences) override;
    G_MetaDatas AllMetadatas() override;
    CCA_String Metadata(const CCA_String& key) override;
    void SetMetadata(const CCA_String& key, const CCA_String& value) override;
    void RemoveMetadata(const CCA_String& key) override;
    CCA_String ExtendProperty(const CCA_String& name) const override;
    void SetExtendProperty(const CCA_String& name, const CCA_String& value) override;
    bool SetSecExtendProperty(IG_SecType type, QVSharedPtr<const QVJson> json) override;
    QVSharedPtr<QVJson> SecExtendProperty(IG_SecType type) override;
    bool SetSecProperty(IG_SecType type, QVSharedPtr<const QVJson> json) override;
    bool RemoveSecProperty(IG_SecType type, const CCA_String& name) override;
    QVSharedPtr<QVJson> SecProperty(IG_SecType type) override;
    // resource
    int AttachmentCount() override;
    int AttachmentIndex(uint32_t id) override;
    G_AttachmentInfo GetAttachmentInfo(int index) override;
    ICA_StreamReader* GetAttachmentData(int index) override;
    bool ExportAttachment(int index, ICA_StreamWriter* writer) override;
    uint32_t AddAttachment(ICA_StreamReader* data, bool flag, const char* name, const char* format,
                           const char* fileName, const char* location, bool visible) override;
    void RemoveAttachment(int index) override;
    // processing
    bool InsertPageFromImage(ICA_StreamReader* image, IG_OCRResult* ocr,
                             QVSharedPtr<const QVJson> options) override;
    bool MergePage(IG_Page* target, IG_Page* source, const CCA_GRect& rect,
                   QVSharedPtr<const QVJson> options) override;
    QVErrorCode MergeDocument(IG_Document* source, QVSharedPtr<const QVJson> options,
                              IG_TaskMonitor* monitor) override;
    QVErrorCode OptimizeDocument(QVSharedPtr<const QVJson> options,
                                 IG_TaskMonitor* monitor) override;
    // resource
    uint32_t CreateMultiMediaRes(ICA_StreamReader* data, G_MultiMediaInfo::MultiMediaType type,
                                 bool flag) override;
    bool ReplaceMultiMediaRes(uint32_t id, ICA_StreamReader* data,
                              G_MultiMediaInfo::MultiMediaType type) override;
    uint32_t CreateFontRes(const char* fontName, const char* familyName, bool serif, bool bold,
                           bool italic, bool fixedWidth) override;
    int GetMultiMediaCount() override;
    uint32_t MultiMediaId(int index) override;
    G_MultiMediaInfo GetMultiMediaInfo(uint32_t id) override;
    ICA_StreamReader* GetMultiMediaData(uint32_t id) override;
    ICA_StreamReader* GetFontRes(uint32_t id) override;
    IG_Color* CreateColor() override;
    // signature
    void SignatureAnnots(uint32_t pageID, CCA_ArrayTemplate<IG_Annot*>& annots) override;
    // text
    bool IsPointOnChar(const CCA_GPoint& point, int pageIndex) override;
    CCA_ObjArrayTemplate<G_SelectRects> LinesBoundaryBetweenPoints(
        const G_SelectPoint& from, const G_SelectPoint& to,
        QVSharedPtr<const QVJson> options) override;
    CCA_WString SelectedTextBetweenPoints(const G_SelectPoint& from, const G_SelectPoint& to,
                                          QVSharedPtr<const QVJson> options) override;
    // form (src/forms). LoadForms reads the forms part the document names, once: false when
    // it names none or the part cannot be read (recorded as a problem; not read again). The
    // other three load the forms first; FormObjects appends the fields of that page.
    bool LoadForms() override;
    int FormCount() override;
    IG_Form* Form(int index) override;
    void FormObjects(CCA_ArrayTemplate<IG_FormObject*>& objects, uint32_t pageID) override;
    // The forms wrapper; null until LoadForms succeeds.
    OFDDocForms* DocForms() const { return forms_.get(); }
    // The forms, with a new, empty forms part named in the root part when the document names
    // none. Null when the part it names cannot be read: that part is kept as it is.
    OFDDocForms* CreateForms();
    // Forgets forms that CreateForms made and no save stored, so that the document is as it
    // was before (a merge taken back; the root part's name of the part is put back apart).
    void ForgetCreatedForms();
    bool IsFormsLoaded() const { return forms_loaded_; }
    // signature
    int SignatureCount() override;
    // Registers the stamps of a signature of this document's list, once: a second call for
    // the same signature adds nothing. False for null or a signature of another list.
    bool AddSignature(COFD_Signature* signature);
    // Null without a signature list or outside 0..count-1.
    COFD_Signature* GetSignature(int index);
    // Drops the signature with its stamps (from every page they show on) and its cached seal
    // pictures, and marks the document modified. Nothing outside 0..count-1.
    void RemoveSignature(int index);
    // The stamps registered for a page, in the order they were met; empty when none.
    const std::vector<OFDSignatureStamp>& SignatureStamps(uint32_t pageID);
    // Where each stamp of the signature lands, page by page (pages the document lacks are
    // left out): what SignatureToStamp turns into stamp annotations.
    std::vector<OFDStampPlacement> SignatureStampPlacements(const COFD_Signature* signature) const;
    // Shows each stamp of the signature as a stamp annotation of its own on every page it
    // names: the image (made a resource of the document once) fills the stamp's box, multiplied
    // onto the page and cut to the stamp's clip; "AnnotParameters" of the options (an array of
    // {"Name", "Value"}) become its parameters. Nothing happens without an options object.
    void SignatureToStamp(COFD_Signature* signature, ICA_StreamReader* image,
                          const CCA_String& creator, QVSharedPtr<const QVJson> options);
    // The ID of a signature of the list, as a number ("s001" gives 1); 0 when it is none.
    uint32_t SignatureNumber(const COFD_Signature* signature) const;
    // The ID of the signature whose list entry names that location; 0 when none does.
    uint32_t SignatureIDAt(const CCA_String& baseLoc) const;
    // The document's seal kit; null when the document did not load.
    stampery::Stampery* Stampery() { return stampery_.get(); }

    // After the outline, bookmarks or custom tags changed in the model underneath (a merge):
    // their trees are built again on next use. Nodes handed out before stay valid, as nodes
    // of the trees as they were, until the document goes.
    void RenewStructureTrees();

    COFD_Document* GetOFDDocument() { return document_.get(); }
    const COFD_Document* GetOFDDocument() const { return document_.get(); }
    OFDPackage* GetOFDPackage() const { return package_; }
    void SetWMFontMgr(IWMFontMgr* manager);
    // Writes the forms and the model document's own parts into the model package (not to
    // storage) when they have changes; false when that fails.
    bool WriteIntoPackage();

protected:
    bool _ParseDocument() override;
    bool _LoadSignature() override;
    int _PageCount() override;
    IG_Page* _LoadPage(int index) override;
    IG_Page* _InsertPage(int index, float width, float height) override;
    bool _RemovePage(int index) override;
    bool _RemovePages(int first, int last) override;
    bool _SwapPage(int a, int b) override;
    bool _MovePage(int from, int to) override;
    bool _FlushToPackage() override;

public:
    // custom_tag. The item node whose objects on the page hold the point, and the first such
    // object as an info the caller owns; false (both null) when none does.
    bool CustomTagByPoint(IG_Page* page, float x, float y, G_TreeNode*& node,
                          G_PageObjInfo*& info) override;
    // Builds the page's hit record afresh, dropping its stale ones.
    void BuildCacaheCustomTag(IG_Page* page);
    // What CustomTagByPoint answers from one record of the page.
    bool GetTreeNodeByCacheTreeNode(IG_Page* page, const CacheTreeNode& record, float x, float y,
                                    G_TreeNode*& node, G_PageObjInfo*& info);
    // The object as an info the caller owns; null for a kind without an outline here
    // (composite objects).
    G_PageObjInfo* BuildGPageObj(int pageIndex, const COFD_PageObject* object);
    // The hit records of the page go stale (its objects changed), or those of every page
    // when pageID is 0 (the tags changed).
    void CustomTagHitsChanged(uint32_t pageID);

    // The mask of a document that restricts nothing.
    static constexpr int kAllPermissions = 511;

private:
    // Writes the forms that changed into the model package; true when nothing failed.
    bool FlushForms();
    // The forms hold a change no save has stored yet.
    bool FormsModified() const;
    struct DocFormsDeleter {
        void operator()(OFDDocForms* forms) const;  // src/forms
    };

    std::unique_ptr<COFD_Document> document_;
    OFDPackage* package_;
    // The outline and bookmark trees, built on first use; they point into document_.
    std::unique_ptr<G_TreeNode> outline_root_;
    std::unique_ptr<G_TreeNode> bookmark_root_;
    // One root per tag of the model, built on first use; the hit records by page.
    std::vector<std::unique_ptr<G_TreeNode>> custom_tag_nodes_;
    // Trees replaced by RenewStructureTrees, kept for the nodes a host may still hold.
    std::vector<std::unique_ptr<G_TreeNode>> retired_trees_;
    std::vector<CacheTreeNode> custom_tag_hits_;
    int init_authority_ = kAllPermissions;
    G_Preferences init_preferences_;
    // A runtime permission mask set by the host; never written to the file.
    std::optional<int> authority_override_;
    // Adds the stamps of a signature of the list unless it is registered already.
    void RegisterSignatureStamps(COFD_Signature* signature);
    // The stamps of the registered signatures by page ID, and which signatures those are.
    std::map<uint32_t, std::vector<OFDSignatureStamp>> signature_stamps_;
    std::unordered_set<const COFD_Signature*> registered_signatures_;
    std::unique_ptr<stampery::Stampery> stampery_;
    // The forms point into document_ and go before it.
    std::unique_ptr<OFDDocForms, DocFormsDeleter> forms_;
    bool forms_loaded_ = false;
    bool forms_tried_ = false;    // a forms part that could not be read is not read again
    bool created_forms_ = false;  // made by CreateForms; cleared by a save that stores them
};

}  // namespace quire
