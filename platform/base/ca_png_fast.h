// A fast PNG writer for rendered pages: rows deflated by libdeflate at a low level, which costs
// a fraction of libpng's zlib at its default level for a page of text; with more threads, the
// image is cut into bands that zlib deflates side by side into one stream.
#pragma once
#pragma GCC visibility push(default)

#include <cstddef>
#include <cstdint>
#include <memory>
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

// One image on its way to PNG, cut into bands of rows that any thread may take one at a time,
// so that threads done with one page's work can take on another page's bands. The bands first
// find their colours, then, once every band has, are deflated; the finished bands join into the
// file that CA_EncodePngRows writes with as many bands.
class CA_PngBands {
public:
    // The image as CA_EncodePngRows takes it, which must outlive this object, cut into `bands`
    // bands (at most one a row). An image CA_EncodePngRows would refuse has no band to work on
    // and fails to finish.
    CA_PngBands(const uint8_t* pixels, int32_t width, int32_t height, int64_t stride, int channels,
                int level, size_t bands);
    ~CA_PngBands();
    CA_PngBands(const CA_PngBands&) = delete;
    CA_PngBands& operator=(const CA_PngBands&) = delete;

    // The bands an image of that size is cut into when threads take its bands one at a time:
    // as many as keep a band large enough to be worth a thread's while.
    static size_t BandsFor(int32_t width, int32_t height);
    // Readies the calling thread to deflate bands at that level: its deflate stream and buffers
    // are made and their memory faulted in, so that its first band starts as fast as its next.
    // For a thread with time to spare before bands come (while a page is drawn).
    static void PrepareThread(int level);

    // Does the next step that is ready: a band's colours or a band's deflating. False when no
    // step is ready now, because every step has been taken or the rest waits for other threads
    // to finish finding colours.
    bool Work();
    // A step could be taken now.
    bool Ready() const;
    // Every step has been taken: nothing is left for another thread.
    bool Taken() const;
    // Every step has been done.
    bool Done() const;
    // Once Done: the PNG into out (replacing what it held). False, out empty, when a band
    // failed or the image was refused.
    bool Finish(std::vector<uint8_t>& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

#pragma GCC visibility pop
