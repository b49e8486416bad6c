// The font style readers and their one work state: the MAIN list's records, kept flags and
// font-name table are made by "FONT_STYLE_MAIN_LIST_BEG" and every later entry is checked against
// the declared counts before it writes.
#include "engine/menu/text/font_style.h"

#include <cstring>
#include <new>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_file_tags.h"

namespace varo {

namespace font_style_detail {

// Two indices walk the lists together: position counts file entries, excluded ones included, while
// recordIndex counts kept records. With MAIN entries A, B, C and B excluded, kept holds 1, 0, 1,
// records holds A, C, and the third entry of a later list lands in record 1.
struct FontStyleWork {
    uint8_t area = kFontStyleWorkAreaId;
    // Rewritten by the head of each list, while mainDeclared keeps the size the arrays were
    // allocated with, so array bounds are tested against mainDeclared.
    uint32_t declared = 0;  // the current list's declared count
    uint32_t mainDeclared = 0;
    // Set when the MAIN list ends; while it is 0, entries of the other lists fill no record.
    uint32_t keptTotal = 0;
    uint32_t recordIndex = 0;
    uint32_t position = 0;
    uint32_t exclusionMask = 0;
    FontStyleRecord* records = nullptr;
    uint8_t* kept = nullptr;
    char** names = nullptr;
    uint32_t* nameHashes = nullptr;
    // Parallel to records: nameIndices[r] is the slot in names and nameHashes of the font that
    // record r uses.
    uint32_t* nameIndices = nullptr;
    uint32_t nameCount = 0;  // never above mainDeclared, the size of the name arrays
    bool mainOpen = false;  // MAIN entries are taken only between the MAIN list's head and end
};

FontStyleWork g_fontStyleWork;

// A declared count beyond the 16-bit range is refused: no style file needs more.
constexpr uint32_t kFontStyleMaxDeclared = 0xFFFF;

// Readers get their state through the load context, so a cursor without a context, or with another
// flag or object, yields null and the reader returns 0 without touching the work state.
FontStyleWork* WorkOf(CParamCursor& cursor) {
    CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kFontStyleLoadFlag || context->object != &g_fontStyleWork)
        return nullptr;
    return &g_fontStyleWork;
}

// An area id carrying the kAreaNotOwned bit marks memory that is not this code's to free, so such
// a block is left alone.
void FreeFontStyleBlock(void* block, uint8_t area) {
    if (block != nullptr && (area & kAreaNotOwned) == 0) FreeToAllocator(block, area);
}

// The name copies go first because they are reached through the names array. Clearing the pointers
// and nameCount makes a second call do nothing; the declared counts, indices and mainOpen are left
// for the caller to reset.
void FreeWorkArrays(FontStyleWork& work) {
    if (work.names != nullptr) {
        for (uint32_t i = 0; i < work.nameCount; ++i) FreeFontStyleBlock(work.names[i], work.area);
    }
    FreeFontStyleBlock(work.records, work.area);
    FreeFontStyleBlock(work.kept, work.area);
    FreeFontStyleBlock(work.names, work.area);
    FreeFontStyleBlock(work.nameHashes, work.area);
    FreeFontStyleBlock(work.nameIndices, work.area);
    work.records = nullptr;
    work.kept = nullptr;
    work.names = nullptr;
    work.nameHashes = nullptr;
    work.nameIndices = nullptr;
    work.nameCount = 0;
}

// Takes four integers from the cursor, the first ending in the top byte: 255, 128, 0, 255 grows as
// 0xFF, 0xFF80, 0xFF8000, 0xFF8000FF. Each value is cut to its low 8 bits, so 256 counts as 0 and
// -1 as 255.
uint32_t PackColour(CParamCursor& cursor) {
    uint32_t colour = 0;
    for (int32_t i = 0; i < 4; ++i) colour = (colour << 8) | (static_cast<uint32_t>(cursor.GetInt()) & 0xFFu);
    return colour;
}

// Rewinds both indices so that the list's first entry meets MAIN position 0 again. The arrays,
// mainDeclared and keptTotal stay as MAIN left them, and a negative count is taken as 0.
int32_t BeginList(CParamCursor& cursor) {
    FontStyleWork* work = WorkOf(cursor);
    if (work == nullptr || !cursor.HasValue()) return 0;
    const int32_t declared = cursor.GetInt();
    work->declared = declared > 0 ? static_cast<uint32_t>(declared) : 0;
    work->recordIndex = 0;
    work->position = 0;
    work->mainOpen = false;  // a MAIN entry after another list's head would restart the records
    return 1;
}

// The checks every non-MAIN entry passes before it reads; null refuses the entry.
FontStyleWork* BeginSubEntry(CParamCursor& cursor) {
    FontStyleWork* work = WorkOf(cursor);
    // A null kept array means no MAIN list has been set up, so there is nothing to line the entry
    // up with.
    if (work == nullptr || !cursor.HasValue() || work->kept == nullptr) return nullptr;
    // recordIndex may equal keptTotal here, because excluded entries can still follow the last
    // kept one: with kept flags 1, 0 the second entry arrives with both at 1. The position test is
    // what keeps the kept[] read in TakeSubRecord inside the array.
    if (work->recordIndex > work->declared || work->recordIndex > work->keptTotal ||
        work->position >= work->mainDeclared)
        return nullptr;
    return work;
}

// Takes the entry's position: the record to fill (its style name set, the index advanced), or
// null at an excluded position. A kept position with no kept record left is not written.
FontStyleRecord* TakeSubRecord(FontStyleWork& work, uint32_t styleHash) {
    // The position moves on for excluded entries too; otherwise each entry after a dropped style
    // would fill the wrong record.
    const uint8_t kept = work.kept[work.position++];
    if (kept == 0 || work.recordIndex >= work.keptTotal) return nullptr;
    FontStyleRecord* record = &work.records[work.recordIndex++];
    // Entries are matched by position and the hash is not compared, so the record ends up with the
    // style name of the last list that filled it.
    record->styleNameHash = styleHash;
    return record;
}

}  // namespace font_style_detail

