// The army's small shared services over its actor references (a unit, a soldier or a gimmick
// named uniformly): whether the actor stands, where it is and which way it faces, its side and
// body size; the army-type relation behind the damage bonus; the ground snap; the parabola of the
// thrown shots; the status system's bisected handler lookup. Each answers none (false, 0, the
// output left at its reset value) when the battle, its block or the record is absent. Main
// thread, except the read-only queries the AI jobs make.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct ARMY_CMD_ACTOR_REF;
struct BODY_COL_OBJECT;
struct ARMY_BTL_SOLDIER;
struct ARMY_BTL_UNIT;
struct CArmyBattleData;

// A unit not defeated, a soldier whose record resolves (the whole soldier or one of its parts: the
// soldiers keep no part records, so a part stands with its soldier), a gimmick not destroyed.
bool IsArmyActorAlive(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
// Where the actor stands (the origin first): a unit's record position unless it is down and
// `includeDown` is false; a soldier's army character; a gimmick's position, written either way,
// true when it stands or `includeDown` is set.
bool GetArmyActorPos(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* out, bool includeDown);
float GetArmyActorYaw(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
uint32_t GetArmyActorSide(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
// The collision radius of the actor's field object times its scale: the reference's own object,
// else a unit's leader soldier's character, a soldier's character or a gimmick's object; 0 when a
// link is missing.
float GetArmyActorBodySize(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref);
// The soldier of the unit's first soldier handle; null when it has gone.
ARMY_BTL_SOLDIER* GetArmyUnitLeader(CArmyBattleData& data, const ARMY_BTL_UNIT& unit);

// Two bodies touched (the body collision's army hook, installed while a battle's block exists):
// when A's hit mask has any of 0x1800 and B's has 0x800, and both bodies' models link to army
// characters whose soldiers stand in living units, the soldiers engage each other: a soldier whose
// side flags have none of 0x98 (the special figures keep their own targets) takes the other as its
// unit's target and its unit engages. Nothing when either soldier has side bit 0x08.
void OnArmySoldierContact(BODY_COL_OBJECT* a, BODY_COL_OBJECT* b);

// Unit types: 1 sword, 2 spear, 3 hammer, 4 archer, 5 rifle, 6 wand, 7 shield. 1 when the attacker's
// type has the advantage, -1 the disadvantage, 0 otherwise.
int32_t GetArmyTypeRelation(uint8_t attackerType, uint8_t targetType);
bool IsArmyRangedType(uint8_t type);

// The position moved onto the ground below it: a ray down from 5 above over 10, else from 20 above
// over 40, with the given filter words; unchanged when both miss. Returns `out`.
varo::TVector3* SnapArmyPosToGround(varo::TVector3* out, const varo::TVector3& position, const uint32_t filter[4]);
// The same probe, telling whether it found ground: false (and `out` the position) on two misses.
bool FindArmyGround(varo::TVector3* out, const varo::TVector3& position, const uint32_t filter[4]);

// The launch of a thrown shot from `start` to `target` under a gravity of 39.2, in single
// precision: out[0] the horizontal speed, out[1] the vertical; false and (0, 0) when the points
// share a horizontal spot or no flight reaches the target. `random` raises the apex by up to a
// quarter (random channel 8); `flat` keeps the apex at the height difference.
bool SolveArmyParabola(float out[2], const varo::TVector3& start, const varo::TVector3& target, bool random, bool flat);

// A status handler by key from a table sorted by key (bisection); `fallback` when none matches.
template <class Handler>
struct ArmyStatusHandlerEntry {
    uint32_t key;
    Handler handler;
};
template <class Handler>
Handler FindArmyStatusHandler(uint32_t key, const ArmyStatusHandlerEntry<Handler>* table, uint32_t count,
                              Handler fallback) {
    uint32_t low = 0;
    uint32_t high = count;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (table[mid].key == key) return table[mid].handler;
        if (table[mid].key < key) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return fallback;
}

}  // namespace vesk
