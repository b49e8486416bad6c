// The kingdom and army battle character parameter files read back, and the character parameter
// file linked to them when they are loaded first: kingdom values and attribute bits by the
// attribute positions read so far, army parameters with the clamped value 9, army characters with
// their optional groups, ranks, and the army record's battle parameters standing in for a
// character's own until the character file gives them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/kingdom_chara_param.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
// Loads in this file pass this same area number to the load callbacks, whichever table they fill.
constexpr uint8_t kArmyKingdomCharaParamArea = 14;

// The kingdom and army tables are the root's own objects, not locals, because the character test
// loads them first and then checks that a separately loaded character table points at their
// records.
class CharaParamLinksTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Builds the file in memory and hands it to the table's static load callback, the same entry
    // point for the three table types. The image dies when this returns, so a table that kept
    // pointers into it would leave later checks, such as the one on the text "army", reading freed
    // memory.
    template <class Table>
    bool Load(Table* table, const cfgw::Writer& w) {
        const std::vector<uint8_t> image = w.Build();
        return Table::GetLoadCallback()(kArmyKingdomCharaParamArea, table, const_cast<uint8_t*>(image.data()),
                                        static_cast<uint32_t>(image.size()));
    }
    GDSKingdomCharaParam* Kingdom() { return Root().GetTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam); }
    GDSArmyBattleCharaParam* Army() { return Root().GetTable<GDSArmyBattleCharaParam>(GameDataSlot::ArmyBattleCharaParam); }
};

// A character entry of 33 values: id, B to E, the twelve flagged values, the two pairs.
cfgw::EntryBuilder& Craft(cfgw::Writer& w, int32_t id, int32_t firstFlag) {
    cfgw::EntryBuilder& e = w.Entry("CRAFT_PARAM_INFO").Int(id).Int(2).Int(3).Int(4).Int(5);
    // Each pass writes a flag and a number above 16 bits. The number reads back without its upper
    // part: pass 0 writes 0x10000 + 100 and gives 100, pass 11 gives 111.
    for (int i = 0; i < 12; ++i) e.Int(i == 0 ? firstFlag : 1).Int(0x10000 + 100 + i);
    // The second number of a pair is stored as a byte, so 0x131 reads back as 0x31 beside the
    // value -30.
    return e.Int(-30).Int(0x131).Int(32).Int(33);
}

// The attribute list must come before the characters, since an entry's hashes become bits by the
// positions read up to then.
cfgw::Writer KingdomFile() {
    cfgw::Writer w;
    w.Entry("KINGDOM_NPC_ATTR_LIST_BEG").Int(0);  // refused
    // Its list was refused, so this name must take no position. If it did, the count would be 7
    // and "smith" would move from bit 0 to bit 1.
    w.Entry("KINGDOM_NPC_ATTR").Hash("lost");
    w.Entry("KINGDOM_NPC_ATTR_LIST_BEG").Int(6);
    // The order matters: "smith" at position 0 is worth 1, and "cook" at position 5 is worth 1 <<
    // 5 = 32.
    for (const char* name : {"smith", "b", "c", "d", "e", "cook"}) w.Entry("KINGDOM_NPC_ATTR").Hash(name);
    w.Entry("CRAFT_PARAM_INFO_LIST_BEG").Int(3);
    Craft(w, 11, -1);  // 33 values
    // The unlisted "none" adds no bit, and the repeated "smith" sets its bit again instead of
    // adding to it: 1 | 32 | 1 is 33, where a sum would give 34.
    Craft(w, 12, 1).Hash("smith").Hash("cook").Hash("none").Hash("smith").Hash("h38").Int(2).Int(40);
    Craft(w, 11, 1);  // the same id again: lookups find the first
    w.Entry("CRAFT_PARAM_INFO_LIST_END");
    return w;
}

