// Text tables: the finds, the text-table file reader and its release. The reader fills a stage
// on the stack and hands its lists to the table only when the whole file was read; a load that
// fails gives back everything it took.
#include "engine/file/res_text.h"

#include <array>
#include <cstring>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"

namespace varo {
namespace res_text_detail {

// What the readers fill while one file is walked.
struct TextTableStage {
    CResText* resource = nullptr;
    uint32_t totalBytes = 0;
    uint32_t index = 0;  // next record of the list being filled (shared by both lists)
    TRecordList<TextInfoRecord> texts;
    TRecordList<NounInfoRecord> nouns;
    uint8_t areaId = 0;
    char* strings = nullptr;
};

template <class Values>
TextTableStage* StageOf(const Values& values) {
    return static_cast<TextTableStage*>(values.GetUserData());
}

void FreeBlock(void* block, uint8_t areaId) {
    if (block != nullptr && (areaId & kAreaNotOwned) == 0) FreeToAllocator(block, areaId & kAreaIdMask);
}

// Opens a list of `count` records, zero-filled past the records that follow. Refused: a count of
// 0 or less, a second opening of the same list, and a block the memory area cannot serve (or
// too large for a 32-bit size), which is reported.
template <class T>
int32_t BeginList(CParamCursor& cursor, TRecordList<T>& list) {
    TextTableStage* stage = StageOf(cursor);
    if (stage == nullptr) return 0;
    stage->index = 0;
    const int32_t count = cursor.GetInt();
    if (count <= 0 || list.m_pRecords != nullptr) return 0;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * sizeof(T);
    void* block = bytes <= 0xFFFFFFFFu
                      ? AllocateZeroedFromAllocator(bytes, stage->areaId & kAreaIdMask, {16, 0})
                      : nullptr;
    if (bytes <= 0xFFFFFFFFu) stage->totalBytes += static_cast<uint32_t>(bytes);  // taken or not
    if (block == nullptr) {
        ReportBadEntry(cursor, "text list of %d records: %llu bytes the memory area cannot serve", count,
                       static_cast<unsigned long long>(bytes));
    }
    list.Init(static_cast<T*>(block), block != nullptr ? static_cast<uint32_t>(count) : 0);
    return block != nullptr ? 1 : 0;
}

// Marks a noun record whose forms are prepared while the table is finished (cleared after).
constexpr uint8_t kNounPrepared = 0x80;

int32_t ReadTextInfoBegin(CParamCursor& cursor) {
    TextTableStage* stage = StageOf(cursor);
    return stage != nullptr ? BeginList(cursor, stage->texts) : 0;
}

int32_t ReadTextInfo(CParamValues values) {
    TextTableStage* stage = StageOf(values);
    if (stage == nullptr) return 0;
    const uint32_t i = stage->index++;
    TextInfoRecord* record = stage->texts.At(static_cast<int32_t>(i));
    if (record == nullptr) return 0;
    record->idHash = values.GetHash();
    record->variant = static_cast<uint32_t>(values.GetInt());
    record->text = values.GetString();
    return 1;
}

int32_t ReadTextInfoEnd(CParamCursor& cursor) {
    TextTableStage* stage = StageOf(cursor);
    if (stage == nullptr) return 0;
    stage->texts.SortOnce();
    return 1;
}

int32_t ReadNounInfoBegin(CParamCursor& cursor) {
    TextTableStage* stage = StageOf(cursor);
    return stage != nullptr ? BeginList(cursor, stage->nouns) : 0;
}

int32_t ReadNounInfo(CParamValues values) {
    TextTableStage* stage = StageOf(values);
    if (stage == nullptr) return 0;
    const uint32_t i = stage->index++;
    NounInfoRecord* record = stage->nouns.At(static_cast<int32_t>(i));
    if (record == nullptr) return 0;
    record->idHash = values.GetHash();
    record->variant = static_cast<uint8_t>(values.GetInt());
    // The file's eight texts go to the forms in this order.
    static constexpr uint8_t kFormOfFileText[NounInfoRecord::kFileFormCount] = {2, 3, 4, 0, 5, 6, 7, 1};
    for (uint8_t form : kFormOfFileText) record->forms[form] = values.GetString();
    const uint32_t e = static_cast<uint32_t>(values.GetInt());
    const uint32_t f = static_cast<uint32_t>(values.GetInt());
    const uint32_t g = static_cast<uint32_t>(values.GetInt());
    const uint32_t h = static_cast<uint32_t>(values.GetInt());
    const uint32_t l = values.HasValue() ? static_cast<uint32_t>(values.GetInt()) : 0;
    record->number = static_cast<uint16_t>(h);
    record->grammarFlags = static_cast<uint8_t>(e | (f << 2) | (g << 3) | (l << 4));
    record->derivedFlags = 0;
    return 1;
}

int32_t ReadNounInfoEnd(CParamCursor&) {
    return 1;
}

constinit std::array g_textTableRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"TEXT_INFO_LIST_BEG"_h, &ReadTextInfoBegin},
    {"TEXT_INFO_BEGIN"_h, &ReadTextInfoBegin},
    {"TEXT_INFO"_h, ByValues<&ReadTextInfo>},
    {"TEXT_INFO_END"_h, &ReadTextInfoEnd},
    {"TEXT_INFO_LIST_END"_h, &ReadTextInfoEnd},
    {"NOUN_INFO_BEGIN"_h, &ReadNounInfoBegin},
    {"NOUN_INFO"_h, ByValues<&ReadNounInfo>},
    {"NOUN_INFO_END"_h, &ReadNounInfoEnd},
    {0, nullptr},
}));
constinit TagDispatchTable g_textTableTags = MakeSortedTagTable(g_textTableRows);

