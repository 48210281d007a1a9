// Finding an installed font file for a family name, through fontconfig.
//
// Documents name fonts that a Linux system rarely has ("宋体", "SimSun", "楷体_GB2312",
// "Times New Roman", the official-document "方正小标宋"). The finder tries, in order:
// the name itself when it is installed; the alias table, which maps such names (and, for
// Chinese names it does not list, the style word they contain: 仿宋, 楷, 黑, 宋, 明) to the
// free faces the project installs; and, when nothing fits, a stand-in: fontconfig's own
// choice for a Latin name, a face with Chinese coverage for any other. A name the table does
// not know that says it is a serif face ("... Serif", "... Roman", "... Antiqua"), or one
// asked for with kCA_FontModeSerif, takes the table's serif faces (Song faces for a Chinese
// name) first. It never comes back
// empty while any scalable font is installed (unless the mode forbids stand-ins).
// Results are cached per name and style; lookups are safe from several threads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CA_FontFileRef {
    std::string path;
    int index = 0;            // face in a collection
    bool substitute = false;  // another family stands in for the name asked for
    std::string family;       // the family fontconfig reports for the file
};

class CCA_FontFinder {
public:
    // Weight 700 and up asks for a bold face; `mode` takes the CA_FontLoadMode bits.
    static std::optional<CA_FontFileRef> Find(std::string_view family_utf8, int weight, bool italic,
                                              int mode);
    // Starts loading fontconfig's configuration, which the first lookup otherwise spends
    // several milliseconds on, on a thread of its own, and returns at once; lookups wait for
    // what is left of it. Does nothing once it is loaded or under way.
    static void StartLoading();
    // A regular face with Chinese (zh-cn) coverage, else any scalable face; the stand-in of
    // last resort and the default font of the font mapper.
    static std::optional<CA_FontFileRef> FindDefault();
    // The families the alias table offers for a name, in the order they are tried; empty
    // when the table has nothing for it.
    static std::vector<std::string> AliasesFor(std::string_view family_utf8);
    // True when the name holds any non-ASCII character: such a name stands for a Chinese
    // face, so its stand-in must cover Chinese text.
    static bool IsCJKName(std::string_view family_utf8);
};
