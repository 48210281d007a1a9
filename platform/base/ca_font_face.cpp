/*
 * Opens a FreeType face from a path or from bytes, checks it, reads its fixed values and then
 * answers glyph queries. Both ways of opening end in Finish, which must size the page tables
 * before any lookup runs. Glyph indexes, metrics and the reverse map are worked out on first use
 * under the face's mutex and published with release stores, so later reads take no lock. FreeType
 * keeps one glyph slot per face, so after opening, glyphs are loaded and read only under that
 * mutex. Creating and destroying faces take the library's lock instead.
 */
#include "platform/base/ca_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <limits>

#include "platform/base/ca_font_cache.h"
#include "platform/base/ca_log.h"

namespace {

// Names in the name table: UTF-16BE for the Unicode platform and the Windows Unicode and
// symbol encodings; for Macintosh only plain ASCII is taken. Other encodings are skipped:
// the Windows code-page ones (PRC, Big5, ...) pack multi-byte text into 16-bit units, which
// read as UTF-16 gives unrelated characters.
bool DecodeName(const FT_SfntName& name, std::u16string& out) {
    out.clear();
    const bool windows_utf16 =
        name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_SYMBOL_CS || name.encoding_id == TT_MS_ID_UNICODE_CS ||
         name.encoding_id == TT_MS_ID_UCS_4);
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE || windows_utf16) {
        // Pairs are high byte first: 0x5B 0x8B gives U+5B8B. The test on i + 1 keeps the read
        // inside the string, so an odd last byte is dropped.
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
            out.push_back(static_cast<char16_t>((name.string[i] << 8) | name.string[i + 1]));
    } else if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            // The text may already hold the start of the name here; callers must ignore it when
            // the result is false.
            if (name.string[i] >= 0x80) return false;
            out.push_back(static_cast<char16_t>(name.string[i]));
        }
    } else {
        return false;
    }
    // Trailing zero units are cut so that they do not become part of the name. A name of nothing
    // else counts as undecodable, which lets NameFromTable keep looking.
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    return !out.empty();
}

// State handed to the four callbacks below through FreeType's user pointer. The scale turns font
// units into em units: with 1000 units per em, 500 becomes 0.5. The open flag is true once a
// contour has been started.
struct OutlineSink {
    CCA_Path* path;
    double scale;
    bool open = false;
    float X(const FT_Vector* v) const { return static_cast<float>(v->x * scale); }
    float Y(const FT_Vector* v) const { return static_cast<float>(v->y * scale); }
};

// FreeType reports where a contour starts but not where it ends, so each new start closes the
// contour before it, and Outline closes the last one. Returning 0 tells FreeType to go on; any
// other value would stop the walk.
int SinkMoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    if (s->open) s->path->ClosePath();
    s->path->MoveTo(s->X(to), s->Y(to));
    s->open = true;
    return 0;
}
int SinkLineTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->LineTo(s->X(to), s->Y(to));
    return 0;
}
int SinkConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->QuadTo(s->X(control), s->Y(control), s->X(to), s->Y(to));
    return 0;
}
int SinkCubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<OutlineSink*>(user);
    s->path->BezierTo(s->X(c1), s->Y(c1), s->X(c2), s->Y(c2), s->X(to), s->Y(to));
    return 0;
}

// Glyphs are measured and drawn in the face's own units, unhinted and untransformed.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

}  // namespace

