// Quest states: storage bounds, the requirement kinds with their flag test, the periodic pass
// that starts, advances and ranks quests, and clearing the tracked quest.
#include "game/save/access/quest_queries.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/items/item_config.h"
#include "game/data/items/quest_config.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "game/save/npc_state_lists.h"
#include "game/world/game_world.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Condition for quests 10 and 21 of the pass test: both stay in state 0 after the pass, while
// records with a null condition start.
const ConditionBuffer kQuestQueriesNever{1, 0, 0, {0}};

// Value initialisation zeroes the fields not passed in. The ranking priority goes into value3, and
// the defaults give a quest with no phases and no condition.
QuestDataRecord Quest(uint32_t id, int32_t kind, uint8_t number, uint16_t priority, uint16_t firstPhase = 0,
                      uint8_t phaseCount = 0, const ConditionBuffer* condition = nullptr) {
    QuestDataRecord q{};
    q.questId = id;
    q.kind = kind;
    q.number = number;
    q.value3 = priority;
    q.firstPhase = firstPhase;
    q.phaseCount = phaseCount;
    q.condition = condition;
    return q;
}

class QuestQueriesTest : public ::testing::Test {
protected:
    // The table reads the vectors' own storage, so fill them before calling this. Tests may then
    // overwrite elements in place, but growing or reassigning a vector can move its storage and
    // needs another Load.
    void Load() {
        GDSQuestConfig& table = *m_data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        table.m_quests.Init(m_quests.data(), static_cast<uint32_t>(m_quests.size()));
        table.m_phases.Init(m_phases.data(), static_cast<uint32_t>(m_phases.size()));
        table.m_progress.Init(m_progress.data(), static_cast<uint32_t>(m_progress.size()));
        table.MarkLoaded(nullptr, 0);
    }
    // Members are destroyed in reverse order, so the vectors go before m_data. Clearing the lists
    // here keeps the table from pointing at freed storage in between.
    void TearDown() override {
        GDSQuestConfig& table = *m_data.Root().GetTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
        table.m_quests.Clear();
        table.m_phases.Clear();
        table.m_progress.Clear();
    }
    CGDDQuestStatus& Status() { return m_data.Data().questStatus; }

    test::PlayDataRootFixture m_data;
    std::vector<QuestDataRecord> m_quests;
    std::vector<QuestPhaseRecord> m_phases;
    std::vector<QuestProgressRecord> m_progress;
};

TEST_F(QuestQueriesTest, AnNpcsQuestMarkFollowsTheQuestKindOfItsCurrentTalk) {
    NpcStateLists& lists = m_data.Data().npcLists;
    EXPECT_EQ(GetNpcQuestMarkName(5, 77), 77u);  // no talk list yet
    // Room for four entries, one for each case below. Before this call the lookup already has to
    // cope with an empty list and return the fallback.
    ASSERT_TRUE(SetupNpcListCapacity(lists.talks, 4));
    TalkLine sub{}, npc{}, other{};
    sub.kind = 5;
    npc.kind = 19;
    other.kind = 2;
    // Talk kinds 5 and 19 have marks of their own. Another kind, or an entry whose talk is null,
    // gives back the fallback 77, as does NPC 9, which is not inserted.
    const struct {
        uint32_t npcId;
        const TalkLine* talk;
        uint32_t mark;
    } cases[] = {{1, &sub, "mm_quest_sub"_h}, {2, &npc, "mm_quest_sub_npc"_h}, {3, &other, 77}, {4, nullptr, 77}};
    for (const auto& c : cases) lists.talks.GetElement(lists.talks.InsertKey(c.npcId))->talk = c.talk;
    for (const auto& c : cases) EXPECT_EQ(GetNpcQuestMarkName(c.npcId, 77), c.mark) << c.npcId;
    EXPECT_EQ(GetNpcQuestMarkName(9, 77), 77u);
}

