// The event talk's request protocol.
#include "game/event/event_talk.h"

#include "game/world/game_world.h"

namespace vesk {

bool EventTalk::Request(uint32_t id, uint32_t arg, uint32_t requestKind) {
    if (eventId == 0) {
        eventId = id;
        argument = arg;
        kind = requestKind;
        state = kEventTalkRequested;
        return true;
    }
    if (id == eventId || (kind == 1 && requestKind == 2)) return false;
    nextEventId = id;
    nextArgument = arg;
    nextKind = requestKind;
    return true;
}

void EventTalk::Start() {
    if (eventId != 0 && state == kEventTalkRequested) state = kEventTalkStartLoading;
}

void EventTalk::Reset() {
    eventId = 0;
    argument = 0;
    state = kEventTalkNone;
    kind = 0;
    hidden = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetEventRequests().RemoveCurrent();
}

EventTalk& GetEventTalk() {
    static EventTalk talk;
    return talk;
}

void CloseEventTalkWindow() {
    EventTalk& talk = GetEventTalk();
    if (talk.eventId == 0 || talk.state == kEventTalkNone) return;
    talk.hidden = 0;
    talk.Reset();
}

EventTalkWindowHolder& GetEventTalkWindowHolder() {
    static EventTalkWindowHolder holder;
    return holder;
}

void ReenableEventTalkWindow() {
    EventTalkWindowHolder& holder = GetEventTalkWindowHolder();
    if (holder.state == 1 && holder.hasWindow != 0) holder.state = 2;
}

}  // namespace vesk
