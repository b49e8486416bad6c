// mkfont: draws the sample font's glyph sheet from a TrueType font and writes its glyph file (the
// configuration text form, for cfgc) and its texture pack.
//   mkfont FONT.ttf GLYPHS.cfg.txt PACK.q7tx [--size N] [--ruby-size N] [--texture NAME]
// The main set holds printable ASCII, Latin-1 and common punctuation; the ruby set printable
// ASCII. A character the font lacks fails the tool with its code point.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/fontsheet/font_sheet.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: mkfont FONT.ttf GLYPHS.cfg.txt PACK.q7tx [--size N] [--ruby-size N] [--texture NAME]\n");
    return 2;
}

bool WriteFile(const char* path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

bool ParseSize(const char* text, uint32_t* out) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 4 || value > 96) return false;
    *out = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    varo::fontsheet::FontSheetRequest request;
    request.fontPath = argv[1];
    request.mainCharacters = varo::fontsheet::DefaultMainCharacters();
    request.rubyCharacters = varo::fontsheet::DefaultRubyCharacters();
    std::string texture = "vsk_font";
    for (int i = 4; i < argc; ++i) {
        if (i + 1 >= argc) return Usage();
        if (std::strcmp(argv[i], "--size") == 0) {
            if (!ParseSize(argv[++i], &request.mainSize)) return Usage();
        } else if (std::strcmp(argv[i], "--ruby-size") == 0) {
            if (!ParseSize(argv[++i], &request.rubySize)) return Usage();
        } else if (std::strcmp(argv[i], "--texture") == 0) {
            texture = argv[++i];
        } else {
            return Usage();
        }
    }
    varo::fontsheet::FontSheet sheet;
    std::string error;
    if (!varo::fontsheet::MakeFontSheet(request, &sheet, &error)) {
        std::fprintf(stderr, "mkfont: %s\n", error.c_str());
        return 1;
    }
    const std::string glyphs = varo::fontsheet::WriteGlyphFileText(sheet);
    const std::vector<uint8_t> pack = varo::fontsheet::WriteFontTexturePack(sheet, texture);
    if (!WriteFile(argv[2], glyphs.data(), glyphs.size())) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", argv[2]);
        return 1;
    }
    if (!WriteFile(argv[3], pack.data(), pack.size())) {
        std::fprintf(stderr, "mkfont: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
