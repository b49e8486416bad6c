// Font styles: the text draw setting of each style and the reader of the font style file
// ("common/font/font_style/<LG>/font_style.cfg.bin"). The MAIN list decides which styles are kept
// (an exclusion mask drops entries whose flags hold all its bits); every other list has one entry
// per MAIN entry in the same order and fills the kept records in place. Every write is bounded by
// the declared counts, so a file whose lists disagree never writes past the work arrays.
// One file is read at a time (one work state); main thread only.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace varo {

// One text block (main or ruby). A colour packs four byte values, the first in the top byte.
struct TextBlockSetting {
    uint16_t sizeX;
    uint16_t sizeY;
    uint32_t colour;
    uint32_t futiColour;
    uint16_t futiWidth;
    float futiOffsetX;
    float futiOffsetY;
};

struct TextDrawSetting {
    TextBlockSetting main;
    TextBlockSetting ruby;
    uint16_t gaijiSizeX;
    uint16_t gaijiSizeY;
    uint32_t reserved0[4];
    uint32_t rubyValue;
    uint16_t lineValue1;
    uint16_t lineValue2;
    uint32_t codeBits;  // alignment: bits 0-3 horizontal (0 left, 1 centre, 2 right), 4-7 vertical
    uint32_t codeValue;  // encoding: 0 UTF-8, any other Shift-JIS
    uint8_t screenAlign;  // SCREEN_ALIGN code
    uint32_t screenStretch;  // SCREEN_STRETCH fit mode
    float drawAreaWidth;  // wrap and fit width, 0 none
    float drawAreaHeight;  // fit height, 0 none
    int32_t clipX;
    int32_t clipY;
    int32_t clipWidth;
    int32_t clipHeight;
    int32_t measuredLine;  // a size query measures only this line (1-based); 0 all
    float depth;  // world units per pixel of a world-space font
    uint16_t gaijiValue;
    uint8_t codeFlag1;  // wrap at the draw area width
    uint8_t rubiFlag1;
    uint8_t rubiFlag2;
    uint8_t billFlag;
    uint8_t clipOn;
    uint8_t drawState;  // copied into the draw context's render state
    uint8_t codeByte;  // tab size
    uint8_t codeFlag2;  // shrink to fit the draw area
};
using TEXT_DRAW_SETTING = TextDrawSetting;

// The defaults every style starts from: sizes 20, colours 0xFFFFFFFF with edge 0x000000FF,
// depth 0.01, CODE byte 4, everything else 0.
void InitTextDrawSetting(TextDrawSetting* setting);
inline void CopyTextDrawSetting(TextDrawSetting* destination, const TextDrawSetting& source) {
    *destination = source;
}
inline TextDrawSetting* CopyTextDrawSetting(TextDrawSetting* destination, const TextDrawSetting* source) {
    if (destination != nullptr && source != nullptr) *destination = *source;
    return destination;
}

// One style as read. The font pointer, the two 16-bit values and the tail word are left 0 for
// whoever consumes the styles.
struct FontStyleRecord {
    void* font;
    uint16_t value0;
    uint16_t value1;
    uint32_t codeNameHash;
    uint8_t codeFlag;
    uint32_t styleNameHash;
    TextDrawSetting setting;
    uint32_t tail;
};

struct FontStyleHolder {
    FontStyleRecord* records = nullptr;
    uint32_t count = 0;
};

// Memory area of the work arrays and of the holder's records.
inline constexpr uint8_t kFontStyleWorkAreaId = 8;
// The loader context flag the font style readers require.
inline constexpr uint32_t kFontStyleLoadFlag = 0x46535459u;

// Entries whose flags hold every bit of a non-zero mask are dropped (the start-up sets 1).
void SetFontStyleExclusionMask(uint32_t mask);
uint32_t GetFontStyleExclusionMask();

// Reads a font style image (either form) and copies the kept styles into a new record array of
// the holder (area 8). The number of styles; 0 when the image is unusable, no style was kept or
// the array cannot be had. The font-name table stays in the work state until the release.
uint32_t LoadFontStyleFile(FontStyleHolder* holder, const void* image, uint32_t size);
// Frees the work arrays, the name copies and the holder's records and resets the work state.
// Safe on what was never loaded and safe twice.
void ReleaseFontStyleFile(FontStyleHolder* holder);

// The font names used by the kept styles, each once, in order of first use.
uint32_t GetFontStyleNameCount();
const char* GetFontStyleName(uint32_t index);  // null outside the table
uint32_t GetFontStyleNameHash(uint32_t index);  // 0 outside the table
// The font-name index of the n-th kept style (the holder's record n); UINT32_MAX outside.
uint32_t GetFontStyleNameIndex(uint32_t record);

// The readers of the font style tag table.
int32_t ReadFontStyle_FONT_STYLE_MAIN_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_MAIN(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_MAIN_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_RUBI_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_RUBI(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_RUBI_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_GAIJI_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_GAIJI(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_GAIJI_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_FUTI_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_FUTI(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_FUTI_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_LINE_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_LINE(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_LINE_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_CODE_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_CODE(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_CODE_LIST_END(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_BILL_LIST_BEG(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_BILL(CParamCursor& cursor);
int32_t ReadFontStyle_FONT_STYLE_BILL_LIST_END(CParamCursor& cursor);

}  // namespace varo
