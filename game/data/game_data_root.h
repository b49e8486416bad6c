// The game-data container and root. GameDataTableSet is one block (memory area 7) holding every
// bound table, the resources of the four event slots and the play parts, constructed once at
// start-up; member addresses never change, so slots hold plain pointers. GameDataRoot names a
// slot for each table (slot i = container table i, in game_data_slots.def order), holds the 280
// quest trigger tables, and remembers every resource it entered in the named-resource list so
// that the shutdown removes exactly those entries, by identity, whatever else registered since.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_text.h"
#include "game/data/game_data_tables.h"
#include "game/data/play_state.h"
#include "game/save/area_path_state.h"
#include "game/save/army_mission_flag_status.h"
#include "game/save/chara_status.h"
#include "game/save/flag_status.h"
#include "game/save/inventory_status.h"
#include "game/save/item_status.h"
#include "game/save/kingdom_status.h"
#include "game/save/leaf_book_flag_status.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/save/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/quest_status.h"
#include "game/save/system_save_data.h"

namespace vesk {

enum class GameDataSlot : uint16_t {
#define GAME_DATA_SLOT(Name, Class) Name,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
    kCount
};
inline constexpr uint32_t kRootSlotCount = static_cast<uint32_t>(GameDataSlot::kCount);
static_assert(kRootSlotCount == 194);

inline constexpr uint32_t kEventSlotCount = 4;
inline constexpr uint32_t kEventKindCount = 5;
inline constexpr uint32_t kQuestTriggerCount = 280;
inline constexpr uint8_t kGameDataRootAreaId = 7;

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

class GameDataRoot {
public:
    // Quest trigger tables by quest kind: {first table, count}.
    static constexpr uint32_t kQuestKindBase[3] = {0, 100, 210};
    static constexpr uint32_t kQuestKindCount[3] = {100, 110, 70};
    // Every entry the root may register: the slots, the event resources and the quest tables.
    static constexpr uint32_t kMaxBindings = kRootSlotCount + kEventSlotCount * kEventKindCount + kQuestTriggerCount;

    GameDataRoot() = default;
    GameDataRoot(const GameDataRoot&) = delete;
    GameDataRoot& operator=(const GameDataRoot&) = delete;

    varo::CResData* GetSlot(GameDataSlot slot) const { return m_slots[static_cast<uint32_t>(slot)]; }
    template <class T>
    T* GetTable(GameDataSlot slot) const {
        return static_cast<T*>(m_slots[static_cast<uint32_t>(slot)]);
    }
    GameDataTableSet* GetContainer() const { return m_pContainer; }
    // Quest trigger table i (0-279), or null past the end.
    GDSTriggerConfig* GetQuestTrigger(uint32_t index) {
        return index < kQuestTriggerCount ? &m_questTriggers[index] : nullptr;
    }
    uint32_t GetBindingCount() const { return m_bindingCount; }
    uint16_t GetLastBoundIndex() const { return m_lastBoundIndex; }

    // Registers `resource` under `nameHash` in the named-resource list and counts it; the last
    // bound index follows the list. False when the list refused it.
    bool Bind(varo::CResData* resource, uint32_t nameHash);
    // Removes every entry the root registered, by identity, and zeroes the count and the index.
    void UnbindAll();

    varo::CResData* m_slots[kRootSlotCount] = {};
    GameDataTableSet* m_pContainer = nullptr;
    GDSTriggerConfig m_questTriggers[kQuestTriggerCount];
    GDSEventPlayConfig* m_eventData[kEventSlotCount] = {};
    varo::CResText* m_eventTexts[kEventSlotCount] = {};
    GDSTextMap* m_eventTextMaps[kEventSlotCount] = {};
    GDSEventSubtitleConfig* m_eventSubtitles[kEventSlotCount] = {};
    GDSEventMotionByLanguage* m_eventMotions[kEventSlotCount] = {};
    void* m_playParts[16] = {};
    uint32_t m_bindingCount = 0;
    uint16_t m_lastBoundIndex = 0;

private:
    varo::CResData* m_bound[kMaxBindings] = {};
};

// The registered names of the event slot resources, by kind and slot:
// "RES_DATA_MULTI_NAME(EventData, 0)" ... "RES_DATA_MULTI_NAME(EventMotByLanguage, 3)".
const char* GetEventResourceName(uint32_t kind, uint32_t slot);
uint32_t GetEventResourceHash(uint32_t kind, uint32_t slot);
// The event slot's resource of a kind (0 data, 1 text, 2 text map, 3 subtitles, 4 motions).
varo::CResData* GetEventResource(GameDataRoot& root, uint32_t kind, uint32_t slot);

// The global root reference (null before SetupGameData and after ShutdownGameData).
GameDataRoot* GetGameDataRoot();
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
// A resource registered for the root at run time: entered in the named-resource list under
// `nameHash` and counted by the root (so the release removes it again), and, once entered, given
// its table's load callback. False (nothing changed) when the list refused it.
bool RegisterRootResource(GameDataRoot& root, varo::CResData* resource, uint32_t nameHash,
                          varo::ResDataLoadFn loader);
// One of the root's quest trigger tables, registered with the trigger-table load callback.
bool BindQuestTriggerTable(GameDataRoot& root, GDSTriggerConfig* table, uint32_t nameHash);

}  // namespace vesk
