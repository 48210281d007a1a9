// The font of a text object: its description, and choosing or making the font resource that
// matches a new description. A font resource may be shared by any number of text objects,
// so restyling one object never changes a font in place: an equal font of the document is
// taken, or a new one made.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/base/ca_convert.h"
#include "platform/base/ca_font.h"
#include "platform/base/ca_log.h"
#include "platform/ofd/content/ofd_text_object.h"
#include "platform/ofd/ofd_document.h"
#include "platform/ofd/ofd_loc.h"
#include "platform/ofd/ofd_package.h"
#include "platform/ofd/ofd_resource_container.h"
#include "platform/ofd/ofd_xml.h"
#include "src/model/appearance.h"
#include "src/model/change_tracking.h"
#include "src/model/page_objects.h"

namespace quire {
namespace {

struct Charset {
    std::u16string_view token;  // the Charset attribute
    const char* name;           // the description's name
};

constexpr std::array<Charset, 7> kCharsets = {{
    {u"unicode", "OFD_CHARSET_UNICODE"},
    {u"symbol", "OFD_CHARSET_SYMBOL"},
    {u"prc", "OFD_CHARSET_PRC"},
    {u"big5", "OFD_CHARSET_BIG5"},
    {u"shift-jis", "OFD_CHARSET_SHIFTJIS"},
    {u"wansung", "OFD_CHARSET_WANSUNG"},
    {u"johab", "OFD_CHARSET_JOHAB"},
}};

const char* CharsetName(std::string_view token) {
    for (const Charset& c : kCharsets) {
        if (std::equal(c.token.begin(), c.token.end(), token.begin(), token.end(),
                       [](char16_t a, char b) { return a == static_cast<unsigned char>(b); }))
            return c.name;
    }
    return kCharsets[0].name;
}

// The attribute for a description's charset name; null for a name outside the table.
const Charset* CharsetOfName(const CCA_String& name) {
    for (const Charset& c : kCharsets)
        if (name == c.name) return &c;
    return nullptr;
}

bool IsTrue(const CCA_WString& value) {
    return value.view() == u"true" || value.view() == u"1";
}

// A font resource as the fields that tell fonts apart.
struct FontFields {
    CCA_WString name, family;
    std::u16string charset = u"unicode";
    bool bold = false, serif = false, italic = false, fixedWidth = false;
    std::string file;  // full path inside the package, empty for none

