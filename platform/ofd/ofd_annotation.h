// One annotation of a page ("Annot" in an annotation file): its kind, who made it and when,
// its flags and parameters, and its appearance, a page block whose objects lie in the
// annotation's own space (0, 0 is the top-left corner of its Boundary).
//
// Text fields are wide strings, the subtype UTF-8; parameter names and values are held in the
// local code page, as the interfaces hand them out. A run-time annotation is shown but never
// saved.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_map.h"
#include "platform/base/ca_string.h"
#include "platform/ofd/content/ofd_page_block.h"
#include "platform/ofd/ofd_xml.h"

class COFD_AnnotationPage;
class COFD_Document;
struct COFD_ContentContext;

// Annotation kinds by their type code, 1 Link to 12 Pencil; 0 stands for a type name that is
// none of these.
enum OFD_AnnotType : int {
    OFD_ANNOT_UNKNOWN = 0,
    OFD_ANNOT_LINK = 1,
    OFD_ANNOT_PATH,
    OFD_ANNOT_HIGHLIGHT,
    OFD_ANNOT_STAMP,
    OFD_ANNOT_WATERMARK,
    OFD_ANNOT_UNDERLINE,
    OFD_ANNOT_STRIKEOUT,
    OFD_ANNOT_SQUIGGLY,
    OFD_ANNOT_PRESEAL,
    OFD_ANNOT_SEAL,
    OFD_ANNOT_SIGNATUREPEN,
    OFD_ANNOT_PENCIL,
};

// "Link" ... "Pencil"; null for a code outside 1..12.
const char* OFD_AnnotTypeName(int code);
// The code of a type name (ASCII case ignored); 0 for any other name.
int OFD_AnnotTypeCode(std::string_view name);

using COFD_AnnotParameters = CCA_ObjMapObj<CCA_String, CCA_String>;

class COFD_Annotation {
public:
    COFD_Annotation(COFD_Document* document, int type, bool runtime);
    // A deep copy (the appearance too) that belongs to no annotation page.
    COFD_Annotation(const COFD_Annotation& other);
    COFD_Annotation& operator=(const COFD_Annotation&) = delete;
    ~COFD_Annotation();
    // A new annotation of that type code, with no ID yet; null for a code outside 1..12.
    static std::unique_ptr<COFD_Annotation> Create(COFD_Document* document, int type, bool runtime);
    std::unique_ptr<COFD_Annotation> Clone() const;

    uint32_t GetID() const { return id_; }
    void SetID(uint32_t id) { id_ = id; }
    int GetType() const { return type_; }
    // The type as the file named it (kept for a type no reader knows).
    const std::string& GetTypeName() const { return type_name_; }
    bool IsRuntime() const { return runtime_; }
    COFD_Document* GetDocument() const { return document_; }

    const CCA_WString& GetCreator() const { return creator_; }
    void SetCreator(const CCA_WString& creator) { creator_ = creator; }
    const CCA_WString& GetLastModDate() const { return last_mod_date_; }
    void SetLastModDate(const CCA_WString& date) { last_mod_date_ = date; }
    const CCA_WString& GetRemark() const { return remark_; }
    void SetRemark(const CCA_WString& remark);
    const CCA_String& GetSubtype() const { return subtype_; }
    void SetSubtype(const CCA_String& subtype) { subtype_ = subtype; }
    // Vertices have no place of their own in the part; the "Vertices" parameter carries them.
    const CCA_WString& GetVertices() const { return vertices_; }
    void SetVertices(const CCA_WString& vertices) { vertices_ = vertices; }

    // 1 when set. Defaults: Visible, Print and ReadOnly 1; NoZoom and NoRotate 0.
    int GetVisible() const { return visible_.value; }
    int GetPrint() const { return print_.value; }
    int GetNoZoom() const { return no_zoom_.value; }
    int GetNoRotate() const { return no_rotate_.value; }
    int GetReadOnly() const { return read_only_.value; }
    void SetVisible(int v) { visible_.Set(v); }
    void SetPrint(int v) { print_.Set(v); }
    void SetNoZoom(int v) { no_zoom_.Set(v); }
    void SetNoRotate(int v) { no_rotate_.Set(v); }
    void SetReadOnly(int v) { read_only_.Set(v); }

