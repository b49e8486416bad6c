// The motion events that switch a battle command's hit volumes on: "OnEventHit" keeps the owner's
// hit object of a slot alive (a character running a command) or pulses the effect's event object
// of the slot (a command effect object), and "OnEventCreateHitCmdObj" spawns a named hit volume
// for the command's character. Missing commands, characters or slots change nothing.
#include "engine/foundation/hash.h"
#include "engine/model/animation.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "game/battle/battle_cmd_eff_param.h"
#include "game/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hit_param.h"
#include "game/battle/hit_cmd_objs.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_mot_event_handlers.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_hit_detail {

constexpr uint32_t kCharaHitSlots = 4;
constexpr uint32_t kDefaultHitCollision = "cmd_hit"_h;

CBattleCmdEffParam* CmdEffParamOf(varo::CObject* owner) {
    if (owner == nullptr) return nullptr;
    return dynamic_cast<CBattleCmdEffParam*>(owner->FindProperty("CBattleCmdEffParam"_h, false));
}

// The command effect object's event object of slot m: switched on for the next battle update,
// spawned from the effect's own hit shapes when it has none yet.
bool SwitchEffectHit(CBattleManager& battle, varo::CObject* owner, CBattleCmdEffParam& param, uint32_t m) {
    if (m >= CBattleCmdEffParam::kEventObjCount) return false;
    BTL_CMD_OBJ* object = battle.m_cmdObjList.Get(param.m_eventObjs[m]);
    if (object == nullptr) {
        if (param.m_hitPart == 0) return true;
        object = SpawnHitCmdObj(battle, battle.GetChara(param.m_owner), param.m_hitParam, owner, param.m_hitPart, true, m);
        if (object == nullptr) return true;
        object->cmdId = param.m_cmdId;
        param.m_eventObjs[m] = object->handle;
    }
    object->pulse = 1;
    return true;
}

}  // namespace chara_mot_event_hit_detail

using namespace chara_mot_event_hit_detail;

bool OnMotEventHit(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (owner == nullptr || battle == nullptr) return false;
    const uint32_t m = static_cast<uint32_t>(call.Int(0, 0));
    if (FindCharaActParam(owner) != nullptr) {
        BTL_CMD_INFO* command = FindMotEventCommand(owner);
        if (command == nullptr || m >= kCharaHitSlots) return false;
        BtlCharaWork* chara = battle->GetChara(command->owner);
        if (chara == nullptr) return false;
        const bool made = battle->m_cmdObjList.Get(chara->cmdObjSlots[m]) == nullptr;
        // Kept alive on every frame the key is crossed, so the volume hits while the key lasts.
        if (!EnsureCharaHitCmdObj(*battle, command->owner, command->cmdId, kDefaultHitCollision, m)) return false;
        if (made && battle->m_cmdObjList.Get(chara->cmdObjSlots[m]) != nullptr) ++command->hitObjectCount;
        return true;
    }
    if (CBattleCmdEffParam* param = CmdEffParamOf(owner)) return SwitchEffectHit(*battle, owner, *param, m);
    return false;
}

bool OnMotEventCreateHitCmdObj(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    BTL_CMD_INFO* command = FindMotEventCommand(owner);
    if (battle == nullptr || command == nullptr) return false;
    uint32_t collision = kDefaultHitCollision;
    uint32_t cmdId = command->cmdId;
    uint32_t index = 0;
    float life = -1.0f;
    bool alwaysHit = false;
    // Name and value pairs; a name of none of the keywords is skipped with its value, and a
    // name without a value ends the list.
    for (uint32_t i = 0; i + 1 < call.paramCount; i += 2) {
        switch (call.Hash(i)) {
            case "COL_NAME"_h: collision = call.Hash(i + 1); break;
            case "CMD_ID"_h: cmdId = call.Hash(i + 1); break;
            case "OBJ_IDX"_h: index = call.Hash(i + 1); break;
            case "LIFE_TIME"_h: life = call.Float(i + 1); break;
            case "ALWAYS_HIT"_h: alwaysHit = call.Int(i + 1) != 0; break;
            default: break;
        }
    }
    BtlCharaWork* chara = battle->GetChara(command->owner);
    if (chara == nullptr) return false;
    BtlHitParam block;
    BuildBtlHitParam(command->owner, command->hitTemplate, block);
    SetBtlHitParamCommand(block, cmdId);
    BTL_CMD_OBJ* object = SpawnHitCmdObj(*battle, chara, block, owner, collision, false, index);
    if (object == nullptr) return true;  // nothing could be spawned: nothing changes
    object->cmdId = cmdId;
    object->cmdHandle = command->handle;
    object->life = life;
    object->noRehit = alwaysHit ? 0 : 1;
    object->active = 1;
    return true;
}

}  // namespace vesk
