// The character part: handles and their resolution, the lists' memory, the per-character
// operations on their boundaries, and a payload whose length never depends on use.
#include "game/save/party/chara_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// Exercises a character part through its calls: AddChara returns a handle, and later calls resolve
// it to an entry or refuse it. A handle packs the slot index in its low 12 bits, the kind from bit
// 12 and a further number in the upper half. SetupLists must come before AddChara and draws on
// memory area 14, here a counting test allocator. Further tests carry a saved part into a second
// one and look up character tables.
class CharaStatusTest : public ::testing::Test {
protected:
    varo::test::TestAllocator m_alloc;
    // The scope takes the allocator's address, so m_alloc is declared first: it is built before
    // the table and destroyed after it.
    varo::test::AllocatorTableScope m_areas{&m_alloc, {14}};
};

TEST_F(CharaStatusTest, HandlesCarryIndexAndKindAndAreReissuedForAReusedSlot) {
    CGDDCharaStatus part;
    part.SetupLists(14);
    EXPECT_EQ(part.AddChara(0, 11).value, 0x00010000u);
    for (uint32_t i = 0; i < 5; ++i) part.AddChara(3, 100 + i);
    // The sixth character of kind 3 sits at index 5: 0x005 in the low bits, 3 << 12 above them and
    // 6 in the upper half.
    EXPECT_EQ(part.AddChara(3, 105).value, 0x00063005u);
    for (uint32_t i = 1; i < 7; ++i) EXPECT_TRUE(part.AddChara(0, 20 + i)) << i;
    EXPECT_FALSE(part.AddChara(0, 99));  // an eighth playable character
    EXPECT_FALSE(part.AddChara(5, 99));

    CharaHandle funya[3];
    for (CharaHandle& h : funya) h = part.AddChara(1, 500);
    const CharaHandle old = funya[2];
    part.ReleaseChara(old);
    EXPECT_EQ(part.GetCharaStatusEntryOfHandle(old), nullptr);
    // The freed slot is taken again and yields the same value, so a handle kept past ReleaseChara
    // cannot be told from the new one.
    const CharaHandle again = part.AddChara(1, 501);
    EXPECT_EQ(again, old);
    ASSERT_NE(part.GetCharaStatus(old), nullptr);  // the kept copy now names the new character
    EXPECT_EQ(part.GetCharaStatus(old)->param_id_crc, 501u);

    // In turn: the null value, two kinds past the last list, index 110 of a 110-entry list, and an
    // occupied slot of kind 0 whose upper half does not match.
    const uint32_t stale[] = {0, 0x00015000u, 0x00016000u, 0x07D00000u | (1u << 12) | 110u, 0x00030001u};
    for (uint32_t v : stale)
        EXPECT_EQ(part.GetCharaStatusEntryOfHandle(CharaHandle{v}), nullptr) << std::hex << v;
}

TEST_F(CharaStatusTest, ListsTakeOneBlockEachAndGiveItBack) {
    {
        CGDDCharaStatus part;
        part.SetupLists(14);
        EXPECT_EQ(m_alloc.LiveBlocks(), 5u);
        EXPECT_EQ(part.GetList(2)->entryCount, 192u);
        const CharaHandle battle = part.AddChara(2, 7);
        ASSERT_TRUE(battle);
        EXPECT_EQ(part.GetCharaStatus(battle)->dodiv_id, kDefaultDodivId);
        part.ReleaseLists();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(part.GetList(2)->kind, kCharaKindCount);
        EXPECT_FALSE(part.AddChara(2, 7));
    }
    // With memory refused, setup leaves lists of zero entries, and AddChara answers as for a full
    // list, with a null handle.
    m_alloc.SetFailing(true);
    CGDDCharaStatus part;
    part.SetupLists(14);
    EXPECT_EQ(part.GetList(0)->entryCount, 0u);
    EXPECT_FALSE(part.AddChara(0, 1));
}

