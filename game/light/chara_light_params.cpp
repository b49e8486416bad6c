// Character light parameter block: defaults, copy and blends, and their installation.
#include "game/light/chara_light_params.h"

#include <cstring>

#include "engine/foundation/registration.h"

namespace vesk {

using varo::CHARA_LIGHT_PARAM;
using varo::TVector3;
using varo::TVector4;

namespace chara_light_params_detail {

// Fills a character light block with defaults, copies one block to another and blends blocks, with
// wind blended on its own. The defaults and both blends are also reached through the controller
// object below, whose pointer the start-up record's install function hands to the engine; the copy
// is called directly. No state is kept between calls: a result depends on the arguments and on
// what the destination already holds. A blend leaves some destination rows alone, so a block needs
// its defaults before it is first blended into.
CCharaLightParamCtrl g_ctrl;

// t is not clamped here. Lerp(2, 6, 0.25) gives 3; at t = 1 rounding can miss b slightly, which
// the separate full-strength branches of the blends avoid.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// Each component is read before the same one is written, so d may be the same vector as a or b.
inline void Lerp4(TVector4& d, const TVector4& a, const TVector4& b, float t) {
    d.x = Lerp(a.x, b.x, t);
    d.y = Lerp(a.y, b.y, t);
    d.z = Lerp(a.z, b.z, t);
    d.w = Lerp(a.w, b.w, t);
}

VARO_STARTUP_RECORD(kCharaLightParamsRecord, varo::StartupKind::kStaticObject, varo::kStartupRankGame,
                    &InstallCharaLightParamCtrl, nullptr, nullptr);

}  // namespace chara_light_params_detail

// g_ctrl has static storage, so the pointer does not depend on the caller's lifetime, and a second
// call passes the same one.
void InstallCharaLightParamCtrl() {
    varo::SetCharaLightParamCtrl(&chara_light_params_detail::g_ctrl);
}

// The whole block is reset first, so a member without a line below keeps the value its type starts
// with and nothing of the earlier contents survives.
void InitCharaLightParams(CHARA_LIGHT_PARAM* block) {
    if (block == nullptr) return;
    *block = CHARA_LIGHT_PARAM{};
    CHARA_LIGHT_PARAM& b = *block;
    constexpr float d = varo::kUnitDiagonal;
    b.charaAmbient = {1.0f, 1.0f, 1.0f, 50.0f};
    b.charaHighLightColor = {0.1f, 0.1f, 0.1f, 0.9f};
    b.charaShadowColor1 = {0.9f, 0.9f, 0.9f, 0.3f};
    b.charaShadowColor2 = {0.7f, 0.7f, 0.7f, -0.1f};
    b.charaLightDir = {d, d, d};
    b.depthEdgeParam = {0.4f, 0.6f, 1.0f, 0.9f};
    b.occlusionParam = {0.25f, 0.6f, 0.6f, 0.0f};
    b.charaShadowBias = {0.05f, 0.1f, 0.01f, 0.05f};
    b.charaShadowParam = {1.0f, 1.0f, 0.0f, 1.0f};
    b.charaUnderRimColor = {0.02f, 0.075f, 0.1f, 1.45f};
    b.charaBlendRateParam = {0.5f, 1.0f, 0.2f, 0.1f};
    b.charaRimOutlineMax = 7.0f;
    b.charaMetalShadowRate = 0.5f;
    b.pointLightToonParam = {0.5f, 1.5f, 0.5f, 0.6f};
    b.pointLightBlendParam = {1.0f, 0.25f, 1.0f, 0.85f};
    b.charaAmbLightParam = {0.0f, 1.0f};
    b.charaProbLightParam = {0.0f, 5.0f};
    // The other probe rows stay as the reset left them.
    b.ambientProbe[0] = {1.0f, 1.0f, 1.0f, 0.0f};
    b.charaStatusColor = {1.0f, 1.0f, 1.0f};
    b.charaStatusRimColor = {1.0f, 1.0f, 1.0f, 0.0f};
    b.charaStatusUvSclMove = {1.0f, 1.0f, 0.0f, 0.0f};
    // Writes just the diagonal; the remaining cells come from the reset, which therefore has to
    // run first.
    for (int i = 0; i < 4; ++i) b.selfShadowMatrix.m[i][i] = 1.0f;
    b.charaGrTParam = {0.0f, 1.0f, 1.0f, 0.5f};
    b.pointLightRimParam = {1.5f, 1.0f, 0.0f, 0.0f};
    b.charaWindDir = {0.0f, 0.0f, 1.0f};
}

void CopyCharaLightParams(CHARA_LIGHT_PARAM* dst, const CHARA_LIGHT_PARAM* src) {
    if (dst == nullptr || src == nullptr || dst == src) return;
    // The padding and the fourth floats of the 3-vectors stay as dst had them.
    const float keep[] = {dst->charaLightDir.pad, dst->charaStatusColor.pad, dst->charaStatusUvCenter.pad,
                          dst->charaWindDir.pad,  dst->windPad[0],           dst->windPad[1]};
    *dst = *src;
    // The struct assignment has just overwritten these floats, so they go back in the order they
    // were saved. The indices here must match the order of the list in keep.
    dst->charaLightDir.pad = keep[0];
    dst->charaStatusColor.pad = keep[1];
    dst->charaStatusUvCenter.pad = keep[2];
    dst->charaWindDir.pad = keep[3];
    dst->windPad[0] = keep[4];
    dst->windPad[1] = keep[5];
}

void BlendCharaLightParams(CHARA_LIGHT_PARAM* dst, const CHARA_LIGHT_PARAM* from, const CHARA_LIGHT_PARAM* to,
                           float t) {
    using namespace chara_light_params_detail;
    // Written as a negated test so that a NaN t also returns here instead of spreading through the
    // block.
    if (dst == nullptr || from == nullptr || to == nullptr || !(t > 0.0f)) return;
    if (t >= 1.0f) {
        // The assignment below replaces the whole block, so the rows that belong to dst are saved
        // before it and written back after. Rows not saved, such as the status colours and the
        // self shadow matrix, do come from `to`, although a partial blend leaves them alone.
        TVector4 probe[9];
        std::memcpy(probe, dst->ambientProbe, sizeof(probe));
        const float shadowEnable = dst->charaShadowParam.x;
        const TVector4 wet[3] = {dst->wetParam, dst->wetDiffuseColor, dst->wetSpecularColor};
        const TVector3 windDir = dst->charaWindDir;
        const float windPower = dst->charaWindPower;
        *dst = *to;
        std::memcpy(dst->ambientProbe, probe, sizeof(probe));
        dst->charaShadowParam.x = shadowEnable;
        dst->wetParam = wet[0];
        dst->wetDiffuseColor = wet[1];
        dst->wetSpecularColor = wet[2];
        // Restored by component, so the pad float keeps what was copied from `to`.
        dst->charaWindDir.x = windDir.x;
        dst->charaWindDir.y = windDir.y;
        dst->charaWindDir.z = windDir.z;
        dst->charaWindPower = windPower;
        return;
    }
    // Each row is computed from `from` and `to`, not from dst's current value, so repeating a call
    // with the same t gives the same result while dst is a separate block. With dst == from, each
    // call moves on from the last result instead.
    Lerp4(dst->charaAmbient, from->charaAmbient, to->charaAmbient, t);
    Lerp4(dst->charaHighLightColor, from->charaHighLightColor, to->charaHighLightColor, t);
    Lerp4(dst->charaShadowColor1, from->charaShadowColor1, to->charaShadowColor1, t);
    Lerp4(dst->charaShadowColor2, from->charaShadowColor2, to->charaShadowColor2, t);
    dst->charaLightDir.x = Lerp(from->charaLightDir.x, to->charaLightDir.x, t);
    dst->charaLightDir.y = Lerp(from->charaLightDir.y, to->charaLightDir.y, t);
    dst->charaLightDir.z = Lerp(from->charaLightDir.z, to->charaLightDir.z, t);
    Lerp4(dst->depthEdgeParam, from->depthEdgeParam, to->depthEdgeParam, t);
    Lerp4(dst->occlusionParam, from->occlusionParam, to->occlusionParam, t);
    Lerp4(dst->charaShadowBias, from->charaShadowBias, to->charaShadowBias, t);
    // x is the shadow switch and stays dst's own, hence no Lerp4 for this row.
    dst->charaShadowParam.y = Lerp(from->charaShadowParam.y, to->charaShadowParam.y, t);
    dst->charaShadowParam.z = Lerp(from->charaShadowParam.z, to->charaShadowParam.z, t);
    dst->charaShadowParam.w = Lerp(from->charaShadowParam.w, to->charaShadowParam.w, t);
    Lerp4(dst->charaUnderRimColor, from->charaUnderRimColor, to->charaUnderRimColor, t);
    Lerp4(dst->charaBlendRateParam, from->charaBlendRateParam, to->charaBlendRateParam, t);
    // From 7 towards 3 at t = 0.25 this gives 6.
    dst->charaRimOutlineMax = Lerp(from->charaRimOutlineMax, to->charaRimOutlineMax, t);
    dst->charaMetalShadowRate = Lerp(from->charaMetalShadowRate, to->charaMetalShadowRate, t);
    dst->charaDropShadowRate = Lerp(from->charaDropShadowRate, to->charaDropShadowRate, t);
    dst->charaDropShadowRateMax = Lerp(from->charaDropShadowRateMax, to->charaDropShadowRateMax, t);
    dst->charaAmbLightParam.x = Lerp(from->charaAmbLightParam.x, to->charaAmbLightParam.x, t);
    dst->charaAmbLightParam.y = Lerp(from->charaAmbLightParam.y, to->charaAmbLightParam.y, t);
    dst->charaProbLightParam.x = Lerp(from->charaProbLightParam.x, to->charaProbLightParam.x, t);
    dst->charaProbLightParam.y = Lerp(from->charaProbLightParam.y, to->charaProbLightParam.y, t);
    Lerp4(dst->pointLightToonParam, from->pointLightToonParam, to->pointLightToonParam, t);
    Lerp4(dst->pointLightBlendParam, from->pointLightBlendParam, to->pointLightBlendParam, t);
    Lerp4(dst->charaGrTParam, from->charaGrTParam, to->charaGrTParam, t);
    Lerp4(dst->pointLightRimParam, from->pointLightRimParam, to->pointLightRimParam, t);
}

// Starts from the block's own current wind, so repeated calls close in on the target: from power 0
// towards 8 with t = 0.5, three calls give 4, 6 and 7.
void BlendCharaWind(CHARA_LIGHT_PARAM* block, const TVector3& dir, float power, float t) {
    using namespace chara_light_params_detail;
    if (block == nullptr) return;
    // Plain assignment lands exactly on the target and keeps a t above 1 from overshooting it.
    if (t >= 1.0f) {
        block->charaWindDir.x = dir.x;
        block->charaWindDir.y = dir.y;
        block->charaWindDir.z = dir.z;
        block->charaWindPower = power;
        return;
    }
    block->charaWindDir.x = Lerp(block->charaWindDir.x, dir.x, t);
    block->charaWindDir.y = Lerp(block->charaWindDir.y, dir.y, t);
    block->charaWindDir.z = Lerp(block->charaWindDir.z, dir.z, t);
    block->charaWindPower = Lerp(block->charaWindPower, power, t);
}

}  // namespace vesk
