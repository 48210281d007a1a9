// Threads for CCA_ZipArchive::ReadEntryHeads started ahead of it.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/base/ca_thread_tree.h"

// A crew for the heads of about this many entries, its threads started now: each makes itself
// ready (its own malloc arena, its first pages) and waits while the caller goes on with
// whatever comes before the heads. Null when so few heads need no threads.
std::unique_ptr<CA_ThreadCrew> CA_StartHeadThreads(size_t heads);
