// The glue between an army character and what animates and shows it: the motion events of its
// motions (the windows in which it may move, turn, cancel or chain its next attack, its menu
// icon, the command objects and commands its attacks start), its model's built report, and the
// effects attached to army characters and units. The character is found from its model's
// engine object through a CAmryBattleCharaParam that the built report stores there. Main thread.
#pragma once

#include <cstdint>

namespace varo {
class CObject;
}

namespace vesk {

class CAmryBattleCharaParam;
struct ARMY_BTL_CHARA;
struct ARMY_BTL_UNIT;
struct CArmyBattleData;
struct EaActPlayDesc;
struct EaActQueryState;
struct MapObject;

// The object's army character link, added by class name when it has none; null without an
// object or when the link cannot be made.
CAmryBattleCharaParam* FindOrAddArmyCharaParam(varo::CObject* object);
// The live army character the object's link names; null between battles, without a link or
// when the character has gone.
ARMY_BTL_CHARA* FindArmyCharaOfObject(varo::CObject* object);

// The windows a motion opens on its army character for this frame's movement.
enum class ArmyMotionWindow : uint8_t { kMove, kTurn, kCancel, kAttackNext };
// Opens the window; a turn with a rate other than 0 (degrees a second) also sets the turn rate.
// False when the object has no live army character.
bool OpenArmyCharaMotionWindow(varo::CObject* object, ArmyMotionWindow window, float turnDegrees = 0.0f);
bool HideArmyCharaMenuIcon(varo::CObject* object);
// A motion's command object for its character's soldier: an object already live for `ownerId`
// is kept for another frame instead of making a second. False without the object's field object
// or character, or when no object could be made.
bool CreateArmyCmdObjFromMotion(varo::CObject* object, uint32_t cmdId, uint32_t ownerId, uint32_t attachJoint);
// A motion's army command from its character's soldier (command 0: nothing, still true).
bool PlayArmyCmdFromMotion(varo::CObject* object, uint32_t cmdId, uint32_t sourceJoint);

// The callbacks of a character's easy-action player; the parameter bytes hold the character's
// handle. Both answer 0 while the character is missing, still loads or its model is not built.
// Play: the motion on its field object, blended over the request's time (negative: the tuning's
// "armyCharaFrmIntp"); 1 once asked for.
int32_t PlayArmyCharaMotion(EaActPlayDesc* desc, EaActQueryState* state, void* user, void* userParam);
// State: the motion playing and whether it has run out; 1 whenever the character answers.
int32_t QueryArmyCharaMotion(EaActPlayDesc* desc, EaActQueryState* state, void* user, void* userParam);

// The field object's model is built: the character stops waiting for it, fades in from nothing
// when it was made to, and its engine object gets the link back to it. The player's own figure
// ("cb00000") keeps its core part out of the army hits.
void OnArmyCharaModelBuilt(MapObject& object, varo::CObject* engineObject, ARMY_BTL_CHARA& chara);
// The field object's ground placement: at the height of its reference position over the nearest
// navigation mesh vertex in the plane (its fallback position without one), snapped to the ground;
// the model follows.
void PlaceArmyCharaOnGround(MapObject& object);

// Shows the character's aura ("ea03020" at its model's "c_c2") or takes it away: at once with
// `stop`, else left to end by itself. Nothing for a null character or one still loading.
void SetArmyCharaAura(bool show, ARMY_BTL_CHARA* chara, bool stop);
// The effect `effectId` on the character's model, following it; its handle, 0 when the character
// has no model yet or the effect could not be made.
uint32_t PlayArmyCharaEffect(const ARMY_BTL_CHARA& chara, uint32_t effectId);
// The effect shows while the character does, its motion sounds with it.
void SyncArmyCharaEffect(const ARMY_BTL_CHARA& chara, uint32_t effectHandle);
// The shield effect ("ea02600") on the unit, at most once per the tuning's interval.
void ShowArmyUnitShieldEffect(ARMY_BTL_UNIT& unit);
// The unit's shield effect moved to the unit; with `params` also given its two parameter words.
void UpdateArmyUnitShieldEffect(ARMY_BTL_UNIT& unit, bool params);
// Once a frame: every unit's shield-effect timer counts down and its effect follows it.
void UpdateArmyUnitShieldEffects(CArmyBattleData& data, float dt);

}  // namespace vesk