TEST_F(QuestQueriesTest, StatesOnlyWithinTheirKindsArrays) {
    struct Case {
        int32_t kind;
        uint32_t number;
        bool kept;
    };
    // The last accepted number is 99 for kind 0, 109 for kind 1 and 69 for kind 2. Kinds 3 and -1
    // have no storage, so even number 0 is refused. For kind 5 number 99 is shown to fit, without
    // a probe of its upper bound.
    const Case cases[] = {{0, 99, true}, {0, 100, false}, {1, 109, true}, {1, 110, false},
                          {2, 69, true}, {2, 70, false},  {5, 99, true},  {3, 0, false}, {-1, 0, false}};
    for (const Case& c : cases) {
        // State 7 differs from the 0 that a refused number reads back, so a dropped write can be
        // told from a stored one.
        SetQuestState(c.kind, c.number, 7);
        EXPECT_EQ(GetQuestState(c.kind, c.number), c.kept ? 7 : 0) << c.kind << " " << c.number;
    }
    // Kinds 0-2 number the quests as they are taken up, across the kinds.
    SetQuestState(1, 3, 1);
    // Further state changes must not number the quest again. Kept writes to kinds 0, 1 and 2 used
    // up 1 to 3, so this quest gets 4 at its first state and still has it after two more.
    SetQuestState(1, 3, 2);
    SetQuestState(1, 3, 3);
    EXPECT_EQ(Status().GetQuestOrderIdx(1, 3), 4);  // three were taken up above
    EXPECT_EQ(Status().GetQuestOrderIdx(5, 99), 0);
}

TEST_F(QuestQueriesTest, ItemCountAndEquipmentLevelRequirementsReadTheInventory) {
    std::vector<ItemConsumeRecord> consume(1);
    consume[0].header.itemId = "herb"_h;
    consume[0].header.kind = kItemConsume;
    std::vector<ItemEquipmentRecord> equipment(1);
    equipment[0].header.itemId = "sword"_h;
    equipment[0].header.kind = kItemEquipment;
    std::vector<ItemIndexRecord> index{{"herb"_h, 0, kItemConsume}, {"sword"_h, 0, kItemEquipment}};
    GDSItemConfig& items = *m_data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.consume.Init(consume.data(), 1);
    items.m_lists.equipment.Init(equipment.data(), 1);
    items.m_lists.index.Init(index.data(), 2);
    // The index is filled in written order, while its keys are hashes, so it is sorted before the
    // table is marked loaded.
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);
    CGDDInventoryStatus& inv = m_data.Data().inventoryStatus;
    ASSERT_TRUE(inv.AddItem("herb"_h, 2, nullptr));
    ITEM_STATUS cursed{};
    cursed.baseQuality[0] = 40;
    cursed.bCurce = true;
    const ItemHandle first = inv.AddItem("sword"_h, 1, &cursed);
    ASSERT_TRUE(first);
    // Assigning the status to the held record makes the checks below rest on exactly these fields,
    // whatever AddItem did with the one passed in.
    inv.GetEquipmentRecordOfHandle(first)->status = cursed;
    ITEM_STATUS plain{};
    plain.baseQuality[1] = 10;
    plain.lv[0] = 2;
    plain.skillId[0] = "pas"_h;
    const ItemHandle second = inv.AddItem("sword"_h, 1, &plain);
    ASSERT_TRUE(second);
    inv.GetEquipmentRecordOfHandle(second)->status = plain;

    // The quest's single phase belongs to state 2 and has one requirement, so setting the quest to
    // state 2 makes that requirement decide the result.
    m_quests = {Quest(1, 0, 0, 0, 0, 1)};
    m_phases = {{0, 0, 0, 1, 2, 0}};
    m_progress = {{0, 0, 0, 0, 0, 0}};
    Load();
    SetQuestState(0, 0, 2);
    struct Case {
        QuestProgressRecord requirement;
        bool passes;
    };
    // The last field is the requirement kind. Kind 3 compares the held count: 2 herbs pass at 2
    // and fail at 3, and the two separate swords count as 2, the cursed one included. Kind 8
    // compares an equipment level and kind 9 looks for a skill id.
    const Case cases[] = {
        {{"herb"_h, 0, 2, 0, 0, 3}, true},  {{"herb"_h, 0, 3, 0, 0, 3}, false},
        {{"sword"_h, 0, 2, 0, 0, 3}, true}, {{"none"_h, 0, 1, 0, 0, 3}, false},
        // The cursed piece's 40 never counts: the plain one reaches 10 + 2.
        {{0, 0, 12, 0, 0, 8}, true},        {{0, 0, 13, 0, 0, 8}, false},
        {{"pas"_h, 0, 0, 0, 0, 9}, true},   {{"other"_h, 0, 0, 0, 0, 9}, false},  // a passive on a piece
    };
    for (const Case& c : cases) {
        m_progress[0] = c.requirement;
        EXPECT_EQ(IsQuestPurposeMet(1, false), c.passes) << "kind " << int{c.requirement.kind} << " amount " << c.requirement.amount;
    }
    // The item records are locals of this test, so the table has to drop its lists before they go
    // out of scope.
    items.ClearLists();
}

