// The page interface: one page of a document, with its list of layer objects and the parse
// and annotation state.
//
// The base owns the layer objects in its list. Pages are made by their document's page
// factory and destroyed by the document's page cache.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>

#include "platform/api/g_tree_node.h"
#include "platform/api/ig_layer.h"
#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

class IG_Page {
public:
    IG_Page(IG_Document* document, int pageIndex);
    // The derived destructor must call ClearLayers while the model the layers wrap exists.
    virtual ~IG_Page();
    IG_Page(const IG_Page&) = delete;
    IG_Page& operator=(const IG_Page&) = delete;

    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual int Rotate() const = 0;
    virtual bool SetRotate(int degrees) = 0;
    virtual int PageIndex() const { return page_index_; }
    virtual IG_Document* Document() { return document_; }
    virtual const IG_Document* Document() const { return document_; }
    virtual bool IsParsed() const { return parsed_; }
    // Parses the content once; true when it is parsed (now or before).
    virtual bool ParseContent();

    virtual CCA_ObjArrayTemplate<CCA_String> Layers() const = 0;
    virtual void SetLayerDisplay(const CCA_String& name, bool show) = 0;
    virtual int TemplatePageCount() const = 0;
    virtual uint32_t TemplatePageID(int index) const = 0;

    virtual int LayerCount() const { return _LayerCount(); }
    // Null for an index out of range; the page keeps the layer.
    virtual IG_Layer* Layer(int index) const { return _Layer(index); }
    // A new layer before index (-1: at the end); null on failure.
    virtual IG_Layer* InsertLayer(int index);
    virtual bool RemoveLayer(int index);

    virtual bool AnnotIsLoaded() const { return annot_loaded_; }
    virtual bool LoadAnnot();
    virtual int AnnotCount();
    virtual IG_Annot* Annot(int index);
    virtual IG_Annot* AnnotByID(uint32_t annotID);
    // Files an annotation that belongs to no page (a kept copy, say) at index (-1: at the
    // end); "IsNewAnnotPage" gives it a new annotation file. On success the page owns it and
    // returns it; on failure (null) the caller keeps it.
    virtual IG_Annot* InsertAnnot(IG_Annot* annot, int index,
                                  std::shared_ptr<const QVJson> options);
    virtual IG_Annot* InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index,
                                  bool runtime, std::shared_ptr<const QVJson> options);
    // With keepCopy the removed annotation comes back to the caller, who owns it.
    virtual IG_Annot* RemoveAnnot(int index, bool keepCopy);
    virtual IG_Annot* RemoveAnnotByID(uint32_t annotID, bool keepCopy);
    // The annotations hit at page point (x, y) with a tolerance of tolerance / scale
    // millimetres, in list order.
    virtual CCA_ArrayTemplate<IG_Annot*> AnnotsByPoint(float x, float y, float tolerance,
                                                       float scale);
    // The annotations whose boundary meets the rectangle.
    virtual CCA_ArrayTemplate<IG_Annot*> AnnotsByRect(const CCA_GRect& rect);
    // The document's fields on this page whose Boundary holds (x, y) or lies within
    // tolerance / scale millimetres of it, in form order.
    virtual CCA_ArrayTemplate<IG_FormObject*> FormObjectsByPoint(float x, float y, float tolerance,
                                                                 float scale);
    // The document's fields on this page whose Boundary meets the rectangle.
    virtual CCA_ArrayTemplate<IG_FormObject*> FormObjectsByRect(const CCA_GRect& rect);
    // The page objects of every layer hit at (x, y), layer by layer in drawing order.
    virtual CCA_ArrayTemplate<IG_PageObject*> PageObjectsByPoint(float x, float y, float tolerance,
                                                                 float scale);
    // The page objects of every layer whose boundary meets the rectangle.
    virtual CCA_ArrayTemplate<IG_PageObject*> PageObjectsByRect(const CCA_GRect& rect);
    // Removes the object from whichever layer holds it; false when none does.
    virtual bool RemovePageObject(IG_PageObject* object);

    virtual bool IsModified() const = 0;
    virtual bool LoadSuccessed() const = 0;

    // The page's text page for these options (null: defaults), owned by the page.
    virtual IG_TextPage* TextPage(std::shared_ptr<const QVJson> options);
    // The options of the last TextPage call; null before one.
    std::shared_ptr<const QVJson> TextPageParseParam() const { return text_page_options_; }
    virtual void UnloadTextPage() = 0;
    // The page's actions; the caller owns the items.
    virtual CCA_ArrayTemplate<G_Action*> Actions() const = 0;

    virtual CCA_GSize CroppedSize() const = 0;
    virtual CCA_GSize PageSize() const = 0;
    virtual CCA_GRect CropBox() const = 0;
    virtual uint32_t PageID() const = 0;

    // Text selection and editing on the page.
    //
    // Cuts every text object of every layer whose characters' glyph boxes lie inside rect so
    // that those characters make objects of their own, and appends their IDs. Text inside
    // page blocks is not cut (logged).
    virtual void SelectTextObjectIDs(const CCA_GRect& rect,
                                     CCA_ArrayTemplate<unsigned int>& ids) = 0;
    // Lays the units out in box and writes them as text objects into the layer of the option
    // "LayerIndex" (default 0); the other options are the layout's ("LineSpace", "CharSpace",
    // "Indent", "HorizontalAlign", "VerticalAlign", "LayoutRule", "AdaptiveRule",
    // "ReadDirection", "CutEnglishWord", "LayoutType") and "RunTime". "RunTime" is true when
    // absent: the text is then shown and found but never saved; give "RunTime": false for
    // text that is to be kept. paragraph receives the placed characters, one run per line.
    // False, with nothing written, for options of the wrong form or a layer that is not there.
    virtual bool AddText(const CCA_GRect& box, const CCA_ObjArrayTemplate<G_TextUnit>& units,
                         CC_TextParagraphData& paragraph, QVSharedPtr<const QVJson> options) = 0;
    // The paragraph of the page's text under the point (empty when none holds it); the next
    // EditParagraphText replaces its objects.
    virtual void ParagraphFromPoint(const CCA_GPoint& point, CC_TextParagraphData& paragraph) = 0;
    // Removes the paragraph the last ParagraphFromPoint found (or, without one, the paragraph
    // under the middle of the paragraph data's first run, else of box) and writes the
    // paragraph data as new text into box, with AddText's options. Options of the wrong form
    // or a missing layer give false before anything is removed.
    virtual bool EditParagraphText(const CCA_GRect& box, CC_TextParagraphData& paragraph,
                                   QVSharedPtr<const QVJson> options) = 0;
    virtual IG_TextEdit* CreateTextEdit(const CCA_GPoint& point) = 0;
    virtual IG_TextEdit* CreateTextEdit(const CCA_GRect& box) = 0;
    virtual CCA_Matrix DisplayMatrix(int x, int y, int width, int height, int rotate) const = 0;
    // The custom-tag node and page object at page point (x, y).
    virtual bool CustomTagByPoint(float x, float y, G_TreeNode*& node, G_PageObjInfo*& info) = 0;
    // Writes the page into its document; false when the page is not loaded.
    virtual bool FlushToPackage() = 0;

    // Placing a text page or a recognition result on the page; cutting protected content;
    // replacing the text of areas.
    virtual bool InsertTextPage(IG_TextPage* textPage, const CCA_GRect& rect,
                                const CCA_Matrix& matrix, QVSharedPtr<const QVJson> options) = 0;
    virtual bool InsertOCRResult(IG_OCRResult* result, const CCA_GRect& imageRect,
                                 const CCA_GRect& pageRect, const CCA_Matrix& matrix,
                                 QVSharedPtr<const QVJson> options) = 0;
    virtual bool CropProtectedContent(const CCA_GRect& rect, QVSharedPtr<const QVJson> options) = 0;
    // Rewrites the characters inside the areas (SelectTextObjectIDs): each becomes an
    // asterisk, or withText spreads text over them in order. This masks what the page shows
    // and its text reads; it is not redaction: the characters' positions, the font files,
    // and every other copy of the text (custom tags, annotations, metadata, attachments, an
    // earlier version) stay in the document.
    virtual void ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>& areas, bool withText,
                                 const CCA_WString& text) = 0;

    // Re-reads the annotations on the next LoadAnnot.
    virtual void ReLoadAnnot() { annot_loaded_ = false; }

    // Number of page objects counted by the last parse.
    int PageObjectCount() const { return page_object_count_; }

