// The menu global parameter records, their property tables and their registry binding.
#include "game/menu/menu_global_params.h"

#include <cstddef>

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "game/save/access/quest_texts.h"
#include "game/system/seam.h"

namespace vesk {
namespace menu_global_params_detail {

// The one live copy of each set. Constant initialisation puts the header's defaults in place
// before any run-time initialiser runs, so the switch link below already finds them set.
constinit CMenuGlobalParam g_menuGlobalParam;
constinit CMainMenuParam g_mainMenuParam;

// The quest texts' "HL1" colour reads and sets the menus' switch.
class CHighlightColorSwitch final : public IHighlightColorSwitch {
public:
    bool UsesAnotherColor() const override { return g_menuGlobalParam.bUseAnotherColor_Tag_HL; }
    // Const although it writes: the flag lives in the global set and not in this object, so the
    // const instance below can still change it. Data that sets the property by name changes the
    // same flag.
    void SetAnotherColor(bool on) const override { g_menuGlobalParam.bUseAnotherColor_Tag_HL = on; }
};
const CHighlightColorSwitch g_highlightColorSwitch;
// Declared after the switch it takes, since objects of one file are initialised in the order they
// are written.
const SeamLink<IHighlightColorSwitch> g_highlightColorSwitchLink(g_highlightColorSwitch);

}  // namespace menu_global_params_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuGlobalParam, nullptr){
    VARO_PROP(mapMenuRenderTargetWidth),
    VARO_PROP(mapMenuRenderTargetHeight),
    VARO_PROP(bUseAnotherColor_Tag_HL),
} VARO_PROPERTY_TABLE_END;

// A field added to the struct needs its own entry here to be reached by name through this table.
VARO_PROPERTY_TABLE(CMainMenuParam, nullptr){
    VARO_PROP(m_fArmyEditGuageStrMaxParam),
    VARO_PROP(m_fArmyEditGuageVitMaxParam),
    VARO_PROP(m_fArmyEditGuageSpdMaxParam),
    VARO_PROP(m_fArmyEditGuageTotalStrMaxParam),
    VARO_PROP(m_fArmyEditGuageTotalVitMaxParam),
    VARO_PROP(m_fArmyEditGuageTotalSpdMaxParam),
    VARO_PROP(m_fMapMenuBtnPushTime),
    VARO_PROP(m_map_w01Texture_LV2_Phase),
    VARO_PROP(m_map_w01Texture_LV3_Phase),
    VARO_PROP(m_map_ArmyFlag_VisibleScale),
    VARO_PROP(m_map_MasyokiIconVisibleScale),
    VARO_PROP(m_damagePop_sCompDamage00),
    VARO_PROP(m_damagePop_sCompDamage01),
    VARO_PROP(m_damagePop_sCompDamage02),
    VARO_PROP(m_damagePop_fScaleDamage00),
    VARO_PROP(m_damagePop_fScaleDamage01),
    VARO_PROP(m_damagePop_fScaleDamage02),
    VARO_PROP(m_damagePop_fMaxScaleDamage),
    VARO_PROP(m_damagePop_fIntervalFont),
} VARO_PROPERTY_TABLE_END;

// clang-format on

CMenuGlobalParam& GetMenuGlobalParam() {
    return menu_global_params_detail::g_menuGlobalParam;
}

CMainMenuParam& GetMainMenuParam() {
    return menu_global_params_detail::g_mainMenuParam;
}

// No copy is kept here: the reference is the render pipeline's own set, so a change made through
// it shows there too.
COptionPresetParam& GetOptionPresetParam() {
    return varo::GetOptionPresetParam();
}

namespace menu_global_params_detail {

void* MenuGlobalParamInstance() {
    return &g_menuGlobalParam;
}
// The instance argument goes unused because the table belongs to the type, not to one object.
const varo::PropertyDescTable* MenuGlobalParamTable(void*) {
    return CMenuGlobalParam::PropertyTable();
}
void* MainMenuParamInstance() {
    return &g_mainMenuParam;
}
const varo::PropertyDescTable* MainMenuParamTable(void*) {
    return CMainMenuParam::PropertyTable();
}

void BindMenuGlobalParams() {
    using varo::operator""_h;
    varo::BindGlobalParam("CMenuGlobalParam"_h, &MenuGlobalParamInstance, &MenuGlobalParamTable);
    varo::BindGlobalParam("CMainMenuParam"_h, &MainMenuParamInstance, &MainMenuParamTable);
}

// The record carries the binding function to start-up; without it neither set would be bound under
// its name.
VARO_STARTUP_RECORD(kMenuGlobalParamsRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindMenuGlobalParams, nullptr, nullptr);

}  // namespace menu_global_params_detail
}  // namespace vesk
