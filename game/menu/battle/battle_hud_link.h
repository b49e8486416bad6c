// What the heads-up menus ask of the running battle: its party characters (by their in-use
// words, in slot order), the two heads-up bytes, and an immediate step of its heads-up bridge.
// The battle is above the menus, so it answers through a seam (game/system/seam.h); without an
// answer no battle runs.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

// What the battle screen's pinch pulse reads of the running battle each frame.
struct BTL_HUD_PINCH_SOURCE {
    uint8_t hudState = 1;  // the heads-up bridge's state (1 closed .. 5 closing)
    uint8_t hasMap = 0;  // a current map is there
    uint8_t pinchMap = 0;  // the current map is of a kind the pulse plays on (2, 4 or 8)
    uint8_t hasControlled = 0;  // the controlled character and its battle data were found
    uint32_t curHp = 0;
    uint32_t maxHp = 0;
};

// What a target cursor reads of the battle character whose field object it follows.
struct BTL_HUD_TARGET_INFO {
    uint8_t found = 0;  // a battle character has that field object
    uint8_t noHp = 0;  // its current HP is 0
    int32_t flags = 0;  // its boss flags (0x10 big boss, 0x20 boss)
};

// What the escape gauge reads of the running battle each frame.
struct BTL_HUD_ESCAPE_SOURCE {
    float value = 0.0f;  // the escape gauge, in seconds of running out
    uint8_t limited = 0;  // the controlled character is not running out of the battle area
    uint8_t enabled = 0;  // escaping is possible at all
    uint8_t mode = 0;  // 1: the escape is checked even while the check is off
    uint8_t hasAnchor = 0;  // the controlled character's field object is there
    float anchor[3] = {};  // its position
};

// What the zozoz power gauge reads of the running battle each frame: the gauge flag and power,
// and the field object of the zozoz in the field party (the first of the four slots whose object
// is of the zozoz kind), when there is one.
struct BTL_HUD_ZOZOZ_SOURCE {
    uint8_t shown = 0;
    float power = 0.0f;
    uint8_t hasAnchor = 0;
    float anchor[3] = {};
};

// What the style head icon reads of the controlled character: its field object's position, and
// the height of its "c_head" bone in its model (0 when the model has no such bone).
struct BTL_HUD_HEAD_SOURCE {
    uint8_t hasObject = 0;
    uint8_t hasModel = 0;
    uint8_t hasBones = 0;
    float position[3] = {};
    float headHeight = 0.0f;
};

// What the boss panel reads of a battle character.
struct BTL_HUD_BOSS_INFO {
    uint8_t found = 0;
    int32_t flags = 0;  // 0x10 big boss, 0x20 boss
    uint32_t objectHandle = 0;
    uint32_t dataHandle = 0;  // 0 while it has no battle data
    uint32_t curHp = 0;
    uint32_t maxHp = 0;
    uint8_t down = 0;  // one of its two defeat marks is set
    uint8_t active = 0;  // battle-active
    int32_t level = 0;
    uint8_t gola = 0;  // holds status 42 or 59
    uint8_t aura = 0;  // holds status 64
    uint8_t hasMiasma = 0;  // its "miasma" part
    int32_t miasmaHp = 0;
    int32_t miasmaMaxHp = 0;
    uint32_t charaId = 0;  // the character id its field object stores (its name's record)
    uint32_t addStatusHandle = 0;  // its battle data's added-status record (0 none)
    int32_t typeFlags = 0;  // its battle data's enemy type flags
};

// What an enemy panel reads of a battle character (or, with no character, of a field object).
struct BTL_HUD_ENEMY_SOURCE {
    uint8_t found = 0;  // the battle character is there
    int32_t flags = 0;  // its side flags (0x40: a standard enemy, which gets a panel)
    uint8_t active = 0;  // battle-active
    uint32_t objectHandle = 0;
    uint8_t objectLive = 0;  // the field object is there
    float distanceSq = -1.0f;  // squared distance from the controlled character's object; < 0 unknown
    uint32_t curHp = 0;
    uint32_t maxHp = 0;
    uint32_t level = 0;
    uint32_t paramId = 0;  // its character parameter record (its name's source)
    uint32_t addStatusHandle = 0;  // its added-status record (its status icons), 0 none
    uint8_t fieldMap = 0;  // the current map is of kind 3 (the field's tuning applies)
    uint8_t hasSize = 0;  // the object's size record is there
    float position[3] = {};  // the object's position
    float height = 0.0f;
    float radius = 0.0f;
    // The character's battle data (0 none) and its type flags; the marks its panel shows by: a
    // quest target (the panel's minimap mark), the no-HP-bar option of its generate slot (no
    // panel off the field) and the scripts' HP-bar-only byte (bar without name).
    uint32_t dataHandle = 0;
    uint8_t hasData = 0;
    int32_t typeFlags = 0;
    uint8_t markShown = 0;
    uint8_t panelHidden = 0;
    uint8_t nameHidden = 0;
    // The field object's load state and whether it is shown (its built and shown bits), and
    // whether its model object is active (an object without a model object of its own counts as
    // active).
    int32_t objectState = 0;
    uint8_t objectShown = 0;
    uint8_t modelActive = 0;
    // A boss (or mid-rank boss) takes part in the battle.
    uint8_t bossBattle = 0;
};

