// The installed character-light implementation and its forwarders.
#include "engine/light/chara_light_params.h"

namespace varo {
namespace chara_light_params_detail {
// The do-nothing object is the initial target of the pointer, so the forwarders below can call
// through it before start-up installs anything.
ICharaLightParamCtrl g_baseCtrl;
ICharaLightParamCtrl* g_pCtrl = &g_baseCtrl;
}  // namespace chara_light_params_detail

ICharaLightParamCtrl* GetCharaLightParamCtrl() {
    return chara_light_params_detail::g_pCtrl;
}

// Only the pointer is kept, so the caller must keep the object alive while it is installed.
// Passing the returned pointer back later restores the earlier state, even when that was the base.
ICharaLightParamCtrl* SetCharaLightParamCtrl(ICharaLightParamCtrl* ctrl) {
    using namespace chara_light_params_detail;
    ICharaLightParamCtrl* previous = g_pCtrl;
    g_pCtrl = ctrl != nullptr ? ctrl : &g_baseCtrl;
    return previous;
}

void InitCharaLightParams(CHARA_LIGHT_PARAM* block) {
    if (block != nullptr) GetCharaLightParamCtrl()->InitParams(block);
}

void BlendCharaLightParams(CHARA_LIGHT_PARAM* dst, const CHARA_LIGHT_PARAM* from, const CHARA_LIGHT_PARAM* to,
                           float t) {
    // One null among the three blocks drops the whole blend and leaves dst untouched.
    if (dst != nullptr && from != nullptr && to != nullptr)
        GetCharaLightParamCtrl()->BlendParams(dst, from, to, t);
}

void BlendCharaWind(CHARA_LIGHT_PARAM* block, const TVector3& dir, float power, float t) {
    if (block != nullptr) GetCharaLightParamCtrl()->BlendWind(block, dir, power, t);
}

}  // namespace varo
