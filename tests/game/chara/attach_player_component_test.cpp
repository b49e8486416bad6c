// The battle turret's arithmetic: the hover point toward the player with its push-out below the
// limit length, the bobbing, the rest place beside the player, the gauge's pose frame and state
// motion choice, the gauge entry in the character's status record, and the AI on/off rhythm.
#include "game/battle/fighters/attach_player_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/math.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "tests/support/peek/game/battle/fighters/attach_player_component_peek.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::TVector3;

TEST(AttachPlayerComponent, PropertiesAndTheirDefaults) {
    EXPECT_EQ(CAttachPlayerComponent::PropertyTable()->m_count, 19u);
    CAttachPlayerComponent c;
    EXPECT_FLOAT_EQ(vesk::AttachPlayerComponentPeek::GetTurretPosOffset(c).x, 1.5f);
    EXPECT_FLOAT_EQ(vesk::AttachPlayerComponentPeek::GetTurretPosOffset(c).y, 1.3f);
    EXPECT_FLOAT_EQ(vesk::AttachPlayerComponentPeek::GetStartDelay(c), 2.0f);
    EXPECT_EQ(c.IsReady(), 0);
    EXPECT_NE(CAttachPlayerComponent::StaticComponentType()->GetPhaseMask() & 0x4u, 0u);
}

TEST(AttachPlayerComponent, TheHoverPointLiesOnTheLineToThePlayerPushedOutBelowTheLimitLength) {
    CAttachPlayerComponent c;
    const TVector3 aim(10.0f, 0.0f, 0.0f);
    struct Case {
        float playerDistance;
        float expected;  // along the line, before bobbing
    } cases[] = {
        {2.0f, 2.0f * 0.8f + 6.0f},  // below the limit length: pushed out
        {10.0f, 10.0f * 0.8f},  // beyond it: the share alone
        {6.0f, 6.0f * 0.8f},  // exactly at it: not pushed
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.playerDistance);
        const TVector3 player(aim.x, aim.y, aim.z + k.playerDistance);
        const TVector3 h = c.ComputeHoverPoint(aim, player, 0);
        // Frame 0 bobs by the full width sideways and one amplitude plus the base height up.
        EXPECT_NEAR(h.x, aim.x + 4.0f, 1e-4f);
        EXPECT_NEAR(h.y, 3.0f + 1.2f, 1e-4f);
        EXPECT_NEAR(h.z, aim.z + k.expected, 1e-4f);
    }
    // A player on the aim point takes the default axis; the bobbing follows the frame count.
    const TVector3 same = c.ComputeHoverPoint(aim, aim, 100);
    EXPECT_NEAR(same.z, 6.0f, 1e-4f);
    EXPECT_NEAR(same.x, aim.x + std::cos(100.0f * 0.003141593f * 5.5f) * 4.0f, 1e-4f);
    EXPECT_NEAR(same.y, (std::sin(100.0f * 0.003141593f * 4.2f) + 1.0f) * 3.0f + 1.2f, 1e-4f);
}

