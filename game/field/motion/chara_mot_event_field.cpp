// The motion events of the field side that this tree can serve so far: the temporary map flags a
// motion sets, the Funya requests a command's motion posts to the Funya event queue for the
// command's battle character, the Funya release that needs nothing of its own, and the army
// characters' windows, menu icon and commands.
#include <algorithm>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/army/units/army_chara_events.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/funya/funya_absorb.h"
#include "game/funya/funya_bursts.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/funya_request_queue.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_field_detail {

// Request kinds and codes of the Funya queue: the surprise of the command's character, and the end
// of its absorption.
constexpr uint32_t kFunyaReqKindChara = 1;
constexpr uint32_t kFunyaReqCodeSurprise = 2;
constexpr uint32_t kFunyaReqCodeRelease = 8;
constexpr uint32_t kFunyaReqKindBattle = 3;
constexpr uint32_t kFunyaReqCodeAbsorbEnd = 14;
constexpr int32_t kAbsorbStatusId = 29;
// The absorb request's values when the key gives none.
constexpr float kAbsorbFirstValue = 3.0f;
constexpr float kAbsorbSecondValue = 5.0f;

// Posts a request with an empty payload; a full queue drops it.
void PostMotEventFunyaRequest(uint32_t about, uint32_t kind, uint32_t code) {
    FUNYA_REQUEST request;
    request.otherId = about;
    request.count = kind;
    request.kind = code;
    GetFunyaRequestQueue().Push(request);
}

}  // namespace chara_mot_event_field_detail

using namespace chara_mot_event_field_detail;

bool OnMotEventRemoveAbsorbFunya(varo::CObject*, const varo::ParamValue*, uint32_t) {
    return true;
}

// Argument 1: the funya's absorb shot leaves its body for its engaged battle character;
// argument 0: a funya weapon's hit shows its default hit effect.
bool OnMotEventPlayFunyaEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.Int(0) == 0) return PlayFunyaWeaponHitEffect(owner);
    if (call.Int(0) != 1) return false;
    const MapObject* object = FindMotEventFieldObject(owner);
    return object != nullptr && StartFunyaAbsorbFromMotion(*object);
}

// A burst's motion keys: the command's effect object hands out its character's element points
// as its motion runs (kind 0 bursts, kind 1 emits).
namespace chara_mot_event_field_detail {
bool OnMotEventFunyaBurstKind(varo::CObject* owner, const varo::ParamValue* args, uint32_t count, int32_t kind) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    float progress[3] = {};
    if (call.HasTiming()) {
        progress[0] = call.Current();
        progress[1] = call.KeyStart();
        progress[2] = call.KeyEnd();
    }
    return OnFunyaBurstEvent(owner, call.params, call.paramCount, progress, kind);
}
}  // namespace chara_mot_event_field_detail

bool OnMotEventBurstFunya(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return OnMotEventFunyaBurstKind(owner, args, count, 0);
}

bool OnMotEventEmitFunya(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    return OnMotEventFunyaBurstKind(owner, args, count, 1);
}

bool OnMotEventSupriseFunya(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    PostMotEventFunyaRequest(chara->charaId, kFunyaReqKindChara, kFunyaReqCodeSurprise);
    return true;
}

// The command's motion lets funya go from its character: p0 0 (or no key value) all that its
// funya effect's cap still allows, else one (with three values, p0 itself is the count); p1 the
// part they leave from. The command's funya effect record gives the cap (value 3, 0 none), the
// damage (value 4) and the power (value 2; 0 takes the character's own attack power).
bool OnMotEventRemoveFunya(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BTL_CMD_INFO* command = FindMotEventCommand(owner);
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (command == nullptr || chara == nullptr) return false;
    const bool releaseAll = !call.Has(0) || call.Int(0) == 0;
    const int32_t part = call.Int(1, 0);
    int32_t released = call.paramCount >= 3 ? call.Int(0) : 1;
    const BtlFunyaEffRecord* effect = command->hitParam.cmd != nullptr ? command->hitParam.cmd->funyaEffect : nullptr;
    const uint32_t cap = effect != nullptr ? effect->value3 : 0u;
    const int32_t damage = effect != nullptr ? effect->value4 : 0;
    int32_t power = effect != nullptr ? effect->value2 : 0;
    if (power == 0) {
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        power = data != nullptr ? CalcBtlCharaStat2(*data) : 0;
    }
    if (cap != 0 && command->funyaReleased >= cap) return false;
    if (releaseAll) {
        if (cap != 0) {
            released = static_cast<int32_t>(cap - command->funyaReleased);
        } else {
            command->funyaReleased = 0;
            released = 0;
        }
    }
    released = std::clamp(released, 0, 255 - int32_t{command->funyaReleased});
    command->funyaReleased = static_cast<uint8_t>(command->funyaReleased + released);
    FUNYA_REQUEST request;
    request.otherId = chara->charaId;
    request.count = kFunyaReqKindChara;
    request.kind = kFunyaReqCodeRelease;
    SetKeyedSlot12(request.params, "NUM"_h, released);
    SetKeyedSlot12(request.params, "POW"_h, power);
    SetKeyedSlot12(request.params, "DAMAGE"_h, damage);
    SetKeyedSlot12(request.params, "PARTS"_h, part);
    GetFunyaRequestQueue().Push(request);  // a full queue drops it
    return true;
}

