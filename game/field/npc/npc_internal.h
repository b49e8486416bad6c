// Small helpers the NPC controller's files share: a loaded game table, the field character of a
// handle. Nothing outside the NPC files includes this header.
#pragma once

#include <cstdint>

#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

// The table of `slot` as T, or null without a root or while the table is not loaded.
template <class T>
const T* NpcGameTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The field character of a handle, or null (stale handle, no world).
inline MapObject* FindNpcCharacter(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The id of the current map, or 0.
inline uint32_t CurrentNpcMapId() {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? world->GetWorldMapId() : 0;
}

// AI kinds of the AI table's records.
inline constexpr uint32_t kNpcAiKindFollow = 1;
inline constexpr uint32_t kNpcAiKindWalk = 2;
inline constexpr uint32_t kNpcAiKindGuide = 5;

inline float NpcSquare(float v) {
    return v * v;
}

}  // namespace vesk