// What a party panel reads of a member's battle character data each frame.
struct BTL_HUD_PARTY_SOURCE {
    uint32_t maxHp = 0;
    uint32_t curHp = 0;
    uint32_t maxMp = 0;
    float curMp = 0.0f;
    uint8_t level = 0;
    uint32_t nextExp = 0;  // experience the level needs
    uint32_t curExp = 0;  // experience gained in the level
    uint32_t statusHandle = 0;  // the character status the data mirrors (0 none)
    uint32_t addStatusHandle = 0;  // its added-status record (0 none)
    float weaponRecast = 0.0f;  // the weapon switch's cool-down
    uint8_t tranceRunning = 0;  // the trance status (31) holds
    float tranceDuration = 0.0f;  // its timer's length and time run (0 without a timer)
    float tranceElapsed = 0.0f;
};

// The most battle characters the battle holds.
inline constexpr uint32_t kBtlHudCharaCapacity = 195;

class IBattleHudLink {
public:
    // The battle character of the handle is there (false for 0, a stale handle or no battle).
    virtual bool IsCharaLive(uint32_t chara) const = 0;
    // The pinch pulse's source values; false without a battle manager.
    virtual bool ReadPinchSource(BTL_HUD_PINCH_SOURCE& out) const = 0;
    // False without a battle manager.
    virtual bool HasBattle() const = 0;
    // The heads-up bridge's state (1 closed, 2 opening, 3 ready, 4 shown, 5 closing); 1 without
    // a battle.
    virtual uint8_t GetHudState() const = 0;
    // False without a battle manager.
    virtual bool ReadZozozSource(BTL_HUD_ZOZOZ_SOURCE& out) const = 0;
    // Whether a funya turret aims: the first enabled turret component on an active object, ready
    // to aim. False when none runs.
    virtual bool IsTurretAiming() const = 0;
    // The in-use words of the battle characters on the party's AI side, in slot order, at most
    // `capacity`; their count.
    virtual uint32_t CollectPartyCharas(uint32_t* out, uint32_t capacity) const = 0;
    // Both heads-up bytes on or off.
    virtual void SetHudBytes(bool on) const = 0;
    // The heads-up bridge takes its requests now.
    virtual void StepHudBridge() const = 0;
    // False without a battle manager; `out.found` clear when no battle character has the object.
    virtual bool ReadTargetInfo(uint32_t objectHandle, BTL_HUD_TARGET_INFO& out) const = 0;
    // The player holds a target lock (false without a battle).
    virtual bool IsTargetLocked() const = 0;
    // False without a battle manager.
    virtual bool ReadEscapeSource(BTL_HUD_ESCAPE_SOURCE& out) const = 0;
    // False without a game world.
    virtual bool ReadControlledHead(BTL_HUD_HEAD_SOURCE& out) const = 0;
    // False without a battle manager; `out.found` clear for a stale handle.
    virtual bool ReadBossInfo(uint32_t chara, BTL_HUD_BOSS_INFO& out) const = 0;
    // The first boss in world object order that has HP and is battle-active; 0 none.
    virtual uint32_t FindBossToShow() const = 0;
    // The part record's HP share, false when it has no maximum (the record is the battle's own).
    virtual bool ReadPartRate(const void* part, float& rate) const = 0;
    // The controlled character's level (0 without one) and whether it has left the battle area.
    virtual int32_t GetLeaderLevel() const = 0;
    virtual bool IsLeaderOutsideBattleArea() const = 0;
    // A boss has just been defeated (the battle's defeat slow motion and flashes run).
    virtual bool IsBossDefeated() const = 0;
    // The in-use battle characters, in slot order, at most `capacity`; their count.
    virtual uint32_t CollectBattleCharas(uint32_t* out, uint32_t capacity) const = 0;
    // A battle character's panel values (chara 0: only the object's); false without a battle.
    virtual bool ReadEnemyPanelSource(uint32_t chara, uint32_t objectHandle, BTL_HUD_ENEMY_SOURCE& out) const = 0;

    // A battle character data slot's panel values; false without the table or for a stale handle.
    virtual bool ReadPartyPanelSource(uint32_t dataHandle, BTL_HUD_PARTY_SOURCE& out) const = 0;
    // The battle character data handle of a battle character (0 for a stale handle or none).
    virtual uint32_t GetCharaDataHandle(uint32_t chara) const = 0;
    // The battle's trance charge (0 without a battle).
    virtual float GetTranceCharge() const = 0;
    // The weapon slot the player's weapon switch chose for the controlled member, 0xFF none.
    virtual uint8_t GetSelectedWeaponSlot() const = 0;
    // A party panel found its member down: the battle no longer counts as one where nobody went
    // down (nothing without a battle).
    virtual void ClearDownMarker() const = 0;
    // The active statuses (bits 0-74) of an added-status record; false without the table or for
    // a handle the record's slot does not hold.
    virtual bool ReadStatusSet(uint32_t addStatusHandle, varo::Bits128& out) const = 0;

protected:
    ~IBattleHudLink() = default;
};

}  // namespace vesk
