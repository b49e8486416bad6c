// The menu keyboard character table (the glyphs the menus draw for keyboard keys): empty before
// the main code runs; the menu data fills it by key code. A full table refuses a new row.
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
    void Clear() { m_count = 0; }

private:
    GDSMenuKbGaijiRow m_rows[kCapacity]{};
    uint32_t m_count = 0;
};

GDSMenuKbGaijiConfig& GetMenuKbGaijiConfig();

}  // namespace vesk
