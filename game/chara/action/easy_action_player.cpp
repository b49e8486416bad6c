// The easy-action player's operations and per-frame step. A main action passes phases
// 3 -> 0 -> 1 -> 2 -> finished, skipping phases without a motion; a queued set becomes the main
// action when the main one finishes. Nothing here locks: a player belongs to one thread at a
// time, and the action serial is the one shared value.
#include "game/chara/action/easy_action_player.h"

#include <atomic>
#include <cstring>

#include "game/chara/action/easy_action_manager.h"

namespace vesk {

namespace easy_player_detail {

// Relaxed order is enough for every use of this counter: callers need distinct numbers and publish
// no other data through it.
std::atomic<uint32_t> g_actionSerial{0};

constexpr uint32_t kAttrLoopNeedsEnd = 0x8;  // the loop ends on time and an owner's end request
constexpr uint32_t kAttrRestartable = 0x10;  // may start again while it runs
constexpr uint32_t kAttrNoBase = 0x20;  // no base action while it plays
constexpr uint32_t kAttrOwnerEndsLoop = 0x40;  // the owner's query may forbid the loop's end
// One entry of the priority array is kept back for the terminator, whose typeId is 0.
constexpr uint32_t kMaxPriorityTypes = kEaActPriorityEntries - 1;

bool MainRuns(const EA_ACT_PLAYER& p) {
    return p.main.nameHash != 0;
}

// Resets a set to its defaults but carries motionNames and motionId over. Callers rely on
// nameHash, since a nameHash of 0 is what marks the main action as absent or a queue slot as free.
void ClearSet(EA_ACT_EX_INFO& info) {
    EA_ACT_EX_INFO fresh;
    std::memcpy(fresh.motionNames, info.motionNames, sizeof fresh.motionNames);
    fresh.motionId = info.motionId;
    info = fresh;
}

// Leaves phase, loopTimer and the flags as they are; they mean nothing until the next
// StartEaActMain, which sets phase and clears the loop flags.
void ClearMain(EA_ACT_PLAYER& p) {
    ClearSet(p.main);
    p.mainSerial = 0;
    p.mainExclusive = nullptr;
}

void ClearSlot(EA_ACT_PLAYER::QueueSlot& slot) {
    ClearSet(slot.info);
    slot.interrupt = 0;
    slot.serial = 0;
}

// Counts up to the first typeId of 0 and stops at kMaxPriorityTypes in any case. The priority
// pointer must not be null; both callers test it first.
uint32_t ListedTypes(const EA_ACT_PLAYER& p) {
    uint32_t n = 0;
    while (n < kMaxPriorityTypes && p.priority[n].typeId != 0) ++n;
    return n;
}

// The motion the update chose, with the set it came from.
struct Choice {
    bool chosen = false;
    uint32_t motion = 0;
    uint32_t added = 0;
    uint8_t looping = 0;
    // Points into the player's own main set, not to a copy, so it must be dropped whenever that
    // set is cleared.
    const EA_ACT_EX_INFO* set = nullptr;
};

// A phase without a motion plays nothing.
void ChoosePhase(Choice& c, const EA_ACT_EX_INFO& set, uint32_t phase, bool looping) {
    // Leaves an earlier choice untouched, so a replayed loop motion stays chosen if a later phase
    // has nothing to offer.
    if (set.names[phase] == 0) return;
    c.chosen = true;
    c.motion = set.names[phase];
    c.added = set.motionNames[phase];
    c.looping = looping ? 1 : 0;
    c.set = &set;
}

// Enters the first phase of a set that begins: the start motion, else the loop.
void Begin(EA_ACT_PLAYER& p, Choice& c) {
    if (p.main.names[0] != 0) {
        p.phase = 0;
        ChoosePhase(c, p.main, 0, false);
    } else {
        p.phase = 1;
        // The timer is loaded on entry to the loop, here and in phase 0 of the update. A loopTime
        // of 0 or less never counts down, so such a loop needs another reason to end.
        p.loopTimer = p.main.loopTime;
        ChoosePhase(c, p.main, 1, true);
    }
}

}  // namespace easy_player_detail

using namespace easy_player_detail;

uint32_t NextEaActionSerial() {
    uint32_t current = g_actionSerial.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        // A failed exchange reloads current, so next has to be worked out again inside the loop.
        // After 0xFFFFFFFF comes 1, because 0 means "refused" as a result and "take a new serial"
        // as an argument.
        next = current == 0xFFFFFFFFu ? 1u : current + 1u;
    } while (!g_actionSerial.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

void SetEaActionSerial(uint32_t value) {
    g_actionSerial.store(value, std::memory_order_relaxed);
}

// Keeps the list sorted by falling weight with each type listed once. False means nothing changed:
// no such type in loaded data, already listed, or list full.
bool PushEaAction(EA_ACT_PLAYER* player, uint32_t typeId) {
    if (player == nullptr || player->priority == nullptr) return false;
    const EA_ACT_INFO* info = FindEaActType(player->actData, typeId);
    if (info == nullptr) return false;
    const uint32_t count = ListedTypes(*player);
    for (uint32_t i = 0; i < count; ++i) {
        if (player->priority[i].typeId == typeId) return false;
    }
    if (count >= kMaxPriorityTypes) return false;  // the terminator is never overwritten
    const uint32_t headBefore = player->priority[0].typeId;
    uint32_t position = 0;
    // Stops at the first entry that is not heavier, so a new type goes ahead of its equals. With
    // weights 5, 3, 3 a new 3 lands at position 1 and gives 5, 3(new), 3, 3.
    while (position < count && player->priority[position].info != nullptr &&
           player->priority[position].info->weight > info->weight)
        ++position;
    // Moves from the back so that no entry is overwritten before it is copied. As count is below
    // kMaxPriorityTypes, count + 1 is at most the last index of the array.
    for (uint32_t i = count; i > position; --i) player->priority[i] = player->priority[i - 1];
    player->priority[position] = EA_ACT_PRIORITY{typeId, info};
    player->priority[count + 1] = EA_ACT_PRIORITY();
    // The base motion comes from the head entry, so a change further down the list needs no new
    // motion request.
    if (player->priority[0].typeId != headBefore) player->flags |= kEaFlagBaseWanted;
    return true;
}

bool RemoveEaAction(EA_ACT_PLAYER* player, uint32_t typeId) {
    if (player == nullptr || player->priority == nullptr || typeId == 0) return false;
    const uint32_t count = ListedTypes(*player);
    uint32_t at = 0;
    while (at < count && player->priority[at].typeId != typeId) ++at;
    if (at == count) return false;
    // The last pass copies the entry at index count, the terminator, so the shortened list stays
    // terminated.
    for (uint32_t i = at; i < count; ++i) player->priority[i] = player->priority[i + 1];
    if (at == 0) player->flags |= kEaFlagBaseWanted;
    return true;
}

// Makes the set the main action in phase 3; its first motion is chosen by a later update. A serial
// of 0 marks a fresh request, a nonzero one a queued or linked set that brings its own. A refusal
// returns before anything is changed.
uint32_t StartEaActMain(EA_ACT_PLAYER* player, const EA_ACT_EX_INFO& set, uint8_t interrupt, uint32_t serial) {
    if (player == nullptr || set.nameHash == 0) return 0;
    const EA_ACT_INFO* head = player->priority != nullptr ? player->priority[0].info : nullptr;
    // A weight of -1 on either side switches the comparison off. Otherwise the set must at least
    // equal the head base type: against a head of 10, a set of 9 is refused and one of 10 goes on.
    if (head != nullptr && head->weight != -1 && set.weight != -1 && set.weight < head->weight) return 0;
    if (MainRuns(*player)) {
        if (interrupt == 0) return 0;
        bool listed = false;
        // The exclusive group belongs to the running action. For a set named in it the group's
        // flag alone decides, and the restart and weight rules below are skipped.
        if (const EA_ACT_EXCLUSIVE_INFO* group = player->mainExclusive) {
            for (uint32_t name : group->names) listed = listed || (name != 0 && name == set.nameHash);
        }
        if (listed) {
            if (player->mainExclusive->flag == 0) return 0;
        } else {
            // The running action's attributes decide whether it may be replaced by itself.
            if (set.nameHash == player->main.nameHash && (player->main.attributes & kAttrRestartable) == 0) return 0;
            if (player->main.weight != -1 && set.weight != -1 && set.weight < player->main.weight) return 0;
        }
    }
    // A fresh request discards what was queued behind the old action. A set promoted from the
    // queue must not do this: the other slots are still wanted, and the set parameter then refers
    // to one of these slots.
    if (serial == 0) ResetEaActSlots(player);
    // Has to be read before main is overwritten on the next line.
    const bool previousAttr4 = MainRuns(*player) && (player->main.attributes & kAttrRestartable) != 0;
    player->main = set;
    player->mainSerial = serial != 0 ? serial : NextEaActionSerial();
    player->mainExclusive = FindEaActExclusive(player->actData, set.nameHash);
    // Loop-end state left by the previous action would otherwise end the new one's loop early; the
    // same goes for the end request in flags2 below.
    player->flags &= static_cast<uint8_t>(~(kEaFlagLoopOver | kEaFlagLoopEndArmed | kEaFlagPrevAttr4));
    if (previousAttr4) player->flags |= kEaFlagPrevAttr4;
    player->flags2 &= static_cast<uint8_t>(~1u);
    player->phase = 3;
    return player->mainSerial;
}

// With no main action the set starts at once, under the start rules. Otherwise it takes the first
// free slot, and the result is 0 when all are taken. Weights and interrupt are not tested while
// queueing but when the slot is promoted.
uint32_t QueueEaAct(EA_ACT_PLAYER* player, const EA_ACT_EX_INFO& set, uint8_t interrupt, uint32_t serial) {
    if (player == nullptr || set.nameHash == 0) return 0;
    if (!MainRuns(*player)) return StartEaActMain(player, set, interrupt, serial);
    for (EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash != 0) continue;
        slot.info = set;
        slot.interrupt = interrupt;
        slot.serial = serial != 0 ? serial : NextEaActionSerial();
        return slot.serial;
    }
    return 0;
}

uint32_t GetEaActInfo(EA_ACT_PLAYER* player, const EaActRequest& request) {
    if (player == nullptr) return 0;
    const EA_ACT_EX_INFO* found = FindEaActSet(player->GetActData(), request.setName);
    if (found == nullptr) return 0;
    EA_ACT_EX_INFO set = *found;
    // Unlike GetEaActParams, this takes the loop and blend times as they are, negative ones too: a
    // loopTime of -1 gives a loop without a timer. The request's rate is not used, so the set
    // keeps its own scale.
    set.loopTime = request.loopTime;
    set.interpTime = request.blendTime;
    set.reserved = request.tag;
    return QueueEaAct(player, set, request.interrupt, 0);
}

uint32_t GetEaActParams(EA_ACT_PLAYER* player, const EaActRequest& request) {
    if (player == nullptr) return 0;
    const RES_EA_ACT_DATA* data = player->GetActData();
    const EA_ACT_EX_INFO* found = FindEaActSet(data, request.setName);
    if (found == nullptr) return 0;
    EA_ACT_EX_INFO set = *found;
    if (request.loopTime >= 0.0f) set.loopTime = request.loopTime;
    if (request.blendTime >= 0.0f) set.interpTime = request.blendTime;
    if (request.rate >= 0.0f) set.scale = request.rate;
    set.reserved = request.tag;
    // Must come before the links are queued, because a start with serial 0 empties the queue.
    const uint32_t serial = StartEaActMain(player, set, request.interrupt, 0);
    if (serial == 0) return 0;
    if (const EA_ACT_LINK_INFO* link = FindEaActLink(data, request.setName)) {
        for (uint32_t name : link->names) {
            if (name == 0) break;
            // Sharing the serial makes IsEaActPlaying(serial) stay true while any part of the
            // chain runs or waits. Links keep their own data values; one that is not found or gets
            // no free slot is skipped.
            if (const EA_ACT_EX_INFO* linked = FindEaActSet(data, name)) QueueEaAct(player, *linked, request.interrupt, serial);
        }
    }
    return serial;
}

// The player must not be null; the callers here have tested it.
void ResetEaActSlots(EA_ACT_PLAYER* player) {
    for (EA_ACT_PLAYER::QueueSlot& slot : player->queue) ClearSlot(slot);
}

void ClearSlotEntry(EA_ACT_PLAYER* player) {
    if (player != nullptr) player->Reset();
}

bool RestartEaAct(EA_ACT_PLAYER* player, bool graceful) {
    if (player == nullptr) return false;
    // The queue is emptied even when no main action runs and the result is false.
    ResetEaActSlots(player);
    if (!MainRuns(*player)) return false;
    if (graceful) {
        // Being put in phase 1 with the loop marked as over, the action goes through the loop's
        // end rules at the next update and can leave by its end motion. Without graceful it is
        // dropped at once and the base motion is asked for.
        player->flags |= kEaFlagLoopOver;
        player->phase = 1;
    } else {
        ClearMain(*player);
        player->flags |= kEaFlagBaseWanted;
    }
    return true;
}

// Does what a graceful RestartEaAct does to the main action but keeps the queue, so queued sets
// can still follow.
void EndEaActLoop(EA_ACT_PLAYER* player) {
    if (player == nullptr || !MainRuns(*player)) return;
    player->flags |= kEaFlagLoopOver;
    player->phase = 1;
}

bool CancelEaAct(EA_ACT_PLAYER* player) {
    if (player == nullptr || !MainRuns(*player)) return false;
    // The phase is kept, so a start motion still plays out first. Both bits are needed: for a loop
    // with kAttrLoopNeedsEnd the update turns loop-over into armed, and the end request then turns
    // armed back into loop-over in the same step.
    player->flags |= kEaFlagLoopOver;
    player->flags2 |= 1;
    return true;
}

// Serial 0 asks whether anything at all runs or waits.
bool IsEaActPlaying(const EA_ACT_PLAYER* player, uint32_t serial) {
    if (player == nullptr) return false;
    if (MainRuns(*player) && (serial == 0 || player->mainSerial == serial)) return true;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash != 0 && (serial == 0 || slot.serial == serial)) return true;
    }
    return false;
}

