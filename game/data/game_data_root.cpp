// The game-data root: container creation, slot binding, event resource names, and shutdown.
#include "game/data/game_data_root.h"

#include <cstdio>
#include <new>

#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/chara/control_input_state.h"
#include "game/data/data_groups.h"
#include "game/save/npc_state_lists.h"

namespace vesk {
namespace game_data_root_detail {

GameDataRoot* g_root = nullptr;

// The slot names, in slot order.
constexpr const char* kSlotNames[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) #Name,
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};

// Their name hashes, computed by the compiler.
constexpr uint32_t kSlotHashes[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) varo::ConstCrc32(#Name),
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};

// Each slot's load callback: the one of its class.
varo::ResDataLoadFn SlotLoadCallback(uint32_t slot) {
    switch (slot) {
#define GAME_DATA_SLOT(Name, Class) \
    case static_cast<uint32_t>(GameDataSlot::Name): return Class::GetLoadCallback();
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
        default: return nullptr;
    }
}

constexpr const char* kEventKindNames[kEventKindCount] = {"EventData", "EventText", "EventTextMap",
                                                          "EventSubtitleConfig", "EventMotByLanguage"};

struct EventNames {
    char text[kEventKindCount][kEventSlotCount][64] = {};
    uint32_t hash[kEventKindCount][kEventSlotCount] = {};
    EventNames() {
        for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
            for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) {
                std::snprintf(text[kind][slot], sizeof(text[kind][slot]), "RES_DATA_MULTI_NAME(%s, %u)",
                              kEventKindNames[kind], slot);
                hash[kind][slot] = varo::CalcNameHash(text[kind][slot]);
            }
        }
    }
};

// Built once, on first use, under the language's thread-safe initialisation.
const EventNames& GetEventNames() {
    static const EventNames names;
    return names;
}

varo::ResDataLoadFn EventLoadCallback(uint32_t kind) {
    switch (kind) {
        case 0: return GDSEventPlayConfig::GetLoadCallback();
        case 1: return varo::CResText::GetLoadCallback();
        case 2: return GDSTextMap::GetLoadCallback();
        case 3: return GDSEventSubtitleConfig::GetLoadCallback();
        default: return GDSEventMotionByLanguage::GetLoadCallback();
    }
}

}  // namespace game_data_root_detail

varo::CResData* GameDataTableSet::GetSlotTable(uint32_t slot) {
    switch (slot) {
#define GAME_DATA_SLOT(Name, Class) \
    case static_cast<uint32_t>(GameDataSlot::Name): return &Name;
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
        default: return nullptr;
    }
}

bool GameDataRoot::Bind(varo::CResData* resource, uint32_t nameHash) {
    if (resource == nullptr || m_bindingCount >= kMaxBindings) return false;
    const int32_t position = varo::RegisterNamedResource(resource, nameHash);
    if (position < 0) return false;
    m_bound[m_bindingCount++] = resource;
    m_lastBoundIndex = static_cast<uint16_t>(position);
    return true;
}

void GameDataRoot::UnbindAll() {
    // Last bound first; each entry is found by the resource it holds, so foreign entries added
    // in between stay where they are. A read still in flight is cancelled: its entry must not
    // outlive the resource.
    varo::CResLoadManager* loads = varo::CResLoadManager::GetCurrent();
    while (m_bindingCount != 0) {
        varo::CResData*& resource = m_bound[--m_bindingCount];
        if (loads != nullptr && resource->IsLoadPending()) {
            const varo::CResLoadManager::RES* entry = loads->Find(resource->GetNameHash());
            if (entry != nullptr && entry->resource == resource) loads->Remove(resource->GetNameHash(), true);
        }
        varo::RemoveNamedResource(resource);
        resource = nullptr;
    }
    m_lastBoundIndex = 0;
}

const char* GetEventResourceName(uint32_t kind, uint32_t slot) {
    if (kind >= kEventKindCount || slot >= kEventSlotCount) return nullptr;
    return game_data_root_detail::GetEventNames().text[kind][slot];
}

uint32_t GetEventResourceHash(uint32_t kind, uint32_t slot) {
    if (kind >= kEventKindCount || slot >= kEventSlotCount) return 0;
    return game_data_root_detail::GetEventNames().hash[kind][slot];
}

varo::CResData* GetEventResource(GameDataRoot& root, uint32_t kind, uint32_t slot) {
    if (slot >= kEventSlotCount) return nullptr;
    switch (kind) {
        case 0: return root.m_eventData[slot];
        case 1: return root.m_eventTexts[slot];
        case 2: return root.m_eventTextMaps[slot];
        case 3: return root.m_eventSubtitles[slot];
        case 4: return root.m_eventMotions[slot];
        default: return nullptr;
    }
}

GameDataRoot* GetGameDataRoot() {
    return game_data_root_detail::g_root;
}

GameDataTableSet* GetGameDataContainer() {
    GameDataRoot* root = game_data_root_detail::g_root;
    return root != nullptr ? root->GetContainer() : nullptr;
}

