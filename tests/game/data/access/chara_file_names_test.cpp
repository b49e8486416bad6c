// Character and model file names built from the character tables, the event environment search
// across its four tables, the map flag test and the capped kingdom counters.
#include "game/save/access/chara_file_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/chara/chara_config.h"
#include "game/data/effects/effect_config.h"
#include "engine/runtime/random_channels.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/events/event_table_config.h"
#include "game/data/items/item_config.h"
#include "game/data/maps/map_config.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Records handed to a table's list (sorted by key), the table marked loaded.
template <class T>
void InstallRows(varo::CResData& table, TRecordList<T>& list, std::vector<T>& records) {
    // The list keeps pointing at the vector's own storage: later checks compare record addresses,
    // and edits to a vector show up in lookups. The vector must therefore stay alive and must not
    // grow while the table is in use.
    list.Init(records.data(), static_cast<uint32_t>(records.size()));
    list.SortOnce();
    table.MarkLoaded(nullptr, 0);
}

// Holds the tables and the model records that several tests share. Tests that need other tables
// bring local vectors and install them themselves.
class CharaFileNamesTest : public ::testing::Test {
protected:
    template <class T>
    T& Table(GameDataSlot slot) {
        return *m_data.Root().GetTable<T>(slot);
    }
    // A call of its own rather than part of the set-up, so a test can first check what the
    // builders do while the model table is still unloaded. The two lists and the base path belong
    // together: an alias is resolved through the model list and the path is put in front of the
    // result.
    void SetModels(const char* basePath) {
        GDSCharaModel& models = Table<GDSCharaModel>(GameDataSlot::CharaModel);
        InstallRows(models, models.m_models, m_models);
        InstallRows(models, models.m_aliases, m_aliases);
        models.m_pBasePath = basePath;
    }
    // Folds success flag and buffer into one string. On refusal the result is "false:" plus
    // whatever the buffer holds, so a builder that wrote something before giving up is told apart
    // from one that left the buffer alone. The capacity passed must not exceed the 128 bytes of
    // the local buffer.
    std::string Built(bool (*build)(char*, uint32_t, const uint32_t&), uint32_t id, uint32_t capacity = 128) {
        char out[128];
        std::memset(out, '#', sizeof(out));
        // Ends the fill pattern, so an untouched buffer reads as exactly 127 '#' characters.
        out[127] = '\0';
        if (!build(out, capacity, id)) return std::string("false:") + out;
        return out;
    }

    test::PlayDataRootFixture m_data;
    // The paths differ in shape: folders with '/', a bare file name, a name without a dot, and
    // folders with backslashes. The event file builders treat each of these differently.
    std::vector<CharaModelRecord> m_models{{"pc001"_h, {}, "chr/pc/pc001.mdl"}, {"c001"_h, {}, "c001.bin"},
                                           {"flat"_h, {}, "noext"}, {"c012"_h, {}, "model\\chara\\c012.ext"}};
    // An alias stores the id of its target model, not a path, and here that id is a hash cast to a
    // signed value.
    std::vector<CharaModelAlias> m_aliases{{"alias"_h, static_cast<int32_t>("c001"_h)}};
};

