// The font utility: everything the start-up builds for text and releases in the teardown — the
// text pool (32-byte blocks, "FONT_POOL_NUM"), the shared string list (the glyph cache), the style
// records of the font set with one font-resource reference each, the system fonts (one per style,
// or the one default font), the four extra glyph sets and the language's layout value.
// Every release is safe on what was never made and safe twice. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/text/font_style.h"
#include "engine/menu/text/system_font.h"

namespace varo {

inline constexpr uint32_t kFontTextBlockBytes = 32;
inline constexpr uint32_t kDefaultGlyphCacheEntries = 768;
inline constexpr uint32_t kSystemGaijiCount = 4;
// Layout values by language: Russian has its own, every other language the common one.
inline constexpr uint32_t kFontLayoutCommon = 0;
inline constexpr uint32_t kFontLayoutRussian = 1;

// ---- Text pool ----
// A fixed-slot pool of `blocks` (1 to 65535; more are clamped) 32-byte blocks; false for 0 or when
// its memory cannot be had. A free of an address that is not a block in use is ignored.
bool CreateFontTextPool(uint32_t blocks, uint8_t areaId);
void ReleaseFontTextPool();
uint32_t GetFontTextPoolCapacity();
uint32_t GetFontTextPoolFree();
void* AllocFontTextBlock();  // null when exhausted
void FreeFontTextBlock(void* block);  // blocks not of the pool are ignored

// ---- Glyph cache (the shared string list) ----
// A process-wide override of the entry count; 0 keeps the default.
void SetGlyphCacheOverride(uint32_t entries);
uint32_t GetGlyphCacheOverride();
// Makes the list (a list made before is released first). False when the memory cannot be had.
bool CreateGlyphCache(uint32_t entries, uint8_t areaId);
void ReleaseGlyphCache();
uint32_t GetGlyphCacheCapacity();
// The string entries live in the glyph cache; each holds a copy of its text: a text shorter than
// 32 bytes in a block of the text pool while one is free, any other in the cache's area.
// A new entry (zeroed, its handle set, the text copied): null when every entry is taken, the text
// is null or its copy cannot be had.
CSystemFont::DATA* AcquireFontString(const char* text);
// Stores a new copy of the entry's text (pool block or area block, as AcquireFontString), the old
// copy freed; false, the entry unchanged, for a stale handle or when the copy cannot be had.
bool ReplaceFontStringText(uint32_t handle, const char* text);
// The live entry of a handle, else null (0, stale or out of range).
CSystemFont::DATA* FindFontString(uint32_t handle);
// Frees the entry and its text; false for a handle that names none.
bool ReleaseFontString(uint32_t handle);
uint32_t GetFontStringCount();
// Frees every live entry the font made; how many.
uint32_t ReleaseFontStringsOf(const CSystemFont* owner);

// ---- The font set's style records ----
// A new zeroed array of count records (area 7); the earlier one is released first.
FontStyleRecord* AllocFontStyleRecords(uint32_t count);
FontStyleRecord* GetFontStyleRecords(uint32_t* count);

// ---- System fonts ----
// The table: one font per style, constructed in area 7 (earlier fonts destroyed first), made the
// font list with the extra glyph sets built so far (InitFontList). False for 0 fonts or when the
// memory cannot be had; the list is then empty.
bool CreateSystemFonts(uint32_t count);
// The published table; with no styles it is the one default font.
uint32_t GetSystemFontCount();
CSystemFont* GetSystemFont(uint32_t index);
// ---- The font list ----
// The list takes the configured fonts (up to 64; without any, the one built-in system font) and
// extra glyph sets, and points the shared glyph data at the glyph cache's record. False when the
// list's first font is null.
bool InitFontList(CSystemFont* fonts, uint32_t fontCount, CSystemGaiji* gaiji, uint32_t gaijiCount);
// Releases every extra glyph set's texture and ends every font of the list (CFont::Term), then
// empties both lists and clears the shared glyph data. The fonts themselves are not destroyed.
void TermFontList();
// The per-frame step (CFont::Update) of every font of the list; the font count.
uint32_t UpdateFontList();
// The glyph data the listed fonts share; null outside InitFontList .. TermFontList.
const void* GetSharedGlyphData();
// The fonts in order unless a slot was replaced. Out of range: null, false.
uint32_t GetFontCount();
CSystemFont* GetFontAt(uint32_t index);
bool SetFontAt(uint32_t index, CSystemFont* font);
// The first font of the list with that id (its style name hash), or null.
CSystemFont* FindFont(uint32_t fontId);

// ---- Extra glyph sets ----
// Discards earlier sets and builds the four ("gaiji_ps4", "gaiji_xinput", "gaiji_key",
// "gaiji_ic"), each requesting its texture. False when a set cannot be made.
bool CreateSystemGaiji(uint8_t textureAllocatorId);
SystemGaijiTable GetSystemGaijiTable();
// The built sets (what a font is set up with); the list's sets are those InitFontList took.
// The extra glyph set at `index` of the list, null outside it.
CGaiji* GetGaijiAt(uint32_t index);
// Offers the icon entries to every set in list order until all are drawn; true when any was.
bool DrawGaijiIcons(CDrawContext* context, FONT_ICON_ENTRY* entries, uint32_t count);
bool DrawGaijiIconsWith(const SystemGaijiTable& sets, CDrawContext* context, FONT_ICON_ENTRY* entries,
                        uint32_t count);
// The first set whose id (its name hash) is `nameHash`, or null.
CSystemGaiji* FindGaiji(uint32_t nameHash);
// Switches the set of that name; false when there is none.
bool SetGaijiEnabled(uint32_t nameHash, bool enable);

void SetFontLayoutValue(uint32_t value);
uint32_t GetFontLayoutValue();

// Teardown: TermFontList, then drops the font set's references and frees its records, releases the string list and
// the text pool, destroys the system fonts and the extra glyph sets.
void ReleaseFontUtility();

}  // namespace varo
