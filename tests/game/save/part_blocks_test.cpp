// Every play-data part through the same block checks: a changed part round trips, a raw
// (version 0) block of its record loads, and damaged blocks are refused with the part left
// exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/save/flags/army_mission_flag_status.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/flags/leaf_book_flag_status.h"
#include "game/save/map_menu_hide_mask.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/quest_status.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Runs eleven play-data parts through shared block checks, driven by a table in which each case
// knows how to make a fresh part and how to change it. One test saves a changed part, loads the
// block into a fresh one and compares by saving again, then repeats this with a hand-built version
// 0 block of the same state. The other damages a good block in six ways and expects each load to
// fail without touching the part. Equality means equal saved bytes, so state that a part does not
// save is not compared.
std::vector<uint8_t> SaveOf(CGDDSerialize& part) {
    std::vector<uint8_t> out(1u << 20);
    uint32_t written = 0;
    EXPECT_TRUE(part.Save(out.data(), static_cast<uint32_t>(out.size()), written));
    out.resize(written);
    return out;
}

std::vector<uint8_t> RawBlock(CGDDSerialize& part) {
    // Eight header bytes, the record and four trailer bytes. The vector starts zeroed, so the last
    // two trailer bytes stay 0 without being written.
    std::vector<uint8_t> block(8 + part.GetDataSize() + 4);
    uint32_t n = 0;
    EXPECT_TRUE(part.CopyOut(block.data() + 8, part.GetDataSize(), n));
    const uint16_t word = MakeVersionAndType(0, part.GetTypeId());
    block[0] = 0xEE;
    block[1] = 0xFF;
    block[2] = static_cast<uint8_t>(word);
    block[3] = static_cast<uint8_t>(word >> 8);
    // The length goes in low byte first: an n of 0x0102 is stored as 02 01 00 00. It counts the
    // record only, not the header or trailer.
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(n >> (8 * i));
    // The trailer sits right after the n bytes that CopyOut reported, where a reader that follows
    // the length field will look for it.
    block[8 + n] = 0xFF;
    block[9 + n] = 0xEF;
    return block;
}

// A new case must keep two rules: change casts to the exact type that make builds, and it must
// alter something the part saves. A change that leaves the saved bytes at their defaults would let
// a load that does nothing pass the round trip.
struct PartCase {
    const char* name;
    std::function<std::unique_ptr<CGDDSerialize>()> make;
    std::function<void(CGDDSerialize&)> change;
};

