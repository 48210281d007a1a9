// The system's fontconfig configuration with its fonts, loaded for the font finder.
#pragma once

#include <fontconfig/fontconfig.h>

// The configuration FcInitLoadConfigAndFonts gives, with the same rules, directories and
// fonts, or null; the caller destroys it. That call also scans every template file the
// system ships but does not enable, only so that they can be listed, which is about a third
// of its time; this one does not. Where the plain load cannot go through (no configuration
// file, one that does not parse, no cache directory named), fontconfig's own call is made, so
// that its fallbacks apply; a file that does not parse is then reported twice.
FcConfig* CA_LoadFontConfig();
