// Character table queries: model aliases (one level), the path builders with absent names and
// positions, the voice choice, the soldier and resist scans, the part parameter runs, and the
// mastery index built from group ranges (ranges past the cfg list, zero keys, release).
#include "game/data/chara/chara_config.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/app_init.h"
#include "game/data/chara/chara_tables.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// The table is filled by hand from local arrays, and FindModel returns pointers into those arrays,
// so they have to outlive every lookup.
TEST(CharaModelTest, AliasesResolveOneLevelAndPathsAreBuilt) {
    CharaModelRecord models[2] = {{5, {}, "m005.mdl"}, {7, {}, "m007.mdl"}};
    // Each row maps an alias id to a model id. Alias 5 is shadowed by the real model 5, so
    // FindModel(5) gives models[0] and not models[1]. Alias 9 reaches model 7. Alias 11 points at
    // 9, which exists only as an alias, so it finds nothing.
    CharaModelAlias aliases[3] = {{5, 7, 0, false}, {9, 7, 0, false}, {11, 9, 0, false}};
    GDSCharaModel table;
    table.m_models.Init(models, 2);
    table.m_aliases.Init(aliases, 3);
    table.m_pBasePath = "chara/model/";
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindModel(5), &models[0]);  // direct model first
    EXPECT_EQ(table.FindModel(9), &models[1]);
    EXPECT_EQ(table.FindModel(11), nullptr);  // an alias of an alias
    EXPECT_EQ(table.FindModel(0), nullptr);
    char path[32];
    ASSERT_TRUE(table.BuildModelPath(path, sizeof(path), 9));
    EXPECT_STREQ(path, "chara/model/m007.mdl");
    // The At form takes a position, not an id: position 0 is model 5, although id 0 finds nothing
    // above. With two models, 2 is the first position refused.
    EXPECT_TRUE(table.BuildModelPathAt(path, sizeof(path), 0));
    EXPECT_STREQ(path, "chara/model/m005.mdl");
    EXPECT_FALSE(table.BuildModelPathAt(path, sizeof(path), 2));
    EXPECT_FALSE(table.BuildModelPathAt(path, sizeof(path), 0xFFFF));
    // The full path is 20 characters plus the terminator, so 8 bytes make the builder answer
    // false.
    EXPECT_FALSE(table.BuildModelPath(path, 8, 5));  // does not fit
    EXPECT_EQ(GDSCharaModel::EmptyModel().fileName, nullptr);
    table.Release();
}

TEST(CharaMotionTest, SetPathsTakeTheNamedFileWhenPresent) {
    // The three names serve different builders: BuildMotionPath reads slot 2, while
    // BuildMotionSetPath reads slot 0 for false and slot 1 for true. The null in slot 1 makes only
    // the true form fail.
    CharaMotionRecord motions[1] = {{3, {"a.mot", nullptr, "c.mot"}}};
    TRecordList<CharaMotionRecord> staged;
    staged.Init(motions, 1);
    GDSCharaMotion table;
    table.AdoptLoadedLists(staged, "mot/", nullptr);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    char path[32];
    ASSERT_TRUE(table.BuildMotionPath(path, sizeof(path), 3));
    EXPECT_STREQ(path, "mot/c.mot");
    ASSERT_TRUE(table.BuildMotionSetPath(path, sizeof(path), 3, false));
    EXPECT_STREQ(path, "mot/a.mot");
    EXPECT_FALSE(table.BuildMotionSetPath(path, sizeof(path), 3, true));  // no second name
    // Id 0 finds no motion, yet position 0 is valid for the At form two lines below.
    EXPECT_FALSE(table.BuildMotionPath(path, sizeof(path), 0));
    EXPECT_TRUE(table.BuildMotionSetPathAt(path, sizeof(path), 0, false));
    EXPECT_FALSE(table.BuildMotionSetPathAt(path, sizeof(path), 1, false));

    // Action 0 is a real record here, unlike id 0 in the model and motion tables. Its second name
    // is null, so its second path fails even though the second folder is set.
    CharaActionRecord actions[2] = {{0, "act0", nullptr}, {4, "act4", "act4b"}};
    GDSCharaAction action;
    action.m_actions.Init(actions, 2);
    action.m_pBasePath = "act/";
    action.m_pSecondBasePath = "act2/";
    action.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_TRUE(action.BuildActionPath(path, sizeof(path), 0));  // byte id 0 is looked up
    EXPECT_STREQ(path, "act/act0");
    EXPECT_FALSE(action.BuildSecondActionPath(path, sizeof(path), 0));
    EXPECT_TRUE(action.BuildSecondActionPath(path, sizeof(path), 4));
    EXPECT_STREQ(path, "act2/act4b");
    action.Release();
}

