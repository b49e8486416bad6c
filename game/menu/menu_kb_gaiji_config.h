// The menu keyboard character table (the glyphs the menus draw for keyboard keys): empty before
// the main code runs; the menu data fills it by key code. A full table refuses a new row. Its
// file's lists (KB_LAYOUT_CFG rows of seven glyph indices, KB_GAIJI_CFG glyph strings) give the
// glyph of a key by row and column; rows, columns and indices outside them give index 0 or "".
#pragma once

#include <cstdint>

namespace vesk {

struct GDSMenuKbGaijiRow {
    uint32_t keyCode = 0;
    uint32_t glyphNameHash = 0;
};

class GDSMenuKbGaijiConfig {
public:
    static constexpr uint32_t kCapacity = 256;

    constexpr GDSMenuKbGaijiConfig() = default;
    uint32_t GetCount() const { return m_count; }
    // Adds or replaces the row of keyCode; false when the table is full.
    bool Set(uint32_t keyCode, uint32_t glyphNameHash);
    // The glyph of keyCode, or 0.
    uint32_t Find(uint32_t keyCode) const;
    void Clear() {
        m_count = 0;
        SetGlyphLists(nullptr, 0, nullptr, 0);
    }

    // The file's lists, kept as given (they live as long as the table's data).
    static constexpr uint32_t kLayoutColumns = 7;
    void SetGlyphLists(const uint8_t (*layoutRows)[kLayoutColumns], uint32_t rowCount, const char* const* glyphs,
                       uint32_t glyphCount) {
        m_pLayoutRows = layoutRows;
        m_layoutRowCount = layoutRows != nullptr ? rowCount : 0;
        m_pGlyphs = glyphs;
        m_glyphCount = glyphs != nullptr ? glyphCount : 0;
    }
    // The glyph index at the column of a layout row; 0 for a row or column outside the layout.
    uint8_t GetLayoutGlyphIndex(int32_t row, int32_t column) const;
    // The glyph string of an index; "" past the glyph list.
    const char* GetGaijiString(uint8_t index) const;
    const char* GetKeyGlyph(int32_t row, int32_t column) const {
        return GetGaijiString(GetLayoutGlyphIndex(row, column));
    }

private:
    const uint8_t (*m_pLayoutRows)[kLayoutColumns] = nullptr;
    uint32_t m_layoutRowCount = 0;
    const char* const* m_pGlyphs = nullptr;
    uint32_t m_glyphCount = 0;
    GDSMenuKbGaijiRow m_rows[kCapacity]{};
    uint32_t m_count = 0;
};

GDSMenuKbGaijiConfig& GetMenuKbGaijiConfig();

}  // namespace vesk
