// The play records' values: every record number from its source (a table of play data fields,
// flags and counts), the play time at its clamp edge stored back, the distances in English and
// other languages, the pictorial percentages (0 for an empty book), the counts of what holds
// (field magics, important items, found dungeon entrances), the leading army unit, and the record
// numbers of the name table.
#include "game/menu/main/menu_play_data_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Runs FormatPlayRecordValue over a fresh play data root. SetUp supplies the unit texts and the
// byte flags that some records read; the other tables are loaded by the tests that need them.
class PlayRecordValueTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.SetTexts(GameDataSlot::SystemText,
                      {{"sysmes_count_menu_length", "<VALUE1> m"}, {"sysmes_unit_percent", "%"}});
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"flg_game_contract_count", 0}, {"flg_game_ed_count", 1}});
        previousLanguage = varo::GetGameLanguage();
    }
    // The language is shared by the whole process, so a test that changes it must not leave it
    // changed for the next one.
    void TearDown() override { varo::SetGameLanguage(previousLanguage, -1); }
    std::string Value(uint32_t number, const PLAY_RECORD_COUNTS& counts = {}) {
        char out[256];
        FormatPlayRecordValue(number, counts, "??", out, sizeof out);
        return out;
    }
    CPlayData& Play() { return *GetPlayData(); }

    test::PlayDataRootFixture data;
    int32_t previousLanguage = 1;
};

TEST_F(PlayRecordValueTest, CountersComeFromTheirFieldsAndFlags) {
    auto& p = Play().m_Permanent;
    p.m_zozozHelpNum = 7;
    p.m_GetMoney = 123456;
    // The largest 16-bit value: a signed read of the field would print -1 instead of 65535.
    p.m_GetTBox = 65535;  // 16-bit
    p.m_EncBtlCnt = 40;
    p.m_maxOneDamage = 999999;
    p.m_lerningMagicNum = 12;
    p.m_GetMomodama = 3;
    const uint32_t contract = "flg_game_contract_count"_h;
    SetGlobalByteFlag(&contract, 2);
    // Each row is a record number and its text. Record 2 comes from the contract flag set above,
    // 62 has no army unit to name, and 82 is one past the last record and gives an empty text.
    struct Case {
        uint32_t number;
        const char* text;
    } cases[] = {{0, "7"},   {2, "2"},  {3, "123456"}, {5, "65535"}, {19, "40"}, {27, "999999"},
                 {50, "12"}, {81, "3"}, {79, "0"},      {62, "??"},   {82, ""}};
    for (const Case& c : cases) EXPECT_EQ(Value(c.number), c.text) << c.number;
    // Record 22 reads the counts handed in by the caller, not the play data, so it needs no table
    // here.
    PLAY_RECORD_COUNTS counts;
    counts.completedMonsters = 4;
    EXPECT_EQ(Value(22, counts), "4");
}

TEST_F(PlayRecordValueTest, PlayTimeIsClampedAndStoredBack) {
    // 3599990 stored seconds plus 100 running ones make 3600090, past the 999 hours and 59 minutes
    // that can be shown.
    Play().m_playTimeBase = 3599990;
    Play().SetRunningSeconds(100);
    EXPECT_EQ(Value(1), "999 : 59");
    // Formatting record 1 has a side effect: it writes the clamped time back. This check therefore
    // has to follow the one above.
    EXPECT_EQ(Play().GetPlayTime(), kPlayTimeMax);
    // 3600 + 3540 + 59 = 7199 seconds. The last 59 seconds are dropped, not rounded up to two
    // hours.
    Play().m_playTimeBase = 3600 + 59 * 60 + 59;
    Play().SetRunningSeconds(0);
    EXPECT_EQ(Value(1), "1 : 59");
}

TEST_F(PlayRecordValueTest, DistancesInMilesInEnglishAndUnitsElsewhere) {
    // 1609 metres are about one mile, which English shows with two decimals. The 1609.6 of the
    // other field shows that metres are rounded: cutting them off would give 1609, not 1610.
    Play().m_Permanent.m_WalkLen = 1609.0f;
    Play().m_Permanent.m_SkyLen = 1609.6f;
    varo::SetGameLanguage(1, -1);
    EXPECT_EQ(Value(16), "1.00 m");
    varo::SetGameLanguage(0, -1);
    EXPECT_EQ(Value(18), "1610 m");
    // Outside English the distance is built from a system text, so without that table the result
    // is empty rather than a bare number.
    data.Unload(GameDataSlot::SystemText);
    EXPECT_EQ(Value(16), "");
}

