// GDSTrophyConfig (root slot "TrophyConfig"): the trophies the game unlocks from progress, keyed by
// name hash. The file has no closing entry: the loader sorts the list once after the walk.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "TROPHY_GAME_CONFIG_INFO".
struct TrophyGameConfigInfo {
    uint32_t trophyId;  // 0 for an empty name
    const char* name;  // value 8, or null
    int32_t value2;
    uint16_t value3;
    uint16_t kind;  // value 4: the progress kind the trophy follows
    int32_t firstThreshold;  // value 5 (0: not tested)
    int32_t secondThreshold;  // value 6 (0: not tested)
    uint8_t flagged;  // value 7
    static uint64_t GetKey(const TrophyGameConfigInfo& r) { return r.trophyId; }
};

class GDSTrophyConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSTrophyConfig";

    ~GDSTrophyConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_infos.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_infos);
    }
    void AdoptLoadedLists(TRecordList<TrophyGameConfigInfo>& infos, const char* strings) {
        MoveRecordList(m_infos, infos);
        m_pStringTable = strings;
    }
    const TrophyGameConfigInfo* FindTrophy(uint32_t id) const {
        return IsLoaded() ? FindRecordById(m_infos, id) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<TrophyGameConfigInfo> m_infos;  // "TROPHY_GAME_CONFIG_INFO", sorted by the loader
    const char* m_pStringTable = nullptr;
};

bool LoadTrophyConfig(GDSTrophyConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadTrophyConfig_TROPHY_GAME_CONFIG_INFO(varo::CParamCursor& cursor);

}  // namespace vesk
