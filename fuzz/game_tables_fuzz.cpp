// Every table reader of the game data root's slots, fed straight from the input: the input is a
// list of files, each {slot byte, 16-bit length, bytes} (the slot byte taken modulo the slot
// count, so the game_data harness's slot files read the same tables here). Each file is handed to
// its slot's load callback as the file layer hands a read file over (a copy in the load area,
// given back after the callback; the resource told whether the bytes were taken), in input
// order, so a table read after another sees it loaded (the quest titles over the quest table, an
// NPC table over its texts). A slot given twice keeps its first file, as a group's second request
// of a loaded table only takes a reference. Then the lookups the game makes read the loaded
// tables (the start-up lookups, the nested NPC and behaviour tables walked as the field walks
// them, the common battle AI table record by record), and every loaded table is released by its
// own release callback: nothing may stay loaded or allocated. The groups, the resource load
// manager and the file layer around these readers are the game_data harness's.
#include <algorithm>
#include <cstring>

#include "engine/app/app_init.h"
#include "engine/file/res_data.h"
#include "engine/foundation/allocator.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "fuzz/support/game_table_reads.h"
#include "game/save/game_data_container.h"

namespace fuzz_game_tables {

namespace {

using namespace vesk;

constexpr uint8_t kLoadArea = 13;  // the memory area of the scenes' data groups
constexpr uint32_t kMaxFiles = 8;

// The file layer's hand-over of a read file: the bytes in the load area for the callback only.
bool Deliver(varo::CResData& table, const uint8_t* bytes, size_t size) {
    void* copy = varo::AllocateFromAllocator(size != 0 ? size : 1, kLoadArea, {16, 0});
    if (copy == nullptr) return false;
    if (size != 0) std::memcpy(copy, bytes, size);
    table.m_requestAreaId = kLoadArea;
    const varo::ResDataLoadFn load = table.GetLoadFn();
    const bool accepted = load != nullptr && load(kLoadArea, &table, copy, static_cast<uint32_t>(size));
    varo::FreeToAllocator(copy, kLoadArea);
    table.OnFileDelivered(accepted);
    return accepted;
}

}  // namespace

VARO_FUZZ_TARGET(game_tables) {
    varo::fuzz::SetUpEnvironment();
    // The root is made once; a root another harness made is made afresh.
    static const int owner = 0;
    if (varo::fuzz::ClaimGameDataRoot(&owner) || GetGameDataRoot() == nullptr) {
        ShutdownGameData();
        if (!SetupGameData()) __builtin_trap();
    }
    varo::SetGameLanguage(1, -1);
    GameDataRoot& root = *GetGameDataRoot();

    const uint64_t before = varo::fuzz::LiveBlocks();
    bool given[kRootSlotCount] = {};
    size_t at = 0;
    for (uint32_t n = 0; n < kMaxFiles && at + 3 <= size; ++n) {
        const uint32_t slot = data[at] % kRootSlotCount;
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const uint8_t* bytes = data + at + 3;
        at += 3 + length;
        if (given[slot]) continue;
        given[slot] = true;
        Deliver(*root.m_slots[slot], bytes, length);
    }

    varo::fuzz::ReadStartupTables();
    varo::fuzz::ReadNestedTables();
    varo::fuzz::ReadBattleAI(root.GetTable<GDSBattleAI>(GameDataSlot::BattleAI));

    for (uint32_t slot = 0; slot < kRootSlotCount; ++slot) {
        if (!given[slot]) continue;
        varo::CResData& table = *root.m_slots[slot];
        if (table.IsLoaded()) table.Release();
        if (table.IsLoaded()) __builtin_trap();  // its release gave everything back
    }
    varo::fuzz::ExpectLiveBlocks(before, "game data tables");
    return 0;
}

}  // namespace fuzz_game_tables
