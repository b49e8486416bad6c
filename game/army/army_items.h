// The items lying on an army battle's field: ten placed by the mission, ten dropped where enemies
// fall (the oldest drop gives way to a new one). Each is made (a model, or only its look effect),
// lies until the player's troop walks within 2.0 of it, and is then counted for the battle's
// pick-ups, plays its pickup effect and runs its command (healing the military force or a
// gauge) with an announcement. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/model/model_controller.h"

namespace vesk {

struct CArmyBattleData;
struct ArmyCommonItem;

inline constexpr uint32_t kArmyPlacedItems = 10;
inline constexpr uint32_t kArmyDroppedItems = 10;
inline constexpr float kArmyItemPickupRadiusSq = 4.0f;

enum ArmyItemState : uint8_t {
    kArmyItemCreate = 1,
    kArmyItemWaitModel = 2,
    kArmyItemLying = 3,
    kArmyItemPickedUp = 4,
    kArmyItemRelease = 5,
};

struct ARMY_BTL_ITEM {
    uint32_t id = 0;  // 0: a free entry
    uint32_t itemId = 0;
    const ArmyCommonItem* record = nullptr;
    uint8_t state = 0;
    varo::TVector3 position;
    float rotation = 0.0f;
    uint32_t effect = 0;  // its look or idle effect, kept alive each frame
    MDL_HANDLE model;
    uint32_t placementId = 0;
    float linger = 0.0f;
};

struct ARMY_BTL_ITEM_AREA {
    ARMY_BTL_ITEM placed[kArmyPlacedItems];
    ARMY_BTL_ITEM dropped[kArmyDroppedItems];  // oldest first
    uint32_t droppedCount = 0;
    uint32_t idCounter = 0;
    uint8_t pending = 0;  // an item still waits to be made or for its model
};

struct ARMY_ITEM_ADD {
    uint32_t itemId = 0;
    varo::TVector3 position;
    float rotation = 0.0f;
    uint32_t placementId = 0;
};

// All twenty entries free with no model; the counts, the id counter and the pending byte 0.
void ConstructArmyItemArea(ARMY_BTL_ITEM_AREA& area);
// The whole area emptied as constructed (a model index of 0 would name a real model, so the
// entries keep "none").
void ClearArmyItemArea(ARMY_BTL_ITEM_AREA& area);
// A placed item in the first free of the ten entries; its id, 0 without the item's record or with
// every entry used.
uint32_t AddArmyMapItem(ARMY_BTL_ITEM_AREA& area, const ARMY_ITEM_ADD& add);
// A dropped item appended (the oldest removed first when ten lie); its id, 0 without the record.
uint32_t AddArmyDropItem(ARMY_BTL_ITEM_AREA& area, const ARMY_ITEM_ADD& add);
void RemoveArmyMapItem(ARMY_BTL_ITEM_AREA& area, uint32_t id);
// The entry removed and the later drops moved up one place.
void RemoveArmyDropItem(ARMY_BTL_ITEM_AREA& area, uint32_t id);
ARMY_BTL_ITEM* FindArmyItemEntry(ARMY_BTL_ITEM* entries, uint32_t id);
ARMY_BTL_ITEM* FindArmyMapItemByPlacement(ARMY_BTL_ITEM* entries, uint32_t placementId);
ARMY_BTL_ITEM* GetArmyItemSlot(ARMY_BTL_ITEM* entries, uint32_t index);

// The frame: effects kept alive; while the item list's run switch is set, each item through its
// states; afterwards `pending` tells whether any item is still being made or waits for its model.
void UpdateArmyItems(CArmyBattleData& data, float dt);
// The mission's placed items: for each item placement naming a drop record, an item drawn from
// it is placed; true.
bool SpawnArmyMissionItems(ARMY_BTL_ITEM_AREA& area);
// Every entry cleared, each model's release asked for.
void ReleaseArmyItems(ARMY_BTL_ITEM_AREA& area);

}  // namespace vesk
