// Page lists from range text: "all" (any case) or comma-separated items, each a number or two
// numbers joined by "-", with spaces allowed around every part: "1-3, 5, 9-7".
//
// ParsePageIndexRange reads 0-based page indexes, ParsePageNumberRange 1-based page numbers;
// both fill list with 0-based indexes in the order the text gives them ("9-7" runs
// backwards; repeated pages stay). Pages outside the document are left out, so a range is
// clipped to the pages that exist; empty text selects nothing. Text that does not follow the form
// gives false, an empty list and a warning in the log. No flag is defined yet: pass 0.
#pragma once

#include "platform/base/ca_array.h"
#include "platform/base/ca_string.h"

bool ParsePageIndexRange(const CCA_String& text, int pageCount, CCA_ArrayTemplate<int>& list,
                         int flags = 0);
bool ParsePageNumberRange(const CCA_String& text, int pageCount, CCA_ArrayTemplate<int>& list,
                          int flags = 0);
