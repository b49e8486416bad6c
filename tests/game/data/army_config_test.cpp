// Army battle tables: the command link pass (effect, bullet, linked command, link record,
// reaction), unit type shapes, ranks in list order, the default battle range and the mission
// flag chains with the largest group size. The menu command and mission flag files end to end
// through the in-place loading frame: every tag read back, lookups by hash, the remembered flag
// info cleared by the sort, and files refused or cut short without harm.
#include "game/data/army/army_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/memory/allocator_frame.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/managed_heap.h"
#include "tests/support/condition_text.h"
#include "tests/support/name_hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

// The chain for the first command runs: key 100 finds the effect with id 100, its bullet id 7
// finds the first bullet, that bullet's parameter 2.7 becomes 2, and command 2 is the second
// record. The other two commands break this chain at different points.
TEST(ArmyBattleCmdTest, LinkPassResolvesEachReference) {
    ArmyCmdEffectDefine defines[2] = {};
    defines[0].id = 200;
    defines[0].bulletId = 8;
    defines[1].id = 100;
    defines[1].bulletId = 7;
    // The defines stand in the order 200, 100, and the index lists their positions by rising id:
    // position 1 holds id 100 and position 0 holds id 200. Without the right index the search by
    // id would not meet the ids in order.
    uint16_t index[2] = {1, 0};  // the army command effects are found through their index block
    CmdEffBulletInfo bullets[2] = {};
    bullets[0].id = 7;
    bullets[0].callback1.params[0] = varo::ParamValue::Float(2.7f);  // the created command, truncated
    bullets[1].id = 8;
    bullets[1].callback1.params[0] = varo::ParamValue::Int(0);
    GDSCmdEffConfig effects;
    effects.m_armyEffectDefines.Init(defines, 2);
    effects.m_armyEffectDefines.AttachBlock(index, 1);
    effects.m_bullets.Init(bullets, 2);
    effects.MarkLoaded(&ReleaseListOwningTable, 0);

    // The first three numbers are the command id, the effect key and the reaction key. Key 300 has
    // no effect and reaction key 9 has no record. The 55 is put there beforehand to show that a
    // missing reaction does not overwrite the value with zero.
    ArmyCmdRecord commands[3] = {{1, 100, 4, nullptr, nullptr, nullptr, nullptr, 0},
                                 {2, 200, 9, nullptr, nullptr, nullptr, nullptr, 55},
                                 {3, 300, 4, nullptr, nullptr, nullptr, nullptr, 0}};
    // The link record is matched by the effect key, 200, and not by the command id, so it belongs
    // to the second command.
    ArmyLinkCmdRecord links[1] = {{200}};
    ArmyReactionRecord reactions[1] = {{4, {1, 44}}};
    GDSArmyBattleCmdData table;
    // The lists work on these local arrays in place: the checks below read the results straight
    // from commands and compare addresses inside the arrays. The arrays must therefore outlive the
    // tables.
    table.m_commands.Init(commands, 3);
    table.m_links.Init(links, 1);
    table.m_reactions.Init(reactions, 1);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    table.LinkArmyCommands(&effects);
    EXPECT_EQ(commands[0].effect, &defines[1]);
    EXPECT_EQ(commands[0].bullet, &bullets[0]);
    EXPECT_EQ(commands[0].linkedCmd, &commands[1]);
    EXPECT_EQ(commands[0].link, nullptr);
    EXPECT_EQ(commands[0].reactionValue, 44u);
    EXPECT_EQ(commands[1].linkedCmd, nullptr);  // the bullet carries 0
    EXPECT_EQ(commands[1].link, &links[0]);  // still looked up
    EXPECT_EQ(commands[1].reactionValue, 55u);  // no reaction: left as it was
    EXPECT_EQ(commands[2].effect, nullptr);
    EXPECT_EQ(commands[2].bullet, nullptr);
    table.Release();
    effects.Release();
}

