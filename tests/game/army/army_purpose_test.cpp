// The army battle's purpose: its timers and their end trigger, the guide in the field info window
// with the mission title and its countdown, the markers, and the mission scripts' commands.
#include "game/army/army_purpose.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_troops.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/events/trigger_config.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/rpg_info_window.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_fight.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kPurposeDt = 0.25f;

class ArmyPurposeTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(OpenMenuScreen("rpg_info_window"_h, 0));
        rows.push_back(TriggerRow{kArmyTriggerTimerEnd, 0, 1, 0, 0, 0, nullptr});
        Missions().m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        Missions().MarkLoaded(nullptr, 0);
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        test::StartArmyFight(*data);
        TakeQueued();
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        Missions().m_rows.Clear();
        Missions().ClearLoaded();
        FieldWorldFixture::TearDown();
    }
    GDSTriggerConfig& Missions() {
        return *root.Root().GetTable<GDSTriggerConfig>(GameDataSlot::ArmyBattleMissionTriggerConfig);
    }
    std::vector<std::pair<uint32_t, uint32_t>> Fired() {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const TRIGGER_SCRIPT_ENTRY& e : TakeQueued()) out.emplace_back(e.kind, e.id);
        return out;
    }
    using Handler = int32_t (*)(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t);
    int32_t Run(Handler handler, const std::vector<float>& values, uint32_t hashed = 0) {
        varo::ExprContext frame;
        varo::ExprValue args[6]{};
        for (size_t i = 0; i < values.size(); ++i) args[i].SetFloat(values[i]);
        if (hashed != 0) args[0].SetInt(static_cast<int32_t>(hashed));
        varo::ExprValue result{};
        return handler(&result, frame, args, static_cast<uint32_t>(values.size())) == seq_cmd::kSeqCommandDone
                   ? result.ToInt()
                   : -1;
    }

    std::vector<TriggerRow> rows;
    CArmyBattleData* data = nullptr;
};

TEST_F(ArmyPurposeTest, TimersRunOutIntoTheirTriggerOnlyInTheFightAndWhileUndecided) {
    const TimerHandle first = StartBattleTimer(*data, "t_a"_h, 0.5f);
    ASSERT_NE(first, kInvalidTimerHandle);
    EXPECT_EQ(StartBattleTimer(*data, "t_a"_h, 9.0f), kInvalidTimerHandle);  // the running one stays
    EXPECT_EQ(GetBattleTimer(*data, "t_a"_h), first);
    EXPECT_EQ(data->m_timers.Get(first)->remaining, 0.5f);
    EXPECT_EQ(GetBattleTimer(*data, "t_none"_h), kInvalidTimerHandle);
    StepArmyBattleData(*data, 0.0f);  // paused: no count-down
    EXPECT_EQ(data->m_timers.Get(first)->remaining, 0.5f);
    for (int i = 0; i < 3; ++i) StepArmyBattleData(*data, kPurposeDt);
    EXPECT_EQ(Fired(), (std::vector<std::pair<uint32_t, uint32_t>>{{kArmyTriggerTimerEnd, "t_a"_h}}));
    EXPECT_EQ(GetBattleTimer(*data, "t_a"_h), kInvalidTimerHandle);
    // A negative time runs out at the next count-down; once decided, nothing is queued.
    ASSERT_NE(StartBattleTimer(*data, "t_b"_h, -3.0f), kInvalidTimerHandle);
    data->m_result = kArmyResultCleared;
    data->m_timers.UpdateTimers(kPurposeDt);
    EXPECT_TRUE(Fired().empty());
    EXPECT_EQ(GetBattleTimer(*data, "t_b"_h), kInvalidTimerHandle);
    // An ended timer tells nobody.
    data->m_result = kArmyResultRunning;
    StartBattleTimer(*data, "t_c"_h, 0.1f);
    EndPurposeTimer(*data, "t_c"_h, true);
    StepArmyBattleData(*data, kPurposeDt);
    EXPECT_TRUE(Fired().empty());
    for (uint32_t i = 0; i < kArmyTimerCapacity; ++i) StartBattleTimer(*data, 1000 + i, 10.0f);
    EXPECT_EQ(StartBattleTimer(*data, 5000, 10.0f), kInvalidTimerHandle);  // full
}

// A countdown under a troop's mission id belongs to the troop: releasing the troop ends it
// unfired; a countdown of another id runs on and a troop that was never timed ends nothing.
TEST_F(ArmyPurposeTest, ATroopsCountdownEndsUnfiredWhenTheTroopIsReleased) {
    ARMY_BTL_GROUP& timed = *GetArmyTroop(*data, AddArmyGroup(*data, 1, varo::TVector3{}, 0.0f));
    timed.missionId = "troop_a"_h;
    ARMY_BTL_GROUP& other = *GetArmyTroop(*data, AddArmyGroup(*data, 2, varo::TVector3{}, 0.0f));
    other.missionId = "troop_b"_h;
    ASSERT_NE(StartBattleTimer(*data, "troop_a"_h, 0.5f), kInvalidTimerHandle);
    ASSERT_NE(StartBattleTimer(*data, "t_other"_h, 0.5f), kInvalidTimerHandle);
    EXPECT_EQ(timed.timed, 1);
    EXPECT_EQ(other.timed, 0);
    ReleaseArmyTroop(*data, other);
    ReleaseArmyTroop(*data, timed);
    for (int i = 0; i < 3; ++i) StepArmyBattleData(*data, kPurposeDt);
    EXPECT_EQ(Fired(), (std::vector<std::pair<uint32_t, uint32_t>>{{kArmyTriggerTimerEnd, "t_other"_h}}));
    EXPECT_EQ(GetBattleTimer(*data, "troop_a"_h), kInvalidTimerHandle);
}

