// The motion events of the field side that this tree can serve so far: the temporary map flags a
// motion sets, the Funya requests a command's motion posts to the Funya event queue for the
// command's battle character, and the Funya release that needs nothing of its own.
#include "engine/object/param_value.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/field/chara_mot_event_handlers.h"
#include "game/save/flag_queries.h"
#include "game/world/funya_request_queue.h"

namespace vesk {

namespace chara_mot_event_field_detail {

// Request kinds and codes of the Funya queue: the surprise of the command's character, and the end
// of its absorption.
constexpr uint32_t kFunyaReqKindChara = 1;
constexpr uint32_t kFunyaReqCodeSurprise = 2;
constexpr uint32_t kFunyaReqKindBattle = 3;
constexpr uint32_t kFunyaReqCodeAbsorbEnd = 14;
constexpr int32_t kAbsorbStatusId = 29;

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

bool OnMotEventSupriseFunya(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    PostMotEventFunyaRequest(chara->charaId, kFunyaReqKindChara, kFunyaReqCodeSurprise);
    return true;
}

bool OnMotEventDeleteAbsorbFunya(varo::CObject* owner, const varo::ParamValue*, uint32_t) {
    if (FindCharaParam(owner) == nullptr || FindCharaActParam(owner) == nullptr) return false;
    const BtlCharaWork* chara = FindMotEventCommandChara(owner);
    if (chara == nullptr) return false;
    PostMotEventFunyaRequest(chara->inUse, kFunyaReqKindBattle, kFunyaReqCodeAbsorbEnd);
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

}  // namespace vesk
