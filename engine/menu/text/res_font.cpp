// CResFont: glyph sets from the glyph file ("INF", "CHR", "KERNINF", "KERN", "END"), each record
// bounded by what its set declared, and the glyph lookup.
#include "engine/menu/text/res_font.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_file_tags.h"
#include "engine/render/res_texture.h"

namespace varo {

namespace res_font_detail {

// No glyph file declares more than this many glyphs or pairs per set.
constexpr int32_t kResFontMaxEntries = 0x100000;
// A set keeps its declared sizes in bytes; these turn them back into record counts.
constexpr int32_t kFontGlyphBytes = sizeof(FontGlyph);
constexpr int32_t kFontKerningBytes = sizeof(FontKerning);

// The flag is checked before the cast because the context's object is an untyped pointer; only
// SetupFontResource's flag marks it as a CResFont.
CResFont* FontOf(CParamCursor& cursor) {
    CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kResFontLoadFlag) return nullptr;
    return static_cast<CResFont*>(context->object);
}

// Takes the record's first value as the set index, so each reader goes on from the second value.
// An index other than 0 or 1 gives null, and the reader then ignores the record.
FontGlyphSet* SetOf(CParamCursor& cursor, CResFont** outFont) {
    CResFont* font = FontOf(cursor);
    if (font == nullptr || !cursor.HasValue()) return nullptr;
    *outFont = font;
    return font->GetGlyphSetForLoad(cursor.GetInt());
}

// The allocator id carries two things: kResNotOwnedBit, which means the block must not be freed
// here, and the area id in the bits kept by the mask.
void FreeFontArray(void* block, uint8_t allocatorId) {
    if (block != nullptr && (allocatorId & kResNotOwnedBit) == 0)
        FreeToAllocator(block, allocatorId & kAreaIdMask);
}

// A zero-filled array of `count` (above 0) glyphs or kerning pairs.
template <class T>
T* AllocFontArray(int32_t count, uint8_t allocatorId) {
    // The count is widened to 64 bits before the multiplication, so the byte size cannot overflow.
    // The result can be null, which the INF and KERNINF readers check.
    return static_cast<T*>(
        AllocateZeroedFromAllocator(uint64_t(count) * sizeof(T), allocatorId & kAreaIdMask, {16, 0}));
}

}  // namespace res_font_detail

bool CResFont::SetupFontResource(uint8_t allocatorId, const void* data, uint32_t size, CResTexture* texture) {
    // Must come before m_tableAllocator changes, since the old arrays have to go back to the
    // allocator they came from.
    ReleaseTables();
    m_tableAllocator = allocatorId;
    m_allocatorId = allocatorId;
    std::atomic_ref<uint32_t>(m_missingGlyphs).store(0, std::memory_order_relaxed);
    for (FontGlyphSet& set : m_sets) {
        // Each set takes its own reference, so one font holds two on the same texture;
        // ReleaseTables drops them set by set.
        set.texture = texture;
        if (texture != nullptr) texture->AddRef();
    }
    if (data != nullptr && size != 0) {
        // The tag readers are free functions and reach this font only through the context: FontOf
        // checks the flag and SetOf picks the set.
        CfgLoadContext context{this, allocatorId, {}, kResFontLoadFlag};
        LoadTagTableImage(GetFontTagTable(), data, size, &context);
        // Lookups bisect, so a file whose CHR records are out of order is put in order here
        // instead of leaving glyphs that would never be found.
        for (FontGlyphSet& set : m_sets) {
            if (set.glyphs == nullptr || set.glyphCount < 2) continue;
            FontGlyph* const begin = set.glyphs;
            FontGlyph* const end = set.glyphs + set.glyphCount;
            const auto byCode = [](const FontGlyph& a, const FontGlyph& b) { return a.code < b.code; };
            // The stable sort keeps glyphs with equal codes in file order.
            if (!std::is_sorted(begin, end, byCode)) std::stable_sort(begin, end, byCode);
        }
        // For a font with glyphs in both sets these fixed values win: the headerFloat that INF
        // stored is replaced by 32.
        if (IsValid()) {
            for (FontGlyphSet& set : m_sets) {
                set.header0 = 256;
                set.header1 = 0;
                std::memset(set.headerBytes, 0, sizeof set.headerBytes);
                set.headerFloat = 32.0f;
            }
        }
    }
    return true;
}

void CResFont::ReleaseTables() {
    for (FontGlyphSet& set : m_sets) {
        res_font_detail::FreeFontArray(set.glyphs, m_tableAllocator);
        res_font_detail::FreeFontArray(set.kerning, m_tableAllocator);
        if (set.texture != nullptr) set.texture->DecRef();
        // Clearing the set nulls its pointers, so a second call, such as the destructor after
        // Release, frees nothing again and drops no further reference.
        set = FontGlyphSet{};
    }
}

