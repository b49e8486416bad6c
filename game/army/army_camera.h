// What the army battle changes on the field's chase camera: the field of view of skill time (the
// slow motion while the player's skill mode is open), its depth of field and music volume, and the
// chase camera's free rotation. Main thread.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;

// Each frame: the chase camera's field of view blended from the skill-time one to the one the
// battle started with by the game's time scale, and held there over the map's settings; nothing
// without a chase camera, and nothing during the event, end-event and end states. In the giant
// battle the boss camera instead: while the giant (a group of side bit 0x08) winds up or runs one
// of its great attacks the camera takes the great-attack values and the map light plays "start"
// (once), otherwise the boss values ("end" once when an attack is over); the blend between the
// two moves by the frame time and sets the giant's shadow projection values. Nothing in the
// end-event and end states, while held, or without the player's group or figure.
void UpdateArmyCamera(CArmyBattleData& data, float dt);
// The chase camera at the boss camera's base: distance 13, reference offset (0, 3, 0), no eye
// offset, a field of view of 60 degrees held over the map's settings.
void ResetChaseCamera();
// While the skill mode opens or is open: the depth-of-field sources of skill time written to the
// render pipeline (the boss sets in the giant battle).
void UpdateSkillDepthOfField(CArmyBattleData& data);
// The music and ambient sound lowered to the option's level times the skill-time volume (once
// until switched off), or back to full.
void SetSkillTimeMusic(CArmyBattleData& data, bool on);
// On lets the player turn the chase camera; off holds it.
void SetChaseFreeRotation(bool on);
// Skill time begun or ended: the time scale's fade (when the tuning asks for it), the music and
// the chase camera's free rotation. Ending it when it is not on does nothing.
void SetArmySkillTime(CArmyBattleData& data, bool on);
// The boss camera's hold on the chase camera given back (its distance, offsets and turn limits as
// the field had them, no reference target) and its two bytes cleared: the fight's end, a cutscene
// or a menu; the next fight frame takes it up afresh.
void EndArmyBossCamera(CArmyBattleData& data);
// The battle's hold on the chase camera given back (its tear-down): skill time ended, the field of
// view override cleared and the field of view the battle started with put back.
void ReleaseArmyCamera(CArmyBattleData& data);

}  // namespace vesk
