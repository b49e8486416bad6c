// The hit parameter block a battle hit is judged with, as commands, their effect objects and their
// command objects carry it: the shooter, the command's hit template, its battle command record
// with its run of status-effect entries, the hit attribute flags, the resolved hit property and
// the share tail of a hit split over several objects. Records of the command table are pointed
// to, never copied; a block without a command record judges nothing.
#pragma once

#include <cstdint>

#include "game/data/battle/battle_cmd.h"

namespace vesk {

// What a command aims at: a handle, a part or sub id, and the kind of the handle (1 a battle
// character, 3 and 5 other targets; 0 none).
struct BTL_CMD_TARGET {
    uint32_t handle = 0;
    uint32_t sub = 0;
    uint32_t kind = 0;
    uint8_t flag = 0;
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

// The command record's kinds a hit is judged by: the attack kind (1 contact, 2 shot, 4 area, 26
// Funya-powered, 23 a pushing contact), the second kind byte, the value the element lookup takes
// and the gauge kind its MP gain is credited to.
struct BTL_HIT_CMD_KINDS {
    uint8_t attackKind = 0;
    uint8_t secondKind = 0;
    uint32_t elementValue = 0;
    uint8_t gaugeKind = 0;
    // The side byte (1 the enemy side's walls, 2-3 objects that catch party members) and the
    // counter value (above 0: the maid style's counter stance answers the attack).
    uint8_t sideByte = 0;
    int32_t counterValue = 0;
};

// The object handle of a hit parameter block that belongs to no object.
inline constexpr uint32_t kBtlHitNoObject = 0x8000000u;

// Defaults: level 1, index -1, both rates (attack and final) 1.0, no object, everything else 0 or
// none. Producers start from them (InitBtlHitParam) before they set what they know.
struct BtlHitParam {
    uint32_t shooterId = 0;
    const BtlCmdHitRecord* hit = nullptr;
    const BtlCmdRecord* cmd = nullptr;  // the battle command record, null when none
    const BtlCmdSteffRecord* steffs = nullptr;  // its first status-effect entry, null when none
    uint8_t steffCount = 0;
    uint32_t attrFlags = 0;  // the hit attribute flags
    const BTL_HIT_PROPERTY* property = nullptr;
    BTL_HIT_SHARE share;

    // ---- The damage inputs, fixed when the hit is made (the attacker's values at that time).
    uint32_t attackerStatus[4] = {};  // its status bits 0-127
    uint32_t physPower = 0;  // effective stat 2
    uint32_t magicPower = 0;  // effective stat 4
    uint32_t thirdPower = 0;  // effective stat 3
    uint32_t level = 1;  // the attacker's level
    int32_t index = -1;
    float attackRate = 1.0f;
    float attackAdd = 0.0f;
    float finalRate = 1.0f;
    float damageRateOverride = 0.0f;  // used when above 0
    float healRateOverride = 0.0f;
    float fixedDamage = 0.0f;
    uint32_t objectHandle = kBtlHitNoObject;  // the object the hit belongs to
    uint8_t element = 6;  // 0-5, 6 none
    uint8_t criticalBonus = 0;  // percent
    uint8_t statusSlot = 8;  // 0-7 one of the command's add-status slots, 8 or more none
    uint8_t statusParam = 0;
    uint32_t elementKey = 0;
    float elementRate = 0.0f;
    uint32_t elementFlags = 0;
    uint8_t elementFlagByte = 0;
    uint32_t funyaPower = 0;  // a squad command's: its leading unit's attack
    uint8_t funyaSlot = 0;  // 0 none
    uint8_t funyaFlag = 0;
    uint32_t funyaKind = 0;  // the squad's funya kind
    uint8_t funyaRequest[2] = {};  // the squad request's two bytes
    uint8_t special = 0;
    // The command's extra attacker values as its request gave them, and, for a boss or mid-rank
    // enemy's command, its combo position when the command was made (see BTL_CMD_COMBO).
    uint8_t attackerValues[16] = {};
    uint8_t attackerValuesB[8] = {};
    uint8_t attackerByte = 0;
    uint32_t bossComboValues[2] = {};
    // The value of the skill variant its owner's skill slot holds the command at (the variant of
    // the slot's level in the skill's level list), 0 none.
    int32_t skillVariantValue = 0;
    BTL_HIT_CMD_KINDS kinds;
    const BTL_HIT_ATTR* attr = nullptr;  // null when the command has none
    float scale = 1.0f;
    uint8_t scaleEnabled = 0;
    uint8_t keepReaction = 0;
    uint8_t forcedCritical = 0;
};

inline void InitBtlHitParam(BtlHitParam& block) {
    block = BtlHitParam{};
}

// True when the attacker carried status `id` (0-127) when the hit was made.
inline bool BtlHitHadStatus(const BtlHitParam& block, uint32_t id) {
    return id < 128 && (block.attackerStatus[id >> 5] >> (id & 31) & 1u) != 0;
}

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
// The block's battle command record, the kinds it carries and its status-effect run, from the
// loaded battle command table (a run outside the loaded list reads as none), with its hit attribute
// and that attribute's flags; the record, attribute and run are left empty for an unknown id or
// without a table.
void SetBtlHitParamCommand(BtlHitParam& block, uint32_t cmdId);
// The block of a command from a template: the template's values (attacker values, rates, element,
// kinds, scale) copied, then the command's record, hit attribute and status-effect run set from the
// loaded table (none for id 0 or an unknown id). Returns `out`.
BtlHitParam* BuildBtlHitParam(uint32_t cmdId, const BtlHitParam& templateBlock, BtlHitParam& out);
// The attacker's values of a hit: its effective stats 2, 4 and 3 as physical, magic and third
// power, its level and its status set at this moment (rates stay as they are while weapons give
// none). Nothing for a handle without battle data.
void CalcAttackerParams(uint32_t cmdId, uint32_t attackerHandle, BtlHitParam& out);

}  // namespace vesk