TEST_F(CharaFileNamesTest, ModelPathsAndTheirEventFiles) {
    const std::string untouched = "false:" + std::string(127, '#');
    EXPECT_EQ(Built(BuildCharaModelFileName, "c001"_h), untouched);  // table not loaded
    SetModels("mdl/");
    EXPECT_EQ(Built(BuildCharaModelFileName, "c001"_h), "mdl/c001.bin");
    EXPECT_EQ(Built(BuildCharaModelFileName, "alias"_h), "mdl/c001.bin");
    EXPECT_EQ(Built(BuildCharaModelFileName, 0), untouched);
    // "mdl/c001.bin" has 12 characters and needs 13 bytes with its terminator.
    EXPECT_EQ(Built(BuildCharaModelFileName, "c001"_h, 12), untouched);  // one byte short

    EXPECT_EQ(Built(BuildModelMotionEventFileName, "c001"_h), "mdl/c001.mevbin");
    EXPECT_EQ(Built(BuildModelMotionEventFileName, "flat"_h), untouched);  // no '.'

    EXPECT_EQ(Built(BuildModelEffectEventFileName, "pc001"_h), untouched);  // no effect table
    GDSEffectConfig& effects = Table<GDSEffectConfig>(GameDataSlot::EffectConfig);
    effects.m_pEventEffectPath = "fx/";
    effects.MarkLoaded(nullptr, 0);
    // Only the stem of the model path is used, once as folder and once as file name:
    // "chr/pc/pc001.mdl" gives "pc001". The model base path "mdl/" does not appear.
    EXPECT_EQ(Built(BuildModelEffectEventFileName, "pc001"_h), "fx/pc001/pc001_eff.mevbin");
    // A backslash separates folders just as '/' does.
    EXPECT_EQ(Built(BuildModelEffectEventFileName, "c012"_h), "fx/c012/c012_eff.mevbin");
    // Nothing is replaced here, so a name without a dot is accepted, unlike in the motion event
    // name above.
    EXPECT_EQ(Built(BuildModelEffectEventFileName, "flat"_h), "fx/noext/noext_eff.mevbin");
}

TEST_F(CharaFileNamesTest, ExtensionReplacementNeedsADotAndRoom) {
    struct Case {
        const char* path;
        uint32_t capacity;
        const char* result;  // null: refused
    };
    // The text from the last dot on is replaced, so the dot in the folder of "a.b/c.d" stays. A
    // path that is nothing but an extension is refused. "a/b.mevbin" has 10 characters: capacity
    // 11 just fits it with the terminator, 10 does not.
    const Case cases[] = {
        {"a/b.ext", 64, "a/b.mevbin"}, {"a.b/c.d", 64, "a.b/c.mevbin"}, {"a/b", 64, nullptr},
        {".ext", 64, nullptr},        {"a/b.ext", 11, "a/b.mevbin"},   {"a/b.ext", 10, nullptr},
        {"x.", 64, "x.mevbin"},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refusal leaves the output as it was.
        char out[64] = "keep";
        const bool ok = ReplaceExtensionWithMevbin(out, c.capacity, c.path);
        EXPECT_EQ(ok, c.result != nullptr) << c.path << " " << c.capacity;
        EXPECT_STREQ(out, ok ? c.result : "keep") << c.path;
    }
}

TEST_F(CharaFileNamesTest, MotionFileOfAMotionUsesItsFirstFile) {
    std::vector<CharaMotionRecord> motions{{"m1"_h, {"first.mot", "second.mot", nullptr}}};
    GDSCharaMotion& table = Table<GDSCharaMotion>(GameDataSlot::CharaMotion);
    InstallRows(table, table.m_motions, motions);
    table.m_pBasePath = "mot/";
    EXPECT_EQ(Built(BuildCharaMotionFileNameOfMotion, "m1"_h), "mot/first.mot");
    // No record "m2" exists. Only the failure mark is compared, not the buffer content.
    EXPECT_EQ(Built(BuildCharaMotionFileNameOfMotion, "m2"_h).substr(0, 6), "false:");
    EXPECT_EQ(Built(BuildMotionEventFileName, "m1"_h), "mot/first.mevbin");
    // The table belongs to the fixture and outlives the local vector, so its list is emptied
    // before the records go.
    table.ClearLists();
}

TEST_F(CharaFileNamesTest, PartsFileNamesFillTheirNumberTags) {
    // <&&> takes the first number without padding, <##> the second padded to two digits: 3 and 50
    // give "p3_50", and 7 gives "q07". A name without <&&> ignores the first number.
    std::vector<CharaPartsRecord> records{{"p"_h, {}, "p<&&>_<##>.bin"}, {"q"_h, {}, "q<##>.bin"}};
    GDSCharaParts& table = Table<GDSCharaParts>(GameDataSlot::CharaParts);
    InstallRows(table, table.m_parts, records);
    table.m_pBasePath = "parts/";
    char out[128];
    ASSERT_TRUE(BuildPartsFileName(out, sizeof(out), "p"_h, 3, 50));
    EXPECT_STREQ(out, "parts/p3_50.bin");
    ASSERT_TRUE(BuildPartsFileName(out, sizeof(out), "q"_h, 0, 7));
    EXPECT_STREQ(out, "parts/q07.bin");
    // "parts/p3_50.bin" needs 16 bytes with its terminator.
    EXPECT_FALSE(BuildPartsFileName(out, 10, "p"_h, 3, 50));
    EXPECT_FALSE(BuildPartsFileName(out, sizeof(out), "r"_h, 3, 50));
    table.ClearLists();
}