    friend bool operator==(const FontFields&, const FontFields&) = default;
};

FontFields FieldsOf(const COFD_Resource& r) {
    FontFields f;
    f.name = r.GetAttribute("FontName");
    f.family = r.GetAttribute("FamilyName");
    // A charset outside the table reads as Unicode, as the description gives it.
    const CCA_WString charset = r.GetAttribute("Charset");
    for (const Charset& c : kCharsets)
        if (c.token == charset.view()) f.charset = c.token;
    f.bold = IsTrue(r.GetAttribute("Bold"));
    f.serif = IsTrue(r.GetAttribute("Serif"));
    f.italic = IsTrue(r.GetAttribute("Italic"));
    f.fixedWidth = IsTrue(r.GetAttribute("FixedWidth"));
    f.file = r.GetFilePath("FontFile");
    return f;
}

CCA_String FileOf(const COFD_Resource& r) {
    const std::string file = r.GetFilePath("FontFile");
    return file.empty() ? CCA_String() : CCA_String("/" + file);
}

COFD_Resource* FontResource(const COFD_TextObject& text) {
    COFD_Document* document = text.GetDocument();
    if (!document || text.GetFontID() == 0) return nullptr;
    COFD_Resource* r = document->GetResourceContainer()->FindResource(text.GetFontID());
    return r && r->GetKind() == OFD_RES_FONT ? r : nullptr;
}

// The description's style on top of fields: flags, a charset of the table, a font file that
// the package holds.
void ApplyStyle(const G_Font& font, COFD_Document& document, FontFields& f) {
    f.bold = font.bold;
    f.serif = font.serif;
    f.italic = font.italic;
    f.fixedWidth = font.fixedWidth;
    if (const Charset* c = CharsetOfName(font.charset)) f.charset = c->token;
    if (font.fontFile.IsEmpty()) return;
    const std::string path = OFD_ResolvePart("", font.fontFile.str());
    if (!path.empty() && document.GetPackage() && document.GetPackage()->HasStream(nullptr, path))
        f.file = path;
    else
        CA_LogWarning(
            "quire::OFDTextObject::SetFont: font file %s is not in the package; the "
            "font goes without it",
            font.fontFile.c_str());
}

// A font of the document's own resource parts (a page's resources serve only that page)
// with exactly these fields.
COFD_Resource* FindDocumentFont(COFD_Document& document, const FontFields& wanted) {
    COFD_CommonData* common = document.GetCommonData();
    COFD_ResourceContainer* container = document.GetResourceContainer();
    for (const auto* locs : {&common->PublicRes(), &common->DocumentRes()}) {
        for (const std::string& loc : *locs) {
            COFD_Res* part = container->FindResDoc(OFD_ResolvePart(document.GetRootDir(), loc));
            if (part) part->Load();
            for (int i = 0; part && i < part->GetCount(); ++i) {
                COFD_Resource* r = part->GetResource(i);
                if (r->GetKind() == OFD_RES_FONT && FieldsOf(*r) == wanted) return r;
            }
        }
    }
    return nullptr;
}

COFD_Resource* AddFont(COFD_Document& document, const FontFields& f) {
    COFD_Res* part = document.GetOrCreateResDoc(false);
    COFD_Resource* r = part ? part->AddResource(OFD_RES_FONT, "Font") : nullptr;
    if (!r) return nullptr;
    r->SetAttribute("FontName", f.name);
    if (!f.family.IsEmpty()) r->SetAttribute("FamilyName", f.family);
    if (f.charset != u"unicode") r->SetAttribute("Charset", CCA_WString(f.charset));
    if (f.italic) r->SetAttribute("Italic", u"true");
    if (f.bold) r->SetAttribute("Bold", u"true");
    if (f.serif) r->SetAttribute("Serif", u"true");
    if (f.fixedWidth) r->SetAttribute("FixedWidth", u"true");
    // An absolute location: the file may sit anywhere in the package.
    if (!f.file.empty()) r->SetChildText("FontFile", CA_UTF8ToWide("/" + f.file));
    return r;
}

// The fields of a font of that name installed here: its own names when the face is the one
// asked for, the description's when another family stands in, so that a document never
// names a stand-in it was not given.
FontFields InstalledFields(const G_Font& font) {
    FontFields f;
    const CCA_WString requested = CA_UTF8ToWide(font.fontName.c_str());
    CCA_Font loaded;
    const bool found =
        loaded.LoadFont(requested, CCA_WString(), kCA_FontModeDefault,
                        font.bold ? kCA_FontWeightBold : kCA_FontWeightNormal, font.italic);
    const bool own = found && !loaded.IsSubstitute();
    const CCA_WString fullName = own ? loaded.GetFullName(2052) : CCA_WString();
    f.name = fullName.IsEmpty() ? requested : fullName;
    f.family = own ? loaded.GetFamilyName() : CA_UTF8ToWide(font.familyName.c_str());
    return f;
}

}  // namespace

int OFDTextObject::JudgeFont(const G_Font& font, const COFD_Resource& modelFont) {
    return modelFont.GetAttribute("FontName") == CA_UTF8ToWide(font.fontName.c_str()) &&
                   modelFont.GetAttribute("FamilyName") == CA_UTF8ToWide(font.familyName.c_str()) &&
                   FileOf(modelFont) == font.fontFile
               ? 1
               : 0;
}

G_Font OFDTextObject::Font() const {
    G_Font font;
    const COFD_Resource* r = FontResource(*GetOFDTextObject());
    if (!r) return font;
    // The attributes' UTF-8 as it stands, where the wide form would give the same: the names
    // when they are ASCII, the charset and flags, whose values that count are ASCII.
    const auto raw = [r](std::string_view name) {
        return std::string_view(OFD_Attr(r->GetElement(), name).value());
    };
    const auto text = [&raw](std::string_view name) {
        const std::string_view value = raw(name);
        const bool ascii = std::all_of(value.begin(), value.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        return ascii ? CCA_String(value) : CA_WideToUTF8(CA_UTF8ToWide(value));
    };
    const auto flag = [&raw](std::string_view name) {
        const std::string_view value = raw(name);
        return value == "true" || value == "1";
    };
    font.fontName = text("FontName");
    font.familyName = text("FamilyName");
    font.charset = CharsetName(raw("Charset"));
    font.serif = flag("Serif");
    font.bold = flag("Bold");
    font.italic = flag("Italic");
    font.fixedWidth = flag("FixedWidth");
    font.fontFile = FileOf(*r);
    return font;
}

void OFDTextObject::SetFont(const G_Font& font) {
    COFD_TextObject* text = GetOFDTextObject();
    COFD_Document* document = text->GetDocument();
    if (!document) {
        CA_LogError("quire::OFDTextObject::SetFont: the object belongs to no document");
        return;
    }
    if (font.fontName.IsEmpty()) {
        CA_LogError("quire::OFDTextObject::SetFont: a font needs a name; nothing changes");
        return;
    }
    const COFD_Resource* current = FontResource(*text);
    FontFields wanted;
    if (current && JudgeFont(font, *current))
        wanted = FieldsOf(*current);
    else
        wanted = InstalledFields(font);
    ApplyStyle(font, *document, wanted);
    if (current && FieldsOf(*current) == wanted) return;

    COFD_Resource* chosen = FindDocumentFont(*document, wanted);
    if (!chosen) {
        chosen = AddFont(*document, wanted);
        if (!chosen) {
            CA_LogError("quire::OFDTextObject::SetFont: no font resource could be made");
            return;
        }
        // The resource part (and, when it is new, the document naming it) must be saved.
        if (OFDAppearance* appearance = GetOFDAppearance())
            MarkDocumentModified(appearance->GetOFDDocument());
    }
    text->SetFontID(chosen->GetID());
    MarkPageObjectModified(this);
}

}  // namespace quire