TEST_F(CharaStatusTest, PerCharacterOperationsStopAtTheirBounds) {
    CGDDCharaStatus part;
    part.SetupLists(14);
    const CharaHandle h = part.AddChara(0, 42);
    EXPECT_FALSE(part.IncCharaFunyaNum(h));  // the per-level limit is still 0
    // The limit is in the entry's work data. At 1 the count goes from 0 to 1 and stops; going
    // down, it stops at 0 instead of wrapping.
    part.GetCharaStatusEntryOfHandle(h)->work->perLevelLimit = 1;
    EXPECT_TRUE(part.IncCharaFunyaNum(h));
    EXPECT_FALSE(part.IncCharaFunyaNum(h));
    EXPECT_TRUE(part.DecCharaFunyaNum(h));
    EXPECT_FALSE(part.DecCharaFunyaNum(h));

    BTL_PARAM_ADD_STATUS statuses[20];
    for (uint32_t i = 0; i < 20; ++i) statuses[i] = {i + 1, 1.5f, 2.0f};
    // Twenty are offered and sixteen fit: index 15 takes id 16, the rest are dropped.
    part.SetCharaAddStatus(h, statuses, 20);
    EXPECT_EQ(part.GetCharaStatus(h)->addStatus[15].statusId, 16u);
    // A shorter list replaces the whole set, so slots 3 to 15 lose the ids 4 to 16.
    part.SetCharaAddStatus(h, statuses, 3);
    EXPECT_EQ(part.GetCharaStatus(h)->addStatus[2].statusId, 3u);
    for (uint32_t i = 3; i < 16; ++i) EXPECT_EQ(part.GetCharaStatus(h)->addStatus[i].statusId, 0u) << i;

    part.SetCharaSkillId(h, 3, 77);
    part.SetCharaSkillId(h, 4, 88);
    EXPECT_EQ(part.GetCharaSkillId(h, 3), 77u);
    EXPECT_EQ(part.GetCharaSkillId(h, 4), 0u);
    EXPECT_EQ(part.GetCharaStatus(h)->dodiv_02_id_list[0], 0u);
    part.SetCharaDodivSub(h, 0, 5);
    part.SetCharaDodivStyle(h, 6);
    part.SetCharaCookId(h, 9);
    EXPECT_EQ(part.GetCharaDodivSub(h, 0), 5u);
    EXPECT_EQ(part.GetCharaDodivStyle(h), 6u);
    EXPECT_EQ(part.GetCharaCookId(h), 9u);
    EXPECT_EQ(part.GetCharaCookId(CharaHandle{}), 0u);

    EXPECT_TRUE(part.HasCharaOfParam(0, 42));
    EXPECT_FALSE(part.HasCharaOfParam(0, 43));
    EXPECT_FALSE(part.HasCharaOfParam(7, 42));
    EXPECT_EQ(FindCharaHandleOfParam(*part.GetList(0), 42), h);
    part.ReleaseChara(h);
    EXPECT_FALSE(part.HasCharaOfParam(0, 42));
}

TEST_F(CharaStatusTest, PayloadHasOneLengthAndLoadsTheSavedListsInPlace) {
    CGDDCharaStatus source;
    source.SetupLists(14);
    std::vector<uint8_t> block(300000);
    uint32_t emptyLength = 0;
    ASSERT_TRUE(source.Save(block.data(), static_cast<uint32_t>(block.size()), emptyLength));
    EXPECT_EQ(emptyLength, 225608u + 12u);

    const CharaHandle player = source.AddChara(0, 1);
    const CharaHandle scout = source.AddChara(3, 2);
    source.AddChara(2, 3);  // battle characters are not saved
    source.GetCharaStatus(player)->nowLv = 50;
    source.GetCharaStatus(scout)->enhanceVal[5] = 9;
    uint32_t written = 0;
    ASSERT_TRUE(source.Save(block.data(), static_cast<uint32_t>(block.size()), written));
    EXPECT_EQ(written, emptyLength);

    CGDDCharaStatus target;
    target.SetupLists(14);
    uint32_t used = 0;
    ASSERT_TRUE(target.Load(block.data(), written, used));
    // The source's handle resolves in the target, so characters return to the slots they were
    // saved from.
    ASSERT_NE(target.GetCharaStatus(player), nullptr);
    EXPECT_EQ(target.GetCharaStatus(player)->nowLv, 50u);
    EXPECT_EQ(target.GetCharaStatus(scout)->enhanceVal[5], 9);
    EXPECT_EQ(target.GetList(2)->FindFreeIndex(), 0);
}

class CharaTablesTest : public ::testing::Test, public test::PlayDataRootFixture {};

TEST_F(CharaTablesTest, ParamAndBaseNeedBothTablesAndRecords) {
    const CHARA_PARAM_INFO* p = nullptr;
    const CHARA_BASE_INFO* b = nullptr;
    SetCharaParams({{10, 100}, {11, 999}});
    EXPECT_FALSE(GetCharaParamAndBase(10, &p, &b));  // the base table is not loaded
    SetCharaBases({100});
    EXPECT_TRUE(GetCharaParamAndBase(10, &p, &b));
    EXPECT_EQ(b->charaId, 100u);
    EXPECT_FALSE(GetCharaParamAndBase(11, &p, &b));
    EXPECT_FALSE(GetCharaParamAndBase(12, &p, &b));
    EXPECT_EQ(p, nullptr);
}

TEST_F(CharaTablesTest, StartUpReadiesTheContainersCharacterLists) {
    CGDDCharaStatus& charas = Data().charaStatus;
    EXPECT_EQ(charas.GetList(1)->entryCount, 110u);
    const CharaHandle h = charas.AddChara(1, 5);
    // The status lies inside the part's permanent record, so writing through this pointer changes
    // the record itself, with no copying back.
    EXPECT_EQ(charas.GetCharaStatus(h), &charas.m_Permanent.m_stFunya[0].m_Permanent);
}

}  // namespace
}  // namespace vesk
