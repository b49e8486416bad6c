// Slot summaries read from files made by the parts themselves, and the texts of a save.
#include "game/save/save_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// Builds save files in memory from real parts and checks what a slot would show for them, field by
// field. MakeFile fills a set of parts apart from the live game and Append puts their blocks one
// behind the other; the summary tests read those bytes back. The test of the save texts writes
// into the live parts instead. The tables loaded in SetUp tie both ends together, so an id, flag
// number or text changed there must be changed in the expectations too.
void Append(std::vector<uint8_t>& file, CGDDSerialize& part) {
    std::vector<uint8_t> block(300000);
    uint32_t written = 0;
    ASSERT_TRUE(part.Save(block.data(), static_cast<uint32_t>(block.size()), written));
    file.insert(file.end(), block.begin(), block.begin() + written);
}

// The root set up as at start-up, its flag table naming "flg_game_clear_01", character
// parameters, a quest and the system texts; the container's parts are the live game.
class SaveSummaryTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_game_clear_01", 42}});
        SetCharaParams({{10, 0x1010}, {11, 0x1111}, {12, 0x1212}});
        SetQuests({{555, varo::CalcNameHash("quest_title_555")}});
        SetTexts(GameDataSlot::SystemText, {{"sysmes_save_manualsave", "Save <VALUE1>"},
                                            {"sysmes_save_autosave", "Autosave<VALUE1>"},
                                            {"sysmes_txt_chapter", "Chapter <VALUE1>"},
                                            {"sysmes_txt_clear_data", "Clear data"},
                                            {"sysmes_txt_playtime", "Play time"},
                                            {"sysmes_time_hms", "<HOUR>:<MINUTE>:<SECOND>"},
                                            {"sysmes_txt_system_save", "System data"}});
        SetTexts(GameDataSlot::QuestTitleText, {{"quest_title_555", "The long road"}});
    }

    // A file of a cleared game at chapter 4 with four party members of types 0, 1, 2 and 3.
    std::vector<uint8_t> MakeFile() {
        SaveSummaryParts parts(3);
        CPlayData::PERMANENT& p = parts.playData.m_Permanent;
        p.m_saveMode = 2;
        p.m_save_year = 2030;
        p.m_save_month = 6;
        p.m_save_day = 15;
        p.m_save_hour = 9;
        p.m_save_minute = 8;
        p.m_save_second = 7;
        // 999 hours are 3,596,400 seconds and 59 minutes another 3,540; with 59 seconds more that
        // is 3,599,999, the last second before the hours need a fourth digit.
        p.m_play_time = 3599999;
        p.m_save_map_field_type = 1;
        p.m_save_story_qid = varo::hash32(555);
        p.m_map_id = varo::hash32(1000);
        p.m_env_id = varo::hash32(2000);
        p.release_app_version = 3;
        p.minor_app_version = 1;
        p.major_version = 1;
        p.minor_version = 2;
        parts.flags.m_Permanent.m_globalBitFlag.Set(42);
        // The ten-thousands give the chapter: 40012 reads back as 4, and 50001 in the text test as
        // 5.
        parts.phase.SetCurrentPhaseNumber(40012);
        const uint32_t params[4] = {10, 11, 12, 13};
        const PARTY_CHARA_TYPE types[4] = {kPartyCharaRegular, kPartyCharaGuest1, kPartyCharaGuest2,
                                           kPartyCharaGuest3};
        for (uint32_t i = 0; i < 4; ++i) {
            const CharaHandle h = parts.charas.AddChara(0, i == 3 ? 10 : params[i]);
            // For i = 2 the sum is 278, which does not fit a byte; its low byte is 22, the level
            // expected for that member.
            parts.charas.GetCharaStatus(h)->nowLv = 0x100 + 20 + i;  // only the low byte counts
            PARTY_CHARA_INFO_P member{};
            member.charaHdl = h;
            member.partyType = types[i];
            parts.party.m_InfoPermanent.partyList.m_buffer[i] = member;
            parts.party.m_Collection.Add(h, &member);
        }
        // The party block goes last, behind the characters its handles refer to, so a short cut at
        // the end of the file damages the party alone.
        std::vector<uint8_t> file;
        Append(file, parts.playData);
        Append(file, parts.flags);
        Append(file, parts.phase);
        Append(file, parts.charas);
        Append(file, parts.party);
        return file;
    }

    varo::test::TestAllocator& m_alloc = alloc;
    CGDDPlayData& m_livePlay = Data().playData;
    CGDDFlagStatus& m_liveFlags = Data().flagStatus;
    CGDDPhaseStatus& m_livePhase = Data().phaseStatus;
};

