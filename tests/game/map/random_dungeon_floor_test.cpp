// Random dungeon entry and floor start: floor types, the next floor and its map, the floor kinds
// with their rooms and statue, happenings (pending, instant, none drawn, the full recovery), the
// bank between floors, the research read at the first floor, and the clear trophies.
#include "game/field/random_dungeon_floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/seq/seq_context.h"
#include "engine/save/user_achievement_controller.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/items/trophy_config.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/save/achievement_manager.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/map/random_dungeon_fixture.h"
#include "tests/support/accepting_achievements.h"

namespace vesk::test {
namespace {

// Runs the floor start, the floor advance and the entry of a random dungeon on small hand-built
// tables, then compares the state they leave behind. A test installs the rows it needs, enters a
// dungeon, calls the function under test and reads the floor record, the manager or the filed map
// jump. All of these are shared state, so order inside a test matters: a second
// StartRandomDungeonFloor works on the floor that the first one left. To the base fixture the
// class adds scene requests emptied before and after a test, and research rows installed in the
// kingdom table together with their flags.
class RandomDungeonFloorTest : public RandomDungeonFixture {
protected:
    void SetUp() override {
        RandomDungeonFixture::SetUp();
        // A map jump left waiting would make AdvanceToNextFloor return false, so a test has to
        // begin with the request free.
        GetScnStateTrg().ResetSceneRequests();
    }
    void TearDown() override {
        GetScnStateTrg().ResetSceneRequests();
        // Rows are present only after SetResearch. The kingdom table was set up over m_abilities,
        // so it is emptied here while that vector still exists.
        if (!m_abilities.empty()) {
            GDSKingdomModeConfig* kingdom =
                data.Root().GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
            kingdom->ClearLists();
            kingdom->ClearLoaded();
        }
        RandomDungeonFixture::TearDown();
    }
    // Builds one rate row that applies from firstFloor on. The position in `types` is the floor
    // type and the number its weight; groupForType1 does the same for the detail types of floor
    // type 1. Entries not given stay 0 and cannot be drawn.
    static RandomDungeonRateRecord Rates(uint16_t firstFloor, std::initializer_list<uint8_t> types,
                                         std::initializer_list<uint8_t> groupForType1 = {}) {
        RandomDungeonRateRecord r{};
        r.value1 = firstFloor;
        uint32_t i = 0;
        for (uint8_t w : types) r.values[i++] = w;
        i = 0;
        for (uint8_t w : groupForType1) r.groups[1][i++] = w;
        return r;
    }
    // Researched technologies: {name, value, researched}.
    struct Technology {
        const char* name;
        int32_t value;
        bool researched;
    };
    // Installs the technologies as kingdom records, each tied to a global bit flag named after it
    // plus "_done". The flag carries the researched state; the record holds only the value and the
    // flag's hash.
    void SetResearch(std::initializer_list<Technology> technologies) {
        m_flagNames.clear();
        m_flagNames.reserve(technologies.size());
        for (const Technology& t : technologies) m_flagNames.push_back(std::string(t.name) + "_done");
        // The flag rows keep raw c_str() pointers, so they are built after the last name is
        // stored; a vector that grew in between could move the strings.
        std::vector<PlayDataRootFixture::FlagRow> flags;
        for (size_t i = 0; i < m_flagNames.size(); ++i)
            flags.push_back({m_flagNames[i].c_str(), static_cast<uint16_t>(i + 1)});
        // The flag list is installed before the loop below sets the flags by hash.
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, flags);
        size_t i = 0;
        for (const Technology& t : technologies) {
            KingdomAbilityRecord r{};
            r.id = varo::CalcNameHash(t.name);
            r.hash2 = varo::CalcNameHash(m_flagNames[i++].c_str());
            r.value4 = t.value;
            m_abilities.push_back(r);
            SetGlobalBitFlag(&r.hash2, t.researched ? 1 : 0);
        }
        // The index block starts as 0, 1, 2 and so on, and SortIndexBlock puts it in order, so
        // technologies may be listed in any order.
        m_abilityIndex.resize(m_abilities.size());
        for (uint16_t k = 0; k < m_abilityIndex.size(); ++k) m_abilityIndex[k] = k;
        GDSKingdomModeConfig* kingdom =
            data.Root().GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
        // Init takes the vector's address, so it has to follow the last push_back.
        kingdom->m_abilities.Init(m_abilities.data(), static_cast<uint32_t>(m_abilities.size()));
        kingdom->m_abilities.AttachBlock(m_abilityIndex.data(), static_cast<uint32_t>(m_abilityIndex.size()));
        kingdom->m_abilities.SortIndexBlock();
        kingdom->MarkLoaded(nullptr, 0);
    }
    // Returns a reference to the live request, so each call shows what the latest
    // AdvanceToNextFloor filed.
    const MapJumpRequest& Jump() { return GetScnStateTrg().m_mapJump; }

