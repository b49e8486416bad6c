// The player control record: the bytes the scenes and field states set to hold the player's
// character and camera while something else has the game (a menu, an event, a battle's intro).
// The character's own control reads them each frame. One record for the run; main thread only.
// FieldPlayerCtrl, one inside the field world, is that control: each frame it turns the player
// input state into the controlled member's orders (its move vector, jumps, the head's look-at,
// the camera's reset and reverse) and, on battle maps, into command requests of its battle
// character that the battle manager accepts or refuses (a refused request changes nothing).
// Every step first finds the member's live map object and does nothing without one. The world
// holds the record; the steps reach the characters and the battle, above the world, so they are
// the field's (game/field/party/player_control.h, player_control.cpp and player_control_battle.cpp);
// the record's own defaults and the run's one player control record are the world's
// (player_control.cpp here).
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {
class CInputCtrl;
}

namespace vesk {

class CScnGameWorld;

struct PlayerControl {
    uint8_t lock = 0;  // the player's input moves nothing
    uint8_t justLocked = 0;  // the lock was set this frame by the lock key
    // The player's lock was taken away by something that had the game (an army fight's end, an
    // event camera that took over); set and cleared by the army battle's states.
    uint8_t lockLost = 0;
    uint8_t cameraLock = 0;  // the camera takes no input
    uint8_t secondMode = 0;
    uint8_t rideHold = 0;  // the ride (ship, airship) stays as it is
    uint8_t facingTalker = 0;  // the player faces the NPC it talks to
    // The point the leader looks at this frame, how strongly (0: not at all) and whether one was
    // given.
    varo::TVector3 lookAt;
    float lookAtWeight = 0.0f;
    uint8_t lookAtSet = 0;
    // The player's own input control for this frame ("PLAYER_CTRL"; null without one).
    varo::CInputCtrl* input = nullptr;
    // The yaw (radians) the player is turned to for a map jump that asks for a facing: the
    // default direction, or the yaw of the jump's layout group.
    float facing = kDefaultFacing;
    // The route the player's character is led along (0: none); free movement's end for a map
    // jump resets it, so no route carries into the next map.
    uint32_t route = 0;
    // While not 0 the field's free movement ignores its act, airship and map commands (a yes/no
    // window holds it at 1 while it is open).
    uint8_t windowLock = 0;

    static constexpr float kDefaultFacing = 0.0f;
    void ResetRoute() { route = 0; }
};

struct MapObject;
struct PlayerInputState;
struct BtlCharaWork;
struct BtlCmdTarget;

// The attack commands of the player's battle character by request: the plain attack, the hard
// attack, the ranged attack of the second weapon and the attack that turns away from the target
// (asked for when the stick points away from it), with whether the character may attack in the
// air and turn away at all.
struct PlayerAttackTable {
    uint32_t attack = 0;
    uint32_t hard = 0;
    uint32_t ranged = 0;
    uint32_t turnAway = 0;
    uint8_t airAttack = 0;
    uint8_t turnAwayAllowed = 1;
};
// The table every character uses until its battle data gives one.
PlayerAttackTable GetDefaultPlayerAttackTable();

class FieldPlayerCtrl {
public:
    static constexpr float kMoveHoldTime = 0.1f;
    static constexpr float kJumpHoldMax = 0.15f;
    static constexpr float kJumpHoldRate = 6.6666665f;  // 1 / kJumpHoldMax
    // Strafing, a stick this far forward or back moves only forward or back.
    static constexpr float kStrafeAxis = 0.7f;
    // The struggle's tuning (battle tuning block): per unit of stick change and per face button.
    static constexpr float kStrugglePerStick = 0.1f;
    static constexpr float kStrugglePerButton = 0.05f;

