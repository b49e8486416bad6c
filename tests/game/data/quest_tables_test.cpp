// Quest, phase and shop tables: phase keys and numbers, the phase after a phase in list order,
// quest purposes by the phase number's low byte and running numbers over the groups, shop
// discounts that skip conditions of smaller discounts, special monster
// flags counted through the root's flag table and placements by member count.
#include "game/data/items/quest_tables.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

const uint8_t kQuestHoldsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};
const uint8_t kQuestFailsBytes[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 0};
const ConditionBuffer* QuestHolds() {
    return reinterpret_cast<const ConditionBuffer*>(kQuestHoldsBytes);
}
const ConditionBuffer* QuestFails() {
    return reinterpret_cast<const ConditionBuffer*>(kQuestFailsBytes);
}

TEST(PhaseQueryTest, KeysNumbersAndTheNextPhase) {
    EXPECT_EQ(GDSPhaseConfig::MakePhaseKey(1, 2345), 0x10929u);
    EXPECT_EQ(GDSPhaseConfig::MakePhaseKey(2, 0x10005), 0x20005u);  // minor keeps 16 bits
    uint16_t major = 0, minor = 0;
    GDSPhaseConfig::SplitPhaseNumber(12345, &major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2345);

    PHASE_DATA phases[4] = {};
    const uint16_t numbers[4][2] = {{1, 2345}, {1, 2400}, {1, 2345}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        phases[i].major = numbers[i][0];
        phases[i].minor = numbers[i][1];
    }
    TRecordList<PHASE_DATA> staged;
    staged.Init(phases, 4);
    TRecordList<PHASE_PURPOSE_TEXT> texts, subTexts;
    TRecordList<PHASE_PURPOSE_POS> places;
    GDSPhaseConfig table;
    table.AdoptLoadedLists(staged, texts, subTexts, places, nullptr);
    EXPECT_EQ(table.FindPhaseByNumber(12345), nullptr);  // not loaded
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.FindPhaseByNumber(12345), &phases[0]);  // the first in file order
    EXPECT_EQ(table.FindPhaseByNumber(20000), &phases[3]);
    EXPECT_EQ(table.FindPhaseByNumber(12346), nullptr);
    // Both records of 1/2345 lead to the record after the first of them.
    EXPECT_EQ(table.FindNextPhase(&phases[0]), &phases[1]);
    EXPECT_EQ(table.FindNextPhase(&phases[2]), &phases[1]);
    EXPECT_EQ(table.FindNextPhase(&phases[3]), nullptr);  // the last
    PHASE_DATA other{};
    other.major = 9;
    EXPECT_EQ(table.FindNextPhase(&other), nullptr);
    EXPECT_EQ(table.FindNextPhase(nullptr), nullptr);
    table.ClearLists();
}

TEST(QuestQueryTest, PurposesByPhaseAndRunningNumbers) {
    QuestPhaseRecord phases[4] = {};
    phases[0].state = 4;
    phases[1].state = 5;
    phases[2].state = 5;
    phases[3].state = 6;
    QuestDataRecord quests[3] = {};
    quests[0].questId = 1;
    quests[0].firstPhase = 1;
    quests[0].phaseCount = 4;  // runs one past the list
    quests[1].questId = 2;
    quests[1].firstPhase = 0xFFFF;  // past the list
    quests[1].phaseCount = 2;
    quests[2].questId = 3;
    TRecordList<QuestDataRecord> q;
    q.Init(quests, 3);
    TRecordList<QuestRewardRecord> rewards;
    TRecordList<QuestRewardItemRecord> rewardItems;
    TRecordList<QuestPhaseRecord> p;
    p.Init(phases, 4);
    TRecordList<QuestProgressRecord> progress;
    TRecordList<QuestPurposeSourceRecord> sources;
    TRecordList<QuestPurposeRecord> purposes;
    GDSQuestConfig table;
    table.AdoptLoadedLists(q, rewards, rewardItems, p, progress, sources, purposes, nullptr);
    table.MarkLoaded(nullptr, 0);
    EXPECT_EQ(table.FindPurpose(&quests[0], 5), &phases[1]);
    EXPECT_EQ(table.FindPurpose(&quests[0], 0x105), &phases[1]);  // the low byte
    EXPECT_EQ(table.FindPurpose(&quests[0], 6), &phases[3]);
    EXPECT_EQ(table.FindPurpose(&quests[0], 4), nullptr);  // before the run
    EXPECT_EQ(table.FindPurpose(&quests[1], 4), nullptr);
    EXPECT_EQ(table.FindPurpose(&quests[2], 0), nullptr);  // empty run
    EXPECT_EQ(table.FindPurpose(nullptr, 5), nullptr);
    table.ClearLists();

    QuestDataRecord quest{};
    struct Case {
        int32_t group;
        uint8_t number;
        uint16_t index;
    } cases[] = {{0, 5, 5},
                 {1, 7, 107},
                 {2, 0, 210},
                 {2, 69, 279},
                 {3, 0, GDSQuestConfig::kNoProgressIndex},
                 {-1, 0, GDSQuestConfig::kNoProgressIndex}};
    for (const Case& c : cases) {
        quest.kind = c.group;
        quest.number = c.number;
        EXPECT_EQ(GDSQuestConfig::GetQuestProgressIndex(&quest), c.index) << c.group << " " << int{c.number};
    }
}

