// The character light parameter block on the game side: its defaults, the copy of its named
// values, the blend between two blocks (which keeps each character's own probe, wetness, shadow
// switch and wind rows at full strength) and the wind blend. CCharaLightParamCtrl hands these to
// the engine, which installs it at start-up.
#pragma once

#include "engine/light/chara_light_params.h"

namespace vesk {

void InitCharaLightParams(varo::CHARA_LIGHT_PARAM* block);
// Copies every named value: not the padding floats, not the fourth float of the 3-vectors.
void CopyCharaLightParams(varo::CHARA_LIGHT_PARAM* dst, const varo::CHARA_LIGHT_PARAM* src);
// t <= 0: nothing; t >= 1: a copy of `to` except dst's own rows 15-23, shadow enable, rows 34-36
// and wind; between: the colour and parameter rows lerped from `from` towards `to`.
void BlendCharaLightParams(varo::CHARA_LIGHT_PARAM* dst, const varo::CHARA_LIGHT_PARAM* from,
                           const varo::CHARA_LIGHT_PARAM* to, float t);
// t >= 1 sets the wind direction and power; below 1 moves them towards the given ones by t.
void BlendCharaWind(varo::CHARA_LIGHT_PARAM* block, const varo::TVector3& dir, float power, float t);

class CCharaLightParamCtrl final : public varo::ICharaLightParamCtrl {
public:
    void InitParams(varo::CHARA_LIGHT_PARAM* block) override { vesk::InitCharaLightParams(block); }
    void BlendParams(varo::CHARA_LIGHT_PARAM* dst, const varo::CHARA_LIGHT_PARAM* from,
                     const varo::CHARA_LIGHT_PARAM* to, float t) override {
        vesk::BlendCharaLightParams(dst, from, to, t);
    }
    void BlendWind(varo::CHARA_LIGHT_PARAM* block, const varo::TVector3& dir, float power, float t) override {
        vesk::BlendCharaWind(block, dir, power, t);
    }
};

// The game's instance, installed into the engine by the start-up pass (and by tests directly).
void InstallCharaLightParamCtrl();

}  // namespace vesk
