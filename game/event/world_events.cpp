// Event and talk requests, random talk and the world timer trigger (see world_events.h).
#include "game/event/world_events.h"

#include <bitset>

#include "engine/runtime/random_channels.h"
#include "game/save/access/chara_file_names.h"
#include "game/data/events/event_data_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/data/events/general_talk_trigger_config.h"
#include "game/event/event_talk.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/world/scene_state_trg.h"

namespace vesk {

namespace world_events_detail {
constexpr uint16_t kTalkRandomChannel = 0;

// The kind of an id's event environment record; 0 without one.
uint8_t EnvironmentKind(uint32_t id) {
    const EventEnvRecord* record = FindEventEnvRecord(id);
    return record != nullptr ? record->value3 : 0;
}

bool IsTalkKind(uint8_t kind) {
    return kind == kEventRequestTalk || kind == kEventRequestSecondaryTalk;
}

// The running-talk rule: false when the request is refused; otherwise the running talk's window
// is closed first unless a game talk (kind 5) meets a talk that is not secondary.
bool PassesRunningTalk(uint8_t kind) {
    EventTalk& talk = GetEventTalk();
    if (!talk.IsRunning()) return true;
    if (kind == kEventRequestSecondaryTalk) return false;
    if (!(kind == kEventRequestTalk && talk.kind != kTalkModeSecondary)) CloseEventTalkWindow();
    return true;
}

void RemoveWaitingTalks(EventRequestQueue& queue) {
    queue.RemoveKind(kEventRequestTalk);
    queue.RemoveKind(kEventRequestSecondaryTalk);
}
}  // namespace world_events_detail

using namespace world_events_detail;

uint32_t QueueTalkRequest(uint32_t id, uint8_t kind, uint32_t argument) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return 0;
    if (kind == 0) kind = EnvironmentKind(id);
    if (kind == 0 || !PassesRunningTalk(kind)) return 0;
    EventRequestQueue& queue = world->GetEventRequests();
    RemoveWaitingTalks(queue);
    return queue.Add(id, kind, kEventRequestQueued, argument);
}

uint32_t QueueTalkRequests(const uint32_t* ids, uint32_t count) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || ids == nullptr) return 0;
    EventRequestQueue& queue = world->GetEventRequests();
    uint32_t first = 0;
    bool removed = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t kind = EnvironmentKind(ids[i]);
        if (kind == 0) return 0;
        if (!PassesRunningTalk(kind)) continue;
        // The waiting talks go once, before the batch: its own requests stay.
        if (!removed) RemoveWaitingTalks(queue);
        removed = true;
        const uint32_t handle = queue.Add(ids[i], kind, first == 0 ? kEventRequestQueued : kEventRequestContinued, 0);
        if (handle == 0) return 0;
        if (first == 0) first = handle;
    }
    return first;
}

void StartCurrentEventRequest(CScnGameWorld& world) {
    EVENT_REQUEST* request = world.GetEventRequests().GetCurrent();
    if (request == nullptr || request->state != kEventRequestPicked) return;
    if (request->kind == 1 || request->kind == 3 || request->kind == 4) {
        GetScnStateTrg().RequestEvent(request->id);  // taken only while the scene's request is free
    } else if (IsTalkKind(request->kind)) {
        const uint32_t mode = request->kind == kEventRequestTalk ? kTalkModeGame : kTalkModeSecondary;
        EventTalk& talk = GetEventTalk();
        const bool idle = !talk.IsRunning();
        talk.Request(request->id, request->argument, mode);
        if (idle) talk.Start();
    }
    request->state = kEventRequestStarted;
}

void ApplyFieldChangeRequests(CScnGameWorld& world) {
    EventRequestQueue& queue = world.GetEventRequests();
    if (queue.count == 0) return;
    queue.SelectCurrent();
    StartCurrentEventRequest(world);
}

bool PlayRandomTalk(uint32_t talkKind, uint32_t firstMatchId, uint32_t secondMatchId) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSGeneralTalkTrigger>(GameDataSlot::GeneralTalkTrigger) : nullptr;
    const GeneralTalkTriggerInfo* info = table != nullptr ? table->FindTriggerInfo(talkKind) : nullptr;
    if (info == nullptr || info->data == nullptr || info->dataCount == 0 || info->chance == 0) return false;
    varo::IRand* random = varo::GetRandomChannel(kTalkRandomChannel);
    if (random == nullptr) return false;
    const uint32_t gate = random->Rand(100);
    if (info->chance < gate + 1) return false;
    // Every candidate is judged (conditions included) before the draw.
    std::bitset<65536> candidates;  // 8 KiB of scratch, one bit per row a record can hold
    for (uint32_t i = 0; i < info->dataCount; ++i) {
        const GeneralTalkTriggerData* row = table->GetTriggerData(info, i);
        if (row == nullptr) break;
        if (row->match1 != 0 && static_cast<uint32_t>(row->match1) != firstMatchId) continue;
        if (row->match2 != 0 && static_cast<uint32_t>(row->match2) != secondMatchId) continue;
        if (row->weight == 0 || !EvaluateCondition(row->condition)) continue;
        candidates.set(i);
    }
    // The weights are percentages: a total below 100 leaves a chance of no talk.
    uint32_t m = random->Rand(100) + 1;
    for (uint32_t i = 0; i < info->dataCount; ++i) {
        if (!candidates.test(i)) continue;
        const GeneralTalkTriggerData* row = table->GetTriggerData(info, i);
        if (m > row->weight) {
            m -= row->weight;
            continue;
        }
        if (QueueTalkRequest(static_cast<uint32_t>(row->value1), kEventRequestSecondaryTalk,
                             static_cast<uint32_t>(row->value2)) != 0) {
            const uint32_t flag = static_cast<uint32_t>(row->value7);
            SetGlobalBitFlag(&flag, 1);
        }
        return true;
    }
    return false;
}

bool OnWorldTimerExpired(uint32_t timerId) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && QueueTriggerCommand(*world, kTriggerKindTimerExpired, timerId, 0);
}

namespace world_timer_detail {
// A countdown timer's end: the expiry of the timer's id (its first argument word).
int32_t OnCountdownTimerEnd(uint32_t* args, uintptr_t) {
    if (args != nullptr) OnWorldTimerExpired(args[0]);
    return kTimerEndRemove;
}
}  // namespace world_timer_detail

bool SetWorldCountdownTimer(TimerList& timers, uint32_t id, float seconds) {
    if (!timers.IsCreated()) return false;
    TIMER_PARAM param;
    param.handle.id = id;
    param.duration = seconds;
    param.args[0] = id;
    param.endCallback = &world_timer_detail::OnCountdownTimerEnd;
    const bool exists = timers.FindFirst(id) != nullptr;
    const TimerHandle handle = timers.Set(param, exists);
    if (handle == kInvalidTimerHandle) return false;
    TIMER_INFO* timer = timers.Get(handle);
    if (timer == nullptr) return false;
    // A replaced timer counts its new time from the start, and ends only as this one does.
    timer->duration = timer->remaining = seconds;
    timer->args[0] = id;
    timer->endCallback = &world_timer_detail::OnCountdownTimerEnd;
    timer->flags = static_cast<uint8_t>(timer->flags & ~(kTimerFinished | kTimerFired));
    return timers.Start(handle);
}

}  // namespace vesk
