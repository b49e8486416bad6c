// Temporary summons: the registry operations over the battle manager's summon queues (turrets in
// a queue of 3, dodiv turrets in two queues of 8, the repair kit in the single entry), the summon
// timer "SummonTemporaryTimer" whose end erases its summon, and the fixed summon routines that
// bring temporary allies, turrets and a repair kit into a running battle. A routine whose checks
// fail changes nothing; a full character table leaves no timer and no registry entry.
#pragma once

#include <cstdint>

#include "game/battle/battle_named_hooks.h"
#include "game/timer/timer_list.h"

namespace varo {
struct ParamValue;
}

namespace vesk {

class CBattleManager;
struct BtlCharaWork;
struct MapObject;
struct SummonInfoRecord;

inline constexpr float kTempSummonDefaultTime = 10.0f;

// Registry: the first empty entry of the queue takes {handle, timer}; a full queue ends its
// oldest entry's timer with the end callback, moves the rest down and puts the new one last.
void AddTurretSummon(CBattleManager& manager, uint32_t handle, const TimerHandle& timer);
void AddDodivTurret030(CBattleManager& manager, uint32_t handle, const TimerHandle& timer);
void AddDodivTurret040(CBattleManager& manager, uint32_t handle, const TimerHandle& timer);
// The handle leaves the queue holding it (later entries move down, the last becomes empty); the
// turret removal also clears the single entry when it holds the handle. Timers are left running.
void RemoveTurretSummon(CBattleManager& manager, uint32_t handle);
void RemoveDodivTurret030(CBattleManager& manager, uint32_t handle);
void RemoveDodivTurret040(CBattleManager& manager, uint32_t handle);

// A started summon timer of `duration` seconds for the summoned character with its erase
// command (0: "temporary_erase"); the invalid handle when the timer list is missing or full.
TimerHandle StartTempSummonTimer(CBattleManager& manager, uint32_t handle, float duration, uint32_t eraseCmd);
// The summon timer's end callback: args {battle handle, erase command id}. The character gets its
// erase command request; when the command table lacks the command or the command list refuses
// it, the character is deleted at once so that no summon outlives its timer.
int32_t EraseTemporarySummon(uint32_t* args, uintptr_t userData);

// A temporary summon's map object goes with it (the battle character deletion calls this).
void ReleaseTempSummonObject(BtlCharaWork& chara);

// A summon routine, as the summon data's hook table binds it.
using BtlTempSummonFn = SummonHookFn;
bool SummonGuestSpawn(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                      uint32_t, uint32_t);
bool SummonGuestFromParty(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                          uint32_t, uint32_t);
bool SummonCp00050Turret(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                         uint32_t, uint32_t);
bool SummonCp00050RepairKit(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                            uint32_t, uint32_t);
bool SummonDodiv030Turret(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                          uint32_t, uint32_t);
bool TurretSummonLv2Hook(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                             uint32_t, uint32_t);
// A boss calls a wave: the generate group values[0] (ce00200 first wave) or one of the values at
// random, a free one preferred (ce00200), joins the summoner's group and engages. False without
// the summoner's group, the called group, or (random pick) any free group.
bool SummonCe00200BossFirst(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                            uint32_t, uint32_t);
bool SummonCe00200Boss(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                       uint32_t, uint32_t);
// A monster of the summoner's generate group made from the record's spawn rules (values 2-7):
// cb00020 at distance values[2] and height values[1] ahead of the summoner (the second and third
// of a request 30 degrees to either side), activated at once, and the summoner's model switches
// its mesh group (1 when the record's kind word, value 11, is 1, else 2); cb00430 on a circle,
// spread evenly over the request's total. False without three values or a live summoner; true
// otherwise, also when the group or the generator gives no monster.
bool SummonCb00020(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t, uint32_t,
                   uint32_t);
bool SummonCb00430(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t, uint32_t,
                   uint32_t);
// The turret of the second dodiv queue: as the first dodiv turret, level byte 0.
bool TimedTurretSummonHook(const SummonInfoRecord*, BtlCharaWork*, MapObject*, const varo::ParamValue*, uint32_t,
                          uint32_t, uint32_t);
// Runs the summon record's routine with the record's own parameters as its values (integers,
// floats and name hashes); false when the record names no routine or the routine refuses.
bool RunSummonInfo(const SummonInfoRecord& record, BtlCharaWork* summoner, MapObject* object, uint32_t index,
                   uint32_t total);

}  // namespace vesk