    std::vector<KingdomAbilityRecord> m_abilities;
    std::vector<uint16_t> m_abilityIndex;
    std::vector<std::string> m_flagNames;
};

TEST_F(RandomDungeonFloorTest, TheFloorTypeFollowsTheDungeonKindAndTheWeights) {
    Enter("rd"_h);
    RandomDungeonManager& m = GetRandomDungeonState();
    struct Case {
        uint8_t kind;
        uint8_t type;
    };
    // No rate rows are loaded yet, so these types come from the kind alone.
    for (const Case& c : {Case{4, 1}, Case{3, 0}, Case{2, 2}, Case{1, 1}}) {
        m.dungeonKind = c.kind;
        EXPECT_EQ(RollFloorType(0), c.type) << int{c.kind};
    }
    m.dungeonKind = 3;
    EXPECT_EQ(RollFloorType(5), 0);  // no rows
    // A single non-zero weight per row makes the draw certain whatever the generator gives. Floor
    // 5 lies before the second row's first floor 10 and uses the first row, type 2; floor 12 uses
    // the second, type 1.
    SetFloorTypeRows(3, {Rates(1, {0, 0, 5}), Rates(10, {0, 4, 0})});
    EXPECT_EQ(RollFloorType(5), 2);
    EXPECT_EQ(RollFloorType(12), 1);
    // A row whose weights are all 0 gives type 0, the same answer as having no rows.
    SetFloorTypeRows(3, {Rates(1, {0, 0, 0})});
    EXPECT_EQ(RollFloorType(5), 0);
}

TEST_F(RandomDungeonFloorTest, TheNextFloorIsNumberedAndItsJumpFiledOnlyWhileTheRequestIsFree) {
    // Starting from floor 0 leads to floor 2, just as starting from floor 1 does further down, so
    // 0 is treated as the first floor.
    RandomDungeonFloor& floor = Enter("rd"_h, 0);
    ASSERT_TRUE(AdvanceToNextFloor());
    EXPECT_EQ(floor.floorNumber, 2);
    EXPECT_EQ(Jump().destinationMap, "rd"_h);
    EXPECT_EQ(Jump().state, 1);
    // The number moves on even when the jump is refused: 9 becomes 10 although the call returns
    // false. A false result therefore does not mean an unchanged floor.
    floor.floorNumber = 9;
    EXPECT_FALSE(AdvanceToNextFloor());  // the first jump still waits
    EXPECT_EQ(floor.floorNumber, 10);
    GetScnStateTrg().ResetSceneRequests();
    // Kind 3: the floor type picks the map and a detail group its detail type.
    GetRandomDungeonState().dungeonKind = 3;
    // Only floor type 1 has a weight (5), and in its detail group only entry 2 has one (3), so
    // type 1 with detail 2 is the one possible outcome. The jump then goes to a map picked by type
    // instead of to the dungeon's own id.
    SetFloorTypeRows(3, {Rates(1, {0, 5, 0}, {0, 0, 3, 0})});
    floor.floorNumber = 1;
    ASSERT_TRUE(AdvanceToNextFloor());
    EXPECT_EQ(floor.floorNumber, 2);
    EXPECT_EQ(floor.floorType, 1);
    EXPECT_EQ(floor.detailType, 2);
    EXPECT_EQ(Jump().destinationMap, "r04"_h);
}

TEST_F(RandomDungeonFloorTest, ARestFloorHasOneRoomAndAFullStatueChance) {
    RandomDungeonFloor& floor = Enter("rd"_h, 3);
    // Equal bounds {4, 4} take the chance out of the room count.
    SetPlacementRows(7, "rd"_h, {{1, {4, 4}}});
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.roomCount, 4);
    EXPECT_EQ(floor.statueChance, 5);  // the default increment
    EXPECT_EQ(floor.statueAllowed, 1);
    SetFloorList(kRest, "rd"_h, {3});
    SetPlacementRows(4, "rd"_h, {{1, {1, 20}}});  // no statue, increment 20; the rest floor overrides
    // The room row still says 4 rooms, yet the rest floor ends with 1; likewise the chance is 100
    // and not a step of 20.
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.restFloor, 1);
    EXPECT_EQ(floor.roomCount, 1);
    EXPECT_EQ(floor.statueChance, 100);
    EXPECT_EQ(floor.statueAllowed, 1);
    EXPECT_EQ(floor.happening, 1);  // the rest floor's happening
}

