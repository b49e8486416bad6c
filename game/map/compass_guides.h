// The random dungeon's compass: effects around the player character that point toward the
// floor's exit, its healing statue and its treasure boxes ("ee02500" the base ring, "ee02510" the
// exit, "ee02520" a box, "ee02530" the statue), each attached to the player at half its height,
// turned toward its target and faded in or out over 0.2 s by distance and research range (0 = off,
// 999 or more = unlimited). At most 70 box pointers exist. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct GuideEffectSlot;
struct RandomDungeonFloor;

inline constexpr float kGuideFadeTime = 0.2f;
inline constexpr uint32_t kGuideUnlimitedRange = 999;

// Flips the compass; turning it on (unless keepHidden) starts the guides, turning it off fades
// them out; the display learns the state. Nothing without a floor record.
void ToggleCompassGuide(bool keepHidden);
// Creates the guide effects that are missing (compass on, no field battle, a live player).
void StartCompassGuides(RandomDungeonFloor& floor);
// Marks the guides for a refresh; unless immediate every active guide fades out over 0.2 s.
void HideCompassGuides(RandomDungeonFloor& floor, bool immediate);
// The frame step: re-attach on a new player, aim, fade and drop guides whose effect is gone.
void UpdateCompassGuides(RandomDungeonFloor& floor, float dt);
// Any of the six guide researches is done.
bool HasCompassResearch();
// A field battle runs while the party stands in a battle area (its encounter is set) or a battle
// manager exists.
bool IsFieldBattleRunning();
// The field battle's start fades the floor's guides out; its end makes them again. Nothing
// without a floor record.
void HideCompassGuidesForBattle();
void RestartCompassGuidesAfterBattle();
// which 2: the exit slot, 3: the statue slot, to {handle, active}; others do nothing.
void SetGuideSlotHandle(RandomDungeonFloor& floor, uint32_t handle, uint32_t which);

// The pointer's frame fraction g for a target at distance d with a research range: 0 within 5
// units, (d - 5) / 95 up to 0.7 with an unlimited range, up to 1 within the range; 1 and hidden
// beyond it.
float GuideFrameFraction(float distance, uint32_t range, bool& visible);
// One fade step of a slot (0.2 s each way); the alpha (fade time x 5, 1 at the cap), which the
// slot's effect takes while it plays.
float FadeGuideEffect(GuideEffectSlot& slot, bool fadeIn, float dt);

}  // namespace vesk
