// Freezing the field behind a full menu and bringing it back (see field_backdrop.h).
#include "game/scene/field/field_backdrop.h"

#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/effect/game_effect_manager.h"
#include "game/funya/funya_manager.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/scene/scene_manager.h"
#include "game/world/game_world.h"
#include "game/world/map/map_zones.h"

namespace vesk {
using varo::operator""_h;

void RefreshFieldInfoWindow() {
    // The info window names the area the controlled member stands in (the world's current zone).
    if (const CScnGameWorld* world = GetScnGameWorld()) SetRpgInfoAreaName(GetCurrentZoneAreaId(*world));
    SetSceneHiddenByName("SceneRpg"_h, true);
    if (CBattleManager* battle = GetBattleManager()) SetCmdObjModelsHidden(*battle, true);
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetListObjectsActive(false);
    SetGlobalEffectLock(true);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    if (pipeline.m_captureRequest == 0) pipeline.m_captureRequest = 1;
}

void RestoreFieldAfterMenu() {
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetListObjectsActive(true);
    SetGlobalEffectLock(false);
    if (CBattleManager* battle = GetBattleManager()) SetCmdObjModelsHidden(*battle, false);
    SetSceneHiddenByName("SceneRpg"_h, false);
}

}  // namespace vesk
