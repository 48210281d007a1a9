// quire::OFDPage: the library's page, over one model page it owns. It answers the page's
// geometry, parses its content into layer objects, and writes itself back into its document.
#pragma once

#include <memory>

#include "platform/api/g_tree_node.h"
#include "platform/api/ig_page.h"
#include "platform/utility/qv_shared_ptr.h"

namespace quire {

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
    virtual void UnloadTextPage();
    virtual CCA_ArrayTemplate<G_Action*> Actions() const;
    CCA_GSize CroppedSize() const override;
    // A4 (210 x 297) when the page has no size of its own and its document gives none.
    CCA_GSize PageSize() const override;
    // The crop box, else the physical box; all zero when not loaded.
    CCA_GRect CropBox() const override;
    uint32_t PageID() const override;

    // Text selection and editing, text pages and recognition results on the page: not built
    // yet. These log and return their empty result.
    virtual void SelectTextObjectIDs(const CCA_GRect& rect, CCA_ArrayTemplate<unsigned int>& ids);
    virtual bool AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                         CC_TextParagraphData& paragraph, QVSharedPtr<const QVJson> options);
    virtual void ParagraphFromPoint(const CCA_GPoint& point, CC_TextParagraphData& paragraph);
    virtual bool EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                                   QVSharedPtr<const QVJson> options);
    virtual IG_TextEdit* CreateTextEdit(const CCA_GPoint& point);
    virtual IG_TextEdit* CreateTextEdit(const CCA_GRect& box);

    // Page millimetres into the device rectangle (x, y, width, height), turned by rotate
    // degrees on top of the page's own rotation; identity when not loaded.
    CCA_Matrix DisplayMatrix(int x, int y, int width, int height, int rotate) const override;
    virtual bool CustomTagByPoint(float x, float y, G_TreeNode*& node, G_PageObjInfo*& info);
    bool FlushToPackage() override;
    virtual bool InsertTextPage(IG_TextPage* textPage, const CCA_GRect& rect,
                                const CCA_Matrix& matrix, QVSharedPtr<const QVJson> options);
    virtual bool InsertOCRResult(IG_OCRResult* result, const CCA_GRect& imageRect,
                                 const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                 QVSharedPtr<const QVJson> options);
    virtual bool CropProtectedContent(const CCA_GRect& rect, QVSharedPtr<const QVJson> options);
    virtual void ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>& areas, bool withText,
                                 const CCA_WString& text);

    COFD_Page* GetOFDPage() const { return page_.get(); }
    OFDDocument* GetOFDDocument() const { return document_; }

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
    IG_TextPage* _TextPage(QVSharedPtr<const QVJson> options) override;
    virtual bool _InsertOCRResultStandard(IG_OCRResult* result, const CCA_GRect& imageRect,
                                          const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                          QVSharedPtr<const QVJson> options);
    virtual bool _InsertOCRResultFontSize(IG_OCRResult* result, const CCA_GRect& imageRect,
                                          const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                          QVSharedPtr<const QVJson> options);

private:
    std::unique_ptr<COFD_Page> page_;
    OFDDocument* document_;
    bool loaded_;
};

}  // namespace quire
