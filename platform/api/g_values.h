// Values passed by value across the document, page and page-object interfaces. They only
// carry fields; the operations that fill and read them belong to the Parts that build them.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <string_view>

#include "platform/api/ig_types.h"
#include "platform/base/ca_array.h"
#include "platform/base/ca_geometry.h"
#include "platform/base/ca_map.h"
#include "platform/base/ca_string.h"
#include "platform/utility/qv_shared_ptr.h"

// A document's view preferences. The defaults are those of a document that gives none.
struct G_Preferences {
    uint32_t zoomMode = 0;
    uint32_t pageLayout = 1;
    uint32_t pageMode = 0;
    uint32_t tabDisplay = 0;
    float zoom = 0.0f;
    bool showToolbar = true;
    bool showMenuBar = true;
    bool showWindowUI = true;
};

// A document's metadata, UTF-8; keywords joined by ",".
struct G_MetaDatas {
    CCA_String docID;
    CCA_String title;
    CCA_String author;
    CCA_String subject;
    CCA_String abstract;
    CCA_String creationDate;
    CCA_String modDate;
    CCA_String docUsage;
    CCA_String cover;
    CCA_String creator;
    CCA_String creatorVersion;
    CCA_String keywords;
    CCA_ObjMapObj<CCA_String, CCA_String> customDatas;
};

// One attachment of a document; sizes in kilobytes.
struct G_AttachmentInfo {
    CCA_String name;
    CCA_String format;
    CCA_String date;
    float size = 0.0f;      // as the document records it
    float dataSize = 0.0f;  // measured from the stored data
    CCA_String fileLoc;
    uint32_t id = 0;
    bool visible = false;
};

// One multimedia resource of a document.
struct G_MultiMediaInfo {
    enum MultiMediaType : int32_t { Unknown = 0, Image = 1, Audio = 2, Video = 3 };
    MultiMediaType type = Unknown;
    CCA_String format;
    CCA_String mediaFile;
};

// A font as the interfaces describe it.
struct G_Font {
    CCA_String fontName;
    CCA_String familyName;
    CCA_String charset;
    bool serif = false;
    bool bold = false;
    bool italic = false;
    bool fixedWidth = false;
    CCA_String fontFile;

    // Sets the field a Font element's attribute (or "FontFile") names; other names are
    // ignored. Flags are true for "true" or "1".
    void SetFont(std::string_view name, const CCA_String& value);

    // {"FontName", "FamilyName", "Charset", "Serif", "Bold", "Italic", "FixedWidth",
    // "FontFile"}. Reading takes missing members as empty or false; false (and nothing
    // changed) for a value that is not an object or a member of another type.
    QVSharedPtr<QVJson> ToJson() const;
    void WriteJson(QVJsonWriter& out) const;  // the same object, written into out
    bool FromJson(const QVJson& json);
    friend bool operator==(const G_Font&, const G_Font&) = default;
};

// Which glyphs stand for a run of characters of a text code.
struct G_Transform {
    int codePosition = 0;
    int codeCount = 1;
    int glyphCount = 1;
    CCA_ArrayTemplate<uint32_t> glyphs;
    friend bool operator==(const G_Transform&, const G_Transform&) = default;
};

// One text code of a text object: its characters and their positions.
struct G_TextCode {
    CCA_WString text;
    CCA_ArrayTemplate<float> xs;
    CCA_ArrayTemplate<float> ys;
    CCA_ObjArrayTemplate<G_Transform> transforms;

    // {"Text", "X": [...], "Y": [...], "Transforms": [{"CodePosition", "CodeCount",
    // "GlyphCount", "Glyphs": [...]}]}. Reading refuses (false, nothing changed) wrong types,
    // non-finite numbers, negative counts and arrays past the JSON array size limit.
    QVSharedPtr<QVJson> ToJson() const;
    void WriteJson(QVJsonWriter& out) const;  // the same object, written into out
    bool FromJson(const QVJson& json);
};

// A run of text with one font, size, weight, slant and colour, as text is added to a page.
struct G_TextUnit {
    CCA_WString text;
    CCA_WString fontName;
    float fontSize = 0.0f;  // millimetres
    int32_t weight = 0;
    bool italic = false;
    uint32_t colour = 0;
};

// The point of a page object or annotation that stays in place when it is scaled.
enum G_OperateLocationType : int32_t {
    G_OperateLocation_Center = 0,
    G_OperateLocation_LeftTop = 1,
    G_OperateLocation_LeftBottom = 2,
    G_OperateLocation_RightTop = 3,
    G_OperateLocation_RightBottom = 4,
    G_OperateLocation_MiddleTop = 5,
    G_OperateLocation_MiddleBottom = 6,
    G_OperateLocation_LeftMiddle = 7,
    G_OperateLocation_RightMiddle = 8,
};

// One area of a clip region; the path and text objects belong to whoever filled the value.
struct G_ClipArea {
    CCA_Matrix ctm;
    IG_PathObject* path = nullptr;
    IG_TextObject* text = nullptr;
};

struct G_Clip {
    CCA_ObjArrayTemplate<G_ClipArea> areas;
};

// The clip set of a page object; relative: the areas are in the object's content space.
struct G_Clips {
    bool relative = false;
    CCA_ObjArrayTemplate<G_Clip> clips;
};

// One end of a text selection: a point in page millimetres on a page.
struct G_SelectPoint {
    float x = 0.0f;
    float y = 0.0f;
    int pageIndex = -1;
};

// The selection boxes of one page.
struct G_SelectRects {
    CCA_ArrayTemplate<CCA_GRect> rects;
    int pageIndex = -1;
};

#pragma GCC visibility pop
