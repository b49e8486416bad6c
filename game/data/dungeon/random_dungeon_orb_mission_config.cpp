// The orb mission file's readers and staged loader: openings refuse counts below 1, records are
// cleared before their values, list ends do nothing.
#include "game/data/dungeon/random_dungeon_orb_mission_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RdoTable = GDSRandomDungeonOrbMission;

struct RdoOrbMissionImage : TableImage {
    static constexpr uint32_t kImageKind = "RandomDungeonOrbMissionImage"_h;
    TRecordList<RandomDungeonOrbMissionRecord> missions;
    TRecordList<RandomDungeonOrbMissionRate> rates;
    template <class F>
    void ForEachList(F f) {
        f(missions);
        f(rates);
    }
    void MoveInto(RdoTable& table) {
        MoveRecordList(table.m_missions, missions);
        MoveRecordList(table.m_rates, rates);
    }
};

bool RdoLoadOrbMissionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRandomDungeonOrbMission(static_cast<RdoTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RdoOrbMissionImage* image = ImageOf<RdoOrbMissionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->missions, kOpenRefusingCount) : 0;
}
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO(varo::CParamCursor& cursor) {
    RdoOrbMissionImage* image = ImageOf<RdoOrbMissionImage>(cursor);
    if (image == nullptr) return 0;
    RandomDungeonOrbMissionRecord* record = NextRecord(image->current, image->missions);
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    for (uint8_t& value : record->values) value = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<RdoOrbMissionImage>(cursor) != nullptr ? 1 : 0;
}
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RdoOrbMissionImage* image = ImageOf<RdoOrbMissionImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->rates, kOpenRefusingCount) : 0;
}
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO(varo::CParamCursor& cursor) {
    RdoOrbMissionImage* image = ImageOf<RdoOrbMissionImage>(cursor);
    if (image == nullptr) return 0;
    RandomDungeonOrbMissionRate* record = NextRecord(image->current, image->rates);
    if (record == nullptr) return 0;
    *record = {};
    for (uint8_t& value : record->values) value = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<RdoOrbMissionImage>(cursor) != nullptr ? 1 : 0;
}

bool LoadRandomDungeonOrbMission(GDSRandomDungeonOrbMission* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<RdoOrbMissionImage>(table, areaId, data, size, GetRandomDungeonOrbMissionTagTable(), false,
                                            &ReleaseStagedTable<RdoTable>);
}

varo::ResDataLoadFn GDSRandomDungeonOrbMission::GetLoadCallback() {
    return &RdoLoadOrbMissionCallback;
}

}  // namespace vesk
