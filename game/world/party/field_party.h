// The field party: which of the seven party members fill the world's four field slots, which
// of them the player controls, where followers stand around the leader, the switch of the
// controlled member, and the small operations that dress, show, hide and recover the members'
// field characters. Every operation finds a member's character through its field object handle;
// a stale handle or a member not in the party makes it do nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/save/party/party_status.h"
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
    // The member speaks the play data's special party talk text when addressed (not its own).
    uint8_t specialText = 0;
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

// ---- Objects of the members (set-up, stance, weapons and face: game/field/party/field_party_setup.h,
// field_party_dress.h and field_party_models.h) -------------------------------------------------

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

// The run-time entry of a member and its field object handle word.
PartyMemberWork* FindPartyMemberWork(uint32_t memberHandle);
// The battle data of the seven members updated (passives recomputed, running status cleared),
// `status` given to each when not 0, then the derived party values.
void RefreshPartyBattleData(CScnGameWorld& world, uint32_t status);
// The battle data of each member in party order refreshed from its character (nothing lost).
void RefreshPartyBattleRecords(CScnGameWorld& world);
// The refresh mark of every present member's entry set.
void MarkPartyMembersDirty(CScnGameWorld& world);

}  // namespace vesk
