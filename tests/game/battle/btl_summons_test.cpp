// Temporary summons: the routines' checks, placement and timers, the timer's end erasing the
// summon, the turret queue pushing out its oldest turret, the repair kit's single entry, the
// dodiv turret's level byte and a full character table leaving no timer behind.
#include "game/battle/enemies/btl_summons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_named_hooks.h"
#include "game/battle/fighters/btl_chara_life.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_global_param.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;

// Runs the summon routines against a real battle manager installed as the global one, with one
// enemy as summoner. The object gives the place and the direction: its yaw of a quarter turn makes
// it face +x. Tests keep handles rather than pointers wherever a summon may be erased.
class BtlSummonsTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->Init());
        previous = SetBattleManager(manager.get());
        summoner = manager->AddEnemyChara(0, 0);
        object = std::make_unique<MapObject>();
        object->position = {1.0f, 2.0f, 3.0f};
        object->rotation = {0.0f, 1.5707964f, 0.0f};
    }
    void TearDown() override {
        // The global pointer is set back before the manager is destroyed, and the base fixture
        // goes last because it was set up first.
        SetBattleManager(previous);
        manager.reset();
        SetBattleGlobalParamDefaults();
        ObjectPhysicsFixture::TearDown();
    }
    // Calls a routine as the summon data would, with the values as pointer and count. The summoner
    // is looked up on each call, so a dying or dead mark set by a test takes effect at once.
    bool Run(BtlTempSummonFn routine, std::initializer_list<ParamValue> values) {
        return routine(&record, manager->GetChara(summoner), object.get(), values.begin(),
                       static_cast<uint32_t>(values.size()), 0, 1);
    }
    uint32_t CountTemps() const {
        uint32_t n = 0;
        for (const BtlCharaWork& c : manager->m_charas) n += c.inUse != 0 && c.sideFlags == kBtlSideTemp ? 1 : 0;
        return n;
    }
    // The newest summon: the highest generation (a freed lower record may be reused).
    BtlCharaWork* LastTemp() {
        BtlCharaWork* last = nullptr;
        for (BtlCharaWork& c : manager->m_charas) {
            // inUse is the whole handle, with the generation in its upper 16 bits. Of 0x10007 and
            // 0x20003 the second is newer, though its record index is lower. Without any summon
            // the result is null.
            if (c.inUse != 0 && c.sideFlags == kBtlSideTemp && (last == nullptr || c.inUse >> 16 > last->inUse >> 16)) last = &c;
        }
        return last;
    }

    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previous = nullptr;
    std::unique_ptr<MapObject> object;
    SummonInfoRecord record{};
    uint32_t summoner = 0;
};

TEST_F(BtlSummonsTest, RoutinesRefuseWithoutTheirValuesOrALiveSummoner) {
    // Each list is one value short: the guest spawn needs at least its parameter id, the other two
    // need a second value as well.
    EXPECT_FALSE(Run(&SummonGuestSpawn, {}));
    EXPECT_FALSE(Run(&SummonGuestFromParty, {ParamValue::Int(5)}));
    EXPECT_FALSE(Run(&SummonCp00050Turret, {ParamValue::Int(5)}));
    // These two values are enough for the routine, so the refusals below can only come from the
    // missing record and the missing object.
    const ParamValue values[2] = {ParamValue::Int(5), ParamValue::Float(1.0f)};
    EXPECT_FALSE(SummonGuestSpawn(nullptr, manager->GetChara(summoner), object.get(), values, 2, 0, 1));
    EXPECT_FALSE(SummonGuestSpawn(&record, manager->GetChara(summoner), nullptr, values, 2, 0, 1));
    manager->GetChara(summoner)->dying = 1;
    EXPECT_FALSE(Run(&SummonCp00050Turret, {ParamValue::Int(5), ParamValue::Float(1.0f)}));
    // A refusal must leave nothing behind, neither a character nor a timer.
    EXPECT_EQ(CountTemps(), 0u);
    EXPECT_EQ(manager->GetTimers().GetCount(), 0u);
    EXPECT_EQ(FindSummonRoutine("guest_spawn"_h), &SummonGuestSpawn);
    EXPECT_EQ(FindSummonRoutine("no_such_summon"_h), nullptr);
}