protected:
    virtual bool _ParseContent() = 0;
    virtual int _LayerCount() const { return layers_.GetSize(); }
    virtual IG_Layer* _Layer(int index) const { return layers_.GetAt(index); }
    virtual IG_Layer* _InsertLayer(int index) = 0;
    virtual bool _RemoveLayer(int index) = 0;
    virtual bool _LoadAnnot() = 0;
    virtual int _AnnotCount() = 0;
    virtual IG_Annot* _Annot(int index) = 0;
    virtual IG_Annot* _InsertAnnot(IG_Annot* annot, int index,
                                   std::shared_ptr<const QVJson> options) = 0;
    virtual IG_Annot* _InsertAnnot(G_AnnotType type, const CCA_String& subtype, int index,
                                   bool runtime, std::shared_ptr<const QVJson> options) = 0;
    virtual IG_Annot* _RemoveAnnot(int index, bool keepCopy) = 0;
    virtual IG_TextPage* _TextPage(std::shared_ptr<const QVJson> options) = 0;

    // The layer list the derived page fills and empties.
    CCA_OwnedPtrArray<IG_Layer>& LayerList() { return layers_; }
    void ClearLayers() { layers_.RemoveAll(); }
    void SetPageObjectCount(int count) { page_object_count_ = count; }

private:
    friend class IG_Document;
    void SetPageIndex(int index) { page_index_ = index; }

    IG_Document* document_;
    int page_index_;
    bool parsed_ = false;
    bool annot_loaded_ = false;
    int page_object_count_ = 0;
    std::shared_ptr<const QVJson> text_page_options_;
    CCA_OwnedPtrArray<IG_Layer> layers_;
};

#pragma GCC visibility pop
