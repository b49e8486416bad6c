// The font utility's state: each part is a block of its memory area with a count, so the release
// knows exactly what exists.
#include "engine/menu/text/font_utility.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/menu/text/res_font.h"

namespace varo {

namespace font_utility_detail {

// Memory area of the style records, the system fonts and the extra glyph sets. Allocation and free
// both name it, so a change here moves both together; the text pool and the string list get their
// area from the caller instead.
constexpr uint8_t kFontUtilityAreaId = kAreaConstant;

// The shared string list as one array. A slot is free while its entry's handle is 0. The area is
// remembered because the array and the texts that got no pool block are both given back to it on
// release.
struct GlyphCache {
    CSystemFont::DATA* entries = nullptr;
    uint32_t capacity = 0;
    uint8_t area = 0;
};

CListDataPool<> g_fontTextPool;  // 32-byte text blocks
GlyphCache g_fontGlyphCache;
// Only stored here: CreateGlyphCache takes its entry count from its argument and does not read
// this value, and ReleaseFontUtility leaves it standing.
uint32_t g_fontGlyphCacheOverride = 0;
FontStyleRecord* g_fontSetStyles = nullptr;
uint32_t g_fontSetStyleCount = 0;
CSystemFont* g_systemFonts = nullptr;
uint32_t g_systemFontCount = 0;
CSystemGaiji* g_systemGaiji = nullptr;
uint32_t g_systemGaijiCount = 0;
// The font list (InitFontList to TermFontList): the fonts it was given, any slot replaceable
// (SetFontAt), the extra glyph sets it was given and the glyph data every font shares.
constexpr uint32_t kFontListCapacity = 64;
// Holds pointers without owning the fonts. SetFontAt may put a null into a slot below the count,
// so the walks over the list test each pointer before they use it.
CSystemFont* g_fontList[kFontListCapacity] = {};
uint32_t g_fontListCount = 0;
CSystemGaiji* g_gaijiList = nullptr;
uint32_t g_gaijiListCount = 0;
const void* g_sharedGlyphData = nullptr;
uint32_t g_fontLayoutValue = kFontLayoutCommon;
uint16_t g_fontStringSerial = 0;  // shared by every entry; skips 0

// Gives a text back to where AllocFontStringText took it from, which pooledText records. The pool
// and the cache's area must therefore still be the ones used at allocation. Clearing the three
// fields makes a second call on the same entry do nothing.
void FreeFontStringText(CSystemFont::DATA& entry) {
    if (entry.text != nullptr) {
        if (entry.pooledText != 0) {
            g_fontTextPool.Free(entry.text);
        } else {
            FreeToAllocator(entry.text, g_fontGlyphCache.area);
        }
    }
    entry.text = nullptr;
    entry.textCapacity = 0;
    entry.pooledText = 0;
}

// Storage for a text of `length` bytes (terminator excluded): a pool block when it is shorter than
// a block and one is free, else a block of the string list's memory area of (length + 16) rounded
// down to 16 bytes. Null when neither can be had.
char* AllocFontStringText(uint64_t length, uint8_t* pooled, uint32_t* capacity) {
    // A text of 31 bytes and its terminator just fill a 32-byte block; one of 32 bytes has to go
    // to the memory area.
    if (length < kFontTextBlockBytes) {
        if (void* block = g_fontTextPool.Alloc()) {
            *pooled = 1;
            *capacity = kFontTextBlockBytes;
            return static_cast<char*>(block);
        }
    }
    // The rounding leaves room for the terminator: length 15 gives 16 bytes, length 16 gives 32
    // and length 32 gives 48. The result must also fit the 32-bit capacity field, hence the test
    // that follows.
    const uint64_t bytes = (length + 16) & ~uint64_t{15};
    if (bytes > 0xFFFFFFFFu) return nullptr;
    *pooled = 0;
    *capacity = static_cast<uint32_t>(bytes);
    return static_cast<char*>(AllocateFromAllocator(bytes, g_fontGlyphCache.area, {16, 0}));
}

// A copy of `text` in storage of its own (AllocFontStringText); null when it is too long or no
// storage can be had.
char* CopyFontStringText(const char* text, uint8_t* pooled, uint32_t* capacity) {
    const uint64_t length = std::strlen(text);
    if (length >= 0xFFFFFFFFu) return nullptr;
    char* copy = AllocFontStringText(length, pooled, capacity);
    // The extra byte copies the terminator along with the text.
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

struct GaijiRow {
    const char* name;
    const char* texture;
    const char* glyphTable;
};
constexpr GaijiRow kGaijiRows[kSystemGaijiCount] = {
    {"gaiji_ps4", "#/font/gaiji_ps4.q7tx", "#/font/gaiji_ps4.q7tg"},
    {"gaiji_xinput", "#/font/gaiji_xinput.q7tx", "#/font/gaiji_xinput.q7tg"},
    {"gaiji_key", "#/font/gaiji_key.q7tx", "#/font/gaiji_key.q7tg"},
    {"gaiji_ic", "#/font/gaiji_ic.q7tx", "#/font/gaiji_ic.q7tg"},
};

// Clears the slots past the count as well, so a later, shorter list leaves no old pointer behind.
void EmptyFontList() {
    for (CSystemFont*& slot : g_fontList) slot = nullptr;
    g_fontListCount = 0;
}

void EmptyGaijiList() {
    g_gaijiList = nullptr;
    g_gaijiListCount = 0;
}

// The font the list falls back on when the start-up configured none; made once, never destroyed
// (it holds no resource until it is set up).
CSystemFont* BuiltInSystemFont() {
    // Raw static storage with the font constructed in place: no destructor is registered for
    // program exit, and the static pointer below makes the construction happen once, on the first
    // call.
    alignas(CSystemFont) static unsigned char storage[sizeof(CSystemFont)];
    static CSystemFont* const font = new (storage) CSystemFont();
    return font;
}

// Runs the destructors by hand because CreateSystemFonts constructed the fonts in raw memory, then
// frees the block. The font list is emptied in any case, even when InitFontList was given other
// fonts.
void DestroySystemFonts() {
    // The list must not name fonts that are gone.
    EmptyFontList();
    for (uint32_t i = 0; i < g_systemFontCount; ++i) g_systemFonts[i].~CSystemFont();
    if (g_systemFonts != nullptr) FreeToAllocator(g_systemFonts, kFontUtilityAreaId);
    g_systemFonts = nullptr;
    g_systemFontCount = 0;
}

void DestroySystemGaiji() {
    // Only a list that points at these very sets is emptied; sets handed to InitFontList from
    // elsewhere stay listed.
    if (g_gaijiList == g_systemGaiji) EmptyGaijiList();
    for (uint32_t i = 0; i < g_systemGaijiCount; ++i) g_systemGaiji[i].~CSystemGaiji();
    if (g_systemGaiji != nullptr) FreeToAllocator(g_systemGaiji, kFontUtilityAreaId);
    g_systemGaiji = nullptr;
    g_systemGaijiCount = 0;
}

// Drops the one font reference a record holds before the records' memory goes. Records whose font
// is still null are skipped, so an array that was filled only in part can be released too.
void ReleaseFontSetStyles() {
    for (uint32_t i = 0; i < g_fontSetStyleCount; ++i) {
        if (g_fontSetStyles[i].font != nullptr) static_cast<CResFont*>(g_fontSetStyles[i].font)->DecRef();
    }
    if (g_fontSetStyles != nullptr) FreeToAllocator(g_fontSetStyles, kFontUtilityAreaId);
    g_fontSetStyles = nullptr;
    g_fontSetStyleCount = 0;
}

}  // namespace font_utility_detail

bool CreateFontTextPool(uint32_t blocks, uint8_t areaId) {
    using namespace font_utility_detail;
    // The earlier pool goes before the new one is made, even when the call then fails. Strings
    // whose text lies in a block of that pool must have been released by then.
    ReleaseFontTextPool();
    if (blocks == 0) return false;
    // A count the list reads as negative makes no pool: that is a failure here too.
    return g_fontTextPool.Create(areaId, blocks, kFontTextBlockBytes) && g_fontTextPool.IsCreated();
}

void ReleaseFontTextPool() {
    using namespace font_utility_detail;
    g_fontTextPool.Release();
}

uint32_t GetFontTextPoolCapacity() {
    using namespace font_utility_detail;
    return g_fontTextPool.GetCapacity();
}

uint32_t GetFontTextPoolFree() {
    using namespace font_utility_detail;
    return g_fontTextPool.GetFreeCount();
}

void* AllocFontTextBlock() {
    using namespace font_utility_detail;
    return g_fontTextPool.Alloc();
}

void FreeFontTextBlock(void* block) {
    using namespace font_utility_detail;
    g_fontTextPool.Free(block);
}

void SetGlyphCacheOverride(uint32_t entries) {
    using namespace font_utility_detail;
    g_fontGlyphCacheOverride = entries;
}

uint32_t GetGlyphCacheOverride() {
    using namespace font_utility_detail;
    return g_fontGlyphCacheOverride;
}

bool CreateGlyphCache(uint32_t entries, uint8_t areaId) {
    using namespace font_utility_detail;
    ReleaseGlyphCache();
    if (entries == 0 || entries > 0xFFFF) return false;  // handles keep the slot in 16 bits
    // The memory has to be zeroed: a handle of 0 marks a free slot, and a null text pointer tells
    // FreeFontStringText that there is nothing to free.
    void* block = AllocateZeroedFromAllocator(uint64_t{entries} * sizeof(CSystemFont::DATA), areaId, {16, 0});
    if (block == nullptr) return false;
    g_fontGlyphCache.entries = static_cast<CSystemFont::DATA*>(block);
    g_fontGlyphCache.capacity = entries;
    g_fontGlyphCache.area = areaId;
    return true;
}

// Frees the texts first, then the array, and resets the record last, since both kinds of free read
// the area from it. Handles given out earlier find nothing afterwards, because the capacity is
// back at 0.
void ReleaseGlyphCache() {
    using namespace font_utility_detail;
    for (uint32_t i = 0; i < g_fontGlyphCache.capacity; ++i) FreeFontStringText(g_fontGlyphCache.entries[i]);
    if (g_fontGlyphCache.entries != nullptr) FreeToAllocator(g_fontGlyphCache.entries, g_fontGlyphCache.area);
    g_fontGlyphCache = GlyphCache{};
}

uint32_t GetGlyphCacheCapacity() {
    using namespace font_utility_detail;
    return g_fontGlyphCache.capacity;
}

// Takes the first free slot by a linear search. The owner field is left null by the zeroing, so
// whoever wants ReleaseFontStringsOf to find the entry has to set it afterwards.
CSystemFont::DATA* AcquireFontString(const char* text) {
    using namespace font_utility_detail;
    if (text == nullptr) return nullptr;
    for (uint32_t i = 0; i < g_fontGlyphCache.capacity; ++i) {
        CSystemFont::DATA& entry = g_fontGlyphCache.entries[i];
        if (entry.handle != 0) continue;
        uint8_t pooled = 0;
        uint32_t capacity = 0;
        // The copy is made before the slot is touched, so a failed allocation leaves the slot free
        // and the serial unchanged.
        char* copy = CopyFontStringText(text, &pooled, &capacity);
        if (copy == nullptr) return nullptr;
        std::memset(static_cast<void*>(&entry), 0, sizeof entry);
        entry.pooledText = pooled;
        // The sum is computed as an int, so 0xFFFF + 1 is seen as 0x10000 and wraps to 1. A serial
        // of 0 is left out.
        g_fontStringSerial = static_cast<uint16_t>(g_fontStringSerial + 1 == 0x10000 ? 1 : g_fontStringSerial + 1);
        // The upper 16 bits hold the serial, the lower 16 the slot number plus one: serial 5 in
        // slot 2 gives 0x00050003. The plus one keeps the lower half from being 0.
        entry.handle = (static_cast<uint32_t>(g_fontStringSerial) << 16) | (i + 1);
        entry.text = copy;
        entry.textCapacity = capacity;
        return &entry;
    }
    return nullptr;
}

bool ReplaceFontStringText(uint32_t handle, const char* text) {
    using namespace font_utility_detail;
    CSystemFont::DATA* entry = FindFontString(handle);
    if (entry == nullptr || text == nullptr) return false;
    uint8_t pooled = 0;
    uint32_t capacity = 0;
    // Copying before the old text is freed has two effects: a failure leaves the entry as it was,
    // and the new text may lie inside the old one. The handle stays the same, but text pointers
    // read from the entry earlier are no longer valid.
    char* copy = CopyFontStringText(text, &pooled, &capacity);
    if (copy == nullptr) return false;
    FreeFontStringText(*entry);
    entry->text = copy;
    entry->textCapacity = capacity;
    entry->pooledText = pooled;
    return true;
}

CSystemFont::DATA* FindFontString(uint32_t handle) {
    using namespace font_utility_detail;
    // A handle whose lower half is 0 wraps to 0xFFFFFFFF here and fails the range test. For a slot
    // in range the whole handle is compared, so one from an earlier use of the slot is turned down
    // by its different serial.
    const uint32_t slot = (handle & 0xFFFFu) - 1;
    if (handle == 0 || slot >= g_fontGlyphCache.capacity) return nullptr;
    CSystemFont::DATA& entry = g_fontGlyphCache.entries[slot];
    return entry.handle == handle ? &entry : nullptr;
}

bool ReleaseFontString(uint32_t handle) {
    using namespace font_utility_detail;
    CSystemFont::DATA* entry = FindFontString(handle);
    if (entry == nullptr) return false;
    FreeFontStringText(*entry);
    // Zeroing clears the handle, and that is what makes the slot free for AcquireFontString.
    std::memset(static_cast<void*>(entry), 0, sizeof *entry);
    return true;
}

uint32_t GetFontStringCount() {
    using namespace font_utility_detail;
    uint32_t count = 0;
    for (uint32_t i = 0; i < g_fontGlyphCache.capacity; ++i) count += g_fontGlyphCache.entries[i].handle != 0 ? 1 : 0;
    return count;
}

// Compares the owner by address only. A null owner matches the live entries that had none set.
uint32_t ReleaseFontStringsOf(const CSystemFont* owner) {
    using namespace font_utility_detail;
    uint32_t released = 0;
    for (uint32_t i = 0; i < g_fontGlyphCache.capacity; ++i) {
        CSystemFont::DATA& entry = g_fontGlyphCache.entries[i];
        if (entry.handle == 0 || entry.owner != owner) continue;
        released += ReleaseFontString(entry.handle) ? 1 : 0;
    }
    return released;
}

FontStyleRecord* AllocFontStyleRecords(uint32_t count) {
    using namespace font_utility_detail;
    // The release comes before the count is looked at, so a call with 0 just drops the earlier
    // records and their font references.
    ReleaseFontSetStyles();
    if (count == 0) return nullptr;
    void* block =
        AllocateZeroedFromAllocator(uint64_t{count} * sizeof(FontStyleRecord), kFontUtilityAreaId, {16, 0});
    if (block == nullptr) return nullptr;
    g_fontSetStyles = static_cast<FontStyleRecord*>(block);
    g_fontSetStyleCount = count;
    return g_fontSetStyles;
}

FontStyleRecord* GetFontStyleRecords(uint32_t* count) {
    using namespace font_utility_detail;
    if (count != nullptr) *count = g_fontSetStyleCount;
    return g_fontSetStyles;
}

// The extra glyph sets must be built before this call if the list is to contain them: the last
// line passes on whatever CreateSystemGaiji has made so far.
bool CreateSystemFonts(uint32_t count) {
    using namespace font_utility_detail;
    DestroySystemFonts();
    if (count == 0) return false;
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(CSystemFont), kFontUtilityAreaId,
                                        {alignof(CSystemFont) > 16 ? alignof(CSystemFont) : 16, 0});
    if (block == nullptr) return false;
    g_systemFonts = static_cast<CSystemFont*>(block);
    for (uint32_t i = 0; i < count; ++i) new (&g_systemFonts[i]) CSystemFont();
    // Set once the fonts are constructed, because DestroySystemFonts runs as many destructors as
    // this count says.
    g_systemFontCount = count;
    return InitFontList(g_systemFonts, count, g_systemGaiji, g_systemGaijiCount);
}

// Stores pointers into the caller's arrays, which must outlive the list. Fonts past the 64th are
// not listed. Lists from an earlier call are simply replaced, without the Release and Term calls
// that TermFontList makes.
bool InitFontList(CSystemFont* fonts, uint32_t fontCount, CSystemGaiji* gaiji, uint32_t gaijiCount) {
    using namespace font_utility_detail;
    EmptyFontList();
    if (fonts != nullptr && fontCount != 0) {
        g_fontListCount = fontCount < kFontListCapacity ? fontCount : kFontListCapacity;
        for (uint32_t i = 0; i < g_fontListCount; ++i) g_fontList[i] = &fonts[i];
    } else {
        g_fontList[0] = BuiltInSystemFont();
        g_fontListCount = 1;
    }
    // The address of the record itself, not of its entries, so it stays valid when the glyph cache
    // is released and made again.
    g_sharedGlyphData = &g_fontGlyphCache;
    g_gaijiList = gaijiCount != 0 ? gaiji : nullptr;
    g_gaijiListCount = g_gaijiList != nullptr ? gaijiCount : 0;
    return g_fontList[0] != nullptr;
}

void TermFontList() {
    using namespace font_utility_detail;
    for (uint32_t i = 0; i < g_gaijiListCount; ++i) g_gaijiList[i].Release();
    EmptyGaijiList();
    // Fonts end while their entries and the list they live in still exist.
    for (uint32_t i = 0; i < g_fontListCount; ++i)
        if (g_fontList[i] != nullptr) g_fontList[i]->Term();
    EmptyFontList();
    g_sharedGlyphData = nullptr;
}

uint32_t UpdateFontList() {
    using namespace font_utility_detail;
    for (uint32_t i = 0; i < g_fontListCount; ++i)
        if (g_fontList[i] != nullptr) g_fontList[i]->Update();
    return g_fontListCount;
}

const void* GetSharedGlyphData() {
    using namespace font_utility_detail;
    return g_sharedGlyphData;
}

uint32_t GetSystemFontCount() {
    using namespace font_utility_detail;
    return g_systemFontCount;
}

CSystemFont* GetSystemFont(uint32_t index) {
    using namespace font_utility_detail;
    return index < g_systemFontCount ? &g_systemFonts[index] : nullptr;
}

uint32_t GetFontCount() {
    using namespace font_utility_detail;
    return g_fontListCount;
}

CSystemFont* GetFontAt(uint32_t index) {
    using namespace font_utility_detail;
    return index < GetFontCount() ? g_fontList[index] : nullptr;
}

// Swaps the pointer and nothing more: the font that was there is neither ended nor destroyed. A
// slot beyond the current count is refused, so the list cannot grow this way.
bool SetFontAt(uint32_t index, CSystemFont* font) {
    using namespace font_utility_detail;
    if (index >= GetFontCount()) return false;
    g_fontList[index] = font;
    return true;
}

CGaiji* GetGaijiAt(uint32_t index) {
    using namespace font_utility_detail;
    return index < g_gaijiListCount ? &g_gaijiList[index] : nullptr;
}

bool DrawGaijiIcons(CDrawContext* context, FONT_ICON_ENTRY* entries, uint32_t count) {
    using namespace font_utility_detail;
    return DrawGaijiIconsWith(SystemGaijiTable{g_gaijiList, g_gaijiListCount}, context, entries, count);
}

bool DrawGaijiIconsWith(const SystemGaijiTable& sets, CDrawContext* context, FONT_ICON_ENTRY* entries,
                        uint32_t count) {
    // Counts the icons still to be drawn, those with a nonzero name hash. With 5 icons, a first
    // set that draws 3 leaves 2; once the second has drawn those, the remaining sets are not
    // asked.
    uint32_t left = 0;
    for (uint32_t i = 0; entries != nullptr && i < count; ++i) left += entries[i].nameHash != 0 ? 1 : 0;
    bool any = false;
    for (uint32_t s = 0; s < sets.count && left > 0; ++s) {
        const uint32_t drawn = sets.sets[s].DrawIcons(context, entries, count);
        any = any || drawn > 0;
        // The count is unsigned, so a set that reports more than was left must end at 0 instead of
        // wrapping round.
        left = drawn < left ? left - drawn : 0;
    }
    return any;
}

CSystemFont* FindFont(uint32_t fontId) {
    using namespace font_utility_detail;
    for (uint32_t i = 0; i < GetFontCount(); ++i) {
        if (g_fontList[i] != nullptr && g_fontList[i]->GetFontId() == fontId) return g_fontList[i];
    }
    return nullptr;
}

// Discarding the earlier sets also empties the list when it pointed at them, and the new sets are
// not listed here. InitFontList has to take them, as CreateSystemFonts does.
bool CreateSystemGaiji(uint8_t textureAllocatorId) {
    using namespace font_utility_detail;
    DestroySystemGaiji();
    void* block =
        AllocateFromAllocator(kSystemGaijiCount * sizeof(CSystemGaiji), kFontUtilityAreaId, {16, 0});
    if (block == nullptr) return false;
    g_systemGaiji = static_cast<CSystemGaiji*>(block);
    for (uint32_t i = 0; i < kSystemGaijiCount; ++i) new (&g_systemGaiji[i]) CSystemGaiji();
    g_systemGaijiCount = kSystemGaijiCount;
    bool all = true;
    for (uint32_t i = 0; i < kSystemGaijiCount; ++i) {
        const GaijiRow& row = kGaijiRows[i];
        // Init stands before the && so that it runs for the remaining sets even after one has
        // failed. The sets stay built in that case; only the result tells of the failure.
        all = g_systemGaiji[i].Init(row.name, row.texture, row.glyphTable, textureAllocatorId) && all;
    }
    return all;
}

SystemGaijiTable GetSystemGaijiTable() {
    using namespace font_utility_detail;
    return SystemGaijiTable{g_systemGaiji, g_systemGaijiCount};
}

CSystemGaiji* FindGaiji(uint32_t nameHash) {
    using namespace font_utility_detail;
    for (uint32_t i = 0; i < g_gaijiListCount; ++i) {
        uint32_t id = 0;
        g_gaijiList[i].GetId(&id);
        if (id == nameHash) return &g_gaijiList[i];
    }
    return nullptr;
}

// Works on the sets of the font list, so it finds none until InitFontList has taken some, even if
// they are already built.
bool SetGaijiEnabled(uint32_t nameHash, bool enable) {
    CSystemGaiji* set = FindGaiji(nameHash);
    if (set == nullptr) return false;
    set->SetEnabled(enable);
    return true;
}

void SetFontLayoutValue(uint32_t value) {
    using namespace font_utility_detail;
    g_fontLayoutValue = value;
}

uint32_t GetFontLayoutValue() {
    using namespace font_utility_detail;
    return g_fontLayoutValue;
}

void ReleaseFontUtility() {
    using namespace font_utility_detail;
    // The order matters. Fonts are ended while their strings still exist, and the string list goes
    // before the text pool, since a pooled text is handed back to that pool. The fonts and glyph
    // sets themselves can be destroyed once the list no longer names them.
    TermFontList();
    ReleaseFontSetStyles();
    ReleaseGlyphCache();
    ReleaseFontTextPool();
    DestroySystemFonts();
    DestroySystemGaiji();
    g_fontLayoutValue = kFontLayoutCommon;
}

}  // namespace varo
