// The battle AI records, their manager and the think cycle: set-up by difficulty and phases,
// phase changes, the decision of a frame (reservation, reaction, move or action choice), the
// queue of actions and the execution step that issues commands and hands moves to the move unit.
#include "game/battle/ai/btl_ai_records.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/ai/btl_ai_conditions.h"
#include "game/battle/ai/btl_ai_config_list.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/hits/btl_reaction.h"
#include "game/battle/btl_trigger.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/maps/map_config.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
namespace btl_ai_records_detail {
using varo::operator""_h;

// One hook for the whole program. While it is null, QueryCharaValue hands back the value it was
// given.
BtlCharaQueryFn g_aiCharaQuery = nullptr;
constexpr uint16_t kAiVariantChannel = 3;

// Clamped to 0-2 because the result indexes thinkSetIds: a stored 5 reads as 2, and without play
// data it is 0.
uint8_t AiCurrentDifficulty() {
    const CGDDPlayData* play = GetPlayData();
    const uint8_t difficulty = play != nullptr ? play->m_Permanent.m_GameDifficulty : 0;
    return difficulty > 2 ? 2 : difficulty;
}

// Null until the table is loaded, so callers need one test for both a missing and an unloaded
// table.
const GDSBattleAI* AiCommonTable() {
    GameDataRoot* root = GetGameDataRoot();
    const GDSBattleAI* table = root != nullptr ? root->GetTable<GDSBattleAI>(GameDataSlot::BattleAI) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const GDSBattleAI* AiOwnTable(uint64_t configHandle) {
    const BtlAiConfigList* list = configHandle != 0 ? GetBtlAiConfigList() : nullptr;
    const VS_BTL_AI_DATA* entry = list != nullptr ? list->Get(configHandle) : nullptr;
    return entry != nullptr && entry->table != nullptr && entry->table->IsLoaded() ? entry->table : nullptr;
}

// The character's own table wins over the common one here. FindActionRecord asks in the opposite
// order, so an id present in both tables can resolve differently for phases and for actions.
const BattleAiPhase* AiFindPhase(uint64_t configHandle, uint32_t id) {
    if (id == 0) return nullptr;
    const GDSBattleAI* own = AiOwnTable(configHandle);
    const BattleAiPhase* found = own != nullptr ? own->FindAiPhase(id) : nullptr;
    if (found != nullptr) return found;
    const GDSBattleAI* common = AiCommonTable();
    return common != nullptr ? common->FindAiPhase(id) : nullptr;
}

// Runs condition code with a cleared stack on the AI's function set.
bool AiRunCondition(const ConditionBuffer* code) {
    // A null buffer, a buffer of another kind and a run that fails all count as false, so
    // UpdatePhase simply goes on to its next entry.
    if (code == nullptr || code->kind != 0) return false;
    ConditionStack stack;
    ResetConditionStack(stack);
    if (!RunConditionBuffer(stack, code, &GetBtlAiConditionFuncSet())) return false;
    return ConditionStackTopToBool(stack);
}

MapObject* AiObjectOf(const BtlCharaWork* chara) { return GetBtlCharaMapObject(chara); }

BTL_CMD_INFO* AiCmdOf(uint32_t handle) {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr && handle != 0 ? battle->GetCmdInfo(handle) : nullptr;
}

// The empty manager callers reach while no battle manager runs.
BtlAiManager& AiEmptyManager() {
    // Built at first use and told apart by its address: Init refuses to allocate for it, so Get
    // and GetRecord find nothing in it and callers need no null test on the manager.
    static BtlAiManager empty;
    return empty;
}

}  // namespace btl_ai_records_detail
using namespace btl_ai_records_detail;


// ---- The think unit's action pipeline -----------------------------------------------------------

const BattleAiCmdSet* BtlAiThink::FindActionRecord(uint32_t id) const {
    if (id == 0) return nullptr;
    // Executed steps read the common table first.
    const GDSBattleAI* common = AiCommonTable();
    const BattleAiCmdSet* found = common != nullptr ? common->FindAiCmdSet(id) : nullptr;
    if (found != nullptr) return found;
    const GDSBattleAI* own = AiOwnTable(configHandle);
    return own != nullptr ? own->FindAiCmdSet(id) : nullptr;
}

// Think uses this to force a reservation through while the character is busy. Only the first step
// counts: an action that opens with a move, or names an unknown record, does not interrupt even if
// a later command could.
bool BtlAiThink::FirstStepInterrupts(const BtlAiAction& action) const {
    BtlAiCmdFacts facts;
    if (action.id == 0) return false;
    if (action.kind == 1) return GetBtlAiManager().LookUpCmd(action.id, &facts) && (facts.infoFlags & kBtlAiCmdInterrupt) != 0;
    const BattleAiCmdSet* record = FindActionRecord(action.id);
    if (record == nullptr || record->cmdIds == nullptr || record->cmdIdCount == 0) return false;
    const BattleAiCmdId& first = record->cmdIds[0];
    return first.kind == 1 && GetBtlAiManager().LookUpCmd(first.id, &facts) && (facts.infoFlags & kBtlAiCmdInterrupt) != 0;
}

// Tells Think whether the decision has to go through RequestAttackToken. An attack is a command of
// category 1, or a move step whose definition has value2 1 or 6; one such step among several is
// enough.
bool BtlAiThink::IsAttackDecision(const BtlAiAction& decision) const {
    BtlAiCmdFacts facts;
    if (decision.kind == 1) return GetBtlAiManager().LookUpCmd(decision.id, &facts) && facts.category == 1;
    // As the rule stands it reads the steps of the action being replaced when that is a BattleAI
    // action of the character's own table, and the decision's only otherwise.
    const BattleAiCmdSet* record = nullptr;
    const GDSBattleAI* own = AiOwnTable(configHandle);
    if (current.id != 0 && current.kind == 0 && own != nullptr) record = own->FindAiCmdSet(current.id);
    if (record == nullptr) {
        const GDSBattleAI* common = AiCommonTable();
        record = common != nullptr ? common->FindAiCmdSet(decision.id) : nullptr;
    }
    if (record == nullptr || record->cmdIds == nullptr) return false;
    for (uint32_t i = 0; i < record->cmdIdCount; ++i) {
        const BattleAiCmdId& step = record->cmdIds[i];
        if (step.kind == 1 && GetBtlAiManager().LookUpCmd(step.id, &facts) && facts.category == 1) return true;
        if (step.kind == 2) {
            const GDSBattleAI* common = AiCommonTable();
            const BattleAiMoveDef* def = common != nullptr ? common->FindAiMoveDef(step.id) : nullptr;
            if (def == nullptr && own != nullptr) def = own->FindAiMoveDef(step.id);
            if (def != nullptr && (def->value2 == 1 || def->value2 == 6)) return true;
        }
    }
    return false;
}

// False without an action, past its last step or when its record is gone; the two outputs are then
// left as they were.
bool BtlAiThink::GetStep(uint32_t* id, uint32_t* kind) const {
    if (current.id == 0) return false;
    if (current.kind == 1) {
        if (stepCounter >= 1) return false;  // a single command is its own only step
        *id = current.id;
        *kind = 1;
        return true;
    }
    const BattleAiCmdSet* record = FindActionRecord(current.id);
    if (record == nullptr || record->cmdIds == nullptr || stepCounter >= record->cmdIdCount) return false;
    *id = record->cmdIds[stepCounter].id;
    *kind = record->cmdIds[stepCounter].kind;
    return true;
}

void BtlAiThink::AdvanceStep() {
    // A command restarts only a per-slot timer; a BattleAI action every timer of its id.
    ResetSlotTimer(current.kind == 0 ? current.id : 0, current.slotIndex);
    // After the last step the counter equals the step count, which is what GetStep and
    // IsCurrentDone compare against. The action itself stays in `current` until a later decision
    // is queued or it is cleared.
    ++stepCounter;
}

bool BtlAiThink::IsCurrentDone() const {
    if (current.id == 0) return true;
    if (current.kind == 1) return stepCounter >= 1;
    const BattleAiCmdSet* record = FindActionRecord(current.id);
    // A record that cannot be found counts as done, so the think cycle moves on to a new decision
    // instead of waiting on it.
    return record == nullptr || stepCounter >= record->cmdIdCount;
}

// Does nothing while an action is current. QueueAction empties `current` before it fills `next`,
// so the take-over happens at the start of the following ExecuteStep.
void BtlAiThink::TakeNext() {
    if (current.id != 0 || next.id == 0) return;
    current = next;
    stepCounter = 0;
    next = BtlAiAction{};
    if (current.keepRates == 0) ApplyRateChangesOf(current);
}

// Takes a decision in: with A current and B decided, A becomes `previous`, `current` is emptied
// and B waits in `next` for TakeNext. An empty decision still retires A, but leaves `next`, the
// step counter and the reservation alone.
void BtlAiThink::QueueAction(const BtlAiAction& decision) {
    if (current.id != 0) {
        previous = current;
        current = BtlAiAction{};
    }
    if (decision.id == 0) return;
    next = decision;
    stepCounter = 0;
    // Cleared whichever source the decision came from, so a queued reaction also drops a
    // reservation that was waiting.
    reserved = BtlAiAction{};
}

// Unforced, an action that has not yet passed a step is kept, and with checkKeep so is one whose
// record sets flag2. Think calls it that way when a move routine fails.
void BtlAiThink::ClearCurrent(bool checkKeep, bool forced) {
    if (!forced) {
        if (current.id == 0 || stepCounter == 0) return;
        if (checkKeep && current.kind == 0) {
            const BattleAiCmdSet* record = FindActionRecord(current.id);
            if (record != nullptr && record->flag2 != 0) return;  // keep on failure
        }
    }
    current = BtlAiAction{};
    stepCounter = 0;
}

// Looks at the reservation and, on request, the current action. One waiting in `next` is not
// counted.
bool BtlAiThink::HasActionOfKind(uint32_t kind, bool includeCurrent) const {
    if (reserved.id != 0 && reserved.kind == kind) return true;
    return includeCurrent && current.id != 0 && current.kind == kind;
}

// The current action stays, so with the counter back at 0 it starts over from its first step.
void BtlAiThink::ClearStepAndHold() {
    stepCounter = 0;
    guardHold = holdEndedA = holdEndedB = 0;
    chainArmed = chainReached = 0;
    chainStepIndex = 0;
}

// Called before AdvanceStep, so stepCounter still names the step just issued and stepCounter + 1
// the one to follow. With sub-commands 10, 11, 12 and a next step of 11, chainStepIndex becomes 1,
// and Think lets the next step go once the running command's comboStep is at least 1.
void BtlAiThink::ArmChain(const BtlAiCmdFacts& issued) {
    if (issued.subCmdCount == 0 || current.kind != 0) return;
    const BattleAiCmdSet* record = FindActionRecord(current.id);
    if (record == nullptr || record->cmdIds == nullptr || stepCounter + 1 >= record->cmdIdCount) return;
    const uint32_t nextId = record->cmdIds[stepCounter + 1].id;
    // Stays 0 when the next step is not among the sub-commands; the chain is armed all the same.
    chainStepIndex = 0;
    for (uint32_t i = 0; i < issued.subCmdCount; ++i) {
        if (issued.subCmds[i] == nextId) {
            chainStepIndex = static_cast<uint16_t>(i);
            break;
        }
    }
    chainArmed = 1;
}

// ---- The record -----------------------------------------------------------------------------------

void BtlAiChara::Clear() {
    // The key has to go back before the record is rebuilt below, since the rebuild forgets it and
    // the settings would stay acquired.
    if (aiConfigKey != 0) {
        if (BtlAiConfigList* list = GetBtlAiConfigList()) list->Release(aiConfigKey);
    }
    move.ReleasePath();  // the navigation request slot goes back too
    // Destroyed and built again in place, so the slot keeps its address in the manager's array
    // while its fields return to their initial values.
    this->~BtlAiChara();
    new (this) BtlAiChara();
}

// Goes further than ResetThink, which leaves the reserved and the waiting action in place. The
// loaded think set and the phase list stay.
void BtlAiChara::ResetState() {
    ResetThink();
    think.reserved = BtlAiAction{};
    think.next = BtlAiAction{};
    engaged = 0;
    forced = 0;
    phase = 0;
    moveValue = 0.0f;
    lastAttacker = 0;
    hitCount = 0;
}

void NoteAiHitBy(BtlAiChara& record, uint32_t attacker) {
    // Counts hits in a row from the same attacker: on a fresh record hits from 7, 7 and 9 give 1,
    // 2 and 1. The count must be made before lastAttacker is overwritten.
    record.hitCount = record.lastAttacker == attacker ? record.hitCount + 1 : 1;
    record.lastAttacker = attacker;
}

BtlCharaWork* BtlAiChara::GetBattleChara() const {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
}

const GDSBattleAI* BtlAiChara::GetConfig() const { return AiOwnTable(configHandle); }

uint32_t BtlAiChara::GetCharaParamId() const {
    const BtlCharaWork* chara = GetBattleChara();
    return chara != nullptr ? chara->charaId : 0;
}

// Steps down from the current difficulty to the first id that is set: ids {5, 0, 0} at difficulty
// 2 go 2, 1, 0 and give 5. The difficulty used is kept so that Think can notice a change.
void BtlAiChara::SelectThinkSet() {
    difficultyUsed = AiCurrentDifficulty();
    int32_t d = difficultyUsed;
    uint32_t id = thinkSetIds[d];
    while (id == 0 && d > 0) id = thinkSetIds[--d];
    const BattleAiPhase* phases = AiFindPhase(configHandle, id);
    if (phases != nullptr && phases->sets != nullptr && phases->setCount > 0) {
        phaseList = phases;
        // The id found may name a phase set or a think set. With a phase set, its first entry's
        // value2 is the think set to load; otherwise the id is used directly.
        id = phases->sets[0].value2;
    } else {
        phaseList = nullptr;
    }
    phase = 0;
    timeInPhase = 0.0f;
    lastCommand = 0;
    // The whole think unit is replaced, and its current, waiting and reserved actions go with it.
    // Init has to hand it the handles again.
    think = BtlAiThink{};
    think.Init(handle, objectHandle, charaHandle, configHandle, id);
    currentThinkSet = id;
}

// Needs `handle` set already, as Create does, because the think and move units are given it here.
void BtlAiChara::Setup(const BtlAiCreateRequest& request) {
    objectHandle = request.objectHandle;
    charaHandle = request.charaHandle;
    const CHARA_PARAM_INFO* param = request.paramId != 0 ? GetCharaParam(request.paramId) : nullptr;
    // One battle AI id per parameter record: every difficulty steps down to it, and it names the
    // character's move-definition set as well as its think set (or phase set).
    uint32_t battleAiId = 0;
    // The enemy block is preferred when both are there. With neither, the id stays 0 and the move
    // unit loads no slots.
    if (param != nullptr) {
        if (param->enemyParams != nullptr) {
            battleAiId = static_cast<uint32_t>(param->enemyParams->battleAiId);
        } else if (param->battleParams != nullptr) {
            battleAiId = static_cast<uint32_t>(param->battleParams->extValues[1]);
        }
        thinkSetIds[0] = battleAiId;
    }
    // Must come before SelectThinkSet, which looks for the phase set in the character's own table
    // through this handle.
    if (const BtlAiConfigList* list = GetBtlAiConfigList()) configHandle = list->HandleOf(request.paramId);
    SelectThinkSet();
    move = BtlAiMove{};
    move.Setup(handle, charaHandle, configHandle, battleAiId);
    // The enemy record lists the guard level after its two AI indices (value 6); others never
    // guard or step back.
    guardLevel = param != nullptr && param->enemyParams != nullptr ? static_cast<uint32_t>(param->enemyParams->value6) : 0;
    // The home circle: the enemy generator's slot, or its group's home area.
    homeCentre[0] = homeCentre[1] = homeCentre[2] = 0.0f;
    homeRadius = 0.0f;
    EnemyGenerateManager* generator = request.generateId != 0 ? GetEnemyGenerateManager() : nullptr;
    if (const GENERATE_CHARA_INFO* slot = generator != nullptr ? generator->FindChara(request.generateId) : nullptr) {
        const GENERATE_GROUP_INFO* group = generator->FindEncounter(slot->groupId);
        if (group != nullptr) {
            const AreaShape& home = group->areaA;
            homeCentre[0] = home.x;
            homeCentre[1] = home.y;
            homeCentre[2] = home.z;
            // A box becomes a circle of radius sqrt(a*a + b*b), so 3 and 4 give 5; another kind
            // uses its `a` as the radius.
            homeRadius = home.kind == AreaShape::kBox ? std::sqrt(home.a * home.a + home.b * home.b) : home.a;
        } else {
            // Without a group the slot's own position is the centre, and the radius stays 0, which
            // the move unit reads as no limit.
            for (int i = 0; i < 3; ++i) homeCentre[i] = slot->position[i];
        }
    }
    // The move unit works on its own copies. They are written after the unit was rebuilt above,
    // which would have wiped them.
    move.homeCentre = varo::TVector3(homeCentre[0], homeCentre[1], homeCentre[2]);
    move.homeRadius = homeRadius;
    move.noHomeLimit = 0;
}

// The first reservation holds its place: a second one is refused with false unless it is forced,
// in which case it replaces the first.
bool BtlAiChara::ReserveAction(const BtlAiActionRequest& request) {
    if (think.reserved.id != 0 && request.forced == 0) return false;
    think.reserved = request.action;
    // Lets Think queue the reservation even when the current action still has steps left.
    think.reserved.interrupt = 1;
    return true;
}

// Drops the current action and the move under way. The reserved and the waiting action survive, so
// a reservation made earlier can still run afterwards.
void BtlAiChara::ResetThink() {
    move.running = 0;
    move.EndMove();
    if (think.guardHold != 0) think.EndGuardHold();
    think.current = BtlAiAction{};
    think.stepCounter = 0;
    BtlCharaWork* chara = GetBattleChara();
    if (chara != nullptr && chara->heldCmd != 0) {
        // A held command waits for an approach that has just been ended, so it is asked to end as
        // well. The handle is cleared at the bottom because Think allows no new start while
        // heldCmd is set.
        if (BTL_CMD_INFO* cmd = AiCmdOf(chara->heldCmd)) cmd->endRequested = 1;  // cancelled
        move.approachRequest = 0;
        move.attackDistance = -1.0f;
        move.running = 0;
        // A forced pending move outlives the reset.
        if (move.pending.forced == 0) move.pending = BtlAiMoveEntry{};
        move.EndMove();
        chara->heldCmd = 0;
    }
}

// Ends the move and any guard hold or chain but keeps the current action, which begins again at
// its first step; ResetThink would drop it.
void BtlAiChara::StopMove() {
    think.ClearStepAndHold();
    think.attackKept = 0;
    move.running = 0;
    move.EndMove();
    move.moveTimer = move.timerStart = -1.0f;
}

// Looks for the entry whose phase number is 0, wherever it stands in the list. A record without a
// phase list, or without such an entry, is left unchanged.
void BtlAiChara::RestartPhase() {
    if (phaseList == nullptr || phaseList->sets == nullptr) return;
    for (uint32_t i = 0; i < phaseList->setCount; ++i) {
        const BattleAiPhaseSet& entry = phaseList->sets[i];
        if (entry.value1 != 0) continue;
        phase = 0;
        timeInPhase = 0.0f;
        nextThinkSet = entry.value2;
        // currentThinkSet follows only when Think next queues a decision; until then nextThinkSet
        // names the set that was loaded.
        thinkSetChangePending = 1;
        think.LoadThinkSet(entry.value2, true, 0);
        return;
    }
}

void BtlAiChara::ReloadThinkSet() { think.LoadThinkSet(currentThinkSet, false, 0); }

// Called once a decision has been queued; does nothing when no change is pending.
void BtlAiChara::ApplyThinkSetChange() {
    if (thinkSetChangePending == 0) return;
    currentThinkSet = nextThinkSet;
    nextThinkSet = 0;
    thinkSetChangePending = 0;
}

// Makes at most one phase change per call. The time in the phase is counted even for a record
// without phases.
void BtlAiChara::UpdatePhase(float dt) {
    timeInPhase += dt;
    if (phaseList == nullptr || phaseList->sets == nullptr) return;
    // After a change the two phases differ until ExecuteStep has carried out a command step in the
    // new phase. So a phase is not left again before the character acted in it, unless
    // forcePhaseCheck is set.
    const bool settled = previousPhase == phase || forcePhaseCheck != 0;
    if (!settled) return;
    for (uint32_t i = 0; i < phaseList->setCount; ++i) {
        const BattleAiPhaseSet& entry = phaseList->sets[i];
        // Several entries can share a phase number; they are tried in list order and the first
        // condition that holds decides.
        if (entry.value1 != phase || entry.condition == nullptr) continue;
        // The condition code finds its character through this shared context, so it has to be set
        // before the run or it would refer to whichever record was set last.
        SetBtlAiConditionContext(&handle, &charaHandle, static_cast<int32_t>(lastStepId), phase, nullptr);
        if (!AiRunCondition(entry.condition)) continue;
        const uint8_t nextPhase = entry.value3;
        // A next phase number not below the entry count changes nothing and ends the search for
        // this frame.
        if (nextPhase >= phaseList->setCount) return;
        for (uint32_t j = 0; j < phaseList->setCount; ++j) {
            const BattleAiPhaseSet& target = phaseList->sets[j];
            if (target.value1 != nextPhase) continue;
            previousPhase = phase;
            phase = nextPhase;
            timeInPhase = 0.0f;
            nextThinkSet = target.value2;
            thinkSetChangePending = 1;
            think.LoadThinkSet(target.value2, true, 0);
            forcePhaseCheck = 0;
            return;
        }
        // The condition held but no entry carries the next phase: the phase stays, and later
        // entries are not tried.
        return;
    }
}

// List 1 is the one Think and ExecuteStep choose moves from; for it the last step and the kept
// attack are reported as 0. Without a battle character the health and gauge fields keep their
// defaults.
void BtlAiChara::FillThinkContext(BtlAiThinkContext& context, uint8_t list, uint8_t group) const {
    context = BtlAiThinkContext{};
    context.charaHandle = charaHandle;
    context.objectHandle = objectHandle;
    context.aiHandle = handle;
    context.configHandle = configHandle;
    if (const BtlCharaWork* chara = GetBattleChara()) {
        // The rate is turned into percent: 0.5 becomes 50.
        context.hpPercent = GetBtlCharaHpRate(*chara) * 100.0f;
        context.gauge = chara->aiGauge;
    }
    context.lastStepId = list == 1 ? 0 : lastStepId;
    context.list = list;
    context.phase = phase;
    context.attackKept = list == 1 ? 0 : think.attackKept;
    context.group = group;
}

void BtlAiChara::Think(float dt, const BtlAiThinkFlags& flags) {
    // 1-2. Activation and difficulty.
    const bool justActivated = active == 0 && flags.aiActive != 0;
    active = flags.aiActive;
    serious = flags.serious;
    // A new difficulty is picked up only while the AI is inactive, because SelectThinkSet throws
    // the whole think unit away and would lose an action under way.
    if (flags.aiActive == 0 && AiCurrentDifficulty() != difficultyUsed) SelectThinkSet();
    // 3. Phases and a pending group switch.
    if (flags.aiActive != 0) {
        UpdatePhase(dt);
        // A group switch waits until the action of the slot that asked for it has run out of steps
        // and the character is not waiting.
        if (think.switchPending != 0 && think.current.slotIndex == think.switchSlot && think.IsCurrentDone() &&
            waiting == 0) {
            think.ReloadGroup(currentThinkSet);
        }
    }
    // 4-5. Timers.
    avoidTimer = avoidTimer - dt > 0.0f ? avoidTimer - dt : 0.0f;
    BtlCharaWork* chara = GetBattleChara();
    if (chara != nullptr && chara->aiReactionRecast > 0.0f) {
        chara->aiReactionRecast = chara->aiReactionRecast - dt > 0.0f ? chara->aiReactionRecast - dt : 0.0f;
    }
    BTL_CMD_INFO* running = chara != nullptr ? AiCmdOf(chara->lastCmd) : nullptr;
    // The running command's combo has come as far as the armed step. chainReached then lets the
    // next step go out although the character could not otherwise act.
    if (think.chainArmed != 0 && running != nullptr) {
        BtlAiCmdFacts facts;
        if (GetBtlAiManager().LookUpCmd(running->cmdId, &facts) && facts.subCmdCount > 0 &&
            running->comboStep >= think.chainStepIndex) {
            think.chainArmed = 0;
            think.chainReached = 1;
        }
    }
    think.UpdateGuardHold(dt);
    // The delay runs down only while a reservation exists, and it holds back mayStart below until
    // it is used up.
    if (think.reserved.id != 0 && think.reserved.delay > 0.0f) think.reserved.delay -= dt;
    think.UpdateTimers(dt, justActivated);
    // 6-7. Can act and force.
    const BtlAiAction reserved = think.reserved;
    // Without a callback the character cannot act, so only a chain, a reaction or a forced
    // reservation can get a step through.
    bool canActNow = canAct != nullptr && canAct(charaHandle);
    bool force = reserved.id != 0 && (think.FirstStepInterrupts(reserved) || reserved.force != 0);
    // 8-10. May start.
    if (canActNow) think.chainArmed = 0;
    // During a guard hold the usual test is set aside: the character may act once either end flag
    // of the hold is set.
    if (think.guardHold != 0) canActNow = think.holdEndedA != 0 || think.holdEndedB != 0;
    bool mayStart = (think.chainReached != 0 || canActNow) && !(reserved.id != 0 && reserved.delay > 0.0f);
    // 11. Busy.
    bool busy = running != nullptr && running->state != 0 && running->state != 3;
    // The last command this record issued is still in state 1, the state that step 21 gives a
    // released command, so no other may start yet.
    if (const BTL_CMD_INFO* last = AiCmdOf(lastCommand)) {
        if (last->state == 1) mayStart = false;
    }
    // 12-13. A chain that ended early; a deferred command holds everything.
    if (think.chainArmed != 0 && !busy) ResetThink();
    if (chara != nullptr && chara->heldCmd != 0) busy = mayStart = false;
    // 14. Reactions.
    BtlAiAction decision;
    // A reaction fills `decision` and goes ahead of a reservation. It is asked for even while the
    // character is busy.
    bool reacted = flags.aiActive != 0 && DecideReaction(&decision);
    // 15-19.
    const bool moveForced = move.IsCurrentForced();
    // A forced move shuts out the whole decision block, reactions included; the move itself is
    // still stepped further down.
    if (!moveForced && (mayStart || reacted || force)) {
        if (!reacted) decision = reserved;
        bool decided = decision.id != 0;
        // Taken before the choices, so the move choice and the action choice both judge the same
        // state of the current action.
        const bool noFurtherStep = think.IsCurrentDone();
        if (flags.movesSuspended == 0 && active != 0 && noFurtherStep && decision.id == 0 &&
            (think.guardHold == 0 || think.holdEndedB != 0) && !busy && waiting == 0 && move.current.id == 0) {
            // Set before the choice, so the move unit is stepped this frame even when no slot
            // qualifies.
            move.running = 1;
            BtlAiAction chosen;
            if (ChooseAction(&chosen, move.previous.id, 1, 0)) {
                // The move is only stored as pending here. `decision` stays empty, so an action
                // can still be chosen in the same frame.
                move.SetPending(chosen.id, false,
                                BtlAiMoveTarget{chosen.targetHandle, chosen.targetPart, chosen.targetKind, chosen.param},
                                chosen.slotIndex);
                decided = true;
            }
        }
        if (flags.actionsSuspended == 0 && active != 0 && flags.choiceAllowed != 0 && waiting == 0 && noFurtherStep &&
            decision.id == 0) {
            BtlAiAction chosen;
            if (ChooseAction(&chosen, think.current.id, 0, 0)) {
                // While a change waits, the loaded slots already belong to the next think set, so
                // the group is entered or left by that id.
                const uint32_t thinkSet = thinkSetChangePending != 0 ? nextThinkSet : currentThinkSet;
                // The id ai_cmd_dummy stands for a group of slots: it is entered and the choice
                // made again inside. If nothing fits there, the decision of this frame stays
                // empty.
                if (chosen.kind == 0 && chosen.id == "ai_cmd_dummy"_h && think.EnterGroup(chosen.slotIndex, thinkSet)) {
                    if (!ChooseAction(&chosen, think.current.id, 0, 0)) chosen = BtlAiAction{};
                }
                // Tested on the result of the step above, so a group whose choice is ai_cmd_return
                // is left again in the same frame and the choice made once more outside it.
                if (chosen.id != 0 && chosen.kind == 0 && chosen.id == "ai_cmd_return"_h && think.ReturnGroup(thinkSet)) {
                    if (!ChooseAction(&chosen, think.current.id, 0, 0)) chosen = BtlAiAction{};
                }
                if (chosen.id != 0) {
                    think.NoteGroupSwitch(chosen.slotIndex);
                    decision = chosen;
                    decided = true;
                }
            }
        }
        // 16. Queue.
        if (think.IsCurrentDone() || decision.interrupt != 0) {
            // Stays false in one case: an attack decision for which RequestAttackToken answers
            // true. Then nothing is queued, a reservation stays where it is, and a pending think
            // set change waits too.
            bool queued = false;
            if (waiting != 0) {
                think.QueueAction(decision);
                queued = true;
            } else if (decision.id != 0 && think.IsAttackDecision(decision)) {
                const uint32_t target = think.current.targetKind == kBtlAiTargetChara ? think.current.targetHandle : 0;
                if (!GetBtlAiManager().RequestAttackToken(*this, target)) {
                    think.QueueAction(decision);
                    queued = true;
                }
            } else {
                // Also reached with an empty decision, which moves a finished action to
                // `previous`.
                think.QueueAction(decision);
                queued = true;
            }
            if (queued) ApplyThinkSetChange();
        }
        // 17. Guard hold and the reaction bookkeeping.
        if (decided || flags.choiceAllowed == 0) {
            // When the guard end answers true the frame stops here, and neither a step nor the
            // move runs.
            if (think.guardHold != 0) {
                if (think.CheckGuardEnd()) return;
            }
            if (chara != nullptr) {
                // The reaction fields are released once a decision was made, or at once while
                // choices are not allowed.
                chara->aiReactionActionId = 0;
                chara->aiReactionBlocks = 0;
            }
        }
        // 18-19.
        think.attackKept = 0;
        // A waiting character keeps its move unit running, and Step is told so.
        if (waiting != 0) move.running = 1;
        // The answer is 1 when a command step was dealt with or held back, and the move is then
        // not stepped. After a 2 the requested move is stepped in this same frame.
        const int32_t executed = ExecuteStep(busy, force);
        // A reached chain is good for one execution; left set, it would let later steps out too
        // early.
        think.chainReached = 0;
        if (executed == 1) return;
    }
    // 20. The move step.
    if (move.running != 0 && active != 0) {
        // A failed routine drops the current action, unless it has not passed a step yet or its
        // record asks to be kept.
        if (!move.Step(dt, waiting != 0)) think.ClearCurrent(true, false);
    }
    // 21. The approach ends: the deferred command starts. One the command list dropped meanwhile
    // has left no handle, and its approach's state is cleared all the same, or its attack
    // distance would stop later moves short.
    if (move.approachRequest != 0 && move.running == 0 && chara != nullptr) {
        if (BTL_CMD_INFO* cmd = chara->heldCmd != 0 ? AiCmdOf(chara->heldCmd) : nullptr) cmd->state = 1;
        move.approachRequest = 0;
        move.attackDistance = -1.0f;
        move.running = 0;
        // The approach's own pending move goes, while a forced one still gets its turn.
        if (move.pending.forced == 0) move.pending = BtlAiMoveEntry{};
        move.EndMove();
        chara->heldCmd = 0;
    }
}

namespace btl_ai_records_detail {

// The variant the ordered-attack rule draws by the squared horizontal distance: 0 keeps the
// command, else the alternate command's variant.
}  // namespace btl_ai_records_detail

// A weighted draw by squared distance. At d2 = 16 the near row 2, 0, 4, 1, 1 sums to 8; a draw of
// 3 passes the running sums 2, 2 and stops at 6, so entry 2 gives variant 8 and `keep` is false.
uint8_t DrawOrderedAttackVariant(float d2, bool* keep) {
    static constexpr int32_t kFar[5] = {1, 0, 0, 1, 1};
    static constexpr int32_t kMid[5] = {2, 0, 1, 1, 1};
    static constexpr int32_t kNear[5] = {2, 0, 4, 1, 1};
    static constexpr uint8_t kVariants[5] = {0, 4, 8, 1, 2};
    // The limits are squared: 49 is a distance of 7. Exactly 49 still uses the middle row, and
    // exactly 20 the near one.
    const int32_t* w = d2 > 49.0f ? kFar : d2 > 20.0f ? kMid : kNear;
    int32_t sum = 0;
    for (int i = 0; i < 5; ++i) sum += w[i];
    const int32_t r = static_cast<int32_t>(varo::NextInt(kAiVariantChannel, static_cast<uint32_t>(sum)));
    int32_t acc = 0;
    for (int i = 0; i < 5; ++i) {
        acc += w[i];
        // An entry of weight 0 does not raise the running sum, so it cannot be the one that passes
        // the draw.
        if (acc > r) {
            *keep = i == 0;
            return kVariants[i];
        }
    }
    *keep = true;
    return 0;
}

namespace btl_ai_records_detail {

// The point-move entry of the current step, when the current action's record names a set: base
// kind 0, or a destination the movement code cannot compute, issues nothing (false).
bool AiFillPointMove(BtlAiChara& self, BtlAiCmdRequestBlock& block) {
    const BtlAiAction& current = self.think.current;
    // A single command has no record that could name a set. True with the block untouched means
    // that the command goes out as it is.
    if (current.kind != 0) return true;
    const GDSBattleAI* tables[2] = {AiCommonTable(), AiOwnTable(self.configHandle)};
    for (const GDSBattleAI* table : tables) {
        const BattleAiCmdSet* record = table != nullptr ? table->FindAiCmdSet(current.id) : nullptr;
        // The first table that knows the action decides, the common one before the character's
        // own; the other is not asked after that.
        if (record == nullptr) continue;
        if (record->pointMoveIndex < 0) return true;
        const BattleAiPointMove* set = table->m_pointMoves.At(record->pointMoveIndex);
        if (set == nullptr || set->sets == nullptr) return true;
        for (uint32_t i = 0; i < set->setCount; ++i) {
            const BattleAiPointMoveSet& entry = set->sets[i];
            // An entry belongs to the step whose index it carries in value1. A step without an
            // entry goes out with no destination.
            if (entry.value1 != self.think.stepCounter) continue;
            if (entry.value2 == 0) return false;
            return self.FillPointMoveGoal(entry, block);
        }
        return true;
    }
    return true;
}

}  // namespace btl_ai_records_detail

// Runs at most one step of the current action. It answers 0 when there was nothing to do or the
// action was dropped, 1 for a command step dealt with or held back, and 2 for a move step. Think
// uses the answer to decide whether the move unit runs this frame.
int32_t BtlAiChara::ExecuteStep(bool busy, bool force) {
    // 1-2. The step.
    think.TakeNext();
    uint32_t stepId = 0;
    uint32_t stepKind = 0;
    if (!think.GetStep(&stepId, &stepKind) || stepId == 0) return 0;
    BtlCharaWork* chara = GetBattleChara();
    if (stepId == "attack_order_dummy"_h) {
        // The placeholder step becomes the attack ordered for this character. Without an order the
        // step stays as it is and is looked at again at the next execution.
        stepId = chara != nullptr ? chara->aiOrderedAttackCmd : 0;
        stepKind = 1;
        if (stepId == 0) return 0;
    }
    BtlAiManager& manager = GetBtlAiManager();
    BtlAiCmdFacts facts;
    // On a failed lookup the facts are freshly reset, so the tests below read defaults and not an
    // earlier command's values.
    const bool isCmd = manager.LookUpCmd(stepId, &facts);
    // 3.
    if (!force) force = isCmd && (facts.infoFlags & kBtlAiCmdInterrupt) != 0;
    // 4. A move step.
    if (stepKind == 2) {
        // The counter has not moved yet, so the same step is tried again later.
        if (busy && !force) return 1;
        // The step counts as done once its move is asked for; the action does not wait for the
        // move to finish.
        think.AdvanceStep();
        uint32_t moveId = stepId;
        if (moveId == "move_ai_look"_h) {
            BtlAiAction chosen;
            // Picks a move from the move slots as Think does. If nothing fits, or the pick is a
            // command, the id is 0, and RequestMove then stops the move unit.
            moveId = ChooseAction(&chosen, move.previous.id, 1, 0) && chosen.kind != 1 ? chosen.id : 0;
        }
        const BtlAiAction& c = think.current;
        move.RequestMove(moveId, BtlAiMoveTarget{c.targetHandle, c.targetPart, c.targetKind, c.param});
        return 2;
    }
    // 5. A command step.
    const BtlAiAction current = think.current;
    CBattleManager* battle = GetBattleManager();
    const MapObject* self = AiObjectOf(chara);
    const BtlCharaWork* targetChara =
        battle != nullptr && current.targetKind == kBtlAiTargetChara ? battle->GetChara(current.targetHandle) : nullptr;
    const MapObject* target = AiObjectOf(targetChara);
    const bool partySide = chara != nullptr && (chara->sideFlags & kBtlSideParty) != 0;
    // a. The reach test of a party member's first attacking step.
    if (partySide && think.chainArmed == 0 && think.chainReached == 0 && self != nullptr && target != nullptr) {
        // Takes the category of the first command in the action that has one from 1 to 4,
        // whichever step is now due; a single command is its own list of one.
        uint8_t category = 0;
        uint32_t id = 0;
        uint32_t kind = 0;
        const BattleAiCmdSet* record = current.kind == 0 ? think.FindActionRecord(current.id) : nullptr;
        const uint32_t count = current.kind == 1 ? 1 : (record != nullptr && record->cmdIds != nullptr ? record->cmdIdCount : 0);
        for (uint32_t i = 0; i < count && category == 0; ++i) {
            id = current.kind == 1 ? current.id : record->cmdIds[i].id;
            kind = current.kind == 1 ? 1 : record->cmdIds[i].kind;
            BtlAiCmdFacts f;
            if (kind == 1 && manager.LookUpCmd(id, &f) && f.category >= 1 && f.category <= 4) category = f.category;
        }
        bool reached = true;
        // Categories 2 and 4 need a clear line to the target. A boss is exempt and counts as
        // reached.
        if ((category == 2 || category == 4) && targetChara != nullptr && (targetChara->sideFlags & kBtlSideBoss) == 0) {
            // A clear line from centre to centre.
            const float ownHalf = self->charaSize.valid != 0 ? self->charaSize.height * 0.5f : 0.5f;
            const float targetHalf = target->charaSize.valid != 0 ? target->charaSize.height * 0.5f : 0.5f;
            const varo::TVector3 from(self->position.x, self->position.y + ownHalf, self->position.z);
            const varo::TVector3 to(target->position.x, target->position.y + targetHalf, target->position.z);
            const varo::TVector3 d(to.x - from.x, to.y - from.y, to.z - from.z);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // With both centres on the same point there is no direction to probe, and the target
            // counts as reached.
            if (length > 0.0f) {
                reached = !CastBehaviorRay(from, varo::TVector3(d.x / length, d.y / length, d.z / length), length);
            }
        } else if (category == 1 || category == 3) {
            // Categories 1 and 3 need the target close: less than 4.0 apart in height, and
            // horizontally within its radius plus 4.0. A target of radius 1 is reached at 5.0 but
            // not at 5.5.
            const float dy = std::fabs(target->position.y - self->position.y);
            const float dx = target->position.x - self->position.x;
            const float dz = target->position.z - self->position.z;
            const float radius = target->charaSize.valid != 0 ? target->charaSize.radius : 0.0f;
            reached = dy < 4.0f && std::sqrt(dx * dx + dz * dz) <= radius + 4.0f;
        }
        if (!reached) {
            // The action is given up as a whole, so the next decision can choose another instead
            // of trying one that cannot reach.
            ResetThink();
            return 0;
        }
    }
    // c. The ordered-attack variant rule.
    uint8_t variant = 0;
    uint32_t cmdId = stepId;
    // The draw applies only when the step is the command the character marks for variants and both
    // objects exist.
    if (chara != nullptr && chara->aiVariantCmd != 0 && stepId == chara->aiVariantCmd && self != nullptr && target != nullptr) {
        const float dx = target->position.x - self->position.x;
        const float dz = target->position.z - self->position.z;
        bool keep = true;
        variant = DrawOrderedAttackVariant(dx * dx + dz * dz, &keep);
        if (keep) {
            // FillThinkContext passes this on to the action choice; Think clears it before the
            // next execution.
            think.attackKept = 1;
        } else {
            cmdId = chara->aiAlternateCmd;
        }
    }
    // d. Replacement: the command the character's battle action makes of the step command (its
    // override row) goes out instead, once; the action then asks no more. Without one a busy
    // character issues nothing this frame, though the approach below is still asked for, and
    // tries the same step again in the next.
    bool approach = false;
    bool holdIssue = false;
    bool approachAsked = false;
    if (think.chainReached == 0 && current.noReplacement == 0) {
        // The override is asked for cmdId, which may already be the alternate command from the
        // draw above.
        const uint32_t replacement = chara != nullptr ? ResolveCmdOverride(*chara, self, cmdId) : 0;
        if (replacement != 0) {
            cmdId = replacement;
            // Written to the action itself, not to the local copy, so later steps of the same
            // action skip the replacement and the approach as well. The request block reads it
            // from there too.
            think.current.noReplacement = 1;
        } else {
            holdIssue = busy && !force;
            approachAsked = true;
        }
    }
    // e. Approach, only when the step asked for a replacement and found none.
    if (approachAsked) {
        if (self != nullptr && target != nullptr) {
            const float dx = target->position.x - self->position.x;
            const float dy = target->position.y - self->position.y;
            const float dz = target->position.z - self->position.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            // 12.25 is 3.5 squared. A party member's ordered attack from farther away goes out as
            // variant 4 instead of walking up first.
            if (partySide && chara != nullptr && stepId == chara->aiOrderedAttackCmd && d2 > 12.25f) {
                variant = 4;
            } else if (isCmd && facts.attackDistance != -1.0f && d2 > facts.attackDistance * facts.attackDistance) {
                // A distance of -1 means no limit. With an attack distance of 3 and a target 4
                // away, 16 exceeds 9: the approach is requested and the command below is issued
                // held.
                approach = true;
                move.RequestApproach(facts.approachMoveId != 0 ? facts.approachMoveId : "move_attack_distance_run_near"_h,
                                     facts.attackDistance,
                                     BtlAiMoveTarget{current.targetHandle, current.targetPart, current.targetKind, current.param});
            }
        }
    }
    // Stands after the approach on purpose, so a busy character already has its move requested.
    // The step counter is unchanged and the step comes up again.
    if (holdIssue) return 1;
    // f. Issue.
    uint32_t issued = 0;
    if (issueCmd != nullptr) {
        BtlAiCmdRequestBlock block;
        block.charaHandle = charaHandle;
        block.cmdId = cmdId;
        block.targetHandle = current.targetHandle;
        block.targetPart = current.targetPart;
        block.targetKind = current.targetKind;
        block.targetFlag = current.targetFlag;
        static_assert(sizeof(float) == sizeof(uint32_t));
        // The bits are copied without conversion, so a float stored in the word keeps its value.
        std::memcpy(&block.param, &current.param, sizeof(float));
        block.variant = variant;
        block.chainReached = think.chainReached;
        block.noReplacement = think.current.noReplacement;
        block.approach = approach ? 1 : 0;
        // A refused point move leaves `issued` at 0, the same as a command that was turned down.
        if (AiFillPointMove(*this, block)) issued = issueCmd(&block);
    }
    // g.
    if (issued != 0) {
        if (partySide) {
            // Has to run before AdvanceStep below, as ArmChain looks at the step after the current
            // counter.
            think.ArmChain(facts);
            if ((facts.infoFlags & kBtlAiCmdGuard) != 0) think.EnterGuardHold();
        }
        lastCommand = issued;
    } else if (isCmd && facts.hasSubRecords != 0) {
        // A command with sub-records that did not go out ends the whole action. Any other failed
        // command is passed over: its step still counts as done below.
        ResetThink();
        return 0;
    }
    // h.
    lastStepId = stepId;
    // Marks the phase as acted in, which lets UpdatePhase test its conditions again.
    previousPhase = phase;
    think.AdvanceStep();
    // A command that goes out directly ends the walking. With an approach the move has to go on,
    // since its end is what starts the held command.
    if (!approach) {
        move.running = 0;
        if (move.pending.forced == 0) move.pending = BtlAiMoveEntry{};
        move.EndMove();
    }
    if (current.keepRates == 0) move.attackFlag = 0;
    return 1;
}

// ---- The manager --------------------------------------------------------------------------------

BtlAiManager::~BtlAiManager() { Clear(); }

// Can be called again at no cost: existing records are kept.
bool BtlAiManager::Init() {
    if (m_records != nullptr) return true;
    if (this == &AiEmptyManager()) return false;  // the stand-in without a battle keeps no records
    void* memory = varo::AllocateZeroedFromAllocator(sizeof(BtlAiChara) * kRecordCount, kAreaId, {alignof(BtlAiChara), 0});
    if (memory == nullptr) return false;
    m_records = static_cast<BtlAiChara*>(memory);
    // Zeroed memory is not enough, since some fields start at other values, such as -1 for the
    // move timer, so each record is constructed.
    for (uint32_t i = 0; i < kRecordCount; ++i) new (&m_records[i]) BtlAiChara();
    return true;
}

void BtlAiManager::Clear() {
    if (m_records == nullptr) return;
    for (uint32_t i = 0; i < kRecordCount; ++i) {
        // Clear gives back the settings and the path request but leaves a freshly built record,
        // which the next line then destroys before the memory goes.
        m_records[i].Clear();
        m_records[i].~BtlAiChara();
    }
    varo::FreeToAllocator(m_records, kAreaId);
    m_records = nullptr;
}

bool BtlAiManager::LookUpCmd(uint32_t cmdId, BtlAiCmdFacts* out) const {
    // Made afresh in place: the choice looks a command up for every slot it scans.
    ::new (static_cast<void*>(out)) BtlAiCmdFacts();
    // `out` has been reset by now, so it holds defaults when the id is 0, no lookup is installed
    // or the command is unknown.
    return cmdId != 0 && m_cmdLookup != nullptr && m_cmdLookup(cmdId, out);
}

// Takes the first free slot; 0 means that the memory or a free slot was lacking.
uint32_t BtlAiManager::Create(const BtlAiCreateRequest& request) {
    if (m_records == nullptr && !Init()) return 0;
    for (uint32_t slot = 0; slot < kRecordCount; ++slot) {
        BtlAiChara& record = m_records[slot];
        if (record.handle != 0) continue;
        record.Clear();
        // Serial 0 is skipped, because slot 0 with serial 0 would give the handle 0, which means
        // no record.
        if (++m_serial == 0) m_serial = 1;
        // Slot in the low 16 bits, serial above: slot 3 with serial 2 gives 0x00020003. It is set
        // before Setup, which passes it to the units.
        record.handle = slot | (uint32_t{m_serial} << 16);
        record.Setup(request);
        // Has to follow Setup, which loads the move slots this looks at.
        SetUsesTokens(record.handle, record.move.HasWaitMoves());
        record.canAct = m_canAct;
        record.issueCmd = m_issueCmd;
        return record.handle;
    }
    return 0;
}

// The whole handle is compared, not just the slot, so an old handle stops working when its slot is
// given out again: 0x00020003 does not match 0x00090003.
BtlAiChara* BtlAiManager::Get(uint32_t aiHandle) {
    const uint32_t slot = aiHandle & 0xFFFFu;
    if (aiHandle == 0 || m_records == nullptr || slot >= kRecordCount || m_records[slot].handle != aiHandle) return nullptr;
    return &m_records[slot];
}

void BtlAiManager::Delete(uint32_t aiHandle) {
    if (BtlAiChara* record = Get(aiHandle)) record->Clear();
}

// Searches by battle character, not by AI handle, going through the slots in turn; Get goes
// straight to the slot.
BtlAiChara* BtlAiManager::GetRecord(uint32_t charaHandle) {
    if (charaHandle == 0 || m_records == nullptr) return nullptr;
    for (uint32_t slot = 0; slot < kRecordCount; ++slot) {
        if (m_records[slot].handle != 0 && m_records[slot].charaHandle == charaHandle) return &m_records[slot];
    }
    return nullptr;
}

void BtlAiManager::ReleaseRecord(uint32_t charaHandle) {
    if (BtlAiChara* record = GetRecord(charaHandle)) record->Clear();
}

bool BtlAiManager::Think(const BtlAiThinkBlock& block) {
    BtlAiChara* record = Get(block.aiHandle);
    if (record == nullptr) return false;
    // The two suspend flags are the manager's own and apply to every record; the rest comes from
    // the caller's block.
    record->Think(block.dt,
                  BtlAiThinkFlags{block.aiActive, block.choiceAllowed, m_movesSuspended, m_actionsSuspended, block.serious});
    return true;
}

bool BtlAiManager::ReserveAction(uint32_t aiHandle, const BtlAiActionRequest& request) {
    BtlAiChara* record = Get(aiHandle);
    return record != nullptr && record->ReserveAction(request);
}

// Makes a manager method that calls the record's method of the same name, answering false when the
// handle names no record.
#define VESK_AI_WRAP(NAME)                       \
    bool BtlAiManager::NAME(uint32_t aiHandle) { \
        BtlAiChara* record = Get(aiHandle);      \
        if (record == nullptr) return false;     \
        record->NAME();                          \
        return true;                             \
    }
VESK_AI_WRAP(ResetThink)
VESK_AI_WRAP(StopMove)
VESK_AI_WRAP(ReloadThinkSet)
VESK_AI_WRAP(RestartPhase)
#undef VESK_AI_WRAP

bool BtlAiManager::HasActionOfKind(uint32_t aiHandle, uint32_t kind, bool includeCurrent) {
    BtlAiChara* record = Get(aiHandle);
    return record != nullptr && record->HasActionOfKind(kind, includeCurrent);
}

BtlAiManager& GetBtlAiManager() {
    CBattleManager* battle = GetBattleManager();
    return battle != nullptr ? battle->m_aiTable : AiEmptyManager();
}

// Fills the facts from the command table. It leaves `out` alone when the command is not found, and
// the flags and target class when it has no info, so the caller must pass reset facts, as
// LookUpCmd does.
bool LookUpBtlAiCmdInTable(uint32_t cmdId, BtlAiCmdFacts* out) {
    GameDataRoot* root = GetGameDataRoot();
    const GDSBattleCmd* table = root != nullptr ? root->GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd) : nullptr;
    const BtlCmdRecord* record = table != nullptr && table->IsLoaded() ? table->FindBattleCmdRecord(cmdId) : nullptr;
    if (record == nullptr) return false;
    out->found = 1;
    out->type = record->cmdType;
    out->category = record->category;
    out->attackDistance = record->attackDistance;
    out->approachMoveId = static_cast<uint32_t>(record->approachMoveId);
    // The command info carries the info flags and the target class (a guard's aimed at the
    // opponents). A command without info keeps the opponents' class and no flags.
    if (const BtlCmdBaseRecord* info = table->GetBase(*record)) {
        out->infoFlags = info->flags;
        out->targetClass = GetCmdInfoTargetClass(*info);
    }
    // The sub-commands are the command ids of the charge run its sub key names, in order; a run
    // longer than the facts hold keeps its first ones.
    out->hasSubRecords = 0;
    out->subCmdCount = 0;
    if (const BtlChargeRecord* sub = FindCmdSubRecord(*record)) {
        out->hasSubRecords = 1;
        const BtlChargeInfo* first = nullptr;
        const uint32_t count = GetBtlChargeRun(*table, *sub, &first);
        // The loop and the stored count stop at the same limit, so subCmdCount never points past
        // the array.
        for (uint32_t i = 0; i < count && i < BtlAiCmdFacts::kSubCmdMax; ++i) {
            out->subCmds[i] = static_cast<uint32_t>(first[i].value1);
        }
        out->subCmdCount = static_cast<uint8_t>(count < BtlAiCmdFacts::kSubCmdMax ? count : BtlAiCmdFacts::kSubCmdMax);
    }
    return true;
}

