// The trophy file's readers and its staged loader. The list opening keeps the running index (a
// second opening fills the new list from where the first one's entries left it); the loader sorts
// the list by key once the walk is done, before it moves the list into the table.
#include "game/data/items/trophy_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct TrophyImage : TableImage {
    static constexpr uint32_t kImageKind = "TrophyConfigImage"_h;
    TRecordList<TrophyGameConfigInfo> infos;
    template <class F>
    void ForEachList(F f) {
        f(infos);
    }
    void MoveInto(GDSTrophyConfig& table) {
        infos.SortOnce();
        table.AdoptLoadedLists(infos, strings);
    }
};

bool LoadTrophyCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadTrophyConfig(static_cast<GDSTrophyConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    TrophyImage* image = ImageOf<TrophyImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->infos, kOpenUntestedCount | kOpenNoIndexReset) : 0;
}

int32_t ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO(varo::CParamCursor& cursor) {
    TrophyImage* image = ImageOf<TrophyImage>(cursor);
    TrophyGameConfigInfo* record = image != nullptr ? NextRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    if (cursor.IsStringValue()) {
        const char* key = cursor.GetString();
        record->trophyId = key != nullptr ? varo::CalcNameHash(key) : 0;
    } else {
        record->trophyId = cursor.GetHash();
    }
    record->value2 = cursor.GetInt();
    record->value3 = static_cast<uint16_t>(cursor.GetInt());
    record->kind = static_cast<uint16_t>(cursor.GetInt());
    record->firstThreshold = cursor.GetInt();
    record->secondThreshold = cursor.GetInt();
    record->flagged = cursor.GetInt() > 0 ? 1 : 0;
    if (cursor.HasValue()) record->name = ReadCopiedString(*image, cursor);
    return 1;
}

bool LoadTrophyConfig(GDSTrophyConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<TrophyImage>(table, areaId, data, size, GetTrophyConfigTagTable(), true,
                                        &ReleaseStagedTable<GDSTrophyConfig>);
}

varo::ResDataLoadFn GDSTrophyConfig::GetLoadCallback() {
    return &LoadTrophyCallback;
}

}  // namespace vesk