TEST(ShopConfigTest, BestHoldingDiscountAndPrices) {
    const ShopDiscountEntry mixed[3] = {{QuestHolds(), 10}, {QuestFails(), 30}, {QuestHolds(), 20}};
    const ShopDiscountEntry failing[2] = {{QuestFails(), 10}, {QuestFails(), 30}};
    // Once 30 holds, the 20 entry is passed over (its failing condition is never asked).
    const ShopDiscountEntry larger[2] = {{nullptr, 30}, {QuestHolds(), 20}};
    ShopItemRecord item{};
    item.discounts = mixed;
    item.discountCount = 3;
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(&item), 20);
    EXPECT_EQ(GDSShopConfig::GetShopItemPrice(&item, 200), 160);
    item.discounts = failing;
    item.discountCount = 2;
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(&item), 0);
    EXPECT_EQ(GDSShopConfig::GetShopItemPrice(&item, 200), 200);
    item.price = 150;
    EXPECT_EQ(GDSShopConfig::GetShopItemPrice(&item, 200), 150);
    item.discounts = larger;
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(&item), 30);
    item.discountCount = 0;
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(&item), 0);
    EXPECT_EQ(GDSShopConfig::GetShopItemDiscount(nullptr), 0);

    EXPECT_TRUE(GDSShopConfig::IsShopItemAvailable(&item));
    item.condition = QuestFails();
    EXPECT_FALSE(GDSShopConfig::IsShopItemAvailable(&item));
}

// The placement's value counts its entries; the walk never leaves the entry list, however large
// the value the file gave.
TEST(PartyPlacementTest, FirstEntryOfTheMemberCount) {
    PartyPlacementEntry entries[4] = {
        {{1, 2, 3}, 0, 3}, {{1, 2, 0}, 0, 2}, {{4, 0, 5}, 0, 2}, {{6, 0, 0}, 0, 1}};
    GDSPartyPlacementConfig table;
    table.m_entries.Init(entries, 3);
    const PartyPlacementRecord placement{0, 7, 3, entries};
    EXPECT_EQ(table.FindPlacementForMemberCount(&placement, 2), &entries[1]);
    EXPECT_EQ(table.FindPlacementForMemberCount(&placement, 1), nullptr);
    const PartyPlacementRecord tooMany{0, 9, 200, entries + 1};  // runs past the list of three
    EXPECT_EQ(table.FindPlacementForMemberCount(&tooMany, 3), nullptr);
    EXPECT_EQ(table.FindPlacementForMemberCount(&tooMany, 1), nullptr);  // entries[3] is not in the list
    const PartyPlacementRecord elsewhere{0, 9, 1, entries + 3};
    EXPECT_EQ(table.FindPlacementForMemberCount(&elsewhere, 1), nullptr);
    const PartyPlacementRecord empty{0, 8, 0, nullptr};
    EXPECT_EQ(table.FindPlacementForMemberCount(&empty, 0), nullptr);
    table.m_entries.Reset();
}

}  // namespace
}  // namespace vesk