// ---- The battle manager's side ------------------------------------------------------------------

void SetupEnemyAi(uint32_t battleHandle, const CHARA_PARAM_INFO& param) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(battleHandle) : nullptr;
    BtlAiManager& manager = GetBtlAiManager();
    BtlAiChara* record = manager.GetRecord(battleHandle);
    // A character that already has a record keeps it with its state; only the parameter word at
    // the end is renewed.
    if (record == nullptr) {
        // Its own settings first, so the record's set-up finds them.
        uint32_t key = 0;
        if (BtlAiConfigList* list = GetBtlAiConfigList()) key = list->Acquire(&param);
        const uint32_t handle = manager.Create(BtlAiCreateRequest{chara != nullptr ? chara->objectHandle : 0, battleHandle,
                                                                  param.paramId, chara != nullptr ? chara->generateId : 0});
        record = manager.Get(handle);
        if (record == nullptr) {
            // Without a record nobody would hold the key, so it goes back here. Otherwise it
            // passes to the record, whose Clear releases it.
            if (key != 0) {
                if (BtlAiConfigList* list = GetBtlAiConfigList()) list->Release(key);
            }
            return;
        }
        record->aiConfigKey = key;
        record->aiConfigTried = 1;
        // UpdateBtlAiPass finds the record through this handle and skips a character without a
        // valid one.
        if (chara != nullptr) chara->aiHandle = handle;
    }
    record->paramWord = param.charaBaseId;
}

