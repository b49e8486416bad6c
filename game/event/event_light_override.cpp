// The event light override flag and the event lights' update.
#include "game/event/event_light_override.h"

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
    world.GetSceneState().eventLightRequest = 0;
}

}  // namespace vesk