TEST_F(PlayRecordValueTest, PercentagesOfTheBooks) {
    PLAY_RECORD_COUNTS counts;
    // Zero of zero must not divide, and this case prints a plain 0 without the percent sign.
    EXPECT_EQ(Value(76, counts), "0");  // no Funya entries
    counts.funyaOwned = 3;
    counts.funyaTotal = 7;
    counts.humanOwned = 1;
    counts.humanTotal = 1;
    // 3 * 100 / 7 is 42.86, cut down to 42.
    EXPECT_EQ(Value(76, counts), "42%");
    EXPECT_EQ(Value(77, counts), "100%");
}

TEST_F(PlayRecordValueTest, PictorialEntriesAreCountedFromTheHeldAndResidentCharacters) {
    // The parameter row links the id a status is created from to the character id that a book
    // entry carries in hashes[0]: "p_funya" leads to "funya_a". Entries "funya_b" and "cook" have
    // no such row, so they add to the totals only.
    data.SetCharaParams({CHARA_PARAM_INFO{"p_funya"_h, "funya_a"_h}, CHARA_PARAM_INFO{"p_smith"_h, "smith"_h}});
    auto* book = data.Root().GetTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
    PictorialBookEntry funya[2] = {};
    funya[0].hashes[0] = "funya_a"_h;
    funya[1].hashes[0] = "funya_b"_h;
    PictorialBookEntry human[2] = {};
    human[0].hashes[0] = "smith"_h;
    human[1].hashes[0] = "cook"_h;
    book->m_books[0].Init(funya, 2);
    book->m_books[1].Init(human, 2);
    book->MarkLoaded(nullptr, 0);
    // Held Funya are found through this collection, so creating the status is not enough: its
    // handle must also be stored here.
    auto& held = data.Data().partyStatus.m_FunyaCollection;
    held.handles[0] = CreateCharaStatus(1, "p_funya"_h, 1);
    held.count = 1;
    CreateCharaStatus(3, "p_smith"_h, 1);
    PLAY_RECORD_COUNTS counts;
    CountPictorialEntriesOwned(counts);
    EXPECT_EQ(counts.funyaOwned, 1);
    EXPECT_EQ(counts.funyaTotal, 2);
    EXPECT_EQ(counts.humanOwned, 1);
    EXPECT_EQ(counts.humanTotal, 2);
    // The lists were given arrays local to this test, so they are emptied while those arrays still
    // exist.
    for (auto& list : book->m_books) list.Reset();
    data.Unload(GameDataSlot::PictorialBookConfig);
}

