// The document interface: one document, in one version, of a package, with the cache of its
// loaded pages.
//
// The base owns every page it hands out; a page stays valid until it is closed, removed, or
// evicted by the cache limit, or until the document goes. The page-list operations keep the
// cache in step with the document: after an insert, remove, swap or move every cached page
// still answers PageIndex with its own position.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <map>
#include <memory>

#include "platform/api/g_tree_node.h"
#include "platform/api/g_values.h"
#include "platform/api/ig_text_searcher.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/host/api_context.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Document {
public:
    // versionIndex -1 is the latest version.
    IG_Document(int documentIndex, int versionIndex);
    // The derived destructor must call CloseAllPage while its model document still exists.
    virtual ~IG_Document();
    IG_Document(const IG_Document&) = delete;
    IG_Document& operator=(const IG_Document&) = delete;

    virtual QVDocType DocType() const = 0;
    virtual CCA_String DocTypeString() const = 0;
    virtual IG_Package* Package() = 0;
    virtual const IG_Package* Package() const = 0;
    virtual int DocumentIndex() const { return document_index_; }
    virtual int VersionIndex() const { return version_index_; }
    virtual int VersionCount() const = 0;
    virtual void SetAutoAddVersionFlag(int flag) = 0;
    // The reader the document was opened from, when the library keeps one; null otherwise.
    virtual ICA_StreamReader* StreamReader() { return nullptr; }
    virtual CCA_String FilePath() const = 0;
    virtual CCA_String DocumentURI() const = 0;
    // 0 for an index out of range.
    virtual uint32_t PageID(int index) const = 0;
    // The index of the page with that ID, negative when no page has it.
    virtual int PageIndex(uint32_t pageID) const = 0;

    // Text search and selection across pages; template pages.
    virtual IG_TextSearcher* CreateTextSearcher(const IG_TextSearcher::SearchConfig* config,
                                                QVSharedPtr<const QVJson> options) = 0;
    virtual int TemplatePageCount() const = 0;
    virtual uint32_t TemplatePageID(int index) const = 0;
    virtual CCA_String TemplatePageName(uint32_t id) const = 0;
    virtual CCA_String TemplatePageType(uint32_t id) const = 0;
    virtual bool SetTemplatePageDisplay(uint32_t id, bool show) = 0;

    // 0 keeps every loaded page; otherwise the pages loaded longest ago are closed when more
    // than this many are cached (pointers to them become invalid).
    virtual void SetMaxCacheCount(int count);
    virtual int MaxCacheCount() const { return max_cache_count_; }
    virtual void SetMaxImageCacheSize(uint16_t size) = 0;

    // 0 when the document's model is present; an error code of the QVError family otherwise.
    virtual QVErrorCode ParseDocument();
    virtual int PageCount();
    // The cached page of that index, or a new one from the page factory; null for a negative
    // index. A page past the end comes back with LoadSuccessed false.
    virtual IG_Page* LoadPage(int index);
    // Null when no page has the ID.
    virtual IG_Page* LoadPageByID(uint32_t pageID);
    // Destroys the cached page; its changes are first written into the document, so that
    // the next flush saves them.
    virtual void ClosePage(int index);
    virtual bool SignatureIsLoaded() const { return signature_loaded_; }
    virtual bool LoadSignature();

    // Outlines, bookmarks and custom tags.
    virtual bool CreateOutlines() = 0;
    virtual G_TreeNode* Outlines() = 0;
    virtual bool GenerateOutlines() = 0;
    virtual bool CreateBookmarks() = 0;
    virtual G_TreeNode* Bookmarks() = 0;
    virtual bool AddCustomTag(const char* name, const char* a, const char* b, const char* c) = 0;
    virtual bool RemoveCustomTag(int index) = 0;
    virtual bool ImportCustomTag(ICA_StreamReader* reader) = 0;
    virtual bool ExportCustomTag(int index, ICA_StreamWriter* writer,
                                 QVSharedPtr<const QVJson> options) = 0;
    virtual int CustomTagsCount() = 0;
    virtual CCA_String CustomTagType(int index) = 0;
    virtual G_TreeNode* CustomTag(int index) = 0;
    virtual CCA_ArrayTemplate<G_PageObjInfo*> HighLightRegions(const G_CustomTagItem* item) = 0;

    virtual bool IsSupportEditableMethod() const = 0;

    // A new page of width x height millimetres before index (-1 or the count: at the end);
    // null on failure.
    virtual IG_Page* InsertPage(int index, float width, float height);
    // False for an index out of range, nothing changed.
    virtual bool RemovePage(int index);
    // Removes first..last inclusive. last below first removes nothing (and still records a
    // change); false for a range outside the pages.
    virtual bool RemovePages(int first, int last);
    virtual bool SwapPage(int a, int b);
    // Moves the page at from so that it ends at index to.
    virtual bool MovePage(int from, int to);
    virtual bool IsModified() const = 0;
    virtual bool IsReadOnly() const { return read_only_; }
    virtual void SetReadOnly(bool read_only) { read_only_ = read_only; }

    // Fonts, actions, permissions, view preferences, metadata, properties and attachments;
    // image pages and merging; multimedia and font resources; signature stamps.
    virtual CCA_ObjArrayTemplate<G_Font> Fonts() = 0;
    virtual CCA_ArrayTemplate<G_Action*> Actions() = 0;
    virtual void SetActions(const CCA_ArrayTemplate<G_Action*>& actions) = 0;
    virtual CCA_Dib* Cover() = 0;
    virtual bool ValidPeriod(CCA_String& start, CCA_String& end) = 0;
    virtual bool SetValidPeriod(CCA_String start, CCA_String end) = 0;
    virtual int Copies() = 0;
    virtual void SetCopies(int copies) = 0;
    virtual int InitAuthorityType() const = 0;
    virtual int AuthorityType(bool runtime) const = 0;
    virtual void SetAuthorityType(int mask, bool runtime) = 0;
    virtual G_Preferences InitViewPreferences() const = 0;
    virtual bool ViewPreferences(G_Preferences& preferences) const = 0;
    virtual void SetViewPreferences(const G_Preferences& preferences) = 0;
    virtual G_MetaDatas AllMetadatas() = 0;
    virtual CCA_String Metadata(const CCA_String& key) = 0;
    virtual void SetMetadata(const CCA_String& key, const CCA_String& value) = 0;
    virtual void RemoveMetadata(const CCA_String& key) = 0;
    virtual CCA_String ExtendProperty(const CCA_String& name) const = 0;
    virtual void SetExtendProperty(const CCA_String& name, const CCA_String& value) = 0;
    virtual bool SetSecExtendProperty(IG_SecType type, QVSharedPtr<const QVJson> json) = 0;
    virtual QVSharedPtr<QVJson> SecExtendProperty(IG_SecType type) = 0;
    virtual bool SetSecProperty(IG_SecType type, QVSharedPtr<const QVJson> json) = 0;
    virtual bool RemoveSecProperty(IG_SecType type, const CCA_String& name) = 0;
    virtual QVSharedPtr<QVJson> SecProperty(IG_SecType type) = 0;
    virtual int AttachmentCount() = 0;
    virtual int AttachmentIndex(uint32_t id) = 0;
    virtual G_AttachmentInfo GetAttachmentInfo(int index) = 0;
    virtual ICA_StreamReader* GetAttachmentData(int index) = 0;
    virtual bool ExportAttachment(int index, ICA_StreamWriter* writer) = 0;
    virtual uint32_t AddAttachment(ICA_StreamReader* data, bool flag, const char* name,
                                   const char* format, const char* fileName, const char* location,
                                   bool visible) = 0;
    virtual void RemoveAttachment(int index) = 0;
    virtual bool InsertPageFromImage(ICA_StreamReader* image, IG_OCRResult* ocr,
                                     QVSharedPtr<const QVJson> options) = 0;
    virtual bool MergePage(IG_Page* target, IG_Page* source, const CCA_GRect& rect,
                           QVSharedPtr<const QVJson> options) = 0;
    virtual QVErrorCode MergeDocument(IG_Document* source, QVSharedPtr<const QVJson> options,
                                      IG_TaskMonitor* monitor) = 0;
    virtual QVErrorCode OptimizeDocument(QVSharedPtr<const QVJson> options,
                                         IG_TaskMonitor* monitor) = 0;
    virtual uint32_t CreateMultiMediaRes(ICA_StreamReader* data,
                                         G_MultiMediaInfo::MultiMediaType type, bool flag) = 0;
    virtual bool ReplaceMultiMediaRes(uint32_t id, ICA_StreamReader* data,
                                      G_MultiMediaInfo::MultiMediaType type) = 0;
    virtual uint32_t CreateFontRes(const char* fontName, const char* familyName, bool serif,
                                   bool bold, bool italic, bool fixedWidth) = 0;
    virtual int GetMultiMediaCount() = 0;
    virtual uint32_t MultiMediaId(int index) = 0;
    virtual G_MultiMediaInfo GetMultiMediaInfo(uint32_t id) = 0;
    virtual ICA_StreamReader* GetMultiMediaData(uint32_t id) = 0;
    virtual ICA_StreamReader* GetFontRes(uint32_t id) = 0;
    virtual IG_Color* CreateColor() = 0;
    virtual void SignatureAnnots(uint32_t pageID, CCA_ArrayTemplate<IG_Annot*>& annots) = 0;

    // Writes every modified cached page into the document, then the document and its
    // package; false when something could not be written.
    virtual bool FlushToPackage();

    // Selection across pages, forms and signatures.
    virtual bool IsPointOnChar(const CCA_GPoint& point, int pageIndex) = 0;
    virtual CCA_ObjArrayTemplate<G_SelectRects> LinesBoundaryBetweenPoints(
        const G_SelectPoint& from, const G_SelectPoint& to, QVSharedPtr<const QVJson> options) = 0;
    virtual CCA_WString SelectedTextBetweenPoints(const G_SelectPoint& from,
                                                  const G_SelectPoint& to,
                                                  QVSharedPtr<const QVJson> options) = 0;
    virtual bool LoadForms() = 0;
    virtual int FormCount() = 0;
    virtual IG_Form* Form(int index) = 0;
    virtual void FormObjects(CCA_ArrayTemplate<IG_FormObject*>& objects, uint32_t pageID) = 0;
    virtual int SignatureCount() = 0;

    // Writes every modified cached page into the document; false when one could not be.
    bool FlushPages();
    void CloseAllPage();
    // The page of that index if it is cached; null otherwise. Loads nothing.
    IG_Page* CachedPage(int index) const;
    // The index under which the cache holds this very page, or -1. The pointer is only
    // compared, never followed, so it may name a page that is already gone.
    int CachedPageIndex(const IG_Page* page) const;
    int CachedPageCount() const { return static_cast<int>(pages_.size()); }

