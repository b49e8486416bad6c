// The start-up data of the main scene: "GameDataPreLord" is requested when the scene starts; once
// it is no longer loading, "GameDataFix" and the quest trigger tables are requested, one time
// only; the scene waits until neither is loading. When the scene ends it releases the quest
// trigger tables, then "GameDataPreLord", then "GameDataFix". Both groups go to memory area 12
// with a fresh tag list ("LG", "VLG"). Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint8_t kStartupDataAreaId = 12;

// The scene's start: "GameDataPreLord" requested. False when the request was refused (the
// scene goes on; the tables that could be requested load).
bool BeginMainSceneData();
// The scene's frame step; true once everything requested has finished loading.
bool StepMainSceneData();
bool IsMainSceneDataReady();
// The scene's end: every start-up reference given back (nothing when it never began).
void EndMainSceneData();

}  // namespace vesk
