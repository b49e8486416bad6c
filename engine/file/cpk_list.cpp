// The archive list: "CPK_ITEM_BEGIN" announces the row count, each "CPK_ITEM" fills one row.
// Rows never exceed the announced count (the file is refused instead), the region filter drops
// other regions' archives, and the kept rows are sorted stably by name CRC so that a file
// written out of order still bisects. Text lives in one block from the file system's area.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "engine/config/config.h"
#include "engine/config/tag_table_load.h"
#include "engine/file/cpk_list_tags.h"
#include "engine/file/file_access.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace {

// Turns the bytes of an archive list into sorted rows and one block of text. ParseCpkList frees
// the old list and hands a parse state on its stack to the tag loader, whose two readers fill it.
// The rows reach the globals behind the getters only when the whole load has succeeded and their
// text offsets have become pointers. The region code has to be set before the parse, because rows
// are filtered as they are read.
constexpr uint8_t kCpkListAreaId = 6;
constexpr uint32_t kCpkListContextFlags = 0x43504B4Cu;  // marks the archive list's own load context
constexpr int32_t kCpkListRowLimit = 0x100000;

const char* const kCpkRegionSuffix[4] = {"_all.cpk", "_jp.cpk", "_us.cpk", "_eu.cpk"};

uint8_t g_cpkRegionCode = 0;
CPK_FILE_ENTRY* g_cpkRows = nullptr;
char* g_cpkText = nullptr;
int32_t g_cpkRowCount = 0;

// `begun` tells an announced count of 0 from no count at all. `failed` records a refusal by a
// reader, and ParseCpkList tests it alongside the loader's own result.
struct CpkParseState {
    CPK_FILE_ENTRY* rows = nullptr;
    int32_t capacity = 0;
    int32_t count = 0;
    bool begun = false;
    bool failed = false;
    // Text offsets into `text` until the block is made; stored in the pointers as offset + 1.
    std::string text;
};

// The flag value is what justifies the cast of the untyped object; with any other context the
// readers return 0 and touch nothing.
CpkParseState* GetCpkParseState(CParamCursor& cursor) {
    CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->flags != kCpkListContextFlags) return nullptr;
    return static_cast<CpkParseState*>(context->object);
}

// Compares the end of the name with each suffix, ignoring case. With region code 0, "x_JP.cpk"
// matches entry 1 and is dropped, while "x_all.cpk" matches entry 0 and stays. A name with none of
// the suffixes is kept whatever the code.
bool IsOtherRegionArchive(const char* archive) {
    const size_t length = std::strlen(archive);
    for (uint8_t region = 0; region < 4; ++region) {
        const size_t n = std::strlen(kCpkRegionSuffix[region]);
        // Keeps `length - n` from wrapping below zero; a name that is nothing but the suffix does
        // not count as a match either.
        if (length <= n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i) {
            same = std::tolower(static_cast<unsigned char>(archive[length - n + i])) ==
                   kCpkRegionSuffix[region][i];
        }
        if (same) return region != g_cpkRegionCode;
    }
    return false;
}

// Offsets are stored because an append may move the string's buffer. The added 1 keeps the first
// text apart from a null pointer: "ab" stored first returns 1 and takes 3 bytes, so the next text
// returns 4.
uintptr_t StoreCpkText(CpkParseState& state, const char* text) {
    const uintptr_t offset = state.text.size() + 1;
    state.text.append(text);
    state.text.push_back('\0');
    return offset;
}

}  // namespace

