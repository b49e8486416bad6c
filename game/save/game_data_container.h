// The game-data container: one block (memory area 7) holding every bound table, the resources of
// the four event slots and the play parts, constructed once at start-up; member addresses never
// change, so the root's slots hold plain pointers to its tables. The container is the play data's
// because it holds the play parts by value; the root (game/data/game_data_root.h) names its tables.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"
#include "game/data/game_data_root.h"
#include "game/data/game_data_tables.h"
#include "game/save/area_path_state.h"
#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/play_state.h"
#include "game/save/quest_status.h"
#include "game/save/system_save_data.h"

namespace vesk {

struct GameDataTableSet {
#define GAME_DATA_SLOT(Name, Class) Class Name;
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT

    // The event data slots: element i of every array belongs to event slot i.
    GDSEventPlayConfig eventData[kEventSlotCount];
    varo::CResText eventTexts[kEventSlotCount];
    GDSTextMap eventTextMaps[kEventSlotCount];
    GDSEventSubtitleConfig eventSubtitles[kEventSlotCount];
    GDSEventMotionByLanguage eventMotions[kEventSlotCount];

    // The play parts and play records, in container order.
    CGDDPartyStatus partyStatus;
    NpcStateLists npcLists;
    CGDDFlagStatus flagStatus;
    CGDDPhaseStatus phaseStatus{kPlayPartAreaId};
    CGDDPlayData playData;
    CGDDInventoryStatus inventoryStatus;
    CPendingStatusTable pendingStatuses;  // statuses of dropped pieces, never saved
    CGDDCharaStatus charaStatus;
    AreaPathState areaPath;
    CGDDQuestStatus questStatus;
    BattleOutcomeRecord battleOutcome;
    PlayRunState playRun;
    ObjectStatusTable objectStatus;
    CGDDKingdomStatus kingdomStatus;
    CGDDMapMenuHideMask mapMenuHideMask;
    CGDDArmyMissionFlagStatus armyMissionFlagStatus;
    CGDDLeafBookFlagStatus leafBookFlagStatus;
    CSystemSaveData systemSaveData;

    // The table of slot i, or null past the last slot.
    varo::CResData* GetSlotTable(uint32_t slot);
};

// The root's container, or null without a root or before its set-up.
GameDataTableSet* GetGameDataContainer();

// Creates the container in area 7 and binds every slot, the event resources and the play parts.
// False when area 7 gives no block (nothing is bound then).
bool BindGameTextResources(GameDataRoot& root);
// Removes the root's entries, releases the play parts' buffers and destroys the container.
void ReleasePlayDataParts(GameDataRoot& root);
// Start-up: the root in area 7, published, then BindGameTextResources. True when the container is up.
bool SetupGameData();
// Shutdown: event data released, the root's bindings removed, the container and the root gone.
void ShutdownGameData();

// Every play-data part of the live game back to a new game (the army mission flags and the leaf
// book too, so a new game never keeps the last game's; the system save data stays).
void ResetPlayDataParts();

}  // namespace vesk
