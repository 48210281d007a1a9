#include "platform/render/glyph_mask_cache.h"

#include <cairo.h>

CA_GlyphMask::~CA_GlyphMask() {
    if (surface) cairo_surface_destroy(surface);
}

CA_GlyphMaskCache& CA_GlyphMaskCache::Get() {
    // As much as one document's own cache held before the workers shared one. Never destroyed:
    // masks may be drawn until the very end of the process.
    static CA_GlyphMaskCache* cache = new CA_GlyphMaskCache(64u << 20);
    return *cache;
}

CA_GlyphMaskCache::CA_GlyphMaskCache(size_t maxBytes) : shardBytes_(maxBytes / kShards) {}

size_t CA_GlyphMaskCache::KeyHash::operator()(const CA_GlyphMaskKey& k) const {
    size_t h = std::hash<uint64_t>()(k.face);
    auto mix = [&h](uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(k.glyph);
    mix(static_cast<uint64_t>(k.weight) << 1 | (k.italic ? 1 : 0));
    for (int32_t v : k.m)
        mix(static_cast<uint32_t>(v));
    mix(static_cast<uint64_t>(k.phase));
    return h;
}

CA_GlyphMaskCache::Shard& CA_GlyphMaskCache::ShardOf(size_t hash) {
    // The high bits of a multiplied hash: the map's buckets take the low ones.
    static_assert(kShards == 16);
    return shards_[(static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 60];
}

std::shared_ptr<const CA_GlyphMask> CA_GlyphMaskCache::Find(const CA_GlyphMaskKey& key) {
    const size_t hash = KeyHash()(key);
    Shard& shard = ShardOf(hash);
    std::lock_guard lock(shard.mutex);
    auto it = shard.masks.find(key);
    return it == shard.masks.end() ? nullptr : it->second;
}

std::shared_ptr<const CA_GlyphMask> CA_GlyphMaskCache::Keep(
    const CA_GlyphMaskKey& key, std::shared_ptr<const CA_GlyphMask> mask, size_t bytes) {
    const size_t hash = KeyHash()(key);
    Shard& shard = ShardOf(hash);
    std::lock_guard lock(shard.mutex);
    if (auto it = shard.masks.find(key); it != shard.masks.end()) return it->second;
    // A mask without ink costs its entry all the same.
    constexpr size_t kEntryBytes = 64;
    bytes += kEntryBytes;
    if (shard.bytes + bytes > shardBytes_) {
        shard.masks.clear();
        shard.bytes = 0;
    }
    shard.bytes += bytes;
    shard.masks.emplace(key, mask);
    return mask;
}

size_t CA_GlyphMaskCache::Bytes() const {
    size_t total = 0;
    for (const Shard& shard : shards_) {
        std::lock_guard lock(shard.mutex);
        total += shard.bytes;
    }
    return total;
}
