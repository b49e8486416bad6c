// Every table reader of the game data, fed straight from the input: the root slots' tables, event
// slot 0's five and a map's fourteen configuration tables. The input is a list of files, each
// {target byte, 16-bit length, bytes}, with the game_data harness's targets (taken modulo their
// count), so its files read the same tables here: below the slot count a root slot, then event
// slot 0's five kinds, the quest trigger target (passed over: its reader is the trigger slots'),
// the map configuration set's fourteen, and the character battle AI target (passed over: that
// table is only made by its request, which game_data drives). Each file is handed to its table's
// load callback as the file layer hands a read file over (a copy in the load area, given back
// after the callback; the resource told whether the bytes were taken), in input order, so a table
// read after another sees it loaded (the quest titles over the quest table, an NPC table over its
// texts). A table given twice keeps its first file, as a second request of a loaded table only
// takes a reference. Then the lookups the game makes read the loaded tables (the start-up
// lookups, the nested NPC and behaviour tables walked as the field walks them, the common battle
// AI table record by record, the map's tables with their runs and the layout set built over
// them), and every loaded table is released by its own release callback: nothing may stay loaded
// or allocated. The groups, the path templates, the resource load manager and the file layer
// around these readers are the game_data harness's.
#include <algorithm>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/res_data.h"
#include "engine/foundation/memory/allocator.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "fuzz/support/game_table_reads.h"
#include "game/save/game_data_container.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"

namespace fuzz_game_tables {

namespace {

using namespace vesk;

constexpr uint8_t kLoadArea = 13;  // the memory area of the scenes' data groups
constexpr uint8_t kMapArea = 19;  // the map configuration set's, as the map code loads it
constexpr uint32_t kMaxFiles = 8;
constexpr uint32_t kEventTargetBase = kRootSlotCount;
constexpr uint32_t kQuestTriggerTarget = kEventTargetBase + kEventKindCount;
constexpr uint32_t kMapConfigTargetBase = kQuestTriggerTarget + 1;
constexpr uint32_t kCharaAITarget = kMapConfigTargetBase + kMapConfigCount;
constexpr uint32_t kTargetCount = kCharaAITarget + 1;

// The file layer's hand-over of a read file: the bytes in the load area for the callback only.
bool Deliver(varo::CResData& table, uint8_t area, const uint8_t* bytes, size_t size) {
    void* copy = varo::AllocateFromAllocator(size != 0 ? size : 1, area, {16, 0});
    if (copy == nullptr) return false;
    if (size != 0) std::memcpy(copy, bytes, size);
    table.m_requestAreaId = area;
    const varo::ResDataLoadFn load = table.GetLoadFn();
    const bool accepted = load != nullptr && load(area, &table, copy, static_cast<uint32_t>(size));
    varo::FreeToAllocator(copy, area);
    table.OnFileDelivered(accepted);
    return accepted;
}

// The map's set, made once with its names as the map code gives them and its tables' callbacks.
MapConfigSet& MapTables() {
    static MapConfigSet* const set = [] {
        auto* made = new MapConfigSet();
        made->allocatorId = kMapArea;
        SetMapBasePath(*made, "gd/m/fz/");
        std::strncpy(made->mapName, "fz", MapConfigSet::kFolderCapacity - 1);
        for (uint32_t kind = 0; kind < kMapConfigCount; ++kind) {
            made->Get(kind)->SetLoadCallback(GetMapConfigLoadFn(kind));
            made->Get(kind)->SetNameHash(GetMapConfigNameHash(kind));
        }
        return made;
    }();
    return *set;
}

// The table a target names, or null for the targets passed over.
varo::CResData* TableOf(GameDataRoot& root, uint32_t target) {
    if (target < kRootSlotCount) return root.m_slots[target];
    if (target < kQuestTriggerTarget) return GetEventResource(root, target - kEventTargetBase, 0);
    if (target >= kMapConfigTargetBase && target < kCharaAITarget) return MapTables().Get(target - kMapConfigTargetBase);
    return nullptr;
}

}  // namespace

// A list head takes the count it announces, zero-filled, and the list's sort and the lookups
// walk it: 1 MB an input bounds what a count costs (the sample data's largest table file is 8 KB,
// and a list of the records an input's files hold stays far below it). At 16 MB the sorts of
// lists announced at hundreds of thousands of records were a third of the harness's time, at 4 MB
// a fifth.
constexpr uint64_t kInputBudget = 1ull << 20;

VARO_FUZZ_TARGET(game_tables) {
    varo::fuzz::SetUpEnvironment(kInputBudget);
    // The root is made once; a root another harness made is made afresh.
    static const int owner = 0;
    if (varo::fuzz::ClaimGameDataRoot(&owner) || GetGameDataRoot() == nullptr) {
        ShutdownGameData();
        if (!SetupGameData()) __builtin_trap();
    }
    varo::SetGameLanguage(1, -1);
    GameDataRoot& root = *GetGameDataRoot();

    MapConfigSet& map = MapTables();
    const uint64_t before = varo::fuzz::LiveBlocks();
    bool given[kTargetCount] = {};
    bool mapGiven = false;
    size_t at = 0;
    for (uint32_t n = 0; n < kMaxFiles && at + 3 <= size; ++n) {
        const uint32_t target = data[at] % kTargetCount;
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        varo::CResData* table = TableOf(root, target);
        if (table == nullptr || given[target]) continue;
        given[target] = true;
        const bool mapTable = target >= kMapConfigTargetBase;
        mapGiven = mapGiven || mapTable;
        Deliver(*table, mapTable ? kMapArea : kLoadArea, bytes, length);
    }

    varo::fuzz::ReadStartupTables();
    varo::fuzz::ReadNestedTables();
    varo::fuzz::ReadBattleAI(root.GetTable<GDSBattleAI>(GameDataSlot::BattleAI));
    if (mapGiven) {
        static MapLayoutSet* layout = new MapLayoutSet();  // 2,048 layout records: made once
        varo::fuzz::ReadMapConfigSet(map, *layout);
    }

    for (uint32_t target = 0; target < kTargetCount; ++target) {
        if (!given[target]) continue;
        varo::CResData& table = *TableOf(root, target);
        if (table.IsLoaded()) table.Release();
        if (table.IsLoaded()) __builtin_trap();  // its release gave everything back
    }
    varo::fuzz::ExpectLiveBlocks(before, "game data tables");
    return 0;
}

}  // namespace fuzz_game_tables
