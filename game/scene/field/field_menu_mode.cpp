// The field's pause under a menu and its resume (see field_menu_mode.h).
#include "game/scene/field/field_menu_mode.h"

#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "engine/pipeline/post_effect_global_param.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/drop_items.h"
#include "game/effect/game_effect_manager.h"
#include "game/funya/funya_manager.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/scene/scene_manager.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace field_menu_mode_detail {

constexpr uint32_t kPausedEffectGroup = 0x8;
constexpr uint32_t kFieldScene = "SceneRpg"_h;

void SetFieldScenePaused(bool paused) {
    if (CScene* scene = FindScene(kFieldScene)) scene->SetPaused(paused);
}

// The battle characters' objects stopped or let go, then the battle manager's sound paused or
// resumed while it still plays.
void SetBattlePaused(bool paused) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return;
    battle->SetBattleObjectsStopped(paused);
    const uint32_t sound = battle->avoidCounter.sound;
    if (!IsSoundPlaying(sound)) return;
    if (paused) PauseGameSound(sound);
    else ResumeGameSound(sound);
}

// The info window's floor is the floor of the place the leader stands in.
void RefreshInfoWindowFloor() {
    CScnGameWorld* world = GetScnGameWorld();
    RPG_INFO_AREA_BLOCK* area = GetRpgInfoAreaBlock();
    varo::IMapActorController* actors = varo::GetMapActorController();
    if (world == nullptr || area == nullptr || actors == nullptr) return;
    const MapObject* leader = FindControlledMember(*world);
    if (leader == nullptr || leader->actorId < 0) return;
    if (const varo::MapActorResult* place = actors->GetActorData(leader->actorId))
        area->floor = static_cast<int16_t>(place->floor);
}

}  // namespace field_menu_mode_detail

using namespace field_menu_mode_detail;

void PauseFieldForMenu(uint32_t value) {
    CEffectManager& effects = GetEffectManager();
    effects.SetMenuPauseMask(kPausedEffectGroup);
    effects.SetMenuPauseState(1, 1, 0);
    effects.SetMenuPaused(true);
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetListObjectsActive(false);
    FIELD_MENU_MODE_STATE& mode = GetFieldMenuModeState();
    mode.fieldRunning = 0;
    SetBattlePaused(true);
    SetFieldScenePaused(true);
    // The menu runs on the level below the field's (the base level fills itself from the
    // pipeline's own switches).
    varo::PopRenderEffectLevel();
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_savedDrawSetting = pipeline.m_drawSetting;
    if (CDropItemManager* drops = GetDropItemManager()) drops->SetPaused(true);
    mode.stateWords[2] = value;
    pipeline.m_refreshFlags[0] = 1;
    mode.menuEntered = 1;
}

void ResumeFieldAfterMenu() {
    RefreshInfoWindowFloor();
    SetFieldScenePaused(false);
    SetBattlePaused(false);
    CEffectManager& effects = GetEffectManager();
    effects.SetMenuPauseState(1, 0, 0);
    effects.SetMenuPaused(false);
    if (CFunyaManager* funya = GetFunyaManager()) funya->SetListObjectsActive(true);
    FIELD_MENU_MODE_STATE& mode = GetFieldMenuModeState();
    mode.fieldRunning = 1;
    // The field runs on its own level with only anti-aliasing and bloom on (as far as the
    // graphics options leave them on).
    varo::PushRenderEffectLevel();
    varo::ClearRenderEffectLevel();
    varo::SetRenderEffectEnable(varo::kSwitchAA, 1);
    varo::SetRenderEffectEnable(varo::kSwitchBloom, 1);
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.m_savedDrawSetting = 0;
    if (CDropItemManager* drops = GetDropItemManager()) drops->SetPaused(false);
    for (uint8_t& flag : pipeline.m_refreshFlags) flag = 1;
    mode.stateWords[1] = 1;
}

}  // namespace vesk
