// Seeds of the save reader, written by the play-data parts themselves: a slot file as the save
// menu reads it (play data, flags, phase, party), the characters' block, and smaller parts alone.
// The large parts (characters, inventory, kingdom) are cut to the first elements of their arrays,
// so that the fuzzer starts from small inputs.
#include <memory>
#include <type_traits>
#include <vector>

#include "fuzz/seeds/seed_writers.h"
#include "fuzz/support/fuzz_env.h"
#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/quest_status.h"
#include "game/save/save_block.h"
#include "game/save/save_summary.h"
#include "game/save/system_save_data.h"

namespace {

using namespace vesk;

bool Append(std::vector<uint8_t>& file, CGDDSerialize& part) {
    std::vector<uint8_t> block(1u << 20);
    uint32_t written = 0;
    if (!part.Save(block.data(), static_cast<uint32_t>(block.size()), written)) return false;
    file.insert(file.end(), block.begin(), block.begin() + written);
    return true;
}

uint32_t GetU32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Copies one item list (up to its closing item, or to the end at the top) into `out`, every array
// cut to its first `keep` elements. False when the bytes are not an item list.
bool CopyItems(const uint8_t* in, uint32_t length, uint32_t& used, std::vector<uint8_t>& out, uint32_t keep,
               bool top) {
    used = 0;
    while (used < length) {
        if (length - used < kSaveItemHeaderSize) return false;
        const uint32_t word = GetU32(in + used + 4);
        const auto kind = static_cast<SaveItemKind>(word >> 24);
        const uint32_t value = word & 0xFFFFFFu;
        const size_t header = out.size();
        out.insert(out.end(), in + used, in + used + kSaveItemHeaderSize);
        used += kSaveItemHeaderSize;
        uint32_t sub = 0;
        switch (kind) {
            case SaveItemKind::Field:
                if (value > length - used) return false;
                out.insert(out.end(), in + used, in + used + value);
                used += value;
                break;
            case SaveItemKind::RecordBegin:
                if (!CopyItems(in + used, length - used, sub, out, keep, false)) return false;
                used += sub;
                break;
            case SaveItemKind::ArrayBegin: {
                const uint32_t kept = value < keep ? value : keep;
                PutU32(out.data() + header + 4, uint32_t{static_cast<uint8_t>(kind)} << 24 | kept);
                for (uint32_t i = 0; i < value; ++i) {
                    std::vector<uint8_t> dropped;
                    std::vector<uint8_t>& to = i < kept ? out : dropped;
                    if (!CopyItems(in + used, length - used, sub, to, keep, false)) return false;
                    used += sub;
                    // The element's closing item carries the count too.
                    if (i < kept) PutU32(out.data() + out.size() - 4, uint32_t{static_cast<uint8_t>(SaveItemKind::ElementEnd)} << 24 | kept);
                }
                break;
            }
            case SaveItemKind::RecordEnd:
            case SaveItemKind::ElementEnd:
                return !top;
            default:
                return false;
        }
    }
    return top;
}

// The part's block with every array of its item list cut to its first `keep` elements (a load
// leaves the rest as they were), so that a large part is a small seed; the block as it was when
// its payload is not an item list.
std::vector<uint8_t> CompactBlock(const std::vector<uint8_t>& block, uint32_t keep) {
    if (block.size() < kSaveBlockOverhead) return block;
    const uint32_t length = GetU32(block.data() + 4);
    if (uint64_t{length} + kSaveBlockOverhead != block.size()) return block;
    std::vector<uint8_t> payload;
    uint32_t used = 0;
    if (!CopyItems(block.data() + kSaveBlockHeaderSize, length, used, payload, keep, true) || used != length)
        return block;
    std::vector<uint8_t> out(block.begin(), block.begin() + kSaveBlockHeaderSize);
    PutU32(out.data() + 4, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    out.insert(out.end(), block.end() - 4, block.end());  // the trailer
    return out;
}

// Arrays of the large parts' seeds keep this many elements.
constexpr uint32_t kSeedArrayElements = 4;

// The block of a part of type T, compacted; empty when a fresh part does not take it whole.
template <class T>
std::vector<uint8_t> CompactPartBlock(const std::vector<uint8_t>& block) {
    std::vector<uint8_t> compact = CompactBlock(block, kSeedArrayElements);
    auto check = std::make_unique<T>();
    if constexpr (std::is_same_v<T, CGDDCharaStatus>) check->SetupLists(14);
    uint32_t used = 0;
    const bool taken = check->Load(compact.data(), static_cast<uint32_t>(compact.size()), used) && used == compact.size();
    if constexpr (std::is_same_v<T, CGDDCharaStatus>) check->ReleaseLists();
    return taken && compact.size() < block.size() ? compact : std::vector<uint8_t>{};
}

}  // namespace

VARO_SEED_MAKER(save_data) {
    varo::fuzz::SetUpEnvironment();
    SaveSummaryParts parts(14);
    CPlayData::PERMANENT& p = parts.playData.m_Permanent;
    p.m_saveMode = 2;
    p.m_save_year = 2030;
    p.m_save_month = 6;
    p.m_save_day = 15;
    p.m_play_time = 7384;
    p.m_save_story_qid = varo::hash32(555);
    p.m_map_id = varo::hash32(1000);
    p.money = 12345;
    parts.flags.m_Permanent.m_globalBitFlag.Set(42);
    parts.phase.SetCurrentPhaseNumber(40012);
    const PARTY_CHARA_TYPE types[3] = {kPartyCharaRegular, kPartyCharaGuest1, kPartyCharaGuest2};
    for (uint32_t i = 0; i < 3; ++i) {
        const CharaHandle h = parts.charas.AddChara(0, 10 + i);
        if (VS_CHARA_STATUS_P* status = parts.charas.GetCharaStatus(h)) status->nowLv = 20 + i;
        PARTY_CHARA_INFO_P member{};
        member.charaHdl = h;
        member.partyType = types[i];
        member.isLeader = i == 0;
        parts.party.m_InfoPermanent.partyList.m_buffer[i] = member;
        parts.party.m_Collection.Add(h, &member);
    }

    // The character block is large (every list's room is written); it is a seed of its own, its
    // lists cut to their first elements, and the slot file goes without it.
    std::vector<uint8_t> slot, charas;
    bool ok = Append(slot, parts.playData) && Append(slot, parts.flags) && Append(slot, parts.phase) &&
              Append(slot, parts.party) && Append(charas, parts.charas);
    sink.Write("save_data", "slot.sav", slot);
    const std::vector<uint8_t> compactCharas = CompactPartBlock<CGDDCharaStatus>(charas);
    ok = ok && !compactCharas.empty();
    sink.Write("save_data", "charas.sav", compactCharas);

    std::vector<uint8_t> play, phase, party, missions, leaf;
    ok = ok && Append(play, parts.playData) && Append(phase, parts.phase) && Append(party, parts.party);
    CGDDArmyMissionFlagStatus armyMissions;
    armyMissions.AddArmyMissionPop({varo::hash32(0x1234), varo::hash32(0x5678)});
    armyMissions.AddArmyIntervalMission({varo::hash32(0x9ABC), 3});
    CGDDLeafBookFlagStatus leafBook;
    const uint32_t news = 0x4444;
    leafBook.AddLeafBookNews(&news);
    leafBook.SetLeafBookCommentStatus(&news, 2);
    ok = ok && Append(missions, armyMissions) && Append(leaf, leafBook);
    sink.Write("save_data", "play_data.sav", play);
    sink.Write("save_data", "phase.sav", phase);
    sink.Write("save_data", "party.sav", party);
    sink.Write("save_data", "army_missions.sav", missions);
    sink.Write("save_data", "leaf_book.sav", leaf);

    // The inventory: a stack and a rolled piece of equipment among the first elements of their
    // arrays (the seed keeps only those; the fuzzer's counts reach the ends).
    auto inventory = std::make_unique<CGDDInventoryStatus>();
    inventory->invCosume[2] = {{ItemHandle::Make(2, 0), 0x1234u, true, {}}, 99, {}};
    VS_INVINFO_EQUIPMENT_P& piece = inventory->invEquip[3];
    piece.handle = ItemHandle::Make(3, 1);
    piece.item_id_crc = 0x5678u;
    piece.equipment_num = 1;
    piece.status.itemId = 0x5678u;
    piece.status.quality[0] = 20;
    piece.status.skillId[0] = 0x9999u;
    std::vector<uint8_t> items;
    ok = ok && Append(items, *inventory);
    const std::vector<uint8_t> compactItems = CompactPartBlock<CGDDInventoryStatus>(items);
    ok = ok && !compactItems.empty();
    sink.Write("save_data", "inventory.sav", compactItems);

    // The kingdom (two buildings, one with a worker place taken, and a material stack), the
    // quests (phases of each kind, the navigation quest) and the system save data with a key
    // assignment of its own.
    auto kingdom = std::make_unique<CGDDKingdomStatus>();
    const varo::CHandle castle = kingdom->CreateBuilding(0x1001);
    const varo::CHandle farm = kingdom->CreateBuilding(0x1002);
    if (KINGDOM_BUILDING_DATA_P* building = kingdom->GetBuilding(farm)) {
        building->level = 2;
        building->worker[3].hdl = castle;
        building->devAbilityID = varo::hash32(0x2002);
    }
    KINGDOM_MAT_STOCK_P& stock = kingdom->m_Parmanent.m_materialStock[3];
    stock.itemId = varo::hash32(0x3003);
    stock.stockNum = 7;
    kingdom->m_Parmanent.m_KGBoxLevel = 3;
    kingdom->m_Parmanent.m_kingdomPower = 900;
    CGDDQuestStatus quests;
    quests.SetQuestPhase(0, 99, 2);
    quests.SetQuestPhase(1, 109, 3);
    quests.SetQuestPhase(2, 69, 1);
    quests.SetQuestPhase(5, 0, 4);
    quests.m_Permanent.QuestNaviId = varo::hash32(0x4004);
    auto system = std::make_unique<CSystemSaveData>();
    SYS_KEY_ASSIGNMENT key;
    key.mapKind = 2;
    key.actionHash = 0x5005;
    key.chain[0] = {12, 3, 1};
    key.chain[1] = {200, 0, 2};
    ok = ok && system->StoreKeyAssignment(key);
    std::vector<uint8_t> kingdomBlock, questBlock, systemBlock;
    ok = ok && Append(kingdomBlock, *kingdom) && Append(questBlock, quests) && Append(systemBlock, *system);
    const std::vector<uint8_t> compactKingdom = CompactPartBlock<CGDDKingdomStatus>(kingdomBlock);
    ok = ok && !compactKingdom.empty();
    sink.Write("save_data", "kingdom.sav", compactKingdom);
    sink.Write("save_data", "quests.sav", questBlock);
    sink.Write("save_data", "system.sav", systemBlock);
    if (!ok) sink.Fail("a save part did not write its block");
}
