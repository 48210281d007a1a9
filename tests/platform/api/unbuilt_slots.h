// Test doubles of the document and page interfaces answer the slots of operations that are
// not under test with their empty results, so that each double spells out only what it tests.
#pragma once

#include "platform/api/ig_document.h"
#include "platform/api/ig_page.h"
#include "platform/api/ig_page_object.h"

namespace quire_test {

// Base for document doubles such as ListDocument, which add the page list, the identity and the
// flushing themselves. The constructors are inherited, so a double passes its arguments straight
// on. The overrides are not final: a test that needs one of these operations replaces it in its
// own class.
class UnbuiltSlotsDocument : public IG_Document {
public:
    using IG_Document::IG_Document;

    // No searcher is made, so the caller gets nothing to release.
    IG_TextSearcher* CreateTextSearcher(const IG_TextSearcher::SearchConfig*,
                                        QVSharedPtr<const QVJson>) override {
        return nullptr;
    }
    int TemplatePageCount() const override { return 0; }
    // Gives 0 for any index, in line with the template page count of 0.
    uint32_t TemplatePageID(int) const override { return 0; }
    CCA_String TemplatePageName(uint32_t) const override { return {}; }
    CCA_String TemplatePageType(uint32_t) const override { return {}; }
    bool SetTemplatePageDisplay(uint32_t, bool) override { return false; }
    // Creation fails and Outlines stays null, so the two answers agree; the bookmark pair below
    // works the same way.
    bool CreateOutlines() override { return false; }
    G_TreeNode* Outlines() override { return nullptr; }
    bool GenerateOutlines() override { return false; }
    bool CreateBookmarks() override { return false; }
    G_TreeNode* Bookmarks() override { return nullptr; }
    // Adding, removing and importing are refused and the count is 0, so the set of custom tags
    // stays empty whatever is called.
    bool AddCustomTag(const char*, const char*, const char*, const char*) override { return false; }
    bool RemoveCustomTag(int) override { return false; }
    bool ImportCustomTag(ICA_StreamReader*) override { return false; }
    bool ExportCustomTag(int, ICA_StreamWriter*, QVSharedPtr<const QVJson>) override {
        return false;
    }
    int CustomTagsCount() override { return 0; }
    CCA_String CustomTagType(int) override { return {}; }
    G_TreeNode* CustomTag(int) override { return nullptr; }
    // An empty array, not a null pointer, so the caller can loop over it without a check. The
    // other lists returned by value behave alike.
    CCA_ArrayTemplate<G_PageObjInfo*> HighLightRegions(const G_CustomTagItem*) override {
        return {};
    }
    CCA_ObjArrayTemplate<G_Font> Fonts() override { return {}; }
    CCA_ArrayTemplate<G_Action*> Actions() override { return {}; }
    void SetActions(const CCA_ArrayTemplate<G_Action*>&) override {}
    CCA_Dib* Cover() override { return nullptr; }
    // Leaves both strings as they were passed in; only the return value tells the caller that
    // there is no period.
    bool ValidPeriod(CCA_String&, CCA_String&) override { return false; }
    bool SetValidPeriod(CCA_String, CCA_String) override { return false; }
    // Stays at -1 after SetCopies, which discards its argument.
    int Copies() override { return -1; }
    void SetCopies(int) override {}
    int InitAuthorityType() const override { return 0; }
    int AuthorityType(bool) const override { return 0; }
    void SetAuthorityType(int, bool) override {}
    G_Preferences InitViewPreferences() const override { return {}; }
    // Returns false without writing to the argument, so the caller keeps whatever it held before.
    bool ViewPreferences(G_Preferences&) const override { return false; }
    void SetViewPreferences(const G_Preferences&) override {}
    G_MetaDatas AllMetadatas() override { return {}; }
    // Empty for any key, also after SetMetadata with that key. A double that tests writing and
    // reading back has to override both.
    CCA_String Metadata(const CCA_String&) override { return {}; }
    void SetMetadata(const CCA_String&, const CCA_String&) override {}
    void RemoveMetadata(const CCA_String&) override {}
    CCA_String ExtendProperty(const CCA_String&) const override { return {}; }
    void SetExtendProperty(const CCA_String&, const CCA_String&) override {}
    bool SetSecExtendProperty(IG_SecType, QVSharedPtr<const QVJson>) override { return false; }
    // An empty pointer, not an empty JSON object, so it must be checked before it is followed.
    QVSharedPtr<QVJson> SecExtendProperty(IG_SecType) override { return {}; }
    bool SetSecProperty(IG_SecType, QVSharedPtr<const QVJson>) override { return false; }
    bool RemoveSecProperty(IG_SecType, const CCA_String&) override { return false; }
    QVSharedPtr<QVJson> SecProperty(IG_SecType) override { return {}; }
    int AttachmentCount() override { return 0; }
    // -1 because 0 would be a valid position; with a count of 0 no ID can be found.
    int AttachmentIndex(uint32_t) override { return -1; }
    G_AttachmentInfo GetAttachmentInfo(int) override { return {}; }
    ICA_StreamReader* GetAttachmentData(int) override { return nullptr; }
    bool ExportAttachment(int, ICA_StreamWriter*) override { return false; }
    // The stream is neither read nor kept, so it remains entirely the caller's. 0 stands in place
    // of an ID.
    uint32_t AddAttachment(ICA_StreamReader*, bool, const char*, const char*, const char*,
                           const char*, bool) override {
        return 0;
    }
    void RemoveAttachment(int) override {}
    bool InsertPageFromImage(ICA_StreamReader*, IG_OCRResult*, QVSharedPtr<const QVJson>) override {
        return false;
    }
    bool MergePage(IG_Page*, IG_Page*, const CCA_GRect&, QVSharedPtr<const QVJson>) override {
        return false;
    }
    // Reports an error and not success, so a test that lands here unawares does not take the merge
    // for done. The monitor is not called.
    QVErrorCode MergeDocument(IG_Document*, QVSharedPtr<const QVJson>, IG_TaskMonitor*) override {
        return QVError::kNotImplemented;
    }
    QVErrorCode OptimizeDocument(QVSharedPtr<const QVJson>, IG_TaskMonitor*) override {
        return QVError::kNotImplemented;
    }
    // 0 in place of a resource ID, matching GetMultiMediaCount, which finds no resources.
    uint32_t CreateMultiMediaRes(ICA_StreamReader*, G_MultiMediaInfo::MultiMediaType,
                                 bool) override {
        return 0;
    }
    bool ReplaceMultiMediaRes(uint32_t, ICA_StreamReader*,
                              G_MultiMediaInfo::MultiMediaType) override {
        return false;
    }
    uint32_t CreateFontRes(const char*, const char*, bool, bool, bool, bool) override { return 0; }
    int GetMultiMediaCount() override { return 0; }
    uint32_t MultiMediaId(int) override { return 0; }
    G_MultiMediaInfo GetMultiMediaInfo(uint32_t) override { return {}; }
    // Null for any ID, so a caller has no stream to read or release.
    ICA_StreamReader* GetMultiMediaData(uint32_t) override { return nullptr; }
    ICA_StreamReader* GetFontRes(uint32_t) override { return nullptr; }
    IG_Color* CreateColor() override { return nullptr; }
    // Does not touch the array, not even to clear it: entries the caller put there remain.
    void SignatureAnnots(uint32_t, CCA_ArrayTemplate<IG_Annot*>&) override {}
    bool IsPointOnChar(const CCA_GPoint&, int) override { return false; }
    // No rectangles for any pair of points, consistent with SelectedTextBetweenPoints, which finds
    // no text there.
    CCA_ObjArrayTemplate<G_SelectRects> LinesBoundaryBetweenPoints(
        const G_SelectPoint&, const G_SelectPoint&, QVSharedPtr<const QVJson>) override {
        return {};
    }
    CCA_WString SelectedTextBetweenPoints(const G_SelectPoint&, const G_SelectPoint&,
                                          QVSharedPtr<const QVJson>) override {
        return {};
    }
    // Says that no forms were loaded, and the count, the lookup and FormObjects agree with it.
    bool LoadForms() override { return false; }
    int FormCount() override { return 0; }
    IG_Form* Form(int) override { return nullptr; }
    void FormObjects(CCA_ArrayTemplate<IG_FormObject*>&, uint32_t) override {}
    // ListDocument pairs this with a _LoadSignature that succeeds, giving a document that loads
    // well and simply has no signatures.
    int SignatureCount() override { return 0; }
    // The two pointer references are not written, so they keep the values the caller gave them.
    bool CustomTagByPoint(IG_Page*, float, float, G_TreeNode*&, G_PageObjInfo*&) override {
        return false;
    }
};

// Base for page doubles such as ListPage and BoxPage. Text editing, tags and content insertion are
// answered here, while size, identity, layers and annotations are left to the double, because the
// cache and query tests depend on them.
class UnbuiltSlotsPage : public IG_Page {
public:
    using IG_Page::IG_Page;

