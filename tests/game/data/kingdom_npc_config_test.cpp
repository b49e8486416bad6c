// The kingdom NPC file read back in place: areas in file order, facilities and actions sorted by
// name with their nested items following them, nested blocks that refuse items past their count,
// attribute bits from the loaded people attributes (none without them), and release.
#include "game/data/kingdom/kingdom_npc_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_data_registry.h"
#include "engine/foundation/hash.h"
#include "game/save/game_data_container.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "tests/support/condition_text.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
// The load callback receives this area number, and the fixture's allocator scope lists the same
// one, so what the table allocates is counted by the test allocator.
constexpr uint8_t kKingdomNpcArea = 12;

class KingdomNpcFileTest : public ::testing::Test {
protected:
    // The registry is installed before the game data is set up, and the previous one is kept so
    // that TearDown can put it back. The attributes stay unloaded here: only a test that calls
    // LoadAttributes has them.
    void SetUp() override {
        m_previous = varo::SetResDataRegistry(&m_registry);
        ASSERT_TRUE(m_registry.Create(7, 512, true));
        ASSERT_TRUE(SetupGameData());
        m_params = GetGameDataRoot()->GetTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
        ASSERT_NE(m_params, nullptr);
        // Id 1000 + i stands at place i. Forty-one ids run past the 32 bits of an attribute mask,
        // so id 1040 at place 40 is known and still has no bit.
        for (uint32_t i = 0; i < 41; ++i) m_attributes[i] = 1000 + i;
    }
    // The attribute list is emptied while the game data root that m_params came from still exists.
    // The count of live blocks comes last, when the table, game data and registry have all given
    // their memory back.
    void TearDown() override {
        m_table.Release();
        m_params->ClearLoaded();
        m_params->m_attributes.Reset();
        ShutdownGameData();
        m_registry.Release();
        varo::SetResDataRegistry(m_previous);
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // The built bytes are kept in the fixture, not in a local, so they outlive this call for a
    // table that is read in place.
    bool Load(const cfgw::Writer& w) {
        m_image = w.Build();
        return GDSKingdomNpcConfig::GetLoadCallback()(kKingdomNpcArea, &m_table, m_image.data(),
                                                     static_cast<uint32_t>(m_image.size()));
    }
    void LoadAttributes() {
        m_params->m_attributes.Init(m_attributes, 41);
        m_params->MarkLoaded(nullptr, 0);
    }
    varo::test::TestAllocator m_alloc;
    // Declared after m_alloc, whose address it takes, and so destroyed before it.
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, kKingdomNpcArea}};
    varo::CResDataRegistry m_registry;
    varo::CResDataRegistry* m_previous = nullptr;
    GDSKingdomCharaParam* m_params = nullptr;
    uint32_t m_attributes[41] = {};
    std::vector<uint8_t> m_image;
    GDSKingdomNpcConfig m_table;
};

// Refused entries stand between good ones, so a load that stopped at the first refusal would fail
// the checks.
cfgw::Writer NpcFile() {
    const std::string holds = test::ConditionTextPushing(1);
    cfgw::Writer w;
    w.Entry("KINGDOM_FACILITY_INFO_DATA_LIST_BEG").Int(1);  // no facility yet: refused
    w.Entry("KINGDOM_NPC_AREA_LIST_BEG").Int(0);  // refused: the list stays empty
    w.Entry("KINGDOM_NPC_AREA_LIST_BEG").Int(2);
    w.Entry("KINGDOM_NPC_AREA").Str("area_b");
    w.Entry("KINGDOM_NPC_AREA").Str("area_a");
    w.Entry("KINGDOM_FACILITY_INFO_LIST_BEG").Int(2);
    // Facility 50 comes before 40, so the sort has to swap them.
    w.Entry("KINGDOM_FACILITY_INFO").Int(50).Int(51);
    w.Entry("KINGDOM_FACILITY_INFO_DATA_LIST_BEG").Int(2);
    w.Entry("KINGDOM_FACILITY_INFO_DATA").Int(1).Int(-1).Str(holds);
    w.Entry("KINGDOM_FACILITY_INFO_DATA").Int(2).Int(-2).Str("");
    w.Entry("KINGDOM_FACILITY_INFO_DATA").Int(3).Int(-3).Str("");  // past the block: refused
    // A new facility starts its own nested block: this one takes three items although the block
    // before it was full at two.
    w.Entry("KINGDOM_FACILITY_INFO").Int(40).Int(41);
    w.Entry("KINGDOM_FACILITY_INFO_DATA_LIST_BEG").Int(3);
    for (int i = 0; i < 3; ++i) w.Entry("KINGDOM_FACILITY_INFO_DATA").Int(10 + i).Int(i).Str("");
    w.Entry("KINGDOM_FACILITY_INFO_LIST_END");
    w.Entry("KINGDOM_FACILITY_INFO_DATA").Int(9).Int(9).Str("");  // after the sort: no facility
    w.Entry("KINGDOM_NPC_ACT_INFO_LIST_BEG").Int(1);
    w.Entry("KINGDOM_NPC_ACT_INFO").Int(70).Int(71).Str(holds);
    w.Entry("KINGDOM_NPC_ACT_INFO_FILE_LIST_BEG").Int(2);
    // Attributes at places 0, 3, 3 and an unknown name: bits 0 and 3.
    w.Entry("KINGDOM_NPC_ACT_INFO_FILE").Str("act_walk").Int(0x10007).Float(0.5f).Int(1000).Int(1003).Int(1003)
        .Int(5).Str(holds);
    // The attribute at place 40 gives no bit.
    w.Entry("KINGDOM_NPC_ACT_INFO_FILE").Str("act_sit").Int(1).Float(1).Int(1040).Int(0).Int(0).Int(0).Str("");
    w.Entry("KINGDOM_NPC_ACT_INFO_LIST_END");
    return w;
}