// Returns the hook that was set, so a caller can put it back later.
BtlCharaQueryFn SetBtlCharaQuery(BtlCharaQueryFn query) {
    const BtlCharaQueryFn previous = g_aiCharaQuery;
    g_aiCharaQuery = query;
    return previous;
}

namespace {
// A record whose character no longer exists is treated as none.
BtlAiChara* AiLiveRecord(CBattleManager& battle, uint32_t handle) {
    return battle.GetChara(handle) != nullptr ? battle.m_aiTable.GetRecord(handle) : nullptr;
}
}  // namespace

bool CBattleManager::ResetCharaAiThink(uint32_t handle) {
    BtlAiChara* record = AiLiveRecord(*this, handle);
    if (record == nullptr) return false;
    // The old action is dropped first, then the think set of phase 0 is loaded.
    record->ResetThink();
    record->RestartPhase();
    return true;
}

bool CBattleManager::ReserveCharaAction(uint32_t handle, const BtlAiActionRequest& request) {
    BtlAiChara* record = AiLiveRecord(*this, handle);
    return record != nullptr && record->ReserveAction(request);
}

void CBattleManager::ResetActiveEnemyAi() {
    for (BtlCharaWork& chara : m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & kBtlSideEnemyMask) == 0 || chara.active == 0) continue;
        // inUse doubles as the character's battle handle; 0 marks a free entry, which the test
        // above has skipped.
        if (BtlAiChara* record = m_aiTable.GetRecord(chara.inUse)) record->ResetState();
    }
}

