// Starting a waiting battle command: whether it starts now, waits for a later frame or is
// dropped, how it cuts into the command its owner runs, what the owner's action controller is
// given, and the costs the start takes. A dropped record is deleted before StartCmd returns.
#include <array>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/loaded_table.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/system/seam.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/chara/action/chara_act_param.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {

namespace btl_cmd_start_detail {

using varo::operator""_h;

// The order within a pair matters: a row covers `next` started while `running` is still on, not
// the reverse.
struct CmdChainPair {
    uint32_t running;
    uint32_t next;
};

// The table is built on the first call and lives as long as the program, so the returned reference
// stays valid. The array size is part of the type and must grow with each new row.
const std::array<CmdChainPair, 5>& NormalAttackChainTable() {
    static const std::array<CmdChainPair, 5> table = {{{"sword_normal_01"_h, "wand_normal_01"_h},
                                                      {"sword_normal_02"_h, "wand_normal_01"_h},
                                                      {"sword_normal_03"_h, "wand_normal_01"_h},
                                                      {"sword_normal_04"_h, "wand_normal_01"_h},
                                                      {"avoid_step_front"_h, "wand_normal_01"_h}}};
    return table;
}

// Both ends count: categories 5 and 8 are special, 4 and 9 are not. StartCmd compares the answer
// for two commands to tell whether a chain stays within one family.
bool CmdIsSpecialGauge(const BTL_CMD_INFO& cmd) {
    return cmd.category >= 5 && cmd.category <= 8;
}

// A missing table, missing character data or a status slot of 0 all read as "does not have the
// status", so callers need no null checks of their own.
bool CmdOwnerHasStatus(const BtlCharaWork& owner, int32_t status) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(owner.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 &&
           statuses->HasStatus(data->addStatusSlot, status);
}

// An enemy's charged attack (hit attribute bits 0-1) charges by the difficulty's factor.
float CmdChargeTimeRate(const BtlCharaWork& owner, const BTL_CMD_INFO& cmd) {
    const uint32_t side = owner.sideFlags;
    // The whole value is compared, not masked, so a side value with additional bits set gets the
    // plain rate 1.0.
    if (side != kBtlSideBoss && side != kBtlSideMidRank && side != kBtlSideStandard) return 1.0f;
    const uint32_t flags = cmd.hitParam.attr != nullptr ? cmd.hitParam.attr->flags : 0u;
    // Either bit is enough: flags 2 gives 2 and goes on, flags 4 gives 0 and returns 1.0. A
    // command without an attribute record has flags 0 and also returns here.
    if ((flags & 3u) == 0) return 1.0f;
    const CGDDPlayData* play = GetPlayData();
    // Without play data the difficulty counts as 0 and the table's first rate is used. The test
    // below keeps the index within 0-2; a higher difficulty charges at 1.0.
    const uint8_t difficulty = play != nullptr ? play->m_Permanent.m_GameDifficulty : 0;
    return difficulty < 3 ? GetBattleGlobalParam().diffLV_ChargeTimeRate[difficulty] : 1.0f;
}

// The avoid definition of the command: when one exists and is not disabled the command leaves an
// avoid object in its phase (made by the command list's update).
void CmdReadAvoidDefinition(BTL_CMD_INFO& cmd) {
    const GDSBattleCmdExpansion* table = LoadedGameTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
    const AvoidAreaRecord* avoid = table != nullptr && cmd.cmdId != 0 ? table->FindAvoidArea(cmd.cmdId) : nullptr;
    // Leaving here keeps the avoid fields of the record as they were; nothing is cleared.
    if (avoid == nullptr || avoid->flag11) return;
    cmd.avoidEnable = 1;
    cmd.avoidSpawned = 0;
    cmd.avoidWait = 0.0f;
    cmd.avoidObj = 0;
    cmd.avoidSerial = 0;
    cmd.avoidPhase = avoid->value2;
    cmd.avoidDelay = avoid->value3;
    cmd.avoidShape = avoid->value4;
    cmd.avoidRadius = avoid->values5to7[0];
    cmd.avoidHeight = avoid->values5to7[1];
    cmd.avoidYaw = avoid->values5to7[2];
    cmd.avoidOffsetX = avoid->values8to10[0];
    cmd.avoidOffsetY = avoid->values8to10[1];
    cmd.avoidOffsetZ = avoid->values8to10[2];
    cmd.avoidSideA = avoid->flag12 ? 1 : 0;
    cmd.avoidFollow = avoid->flag13 ? 1 : 0;
    cmd.avoidLife = avoid->value14;
    cmd.avoidSideB = avoid->flag15 ? 1 : 0;
}

}  // namespace btl_cmd_start_detail

