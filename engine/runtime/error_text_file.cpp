// The error-text table: a fixed array of {key, offset} over one string pool, filled by the
// "TEXT_INFO" reader. It is filled once on the main thread by the start-up before reports from
// other threads matter, and read by the reporter afterwards.
#include "engine/runtime/error_text_file.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/config/config.h"
#include "engine/config/tag_rows.h"
#include "engine/config/tag_table_load.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/runtime/error_code.h"
#include "platform/os/process.h"

namespace varo {
namespace error_text_file_detail {

using varo::operator""_h;

// key carries the text id in its high 32 bits and the variant in its low 32; offset counts bytes
// from the start of the pool to a zero-terminated text.
struct ErrorTextEntry {
    uint64_t key;
    uint32_t offset;
};

// Only the first count entries and the first used bytes are meaningful; anything behind them may
// be left from an earlier load.
struct ErrorTextTable {
    ErrorTextEntry entries[kErrorTextFileEntries];
    uint32_t count;
    uint32_t used;  // bytes of the pool in use
    char pool[kErrorTextFileBytes];
};
ErrorTextTable g_errorTextTable;

constexpr uint32_t kErrorTextLoadFlag = 0x45525254u;  // marks our own loader's context

int32_t ReadErrorTextInfo(CParamCursor& cursor) {
    CfgLoadContext* context = cursor.GetLoadContext();
    // The cast below holds only for the context LoadErrorTexts builds, so the flag is compared
    // before the object is touched.
    if (context == nullptr || context->flags != kErrorTextLoadFlag || context->object == nullptr) return 0;
    auto* table = static_cast<ErrorTextTable*>(context->object);
    if (cursor.GetCount() < 3 || table->count >= kErrorTextFileEntries) return 0;
    const uint32_t textId = cursor.GetHash();
    const uint32_t variant = static_cast<uint32_t>(cursor.GetInt());
    const char* text = cursor.GetString();
    if (text == nullptr) return 0;
    const size_t length = std::strlen(text);
    // used never exceeds the pool size, so the subtraction cannot wrap. With 16380 bytes used, a
    // text of 3 bytes still fits with its terminator and one of 4 does not.
    if (length + 1 > kErrorTextFileBytes - table->used) return 0;  // pool full: the record is dropped
    std::memcpy(table->pool + table->used, text, length + 1);
    // The variant was cast to unsigned above, so -1 fills just the low half with 0xFFFFFFFF;
    // sign-extended, it would overwrite the text id. The offset must be taken before used moves
    // on.
    table->entries[table->count++] = {(static_cast<uint64_t>(textId) << 32) | variant, table->used};
    table->used += static_cast<uint32_t>(length + 1);
    return 1;
}

int32_t AcceptErrorTextFrame(CParamCursor&) {
    return 1;
}

constinit std::array g_errorTextRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"TEXT_INFO_BEGIN"_h, &AcceptErrorTextFrame},
    {"TEXT_INFO_LIST_BEG"_h, &AcceptErrorTextFrame},
    {"TEXT_INFO"_h, &ReadErrorTextInfo},
    {"TEXT_INFO_LIST_END"_h, &AcceptErrorTextFrame},
    {"TEXT_INFO_END"_h, &AcceptErrorTextFrame},
    {0, nullptr},
}));
constinit TagDispatchTable g_errorTextTagTable = MakeSortedTagTable(g_errorTextRows);

const char* LookupForReporter(uint64_t key) {
    return FindErrorTextFileEntry(key);
}

// The two parts are or-ed without a shift, so sub has to arrive already placed above the primary
// bits: 0x0A and 0x5400 give 0x540A, which maps to Spanish, variant 0.
void DetectForReporter(int32_t* language, int32_t* variant) {
    uint16_t primary = 0;
    uint16_t sub = 0;
    plat::os::GetSystemLanguageId(&primary, &sub);
    MapSystemLanguage(static_cast<uint16_t>(primary | sub), language, variant);
}

}  // namespace error_text_file_detail

using namespace error_text_file_detail;

