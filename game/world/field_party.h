// The field party: which of the seven party members fill the world's four field slots, which
// of them the player controls, where followers stand around the leader, the switch of the
// controlled member, and the small operations that dress, show, hide and recover the members'
// field characters. Every operation finds a member's character through its field object handle;
// a stale handle or a member not in the party makes it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/save/party_status.h"
#include "game/save/play_handles.h"

namespace vesk {

class CScnGameWorld;
struct MapObject;
struct PartyMemberWork;

inline constexpr uint32_t kFieldPartySlotCount = 4;
inline constexpr uint8_t kNoControlledMember = 255;

// One of the world's four field party slots.
struct FieldPartySlot {
    uint32_t objectHandle = 0;
    uint32_t battleCharaHandle = 0;
    uint32_t battleDataHandle = 0;
    uint32_t memberKind = 0;
};

// (The words of a party member's run-time entry are the party status's: party_status.h.)

// ---- Slots and the controlled member -----------------------------------------------------------

// The slot of the controlled member: the play data's controlled index, slot 0 for none (255) or
// any index with its top bit set; kFieldPartySlotCount when the index names no slot.
uint32_t GetControlledPartySlot(const CScnGameWorld& world);
// The object handle of the controlled slot (0 when the slot holds none).
uint32_t GetControlledPartyHandle(const CScnGameWorld& world);
// The controlled member's live field object, or null.
MapObject* FindControlledMember(CScnGameWorld& world);
// Refills the four slots in party order from the members that have a field object (the first
// while the ship or airship is ridden takes the vehicle's object), picks the controlled member
// (none on maps of kind 2, 3, 4 and 8) and sets the world's player handle. Always true.
bool SelectFieldPartyMembers(CScnGameWorld& world);
// Makes the next (or previous) present regular member lead: the order rotates until a member
// with hit points leads, the slots are refilled and the old and new leaders' objects trade
// places. False when the rotation comes back to where it started.
bool SwitchControlledMember(CScnGameWorld& world, bool forward);

// ---- Objects of the members --------------------------------------------------------------------

// Builds, rebuilds or removes the members' field objects and battle characters by the map's
// display rules, places new followers behind the controlled object (or at their saved places),
// refills the slots and refreshes the weapons and battle data; `contact` is the contact bit of
// the objects it makes or reloads. The enemies' hate of the old first member passes to the new
// one. True when an object or battle character was made or removed, or a model rebuilt.
bool SetupFieldParty(CScnGameWorld& world, bool contact);
// Re-applies each member's weapon display for its drawn state.
void RefreshPartyCharas(CScnGameWorld& world);
// The action state of the four slot objects reset.
void ResetPartyActions(CScnGameWorld& world);
// The point of follower offset `index` (0 the leader; 1, 2, 3 the followers) placed at
// `position` turned by `yaw`.
varo::TVector3 PlaceFollowerOffset(const varo::TVector3& position, float yaw, uint32_t index);
// Places each slot's object around `position` (the controlled slot at offset 0, followers at 1,
// 2, 3 in slot order, or at the given follower positions) and shows it. A slot whose object has a
// placement pending keeps it.
void PlacePartyAroundLeader(CScnGameWorld& world, const varo::TVector3& position, float yaw,
                            const varo::TVector3* followerPositions, bool skipControlled);
void ShowPartyObjects(CScnGameWorld& world);
void HidePartyWeapons(CScnGameWorld& world);
// True while a member's field object is still loading.
bool IsPartyLoading(CScnGameWorld& world);
// True while a present member's battle character stands for a field object that is still being
// loaded (a member joined or rebuilt during the battle); false without a battle manager.
bool IsFieldPartyChanged(CScnGameWorld& world);
// On the map "b50", a slot object that fell below -4 is put back at (0, 1, 0).
void RecoverFallenParty(CScnGameWorld& world);
// True when there is a present regular member and every one's battle data has no hit points;
// false without a battle manager.
bool IsPartyAllDown(CScnGameWorld& world);

// ---- Placement of one member -------------------------------------------------------------------

// The angle between members set down around a landing or disembarking point (50 degrees).
inline constexpr float kPartyMemberSpacing = 0.8726646f;

// The point of slot `slot` around `origin`: the leader 0.1 ahead, a follower 1.5 behind, turned by
// (order - (n - 1) / 2) * spacingAngle, followers alternating sides; a sphere cast stops the point
// at an obstacle and a ray puts it on the ground. False when the slot has no live object.
bool PlacePartyMember(CScnGameWorld& world, varo::TVector3& out, const varo::TVector3& origin, float yaw,
                      uint32_t slot, float spacingAngle);
// Moves `target` towards `origin` to stay `margin` before the first obstacle between them (half
// the free distance when that is shorter); unchanged when the line is free or the points meet.
void LimitPlacementByRay(varo::TVector3& target, const varo::TVector3& origin, float margin);

// ---- Stance, weapons and face ------------------------------------------------------------------

// Shows or hides a member's weapon objects for its stance: with `flags` bit 0 its first equipped
// weapon shows when drawn, with bit 1 its second (flags 0: the member's own, else 1); a member that keeps its weapon
// shows the first always unless `ignoreKeep`. A weapon with a fade component fades (unless
// `noFade` or the member keeps its weapon) when its shown bit differs from the decision or its
// fade runs the other way; the fade's end sets the shown bit. `cancelFade` stops a running fade.
// False when no member owns the object.
bool ApplyPartyWeaponStance(CScnGameWorld& world, uint32_t objectHandle, bool drawn, uint32_t flags, bool noFade,
                            bool ignoreKeep, uint32_t fadeId, bool cancelFade);
// True while a weapon of the member owning the object fades.
bool IsPartyWeaponFading(CScnGameWorld& world, uint32_t objectHandle);
// A member's weapons after its weapon set changed: re-hung for its current stance and the object
// of its current main weapon made visible. False when the object is no live member's or the
// member holds no weapon of its main sets.
bool SwitchMemberWeapon(CScnGameWorld& world, uint32_t objectHandle);
// The members' battle mode on or off: each present member's battle character takes it, the face
// turns serious or normal when `applyFace` (with the stance message's value and argument); on
// clears the battle's report bytes, off counts a battle of a labyrinth floor down and clears the
// battle's finished byte. Always true.
bool SetPartyBattleMode(CScnGameWorld& world, bool on, bool applyFace, uint32_t faceArgument, uint32_t faceExtra);
// When the character's stance differs: posts the stance message (kind 5) and turns its face
// "SERIOUS" or "NORMAL"; then re-applies its weapons. False for a stale handle.
bool SetCharaSeriousMode(CScnGameWorld& world, uint32_t handle, bool serious, uint32_t messageValue,
                         uint32_t applyArgument, uint32_t messageArgument);
// The facial expression, or the facial motion and its timings, of a "CharaFacial" record.
void SetCharaFacial(CScnGameWorld& world, uint32_t handle, uint32_t facialId);
void SetCharaFacialMotion(CScnGameWorld& world, uint32_t handle, uint32_t facialId);
void ResetCharaFacialMotion(CScnGameWorld& world, uint32_t handle);
// The weapon sub-type of an item: 60 to 65 for equipment and unique items of those categories,
// else 0.
uint32_t GetWeaponSubType(uint32_t itemId);
// The bone a weapon hangs on: "r_wph1" for the right hand; "l_wph1", or "l_shl1" for sub-type 60,
// for the left.
uint32_t GetWeaponBone(uint32_t subType, bool leftHand);
// The weapon fade effect of the item's sub-type ("EffChrFade"): the first value when showing,
// the second when hiding; 0 without a record.
uint32_t GetWeaponFadeTime(uint32_t itemId, bool showing);
// Sets (or, with the pair form, sets two) collision-ready bytes of the controlled member; false
// when its object or collision part is missing.
bool MarkLeaderCollisionReady(CScnGameWorld& world);
bool MarkLeaderCollisionReadyPair(CScnGameWorld& world);
// Display bit 2 of the field object whose handle is `handle`.
void SetMapObjectFlag4(CScnGameWorld& world, uint32_t handle, bool on);

// The run-time entry of a member and its field object handle word.
PartyMemberWork* FindPartyMemberWork(uint32_t memberHandle);
// The battle data of the seven members updated (passives recomputed, running status cleared),
// `status` given to each when not 0, then the derived party values.
void RefreshPartyBattleData(CScnGameWorld& world, uint32_t status);
// The battle data of each member in party order refreshed from its character (nothing lost).
void RefreshPartyBattleRecords(CScnGameWorld& world);
// The refresh mark of every present member's entry set.
void MarkPartyMembersDirty(CScnGameWorld& world);

// ---- Weapon and accessory objects --------------------------------------------------------------

// For each present member: its equipment-model bit set when its first equipment item has a
// model in the character model list.
void RefreshPartyEquipModels(CScnGameWorld& world);
// The accessory objects ("party_%08x_a%u") made, re-hung or removed for the members' accessories.
void SetupPartyAccessoryModels(CScnGameWorld& world);
// On maps of kind 2, 4 and 8 the weapon objects ("party_%08x_w%u") of the equipped weapons made
// and hung on their bones, those of unequipped items released; elsewhere every weapon object
// released. Always false.
bool SetupPartyWeaponModels(CScnGameWorld& world);
// True while a weapon object of any member loads.
bool IsPartyWeaponLoading(CScnGameWorld& world);
// A member's weapon objects released and its weapon slots cleared; its field object unloaded for
// a new build.
void ReleaseMemberWeapons(CScnGameWorld& world, CharaHandle member);
// The pending loads of a member's weapon objects cancelled and their shown bits cleared.
void CancelMemberWeaponLoads(CScnGameWorld& world, CharaHandle member);
void ReleaseMemberAccessory(CScnGameWorld& world, CharaHandle member);
// Every member's weapons and accessory released (their field objects unloaded).
void ReleaseAllPartyWeapons(CScnGameWorld& world);

}  // namespace vesk