bool CBattleManager::IsAiActionRunning(uint32_t actionId) {
    if (actionId == 0) return false;
    for (const BtlCharaWork& chara : m_charas) {
        const BtlAiChara* record = chara.inUse != 0 ? m_aiTable.GetRecord(chara.inUse) : nullptr;
        if (record != nullptr && record->IsLastStep(actionId)) return true;
    }
    return false;
}

bool CBattleManager::ResetAiAndReserve(uint32_t handle) {
    BtlAiChara* record = AiLiveRecord(*this, handle);
    if (record == nullptr) return false;
    record->ResetThink();
    // The stored action goes in whatever is pending.
    BtlAiActionRequest again;
    again.action = record->stored;
    // Forced, so it also replaces a reservation that survived ResetThink.
    again.forced = 1;
    return record->ReserveAction(again);
}

uint32_t CBattleManager::QueryCharaValue(uint32_t handle, uint32_t value) {
    BtlCharaWork* chara = GetChara(handle);
    const BtlCharaQueryFn query = g_aiCharaQuery;
    // Without the character or an installed hook the value comes back unchanged.
    if (chara == nullptr || query == nullptr) return value;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* object =
        world != nullptr && chara->objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle) : nullptr;
    return query(*chara, object, value);
}

bool CBattleManager::CanCharaAct(uint32_t handle) {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(handle) : nullptr;
    if (chara == nullptr || IsBtlCharaIncapacitated(*chara) || chara->dead != 0 || chara->dying != 0) return false;
    if (GetBtlCharaMapObject(*chara) == nullptr) return false;
    const BTL_CMD_INFO* running = battle->GetCmdInfo(chara->lastCmd);
    // States 0 and 3 count as not running, the same rule as the busy test in Think.
    return running == nullptr || running->state == 0 || running->state == 3;
}