TEST_F(QuestQueriesTest, RequirementKindsAndTheFlagTest) {
    // Both byte flags are declared, but just "level" gets a value. "gate" stays 0, which makes the
    // flag test of the kind 10 row fail.
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"bit", 2}});
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"level", 4}, {"gate", 5}});
    const uint32_t level = "level"_h;
    SetGlobalByteFlag(&level, 3);
    m_data.Data().phaseStatus.SetCurrentPhaseNumber(30005);
    m_data.Data().playData.m_Permanent.m_clearSubQstNum = 6;

    // Quest 1 (kind 0, number 0) in state 2 with one purpose whose single requirement varies;
    // quest 2 is cleared, quest 3 stands in state 4.
    m_quests = {Quest(1, 0, 0, 0, 0, 1), Quest(2, 0, 1, 0), Quest(3, 1, 0, 0)};
    m_phases = {{0, 0, 0, 1, 2, 0}};
    m_progress = {{0, 0, 0, 0, 0, 0}};
    Load();
    SetQuestState(0, 0, 2);
    SetQuestState(0, 1, 255);
    SetQuestState(1, 0, 4);
    struct Case {
        QuestProgressRecord requirement;
        bool passes;
    };
    // A non-zero second field names a flag. For kind 3 it replaces the item count: "level" is 3,
    // so amount 3 passes and 4 fails although nothing is held. For kind 10, which passes by
    // itself, the flag still has to pass. Kind 7 asks for a cleared quest and kind 11 for a quest
    // state, where the unknown quest 9 fails even at amount 0. The unknown kind 99 passes.
    const Case cases[] = {
        {{"level"_h, 0, 3, 0, 0, 5}, true},    {{"level"_h, 0, 4, 0, 0, 5}, false},
        {{0, static_cast<int32_t>("level"_h), 3, 0, 0, 3}, true},  // flag set: the item count is not looked at
        {{0, static_cast<int32_t>("level"_h), 4, 0, 0, 3}, false},
        {{5, 0, 1, 0, 0, 3}, false},  // not held
        {{"bit"_h, 0, 0, 0, 0, 4}, false},
        {{30005, 0, 0, 0, 0, 6}, true},        {{30006, 0, 0, 0, 0, 6}, false},
        {{2, 0, 0, 0, 0, 7}, true},            {{1, 0, 0, 0, 0, 7}, false},
        {{0, 0, 0, 0, 0, 7}, false},           {{3, 0, 4, 0, 0, 11}, true},
        {{3, 0, 5, 0, 0, 11}, false},          {{9, 0, 0, 0, 0, 11}, false},
        {{0, 0, 6, 0, 0, 12}, true},           {{0, 0, 7, 0, 0, 12}, false},
        {{0, 0, 0, 0, 0, 10}, true},           {{0, 0, 0, 0, 0, 99}, true},
        {{0, static_cast<int32_t>("gate"_h), 1, 0, 0, 10}, false},  // the flag test after the kind
        {{77, 0, 0, 0, 0, 2}, false},          {{0, 0, 0, 0, 0, 8}, false},
    };
    for (const Case& c : cases) {
        m_progress[0] = c.requirement;
        EXPECT_EQ(IsQuestPurposeMet(1, false), c.passes) << "kind " << int{c.requirement.kind} << " id " << c.requirement.id;
    }
    const uint32_t bit = "bit"_h;
    SetGlobalBitFlag(&bit, 1);
    // The same requirement failed in the table above; the flag set just before is the one
    // difference.
    m_progress[0] = {"bit"_h, 0, 0, 0, 0, 4};
    EXPECT_TRUE(IsQuestPurposeMet(1, false));

    // Requirement numbers outside the table are skipped; an unknown state has no purpose.
    m_phases[0].firstProgress = 0x8000;
    // The table has one requirement, so 0x8000 lies outside it. With nothing left that could fail,
    // the purpose counts as met.
    EXPECT_TRUE(IsQuestPurposeMet(1, false));
    // No phase record has state 9, and that gives false rather than the empty success above.
    SetQuestState(0, 0, 9);
    EXPECT_FALSE(IsQuestPurposeMet(1, false));
    SetQuestState(0, 0, 1);
    EXPECT_FALSE(IsQuestPurposeMet(1, false));  // started only
    // Quest 2 has no phases at all; its state 255 alone makes the purpose count as met.
    EXPECT_TRUE(IsQuestPurposeMet(2, false));   // cleared
    EXPECT_FALSE(IsQuestPurposeMet(0, true));
    EXPECT_TRUE(IsQuestCleared(2));
    EXPECT_FALSE(IsQuestCleared(3));
}

