// The special monster list over a small monster table: the experience formula, which records are
// listed, unrevealed ones placed last by level, completed-last, ties by number, the known and
// completed counts, and the reward still to earn.
#include "game/menu/books/menu_special_monster_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/battle/special_monster_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/condition_text.h"
#include "tests/support/peek/game/menu/books/menu_special_monster_view_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A zero level or a zero second value leaves just 200. The pair (10, 100) comes back in the list
// test, where the fixture's first monster has the same numbers and must show 4225.
TEST(SpecialMonsterExperienceTest, FollowsTheLevelCurve) {
    EXPECT_EQ(SpecialMonsterExperience(10, 100), 4225u);
    EXPECT_EQ(SpecialMonsterExperience(0, 100), 200u);
    EXPECT_EQ(SpecialMonsterExperience(50, 0), 200u);
}

// Five monster records, each set up to take a different path through the list builder: completed,
// known, unrevealed, without a parameter record, and with a failing listing condition. The tables
// are filled by hand from fixture members, so TearDown empties them again.
class SpecialMonsterViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.SetTexts(GameDataSlot::SystemText, {{"witness_a", "seen by the lake"}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"done_a", 0}, {"seen_a", 1}});
        enemy = EnemyParamRecord{};
        // Becomes the second argument of the experience formula for p_a; with level 10 it gives
        // 4225.
        enemy.value10 = 100;
        CHARA_PARAM_INFO a{"p_a"_h, "chara_a"_h};
        a.enemyParams = &enemy;
        data.SetCharaParams({a, CHARA_PARAM_INFO{"p_b"_h, "chara_b"_h}, CHARA_PARAM_INFO{"p_c"_h, "chara_c"_h},
                             CHARA_PARAM_INFO{"p_e"_h, "chara_e"_h}});
        // The string is passed as both arguments, so it is decoded in place. Each condition
        // therefore has its own string, a fixture member that lives as long as the pointer is
        // used.
        fails = DecodeConditionText(failText.data(), failText.data());
        fails2 = DecodeConditionText(failText2.data(), failText2.data());
        monsters[0] = Monster("p_a", 3, 10);  // known, completed
        monsters[0].flagNameHash = "done_a"_h;
        monsters[0].hash5 = "witness_a"_h;
        monsters[1] = Monster("p_b", 1, 10);  // known
        monsters[2] = Monster("p_c", 2, 5);  // unrevealed
        // The slot decides the effect: a failing conditions[0] keeps the monster listed but hides
        // its details, while a failing conditions[1] below drops it from the list.
        monsters[2].conditions[0] = fails;
        monsters[3] = Monster("p_d", 4, 1);  // no parameter record: not listed
        monsters[4] = Monster("p_e", 5, 1);  // its listing condition fails
        monsters[4].conditions[1] = fails2;
        const uint32_t done = "done_a"_h;
        // Matches flagNameHash of monsters[0], which is what makes that one count as completed.
        SetGlobalBitFlag(&done, 1);
        table = data.Root().GetTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
        ASSERT_NE(table, nullptr);
        table->m_monsters.Init(monsters, 5);
        table->MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        table->m_monsters.Reset();
        // The rewards come from an array local to the test body, which is gone by now, so the
        // table must let go of it here.
        table->m_rewards.Reset();
        data.Unload(GameDataSlot::SpecialMonsterConfig);
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
    }
    // The hashed name ties the record to the character parameter of the same name. value6 comes
    // out as the entry's money.
    static SpecialMonsterRecord Monster(const char* param, uint8_t number, uint8_t level) {
        SpecialMonsterRecord r{};
        r.id = varo::CalcNameHash(param);
        r.value2 = number;
        r.value4 = level;
        r.value6 = 500;
        return r;
    }
    // Reads the numbers in shown order, so one comparison checks both which monsters are listed
    // and how they are sorted.
    std::vector<uint8_t> Numbers() const {
        std::vector<uint8_t> numbers;
        for (int32_t i = 0; i < view->GetItemCount(); ++i) numbers.push_back(view->GetEntry(i)->number);
        return numbers;
    }
    void InstallItems(std::initializer_list<uint32_t> ids) {
        items.clear();
        index.clear();
        for (uint32_t id : ids) {
            ItemEquipmentRecord item{};
            item.header.itemId = id;
            item.header.kind = kItemEquipment;
            items.push_back(item);
        }
        // Each index row gives an item's position in the equipment list. The rows are built after
        // items is complete, and data() is taken only once both vectors have stopped growing,
        // since push_back may move their storage.
        for (uint32_t i = 0; i < items.size(); ++i) index.push_back({items[i].header.itemId, static_cast<int16_t>(i), kItemEquipment});
        GDSItemConfig& config = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        config.m_lists.equipment.Init(items.data(), static_cast<uint32_t>(items.size()));
        config.m_lists.index.Init(index.data(), static_cast<uint32_t>(index.size()));
        // The ids are name hashes and arrive in no useful order, so the index is sorted before
        // anything looks an item up.
        config.m_lists.index.SortOnce();
        config.MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture data;
    GDSSpecialMonsterConfig* table = nullptr;
    EnemyParamRecord enemy;
    std::string failText = test::ConditionTextPushing(0);
    std::string failText2 = test::ConditionTextPushing(0);
    const ConditionBuffer* fails = nullptr;
    const ConditionBuffer* fails2 = nullptr;
    SpecialMonsterRecord monsters[5];
    std::vector<ItemEquipmentRecord> items;
    std::vector<ItemIndexRecord> index;
    // Declared last, so it is destroyed before the data and records it was built from.
    std::unique_ptr<CMenuSpecialMonsterView> view = std::make_unique<CMenuSpecialMonsterView>();
};

