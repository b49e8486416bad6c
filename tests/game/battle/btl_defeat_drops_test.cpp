// A defeated enemy's drops on small item tables: which steps throw for which drop record (the
// table drop and the equipment drop each end the rest), the map's equipment table by the rank's
// name and the treasure chance, the lifetime of thrown pick-ups, and the rarity rate.
#include "game/battle/enemies/btl_defeat_drops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/hits/btl_hit_apply.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_system_global_param.h"
#include "game/data/items/item_config.h"
#include "game/map/gimmicks/hitable_objects.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/battle/enemies/drop_items_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Items: "sword" (equipment), "ore" (a material), "nice" (a nice ball) and "bomb" (a battle item
// that is no pick-up). Common tables: "own_items" and "own_eq" (a sword each), "common_material"
// (ore), "common_btl" (nice or bomb, chosen per test). Map tables "map_normal_equip" and
// "map_boss_equip" (a sword each).
class DefeatDropsTest : public ::testing::Test {
protected:
    // Fills the item and item-table configs from vectors owned by the fixture, then makes the
    // world, the fallen enemy's object and the drop manager. The configs keep raw pointers into
    // those vectors, so the vectors must not be resized once installed; changing an element in
    // place is fine and takes effect at the next draw.
    void SetUp() override {
        m_consume.resize(1);
        m_consume[0].header = Header("ore", kItemConsume, 1);
        m_equipment.resize(1);
        m_equipment[0].header = Header("sword", kItemEquipment, 60);
        m_battle.resize(2);
        m_battle[0].header = Header("nice", kItemBattle, 'z');
        m_battle[1].header = Header("bomb", kItemBattle, 'a');
        // Each entry gives the id's hash, its position within the list of its kind and that kind.
        // "bomb" is 1 because it is the second battle item.
        m_index = {{"ore"_h, 0, kItemConsume}, {"sword"_h, 0, kItemEquipment}, {"nice"_h, 0, kItemBattle},
                   {"bomb"_h, 1, kItemBattle}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.battle.Init(m_battle.data(), 2);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        // The entries are written in no particular hash order, so the index is sorted before any
        // id is looked up.
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        m_commonRows = {Row("sword"), Row("sword"), Row("ore"), Row("nice")};
        // A record names its first row, its row count and a pointer to that row, so the rows have
        // to be filled first. With one row per table, a draw has a single possible outcome and the
        // tests need no luck.
        m_common = {{"own_items"_h, 0, 1, &m_commonRows[0]},
                    {"own_eq"_h, 1, 1, &m_commonRows[1]},
                    {"common_material"_h, 2, 1, &m_commonRows[2]},
                    {"common_btl"_h, 3, 1, &m_commonRows[3]}};
        Install(GameDataSlot::CommonItemTableConfig, m_common, m_commonRows);
        m_mapRows = {Row("sword"), Row("sword")};
        m_map = {{"map_normal_equip"_h, 0, 1, &m_mapRows[0]}, {"map_boss_equip"_h, 1, 1, &m_mapRows[1]}};
        Install(GameDataSlot::MapItemTableConfig, m_map, m_mapRows);

        // Makes this world the current one for the length of the test; TearDown sets it back to
        // null.
        SetScnGameWorld(&world);
        MAP_OBJECT_DESC desc;
        desc.name = "fallen_enemy";
        const uint32_t handle = world.GetMapObjects().CreateMapObject(desc);
        object = world.GetMapObjects().FindMapObjectByHandle(handle);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(drops.Init());
        chara.sideFlags = kBtlSideStandard;
        // An odd amount that is easy to recognise: with no bonus the money drop is exactly 37.
        charaData.dropReward = 37;
        // The rate lives in a global parameter block that the tests overwrite, so the value found
        // here is put back afterwards.
        m_savedTreasureRate = GetGameSystemGlobalParam().treasureDropRate;
        varo::SeedRandomChannels(5);
    }
    // The drop manager is shut down while its world is still the current one. The lists are then
    // emptied by hand, because they point into the fixture's vectors, and those are destroyed
    // before the data root, members being destroyed in reverse order of declaration.
    void TearDown() override {
        GetGameSystemGlobalParam().treasureDropRate = m_savedTreasureRate;
        drops.Shutdown();
        SetScnGameWorld(nullptr);
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        data.Root().GetTable<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig)->ClearLists();
        data.Root().GetTable<GDSItemTableConfig>(GameDataSlot::MapItemTableConfig)->ClearLists();
    }
    static ItemHeader Header(const char* id, uint8_t kind, uint8_t subKind) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = subKind;
        h.stackMax = 1;
        return h;
    }
    // The hash goes into a signed field; the cast keeps its bits, so it still compares equal as an
    // id.
    static ItemTableRow Row(const char* id) { return {static_cast<int32_t>(varo::CalcNameHash(id)), 1, 10, 0, nullptr}; }
    // Each table record carries its own row position and pointer, so sorting the tables does not
    // change which rows they draw from. Both vectors are used in place and have to outlive the
    // config's use of them.
    void Install(GameDataSlot slot, std::vector<ItemTableRecord>& tables, std::vector<ItemTableRow>& rows) {
        GDSItemTableConfig& config = *data.Root().GetTable<GDSItemTableConfig>(slot);
        config.m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        config.m_tables.Init(tables.data(), static_cast<uint32_t>(tables.size()));
        config.m_tables.SortOnce();
        config.MarkLoaded(nullptr, 0);
    }
    // The live drops of an item id (the amount for money).
    int32_t Count(int32_t kind, uint32_t itemId) {
        int32_t n = 0;
        for (const DROP_ITEM_OBJECT& drop : drops.GetDrops()) {
            if (drop.kind == kind && drop.itemId == itemId) ++n;
        }
        return n;
    }
    // A sword may land as a treasure or as a plain item depending on the step that threw it, so
    // both kinds are added up.
    int32_t Swords() { return Count(DROP_KIND_TREASURE, "sword"_h) + Count(DROP_KIND_ITEM, "sword"_h); }

    test::PlayDataRootFixture data;
    CScnGameWorld world;
    CDropItemManager drops;
    MapObject* object = nullptr;
    BtlCharaWork chara;
    BtlCharaData charaData;
    uint32_t m_savedTreasureRate = 0;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemBattleRecord> m_battle;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ItemTableRow> m_commonRows, m_mapRows;
    std::vector<ItemTableRecord> m_common, m_map;
};

