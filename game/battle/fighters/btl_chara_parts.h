// The parts of battle characters (breakable or targetable pieces with their own collision): a
// fixed table of CBattleCharaPartData entries keyed by their owner's battle character handle, in
// the order they were added. A part's shapes sit in the battle collision list under their own
// owner handle with the part id as second id; deleting the character removes both.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct MapObject;
struct PartsParamData;

// A part condition: {character slot, the part's parameter block, the part's value} -> passes.
using BtlPartConditionFn = bool (*)(BtlCharaWork& chara, const void* params, int32_t value);

// A list of part conditions that must all pass (an empty list passes): list 0 decides breaks,
// list 1 the part's mesh, list 2 whether a motion may heal it.
struct BTL_PART_CONDITION {
    BtlPartConditionFn fn = nullptr;
    const void* params = nullptr;
    int32_t value = 0;
};
struct BTL_PART_CONDITION_LIST {
    static constexpr uint32_t kCapacity = 4;
    BTL_PART_CONDITION entries[kCapacity];
    uint32_t count = 0;
};
inline constexpr uint32_t kBtlPartBreakConditions = 0;
inline constexpr uint32_t kBtlPartMeshConditions = 1;
inline constexpr uint32_t kBtlPartHealConditions = 2;
inline constexpr uint32_t kBtlPartConditionLists = 3;

class CBattleCharaPartData {
public:
    uint32_t owner = 0;  // the battle character handle, 0 = free entry
    BtlPartConditionFn condition = nullptr;
    const void* conditionParams = nullptr;
    int32_t conditionValue = 0;
    uint32_t colKey = 0;  // owner handle of its entries in the collision list, 0 none
    uint32_t partId = 0;  // name hash of its collision set, also the target sub id
    uint32_t firstBone = 0;
    uint8_t targetPriority = 0;
    uint8_t targetFlags = 0;  // bit 3: targetable only while active
    uint8_t alwaysActive = 0;
    uint8_t active = 0;  // this frame
    uint8_t targetOnly = 0;  // never gets collision
    uint8_t noCollision = 0;
    uint8_t disabled = 0;
    // What hits do to it: its flags (0x10 hits on it are part hits, 0x04 breaks again), HP and
    // maximum HP, broken, HP locked, and the event id of the hit that struck it last.
    uint32_t partFlags = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    uint8_t broken = 0;
    uint8_t hpLocked = 0;
    uint32_t lastHitEvent = 0;
    // Its condition lists (break, mesh, heal), and its mesh: the forced-on source, mesh-on this
    // frame and sticky mesh-on, the mesh-group bits when on and when off (negative: none), the
    // keep-mesh flag and its byte.
    BTL_PART_CONDITION_LIST conditionLists[kBtlPartConditionLists];
    uint8_t forcedOn = 0;
    uint8_t meshOn = 0;
    uint8_t stickyMeshOn = 0;
    int8_t meshBitOn = -1;
    int8_t meshBitOff = -1;
    uint8_t keepMesh = 0;
    uint8_t keepMeshByte = 0;
    // Its miasma phase group and whether it is a reserve part (drawn when no ordinary part of the
    // group is left); a phase marks it through stickyMeshOn.
    uint8_t phaseGroup = 0;
    uint8_t phaseReserve = 0;
    // How damage treats it: a main part, breakable at all, and the rate of the body damage a
    // kBtlPartScalesDamage part lets through.
    uint8_t mainPart = 0;
    uint8_t breakable = 1;
    float damageRate = 1.0f;
    // What kind of part it is within its group (1 carries the character in the air, 4 stands on
    // the ground, 0 holds it down); a boss falls the way its last broken kind lets it.
    uint8_t category = 0;
    // Its resistance in percent to elements 0-5 (100 and above: immune to that element).
    uint8_t elementResist[6] = {};
    // A break asked for from outside the hits (a gimmick or a script breaking it off the body):
    // the request mark and the break effect it plays (search handle, 0 none).
    uint8_t breakRequested = 0;
    uint32_t breakEffect = 0;
    // Never aimed at as a far target, even on a character whose parts are.
    uint8_t nearTarget = 0;
};

// The share of part damage an element deals to the part: (100 - resist) percent for elements
// 0-5, in full for any other element.
float GetPartElementDamageRate(const CBattleCharaPartData& part, uint8_t element);
// The part's resistance to an element, at most 100; 0 for an element outside 0-5.
uint32_t GetPartElementResist(const CBattleCharaPartData& part, uint8_t element);

// Part flags: damage never breaks it by its HP alone, breaks again, every hit takes 1 part HP,
// hits on it are part hits, a part other than a main one takes no part damage, the body damage
// is scaled by its rate.
inline constexpr uint32_t kBtlPartNoDamageBreak = 0x01;
inline constexpr uint32_t kBtlPartRebreaks = 0x04;
inline constexpr uint32_t kBtlPartOneAtATime = 0x20;
inline constexpr uint32_t kBtlPartHitsArePartHits = 0x10;
inline constexpr uint32_t kBtlPartArmour = 0x40;
inline constexpr uint32_t kBtlPartScalesDamage = 0x100;
// A part that can be broken off, by hits or by request (BreakPartOfObject).
inline constexpr uint32_t kBtlPartBreakable = 0x80;
// A main part of its character (its armour flag does not shield it).
inline constexpr uint32_t kBtlPartMain = 0x08;

