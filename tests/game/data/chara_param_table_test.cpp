// The character parameter file read back: characters linked to their battle, enemy and creature
// records (first of an id in file order, unknown ids left unlinked), the optional value groups
// and their defaults, the level rule, monster types, extension entries and their links, AI names
// and presets, the sorted soldier and resist lists, refused openings and a truncated file.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_tables.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;
constexpr uint8_t kCharaParamTableArea = 8;

class CharaParamFileTest : public ::testing::Test {
protected:
    bool Load(const std::vector<uint8_t>& image) {
        return GDSCharaParam::GetLoadCallback()(kCharaParamTableArea, &table,
                                                const_cast<uint8_t*>(image.data()),
                                                static_cast<uint32_t>(image.size()));
    }
    void TearDown() override {
        table.Release();
        EXPECT_EQ(table.m_records.GetCount(), 0u);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kCharaParamTableArea}};
    GDSCharaParam table;
};

// A battle parameter entry: id, level-1 slots 0 and 2-6, level-99 slots 0 and 2-6, slots 9 and 10.
cfgw::EntryBuilder& BattleEntry(cfgw::Writer& w, const char* tag, int32_t id) {
    cfgw::EntryBuilder& e = w.Entry(tag).Int(id);
    e.Int(100);
    for (int i = 2; i <= 6; ++i) e.Int(i);
    e.Int(1080);
    for (int i = 2; i <= 6; ++i) e.Int(i * 10);
    return e.Int(9).Int(10);
}