bool LoadTextTableCallback(uint8_t areaId, CResData* resource, void* data, uint32_t size) {
    return LoadTextTable(resource, areaId, data, size);
}

}  // namespace res_text_detail

const TextInfoRecord* FindTextEntry(const TextInfoRecord* entries, uint32_t count, uint64_t key, bool sorted) {
    return FindRecordInArray(entries, count, key, sorted);
}

const NounInfoRecord* FindWordEntry(const NounInfoRecord* entries, uint32_t count, uint64_t key, bool sorted) {
    return FindRecordInArray(entries, count, key, sorted);
}

CResText::~CResText() {
    Release();
    ClearLists();
}

const char* const* CResText::Find(uint32_t idHash, uint32_t variant) const {
    if (idHash == 0 || !IsLoaded()) return nullptr;
    const TextInfoRecord* record =
        FindTextEntry(m_texts.m_pRecords, m_texts.m_count, MakePlainTextKey(idHash, variant), m_texts.IsSorted());
    return record != nullptr ? &record->text : nullptr;
}

const NounInfoRecord* CResText::FindWord(uint32_t idHash, uint8_t variant) const {
    if (idHash == 0 || !IsLoaded()) return nullptr;
    return FindWordEntry(m_nouns.m_pRecords, m_nouns.m_count, MakeNounTextKey(idHash, variant), m_nouns.IsSorted());
}

void CResText::ClearLists() {
    m_texts.Clear();
    m_nouns.Clear();
    m_pStrings = nullptr;
    m_stringBytes = 0;
}

ResDataLoadFn CResText::GetLoadCallback() {
    return &res_text_detail::LoadTextTableCallback;
}

bool LoadTextTable(CResData* resource, uint8_t areaId, const void* image, uint32_t size) {
    using namespace res_text_detail;
    auto* table = static_cast<CResText*>(resource);
    if (table == nullptr || (areaId & kAreaIdMask) == 0 || image == nullptr || size == 0) return false;
    // A loaded table is released before it is loaded again; a second load would lose its blocks.
    if (table->IsLoaded()) return false;
    CfgBinReader reader;
    reader.SetTagTable(g_textTableTags);
    reader.Open(image, size);
    if (!reader.IsBinary()) return false;

    TextTableStage stage;
    stage.resource = table;
    stage.areaId = areaId;
    const uint32_t stringBytes = reader.GetStringTableSize();
    if (stringBytes != 0) {
        stage.strings = static_cast<char*>(AllocateZeroedFromAllocator(stringBytes, areaId & kAreaIdMask));
        uint32_t needed = 0;
        if (stage.strings != nullptr && reader.CopyStringTable(stage.strings, stringBytes, &needed) == nullptr) {
            // A string table that starts with a zero byte is not copied: the texts would point
            // into the file image, which goes once the load ends. The file is refused.
            ReportBadData({"text table"}, "the string table of %u bytes starts with a zero byte", stringBytes);
            FreeBlock(stage.strings, areaId);
            return false;
        }
    }
    stage.totalBytes = stringBytes;
    reader.SetUserData(&stage);
    if (!reader.Walk() || (stringBytes != 0 && stage.strings == nullptr)) {
        // Everything the readers took goes back; the table keeps what it had.
        FreeBlock(stage.texts.m_pRecords, areaId);
        FreeBlock(stage.nouns.m_pRecords, areaId);
        FreeBlock(stage.strings, areaId);
        return false;
    }
    MoveRecordList(table->m_texts, stage.texts);
    MoveRecordList(table->m_nouns, stage.nouns);
    table->m_pStrings = stage.strings;
    table->m_stringBytes = stage.strings != nullptr ? stringBytes : 0;
    table->SetAllocatorId(areaId);
    table->MarkLoaded(&ReleaseTextTable, stage.totalBytes);
    PrepareWordTable(*table);
    return true;
}