bool IsEaActSetPlaying(const EA_ACT_PLAYER* player, uint32_t setName) {
    if (player == nullptr) return false;
    // While a main action runs it alone answers, and queued sets do not count; IsEaActCurrent
    // looks at both.
    if (MainRuns(*player)) return player->main.nameHash == setName;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash != 0 && slot.info.nameHash == setName) return true;
    }
    return false;
}

bool IsEaActLoopOpen(const EA_ACT_PLAYER* player, uint32_t serial) {
    if (player == nullptr || serial == 0 || !MainRuns(*player) || player->mainSerial != serial) return false;
    return player->phase == 1 && player->main.loopTime <= 0.0f && (player->flags & kEaFlagLoopOver) == 0 &&
           (player->flags2 & 1) == 0;
}

bool IsEaActCurrent(const EA_ACT_PLAYER* player, uint32_t setName) {
    if (player == nullptr || setName == 0) return false;
    if (MainRuns(*player) && player->main.nameHash == setName) return true;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash == setName) return true;
    }
    return false;
}

uint32_t GetEaRouteState(const EA_ACT_PLAYER* player) {
    if (player == nullptr || player->actData == nullptr || player->actData->IsLoadPending() || !MainRuns(*player))
        return 3;
    // An action that was started but has not begun its first motion is still in phase 3 and so
    // reads like no action.
    return player->phase < 3 ? player->phase : 3;
}

