// A fast PNG writer for rendered pages: rows deflated by libdeflate at a low level, which costs
// a fraction of libpng's zlib at its default level for a page of text; with more threads, the
// image is cut into bands that zlib deflates side by side into one stream.
#pragma once
#pragma GCC visibility push(default)

#include <cstdint>
#include <vector>

// Writes 8-bit RGB (channels 3) or RGBA (channels 4) rows, in that byte order, as PNG into out
// (replacing what it held); RGB rows of at most 256 colours are written with a palette. level is
// libdeflate's, 1 (fastest) to 12. threads is how many threads may work on the image at once:
// past 1, a large image is cut into bands of rows, each deflated on a thread of its own and
// closed with a sync flush, so that the bands join into one zlib stream; the bytes then depend
// on the band count, the pixels never do. False, out empty, for a bad size or channel count or
// no memory.
bool CA_EncodePngRows(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride,
                      int channels, int level, std::vector<uint8_t>& out, int threads = 1);

#pragma GCC visibility pop
