// The music setting file's readers and its staged loader. Each list opens with an index block
// placed behind its records when the area groups it with them; a definition's name is copied into
// a block of its own, which the table gives back at its release (and a failed load at once).
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/effects/effect_config.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/sound_music_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

void FreeDefineNames(TRecordList<MusicDefineInfo>& defines, uint8_t areaId) {
    for (uint32_t i = 0; i < defines.GetCount() && defines.Data() != nullptr; ++i) {
        FreeTableBlock(defines.Data()[i].name, areaId);
        defines.Data()[i].name = nullptr;
    }
}

struct MusicImage : TableImage {
    static constexpr uint32_t kImageKind = "MusicSettingConfigImage"_h;
    TRecordList<MusicDefineInfo> defines;
    TRecordList<MusicFunyaSetting> funyaSettings;
    // The loader walks the lists only to give a failed load's blocks back: the name copies go
    // first, while their records are still there.
    template <class F>
    void ForEachList(F f) {
        FreeDefineNames(defines, allocatorId);
        f(defines);
        f(funyaSettings);
    }
    void MoveInto(GDSMusicSettingConfig& table) { table.AdoptLoadedLists(defines, funyaSettings); }
};

MusicImage* MusicImageOf(varo::CParamCursor& cursor) {
    return ImageOf<MusicImage>(cursor);
}

bool LoadMusicCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadMusicSettingConfig(static_cast<GDSMusicSettingConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MusicImage* image = MusicImageOf(cursor);
    if (image == nullptr) return 0;
    // A second opening gives the first list's name copies back with its records.
    if (cursor.PeekInt() >= 1) FreeDefineNames(image->defines, image->allocatorId);
    if (OpenList(*image, cursor, image->defines, kOpenRefusingCount) == 0) return 0;
    return OpenIndexBlock(*image, cursor, image->defines);
}

int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO(varo::CParamCursor& cursor) {
    MusicImage* image = MusicImageOf(cursor);
    MusicDefineInfo* record = image != nullptr ? NextRecord(image->current, image->defines) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetHash();
    record->value2 = cursor.GetHash();
    record->value3 = cursor.GetHash();
    const char* name = cursor.GetString();
    FreeTableBlock(record->name, image->allocatorId);
    record->name = nullptr;
    if (name != nullptr) {
        const size_t length = std::strlen(name);
        const uint32_t before = image->byteTotal;
        auto* copy = length < 0xFFFFFFFFu ? static_cast<char*>(TakeTableBlock(*image, length + 1, false)) : nullptr;
        image->byteTotal = before;  // the copies are not counted
        if (copy != nullptr) std::memcpy(copy, name, length + 1);
        record->name = copy;
    }
    if (cursor.HasValue()) record->value5 = cursor.GetHash();
    return 1;
}

int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return MusicImageOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MusicImage* image = MusicImageOf(cursor);
    if (image == nullptr || OpenList(*image, cursor, image->funyaSettings, kOpenRefusingCount) == 0) return 0;
    return OpenIndexBlock(*image, cursor, image->funyaSettings);
}

int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO(varo::CParamCursor& cursor) {
    MusicImage* image = MusicImageOf(cursor);
    MusicFunyaSetting* record = image != nullptr ? NextRecord(image->current, image->funyaSettings) : nullptr;
    if (record == nullptr) return 0;
    record->value1 = cursor.GetInt();
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetInt();
    record->value4 = cursor.GetFloat();
    record->value5 = cursor.GetInt();
    record->value6 = cursor.GetFloat();
    record->value7 = cursor.GetInt();
    record->value8 = cursor.GetInt();
    record->value9 = cursor.GetFloat();
    record->value10 = cursor.GetInt();
    record->value11 = cursor.GetFloat();
    record->value12 = cursor.GetFloat();
    record->vector[2] = cursor.GetFloat();
    record->vector[1] = cursor.GetFloat();
    record->vector[0] = cursor.GetFloat();
    record->value16 = cursor.GetFloat();
    return 1;
}

int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_END(varo::CParamCursor& cursor) {
    return MusicImageOf(cursor) != nullptr ? 1 : 0;
}

bool LoadMusicSettingConfig(GDSMusicSettingConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<MusicImage>(table, areaId, data, size, GetMusicSettingConfigTagTable(), false,
                                       &ReleaseStagedTable<GDSMusicSettingConfig>);
}

void GDSMusicSettingConfig::FreeNestedBlocks(uint8_t areaId) {
    FreeDefineNames(m_defines, areaId);
}

varo::ResDataLoadFn GDSMusicSettingConfig::GetLoadCallback() {
    return &LoadMusicCallback;
}

}  // namespace vesk