TEST_F(CharaFileNamesTest, EventEnvironmentsAreSearchedInTableOrder) {
    const auto events = [](std::initializer_list<int32_t> ids) {
        std::vector<EventEnvRecord> records(ids.size(), EventEnvRecord{});
        size_t i = 0;
        for (int32_t id : ids) records[i++].eventId = id;
        return records;
    };
    // Event 5 stands in two tables to show which one wins. The ids ascend within each list, so
    // sorting moves no record and the addresses compared below hold.
    std::vector<EventEnvRecord> common = events({5}), scenario = events({6}), quest = events({5, 7}),
                                army = events({8});
    // Same order as the expected search: common, scenario, quest, army battle.
    const GameDataSlot slots[] = {GameDataSlot::EventEnvConfig, GameDataSlot::EventEnvConfigScenario,
                                  GameDataSlot::EventEnvConfigQuest, GameDataSlot::EventEnvConfigArmyBattle};
    std::vector<EventEnvRecord>* records[] = {&common, &scenario, &quest, &army};
    for (int i = 0; i < 4; ++i) {
        GDSEventEnvConfig& table = Table<GDSEventEnvConfig>(slots[i]);
        InstallRows(table, table.m_events, *records[i]);
    }
    EXPECT_EQ(FindEventEnvRecord(5), &common[0]);
    EXPECT_EQ(FindEventEnvRecord(7), &quest[1]);
    EXPECT_EQ(FindEventEnvRecord(8), &army[0]);
    EXPECT_EQ(FindEventEnvRecord(9), nullptr);
    EXPECT_EQ(FindEventEnvRecord(0), nullptr);
    // An unloaded table is passed over and does not end the search, so event 5 is now found in the
    // quest table.
    m_data.Unload(GameDataSlot::EventEnvConfig);
    EXPECT_EQ(FindEventEnvRecord(5), &quest[0]);
}

TEST_F(CharaFileNamesTest, MapFlagsAndCappedCounters) {
    // The maps stand in descending id order. Lookup goes through a separate index block, which has
    // to be attached before it can be sorted.
    std::vector<MAP_DATA_INFO> maps(2);
    maps[0].mapId = 30;
    maps[0].flags = 0x12;
    maps[1].mapId = 10;
    uint16_t index[2];
    GDSMapConfig& table = Table<GDSMapConfig>(GameDataSlot::MapConfig);
    table.m_maps.Init(maps.data(), 2);
    table.m_maps.AttachBlock(index, 1);
    table.m_maps.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);
    // 0x12 is 0x10 and 0x02, so mask 0x2 meets a set bit and 0x4 does not.
    EXPECT_TRUE(IsMapFlagSet(30, 0x2));
    EXPECT_FALSE(IsMapFlagSet(30, 0x4));
    // Map 10 has no flags and map 20 no record; both answer false even for a mask of all bits.
    EXPECT_FALSE(IsMapFlagSet(10, 0xFFFFFFFF));
    EXPECT_FALSE(IsMapFlagSet(20, 0xFFFFFFFF));
    table.m_maps.Clear();

    // Each name maps to a position in its flag set. 1559 and 511 are the last positions accepted,
    // 1560 and 512 the first refused.
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListNew, {{"new_a", 1559}, {"new_b", 1560}});
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListEquipDev, {{"dev_a", 511}, {"dev_b", 512}});
    const uint32_t newA = "new_a"_h, newB = "new_b"_h, devA = "dev_a"_h, devB = "dev_b"_h, none = 0;
    SetGlobalNewFlag(&newA);
    SetGlobalNewFlag(&newB);  // past the set: refused
    EXPECT_TRUE(GetFlagKind23(newA));
    EXPECT_FALSE(GetFlagKind23(newB));
    EXPECT_FALSE(GetFlagKind23(none));
    SetFlagKind30(devA);
    SetFlagKind30(devB);
    SetFlagKind30(none);
    EXPECT_TRUE(GetGlobalEquipDevFlag(&devA));
    EXPECT_FALSE(GetGlobalEquipDevFlag(&devB));

    CPlayData::PERMANENT& play = m_data.Data().playData.m_Permanent;
    // Three steps from 997 would reach 1000; the counter stops at 999.
    play.m_DevelopBuildingCnt = 997;
    for (int i = 0; i < 3; ++i) IncDevelopBuildingCount();
    EXPECT_EQ(play.m_DevelopBuildingCnt, 999);
    IncRankupBuildingCount();
    IncGetKingdomScoutCount();
    EXPECT_EQ(play.m_RankupBuildingCnt, 1);
    EXPECT_EQ(play.m_GetKingdomScout, 1);
}

