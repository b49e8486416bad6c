// The command-effect property, its class binding and the attach step of spawned objects. A
// bullet record's value that the property copies is its value 3.
#include "game/battle/commands/battle_cmd_eff_param.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/data/battle/cmd_eff_config.h"

namespace vesk {
using varo::operator""_h;

// The holder is stored as both owner and shooter id, while the copied hit block keeps the shooter
// id the request gave it. No command handle is set, unlike in AttachCmdEffParam.
bool SetCmdEffHitParam(varo::CObject* object, const CmdEffRequest& request) {
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    if (param == nullptr) return false;
    param->m_hitParam = request.hitParam;
    param->m_owner = request.holder;
    param->shooterId = request.holder;
    param->m_cmdId = request.cmdId;
    return true;
}

CBattleCmdEffParam* FindOrAddCmdEffParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The cast relies on this name hash being the one CompleteBattleCmdEffParamClass binds the
    // class under.
    return static_cast<CBattleCmdEffParam*>(object->FindProperty("CBattleCmdEffParam"_h, true));
}

// Sets just these two fields; the rest of `out` stays as the caller prepared it. The template is
// kept by pointer, so it must outlive the block.
void BuildBtlHitParam(uint32_t shooterId, const BtlCmdHitRecord* hitTemplate, BtlHitParam& out) {
    out.shooterId = shooterId;
    out.hit = hitTemplate;
}

// Takes the place of the 0 the member is declared with.
CBattleCmdEffParam::CBattleCmdEffParam() : m_hitPart("cmn_hit"_h) {}

// The record argument takes no part; the events are made from the property. Its m_owner must
// therefore be set before the call, and an owner that is gone is passed on as whatever GetChara
// answers.
uint32_t FireCmdHitEvent(const BtlCmdHitRecord*, varo::CObject* object, CBattleCmdEffParam& property) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return 0;
    return CreateEventHitCmdObjs(*manager, manager->GetChara(property.m_owner), object, property);
}

bool AttachCmdEffParam(const CmdEffSpawnContext& context, varo::CObject* object) {
    CBattleCmdEffParam* property = FindOrAddCmdEffParam(object);
    BTL_CMD_INFO* cmd = context.manager != nullptr ? context.manager->GetCmdInfo(context.cmdHandle) : nullptr;
    // The property has already been added at this point, even when the command turns out to be
    // unknown.
    if (property == nullptr || cmd == nullptr) return true;
    // The command's own block: its hit setting with the attacker values fixed at its start, so
    // that a spawned object strikes as hard as the command itself.
    property->m_hitParam = cmd->hitParam;
    // Replaces the shooter id that came with the command's block, so the hits carry the id of the
    // spawning effect.
    property->m_hitParam.shooterId = context.effectId;
    // Fallback for a command whose own block names no hit record; the line below does the same for
    // the command data.
    if (property->m_hitParam.hit == nullptr) property->m_hitParam.hit = cmd->hitTemplate;
    if (property->m_hitParam.cmd == nullptr) SetBtlHitParamCommand(property->m_hitParam, cmd->cmdId);
    property->shooterId = context.effectId;
    property->m_cmdId = cmd->cmdId;
    property->m_cmdHandle = cmd->handle;
    property->m_owner = cmd->owner;
    property->m_cmdDefine = context.define;
    property->record = context.record;
    // Copied by value, so later changes to the running command don't reach objects already
    // spawned.
    for (uint32_t i = 0; i < 3; ++i) property->cmdValues[i] = cmd->values[i];
    property->cmdByte = cmd->byteValue;
    const BtlCharaWork* caster = context.manager->GetChara(cmd->owner);
    // A caster that can't be found counts as not of the party's side, giving 0.
    property->m_hitMode = caster != nullptr && (caster->sideFlags & kBtlSidePartyMask) != 0 ? 1 : 0;
    if (context.record != nullptr) property->recordValue = context.record->value3;
    // Must come after the fields above, since the event reads the owner from the property.
    const uint32_t made = FireCmdHitEvent(cmd->hitTemplate, object, *property);
    if (made != 0) {
        cmd->hitObjectCount += made;
        // FireCmdHitEvent makes its objects in the published manager, so their handles are looked
        // up there and not in the context's manager.
        CBattleManager* objects = GetBattleManager();
        // The handle array holds 32 entries, which bounds the walk whatever number was reported.
        for (uint32_t i = 0; i < made && i < CBattleCmdEffParam::kEventObjCount; ++i) {
            BTL_CMD_OBJ* hit = objects != nullptr ? objects->m_cmdObjList.Get(property->m_eventObjs[i]) : nullptr;
            if (hit != nullptr) hit->cmdId = cmd->cmdId;
        }
    }
    return true;
}

bool CompleteBattleCmdEffParamClass() {
    return varo::CompleteAndBindClass<CBattleCmdEffParam>("CBattleCmdEffParam"_h);
}

namespace battle_cmd_eff_param_detail {
void CompleteAtStartup() {
    CompleteBattleCmdEffParamClass();
}
VARO_STARTUP_RECORD(kBattleCmdEffParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace battle_cmd_eff_param_detail

}  // namespace vesk
