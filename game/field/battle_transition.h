// Battle transitions and captions: the sound, the optional caption and the full-screen effect
// (radial blur, Gaussian blur, smoothing filter or a plain fade) that carry the field into a
// battle, the matching effect that brings the picture back, and the victory and other captions.
// Every timing, colour and filter value is a property of the game system parameter set. Main
// thread only.
#pragma once

#include <cstdint>

namespace vesk {

// The sounds, the caption when entering a battle map, then the effect "encountStartOutFadeType"
// picks; whether something was started.
bool StartBattleTransition(bool enteringBattleMap);
// The effect's way back (when one is shown), then the plain fade back when slot 0 faded out; the
// fade's result.
bool EndBattleTransition();
// The map jump's screen effect, the battle's: the sound, the field sounds stopped and the effect
// of the same setting (`extraStep` adds the battle-start caption); and its end, the effect's way
// back by the setting, only while the effect is shown (no plain fade back).
bool StartMapJumpTransition(bool extraStep);
void EndMapJumpTransition();
void ShowBattleStartCaption();
// Nothing (and the flag cleared) while "skip_victory_caption" is set; else the victory caption of
// the "end_victory_telop_type" flag (read and cleared), shown for the time when above 0.
void ShowVictoryCaption(float displayTime);
void ShowCaption06(bool queueOnly);
void ShowCaption07();
// "fadeTypeTime" of types 0-5; any other type reads type 0's.
float GetFadeTypeTime(uint32_t fadeType);
// The first three members of the party order whose battle data slot is valid: each weapon of
// their main hand back to its start charge (0 when none), at most its maximum.
void ResetFrontPartyWeaponGauges();

}  // namespace vesk
