// libzip sources over our own streams, shared by the archive reader and writer.
#pragma once

#include <zip.h>

#include <cstdint>

#include "platform/base/ca_stream.h"

// A seekable read-only libzip source over reader; the source owns the reader from here on
// (also when creation fails). Null on failure, with error set.
zip_source_t* CA_CreateZipSourceFromReader(CA_ReaderPtr reader, zip_error_t* error);

// A seekable read-only libzip source over an open file descriptor of size bytes, read with
// pread (one system call per read, no seeking); the source closes fd when it is freed, also
// when creation fails.
zip_source_t* CA_CreateZipSourceFromFd(int fd, uint64_t size, zip_error_t* error);