using font_style_detail::FontStyleWork;
using font_style_detail::g_fontStyleWork;

void InitTextDrawSetting(TextDrawSetting* setting) {
    if (setting == nullptr) return;
    // Clearing has to come first, since the lines below set just the defaults that are not zero.
    std::memset(setting, 0, sizeof *setting);
    for (TextBlockSetting* block : {&setting->main, &setting->ruby}) {
        block->sizeX = 20;
        block->sizeY = 20;
        block->colour = 0xFFFFFFFFu;
        block->futiColour = 0x000000FFu;
    }
    setting->depth = 0.01f;
    setting->codeByte = 4;
}

// The mask is consulted while MAIN entries are read, so it must be set before the load it should
// affect. Releasing a file does not reset it, and 0 keeps every style.
void SetFontStyleExclusionMask(uint32_t mask) {
    g_fontStyleWork.exclusionMask = mask;
}

uint32_t GetFontStyleExclusionMask() {
    return g_fontStyleWork.exclusionMask;
}

// ---- MAIN ----

int32_t ReadFontStyle_FONT_STYLE_MAIN_LIST_BEG(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = WorkOf(cursor);
    if (work == nullptr || !cursor.HasValue()) return 0;
    // The count is read before the old arrays are freed, but it is judged afterwards, so a refused
    // count still leaves the earlier list gone and the state empty.
    const int32_t declared = cursor.GetInt();
    // A second list head starts over: what the first one made is freed, never leaked.
    FreeWorkArrays(*work);
    work->declared = 0;
    work->mainDeclared = 0;
    work->keptTotal = 0;
    work->recordIndex = 0;
    work->position = 0;
    work->mainOpen = false;
    if (declared <= 0 || static_cast<uint32_t>(declared) > kFontStyleMaxDeclared) {
        ReportBadEntry(cursor, "style count %d outside 1..%u", declared, kFontStyleMaxDeclared);
        return 0;
    }
    const uint32_t n = static_cast<uint32_t>(declared);
    // The arrays have room for all declared entries, since exclusion is not known until each one
    // is read. The 64-bit product keeps the byte size from wrapping.
    work->records = static_cast<FontStyleRecord*>(
        AllocateZeroedFromAllocator(uint64_t{n} * sizeof(FontStyleRecord), work->area, {16, 0}));
    work->kept = static_cast<uint8_t*>(AllocateZeroedFromAllocator(n, work->area, {16, 0}));
    work->names =
        static_cast<char**>(AllocateZeroedFromAllocator(uint64_t{n} * sizeof(char*), work->area, {16, 0}));
    work->nameHashes =
        static_cast<uint32_t*>(AllocateZeroedFromAllocator(uint64_t{n} * 4, work->area, {16, 0}));
    work->nameIndices =
        static_cast<uint32_t*>(AllocateZeroedFromAllocator(uint64_t{n} * 4, work->area, {16, 0}));
    if (work->records == nullptr || work->kept == nullptr || work->names == nullptr ||
        work->nameHashes == nullptr || work->nameIndices == nullptr) {
        // Some of the five allocations may have succeeded; null ones are skipped and nameCount is
        // still 0, so no name slot is visited.
        FreeWorkArrays(*work);
        return 0;
    }
    // The counts and mainOpen are set once all arrays exist, so after a failed head the entries
    // that follow are refused.
    work->declared = n;
    work->mainDeclared = n;
    work->mainOpen = true;
    return 1;
}

