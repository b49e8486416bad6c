#pragma once
// What the system font's draw routine laid out most recently: the text and the first glyph quads
// of each of the last few records drawn (a small ring kept by the font's draw observer).

#include <cstdint>

#include "engine/menu/text/system_font.h"

namespace test {

struct FontDrawSnapshot {
    static constexpr uint32_t kQuadCapacity = 64;
    char text[256];
    // The record's pen origin: its screen position, or for a world-placed text its matrix's
    // translation.
    float originX, originY;
    uint32_t lines;
    uint32_t quadCount;
    varo::FontGlyphQuad quads[kQuadCapacity];
    uint32_t iconCount;
    uint32_t tagCalls;
    uint32_t serial;  // grows with every draw; 0 = an empty slot
};

// Empties the ring and starts watching the font's draws (call before the draws to look at).
void ClearFontDrawSnapshots();
// The most recent draw whose text starts with `prefix` (null: any); false when none is kept.
bool FindFontDrawSnapshot(const char* prefix, FontDrawSnapshot* out);

}  // namespace test
