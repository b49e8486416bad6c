// The motion events of the field side that this tree can serve so far: the temporary map flags a
// motion sets, and the Funya release that needs nothing of its own.
#include "engine/object/param_value.h"
#include "game/chara/chara_mot_event_handlers.h"
#include "game/data/flag_queries.h"

namespace vesk {

bool OnMotEventRemoveAbsorbFunya(varo::CObject*, const varo::ParamValue*, uint32_t) {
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
