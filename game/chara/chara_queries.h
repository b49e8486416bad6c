// Small questions about a character's motions and the field party's characters, asked by the
// action players, battle, movement and menus. Each only reads shared tables (the model's
// animation component, the field object table, the party's member entries), except the hidden
// switch, which writes the one record it finds, and the weapon refresh, which has the field party
// (through its seam, action_weapon.h) put a member's weapons away. The battle's answers (a
// member's statuses) come through the seam IActionBattle. Main thread only.
#pragma once

#include <cstdint>

#include "game/save/play_handles.h"

namespace varo {
class CObject;
struct ANIME_MOTION;
}  // namespace varo

namespace vesk {

struct MapObject;

// Whether the play entry of the handle has reached its end; false without the model, its
// animation component or a live entry of that handle.
bool IsMotionPlayFinished(uint32_t playHandle, varo::CObject* model);
// Whether the animation component has a live play entry of that handle.
bool HasMotionPlay(uint32_t playHandle, varo::CObject* model);
// Whether the animation's loaded motions hold one of that name hash.
bool HasMotion(uint32_t motionHash, varo::CObject* model);
// That motion's record in the loaded animation, or null.
const varo::ANIME_MOTION* GetMotionData(uint32_t motionHash, varo::CObject* model);

// The field object of the first party member (in entry order) whose object lives and carries
// that name hash; null when none.
MapObject* FindPartyMemberObject(uint32_t nameHash);
// The speed scale of a party member: while its battle character lives and is wet (status 2), the
// battle's wet jump-height factor; else 1.0 (also for handle 0, a member not in the party, or
// without a battle).
float GetPartyMemberSpeedScale(CharaHandle member);
inline constexpr int32_t kPartySpeedScaleStatus = 2;
// Puts back the weapons of the party member whose field object has the name hash, when one of
// them went missing: the first of its six weapon objects whose item is a consumable or an
// equipment piece still in the inventory and whose object is hidden or not drawn makes the
// member's weapons re-hang put away, at once and cutting any transition (true). False for no such
// member, a disabled member, no such weapon, or no field party to ask.
bool RefreshPartyMemberWeapons(uint32_t nameHash);
// Hides (or shows again) the first field object whose name hash or handle is `key`; nothing for
// 0 or when no object matches.
void SetFieldObjectHidden(uint32_t key, bool hidden);
// Asks the field object's action component whether it can start its "END_BATTLE" action under a
// cleared state; when it can, the object's action parameters get the end-of-battle request (true).
// False for a stale handle, an object without both, or no such action.
bool RequestEndBattleAction(uint32_t objectHandle);
// Stops the synchronised motion of the field object's effects: with request mode 1 the object's
// model gets the named event "CancelMotSyncPerfect" (its motion-event effects stop following the
// motion's frame). False for another mode, a stale handle or an object without a live model.
bool SendCancelMotSyncPerfect(uint32_t objectHandle, uint32_t mode);

}  // namespace vesk
