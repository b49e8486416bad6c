// Global parameter sets of the menus whose start-up defaults are fixed before any data is
// applied: the menu layout values (bound here) and, through the render pipeline's set, the three
// graphics presets of the options. Data and scripts change them by name.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"
#include "engine/pipeline/option_preset_param.h"

namespace vesk {

struct CMenuGlobalParam {
    uint16_t mapMenuRenderTargetWidth = 1920;
    uint16_t mapMenuRenderTargetHeight = 1080;
    bool bUseAnotherColor_Tag_HL = false;

    static const varo::PropertyDescTable* PropertyTable();
};

// The army editing gauges' maxima, the field's map button hold time (seconds before the map
// opens at once), the world map's texture phases and zoom scales, and the damage numbers' digit
// scale: up to each of the three value thresholds its scale, above the last the maximum; and the
// extra advance after each digit as a share of the digit width.
struct CMainMenuParam {
    float m_fArmyEditGuageStrMaxParam = 500.0f;
    float m_fArmyEditGuageVitMaxParam = 500.0f;
    float m_fArmyEditGuageSpdMaxParam = 500.0f;
    float m_fArmyEditGuageTotalStrMaxParam = 500.0f;
    float m_fArmyEditGuageTotalVitMaxParam = 500.0f;
    float m_fArmyEditGuageTotalSpdMaxParam = 500.0f;
    float m_fMapMenuBtnPushTime = 0.5f;
    uint32_t m_map_w01Texture_LV2_Phase = 0;
    uint32_t m_map_w01Texture_LV3_Phase = 0;
    uint32_t m_map_ArmyFlag_VisibleScale = 0;
    uint32_t m_map_MasyokiIconVisibleScale = 0;
    int32_t m_damagePop_sCompDamage00 = 0;
    int32_t m_damagePop_sCompDamage01 = 0;
    int32_t m_damagePop_sCompDamage02 = 0;
    float m_damagePop_fScaleDamage00 = 1.0f;
    float m_damagePop_fScaleDamage01 = 1.0f;
    float m_damagePop_fScaleDamage02 = 1.0f;
    float m_damagePop_fMaxScaleDamage = 1.0f;
    float m_damagePop_fIntervalFont = 0.0f;

    static const varo::PropertyDescTable* PropertyTable();
};

// A gauge's share of its maximum; a maximum tuned to 0 or below shows an empty gauge rather than
// a share that is not a number.
inline float ArmyEditGaugeRate(float value, float maximum) {
    return maximum > 0.0f ? value / maximum : 0.0f;
}

// The graphics presets are the render pipeline's quality parameter set.
using varo::COptionPresetParam;

CMenuGlobalParam& GetMenuGlobalParam();
CMainMenuParam& GetMainMenuParam();
COptionPresetParam& GetOptionPresetParam();

}  // namespace vesk