uint32_t GetEaActCurrentMotion(const EA_ACT_PLAYER* player) {
    if (player == nullptr || player->actData == nullptr || player->actData->IsLoadPending()) return 0;
    if (MainRuns(*player)) return player->phase < 3 ? player->main.names[player->phase] : 0;
    const EA_ACT_INFO* head = player->priority != nullptr ? player->priority[0].info : nullptr;
    // The variant indexes the four base motions of the head type; SetEaActVariant stores any
    // value, so the range is tested where it is used.
    if (head == nullptr || player->variant < 0 || player->variant > 3) return 0;
    return head->values[player->variant];
}

void SetEaActVariant(EA_ACT_PLAYER* player, int32_t variant) {
    if (player == nullptr || player->variant == variant) return;
    player->variant = variant;
    player->flags |= kEaFlagBaseWanted;
}

void RefreshEaAct(EA_ACT_PLAYER* player, float blendTime) {
    if (player == nullptr) return;
    // Used up by the next motion request that is made; a negative value leaves the blend time of
    // the request alone.
    player->blendOverride = blendTime;
    player->flags |= kEaFlagReplay;
    // Zero seconds leave the loop timer where it is, but the owner's query, phase changes and play
    // call all run as in a normal step.
    UpdateEaActPlayer(player, 0.0f);
}