void ReleaseTextTable(uint8_t areaId, CResData* resource) {
    using namespace res_text_detail;
    auto* table = static_cast<CResText*>(resource);
    if (table == nullptr) return;
    FreeBlock(table->m_texts.m_pRecords, areaId);
    FreeBlock(table->m_nouns.m_pRecords, areaId);
    FreeBlock(table->m_pStrings, areaId);
    table->ClearLoaded();
    table->ClearLists();
}

void SplitWordForms(NounInfoRecord& record, char* writable, uint32_t size) {
    // The case tags in the order of forms 8-19.
    static constexpr char kCaseTags[12][5] = {"RUSN", "RUSG", "RUSD", "RUSA", "RUSI", "RUSP",
                                              "RUPN", "RUPG", "RUPD", "RUPA", "RUPI", "RUPP"};
    for (uint32_t i = NounInfoRecord::kFileFormCount; i < NounInfoRecord::kFormCount; ++i) record.forms[i] = nullptr;
    record.derivedFlags = 0;
    const char* text = record.forms[0];
    const bool inBlock = text != nullptr && writable != nullptr && text >= writable && text < writable + size;
    const uint32_t length = inBlock ? static_cast<uint32_t>(strnlen(text, static_cast<size_t>(writable + size - text))) : 0;
    // No tags, no memory of ours to cut them in, or too short to hold a tag: one form.
    if (text == nullptr || text[0] != '<' || !inBlock || length <= 5) {
        record.forms[8] = text;
        return;
    }
    char* s = writable + (text - writable);
    for (uint32_t i = 0; i + 5 < length;) {
        if (s[i] != '<' || s[i + 5] != '>') {
            ++i;
            continue;
        }
        const char* tag = s + i + 1;
        int32_t form = -1;
        for (uint32_t k = 0; k < 12; ++k) {
            if (std::memcmp(tag, kCaseTags[k], 4) == 0) form = static_cast<int32_t>(k);
        }
        uint8_t flag = 0;
        if (std::memcmp(tag, "RUBA", 4) == 0) flag = 0x1;
        if (std::memcmp(tag, "RUAN", 4) == 0) flag = 0x2;
        if (form < 0 && flag == 0) {
            ++i;
            continue;
        }
        const char* piece = s + i + 6;
        if (form >= 0) {
            record.forms[8 + form] = piece;
            if (form == 0) record.forms[0] = piece;
            if (form == 6) record.forms[1] = piece;
        }
        record.derivedFlags |= flag;
        s[i] = '\0';  // ends the previous piece
        i += 6;
    }
}

void PrepareWordTable(CResText& table) {
    using namespace res_text_detail;
    NounInfoRecord* nouns = table.m_nouns.m_pRecords;
    const uint32_t count = table.m_nouns.m_count;
    if (nouns == nullptr) return;
    // Each record in order is split, unless an earlier record with the very same form 0 string
    // (the same pointer) gave it its forms already: splitting edits the string, so a shared one
    // is split once and its forms copied to every later record that holds it. The mark keeps the
    // records done so far; no memory is taken. Only records up to the last one holding a form 0
    // string can share one: a list head's zero-filled rest is not scanned for each record.
    uint32_t filled = count;
    while (filled > 0 && nouns[filled - 1].forms[0] == nullptr) --filled;
    for (uint32_t j = 0; j < count; ++j) {
        if ((nouns[j].derivedFlags & kNounPrepared) != 0) continue;
        const char* original = nouns[j].forms[0];
        SplitWordForms(nouns[j], table.m_pStrings, table.m_stringBytes);
        nouns[j].derivedFlags |= kNounPrepared;
        if (original == nullptr) continue;
        for (uint32_t k = j + 1; k < filled; ++k) {
            if ((nouns[k].derivedFlags & kNounPrepared) != 0 || nouns[k].forms[0] != original) continue;
            std::memcpy(nouns[k].forms, nouns[j].forms, sizeof(nouns[k].forms));
            nouns[k].derivedFlags = nouns[j].derivedFlags;
        }
    }
    for (uint32_t i = 0; i < count; ++i) nouns[i].derivedFlags &= static_cast<uint8_t>(~kNounPrepared);
}

}  // namespace varo