protected:
    virtual bool _ParseDocument() = 0;
    virtual bool _LoadSignature() = 0;
    virtual int _PageCount() = 0;
    // Never null: a page that cannot be loaded comes back with LoadSuccessed false.
    virtual IG_Page* _LoadPage(int index) = 0;
    virtual IG_Page* _InsertPage(int index, float width, float height) = 0;
    virtual bool _RemovePage(int index) = 0;
    virtual bool _RemovePages(int first, int last) = 0;
    virtual bool _SwapPage(int a, int b) = 0;
    virtual bool _MovePage(int from, int to) = 0;
    virtual bool _FlushToPackage() = 0;

public:
    // What a page's CustomTagByPoint answers for that page and point.
    virtual bool CustomTagByPoint(IG_Page* page, float x, float y, G_TreeNode*& node,
                                  G_PageObjInfo*& info) = 0;

private:
    friend class IG_Package;
    struct CacheEntry {
        std::unique_ptr<IG_Page> page;
        uint64_t stamp = 0;  // when it was loaded, for the cache limit
    };
    using PageCache = std::map<int, CacheEntry>;

    void SetDocumentIndex(int index) { document_index_ = index; }
    // Installs a re-keyed cache and tells every page its (possibly new) index.
    void Reindex(PageCache pages);
    void TrimCache(int keep_index);
    // Writes a modified page into the document before it is destroyed.
    void KeepChanges(IG_Page& page);
    // Destroys a cached page without keeping its changes (it is being removed).
    void DropPage(int index);

    int document_index_;
    int version_index_;
    int max_cache_count_ = 0;
    bool read_only_ = false;
    bool signature_loaded_ = false;
    PageCache pages_;
    uint64_t next_stamp_ = 0;
};

#pragma GCC visibility pop