bool CResFont::IsValid() const {
    // Counts the glyphs stored, not those declared: a set with an INF but no accepted CHR record
    // leaves the font invalid.
    return m_sets[0].glyphCount > 0 && m_sets[1].glyphCount > 0;
}

uint32_t CResFont::GetMemorySize() const {
    uint32_t bytes = 144;
    for (const FontGlyphSet& set : m_sets) {
        // These are the declared sizes, which is what was allocated, even if fewer records were
        // stored.
        bytes += static_cast<uint32_t>(set.glyphBytes) + static_cast<uint32_t>(set.kerningBytes);
    }
    return bytes;
}

// A return of 0 is ambiguous: it is the index of the first glyph and also the answer for an absent
// code. An empty set returns 0 as well, without counting a miss, so callers must check that the
// set has glyphs before using the index.
int32_t CResFont::FindGlyph(int32_t setIndex, uint32_t code) const {
    const FontGlyphSet& set = GetGlyphSet(setIndex);
    const int32_t count = set.glyphCount;
    if (set.glyphs == nullptr || count <= 0) return 0;
    // In a set that runs without gaps from code 32, code 65 sits at index 33. The entry's own code
    // is compared because a gap earlier in the set shifts the later glyphs; such codes fall
    // through to the bisection, which needs the ascending order set up after loading.
    if (code >= 32 && code < static_cast<uint32_t>(count) + 32 && set.glyphs[code - 32].code == code)
        return static_cast<int32_t>(code - 32);
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        const int32_t probe = low + (high - low) / 2;
        const uint32_t probeCode = set.glyphs[probe].code;
        if (probeCode == code) return probe;
        if (probeCode < code) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    // Drawing threads may get here at the same time through a const font, hence the mutable
    // counters and atomic access. The two updates are separate, so a reader may see a new count
    // with an older code.
    std::atomic_ref<uint32_t>(m_missingGlyphs).fetch_add(1, std::memory_order_relaxed);
    std::atomic_ref<uint32_t>(m_lastMissingCode).store(code, std::memory_order_relaxed);
    return 0;
}

uint32_t CResFont::GetMissingGlyphCount() const {
    return std::atomic_ref<uint32_t>(m_missingGlyphs).load(std::memory_order_relaxed);
}

uint32_t CResFont::GetLastMissingGlyphCode() const {
    return std::atomic_ref<uint32_t>(m_lastMissingCode).load(std::memory_order_relaxed);
}

int32_t ReadFont_INF(CParamCursor& cursor) {
    using namespace res_font_detail;
    CResFont* font = nullptr;
    FontGlyphSet* set = SetOf(cursor, &font);
    if (set == nullptr) return 0;
    const int32_t baseSize = cursor.GetInt();
    const int32_t lineHeight = cursor.GetInt();
    const int32_t thirdMetric = cursor.GetInt();
    const int32_t glyphCount = cursor.GetInt();
    // The readers take values by position, so the two unused ones must be skipped to reach the
    // header value.
    cursor.Skip(2);
    const uint32_t header = static_cast<uint32_t>(cursor.GetInt());
    // Tested before anything is freed, so a bad count leaves the set's earlier glyphs and metrics
    // as they were.
    if (glyphCount < 0 || glyphCount > kResFontMaxEntries) {
        ReportBadEntry(cursor, "glyph count %d outside 0..%d", glyphCount, kResFontMaxEntries);
        return 0;
    }
    // A second INF for a set replaces its glyphs; the earlier array is freed, not leaked.
    FreeFontArray(set->glyphs, font->GetTableAllocatorId());
    set->glyphs =
        glyphCount > 0 ? AllocFontArray<FontGlyph>(glyphCount, font->GetTableAllocatorId()) : nullptr;
    set->baseSize = baseSize;
    set->lineHeight = lineHeight;
    set->thirdMetric = thirdMetric;
    // glyphCount starts at 0 and grows with each CHR record, while glyphBytes keeps the capacity:
    // 100 declared glyphs give 1200 bytes. When the allocation fails the capacity is 0 too.
    set->glyphCount = 0;
    set->glyphBytes = set->glyphs != nullptr ? glyphCount * kFontGlyphBytes : 0;
    set->headerFloat = static_cast<float>(header);
    return set->glyphs != nullptr ? 1 : 0;
}

