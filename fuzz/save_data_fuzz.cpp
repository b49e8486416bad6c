// Save files, as the save menu and a load read them, with the game data root set up as at
// start-up (a flag table naming the clear flag, character parameters and bases): a slot's blocks
// walked into the summary's fresh parts (`ReadSaveSlotSummary`), and every block handed to a
// fresh part of its type among all the play-data parts and the system save data (whose key maps
// are then read as the options screen and the input set-up read them). A small part that took
// its block saves itself; that block must load into another fresh part and save to the same
// bytes again (a load keeps what a save wrote). A whole file whose blocks are all sound is loaded
// into the live game's parts, as a load from the menu does. Everything taken from memory is given
// back. Per input only the input's blocks are read: the large parts write hundreds of kilobytes
// on every save, so their writes are left to the save tests.
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/save/access/key_assign_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/game_save_control.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/save/quest_status.h"
#include "game/save/save_summary.h"
#include "game/save/system_save_data.h"

namespace fuzz_save_data {

namespace {

using namespace vesk;

constexpr uint8_t kPartArea = 14;
constexpr uint32_t kBlockRoom = 1u << 20;  // the largest part saves well below this

// Tables the root keeps for the input's life (the records stay here).
FLAG_INFO_PARAM g_flags[] = {{varo::CalcNameHash("flg_game_clear_01"), 42, 0},
                             {varo::CalcNameHash("flg_other"), 7, 0}};
CHARA_PARAM_INFO g_params[] = {{10, 0x1010}, {11, 0x1111}, {12, 0x1212}};
CHARA_BASE_INFO g_bases[] = {{0x1010}, {0x1111}};

void InstallTables(GameDataRoot& root) {
    TRecordList<FLAG_INFO_PARAM> flags;
    flags.Init(g_flags, 2);
    flags.SortOnce();
    GDSFlagConfig* flagTable = root.GetTable<GDSFlagConfig>(GameDataSlot::FlagConfig);
    flagTable->AdoptFlagList(kFlagListGlobalBit, flags);
    flagTable->MarkLoaded(nullptr, 0);
    GDSCharaParam* params = root.GetTable<GDSCharaParam>(GameDataSlot::CharaParam);
    params->m_records.Init(g_params, 3);
    params->m_records.SortOnce();
    params->MarkLoaded(nullptr, 0);
    GDSCharaBase* bases = root.GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    bases->m_records.Init(g_bases, 2);
    bases->MarkLoaded(nullptr, 0);
}

// A fresh part of type T, in the part area as the game's parts are (some are large).
template <class T>
class FreshPart {
public:
    FreshPart() {
        void* memory = varo::AllocateZeroedFromAllocator(sizeof(T), kPartArea, {16, 0});
        if (memory == nullptr) return;
        if constexpr (std::is_same_v<T, CGDDPhaseStatus>) {
            m_part = ::new (memory) T(kPartArea);
        } else {
            m_part = ::new (memory) T();
        }
        if constexpr (std::is_same_v<T, CGDDCharaStatus>) m_part->SetupLists(kPartArea);
    }
    ~FreshPart() {
        if (m_part == nullptr) return;
        if constexpr (std::is_same_v<T, CGDDCharaStatus>) m_part->ReleaseLists();
        m_part->~T();
        varo::FreeToAllocator(m_part, kPartArea);
    }
    FreshPart(const FreshPart&) = delete;
    FreshPart& operator=(const FreshPart&) = delete;
    T* operator->() const { return m_part; }
    explicit operator bool() const { return m_part != nullptr; }

private:
    T* m_part = nullptr;
};

// Where the round trip writes its blocks (kept for the process: they are the harness's, not the
// reader's).
uint8_t* Buffer(int which) {
    static std::vector<uint8_t> buffers[2] = {std::vector<uint8_t>(kBlockRoom), std::vector<uint8_t>(kBlockRoom)};
    return buffers[which].data();
}

// What the game reads of a loaded part through its indices and handles (nothing for most parts:
// their round trip reads every field).
volatile uint32_t g_sink = 0;
template <class T>
void UseLoaded(T&) {}
template <>
void UseLoaded(CGDDKingdomStatus& kingdom) {
    uint32_t seen = kingdom.CountBuildings() + kingdom.GetMaterialStockTotal();
    for (const KINGDOM_BUILDING_DATA_P& building : kingdom.m_Parmanent.m_buildingData) {
        if (kingdom.GetBuilding(building.hdl) != nullptr) ++seen;
        for (const KINGDOM_BUILDING_WORKER_DATA& worker : building.worker)
            if (kingdom.GetResident(worker.hdl) != nullptr) ++seen;
    }
    for (const KINGDOM_MAT_STOCK_P& stock : kingdom.m_Parmanent.m_materialStock)
        seen += kingdom.GetMaterialSlot(stock.handle) >= 0 ? 1u : 0u;
    for (uint8_t function = 1; function <= 6; ++function) seen += kingdom.GetMinistyRank(function);
    g_sink = g_sink + seen;
}
// The options screen and the input set-up over the loaded key maps: each entry as a view, as the
// input command it installs, and that command shown again; each action's view found in its map.
template <>
void UseLoaded(CSystemSaveData& system) {
    uint32_t seen = 0;
    for (uint32_t kind = 0; kind < CSystemSaveData::kMapKinds; ++kind) {
        const auto* map = reinterpret_cast<const KeyConfigMap*>(system.GetKeyConfigMap(kind));
        if (map == nullptr) continue;
        for (uint32_t i = 0; i < KeyConfigMap::kEntryCount; ++i) {
            const KeyConfigEntry& entry = map->entries[i];
            KeyBindingSet view;
            UserEntryToView(InitKeyBindingSet(view), entry);
            varo::INPUT_CMD_INFO command;
            BuildKeyConfigCommand(command, entry, static_cast<uint8_t>(i));
            CommandToView(InitKeyBindingSet(view), command);
            GetKeyAssignView(view, *map, entry.actionId, entry.subId);
            for (const KeyBinding& binding : view.bindings) seen += static_cast<uint32_t>(binding.code + binding.triggerKind);
        }
    }
    g_sink = g_sink + seen;
}
template <>
void UseLoaded(CGDDQuestStatus& quests) {
    uint32_t seen = quests.CountBoardZaduzoravQuests() + quests.CountAcceptedZaduzoravQuests();
    for (int32_t kind = 0; kind <= 5; ++kind)
        for (uint32_t index = 0; index < 112; ++index) seen += quests.GetQuestPhase(kind, index);
    g_sink = g_sink + seen;
}

// Parts whose block is small enough to write twice for every input (a save writes every field
// of its tables whatever the input held). The inventory, the characters, the kingdom and the map
// hide mask write hundreds of kilobytes each time: their round trips are their own tests'.
template <class T>
constexpr bool kRoundTrip = !std::is_same_v<T, CGDDInventoryStatus> && !std::is_same_v<T, CGDDCharaStatus> &&
                            !std::is_same_v<T, CGDDKingdomStatus> && !std::is_same_v<T, CGDDMapMenuHideMask>;

// The block at `at` into a fresh part of type T. A small part that took it saves itself; that
// block loads into another fresh part, which saves the same bytes again.
template <class T>
void LoadBlock(const uint8_t* at, uint32_t remaining, uint32_t blockBytes) {
    FreshPart<T> part;
    uint32_t used = 0;
    if (!part || !part->Load(at, remaining, used)) return;
    if (used != blockBytes) __builtin_trap();
    UseLoaded(*part.operator->());
    if constexpr (!kRoundTrip<T>) return;
    uint8_t* first = Buffer(0);
    uint8_t* second = Buffer(1);
    uint32_t written = 0;
    if (!part->Save(first, kBlockRoom, written)) return;  // a part may refuse what it cannot write
    FreshPart<T> again;
    uint32_t rewritten = 0;
    if (!again) return;
    if (!again->Load(first, written, used) || used != written) __builtin_trap();
    if (!again->Save(second, kBlockRoom, rewritten) || rewritten != written || std::memcmp(first, second, written) != 0)
        __builtin_trap();
}

void LoadBlockOfType(uint32_t typeId, const uint8_t* at, uint32_t remaining, uint32_t blockBytes) {
    switch (typeId) {
        case CPlayData::kTypeId: return LoadBlock<CGDDPlayData>(at, remaining, blockBytes);
        case CGDDFlagStatus::kTypeId: return LoadBlock<CGDDFlagStatus>(at, remaining, blockBytes);
        case CPhaseStatus::kTypeId: return LoadBlock<CGDDPhaseStatus>(at, remaining, blockBytes);
        case CGDDCharaStatus::kTypeId: return LoadBlock<CGDDCharaStatus>(at, remaining, blockBytes);
        case CGDDPartyStatus::kTypeId: return LoadBlock<CGDDPartyStatus>(at, remaining, blockBytes);
        case CGDDMapMenuHideMask::kTypeId: return LoadBlock<CGDDMapMenuHideMask>(at, remaining, blockBytes);
        case CGDDArmyMissionFlagStatus::kTypeId: return LoadBlock<CGDDArmyMissionFlagStatus>(at, remaining, blockBytes);
        case CGDDLeafBookFlagStatus::kTypeId: return LoadBlock<CGDDLeafBookFlagStatus>(at, remaining, blockBytes);
        case CGDDInventoryStatus::kTypeId: return LoadBlock<CGDDInventoryStatus>(at, remaining, blockBytes);
        case CGDDQuestStatus::kTypeId: return LoadBlock<CGDDQuestStatus>(at, remaining, blockBytes);
        case CGDDKingdomStatus::kTypeId: return LoadBlock<CGDDKingdomStatus>(at, remaining, blockBytes);
        case CSystemSaveData::kTypeId: return LoadBlock<CSystemSaveData>(at, remaining, blockBytes);
        default: return;
    }
}

}  // namespace

VARO_FUZZ_TARGET(save_data) {
    varo::fuzz::SetUpEnvironment();
    const uint32_t length = static_cast<uint32_t>(size);
    // The root is set up once, as the game does at start-up; the reader only looks things up in it.
    static const int owner = 0;
    if (varo::fuzz::ClaimGameDataRoot(&owner)) {
        ShutdownGameData();
        if (!SetupGameData()) __builtin_trap();
        InstallTables(*GetGameDataRoot());
    }
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        SaveSlotSummary summary{};
        uint32_t used = 0;
        (void)ReadSaveSlotSummary(data, length, used, &summary);
        if (used > length) __builtin_trap();

        const uint8_t* at = data;
        uint32_t remaining = length;
        for (uint32_t block = 0; block < 16 && remaining >= kSaveBlockOverhead; ++block) {
            const SaveBlockHeader header = ReadSaveBlockHeader(at);
            const uint64_t blockBytes = uint64_t{header.length} + kSaveBlockOverhead;
            if (blockBytes > remaining) {
                LoadBlockOfType(header.GetTypeId(), at, remaining, 0);  // must be refused
                break;
            }
            LoadBlockOfType(header.GetTypeId(), at, remaining, static_cast<uint32_t>(blockBytes));
            at += blockBytes;
            remaining -= static_cast<uint32_t>(blockBytes);
        }

        // The whole save into the live game (whose own save writes every part whole: the save
        // tests check that it reads back).
        if (CheckPlayDataBlocks(data, length)) {
            uint32_t loaded = 0;
            LoadPlayDataBlocks(data, length, loaded);
            if (loaded != length) __builtin_trap();
        }
    }
    varo::fuzz::ExpectLiveBlocks(before, "save data");
    return 0;
}

}  // namespace fuzz_save_data