    // Back to the initial values.
    void Reset() { *this = FieldPlayerCtrl{}; }
    // A script gives the player's control back or takes it away; the pending move input is
    // dropped either way.
    void SetScriptControl(bool on) {
        controlOff = on ? 0 : 1;
        moveDir = varo::TVector3();
        moveMag = moveHold = 0.0f;
        moveBits = 0;
        moving = 0;
    }
    // Head look-ats of the controlled member for this frame (`time` seconds, repeated by Update
    // while it lasts); `keep` makes it the look the member comes back to.
    void LookAtPosition(CScnGameWorld& world, const varo::TVector3& pos, bool keep, uint8_t option, float time);
    // Returns the node hash looked at ("c_head"); 0 without a live member.
    uint32_t LookAtObject(CScnGameWorld& world, uint32_t handle, bool keep, uint8_t option, float time);
    void ResetLook();
    bool IsPalletCommandMode(CScnGameWorld& world, const PlayerInputState& input) const;
    // The frame's control.
    void Update(CScnGameWorld& world, PlayerInputState& input, float dt);
    // The battle control of the maps where battles run (kinds 2, 4 and 8), once per frame, in
    // order: the weapon type, the character change, the weapon switch, the guard's end, the
    // avoid (tried before the guard), the guard, the support gauge and the surfing support order,
    // the attacks and the funya order; the first accepted command ends the frame. Result 0
    // nothing, 1 a command issued, 2 guard pressed, 3 guard held, 4 avoid, 5 the controlled
    // member changed.
    uint32_t UpdateBattle(CScnGameWorld& world, PlayerInputState& input, float dt);
    // The change of the controlled member by "CMD_CHARA_CHANGE_U" (up) or "CMD_CHARA_CHANGE_D"
    // (down); true when the member changed (its effect and sound shown, the weapon choice
    // cleared, the change counted). Nothing while IsCharaChangeBlocked holds: control flag bit
    // 5, no live member, a running command of a kind other than 0 and 3, an active lift.
    bool ChangeChara(CScnGameWorld& world, const PlayerInputState& input);
    // The party selects the next member (direction 1 up, 2 down), which must be live, within 50
    // units of the old one, stand over ground within 10 units below and differ from the old one;
    // the battle control is then handed to it. A refused change leaves the member the party
    // selected. No sound (the automatic change after a fall uses it as it stands).
    bool ChangeCharaTo(CScnGameWorld& world, uint8_t direction);
    // While "CMD_BTL_ORDER_FUNYA_SUPORT" is held and the gauge may be filled: the gauge rises by
    // dt (times the boost factor while boosted) within [0, maximum]. True when it was filled
    // this frame (the funya order then waits).
    bool UpdateSupportGauge(const PlayerInputState& input, float dt);
    // The surfing support order: with a surfing partner that is a live battle character, a press
    // of "CMD_BTL_ORDER_FUNYA_SUPORT" requests "surfing_support_order" of the player's battle
    // character. True when the manager accepted it.
    bool RequestSurfingSupport(CScnGameWorld& world, const PlayerInputState& input);
    // The avoid and guard commands of the controlled member's battle character, aimed by the
    // camera-relative stick (the avoid without input along its facing); true when the battle
    // manager accepted the command. Without `forced` the avoid needs a character that can act.
    // Behind another running command both wait to cut in as cancelling chains; neither is asked
    // again while one of its own still waits (nor the guard while the character guards).
    bool RequestAvoid(CScnGameWorld& world, const PlayerInputState& input, bool forced);
    bool RequestGuard(CScnGameWorld& world, const PlayerInputState& input);
    // The attack of the controlled member's battle character: mode bit 0 set = not an attack
    // input (a held sub attack), bit 1 ranged, bit 2 hard, bit 3 held by a task. Refused in the
    // air over ground within the probe length (or while the table allows no air attack); the
    // stick points the attack, and away from a target of kind 1 or 5 it becomes the turn-away
    // attack. True when the manager accepted the command.
    bool RequestAttack(CScnGameWorld& world, const PlayerInputState& input, uint32_t mode);
    // The weapon switch of battle maps and the world map, every frame: the automatic choice of
    // weapon mode 2, "CMD_CHANGE_WEAPON_MAIN" in modes 0 and 1, the display timer.
    void UpdateWeapon(CScnGameWorld& world, const PlayerInputState& input, float dt);
    // The target a command of `chara` aims at: its locked-on target unless `ignoreLock`, else the
    // automatic one of the battle target table; an empty record (kind 0) when neither is set.
    static BtlCmdTarget GetTargetRecord(const BtlCharaWork& chara, bool ignoreLock);
    // True once while the member's action may be followed up (the window then counts as used);
    // a used window left over once the action has ended resets the action.
    bool CanFollowUp(MapObject& member);
    // The order to the player's funya squad on a press of "CMD_BTL_ORDER_FUNYA_SUPORT": its
    // leading unit is sent the order (kind 6) aimed at the player's target, else at the nearest
    // qualifying battle character within 200 units, and the player's own "funya_order" command
    // is requested. True when the order was listed.
    bool RequestFunyaOrder(CScnGameWorld& world, const PlayerInputState& input);
    // The automatic change after the controlled member's battle character fell: the change
    // downward without effect or sound; when it fails the member-lost request is set.
    void ChangeCharaAfterFall(CScnGameWorld& world);
    // The palette slot the buttons choose this frame: "CMD_BTL_SKILL_01".."04" for slots 0-3 win
    // over the directions up, right, down, left; -1 none.
    static int32_t ChoosePaletteSlot(const PlayerInputState& input);
    // The chosen slot's command (page 1 the fighting style's, page 0 the character's skill)
    // requested with the palette flag and the slot, at the player's target, when the character
    // can act and runs no command. True when accepted (the slot is then the highlighted one).
    bool RequestPaletteSkill(CScnGameWorld& world, const PlayerInputState& input);
    // The weapon choice forgotten: slot -1, the member 0, the global weapon slot 255, and the
    // switch's display of the member it was made for stopped (no refresh comes for it).
    void ClearWeaponChoice();
    // The aimed follow-up of a running command that names one, while a second weapon is
    // equipped and the action is not taking a hit or down: the aim marks up to the command's aim
    // level of targets (more each 0.2 s with an aim index, except for the two characters that
    // aim at one at a time), and once "CMD_SUB_ATTACK" is up the aiming command ends and the
    // follow-up is requested at the marked targets (the player's target first). True when the
    // manager accepted it; one follow-up per running command.
    bool UpdateAimedFollowUp(CScnGameWorld& world, PlayerInputState& input);
    // The release of a held palette command that names a release command: while a button of its
    // slot is held the palette shows the charge; once both are up the release is requested at the
    // player's target in the held command's place (aiming first for commands of target class 1
    // or 3), its slot lit when the command asks for it. True when the manager accepted it; one
    // release per running command.
    bool UpdateSkillRelease(CScnGameWorld& world, PlayerInputState& input);
    // The combo window of the player's last accepted attack: open for kComboWindowTime, counted
    // down each battle frame; an attack press the manager refused while it is open shortens it
    // by kComboMissPenalty, never below kComboMinTime.
    static constexpr float kComboWindowTime = 1.0f;
    static constexpr float kComboMissPenalty = 0.9f;
    static constexpr float kComboMinTime = 0.1f;
    // The held jump of a jump power the action parameters carry: started (the frame's control
    // ends there), grown over kJumpHoldMax like a held button, then spent.
    enum class PowerJumpStep : uint8_t { kNone, kStarted, kRunning };
    PowerJumpStep UpdatePowerJump(MapObject& member, float dt);
    // The direction bits of a stick (x right, y forward): normally a side bit (1 right, 2 left)
    // and a forward or back bit (4, 8) past 0.1; strafing round a locked target one bit only (8
    // or 4 past 0.7, else the side); strafing without a locked target any input is forward.
    static uint8_t MoveDirectionBits(float x, float y, bool strafing, bool locked);
    // A bound battle character's struggle: the stick's change since the last frame and the face
    // buttons pressed this frame work it loose.
    void StruggleAgainstBind(CScnGameWorld& world, const PlayerInputState& input);
    // The move input turned into the member's move; true when it moves this frame.
    bool ReadMove(CScnGameWorld& world, MapObject& member, const PlayerInputState& input, bool walk, bool allowed,
                  float dt);