TEST_F(DefeatDropsTest, TheRecordDecidesWhichStepsThrow) {
    struct Case {
        const char* what;
        float chance;
        uint32_t itemTable;
        uint32_t equipTable;
        uint32_t treasureRate;
        bool table, equipment, rest;  // rest: ore, money and the nice ball
    };
    // The steps run in order: the enemy's table by its chance, its own equipment table, the map's
    // table by the treasure chance, then the rest. The fourth row shows that naming an own table
    // rules the map's out: it draws nothing, and even a treasure rate of 100 gives no sword. A NaN
    // chance fails its comparison and counts as no drop.
    const Case cases[] = {
        {"the table drop ends the rest", 100.0f, "own_items"_h, "own_eq"_h, 100, true, false, false},
        {"a table drop that draws nothing goes on", 100.0f, "no_such"_h, 0, 0, false, false, true},
        {"its own equipment table always drops", 0.0f, 0, "own_eq"_h, 0, false, true, false},
        {"an own table drawing nothing goes on", 0.0f, 0, "no_such"_h, 100, false, false, true},
        {"the map's table by the treasure chance", 0.0f, 0, 0, 100, false, true, false},
        {"no chance: materials, money and a ball", 0.0f, 0, 0, 0, false, false, true},
        {"a chance that is not a number never drops", std::nanf(""), "own_items"_h, 0, 0, false, false, true},
    };
    for (const Case& c : cases) {
        // Removes what the previous case threw, so the counts below belong to this case alone.
        drops.ClearAll(false);
        GetGameSystemGlobalParam().treasureDropRate = c.treasureRate;
        EnemyDropRecord record{};
        record.chancePercent = c.chance;
        record.itemTable = c.itemTable;
        record.equipTable = c.equipTable;
        const DefeatDropOutcome out = ThrowDefeatDrops(drops, chara, charaData, record, *object, DefeatDropBonuses{});
        EXPECT_EQ(out.table, c.table) << c.what;
        EXPECT_EQ(out.equipment, c.equipment) << c.what;
        // One sword at most, even in the first row where both the item table and the equipment
        // table could give one.
        EXPECT_EQ(Swords(), c.table || c.equipment ? 1 : 0) << c.what;
        EXPECT_EQ(out.materials, c.rest ? 1u : 0u) << c.what;
        EXPECT_EQ(Count(DROP_KIND_ITEM, "ore"_h), c.rest ? 1 : 0) << c.what;
        // For money the id holds the amount, so this counts piles of exactly 37 and not coins.
        EXPECT_EQ(Count(DROP_KIND_MONEY, 37), c.rest ? 1 : 0) << c.what;
        EXPECT_EQ(Count(DROP_KIND_NICE_BALL, "nice"_h), c.rest ? 1 : 0) << c.what;
    }
}

