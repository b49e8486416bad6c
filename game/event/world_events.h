// The field world's event and talk requests: cutscene events and talks asked for by id go into
// the world's event request queue; each frame the field picks the earliest request and starts it
// (an event through the scene's event request, a talk through the event talk). Random talks are
// drawn from the "GeneralTalkTrigger" rows by weight (random generator 0) and queued the same
// way; an expired world timer fires trigger kind 71. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CScnGameWorld;
class TimerList;

// The talk modes of the event talk: 1 for a talk the game started (request kind 5), 2 for a
// random or secondary talk (kind 6).
inline constexpr uint32_t kTalkModeGame = 1;
inline constexpr uint32_t kTalkModeSecondary = 2;

// Queues a request on the installed world: its handle, or 0 when refused (no world, no kind, a
// secondary talk over a running talk, a full queue). Kind 0 takes the kind of the id's event
// environment record. Any talk request first removes the waiting talks (kinds 5 and 6).
uint32_t QueueTalkRequest(uint32_t id, uint8_t kind, uint32_t argument);
// Queues a batch: the first request queued waits as usual, the later ones behind it. The answer
// is the first one's handle, but 0 as soon as an id has no kind or finds no free slot, even
// though the requests queued before it stay queued (callers must not read 0 as "nothing queued").
uint32_t QueueTalkRequests(const uint32_t* ids, uint32_t count);

// The field's per-frame step of the queue: picks the current request and starts it once.
void ApplyFieldChangeRequests(CScnGameWorld& world);
// Starts the current request when it was just picked: events go to the scene's event request
// (when that is free), talks to the event talk; the request counts as started in every case.
void StartCurrentEventRequest(CScnGameWorld& world);

// Draws a talk of the kind's random talk record for the two match ids and queues it as a
// secondary talk (setting the drawn row's flag when it was queued). True when a row was drawn.
bool PlayRandomTalk(uint32_t talkKind, uint32_t firstMatchId, uint32_t secondMatchId);

// The expiry of a world timer that script commands set: trigger kind 71 with the timer's id.
bool OnWorldTimerExpired(uint32_t timerId);
// Sets the countdown timer of the id on `timers` (replacing the first timer of that id, which
// keeps its handle) to run for `seconds` from now, and starts it; when it runs out it calls
// OnWorldTimerExpired with the id. False when the list is not made or is full.
bool SetWorldCountdownTimer(TimerList& timers, uint32_t id, float seconds);

}  // namespace vesk