// Turns the think cycle's block into a command request. Returns the new command's handle, or 0
// when the request is refused, which ExecuteStep takes as not issued.
uint32_t CBattleManager::IssueAiCommand(const BtlAiCmdRequestBlock* block) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || block == nullptr || battle->GetChara(block->charaHandle) == nullptr) return 0;
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = block->charaHandle;
    request.cmdId = block->cmdId;
    request.target.kind = block->targetKind;
    request.target.handle = block->targetHandle;
    request.target.part = block->targetPart;
    request.target.option = static_cast<uint8_t>(block->targetFlag);
    // A command that waits for the approach move is made held; it is the character's held command
    // from now on (the list would name it only at its next update), so the think cycle holds its
    // decisions until the approach ends and starts it.
    request.startHeld = block->approach;
    // The battle trigger table's command rules see the request first: a rule that names another
    // command (PlayChangeCmd) has that one requested in its place.
    BTL_TRIGGER_EVENT event;
    event.kind = kBtlTriggerEventCommand;
    event.owner = block->charaHandle;
    // The rules see the command as the AI asked for it; a replacement changes the request alone.
    event.value = static_cast<int32_t>(block->cmdId);
    event.targetId = block->targetHandle;
    event.targetKind = block->targetKind;
    event.partId = block->targetPart;
    BTL_TRIGGER_ACTION actions;
    if (ExecBtlTriggerRules(battle, event, &actions) && actions.actionCmd != 0) request.cmdId = actions.actionCmd;
    uint32_t cmd = 0;
    if (!battle->CheckCmdRequest(&cmd, request)) return 0;
    // Only a command made for an approach is noted as held. Think then starts nothing new until
    // its step 21 releases the command, or ResetThink cancels it.
    if (cmd != 0 && block->approach != 0) battle->GetChara(block->charaHandle)->heldCmd = cmd;
    return cmd;
}