TEST_F(RandomDungeonFloorTest, TheLabyrinthsTutorialFloorEndsWithItsFlag) {
    RandomDungeonFloor& floor = Enter(kLabyrinthDungeonId, 43);
    // The row asks for 2 rooms, so the 3 seen on the tutorial floor can only come from the
    // tutorial rule.
    SetPlacementRows(7, kLabyrinthDungeonId, {{1, {2, 2}}});
    SetFloorList(kTutorial, kLabyrinthDungeonId, {43});
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.tutorialFloor, 1);
    EXPECT_EQ(floor.roomCount, 3);
    EXPECT_EQ(floor.gimmickFloor, 1);
    EXPECT_EQ(floor.alternativeLayout, 0);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_labyrinth_tutorial_43f", 3}});
    const uint32_t flag = "flg_labyrinth_tutorial_43f"_h;
    // With the flag set, floor 43 stays in the tutorial list but is built as an ordinary floor: 2
    // rooms from the row, and the alternative layout.
    SetGlobalBitFlag(&flag, 1);
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.tutorialFloor, 0);
    EXPECT_EQ(floor.roomCount, 2);
    EXPECT_EQ(floor.alternativeLayout, 1);
}

TEST_F(RandomDungeonFloorTest, BossFloorsOfTheStorysEndComeFromTheDungeonRecord) {
    // The fixture repeats the first entry for a missing third one, so the record's bytes are 10,
    // 20, 10.
    SetDungeonRecord("rd"_h, 1, {10, 20});
    RandomDungeonFloor& floor = Enter("rd"_h, 10);
    // At progress 1 the first byte (10) marks boss floor A and the second (20) boss floor B.
    GetRandomDungeonState().progress = 1;
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.bossFloorA, 1);
    EXPECT_EQ(floor.bossFloorB, 0);
    floor.floorNumber = 20;
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.bossFloorA, 0);
    EXPECT_EQ(floor.bossFloorB, 1);
    GetRandomDungeonState().progress = 7;  // past the record's bytes: no story-end bosses
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.bossFloorB, 0);
    // Progress 7 has no byte of its own; the last floor then reads as 10, not 20.
    EXPECT_EQ(GetDungeonLastFloor(Dungeons().m_entrances.Data()[0], 7), 10);
}