void RequestEaActReplay(EA_ACT_PLAYER* player) {
    if (player == nullptr) return;
    player->flags |= kEaFlagReplay;
    player->blendOverride = -1.0f;
}

// A held action waits in phase 3 while the base motion may play. A query result above 0 lifts the
// hold at the start of the next update.
void SetEaActHold(EA_ACT_PLAYER* player, bool on) {
    if (player == nullptr) return;
    player->flags = on ? (player->flags | kEaFlagHold) : (player->flags & ~kEaFlagHold);
}

void ArmEaActLoopEnd(EA_ACT_PLAYER* player, bool on) {
    if (player == nullptr) return;
    player->flags = on ? (player->flags | kEaFlagLoopEndArmed) : (player->flags & ~kEaFlagLoopEndArmed);
}

// Changes waiting sets; the running main action keeps its serial.
void RenumberEaActSerial(EA_ACT_PLAYER* player, uint32_t from, uint32_t to) {
    if (player == nullptr) return;
    for (EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash != 0 && slot.serial == from) slot.serial = to;
    }
}

// One step: ask the owner for its state, advance the main action's phase, promote a queued set if
// the action finished, fall back to the base motion, then make at most one play call. While data
// is pending nothing moves, timers included.
void UpdateEaActPlayer(EA_ACT_PLAYER* player, float seconds) {
    if (player == nullptr || player->handle == 0) return;
    if (player->actData == nullptr || player->actData->IsLoadPending()) return;
    EA_ACT_PLAYER& p = *player;
    p.flags &= static_cast<uint8_t>(~kEaFlagBegan);
    EaActPlayDesc desc;
    // The defaults say motion finished, end requested and loop may end, so a player without a
    // query function is never kept waiting by its owner.
    EaActQueryState state;
    if (p.query != nullptr) {
        if (p.query(&desc, &state, p.userData, p.userParam) <= 0) {
            p.flags |= kEaFlagReplay;
        } else {
            p.flags &= static_cast<uint8_t>(~kEaFlagHold);
        }
    }

    Choice c;
    bool finished = false;
    if (MainRuns(p)) {
        const uint32_t attributes = p.main.attributes;
        switch (p.phase) {
            case 0:
                if (state.phaseMotionFinished != 0) {
                    if (p.main.names[1] != 0) {
                        p.phase = 1;
                        p.loopTimer = p.main.loopTime;
                        ChoosePhase(c, p.main, 1, true);
                    } else if (p.main.names[2] != 0) {
                        p.phase = 2;
                        ChoosePhase(c, p.main, 2, false);
                    } else {
                        finished = true;
                    }
                }
                break;
            case 1:
                if ((p.flags & kEaFlagReplay) != 0) {
                    // A replay asks for the loop motion again, without the looping mark and the
                    // added motion. If the loop also ends in this step, the end motion chosen
                    // below takes its place.
                    ChoosePhase(c, p.main, 1, false);
                    c.added = 0;
                }
                // The request is latched in flags2 until the next start, so the owner may ask for
                // the end before the loop is ready to stop.
                if (state.endRequested != 0) p.flags2 |= 1;
                // With loopTime 1.0 and steps of 0.4 the timer goes 0.6, 0.2, -0.2, and the third
                // step marks the loop as over. After that the timer is no longer touched.
                if (p.loopTimer > 0.0f) {
                    p.loopTimer -= seconds;
                    if (p.loopTimer <= 0.0f) p.flags |= kEaFlagLoopOver;
                }
                // Time running out just arms such a loop. The order matters: the test after this
                // one can raise loop-over again at once if the end request is already there, else
                // the loop plays on, armed.
                if ((attributes & kAttrLoopNeedsEnd) != 0 && (p.flags & kEaFlagLoopOver) != 0) {
                    p.flags |= kEaFlagLoopEndArmed;
                    p.flags &= static_cast<uint8_t>(~kEaFlagLoopOver);
                }
                if ((p.flags2 & 1) != 0 && (p.flags & kEaFlagLoopEndArmed) != 0) p.flags |= kEaFlagLoopOver;
                // When the owner forbids the end the phase stays at 1 and the request is kept, so
                // the loop ends in the first step that allows it.
                if (!((attributes & kAttrOwnerEndsLoop) != 0 && state.loopMayEnd == 0) &&
                    (p.flags & kEaFlagLoopOver) != 0) {
                    if (p.main.names[2] != 0) {
                        p.phase = 2;
                        ChoosePhase(c, p.main, 2, false);
                    } else {
                        finished = true;
                    }
                }
                break;
            case 2:
                if (state.phaseMotionFinished != 0) finished = true;
                break;
            default:
                if ((p.flags & kEaFlagHold) == 0) {
                    p.flags |= kEaFlagBegan;
                    Begin(p, c);
                }
                break;
        }
        if (finished) {
            ClearMain(p);
            // A replay may have chosen a motion of the set just cleared, and c.set would then
            // point at emptied data.
            c = Choice();
            p.flags |= kEaFlagBaseWanted;
        }
    }

    if (finished && p.queue[0].info.nameHash != 0) {
        int32_t started = -1;
        for (int32_t k = 0; k < 3; ++k) {
            const EA_ACT_PLAYER::QueueSlot& slot = p.queue[k];
            // The slot's serial is never 0, so StartEaActMain leaves the queue, and the slot being
            // read, intact. The normal start rules apply, so a slot may be refused and the next
            // one tried.
            if (slot.info.nameHash != 0 &&
                StartEaActMain(&p, slot.info, static_cast<uint8_t>(slot.interrupt), slot.serial) != 0) {
                started = k;
                break;
            }
        }
        if (started >= 0) {
            EA_ACT_PLAYER::QueueSlot moved[4];
            uint32_t n = 0;
            // Slots up to the started one are dropped and the rest move to the front. If slot 0
            // was refused and slot 1 started, slots 2 and 3 become 0 and 1, and the last two are
            // cleared.
            for (int32_t k = started + 1; k < 4; ++k) moved[n++] = p.queue[k];
            for (uint32_t k = 0; k < 4; ++k) {
                if (k < n) {
                    p.queue[k] = moved[k];
                } else {
                    ClearSlot(p.queue[k]);
                }
            }
            // Beginning here rather than in phase 3 of the next update leaves no step without a
            // motion between the two actions.
            Begin(p, c);
            if ((p.main.attributes & kAttrRestartable) != 0) {
                p.flags |= kEaFlagPrevAttr4;
            } else {
                p.flags &= static_cast<uint8_t>(~kEaFlagPrevAttr4);
            }
        } else {
            for (uint32_t k = 1; k < 4; ++k) ClearSlot(p.queue[k]);
        }
    }

    if (c.chosen) {
        const EA_ACT_EX_INFO& set = *c.set;
        desc.motion = c.motion;
        desc.attributes = set.attributes;
        desc.blendTime = set.interpTime;
        desc.addedMotion = c.added;
        desc.addedMotionMode = static_cast<int32_t>(set.motionId);
        desc.rate = set.scale;
        desc.looping = c.looping;
        desc.previousAttr4 = (p.flags & kEaFlagPrevAttr4) != 0 ? 1 : 0;
        desc.tag = set.reserved;
        desc.always1 = 1;
        desc.blendFlag = set.interpFlag;
        // Runs for each phase motion chosen; a type already on the list is refused by
        // PushEaAction, so repeats do no harm.
        if (set.nextActType != 0) PushEaAction(&p, set.nextActType);
        p.flags = (set.attributes & kAttrNoBase) != 0 ? (p.flags | kEaFlagAttr5) : (p.flags & ~kEaFlagAttr5);
        p.flags &= static_cast<uint8_t>(~kEaFlagPrevAttr4);
    }

    // The base motion is wanted when no main action runs or it is held and a request is open, or
    // when a replay found no motion to choose in this step.
    const bool wantBase = ((!MainRuns(p) || (p.flags & kEaFlagHold) != 0) && (p.flags & kEaFlagBaseWanted) != 0) ||
                          ((p.flags & kEaFlagReplay) != 0 && !c.chosen);
    if (wantBase && (p.flags & kEaFlagAttr5) == 0 && p.priority != nullptr) {
        const EA_ACT_INFO* head = p.priority[0].info;
        if (head != nullptr && p.variant >= 0 && p.variant < 4 && head->values[p.variant] != 0) {
            c = Choice();
            c.chosen = true;
            // Starts from a fresh description so that nothing written by the query or by a set's
            // values reaches the base request.
            desc = EaActPlayDesc();
            desc.motion = head->values[p.variant];
            desc.attributes = head->beginValue;
            desc.looping = 1;
        }
    }

    if (c.chosen) {
        if (p.blendOverride >= 0.0f) {
            desc.blendTime = p.blendOverride;
            p.blendOverride = -1.0f;
        }
        const int32_t played = p.play != nullptr ? p.play(&desc, &state, p.userData, p.userParam) : 0;
        if (played != 0) p.flags &= static_cast<uint8_t>(~kEaFlagBaseWanted);
        // A result of 0, also used when there is no play function, leaves the base request open
        // and raises the replay flag, so the next update looks for a motion again.
        p.flags = played == 0 ? (p.flags | kEaFlagReplay) : (p.flags & ~kEaFlagReplay);
        if (!(MainRuns(p) && (p.main.attributes & kAttrNoBase) != 0)) p.flags &= static_cast<uint8_t>(~kEaFlagAttr5);
    }
}

}  // namespace vesk
