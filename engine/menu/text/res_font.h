// The menu engine's resource kinds: fonts and menu data. A font (CResFont) holds a main and a ruby
// glyph set built from its glyph file, both drawn from one texture pack it keeps a reference on.
// Every glyph and kerning record is written only inside the arrays its set declared, so a glyph
// file that breaks its own counts loses the extra records, never memory. Menu data is still its
// file bytes as loaded.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"
#include "engine/file/res_raw_data.h"

namespace varo {

class CResTexture;

struct FontGlyph {
    uint32_t code;  // UTF-8 bytes read as one big-endian integer
    uint16_t x;
    uint16_t y;
    uint8_t width;
    uint8_t bearing;
    int8_t advance;
    uint8_t page;
};
static_assert(sizeof(FontGlyph) == 12);

struct FontKerning {
    uint32_t first;
    uint32_t second;
    int32_t amount;
};
static_assert(sizeof(FontKerning) == 12);

struct FontGlyphSet {
    uint16_t header0;
    uint16_t header1;
    uint8_t headerBytes[8];
    float headerFloat;
    CResTexture* texture;
    FontGlyph* glyphs;
    int32_t baseSize;
    int32_t lineHeight;
    int32_t thirdMetric;
    int32_t glyphCount;  // entries stored
    int32_t glyphBytes;  // declared glyph count x 12
    FontKerning* kerning;
    int32_t kerningBytes;  // declared pair count x 12
    int32_t kerningCount;  // pairs stored
};

// The loader context flag the glyph file readers require (the context's object is the font).
inline constexpr uint32_t kResFontLoadFlag = 0x464F4E54u;

class CResFont : public CResBase {
public:
    explicit CResFont(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResFont() override { ReleaseTables(); }

    // Frees both sets, clears them, keeps the allocator for their arrays and takes a reference on
    // the texture pack (either may be null); then, with file data, reads the glyph file (either
    // form) and, when the result is valid, sets both sets' header values. Always true.
    bool SetupFontResource(uint8_t allocatorId, const void* data, uint32_t size, CResTexture* texture);
    // Frees both glyph sets and drops the texture reference. Safe twice.
    void ReleaseTables();
    // Both sets hold at least one glyph.
    bool IsValid() const;
    uint32_t GetMemorySize() const;
    // The entry index of a code: direct for dense codes from 32, else by bisection; 0 when absent.
    int32_t FindGlyph(int32_t set, uint32_t code) const;
    // Lookups of a code its set lacks since the glyph file was read (text that draws and measures
    // with the first glyph instead), and the last such code: a text the font cannot show is seen
    // where it is laid out. Counted from any drawing thread.
    uint32_t GetMissingGlyphCount() const;
    uint32_t GetLastMissingGlyphCode() const;
    bool HasRubySet() const { return m_sets[1].glyphBytes != 0; }

    const FontGlyphSet& GetGlyphSet(int32_t set) const { return m_sets[set == 1 ? 1 : 0]; }
    FontGlyphSet* GetGlyphSetForLoad(int32_t set) { return set == 0 || set == 1 ? &m_sets[set] : nullptr; }
    uint8_t GetTableAllocatorId() const { return m_tableAllocator; }

    // CResBase.
    void Release() override { ReleaseTables(); }
    bool IsLoaded() const override { return IsValid(); }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return GetMemorySize(); }

private:
    FontGlyphSet m_sets[2] = {};
    uint8_t m_tableAllocator = 0;
    mutable uint32_t m_missingGlyphs = 0;  // through std::atomic_ref
    mutable uint32_t m_lastMissingCode = 0;
};

// Lookups of characters their font lacks, summed over the loaded fonts since their glyph files
// were read; `lastCode` (when given and the sum is not 0) gets the last such character.
uint32_t CountMissingGlyphLookups(uint32_t* lastCode = nullptr);

// The readers of the glyph file's tag table.
int32_t ReadFont_INF(CParamCursor& cursor);
int32_t ReadFont_CHR(CParamCursor& cursor);
int32_t ReadFont_KERNINF(CParamCursor& cursor);
int32_t ReadFont_KERN(CParamCursor& cursor);
int32_t ReadFont_END(CParamCursor& cursor);

}  // namespace varo
