// The event talk: a short talk played in the field without the event scene, over the part-0 event
// data with a command track of its own and the window "talk_window_wevent". One talk is current
// (event id 0: none) and one more can wait behind it. A request over a running talk waits unless
// it names the running talk or would put a secondary talk (kind 2) over a game-started one
// (kind 1); a waiting talk skips the running one's track and follows it. States: 0 none, 1
// requested, 2 start loading, 3 waiting for data, 4 playing, 5 finishing. The event controller
// steps it after the event player each frame. Main thread only.
#pragma once

#include <cstdint>

#include "game/event/event_track.h"

namespace vesk {

enum EventTalkState : uint32_t {
    kEventTalkNone = 0,
    kEventTalkRequested = 1,
    kEventTalkStartLoading = 2,
    kEventTalkWaitingForData = 3,
    kEventTalkPlaying = 4,
    kEventTalkFinishing = 5,
};

struct EventTalk {
    uint32_t eventId = 0;
    uint32_t argument = 0;
    uint32_t state = kEventTalkNone;
    uint32_t kind = 0;  // 1 started by the game, 2 secondary
    uint32_t nextEventId = 0;
    uint32_t nextArgument = 0;
    uint32_t nextKind = 0;
    uint8_t hidden = 0;
    uint8_t superseded = 0;  // a waiting talk skipped this one's track
    uint8_t menuReported = 0;
    uint8_t fieldMenuReported = 0;
    uint32_t savedFlags = 0;  // the event flag word while the talk plays
    char bankPath[64] = {};  // the sound bank the talk holds (empty: none)
    EventTrack track;

    bool IsRunning() const { return eventId != 0; }
    // Without a current talk the request becomes current (requested); otherwise it waits behind
    // it, replacing an earlier waiting one. False when it names the current talk, or is kind 2
    // over a kind-1 talk.
    bool Request(uint32_t id, uint32_t arg, uint32_t requestKind);
    // A requested talk starts loading.
    void Start();
    // The current talk ends: its track freed, its fields cleared (the waiting one stays), the
    // talkers' faces reset, the current request of the world's event queue removed and the
    // field's control flags worked out again.
    void Reset();
    // One frame (Algorithms of the event talk).
    void Update(float dt, float fps);
    // Hidden: the window's layers inactive and the track paused (time 0); shown again: active.
    void SetHidden(bool on);
};

EventTalk& GetEventTalk();

// The holder of the event talk window: state 1 while the window waits with input held back, 2
// once it takes input again.
struct EventTalkWindowHolder {
    uint32_t state = 0;
    uint8_t hasWindow = 0;
};
EventTalkWindowHolder& GetEventTalkWindowHolder();
// A holder in state 1 with a window goes to state 2.
void ReenableEventTalkWindow();
// Closes the running talk's window (every layer of "talk_window_wevent" and "talk_window_subtitle"
// at once), ends its track and the talk; nothing without a talk past state 0.
void CloseEventTalkWindow();

}  // namespace vesk
