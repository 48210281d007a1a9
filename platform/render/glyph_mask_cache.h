// Glyph masks shared by everything the process draws: every worker, every document. A mask
// depends only on the face's outline, the weight and slant asked for, the em-to-device matrix
// and the origin's phase, so one made while drawing any page serves them all. The cache is cut
// into shards, each with its own lock, and is bounded: a shard that grows past its share
// starts afresh (masks being drawn live on by their references).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

typedef struct _cairo_surface cairo_surface_t;

// A glyph's coverage at one device size, turn and quarter-pixel phase: an A8 surface whose
// corner lies at (left, top) from the pixel that holds the glyph's origin. A glyph without
// ink has no surface.
struct CA_GlyphMask {
    cairo_surface_t* surface = nullptr;
    int left = 0;
    int top = 0;
    ~CA_GlyphMask();
};

struct CA_GlyphMaskKey {
    uint64_t face;  // CCA_FontFace::Id, never reused within the process
    uint32_t glyph;
    int weight;
    bool italic;
    int32_t m[4];  // the em-to-device matrix in 1/4096 steps
    int phase;     // 4 * x + y, in quarter pixels
    bool operator==(const CA_GlyphMaskKey&) const = default;
};

class CA_GlyphMaskCache {
public:
    // The process's cache. A cache holds up to maxBytes of masks.
    static CA_GlyphMaskCache& Get();
    explicit CA_GlyphMaskCache(size_t maxBytes);
    CA_GlyphMaskCache(const CA_GlyphMaskCache&) = delete;
    CA_GlyphMaskCache& operator=(const CA_GlyphMaskCache&) = delete;

    // The mask kept under the key; null when there is none.
    std::shared_ptr<const CA_GlyphMask> Find(const CA_GlyphMaskKey& key);
    // Keeps a mask of that many pixel bytes under the key, unless another thread kept one
    // first; the one kept.
    std::shared_ptr<const CA_GlyphMask> Keep(const CA_GlyphMaskKey& key,
                                             std::shared_ptr<const CA_GlyphMask> mask,
                                             size_t bytes);
    // What the masks kept now hold: their pixels and their entries.
    size_t Bytes() const;

private:
    struct KeyHash {
        size_t operator()(const CA_GlyphMaskKey& k) const;
    };
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<CA_GlyphMaskKey, std::shared_ptr<const CA_GlyphMask>, KeyHash> masks;
        size_t bytes = 0;
    };
    static constexpr size_t kShards = 16;
    Shard& ShardOf(size_t hash);

    size_t shardBytes_;
    Shard shards_[kShards];
};