// Ids start at 1 and are never reused while the process runs. Relaxed order is enough because only
// uniqueness matters. An open that fails later still uses one up.
CCA_FontFace::CCA_FontFace() {
    static std::atomic<uint64_t> next{1};
    id_ = next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<CCA_FontFace> CCA_FontFace::OpenFile(const std::string& path, int index) {
    auto face = std::shared_ptr<CCA_FontFace>(new CCA_FontFace());
    face->library_ = CCA_FontLibrary::Get();
    face->path_ = path;
    // The high half of a FreeType face index selects variation instances; only plain
    // faces are asked for.
    if (!face->library_ || index < 0 || index > 0xFFFF) {
        CA_LogError("Font %s: cannot open face %d", path.c_str(), index);
        return nullptr;
    }
    FT_Error error;
    {
        std::lock_guard lock(face->library_->Lock());
        error = FT_New_Face(face->library_->Handle(), path.c_str(), index, &face->face_);
    }
    if (error) {
        // With a null handle the destructor skips FT_Done_Face for a face that was never created.
        face->face_ = nullptr;
        CA_LogError("Font %s: not a readable font (FreeType error %d)", path.c_str(), error);
        return nullptr;
    }
    return Finish(std::move(face), path);
}

std::shared_ptr<CCA_FontFace> CCA_FontFace::OpenMemory(std::vector<uint8_t> bytes, int index,
                                                       const std::string& source) {
    auto face = std::shared_ptr<CCA_FontFace>(new CCA_FontFace());
    face->library_ = CCA_FontLibrary::Get();
    // FreeType reads from this buffer for as long as the face is open and makes no copy, so the
    // bytes must belong to the object before the open call and stay unchanged afterwards.
    face->bytes_ = std::move(bytes);
    // The upper size limit protects the cast to FT_Long below, which matters where long has 32
    // bits.
    if (!face->library_ || index < 0 || index > 0xFFFF || face->bytes_.empty() ||
        face->bytes_.size() > static_cast<size_t>(std::numeric_limits<FT_Long>::max())) {
        CA_LogError("Font %s: no font data (%zu bytes, face %d)", source.c_str(),
                    face->bytes_.size(), index);
        return nullptr;
    }
    FT_Error error;
    {
        std::lock_guard lock(face->library_->Lock());
        error = FT_New_Memory_Face(face->library_->Handle(), face->bytes_.data(),
                                   static_cast<FT_Long>(face->bytes_.size()), index, &face->face_);
    }
    if (error) {
        face->face_ = nullptr;
        CA_LogError("Font %s: broken or truncated font data (%zu bytes, FreeType error %d)",
                    source.c_str(), face->bytes_.size(), error);
        return nullptr;
    }
    return Finish(std::move(face), source);
}

// Takes over the opened face and either completes it or refuses it. On a refusal the last
// reference goes with the return, and the destructor closes the FreeType face; the page tables are
// still null then, which the destructor allows for.
std::shared_ptr<CCA_FontFace> CCA_FontFace::Finish(std::shared_ptr<CCA_FontFace> face,
                                                   const std::string& source) {
    face->source_ = source;
    FT_Face f = face->face_;
    // Later code relies on both numbers: units_per_EM is a divisor, and glyph_count_ - 1 would
    // wrap around for a face without glyphs.
    if (!FT_IS_SCALABLE(f) || f->num_glyphs <= 0 || f->units_per_EM == 0) {
        CA_LogError("Font %s: no scalable outlines (%ld glyphs)", source.c_str(), f->num_glyphs);
        return nullptr;
    }
    // A face that opens but cannot give its first glyph is cut off or damaged beyond use.
    if (FT_Load_Glyph(f, 0, kLoadFlags) != 0 &&
        (f->num_glyphs < 2 || FT_Load_Glyph(f, 1, kLoadFlags) != 0)) {
        CA_LogError("Font %s: glyph data is unreadable", source.c_str());
        return nullptr;
    }
    face->index_ = static_cast<int>(f->face_index & 0xFFFF);
    face->face_count_ = static_cast<int>(f->num_faces);
    face->glyph_count_ = static_cast<uint32_t>(f->num_glyphs);
    face->units_per_em_ = f->units_per_EM;
    // Needs units_per_em_ to be set already, since the values pass through ToThousandths.
    face->ReadFaceValues();
    // The tables start with null pages, and pages are allocated when first needed. The added 1
    // covers the page holding the last valid entry: if a page held 256 entries, 300 glyphs would
    // need (299 >> 8) + 1 = 2 pages.
    face->code_pages_ =
        std::make_unique<std::atomic<const uint32_t*>[]>((kMaxCode >> kPageBits) + 1);
    face->metric_pages_ =
        std::make_unique<std::atomic<MetricSlot*>[]>(((face->glyph_count_ - 1) >> kPageBits) + 1);
    return face;
}

// The loops must use the same page counts as Finish. Pages that were never needed are null, which
// delete[] accepts.
CCA_FontFace::~CCA_FontFace() {
    if (code_pages_) {
        for (uint32_t i = 0; i <= (kMaxCode >> kPageBits); ++i)
            delete[] code_pages_[i].load();
    }
    if (metric_pages_) {
        for (uint32_t i = 0; glyph_count_ && i <= ((glyph_count_ - 1) >> kPageBits); ++i)
            delete[] metric_pages_[i].load();
    }
    // Members are destroyed after this body, so the library and, for a memory face, the bytes
    // still exist while FreeType closes the face.
    if (face_) {
        std::lock_guard lock(library_->Lock());
        FT_Done_Face(face_);
    }
}

// Rounds to the nearest integer, halves away from zero. With 2048 units per em, 1024 gives 500 and
// -434 gives -212.
int32_t CCA_FontFace::ToThousandths(long units) const {
    return static_cast<int32_t>(std::lround(static_cast<double>(units) * 1000.0 / units_per_em_));
}

// Runs once from Finish, before another thread can hold the face, so it takes no lock. The map
// selected here stays the active one, and every later FT_Get_Char_Index call depends on it.
void CCA_FontFace::ReadFaceValues() {
    FT_Face f = face_;
    // Pick a Unicode map when there is one (FreeType does), else the symbol map, else the
    // Macintosh Roman map; subset fonts often carry none that maps Unicode text.
    if (f->charmap && f->charmap->encoding == FT_ENCODING_UNICODE) {
        charmap_ = CharMapKind::kUnicode;
    } else if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0) {
        charmap_ = CharMapKind::kUnicode;
    } else if (FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL) == 0) {
        charmap_ = CharMapKind::kSymbol;
    } else if (FT_Select_Charmap(f, FT_ENCODING_APPLE_ROMAN) == 0) {
        charmap_ = CharMapKind::kRoman;
    } else {
        charmap_ = CharMapKind::kNone;
    }
    if (charmap_ != CharMapKind::kNone) {
        FT_UInt glyph = 0;
        FT_Get_First_Char(f, &glyph);
        if (glyph == 0) charmap_ = CharMapKind::kNone;  // a map that maps nothing
    }

    ascent_ = ToThousandths(f->ascender);
    descent_ = ToThousandths(f->descender);
    if (descent_ > 0) descent_ = -descent_;  // a few old fonts store it positive
    bbox_ = CCA_Rect(ToThousandths(f->bbox.xMin), ToThousandths(f->bbox.yMin),
                     ToThousandths(f->bbox.xMax), ToThousandths(f->bbox.yMax));

    // The style flags are the starting point, and a usable OS/2 table refines them. A weight class
    // outside 1 to 1000 is ignored, and the italic and oblique bits can only switch italic on,
    // never off.
    weight_ = (f->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    italic_ = (f->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2))) {
        if (os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            weight_ = os2->usWeightClass;
        if (os2->version != 0xFFFF && (os2->fsSelection & ((1u << 0) | (1u << 9)))) italic_ = true;
    }

    // FreeType's own family name drops what is not ASCII; the name table has it whole.
    std::u16string family = NameFromTable(TT_NAME_ID_FONT_FAMILY, 0x0409);
    // Without a usable name record, FreeType's name is taken with each byte widened to one unit.
    if (family.empty() && f->family_name) {
        for (const char* p = f->family_name; *p; ++p)
            family.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    }
    family_name_ = CCA_WString(std::move(family));
}