// A setting of 0 or 1 is returned as the choice whatever the language. With setting 2 the language
// decides: language 0 gives choice 1, language 2 gives choice 0. The choice is not the index into
// voiceNames: choice 1 selects slot 0 and choice 0 selects slot 1.
TEST(CharaBaseTest, VoiceChoiceFollowsTheSettingElseTheLanguage) {
    CHARA_BASE_INFO record{};
    record.voiceNames[0] = "ja_voice";
    record.voiceNames[1] = "en_voice";
    const uint8_t settings[] = {0, 1, 2};
    EXPECT_EQ(GDSCharaBase::SelectVoiceChoice(&settings[0], 0), 0);
    EXPECT_EQ(GDSCharaBase::SelectVoiceChoice(&settings[1], 3), 1);
    EXPECT_EQ(GDSCharaBase::SelectVoiceChoice(&settings[2], 0), 1);
    EXPECT_EQ(GDSCharaBase::SelectVoiceChoice(&settings[2], 2), 0);
    // The language is global state, so it is saved here and put back at the end to keep other
    // tests unaffected. The checks between are EXPECT, which do not return early, so a failed one
    // cannot skip the restore.
    const int32_t language = varo::GetGameLanguage();
    const int32_t variant = varo::GetGameLanguageVariant();
    varo::SetGameLanguage(0, -1);
    EXPECT_STREQ(GDSCharaBase::GetVoiceName(record, nullptr), "ja_voice");  // no game data
    varo::SetGameLanguage(1, -1);
    EXPECT_STREQ(GDSCharaBase::GetVoiceName(record, nullptr), "en_voice");
    // Language 1 alone gives the English name, so the Japanese one here shows that setting 1
    // overrides it.
    EXPECT_STREQ(GDSCharaBase::GetVoiceName(record, &settings[1]), "ja_voice");
    varo::SetGameLanguage(language, variant);
}

TEST(CharaParamTest, ScansAnswerTheFirstMatchOrZero) {
    // Id 2 occurs twice and the scan stops at the first, giving 20 and not 30. A miss answers 0,
    // so callers cannot tell it from a stored 0.
    SoldierFunyaRecord soldiers[3] = {{1, 10}, {2, 20}, {2, 30}};
    ResistBreakLevelRecord resists[2] = {{5, 1.5f}, {5, 2.5f}};
    GDSCharaParam table;
    table.m_soldierFunya.Init(soldiers, 3);
    table.m_resistBreak.Init(resists, 2);
    table.MarkLoaded(&ReleaseListOwningTable, 0);
    EXPECT_EQ(table.FindSoldierFunya(2), 20u);
    EXPECT_EQ(table.FindSoldierFunya(3), 0u);
    EXPECT_EQ(table.GetResistBreakLevel(5), 1.5f);
    EXPECT_EQ(table.GetResistBreakLevel(6), 0.0f);
    table.Release();
}

TEST(CharaPartsParamTest, RunSearchWrapsPositionsIn16Bits) {
    PartsParamData data[3] = {};
    // Part ids are the position plus one, so part 3 sits at position 2.
    for (uint32_t i = 0; i < 3; ++i) data[i].partId = i + 1;
    // The last two values are the run's start and length. The first run covers positions 1 to 5 of
    // a list of three, so part 1 at position 0 is outside it. The second starts at 0xFFFF and
    // wraps to 0 and 1, so a position past the list must be skipped and must not end the search.
    PartsParamInfo infos[2] = {{1, 1, 5}, {2, 0xFFFF, 3}};
    GDSCharaPartsParam table;
    table.m_data.Init(data, 3);
    table.m_infos.Init(infos, 2);
    table.MarkLoaded(&ReleaseMemoryTable, 0);
    EXPECT_EQ(table.FindPartsParamData(&infos[0], 3), &data[2]);
    EXPECT_EQ(table.FindPartsParamData(&infos[0], 1), nullptr);  // before the run
    EXPECT_EQ(table.FindPartsParamData(&infos[1], 2), &data[1]);  // 0xFFFF, then 0, 1
    EXPECT_EQ(table.FindPartsParamData(nullptr, 1), nullptr);
    table.Release();
}

}  // namespace
}  // namespace vesk