TEST_F(RandomDungeonFloorTest, APendingHappeningWaitsForANormalFloorAndIsClearedEitherWay) {
    RandomDungeonFloor& floor = Enter("rd"_h, 3);
    LoadEnv();
    // Floor 3 is a rest floor and floor 4 is not, so the same pending happening can be tried on
    // both.
    SetFloorList(kRest, "rd"_h, {3});
    SetPendingHappening(7);
    EXPECT_EQ(floor.pendingHappening, 7);
    // The rest floor uses its own happening 1. The pending 7 is dropped, not saved for the next
    // normal floor, which is why it is set again below.
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.happening, 1);
    EXPECT_EQ(floor.pendingHappening, 0);
    SetPendingHappening(7);
    floor.floorNumber = 4;
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.happening, 7);
    EXPECT_EQ(floor.pendingHappening, 0);
    SetPendingHappening(52);  // out of range: ignored
    EXPECT_EQ(floor.pendingHappening, 0);
    // An instant happening gives its value at once.
    SetHappening(9, 1u << 5, 1.25f);
    SetPendingHappening(9);
    EXPECT_EQ(floor.pendingHappening, 0);
    EXPECT_EQ(PeekQueuedHappeningValue(), 1.25f);
}

// The sequence command behind a script's happening: its low 8 bits, refused without an argument.
TEST_F(RandomDungeonFloorTest, TheHappeningSequenceCommandSetsTheNextFloorsHappening) {
    RandomDungeonFloor& floor = Enter("rd"_h, 4);
    LoadEnv();
    varo::ExprContext frame{};
    varo::ExprValue result{};
    EXPECT_EQ(seq_cmd::SetHappeningFloorCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandNotHandled);
    varo::ExprValue type{};
    // 256 + 7 is 263, whose low byte is 7. Unmasked, 263 would be out of range and ignored,
    // leaving 0 pending.
    type.SetInt(256 + 7);
    ASSERT_EQ(seq_cmd::SetHappeningFloorCmd(&result, frame, &type, 1), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_EQ(floor.pendingHappening, 7);
}

TEST_F(RandomDungeonFloorTest, AHappeningRowWithoutWeightsPicks52ReadAsHappeningZero) {
    RandomDungeonFloor& floor = Enter("rd"_h, 4);
    // Chance 100 makes a happening certain, while the empty weight list leaves none to choose, and
    // the pick ends at 52, one past the last index.
    SetHappeningRow("rd"_h, 100, {});
    // Only slot 0 is given a topic, so finding that text shows that 52 was read as happening 0.
    SetHappening(0, 0, 0.0f, "topic0"_h);
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.happening, 52);
    EXPECT_TRUE(IsHappeningFloor());
    EXPECT_EQ(GetHappeningTopicText(), "topic0"_h);
    // Weights {0, 0, 5}: happening 2, with its time factors (bit 9: factor A, bit 8: times B).
    SetHappeningRow("rd"_h, 100, {0, 0, 5});
    SetHappening(2, (1u << 9) | (1u << 8));
    // Slots 1 and 2 hold factors A and B. With both bits set the result is 0.5 * 3.0 = 1.5.
    SetTuning(1, 0.5f);
    SetTuning(2, 3.0f);
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.happening, 2);
    EXPECT_FLOAT_EQ(floor.gaugeTimeFactor, 1.5f);
}

