// OFD locations: the paths that parts write to name other parts and resource files.
//
// A location is absolute ("/Doc_0/Pages/Page_0/Content.xml", from the package root — never
// the file system) or relative to the folder of the part that holds it, or to a "BaseLoc".
// "\\" is read as "/"; "." and ".." resolve against the base, and a location that climbs
// above the package root is refused (an empty result). A full location always starts with
// "/"; its zip entry name is the same without the leading "/".
//
//   CCA_String dir = OFD_GetFileDir("/Doc_0/Forms/Forms.xml");          // "/Doc_0/Forms/"
//   CCA_String full = OFD_LocRelativeToFull(dir, "../Res/a.png");       // "/Doc_0/Res/a.png"
//   CCA_String rel = OFD_LocFullToRelative(full, "/Doc_0/");            // "Res/a.png"
//   CCA_String entry = OFD_LocToEntryName(full);                        // "Doc_0/Res/a.png"
#pragma once

#include "platform/base/ca_string.h"

// The folder of a location with its trailing "/" ("/Doc_0/Document.xml" -> "/Doc_0/"); "/"
// for a file at the root; empty for a bare relative name ("a.xml" -> "").
CCA_String OFD_GetFileDir(const CCA_String& location);
CCA_WString OFD_GetFileDir(const CCA_WString& location);

// Resolves location against dir (itself absolute or taken from the root); an absolute
// location ignores dir. Empty when location is empty, resolves to the root itself, or climbs
// above the root.
CCA_String OFD_LocRelativeToFull(const CCA_String& dir, const CCA_String& location);
CCA_WString OFD_LocRelativeToFull(const CCA_WString& dir, const CCA_WString& location);

// The location to write in a part of folder dir for the full location: relative when it lies
// below dir, the full location itself otherwise.
CCA_String OFD_LocFullToRelative(const CCA_String& full, const CCA_String& dir);
CCA_WString OFD_LocFullToRelative(const CCA_WString& full, const CCA_WString& dir);

// The zip entry name of a location taken from the root (normalised, no leading "/"); empty
// when it is refused.
CCA_String OFD_LocToEntryName(const CCA_String& location);
