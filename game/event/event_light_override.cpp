// The event light override flag and the event lights' update.
#include "game/event/event_light_override.h"

#include "game/event/event_light_set.h"
#include "game/event/event_player.h"
#include "game/world/game_world.h"

namespace vesk {
namespace {
bool g_eventLightOverride = false;
}  // namespace

bool IsEventLightOverride() {
    return g_eventLightOverride;
}

void SetEventLightOverride(bool on) {
    g_eventLightOverride = on;
}

void UpdateEventLights(CScnGameWorld& world) {
    EventLights::RetryDeferredReleases();
    bool pending = EventLights::GetDeferredReleaseCount() != 0;
    if (const CEventPlayer* player = GetEventPlayer()) {
        for (uint32_t part = 0; part < kEventPartCount; ++part) pending = pending || player->GetPart(part).lights.HasPendingLoads();
    }
    // The request stays while a light file still loads or a model release still waits.
    world.GetSceneState().eventLightRequest = pending ? 1 : 0;
}

void RequestEventLightUpdate() {
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetSceneState().eventLightRequest = 1;
}

}  // namespace vesk