int32_t ReadFont_CHR(CParamCursor& cursor) {
    using namespace res_font_detail;
    CResFont* font = nullptr;
    FontGlyphSet* set = SetOf(cursor, &font);
    if (set == nullptr) return 0;
    cursor.Skip(1);
    FontGlyph glyph{};
    glyph.code = static_cast<uint32_t>(cursor.GetInt());
    glyph.x = static_cast<uint16_t>(cursor.GetInt());
    // The casts keep only the low bits of a value too large for its field. The advance is the one
    // signed metric, so it can be negative.
    glyph.y = static_cast<uint16_t>(cursor.GetInt());
    glyph.width = static_cast<uint8_t>(cursor.GetInt());
    glyph.bearing = static_cast<uint8_t>(cursor.GetInt());
    glyph.advance = static_cast<int8_t>(cursor.GetInt());
    glyph.page = static_cast<uint8_t>(cursor.GetInt());
    // A code of 0, a set without INF, or more glyphs than INF declared add nothing.
    if (glyph.code == 0 || set->glyphs == nullptr) return 0;
    // The capacity comes back from the bytes: 1200 / 12 allows 100 glyphs, and the 101st is
    // reported and dropped.
    if (set->glyphCount >= set->glyphBytes / kFontGlyphBytes) {
        ReportBadEntry(cursor, "a glyph past the %d the set's INF declared", set->glyphBytes / kFontGlyphBytes);
        return 0;
    }
    set->glyphs[set->glyphCount++] = glyph;
    return 1;
}

int32_t ReadFont_KERNINF(CParamCursor& cursor) {
    using namespace res_font_detail;
    CResFont* font = nullptr;
    FontGlyphSet* set = SetOf(cursor, &font);
    if (set == nullptr) return 0;
    const int32_t pairs = cursor.GetInt();
    // Unlike INF, this drops the old pairs before checking the new count, so a bad or zero count
    // leaves the set without kerning. Pointer, bytes and count are cleared together, so that KERN
    // never sees a capacity without an array.
    FreeFontArray(set->kerning, font->GetTableAllocatorId());
    set->kerning = nullptr;
    set->kerningBytes = 0;
    set->kerningCount = 0;
    if (pairs < 0 || pairs > kResFontMaxEntries) {
        ReportBadEntry(cursor, "kerning pair count %d outside 0..%d", pairs, kResFontMaxEntries);
        return 0;
    }
    if (pairs == 0) return 0;
    set->kerning = AllocFontArray<FontKerning>(pairs, font->GetTableAllocatorId());
    if (set->kerning == nullptr) return 0;
    set->kerningBytes = pairs * kFontKerningBytes;
    return 1;
}

int32_t ReadFont_KERN(CParamCursor& cursor) {
    using namespace res_font_detail;
    CResFont* font = nullptr;
    FontGlyphSet* set = SetOf(cursor, &font);
    if (set == nullptr) return 0;
    FontKerning pair{};
    pair.first = static_cast<uint32_t>(cursor.GetInt());
    pair.second = static_cast<uint32_t>(cursor.GetInt());
    pair.amount = cursor.GetInt();
    // KERN records before a KERNINF, or after one that allocated nothing, are ignored without a
    // report.
    if (set->kerning == nullptr) return 0;
    if (set->kerningCount >= set->kerningBytes / kFontKerningBytes) {
        ReportBadEntry(cursor, "a kerning pair past the %d KERNINF declared", set->kerningBytes / kFontKerningBytes);
        return 0;
    }
    // Pairs stay in file order; unlike the glyphs, they are not sorted after loading.
    set->kerning[set->kerningCount++] = pair;
    return 1;
}

uint32_t CountMissingGlyphLookups(uint32_t* lastCode) {
    uint32_t missing = 0;
    TResList<CResFont>* fonts = TResListRegistry<CResFont>::GetCurrentList();
    if (fonts == nullptr) return 0;
    const ListNode* links = fonts->GetLinks();
    // The used slots form a linked list by index, and an index at or past the capacity ends the
    // walk.
    for (uint16_t slot = fonts->GetUsedHead(); slot < fonts->GetCapacity(); slot = links[slot].next) {
        const CResFont* font = fonts->GetElementAt(slot);
        // Overwritten by each font that has misses, so the caller gets the code from the last such
        // font in list order, not necessarily the most recent miss.
        if (font->GetMissingGlyphCount() != 0 && lastCode != nullptr) *lastCode = font->GetLastMissingGlyphCode();
        missing += font->GetMissingGlyphCount();
    }
    return missing;
}

// Nothing is left to finish here: sorting and the header values wait until SetupFontResource has
// the whole file read.
int32_t ReadFont_END(CParamCursor&) {
    return 1;
}

}  // namespace varo
