// The motion events that change the battle state of the owner's own battle character (found
// through its field object): switches that last a while, its removal from the battle, its hit
// setting, and the battle triggers and talks a motion fires. Each returns false when the field
// object, the battle character or a needed parameter is missing, and true after its change.
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/param_value.h"
#include "game/battle/battle_manager.h"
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

}  // namespace chara_mot_event_battle_detail

using namespace chara_mot_event_battle_detail;

bool OnMotEventBtlNoDeath(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return SetBattleCharaSwitch(owner, args, count, &BtlCharaWork::noDeath);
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

}  // namespace vesk