// Reads one style: name hash, an unused integer, size, four colour bytes, font name, then up to 32
// flags. The flags decide whether it gets a record; a kept one also gets a font-name slot, shared
// with earlier styles of the same font.
int32_t ReadFontStyle_FONT_STYLE_MAIN(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = WorkOf(cursor);
    if (work == nullptr || !cursor.HasValue() || work->records == nullptr || !work->mainOpen) return 0;
    // Both indices are tested because position indexes kept, while recordIndex indexes records and
    // nameIndices.
    if (work->recordIndex >= work->mainDeclared || work->position >= work->mainDeclared) {
        ReportBadEntry(cursor, "a style past the %u the list head declared", work->mainDeclared);
        return 0;
    }
    const uint32_t styleHash = cursor.GetHash();
    (void)cursor.GetInt();  // read and not used
    const int32_t size = cursor.GetInt();
    const uint32_t colour = PackColour(cursor);
    const char* fontName = cursor.GetString();
    uint32_t flags = 0;
    // The limit of 32 keeps the shift within the width of flags. Value i becomes bit i, so 1, 0, 1
    // gives 5, and the first value other than 0 or 1 ends the run.
    for (uint32_t i = 0; i < 32 && cursor.HasValue(); ++i) {
        const int32_t value = cursor.GetInt();
        if (value != 0 && value != 1) break;
        if (value == 1) flags |= 1u << i;
    }
    // All bits of the mask must be present: mask 3 drops flags 7 but keeps flags 1. Without the
    // test for 0, an empty mask would match every entry and drop them all.
    const bool excluded = work->exclusionMask != 0 && (flags & work->exclusionMask) == work->exclusionMask;
    work->kept[work->position++] = excluded ? 0 : 1;
    // Dropping a style is a normal result, hence 1; its kept flag is already stored for the later
    // lists.
    if (excluded) return 1;

    // strlen and memcpy below need a real pointer.
    if (fontName == nullptr) fontName = "";
    const uint32_t nameHash = CalcNameHash(fontName);
    // The search compares hashes alone, so names with equal hashes share one slot. Ending at
    // nameCount means the name is new, and that index is also the free slot for it.
    uint32_t nameIndex = 0;
    while (nameIndex < work->nameCount && work->nameHashes[nameIndex] != nameHash) ++nameIndex;
    if (nameIndex == work->nameCount) {
        if (work->nameCount >= work->mainDeclared) return 0;
        const size_t length = std::strlen(fontName);
        // The name is copied so the table owns its text and can be read after the load; the extra
        // byte holds the terminator.
        char* copy = static_cast<char*>(AllocateFromAllocator(length + 1, work->area, {16, 0}));
        if (copy == nullptr) return 0;
        std::memcpy(copy, fontName, length + 1);
        work->names[nameIndex] = copy;
        work->nameHashes[nameIndex] = nameHash;
        // Counted after the slot is filled, so FreeWorkArrays visits just the slots that hold a
        // copy.
        ++work->nameCount;
    }
    // Must come before the next line, which advances recordIndex; name index and record have to
    // share one index.
    work->nameIndices[work->recordIndex] = nameIndex;
    FontStyleRecord& record = work->records[work->recordIndex++];
    std::memset(&record, 0, sizeof record);
    // Follows the memset, which would otherwise wipe the defaults. Ruby sizes and colours keep
    // these defaults unless a RUBI entry replaces them.
    InitTextDrawSetting(&record.setting);
    record.styleNameHash = styleHash;
    // One size serves both axes and keeps its low 16 bits, so 70000 would become 4464.
    record.setting.main.sizeX = static_cast<uint16_t>(size);
    record.setting.main.sizeY = static_cast<uint16_t>(size);
    record.setting.main.colour = colour;
    return 1;
}