// Ids are spread over the lists on purpose. Parameter 12 is found only among the enemies, while
// battle record 12 is in both lists with different numbers, so the checks can tell which list a
// lookup answered from.
cfgw::Writer ArmyFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BATTLE_PARAM_INFO_LIST_BEG").Int(3);
    // This entry runs on past value 9, while the next two stop there and leave the rest unset.
    // 0x10E again exceeds a byte and reads back as 0x0E.
    w.Entry("ARMY_BATTLE_PARAM_INFO").Int(11).Float(2.5f).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(250)
        .Int(1).Str("army").Int(12).Int(13).Int(0x10E).Int(15);
    w.Entry("ARMY_BATTLE_PARAM_INFO").Int(20).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(-1);
    w.Entry("ARMY_BATTLE_PARAM_INFO").Int(21).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(99);
    w.Entry("ARMY_BATTLE_PARAM_ENEMY_INFO_LIST_BEG").Int(1);
    w.Entry("ARMY_BATTLE_PARAM_ENEMY_INFO").Int(12).Float(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Int(100);
    w.Entry("BATTLE_PARAM_ARMY_INFO_LIST_BEG").Int(2);
    {
        cfgw::EntryBuilder& e = w.Entry("BATTLE_PARAM_ARMY_INFO").Int(11);
        for (int i = 0; i < 14; ++i) e.Int(100 + i);  // 15 values
    }
    {
        cfgw::EntryBuilder& e = w.Entry("BATTLE_PARAM_ARMY_INFO").Int(12);
        for (int i = 0; i < 14; ++i) e.Int(200 + i);
        e.Int(-1).Int(-2);  // 17 values: the optional pair only
    }
    w.Entry("BATTLE_PARAM_ARMY_ENEMY_INFO_LIST_BEG").Int(1);
    {
        cfgw::EntryBuilder& e = w.Entry("BATTLE_PARAM_ARMY_ENEMY_INFO").Int(12);
        for (int i = 0; i < 14; ++i) e.Int(300 + i);
        e.Int(1).Int(2);
        // Ids are 50 to 53, and the levels 0x101 to 0x104 keep their low byte, so the last pair
        // reads back as id 53, level 4.
        for (int i = 0; i < 4; ++i) e.Int(50 + i).Int(0x101 + i);
        for (int i = 1; i <= 5; ++i) e.Int(60 + i);
        for (int i = 0; i < 8; ++i) e.Int(70 + i);
    }
    // The first number of a rank is its lower bound, listed from high to low: 50 misses 80 but
    // reaches 10, and 90 reaches 80.
    w.Entry("ARMY_BATTLE_PARAM_RANK_INFO_LIST_BEG").Int(2);
    w.Entry("ARMY_BATTLE_PARAM_RANK_INFO").Hash("RANK_A").Int(80).Int(0).Int(0);
    w.Entry("ARMY_BATTLE_PARAM_RANK_INFO").Hash("RANK_B").Int(10).Int(0).Int(0);
    return w;
}

TEST_F(CharaParamLinksTest, KingdomCharactersAndTheirAttributeBits) {
    GDSKingdomCharaParam* kingdom = Kingdom();
    ASSERT_TRUE(Load(kingdom, KingdomFile()));
    ASSERT_EQ(kingdom->m_attributes.GetCount(), 6u);
    EXPECT_EQ(kingdom->GetAttributeBit("cook"_h.value), 32u);
    const CraftParamRecord* first = kingdom->FindCraftParam(11);
    // Comparing the pointer with entry 0, not just the id, is what shows that the later entry with
    // id 11 neither replaced the first nor hides it.
    ASSERT_EQ(first, kingdom->m_params.At(0));
    EXPECT_EQ(first->valueB, 2);
    EXPECT_EQ(first->valueE, 5);
    EXPECT_EQ(first->flags[0], 0);  // -1
    EXPECT_EQ(first->flags[1], 1);
    EXPECT_EQ(first->ranks[0][0], 100);
    EXPECT_EQ(first->ranks[2][3], 111);
    // 107 is the number written in pass i = 7 of the entry builder's loop.
    EXPECT_EQ(GDSKingdomCharaParam::GetCraftParam(first, 2, 1), 107u);
    EXPECT_EQ(first->pairs[0].value, -30);
    EXPECT_EQ(first->pairs[0].byte, 0x31);
    EXPECT_EQ(first->pairs[1].byte, 33);
    EXPECT_EQ(first->attributeBits, 0u);
    EXPECT_EQ(first->value38, 0u);
    EXPECT_EQ(first->flag39, 0);
    EXPECT_EQ(first->value40, 0);
    const CraftParamRecord* second = kingdom->FindCraftParam(12);
    EXPECT_EQ(second->attributeBits, 33u);  // positions 0 and 5
    EXPECT_EQ(second->value38, "h38"_h.value);
    EXPECT_EQ(second->flag39, 1);
    EXPECT_EQ(second->value40, 40);
    EXPECT_EQ(kingdom->FindCraftParam(0), nullptr);
    EXPECT_EQ(kingdom->FindCraftParam(13), nullptr);
}

