// quire::OFDAnnot: the library's annotation, over one model annotation. It reads and writes
// the annotation's properties, flags and parameters, owns the wrapper of its appearance,
// moves, scales, mirrors and rotates it with its content, hit-tests it and flattens it into a
// layer.
//
// The annotation reaches its page through the document's page cache, by page ID: a wrapper
// that outlives its page (a kept copy, a signature's stamp) sees null rather than a page the
// cache has closed, and the page again once it is loaded again.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/api/ig_page_object.h"

class COFD_Annotation;

namespace quire {

class OFDAppearance;
class OFDDocument;
class OFDPage;

// Annotation parameters are held in the local code page; the interfaces speak UTF-8. A text
// that does not convert is passed on as it is.
CCA_String LocalFromUTF8Text(const CCA_String& utf8);
CCA_String UTF8FromLocalText(const CCA_String& local);

class OFDAnnot : public IG_Annot {
public:
    // Over an annotation that an annotation file of the page's document holds. signatureID:
    // the signature whose stamp this is, 0 when none is known yet.
    OFDAnnot(OFDPage* page, COFD_Annotation* annot, uint32_t signatureID = 0);
    // Over an annotation that belongs to no annotation file yet (a kept copy, a new one): the
    // wrapper owns it until a page takes it (ReleaseOwned).
    OFDAnnot(OFDPage* page, std::unique_ptr<COFD_Annotation> owned, uint32_t signatureID = 0);
    ~OFDAnnot() override;
    // A copy would share the appearance wrapper.
    OFDAnnot(const OFDAnnot&) = delete;
    OFDAnnot& operator=(const OFDAnnot&) = delete;

    // Null when the page is not (or no longer) loaded.
    const IG_Page* Page() const override;
    IG_Page* Page() override;
    uint32_t AnnotID() const override;
    // True for a seal, for a stamp registered by a signature, and for an annotation whose
    // "SignRef" or "_SignatureLoc" parameter is set. The parameters are taken at their word:
    // nothing checks that such a signature exists or covers the annotation.
    bool IsSignature() override;
    // The signature given at construction, else the leading digits of "SignRef", else the
    // signature whose list entry names the "_SignatureLoc" location; 0 otherwise.
    uint32_t SignatureID() override;
    G_AnnotType AnnotType() const override;
    // An empty subtype changes nothing.
    void SetAnnotSubType(const CCA_String& subtype) override;
    CCA_String AnnotSubType() const override;
    bool IsRuntime() const override;
    // An empty creator changes nothing.
    void SetCreator(const CCA_String& creator) override;
    CCA_String Creator() const override;
    // Only "YYYY-MM-DD hh:mm:ss" (19 characters, separators in place) is stored.
    void SetLastModDate(const CCA_String& date) override;
    CCA_String LastModDate() const override;
    void SetVisible(const bool& visible, bool temporary) override;
    bool IsVisible(bool useOverride) const override;
    void SetPrint(const bool& print) override;
    bool IsPrint() const override;
    void SetNoZoom(const bool& noZoom) override;
    bool IsNoZoom() const override;
    void SetNoRotate(const bool& noRotate) override;
    bool IsNoRotate() const override;
    void SetReadOnly(const bool& readOnly) override;
    bool IsReadOnly() const override;
    void SetRemark(const CCA_String& remark) override;
    CCA_String Remark() const override;
    // A box with a non-finite edge is refused.
    void SetBoundary(const CCA_GRect& boundary) override;
    CCA_GRect Boundary() const override;
    void SetAnnotVertices(const CCA_String& vertices) override;
    CCA_String GetAnnotVertices() const override;
    IG_Appearance* CreateAppearance() override;
    IG_Appearance* Appearance() override;
    CCA_String AnnotParameter(const CCA_String& name) const override;
    // "Vertices" also sets the vertices.
    void SetAnnotParameter(const CCA_String& name, const CCA_String& value) override;
    bool RemoveParameter(const CCA_String& name) override;
    const CCA_ObjMapObj<CCA_String, CCA_String>* AnnotParameters() const override;
    // Copies the appearance's image, path and text objects to the end of the layer, in page
    // space. keepIDs: the objects move out of the appearance with their IDs, so that no ID is
    // used twice, and the caller removes the then empty annotation; otherwise the copies take
    // fresh IDs and the annotation stays as it was. Objects of other kinds are not copied.
    void Flatten(IG_Layer* layer, bool keepIDs) override;
    void Translate(float dx, float dy) override;
    void Scale(float sx, float sy, G_OperateLocationType where) override;
    void Overturn(bool horizontal) override;
    void Rotate(int angle) override;
    bool HitTest(float x, float y, float tolerance, float scale) override;

    // Copies the source's properties, parameters and appearance into this annotation when
    // both have the same type and subtype; otherwise nothing happens.
    void Copy(OFDAnnot* source);
    std::vector<uint32_t> GetAnnoReference() const;
    COFD_Annotation* GetOFDAnnot() const { return annot_; }
    OFDDocument* GetOFDDocument() const { return document_; }
    uint32_t GetPageID() const { return page_id_; }
    // The annotation the wrapper owns, handed to the caller (a page that files it); null when
    // the wrapper owns none. The wrapper keeps pointing at it.
    std::unique_ptr<COFD_Annotation> ReleaseOwned();
    // The annotation now belongs to that page: its appearance is drawn there. The page
    // objects the old appearance wrapper handed out are gone.
    void AttachToPage(OFDPage* page);

    // The identity stamped on annotations, for the process.
    static void SetUserInfo(const CCA_String& name, const CCA_String& id);
    static CCA_String UserName();
    static CCA_String UserID();

private:
    OFDPage* LivePage() const;
    COFD_Page* LiveModelPage() const;
    void Changed();
    void ScaleAbout(const CCA_Matrix& m, bool useWhere, G_OperateLocationType where);

    COFD_Annotation* annot_;
    std::unique_ptr<COFD_Annotation> owned_;
    OFDDocument* document_;
    uint32_t page_id_;
    uint32_t signature_id_;
    bool display_override_set_ = false;
    bool display_override_ = true;
    std::unique_ptr<OFDAppearance> appearance_;
};

}  // namespace quire

#pragma GCC visibility pop