    // Nothing to release: both page doubles return null from _TextPage.
    void UnloadTextPage() override {}
    void SelectTextObjectIDs(const CCA_GRect&, CCA_ArrayTemplate<unsigned int>&) override {}
    bool AddText(const CCA_GRect&, const CCA_ObjArrayTemplate<G_TextUnit>&, CC_TextParagraphData&,
                 QVSharedPtr<const QVJson>) override {
        return false;
    }
    // Has no return value to signal failure; the paragraph data simply stays as it was passed in.
    void ParagraphFromPoint(const CCA_GPoint&, CC_TextParagraphData&) override {}
    bool EditParagraphText(const CCA_GRect&, CC_TextParagraphData&,
                           QVSharedPtr<const QVJson>) override {
        return false;
    }
    // Both overloads are overridden, as declaring just one would hide the other from calls made
    // through this class.
    IG_TextEdit* CreateTextEdit(const CCA_GPoint&) override { return nullptr; }
    IG_TextEdit* CreateTextEdit(const CCA_GRect&) override { return nullptr; }
    bool CustomTagByPoint(float, float, G_TreeNode*&, G_PageObjInfo*&) override { return false; }
    // Refuses without looking at its arguments, so the text page handed in is unchanged and still
    // the caller's.
    bool InsertTextPage(IG_TextPage*, const CCA_GRect&, const CCA_Matrix&,
                        QVSharedPtr<const QVJson>) override {
        return false;
    }
    bool InsertOCRResult(IG_OCRResult*, const CCA_GRect&, const CCA_GRect&, const CCA_Matrix&,
                         QVSharedPtr<const QVJson>) override {
        return false;
    }
    bool CropProtectedContent(const CCA_GRect&, QVSharedPtr<const QVJson>) override {
        return false;
    }
    void ReplaceAreaText(const CCA_ObjArrayTemplate<CCA_GRect>&, bool,
                         const CCA_WString&) override {}
    CCA_ArrayTemplate<G_Action*> Actions() const override { return {}; }
};

// Stores nothing: setters drop their argument and getters give fixed values, so a value set here
// cannot be read back. BoxBase replaces the ID, type, appearance, boundary and hit test and keeps
// the rest.
class UnbuiltSlotsPageObjectBase : public IG_PageObjectBase {
public:
    const IG_Appearance* Appearance() const override { return nullptr; }
    IG_Appearance* Appearance() override { return nullptr; }
    uint32_t PageObjectID() const override { return {}; }
    // Braces give the enumerator with the value zero, whichever it is. A double whose type matters
    // must name it, as BoxBase does.
    G_PageObjType PageObjectType() const override { return {}; }
    bool IsRuntime() const override { return false; }
    CCA_String Name() const override { return {}; }
    // BoxBase keeps this false, and the page query tests still expect its objects to be found.
    bool IsVisible() const override { return false; }
    float LineWidth() const override { return {}; }
    CA_LineCap LineCap() const override { return {}; }
    CA_LineJoin LineJoin() const override { return {}; }
    float MiterLimit() const override { return {}; }
    float DashOffset() const override { return {}; }
    CCA_ArrayTemplate<float> DashPattern() const override { return {}; }
    // Zero only because the result is empty, not as a drawing default; code that draws such an
    // object needs a double with its own value.
    uint8_t Alpha() const override { return {}; }
    IG_Color* FillColor() const override { return nullptr; }
    IG_Color* StrokeColor() const override { return nullptr; }
    CCA_GRect Boundary() const override { return {}; }
    CCA_Matrix CTM() const override { return {}; }
    G_Clips Clips() const override { return {}; }
    CCA_ArrayTemplate<G_Action*> Actions() const override { return {}; }
    CA_BlendMode BlendMode() const override { return {}; }
    // False tells the caller to disregard BlendMode, which has to return something.
    bool HasBlendMode() const override { return false; }
    uint32_t DrawParam() const override { return {}; }
    void SetName(const char*) override {}
    void SetVisible(bool) override {}
    void SetLineWidth(float) override {}
    void SetLineCap(CA_LineCap) override {}
    void SetLineJoin(CA_LineJoin) override {}
    void SetMiterLimit(float) override {}
    void SetDashOffset(float) override {}
    void SetDashPattern(const CCA_ArrayTemplate<float>&) override {}
    void SetAlpha(uint8_t) override {}
    void SetFillColor(const IG_Color*) override {}
    void SetStrokeColor(const IG_Color*) override {}
    void SetBoundary(const CCA_GRect&) override {}
    void SetCTM(const CCA_Matrix&) override {}
    void SetClips(const G_Clips&) override {}
    void SetActions(const CCA_ArrayTemplate<G_Action*>&) override {}
    void SetBlendMode(CA_BlendMode) override {}
    void SetDrawParam(uint32_t) override {}
    // Has no effect on Boundary, and neither have the other transformations.
    void Translate(float, float) override {}
    void Scale(float, float, G_OperateLocationType) override {}
    void Overturn(bool) override {}
    void Rotate(int) override {}
    // Misses at any point, so an object takes part in point queries only if its double overrides
    // this.
    bool IsPointOn(const CCA_GPoint&, float, float, QVSharedPtr<const QVJson>) override {
        return false;
    }
    // Gives an empty pointer, and FromJson ignores its input, so an object cannot be copied by way
    // of JSON.
    QVSharedPtr<QVJson> ToJson() override { return {}; }
    void FromJson(QVSharedPtr<const QVJson>) override {}
};

// Base for annotation doubles. BoxAnnot overrides just the ID, the boundary and the hit test,
// which is what the point and rectangle queries are tested with.
class UnbuiltSlotsAnnot : public IG_Annot {
public:
    const IG_Page* Page() const override { return nullptr; }
    IG_Page* Page() override { return nullptr; }
    uint32_t AnnotID() const override { return {}; }
    // Goes with a SignatureID of 0: the annotation belongs to no signature.
    bool IsSignature() override { return false; }
    uint32_t SignatureID() override { return {}; }
    G_AnnotType AnnotType() const override { return {}; }
    void SetAnnotSubType(const CCA_String&) override {}
    CCA_String AnnotSubType() const override { return {}; }
    bool IsRuntime() const override { return false; }
    void SetCreator(const CCA_String&) override {}
    CCA_String Creator() const override { return {}; }
    void SetLastModDate(const CCA_String&) override {}
    CCA_String LastModDate() const override { return {}; }
    void SetVisible(const bool&, bool) override {}
    // False whichever flag is passed and whatever SetVisible was given; the print, zoom, rotate
    // and read-only flags are fixed in the same way.
    bool IsVisible(bool) const override { return false; }
    void SetPrint(const bool&) override {}
    bool IsPrint() const override { return false; }
    void SetNoZoom(const bool&) override {}
    bool IsNoZoom() const override { return false; }
    void SetNoRotate(const bool&) override {}
    bool IsNoRotate() const override { return false; }
    void SetReadOnly(const bool&) override {}
    bool IsReadOnly() const override { return false; }
    void SetRemark(const CCA_String&) override {}
    CCA_String Remark() const override { return {}; }
    void SetBoundary(const CCA_GRect&) override {}
    // An empty rectangle, so a double meant to be found by AnnotsByRect has to supply its own.
    CCA_GRect Boundary() const override { return {}; }
    void SetAnnotVertices(const CCA_String&) override {}
    CCA_String GetAnnotVertices() const override { return {}; }
    // Null even from the creating call, so a caller cannot count on an appearance afterwards.
    IG_Appearance* CreateAppearance() override { return nullptr; }
    IG_Appearance* Appearance() override { return nullptr; }
    CCA_String AnnotParameter(const CCA_String&) const override { return {}; }
    void SetAnnotParameter(const CCA_String&, const CCA_String&) override {}
    bool RemoveParameter(const CCA_String&) override { return false; }
    // Null and not an empty map, so the pointer must be tested before looping over the parameters.
    const CCA_ObjMapObj<CCA_String, CCA_String>* AnnotParameters() const override {
        return nullptr;
    }
    // Adds nothing to the layer it is given.
    void Flatten(IG_Layer*, bool) override {}
    void Translate(float, float) override {}
    void Scale(float, float, G_OperateLocationType) override {}
    void Overturn(bool) override {}
    void Rotate(int) override {}
    // Misses whatever the tolerance, so AnnotsByPoint needs a double with its own test.
    bool HitTest(float, float, float, float) override { return false; }
};

}  // namespace quire_test