// Takes no lock itself: FullName calls it with the mutex held, ReadFaceValues before the face is
// shared. Returns an empty string when no record with this id can be decoded.
std::u16string CCA_FontFace::NameFromTable(uint16_t name_id, uint16_t language_id) const {
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face_);
    // Ranked: the asked language on Windows, English on Windows, any Windows or Unicode
    // name, an ASCII Macintosh name.
    std::u16string best;
    int best_rank = 100;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face_, i, &name) != 0 || name.name_id != name_id) continue;
        int rank;
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == language_id)
            rank = 0;
        else if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == 0x0409)
            rank = 1;
        else if (name.platform_id == TT_PLATFORM_MICROSOFT ||
                 name.platform_id == TT_PLATFORM_APPLE_UNICODE)
            rank = 2;
        else
            rank = 3;
        // Equal ranks keep the earlier record. The rank is lowered only after a successful decode,
        // so an unreadable better match does not displace a readable one: if the asked language
        // exists only in a skipped encoding, the English name stays.
        if (rank >= best_rank) continue;
        std::u16string text;
        if (!DecodeName(name, text)) continue;
        best = std::move(text);
        best_rank = rank;
    }
    return best;
}

// The lock is needed because FreeType may read name strings from the font on demand. Without a
// full name, one is put together from family and style, so "Foo" and "Bold" give "Foo Bold".
CCA_WString CCA_FontFace::FullName(uint16_t language_id) const {
    std::lock_guard lock(mutex_);
    std::u16string best = NameFromTable(TT_NAME_ID_FULL_NAME, language_id);
    if (best.empty() && !family_name_.IsEmpty()) {
        best = family_name_.str();
        if (face_->style_name && *face_->style_name) {
            best += u' ';
            for (const char* p = face_->style_name; *p; ++p)
                best.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        }
    }
    return CCA_WString(std::move(best));
}

