// The game-data container: its creation with the slot bindings and the play parts, its release,
// the game data's set-up and shutdown, and the play parts' return to a new game.
#include "game/save/game_data_container.h"

#include <cstdio>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/data_groups.h"
#include "game/save/control_input_state.h"
#include "game/save/npc_state_lists.h"

namespace vesk {
namespace game_data_container_detail {

// The slot names' hashes, computed by the compiler.
constexpr uint32_t kSlotHashes[kRootSlotCount] = {
#define GAME_DATA_SLOT(Name, Class) varo::ConstCrc32(#Name),
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
};

// Each slot's load callback: the one of its class.
varo::ResDataLoadFn SlotLoadCallback(uint32_t slot) {
    // The slot list expands to one case per slot, so a slot added to the .def file gets its
    // callback here, its hash in kSlotHashes and its case in GetSlotTable without further edits.
    switch (slot) {
#define GAME_DATA_SLOT(Name, Class) \
    case static_cast<uint32_t>(GameDataSlot::Name): return Class::GetLoadCallback();
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
        default: return nullptr;
    }
}

varo::ResDataLoadFn EventLoadCallback(uint32_t kind) {
    // The kind numbers must mean the same here as in GetEventResource and GetEventResourceHash,
    // because the binding loop joins the three by number. Kind 4 and anything above it take the
    // motion callback.
    switch (kind) {
        case 0: return GDSEventPlayConfig::GetLoadCallback();
        case 1: return varo::CResText::GetLoadCallback();
        case 2: return GDSTextMap::GetLoadCallback();
        case 3: return GDSEventSubtitleConfig::GetLoadCallback();
        default: return GDSEventMotionByLanguage::GetLoadCallback();
    }
}

}  // namespace game_data_container_detail

varo::CResData* GameDataTableSet::GetSlotTable(uint32_t slot) {
    // The pointer leads into the container itself, so it is good only until ReleasePlayDataParts
    // destroys the container.
    switch (slot) {
#define GAME_DATA_SLOT(Name, Class) \
    case static_cast<uint32_t>(GameDataSlot::Name): return &Name;
#include "game/data/game_data_slots.def"
#undef GAME_DATA_SLOT
        default: return nullptr;
    }
}

GameDataTableSet* GetGameDataContainer() {
    GameDataRoot* root = GetGameDataRoot();
    return root != nullptr ? root->GetContainer() : nullptr;
}

bool BindGameTextResources(GameDataRoot& root) {
    using namespace game_data_container_detail;
    // A second call on a root that has its container changes nothing and reports success.
    if (root.m_pContainer != nullptr) return true;
    root.m_bindingCount = 0;
    root.m_lastBoundIndex = 0;
    // The object is built in place in this block, which is why ReleasePlayDataParts calls the
    // destructor by hand and then gives the block back to the same area.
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
        // The callback is set only for a table that Bind accepts. A refused one keeps its pointer
        // in m_slots, and the function still returns true.
        if (root.Bind(table, kSlotHashes[slot])) table->SetLoadCallback(SlotLoadCallback(slot));
    }
    for (uint32_t slot = 0; slot < kEventSlotCount; ++slot) {
        // The five pointers go into the root before the inner loop, since GetEventResource is
        // handed only the root, a kind and a slot.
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
    // The elements are untyped, so whoever reads one must cast it back to the type at that index,
    // for example index 4 to the play data. pendingStatuses and playRun are not in the array.
    for (uint32_t i = 0; i < 16; ++i) root.m_playParts[i] = parts[i];
    // The character lists and the inventory take the play-part area here; ReleasePlayDataParts
    // gives back what these set-up calls made.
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
    // The bindings go first, while the tables they refer to still exist. This also happens for a
    // root that has no container.
    root.UnbindAll();
    GameDataTableSet* container = root.m_pContainer;
    if (container == nullptr) return;
    // Buffers held by the parts are released by explicit calls before the container's destructor
    // runs.
    container->charaStatus.ReleaseLists();
    DestroyAreaPathState(container->areaPath);
    container->inventoryStatus.ReleaseBattleList();
    container->inventoryStatus.Reset();
    ReleaseNpcStateLists(container->npcLists);
    // The outcome's lists refer to instance records: both go back to empty together.
    container->battleOutcome.ResetBattleOutcome(container->objectStatus);
    container->kingdomStatus.TearDownNpcList();
    container->objectStatus.ReleaseAll();
    // The root lives on after this call, so each pointer it holds into the container is cleared
    // before the block is freed.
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
    // With the pointer null, a second release returns early and BindGameTextResources can build a
    // new container.
    root.m_pContainer = nullptr;
}

bool SetupGameData() {
    // An existing root is never rebuilt: the answer is only whether it has a container. If the
    // container could not be allocated, the root stays published and a later call returns false
    // from here.
    if (GameDataRoot* root = GetGameDataRoot()) return root->GetContainer() != nullptr;
    void* block = varo::AllocateZeroedFromAllocator(sizeof(GameDataRoot), kGameDataRootAreaId);
    if (block == nullptr) {
        std::fprintf(stderr, "game data: memory area %u has no room for the root\n", kGameDataRootAreaId);
        return false;
    }
    GameDataRoot* root = ::new (block) GameDataRoot();
    // The root is published before its container exists, so GetGameDataContainer gives null until
    // BindGameTextResources has stored one.
    SetGameDataRoot(root);
    CreateControlInputState();  // the player's input state comes with the game data
    return BindGameTextResources(*root);
}

void ShutdownGameData() {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr) return;
    // Event data is released first, while the container that holds its resources is still there.
    ReleaseAllEventData();
    ReleasePlayDataParts(*root);
    // The root is withdrawn before it is destroyed, so no lookup can return it during or after the
    // destructor.
    SetGameDataRoot(nullptr);
    root->~GameDataRoot();
    varo::FreeToAllocator(root, kGameDataRootAreaId);
}

void ResetPlayDataParts() {
    GameDataTableSet* c = GetGameDataContainer();
    // Without a container there is nothing to reset, and the call does nothing.
    if (c == nullptr) return;
    c->partyStatus.Reset();
    ClearNpcList(c->npcLists.present);
    c->flagStatus.Reset();
    c->phaseStatus.ResetPhaseStatus();
    c->playData.Reset();
    c->inventoryStatus.Reset();
    // The lists are reset and not released as in ReleasePlayDataParts, because the container stays
    // in use.
    c->charaStatus.ResetLists();
    // The path state itself stays; its route search, occupancy and walkers are dropped one by one.
    FreeRouteSearch(c->areaPath);
    ReleaseAreaOccupancy(c->areaPath);
    ReleaseAllWalkers(c->areaPath);
    c->questStatus.Reset();
    // The battle outcome, and the instance table's owners after it.
    c->battleOutcome.ResetBattleOutcome(c->objectStatus);
    // This also puts the phase update request that MarkGameLoaded sets back to its default.
    c->playRun = PlayRunState{};
    c->objectStatus.ReleaseAll();
    c->kingdomStatus.Clear();
    c->mapMenuHideMask.ResetHideMask();
    c->mapMenuHideMask.ClearWorkMask();
    // The army mission flags and the leaf book too: otherwise a new game, or a load of a file
    // without their blocks, would keep the previous game's values.
    c->armyMissionFlagStatus.ResetArmyMissionFlagStatus();
    c->leafBookFlagStatus.ResetLeafBook();
}

}  // namespace vesk
