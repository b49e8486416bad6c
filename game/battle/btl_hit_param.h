// The hit parameter block a battle hit is judged with, as commands, their effect objects and their
// command objects carry it: the shooter, the command's hit template, its battle command record
// with its run of status-effect entries, the hit attribute flags, the resolved hit property and
// the share tail of a hit split over several objects. Records of the command table are pointed
// to, never copied; a block without a command record judges nothing.
#pragma once

#include <cstdint>

namespace vesk {

struct BtlCmdHitRecord;
struct BtlCmdRecord;
struct BtlCmdSteffRecord;

// What a command aims at: a handle, a part or sub id, and the kind of the handle (1 a battle
// character, 3 and 5 other targets; 0 none).
struct BTL_CMD_TARGET {
    uint32_t handle = 0;
    uint32_t sub = 0;
    uint32_t kind = 0;
};

// The hit property of a block (the BattleHit record it points to, or that record with the hit
// setting's overrides applied): whether it hits its target directly (no volume), how many targets
// and hits one command object may take, how long a range lives and waits, and the share the last
// object of a split hit takes.
struct BTL_HIT_PROPERTY {
    uint32_t id = 0;
    uint8_t targeted = 0;
    uint8_t flag5 = 0;
    uint8_t flag6 = 0;
    uint8_t maxTargets = 0;
    uint8_t flag8 = 0;
    uint8_t maxHits = 0;
    float life = 0.0f;
    float firstDelay = 0.0f;
    float value20 = 0.0f;
    float exeDelay = 0.0f;
    uint32_t value28 = 0;
    int32_t value32 = 0;
    float shareRate = 0.0f;
};

// The share tail: the part of the damage one object of a split hit deals, whether it is the last
// object (and the last of a property rate), and whether the hit is split at all.
struct BTL_HIT_SHARE {
    float share = 1.0f;
    uint8_t lastHit = 0;
    uint8_t lastHitRate = 0;
    uint8_t multiHit = 0;
};

struct BtlHitParam {
    uint32_t shooterId = 0;
    const BtlCmdHitRecord* hit = nullptr;
    const BtlCmdRecord* cmd = nullptr;  // the battle command record, null when none
    const BtlCmdSteffRecord* steffs = nullptr;  // its first status-effect entry, null when none
    uint8_t steffCount = 0;
    uint32_t attrFlags = 0;  // the hit attribute flags
    const BTL_HIT_PROPERTY* property = nullptr;
    BTL_HIT_SHARE share;
};

// Collision masks of hit volumes: the enemy side, the party side, both.
inline constexpr uint32_t kCmdObjMaskEnemySide = 41;
inline constexpr uint32_t kCmdObjMaskPartySide = 18;
inline constexpr uint32_t kCmdObjMaskBothSides = 59;

// The target filter of the block's first status-effect entry; 0 when there is none.
uint8_t GetBtlHitFirstFilter(const BtlHitParam& block);
// The collision mask of a hit volume of the block spawned with these side flags: filters 1, 2, 4,
// 6 and 10 (and no entry) hit the opposing side, 3, 5 and 7 the own side, 8 and 9 both, any
// other nothing. A side in 0x0B counts as the party's.
uint32_t GetCmdObjCollisionMask(const BtlHitParam& block, uint32_t sideFlags);
// The block's battle command record and its status-effect run, from the loaded battle command
// table; left empty for an unknown id or without a table.
void SetBtlHitParamCommand(BtlHitParam& block, uint32_t cmdId);

}  // namespace vesk