TEST_F(CharaParamFileTest, CharactersLinkToTheirRecordsWithEveryValue) {
    cfgw::Writer w;
    w.Entry("CHARA_PARAM_INFO").Int(1).Int(1);  // no list yet: refused
    w.Entry("CHARA_PARAM_INFO_LIST_BEG").Int(3).Int(1);
    // Weapon kinds in 8 bits, shock waves, death kind, the weapons shown outside battle, the MP
    // gauge's segments, the boss group's kind.
    w.Entry("CHARA_PARAM_INFO").Int(11).Int(501).Int(0x13C).Int(63).Int(1).Int(2).Int(2).Int(4).Int(kBossGroupFinale);
    w.Entry("CHARA_PARAM_INFO").Int(12).Int(502).Int(61);  // the second weapon kind absent
    w.Entry("CHARA_PARAM_INFO").Int(11).Int(503);  // duplicate id: lookups find the first
    w.Entry("CHARA_PARAM_INFO_LIST_END");
    w.Entry("CHARA_EXT_PARAM_INFO").Int(11).Int(1).Int(2);  // battle parameters come later: refused
    w.Entry("CHARA_EXT_PARAM_INFO_REF_AI_PRESET").Int(0);  // no current character with battle parameters
    w.Entry("BATTLE_PARAM_CHARA_INFO_LIST_BEG").Int(2);
    {
        cfgw::EntryBuilder& e = BattleEntry(w, "BATTLE_PARAM_CHARA_INFO", 11);
        e.Int(-1).Int(-99);  // slot 1
        for (int i = 0; i < 4; ++i) e.Int(700 + i).Int(0x100 + i);  // unlocks, levels in 8 bits
        for (int i = 12; i <= 16; ++i) e.Int(i);
        e.Int(17).Int(18);  // slots 17 and 18 only
    }
    BattleEntry(w, "BATTLE_PARAM_CHARA_INFO", 99);  // unknown character: taken, unlinked
    w.Entry("BATTLE_PARAM_MONSTER_INFO_LIST_BEG").Int(1);
    BattleEntry(w, "BATTLE_PARAM_MONSTER_INFO", 12);  // the 15-value form
    w.Entry("ENEMY_PARAM_INFO_REF_AI_FILE_NAME").Int(0);  // no enemy yet: refused
    w.Entry("ENEMY_PARAM_INFO_LIST_BEG").Int(2);
    w.Entry("ENEMY_PARAM_INFO").Int(12).Int(2).Int(0x103).Int(4).Int(5).Int(6).Int(0x10007).Float(8.5f).Int(9)
        .Int(10).Int(11).Int(0x10C).Int(13).Int(14).Float(15.5f).Int(16).Int(3).Int(0).Int(19).Int(20).Int(21)
        .Int(2).Int(1).Int(0).Int(25).Int(26).Int(1);
    w.Entry("ENEMY_PARAM_INFO_REF_AI_FILE_NAME").Int(1);
    w.Entry("ENEMY_PARAM_INFO_REF_AI_PRESET").Int(0x10000);  // 16 bits: 0
    w.Entry("ENEMY_PARAM_INFO").Int(11).Int(0).Int(0).Int(0).Int(0).Int(0).Int(0).Float(0).Int(0).Int(0).Int(0)
        .Int(0).Float(0).Int(0);  // the shortest: values 13, 14 and 17 on are absent
    w.Entry("CHARA_EXT_PARAM_INFO_LIST_BEG");
    w.Entry("CHARA_EXT_PARAM_INFO").Int(11).Int(2).Int(3).Int(4).Int(5).Int(6).Int(7).Int(8).Int(9).Int(10).Int(11)
        .Int(12).Int(13).Int(14).Int(15).Int(16).Int(0x111).Int(kBattleRecordLastBoss);
    w.Entry("CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME").Int(0);
    w.Entry("CHARA_EXT_PARAM_INFO_REF_AI_PRESET").Int(0);
    w.Entry("CHARA_EXT_PARAM_INFO").Int(77).Int(1).Int(1);  // unknown: refused, no current character
    w.Entry("CHARA_EXT_PARAM_INFO_REF_AI_FILE_NAME").Int(5);  // refused
    w.Entry("CHARA_EXT_PARAM_INFO_LIST_END");
    w.Entry("FUNYA_PARAM_INFO_LIST_BEG").Int(2);
    w.Entry("FUNYA_PARAM_INFO").Int(99).Int(1).Int(1).Int(1).Int(1).Int(1);  // unknown: refused, slot used
    {
        cfgw::EntryBuilder& e = w.Entry("FUNYA_PARAM_INFO").Int(12).Int(0x102).Int(3).Int(4).Int(5).Int(6).Int(1)
                                    .Int(8);
        for (int i = 9; i <= 18; ++i) e.Int(i);
        e.Int(19).Int(20).Int(21).Int(22).Float(23.5f).Int(24).Int(25).Int(26).Int(27).Hash("funya").Int(103).Float(0.25f);
    }
    w.Entry("SOLDIER_FUNYA_INFO_LIST_BEG").Int(3);
    w.Entry("SOLDIER_FUNYA_INFO").Int(30).Int(257);
    w.Entry("SOLDIER_FUNYA_INFO").Int(10).Int(2);
    w.Entry("SOLDIER_FUNYA_INFO_LIST_END");
    w.Entry("ENEMY_PARAM_AI_FILE_NAME_LIST_BEG").Int(3);
    w.Entry("ENEMY_PARAM_AI_FILE_NAME").Str("");
    w.Entry("ENEMY_PARAM_AI_FILE_NAME").Str("ai/enemy.lua");
    w.Entry("ENEMY_PARAM_AI_FILE_NAME").Int(4);  // not a string
    w.Entry("CHARA_EXT_PARAM_AI_FILE_NAME_LIST_BEG").Int(1);
    w.Entry("CHARA_EXT_PARAM_AI_FILE_NAME").Str("ai/ext.lua");
    w.Entry("ENEMY_PARAM_AI_PRESET_LIST_BEG").Int(2);
    w.Entry("ENEMY_PARAM_AI_PRESET").Hash("c0").Hash("c1").Hash("c2").Hash("c5").Hash("c6").Hash("c7").Hash("c8")
        .Hash("c3").Hash("c4");
    w.Entry("ENEMY_PARAM_AI_PRESET").Int(1).Int(2).Int(3).Int(6).Int(7).Int(8).Int(9);
    w.Entry("CHARA_EXT_PARAM_AI_PRESET_LIST_BEG").Int(1);
    w.Entry("CHARA_EXT_PARAM_AI_PRESET").Int(5).Int(5);
    w.Entry("RESIST_BREAK_LEVEL_INFO_LIST_BEG").Int(2);
    w.Entry("RESIST_BREAK_LEVEL_INFO").Int(9).Float(0.5f);
    w.Entry("RESIST_BREAK_LEVEL_INFO").Int(4).Float(2.0f);
    w.Entry("RESIST_BREAK_LEVEL_INFO_LIST_BEG").Int(0);  // refused: the list stays
    w.Entry("RESIST_BREAK_LEVEL_INFO_LIST_END");
    ASSERT_TRUE(Load(w.Build()));

    ASSERT_EQ(table.m_records.GetCount(), 3u);
    EXPECT_FALSE(table.m_records.IsSorted());
    const CHARA_PARAM_INFO* first = table.FindById(11);
    ASSERT_EQ(first, table.m_records.At(0));
    EXPECT_EQ(first->charaBaseId, 501u);
    EXPECT_EQ(first->weaponKinds[0], 60);
    EXPECT_EQ(first->weaponKinds[1], 63);
    EXPECT_EQ(table.m_records.At(1)->weaponKinds[0], 61);
    EXPECT_EQ(table.m_records.At(1)->weaponKinds[1], 0);
    EXPECT_EQ(first->shockWaveAttacks, 1);
    EXPECT_EQ(table.m_records.At(1)->shockWaveAttacks, 0);
    EXPECT_EQ(first->deathKind, kCharaDeathKeepModel);
    EXPECT_EQ(table.m_records.At(1)->deathKind, 0);
    EXPECT_EQ(first->weaponsShownOutside, kCharaWeaponShownSecond);
    EXPECT_EQ(table.m_records.At(1)->weaponsShownOutside, 0);
    EXPECT_EQ(first->mpGaugeSegments, 4);
    EXPECT_EQ(table.m_records.At(1)->mpGaugeSegments, 0);
    EXPECT_EQ(first->bossGroupKind, kBossGroupFinale);
    EXPECT_EQ(table.m_records.At(1)->bossGroupKind, 0);
    EXPECT_EQ(table.m_records.At(2)->weaponKinds[0], 0);
    EXPECT_EQ(table.FindById(0), nullptr);
    EXPECT_EQ(table.FindById(13), nullptr);
    EXPECT_EQ(table.m_records.At(2)->battleParams, nullptr);  // links go to the first of the id
    EXPECT_EQ(first->kingdomCraftParams, nullptr);  // no kingdom or army tables loaded
    EXPECT_EQ(first->armyBattleParams, nullptr);

    // Battle parameters with every group.
    const BattleParamRecord* battle = first->battleParams;
    ASSERT_EQ(battle, table.m_battleParams[GDSCharaParam::kBattleChara].At(0));
    EXPECT_EQ(battle->charaId, 11u);
    EXPECT_EQ(battle->level1[1], -1);
    EXPECT_EQ(battle->level99[1], -99);
    EXPECT_EQ(battle->level99[6], 60);
    EXPECT_EQ(battle->level1[7], 0);
    EXPECT_EQ(battle->level99[9], 9);
    EXPECT_EQ(battle->unlocks[3].id, 703);
    EXPECT_EQ(battle->unlocks[3].level, 3);
    EXPECT_EQ(battle->level1[16], 16);
    EXPECT_EQ(battle->level99[18], 18);
    EXPECT_EQ(battle->level99[19], 0);
    EXPECT_EQ(battle->GetValueAtLevel(0, 1), 100);
    EXPECT_EQ(battle->GetValueAtLevel(0, 2), 110);
    EXPECT_EQ(battle->GetValueAtLevel(0, 99), 1080);
    EXPECT_EQ(battle->GetValueAtLevel(9, 50), 9);
    EXPECT_EQ(battle->GetValueAtLevel(25, 1), 0);
    // Extension values and links.
    EXPECT_EQ(battle->extValues[1], 3);
    EXPECT_EQ(battle->extValues8[0], 4);
    EXPECT_EQ(battle->extValues8[6], 10);
    EXPECT_EQ(battle->extValues2[1], 12);
    EXPECT_EQ(battle->extValues8[7], 13);
    EXPECT_EQ(battle->extValues3[2], 16);
    EXPECT_EQ(battle->extByte, 0x11);
    EXPECT_EQ(battle->recordKind, kBattleRecordLastBoss);
    EXPECT_EQ(battle->aiFileNameIndex, 0);
    EXPECT_EQ(battle->aiPresetIndex, 0);
    EXPECT_EQ(table.m_battleParams[GDSCharaParam::kBattleChara].At(1)->charaId, 99u);

    // The 15-value form and the enemy record.
    const CHARA_PARAM_INFO* second = table.FindById(12);
    const BattleParamRecord* monster = second->battleParams;
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->level1[1], 0);
    EXPECT_EQ(monster->level1[10], monster->level99[10]);
    EXPECT_EQ(monster->unlocks[0].id, 0);
    EXPECT_EQ(monster->aiFileNameIndex, -1);
    EXPECT_EQ(monster->aiPresetIndex, -1);
    const EnemyParamRecord* enemy = second->enemyParams;
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->value3, 3);
    EXPECT_EQ(enemy->battleAiId, 5);
    EXPECT_EQ(enemy->value7, 7);
    EXPECT_EQ(enemy->value8, 8.5f);
    EXPECT_EQ(enemy->value12, 0x0C);
    EXPECT_EQ(enemy->value14, 14);
    EXPECT_EQ(enemy->value15, 15.5f);
    EXPECT_EQ(enemy->monsterTypeFlags, 8u);
    EXPECT_EQ(enemy->GetMonsterType(), 3u);
    EXPECT_TRUE(enemy->value22);
    EXPECT_TRUE(enemy->value23);
    EXPECT_FALSE(enemy->value24);
    EXPECT_EQ(enemy->value26, 26);
    EXPECT_TRUE(enemy->value27);
    EXPECT_EQ(enemy->aiFileNameIndex, 1);
    EXPECT_EQ(enemy->aiPresetIndex, 0);
    const EnemyParamRecord* shortest = first->enemyParams;
    ASSERT_NE(shortest, nullptr);
    EXPECT_EQ(shortest->monsterTypeFlags, 0u);
    EXPECT_EQ(shortest->GetMonsterType(), 0u);
    EXPECT_EQ(shortest->aiPresetIndex, -1);

    // Creatures: the refused entry used its slot.
    ASSERT_EQ(table.m_funyaParams.GetCount(), 2u);
    EXPECT_EQ(table.m_funyaParams.At(0)->value4, 0);
    const FunyaParamRecord* funya = second->funyaParams;
    ASSERT_EQ(funya, table.m_funyaParams.At(1));
    EXPECT_EQ(funya->value2, 2);
    EXPECT_EQ(funya->battleAiId, 5);
    EXPECT_TRUE(funya->value7);
    EXPECT_EQ(funya->GetPerLevel(1), 9);
    EXPECT_EQ(funya->GetPerLevel(10), 18);
    EXPECT_EQ(funya->GetPerLevel(40), 18);
    EXPECT_EQ(funya->value23, 23.5f);
    EXPECT_EQ(funya->value27, 27);
    EXPECT_EQ(funya->nameHash, "funya"_h.value);
    EXPECT_EQ(funya->favoCategory, 103) << "the optional favourite category";
    EXPECT_EQ(table.m_funyaParams.At(0)->favoCategory, 0) << "none without the value";
    EXPECT_EQ(funya->doubleChance, 0.25f) << "the optional double chance";
    EXPECT_EQ(table.m_funyaParams.At(0)->doubleChance, 0.0f);

    // AI names and presets by index; the enemy's file name wins over the battle parameters'.
    const AiFileNameRecord* empty = table.GetAiFileName(GDSCharaParam::kEnemyAi, 0);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->fileName, nullptr);
    EXPECT_STREQ(empty->fileName, "");
    EXPECT_EQ(empty->nameHash, 0u);
    EXPECT_EQ(table.GetAiFileName(GDSCharaParam::kEnemyAi, 2)->fileName, nullptr);
    EXPECT_EQ(table.GetAiFileName(GDSCharaParam::kEnemyAi, 2)->nameHash, 0u);
    EXPECT_EQ(table.GetAiFileName(GDSCharaParam::kEnemyAi, 3), nullptr);
    EXPECT_EQ(table.GetAiFileName(GDSCharaParam::kEnemyAi, -1), nullptr);
    EXPECT_EQ(table.GetCharaAiFileName(*second)->nameHash, "ai/enemy.lua"_h.value);
    EXPECT_STREQ(table.GetCharaAiFileName(*first)->fileName, "ai/ext.lua");  // its enemy has none
    const AiPresetRecord* preset = table.GetAiPreset(GDSCharaParam::kEnemyAi, 0);
    for (uint32_t slot = 0; slot < 9; ++slot) {
        const char name[] = {'c', static_cast<char>('0' + slot), 0};
        EXPECT_EQ(preset->commands[slot], varo::HashName(name).value) << slot;
    }
    EXPECT_EQ(table.GetAiPreset(GDSCharaParam::kEnemyAi, 1)->commands[3], 0u);
    EXPECT_EQ(table.GetAiPreset(GDSCharaParam::kEnemyAi, 1)->commands[8], 9u);
    EXPECT_EQ(table.GetAiPreset(GDSCharaParam::kExtAi, 0)->commands[0], 0u);

    // Sorted once at their ends; the refused opening kept the resist list.
    EXPECT_TRUE(table.m_soldierFunya.IsSorted());
    EXPECT_EQ(table.FindSoldierFunya(30), 1u);
    EXPECT_EQ(table.FindSoldierFunya(10), 2u);
    EXPECT_EQ(table.GetResistBreakLevel(4), 2.0f);
    EXPECT_EQ(table.GetResistBreakLevel(9), 0.5f);
    EXPECT_EQ(table.GetResistBreakLevel(5), 0.0f);
}

