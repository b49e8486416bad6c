// The field heads-up display's quest marks and icons.
#include "game/field/field_hud.h"

#include "engine/menu/noun_grammar.h"
#include "game/battle/enemy_generate.h"
#include "game/menu/quest_info_display.h"
#include "game/world/map_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/quest_texts.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/rpg_info_window.h"
#include "game/save/quest_status.h"
#include "game/menu/talk_icon_menu.h"

namespace vesk {

// Keeps one entry per NPC. Tracking a known NPC again changes only its icon kind and keeps the
// first icon id; this works even when the list is full, because the capacity is tested only for a
// new NPC.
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

// Rebuilds the marks from nothing on each call. Without a minimap it returns at once, leaving the
// talk icons and the enemy quest state as they were.
void UpdateFieldHud(CScnGameWorld& world, uint32_t shownArea, bool mapMenuMode, HudTrackedNpcs* tracked) {
    (void)world;
    (void)shownArea;
    (void)mapMenuMode;
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    minimap->Clear();
    HudTrackedNpcs own;
    // Without a caller's list the empty local one is used, so no icon is claimed and those held
    // before are removed below.
    HudTrackedNpcs& npcs = tracked != nullptr ? *tracked : own;
    // The icons the menu held before: each stays only when a tracked NPC claims it.
    CTalkIconCtrl* talk = GetTalkIconMenu();
    uint32_t snapshot[CTalkIconCtrl::kMarkerSlots] = {};
    // The owners must be read before any icon is set below; otherwise icons placed in this call
    // would count as held before.
    const uint32_t held = talk != nullptr ? talk->GetMarkerOwners(snapshot) : 0;
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t mapId = data != nullptr ? data->playData.m_Permanent.m_map_id.value : 0;
    // Done before the talk menu is tested, so the enemy quest state is updated even when there is
    // no menu.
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
    // What is still not 0 was claimed by no tracked NPC. With 5, 8 and 9 held and only 8 tracked,
    // 5 and 9 are removed.
    for (uint32_t k = 0; k < held; ++k) {
        if (snapshot[k] != 0) talk->RemoveMarkerIcon(snapshot[k]);
    }
}

// Tries the navigated quest or request first and returns true as soon as its display succeeds.
// Otherwise it fills the window itself, and the result is that of GetRpgInfoQuestButton.
bool ShowRpgInfoWindow() {
    const CGDDQuestStatus* status = GetQuestStatus();
    const uint32_t naviId = status != nullptr ? status->m_Permanent.QuestNaviId.value : 0;
    if (naviId != 0 && status != nullptr) {
        // A newly navigated quest is announced once with its title banner.
        RPG_INFO_WINDOW_DATA* noticed = GetRpgInfoWindowData();
        const QuestDataRecord* navi = GetCurrentNaviQuest();
        const char* naviTitle = navi != nullptr ? GetQuestTitleText(navi) : nullptr;
        if (noticed != nullptr && noticed->bannerPending != 0 && naviTitle != nullptr) {
            // The text is in place before the banner call and cleared after it. Dropping the
            // pending flag keeps the fallback below from announcing the same quest again in this
            // call.
            varo::CopyWholeChars(noticed->bannerText, sizeof noticed->bannerText, naviTitle);
            ShowQuestTitleTelop(false);
            noticed->bannerText[0] = '\0';
            noticed->bannerPending = 0;
        }
        const QuestDataRecord* quest = FindQuestRecord(naviId);
        // A request is not a quest record: its id alone names it.
        const bool shown = quest != nullptr ? ShowQuestProgressInfo(quest, status->GetQuestPhase(quest->kind, quest->number), false)
                                            : ShowZaduzoravQuestInfo(naviId);
        if (shown) return true;
    }
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    if (window == nullptr) return false;
    window->titleLine[0] = '\0';
    window->progressLine[0] = '\0';
    window->questShown = 1;
    const char* title = naviId != 0 ? GetQuestTitleTextById(naviId) : nullptr;
    varo::CopyWholeChars(window->titleLine, sizeof window->titleLine, title != nullptr ? title : "");
    // Still pending here when no quest is navigated or the title was missing above. A missing
    // title leaves the banner text empty, but the call is made and the flag is cleared all the
    // same.
    if (window->bannerPending != 0) {
        varo::CopyWholeChars(window->bannerText, sizeof window->bannerText, title != nullptr ? title : "");
        ShowQuestTitleTelop(true);
        window->bannerText[0] = '\0';
        window->bannerPending = 0;
    }
    SetQuestTextHighlightMode(1);
    char purpose[kQuestLineCapacity];
    // Converted into a local buffer first, then copied within the size of the window's own line.
    ConvertHighlightTags(purpose, GetPhasePurposeText());
    varo::CopyWholeChars(window->progressLine, sizeof window->progressLine, purpose);
    return GetRpgInfoQuestButton(false);
}

// Sets the refresh mark if the state exists and returns the state, so null tells the caller that
// nothing was marked.
RPG_INFO_WINDOW_STATE* MarkRpgInfoWindowDirty() {
    RPG_INFO_WINDOW_STATE* state = GetRpgInfoWindowState();
    if (state != nullptr) state->refresh = 1;
    return state;
}

// False also covers a menu that is missing or not ready; the request is not kept for later, so the
// caller has to ask again.
bool SetTalkIcon(uint32_t iconKind, const varo::TVector3& position, uint32_t id, uint32_t option, float scale) {
    CTalkIconCtrl* talk = GetTalkIconMenu();
    if (talk == nullptr || !talk->IsReady()) return false;
    return talk->PlaceTalkIcon(MakeTalkIconRequest(position, 0, id, iconKind, option, scale));
}

}  // namespace vesk
