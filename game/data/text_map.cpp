// The text map table, its file readers and its release.
#include "game/data/text_map.h"

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/config/tag_catalogue.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "game/data/config_table.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace text_map_detail {
using varo::operator""_h;

// The loader's stage: everything the readers take while one file is walked.
struct TextMapStage {
    GDSTextMap* table = nullptr;
    // Starts at the string table size and grows by the record block's size; the sum goes to
    // MarkLoaded. With 8-byte pointers a record takes 40 bytes, so 100 bytes of strings and 3
    // records make 220.
    uint32_t totalBytes = 0;
    // Index of the next record to fill. It advances for a refused record too, so it counts records
    // met, not records stored.
    uint32_t cursor = 0;
    varo::TRecordList<TextMapRecord> records;
    // The area the record block is taken from. LoadTextMap frees with the same id on failure and
    // gives it to the table on success, so the two must agree.
    uint8_t areaId = 0;
};

// The tag readers receive only a cursor, so the stage travels as an untyped pointer in the load
// context. The hash in flags stands in for a type check before the cast; under a context with
// another hash the readers get null and return 0.
TextMapStage* StageOf(varo::CParamCursor& cursor) {
    varo::CfgLoadContext* context = cursor.GetLoadContext();
    return context != nullptr && context->object != nullptr && context->flags == "GDSTextMap"_h
               ? static_cast<TextMapStage*>(context->object)
               : nullptr;
}

// A cue text, or null when a number stands in its place (the number is skipped).
const char* ReadCue(varo::CParamCursor& cursor) {
    if (!cursor.IsStringValue()) {
        cursor.Skip();
        return nullptr;
    }
    // The record stores this pointer, not a copy of the text, so the string block has to live as
    // long as the records.
    return cursor.GetString();
}

// Adapts LoadTextMap to the generic loader signature. The downcast is unchecked, so this callback
// may only be paired with a GDSTextMap.
bool LoadTextMapCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadTextMap(static_cast<GDSTextMap*>(table), areaId, data, size);
}

}  // namespace text_map_detail

using varo::operator""_h;

int32_t ReadTextMap_TEXT_WASHA_MAP_BEGIN(varo::CParamCursor& cursor) {
    text_map_detail::TextMapStage* stage = text_map_detail::StageOf(cursor);
    if (stage == nullptr) return 0;
    stage->cursor = 0;
    const int32_t count = cursor.GetInt();
    // The count as the file gives it, zero-filled past the records that follow; a count below 1
    // is refused, and so is a second opening (it would lose the first block).
    if (count <= 0) {
        varo::ReportBadEntry(cursor, "text map count %d refused", count);
        return 0;
    }
    if (stage->records.m_pRecords != nullptr) {
        varo::ReportBadEntry(cursor, "text map begun again while it holds its records");
        return 0;
    }
    // The size is worked out in 64 bits so that a large count cannot wrap to a small block. With
    // 40-byte records a count of 200,000,000 gives 8,000,000,000 bytes, which is above the 32-bit
    // limit, and no allocation is tried.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * sizeof(TextMapRecord);
    void* block = bytes <= 0xFFFFFFFFu
                      ? varo::AllocateZeroedFromAllocator(bytes, stage->areaId & varo::kAreaIdMask, {16, 0})
                      : nullptr;
    if (bytes <= 0xFFFFFFFFu) stage->totalBytes += static_cast<uint32_t>(bytes);  // taken or not
    if (block == nullptr) {
        varo::ReportBadEntry(cursor, "text map of %d records: %llu bytes the memory area cannot serve", count,
                             static_cast<unsigned long long>(bytes));
        return 0;
    }
    // Slots the file never fills keep a text id of 0, which Find refuses, so they take room but
    // are not returned by a lookup.
    stage->records.Init(static_cast<TextMapRecord*>(block), static_cast<uint32_t>(count));
    return 1;
}

int32_t ReadTextMap_TEXT_WASHA_MAP(varo::CParamCursor& cursor) {
    text_map_detail::TextMapStage* stage = text_map_detail::StageOf(cursor);
    if (stage == nullptr) return 0;
    const uint32_t i = stage->cursor++;
    TextMapRecord* record = stage->records.At(static_cast<int32_t>(i));
    if (record == nullptr) {
        varo::ReportBadEntry(cursor, "text map record %u past its list of %u", i, stage->records.GetCount());
        return 0;
    }
    // The reads follow the order of the values in the file, not the order of the struct's fields.
    // Swapping two of these lines puts values into the wrong fields.
    record->textIdHash = cursor.GetHash();
    // Only the low 8 bits are kept: a variant of 256 would be stored as 0 and share its key with
    // variant 0.
    record->variant = static_cast<uint8_t>(cursor.GetInt());
    record->speakerCharaId = cursor.GetHash();
    record->talkerFlag = static_cast<uint8_t>(cursor.GetInt());
    record->talkerNameId = cursor.GetHash();
    // The values from here on are optional. A record that stops after talkerNameId gets null cues
    // and a facialId of 0.
    record->voiceCue = cursor.HasValue() ? text_map_detail::ReadCue(cursor) : nullptr;
    record->facialId = cursor.HasValue() ? static_cast<uint32_t>(cursor.GetHash()) : 0;
    record->secondVoiceCue = nullptr;
    if (cursor.HasValue()) {
        const char* second = text_map_detail::ReadCue(cursor);
        // An empty second cue repeats the first by sharing its pointer, so it is null when the
        // first one is. A number in this place gives null, just as an omitted value does.
        record->secondVoiceCue = (second != nullptr && second[0] == '\0') ? record->voiceCue : second;
    }
    return 1;
}