TEST_F(KingdomNpcFileTest, AreasFacilitiesAndActionsReadBack) {
    LoadAttributes();
    ASSERT_TRUE(Load(NpcFile()));
    ASSERT_TRUE(m_table.IsLoaded());
    ASSERT_EQ(m_table.m_areas.GetCount(), 2u);
    EXPECT_EQ(m_table.m_areas.Data()[0], "area_b"_h);  // file order
    EXPECT_EQ(m_table.m_facilities.Data()[0].id, 40u);  // sorted
    const KingdomFacilityRecord* f50 = m_table.FindFacility(50);
    ASSERT_NE(f50, nullptr);
    EXPECT_EQ(f50->hash2, 51u);
    ASSERT_EQ(f50->dataCount, 2);
    // Item 3 was refused and did not overwrite the last place, which still holds hash 2. The items
    // also followed facility 50 when the sort moved it from place 0 to 1.
    EXPECT_EQ(f50->data[1].hash, 2u);
    EXPECT_EQ(f50->data[1].value, -2);
    EXPECT_TRUE(EvaluateCondition(f50->data[0].condition));
    const KingdomFacilityRecord* f40 = m_table.FindFacility(40);
    ASSERT_EQ(f40->dataCount, 3);
    EXPECT_EQ(f40->data[2].hash, 12u);
    EXPECT_EQ(m_table.FindFacility(0), nullptr);

    const KingdomNpcActRecord* action = m_table.FindNpcAction(70);
    ASSERT_NE(action, nullptr);
    EXPECT_NE(action->condition, nullptr);
    ASSERT_EQ(action->fileCount, 2);
    EXPECT_STREQ(action->files[0].fileName, "act_walk");
    // 0x10007 keeps its low 16 bits, which are 7.
    EXPECT_EQ(action->files[0].value16, 7);
    EXPECT_FLOAT_EQ(action->files[0].value, 0.5f);
    // Place 0 gives 1 and place 3 gives 8, together 9. The second 1003 sets the same bit again;
    // adding it would make 17.
    EXPECT_EQ(action->files[0].attributeBits, 9u);
    EXPECT_NE(action->files[0].condition, nullptr);
    EXPECT_EQ(action->files[1].attributeBits, 0u);

    m_table.Release();
    EXPECT_FALSE(m_table.IsLoaded());
    EXPECT_EQ(m_table.m_facilities.m_pRecords, nullptr);
    EXPECT_EQ(m_table.FindNpcAction(70), nullptr);
}

TEST_F(KingdomNpcFileTest, ActionFilesWithoutPeopleAttributesKeepTheirFirstValues) {
    ASSERT_TRUE(Load(NpcFile()));  // the attribute table is not loaded
    const KingdomNpcActRecord* action = m_table.FindNpcAction(70);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->fileCount, 2);  // counted though refused
    // The name is stored before the absent attributes stop the entry, while the bits and the
    // condition, which the file does give, stay unset.
    EXPECT_STREQ(action->files[0].fileName, "act_walk");
    EXPECT_EQ(action->files[0].attributeBits, 0u);
    EXPECT_EQ(action->files[0].condition, nullptr);
}

}  // namespace
}  // namespace vesk
