// The field heads-up display's quest marks and icons.
#include "game/field/hud/field_hud.h"

#include "engine/menu/text/noun_grammar.h"
#include "game/battle/enemies/enemy_generate.h"
#include "game/menu/town/quest_info_display.h"
#include "game/world/map/map_queries.h"
#include "game/save/access/party_phase_operations.h"
#include "game/save/access/quest_texts.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/quest_status.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/game_world.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/hud/quest_marks.h"

namespace vesk {

namespace field_hud_detail {

using varo::operator""_h;

constexpr uint32_t kStoryIcon = "mm_quest_main"_h;
constexpr uint32_t kStoryArrow = "mm_quest_main_arrow"_h;
constexpr uint32_t kSubQuestIcon = "mm_quest_sub_navi"_h;
constexpr uint32_t kSubQuestArrow = "mm_quest_sub_arrow"_h;
// The quest marks' marker kind (the heads-up update's) and the most targets one update marks.
constexpr uint32_t kMarkerKind = 16;
constexpr uint32_t kPendingCapacity = 32;

// The table of a slot while it is loaded, else null.
template <class T>
const T* LoadedTable(GameDataSlot slot) {
    const GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// The targets of one update and what they are marked with.
struct HudTarget {
    uint32_t id = 0;
    uint32_t icon = 0;
    uint32_t arrow = 0;
    uint32_t iconKind = 0;
};

struct HudMarking {
    CScnGameWorld& world;
    HudTrackedNpcs& npcs;
    uint32_t* snapshot;
    uint32_t held;
    QUEST_MARK_PENDING pending[kPendingCapacity];
    HudTarget targets[kPendingCapacity];
    uint32_t count = 0;
    HUD_HIGHLIGHT_GROUPS highlights;
};

// A new icon over a target counts as the one it held before: the snapshot keeps it.
void Claim(HudMarking& marking, uint32_t id) {
    for (uint32_t k = 0; k < marking.held; ++k) {
        if (marking.snapshot[k] == id) marking.snapshot[k] = 0;
    }
}

ARMY_MAP_MARK PreparedMark(const HudTarget& target) {
    ARMY_MAP_MARK mark;
    mark.targetId = target.id;
    mark.second = 1;
    return mark;
}

// A target an NPC of the map stands for: marked at the NPC and the NPC tracked for its quest icon.
bool MarkNpcTarget(HudMarking& marking, QuestMarkContext& context, const HudTarget& target) {
    const CCharaNpcController* controller = GetNpcController();
    const CNpcData* npc = controller != nullptr ? controller->FindNpcData(target.id) : nullptr;
    if (npc == nullptr) return false;
    ARMY_MAP_MARK mark = PreparedMark(target);
    mark.position = varo::TVector4(npc->position.x, npc->position.y, npc->position.z, 0.0f);
    mark.iconHash = target.icon;
    mark.arrowHash = target.arrow;
    if (context.table != nullptr) ReplaceAndInsertMark(*context.table, mark);
    Claim(marking, target.id);
    marking.npcs.Track(target.id, target.id, target.iconKind);
    return true;
}

void QueueTarget(HudMarking& marking, uint32_t id, uint32_t icon, uint32_t arrow, uint32_t iconKind) {
    if (id == 0 || marking.count >= kPendingCapacity) return;
    marking.targets[marking.count] = HudTarget{id, icon, arrow, iconKind};
    marking.pending[marking.count] = QUEST_MARK_PENDING{1, id};
    ++marking.count;
}

// The story phase's objective places whose condition holds: each names its target.
void QueueStoryTargets(HudMarking& marking) {
    const auto* phases = LoadedTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const GameDataTableSet* data = GetGameDataContainer();
    const PHASE_DATA* phase = phases != nullptr && data != nullptr
                                  ? phases->FindPhaseByNumber(data->phaseStatus.GetCurrentPhaseNumber())
                                  : nullptr;
    if (phase == nullptr) return;
    for (uint32_t i = 0; i < phase->placeCount; ++i) {
        const PHASE_PURPOSE_POS* place = phases->m_places.At(static_cast<int32_t>(phase->firstPlace + i));
        if (place == nullptr || !EvaluateCondition(place->condition)) continue;
        QueueTarget(marking, static_cast<uint32_t>(place->placeId), kStoryIcon, kStoryArrow, kIconKindStory);
    }
}

// The navigated sub-quest: the purposes of its step for the quest's state (2 to 254) whose
// condition holds, each naming its target through its purpose record.
void QueueSubQuestTargets(HudMarking& marking) {
    const auto* quests = LoadedTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    const QuestDataRecord* quest = quests != nullptr && status != nullptr ? GetCurrentNaviQuest() : nullptr;
    if (quest == nullptr || quest->phaseCount == 0) return;
    const uint8_t state = status->GetQuestPhase(quest->kind, quest->number);
    if (state < 2 || state > 254) return;
    const QuestPhaseRecord* step = quests->FindQuestPhase(quest, state);
    if (step == nullptr) return;
    for (uint32_t p = 0; p < step->progressCount; ++p) {
        const QuestProgressRecord* progress = quests->m_progress.At(static_cast<int32_t>(step->firstProgress + p));
        if (progress == nullptr) continue;
        for (uint32_t k = 0; k < progress->sourceCount; ++k) {
            const QuestPurposeSourceRecord* source =
                quests->m_purposeSources.At(static_cast<int32_t>(progress->firstSource + k));
            if (source == nullptr || !EvaluateCondition(source->condition)) continue;
            const QuestPurposeRecord* purpose = quests->FindPurposeRecord(source->purposeId);
            if (purpose == nullptr) continue;
            QueueTarget(marking, static_cast<uint32_t>(purpose->placeId), kSubQuestIcon, kSubQuestArrow,
                        kIconKindSubQuest);
        }
    }
}

// Every queued target is marked where the field finds it: an NPC of the map; a registered
// location, tried for all targets first; then, for the targets no location took, a placed
// object, an enemy group or a treasure box, in this order. A target found nowhere goes to the
// enemy generator's quest target list.
void MarkQueuedTargets(HudMarking& marking, MinimapMarkTable& table) {
    QuestMarkContext context;
    context.table = &table;
    context.pending = marking.pending;
    context.pendingCount = marking.count;
    context.highlights = &marking.highlights;
    for (uint32_t i = 0; i < marking.count; ++i) {
        const HudTarget& target = marking.targets[i];
        if (MarkNpcTarget(marking, context, target)) {
            marking.pending[i].active = 0;
            continue;
        }
        ARMY_MAP_MARK mark = PreparedMark(target);
        if (PlaceMarkAtLocation(marking.world, context, mark, &target.id, &target.icon, &target.arrow, kMarkerKind))
            marking.pending[i].active = 0;
    }
    using PlaceFn = bool (*)(CScnGameWorld&, QuestMarkContext&, ARMY_MAP_MARK&, const uint32_t*, const uint32_t*,
                             const uint32_t*, uint32_t);
    static constexpr PlaceFn kLaterPlacements[] = {&PlaceMarkAtPlacedObject, &PlaceMarkAtEnemyGroup,
                                                   &PlaceMarkAtTreasureBox};
    for (uint32_t i = 0; i < marking.count; ++i) {
        if (marking.pending[i].active == 0) continue;
        const HudTarget& target = marking.targets[i];
        bool found = false;
        for (PlaceFn place : kLaterPlacements) {
            ARMY_MAP_MARK mark = PreparedMark(target);
            if (place(marking.world, context, mark, &target.id, &target.icon, &target.arrow, kMarkerKind)) {
                found = true;
                break;
            }
        }
        if (found) {
            marking.pending[i].active = 0;
            Claim(marking, target.id);
        } else {
            AddEnemyQuestTarget(target.id);
        }
    }
}

}  // namespace field_hud_detail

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
    using namespace field_hud_detail;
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
    // The story phase's targets, then the navigated sub-quest's: marked on the minimap, the NPCs
    // among them tracked for their quest icons.
    HudMarking marking{world, npcs, snapshot, held};
    QueueStoryTargets(marking);
    QueueSubQuestTargets(marking);
    MarkQueuedTargets(marking, *minimap);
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

bool ShowRpgInfoWindow() {
    const CGDDQuestStatus* status = GetQuestStatus();
    const uint32_t naviId = status != nullptr ? status->m_Permanent.QuestNaviId.value : 0;
    if (naviId != 0 && status != nullptr) {
        // A newly navigated quest is announced once with its title banner.
        RPG_INFO_WINDOW_DATA* noticed = GetRpgInfoWindowData();
        const QuestDataRecord* navi = GetCurrentNaviQuest();
        const char* naviTitle = navi != nullptr ? GetQuestTitleText(navi) : nullptr;
        if (noticed != nullptr && noticed->bannerPending != 0 && naviTitle != nullptr) {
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
    if (window->bannerPending != 0) {
        varo::CopyWholeChars(window->bannerText, sizeof window->bannerText, title != nullptr ? title : "");
        ShowQuestTitleTelop(true);
        window->bannerText[0] = '\0';
        window->bannerPending = 0;
    }
    SetQuestTextHighlightMode(1);
    char purpose[kQuestLineCapacity];
    ConvertHighlightTags(purpose, GetPhasePurposeText());
    varo::CopyWholeChars(window->progressLine, sizeof window->progressLine, purpose);
    char subPurpose[kQuestLineCapacity];
    ConvertHighlightTags(subPurpose, GetPhaseSubPurposeText());
    SetRpgInfoPurpose(true, false, purpose, subPurpose);
    return GetRpgInfoQuestButton(false);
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