std::vector<PartCase> Cases() {
    return {
        {"play data", [] { return std::make_unique<CGDDPlayData>(); },
         [](CGDDSerialize& p) {
             auto& d = static_cast<CGDDPlayData&>(p);
             d.AddMoney(1234);
             d.m_Permanent.m_zozozHelpNum = 5;
         }},
        {"flags", [] { return std::make_unique<CGDDFlagStatus>(); },
         [](CGDDSerialize& p) {
             auto& f = static_cast<CGDDFlagStatus&>(p);
             f.m_Permanent.m_globalBitFlag.Set(2000);
             f.m_Permanent.m_globalIntFlag[63] = -1;
         }},
        {"phase", [] { return std::make_unique<CGDDPhaseStatus>(); },
         [](CGDDSerialize& p) {
             auto& ph = static_cast<CGDDPhaseStatus&>(p);
             // Splits into chapter 7 and sub-phase 3, so both halves of the phase number differ
             // from zero.
             ph.SetCurrentPhaseNumber(70003);
             ph.AddNpcTalked(99);
         }},
        {"characters",
         [] {
             auto c = std::make_unique<CGDDCharaStatus>();
             // The list setup belongs in make, not in change, because the parts that only load a
             // block need the lists as well.
             c->SetupLists(14);
             return c;
         },
         [](CGDDSerialize& p) {
             auto& c = static_cast<CGDDCharaStatus&>(p);
             c.GetCharaStatus(c.AddChara(3, 8))->nowHp = 300;
         }},
        {"party", [] { return std::make_unique<CGDDPartyStatus>(); },
         [](CGDDSerialize& p) {
             auto& party = static_cast<CGDDPartyStatus&>(p);
             // An unused army entry holds 255 here, so 1 differs from the default.
             party.m_InfoPermanent.partyArmyList.m_buffer[3].mainNo = 1;
             party.m_FunyaCollection.Add(CharaHandle{0x20000});
         }},
        {"hide mask", [] { return std::make_unique<CGDDMapMenuHideMask>(); },
         [](CGDDSerialize& p) {
             auto& m = static_cast<CGDDMapMenuHideMask&>(p);
             m.m_permanent.m_d08.bits[100] = 0x55;
         }},
        {"army missions", [] { return std::make_unique<CGDDArmyMissionFlagStatus>(); },
         [](CGDDSerialize& p) {
             static_cast<CGDDArmyMissionFlagStatus&>(p).AddArmyIntervalMission({varo::hash32(4), 50});
         }},
        {"leaf book", [] { return std::make_unique<CGDDLeafBookFlagStatus>(); },
         [](CGDDSerialize& p) {
             const uint32_t id = 9;
             static_cast<CGDDLeafBookFlagStatus&>(p).AddLeafBookNews(&id);
         }},
        {"quests", [] { return std::make_unique<CGDDQuestStatus>(); },
         [](CGDDSerialize& p) {
             auto& q = static_cast<CGDDQuestStatus&>(p);
             q.SetQuestPhase(1, 109, 7);
             q.m_Permanent.accept[11].orderId = varo::hash32(0xABCDu);
             q.m_Permanent.accept[11].info = {varo::hash32(5u), 3, 2, {}};
             // The first six values all differ, so a load that mixed up two of these fields would
             // change the bytes saved afterwards.
             q.m_Permanent.LastRegistTime = {2024, 2, 29, 23, 59, 58, 0};
         }},
        {"kingdom",
         [] {
             auto k = std::make_unique<CGDDKingdomStatus>();
             // Cleared in make so that the source and the part loaded into start from the same
             // state.
             k->Clear();
             return k;
         },
         [](CGDDSerialize& p) {
             auto& k = static_cast<CGDDKingdomStatus&>(p);
             const varo::CHandle b = k.CreateBuilding(0x1234u);
             k.GetBuilding(b)->worker[5].start_exp_time = 17;
             k.GetBuilding(b)->level = 3;
             k.AddResident(CharaHandle::Make(4, 3), 2);
             // The handle is made with the same 499 as the array position it is stored at; the two
             // inventory entries in the next case pair up in the same way.
             k.m_Parmanent.m_materialStock[499] = {varo::hash32(9u), varo::CHandle::Make(499, 3), 12, true, 0};
             k.m_Parmanent.m_npcEventTimeStart = 8;
             k.m_Parmanent.m_KGBoxLevel = 3;
         }},
        {"inventory",
         [] {
             auto inv = std::make_unique<CGDDInventoryStatus>();
             inv->Init(14);
             return inv;
         },
         [](CGDDSerialize& p) {
             auto& inv = static_cast<CGDDInventoryStatus&>(p);
             // 65535 is the largest 16-bit value, so a count narrowed or read as signed on the way
             // would come back different.
             inv.invCosume[499] = {{ItemHandle::Make(499, 0), 0x1234u, true, {}}, 65535, {}};
             VS_INVINFO_EQUIPMENT_P& piece = inv.invEquip[1809];
             piece.handle = ItemHandle::Make(1809, 1);
             piece.item_id_crc = 0x5678u;
             piece.is_lock = true;
             piece.status.skillId[2] = 9;
             piece.status.powerVal = 33.5f;
             piece.status.getDLCFlg = 3;
         }},
    };
}