// Hashes are turned into bits while the character entry is read, and nothing goes back over them.
// The same "smith" that gives bit 0 in the test above gives none here, because its list follows.
TEST_F(CharaParamLinksTest, AttributesAfterTheCharactersGiveNoBits) {
    cfgw::Writer w;
    w.Entry("CRAFT_PARAM_INFO_LIST_BEG").Int(1);
    Craft(w, 12, 1).Hash("smith").Hash("smith").Hash("smith").Hash("smith");
    w.Entry("KINGDOM_NPC_ATTR_LIST_BEG").Int(1);
    w.Entry("KINGDOM_NPC_ATTR").Hash("smith");
    ASSERT_TRUE(Load(Kingdom(), w));
    EXPECT_EQ(Kingdom()->FindCraftParam(12)->attributeBits, 0u);
}

TEST_F(CharaParamLinksTest, ArmyParametersCharactersAndRanks) {
    GDSArmyBattleCharaParam* army = Army();
    ASSERT_TRUE(Load(army, ArmyFile()));
    const ArmyParamRecord* param = army->FindArmyParamA(11);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->value2, 2.5f);
    EXPECT_EQ(param->value3, 3);
    EXPECT_EQ(param->value5, 5);
    EXPECT_EQ(param->value9, 100u);  // 250
    EXPECT_TRUE(param->value10);
    EXPECT_STREQ(param->value11, "army");
    EXPECT_EQ(param->values12[2], 0x0E);
    EXPECT_EQ(param->value15, 15);
    // As an unsigned 32-bit number -1 is 4294967295, far above the limit, so it ends at 100 and
    // not at 0.
    EXPECT_EQ(army->FindArmyParamA(20)->value9, 100u);  // -1 compares unsigned
    EXPECT_EQ(army->FindArmyParamA(21)->value9, 99u);
    // An entry that stops after value 9 has a null text, not an empty one, so code reading it must
    // check the pointer first.
    EXPECT_EQ(army->FindArmyParamA(21)->value11, nullptr);
    EXPECT_EQ(army->FindArmyParamA(12), army->FindArmyParam(GDSArmyBattleCharaParam::kEnemy, 12));

    const BattleParamRecord* plain = army->FindArmyParamB(11);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->level1[0], 100);
    EXPECT_EQ(plain->level1[6], 105);
    EXPECT_EQ(plain->level99[0], 106);
    EXPECT_EQ(plain->level1[9], 112);
    EXPECT_EQ(plain->level99[10], 113);
    EXPECT_EQ(plain->level1[1], 0);
    EXPECT_EQ(plain->unlocks[0].id, 0);
    EXPECT_EQ(plain->aiPresetIndex, 0);  // left 0, unlike the character file's -1
    // Names the army list outright, because the lookup by id alone answers with the enemy record
    // for 12.
    const BattleParamRecord* pair = army->FindArmyChara(GDSArmyBattleCharaParam::kArmy, 12);
    EXPECT_EQ(pair->level1[1], -1);
    EXPECT_EQ(pair->level99[1], -2);
    EXPECT_EQ(pair->level1[12], 0);
    const BattleParamRecord* full = army->FindArmyParamB(12);  // the enemy list first
    ASSERT_EQ(full, army->FindArmyChara(GDSArmyBattleCharaParam::kEnemy, 12));
    EXPECT_EQ(full->unlocks[3].id, 53);
    EXPECT_EQ(full->unlocks[3].level, 4);
    EXPECT_EQ(full->level1[11], 0);
    EXPECT_EQ(full->level99[16], 65);
    EXPECT_EQ(full->level1[24], 77);

    uint32_t rank = 0;
    EXPECT_EQ(army->GetArmyRank(&rank, 50, 0), "RANK_B"_h.value);
    EXPECT_EQ(army->GetArmyRank(&rank, 90, 0), "RANK_A"_h.value);
}