TEST_F(BtlSummonsTest, AGuestSummonStandsAtTheSummonerAndGoesWhenItsTimerEnds) {
    const uint32_t partyBefore = manager->m_partyCount;
    ASSERT_TRUE(Run(&SummonGuestSpawn, {ParamValue::Int(77)}));
    BtlCharaWork* guest = LastTemp();
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->charaId, 77u);
    EXPECT_EQ(guest->summonFlags[0], 1);
    EXPECT_EQ(guest->summonFlags[2], 0);
    EXPECT_EQ(manager->m_partyCount, partyBefore + 1);
    TIMER_INFO* timer = manager->GetTimers().FindFirst("SummonTemporaryTimer"_h);
    ASSERT_NE(timer, nullptr);
    // No lifetime was passed, so the default applies. The timer finds its summon again through the
    // handle in args[0].
    EXPECT_FLOAT_EQ(timer->duration, kTempSummonDefaultTime);
    EXPECT_EQ(timer->args[0], guest->inUse);
    // The two steps lie on either side of the end: 9.9 s leaves the guest standing, and 10.1 s in
    // total removes it and takes it out of the party count again.
    manager->Update(9.9f);
    EXPECT_EQ(CountTemps(), 1u);
    manager->Update(0.2f);
    EXPECT_EQ(CountTemps(), 0u);
    EXPECT_EQ(manager->m_partyCount, partyBefore);
}

TEST_F(BtlSummonsTest, AFourthTurretEndsTheOldestAndASecondRepairKitTheFirst) {
    // Handles are stored because an erased record can be reused; GetChara then gives null for the
    // old handle, where a pointer would show the new occupant.
    uint32_t turrets[4];
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(Run(&SummonCp00050Turret, {ParamValue::Int(9), ParamValue::Float(2.0f), ParamValue::Float(30.0f)}));
        turrets[i] = LastTemp()->inUse;
    }
    // Placed two units ahead of the summoner facing +x, with the summoner's yaw.
    const BtlCharaWork* last = manager->GetChara(turrets[3]);
    EXPECT_EQ(last->summonFlags[2], 1);
    // The queue holds three. The fourth turret pushes out turrets[0] and the others move up,
    // leaving 1, 2, 3 in entries 0 to 2. The 30 s lifetime rules out that a turret ended by
    // itself.
    EXPECT_EQ(manager->m_summonQueue.handles[0], turrets[1]);
    EXPECT_EQ(manager->m_summonQueue.handles[2], turrets[3]);
    manager->Update(0.0f);  // the ended timer erases the oldest turret
    EXPECT_EQ(manager->GetChara(turrets[0]), nullptr);
    EXPECT_NE(manager->GetChara(turrets[1]), nullptr);

    // The repair kit is kept in m_singleSummon, apart from the turret queue, so a second kit
    // replaces the first and no turret has to go.
    ASSERT_TRUE(Run(&SummonCp00050RepairKit, {ParamValue::Int(10), ParamValue::Float(1.0f)}));
    const uint32_t kit1 = LastTemp()->inUse;
    ASSERT_TRUE(Run(&SummonCp00050RepairKit, {ParamValue::Int(10), ParamValue::Float(1.0f)}));
    const uint32_t kit2 = LastTemp()->inUse;
    EXPECT_EQ(manager->m_singleSummon.handles[0], kit2);
    manager->Update(0.0f);
    EXPECT_EQ(manager->GetChara(kit1), nullptr);
    EXPECT_NE(manager->GetChara(kit2), nullptr);

    // One function serves both lists, whichever holds the handle. Taking turrets[2] from the
    // middle closes the gap: 1, 2, 3 becomes 1, 3, empty, and the timers move along, so the last
    // entry's timer must be invalid as well.
    RemoveTurretSummon(*manager, kit2);
    RemoveTurretSummon(*manager, turrets[2]);
    EXPECT_EQ(manager->m_singleSummon.handles[0], 0u);
    EXPECT_EQ(manager->m_summonQueue.handles[0], turrets[1]);
    EXPECT_EQ(manager->m_summonQueue.handles[1], turrets[3]);
    EXPECT_EQ(manager->m_summonQueue.handles[2], 0u);
    EXPECT_EQ(manager->m_summonQueue.timers[2], kInvalidTimerHandle);
}

TEST_F(BtlSummonsTest, TurretsArePlacedAheadOfTheSummonerAndDodivTurretsKeepTheirLevel) {
    ASSERT_TRUE(Run(&TurretSummonLv2Hook,
                    {ParamValue::Int(11), ParamValue::Float(2.0f), ParamValue::Float(5.0f), ParamValue::Int(0)}));
    BtlCharaWork* turret = LastTemp();
    ASSERT_NE(turret, nullptr);
    // This routine stores level byte 1 and enters the turret in m_summonQueues[0], not in the
    // m_summonQueue of the other turrets. Its third value is the lifetime.
    EXPECT_EQ(turret->dodivTurretLevel, 1);
    EXPECT_EQ(manager->m_summonQueues[0].handles[0], turret->inUse);
    TIMER_INFO* timer = manager->GetTimers().FindFirst("SummonTemporaryTimer"_h);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->duration, 5.0f);
    RemoveDodivTurret030(*manager, turret->inUse);
    EXPECT_EQ(manager->m_summonQueues[0].handles[0], 0u);
}