int32_t ReadCpkList_CPK_ITEM_BEGIN(CParamCursor& cursor) {
    CpkParseState* state = GetCpkParseState(cursor);
    if (state == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    if (state->begun || count < 0 || count > kCpkListRowLimit) {
        if (state->begun) {
            ReportBadEntry(cursor, "a second row count; the list is refused");
        } else {
            ReportBadEntry(cursor, "row count %d outside 0..%d; the list is refused", count, kCpkListRowLimit);
        }
        state->failed = true;
        return 0;
    }
    state->begun = true;
    state->count = 0;
    state->capacity = count;
    // No block is made for a count of 0, so `rows` stays null; a later row that passes the region
    // filter then fails the capacity test.
    if (count == 0) return 1;
    state->rows = static_cast<CPK_FILE_ENTRY*>(
        AllocateFromAllocator(uint64_t(count) * sizeof(CPK_FILE_ENTRY), kCpkListAreaId, {16, 0}));
    if (state->rows == nullptr) {
        state->failed = true;
        return 0;
    }
    return 1;
}

int32_t ReadCpkList_CPK_ITEM(CParamCursor& cursor) {
    CpkParseState* state = GetCpkParseState(cursor);
    if (state == nullptr) return 0;
    const uint32_t values = cursor.GetCount();
    const char* name = cursor.GetStringOrEmpty();
    const char* archive = cursor.GetStringOrEmpty();
    const int32_t size = values >= 3 ? cursor.GetInt() : -1;
    // Filtering comes before the bounds tests, so a dropped row takes no slot: with 3 announced
    // and 1 dropped, `count` ends at 2 and the third slot stays unwritten.
    if (archive[0] != '\0' && IsOtherRegionArchive(archive)) return 1;
    if (!state->begun || state->count >= state->capacity) {
        // A row the announced count does not cover: the list cannot be trusted.
        if (state->begun) {
            ReportBadEntry(cursor, "a row past the %d announced; the list is refused", state->capacity);
        } else {
            ReportBadEntry(cursor, "a row before the row count; the list is refused");
        }
        state->failed = true;
        return 0;
    }
    CPK_FILE_ENTRY& row = state->rows[state->count++];
    row.nameCrc = CalcNameHash(name);
    // Until ParseCpkList rewrites it, this pointer holds an offset and must not be dereferenced.
    row.name = reinterpret_cast<const char*>(StoreCpkText(*state, name));
    row.archiveCrc = archive[0] != '\0' ? CalcNameHash(archive) : 0;
    row.archive = archive[0] != '\0' ? reinterpret_cast<const char*>(StoreCpkText(*state, archive)) : nullptr;
    row.size = size;
    return 1;
}

// Takes effect at the next parse; rows dropped by an earlier one were not stored and do not come
// back.
void SetCpkRegionCode(uint8_t region) {
    g_cpkRegionCode = region;
}

uint8_t GetCpkRegionCode() {
    return g_cpkRegionCode;
}

bool ParseCpkList(const void* data, uint32_t size) {
    // Null or empty data returns before the old list is freed, so that list stays; a failure
    // further down leaves none.
    if (data == nullptr || size == 0) return false;
    FreeCpkList();
    CpkParseState state;
    CfgLoadContext context{&state, kCpkListAreaId, {}, kCpkListContextFlags};
    const bool parsed = LoadTagTableImage(GetCpkListTagTable(), data, size, &context);
    char* text = nullptr;
    if (parsed && !state.failed && state.begun && !state.text.empty()) {
        // The text is complete only after the load, so its block is allocated once at the final
        // size.
        text = static_cast<char*>(AllocateFromAllocator(state.text.size(), kCpkListAreaId, {16, 0}));
    }
    // Only the rows can need freeing here, since a text block that was allocated means that none
    // of these conditions holds.
    if (!parsed || state.failed || !state.begun || (!state.text.empty() && text == nullptr)) {
        if (state.rows != nullptr) FreeToAllocator(state.rows, kCpkListAreaId);
        return false;
    }
    if (text != nullptr) std::memcpy(text, state.text.data(), state.text.size());
    for (int32_t i = 0; i < state.count; ++i) {
        CPK_FILE_ENTRY& row = state.rows[i];
        // Undoes the added 1: a stored 4 becomes text + 3. Each row stored at least a name
        // terminator, so `text` is not null when there are rows.
        row.name = text + (reinterpret_cast<uintptr_t>(row.name) - 1);
        if (row.archive != nullptr) row.archive = text + (reinterpret_cast<uintptr_t>(row.archive) - 1);
    }
    if (state.rows != nullptr) {
        std::stable_sort(
            state.rows, state.rows + state.count,
            [](const CPK_FILE_ENTRY& a, const CPK_FILE_ENTRY& b) { return a.nameCrc < b.nameCrc; });
    }
    g_cpkRows = state.rows;
    g_cpkText = text;
    g_cpkRowCount = state.count;
    return true;
}

// Pointers obtained from GetCpkList, and the texts they lead to, end here. Clearing the globals
// makes a second call do nothing.
void FreeCpkList() {
    if (g_cpkRows != nullptr) FreeToAllocator(g_cpkRows, kCpkListAreaId);
    if (g_cpkText != nullptr) FreeToAllocator(g_cpkText, kCpkListAreaId);
    g_cpkRows = nullptr;
    g_cpkText = nullptr;
    g_cpkRowCount = 0;
}

const CPK_FILE_ENTRY* GetCpkList() {
    return g_cpkRows;
}

int32_t GetCpkListCount() {
    return g_cpkRowCount;
}

}  // namespace varo
