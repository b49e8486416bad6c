// A field for the hand-over states' tests: the game data and a world (WorldFixture), the scene
// manager, a menu controller, the fade slots, the property values and the world's trigger
// runners; a field state machine driven as the field scene drives it (the state's step, then at
// most one change: a popped request or the finished state's successor), the scenes over it stepped
// in their phases, and the triggers fired read back from the general runner's ring. The move-point
// list exists and steps each frame, as the field's own step does.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/pipeline/screen_fade.h"
#include "game/chara/movement/move_points.h"
#include "game/data/events/trigger_config.h"
#include "game/event/event_controller.h"
#include "game/event/event_player.h"
#include "game/field/hold_flags.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/save/party/party_status.h"
#include "game/save/play_controller.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "tests/game/field/world_fixture.h"
#include "tests/support/general_window_stage.h"
#include "tests/support/peek/game/world/trigger_scripts_peek.h"

namespace vesk::test {

class HandOverTest : public WorldFixture {
protected:
    using Fired = std::tuple<uint8_t, uint32_t, uint32_t>;  // kind, id, argument

    void SetUp() override {
        varo::RunStartupRegistration();
        WorldFixture::SetUp();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
        ASSERT_TRUE(menus.Init(36, 36, 16, 16));
        SetMenuController(&menus);
        generalWindows.Start();
        varo::InitFadeSlots(&fades);
        varo::SetFadeSlotSet(&fades);
        ASSERT_TRUE(PropertyValues::Create(16));
        ASSERT_TRUE(world->GetGeneralTriggerRunner().Init(8));
        InitInfoQueues(*world);
        ASSERT_TRUE(CreateMovePointList());
        ResetShared();
    }
    void TearDown() override {
        machine.Reset();
        ReleaseMovePointList();
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
        generalWindows.Stop();
        SetMenuController(nullptr);
        menus.Shutdown();
        varo::SetFadeSlotSet(nullptr);
        PropertyValues::Release();
        world->GetGeneralTriggerRunner().Reset();
        ClearAllInfoQueues(*world);
        for (auto& rows : m_rows) rows.clear();
        GetGameDataRoot()->GetTable<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig)->m_rows.Clear();
        ResetShared();
        WorldFixture::TearDown();
    }
    static void ResetShared() {
        GetScnStateTrg().ResetSceneRequests();
        GetEventController().End();
        GetPlayerControl() = PlayerControl{};
        SetGlobalHoldFlags(0);
        ResetPlayController();
    }
    // Common trigger rows: every listed kind takes any id and argument into the ring.
    void FireOn(std::initializer_list<uint8_t> kinds) {
        std::vector<TriggerRow>& rows = m_rows.emplace_back();
        for (uint8_t kind : kinds) rows.push_back({kind, 0, 1, 0, 0, 0, nullptr});
        GDSTriggerConfig* table = GetGameDataRoot()->GetTable<GDSTriggerConfig>(GameDataSlot::CommonTriggerConfig);
        table->m_rows.Init(rows.data(), static_cast<uint32_t>(rows.size()));
        table->MarkLoaded(nullptr, 0);
    }
    // The triggers queued since the last call, oldest first (the ring emptied).
    std::vector<Fired> TakeFired() {
        CTriggerScriptRunner& runner = world->GetGeneralTriggerRunner();
        std::vector<Fired> out;
        for (uint32_t i = 0; i < vesk::TriggerScriptRunnerPeek::GetRingCount(runner); ++i) {
            const TRIGGER_SCRIPT_ENTRY& e = runner.GetRingEntry(i);
            out.emplace_back(static_cast<uint8_t>(e.kind), e.id, e.argument);
        }
        runner.ClearQueues();
        return out;
    }
    // The field changed to `state` from free movement, as a popped request changes it (free
    // movement's own entry and end are left out: these tests look at the state alone).
    void Enter(uint8_t state) {
        auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, kFrame);
        machine.SetPreviousNumber(kFieldStateMoveMain);
        machine.SetCurrentNumber(state);
        machine.StartCurrent(context);
        manager->ProcessSceneRequests();
    }
    // One frame: the menus, the scene requests, the scenes and the loading event, the field state's
    // step and change, the later scene phases.
    void Frame(float dt = kFrame) {
        menus.UpdatePhase(0x3, dt);
        manager->ProcessSceneRequests();
        UpdateMovePoints(dt);  // the field's move-point step
        manager->StepScenesForPhase(0x2, dt);
        // The running event is stepped as the main scene steps it until it is loaded and held; a
        // part without event data would end on its first playing frame, and these tests end the
        // event themselves.
        if (GetEventPlayer()->GetState() == kEventPlayerLoading) GetEventController().Update(dt, 60.0f);
        if (machine.GetCurrentNumber() != kFieldStateMoveMain && machine.GetState() != nullptr) {
            auto context = CRpgStateMachine::MakeStepContext(nullptr, nullptr, dt);
            world->GetStateRequests()[0] = FieldStateRequest{};
            const bool finished = machine.UpdateCurrent(context);
            const uint8_t popped = world->GetStateRequests()[0].state != 0 ? PopFieldStateRequest(*world) : 0;
            if (popped != 0) context.nextState = popped;
            if (finished || popped != 0) machine.Change(context);
        }
        manager->StepScenesForPhase(0x4, dt);
        manager->StepScenesForPhase(0x8, dt);
        varo::UpdateFadeSlots(&fades, dt);
    }
    // Frames until the field is back in free movement (at most `limit`); the frames taken.
    int RunUntilResumed(int limit = 2000) {
        int n = 0;
        while (machine.GetCurrentNumber() != kFieldStateMoveMain && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    uint8_t State() const { return machine.GetCurrentNumber(); }

    // A live field object at `position`; its handle.
    uint32_t AddObject(const char* name, const varo::TVector3& position) {
        MAP_OBJECT_DESC info;
        info.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(handle)->position = position;
        return handle;
    }
    MapObject& Object(uint32_t handle) { return *world->GetMapObjects().FindMapObjectByHandle(handle); }
    // Party member i, present, in the party order at i with a field object at x = i; its object.
    uint32_t AddMember(uint32_t i, bool leader, PARTY_CHARA_TYPE type = kPartyCharaRegular) {
        CGDDPartyStatus& party = GetGameDataContainer()->partyStatus;
        const CharaHandle handle = CharaHandle::Make(i, 0);
        PARTY_CHARA_INFO_P& member = party.m_InfoPermanent.partyList.m_buffer[i];
        member = PARTY_CHARA_INFO_P{};
        member.charaHdl = handle;
        member.partyType = type;
        member.isMain = true;
        member.isLeader = leader;
        party.m_Collection.handles[i] = handle;
        PartyMemberWork& work = party.work.members[i];
        work = PartyMemberWork{};
        work.handle = handle;
        work.words[kMemberObjectHandle] = AddObject("member", varo::TVector3(static_cast<float>(i), 0.0f, 0.0f));
        return work.words[kMemberObjectHandle];
    }
    // The world shows map `id` of map kind `kind`.
    void SetWorldMap(uint32_t id, uint8_t kind) {
        MAP_DATA_INFO map{};
        map.mapId = id;
        map.kind = kind;
        InstallMaps({map});
        MapTables& tables = world->GetMapTables();
        tables.activeMap = 1;
        tables.entries[1].dataId = id;
    }

    static constexpr float kFrame = 1.0f / 30.0f;
    CSceneManager* manager = nullptr;
    CMenuController menus;
    GeneralWindowStage generalWindows{14, 36};  // the window screens a shown message opens
    varo::FADE_SLOT_SET fades{};
    CRpgStateMachine machine;
    std::vector<std::vector<TriggerRow>> m_rows;
};

}  // namespace vesk::test
