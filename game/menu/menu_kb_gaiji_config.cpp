// The menu keyboard character table and its static instance.
#include "game/menu/menu_kb_gaiji_config.h"

namespace vesk {
namespace menu_kb_gaiji_detail {
// Keeps the menus' keyboard glyph data in one shared instance with two independent parts. Set and
// Find work on rows keyed by key code, while GetLayoutGlyphIndex and GetGaijiString read borrowed
// lists, the first giving the index the second takes.
constinit GDSMenuKbGaijiConfig g_menuKbGaijiConfig;
}  // namespace menu_kb_gaiji_detail

bool GDSMenuKbGaijiConfig::Set(uint32_t keyCode, uint32_t glyphNameHash) {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_rows[i].keyCode == keyCode) {
            m_rows[i].glyphNameHash = glyphNameHash;
            return true;
        }
    }
    // Checked after the scan, so a full table still accepts a new glyph for a key it already
    // holds.
    if (m_count >= kCapacity) return false;
    m_rows[m_count++] = GDSMenuKbGaijiRow{keyCode, glyphNameHash};
    return true;
}

uint32_t GDSMenuKbGaijiConfig::Find(uint32_t keyCode) const {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_rows[i].keyCode == keyCode) return m_rows[i].glyphNameHash;
    }
    return 0;
}

uint8_t GDSMenuKbGaijiConfig::GetLayoutGlyphIndex(int32_t row, int32_t column) const {
    if (m_pLayoutRows == nullptr || row < 0 || static_cast<uint32_t>(row) >= m_layoutRowCount) return 0;
    if (column < 0 || column >= static_cast<int32_t>(kLayoutColumns)) return 0;
    return m_pLayoutRows[row][column];
}

const char* GDSMenuKbGaijiConfig::GetGaijiString(uint8_t index) const {
    // Index 0 is an ordinary entry, so a key outside the layout gets the list's first string.
    if (m_pGlyphs == nullptr || index >= m_glyphCount || m_pGlyphs[index] == nullptr) return "";
    return m_pGlyphs[index];
}

GDSMenuKbGaijiConfig& GetMenuKbGaijiConfig() {
    return menu_kb_gaiji_detail::g_menuKbGaijiConfig;
}

}  // namespace vesk