// The second argument of the shape lookup picks one of the unit's two scales. For unit 0 and scale
// 1, the second shape value is 2 * 3 = 6, because its kind is 5.
TEST(ArmyBattleCmdTest, UnitTypeShapesScaleKindFive) {
    UnitTypeCmdRecord units[2] = {{0, {1, 2, 3}, {2.0f, 3.0f}, 5, {1.0f, 2.0f, 3.0f, 4.0f}},
                                  {1, {4, 5, 6}, {2.0f}, 4, {1.0f, 2.0f, 3.0f, 4.0f}}};
    GDSArmyBattleCmdData table;
    table.m_unitTypes.Init(units, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.GetUnitTypeCmdWord2(0), 3u);
    EXPECT_EQ(table.GetUnitTypeCmdWord0(1), 4u);
    // There is no unit 2. The word lookups answer 0 for it, which looks the same as a stored 0.
    EXPECT_EQ(table.GetUnitTypeCmdWord1(2), 0u);
    uint8_t kind = 0;
    float shape[4] = {};
    ASSERT_TRUE(table.GetUnitTypeCmdShape(0, 1, &kind, shape));
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(shape[1], 6.0f);
    ASSERT_TRUE(table.GetUnitTypeCmdShape(1, 0, &kind, shape));
    // Kind 4 is not scaled. With its scale of 2 applied, this value would be 4.
    EXPECT_EQ(shape[1], 2.0f);
    // A marker value: the failed lookup below must return false and leave the caller's array as it
    // was.
    shape[0] = 9.0f;
    EXPECT_FALSE(table.GetUnitTypeCmdShape(3, 0, &kind, shape));
    EXPECT_EQ(shape[0], 9.0f);
    table.Release();
}

TEST(ArmyTablesTest, RanksRangesAndBossPresets) {
    // The thresholds stand in the order 50, 80, 10. A value of 90 meets 50 first and gets rank 1,
    // although 80 fits as well. A value of 20 fails 50 and 80 and gets rank 2 from the third
    // record, so the result is the record's own rank and not its position.
    ArmyRankRecord ranks[3] = {{1, {50, 0, 0}}, {3, {80, 0, 0}}, {2, {10, 0, 0}}};
    TRecordList<ArmyParamRecord> params[2];
    TRecordList<BattleParamRecord> charas[2];
    TRecordList<ArmyRankRecord> staged;
    staged.Init(ranks, 3);
    GDSArmyBattleCharaParam param;
    param.AdoptLoadedLists(params, charas, staged, nullptr);
    param.MarkLoaded(&ReleaseListOwningTable, 0);
    uint32_t rank = 9;
    EXPECT_EQ(param.GetArmyRank(&rank, 90, 0), 1u);  // the first that fits, not the highest
    EXPECT_EQ(param.GetArmyRank(&rank, 20, 0), 2u);
    EXPECT_EQ(param.GetArmyRank(&rank, 5, 0), 0u);
    // The records here fill threshold indexes 0 to 2. Index 3 gives 0, the same answer as when no
    // rank fits.
    EXPECT_EQ(param.GetArmyRank(&rank, 90, 3), 0u);
    param.Release();

    ArmyBattleRangeRecord ranges[1] = {{4, 12.5f}};
    GDSArmyBattleCommonInfo common;
    common.m_ranges.Init(ranges, 1);
    common.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(common.GetBattleRange(4), 12.5f);
    EXPECT_EQ(common.GetBattleRange(5), 30.0f);
    common.Release();

    BossPresetEntry entries[2] = {{3, 30}, {0x83, 31}};
    BossPresetRecord preset{1, entries, 2};
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 3), &entries[0]);
    // The second entry carries exactly this key, 0x83, yet the lookup returns null. A match on the
    // stored byte alone is not enough for this function.
    EXPECT_EQ(GDSArmyBattleAiData::FindBossPresetData(&preset, 0x83), nullptr);
}

// The braces zero the whole record first, so the chain pointer and the mission run start out empty
// and only the id and the group differ between flags.
ArmyMissionFlagRecord Flag(uint32_t id, uint8_t group) {
    ArmyMissionFlagRecord record{};
    record.id = id;
    record.group = group;
    return record;
}

TEST(ArmyMissionFlagTest, GroupsChainInListOrder) {
    // Group 2 holds the records at positions 0, 2 and 4, which gives the chain 0 to 2 to 4 and a
    // size of 3. Groups 5 and 7 have one member each, and group 0 means no group.
    ArmyMissionFlagRecord flags[6] = {Flag(1, 2), Flag(2, 0), Flag(3, 2), Flag(4, 5), Flag(5, 2), Flag(6, 7)};
    GDSArmyMissionFlag table;
    table.m_flags.Init(flags, 6);
    table.ChainGroups();
    EXPECT_EQ(flags[0].next, &flags[2]);
    EXPECT_EQ(flags[2].next, &flags[4]);
    EXPECT_EQ(flags[4].next, nullptr);
    EXPECT_EQ(flags[3].next, nullptr);
    EXPECT_EQ(table.GetLargestGroupSize(), 3);
    // The pass must start its counts and links afresh. If it added to the earlier result, the size
    // would come out as 6 or the chain would run into itself.
    table.ChainGroups();  // a second pass builds the same chains
    EXPECT_EQ(flags[0].next, &flags[2]);
    EXPECT_EQ(table.GetLargestGroupSize(), 3);

    ArmyMissionFlagRecord single[2] = {Flag(1, 4), Flag(2, 0)};
    GDSArmyMissionFlag lone;
    lone.m_flags.Init(single, 2);
    lone.ChainGroups();
    // A group with a single member does not count towards the largest size, so the answer is 0 and
    // not 1.
    EXPECT_EQ(lone.GetLargestGroupSize(), 0);
}