// Fixes the number of kept styles. Without this entry keptTotal stays 0, so the later lists fill
// nothing and the load returns 0.
int32_t ReadFontStyle_FONT_STYLE_MAIN_LIST_END(CParamCursor& cursor) {
    FontStyleWork* work = font_style_detail::WorkOf(cursor);
    if (work == nullptr || !work->mainOpen) return 0;
    work->keptTotal = work->recordIndex;
    work->mainOpen = false;
    return 1;
}

// ---- The lists that follow MAIN ----

int32_t ReadFontStyle_FONT_STYLE_RUBI_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_RUBI(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t style = cursor.GetHash();
    const bool flag1 = cursor.GetInt() > 0;
    const int32_t sizeX = cursor.GetInt();
    const int32_t sizeY = cursor.GetInt();
    const uint32_t colour = PackColour(cursor);
    const int32_t value = cursor.GetInt();
    const bool flag2 = cursor.GetInt() > 0;
    FontStyleRecord* record = TakeSubRecord(*work, style);
    // The entry belongs to an excluded style or has no kept record left; it is passed over and
    // still counts as read.
    if (record == nullptr) return 1;
    record->setting.rubiFlag1 = flag1 ? 1 : 0;
    record->setting.ruby.sizeX = static_cast<uint16_t>(sizeX);
    record->setting.ruby.sizeY = static_cast<uint16_t>(sizeY);
    record->setting.ruby.colour = colour;
    record->setting.rubyValue = static_cast<uint32_t>(value);
    record->setting.rubiFlag2 = flag2 ? 1 : 0;
    return 1;
}
// Nothing to close here: the next list head rewinds the indices itself.
int32_t ReadFontStyle_FONT_STYLE_RUBI_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadFontStyle_FONT_STYLE_GAIJI_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_GAIJI(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t style = cursor.GetHash();
    const int32_t sizeX = cursor.GetInt();
    const int32_t sizeY = cursor.GetInt();
    // The third number is optional. When it is absent the record keeps the gaijiValue it had,
    // which is 0 from the defaults.
    const bool hasValue = cursor.HasValue();
    const int32_t value = hasValue ? cursor.GetInt() : 0;
    FontStyleRecord* record = TakeSubRecord(*work, style);
    if (record == nullptr) return 1;
    record->setting.gaijiSizeX = static_cast<uint16_t>(sizeX);
    record->setting.gaijiSizeY = static_cast<uint16_t>(sizeY);
    if (hasValue) record->setting.gaijiValue = static_cast<uint16_t>(value);
    return 1;
}
int32_t ReadFontStyle_FONT_STYLE_GAIJI_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadFontStyle_FONT_STYLE_FUTI_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_FUTI(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t style = cursor.GetHash();
    // Holds two groups of seven integers, main then ruby: width, two offsets and four colour
    // bytes. They are read before the record is taken.
    TextBlockSetting blocks[2] = {};
    for (TextBlockSetting& block : blocks) {
        block.futiWidth = static_cast<uint16_t>(cursor.GetInt());
        block.futiOffsetX = static_cast<float>(cursor.GetInt());
        block.futiOffsetY = static_cast<float>(cursor.GetInt());
        block.futiColour = PackColour(cursor);
    }
    FontStyleRecord* record = TakeSubRecord(*work, style);
    if (record == nullptr) return 1;
    TextBlockSetting* targets[2] = {&record->setting.main, &record->setting.ruby};
    for (int32_t i = 0; i < 2; ++i) {
        // Copied field by field because the temporary blocks have zero sizes and colour; assigning
        // a whole block would wipe what MAIN and RUBI stored.
        targets[i]->futiWidth = blocks[i].futiWidth;
        targets[i]->futiOffsetX = blocks[i].futiOffsetX;
        targets[i]->futiOffsetY = blocks[i].futiOffsetY;
        targets[i]->futiColour = blocks[i].futiColour;
    }
    return 1;
}
int32_t ReadFontStyle_FONT_STYLE_FUTI_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadFontStyle_FONT_STYLE_LINE_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_LINE(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t style = cursor.GetHash();
    const int32_t value1 = cursor.GetInt();
    const int32_t value2 = cursor.GetInt();
    FontStyleRecord* record = TakeSubRecord(*work, style);
    if (record == nullptr) return 1;
    record->setting.lineValue1 = static_cast<uint16_t>(value1);
    record->setting.lineValue2 = static_cast<uint16_t>(value2);
    return 1;
}
int32_t ReadFontStyle_FONT_STYLE_LINE_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadFontStyle_FONT_STYLE_CODE_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_CODE(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t count = cursor.GetCount();
    const uint32_t style = cursor.GetHash();
    const int32_t value = cursor.GetInt();
    // The two calls may run in either order, which does not matter because OR gives the same bits
    // both ways.
    const uint32_t bits = static_cast<uint32_t>(cursor.GetInt()) | static_cast<uint32_t>(cursor.GetInt());
    const bool flag1 = cursor.GetInt() > 0;
    const uint32_t codeName = cursor.GetHash();
    // Tests for exactly 1, unlike the other flags of this entry, which take any positive number.
    const bool codeFlag = cursor.GetInt() == 1;
    // Seven values come before this one, so it is the eighth and optional; -1 stands for absent.
    const int32_t codeByte = count >= 8 ? cursor.GetInt() : -1;
    const bool flag2 = count >= 9 && cursor.GetInt() > 0;
    FontStyleRecord* record = TakeSubRecord(*work, style);
    if (record == nullptr) return 1;
    record->setting.codeValue = static_cast<uint32_t>(value);
    // Bits are added to those already in the record, whereas codeValue above is replaced.
    record->setting.codeBits |= bits;
    record->setting.codeFlag1 = flag1 ? 1 : 0;
    record->codeNameHash = codeName;
    record->codeFlag = codeFlag ? 1 : 0;
    // A negative number, whether absent or read from the file, leaves the default of 4 in place.
    if (codeByte >= 0) record->setting.codeByte = static_cast<uint8_t>(codeByte);
    if (count >= 9) record->setting.codeFlag2 = flag2 ? 1 : 0;
    return 1;
}
int32_t ReadFontStyle_FONT_STYLE_CODE_LIST_END(CParamCursor&) {
    return 1;
}

