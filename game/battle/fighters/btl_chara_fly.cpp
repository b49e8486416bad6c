// The fly set-up of battle characters.
#include "game/battle/fighters/btl_chara_fly.h"

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace {

// The height of a flying character: one of its air posture record's heights, drawn when it has
// several. False (reported) when the record points past the heights.
bool PickAirPostureHeight(const AirPostureInfoRecord& posture, uint32_t paramId, float* height) {
    // params[0] is the index of the first height and params[1] how many there are: with 12 and 1,
    // nothing is drawn and entry 12 is used. A count of 0 is treated like 1.
    uint32_t index = posture.params[0];
    if (posture.params[1] > 1) {
        varo::IRand* random = varo::GetRandomChannel(0);
        // Without a random channel the first height stands.
        if (random != nullptr) index += random->Rand(posture.params[1]);
    }
    const AirPostureParamRecord* entry = GetAirPostureParam(index);
    if (entry == nullptr) {
        varo::ReportBadData(varo::DataPlace{"air posture"}, "param %08x names height %u past the list; it stays on the ground",
                            paramId, index);
        return false;
    }
    *height = entry->value;
    return true;
}

}  // namespace

bool SetupBtlCharaFly(BtlCharaWork& chara, MapObject& object) {
    const CHARA_PARAM_INFO* param = chara.charaId != 0 ? GetCharaParam(chara.charaId) : nullptr;
    const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
    // A character id of 0, or a missing record at either lookup, reads as type 0.
    const uint8_t type = base != nullptr ? base->flyType : uint8_t{0};
    if (type == kCharaFlyAtHeight || type == kCharaFlyAtHeightHigh) {
        // The parameters the object keeps, else the model's own component.
        CCharaActParam* act = object.components.actParam != nullptr ? object.components.actParam : FindMapObjectActParam(object);
        if (act == nullptr) return false;
        // param is used unchecked because a nonzero type can only come from a base record found
        // through it; this holds as long as no fly kind is 0.
        const AirPostureInfoRecord* posture = GetAirPostureInfo(param->paramId);
        float height = 0.0f;
        // Height and mode are set together or not at all. With no usable height the code still
        // goes on to set flySet, so bad data does not hold the set-up open.
        if (posture != nullptr && PickAirPostureHeight(*posture, param->paramId, &height)) {
            act->m_flyHeight = height;
            act->m_fpMode = "FLY_MODE"_h;
        }
    } else if (type == kCharaFlyFloat) {
        CCharaCollision* body = object.components.collision != nullptr ? object.components.collision : FindMapObjectBody(object);
        if (body == nullptr) return false;
        body->SetGravityOn(false);
        body->SetGravityScale(0.0f);
    }
    // Reached only past the early returns, which leave flySet as it was. Nothing here tests it, so
    // another call could draw a different height.
    chara.flySet = 1;
    return true;
}

}  // namespace vesk