// The skill-slot side of a start, apart from the cut-in rules: a costed start from palette slot
// 0-3 restarts that skill's cool-down, and a command started on a charged skill uses one of its
// charges (the recharge timer starting when it was idle).
namespace btl_cmd_slot_start_detail {

// Takes the cool-down and the charge independently: a start that is not costed can still use a
// charge. A negative menuSlot means no slot and must be rejected before the cast to unsigned,
// which would turn it into a huge index.
void StartCmdSkillSlots(const BtlCharaWork& owner, const BTL_CMD_INFO& cmd, bool costed) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    if (table == nullptr || cmd.menuSlot < 0 || cmd.menuSlot >= static_cast<int32_t>(kBtlSkillSlotCount)) return;
    const uint32_t slot = static_cast<uint32_t>(cmd.menuSlot);
    if (costed) table->StartSkillCooldown(owner.dataHandle, slot);
    if (cmd.useSkillCharge != 0) table->UseDodivCharge(owner.dataHandle, slot);
}

}  // namespace btl_cmd_slot_start_detail

// The count is clamped so that the loop stays inside allowedNext. An empty list allows nothing.
// combo.present is not looked at here; StartCmd tests it first.
bool CmdComboAllows(const BTL_CMD_COMBO& combo, uint32_t cmdId) {
    const uint32_t count = combo.allowedCount < BTL_CMD_COMBO::kAllowedMax ? combo.allowedCount : BTL_CMD_COMBO::kAllowedMax;
    for (uint32_t i = 0; i < count; ++i) {
        if (combo.allowedNext[i] == cmdId) return true;
    }
    return false;
}

using namespace btl_cmd_start_detail;

// Only a listed pair returns false: sword_normal_02 followed by wand_normal_01 is inside the
// chain, while wand_normal_01 followed by sword_normal_02 is outside.
bool IsOutsideNormalChain(uint32_t runningCmdId, uint32_t newCmdId) {
    for (const CmdChainPair& pair : NormalAttackChainTable()) {
        if (pair.running == runningCmdId && pair.next == newCmdId) return false;
    }
    return true;
}