TEST_F(RandomDungeonFloorTest, TheFullRecoveryFillsTheMembersBattleData) {
    CBtlCharaDataTable table;
    // The table is a local object put in a global place, so the previous one is restored before
    // the test ends.
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    table.m_slots[5].handle = vesk::SlotHandle{5};
    table.m_slots[5].maxHp = 100;
    table.m_slots[5].curHp = 10;
    table.m_slots[5].maxMp = 50;
    table.m_slots[5].curMp = 5.0f;
    PartyMemberWork& member = data.Data().partyStatus.work.members[2];
    member.handle = CharaHandle::Make(0, 1);
    // Id 5 leads from the party member to slot 5 above; the fighter below gets the same id, so
    // both share one set of HP and MP.
    member.battleDataId = 5;
    // The member also fights in a running battle: its HP gauge is told of the heal.
    ASSERT_TRUE(CreateMenuController(7, 7, 8, 16));
    ASSERT_TRUE(OpenMenuScreen(kCharaStatusMenuName, 0));
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    const uint32_t fighter = battle->AddEnemyChara(0, 0);
    battle->GetChara(fighter)->sideFlags = kBtlSideStandard;
    battle->GetChara(fighter)->dataHandle = 5;
    Enter("rd"_h);
    ApplyFloorHappening(kHappeningFullRecovery);
    EXPECT_EQ(table.m_slots[5].curHp, 100u);
    EXPECT_EQ(table.m_slots[5].curMp, 50.0f);
    const CMenuCharaStatus::ENEMY_STATUS_SLOT* panel = GetCharaStatusMenu()->FindPanel(fighter);
    EXPECT_NE(panel, nullptr);  // (no early return: the menus and the battle are put back below)
    if (panel != nullptr) {
        // One change means the gauge was told of the heal exactly once; 1.0 is the full share, 100
        // of 100.
        EXPECT_EQ(panel->hp.changes, 1u);
        EXPECT_FLOAT_EQ(panel->hp.after, 1.0f);
    }
    // The member sits in the play data and the battle in a local pointer, so both are detached
    // before the locals go away.
    member = PartyMemberWork{};
    SetBattleManager(previousBattle);
    DestroyMenuController();
    SetBtlCharaDataTable(previous);
}

TEST_F(RandomDungeonFloorTest, TheBankIsCarriedIntoTheNextFloorAndEmptiedOnceUsed) {
    RandomDungeonFloor& floor = Enter("rd"_h, 2);
    floor.bank = MomodamaBank{"npc"_h, 10, 5, 1, MomodamaBank::kOffered};
    // Starting a floor turns an offered bank into a carried one; once marked used, the next start
    // empties the whole record.
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.bank.state, MomodamaBank::kCarried);
    SetMomodamaBankUsed();
    StartRandomDungeonFloor();
    EXPECT_EQ(floor.bank.npcId, 0u);
    EXPECT_EQ(floor.bank.state, MomodamaBank::kNone);
}

TEST_F(RandomDungeonFloorTest, TheFirstFloorReadsTheResearchOnce) {
    SetResearch({{"ktech4101_01", 20, true},
                 {"ktech4101_02", 5, false},
                 {"ktech4107_01", 30, true},
                 {"ktech4108_02", 40, false},
                 {"ktech4109_01", 999, true}});
    RandomDungeonFloor& floor = Enter("rd"_h);
    StartFloorSequenceAndResearch(floor);
    // Only researched rows count: 20 gives 1 + 20/100 = 1.2, and the unresearched 5 is left out.
    // In the same way the exit range stays 0 despite its value of 40.
    EXPECT_FLOAT_EQ(floor.gaugeRateScale, 1.2f);
    EXPECT_EQ(floor.boxGuideRange, 30u);
    EXPECT_EQ(floor.exitGuideRange, 0u);
    EXPECT_EQ(floor.statueGuideRange, 999u);
    EXPECT_EQ(floor.compassOn, 1);
    ApplyHappeningPartyEffects(floor);
    EXPECT_EQ(floor.started, 1);
    // Cleared by hand so that a second read would show up by bringing back 30.
    floor.boxGuideRange = 0;
    StartFloorSequenceAndResearch(floor);  // started: nothing is read again
    EXPECT_EQ(floor.boxGuideRange, 0u);
}

