// The event light override flag.
#include "game/event/event_light_override.h"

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

}  // namespace vesk
