// quire::OFDPage: the library's page, over one model page it owns. It answers the page's
// geometry, parses its content into layer objects, and writes itself back into its document.
#pragma once
#pragma GCC visibility push(default)

#include <memory>
#include <mutex>
#include <vector>

#include "platform/api/g_tree_node.h"
#include "platform/api/ig_page.h"
#include "platform/utility/qv_shared_ptr.h"
#include "src/model/annot_page.h"

namespace quire {

class OFDAnnot;
class OFDDocument;

class OFDPage : public IG_Page {
public:
    // Takes the model page; null makes a page that failed to load (LoadSuccessed false),
    // which answers every query with its empty result.
    OFDPage(OFDDocument* document, COFD_Page* page, int pageIndex);
    ~OFDPage() override;
    // A copy would delete the same model page twice.
    OFDPage(const OFDPage&) = delete;
    OFDPage& operator=(const OFDPage&) = delete;

    float Width() const override;
    float Height() const override;
    int Rotate() const override;
    bool SetRotate(int degrees) override;
    // Layer names in order, without repeats; an unnamed layer is named after its type.
    CCA_ObjArrayTemplate<CCA_String> Layers() const override;
    // Shows or hides the layers of that name, or of that type for "Background", "Body" and
    // "Foreground". A view setting: nothing is marked modified.
    void SetLayerDisplay(const CCA_String& name, bool show) override;
    int TemplatePageCount() const override;
    uint32_t TemplatePageID(int index) const override;
    bool IsModified() const override;
    bool LoadSuccessed() const override { return loaded_; }
    // Deletes the page's text page, if any.
    void UnloadTextPage() override;
    // The page's actions in order, each new and the caller's (G_ReleaseActions); empty when
    // the page did not load or has none.
    CCA_ArrayTemplate<G_Action*> Actions() const override;
    CCA_GSize CroppedSize() const override;
    // A4 (210 x 297) when the page has no size of its own and its document gives none.
    CCA_GSize PageSize() const override;
    // The crop box, else the physical box; all zero when not loaded.
    CCA_GRect CropBox() const override;
    uint32_t PageID() const override;

    // Text editing on the page, defined with the text-editing subsystem
    // (src/textedit/page_text_slots.cpp; the interface says what each does). The text box
    // is not built yet: CreateTextEdit logs that and returns null.
    void SelectTextObjectIDs(const CCA_GRect& rect, CCA_ArrayTemplate<unsigned int>& ids) override;
    bool AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                 CC_TextParagraphData& paragraph, QVSharedPtr<const QVJson> options) override;
    void ParagraphFromPoint(const CCA_GPoint& point, CC_TextParagraphData& paragraph) override;
    bool EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                           QVSharedPtr<const QVJson> options) override;
    IG_TextEdit* CreateTextEdit(const CCA_GPoint& point) override;
    IG_TextEdit* CreateTextEdit(const CCA_GRect& box) override;
    // Cuts the text object, which stands at index in the layer, so that the first run of
    // characters whose glyph boxes lie inside rect makes an object of its own, and returns
    // its ID (0 when none is covered). Pieces stand in text order; index ends on the last.
    // (src/textedit/split_text_object.cpp)
    uint32_t SplitTextObj(const CCA_GRect& rect, IG_Layer* layer, IG_TextObject* object,
                          int& index);

    // Page millimetres into the device rectangle (x, y, width, height), turned by rotate
    // degrees on top of the page's own rotation; identity when not loaded.
    CCA_Matrix DisplayMatrix(int x, int y, int width, int height, int rotate) const override;
    // What the document answers for this page and point; false without a document.
    bool CustomTagByPoint(float x, float y, G_TreeNode*& node, G_PageObjInfo*& info) override;
    bool FlushToPackage() override;
    // Placing text pages and recognition results: not built yet (page_processing_slots.cpp).
    bool InsertTextPage(IG_TextPage* textPage, const CCA_GRect& rect, const CCA_Matrix& matrix,
                        QVSharedPtr<const QVJson> options) override;
    bool InsertOCRResult(IG_OCRResult* result, const CCA_GRect& imageRect,
                         const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                         QVSharedPtr<const QVJson> options) override;
    // Needs the document protector: not built yet (page_security_slots.cpp).
    bool CropProtectedContent(const CCA_GRect& rect, QVSharedPtr<const QVJson> options) override;
    // Masks or replaces the text inside the areas (src/textedit/page_text_slots.cpp).
    void ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>& areas, bool withText,
                         const CCA_WString& text) override;

    COFD_Page* GetOFDPage() const { return page_.get(); }
    OFDDocument* GetOFDDocument() const { return document_; }

    // The annotation chain (page_annot_slots.cpp). InsertAnnotPage adds a record for the
    // annotation file before the record at position (negative or past the end: at the end)
    // and lists its annotations at their page-wide indexes, moving those after them; a file
    // already in the chain gives its record. Null for a null file.
    AnnotPage* InsertAnnotPage(int position, COFD_AnnotationPage* page);
    // The record holding page-wide index and the position in its file: from the end, the last
    // record starting at or before index; from the start, the first record reaching index
    // (an index one past a record's end belongs to it). False when no record matches.
    bool FindAnnotPage(int index, bool fromEnd, AnnotPage*& record, int& position) const;
    // The record's count grows by delta, and every later record's first index moves by delta.
    void FixAnnotPagesInfo(AnnotPage* record, int delta);
    // The model annotation at a page-wide index; null out of range.
    COFD_Annotation* GetOFDAnnot(int index) const;
    // Frees every record (the annotation count is left to the caller).
    void ClearAnnotPage();
    const AnnotPage* FirstAnnotPage() const { return first_annot_page_; }

