// The sample font's glyph sheet, drawn from a TrueType font through FreeType: every requested
// character of the main and the ruby glyph set rendered into one RGBA sheet, with the glyph
// records (packed UTF-8 code, cell, width, bearing, advance, page) and set metrics the font
// resource reads, and writers of its glyph file (text form) and texture pack.
//
// The text layout maps a glyph quad of w x h pixels onto the texels from 2 left of the cell to 2
// right of it and from 1 above to 1 below (room for the edge). Each cell is therefore stored
// stretched over that band, so the quad shows the glyph at its own proportions; the bands of two
// cells never touch. Codes are sorted as unsigned packed codes, so the printable ASCII range,
// requested first and whole, is found by direct index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::fontsheet {

struct SheetGlyph {
    uint32_t code = 0;  // UTF-8 bytes as one big-endian integer
    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t width = 0;
    uint8_t bearing = 0;
    int8_t advance = 0;
    uint8_t page = 0;  // the colour channel the coverage is in (every channel holds it here)
};

struct SheetGlyphSet {
    int32_t baseSize = 0;  // pixel size the glyphs were drawn at
    int32_t lineHeight = 0;  // cell height
    int32_t ascent = 0;  // baseline below the cell top
    std::vector<SheetGlyph> glyphs;  // by code
};

struct FontSheet {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4, every channel the glyph coverage
    SheetGlyphSet sets[2];  // main, ruby
};

struct FontSheetRequest {
    std::string fontPath;
    uint32_t mainSize = 32;
    uint32_t rubySize = 16;
    std::vector<uint32_t> mainCharacters;  // Unicode code points
    std::vector<uint32_t> rubyCharacters;
    uint32_t sheetWidth = 512;
};

// The packed code of a code point (below 0x110000): its UTF-8 bytes read as one big-endian
// integer (U+00E9, bytes C3 A9, gives 0xC3A9; ASCII keeps its value). 0 for a surrogate or a
// value out of range.
uint32_t PackUtf8(uint32_t codePoint);

// Printable ASCII, then Latin-1's printable half and the punctuation and signs text commonly
// carries (dashes, curly quotes, ellipsis, bullet, euro, trade mark).
std::vector<uint32_t> DefaultMainCharacters();
// Printable ASCII.
std::vector<uint32_t> DefaultRubyCharacters();

// Draws the sheet. False with a message when the font does not open, a character is not in it
// (each missing one is named), a set is empty, or the sheet would be taller than 4096 texels.
bool MakeFontSheet(const FontSheetRequest& request, FontSheet* out, std::string* error);

// The glyph file in the configuration text form: one INF and the CHR records of each set.
std::string WriteGlyphFileText(const FontSheet& sheet);

// A texture pack holding the sheet as one RGBA8 image named `textureName`.
std::vector<uint8_t> WriteFontTexturePack(const FontSheet& sheet, const std::string& textureName);

}  // namespace varo::fontsheet
