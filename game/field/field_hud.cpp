// The field heads-up display's quest marks and icons.
#include "game/field/field_hud.h"

#include "game/battle/enemy_generate.h"
#include "game/data/access/map_queries.h"
#include "game/data/game_data_root.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/talk_icon_menu.h"

namespace vesk {

bool HudTrackedNpcs::Track(uint32_t npcId, uint32_t iconId, uint32_t iconKind) {
    for (uint32_t i = 0; i < count; ++i) {
        if (npcs[i].npcId == npcId) {
            npcs[i].iconKind = iconKind;
            return true;
        }
    }
    if (count >= kTrackedNpcCapacity) return false;
    npcs[count++] = HUD_TRACKED_NPC{npcId, iconId, iconKind};
    return true;
}

void UpdateFieldHud(CScnGameWorld& world, uint32_t shownArea, bool mapMenuMode, HudTrackedNpcs* tracked) {
    (void)world;
    (void)shownArea;
    (void)mapMenuMode;
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    minimap->Clear();
    HudTrackedNpcs own;
    HudTrackedNpcs& npcs = tracked != nullptr ? *tracked : own;
    // The icons the menu held before: each stays only when a tracked NPC claims it.
    CTalkIconCtrl* talk = GetTalkIconMenu();
    uint32_t snapshot[CTalkIconCtrl::kMarkerSlots] = {};
    const uint32_t held = talk != nullptr ? talk->GetMarkerOwners(snapshot) : 0;
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t mapId = data != nullptr ? data->playData.m_Permanent.m_map_id.value : 0;
    if (GetMapKind(mapId) == 4) {
        GetEnemyGenerateState().questFlag = 1;
    } else {
        ClearEnemyQuestLists();
    }
    if (talk == nullptr) return;
    for (uint32_t i = 0; i < npcs.count; ++i) {
        const HUD_TRACKED_NPC& npc = npcs.npcs[i];
        if (npc.iconId == 0) continue;
        talk->SetMarkerIcon(npc.iconId, npc.iconKind, 1.0f);
        for (uint32_t k = 0; k < held; ++k) {
            if (snapshot[k] == npc.iconId) snapshot[k] = 0;  // claimed
        }
    }
    for (uint32_t k = 0; k < held; ++k) {
        if (snapshot[k] != 0) talk->RemoveMarkerIcon(snapshot[k]);
    }
}

RPG_INFO_WINDOW_STATE* MarkRpgInfoWindowDirty() {
    RPG_INFO_WINDOW_STATE* state = GetRpgInfoWindowState();
    if (state != nullptr) state->refresh = 1;
    return state;
}

bool SetTalkIcon(uint32_t iconKind, const varo::TVector3& position, uint32_t id, uint32_t option, float scale) {
    CTalkIconCtrl* talk = GetTalkIconMenu();
    if (talk == nullptr || !talk->IsReady()) return false;
    return talk->PlaceTalkIcon(MakeTalkIconRequest(position, 0, id, iconKind, option, scale));
}

}  // namespace vesk