TEST_F(RandomDungeonFloorTest, EnteringTakesTheDungeonRecordsValues) {
    SetDungeonRecord("rd"_h, 2, {12, 30}, 0, "name"_h, 3, 40);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListTempByte,
                  {{"flg_randan_start_floor", 1}, {"flg_randan_start_dlv", 2}});
    const uint32_t startFloor = "flg_randan_start_floor"_h;
    const uint32_t startLevel = "flg_randan_start_dlv"_h;
    // Entry reads the start floor and danger level from these flags, so they are set before the
    // call.
    SetTempByteFlag(&startFloor, 5);
    SetTempByteFlag(&startLevel, 3);
    const float at[4] = {};
    // Called directly because the fixture's Enter writes the dungeon id and floor number itself,
    // which would hide what entry takes from the record.
    ASSERT_TRUE(EnterRandomDungeonById("rd"_h, "town"_h, at));
    const RandomDungeonManager& m = GetRandomDungeonState();
    EXPECT_EQ(m.dungeonId, "rd"_h);
    EXPECT_EQ(m.dungeonKind, 2);
    EXPECT_EQ(m.floor->lastFloor, 12);
    EXPECT_EQ(m.floor->floorType, 2);
    EXPECT_EQ(m.floor->detailType, 3);
    EXPECT_EQ(m.floor->enemyLevelBase, 40);
    EXPECT_EQ(m.floor->floorNumber, 5);
    EXPECT_EQ(m.floor->dangerLevel, 3);
    EXPECT_EQ(GetEnemyLevelForFloor(), 41);  // the level's value (1 without a record) + the base
}

TEST_F(RandomDungeonFloorTest, TheClearTrophiesCountClearedDungeonsAndMatchTheDungeonAndFloor) {
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit,
                  {{"clear_a", 1}, {"clear_b", 2}, {"clear_r11", 3}});
    SetDungeonRecord("rd_a"_h, 1, {5}, "clear_a"_h);
    SetDungeonRecord("rd_b"_h, 1, {5}, "clear_b"_h);
    SetDungeonRecord(kLabyrinthDungeonId, 1, {5}, "clear_r11"_h);
    for (const char* flag : {"clear_a", "clear_r11"}) {
        const uint32_t hash = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&hash, 1);
    }
    EXPECT_TRUE(IsDungeonCleared("rd_a"_h));
    EXPECT_FALSE(IsDungeonCleared("rd_b"_h));
    // The id is the hash of the name, so the requested ids can be compared with names below.
    auto trophy = [](const char* name, uint16_t kind, int32_t first, int32_t second) {
        TrophyGameConfigInfo r{};
        r.trophyId = varo::CalcNameHash(name);
        r.name = name;
        r.kind = kind;
        r.firstThreshold = first;
        r.secondThreshold = second;
        return r;
    };
    // For kind 29 the first threshold is the number of cleared dungeons; for kind 32 the two are
    // dungeon id and floor, and 0 matches anything. With rd_a and the labyrinth cleared, the count
    // is 1, so "two_cleared" is not met.
    std::vector<TrophyGameConfigInfo> rows = {
        trophy("one_cleared", 29, 1, 0),
        trophy("two_cleared", 29, 2, 0),  // "r11" does not count
        trophy("rd_a_floor5", 32, static_cast<int32_t>("rd_a"_h), 5),
        trophy("rd_a_floor6", 32, static_cast<int32_t>("rd_a"_h), 6),
        trophy("any_dungeon", 32, 0, 0),
        trophy("after_story", 36, 0, 0),
    };
    auto& table = *data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
    table.m_infos.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    table.m_infos.SortOnce();
    table.MarkLoaded(nullptr, 0);
    varo::test::AcceptedAchievementRun achievements;
    ASSERT_TRUE(achievements.Started());
    Enter("rd_a"_h, 5);
    PostDungeonClearAchievements();
    std::vector<uint32_t> requested = achievements.Requested();
    std::vector<uint32_t> expected = {varo::CalcNameHash("one_cleared"), varo::CalcNameHash("rd_a_floor5"),
                                      varo::CalcNameHash("any_dungeon")};
    // Both lists are sorted because the order of the requests is not part of the check.
    std::sort(requested.begin(), requested.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(requested, expected);  // nothing of type 36 before the story's end
    // The rows are local and the fixture's TearDown does not clear this table, so it is emptied
    // here.
    table.ClearLists();
    table.ClearLoaded();
}

}  // namespace
}  // namespace vesk::test
