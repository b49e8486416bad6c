// The field's player steps over the world's player control (game/world/party/player_control.h): the
// character change and follow-up rules, the funya order's target, the frame's player step, the
// weapon switch and weapon mode, and the leader's look-at. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/world/party/player_control.h"

namespace vesk {

struct BTL_CMD_INFO;
struct BtlCharaWork;

class CScnGameWorld;

// What decides whether the controlled member may change now: control flag bit 5, its live map
// object (and whether that object forbids a change), the kind of the command its battle
// character runs (-1 none) and whether its collision component lifts it.
struct CharaChangeState {
    uint32_t controlFlags = 0;
    bool memberLive = false;
    bool objectForbids = false;
    int32_t runningCmdKind = -1;
    bool liftActive = false;
};
// True when the state blocks the change (commands of kinds 0 and 3 let it through).
bool IsCharaChangeBlocked(const CharaChangeState& state);

// What the follow-up rule reads of the member's action: the playing action's id, its step (the
// sub-state of a damage action), whether the step is held and whether its recovery window is
// open.
struct FollowUpState {
    uint8_t actionId = 0;
    uint8_t stepIndex = 0;
    bool held = false;
    bool windowOpen = false;
};
// True for the actions that may be followed up: 14 and 15, or 24 in its fourth step.
bool IsFollowUpAction(const FollowUpState& state);

class CBattleManager;
// The battle character a funya order aims at when the player has no fitting target: the nearest
// live, able, targetable one of the target kind (TestTargetKindFlags; 1, an enemy, for orders
// without a class of their own) within 200 units of `from` (squared distance at most 40,000; of
// equal distances the later slot wins); 0 when there is none.
uint32_t FindNearestFunyaOrderTarget(CScnGameWorld& world, CBattleManager& battle, const varo::TVector3& from,
                                     uint32_t targetKind = 1);
// The target kind a funya order's search asks for: the class of its battle command when that is
// 2 to 7, else 1 (an enemy).
uint32_t GetFunyaOrderTargetKind(uint32_t orderValue);

// The field's player step: the frame's look-at (the current target's point, when it gives
// one), then the world's player control with the player input state.
void RunFieldPlayerCtrl(CScnGameWorld& world, float dt);

// The support gauge's tuning (battle tuning block): its maximum and the boost factor.
inline constexpr float kSupportGaugeMax = 20.0f;
inline constexpr float kSupportGaugeBoost = 30.0f;
// The flag bit of the character's always-on effects raised in each frame the gauge fills (the
// charge display).
inline constexpr uint32_t kSupportChargeFlagBit = 26;
// The weapon slot chosen by the player's weapon switch, 255 none.
uint8_t GetPlayerWeaponSlot();
// The weapon mode "CMD_WEAPON_CHANGE_TYPE" cycles during encounters: 0 manual, 1 the palette
// command's weapon, 2 automatic.
inline constexpr uint8_t kWeaponModeManual = 0;
inline constexpr uint8_t kWeaponModeCommand = 1;
inline constexpr uint8_t kWeaponModeAuto = 2;
uint8_t GetPlayerWeaponMode();
void SetPlayerWeaponMode(uint8_t mode);
// One of the character's three weapon sets as the command mode weighs it: the weapon kind of the
// weapon it holds (0 empty) and whether that weapon's charge is full.
struct WeaponSetChoice {
    uint8_t kind = 0;
    bool full = false;
};
// In the command mode, the set whose weapon is of the palette command's weapon kind with a full
// charge (the first such set), or -1: also when the command uses no weapon (kind 0) or the set
// in hand (`equipped`) already holds one of the kind.
int32_t ChooseCommandWeaponSet(const WeaponSetChoice (&sets)[3], uint8_t commandKind, uint32_t equipped);
// Whether the command mode should go on waiting for that kind: a set not in hand holds a weapon
// of it that is still charging (and the set in hand is of another kind).
bool IsCommandWeaponCharging(const WeaponSetChoice (&sets)[3], uint8_t commandKind, uint32_t equipped);
// Whether a palette command may be asked while `running` (null: none) runs for `chara`: only
// when the running command is a combo step, not ending, whose combo lets the command cut in
// (the battle's start then interrupts the step with it).
bool PaletteCommandMayStart(const BtlCharaWork& chara, const BTL_CMD_INFO* running, uint32_t cmdId);
// The weapon display's time and the world info message that announces a new weapon mode.
inline constexpr float kWeaponDisplayTime = 1.0f;
// A held palette command of this kind stops its slot's click animation while it is held.
inline constexpr uint8_t kHeldCmdStopsClickType = 1;
inline constexpr uint32_t kWeaponModeInfoMessage = 15;
// The battle tuning's automatic lock-on: on, a group whose battle locks for the player (lock-on
// mode 1) drops a lock it made and leaves the lock key to the player; off, such a group keeps the
// player's lock to itself (the lock key is not read).
inline constexpr bool kBattleAutoLockOn = true;
// The length of the ground probe below an attack in the air.
inline constexpr float kAttackGroundProbe = 0.7f;

// The party leader looks at the point: mode 2 and the point in the leader's record (when there is
// a leader), the point, weight and set byte in the player control record.
void SetLeaderLookAt(CScnGameWorld& world, const varo::TVector3& point, float weight);

}  // namespace vesk
