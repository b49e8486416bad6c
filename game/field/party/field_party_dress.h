// The field party's stance, weapons and faces (field_party_dress.cpp): weapon objects shown or
// hidden for the stance with their fades, weapon switches, battle mode and serious faces, facial
// expressions and motions, weapon bones and fade times, the leader's collision-ready bytes.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/data/record_lookups.h"
#include "game/save/play_handles.h"
#include "game/world/party/field_party.h"

namespace vesk {

class CScnGameWorld;

// Shows or hides a member's weapon objects for its stance: with `flags` bit 0 its first equipped
// weapon shows when drawn, with bit 1 its second (flags 0: the member's own, else 1); a member that keeps its weapon
// shows the first always unless `ignoreKeep`. A weapon with a fade component fades (unless
// `noFade` or the member keeps its weapon) when its shown bit differs from the decision or its
// fade runs the other way; the fade's end sets the shown bit. `cancelFade` stops a running fade.
// False when no member owns the object.
bool ApplyPartyWeaponStance(CScnGameWorld& world, uint32_t objectHandle, bool drawn, uint32_t flags, bool noFade,
                            bool ignoreKeep, uint32_t fadeId, bool cancelFade);
// The field objects of the first and second equipped weapons of the member owning the object
// (0 where it has none); false when no member owns the object.
bool GetPartyWeaponObjects(CScnGameWorld& world, uint32_t objectHandle, uint32_t weapons[2]);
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
// The stance word of the current party's member record of the status handle (0 without one).
uint32_t GetPartyMemberStance(CharaHandle member);
// Sets the member's stance word and applies it to its field character (serious while non-zero,
// SetCharaSeriousMode). False, nothing changed, when the party holds no record of the handle.
bool SetPartyMemberStance(CScnGameWorld& world, CharaHandle member, uint32_t value);
// The facial expression, or the facial motion and its timings, of a "CharaFacial" record.
void SetCharaFacial(CScnGameWorld& world, uint32_t handle, uint32_t facialId);
void SetCharaFacialMotion(CScnGameWorld& world, uint32_t handle, uint32_t facialId);
void ResetCharaFacialMotion(CScnGameWorld& world, uint32_t handle);
// Sets (or, with the pair form, sets two) collision-ready bytes of the controlled member; false
// when its object or collision part is missing.
bool MarkLeaderCollisionReady(CScnGameWorld& world);
bool MarkLeaderCollisionReadyPair(CScnGameWorld& world);
// Display bit 2 of the field object whose handle is `handle`.
void SetMapObjectFlag4(CScnGameWorld& world, uint32_t handle, bool on);

}  // namespace vesk
