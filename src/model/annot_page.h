// quire::AnnotPage: one record of a page's annotation chain. The page presents the
// annotations of all its annotation files as one list indexed from 0; each record maps a run
// of that list to one annotation file (COFD_AnnotationPage), which it does not own.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>

class COFD_AnnotationPage;

namespace quire {

struct AnnotPage {
    int32_t firstIndex = -1;  // page-wide index of the file's first annotation
    int32_t count = 0;        // annotations in the file
    COFD_AnnotationPage* page = nullptr;
    AnnotPage* next = nullptr;
    AnnotPage* previous = nullptr;
};

}  // namespace quire

#pragma GCC visibility pop