// Drop records: the character takes the first of its id; values may stop anywhere (the rest 0);
// an unknown enemy's record is taken unlinked; surplus entries beyond the count are refused.
TEST_F(CharaParamFileTest, EnemiesLinkToTheirDropRecords) {
    cfgw::Writer w;
    w.Entry("ENEMY_DROP_INFO").Hash("slime").Int(1);  // no list yet: refused
    w.Entry("CHARA_PARAM_INFO_LIST_BEG").Int(3);
    w.Entry("CHARA_PARAM_INFO").Hash("slime").Int(1);
    w.Entry("CHARA_PARAM_INFO").Hash("bat").Int(2);
    w.Entry("CHARA_PARAM_INFO").Hash("hero").Int(3);
    w.Entry("ENEMY_DROP_INFO_LIST_BEG").Int(4);
    w.Entry("ENEMY_DROP_INFO").Hash("slime").Int(0x102).Int(5).Float(12.5f).Hash("own_items").Hash("own_equip")
        .Hash("own_mat").Float(40.0f).Hash("steal_n").Hash("steal_r").Int(6).Int(7);
    w.Entry("ENEMY_DROP_INFO").Hash("bat").Int(3);
    w.Entry("ENEMY_DROP_INFO").Hash("slime").Int(1);  // a second of the id: the first stays linked
    w.Entry("ENEMY_DROP_INFO").Hash("ghost").Int(1);  // not a character: taken, unlinked
    w.Entry("ENEMY_DROP_INFO").Hash("hero").Int(1);  // past the count: refused
    w.Entry("ENEMY_DROP_INFO_LIST_END");
    ASSERT_TRUE(Load(w.Build()));

    ASSERT_EQ(table.m_dropRecords.GetCount(), 4u);
    const EnemyDropRecord* slime = table.FindById("slime"_h)->dropRecord;
    ASSERT_EQ(slime, table.m_dropRecords.At(0));
    EXPECT_EQ(slime->rank, 2);  // in 8 bits
    EXPECT_EQ(slime->disabled, 1);
    EXPECT_EQ(slime->chancePercent, 12.5f);
    EXPECT_EQ(slime->itemTable, "own_items"_h.value);
    EXPECT_EQ(slime->equipTable, "own_equip"_h.value);
    EXPECT_EQ(slime->materialTable, "own_mat"_h.value);
    EXPECT_EQ(slime->rareRank, 40.0f);
    EXPECT_EQ(slime->stealTables[0], "steal_n"_h.value);
    EXPECT_EQ(slime->stealTables[1], "steal_r"_h.value);
    EXPECT_EQ(slime->slotBytes[0], 6);
    EXPECT_EQ(slime->slotBytes[1], 7);
    const EnemyDropRecord* bat = table.FindById("bat"_h)->dropRecord;
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->rank, 3);
    EXPECT_EQ(bat->disabled, 0);
    EXPECT_EQ(bat->chancePercent, 0.0f);
    EXPECT_EQ(bat->equipTable, 0u);
    EXPECT_EQ(bat->stealTables[1], 0u);
    EXPECT_EQ(bat->slotBytes[1], 0);
    EXPECT_EQ(table.m_dropRecords.At(3)->charaId, "ghost"_h.value);
    EXPECT_EQ(table.FindById("hero"_h)->dropRecord, nullptr);
}

TEST_F(CharaParamFileTest, BadFilesLeaveNothingBehind) {
    cfgw::Writer w;
    w.Entry("CHARA_PARAM_INFO_LIST_BEG").Int(-3).Int(1);  // a negative count: no records
    w.Entry("CHARA_PARAM_INFO").Int(1).Int(2);
    w.Entry("BATTLE_PARAM_CHARA_INFO_LIST_BEG").Int(0x7FFFFFFF);  // more than the file can hold
    w.Entry("SOLDIER_FUNYA_INFO_LIST_BEG").Int(1);
    w.Entry("SOLDIER_FUNYA_INFO").Int(1).Int(1);
    ASSERT_TRUE(Load(w.Build()));
    EXPECT_EQ(table.m_records.GetCount(), 0u);
    EXPECT_EQ(table.m_battleParams[0].GetCount(), 0u);
    EXPECT_EQ(table.FindSoldierFunya(1), 1u);
    table.Release();

    std::vector<uint8_t> image = w.Build();
    image.resize(image.size() / 2);
    EXPECT_FALSE(Load(image));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
