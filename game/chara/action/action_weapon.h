// The weapons of a character's battle commands: which hand a command takes its weapon in, the
// party's weapon objects a command plays on, and what the action player asks of the battle for
// them. The battle is above the characters: it answers through the seam IActionBattle, and
// without it a command starts with no weapon set-up. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"

namespace vesk {

// The battle weapon object of a battle character, as the hand choice reads it: whether there is
// one, its flags (kActWeaponHolderFlags: any of them means it can hold weapons), the weapon types
// of its two slots and its current weapon choice (0 none, 1 or 2).
struct ActionWeaponHolder {
    uint8_t present = 0;
    uint32_t flags = 0;
    uint8_t weaponTypes[2] = {};
    uint8_t choice = 0;
};
inline constexpr uint32_t kActWeaponHolderFlags = 0x1 | 0x2 | 0x8;

// The weapon data of a command: whether there is any, whether it marks a weapon use, and the
// kind of weapon it uses.
struct ActionCmdWeapon {
    uint8_t present = 0;
    uint8_t weaponUse = 0;
    uint8_t weaponKind = 0;
};

// The weapon kinds the hand choice knows by themselves; kind 6 is the bow the weapon's motion
// player draws.
inline constexpr uint8_t kActWeaponKindNone = 0;
inline constexpr uint8_t kActWeaponKindBow = 6;
inline constexpr uint8_t kActWeaponKindDual = 8;
inline constexpr uint8_t kActWeaponTypeDualHand = 5;
// The always-on effect tag of a character whose weapon stays shown outside battle.
inline constexpr int16_t kActWeaponOutTag = 33;
// The character whose guard switches its weapon out and back in, and that guard.
inline constexpr uint32_t kActWeaponSwitchChara = varo::ConstCrc32("para_cp00040");
inline constexpr uint32_t kActWeaponSwitchCommand = varo::ConstCrc32("normal_guard");

// The hand (1 or 2) the command's weapon goes to, or 0 when the character has no weapon holder
// able to hold one. Without a weapon use the holder's current choice stands; otherwise the
// command's weapon kind is also written to `outKind` (may be null).
uint8_t ChooseWeaponHand(const ActionWeaponHolder& holder, const ActionCmdWeapon& command, uint8_t* outKind);

// The engine object (its search handle) of the first or second equipped weapon of the party
// member whose field object has the name hash; 0 when there is no such member, weapon or model.
uint32_t GetPartyWeaponObject(uint32_t charaNameHash, bool first);

// A running battle command as the action player reads it.
struct ActionBattleCommand {
    uint32_t commandName = 0;
    uint32_t battleChara = 0;  // the acting battle character's handle
    uint8_t keepWeaponOut = 0;  // the command keeps the weapon drawn from the one before
    uint32_t charaParamId = 0;  // the acting battle character's parameter id (0 unknown)
    ActionCmdWeapon weapon;
    // The fixed point the command's action goes to (set flag, position, yaw, mode 2-5) and its
    // route (0 none).
    uint8_t fixedTargetSet = 0;
    float fixedTarget[3] = {};
    float fixedTargetYaw = 0.0f;
    uint8_t fixedTargetMode = 0;
    uint32_t routeId = 0;
    uint32_t charaSide = 0;  // the acting battle character's side flags
    uint8_t hasFollowUp = 0;  // the command lets go an aimed follow-up or a release command
};
// The sides of battle characters whose commands mark their start: the party's but the controlled
// member's.
inline constexpr uint32_t kActCommandStartSides = 0x1 | 0x2 | 0x8;
inline constexpr uint32_t kActCommandStartNoSecond = varo::ConstCrc32("avoid_step_front");

class IActionBattle {
public:
    // The running command of that handle; false when it is gone.
    virtual bool FindRunningCommand(uint32_t commandHandle, ActionBattleCommand* out) const = 0;
    // The battle character's weapon holder; false when it has none.
    virtual bool GetWeaponHolder(uint32_t battleChara, ActionWeaponHolder* out) const = 0;
    // The battle character's current weapon choice (the field stance follows it).
    virtual void SetWeaponChoice(uint32_t battleChara, uint8_t choice) const = 0;
    // The command ends as finished with the reason.
    virtual void EndCommand(uint32_t commandHandle, uint32_t reason) const = 0;
    // Whether the battle character of that handle lives and carries the status (ids 0-74).
    virtual bool HasStatus(uint32_t battleChara, int32_t statusId) const = 0;

protected:
    ~IActionBattle() = default;
};

// The party's weapon stance, as the action player asks for it: the field party is above the
// characters and answers through this seam; without it no stance changes and no transition runs.
// `key` is the character's field object, by name hash or handle.
class IPartyWeaponStance {
public:
    // Draws or puts away the weapons of the party member owning that field object, with the
    // weapon mask (1 first, 2 second, 3 both, 0 the member's own), without the transition when
    // `skipTransition`, ignoring a kept weapon when `ignoreKeep`, with the transition's motion (0:
    // the weapon's default) and cutting a running transition when `cut`. False when no party
    // member owns the object.
    virtual bool ApplyStance(uint32_t key, bool drawn, uint32_t mask, bool skipTransition, bool ignoreKeep,
                             uint32_t motion, bool cut) const = 0;
    // True while a weapon of the member owning that field object runs its transition.
    virtual bool IsTransitionRunning(uint32_t key) const = 0;
    // The field character's stance serious or normal (its face and its weapons with it); false
    // when no field object has that key.
    virtual bool SetSeriousStance(uint32_t key, bool serious) const = 0;

protected:
    ~IPartyWeaponStance() = default;
};

}  // namespace vesk