TEST_F(SaveSummaryTest, SummaryOfAFullFile) {
    const std::vector<uint8_t> file = MakeFile();
    const uint64_t liveBefore = m_alloc.LiveBlocks();
    SaveSlotSummary s{};
    uint32_t used = 0;
    ASSERT_TRUE(ReadSaveSlotSummary(file.data(), static_cast<uint32_t>(file.size()), used, &s));
    EXPECT_EQ(used, file.size());
    EXPECT_EQ(s.saveMode, 2);
    EXPECT_EQ(s.cleared, 1);
    EXPECT_EQ(s.year, 2030);
    EXPECT_EQ(s.second, 7);
    EXPECT_EQ(s.playHours, 999);
    EXPECT_EQ(s.playMinutes, 59);
    EXPECT_EQ(s.playSeconds, 59);
    EXPECT_EQ(s.chapter, 4);
    EXPECT_EQ(s.fieldType, 1);
    EXPECT_EQ(s.storyQuestId, 555u);
    EXPECT_EQ(s.mapId, 1000u);
    EXPECT_EQ(s.envId, 2000u);
    EXPECT_EQ(s.releaseAppVersion, 3);
    EXPECT_EQ(s.minorVersion, 2);
    // Types 0 and 2 are shown in party order; 1 and 3 are skipped.
    EXPECT_EQ(s.memberIds[0], 0x1010u);
    EXPECT_EQ(s.memberLevels[0], 20);
    EXPECT_EQ(s.memberIds[1], 0x1212u);
    EXPECT_EQ(s.memberLevels[1], 22);
    EXPECT_EQ(s.memberIds[2], 0u);
    EXPECT_EQ(m_alloc.LiveBlocks(), liveBefore);  // the summary parts are gone
}

TEST_F(SaveSummaryTest, PlayDataAloneAndAVisibleMap) {
    CGDDPlayData play;
    // With a visible map id set, that id becomes the summary's map and the environment is reported
    // as 0, although m_env_id holds 2000. In the full file, where only m_map_id is set, both ids
    // come through.
    play.m_Permanent.m_vis_map_id = varo::hash32(3000);
    play.m_Permanent.m_env_id = varo::hash32(2000);
    std::vector<uint8_t> file;
    Append(file, play);
    SaveSlotSummary s{};
    // Filled with junk first, so the zero expected below must have been written by the summary,
    // not left over.
    std::memset(s.memberIds, 0xAB, sizeof s.memberIds);
    uint32_t used = 0;
    ASSERT_TRUE(ReadSaveSlotSummary(file.data(), static_cast<uint32_t>(file.size()), used, &s));
    EXPECT_EQ(s.chapter, 0);
    EXPECT_EQ(s.cleared, 0);
    EXPECT_EQ(s.memberIds[0], 0u);
    EXPECT_EQ(s.mapId, 3000u);
    EXPECT_EQ(s.envId, 0u);
}

