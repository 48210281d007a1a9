// The heap of a command that reads a document page after page on worker threads (text,
// search): what it holds should follow the pages in hand, not the length of the document.
#pragma once

namespace quire_tool {

// glibc raises its thresholds for mapping and for giving back freed memory to the largest
// mapped block freed so far; a long document's root part, read by every worker, is such a
// block, after which each worker's arena keeps twice its size unreturned. Fixed thresholds
// keep a page's buffers (a few hundred KiB each) in the arenas, where they are reused at once,
// and let an arena give back what the pages no longer need. On one CPU the pages are read on
// this thread alone, in one arena: giving back there only faults the same pages in again.
void KeepHeapToPagesInHand();

}  // namespace quire_tool