// A character of base type 3 or above draws three materials; below, one.
TEST_F(DefeatDropsTest, TheLargerCreaturesDrawThreeMaterials) {
    // The values 2 and 3 sit on either side of the limit: 2 still draws one material and 3 already
    // draws three.
    for (const uint8_t type : {uint8_t{0}, uint8_t{2}, uint8_t{3}, uint8_t{9}}) {
        drops.ClearAll(false);
        // Keeps the map's equipment step from throwing, since that would end the drop before the
        // materials.
        GetGameSystemGlobalParam().treasureDropRate = 0;
        chara.baseType = type;
        const DefeatDropOutcome out = ThrowDefeatDrops(drops, chara, charaData, EnemyDropRecord{}, *object, {});
        const uint32_t expected = type < 3 ? 1u : 3u;
        EXPECT_EQ(out.materials, expected) << int{type};
        EXPECT_EQ(Count(DROP_KIND_ITEM, "ore"_h), static_cast<int32_t>(expected)) << int{type};
    }
}

// A boss draws from the map's boss table; the others from the normal one.
TEST_F(DefeatDropsTest, TheRankNamesTheMapsEquipmentTable) {
    // At 100 the map step runs for each rank, so the outcome depends on the chosen table alone.
    GetGameSystemGlobalParam().treasureDropRate = 100;
    m_mapRows[0] = Row("ore");  // the normal table holds no equipment now
    for (const uint8_t rank : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        drops.ClearAll(false);
        EnemyDropRecord record{};
        record.rank = rank;
        const DefeatDropOutcome out = ThrowDefeatDrops(drops, chara, charaData, record, *object, DefeatDropBonuses{});
        // Rank 1 is the boss and finds the sword in its own table. Rank 2 uses the normal table
        // like rank 0, which now holds ore, so neither reports equipment.
        EXPECT_EQ(out.equipment, rank == 1) << int(rank);
    }
}

// A thrown pick-up lasts the nice-ball lifetime; any other battle item lies until picked up.
TEST_F(DefeatDropsTest, ThrownPickUpsVanishAfterTheNiceBallLifetime) {
    GetGameSystemGlobalParam().treasureDropRate = 0;
    for (const char* id : {"nice", "bomb"}) {
        // Replaced in place: the table record still points at this element, so the next draw gives
        // the other item without installing the tables again.
        m_commonRows[3] = Row(id);
        drops.ClearAll(false);
        const DefeatDropOutcome out =
            ThrowDefeatDrops(drops, chara, charaData, EnemyDropRecord{}, *object, DefeatDropBonuses{});
        ASSERT_TRUE(out.battleItem) << id;
        // The counter holds the serial for the next drop, so one less is the latest one thrown.
        // That is the battle item, which comes after the materials and the money.
        const DROP_ITEM_OBJECT* drop = drops.FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1);
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(drop->itemId, varo::CalcNameHash(id));
        // A lifetime of -1 marks a drop that does not expire.
        const float expected = id[0] == 'n' ? GetBattleGlobalParam().niceBallLifeTime : -1.0f;
        EXPECT_FLOAT_EQ(drop->lifetime, expected) << id;
    }
}

// The money bonus scales the enemy's drop reward; a reward of 0 throws no money.
TEST_F(DefeatDropsTest, MoneyFollowsTheRewardAndTheBonus) {
    GetGameSystemGlobalParam().treasureDropRate = 0;
    DefeatDropBonuses bonuses;
    bonuses.money = 50.0f;
    ThrowDefeatDrops(drops, chara, charaData, EnemyDropRecord{}, *object, bonuses);
    EXPECT_EQ(Count(DROP_KIND_MONEY, 55), 1);  // 37 x 1.5, truncated
    drops.ClearAll(false);
    // A bonus of -300 would make the amount 37 x (1 - 3) = -74, which an unsigned amount would
    // turn into a huge sum; no money is thrown instead.
    bonuses.money = -300.0f;  // below -100 %: nothing, never a wrapped amount
    EXPECT_FALSE(ThrowDefeatDrops(drops, chara, charaData, EnemyDropRecord{}, *object, bonuses).money);
    drops.ClearAll(false);
    // Put back to 0 so that the missing money below comes from the reward of 0 and not from the
    // bonus.
    bonuses.money = 0.0f;
    charaData.dropReward = 0;
    EXPECT_FALSE(ThrowDefeatDrops(drops, chara, charaData, EnemyDropRecord{}, *object, bonuses).money);
}