class CBtlCharaPartList {
public:
    static constexpr uint32_t kCapacity = 128;

    // A cleared part of `owner` at the end of the order; null when full or owner is 0.
    CBattleCharaPartData* Add(uint32_t owner);
    // The first part of the owner in order, then the next one of the same owner; null at the end.
    CBattleCharaPartData* First(uint32_t owner);
    CBattleCharaPartData* Next(const CBattleCharaPartData* part);
    bool HasParts(uint32_t owner) { return First(owner) != nullptr; }
    // Frees every part of the owner (their collision entries are the caller's to remove first).
    void RemoveOwner(uint32_t owner);
    // Frees one part of the list (its collision entries are the caller's to remove first).
    void Remove(CBattleCharaPartData* part);
    uint32_t GetCount() const { return m_count; }

private:
    CBattleCharaPartData m_parts[kCapacity];
    uint32_t m_serial[kCapacity] = {};  // add order of each used entry
    uint32_t m_nextSerial = 0;
    uint32_t m_count = 0;
};

// The character's parts from its parameter's part set (the "CharaPartsParam" parts info of its
// parameter id), one per data record of the run in order, each at the end of the part list: its
// part id, its flag word as the part flags (main part and breakable from their bits), its HP (the
// first of the record's four values at the level, between its level-1 and level-99 values), its
// target priority, mesh bits, phase group and reserve mark, category, body damage rate and
// element resistances (ApplyPartsParamValues), and its break, mesh and heal conditions (the
// record's plain, miasma and heal check functions, at most four each). True when a part was
// added; parts that do not fit the list are left out.
bool AddCharaParts(CBattleManager& manager, BtlCharaWork& chara, uint8_t level);
// The record's named values on a part: target priority; mesh bits (a byte of 64 or more: none);
// phase group and reserve mark; category; damage rate (never below 0); resistances of elements
// 1-5 in percent, clamped to 0-255 (element 0 keeps none); main part and breakable from the flag
// bits 0x08 and 0x80.
void ApplyPartsParamValues(CBattleCharaPartData& part, const PartsParamData& data);
// Registers the collision of every part of the character (set = the part id in its model's
// collection); a part without such a set stays without collision. Target-only parts are skipped.
void RegisterBtlCharaPartCollision(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object);
// The shape pass for the character's parts: this frame's active flag (always active, or the
// condition's answer), cleared for disabled parts and hidden characters or ones that may not
// move, and for a keep-mesh part without its keep byte; their shapes moved and switched with
// it; and the mesh-group mask the parts ask of the character's model rebuilt (a part shows its
// on-bit while forced on or its mesh conditions pass, its off-bit in the frame after it was on
// when it keeps its mesh).
void UpdateBtlCharaParts(CBattleManager& manager, BtlCharaWork& chara, const MapObject& object);
// True when every condition of the part's list (0-2) passes (an empty list passes); false for
// another list.
bool CheckCharaPartConditions(BtlCharaWork& chara, const CBattleCharaPartData& part, uint32_t list);
// Removes the parts' collision entries and the parts.
void ReleaseBtlCharaParts(CBattleManager& manager, uint32_t owner);

// The part a hit on the character lands on: the named part (none for 0 or an unknown id), and
// while the character holds status 42, 59 or 64 its "miasma" part instead (none without one).
// `partFlag` tells whether hits on it are part hits (its flag 0x10; always for a miasma part).
CBattleCharaPartData* FindBtlHitPart(CBattleManager& manager, const BtlCharaWork& target, uint32_t partId,
                                     uint8_t* partFlag);
// The part a funya or a script aims at on a target: the part of highest target priority (the
// earlier one on a tie) that is enabled and, when it is targetable only while active, active.
// Null for a target that is dead, gone or untargetable, or that has no such part.
const CBattleCharaPartData* PickBtlTargetPart(CBattleManager& manager, const BtlCharaWork& target);
// Where a part is: the translation of its first collision shape this frame, or `fallback` (the
// character's place) for a part without collision.
varo::TVector3 GetBtlPartPosition(CBattleManager& manager, const CBattleCharaPartData& part,
                                  const varo::TVector3& fallback);
// The part an AI aims at on a multi-part target: of the parts that are enabled (and active when
// targetable only while active), the one nearest to `from` (the earlier one on a tie). Aim-only
// parts (no collision of their own) count only for `aimOnlyAllowed` (an action of command
// category 2). Null for a target that is dead, gone or untargetable, or without such a part.
const CBattleCharaPartData* ChooseBtlTargetPart(CBattleManager& manager, const BtlCharaWork& target,
                                                const varo::TVector3& from, bool aimOnlyAllowed);
// A hit's part damage on an active part: HP lowered (raised for a negative amount) within 0..max
// unless its HP is locked; at 0 it breaks (again with kBtlPartRebreaks). True when it broke now.
bool ApplyBtlPartDamage(CBattleCharaPartData& part, int32_t partDamage, uint32_t eventId);

}  // namespace vesk