TEST_F(SpecialMonsterViewTest, ListedMonstersSortWithUnrevealedAndCompletedPlacedLast) {
    ASSERT_TRUE(view->BuildSpecialMonsterList());
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2, 3}));
    // Numbers 1 and 3; the unrevealed number 2 takes a place in the list but is not counted as
    // known.
    EXPECT_EQ(view->GetKnownCount(), 2);
    EXPECT_EQ(vesk::MenuSpecialMonsterViewPeek::GetCompletedCount(*view), 1);
    const SPECIAL_MONSTER_ENTRY* a = view->GetEntry(2);
    EXPECT_EQ(a->completed, 1);
    EXPECT_EQ(a->experience, 4225u);
    EXPECT_EQ(a->money, 500u);
    // The witness line went through the language's base-form noun pattern ("<*>" in English):
    // its capitalisation is left to the font.
    EXPECT_STREQ(a->witness, "<Cap>seen by the lake</Cap>");
    const SPECIAL_MONSTER_ENTRY* hidden = view->GetEntry(1);
    EXPECT_EQ(hidden->known, 0);
    // The record says level 5, but an unrevealed entry carries the highest value instead, as it
    // does for nameSort, and so sorts behind the revealed ones.
    EXPECT_EQ(hidden->level, 255);
    EXPECT_EQ(hidden->nameSort, 0xFFFF);
    EXPECT_EQ(hidden->pictureId, "db_img_bg00"_h);

    // By level: the two level 10s by number, the unrevealed one (255) last.
    view->SetSort(2);
    view->SortSpecialMonsterList();
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 3, 2}));
    // Completed last: the completed one after everything else.
    view->SetCompletedLast(true);
    view->SortSpecialMonsterList();
    // Completion outranks the level: number 3 is level 10, yet it now follows number 2 with its
    // 255.
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2, 3}));
    view->SetSort(0);
    view->SortSpecialMonsterList();
    EXPECT_EQ(Numbers(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(SpecialMonsterViewTest, WithoutTheSystemTextNothingIsBuilt) {
    data.Unload(GameDataSlot::SystemText);
    EXPECT_FALSE(view->BuildSpecialMonsterList());
    EXPECT_EQ(view->GetItemCount(), 0);
}

TEST_F(SpecialMonsterViewTest, TheNextRewardIsTheFirstNotReachedAfterAReachedOne) {
    // A reward counts only if its item can be found, so all three need item records.
    InstallItems({"item_1"_h, "item_3"_h, "item_5"_h});
    SpecialMonsterReward rewards[3] = {{1, "item_1"_h, nullptr}, {3, "item_3"_h, nullptr}, {5, "item_5"_h, nullptr}};
    // The table reads this array in place: the edits to rewards further down take effect without
    // another Init.
    table->m_rewards.Init(rewards, 3);
    struct Case {
        int32_t completed, next;
    } cases[] = {{0, 0}, {3, 2}, {4, 2}, {5, -1}};
    // With 3 completed, the rewards at 1 and 3 are reached and index 2 is next; 4 is still short
    // of 5. At 5 nothing is left, hence -1.
    for (const Case& c : cases) EXPECT_EQ(FindNextSpecialMonsterReward(*table, c.completed), c.next) << c.completed;
    // A reward whose condition fails is passed over; one without an item is never the next, and
    // while it is not reached the ones after it are not either.
    rewards[0].condition = fails;
    rewards[1].hash = "no_such_item"_h;
    // Index 0 is skipped for its condition, and index 1 needs 3 and has no item, so the search
    // ends there even though index 2 is valid.
    EXPECT_EQ(FindNextSpecialMonsterReward(*table, 0), -1);
    // With 3 completed, index 1 is reached and no longer blocks, so index 2 is found.
    EXPECT_EQ(FindNextSpecialMonsterReward(*table, 3), 2);
}

}  // namespace
}  // namespace vesk
