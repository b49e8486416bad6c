// The army battle's two keyed lists of plain records: the generation list (the forces that wait,
// are generated and are used up; 128 records) and the hit-result list (one frame's hits until
// the damage pass takes them; 256 records), both from memory area 36. A new record's key is the
// list's own counter moved on by one (the largest value goes on with 1, so a key is never 0).
// Generation records keep the full 32-bit key, so two generations never share one. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

// An army actor: a unit, a soldier or a gimmick by slot handle (kind 0 none, 1 unit, 2 soldier,
// 3 gimmick), its field object when known, and for a soldier one body part (0..7; 8 or more the
// whole soldier).
struct ARMY_CMD_ACTOR_REF {
    uint32_t handle = 0;
    uint32_t objHandle = 0;
    uint8_t kind = 0;
    uint32_t part = 8;
};

// A request that army code leaves on a group, unit or soldier for its path-search route; the
// unit table's frame hands it to the AI block (ApplyArmyRouteRequest) and clears it. Flags: 0x01
// release the route, 0x02 make sure one is held, 0x04 refresh it, 0x08 plan it anew from `start`
// to `goal`, 0x10 move its goal to `goal`.
struct ARMY_ROUTE_REQUEST {
    uint8_t flags = 0;
    float start[3] = {};
    float goal[3] = {};
};
inline constexpr uint8_t kArmyRouteRelease = 0x01;
inline constexpr uint8_t kArmyRouteEnsure = 0x02;
inline constexpr uint8_t kArmyRouteRefresh = 0x04;
inline constexpr uint8_t kArmyRoutePlan = 0x08;
inline constexpr uint8_t kArmyRouteMoveGoal = 0x10;

// Generation states.
enum ArmyGenerateState : uint8_t {
    kArmyGenerateIdle = 1,
    kArmyGenerateTimer = 2,
    kArmyGenerateNow = 3,
    kArmyGenerateDone = 4,
    kArmyGenerateUsedUp = 5,
};

struct ARMY_BTL_GENERATE_INFO {
    uint32_t key = 0;
    uint32_t genId = 0;
    uint32_t charaId = 0;
    uint8_t state = 0;
    uint32_t side = 0;
    uint32_t owner = 0;  // the spawner gimmick's handle; 0 none (a stale handle counts as none)
    uint32_t ownerUnit = 0;  // a summons: the unit whose command called it
    float timer = 0.0f;
    float interval = 0.0f;
    uint8_t alive = 0;
    uint8_t maxAlive = 0;
    int32_t total = 0;
    int8_t limit = 0;
    uint8_t byte0 = 0;
    uint8_t respawnFlag = 0;
    uint8_t announce = 0;
    uint8_t generated = 0;
    uint8_t hasSoloUnit = 0;  // a troop of this entry has a solo unit
    uint32_t value = 0;
    // A direct request: the unit, where and how it comes.
    uint32_t directUnitId = 0;
    float directPosition[3] = {};
    float directYaw = 0.0f;
    uint32_t directWord0 = 0;
    uint8_t directByte = 0;
    uint32_t directWord1 = 0;
    static constexpr auto kListKey = &ARMY_BTL_GENERATE_INFO::key;
};

struct ARMY_BTL_HIT_RESULT_INFO {
    uint32_t key = 0;
    uint32_t cmdId = 0;
    const void* cmdRecord = nullptr;
    float power = 0.0f;
    uint32_t hitId = 0;  // the hitting command object's handle
    ARMY_CMD_ACTOR_REF attacker;
    ARMY_CMD_ACTOR_REF target;
    uint32_t bodySoldier = 0;  // 0 for a gimmick
    float position[3] = {};
    float distSq = -1.0f;  // -1: not measured
    uint8_t byte0 = 0;
    uint8_t touchFlag = 0;  // bit 0 of the touched shape's flags
    static constexpr auto kListKey = &ARMY_BTL_HIT_RESULT_INFO::key;
};

using ArmyGenerateList = varo::CListData<ARMY_BTL_GENERATE_INFO, uint32_t, varo::CListDataMemory<1>,
                                         varo::CListDataDataIF<ARMY_BTL_GENERATE_INFO, uint32_t>>;
using ArmyHitResultList = varo::CListData<ARMY_BTL_HIT_RESULT_INFO, uint32_t, varo::CListDataMemory<1>,
                                          varo::CListDataDataIF<ARMY_BTL_HIT_RESULT_INFO, uint32_t>>;

inline constexpr uint32_t kArmyGenerateCapacity = 128;
inline constexpr uint32_t kArmyHitResultCapacity = 256;

// A keyed list with its key counter and created flag.
template <class List>
struct ArmyKeyedList {
    List list;
    uint32_t counter = 0;
    uint8_t created = 0;

    // The next key: the counter moved on, the largest value going on with 1.
    uint32_t NextKey() {
        counter = counter == 0xFFFFFFFFu ? 1u : counter + 1u;
        return counter;
    }
    // A new record under the next key; null when the list is full or was never made.
    typename List::Element* Add() {
        if (created == 0) return nullptr;
        return list.GetElement(list.InsertKey(NextKey()));
    }
};

}  // namespace vesk