TEST_F(ArmyPurposeTest, TheGuideFillsTheInfoWindowCutAndItsCountdownEndsWithItsTimer) {
    const std::string longText(1100, 'g');
    root.SetTexts(GameDataSlot::ArmyBattleCommonText, {{"guide_long", longText.c_str()}, {"guide_short", "Hold"}});
    ArmyPurposeRecord record;
    record.textId = "guide_long"_h;
    SetQuestGuide(*data, &record);
    RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(window->progressLine), std::string(kRpgInfoTextCapacity - 1, 'g'));
    EXPECT_EQ(std::string(data->purpose.text), std::string(kArmyPurposeTextCapacity - 1, 'g'));
    EXPECT_EQ(window->questShown, 1);
    EXPECT_NE(GetRpgInfoQuestButtonRequest(), 0);
    // A missing text resets the purpose.
    record.textId = "guide_missing"_h;
    SetQuestGuide(*data, &record);
    EXPECT_EQ(data->purpose.text[0], '\0');
    EXPECT_EQ(data->purpose.record.time, -1.0f);

    // The scripts: a guide, a timer shown with it, its countdown each frame, then the timer's end.
    EXPECT_EQ(Run(&seq_cmd::SetArmyGuideCmd, {0}, "guide_short"_h), 1);
    EXPECT_EQ(std::string(window->progressLine), "Hold");
    EXPECT_EQ(Run(&seq_cmd::ShowArmyTimerCmd, {0, 30}, "t_guide"_h), -1);  // no such timer
    EXPECT_EQ(Run(&seq_cmd::StartArmyTimerCmd, {0, 30}, "t_guide"_h), 1);
    EXPECT_EQ(Run(&seq_cmd::ShowArmyTimerCmd, {0, 30}, "t_guide"_h), 1);
    StepArmyBattleData(*data, kPurposeDt);
    EXPECT_EQ(std::string(window->progressLine).rfind("Hold\n", 0), 0u);
    char text[kArmyPurposeTextCapacity];
    // Its last ten seconds turn the countdown to the warning colour.
    ASSERT_TRUE(FormatPurposeTimerText(*data, text));
    EXPECT_EQ(std::string(text).find("[#cd0000]"), std::string::npos);
    data->m_timers.UpdateTimers(20.5f);
    ASSERT_TRUE(FormatPurposeTimerText(*data, text));
    EXPECT_EQ(std::string(text).rfind("Hold\n[#cd0000]", 0), 0u);
    EXPECT_EQ(Run(&seq_cmd::EndArmyTimerCmd, {0}, "t_guide"_h), 1);
    EXPECT_EQ(data->purpose.record.shown, 0);
    EXPECT_TRUE(FormatPurposeTimerText(*data, text));
    EXPECT_EQ(data->purpose.record.timer, kInvalidTimerHandle);
    EXPECT_EQ(Run(&seq_cmd::StartArmyTimerCmd, {0}), -1);  // too few arguments
}

TEST_F(ArmyPurposeTest, MarkersKeepOneRecordPerKeyAndAFullTableTakesNoMore) {
    const uint32_t at[3] = {1, 2, 3};
    for (uint32_t key = 1; key <= kArmyMarkerCount; ++key) SetMarker(*data, key, at, 0, 1.0f);
    SetMarker(*data, 3, at, 7, 2.0f);  // the same key: its record changes
    EXPECT_EQ(data->m_markers[2].word, 7u);
    SetMarker(*data, 99, at, 0, 1.0f);  // full
    for (const ARMY_BTL_MARKER& m : data->m_markers) EXPECT_NE(m.key, 99u);
    RemoveMarker(*data, 3);
    EXPECT_EQ(data->m_markers[2].key, 0u);
    // The script command: on with a position (the marker "default"), then off without an id.
    ResetArmyMarkers(*data);
    EXPECT_EQ(Run(&seq_cmd::SetArmyMarkerCmd, {1, 4.5f, 0, -2, 0.5f}), 1);
    EXPECT_EQ(data->m_markers[0].key, "default"_h);
    EXPECT_EQ(std::bit_cast<float>(data->m_markers[0].position[0]), 4.5f);
    EXPECT_EQ(data->m_markers[0].value, 0.5f);
    EXPECT_EQ(Run(&seq_cmd::SetArmyMarkerCmd, {1, 4.5f}), -1);  // on needs a position
    EXPECT_EQ(Run(&seq_cmd::SetArmyMarkerCmd, {0}), 1);
    EXPECT_EQ(data->m_markers[0].key, 0u);
}

}  // namespace
}  // namespace vesk
