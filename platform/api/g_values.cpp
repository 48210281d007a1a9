/*
 * Fills a font field by field from attribute names and text values.
 */
#include "platform/api/g_values.h"

void G_Font::SetFont(std::string_view name, const CCA_String& value) {
    // The match is exact, so "True" or "yes" gives false; the text fields ignore this flag.
    const bool flag = value == "true" || value == "1";
    if (name == "FontName")
        fontName = value;
    else if (name == "FamilyName")
        familyName = value;
    else if (name == "Charset")
        charset = value;
    else if (name == "Serif")
        serif = flag;
    else if (name == "Bold")
        bold = flag;
    else if (name == "Italic")
        italic = flag;
    else if (name == "FixedWidth")
        fixedWidth = flag;
    else if (name == "FontFile")
        fontFile = value;
}
