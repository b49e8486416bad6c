// The field heads-up display's quest marks and icons.
#include "game/field/field_hud.h"

#include "game/battle/enemy_generate.h"
#include "game/data/access/map_queries.h"
#include "game/data/game_data_root.h"
#include "game/menu/field_hud_menus.h"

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
    TalkIconMenu* talk = GetTalkIconMenu();
    TALK_ICON_RECORD snapshot[TalkIconMenu::kIconCount];
    if (talk != nullptr) {
        for (uint32_t i = 0; i < TalkIconMenu::kIconCount; ++i) snapshot[i] = talk->icons[i];
    }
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
        talk->SetIcon(npc.iconId, npc.iconKind, 1.0f);
        for (TALK_ICON_RECORD& old : snapshot) {
            if (old.id == npc.iconId) old.id = 0;  // claimed
        }
    }
    for (const TALK_ICON_RECORD& old : snapshot) {
        if (old.id != 0) talk->RemoveIcon(old.id);
    }
}

RPG_INFO_WINDOW_STATE* MarkRpgInfoWindowDirty() {
    RPG_INFO_WINDOW_STATE* state = GetRpgInfoWindowState();
    if (state != nullptr) state->refresh = 1;
    return state;
}

bool SetTalkIcon(uint32_t iconKind, const varo::TVector3& position, uint32_t id, uint32_t option, float scale) {
    TalkIconMenu* talk = GetTalkIconMenu();
    if (talk == nullptr) return false;
    TALK_ICON_REQUEST request;
    request.id = id;
    request.position = position;
    request.kind = iconKind;
    request.mode = option;
    request.scale = scale;
    return talk->Post(request);
}

}  // namespace vesk