// Records 32, 36 and 68 count what holds: field magics whose condition holds, important items of
// sub-kind 42 whose condition holds (another sub-kind never), dungeon entrances whose flag is set
// (the labyrinth "r11" never). A condition of another kind than 0 does not hold.
TEST_F(PlayRecordValueTest, ConditionAndEntranceCountsTakeOnlyWhatHolds) {
    ConditionBuffer fails{};
    fails.kind = 1;
    auto* learn = data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    // A null condition counts as holding, so the first and third magic make the 2 expected for
    // record 32.
    FieldMagicRecord magics[3] = {{1, 0, 0, nullptr}, {2, 0, 0, &fails}, {3, 0, 0, nullptr}};
    learn->m_lists.fieldMagic.Init(magics, 3);
    learn->MarkLoaded(nullptr, 0);
    auto* items = data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    ItemImportantRecord important[3] = {};
    // Only the first item counts: the second has the right category but a failing condition, the
    // third no condition but category 44. Record 36 is therefore 1.
    important[0].header.category = 42;
    important[1].header.category = 42;
    important[1].condition = &fails;
    important[2].header.category = 44;
    items->m_lists.important.Init(important, 3);
    items->MarkLoaded(nullptr, 0);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"rd_found_a", 10}, {"rd_found_b", 11}, {"rd_found_r11", 12}});
    auto* dungeons = data.Root().GetTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    RandomDungeonEntrance entrances[3] = {};
    entrances[0].id = "r01"_h;
    entrances[0].hash2 = "rd_found_a"_h;
    entrances[1].id = "r02"_h;
    entrances[1].hash2 = "rd_found_b"_h;
    entrances[2].id = "r11"_h;
    entrances[2].hash2 = "rd_found_r11"_h;
    dungeons->m_entrances.Init(entrances, 3);
    dungeons->MarkLoaded(nullptr, 0);
    // "rd_found_b" stays clear, so "r02" is not counted. The flag of "r11" is set on purpose, to
    // show that this entrance is left out by its id and not by its flag. Only "r01" remains for
    // record 68.
    for (const char* flag : {"rd_found_a", "rd_found_r11"}) {
        const uint32_t hash = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&hash, 1);
    }
    EXPECT_EQ(Value(32), "2");
    EXPECT_EQ(Value(36), "1");
    EXPECT_EQ(Value(68), "1");
    learn->m_lists.fieldMagic.Reset();
    items->m_lists.important.Reset();
    dungeons->m_entrances.Reset();
    for (GameDataSlot slot : {GameDataSlot::CharaSkillLearn, GameDataSlot::ItemConfig,
                              GameDataSlot::RandomDungeonEntrancePlacementConfig})
        data.Unload(slot);
    // A missing table counts as nothing found and prints 0, not the fallback text.
    EXPECT_EQ(Value(32), "0") << "no table";
}

// Record 62's unit: the most sorties, then the one marked in the last battle, then the lower rank
// of its army parameters; none in an empty list.
TEST_F(PlayRecordValueTest, TheTopArmyUnitHasTheMostSortiesThenTheMarkThenTheLowerRank) {
    EXPECT_EQ(GetTopArmyUnit(), nullptr);
    // value15 is the rank that settles the last tie; the smaller number wins.
    ArmyParamRecord ranks[2] = {};
    ranks[0].value15 = 0;
    ranks[1].value15 = 1;
    CHARA_PARAM_INFO low{"p_low"_h, "low"_h};
    low.armyBattleParams = &ranks[0];
    CHARA_PARAM_INFO high{"p_high"_h, "high"_h};
    high.armyBattleParams = &ranks[1];
    data.SetCharaParams({low, high, CHARA_PARAM_INFO{"p_few"_h, "few"_h}});
    auto& units = data.Data().partyStatus.m_InfoPermanent.partyArmyList.m_buffer;
    // "p_few" has no army parameters, so this unit can only come first by its sorties.
    units[0].charaHdl = CreateCharaStatus(0, "p_few"_h, 1);
    units[0].sortieCount = 2;
    units[1].charaHdl = CreateCharaStatus(0, "p_high"_h, 1);
    units[1].sortieCount = 5;
    units[2].charaHdl = CreateCharaStatus(0, "p_low"_h, 1);
    units[2].sortieCount = 5;
    // Units 1 and 2 tie at 5 sorties. The mark puts unit 1 ahead although its rank of 1 is the
    // worse one.
    units[1].lastBattleMark = 1;
    EXPECT_EQ(GetTopArmyUnit(), &units[1]) << "the mark before the rank";
    // Without the mark the ranks 1 and 0 decide, and the later unit wins, so the place in the list
    // is not what counts.
    units[1].lastBattleMark = 0;
    EXPECT_EQ(GetTopArmyUnit(), &units[2]) << "the lower rank";
    // 6 sorties beat 5 before mark or rank are looked at.
    units[0].sortieCount = 6;
    EXPECT_EQ(GetTopArmyUnit(), &units[0]) << "the most sorties";
}

TEST(PlayRecordNamesTest, RecordNumbersFollowTheirNames) {
    auto view = std::make_unique<CMenuPlayDataMemoryListView>();
    EXPECT_EQ(view->FindRecordNumber("play_data_000"_h), 0);
    EXPECT_EQ(view->FindRecordNumber("play_data_081"_h), 81);
    // Record 81 is the last name, and a name must match in full: "play_data_1" is not read as
    // record 1.
    EXPECT_EQ(view->FindRecordNumber("play_data_082"_h), -1);
    EXPECT_EQ(view->FindRecordNumber("play_data_1"_h), -1);
}

}  // namespace
}  // namespace vesk
