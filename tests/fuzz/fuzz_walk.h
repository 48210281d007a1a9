// Visiting everything a parsed model holds, so that every accessor a host calls runs over
// fuzzed input. The sum is only there so that no read can be optimised away.
#pragma once

#include <cstdint>

class COFD_Document;
class COFD_Page;
class COFD_PageBlock;

namespace quire_fuzz {

uint64_t WalkBlock(const COFD_PageBlock& block);
// Loads and parses the page (with a flush of its part into the package when flush is set).
uint64_t WalkPage(COFD_Page& page, bool flush);
// Every page, template page and resource of a loaded document.
uint64_t WalkDocument(COFD_Document& document, bool flush);

// Makes a walk's sum observable, so that none of its reads is optimised away.
inline void Keep(uint64_t sum) {
    asm volatile("" : : "r"(sum) : "memory");
}

}  // namespace quire_fuzz