bool BuildErrorTextPath(int32_t language, int32_t variant, char* out, uint32_t capacity) {
    const char* code = GetLanguageCode(language);
    if (code == nullptr || out == nullptr) return false;
    const char* name = GetLanguageName(language, variant, variant >= 0);
    if (name == nullptr || name[0] == 0) return false;
    // snprintf returns the length it wanted to write, so a result of capacity or more means the
    // path was cut and must not be opened.
    const int n = std::snprintf(out, capacity, "data/common/system/error_code_text_%s.cfg.bin", name);
    return n > 0 && static_cast<uint32_t>(n) < capacity;
}

// Any primary language not listed falls back to English with variant -1. Either output may be
// null.
void MapSystemLanguage(uint16_t languageId, int32_t* language, int32_t* variant) {
    int32_t l = kErrorLangEnglish;
    int32_t v = -1;
    switch (languageId & 0x3FF) {
        case 0x07:
            l = kErrorLangGerman;
            break;
        case 0x09:
            l = kErrorLangEnglish;
            break;
        case 0x0A:
            l = kErrorLangSpanish;
            v = (languageId & 0xFC00) == 0x5400 ? 0 : -1;
            break;
        case 0x0C:
            l = kErrorLangFrench;
            break;
        case 0x10:
            l = kErrorLangItalian;
            break;
        case 0x11:
            l = kErrorLangJapanese;
            break;
        case 0x19:
            l = kErrorLangRussian;
            break;
        default:
            break;
    }
    if (language != nullptr) *language = l;
    if (variant != nullptr) *variant = v;
}

void DetectSystemLanguage() {
    int32_t language = kErrorLangEnglish;
    int32_t variant = -1;
    DetectForReporter(&language, &variant);
    SetErrorTextLanguage(language, variant);
}

// Resetting the two counters is enough, but texts handed out earlier point into the pool and are
// overwritten by the next load.
void ReleaseErrorTexts() {
    g_errorTextTable.count = 0;
    g_errorTextTable.used = 0;
}

// The language is set and the old texts are dropped before the file is looked for, so when no file
// can be opened the reporter uses the built-in texts in the new language, not the previous
// language's file.
bool LoadErrorTexts(int32_t language, int32_t variant) {
    SetErrorTextLanguage(language, variant);
    ReleaseErrorTexts();
    char path[256];
    if (!BuildErrorTextPath(language, variant, path, sizeof path)) return true;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return true;
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::rewind(file);
    // The reader's reports about the image's bytes name the file, and a file that is there but
    // gives nothing is reported too: the built-in texts then stand in without a word otherwise.
    const CDataFileScope scope(path);
    if (size > 0 && size < (64l << 20)) {
        void* block = std::malloc(static_cast<size_t>(size));
        const size_t read = block != nullptr ? std::fread(block, 1, static_cast<size_t>(size), file) : 0;
        if (read > 0) {
            CfgLoadContext context{&g_errorTextTable, 7, {}, kErrorTextLoadFlag};
            LoadTagTableImage(g_errorTextTagTable, block, static_cast<uint32_t>(read), &context);
        } else {
            ReportBadData({path}, "the file cannot be read; the built-in error texts are used");
        }
        // The accepted texts were copied into the pool, so the table keeps no pointer into this
        // block.
        std::free(block);
    } else {
        ReportBadData({path}, size == 0 ? "the file is empty; the built-in error texts are used"
                                        : "the file's size cannot be taken; the built-in error texts are used");
    }
    std::fclose(file);
    return true;
}

// Scans in load order, so of two records with the same key the first one wins. The result points
// into the pool and holds until the table is released or reloaded.
const char* FindErrorTextFileEntry(uint64_t key) {
    for (uint32_t i = 0; i < g_errorTextTable.count; ++i) {
        if (g_errorTextTable.entries[i].key == key)
            return g_errorTextTable.pool + g_errorTextTable.entries[i].offset;
    }
    return nullptr;
}

uint32_t GetErrorTextFileEntryCount() {
    return g_errorTextTable.count;
}

void InstallErrorTextSource() {
    SetErrorTextSource({&LookupForReporter, &DetectForReporter});
}

}  // namespace varo