// Must run with the mutex held, as GlyphIndex does.
uint32_t CCA_FontFace::LookUpCode(uint32_t code) const {
    switch (charmap_) {
        case CharMapKind::kUnicode:
            return FT_Get_Char_Index(face_, code);
        case CharMapKind::kSymbol: {
            // Symbol fonts keep their glyphs at U+F020..U+F0FF; text may name either form.
            uint32_t g = FT_Get_Char_Index(face_, code);
            // The two retries cover both directions: 0x41 is tried again as 0xF041, and 0xF041 as
            // 0x41.
            if (!g && code < 0x100) g = FT_Get_Char_Index(face_, 0xF000 | code);
            if (!g && (code & 0xFF00) == 0xF000) g = FT_Get_Char_Index(face_, code & 0xFF);
            return g;
        }
        case CharMapKind::kRoman:
            // Macintosh Roman agrees with Unicode only in the ASCII range; a code from 0x80 up
            // would pick the glyph of an unrelated character.
            return code < 0x80 ? FT_Get_Char_Index(face_, code) : 0;
        case CharMapKind::kNone:
            return 0;
    }
    return 0;
}

// Looks the code up in a page of ready answers, filling the whole page on the first request for
// any code in it. Zeros are stored too, so codes the face lacks are not looked up again. The first
// check also keeps the page index within the table.
uint32_t CCA_FontFace::GlyphIndex(uint32_t code) const {
    if (code > kMaxCode || charmap_ == CharMapKind::kNone) return 0;
    std::atomic<const uint32_t*>& slot = code_pages_[code >> kPageBits];
    const uint32_t* page = slot.load(std::memory_order_acquire);
    if (!page) {
        std::lock_guard lock(mutex_);
        // Another thread may have filled the page while this one waited for the lock.
        page = slot.load(std::memory_order_relaxed);
        if (!page) {
            auto* fresh = new uint32_t[kPageSize];
            const uint32_t first = code & ~(kPageSize - 1);
            for (uint32_t i = 0; i < kPageSize; ++i)
                fresh[i] = LookUpCode(first + i);
            // Stored only after the whole page is filled. The release pairs with the acquire load
            // above, so a reader that sees the pointer also sees the entries.
            slot.store(fresh, std::memory_order_release);
            page = fresh;
        }
    }
    return page[code & (kPageSize - 1)];
}

// Must run with the mutex held, because it reads the face's shared glyph slot. A glyph that fails
// to load keeps the zeros set first; Metrics marks it ready all the same, so it is not tried
// again.
void CCA_FontFace::MeasureGlyph(uint32_t glyph, CA_GlyphMetrics& m) const {
    m = CA_GlyphMetrics();
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0) {
        // The flag is shared with Outline, so a face logs one such warning however many of its
        // glyphs are bad.
        if (!warned_bad_glyph_.exchange(true))
            CA_LogWarning("Font %s: glyph %u cannot be loaded; it measures as empty",
                          source_.c_str(), glyph);
        return;
    }
    const FT_GlyphSlot slot = face_->glyph;
    m.advance = ToThousandths(slot->metrics.horiAdvance);
    m.vertical_advance = ToThousandths(slot->metrics.vertAdvance);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_BBox box;
        if (FT_Outline_Get_BBox(&slot->outline, &box) == 0) {
            // Edges are rounded outwards so that the box never cuts into the outline. With 2048
            // units per em, xMin 101 is 49.3 and becomes 49, while xMax 1101 is 537.6 and becomes
            // 538.
            const double k = 1000.0 / units_per_em_;
            m.bbox = CCA_Rect(static_cast<int32_t>(std::floor(box.xMin * k)),
                              static_cast<int32_t>(std::floor(box.yMin * k)),
                              static_cast<int32_t>(std::ceil(box.xMax * k)),
                              static_cast<int32_t>(std::ceil(box.yMax * k)));
        }
    }
}

