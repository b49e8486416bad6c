// Quest navigation marks: while the player follows a quest, each target gets a mark on the
// minimap and, where it is a thing in the world, a marker icon above it. A mark replaces the one
// the same target (by object handle, else by id) already had, so a target never holds two; a full
// table takes nothing, and the placement still counts as found. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/menu/hud/field_hud_menus.h"

namespace vesk {

class CScnGameWorld;

// The heads-up update's targets waiting for a mark.
struct QUEST_MARK_PENDING {
    uint8_t active = 0;
    uint32_t id = 0;
};

// The enemy groups the heads-up display highlights (at most 8) and its changed flag.
struct HUD_HIGHLIGHT_GROUPS {
    static constexpr uint32_t kCapacity = 8;
    uint32_t ids[kCapacity] = {};
    uint32_t count = 0;
    uint8_t changed = 0;
};

struct QuestMarkContext {
    MinimapMarkTable* table = nullptr;
    QUEST_MARK_PENDING* pending = nullptr;
    uint32_t pendingCount = 0;
    HUD_HIGHLIGHT_GROUPS* highlights = nullptr;
};

// A registered location: the first of the world's two location lists with that id whose
// position is below 9999 in every coordinate.
struct REGISTERED_LOCATION {
    uint32_t id = 0;
    varo::TVector3 position;
};
bool FindRegisteredLocation(CScnGameWorld& world, REGISTERED_LOCATION* out, varo::TVector3* outPosition, uint32_t id);

// Clears the first used mark with the same object handle, else the same target id, then takes
// the first free mark (its order the count).
void ReplaceAndInsertMark(MinimapMarkTable& table, const ARMY_MAP_MARK& mark);

// The four placements, tried in this order by the heads-up update; true when the target was found.
bool PlaceMarkAtLocation(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                         const uint32_t* icon, const uint32_t* arrow, uint32_t kind);
bool PlaceMarkAtPlacedObject(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                             const uint32_t* icon, const uint32_t* arrow, uint32_t kind);
bool PlaceMarkAtEnemyGroup(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                           const uint32_t* icon, const uint32_t* arrow, uint32_t kind);
bool PlaceMarkAtTreasureBox(CScnGameWorld& world, QuestMarkContext& context, ARMY_MAP_MARK& mark, const uint32_t* id,
                            const uint32_t* icon, const uint32_t* arrow, uint32_t kind);

}  // namespace vesk
