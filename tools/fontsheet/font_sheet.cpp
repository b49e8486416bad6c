// Glyph sheet drawing: FreeType renders each glyph as 8-bit coverage into a cell of the set's line
// height (baseline at the ascent), and the cell is resampled over its band in the sheet. Cells
// are packed in rows, left to right, with a gap that keeps every band and its edge margin apart.
#include "tools/fontsheet/font_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/texpack/texture_pack_writer.h"

namespace varo::fontsheet {

namespace {

// Texels between two bands (room for a glyph edge of up to this width and the sampler's reach).
constexpr uint32_t kGap = 6;
// The band around a cell the layout maps onto the quad: 2 texels left and right, 1 above and below.
constexpr uint32_t kSideBand = 2;
constexpr uint32_t kTopBand = 1;
// A power of two, so doubling the height from 4 in MakeFontSheet cannot step past it once the rows
// fit.
constexpr uint32_t kMaxSheetHeight = 4096;

struct Cell {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> coverage;  // width x height

    // Outside the cell the coverage reads as 0, which lets Sample reach one texel past the border
    // without a check of its own and fades the edge towards empty.
    float At(int x, int y) const {
        if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) return 0.0f;
        return coverage[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
    }
    // Bilinear coverage at a point in texel units (texel centres at +0.5).
    float Sample(float x, float y) const {
        // The half-texel shift turns texel centres into whole numbers. At x = 0.4167, fx is
        // -0.0833, x0 is -1 and tx is 0.9167, so the result takes 0.9167 of column 0 and the rest
        // from the empty column outside. floor is needed because a plain cast would turn -0.0833
        // into 0.
        const float fx = x - 0.5f, fy = y - 0.5f;
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
        const float top = At(x0, y0) * (1.0f - tx) + At(x0 + 1, y0) * tx;
        const float bottom = At(x0, y0 + 1) * (1.0f - tx) + At(x0 + 1, y0 + 1) * tx;
        return top * (1.0f - ty) + bottom * ty;
    }
};

struct Rendered {
    SheetGlyph glyph;
    Cell cell;
};

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", value);
    return text;
}

// Releases the face before the library it came from. Both start null, so an early return from
// MakeFontSheet at any step frees just what was opened.
struct FaceLibrary {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceLibrary() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

// Renders the characters at one pixel size, fills the set's metrics and appends one Rendered per
// character, sorted by code at the end. Positions and the set's glyph list stay unset until
// MakeFontSheet has placed the cells.
bool RenderSet(FT_Face face, uint32_t size, const std::vector<uint32_t>& characters, SheetGlyphSet* set,
               std::vector<Rendered>* rendered, std::string* error) {
    if (characters.empty()) {
        *error = "a glyph set has no characters";
        return false;
    }
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0) {
        *error = "the font cannot be drawn at " + std::to_string(size) + " pixels";
        return false;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType metrics are in 1/64 pixel: +63 rounds up, +32 rounds to nearest. An ascender of
    // 1900 gives 30, a descender of -400 gives 7, and a height of 2200 gives 34, which the maximum
    // raises to 37 so that a cell holds the full ascent and descent.
    const int32_t ascent = static_cast<int32_t>((metrics.ascender + 63) >> 6);
    const int32_t descent = static_cast<int32_t>((-metrics.descender + 63) >> 6);
    const int32_t lineHeight = std::max(static_cast<int32_t>((metrics.height + 32) >> 6), ascent + descent);
    set->baseSize = static_cast<int32_t>(size);
    set->lineHeight = lineHeight;
    set->ascent = ascent;
    std::string missing;
    for (uint32_t codePoint : characters) {
        const uint32_t code = PackUtf8(codePoint);
        const FT_UInt index = FT_Get_Char_Index(face, codePoint);
        // Index 0 means the font has no glyph for the character. Such characters are collected
        // instead of failing at once, so the message can name them together.
        if (code == 0 || index == 0) {
            missing += (missing.empty() ? "" : ", ") + Hex(codePoint);
            continue;
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            *error = "the font cannot render " + Hex(codePoint);
            return false;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int32_t advance = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
        // These limits come before the casts below: width and bearing are stored in 8 unsigned
        // bits and advance in 8 signed ones, and a larger value would wrap.
        if (bitmap.width > 255 || advance > 127 || face->glyph->bitmap_left > 255) {
            *error = Hex(codePoint) + " is too wide for a glyph record at " + std::to_string(size) + " pixels";
            return false;
        }
        Rendered r;
        r.glyph.code = code;
        r.glyph.width = static_cast<uint8_t>(bitmap.width);
        // A glyph reaching left of its origin starts at it instead (bearings are unsigned).
        r.glyph.bearing = static_cast<uint8_t>(std::max(face->glyph->bitmap_left, 0));
        r.glyph.advance = static_cast<int8_t>(advance);
        r.cell.width = bitmap.width;
        r.cell.height = static_cast<uint32_t>(lineHeight);
        // A glyph without pixels, such as the space, gets width 0 and empty coverage but keeps its
        // record and advance.
        r.cell.coverage.assign(size_t{r.cell.width} * r.cell.height, 0);
        // bitmap_top is the distance from the baseline up to the bitmap's first row: ascent 30 and
        // top 23 put that row at 7. Rows beyond the line height are dropped, not written outside
        // the cell.
        const int32_t firstRow = ascent - face->glyph->bitmap_top;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const int32_t y = firstRow + static_cast<int32_t>(row);
            if (y < 0 || y >= lineHeight) continue;
            const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            std::memcpy(&r.cell.coverage[static_cast<size_t>(y) * r.cell.width], source, bitmap.width);
        }
        rendered->push_back(std::move(r));
    }
    if (!missing.empty()) {
        *error = "the font has no glyph for " + missing;
        return false;
    }
    std::sort(rendered->begin(), rendered->end(),
              [](const Rendered& a, const Rendered& b) { return a.glyph.code < b.glyph.code; });
    for (size_t i = 1; i < rendered->size(); ++i) {
        if ((*rendered)[i].glyph.code == (*rendered)[i - 1].glyph.code) {
            *error = "a glyph set lists one character twice";
            return false;
        }
    }
    return true;
}

}  // namespace

// The surrogate test has to come before the three-byte case, which would otherwise encode them.
// U+20AC gives the bytes E2, 82, AC, so 0xE282AC.
uint32_t PackUtf8(uint32_t cp) {
    if (cp < 0x80) return cp;
    if (cp < 0x800) return ((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F));
    if (cp >= 0xD800 && cp < 0xE000) return 0;
    if (cp < 0x10000) return ((0xE0 | (cp >> 12)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | (0x80 | (cp & 0x3F));
    if (cp < 0x110000) {
        return ((0xF0 | (cp >> 18)) << 24) | ((0x80 | ((cp >> 12) & 0x3F)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) |
               (0x80 | (cp & 0x3F));
    }
    return 0;
}

// The ranges must not overlap, since RenderSet refuses a character listed twice.
std::vector<uint32_t> DefaultMainCharacters() {
    std::vector<uint32_t> out = DefaultRubyCharacters();
    for (uint32_t cp = 0xA0; cp <= 0xFF; ++cp) out.push_back(cp);
    for (uint32_t cp : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u,
                        0x2039u, 0x203Au, 0x20ACu, 0x2122u}) {
        out.push_back(cp);
    }
    return out;
}

std::vector<uint32_t> DefaultRubyCharacters() {
    std::vector<uint32_t> out;
    for (uint32_t cp = 0x20; cp <= 0x7E; ++cp) out.push_back(cp);
    return out;
}

bool MakeFontSheet(const FontSheetRequest& request, FontSheet* out, std::string* error) {
    FaceLibrary ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        *error = "FreeType does not start";
        return false;
    }
    if (FT_New_Face(ft.library, request.fontPath.c_str(), 0, &ft.face) != 0) {
        *error = "cannot open the font " + request.fontPath;
        return false;
    }
    if (request.sheetWidth < 64 || request.sheetWidth > 4096) {
        *error = "the sheet width must be 64 to 4096 texels";
        return false;
    }
    FontSheet sheet;
    sheet.width = request.sheetWidth;
    std::vector<Rendered> rendered[2];
    const uint32_t sizes[2] = {request.mainSize, request.rubySize};
    const std::vector<uint32_t>* characters[2] = {&request.mainCharacters, &request.rubyCharacters};
    for (int s = 0; s < 2; ++s) {
        if (!RenderSet(ft.face, sizes[s], *characters[s], &sheet.sets[s], &rendered[s], error)) return false;
    }

    // Place the bands row by row; each set starts a row of its own.
    uint32_t y = 0;
    for (int s = 0; s < 2; ++s) {
        // A row of line height 37 takes 37 + 2 + 6 = 45 texels. A glyph 20 wide takes 20 + 4 + 6 =
        // 30, so the first cell starts at x 5, y 4 and the next at x 35. Their bands cover 3 to 26
        // and 33 to 56, with 6 texels between them.
        const uint32_t rowHeight = static_cast<uint32_t>(sheet.sets[s].lineHeight) + 2 * kTopBand + kGap;
        uint32_t x = 0;
        for (Rendered& r : rendered[s]) {
            const uint32_t bandWidth = r.cell.width + 2 * kSideBand + kGap;
            if (x + bandWidth > sheet.width) {
                x = 0;
                y += rowHeight;
            }
            r.glyph.x = static_cast<uint16_t>(x + kGap / 2 + kSideBand);
            r.glyph.y = static_cast<uint16_t>(y + kGap / 2 + kTopBand);
            x += bandWidth;
        }
        y += rowHeight;
    }
    // Glyph positions were cut to 16 bits during placement; with y at most 4096 past this test, no
    // y position has lost bits.
    if (y > kMaxSheetHeight) {
        *error = "the glyphs need a sheet " + std::to_string(y) + " texels high, above " + std::to_string(kMaxSheetHeight);
        return false;
    }
    sheet.height = 4;
    while (sheet.height < y) sheet.height *= 2;
    sheet.rgba.assign(size_t{sheet.width} * sheet.height * 4, 0);

    for (int s = 0; s < 2; ++s) {
        for (const Rendered& r : rendered[s]) {
            // rendered is already in code order, so the set's list is too. The record is added
            // before the empty-cell test because a space still needs its advance.
            sheet.sets[s].glyphs.push_back(r.glyph);
            if (r.cell.width == 0) continue;
            // The band is the cell stretched by the side and top bands, so that the layout's
            // texture rectangle over the band shows the cell at the quad's proportions.
            const uint32_t bandWidth = r.cell.width + 2 * kSideBand, bandHeight = r.cell.height + 2 * kTopBand;
            const float scaleX = static_cast<float>(r.cell.width) / static_cast<float>(bandWidth);
            const float scaleY = static_cast<float>(r.cell.height) / static_cast<float>(bandHeight);
            for (uint32_t j = 0; j < bandHeight; ++j) {
                for (uint32_t i = 0; i < bandWidth; ++i) {
                    // Texel centres of the band map to points inside the cell: for width 20 and
                    // band 24 the scale is 0.8333, so i = 0 samples 0.4167 and i = 23 samples
                    // 19.58.
                    const float value = r.cell.Sample((static_cast<float>(i) + 0.5f) * scaleX,
                                                      (static_cast<float>(j) + 0.5f) * scaleY);
                    const uint8_t texel = static_cast<uint8_t>(std::clamp(std::lround(value), 0l, 255l));
                    // Placement puts x at 5 or more and y at 4 or more, so these unsigned
                    // subtractions cannot wrap.
                    const size_t at = (size_t{r.glyph.y - kTopBand + j} * sheet.width + (r.glyph.x - kSideBand + i)) * 4;
                    std::memset(&sheet.rgba[at], texel, 4);
                }
            }
        }
    }
    *out = std::move(sheet);
    return true;
}

std::string WriteGlyphFileText(const FontSheet& sheet) {
    std::string text =
        "// Glyph file of the sample font, made by mkfont at build time. INF: set, base size, line\n"
        "// height, ascent, glyph count, two skipped values, header value. CHR: set, skipped, code,\n"
        "// x, y, width, bearing, advance, page.\n";
    char line[128];
    for (int s = 0; s < 2; ++s) {
        const SheetGlyphSet& set = sheet.sets[s];
        std::snprintf(line, sizeof line, "INF %d, %d, %d, %d, %zu, 0, 0, %d;\n", s, set.baseSize, set.lineHeight,
                      set.ascent, set.glyphs.size(), set.baseSize);
        text += line;
        for (const SheetGlyph& g : set.glyphs) {
            std::snprintf(line, sizeof line, "CHR %d, 0, %u, %u, %u, %u, %u, %d, %u;\n", s, g.code, g.x, g.y, g.width,
                          g.bearing, g.advance, g.page);
            text += line;
        }
    }
    text += "END;\n";
    return text;
}

std::vector<uint8_t> WriteFontTexturePack(const FontSheet& sheet, const std::string& textureName) {
    varo::test::TexPackWriter writer;
    std::vector<uint8_t> dds = varo::test::MakeDdsImage(sheet.width, sheet.height);
    // The pixels start after the 128 bytes of DDS magic and header; the image must already have
    // room for width x height x 4 bytes behind them.
    std::memcpy(dds.data() + 128, sheet.rgba.data(), sheet.rgba.size());
    writer.images.push_back({textureName, std::move(dds), static_cast<uint16_t>(sheet.width),
                             static_cast<uint16_t>(sheet.height)});
    return writer.Build();
}

}  // namespace varo::fontsheet