int32_t ReadFontStyle_FONT_STYLE_BILL_LIST_BEG(CParamCursor& cursor) {
    return font_style_detail::BeginList(cursor);
}
int32_t ReadFontStyle_FONT_STYLE_BILL(CParamCursor& cursor) {
    using namespace font_style_detail;
    FontStyleWork* work = BeginSubEntry(cursor);
    if (work == nullptr) return 0;
    const uint32_t style = cursor.GetHash();
    const bool flag = cursor.GetInt() > 0;
    FontStyleRecord* record = TakeSubRecord(*work, style);
    if (record == nullptr) return 1;
    record->setting.billFlag = flag ? 1 : 0;
    return 1;
}
int32_t ReadFontStyle_FONT_STYLE_BILL_LIST_END(CParamCursor&) {
    return 1;
}

// ---- Loading and release ----

uint32_t LoadFontStyleFile(FontStyleHolder* holder, const void* image, uint32_t size) {
    using namespace font_style_detail;
    // Returns before the release below, so a call with a null holder leaves the current work state
    // and its names untouched.
    if (holder == nullptr) return 0;
    // A file read before is let go first, so nothing it made outlives this load.
    ReleaseFontStyleFile(holder);
    g_fontStyleWork.area = kFontStyleWorkAreaId;
    // The object and flag set here are what WorkOf checks before it hands the state to a reader.
    CfgLoadContext context{&g_fontStyleWork, kFontStyleWorkAreaId, {}, kFontStyleLoadFlag};
    // On failure the holder is already empty from the release; arrays the readers had made stay in
    // the work state until the next load or release.
    if (!LoadTagTableImage(GetFontStyleTagTable(), image, size, &context)) return 0;
    const uint32_t kept = g_fontStyleWork.keptTotal;
    holder->count = kept;
    if (kept == 0 || g_fontStyleWork.records == nullptr) return 0;
    holder->records = static_cast<FontStyleRecord*>(
        AllocateFromAllocator(uint64_t{kept} * sizeof(FontStyleRecord), kFontStyleWorkAreaId, {16, 0}));
    if (holder->records == nullptr) return 0;
    // The holder gets its own block, sized to the kept styles, while the work arrays stay so that
    // the name lookups can still use them.
    std::memcpy(holder->records, g_fontStyleWork.records, uint64_t{kept} * sizeof(FontStyleRecord));
    return kept;
}