TEST_F(SaveSummaryTest, BrokenFilesAreReportedNotShown) {
    std::vector<uint8_t> file = MakeFile();
    SaveSlotSummary s{};
    uint32_t used = 0;
    // A cut file: the blocks before the cut are read, the walk stops at it.
    const uint32_t cut = static_cast<uint32_t>(file.size() - 100);
    ASSERT_TRUE(ReadSaveSlotSummary(file.data(), cut, used, &s));
    EXPECT_LT(used, cut);
    EXPECT_EQ(s.chapter, 4);
    EXPECT_EQ(s.memberIds[0], 0u);  // the party block was cut off

    // This changes the same bytes the cut was read from, so it has to come after it. Here the
    // damaged block is the first one, and the read fails as a whole.
    file[1297] ^= 0xFF;  // the first trailer byte of the play data block
    EXPECT_FALSE(ReadSaveSlotSummary(file.data(), static_cast<uint32_t>(file.size()), used, &s));
    EXPECT_FALSE(ReadSaveSlotSummary(nullptr, 0, used, &s));
    EXPECT_FALSE(ReadSaveSlotSummary(file.data(), 11, used, &s));
    const std::vector<uint8_t> good = MakeFile();
    const uint64_t liveBefore = m_alloc.LiveBlocks();
    // The good file is built beforehand, so only an allocation inside the read can go wrong. Equal
    // block counts then show that the failed read leaves nothing behind.
    m_alloc.SetFailing(true);
    EXPECT_FALSE(ReadSaveSlotSummary(good.data(), static_cast<uint32_t>(good.size()), used, &s));
    m_alloc.SetFailing(false);
    EXPECT_EQ(m_alloc.LiveBlocks(), liveBefore);
    EXPECT_FALSE(FillSaveSlotSummary(nullptr, nullptr));
}

TEST_F(SaveSummaryTest, CaptionsNumberManualSlotsFromOne) {
    char caption[64];
    // Slot numbers count from 0 and captions from 1, with two digits: 0 gives 01 and 30 gives 31.
    // For -1 the autosave text is taken and its VALUE1 is replaced by nothing.
    ASSERT_TRUE(MakeSaveCaption(caption, sizeof caption, 0));
    EXPECT_STREQ(caption, "Save 01");
    ASSERT_TRUE(MakeSaveCaption(caption, sizeof caption, 30));
    EXPECT_STREQ(caption, "Save 31");
    ASSERT_TRUE(MakeSaveCaption(caption, sizeof caption, -1));
    EXPECT_STREQ(caption, "Autosave");
    // Without the text table the call fails, and it must also empty the buffer, which still holds
    // the autosave caption.
    Unload(GameDataSlot::SystemText);
    EXPECT_FALSE(MakeSaveCaption(caption, sizeof caption, 0));
    EXPECT_STREQ(caption, "");
}

TEST_F(SaveSummaryTest, SaveTextsDescribeTheLiveGame) {
    m_livePhase.SetCurrentPhaseNumber(50001);
    m_livePlay.m_Permanent.m_save_story_qid = varo::hash32(555);
    m_livePlay.m_Permanent.m_play_time = 3 * 3600 + 4 * 60 + 5;
    const SaveSlotTexts& t = MakeGameSaveTexts(4);
    EXPECT_STREQ(t.caption, "Save 05");
    EXPECT_STREQ(t.subcaption, "Chapter 5 The long road");
    EXPECT_STREQ(t.detail, "\nPlay time 3:04:05");

    // A title too long for the buffer is cut before a character, never inside one.
    std::string longTitle;
    for (int i = 0; i < 100; ++i) longTitle += "\xE3\x81\x82";  // three bytes each
    // The title is 300 bytes long. Behind the ten bytes of the chapter text 81 characters fit, 253
    // bytes in all; one more would make 256 before the terminating zero.
    SetTexts(GameDataSlot::QuestTitleText, {{"quest_title_555", longTitle.c_str()}});
    const std::string cut = MakeGameSaveTexts(4).subcaption;
    EXPECT_EQ(cut.size(), std::string("Chapter 5 ").size() + 3 * 81);

    // Moving the flag to number 7 in the table shows that the number is looked up by name. The
    // clear text then takes the chapter's place, although the phase is still 50001.
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_game_clear_01", 7}});
    m_liveFlags.m_Permanent.m_globalBitFlag.Set(7);
    m_livePlay.m_Permanent.m_save_story_qid = varo::hash32(1);  // no such quest: empty title
    // The space between the two halves stays even when the title is empty.
    EXPECT_STREQ(MakeGameSaveTexts(-1).subcaption, "Clear data ");

    const SaveSlotTexts& system = MakeSystemSaveTexts();
    EXPECT_STREQ(system.caption, "System data");
    EXPECT_STREQ(system.subcaption, "");
    EXPECT_STREQ(system.detail, "");

    Unload(GameDataSlot::SystemText);
    EXPECT_STREQ(MakeGameSaveTexts(0).subcaption, "");
}

}  // namespace
}  // namespace vesk