// ---- Loaded through the in-place frame -----------------------------------------------------------

using ManagedHeap = varo::TAllocator<varo::CManagedHeapMemoryBase, varo::CNoLock, varo::CMemNoDebug, 1>;
// The allocator scope and the load callback must use the same area number, since the scope sets up
// the heap for exactly this area.
constexpr uint8_t kArmyArea = 12;

// Member order matters. The scope takes the address of the allocator, so the allocator is declared
// first. Destruction runs backwards, so the table and the image go before the scope and the heap
// they were used with.
template <class Table>
class ArmyFileTest : public ::testing::Test {
protected:
    // The image is a member because the callback is handed a writable pointer into it and loads in
    // place, so the bytes have to last beyond this call. A second call replaces them, which is why
    // the tests release the table before loading again.
    bool Load(const cfgw::Writer& w, const cfgw::Knobs& knobs = {}) {
        image = w.Build(knobs);
        return Table::GetLoadCallback()(kArmyArea, &table, image.data(), static_cast<uint32_t>(image.size()));
    }
    ManagedHeap alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kArmyArea}};
    std::vector<uint8_t> image;
    Table table;
};

using MenuCmdFile = ArmyFileTest<GDSArmyBattleMenuCmdData>;
using MissionFlagFile = ArmyFileTest<GDSArmyMissionFlag>;

using test::H;

cfgw::Writer MenuFile() {
    cfgw::Writer w;
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("EARLY").Hash("A").Hash("B").Int(1);  // no list yet
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG").Int(65536 + 3);  // low 16 bits: 3
    // This is the only command with a fifth value, the fourth hash. The others stop after four and
    // show that the last field then stays 0.
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("MOVE").Hash("M2").Hash("M3").Int(3).Hash("M4");
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("ATTACK").Hash("A2").Hash("A3").Float(2.5f);
    // The negative number shows that the integer is read as signed before it becomes a float.
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("GUARD").Hash("G2").Hash("G3").Int(-4);
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("PAST").Hash("P2").Hash("P3").Int(9);  // past the count
    w.Entry("ARMY_BATTLE_MENU_CMD_INFO_LIST_END");
    return w;
}

TEST_F(MenuCmdFile, CommandsReadBackAndFoundByNameHash) {
    ASSERT_TRUE(Load(MenuFile()));
    ASSERT_TRUE(table.IsLoaded());
    ASSERT_EQ(table.m_commands.GetCount(), 3u);
    EXPECT_TRUE(table.m_commands.IsSorted());
    const ArmyBattleMenuCmdRecord* move = table.FindMenuCommand(H("MOVE"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->secondHash, H("M2"));
    EXPECT_EQ(move->thirdHash, H("M3"));
    EXPECT_EQ(move->fourthHash, H("M4"));
    EXPECT_EQ(move->value, 3.0f);
    const ArmyBattleMenuCmdRecord* attack = table.FindMenuCommand(H("ATTACK"));
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->value, 2.0f);  // the float is truncated to an integer first
    EXPECT_EQ(attack->fourthHash, 0u);  // four values: no fourth hash
    EXPECT_EQ(table.FindMenuCommand(H("GUARD"))->value, -4.0f);
    // Each name is absent for a different reason: EARLY came before the list was opened, PAST came
    // after its three places were filled, and NONE is not in the file.
    for (const char* absent : {"EARLY", "PAST", "NONE"}) EXPECT_EQ(table.FindMenuCommand(H(absent)), nullptr) << absent;
    EXPECT_EQ(table.FindMenuCommand(0), nullptr);
    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.FindMenuCommand(H("MOVE")), nullptr);
    // A count of zero shows that the release gave back every block the load took from this heap.
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(MenuCmdFile, RefusedAndTruncatedFilesDoNoHarm) {
    cfgw::Writer zero;
    zero.Entry("ARMY_BATTLE_MENU_CMD_INFO_LIST_BEG").Int(65536);  // low 16 bits: 0, refused
    zero.Entry("ARMY_BATTLE_MENU_CMD_INFO").Hash("MOVE").Hash("M2").Hash("M3").Int(3);
    zero.Entry("ARMY_BATTLE_MENU_CMD_INFO_LIST_END");
    // The result is not checked, because the test only fixes what the table holds afterwards: with
    // a refused list, the entry that follows has nowhere to go and is dropped.
    Load(zero);
    EXPECT_EQ(table.m_commands.GetCount(), 0u);
    EXPECT_EQ(table.FindMenuCommand(H("MOVE")), nullptr);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    cfgw::Knobs cut;
    // The cut takes 12 bytes off the end of the full file. The size is measured on a separate
    // uncut build, so it follows along when the file's entries change.
    cut.truncateAt = MenuFile().Build().size() - 12;
    Load(MenuFile(), cut);  // whatever was read stays within the list
    EXPECT_LE(table.m_commands.GetCount(), 3u);
    EXPECT_EQ(table.FindMenuCommand(H("PAST")), nullptr);
    table.Release();
    EXPECT_EQ(alloc.GetBlockCount(), 0u);

    // The length passed below is 0, so none of these bytes count as file content; the load must
    // report failure and leave the table unloaded.
    const uint8_t garbage[] = {0x13, 0x37, 0xFF, 0xFF, 0x00, 0x01, 0x02};
    EXPECT_FALSE(
        GDSArmyBattleMenuCmdData::GetLoadCallback()(kArmyArea, &table, const_cast<uint8_t*>(garbage), 0));
    EXPECT_FALSE(table.IsLoaded());
}

