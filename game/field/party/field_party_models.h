// The field party's weapon and accessory objects (field_party_models.cpp): made, hung on their
// bones, released and their loads cancelled. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"
#include "game/world/party/field_party.h"

namespace vesk {

class CScnGameWorld;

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
