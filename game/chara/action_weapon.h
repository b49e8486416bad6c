// The weapons of a character's battle commands: which hand a command takes its weapon in, the
// party's weapon objects a command plays on, and what the action player asks of the battle for
// them. The battle is above the characters: it answers through the seam IActionBattle, and
// without it a command starts with no weapon set-up. Main thread only.
#pragma once

#include <cstdint>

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
    ActionCmdWeapon weapon;
};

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

protected:
    ~IActionBattle() = default;
};

}  // namespace vesk