class PartBlocksTest : public ::testing::Test {
protected:
    varo::test::TestAllocator m_alloc;
    // Declared after the allocator it points to, so it is built after it and destroyed before it.
    // Swapping the two members would leave the table naming an allocator that is not alive.
    varo::test::AllocatorTableScope m_areas{&m_alloc, {14}};
};

TEST_F(PartBlocksTest, ChangedPartsRoundTripInBothPayloadForms) {
    for (const PartCase& c : Cases()) {
        std::unique_ptr<CGDDSerialize> source = c.make();
        c.change(*source);
        const std::vector<uint8_t> block = SaveOf(*source);

        // Loading into a second, unchanged part means the bytes compared below can only come from
        // the block, not from what the change left behind.
        std::unique_ptr<CGDDSerialize> loaded = c.make();
        uint32_t used = 0;
        ASSERT_TRUE(loaded->Load(block.data(), static_cast<uint32_t>(block.size()), used)) << c.name;
        EXPECT_EQ(used, block.size()) << c.name;
        EXPECT_EQ(SaveOf(*loaded), block) << c.name;

        const std::vector<uint8_t> raw = RawBlock(*source);
        std::unique_ptr<CGDDSerialize> fromRaw = c.make();
        ASSERT_TRUE(fromRaw->Load(raw.data(), static_cast<uint32_t>(raw.size()), used)) << c.name;
        // Compared with the tagged block, not the raw one: whichever form was loaded, the part
        // must save the same bytes.
        EXPECT_EQ(SaveOf(*fromRaw), block) << c.name;
    }
}

TEST_F(PartBlocksTest, DamagedBlocksLeaveThePartAsItWas) {
    for (const PartCase& c : Cases()) {
        std::unique_ptr<CGDDSerialize> source = c.make();
        c.change(*source);
        const std::vector<uint8_t> good = SaveOf(*source);
        auto setWord = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
        // Keeps only the first half, so a 112-byte block becomes 56 bytes while its header still
        // announces the full payload.
        damaged.emplace_back("truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2));
        std::vector<uint8_t> b = good;
        // The whole block size is larger than the payload by the header and trailer. With 112
        // bytes in all, the payload would run from 8 to 120, eight bytes past the end.
        setWord(b, 4, static_cast<uint32_t>(good.size()));  // length past the bytes present
        damaged.emplace_back("oversized", b);
        // Each damage starts again from the good block, so a refusal can only be due to that one
        // change.
        b = good;
        setWord(b, 8 + 12, 0xFFFFFFu);  // the second item claims 16 MiB of value
        damaged.emplace_back("item past the payload", b);
        b = good;
        // The value is 0x03FFFFFF, stored as FF FF FF 03 over block bytes 12 to 15: 3 in the top
        // byte and the largest 24-bit number below it.
        setWord(b, 8 + 4, 3u << 24 | 0xFFFFFFu);  // the first record becomes a huge array
        damaged.emplace_back("array count past the payload", b);
        b = good;
        // First of the four trailer bytes; header, length and payload stay intact, so only a check
        // of the trailer can refuse this block.
        b[good.size() - 4] = 0;
        damaged.emplace_back("trailer", b);
        b = good;
        b[2] = static_cast<uint8_t>(b[2] + 1);  // another type id
        damaged.emplace_back("type", b);

        for (const auto& [what, block] : damaged) {
            std::unique_ptr<CGDDSerialize> part = c.make();
            const std::vector<uint8_t> before = SaveOf(*part);
            // Starts at a value other than 0, so the check below proves that a failed Load writes
            // 0 itself.
            uint32_t used = 7;
            EXPECT_FALSE(part->Load(block.data(), static_cast<uint32_t>(block.size()), used))
                << c.name << ": " << what;
            EXPECT_EQ(used, 0u);
            EXPECT_EQ(SaveOf(*part), before) << c.name << ": " << what;
        }
    }
}

}  // namespace
}  // namespace vesk
