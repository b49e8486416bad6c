// The army battle's two hit-collision lists (A and B) and the key sets their owners keep: a
// gimmick's model shapes go into both lists, a search shape into one of them. Main thread, with
// the AI jobs joined.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/collision/col_info.h"

namespace vesk {

struct CArmyBattleData;

inline constexpr uint8_t kArmyHitListA = 1;
inline constexpr uint8_t kArmyHitListB = 2;
inline constexpr uint8_t kArmyHitListBoth = 3;
inline constexpr uint32_t kArmyHitListCapacity = 580;

// Where a registration lives: lists 1 key A in list A, 2 key A in list B, 3 key A in list A and
// key B in list B; 0 nothing registered.
struct ArmyHitKeySet {
    uint64_t keyA = 0;
    uint64_t keyB = 0;
    uint8_t lists = 0;
};

// One shape's move: its world rotation, its position, a capsule's end point (kind 7 only) and
// flags {has a transform, enabled}.
struct ARMY_HIT_SHAPE {
    varo::TMatrix34 transform = MakeColIdentity();
    varo::TVector3 position;
    varo::TVector3 secondPoint;
    uint8_t flags[2] = {1, 1};
};

// A yaw about the vertical axis as a shape's rotation rows (heading 0 looks along +z).
varo::TMatrix34 ArmyColYawMatrix(float yaw);

// Registers `count` records as one owner in list A (lists 1), list B (lists 2) or both (lists 3:
// both or neither, key A in list A and key B in list B); the key set (cleared when nothing was
// registered). False for a list that is not made, no records, a full list or another code.
bool AddArmyColShapes(CArmyBattleData& data, ArmyHitKeySet* out, const HIT_COL_REGIST_INFO* records,
                      uint32_t count, uint8_t lists);
// Removes what the key set names; nothing when both keys are 0. The set is left as it was.
void RemoveArmyColShapes(CArmyBattleData& data, const ArmyHitKeySet& keys);
// Moves the shapes of the key set's owners; count must be their shape count.
void SetArmyColShape(CArmyBattleData& data, const ArmyHitKeySet& keys, const ARMY_HIT_SHAPE* shapes, uint32_t count);
// Gives the key set's one-shape owners a new shape kind (1-7) and its four values, which picks the
// hit test they run.
void SetArmyColGeometry(CArmyBattleData& data, const ArmyHitKeySet& keys, const COL_SHAPE_KIND& shape);
// Each shape's group and mask words from the array; count must be the owners' shape count.
void SetArmyColMask(CArmyBattleData& data, const ArmyHitKeySet& keys, const COL_GROUP_MASK* records, uint32_t count);
// The first entry of the key set's owner (list A for lists 3); null when nothing is registered or
// the entry has gone.
COL_INFO* FindArmyColShape(CArmyBattleData& data, const ArmyHitKeySet& keys);

}  // namespace vesk