// A broken prop's item is thrown from where the prop stood; only on a dungeon floor may
// the floor restorative follow (10 % without the floor technologies: some of 60 breaks, never all).
TEST_F(DefeatDropsTest, ABrokenPropsLootAndTheFloorsExtraDrop) {
    HITABLE_BREAK loot;
    loot.itemId = "ore"_h;
    loot.count = 1;
    loot.owner = object->handle;
    // The break record carries the spot itself, and the check on z below shows that the drop
    // starts from it.
    loot.position = varo::TVector3(4.0f, 0.0f, 5.0f);
    DropHitableLoot(drops, loot);
    ASSERT_EQ(Count(DROP_KIND_ITEM, "ore"_h), 1);
    const DROP_ITEM_OBJECT* drop = drops.FindDrop(vesk::DropItemManagerPeek::GetSerialCounter(drops) - 1);
    ASSERT_NE(drop, nullptr);
    EXPECT_FLOAT_EQ(drop->spawnPosition.z, 5.0f);
    // Indexed by the onFloor value, 0 off the floor and 1 on it.
    int extras[2] = {};
    for (const uint8_t onFloor : {uint8_t{0}, uint8_t{1}}) {
        loot.onFloor = onFloor;
        // At 10 percent about 6 of the 60 breaks give the extra item; the limit of 30 is wide
        // enough not to depend on the exact rolls.
        for (int i = 0; i < 60; ++i) {
            drops.ClearAll(false);
            DropHitableLoot(drops, loot);
            extras[onFloor] += Count(DROP_KIND_ITEM, "btl0009"_h);
        }
    }
    EXPECT_EQ(extras[0], 0);
    EXPECT_GT(extras[1], 0);
    EXPECT_LT(extras[1], 30);
}

TEST_F(DefeatDropsTest, TheRarityRateFollowsMiasmaRankAndDifficulty) {
    CBattleGlobalParam& param = GetBattleGlobalParam();
    // One row per rate table and one column per difficulty. The parameters are global, so they are
    // written back at the end for the tests that follow.
    float saved[3][3];
    for (uint32_t i = 0; i < 3; ++i) {
        saved[0][i] = param.diffLV_RareItemRate[i];
        saved[1][i] = param.diffLV_RareItemRateBoss[i];
        saved[2][i] = param.diffLV_RareItemRateMiasma[i];
    }
    for (uint32_t i = 0; i < 3; ++i) {
        // The values tell the table and the difficulty apart: 1 to 3 is the ordinary table, 10 to
        // 12 the boss table and 100 to 102 the miasma table. A result of 102 thus means miasma at
        // difficulty 2.
        param.diffLV_RareItemRate[i] = 1.0f + static_cast<float>(i);
        param.diffLV_RareItemRateBoss[i] = 10.0f + static_cast<float>(i);
        param.diffLV_RareItemRateMiasma[i] = 100.0f + static_cast<float>(i);
    }
    // A reference into the play data, where the rate function reads the difficulty; assigning to
    // it in the loop changes what the function sees.
    uint8_t& difficulty = data.Data().playData.m_Permanent.m_GameDifficulty;
    struct Case {
        uint32_t side;
        uint8_t miasma;
        uint8_t difficulty;
        float rate;
    };
    // Miasma goes before rank: a boss with miasma at difficulty 2 gets 102 and not 12. The middle
    // rank shares the boss table. Difficulty 7 has no entry of its own and falls back to entry 0,
    // giving 1.0.
    const Case cases[] = {{kBtlSideStandard, 0, 0, 1.0f}, {kBtlSideStandard, 0, 2, 3.0f}, {kBtlSideBoss, 0, 1, 11.0f},
                          {kBtlSideMidRank, 0, 0, 10.0f}, {kBtlSideBoss, 1, 2, 102.0f}, {kBtlSideStandard, 0, 7, 1.0f}};
    for (const Case& c : cases) {
        chara.sideFlags = c.side;
        chara.miasma = c.miasma;
        difficulty = c.difficulty;
        EXPECT_FLOAT_EQ(GetDefeatRarityRate(chara), c.rate) << c.side << " " << int(c.miasma) << " " << int(c.difficulty);
    }
    difficulty = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        param.diffLV_RareItemRate[i] = saved[0][i];
        param.diffLV_RareItemRateBoss[i] = saved[1][i];
        param.diffLV_RareItemRateMiasma[i] = saved[2][i];
    }
}

}  // namespace
}  // namespace vesk
