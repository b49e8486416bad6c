// Boot files: the files the game cannot start without, each read whole into a HeapBuffer through
// the file layer, handed to the component that owns its format and released: the property file
// list (and the property files it names), the font styles with the font set and the extra glyph
// sets, the shader list, and the four textures the render pipeline keeps for the whole run. A
// missing boot file is the fatal "ErrorCode_Init_NotFoundBootFile"; a missing listed property
// file is skipped. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CResTexture;
struct PropertyFileEntry;

inline constexpr uint8_t kBootFileAreaId = 8;
inline constexpr uint8_t kFontFileAreaId = 5;

// A whole file in memory. The allocator id's bit 7 means "not owned": never freed.
struct HeapBuffer {
    char name[256] = {};
    void* data = nullptr;
    uint32_t size = 0;
    uint8_t owned = 0;
    uint8_t allocatorId = 0;

    explicit HeapBuffer(uint8_t allocator = kBootFileAreaId) : allocatorId(allocator) {}
    ~HeapBuffer() { Release(); }
    HeapBuffer(const HeapBuffer&) = delete;
    HeapBuffer& operator=(const HeapBuffer&) = delete;

    // Releases what it held, then reads the file (data path rules) into 16-byte aligned memory of
    // its allocator. True only when the whole file is in memory; an empty file reads as nothing.
    bool LoadFile(const char* path);
    void Release();
};

// A bad-data report for a file the start-up needs and could not read whole (`path` as given to
// HeapBuffer::LoadFile): it names the file and says whether it is missing, empty or unreadable,
// so that the error box that follows is not the only word a person gets. `outcome` says what
// follows from it (default: the start-up cannot go on).
void ReportUnreadBootFile(const char* path, const char* outcome = "and the game needs it to start");

// Prepares the property manager (allocator 7), reads "common/property/property_file_list.cfg.bin"
// and loads every listed file. False when the manager cannot be prepared; a missing list is fatal.
bool LoadPropertyFileList();
// The global parameter sets that the loaded property files name (a record under the set's class
// name) take the values stored for them, by value name; the other sets keep theirs. Run at the
// end of LoadPropertyFileList.
void ApplyStoredGlobalParams();
// Loads each listed file (skipped when missing) and registers its classes, replacing registered
// ones only where the entry asks for it.
void LoadPropertyFiles(const PropertyFileEntry* entries, uint32_t count);

// Reads "common/font/font_style/<language>/font_style.cfg.bin" (the "ja" one when the language has
// none; neither: fatal), loads the font set of its styles (failure: fatal), builds one system font
// per style (or the one default font), the glyph cache, the four extra glyph sets, and gives the
// style fonts GetMenuFontColor. False when a font's set-up fails; no font at all is the fatal
// "ErrorCode_Init_FontUtility". Everything it builds is released by ReleaseFonts.
bool LoadFontStyles();
// Empties the font list (and the textures of the same keys), then loads each named font: texture
// "#/font/<name>/vsk_font.q7tx" (the "def" variant of the name when missing) and glyph file
// "common/font/font/<name>/vsk_font.cfg.bin", keyed by the hash of the expanded name; a name
// whose key was loaded already is skipped. outKeys (when not null) gets each name's key. False
// at the first font that cannot be loaded or stored.
bool LoadFontSet(const char* const* names, uint32_t count, uint32_t* outKeys);
// Teardown of what LoadFontStyles and the font pool made. Safe when nothing was made, and twice.
void ReleaseFonts();

// Reads "#/shader/shader_list.cfg.bin" (missing: fatal) into the shader library with the fallback
// shader "Error"; false when the library does not take it.
bool LoadShaderList();
uint32_t GetFallbackShaderHash();  // the hash of "Error" once the list was taken, else 0

// The textures the render pipeline keeps: true at once when held; else requested with the given
// allocator and held with one reference. A request that gives nothing is fatal.
bool LoadBattleMenuTexture(uint8_t allocatorId);
bool LoadPostEffectTexture(uint8_t allocatorId);
bool LoadCubemapTexture(uint8_t allocatorId);
bool LoadCharaShaderTexture(uint8_t allocatorId);
CResTexture* GetBattleMenuTexture();
CResTexture* GetPostEffectTexture();
CResTexture* GetCubemapTexture();
CResTexture* GetCharaShaderTexture();
// Drops the four references (teardown).
void ReleaseBootTextures();

// Reads the antialiasing pass's lookup images from "#/shader/smaa_lookup.bin" (the data build
// computes them) for the render pipeline's set-up. A file that is missing or cannot be taken is a
// bad-data report naming it, and the images are then computed at start-up: the same bytes, later.
void LoadSmaaLookupFile();

}  // namespace varo