protected:
    bool _ParseContent() override;
    IG_Layer* _InsertLayer(int index) override;
    bool _RemoveLayer(int index) override;
    bool _LoadAnnot() override;
    int _AnnotCount() override;
    IG_Annot* _Annot(int index) override;
    IG_Annot* _InsertAnnot(IG_Annot* annot, int index, QVSharedPtr<const QVJson> options) override;
    IG_Annot* _InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index, bool runtime,
                           QVSharedPtr<const QVJson> options) override;
    IG_Annot* _RemoveAnnot(int index, bool keepCopy) override;
    // The page's text page, made on the first call and again when the options say
    // "ForceReparse"; "IsMerge", "IsRightToLeft" and "ForceCharDirection" set the analysis
    // (the page analyses again when they change). The page owns it; a rebuild replaces it.
    IG_TextPage* _TextPage(QVSharedPtr<const QVJson> options) override;
    virtual bool _InsertOCRResultStandard(IG_OCRResult* result, const CCA_GRect& imageRect,
                                          const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                          QVSharedPtr<const QVJson> options);
    virtual bool _InsertOCRResultFontSize(IG_OCRResult* result, const CCA_GRect& imageRect,
                                          const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                          QVSharedPtr<const QVJson> options);
    // Rewriting the text of the objects of these IDs (src/textedit/replace_text.cpp):
    // every character masked with an asterisk, or the text spread over them in order.
    void ReplaceString(const CCA_ArrayTemplate<uint32_t>& ids);
    void ReplaceString(const CCA_ArrayTemplate<uint32_t>& ids, const CCA_WString& text);
    // Gives the object a font of the same name without an embedded file (an installed face
    // of that name, or "SimSun" for a font that is not embedded), which can draw any text.
    void AddNewFont(IG_TextObject*& object);

private:
    // Page text editing (src/textedit/page_text_slots.cpp); callers hold textEditLock_.
    void FindParagraph(const CCA_GPoint& point, CC_TextParagraphData& paragraph);
    void ReparseTextPage();
    AnnotPage* LinkAnnotPage(int position, COFD_AnnotationPage* page);
    // Files the wrapper's annotation at index; on success the page owns the wrapper (moved out
    // of annot), on failure annot is left as it was and null comes back.
    IG_Annot* FileAnnot(std::unique_ptr<OFDAnnot>& annot, int index, bool newPage);
    void RenumberAnnots(size_t from);
    // The loaded annotation files of this page in the regular list, then the run-time one.
    std::vector<COFD_AnnotationPage*> AnnotFiles(bool runtime) const;

    std::unique_ptr<COFD_Page> page_;
    OFDDocument* document_;
    bool loaded_;
    std::mutex textPageLock_;
    std::unique_ptr<IG_TextPage> textPage_;
    // What the last paragraph lookup found and the editing operations wrote. Objects are
    // kept by ID: a wrapper may be gone by the time the next edit comes.
    std::mutex textEditLock_;
    bool paragraphFound_ = false;
    std::vector<uint32_t> paragraphObjectIDs_;
    std::vector<uint32_t> writtenObjectIDs_;
    int annot_count_ = 0;
    AnnotPage* first_annot_page_ = nullptr;
    AnnotPage* last_annot_page_ = nullptr;
    std::vector<std::unique_ptr<AnnotPage>> annot_records_;  // owns the chain's records
    std::mutex annots_lock_;                                 // held while the list is replaced
    std::vector<std::unique_ptr<OFDAnnot>> annots_;
};

}  // namespace quire

#pragma GCC visibility pop