TEST_F(QuestQueriesTest, PassStartsAdvancesAndRanksStoryQuests) {
    // Story quests: 10 (condition false), 11 and 12 (equal priority 5), 13 (priority 9) in state 3
    // with purposes of states 2 .. 5 whose requirements pass; quest 20 of kind 0 starts too.
    m_phases = {{0, 0, 0, 1, 2, 0}, {0, 0, 0, 1, 3, 0}, {0, 0, 0, 1, 4, 0}, {0, 0, 0, 1, 5, 0}};
    m_progress = {{0, 0, 0, 0, 0, 10}};
    // Quest 10 has the top priority, 50, but its condition is false. If quests that have not
    // started were ranked, it would be chosen instead of 13.
    m_quests = {Quest(10, 5, 0, 50, 0, 0, &kQuestQueriesNever), Quest(11, 5, 1, 5), Quest(12, 5, 2, 5),
                Quest(13, 5, 3, 9, 0, 4), Quest(20, 0, 0, 0), Quest(21, 0, 1, 0, 0, 0, &kQuestQueriesNever)};
    Load();
    SetQuestState(5, 3, 3);
    // One pass moves a quest by one state at most: 13 goes from 3 to 4 although the purpose of
    // state 4 is met too, and 11 goes from 0 to 1.
    UpdateQuestStates();
    EXPECT_EQ(GetQuestState(5, 0), 0);
    EXPECT_EQ(GetQuestState(5, 1), 1);
    EXPECT_EQ(Status().GetQuestNewFlag(5, 1), 1);
    EXPECT_EQ(GetQuestState(5, 3), 4);
    EXPECT_EQ(GetQuestState(0, 0), 1);
    EXPECT_EQ(GetQuestState(0, 1), 0);
    EXPECT_EQ(Status().m_storyQuestId, 13u);  // the highest priority
    EXPECT_EQ(Status().m_storyOpened, 1);

    // Quest 13 at 4 would move past the next-to-last purpose (state 4): cleared, no longer ranked.
    UpdateQuestStates();
    EXPECT_EQ(GetQuestState(5, 3), 255);
    EXPECT_EQ(Status().m_storyQuestId, 12u);  // of equal priorities the later record
}

TEST_F(QuestQueriesTest, ClearingTheTrackedQuest) {
    m_quests = {Quest(1, 0, 0, 0), Quest(2, 1, 5, 0)};
    Load();
    CScnGameWorld world;
    // The world is a local installed as the current one so that its list-changed mark can be read.
    // The previous world must be put back before this one is destroyed.
    CScnGameWorld* previous = SetScnGameWorld(&world);
    Status().m_Permanent.QuestNaviId = varo::hash32(2u);
    // Clearing a quest that is not tracked marks the list as changed but leaves the tracked id at
    // 2.
    SetQuestStateById(1, 255);
    EXPECT_EQ(Status().m_Permanent.QuestNaviId.value, 2u);
    EXPECT_TRUE(vesk::ScnGameWorldPeek::IsQuestListChanged(world));
    world.SetQuestListChanged(false);
    // A state other than cleared does not mark the list, even for the tracked quest. The mark was
    // reset first, so it cannot be left over from quest 1.
    SetQuestStateById(2, 3);
    EXPECT_FALSE(vesk::ScnGameWorldPeek::IsQuestListChanged(world));
    SetQuestStateById(2, 255);
    EXPECT_EQ(Status().m_Permanent.QuestNaviId.value, 0u);
    EXPECT_TRUE(vesk::ScnGameWorldPeek::IsQuestListChanged(world));
    // Id 0, the unknown id 3 and a null record have to be tolerated; these calls check no result,
    // just that they return.
    SetQuestStateById(0, 1);
    SetQuestStateById(3, 1);
    SetQuestRecordState(nullptr, 1);
    SetScnGameWorld(previous);
    // State 255 of quest 2 is still stored, but without the quest table its id cannot be resolved,
    // so the answer is false.
    m_data.Unload(GameDataSlot::QuestConfig);
    EXPECT_FALSE(IsQuestCleared(2));
}

}  // namespace
}  // namespace vesk