bool BindGameTextResources(GameDataRoot& root) {
    using namespace game_data_root_detail;
    if (root.m_pContainer != nullptr) return true;
    root.m_bindingCount = 0;
    root.m_lastBoundIndex = 0;
    void* block = varo::AllocateZeroedFromAllocator(sizeof(GameDataTableSet), kGameDataRootAreaId);
    if (block == nullptr) {
        std::fprintf(stderr, "game data: memory area %u has no room for the container (%zu bytes)\n",
                     kGameDataRootAreaId, sizeof(GameDataTableSet));
        return false;
    }
    GameDataTableSet* container = ::new (block) GameDataTableSet();
    root.m_pContainer = container;

    // Slot i is table member i, registered under the hash of its name with its class's callback.
    for (uint32_t slot = 0; slot < kRootSlotCount; ++slot) {
        varo::CResData* table = container->GetSlotTable(slot);
        root.m_slots[slot] = table;
        if (root.Bind(table, kSlotHashes[slot])) table->SetLoadCallback(SlotLoadCallback(slot));
    }
    for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) {
        root.m_eventData[slot] = &container->eventData[slot];
        root.m_eventTexts[slot] = &container->eventTexts[slot];
        root.m_eventTextMaps[slot] = &container->eventTextMaps[slot];
        root.m_eventSubtitles[slot] = &container->eventSubtitles[slot];
        root.m_eventMotions[slot] = &container->eventMotions[slot];
        for (uint32_t kind = 0; kind < kEventKindCount; ++kind) {
            varo::CResData* resource = GetEventResource(root, kind, slot);
            if (root.Bind(resource, GetEventResourceHash(kind, slot))) resource->SetLoadCallback(EventLoadCallback(kind));
        }
    }

    // The play parts, in container order.
    void* parts[16] = {&container->partyStatus,   &container->npcLists,      &container->flagStatus,
                       &container->phaseStatus,   &container->playData,      &container->inventoryStatus,
                       &container->charaStatus,   &container->areaPath,    &container->questStatus,
                       &container->battleOutcome,     &container->objectStatus,  &container->kingdomStatus,
                       &container->mapMenuHideMask, &container->armyMissionFlagStatus,
                       &container->leafBookFlagStatus, &container->systemSaveData};
    for (uint32_t i = 0; i < 16; ++i) root.m_playParts[i] = parts[i];
    container->charaStatus.SetupLists(kPlayPartAreaId);
    CreateAreaPathState(container->areaPath);
    container->inventoryStatus.Init(kPlayPartAreaId);
    container->armyMissionFlagStatus.ResetArmyMissionFlagStatus();
    container->leafBookFlagStatus.ResetLeafBook();
    container->questStatus.Reset();
    container->kingdomStatus.Clear();
    container->mapMenuHideMask.ResetHideMask();
    container->mapMenuHideMask.ClearWorkMask();
    container->battleOutcome.ResetBattleOutcome(container->objectStatus);
    container->playRun = PlayRunState{};
    return true;
}

void ReleasePlayDataParts(GameDataRoot& root) {
    root.UnbindAll();
    GameDataTableSet* container = root.m_pContainer;
    if (container == nullptr) return;
    container->charaStatus.ReleaseLists();
    DestroyAreaPathState(container->areaPath);
    container->inventoryStatus.ReleaseBattleList();
    container->inventoryStatus.Reset();
    ReleaseNpcStateLists(container->npcLists);
    // The outcome's lists refer to instance records: both go back to empty together.
    container->battleOutcome.ResetBattleOutcome(container->objectStatus);
    container->kingdomStatus.TearDownNpcList();
    container->objectStatus.ReleaseAll();
    for (varo::CResData*& slot : root.m_slots) slot = nullptr;
    for (uint32_t i = 0; i < kEventSlotCount; ++i) {
        root.m_eventData[i] = nullptr;
        root.m_eventTexts[i] = nullptr;
        root.m_eventTextMaps[i] = nullptr;
        root.m_eventSubtitles[i] = nullptr;
        root.m_eventMotions[i] = nullptr;
    }
    for (void*& part : root.m_playParts) part = nullptr;
    container->~GameDataTableSet();
    varo::FreeToAllocator(container, kGameDataRootAreaId);
    root.m_pContainer = nullptr;
}

bool RegisterRootResource(GameDataRoot& root, varo::CResData* resource, uint32_t nameHash,
                          varo::ResDataLoadFn loader) {
    if (resource == nullptr || !root.Bind(resource, nameHash)) return false;
    resource->SetLoadCallback(loader);
    return true;
}

bool BindQuestTriggerTable(GameDataRoot& root, GDSTriggerConfig* table, uint32_t nameHash) {
    return RegisterRootResource(root, table, nameHash, GDSTriggerConfig::GetLoadCallback());
}

bool SetupGameData() {
    using namespace game_data_root_detail;
    if (g_root != nullptr) return g_root->GetContainer() != nullptr;
    void* block = varo::AllocateZeroedFromAllocator(sizeof(GameDataRoot), kGameDataRootAreaId);
    if (block == nullptr) {
        std::fprintf(stderr, "game data: memory area %u has no room for the root\n", kGameDataRootAreaId);
        return false;
    }
    g_root = ::new (block) GameDataRoot();
    CreateControlInputState();  // the player's input state comes with the game data
    return BindGameTextResources(*g_root);
}

void ShutdownGameData() {
    using namespace game_data_root_detail;
    GameDataRoot* root = g_root;
    if (root == nullptr) return;
    ReleaseAllEventData();
    ReleasePlayDataParts(*root);
    g_root = nullptr;
    root->~GameDataRoot();
    varo::FreeToAllocator(root, kGameDataRootAreaId);
}

}  // namespace vesk