// A null holder still clears the work state. As that state is shared, releasing or loading through
// one holder also drops the font names of a file loaded through another, whose records remain.
void ReleaseFontStyleFile(FontStyleHolder* holder) {
    using namespace font_style_detail;
    FreeWorkArrays(g_fontStyleWork);
    if (holder != nullptr) {
        FreeFontStyleBlock(holder->records, kFontStyleWorkAreaId);
        holder->records = nullptr;
        holder->count = 0;
    }
    g_fontStyleWork.area = kFontStyleWorkAreaId;
    g_fontStyleWork.declared = 0;
    g_fontStyleWork.mainDeclared = 0;
    g_fontStyleWork.keptTotal = 0;
    g_fontStyleWork.recordIndex = 0;
    g_fontStyleWork.position = 0;
    g_fontStyleWork.mainOpen = false;
}

uint32_t GetFontStyleNameCount() {
    return g_fontStyleWork.names != nullptr ? g_fontStyleWork.nameCount : 0;
}

// The pointer refers to the table's own copy and is valid until the next load or release.
const char* GetFontStyleName(uint32_t index) {
    return index < GetFontStyleNameCount() ? g_fontStyleWork.names[index] : nullptr;
}

uint32_t GetFontStyleNameHash(uint32_t index) {
    return index < GetFontStyleNameCount() ? g_fontStyleWork.nameHashes[index] : 0;
}

// Counts kept styles, not file entries: if the second of three is excluded, index 1 is the third
// entry's font.
uint32_t GetFontStyleNameIndex(uint32_t record) {
    if (g_fontStyleWork.nameIndices == nullptr || record >= g_fontStyleWork.keptTotal) return UINT32_MAX;
    return g_fontStyleWork.nameIndices[record];
}

}  // namespace varo
