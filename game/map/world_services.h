// The field world's smaller services: the battle map of the current area kept preloaded (checked
// again every three seconds), the voice banks of the voice language,
// the story timer, the capped play counters, the characters' hit flashes and the navigation link
// blocks of a map. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;

inline constexpr uint32_t kPreloadBattleMapCategory = 3;
inline constexpr float kBattleMapRecheckTime = 3.0f;
inline constexpr uint32_t kPlayCounterMax = 999999999;

// The free-movement step: the wanted battle map (the area's, else the world map's, else "b01";
// none without a live controlled object) replaces the preloaded one once the re-check timer ran
// out.
void PreloadFieldBattleMap(CScnGameWorld& world, float frameTime);
// The same step for a given wanted map (0: none).
void UpdateBattleMapPreload(CScnGameWorld& world, uint32_t wanted, float frameTime);
// Before a map jump: the preload removed and forgotten.
void ReleaseBattleMapPreload(CScnGameWorld& world);

// Each voice bank ("#/sound/<VLG>/partvoice", "#/sound/<VLG>/event_stream_voice") that is not
// loaded for the current voice language is loaded, the two voice languages' banks released
// first. True when one was reloaded.
bool ReloadVoiceBanks();

// The frame time on the story's running override timer, else on its time of day.
void AddStoryTime(float frameTime);
// One more on a play counter, held at 999,999,999.
void IncrementPlayCounter(uint32_t& counter);

// Event 1 of a character's hit flash (battle hits, funya actions): a hold of 0.4 s plus a random
// part below 1 s (random generator 2), flag bit 2, one-shot. A stale handle is left alone.
bool MarkCharaHitFlash(CScnGameWorld& world, uint32_t handle, uint32_t event);
// Registers a character's hit flash in the first free entry: its handle, 0 when all 128 are used.
uint32_t AddCharaHitFlash(CScnGameWorld& world, uint32_t objectId);

// The field's environment as a map change leaves it: the sky sphere's place and snap request
// cleared, and the first environment effect player cleared at once (its effects, preloads and
// timers given back).
void ResetFieldEnvironment(CScnGameWorld& world);

// A map's navigation mesh slot was built: its link blocks start over, then the links inside the
// areas of the active map's conditional groups whose condition holds, and inside the area of
// every door that is closed or closing, are blocked.
void ApplyNaviLinkBlocks(uint32_t slot);

}  // namespace vesk