// The mission runs attach to the flag info read just before them, so the order of the entries
// matters. The first and the last entry fall outside any current flag info and are there to be
// refused.
cfgw::Writer FlagFile() {
    cfgw::Writer w;
    w.Entry("ARMY_MISSION_FLAG_INFO_REF_MISSION").Int(0).Int(9);  // no flag info yet: refused
    // The first value keeps 16 bits, so 65543 becomes 7. The second, 300, comes back whole, which
    // shows that it is wider than one byte.
    w.Entry("ARMY_MISSION_FLAG_COMMON_INFO").Int(65536 + 7).Int(300);
    w.Entry("ARMY_MISSION_FLAG_MISSION_LIST_BEG").Int(3);
    w.Entry("ARMY_MISSION_FLAG_MISSION").Hash("WIN").Str(test::ConditionTextPushing(1));
    w.Entry("ARMY_MISSION_FLAG_MISSION").Hash("HOLD").Str("");
    w.Entry("ARMY_MISSION_FLAG_MISSION").Hash("RUSH").Int(5);
    w.Entry("ARMY_MISSION_FLAG_MISSION_LIST_END");
    w.Entry("ARMY_MISSION_FLAG_INFO_LIST_BEG").Int(4);
    w.Entry("ARMY_MISSION_FLAG_INFO").Hash("F_C").Int(3).Hash("C2").Int(256 + 9).Str(test::ConditionTextPushing(0));
    w.Entry("ARMY_MISSION_FLAG_INFO_REF_MISSION").Int(0).Int(2);
    w.Entry("ARMY_MISSION_FLAG_INFO").Hash("F_A").Int(0).Hash("A2").Int(1).Int(12);  // integer condition
    // The start is 65537, which keeps its low 16 bits and becomes 1. The count of 3 is the largest
    // in the file and sets the expected largest mission count.
    w.Entry("ARMY_MISSION_FLAG_INFO_REF_MISSION").Int(65536 + 1).Int(3);
    // F_B shares group 3 with F_C, with F_A between them in the file, so the two can only be
    // joined through the chain.
    w.Entry("ARMY_MISSION_FLAG_INFO").Hash("F_B").Int(3).Hash("B2").Int(2).Str("");
    w.Entry("ARMY_MISSION_FLAG_INFO_REF_MISSION").Int(2).Int(1);  // smaller: the largest stays 3
    w.Entry("ARMY_MISSION_FLAG_INFO").Hash("F_D").Int(0).Hash("D2").Int(0).Str("");
    w.Entry("ARMY_MISSION_FLAG_INFO_LIST_END");
    // Had this run reached a flag, its 50 would show up as the largest mission count. The sort
    // moves records, so a remembered flag info must not be used after it.
    w.Entry("ARMY_MISSION_FLAG_INFO_REF_MISSION").Int(0).Int(50);  // after the sort: refused
    return w;
}

