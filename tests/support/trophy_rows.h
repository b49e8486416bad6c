// Trophy table rows for tests and their load into the game-data root's "TrophyConfig" slot (the
// rows stay the caller's; Unload gives the slot back empty).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/trophy_config.h"
#include "game/save/game_data_container.h"

namespace vesk::test {

// A row of `kind` named `name` (its id the name's hash), tested against `first` alone.
inline TrophyGameConfigInfo TrophyRow(const char* name, uint16_t kind, int32_t first) {
    TrophyGameConfigInfo r{};
    r.trophyId = varo::CalcNameHash(name);
    r.name = name;
    r.kind = kind;
    r.firstThreshold = first;
    return r;
}

inline GDSTrophyConfig& LoadTrophyRows(GameDataRoot& root, std::vector<TrophyGameConfigInfo>& rows) {
    auto& trophies = *root.GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    trophies.m_infos.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    trophies.m_infos.SortOnce();
    trophies.MarkLoaded(nullptr, 0);
    return trophies;
}

inline void UnloadTrophyRows(GDSTrophyConfig& trophies) {
    trophies.ClearLists();
    trophies.ClearLoaded();
}

}  // namespace vesk::test