    varo::TVector3 moveDir;
    float moveMag = 0.0f;
    float moveHold = 0.0f;
    uint8_t moveBits = 0;  // 1 right, 2 left, 4 forward, 8 back
    uint8_t enabled = 0;
    // A script took the player's control away: the member takes no input until it gives it back.
    uint8_t controlOff = 0;
    uint8_t moving = 0;
    uint8_t suspended = 0;
    uint8_t reverseStick = 0;
    uint8_t autoLocked = 0;
    uint8_t walk = 0;
    uint8_t lookRequested = 0;
    varo::TVector3 lookPos;
    uint8_t keepPosLook = 0;
    uint32_t lookObject = 0;
    uint8_t keepObjLook = 0;
    float lookTime = 0.0f;
    uint8_t lookIsPos = 0;
    uint8_t lookOption = 0;
    float jumpScale = 1.0f;
    float weaponTimer = 0.0f;
    uint8_t weaponChanged = 0;
    int8_t weaponSlot = -1;
    uint32_t weaponMember = 0;
    uint8_t jumpArmed = 0;
    uint32_t palletChara = 0;
    int8_t palletSlot = -1;  // the palette slot whose command started last
    uint32_t weaponCmd = 0;  // that command, while the command weapon mode may still take up its weapon
    uint8_t followUpUsed = 0;  // the follow-up window of the playing action was used
    uint8_t memberLostRequest = 0;  // no member could take over from a fallen one
    uint8_t weaponPending = 0;  // the choice waits for its display
    uint32_t styleAvoidCmd = 0;  // the maid style's own avoid (0: it names none)
    // Battle tuning: the guard request also tells (its request flag) whether "avoid_step_front"
    // is among the character's actions. Off unless the tuning sets it.
    uint8_t guardTellsAvoidStep = 0;
    // The running commands whose follow-up and release were asked for (0: none).
    uint32_t followUpCmdAsked = 0;
    uint32_t releaseCmdAsked = 0;
    PlayerAttackTable attackTable = GetDefaultPlayerAttackTable();
    // Seconds the jump button has been held, at most kJumpHoldMax.
    float jumpHoldTime = 0.0f;
    // A held jump of a pending jump power runs (the jump button waits meanwhile).
    uint8_t powerJumpRunning = 0;
    // The kept looks (0: none).
    varo::TVector3 keptLookPos;
    uint32_t keptLookObject = 0;

private:
    void ApplyLookPosition(MapObject& member, const varo::TVector3& pos, uint8_t option);
    void ApplyLookObject(MapObject& member, uint32_t handle, uint8_t option);
    void UpdateLook(CScnGameWorld& world, float dt);
    void UpdateJump(MapObject& member, const PlayerInputState& input, uint8_t mapKind, float dt);
};

PlayerControl& GetPlayerControl();
// The field window lock byte of the run's player control record.
inline uint8_t& FieldWindowLock() {
    return GetPlayerControl().windowLock;
}
// Locks or unlocks the player's input (the just-locked byte cleared).
void LockPlayerControl(bool lock);
// The lock key: the lock byte toggles; the just-locked byte is set when the lock comes on.
void TogglePlayerControlLock();
// The lock broken by the player's move input (IsMovementInput of the player's input control): the
// lock and just-locked bytes cleared; true when a lock was let go.
bool ReleaseBrokenPlayerLock();
// The lock's release condition: the player's input control reports a movement action this frame
// ("CMD_MOVE_X", "CMD_MOVE_Y", "CMD_MOVE_FRONT", "CMD_MOVE_BACK", "CMD_MOVE_LEFT",
// "CMD_MOVE_RIGHT"). False without a control.
bool IsMovementInput(const varo::CInputCtrl* control);
// Hands the player's input control (or none) to the player control for this frame.
void SetPlayerInputControl(varo::CInputCtrl* control);

}  // namespace vesk
