// Keeps a story event of the program playing until its test ends it. The program's sample events
// have no event data, and a part without data ends on its first playing frame; tests that look at
// the field while an event plays give the loaded part a track whose one command is never due.
#pragma once

#include "engine/foundation/hash.h"
#include "game/event/event_command.h"
#include "game/event/event_player.h"

namespace vesk::test {

// Steps `frames(1)` until the event has started and loaded (at most 20 frames), then gives its part the track.
// False when the event did not load or had already ended.
template <typename StepFrames>
bool KeepEventPlaying(StepFrames&& frames) {
    CEventPlayer* player = GetEventPlayer();
    for (int i = 0; i < 20 && player->GetState() <= kEventPlayerLoading; ++i) frames(1);
    if (player->GetState() != kEventPlayerHeld && player->GetState() != kEventPlayerPlaying) return false;
    EVENT_PART& part = player->GetCurrentPart();
    if (part.track != nullptr) return !part.track->IsEnded();
    if (!part.trackStorage.Init(kEventAreaId, 1)) return false;
    part.trackStorage.AddCommand(EventCommand::Make(varo::CalcNameHash("CMND_EV_WAIT_FRAME"), 1.0e9f));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    return true;
}

}  // namespace vesk::test
