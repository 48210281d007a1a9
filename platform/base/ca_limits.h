// Every size limit the base layer enforces on untrusted input, in one place.
//
// Each limit is a process-wide setting with a generous default; a host that handles larger
// files raises it once at start-up, a test lowers it around one case with CA_ScopedLimit.
// Reading and writing a limit is thread-safe.
//
//   CA_SetLimit(CA_Limit::ZipEntrySize, 2ull << 30);           // allow 2 GiB parts
//   { CA_ScopedLimit small(CA_Limit::ImagePixels, 1 << 20); ... }  // restored on exit
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

enum class CA_Limit : int {
    ZipEntrySize = 0,  // bytes one zip entry may inflate to (default 1 GiB)
    ZipTotalSize,      // bytes all entries of one archive may inflate to together (4 GiB)
    ZipRatio,          // inflated / compressed size above which an entry is a bomb (2048: above
                       // what deflate can reach, so only other methods ever hit it)
    ZipRatioFloor,     // inflated bytes below which the ratio is not checked (1 MiB)
    ZipEntryCount,     // entries one archive may list (1,000,000)
    XMLDepth,          // element nesting of one XML part (1024)
    ImagePixels,       // width x height an image decoder accepts (2^28)
    BitmapPixels,      // width x height of any bitmap the layer allocates (2^28)
    ContentDepth,      // nesting of blocks, pattern cells and clips in page content (64)
    JsonArraySize,     // elements of one JSON array read into the model (1,000,000)
    RegexMatchLimit,   // steps one regular-expression match attempt may take (10,000,000)
    RegexDepthLimit,   // backtracking memory one match may use, in KiB (64 MiB)
    ShadingParts,      // stops or mesh points one shading may make when drawn (65536)
    CompositeUnits,    // composite units one drawing places, nested ones included (100000)
    SvgBytes,          // bytes of one SVG file an SVG object draws (16 MiB)
    AnnotEntries,   // annotations one annotation file, or pages one annotation list, holds (100000)
    TagImageBytes,  // Base64 bytes one image of a custom-tag export may take (64 MiB)
    FormEntries,    // forms, data lists or styles one forms part, fields one form, or options
                    // one data list holds (100000)
    XMLPartSize,    // bytes one XML part may inflate to before it is parsed (128 MiB)
    TextCodeChars,  // characters one text code may hold (2^20)
    PageChars,      // characters the text codes of one page's content may hold together (2^22)
    TextPageChars,  // characters one text page takes from its page and templates (2^20)
    RenderBudget,   // bytes the page bitmaps of renders that share a budget hold together (2 GiB)
    KeptTextPageBytes,  // bytes of page text a searcher keeps for its next key (256 MiB)
    Count
};

uint64_t CA_GetLimit(CA_Limit which);
// Sets a limit; 0 restores the default.
void CA_SetLimit(CA_Limit which, uint64_t value);
uint64_t CA_GetDefaultLimit(CA_Limit which);
const char* CA_LimitName(CA_Limit which);

// Sets a limit for the lifetime of the object and puts the previous value back afterwards.
class CA_ScopedLimit {
public:
    CA_ScopedLimit(CA_Limit which, uint64_t value) : which_(which), previous_(CA_GetLimit(which)) {
        CA_SetLimit(which, value);
    }
    ~CA_ScopedLimit() { CA_SetLimit(which_, previous_); }
    CA_ScopedLimit(const CA_ScopedLimit&) = delete;
    CA_ScopedLimit& operator=(const CA_ScopedLimit&) = delete;

private:
    CA_Limit which_;
    uint64_t previous_;
};

#pragma GCC visibility pop