// A false result has two meanings: a plain return leaves the record waiting for another try, while
// drop() has deleted it. A caller must therefore look the handle up again before touching cmd
// after false.
bool BtlCmdInfoList::StartCmd(BTL_CMD_INFO& cmd) {
    BtlCharaWork* owner = m_manager->GetChara(cmd.owner);
    BTL_CMD_INFO* run = nullptr;
    bool allowed = false;
    // cmd refers to the record deleted here, so each use must return at once.
    const auto drop = [&] {
        DeleteCmd(cmd.handle);
        return false;
    };
    // A command without an owner skips all the checks, the controller request and the costs, and
    // goes straight to the effect lookup at the end.
    if (owner != nullptr) {
        if (owner->dead != 0 || owner->dying != 0 || IsBtlCharaIncapacitated(*owner)) return false;
        // Points equal to the cost are enough: 2 points pay for a cost of 2, 1 point gets the
        // command dropped.
        if (cmd.noCost == 0 && GetBtlCharaMp(*owner) < CalcCmdMpCost(cmd.hitParam, owner)) return drop();
        varo::CObject* model = GetBtlCmdOwnerModel(*owner);
        if (model == nullptr) return false;
        run = FindBtlCmdInfo(owner->lastCmd);
        // This must come before the waiting test: a waiting command that found itself as the last
        // one would block itself on every try.
        if (run == &cmd) run = nullptr;
        if (run != nullptr && run->state == kBtlCmdWaiting) return false;
        if (cmd.dodivStart != 0 && !m_manager->IsAvoidCounterActive(*owner)) return drop();
        // From here a non-null run is a running command nobody has asked to end. One already
        // ending is treated as no command at all, so the cut-in rules are skipped.
        if (run != nullptr && (run->state != kBtlCmdRunning || run->endRequested != 0)) run = nullptr;

        BTL_CMD_COMBO& combo = owner->combo;
        if (run != nullptr) {
            if (run->standalone != 0) return drop();
            if (run->subRecord != nullptr) {
                if (cmd.subRecord != nullptr) return drop();
                if (cmd.noCost != 0) {
                    if (run->phase == 1 && combo.acceptPhase1 == 0) return false;
                    // Besides ending the running command, this makes the combo-step test below
                    // pass, since that test wants endRequested to be 0.
                    run->endRequested = 1;
                    run->keepEffect = 1;
                }
            }
            allowed = combo.present != 0 && run->comboStep != 0 && CmdComboAllows(combo, cmd.cmdId);
            // While a combo step runs, a command not on its list is sorted by two fields. With
            // comboStep 0 it waits if chained and is dropped if not; with a comboStep it goes on
            // to the next rules if chained and is dropped if not. A guard cancel bypasses this.
            if (run->comboStep != 0 && !allowed && run->endRequested == 0 && cmd.guardCancel == 0) {
                if (cmd.comboStep == 0) {
                    if (cmd.chain != 0) return false;
                    return drop();
                }
                if (cmd.chain == 0) return drop();
            }
            if (cmd.isCutIn == 0 && !allowed) return drop();
            if (cmd.chain != 0 && cmd.noCost == 0) {
                if (combo.present == 0 || FindCharaAction(model) == nullptr) return drop();
                // The points check above has already passed, so with 0 points this catches a
                // special command whose cost came out as 0, chained onto another special one.
                if ((owner->sideFlags & kBtlSidePartyAiMask) != 0 && run->cmdClass == 1 && combo.freeChain == 0 &&
                    CmdIsSpecialGauge(cmd) == CmdIsSpecialGauge(*run) && !CmdOwnerHasStatus(*owner, 31) &&
                    CmdIsSpecialGauge(cmd) && GetBtlCharaMp(*owner) == 0)
                    return drop();
                // A command neither allowed nor reserved passes only as a guard or front step
                // whose cancel is open; otherwise it keeps waiting, as the window may open later.
                if (!allowed && combo.reservedNext != cmd.cmdId) {
                    const bool guard = cmd.cmdId == "normal_guard"_h && combo.guardCancel != 0;
                    const bool avoid = cmd.cmdId == "avoid_step_front"_h && combo.avoidCancel != 0;
                    if (!guard && !avoid) return false;
                }
            }
            if (cmd.cmdId == run->cmdId && cmd.noCost != 0 && run->noCost != 0 && cmd.cmdClass == 1) return drop();
            // Cleared before the start below, which may put the new command's handle in the same
            // field.
            if (owner->chargeCmd == run->handle) owner->chargeCmd = 0;
            run->endRequested = 1;
        }

        // The start.
        owner->lastCmd = cmd.handle;
        // No refusal follows from here on, so the owner's state may be changed.
        if (cmd.subRecord != nullptr) owner->chargeCmd = cmd.handle;
        BTL_CMD_START_PARAM param;
        param.owner = cmd.owner;
        param.targetId = cmd.targets[0].handle;
        param.targetSub = cmd.targets[0].sub;
        param.targetKind = cmd.targets[0].kind;
        param.targetFlag = cmd.targets[0].flag;
        // For kind 1 the battle handle is replaced by the model's search handle; when the target
        // or its model is not found, the battle handle stays.
        if (cmd.targets[0].kind == 1) {
            const BtlCharaWork* target = m_manager->GetChara(cmd.targets[0].handle);
            if (const varo::CObject* targetModel = target != nullptr ? GetBtlCmdOwnerModel(*target) : nullptr) {
                param.targetId = targetModel->GetSearchHandle();
            }
        }
        param.cmdId = cmd.cmdId;
        param.handle = cmd.handle;
        param.inputAngle = cmd.inputAngle;
        param.inputKind = cmd.inputKind;
        param.cutIn = cmd.isCutIn != 0 || allowed ? 1 : 0;
        if (run != nullptr && run->objects[0] != 0) {
            const BTL_CMD_OBJ* first = GetCmdObj(*m_manager, run->objects[0]);
            param.runFirstObjEnding = first != nullptr && first->ending != 0 ? 1 : 0;
        }
        combo.cmd = cmd.handle;
        // Three costed class 1 commands of one family chained in a row count 0, 1, 2. A free one
        // in between keeps the count; a start that breaks any of these conditions sets it back to
        // 0.
        if (run != nullptr && cmd.chain != 0 && CmdIsSpecialGauge(cmd) == CmdIsSpecialGauge(*run) && run->cmdClass == 1 &&
            combo.freeChain == 0) {
            if (cmd.noCost == 0) ++combo.chainCount;
        } else {
            combo.chainCount = 0;
        }
        param.chainCount = combo.chainCount;
        if (owner->sideFlags == kBtlSideBoss || owner->sideFlags == kBtlSideMidRank) {
            combo.bossValues[0] = combo.chainCount;
            combo.bossValues[1] = cmd.cmdId;
        }
        param.outsideNormalChain = run != nullptr && IsOutsideNormalChain(run->cmdId, cmd.cmdId) ? 1 : 0;
        param.chargeTimeRate = CmdChargeTimeRate(*owner, cmd);
        m_lastStart = param;
        if (CCharaCtrlAction* controller = FindCharaCtrlAction(model)) {
            CtrlActCommandRequest request;
            request.commandId = param.cmdId;
            request.commandValue = param.handle;
            request.targetKey = param.targetId;
            request.targetValue = param.targetSub;
            request.targetOption = param.targetFlag;
            cmd.startResult = controller->RequestCommand(request);
        }
        if (MapObject* object = GetBtlCharaMapObject(*owner)) {
            if (CCharaActParam* actParam = FindMapObjectActParam(*object)) actParam->m_battleCmdHandle = cmd.handle;
        }

        // Costs and follow-ups.
        const bool costed = IsCmdCostApplied(&cmd) && cmd.hitParam.attr != nullptr && cmd.funyaSquad == 0;
        if (costed) {
            CBtlCharaDataTable* table = GetBtlCharaDataTable();
            if (BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(owner->dataHandle) : nullptr) {
                const float mp = data->curMp - static_cast<float>(CalcCmdMpCost(cmd.hitParam, owner));
                // The points never go below 0, even when the cost is larger than what is left.
                data->curMp = mp > 0.0f ? mp : 0.0f;
            }
        }
        btl_cmd_slot_start_detail::StartCmdSkillSlots(*owner, cmd, costed);
        if (cmd.dodivStart != 0) {
            m_manager->GetTimers().SetRemaining(owner->avoidCounterTimer, 5.0f);
            owner->avoidCounter = 1;
        }
        CmdReadAvoidDefinition(cmd);
        if ((owner->sideFlags & kBtlSidePartyAiMask) != 0) {
            // Cleared on every start of such an owner, so the flag describes the latest command
            // only.
            owner->chargeFlag = 0;
            if (cmd.subRecord != nullptr && cmd.cmdClass == 2) {
                owner->chargeFlag = 1;
                cmd.postAttackEvent = 1;
            }
        }
    }
    // An ownerless squad command never reached the read above and gets its avoid definition here.
    if (cmd.funyaSquad != 0) CmdReadAvoidDefinition(cmd);
    cmd.effectDefine = FindCmdEffectData(cmd.cmdId);
    // A character's command with effects of its own bursts the character's element points.
    if (owner != nullptr && cmd.effectDefine != nullptr) {
        if (const IFunyaCmdBursts* bursts = Seam<IFunyaCmdBursts>::Get()) bursts->OnCmdStarted(*owner, cmd.cmdId);
    }
    return true;
}

}  // namespace vesk