TEST_F(MissionFlagFile, EveryTagReadBackWithRunsChainsAndCommonValues) {
    // The report counter runs on across tests in the same process, so the test compares it with
    // its value before the load.
    const uint32_t reports = varo::GetBadDataReportCount();
    ASSERT_TRUE(Load(FlagFile()));
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 2u);  // the two stray mission runs
    ASSERT_TRUE(table.IsLoaded());
    EXPECT_EQ(table.GetCommonValue1(), 7);
    EXPECT_EQ(table.GetCommonValue2(), 300);
    EXPECT_EQ(table.GetLargestMissionCount(), 3);

    // Flags refer to missions by position, through a first index and a count. Sorting this list
    // would make those runs point at other missions.
    ASSERT_EQ(table.m_missions.GetCount(), 3u);  // file order kept
    EXPECT_EQ(table.GetMission(0)->nameHash, H("WIN"));
    EXPECT_NE(table.GetMission(0)->condition, nullptr);
    EXPECT_EQ(table.GetMission(1)->condition, nullptr);
    EXPECT_EQ(table.GetMission(2)->nameHash, H("RUSH"));
    EXPECT_EQ(table.GetMission(2)->condition, nullptr);
    EXPECT_EQ(table.GetMission(3), nullptr);
    // The largest index must fail the bounds check as 3 does, and not wrap round to a valid one.
    EXPECT_EQ(table.GetMission(0xFFFFFFFFu), nullptr);

    const ArmyMissionFlagRecord* c = table.FindMissionFlag(H("F_C"));
    const ArmyMissionFlagRecord* a = table.FindMissionFlag(H("F_A"));
    const ArmyMissionFlagRecord* b = table.FindMissionFlag(H("F_B"));
    const ArmyMissionFlagRecord* d = table.FindMissionFlag(H("F_D"));
    ASSERT_TRUE(c != nullptr && a != nullptr && b != nullptr && d != nullptr);
    EXPECT_EQ(c->secondHash, H("C2"));
    EXPECT_EQ(c->group, 3);
    EXPECT_EQ(c->secondByte, 9);  // 265 keeps its low 8 bits
    EXPECT_NE(c->condition, nullptr);
    EXPECT_EQ(c->firstMission, 0);
    EXPECT_EQ(c->missionCount, 2);
    EXPECT_EQ(a->condition, nullptr);  // an integer where the condition text belongs
    EXPECT_EQ(a->firstMission, 1);
    EXPECT_EQ(a->missionCount, 3);
    EXPECT_EQ(b->missionCount, 1);
    EXPECT_EQ(d->missionCount, 0);  // the run after the sort reached no record
    EXPECT_EQ(table.FindMissionFlag(H("NONE")), nullptr);
    EXPECT_EQ(table.FindMissionFlag(0), nullptr);

    // Group 3 chains in list order; groups of 0 stay unchained.
    const ArmyMissionFlagRecord* first = c < b ? c : b;
    // Both records lie in one array, so comparing addresses tells which comes first. The sort
    // decides that, not the order in the file, so the test accepts either.
    const ArmyMissionFlagRecord* second = c < b ? b : c;
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(a->next, nullptr);
    EXPECT_EQ(d->next, nullptr);
    EXPECT_EQ(table.GetLargestGroupSize(), 2);

    table.Release();
    EXPECT_FALSE(table.IsLoaded());
    EXPECT_EQ(table.GetLargestMissionCount(), 0);
    EXPECT_EQ(table.FindMissionFlag(H("F_C")), nullptr);
    EXPECT_EQ(alloc.GetBlockCount(), 0u);
}

TEST_F(MissionFlagFile, TruncatedFilesAndTextFormDoNoHarm) {
    const size_t full = FlagFile().Build().size();
    // The cuts fall near the end, in the middle and just after the start, so loading stops at
    // different depths of the file.
    for (size_t cut : {full - 8, full / 2, size_t{16}}) {
        cfgw::Knobs knobs;
        knobs.truncateAt = cut;
        Load(FlagFile(), knobs);
        EXPECT_LE(table.m_flags.GetCount(), 4u);
        EXPECT_LE(table.m_missions.GetCount(), 3u);
        // Release has to work even when the load failed partway. It also empties the table, which
        // the next round loads into again.
        table.Release();
        EXPECT_EQ(alloc.GetBlockCount(), 0u) << cut;
    }
    // A null image is refused even though the length given is not zero, and the table stays
    // unloaded.
    EXPECT_FALSE(GDSArmyMissionFlag::GetLoadCallback()(kArmyArea, &table, nullptr, 10));
    EXPECT_FALSE(table.IsLoaded());
}

}  // namespace
}  // namespace vesk
