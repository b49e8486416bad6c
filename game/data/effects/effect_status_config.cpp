// The status effect file's readers and staged loader.
#include "game/data/effects/effect_status_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Both lists are gathered here and then handed over together by MoveInto. The entry readers of the
// two lists share the one inherited current position, so a list has to be read to its end before
// the next one opens.
struct StatusImage : TableImage {
    static constexpr uint32_t kImageKind = "EffectStatusConfigImage"_h;
    TRecordList<EffStatusRecord> statuses;
    TRecordList<EffIconRecord> icons;
    template <class F>
    void ForEachList(F f) {
        f(statuses);
        f(icons);
    }
    void MoveInto(GDSEffectStatusConfig& table) {
        MoveRecordList(table.m_statuses, statuses);
        MoveRecordList(table.m_icons, icons);
        // The names in the records came from ReadCopiedString on this image, so its string pointer
        // goes to the table along with them.
        table.m_pStringTable = strings;
    }
};

bool LoadStatusCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEffectStatusConfig(static_cast<GDSEffectStatusConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->statuses, kOpenUntestedCount) : 0;
}
int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    if (image == nullptr) return 0;
    // Tested before NextRecord, so an empty entry uses up no slot.
    if (!cursor.HasValue()) return 1;
    EffStatusRecord* record = NextRecord(image->current, image->statuses);
    if (record == nullptr) return 0;
    record->name = ReadCopiedString(*image, cursor);
    if (!cursor.HasValue()) return 1;
    // Guarded against a null name. The hash 0 it then gets is a key that FindStatusDef refuses, so
    // such a record is not found there.
    record->nameHash = record->name != nullptr ? varo::CalcNameHash(record->name) : 0;
    // Stops at the first gap: if only two numbers follow the name, they fill values2to6[0] and
    // [1], and the record is kept as it stands.
    for (int32_t& v : record->values2to6) {
        if (!cursor.HasValue()) return 1;
        v = cursor.GetInt();
    }
    if (!cursor.HasValue()) return 1;
    record->value7 = cursor.GetFloat();
    if (!cursor.HasValue()) return 1;
    record->secondName = ReadCopiedString(*image, cursor);
    if (!cursor.HasValue()) return 1;
    // Read from the file, not computed from secondName, although CStatusEffRecords passes it on as
    // the texture's name hash.
    record->value9 = cursor.GetInt();
    for (float& v : record->values10to16) {
        if (!cursor.HasValue()) return 1;
        v = cursor.GetFloat();
    }
    for (uint8_t& v : record->values17to19) {
        if (!cursor.HasValue()) return 1;
        // Keeps the low 8 bits: 256 becomes 0 and -1 becomes 255.
        v = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) record->value20 = cursor.GetInt();
    return 1;
}
int32_t ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    // This is where the list is put in order by nameHash, so the hashes must be set before it; the
    // locus list ends have no such step.
    return image != nullptr ? CloseUnguarded(image->statuses) : 0;
}
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->icons, kOpenUntestedCount) : 0;
}
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    EffIconRecord* record = NextRecord(image->current, image->icons);
    if (record == nullptr) return 0;
    // Needs no test of its own: the one above NextRecord covers this value.
    record->id = cursor.GetInt();
    for (int32_t& v : record->values2to4) {
        if (!cursor.HasValue()) return 1;
        v = cursor.GetInt();
    }
    if (!cursor.HasValue()) return 1;
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value6 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value7 = cursor.GetFloat();
    return 1;
}
int32_t ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_END(varo::CParamCursor& cursor) {
    StatusImage* image = ImageOf<StatusImage>(cursor);
    // GetKey reads the id as unsigned, so an id of -1 sorts as 0xFFFFFFFF, after the positive
    // ones.
    return image != nullptr ? CloseUnguarded(image->icons) : 0;
}

bool LoadEffectStatusConfig(GDSEffectStatusConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<StatusImage>(table, areaId, data, size, GetEffectStatusConfigTagTable(), true,
                                        &ReleaseStagedTable<GDSEffectStatusConfig>);
}

varo::ResDataLoadFn GDSEffectStatusConfig::GetLoadCallback() {
    return &LoadStatusCallback;
}

}  // namespace vesk
