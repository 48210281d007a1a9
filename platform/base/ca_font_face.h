// One loaded font face and what has been measured of it.
//
// A face is opened once per file (see CCA_FontCache) or once per embedded font and then
// shared. FreeType faces are not safe across threads, so every FreeType call on a face runs
// under the face's mutex; what those calls yield is cached in tables that readers reach
// without the lock: a character map page of 256 codes is filled whole and published with
// one atomic store, and a glyph's size-independent metrics are stored once behind an
// atomic ready flag. Measuring a glyph the second time costs two atomic loads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/ca_geometry.h"
#include "platform/base/ca_path.h"
#include "platform/base/ca_string.h"

struct FT_FaceRec_;
class CCA_FontLibrary;

// A glyph's metrics in units of 1000 per em (boxes as ca_font.h describes them).
struct CA_GlyphMetrics {
    int32_t advance = 0;
    int32_t vertical_advance = 0;
    CCA_Rect bbox;
};

class CCA_FontFace {
public:
    // How codes reach glyphs in this face.
    enum class CharMapKind { kUnicode, kSymbol, kRoman, kNone };

    // Opens face `index` of a file, or of bytes the face keeps. Null, with an error line
    // naming `source`, when FreeType refuses the data or the face has no scalable
    // outlines.
    static std::shared_ptr<CCA_FontFace> OpenFile(const std::string& path, int index);
    static std::shared_ptr<CCA_FontFace> OpenMemory(std::vector<uint8_t> bytes, int index,
                                                    const std::string& source);
    ~CCA_FontFace();
    CCA_FontFace(const CCA_FontFace&) = delete;
    CCA_FontFace& operator=(const CCA_FontFace&) = delete;

    // A number that no other face of this process has had, for caches that outlive faces.
    uint64_t Id() const { return id_; }
    // The bytes of a face opened from memory; empty for a file's face.
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    const std::string& FilePath() const { return path_; }
    int FaceIndex() const { return index_; }
    int FaceCount() const { return face_count_; }
    uint32_t GlyphCount() const { return glyph_count_; }
    int UnitsPerEm() const { return units_per_em_; }
    CharMapKind CharMap() const { return charmap_; }
    int Weight() const { return weight_; }
    bool Italic() const { return italic_; }
    int32_t Ascent() const { return ascent_; }
    int32_t Descent() const { return descent_; }
    const CCA_Rect& BBox() const { return bbox_; }
    const CCA_WString& FamilyName() const { return family_name_; }
    CCA_WString FullName(uint16_t language_id) const;

    // Cached lookups; safe from any thread.
    uint32_t GlyphIndex(uint32_t code) const;
    // Null for an index outside the face. A glyph FreeType cannot load measures as zeros.
    const CA_GlyphMetrics* Metrics(uint32_t glyph) const;
    // The lowest code the character map gives for the glyph, 0 when none.
    uint32_t CodeOfGlyph(uint32_t glyph) const;
    // The outline in em units, y up, grown by `embolden_em` (in ems) when it is positive.
    // Not cached: a caller that draws the same glyph often keeps its own copy.
    bool Outline(uint32_t glyph, float embolden_em, CCA_Path& out) const;

private:
    struct MetricSlot {
        std::atomic<bool> ready{false};
        CA_GlyphMetrics metrics;
    };
    static constexpr uint32_t kPageBits = 8;
    static constexpr uint32_t kPageSize = 1u << kPageBits;
    static constexpr uint32_t kMaxCode = 0x10FFFF;

    CCA_FontFace();
    static std::shared_ptr<CCA_FontFace> Finish(std::shared_ptr<CCA_FontFace> face,
                                                const std::string& source);
    void ReadFaceValues();
    std::u16string NameFromTable(uint16_t name_id, uint16_t language_id) const;  // under mutex_
    uint32_t LookUpCode(uint32_t code) const;                                    // under mutex_
    void MeasureGlyph(uint32_t glyph, CA_GlyphMetrics& m) const;                 // under mutex_
    int32_t ToThousandths(long units) const;

    std::shared_ptr<CCA_FontLibrary> library_;
    FT_FaceRec_* face_ = nullptr;
    uint64_t id_;
    std::vector<uint8_t> bytes_;  // the data of a face opened from memory
    std::string path_;
    std::string source_;
    int index_ = 0;
    int face_count_ = 1;
    uint32_t glyph_count_ = 0;
    int units_per_em_ = 1000;
    CharMapKind charmap_ = CharMapKind::kNone;
    int weight_ = 400;
    bool italic_ = false;
    int32_t ascent_ = 0;
    int32_t descent_ = 0;
    CCA_Rect bbox_;
    CCA_WString family_name_;

    mutable std::mutex mutex_;
    mutable std::unique_ptr<std::atomic<const uint32_t*>[]> code_pages_;
    mutable std::unique_ptr<std::atomic<MetricSlot*>[]> metric_pages_;
    mutable std::atomic<bool> reverse_ready_{false};
    mutable std::vector<uint32_t> reverse_map_;
    mutable std::atomic<bool> warned_bad_glyph_{false};
};