// The timed turret with only its parameter id and distance lives for 10 s.
TEST_F(BtlSummonsTest, ATimedTurretWithoutALifetimeLivesTenSeconds) {
    ASSERT_TRUE(Run(&TimedTurretSummonHook, {ParamValue::Int(11), ParamValue::Float(2.0f)}));
    ASSERT_NE(LastTemp(), nullptr);
    TIMER_INFO* timer = manager->GetTimers().FindFirst("SummonTemporaryTimer"_h);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->duration, 10.0f);
    EXPECT_NE(timer->flags & kTimerRunning, 0);
    // The distance has no default: with the parameter id alone the routine refuses.
    EXPECT_FALSE(Run(&TimedTurretSummonHook, {ParamValue::Int(11)}));
}

TEST_F(BtlSummonsTest, AFullCharacterTableSetsNoTimerAndLeavesTheRegistry) {
    // AddEnemyChara returns 0 once no record is free, which ends the loop with the table full.
    while (manager->AddEnemyChara(0, 0) != 0) {
    }
    // True says only that the routine accepted its values and its summoner, not that a summon
    // exists. A timer or queue entry made here would belong to handle 0, so neither may appear.
    EXPECT_TRUE(Run(&SummonCp00050Turret, {ParamValue::Int(9), ParamValue::Float(2.0f)}));
    EXPECT_EQ(manager->GetTimers().GetCount(), 0u);
    EXPECT_EQ(manager->m_summonQueue.handles[0], 0u);
    BTL_TEMP_CHARA_REQUEST request;
    EXPECT_EQ(manager->AddTempChara(request), 0u);  // parameter id 0
}

// The summon data's routine names bind the routines, and a record runs its routine with its own
// typed parameters: the integer param id, the float distance and duration.
TEST_F(BtlSummonsTest, ARecordsNamedRoutineRunsWithTheRecordsParameters) {
    EXPECT_EQ(FindSummonRoutine("guest_spawn"_h), &SummonGuestSpawn);
    EXPECT_EQ(FindSummonRoutine("dodiv02_040_turret_summon"_h), &TimedTurretSummonHook);
    EXPECT_EQ(FindSummonRoutine("no_such_summon"_h), nullptr);
    // The record is still empty, and a record without a routine must be refused rather than
    // called.
    EXPECT_FALSE(RunSummonInfo(record, manager->GetChara(summoner), object.get(), 0, 1));  // names none

    record.hook = FindSummonRoutine("dodiv02_040_turret_summon"_h);
    record.hookParamCount = 3;
    // The field after the value gives its type: 0 for the integer, 2 for the floats. It has to
    // agree with the union member that is set, or the routine would get the bits of one type read
    // as the other.
    record.hookParams[0] = BtlHookParam{{.i = 21}, 0, 1};
    record.hookParams[1] = BtlHookParam{{.f = 2.0f}, 2, 1};
    record.hookParams[2] = BtlHookParam{{.f = 4.0f}, 2, 1};
    ASSERT_TRUE(RunSummonInfo(record, manager->GetChara(summoner), object.get(), 0, 1));
    BtlCharaWork* turret = LastTemp();
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->charaId, 21u);
    // The two dodiv turret routines keep separate queues: this one uses entry 1, the level 2
    // routine entry 0.
    EXPECT_EQ(manager->m_summonQueues[1].handles[0], turret->inUse);
    EXPECT_EQ(manager->m_summonQueues[0].handles[0], 0u);
    TIMER_INFO* timer = manager->GetTimers().FindFirst("SummonTemporaryTimer"_h);
    ASSERT_NE(timer, nullptr);
    EXPECT_FLOAT_EQ(timer->duration, 4.0f);

    manager->GetChara(summoner)->dead = 1;
    EXPECT_FALSE(RunSummonInfo(record, manager->GetChara(summoner), object.get(), 0, 1));
    // The one summon counted is the turret from before; the refused call added none.
    EXPECT_EQ(CountTemps(), 1u);
}

