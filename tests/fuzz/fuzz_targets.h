// The fuzz targets, each a function over one input. libfuzzer/entry.cpp turns one of them into
// a libFuzzer program (the QUIRE_FUZZ build); regressions_test.cpp replays the kept reproducers
// through the same functions in the ordinary test build.
//
// A target returns normally for any input the library refuses or repairs; it aborts only when
// the library breaks a promise it makes (a written package that no longer opens, path data
// whose own output cannot be read back).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quire_fuzz {

// The limits a host would set: a fuzz input must not be able to ask for gigabytes legally.
void SetHostLimits();

// A whole package from memory: every document and version, page, template, layer, object and
// resource; then every part written back, a new archive made of them and opened again.
int FuzzPackage(const uint8_t* data, size_t size);
// libFuzzer's mutation for packages: an entry's checksum stops almost every byte-level change
// of a part at the zip layer, so most mutations unpack one entry, hand its bytes to mutate
// (LLVMFuzzerMutate) and pack the archive anew; the rest change the archive's own bytes.
using Mutator = size_t (*)(uint8_t* data, size_t size, size_t max_size);
size_t MutatePackage(uint8_t* data, size_t size, size_t max_size, unsigned seed, Mutator mutate);
// One page's content part inside a fixed, valid package, parsed, walked and written back.
int FuzzPageContent(const uint8_t* data, size_t size);
// The fixed package of FuzzPageContent with data as its page's content part, stored, or
// deflated as a bomb would be.
std::vector<uint8_t> PackageWithPageContent(const uint8_t* data, size_t size, bool deflate = false);
// One page's content part inside the same package, opened through the library as a host
// would, rendered at a low resolution and analysed into a text page whose text is exported.
int FuzzPageView(const uint8_t* data, size_t size);
// What FuzzPageView does with the package it makes, for any package of one page or more.
int ViewPackage(const std::vector<uint8_t>& bytes);
// Abbreviated path data, parsed, formatted and parsed again.
int FuzzPathData(const uint8_t* data, size_t size);
// One picture of any format the codecs know, sniffed and decoded.
int FuzzImage(const uint8_t* data, size_t size);
// The image-to-page road: a picture (all but the last two bytes) made into a page of a new
// document by the options the last two bytes pick, with a recognition result its first bytes
// spell laid over it; the document saved and opened again.
int FuzzImagePage(const uint8_t* data, size_t size);
// The zip layer: every entry read, the archive copied into a new one and read again.
int FuzzZip(const uint8_t* data, size_t size);
// A signature's signed value: its seal picture read out, decoded and drawn into a small box.
int FuzzSeal(const uint8_t* data, size_t size);
// JSON text, read by the checked reader and handed as the options (or JSON value) of every
// public call that takes one: open, create, render, text page, search, selection, protect,
// page-object, appearance, security extension, layout and action JSON.
int FuzzOptions(const uint8_t* data, size_t size);
// A custom tag's file inside a fixed package with the objects it may refer to, opened
// through the library: every tag listed, exported both ways, hit-tested and highlighted;
// every item given its own data back and one added; the package saved and opened again
// with the same tags and items.
int FuzzCustomTags(const uint8_t* data, size_t size);
// The fixed package of FuzzCustomTags with data as its first tag's file.
std::vector<uint8_t> PackageWithTagFile(const uint8_t* data, size_t size);
// Protected segments: the segment elements of the document extension, a page's segments
// part, its annotation file of marks and a Base64 copy's payload (the input's sections, split
// at its first three zero bytes) inside a fixed package; every segment restored, marked,
// encrypted and removed, and what is written read back.
int FuzzSegments(const uint8_t* data, size_t size);
// A document's forms inside a fixed package: the input is the form file, or the forms part,
// a NUL byte and the form file. Opened through the library, every form and field is read,
// hit and drawn; fields are added, changed and removed; the package is saved and opened
// again with the same forms and as many fields in each.
int FuzzForms(const uint8_t* data, size_t size);
// The fixed package of FuzzForms with the input's parts in place.
std::vector<uint8_t> PackageWithForms(const uint8_t* data, size_t size);
// A whole package merged into a fixed document: once cancelled part way (the document must
// stay as it was), whole, and by a range at an insert position; one of its pages merged into
// a page of the document; the document saved and opened again with every page.
int FuzzMerge(const uint8_t* data, size_t size);

// A document's root part (after a first byte that picks the slice size) read with its page
// lists apart and read whole: where the first reads it, both must read the same.
int FuzzPageLists(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};
inline constexpr Target kTargets[] = {
    {"fuzz_package", FuzzPackage},
    {"fuzz_page_content", FuzzPageContent},
    {"fuzz_page_view", FuzzPageView},
    {"fuzz_path_data", FuzzPathData},
    {"fuzz_zip", FuzzZip},
    {"fuzz_image", FuzzImage},
    {"fuzz_image_page", FuzzImagePage},
    {"fuzz_seal", FuzzSeal},
    {"fuzz_options", FuzzOptions},
    {"fuzz_custom_tags", FuzzCustomTags},
    {"fuzz_segments", FuzzSegments},
    {"fuzz_forms", FuzzForms},
    {"fuzz_merge", FuzzMerge},
    {"fuzz_page_lists", FuzzPageLists},
};

}  // namespace quire_fuzz