// Gives null for an index outside the face. Otherwise the pointer stays valid as long as the face
// does: a slot is not written again once ready, and pages are freed only by the destructor.
const CA_GlyphMetrics* CCA_FontFace::Metrics(uint32_t glyph) const {
    if (glyph >= glyph_count_) return nullptr;
    std::atomic<MetricSlot*>& page_slot = metric_pages_[glyph >> kPageBits];
    MetricSlot* page = page_slot.load(std::memory_order_acquire);
    if (page) {
        MetricSlot& s = page[glyph & (kPageSize - 1)];
        if (s.ready.load(std::memory_order_acquire)) return &s.metrics;
    }
    std::lock_guard lock(mutex_);
    page = page_slot.load(std::memory_order_relaxed);
    if (!page) {
        page = new MetricSlot[kPageSize];
        // Unlike a code page, this page is published before its slots are filled, since glyphs are
        // measured one at a time. Readers must therefore check a slot's own ready flag before
        // using its metrics.
        page_slot.store(page, std::memory_order_release);
    }
    MetricSlot& s = page[glyph & (kPageSize - 1)];
    if (!s.ready.load(std::memory_order_relaxed)) {
        MeasureGlyph(glyph, s.metrics);
        s.ready.store(true, std::memory_order_release);
    }
    return &s.metrics;
}

// The first call walks the whole character map to build the reverse table; later calls read it
// without a lock, as it no longer changes. Returns 0 when no code is known.
uint32_t CCA_FontFace::CodeOfGlyph(uint32_t glyph) const {
    if (glyph >= glyph_count_ || charmap_ != CharMapKind::kUnicode) return 0;
    if (!reverse_ready_.load(std::memory_order_acquire)) {
        std::lock_guard lock(mutex_);
        if (!reverse_ready_.load(std::memory_order_relaxed)) {
            reverse_map_.assign(glyph_count_, 0);
            FT_UInt g = 0;
            for (FT_ULong code = FT_Get_First_Char(face_, &g); g != 0;
                 code = FT_Get_Next_Char(face_, code, &g)) {
                // FreeType walks the codes in ascending order and the first one stays, so a glyph
                // shared by U+0020 and U+00A0 reports U+0020.
                if (g < glyph_count_ && reverse_map_[g] == 0 && code <= kMaxCode)
                    reverse_map_[g] = static_cast<uint32_t>(code);
            }
            reverse_ready_.store(true, std::memory_order_release);
        }
    }
    return reverse_map_[glyph];
}

// Outlines are not cached: each call loads the glyph again. The lock is held to the end because
// emboldening changes the outline inside the shared slot, and the walk then reads it from there.
// The next load replaces it, so measured metrics are not affected.
bool CCA_FontFace::Outline(uint32_t glyph, float embolden_em, CCA_Path& out) const {
    out.Clear();
    if (glyph >= glyph_count_) return false;
    std::lock_guard lock(mutex_);
    if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0) {
        if (!warned_bad_glyph_.exchange(true))
            CA_LogWarning("Font %s: glyph %u cannot be loaded; it has no outline", source_.c_str(),
                          glyph);
        return false;
    }
    const FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (slot->outline.n_points == 0) return true;
    if (embolden_em > 0) {
        // The strength is converted from em to font units: 0.02 em at 2048 units per em gives 41.
        // One that rounds to 0 leaves the outline as it is.
        const auto strength = static_cast<FT_Pos>(std::lround(embolden_em * units_per_em_));
        if (strength > 0) FT_Outline_Embolden(&slot->outline, strength);
    }
    OutlineSink sink{&out, 1.0 / units_per_em_};
    FT_Outline_Funcs funcs{};
    funcs.move_to = SinkMoveTo;
    funcs.line_to = SinkLineTo;
    funcs.conic_to = SinkConicTo;
    funcs.cubic_to = SinkCubicTo;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) {
        // A walk that stops midway may have added contours already, so the partial path is
        // dropped.
        out.Clear();
        return false;
    }
    if (sink.open) out.ClosePath();
    return true;
}