TEST_F(CharaFileNamesTest, MotionFilesOfLookPartsFillTheirTypeTag) {
    std::vector<CHARA_BASE_INFO> bases(1);
    bases[0].charaId = "hero"_h;
    bases[0].partIds[0] = static_cast<int32_t>("m1"_h);
    bases[0].partIds[2] = static_cast<int32_t>("c012"_h);
    bases[0].value6 = 3;  // the parts number
    bases[0].sizeClass = 50;
    GDSCharaBase& baseTable = Table<GDSCharaBase>(GameDataSlot::CharaBase);
    InstallRows(baseTable, baseTable.m_records, bases);
    // The three names have separate uses: the first is the main file, the second the sub motion,
    // the third an alternative that may be null. <TYPE> is filled wherever it occurs, and its
    // digits depend on the builder called.
    std::vector<CharaMotionRecord> motions{{"m1"_h, {"chara/<TYPE>/c001_<TYPE>.ext", "sub<TYPE>.mot", nullptr}}};
    GDSCharaMotion& motionTable = Table<GDSCharaMotion>(GameDataSlot::CharaMotion);
    InstallRows(motionTable, motionTable.m_motions, motions);
    motionTable.m_pBasePath = "mot/";
    const uint32_t chara = "hero"_h;
    char out[128];
    struct Case {
        bool ok;
        const char* path;
    };
    // The builder has filled the buffer by the time this body runs. The case only points at that
    // buffer, so it must be compared before the next build overwrites it.
    auto run = [&](bool ok) { return Case{ok, ok ? out : ""}; };
    auto expect = [](Case c, const char* path) {
        EXPECT_TRUE(c.ok) << path;
        EXPECT_STREQ(c.path, path);
    };
    expect(run(BuildCharaMotionFileName(out, 128, chara, 0)), "mot/chara/500/c001_500.ext");  // no third: the first
    expect(run(BuildCharaBaseMotionFileName(out, 128, chara, 1)), "mot/chara/200/c001_200.ext");  // pair fallback
    expect(run(BuildCharaSubMotionFileName(out, 128, chara, 0, 1)), "mot/sub020.mot");
    expect(run(BuildCharaPartMotionFileName(out, 128, chara, 0, 0)), "mot/chara/010/c001_010.ext");
    // This one returns the raw path with the tag unfilled; true selects the second file.
    expect(run(BuildCharaMotionPath(out, 128, chara, 0, true)), "mot/sub<TYPE>.mot");
    expect(run(BuildCharaMotionEffFileName(out, 128, chara, 0)), "mot/chara/500/c001_500.mevbin");
    expect(run(BuildCharaSubMotionEventFileName(out, 128, chara, 0)), "mot/sub010.mevbin");
    EXPECT_FALSE(BuildCharaAltMotionPath(out, 128, chara, 0));  // no third file
    EXPECT_FALSE(BuildCharaPartMotionFileName(out, 128, chara, 0, 4));
    EXPECT_FALSE(BuildCharaMotionFileName(out, 128, chara, 2));  // part 2 has no motion record
    EXPECT_FALSE(BuildCharaMotionFileName(out, 128, "nobody"_h, 0));
    // "mot/chara/500/c001_500.ext" needs 27 bytes with its terminator.
    EXPECT_FALSE(BuildCharaMotionFileName(out, 20, chara, 0));
    // Written straight into the installed record, so no reinstall is needed. From here the
    // alternative path exists, and the main builder prefers it to the first file.
    motions[0].fileNames[2] = "third.mot";
    expect(run(BuildCharaAltMotionPath(out, 128, chara, 0)), "mot/third.mot");
    expect(run(BuildCharaMotionFileName(out, 128, chara, 0)), "mot/third.mot");

    // The effect event file of the model of part 2, and the parts file with the parts number.
    SetModels("mdl/");
    GDSEffectConfig& effects = Table<GDSEffectConfig>(GameDataSlot::EffectConfig);
    effects.m_pEventEffectPath = "fx/";
    effects.MarkLoaded(nullptr, 0);
    expect(run(BuildCharaEffectEventFileName(out, 128, chara, 2)), "fx/c012/c012_eff.mevbin");
    EXPECT_FALSE(BuildCharaEffectEventFileName(out, 128, chara, 1));
    std::vector<CharaPartsRecord> parts{{"p"_h, {}, "p<&&>_<##>.bin"}};
    GDSCharaParts& partsTable = Table<GDSCharaParts>(GameDataSlot::CharaParts);
    InstallRows(partsTable, partsTable.m_parts, parts);
    partsTable.m_pBasePath = "parts/";
    // Takes 3 and 50 from the character's base record, where BuildPartsFileName is handed them
    // directly.
    expect(run(BuildCharaPartsFileName(out, 128, "p"_h, chara)), "parts/p3_50.bin");
    EXPECT_FALSE(BuildCharaPartsFileNameOfRecord(out, 128, "p"_h, nullptr));
    partsTable.ClearLists();
    motionTable.ClearLists();
    baseTable.m_records.Clear();
}