bool OnMotEventAbsorbFunya(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    chara->absorbRequest.requested = 1;
    chara->absorbRequest.first = call.Float(0, kAbsorbFirstValue);
    chara->absorbRequest.second = kAbsorbSecondValue;
    return true;
}

bool OnMotEventStaratAbsorpFunya(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (FindCharaParam(owner) == nullptr || FindCharaActParam(owner) == nullptr) return false;
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    chara->absorbStarted = 1;
    return true;
}

bool OnMotEventDeleteAbsorbFunya(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (FindCharaParam(owner) == nullptr || FindCharaActParam(owner) == nullptr) return false;
    BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    PostMotEventFunyaRequest(chara->inUse, kFunyaReqKindBattle, kFunyaReqCodeAbsorbEnd);
    chara->absorbStarted = 0;
    // The absorb status ends with the absorption.
    CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara->dataHandle) : nullptr;
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (slot != nullptr && slot->addStatusSlot != 0 && statuses != nullptr &&
        statuses->HasStatus(slot->addStatusSlot, kAbsorbStatusId)) {
        statuses->RemoveStatusIdByHandle(slot->addStatusSlot, kAbsorbStatusId, true);
    }
    return true;
}

bool OnMotEventChangeTempMapBitFlg(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (!call.Has(0)) return false;
    const uint32_t flag = call.Hash(0);
    // A key without the value clears the flag.
    SetTempMapBitFlag(&flag, call.Int(1, 0) == 1 ? 1u : 0u);
    return true;
}

bool OnMotEventMapGimickStart(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const CCharaActParam* act = FindCharaActParam(owner);
    if (act == nullptr || !call.Has(0)) return false;
    uint32_t value = 0;
    switch (call.Hash(1)) {
        case "MAP_AREA"_h:
            value = static_cast<uint32_t>(act->m_motEvent.mapAreaValue);
            // From the third parameter on, one temporary map byte flag per map area: the area's
            // flag below 2 keeps the gimmick from starting.
            if (call.paramCount >= 3 && act->m_motEvent.mapAreaIndex < call.paramCount - 2) {
                const uint32_t flag = call.Hash(2 + act->m_motEvent.mapAreaIndex);
                if (GetTempMapByteFlag(&flag) < 2) return true;
            }
            break;
        case "VISIBLE"_h:
            value = static_cast<uint32_t>(call.Int(2, 1));
            break;
        case "AREA_POINT"_h:
            value = static_cast<uint32_t>(call.Int(2, 0));
            if (call.Has(2)) TakeBalemodeenAreaPoint(owner, value == 0);
            break;
        default:
            break;
    }
    const uint32_t message[3] = {call.Hash(0), value, owner->GetSearchHandle()};
    SendGimmickMessage("startGimmick"_h, message, 3);
    return true;
}

// The army characters' motion events: each finds its army character through the owner's link
// (army_chara_events.h) and answers false without one.
bool OnMotEventArmyMotMoveEnable(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return OpenArmyCharaMotionWindow(owner, ArmyMotionWindow::kMove);
}

bool OnMotEventArmyMotRotEnable(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return OpenArmyCharaMotionWindow(owner, ArmyMotionWindow::kTurn, call.Float(0));
}

bool OnMotEventArmyMotCancelEnable(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return OpenArmyCharaMotionWindow(owner, ArmyMotionWindow::kCancel);
}

bool OnMotEventArmyMotAtkNextEnable(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return OpenArmyCharaMotionWindow(owner, ArmyMotionWindow::kAttackNext);
}

bool OnMotEventSetMiniMapDisp(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    MapObject* object = FindMotEventFieldObject(owner);
    if (object == nullptr || !call.Has(0)) return false;
    const bool hidden = call.Int(0) != 1;
    object->mapFlags = hidden ? static_cast<uint8_t>(object->mapFlags | kMapObjectMinimapHidden)
                              : static_cast<uint8_t>(object->mapFlags & ~kMapObjectMinimapHidden);
    return true;
}

bool OnMotEventHideMenuIcon(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    return HideArmyCharaMenuIcon(owner);
}

// Command id, owner id, attach joint: all three are needed.
bool OnMotEventCreateArmyCmdObj(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.paramCount < 3) return false;
    return CreateArmyCmdObjFromMotion(owner, call.Hash(0), call.Hash(1), call.Hash(2));
}

bool OnMotEventPlayArmyCmd(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return PlayArmyCmdFromMotion(owner, call.Hash(0), call.Hash(1));
}

}  // namespace vesk