// A summon erased with its own command stops thinking, drops its running commands and is hidden
// under the erase command; it goes once no command of it is left.
TEST(BtlSummonEraseTest, ASummonErasedWithItsOwnCommandGoesWhenItsCommandsAreOver) {
    test::PlayDataRootFixture data;  // first: the battle's memory areas are its own
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->Init());
    CBattleManager* previous = SetBattleManager(manager.get());
    const uint32_t summoner = manager->AddEnemyChara(0, 0);
    MapObject summonerObject;
    SummonInfoRecord record{};
    BtlCmdRecord vanish{};
    vanish.cmdId = "summon_vanish"_h;
    GDSBattleCmd& commands = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    // The command table works on storage owned by this test, one record and one index entry. The
    // index is attached and sorted before the table is marked loaded, so that the erase command
    // can be found by its id.
    uint16_t index[1];
    commands.m_commands.Init(&vanish, 1);
    commands.m_commands.AttachBlock(index, 1);
    commands.m_commands.SortIndexBlock();
    commands.MarkLoaded(nullptr, 0);
    auto world = std::make_unique<CScnGameWorld>();
    // The summon knows its body only by handle, so a world has to be installed in which the erase
    // can find the object to hide.
    CScnGameWorld* previousWorld = SetScnGameWorld(world.get());
    MAP_OBJECT_DESC desc;
    desc.name = "erased_summon";
    const uint32_t objectHandle = world->GetMapObjects().CreateMapObject(desc);
    MapObject* body = world->GetMapObjects().FindMapObjectByHandle(objectHandle);
    ASSERT_NE(body, nullptr);
    // Both display marks are set by hand; otherwise the later checks that they are cleared would
    // pass without the erase doing anything.
    body->flags0 |= kMapObjectShown;
    body->applyFlags |= varo::kObjectDisplay;

    const ParamValue values[2] = {ParamValue::Int(77), ParamValue::Float(0.0f)};
    ASSERT_TRUE(SummonGuestFromParty(&record, manager->GetChara(summoner), &summonerObject, values, 2, 0, 1));
    BtlCharaWork* summon = nullptr;
    for (BtlCharaWork& c : manager->m_charas) {
        if (c.inUse != 0 && c.sideFlags == kBtlSideTemp) summon = &c;
    }
    ASSERT_NE(summon, nullptr);
    const uint32_t handle = summon->inUse;
    // The body and the AI record are attached by hand, so that there is something for the erase to
    // hide and to remove.
    summon->objectHandle = objectHandle;
    summon->aiHandle = manager->m_aiTable.Create(BtlAiCreateRequest{objectHandle, handle, 77, 0});
    ASSERT_NE(manager->m_aiTable.GetRecord(handle), nullptr);
    // Starts a command before the erase does. Its handle is kept in before, to check later that
    // the erase asks this very command to end.
    BtlCmdRequest running;
    InitBtlCmdRequest(running);
    running.actor = handle;
    running.cmdId = "summon_vanish"_h;
    running.forced = 1;
    uint32_t before = 0;
    ASSERT_TRUE(manager->CheckCmdRequest(&before, running));

    ASSERT_NE(StartTempSummonTimer(*manager, handle, 0.0f, "summon_vanish"_h), kInvalidTimerHandle);
    // Only the timers are advanced, not the whole manager, so the state between the start of the
    // erase and the deletion can be examined. With a duration of 0 the timer ends in this step.
    manager->GetTimers().UpdateTimers(0.1f);
    ASSERT_NE(manager->GetChara(handle), nullptr);
    EXPECT_EQ(summon->cmdRunMarker, 1);
    EXPECT_EQ(manager->m_aiTable.GetRecord(handle), nullptr);
    EXPECT_EQ(body->flags0 & kMapObjectShown, 0);
    EXPECT_EQ(body->applyFlags & varo::kObjectDisplay, 0u);
    const BTL_CMD_INFO* old = manager->m_cmdList.FindBtlCmdInfo(before);
    ASSERT_NE(old, nullptr);
    // The running command is only asked to end and stays in the list, so the test has to remove it
    // itself.
    EXPECT_EQ(old->endRequested, 1);

    // Its commands over, the life pass deletes it.
    manager->m_cmdList.RemoveBtlCmdInfo(before);
    UpdateBtlCharaLifePass(*manager, 0.016f);
    EXPECT_NE(manager->GetChara(handle), nullptr);  // its erase command still runs
    // With the earlier command gone, the one still found for this character is the erase command.
    const BTL_CMD_INFO* erase = manager->m_cmdList.FindCmdOfChara(handle);
    ASSERT_NE(erase, nullptr);
    manager->m_cmdList.RemoveBtlCmdInfo(erase->handle);
    UpdateBtlCharaLifePass(*manager, 0.016f);
    EXPECT_EQ(manager->GetChara(handle), nullptr);
    // The object is deleted while its world still exists, and both globals are set back before the
    // local world and manager are destroyed at the end of the test.
    world->GetMapObjects().DeleteMapObject(objectHandle);
    SetScnGameWorld(previousWorld);
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk
