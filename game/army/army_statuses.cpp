// The army units' statuses (see army_statuses.h).
#include "game/army/army_statuses.h"

#include <array>
#include <cassert>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_unit_services.h"
#include "game/battle/named_hook_table.h"
#include "game/data/army/army_add_status.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/data/game_data_root.h"

namespace vesk {

namespace {

using varo::operator""_h;

// Keeps the running statuses of army units: each unit's record holds entries built from config
// parameters, with sums per kind, two flags and loop effect handles derived from them. Adding or
// ending a status mostly just marks entries, and the once-per-frame update carries the marks out.
// That update advances the timers first, whose end callbacks mark entries ended, then clears the
// sums, rebuilds them from the entries still running and picks the loop effect from the rebuilt
// kind mask. Records and entries are named by handles that are checked on lookup, so a handle
// outliving its record or entry finds nothing.
constexpr uint8_t kArmyStatusAreaId = 36;
// The rush is recognised by its status id and not by a kind, because it steers the unit's troop as
// well as adding to the sums.
constexpr uint32_t kArmyRushStatusId = varo::ConstCrc32("skill_rush_01");

int32_t StatusParamKind(const ArmyAddStatusParam& p) { return static_cast<int32_t>(p.value1); }
float StatusParamValue(const ArmyAddStatusParam& p) { return p.value5; }
float StatusParamInterval(const ArmyAddStatusParam& p) { return p.value6; }
float StatusParamTime(const ArmyAddStatusParam& p) { return p.value4; }
// Only the exact value 1 makes a parameter timed; with anything else its entry runs until
// something ends it, and an interval, if set, just repeats.
bool StatusParamTimed(const ArmyAddStatusParam& p) { return p.value3 == 1; }
uint8_t StatusParamStackMode(const ArmyAddStatusParam& p) { return p.value2; }
uint32_t StatusParamHook(const ArmyAddStatusParam& p) { return p.value7; }
uint32_t StatusEndHook(const ArmyAddStatusRecord& r) { return r.value5; }
uint32_t StatusIntervalHook(const ArmyAddStatusRecord& r) { return r.value6; }
uint8_t StatusFlagA(const ArmyAddStatusRecord& r) { return r.flag3; }
uint8_t StatusFlagB(const ArmyAddStatusRecord& r) { return r.flag2; }
// The state label its owner's soldiers' characters carry while it runs (the value after its
// two hooks; 0 none).
uint32_t StatusStateLabel(const ArmyAddStatusRecord& r) { return r.value7; }

// The command effect record of a status kind: its start effect (phase 0), its loop effect
// (phase 1) and the loop's priority.
const ArmyStatusEffectDefine* FindCmdEffStatusRecord(int32_t kind) {
    const auto* effects = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    // A negative kind, such as the -1 of a record with no loop effect chosen, gives null before
    // the cast could turn it into a huge index.
    return effects != nullptr && kind >= 0 ? effects->FindArmyStatusEffectDefine(static_cast<uint32_t>(kind)) : nullptr;
}
uint32_t StatusStartEffect(const ArmyStatusEffectDefine& d) { return static_cast<uint32_t>(d.phases[0].value); }
uint32_t StatusLoopEffect(const ArmyStatusEffectDefine& d) { return static_cast<uint32_t>(d.phases[1].value); }
// The priority is signed, so a loop effect can rank below zero.
int8_t StatusLoopPriority(const ArmyStatusEffectDefine& d) { return static_cast<int8_t>(d.value2); }

// The label pushed onto (or taken off) every soldier's character of the unit.
void SetOwnerStateLabel(CArmyBattleData& data, const ARMY_BTL_UNIT& owner, uint32_t label, bool on) {
    for (const uint32_t handle : owner.soldiers) {
        const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, handle);
        // Soldier places whose handle finds no soldier are passed over, so a unit that has lost
        // some still has its others labelled.
        if (soldier == nullptr) continue;
        if (on) {
            PushArmyCharaAction(data, soldier->chara, label);
        } else {
            RemoveArmyCharaAction(data, soldier->chara, label);
        }
    }
}

// Takes the handle by reference and zeroes it, so dropping the same place twice does nothing the
// second time and a later pass sees it as free to fill.
void DropStatusEffect(uint32_t& effect) {
    if (effect != 0) varo::SetEffectFadeOut(effect, 0.0f);
    effect = 0;
}

// Gives null for id 0 and while the data root or the table is not there, so callers treat data
// that is not loaded like an unknown status.
const ArmyAddStatusRecord* FindAddStatusRecord(uint32_t id) {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleAddStatus>(GameDataSlot::ArmyBattleAddStatusConfig) : nullptr;
    return table != nullptr && id != 0 ? table->FindArmyAddStatus(id) : nullptr;
}

ARMY_BTL_STATUS_ENTRY* FindStatusEntry(ARMY_BTL_UNIT_STATUS& record, uint32_t entryHandle) {
    // Free entries carry handle 0, so a search for 0 would otherwise return the first free place
    // as if it were running.
    if (entryHandle == 0) return nullptr;
    for (ARMY_BTL_STATUS_ENTRY& entry : record.entries) {
        if (entry.handle == entryHandle) return &entry;
    }
    return nullptr;
}

// Ends the entry's timer before wiping it, since the wipe loses the timer's handle. It runs no end
// hook and removes no state label; the rebuild does both before it calls this.
void EmptyStatusEntry(ArmyStatusTable& table, ARMY_BTL_STATUS_ENTRY& entry) {
    if (entry.timer != kInvalidTimerHandle) table.timers.End(entry.timer, false);
    entry = ARMY_BTL_STATUS_ENTRY{};
}

// The poison's interval: one "cmd_interval_poison" from the source unit's leader on the owner's
// leader, while ticks remain. The owner must still stand with a leader; a source unit that has
// gone since leaves the command without a source soldier, and the poison keeps working.
bool ApplyArmyIntervalPoison(CArmyBattleData& data, uint32_t owner, ARMY_BTL_STATUS_ENTRY& entry) {
    // The tick count is the limit shared by the timer's interval calls and the end hook, so
    // together they never deal more than `tickTotal` ticks.
    if (entry.ticksDone >= entry.tickTotal) return false;
    const ARMY_BTL_UNIT* target = GetArmyUnit(data, owner);
    const ARMY_BTL_SOLDIER* targetLeader = target != nullptr ? GetArmyUnitLeader(data, *target) : nullptr;
    if (targetLeader == nullptr) return false;
    const ARMY_BTL_UNIT* source = GetArmyUnit(data, entry.source);
    const ARMY_BTL_SOLDIER* sourceLeader = source != nullptr ? GetArmyUnitLeader(data, *source) : nullptr;
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = "cmd_interval_poison"_h;
    info.target = ARMY_CMD_ACTOR_REF{targetLeader->handle, 0, kArmyActorSoldier, 8};
    info.source = ARMY_CMD_ACTOR_REF{sourceLeader != nullptr ? sourceLeader->handle : 0u, 0, kArmyActorSoldier, 8};
    CreateArmyCmd(data, nullptr, info, 0);
    // Counted only once the command was requested; a call that returns earlier for want of a
    // target leader leaves the tick still due.
    ++entry.ticksDone;
    return true;
}

using ArmyStatusHook = void (*)(CArmyBattleData& data, uint32_t owner, ARMY_BTL_STATUS_ENTRY& entry);

void ArmyIntervalPoisonHook(CArmyBattleData& data, uint32_t owner, ARMY_BTL_STATUS_ENTRY& entry) {
    ApplyArmyIntervalPoison(data, owner, entry);
}
// A poison that ends early still deals every tick it was due: as many as remained when it ended.
void ArmyStatusEndHook(CArmyBattleData& data, uint32_t owner, ARMY_BTL_STATUS_ENTRY& entry) {
    // The remainder is fixed before the loop because each applied tick raises `ticksDone`. With
    // `tickTotal` 5 and `ticksDone` 3 it is 2, and two more commands are made at once. When all
    // ticks have run it is 0 and nothing is added.
    const uint32_t remaining = entry.ticksDone < entry.tickTotal ? entry.tickTotal - entry.ticksDone : 0u;
    for (uint32_t i = 0; i < remaining; ++i) ApplyArmyIntervalPoison(data, owner, entry);
}

// Each table's one row is named as its table.
constexpr NamedHookTable<ArmyStatusHook, 1> kArmyIntervalHooks{
    std::array{NamedHookRow<ArmyStatusHook>{"ArmyIntervalPoison"_h, &ArmyIntervalPoisonHook}}};
constexpr NamedHookTable<ArmyStatusHook, 1> kArmyStatusEndHooks{
    std::array{NamedHookRow<ArmyStatusHook>{"ArmyAddStatusEndFunc"_h, &ArmyStatusEndHook}}};
ArmyStatusHook FindArmyIntervalHook(uint32_t name) {
    return kArmyIntervalHooks.Find(name);
}
ArmyStatusHook FindArmyStatusEndHook(uint32_t name) {
    return kArmyStatusEndHooks.Find(name);
}

// The record and entry a timer of the list names (its first two argument words).
bool ArmyStatusOfTimer(const uint32_t* args, uintptr_t user, CArmyBattleData** data, ARMY_BTL_UNIT_STATUS** record,
                       ARMY_BTL_STATUS_ENTRY** entry) {
    *data = reinterpret_cast<CArmyBattleData*>(user);
    // The timer carries handles instead of pointers to the record and entry: both places are
    // reused, and a handle whose owner has gone fails the lookup here instead of reaching the new
    // occupant.
    if (*data == nullptr) return false;
    *record = GetUnitStatus((*data)->statuses, args[0]);
    *entry = *record != nullptr ? FindStatusEntry(**record, args[1]) : nullptr;
    return *entry != nullptr;
}

// Runs the hook named by the status record for one interval. A timer whose entry is gone returns 0
// instead of asking to repeat; an entry without a hook keeps its timer going and does nothing.
int32_t StatusIntervalCallback(uint32_t* args, uintptr_t user) {
    CArmyBattleData* data = nullptr;
    ARMY_BTL_UNIT_STATUS* record = nullptr;
    ARMY_BTL_STATUS_ENTRY* entry = nullptr;
    if (!ArmyStatusOfTimer(args, user, &data, &record, &entry)) return 0;
    if (entry->record != nullptr && StatusIntervalHook(*entry->record) != 0) {
        if (ArmyStatusHook hook = FindArmyIntervalHook(StatusIntervalHook(*entry->record)))
            hook(*data, record->owner, *entry);
    }
    return kTimerFireRepeat;
}

// An untimed entry's period: the interval call, then the timer runs again.
int32_t StatusPeriodEndCallback(uint32_t* args, uintptr_t user) {
    StatusIntervalCallback(args, user);
    return kTimerEndRestart;
}

// Only marks the entry. The end hook, the label's removal and the side or speed changes need the
// battle data in a settled state, so the rebuild that follows the timer update does them, in the
// same pass unless the unit is paused.
int32_t StatusEndCallback(uint32_t* args, uintptr_t user) {
    CArmyBattleData* data = nullptr;
    ARMY_BTL_UNIT_STATUS* record = nullptr;
    ARMY_BTL_STATUS_ENTRY* entry = nullptr;
    if (ArmyStatusOfTimer(args, user, &data, &record, &entry)) {
        entry->ended = 1;
        entry->timer = kInvalidTimerHandle;  // the list removes it as this call returns
    }
    return kTimerEndRemove;
}

// Starts the entry's timer, or replaces the running one when a further request reached the same
// entry. A timed entry gets one timer for its whole time, with the interval as its period; an
// untimed one gets a timer one interval long that restarts itself.
void StartStatusTimer(CArmyBattleData& data, ARMY_BTL_UNIT_STATUS& record, ARMY_BTL_STATUS_ENTRY& entry) {
    ArmyStatusTable& table = data.statuses;
    const ArmyAddStatusParam& param = *entry.param;
    const bool timed = StatusParamTimed(param) && entry.time > 0.0f;
    const float interval = StatusParamInterval(param);
    // With neither a time nor an interval there is nothing to count: the entry has no timer and
    // runs until it is ended by id or handle, or cleared.
    if (!timed && !(interval > 0.0f)) return;
    float total = 0.0f;
    float elapsed = 0.0f;
    // A replaced timer hands on its length and the time already spent. An entry of length 6 with 4
    // remaining has spent 2; refreshed to a time of 10 it gets length 10 with 8 remaining. A
    // refresh with a shorter time keeps the old length, so it never cuts the status short.
    if (const TIMER_INFO* existing = table.timers.Get(entry.timer)) {
        total = existing->duration;
        elapsed = existing->remaining > 0.0f ? existing->duration - existing->remaining : 0.0f;
        table.timers.End(entry.timer, false);
    }
    char name[24];
    // The name comes from the entry's handle, so a replacement has the same timer id as the one it
    // replaces, which is why the old timer is ended above before the new one is set. The longest
    // name, with ten digits, fits the buffer.
    std::snprintf(name, sizeof name, "army_st_%u", entry.handle);
    TIMER_PARAM timer;
    timer.handle.id = varo::CalcNameHash(name);
    timer.args[0] = record.handle;
    timer.args[1] = entry.handle;
    timer.userData = reinterpret_cast<uintptr_t>(&data);
    if (timed) {
        timer.duration = entry.time > total ? entry.time : total;
        timer.endCallback = &StatusEndCallback;
        if (interval > 0.0f) {
            timer.period = interval;
            timer.fireCallback = &StatusIntervalCallback;
        }
    } else {
        timer.duration = interval;
        timer.endCallback = &StatusPeriodEndCallback;
    }
    // Counted over the whole length and not over what remains, because `ticksDone` also carries
    // over a refresh: length 10 at interval 2 gives 5 in total, including the ticks dealt before.
    if (interval > 0.0f) entry.tickTotal = ArmyStatusTickTotal(timer.duration, interval);
    const TimerHandle handle = table.timers.Set(timer, false);
    if (handle == kInvalidTimerHandle) return;
    // Must come before the start, so that the timer goes on from the time already spent instead of
    // running its full length again.
    if (elapsed > 0.0f) table.timers.SetRemaining(handle, timer.duration - elapsed);
    table.timers.Start(handle);
    entry.timer = handle;
}

// The entry the parameter gives: a running one of the same id and kind by its stack mode, else a
// new one in the first free place; null when nothing is added.
ARMY_BTL_STATUS_ENTRY* AddStatusEntry(ArmyStatusTable& table, ARMY_BTL_UNIT_STATUS& record,
                                      const ARMY_UNIT_STATUS_REQUEST& request, const ArmyAddStatusRecord& status,
                                      const ArmyAddStatusParam& param) {
    // The kind indexes `totals` and the kind mask, so one outside the known range is refused here
    // and later code uses `entry.kind` unchecked.
    const int32_t kind = StatusParamKind(param);
    if (kind < 0 || kind >= static_cast<int32_t>(kArmyStatusKinds)) return nullptr;
    // A timed parameter needs a time from the config or from the request; without either it is
    // refused, as it would otherwise get no end timer.
    if (StatusParamTimed(param) && !(StatusParamTime(param) > 0.0f) && !(request.time > 0.0f)) return nullptr;
    ARMY_BTL_STATUS_ENTRY* free = nullptr;
    for (ARMY_BTL_STATUS_ENTRY& entry : record.entries) {
        if (entry.handle == 0) {
            // The first free place is only remembered, since a matching entry further on may still
            // take the request or refuse it.
            if (entry.ended == 0 && free == nullptr) free = &entry;
            continue;
        }
        if (entry.ended != 0 || entry.statusId != request.statusId || entry.kind != kind) continue;
        // The running entry's own stack mode decides. 0 refuses the request, 2 renews source and
        // time, 3 adds the value, 4 keeps one entry per source; any other mode goes on to a
        // separate entry beside it.
        switch (entry.stackMode) {
            case 0: return nullptr;
            case 2:
                entry.source = request.source;
                if (request.time > 0.0f) entry.time = request.time;
                return &entry;
            case 3:
                // Only the entry's value grows here; `totals` follows at the next rebuild. Two
                // requests of 10 leave one entry of 20.
                entry.value += request.value > 0.0f ? request.value : StatusParamValue(param);
                entry.source = request.source;
                return &entry;
            case 4:
                // The same source gets its entry back unchanged, while a different or unnamed
                // source falls through and gets an entry of its own.
                if (request.source != 0 && request.source == entry.source) return &entry;
                break;
            default: break;
        }
    }
    // When every place is taken the parameter is dropped; no running entry is pushed out.
    if (free == nullptr) return nullptr;
    ARMY_BTL_STATUS_ENTRY& entry = *free;
    entry = ARMY_BTL_STATUS_ENTRY{};
    // The serial goes from 0xFFFF to 1 and skips 0. Joined with the record's generation it tells
    // this entry from earlier ones that used the same place.
    table.entrySerial = static_cast<uint16_t>(table.entrySerial == 0xFFFFu ? 1u : table.entrySerial + 1u);
    entry.handle = ArmyStatusEntryHandle::Make(static_cast<uint16_t>(record.handle >> 16), table.entrySerial).value;
    entry.statusId = request.statusId;
    entry.kind = kind;
    entry.stackMode = StatusParamStackMode(param);
    entry.value = request.value > 0.0f ? request.value : StatusParamValue(param);
    entry.time = request.time > 0.0f ? request.time : StatusParamTime(param);
    // Set only for a new entry, so one that is merely renewed does not push its state label or
    // play its start effect a second time.
    entry.startPending = 1;
    entry.source = request.source;
    entry.intervalHook = StatusParamHook(param);
    entry.param = &param;
    entry.record = &status;
    // The mask, flags and total are raised at once, so queries made before the next update already
    // see the status. Nothing is counted twice, because the update clears these sums before it
    // rebuilds them.
    record.kindMask[kind / 32] |= 1u << (kind % 32);
    record.flagA |= StatusFlagA(status);
    record.flagB |= StatusFlagB(status);
    record.totals[kind] += entry.value;
    return &entry;
}

// Goes once over the entries: ended ones are wound up and emptied, new or resumed ones take
// effect, and what still runs is added to the sums. The caller must have cleared the sums first,
// since this only adds to them.
void RebuildUnitStatus(CArmyBattleData& data, ARMY_BTL_UNIT_STATUS& record) {
    ArmyStatusTable& table = data.statuses;
    // A rush runs its unit in a troop of its own (the one with a merge target): while it lasts
    // that troop moves at its speed raised by the speed statuses; its end sends the unit back.
    ARMY_BTL_UNIT* owner = GetArmyUnit(data, record.owner);
    ARMY_BTL_GROUP* troop = owner != nullptr ? GetArmyTroop(data, owner->group) : nullptr;
    const bool rushTroop = troop != nullptr && troop->mergeTarget != 0;
    bool rushStarted = false;
    for (ARMY_BTL_STATUS_ENTRY& entry : record.entries) {
        if (entry.handle == 0) continue;
        if (entry.ended != 0) {
            // The end hook reads the entry's tick counts and source, so it has to run before the
            // entry is emptied below.
            if (entry.record != nullptr && StatusEndHook(*entry.record) != 0) {
                if (ArmyStatusHook hook = FindArmyStatusEndHook(StatusEndHook(*entry.record)))
                    hook(data, record.owner, entry);
            }
            if (entry.record != nullptr && StatusStateLabel(*entry.record) != 0 && owner != nullptr)
                SetOwnerStateLabel(data, *owner, StatusStateLabel(*entry.record), false);
            if (entry.statusId == kArmyRushStatusId && owner != nullptr) {
                // Asks for the unit to be merged back; the troop's speed is reset only when it is
                // the rush's own troop, so a normal troop's speed is left alone.
                owner->mergeRequest = 1;
                if (rushTroop) troop->speed = troop->baseSpeed;
            }
            // A confusion over, the troop fights for the side it started on again.
            if (entry.kind == kArmyStatusConfusion && troop != nullptr && owner != nullptr &&
                troop->side != static_cast<uint8_t>(owner->startSide))
                ChangeArmyGroupSide(data, *troop, static_cast<uint8_t>(owner->startSide), false);
            EmptyStatusEntry(table, entry);
            // An ended entry never reaches the sums below, so its value and kind are gone from
            // this pass on, unless another entry has the same kind.
            continue;
        }
        if (entry.isNew != 0 || entry.resumed != 0) {
            // A resumed rush does not count as started, so the troop's move state and speed are
            // not set again after a pause.
            if (entry.resumed == 0 && entry.statusId == kArmyRushStatusId) rushStarted = true;
            // A confused enemy troop fights for the other side while it lasts.
            if (entry.kind == kArmyStatusConfusion && troop != nullptr && owner != nullptr &&
                (owner->startSide & kArmySideEnemy) != 0) {
                const uint8_t mirrored = OppositeArmySideFlags(static_cast<uint8_t>(owner->startSide));
                // The side is changed only when it differs, so a resumed confusion or a second one
                // leaves a troop that has already switched as it is.
                if (troop->side != mirrored) ChangeArmyGroupSide(data, *troop, mirrored, false);
            }
            if (owner != nullptr && entry.startPending != 0) {
                // One request can add several entries; only the first carries the label, so it is
                // pushed once per request and not once per parameter.
                if (entry.firstOfRequest != 0 && entry.record != nullptr && StatusStateLabel(*entry.record) != 0)
                    SetOwnerStateLabel(data, *owner, StatusStateLabel(*entry.record), true);
                // Its kind's start effect, once, on the owner's first soldier.
                const ArmyStatusEffectDefine* effects = FindCmdEffStatusRecord(entry.kind);
                const ARMY_BTL_SOLDIER* first = GetArmySoldier(data, owner->soldiers[0]);
                const ARMY_BTL_CHARA* chara = first != nullptr ? FindArmyChara(data, first->chara) : nullptr;
                if (effects != nullptr && StatusStartEffect(*effects) != 0 && chara != nullptr)
                    PlayArmyCharaEffect(*chara, StatusStartEffect(*effects));
            }
            // A resumed entry's timer was already started again when the pause ended; setting it
            // up here as well would replace it for nothing.
            if (entry.resumed == 0 && entry.param != nullptr) StartStatusTimer(data, record, entry);
            entry.isNew = 0;
            entry.startPending = 0;
            entry.resumed = 0;
        }
        if (entry.record != nullptr) {
            record.flagA |= StatusFlagA(*entry.record);
            record.flagB |= StatusFlagB(*entry.record);
        }
        record.kindMask[entry.kind / 32] |= 1u << (entry.kind % 32);
        record.totals[entry.kind] += entry.value;
    }
    // Done after the loop because the speed total is complete only then, whatever the order of the
    // entries. The total is in percent: a base speed of 4 with a total of 30 gives 5.2, and with
    // -50 gives 2.
    if (rushStarted && rushTroop) {
        troop->moveState = 0;
        const float change = record.totals[kArmyStatusSpeed];
        troop->speed = change != 0.0f ? troop->baseSpeed * (1.0f + change * 0.01f) : troop->baseSpeed;
    }
}

// The loop effect of the unit's strongest running status kind on each of its soldiers shown in
// the field; while the statuses stand still (no running, a zero frame) the effects pause and
// keep to their characters.
void UpdateUnitStatusEffects(CArmyBattleData& data, ARMY_BTL_UNIT_STATUS& record, bool running) {
    const ARMY_BTL_UNIT* owner = GetArmyUnit(data, record.owner);
    // The same slot number indexes the unit's soldiers and the effect handles, so the unit needs
    // at least as many soldier places as the record has effects.
    constexpr uint32_t kSlots = sizeof record.effects / sizeof record.effects[0];
    if (!running) {
        for (uint32_t slot = 0; slot < kSlots; ++slot) {
            const ARMY_BTL_SOLDIER* soldier = owner != nullptr ? GetArmySoldier(data, owner->soldiers[slot]) : nullptr;
            const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
            varo::CObject* effect = record.effects[slot] != 0 ? varo::GetEffectObject(record.effects[slot]) : nullptr;
            if (chara == nullptr || effect == nullptr) continue;
            effect->SetFlag(varo::kObjectEnable2, false);
            SyncArmyCharaEffect(*chara, record.effects[slot]);
        }
        return;
    }
    bool changed = false;
    const auto inMask = [&record](int32_t kind) { return (record.kindMask[kind / 32] & (1u << (kind % 32))) != 0; };
    // The shown kind is dropped as soon as no running entry has it, even if no other kind is there
    // to replace it.
    if (record.effectKind >= 0 && !inMask(record.effectKind)) {
        record.effectKind = -1;
        changed = true;
    }
    int32_t best = -1;
    int32_t bestPriority = 0;
    for (int32_t kind = 0; kind < static_cast<int32_t>(kArmyStatusKinds); ++kind) {
        if (!inMask(kind)) continue;
        const ArmyStatusEffectDefine* effects = FindCmdEffStatusRecord(kind);
        if (effects == nullptr || StatusLoopEffect(*effects) == 0) continue;
        // The first candidate is taken whatever its priority, so a negative one can still win when
        // alone. The comparison is strict, so on a tie the lower kind stays: of kinds 3 and 7,
        // both at priority 2, kind 3 is shown.
        if (best < 0 || StatusLoopPriority(*effects) > bestPriority) {
            best = kind;
            bestPriority = StatusLoopPriority(*effects);
        }
    }
    if (best >= 0 && best != record.effectKind) {
        record.effectKind = best;
        changed = true;
    }
    const ArmyStatusEffectDefine* loop = record.effectKind >= 0 ? FindCmdEffStatusRecord(record.effectKind) : nullptr;
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
        const ARMY_BTL_SOLDIER* soldier = owner != nullptr ? GetArmySoldier(data, owner->soldiers[slot]) : nullptr;
        const ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
        uint32_t& effect = record.effects[slot];
        if (effect != 0 && varo::GetEffectObject(effect) == nullptr) effect = 0;  // it ended by itself
        const bool shown = chara != nullptr && chara->visible != 0 && chara->loaded != 0 && chara->leaving == 0;
        if (!shown) {
            // A soldier that is not shown loses its effect at once; when it is shown again the
            // empty handle makes the code below play a new one.
            DropStatusEffect(effect);
            continue;
        }
        if (changed) DropStatusEffect(effect);  // made anew for the new kind
        if (loop != nullptr && effect == 0) effect = PlayArmyCharaEffect(*chara, StatusLoopEffect(*loop));
        if (varo::CObject* object = effect != 0 ? varo::GetEffectObject(effect) : nullptr)
            object->SetFlag(varo::kObjectEnable2, true);
        SyncArmyCharaEffect(*chara, effect);
    }
}

// Clears only what is derived from the entries; the entries and the effects keep running.
void ClearStatusSums(ARMY_BTL_UNIT_STATUS& record) {
    record.flagA = 0;
    record.flagB = 0;
    for (float& total : record.totals) total = 0.0f;
    for (uint32_t& mask : record.kindMask) mask = 0;
}

}  // namespace

uint8_t ArmyStatusTickTotal(float time, float interval) {
    // Written as negated comparisons so that a NaN is refused along with zero and negative values.
    if (!(interval > 0.0f) || !(time > 0.0f)) return 0;
    const float ticks = time / interval;
    // Part ticks are cut off and the count is capped to fit a byte: 10 over 3 gives 3, and 2000
    // over 5 gives 255 instead of 400.
    return ticks >= 255.0f ? 255 : static_cast<uint8_t>(ticks);
}

void InitArmyStatusTable(ArmyStatusTable& table) {
    for (ARMY_BTL_UNIT_STATUS& record : table.records) record = ARMY_BTL_UNIT_STATUS{};
    // The timer list is created only once, so calling this again clears the records and keeps the
    // list. If creation fails, both marks stay 0 and the update leaves the timers alone.
    if (table.timersCreated == 0 && table.timers.Create(kArmyStatusAreaId, kArmyStatusTimerCount)) {
        table.timersCreated = 1;
        table.timersActive = 1;
    }
}

void ResetArmyStatusTable(ArmyStatusTable& table) {
    for (ARMY_BTL_UNIT_STATUS& record : table.records) {
        // The effects are dropped before the wipe, because the record holds the handles needed to
        // end them.
        for (uint32_t& effect : record.effects) DropStatusEffect(effect);
        record = ARMY_BTL_UNIT_STATUS{};
    }
    table.timers.Release();
    table.timersCreated = 0;
    table.timersActive = 0;
}

ARMY_BTL_UNIT_STATUS* GetUnitStatus(ArmyStatusTable& table, uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kArmyStatusSlots) return nullptr;
    // The low 16 bits pick the slot, and the whole handle must then match. Once slot 2 is reused,
    // 0x00030002 no longer equals the record's 0x00040002 and gives null.
    return table.records[slot].handle == handle ? &table.records[slot] : nullptr;
}

uint32_t CreateUnitStatus(ArmyStatusTable& table, uint32_t owner) {
    for (uint32_t slot = 0; slot < kArmyStatusSlots; ++slot) {
        ARMY_BTL_UNIT_STATUS& record = table.records[slot];
        if (record.handle != 0) continue;
        // Clearing wipes the whole record, so the handle and owner are written afterwards. A
        // return of 0 below means that every slot is in use.
        ClearUnitStatus(table, record);
        record.handle = ArmySlotHandle::Make(NextArmyGeneration(table.generation), slot).value;
        record.owner = owner;
        return record.handle;
    }
    return 0;
}

void ClearUnitStatus(ArmyStatusTable& table, ARMY_BTL_UNIT_STATUS& record) {
    for (ARMY_BTL_STATUS_ENTRY& entry : record.entries) EmptyStatusEntry(table, entry);
    // Its soldiers' loop effects end with it.
    for (uint32_t& effect : record.effects) DropStatusEffect(effect);
    record = ARMY_BTL_UNIT_STATUS{};
    // Kind 0 is a valid kind, so "no loop effect" has to be set to -1 explicitly.
    record.effectKind = -1;
}

// Empties the entries on the spot, without their end hooks. The record stays in use, and its sums
// keep their old values until the next running update clears them.
void RemoveAllStatusEntries(ArmyStatusTable& table, uint32_t handle) {
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr) return;
    for (ARMY_BTL_STATUS_ENTRY& entry : record->entries) EmptyStatusEntry(table, entry);
}

// Offers each parameter of the status to the record and returns true if at least one was taken,
// including by renewing a running entry. Refused parameters do not stop the others.
bool AddUnitStatus(ArmyStatusTable& table, uint32_t handle, const ARMY_UNIT_STATUS_REQUEST& request) {
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr || request.statusId == 0) return false;
    const ArmyAddStatusRecord* status = FindAddStatusRecord(request.statusId);
    if (status == nullptr || status->params == nullptr) return false;
    bool added = false;
    for (uint32_t i = 0; i < status->paramCount; ++i) {
        ARMY_BTL_STATUS_ENTRY* entry = AddStatusEntry(table, *record, request, *status, status->params[i]);
        if (entry == nullptr) continue;
        // Set for renewed entries too, which is what makes the next rebuild replace their timer
        // with the new time.
        entry->isNew = 1;
        if (!added) entry->firstOfRequest = 1;
        added = true;
    }
    return added;
}

bool HasUnitStatusKind(ArmyStatusTable& table, uint32_t handle, int32_t kind) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    // The bound is the number of bits in four 32-bit mask words; kind 37, for example, is bit 5 of
    // word 1.
    if (record == nullptr || kind < 0 || kind >= 128) return false;
    return (record->kindMask[kind / 32] & (1u << (kind % 32))) != 0;
}

bool HasActiveStatusId(ArmyStatusTable& table, uint32_t handle, uint32_t statusId) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr || statusId == 0) return false;
    for (const ARMY_BTL_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle != 0 && entry.ended == 0 && entry.statusId == statusId) return true;
    }
    return false;
}

// Reads the sum of the last rebuild plus entries added since. An entry marked ended still counts
// until the next update, and a paused unit reads 0 once an update has passed over it.
float GetStatusTotal(ArmyStatusTable& table, uint32_t handle, int32_t kind) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr || kind < 0 || kind >= static_cast<int32_t>(kArmyStatusKinds)) return 0.0f;
    return record->totals[kind];
}

// Adds up the entries themselves, so an entry stops counting as soon as it is marked ended and a
// paused unit's entries still count. A source of 0 means any source.
float GetStatusValue(ArmyStatusTable& table, uint32_t handle, int32_t kind, uint32_t source) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr) return 0.0f;
    float value = 0.0f;
    for (const ARMY_BTL_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle != 0 && entry.ended == 0 && entry.kind == kind && (source == 0 || entry.source == source))
            value += entry.value;
    }
    return value;
}

float GetArmyUnitStatusValue(ArmyStatusTable& table, uint32_t handle, uint32_t statusId) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr || statusId == 0) return 0.0f;
    float value = 0.0f;
    for (const ARMY_BTL_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle != 0 && entry.ended == 0 && entry.statusId == statusId) value += entry.value;
    }
    return value;
}

// Gives the kind of the status's first parameter, or -1 when the status is unknown or has no
// parameters; further parameters may have other kinds.
int32_t GetArmyAddStatusClass(uint32_t statusId) {
    const ArmyAddStatusRecord* record = FindAddStatusRecord(statusId);
    return record != nullptr && record->params != nullptr && record->paramCount != 0
               ? static_cast<int32_t>(record->params[0].value1)
               : -1;
}

bool GetUnitStatusFlagA(ArmyStatusTable& table, uint32_t handle) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    return record != nullptr && record->flagA != 0;
}

bool GetUnitStatusFlagB(ArmyStatusTable& table, uint32_t handle) {
    const ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    return record != nullptr && record->flagB != 0;
}

// Ends every entry of the id by marking it. Checks by id stop seeing them at once, while the end
// hooks, labels and sums follow at the unit's next rebuild.
void EndStatusById(ArmyStatusTable& table, uint32_t handle, uint32_t statusId) {
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    if (record == nullptr) return;
    for (ARMY_BTL_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle != 0 && entry.statusId == statusId) entry.ended = 1;
    }
}

void EndStatusEntryByHandle(ArmyStatusTable& table, uint32_t handle, uint32_t entryHandle) {
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    ARMY_BTL_STATUS_ENTRY* entry = record != nullptr ? FindStatusEntry(*record, entryHandle) : nullptr;
    if (entry == nullptr) return;
    entry->ended = 1;
    entry->timer = kInvalidTimerHandle;
}

void PauseUnitStatusTimers(ArmyStatusTable& table, uint32_t handle, bool pause) {
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(table, handle);
    // A repeated pause or resume is ignored, so the entries are not marked resumed a second time.
    if (record == nullptr || (record->paused != 0) == pause) return;
    for (ARMY_BTL_STATUS_ENTRY& entry : record->entries) {
        if (entry.handle == 0) continue;
        if (pause) {
            table.timers.Stop(entry.timer);
        } else if (table.timers.Start(entry.timer)) {
            // Marks only entries whose timer did start again; the rebuild then applies a
            // confusion's side once more but keeps the timer as it is.
            entry.resumed = 1;
        }
    }
    record->paused = pause ? 1 : 0;
}

void UpdateArmyStatuses(CArmyBattleData& data, float dt) {
    assert(data.ai.jobsRunning == 0 && "the army tables change only while no AI job runs");
    ArmyStatusTable& table = data.statuses;
    const bool running = data.run.skillTable != 0 && dt != 0.0f;
    // Without a skill table or with a zero frame nothing advances: timers, entries and sums keep
    // their state, and only the effects are paused and kept at their characters.
    if (!running) {
        for (ARMY_BTL_UNIT_STATUS& record : table.records)
            if (record.handle != 0) UpdateUnitStatusEffects(data, record, false);
        return;
    }
    // Timers run before the records, so an entry whose time ends in this frame is wound up and out
    // of the sums in this same pass.
    if (table.timersActive != 0) table.timers.UpdateTimers(dt);
    for (ARMY_BTL_UNIT_STATUS& record : table.records) {
        if (record.handle == 0) continue;
        // Cleared before the check below on purpose of order: a paused unit's entries stay, but
        // its sums, flags and kind mask read as empty until it resumes and is rebuilt.
        ClearStatusSums(record);
        if (record.paused != 0 || GetArmyUnit(data, record.owner) == nullptr) continue;
        RebuildUnitStatus(data, record);
        // Has to follow the rebuild, since it picks the loop effect from the kind mask filled
        // there.
        UpdateUnitStatusEffects(data, record, true);
    }
}

}  // namespace vesk
