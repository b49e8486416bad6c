// The picture carried into and out of a field battle, and the battle captions. The battle start
// stops the field's sounds and starts one of four screen effects (radial blur, Gaussian blur,
// smoothing filter, plain fade) chosen by the game system parameters; the battle's opening ends
// it with a matching effect and the fade back in. The captions go on the world's caption queue:
// the battle start, the victory (two forms) and the two battle notices "telop00_06" and
// "telop00_07". Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

// "fadeTypeTime" of fade types 0 to 5; a larger type takes type 0's.
float GetFadeTypeTime(uint32_t fadeType);

// Stops the field's music and ambient sound, plays "sy0013", shows the battle start caption when
// entering a battle map and starts the transition; true when an effect or fade started.
bool StartBattleTransition(bool enteringBattleMap);
// Ends the transition's effect and fades the screen back in; true when the fade back started.
bool EndBattleTransition();

// The captions; each answers the caption's handle (0 when none was queued).
uint32_t ShowBattleStartCaption(CScnGameWorld& world);
// Nothing (the skip flag cleared) while "skip_victory_caption" is set; else "telop00_08" when
// "end_victory_telop_type" was 1, else "telop00_05", for `displayTime` when above 0.
uint32_t ShowVictoryCaption(CScnGameWorld& world, float displayTime);
// "telop00_06", shown at once unless `queueOnly`.
uint32_t ShowCaption06(CScnGameWorld& world, bool queueOnly);
// "telop00_07", shown at once.
uint32_t ShowCaption07(CScnGameWorld& world);

}  // namespace vesk
