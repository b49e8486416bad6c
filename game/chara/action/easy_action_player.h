// Easy-action players: the operations on one EA_ACT_PLAYER (its priority list of base action
// types, its main action set with its phases, its four queue slots) and its per-frame step,
// which hands motion requests to the owner's play function. A player is used by one thread at a
// time; the army battle's AI jobs play, queue and test sets on their own units' players, so the
// one value shared by all players, the action serial, is taken in one atomic step.
#pragma once

#include <cstdint>

#include "game/data/chara/easy_action.h"

namespace vesk {

// Player flag bits.
inline constexpr uint8_t kEaFlagLoopOver = 0x01;
inline constexpr uint8_t kEaFlagLoopEndArmed = 0x02;
inline constexpr uint8_t kEaFlagPrevAttr4 = 0x04;
inline constexpr uint8_t kEaFlagBaseWanted = 0x08;
inline constexpr uint8_t kEaFlagHold = 0x10;
inline constexpr uint8_t kEaFlagReplay = 0x20;
inline constexpr uint8_t kEaFlagBegan = 0x40;
inline constexpr uint8_t kEaFlagAttr5 = 0x80;

struct EaActPlayDesc {
    uint32_t motion = 0;
    uint32_t attributes = 0;
    float blendTime = -1.0f;
    uint32_t addedMotion = 0;
    int32_t addedMotionMode = 0;
    float rate = 1.0f;
    uint8_t looping = 0;
    uint8_t previousAttr4 = 0;
    uint8_t tag = 0;
    uint8_t always1 = 1;
    uint8_t blendFlag = 1;
};

struct EaActQueryState {
    uint32_t currentMotion = 0;
    float value = 0.0f;
    uint8_t phaseMotionFinished = 1;
    uint8_t endRequested = 1;
    uint8_t loopMayEnd = 1;
};

// A set asked for by name, with the request's values.
struct EaActRequest {
    uint32_t setName = 0;
    float loopTime = -1.0f;
    float blendTime = -1.0f;
    float rate = -1.0f;
    uint8_t tag = 0;
    uint8_t interrupt = 0;
};

// The next action serial (never 0); one atomic step.
uint32_t NextEaActionSerial();
void SetEaActionSerial(uint32_t value);  // tests and replays

bool PushEaAction(EA_ACT_PLAYER* player, uint32_t typeId);
// Takes the action type off the player's list (the later ones move up); a changed head wants the
// base action again. False when it was not listed.
bool RemoveEaAction(EA_ACT_PLAYER* player, uint32_t typeId);
// The serial, or 0 when refused.
uint32_t StartEaActMain(EA_ACT_PLAYER* player, const EA_ACT_EX_INFO& set, uint8_t interrupt, uint32_t serial);
uint32_t QueueEaAct(EA_ACT_PLAYER* player, const EA_ACT_EX_INFO& set, uint8_t interrupt, uint32_t serial);
// Queues the named set with the request's loop, blend and tag values (a new serial).
uint32_t GetEaActInfo(EA_ACT_PLAYER* player, const EaActRequest& request);
// Plays the named set now (its values replaced by the request's where those are 0 or more) and
// queues its links under the same serial.
uint32_t GetEaActParams(EA_ACT_PLAYER* player, const EaActRequest& request);
void ResetEaActSlots(EA_ACT_PLAYER* player);
// The player back to its free state (handle 0, data reference dropped, phase 3, timers -1); the
// start and the stop of a player both go through it.
void ClearSlotEntry(EA_ACT_PLAYER* player);
bool RestartEaAct(EA_ACT_PLAYER* player, bool graceful);
void EndEaActLoop(EA_ACT_PLAYER* player);
// Asks the running main action to stop: its loop-over bit and the owner's end request are set, so
// its loop ends at the next step and it leaves through its end motion; what it queued follows as
// usual. False (nothing changed) when no main action runs.
bool CancelEaAct(EA_ACT_PLAYER* player);
bool IsEaActPlaying(const EA_ACT_PLAYER* player, uint32_t serial);
bool IsEaActSetPlaying(const EA_ACT_PLAYER* player, uint32_t setName);
// Whether the action of `serial` runs as the main action in a loop that has no time of its own
// and has not been asked to end: nothing but its owner's cancel will end it.
bool IsEaActLoopOpen(const EA_ACT_PLAYER* player, uint32_t serial);
// Whether the running main action, or the set of any taken queue slot, is the named set.
bool IsEaActCurrent(const EA_ACT_PLAYER* player, uint32_t setName);
// The phase 0..2 of the running main action; 3 when none or while the data is pending.
uint32_t GetEaRouteState(const EA_ACT_PLAYER* player);
uint32_t GetEaActCurrentMotion(const EA_ACT_PLAYER* player);
void SetEaActVariant(EA_ACT_PLAYER* player, int32_t variant);
// Blend override and replay, then an update of 0 seconds.
void RefreshEaAct(EA_ACT_PLAYER* player, float blendTime);
void RequestEaActReplay(EA_ACT_PLAYER* player);
void SetEaActHold(EA_ACT_PLAYER* player, bool on);
void ArmEaActLoopEnd(EA_ACT_PLAYER* player, bool on);
inline bool HasEaActBegun(const EA_ACT_PLAYER* player) { return (player->flags & kEaFlagBegan) != 0; }
void RenumberEaActSerial(EA_ACT_PLAYER* player, uint32_t from, uint32_t to);

// The per-frame step.
void UpdateEaActPlayer(EA_ACT_PLAYER* player, float seconds);

}  // namespace vesk