// One pass over the battle's characters, set between BeginPass and EndPass so that the manager can
// bracket its work per frame.
void UpdateBtlAiPass(CBattleManager& battle, float dt) {
    BtlAiManager& ai = battle.m_aiTable;
    ai.BeginPass();
    for (BtlCharaWork& chara : battle.m_charas) {
        // A character the super-mode camera holds does not think while the shot plays.
        if (chara.inUse == 0 || chara.aiOff != 0 || chara.cameraHold != 0) continue;
        BtlAiChara* record = ai.Get(chara.aiHandle);
        // The handle must lead to a record that still belongs to this character, otherwise the
        // character would drive another one's AI.
        if (record == nullptr || record->charaHandle != chara.inUse) continue;
        BtlAiThinkBlock block;
        block.aiHandle = chara.aiHandle;
        block.dt = dt;
        block.enemySide = (chara.sideFlags & kBtlSideEnemyMask) != 0 ? 1 : 0;
        // While the escape is switched off the characters neither fight nor hold their stance.
        const bool escapeOn = battle.escapeDisabled == 0;
        const MapObject* object = GetBtlCharaMapObject(chara);
        // The AI hold stops activity and choices alike, whereas an inactive character or a
        // disabled escape leaves choiceAllowed set.
        block.aiActive = chara.active != 0 && battle.aiHold == 0 && escapeOn ? 1 : 0;
        block.choiceAllowed = battle.aiHold == 0 ? 1 : 0;
        // Without an object, or in stance 0, the character is not serious.
        block.serious = object != nullptr && object->battle.stance != 0 && escapeOn ? 1 : 0;
        ai.Think(block);
    }
    ai.EndPass();
}

}  // namespace vesk
