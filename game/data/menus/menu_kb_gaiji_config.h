// The menu keyboard glyph table: one process-wide table that the start-up loads in place from
// "common/res/menu/menu_kb_gaiji_config.cfg.bin" (binary or text form) before the game data, in
// the memory area of the game-data container. Its lists are the inline glyph strings
// ("KB_GAIJI_CFG") and the keyboard layout rows ("KB_LAYOUT_CFG", seven glyph positions each): the
// glyph of a key is found by row and column; rows, columns and positions outside them give glyph
// position 0 or "". The menu data may also bind glyph names to key codes (a full set of rows
// refuses a new one). The teardown forgets both.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

struct GDSMenuKbGaijiRow {
    uint32_t keyCode = 0;
    uint32_t glyphNameHash = 0;
};

// "KB_GAIJI_CFG": one glyph string, kept in the table's memory.
struct KbGaijiRecord {
    const char* name;
};

// "KB_LAYOUT_CFG": one keyboard row of glyph positions.
struct KbLayoutRow {
    uint8_t glyphs[7];
};

class GDSMenuKbGaijiConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMenuKbGaijiConfig";
    static constexpr uint32_t kCapacity = 256;
    static constexpr uint32_t kLayoutColumns = 7;
    // The memory area of the game-data container, which the table always loads into.
    static constexpr uint8_t kAllocatorId = 7;

    GDSMenuKbGaijiConfig() = default;
    ~GDSMenuKbGaijiConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_gaiji.Clear();
        m_layouts.Clear();
    }
    uint32_t GetCount() const { return m_count; }
    // Adds or replaces the row of keyCode; false when the table is full.
    bool Set(uint32_t keyCode, uint32_t glyphNameHash);
    // The glyph of keyCode, or 0.
    uint32_t Find(uint32_t keyCode) const;
    // Forgets the key-code rows and releases what a load took.
    void Clear() {
        m_count = 0;
        Release();
        ClearLists();
    }

    // The glyph position at the column of a layout row; 0 for a row or column outside the layout.
    uint8_t GetLayoutGlyphIndex(int32_t row, int32_t column) const;
    // The glyph string at a position; "" past the glyph list.
    const char* GetGaijiString(uint8_t index) const;
    const char* GetKeyGlyph(int32_t row, int32_t column) const {
        return GetGaijiString(GetLayoutGlyphIndex(row, column));
    }

    varo::TRecordList<KbGaijiRecord> m_gaiji;
    varo::TRecordList<KbLayoutRow> m_layouts;

private:
    GDSMenuKbGaijiRow m_rows[kCapacity]{};
    uint32_t m_count = 0;
};

// The process-wide table (made on first use, never destroyed: its memory goes back at teardown).
GDSMenuKbGaijiConfig& GetMenuKbGaijiConfig();

// Loads `table` in place from the file's image (binary or text form) into area kAllocatorId.
// False for no data, a table already loaded, or a walk that failed; the table is then not ready
// unless the walk took memory.
bool LoadMenuKbGaijiConfig(GDSMenuKbGaijiConfig* table, const void* data, uint32_t size);
// The start-up's load of the process-wide table from the file's bytes.
bool LoadMenuKbGaijiConfigFile(const void* data, uint32_t size);

int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG(varo::CParamCursor& cursor);
int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG(varo::CParamCursor& cursor);
int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
