// The motion events that change the battle state of the owner's own battle character (found
// through its field object): switches that last a while, its removal from the battle, its hit
// setting, and the battle triggers and talks a motion fires. Each returns false when the field
// object, the battle character or a needed parameter is missing, and true after its change.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_mot_event_handlers.h"
#include "game/chara/chara_param.h"
#include "game/field/game_world.h"
#include "game/field/trigger_scripts.h"
#include "game/field/world_events.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_battle_detail {

constexpr uint8_t kTriggerCommandUsed = 167;
constexpr uint8_t kTriggerPartsDestroyed = 168;
constexpr uint32_t kTalkCommandUsed = 155;
constexpr uint32_t kTalkPartsDestroyed = 156;

// A switch of the owner's battle character from p0 (non-zero sets it).
bool SetBattleCharaSwitch(varo::CObject* owner, const varo::ParamValue* args, uint32_t count,
                          uint8_t BtlCharaWork::*field) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (chara == nullptr || !call.Has(0)) return false;
    chara->*field = call.Int(0) != 0 ? 1 : 0;
    return true;
}

// A battle trigger of the kind, or when no trigger row takes it, a random battle talk.
bool FireBattleTriggerOrTalk(uint8_t triggerKind, uint32_t talkKind, uint32_t id, uint32_t argument) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr && QueueTriggerCommand(*world, triggerKind, id, argument)) return true;
    PlayRandomTalk(talkKind, id, argument);
    return true;
}

// The added-status record of the battle character's data slot (0 for none).
uint32_t AddStatusSlotOf(const BtlCharaWork& chara) {
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    return slot != nullptr ? slot->addStatusSlot : 0;
}

}  // namespace chara_mot_event_battle_detail

using namespace chara_mot_event_battle_detail;

bool OnMotEventBtlNoDeath(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::cannotDie);
}

bool OnMotEventBtlNoDeadNpcAttack(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::noDeadNpcAttack);
}

bool OnMotEventBtlSetBindAbnormalResist(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::bindAbnormalResist);
}

bool OnMotEventDeleteBattleChara(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    CBattleManager* battle = GetBattleManager();
    if (chara == nullptr || battle == nullptr) return false;
    return battle->DeleteChara(chara->inUse);
}

bool OnMotEventSettingHitFlag(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    if (FindCharaParam(owner) == nullptr || FindCharaActParam(owner) == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) chara = FindMotEventBattleChara(owner);
    if (chara == nullptr) return false;
    chara->hitSetting = call.Int(0) == 1 ? 1 : 0;
    return true;
}

bool OnMotEventBattleActTrigger(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    if (FindCharaActParam(owner) == nullptr) return false;
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const uint32_t argument = static_cast<uint32_t>(call.Int(1, 0));
    if (call.Hash(0) == "PARTS_DESTORY"_h) {
        const BtlCharaWork* chara = FindMotEventBattleChara(owner);
        if (chara == nullptr) return false;
        return FireBattleTriggerOrTalk(kTriggerPartsDestroyed, kTalkPartsDestroyed, chara->charaId, argument);
    }
    const BTL_CMD_INFO* command = FindMotEventCommand(owner);
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (command == nullptr || chara == nullptr) return false;
    return FireBattleTriggerOrTalk(kTriggerCommandUsed, kTalkCommandUsed, chara->charaId, command->cmdId);
}

bool OnMotEventAddStatus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (chara == nullptr || !call.Has(0)) return false;
    if (call.Has(1)) {
        switch (call.Int(1)) {
            case 0:  // wet enough: the wetness component is not part of this tree, so never
            case 1:  // a broken part: the battle keeps no parts yet, so never
                return true;
            case 2:
                if (!call.Has(2) || static_cast<uint32_t>(call.Int(2)) != chara->charaId) return true;
                break;
            default:
                return true;
        }
    }
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    const uint32_t slot = AddStatusSlotOf(*chara);
    if (statuses == nullptr || slot == 0) return false;
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = static_cast<uint32_t>(call.Int(0));
    request.giver = chara->inUse;
    statuses->AddStatus(slot, request, false);
    return true;
}

bool OnMotEventDelAddStatus(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (chara == nullptr || statuses == nullptr || !call.Has(0)) return false;
    const uint32_t slot = AddStatusSlotOf(*chara);
    if (slot == 0) return false;
    statuses->RemoveStatusByKeyByHandle(slot, static_cast<uint32_t>(call.Int(0)), true);
    return true;
}

bool OnMotEventBtlCtrlStop(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (owner == nullptr || battle == nullptr || call.paramCount < 3) return false;
    battle->m_ctrlStop.value = static_cast<uint32_t>(call.Int(0));
    battle->m_ctrlStop.flagA = call.Int(1) != 0 ? 1 : 0;
    battle->m_ctrlStop.flagB = call.Int(2) != 0 ? 1 : 0;
    battle->m_ctrlStop.requested = 1;
    return true;
}

}  // namespace vesk