    // Page millimetres.
    const CCA_GRect& GetBoundary() const { return boundary_; }
    void SetBoundary(const CCA_GRect& boundary) { boundary_ = boundary; }
    // The record of a seal (a signature's stamp) carries, besides its boundary, the part of it
    // the seal shows in when it rides over a page's edge: in the annotation's own space, empty
    // when the whole boundary shows. It lives in the signature part, never in an annotation
    // file.
    const CCA_GRect& GetSealClip() const { return seal_clip_; }
    void SetSealClip(const CCA_GRect& clip) { seal_clip_ = clip; }
    // Null while the annotation has no appearance block.
    COFD_PageBlock* GetAppearance() const { return appearance_.get(); }
    void SetAppearance(std::unique_ptr<COFD_PageBlock> block);

    // Local code page, ordered by name.
    COFD_AnnotParameters& GetParameters() { return parameters_; }
    const COFD_AnnotParameters& GetParameters() const { return parameters_; }
    // Empty when absent.
    CCA_String GetParameter(const CCA_String& name) const;
    void SetParameter(const CCA_String& name, const CCA_String& value);
    bool RemoveParameter(const CCA_String& name);

    // The page IDs a signature's stamp annotation is shown on (empty for a page's own).
    const std::vector<uint32_t>& GetAnnoReference() const { return anno_reference_; }
    void SetAnnoReference(std::vector<uint32_t> pageIDs) { anno_reference_ = std::move(pageIDs); }

    // The annotation file that holds it; null while in none.
    COFD_AnnotationPage* GetAnnotationPage() const { return annotation_page_; }
    void SetAnnotationPage(COFD_AnnotationPage* page) { annotation_page_ = page; }

    // Reads an "Annot" element. Values that cannot be read are reported to ctx and kept as
    // written; the appearance's objects are read by the content model. Never fails: an
    // annotation without a usable ID or type is kept with 0 for it (reported).
    void Load(const pugi::xml_node& node, COFD_ContentContext& ctx);
    // Appends an "Annot" element in schema order: Remark, Parameters, Appearance.
    void Write(pugi::xml_node parent) const;

private:
    // A flag with its default; written when the file named it or it differs from the default.
    // A value the file gave that is no boolean is written back as it was until a setter
    // replaces it.
    struct Flag {
        int value;
        bool written = false;
        int fallback;
        std::string unread;
        explicit Flag(int v) : value(v), fallback(v) {}
        void Set(int v) {
            value = v != 0 ? 1 : 0;
            written = true;
            unread.clear();
        }
    };
    static void ReadFlag(const pugi::xml_attribute& a, Flag& flag, COFD_ContentContext& ctx);
    static void WriteFlag(pugi::xml_node node, const char* name, const Flag& flag);

    COFD_Document* document_;
    uint32_t id_ = 0;
    int type_;
    std::string type_name_;
    bool runtime_;
    CCA_WString creator_, last_mod_date_, remark_, vertices_;
    bool has_creator_ = false, has_date_ = false, has_remark_ = false;
    CCA_String subtype_;
    Flag visible_{1}, print_{1}, no_zoom_{0}, no_rotate_{0}, read_only_{1};
    CCA_GRect boundary_;
    CCA_GRect seal_clip_;
    std::unique_ptr<COFD_PageBlock> appearance_;
    COFD_AnnotParameters parameters_;
    COFD_KeptNodes parameters_kept_;  // what the Parameters element held besides parameters
    bool has_parameters_ = false;
    std::vector<uint32_t> anno_reference_;
    COFD_AnnotationPage* annotation_page_ = nullptr;
    COFD_KeptNodes kept_;
};