TEST(AttachPlayerComponent, TheRestPlaceTakesTheSideNearerTheReferenceAndKeepsAboveThePlayer) {
    CAttachPlayerComponent c;
    const TVector3 player(0.0f, 0.0f, 0.0f);
    const TVector3 facing(0.0f, 0.0f, 1.0f);  // candidates (1.5, 0, 0) and (-1.5, 0, 0)
    TVector3 right = c.ComputeRestPosition(player, facing, TVector3(5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(right.x, 1.5f, 1e-5f);
    EXPECT_NEAR(right.y, 1.3f, 1e-5f);  // 1.3 above the player: above the 1.1 limit
    TVector3 left = c.ComputeRestPosition(player, facing, TVector3(-5.0f, 0.0f, 0.0f));
    EXPECT_NEAR(left.x, -1.5f, 1e-5f);
    // A tie takes the first candidate.
    EXPECT_NEAR(c.ComputeRestPosition(player, facing, TVector3(0.0f, 0.0f, 9.0f)).x, 1.5f, 1e-5f);
}

TEST(AttachPlayerComponent, TheGaugeSetsThePoseFrameAndTheStateMotion) {
    TurretGauge half{1, 5.0f, 10.0f};
    EXPECT_FLOAT_EQ(ComputeTurretPoseFrame(0.0f, 100.0f, half), 50.0f);
    TurretGauge noDuration{1, 0.25f, 0.0f};  // a zero duration counts as 1
    EXPECT_FLOAT_EQ(ComputeTurretPoseFrame(10.0f, 20.0f, noDuration), 17.5f);
    EXPECT_TRUE(IsTurretFirstStateMotion(TurretGauge{}, 10.0f));  // no gauge
    EXPECT_TRUE(IsTurretFirstStateMotion(TurretGauge{1, 10.0f, 30.0f}, 10.0f));  // exactly the change
    EXPECT_FALSE(IsTurretFirstStateMotion(TurretGauge{1, 9.9f, 30.0f}, 10.0f));
}

// The gauge is the first live, timed entry of the gauge status in the record the character's
// data slot names; ending entries, other statuses and entries without a timer do not count.
TEST(AttachPlayerComponent, TheGaugeIsTheFirstLiveTimedGaugeEntryOfTheCharactersStatusRecord) {
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator, {kAddStatusTimerArea}};
    auto table = std::make_unique<BtlAddStatusTable>();
    auto data = std::make_unique<CBtlCharaDataTable>();
    table->Init();
    BtlAddStatusTable* previousTable = SetBtlAddStatusTable(table.get());
    CBtlCharaDataTable* previousData = SetBtlCharaDataTable(data.get());
    constexpr uint16_t kSlot = 3;
    BtlCharaWork chara{};
    chara.dataHandle = kSlot;
    EXPECT_EQ(FindTurretGauge(chara).found, 0);  // the slot is not in use
    data->m_slots[kSlot].handle = SlotHandle{kSlot};
    const uint32_t record = table->AllocChara(kSlot);
    ASSERT_NE(record, 0u);
    EXPECT_EQ(FindTurretGauge(chara).found, 0);  // in use, but no status record named
    data->m_slots[kSlot].addStatusSlot = record;
    TIMER_PARAM timer;
    timer.duration = 20.0f;
    const TimerHandle handle = table->GetTimers().Set(timer, false);
    ASSERT_NE(table->GetTimers().Get(handle), nullptr);
    table->GetTimers().SetRemaining(handle, 12.5f);
    BTL_ADD_STATUS_ENTRY* entries = table->GetChara(record)->entries;
    entries[0] = {.handle = 1, .statusId = 5, .duration = 20.0f, .timer = handle};  // another status
    entries[1] = {.handle = 2,
                  .statusId = CAttachPlayerComponent::kGaugeStatusId,
                  .duration = 9.0f,
                  .timer = handle,
                  .ending = 1};
    entries[2] = {
        .handle = 3, .statusId = CAttachPlayerComponent::kGaugeStatusId, .duration = 9.0f};  // no timer
    EXPECT_EQ(FindTurretGauge(chara).found, 0);
    entries[3] = {
        .handle = 4, .statusId = CAttachPlayerComponent::kGaugeStatusId, .duration = 20.0f, .timer = handle};
    const TurretGauge gauge = FindTurretGauge(chara);
    EXPECT_EQ(gauge.found, 1);
    EXPECT_FLOAT_EQ(gauge.secondsLeft, 12.5f);
    EXPECT_FLOAT_EQ(gauge.duration, 20.0f);
    for (uint32_t i = 0; i < 4; ++i) entries[i] = BTL_ADD_STATUS_ENTRY{};
    table->Term();
    SetBtlAddStatusTable(previousTable);
    SetBtlCharaDataTable(previousData);
}

TEST(AttachPlayerComponent, TheAiRunsForTheRecastTimeThenRestsForTheInterval) {
    CAttachPlayerComponent c;
    uint8_t ai = 0;
    c.StepAiRhythm(&ai, 0.5f);
    EXPECT_EQ(ai, 1);  // on at once
    float onFor = 0.0f;
    while (ai != 0 && onFor < 10.0f) {
        c.StepAiRhythm(&ai, 0.5f);
        onFor += 0.5f;
    }
    EXPECT_FLOAT_EQ(onFor, 2.0f);
    float offFor = 0.0f;
    while (ai == 0 && offFor < 20.0f) {
        c.StepAiRhythm(&ai, 0.5f);
        offFor += 0.5f;
    }
    EXPECT_FLOAT_EQ(offFor, 5.0f);
}

}  // namespace
}  // namespace vesk