// The links are made while the character file loads, so the kingdom and army tables have to be
// filled first. The three characters cover the cases: 11 is in both and brings its own battle
// record, 12 borrows one, and 13 is in neither table.
TEST_F(CharaParamLinksTest, CharactersLinkToTheTablesLoadedBefore) {
    ASSERT_TRUE(Load(Kingdom(), KingdomFile()));
    ASSERT_TRUE(Load(Army(), ArmyFile()));
    cfgw::Writer w;
    w.Entry("CHARA_PARAM_INFO_LIST_BEG").Int(3).Int(1);
    w.Entry("CHARA_PARAM_INFO").Int(11).Int(1);
    w.Entry("CHARA_PARAM_INFO").Int(12).Int(2);
    w.Entry("CHARA_PARAM_INFO").Int(13).Int(3);
    // Character 12 has no battle record of its own, so these values are written into the army
    // table's record. Anyone else who looks up that record sees them too.
    w.Entry("CHARA_EXT_PARAM_INFO").Int(12).Int(7).Int(8);  // extends the army record it took
    w.Entry("BATTLE_PARAM_CHARA_INFO_LIST_BEG").Int(1);
    {
        cfgw::EntryBuilder& e = w.Entry("BATTLE_PARAM_CHARA_INFO").Int(11);
        // Loading this record moves character 11 from the army record to the character table's
        // own, while its kingdom and army parameter links stay.
        for (int i = 0; i < 14; ++i) e.Int(900 + i);
    }
    GDSCharaParam chara;
    ASSERT_TRUE(Load(&chara, w));
    const CHARA_PARAM_INFO* eleven = chara.FindById(11);
    EXPECT_EQ(eleven->kingdomCraftParams, Kingdom()->m_params.At(0));
    EXPECT_EQ(eleven->armyBattleParams, Army()->FindArmyParamA(11));
    EXPECT_EQ(eleven->battleParams, chara.m_battleParams[GDSCharaParam::kBattleChara].At(0));  // replaced
    const CHARA_PARAM_INFO* twelve = chara.FindById(12);
    EXPECT_EQ(twelve->battleParams, Army()->FindArmyParamB(12));
    EXPECT_EQ(twelve->battleParams->extValues[1], 8);
    const CHARA_PARAM_INFO* thirteen = chara.FindById(13);
    EXPECT_EQ(thirteen->kingdomCraftParams, nullptr);
    EXPECT_EQ(thirteen->armyBattleParams, nullptr);
    EXPECT_EQ(thirteen->battleParams, nullptr);
    chara.Release();
}

// Both loaders get both broken images, so each also meets a file made for the other table.
// Afterwards a lookup must still return null instead of a half-read record.
TEST_F(CharaParamLinksTest, TruncatedFilesLeaveTheTablesEmpty) {
    for (cfgw::Writer w : {KingdomFile(), ArmyFile()}) {
        cfgw::Knobs cut;
        // The cut is measured on a complete build, so it stays at the middle if entries are added
        // to the files.
        cut.truncateAt = w.Build().size() / 2;
        const std::vector<uint8_t> image = w.Build(cut);
        EXPECT_FALSE(GDSKingdomCharaParam::GetLoadCallback()(kArmyKingdomCharaParamArea, Kingdom(),
                                                             const_cast<uint8_t*>(image.data()),
                                                             static_cast<uint32_t>(image.size())));
        EXPECT_FALSE(GDSArmyBattleCharaParam::GetLoadCallback()(kArmyKingdomCharaParamArea, Army(),
                                                                const_cast<uint8_t*>(image.data()),
                                                                static_cast<uint32_t>(image.size())));
    }
    EXPECT_FALSE(Kingdom()->IsLoaded());
    EXPECT_EQ(Army()->FindArmyParamA(11), nullptr);
}

}  // namespace
}  // namespace vesk
