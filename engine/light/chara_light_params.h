// CHARA_LIGHT_PARAM: the character light parameter block, 43 rows of 16 bytes, uploaded as it is.
// Light data embeds one, and the game's character light property keeps its own. The defaults and
// the blends belong to the game (characters): the engine reaches them through ICharaLightParamCtrl,
// whose own operations do nothing until start-up installs the game's implementation.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct CHARA_LIGHT_PARAM {
    TVector4 charaAmbient;  // row 0
    TVector4 charaHighLightColor;  // 1
    TVector4 charaShadowColor1;  // 2
    TVector4 charaShadowColor2;  // 3
    TVector3 charaLightDir;  // 4
    TVector4 depthEdgeParam;  // 5
    TVector4 occlusionParam;  // 6
    TVector4 charaShadowBias;  // 7
    TVector4 charaShadowParam;  // 8: x shadow enable, y self shadow, z alpha rate, w blend rate
    TVector4 charaUnderRimColor;  // 9
    TVector4 charaBlendRateParam;  // 10
    float charaRimOutlineMax = 0.0f;  // 11
    float charaMetalShadowRate = 0.0f;
    float charaDropShadowRate = 0.0f;
    float charaDropShadowRateMax = 0.0f;
    TVector4 pointLightToonParam;  // 12
    TVector4 pointLightBlendParam;  // 13
    CVector2 charaAmbLightParam;  // 14 xy
    CVector2 charaProbLightParam;  // 14 zw
    TVector4 ambientProbe[9];  // 15-23: RGB coefficients, row 15 the constant term
    TVector3 charaStatusColor;  // 24
    TVector4 charaStatusRimColor;  // 25
    float charaStatusRimPow = 0.0f;  // 26
    float charaStatusTexIn = 0.0f;
    float charaStatusTexOut = 0.0f;
    float charaStatusDistotion = 0.0f;
    TVector3 charaStatusUvCenter;  // 27
    TVector4 charaStatusUvSclMove;  // 28
    TMatrix44 selfShadowMatrix;  // 29-32
    TVector4 selfShadowTarget;  // 33: width, height, 1/width, 1/height
    TVector4 wetParam;  // 34
    TVector4 wetDiffuseColor;  // 35
    TVector4 wetSpecularColor;  // 36
    TVector4 charaGrTParam;  // 37
    TVector4 charaStatusHitColor;  // 38
    TVector4 charaStatusHitParam;  // 39
    TVector4 pointLightRimParam;  // 40
    TVector3 charaWindDir;  // 41
    float charaWindPower = 0.0f;  // 42
    float charaWindRate = 0.0f;
    float windPad[2] = {0.0f, 0.0f};
};
static_assert(sizeof(CHARA_LIGHT_PARAM) == 43 * 16);
inline constexpr uint32_t kCharaLightRows = 43;

// The game side of the character light block. The base class's operations do nothing.
class ICharaLightParamCtrl {
public:
    virtual ~ICharaLightParamCtrl() = default;
    // Fills the block with its defaults.
    virtual void InitParams(CHARA_LIGHT_PARAM* block) { (void)block; }
    // Blends `dst` from `from` towards `to` by t (nothing for t <= 0).
    virtual void BlendParams(CHARA_LIGHT_PARAM* dst, const CHARA_LIGHT_PARAM* from,
                             const CHARA_LIGHT_PARAM* to, float t) {
        (void)dst, (void)from, (void)to, (void)t;
    }
    // Sets (t >= 1) or moves by t the block's wind direction and power.
    virtual void BlendWind(CHARA_LIGHT_PARAM* block, const TVector3& dir, float power, float t) {
        (void)block, (void)dir, (void)power, (void)t;
    }
};

// The installed implementation (never null: the do-nothing base when none is installed). Set
// returns the previous one; null restores the base.
ICharaLightParamCtrl* GetCharaLightParamCtrl();
ICharaLightParamCtrl* SetCharaLightParamCtrl(ICharaLightParamCtrl* ctrl);

// Forwarders to the installed implementation; null blocks do nothing.
void InitCharaLightParams(CHARA_LIGHT_PARAM* block);
void BlendCharaLightParams(CHARA_LIGHT_PARAM* dst, const CHARA_LIGHT_PARAM* from, const CHARA_LIGHT_PARAM* to,
                           float t);
void BlendCharaWind(CHARA_LIGHT_PARAM* block, const TVector3& dir, float power, float t);

}  // namespace varo