TEST_F(CharaFileNamesTest, FreezeBallDropFollowsTheRates) {
    // The third value is the rate: 3, 1 and 0 add up to 4, so a draw runs from 0 to 3 and item 33
    // can never come up.
    std::vector<ItemTableRow> rows{{11, 1, 3, 0, nullptr}, {22, 1, 1, 0, nullptr}, {33, 1, 0, 0, nullptr}};
    std::vector<ItemTableRecord> lists{{"drop_dodiv02_freeze_ball_lv2"_h, 0, 3, rows.data()}, {"other"_h, 2, 1, &rows[2]}};
    GDSItemTableConfig& table = Table<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig);
    // Starts at a value no row holds, so the 0 afterwards proves that a failed roll clears the
    // output.
    uint32_t item = 9;
    EXPECT_FALSE(RollDodivFreezeBallDrop(item));  // not loaded
    EXPECT_EQ(item, 0u);
    table.m_rows.Init(rows.data(), 3);
    InstallRows(table, table.m_tables, lists);
    // Draws 0-2 give the first entry, draw 3 the second: count the picks over many draws.
    varo::SeedRandomChannels(7);
    uint32_t first = 0, second = 0;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(RollDodivFreezeBallDrop(item));
        first += item == 11;
        second += item == 22;
    }
    EXPECT_EQ(first + second, 400u);
    // About 300 against 100 is expected. The bounds leave room for chance, and the fixed seed
    // makes the run repeatable.
    EXPECT_GT(first, 2 * second);
    EXPECT_GT(second, 50u);
    // A list whose rates add up to 0 draws nothing.
    rows[0].rate = rows[1].rate = 0;
    EXPECT_FALSE(RollDodivFreezeBallDrop(item));
    EXPECT_EQ(item, 0u);
    table.m_rows.Clear();
    table.m_tables.Clear();
}

}  // namespace
}  // namespace vesk
