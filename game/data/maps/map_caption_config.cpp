// The caption and collision shape type files' readers and staged loaders, and the caption query.
#include "game/data/maps/map_caption_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_flags.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads two tables through staged images and picks the caption to show for a caption id. A caption
// record holds only a start position and a count, which address a run in the separate execution
// list; the query walks that run and returns the first execution that passes its flag, mode and
// condition. A run entry completes the caption read last, so it must follow its caption and
// precede the list end that sorts the captions. The collision shape types are a plain list keyed
// by name hash.
struct CaptionImage : TableImage {
    static constexpr uint32_t kImageKind = "MapCaptionConfigImage"_h;
    TRecordList<MapCaptionRecord> captions;
    TRecordList<MapCaptionEntry> entries;
    template <class F>
    void ForEachList(F f) {
        f(captions);
        f(entries);
    }
    // The string copy travels with the lists because the entries' caption pointers lead into it;
    // moving one without the other would leave them without their text.
    void MoveInto(GDSMapCaptionConfig& table) { table.AdoptLoadedLists(captions, entries, strings); }
};

struct ColShapeTypeImage : TableImage {
    static constexpr uint32_t kImageKind = "MapColShapeTypeConfigImage"_h;
    TRecordList<MapColShapeTypeRecord> types;
    template <class F>
    void ForEachList(F f) {
        f(types);
    }
    // As with the captions, the records and the strings their text pointers use change hands
    // together.
    void MoveInto(GDSMapColShapeTypeConfig& table) {
        MoveRecordList(table.m_types, types);
        table.m_pStringTable = strings;
    }
};

bool LoadCaptionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapCaptionConfig(static_cast<GDSMapCaptionConfig*>(table), areaId, data, size);
}
bool LoadColShapeTypeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMapColShapeTypeConfig(static_cast<GDSMapColShapeTypeConfig*>(table), areaId, data, size);
}

}  // namespace

// ---- Captions -----------------------------------------------------------------------------------

int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_BEG(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->entries) : 0;
}
int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    MapCaptionEntry* record = image != nullptr ? NextRecord(image->current, image->entries) : nullptr;
    if (record == nullptr) return 0;
    // The hash is read as a signed integer and cast back to unsigned in FindCaption; the 32 bits
    // stay the same both ways.
    record->flagNameHash = cursor.GetInt();
    record->value = cursor.GetInt();
    // Only the low 8 bits are kept, so a file value of 257 becomes 1 and counts as kKeyed.
    record->mode = static_cast<uint8_t>(cursor.GetInt());
    record->caption = ReadCopiedString(*image, cursor);
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
// The runs address the executions by position: the list keeps file order.
int32_t ReadMapCaptionConfig_MAP_CAPTION_EXE_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->captions) : 0;
}
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    MapCaptionRecord* record = image != nullptr ? NextRecord(image->current, image->captions) : nullptr;
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_LIST_END(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    // The captions are put in id order here. Run entries find their caption by its position, so
    // none may follow this point.
    return image != nullptr ? CloseRefusingUnguarded(image->current, image->captions) : 0;
}
int32_t ReadMapCaptionConfig_MAP_CAPTION_CFG_REF_EXE(varo::CParamCursor& cursor) {
    CaptionImage* image = ImageOf<CaptionImage>(cursor);
    // LastRecord leaves the running index alone, so the run lands in the caption that the
    // preceding entry created.
    MapCaptionRecord* record = image != nullptr ? LastRecord(image->current, image->captions) : nullptr;
    if (record == nullptr) return 0;
    // Both values keep their low 16 bits: a count of 65,536 becomes 0, which is an empty run.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

bool LoadMapCaptionConfig(GDSMapCaptionConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<CaptionImage>(table, areaId, data, size, GetMapCaptionConfigTagTable(), true,
                                         &ReleaseStagedTable<GDSMapCaptionConfig>);
}

varo::ResDataLoadFn GDSMapCaptionConfig::GetLoadCallback() {
    return &LoadCaptionCallback;
}

const MapCaptionEntry* GDSMapCaptionConfig::FindCaption(const uint32_t& captionId, const uint32_t& selector) const {
    const MapCaptionRecord* caption = FindCaptionConfig(captionId);
    if (caption == nullptr) return nullptr;
    // The sum wraps at 16 bits. With first 65,534 and count 4 the positions are 65,534, 65,535, 0
    // and 1; the first two read as -2 and -1 and are skipped, the last two address the start of
    // the list.
    for (uint32_t i = 0; i < caption->count; ++i) {
        // The position is taken as a signed 16-bit value; positions outside the list are skipped.
        const MapCaptionEntry* entry = m_entries.At16(static_cast<uint16_t>(caption->first + i));
        if (entry == nullptr) continue;
        // The flag query takes the address of an unsigned hash, while the record stores it signed,
        // hence the local copy.
        const uint32_t flag = static_cast<uint32_t>(entry->flagNameHash);
        // A set flag means this execution is done, so the walk goes on to the next one and a run
        // can offer its captions one after another.
        if (IsTableGlobalBitFlagSet(&flag)) continue;
        // A request of 7 fits only a keyed entry whose value is 7; a request of 0 fits only plain
        // entries. A keyed entry with value 0 can therefore never be chosen, nor can an entry with
        // any other mode.
        const bool fits = selector != 0
                              ? entry->mode == MapCaptionEntry::kKeyed && static_cast<uint32_t>(entry->value) == selector
                              : entry->mode == MapCaptionEntry::kPlain;
        // The condition is evaluated last, only for entries that already fit. Order within the run
        // is priority: the first match wins.
        if (fits && ConditionHolds(entry->condition)) return entry;
    }
    return nullptr;
}

// ---- Collision shape types ----------------------------------------------------------------------

int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ColShapeTypeImage* image = ImageOf<ColShapeTypeImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->types) : 0;
}
int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO(varo::CParamCursor& cursor) {
    ColShapeTypeImage* image = ImageOf<ColShapeTypeImage>(cursor);
    MapColShapeTypeRecord* record = image != nullptr ? NextRecord(image->current, image->types) : nullptr;
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    // HasValue is asked first so that a missing column is stored as null and no string is read for
    // it.
    record->text = cursor.HasValue() ? ReadCopiedString(*image, cursor) : nullptr;
    return 1;
}
int32_t ReadMapColShapeTypeConfig_COL_SHAPE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    ColShapeTypeImage* image = ImageOf<ColShapeTypeImage>(cursor);
    return image != nullptr ? CloseGuarded(image->current, image->types) : 0;
}

bool LoadMapColShapeTypeConfig(GDSMapColShapeTypeConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ColShapeTypeImage>(table, areaId, data, size, GetMapColShapeTypeConfigTagTable(), true,
                                              &ReleaseStagedTable<GDSMapColShapeTypeConfig>);
}

varo::ResDataLoadFn GDSMapColShapeTypeConfig::GetLoadCallback() {
    return &LoadColShapeTypeCallback;
}

}  // namespace vesk