int32_t ReadTextMap_TEXT_WASHA_MAP_END(varo::CParamCursor& cursor) {
    text_map_detail::TextMapStage* stage = text_map_detail::StageOf(cursor);
    if (stage == nullptr) return 0;
    // Sorting waits for the end tag because a slot has its final key only after its record has
    // been read.
    stage->records.SortOnce();
    return 1;
}

// Release has to come first: Clear drops the string pointer, and the block could not be given back
// after that.
GDSTextMap::~GDSTextMap() {
    Release();
    Clear();
}

const TextMapRecord* GDSTextMap::Find(uint32_t textIdHash, uint8_t variant) const {
    if (textIdHash == 0 || !IsLoaded()) return nullptr;
    // The key must be built the same way as TextMapRecord::GetKey. Text id 0x12 with variant 3
    // gives 0x0000001200000003.
    return FindRecordById(m_records, (uint64_t{textIdHash} << 32) | variant);
}

void GDSTextMap::Clear() {
    m_records.Clear();
    m_pStrings = nullptr;
}

// The list and the strings move in together because the cues of the records point into that string
// block.
void GDSTextMap::AdoptLoadedLists(varo::TRecordList<TextMapRecord>& list, char* strings) {
    MoveRecordList(m_records, list);
    m_pStrings = strings;
}

varo::ResDataLoadFn GDSTextMap::GetLoadCallback() {
    return &text_map_detail::LoadTextMapCallback;
}

bool LoadTextMap(GDSTextMap* table, uint8_t areaId, const void* data, uint32_t size) {
    using namespace text_map_detail;
    // A loaded table is refused, so its present blocks are not overwritten. CanLoadTable is tested
    // first, which keeps IsLoaded from being called on a null table.
    if (!CanLoadTable(table, areaId, data, size) || table->IsLoaded()) return false;
    varo::CfgBinReader reader;
    reader.SetTagTable(GetTextMapTagTable());
    reader.Open(data, size);
    if (!reader.IsBinary()) return false;

    // The stage lives on this frame; its list is cleared (owning nothing) when the call ends.
    TextMapStage stage;
    stage.table = table;
    stage.areaId = areaId;
    const uint32_t stringBytes = reader.GetStringTableSize();
    char* strings = nullptr;
    // A file without strings is valid: strings stays null, and the later failure test therefore
    // looks at stringBytes as well.
    if (stringBytes != 0) {
        strings = static_cast<char*>(varo::AllocateZeroedFromAllocator(stringBytes, areaId & varo::kAreaIdMask));
        uint32_t needed = 0;
        if (strings != nullptr && reader.CopyStringTable(strings, stringBytes, &needed) == nullptr) {
            // A string table that starts with a zero byte is not copied: the cues would point
            // into the file image, which goes once the load ends. The file is refused.
            varo::ReportBadData({"text map"}, "the string table of %u bytes starts with a zero byte", stringBytes);
            FreeTableBlock(strings, areaId);
            return false;
        }
    }
    stage.totalBytes = stringBytes;
    // The hash must be the one StageOf compares with, or each reader would find no stage. The
    // context and the stage are on this frame, so they serve this walk only.
    varo::CfgLoadContext context{&stage, areaId, {}, "GDSTextMap"_h};
    reader.SetLoadContext(&context);
    // A failed string allocation is caught here, after the walk, and ends like a failed walk: both
    // blocks go back and the table is left as it was.
    if (!reader.Walk() || (stringBytes != 0 && strings == nullptr)) {
        FreeTableBlock(stage.records.m_pRecords, areaId);
        FreeTableBlock(strings, areaId);
        return false;
    }
    // The lists go in before the table is marked loaded, since Find takes the loaded mark as leave
    // to search them.
    table->AdoptLoadedLists(stage.records, strings);
    table->SetAllocatorId(areaId);
    table->MarkLoaded(&ReleaseTextMap, stage.totalBytes);
    return true;
}

void ReleaseTextMap(uint8_t areaId, varo::CResData* resource) {
    auto* table = static_cast<GDSTextMap*>(resource);
    if (table == nullptr) return;
    // Both blocks are freed before Clear, which forgets the pointers. The area id has to be the
    // one the table was loaded with.
    FreeTableBlock(table->m_records.m_pRecords, areaId);
    FreeTableBlock(table->m_pStrings, areaId);
    table->ClearLoaded();
    table->Clear();
}

}  // namespace vesk
