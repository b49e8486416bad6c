// The field's states over the program's frames, on a field resting in free movement: the hand-overs
// from and to the field, a new game, event requests and the event state, hiding the field and the
// game over.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <cstdio>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/preload_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/simple_animation.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/physics/navi_mesh.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_effect.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/frame_clock.h"
#include "game/app/main_component.h"
#include "game/army/army_battle_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/enemies/drop_items.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/field_cameras.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/movement/move_points.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/events/event_condition.h"
#include "game/data/events/trigger_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/event/event_controller.h"
#include "game/event/world_events.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/hold_flags.h"
#include "game/field/hud/world_hud.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/party/field_party_dress.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/ship_boarding.h"
#include "game/field/target_objects.h"
#include "game/field/world_camera.h"
#include "game/light/light_globals.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/map/map_wind_manager.h"
#include "game/map/world_services.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/notice_manager.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/model/model_controller.h"
#include "game/object/property_values.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/items/inventory_status.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/npc_state_lists.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/save/play_data.h"
#include "game/save/play_state.h"
#include "game/save/system_save_data.h"
#include "game/scene/field/field_hand_over_states.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/hand_over_common.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_airship.h"
#include "game/scene/scenes/scene_battle.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_ship_switching.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/game_system_registry.h"
#include "game/world/game_world.h"
#include "game/world/info_queue.h"
#include "game/world/map/check_areas.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_queries.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/objects/rpg_target_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "platform/input/input_devices.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/main/event_play_on.h"
#include "tests/main/field/field_frames.h"
#include "tests/support/condition_assembler.h"
#include "tests/support/peek/game/field/npc/npc_controller_peek.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/navi_mesh_writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::FieldFrames;

// Each hand-over from the booted field to a scene over it, and back: the field stands in free
// movement, a request takes it to the hand-over state, the scene runs on the sample data until it
// has removed itself (the test acts only where a player or a later subsystem would: closing a
// menu, ending an event, ending the army's mission), and the field resumes free movement. While
// the party rides the airship the resume goes to airship flight instead, which the world's request
// for a landing at once ends into free movement.
TEST_F(FieldFrames, EachHandOverFromTheFieldResumesTheStateItLeft) {
    // A field of its own start (a new game): nothing the resting field went through (an encounter,
    // a battle manager swapped in and back) decides how its battle ends.
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnStateTrg& trigger = vesk::GetScnStateTrg();
    // Frames while `waiting` holds (at most `limit`); false when it still holds.
    auto runWhile = [&](auto waiting, int limit) {
        for (int i = 0; i < limit && waiting(); ++i) {
            if (!RunFrame(kFirstFrameTime)) return false;
        }
        return !waiting();
    };
    auto resumed = [&] { return machine.GetCurrentNumber() == vesk::kFieldStateMoveMain; };
    // What the field hands over and must find again: the player's hold on control, the hold bits
    // of captions and the world menu, the field scene shown and stepped, the menus and the NPCs
    // as the field had them, the drop items and the controlled member shown, no kingdom camera.
    struct FieldAsLeft {
        uint8_t lock = 0;
        uint32_t holds = 0;
        uint8_t fieldActive = 0;
        uint8_t npcsHidden = 0;
        uint8_t kingdomView = 0;
        uint8_t dropsHidden = 0;
        float playerAlpha = 1.0f;
        uint8_t playerHidden = 0;
        uint8_t menuSuspended[3] = {};
        uint8_t menuVisible[3] = {};
        bool kingdomCamera = false;
        bool operator==(const FieldAsLeft&) const = default;
    };
    auto fieldAsLeft = [&] {
        FieldAsLeft f;
        f.lock = vesk::GetPlayerControl().lock;
        f.holds = vesk::GetGlobalHoldFlags() & (vesk::kHoldEventCaption | vesk::kHoldWorldMenu);
        f.fieldActive = field->m_active;
        if (const vesk::CCharaNpcController* npcs = vesk::GetNpcController()) {
            f.npcsHidden = npcs->hiddenMark;
            f.kingdomView = vesk::CharaNpcControllerPeek::IsFocusOverrideOn(*npcs) ? 1 : 0;
        }
        if (const vesk::CDropItemManager* drops = vesk::GetDropItemManager()) f.dropsHidden = drops->IsHidden() ? 1 : 0;
        if (const vesk::MapObject* player = vesk::FindControlledMember(*world)) {
            f.playerAlpha = player->fade.targetAlpha;
            f.playerHidden = player->modelHidden;
        }
        const uint32_t menus[3] = {"rpg_info_window"_h, "player_status_menu"_h, "announce_log"_h};
        for (int i = 0; i < 3; ++i) {
            if (const varo::CMenuObject* menu = varo::GetMenuObject(menus[i])) {
                f.menuSuspended[i] = menu->m_suspended;
                f.menuVisible[i] = menu->m_visible;
            }
        }
        f.kingdomCamera = varo::FindCameraComponent("CCameraCtrlKingdom"_h) != nullptr;
        return f;
    };
    struct HandOver {
        const char* name;
        uint8_t state;
        void (*prepare)(vesk::CScnStateTrg&);
        // What the player or a later subsystem does once the scene runs.
        void (*act)();
        uint32_t scene;
    };
    const HandOver handOvers[] = {
        {"event", vesk::kFieldStateEvent, [](vesk::CScnStateTrg& t) { t.RequestEvent("ev_sample"_h); },
         [] { vesk::GetEventController().End(); }, "SceneEvent"_h},
        {"menu", vesk::kFieldStateMenu,
         [](vesk::CScnStateTrg& t) {
             vesk::MENU_SCENE_REQUEST request;
             request.words[0] = "item_menu"_h;
             t.RequestMenuScene(request);
         },
         [] { vesk::CloseMenuScreen("item_menu"_h); }, "SceneMenu"_h},
        {"kingdom", vesk::kFieldStateKingdom, [](vesk::CScnStateTrg&) {},
         [] {
             vesk::SetMenuLayerOpen("kingdom_menu"_h, "kingdom_menu_text"_h, 0, true);
             for (int i = 0; i < 5; ++i) RunFrame(kFirstFrameTime);
             // Once its screen is up the kingdom mode looks through its own camera until it ends.
             EXPECT_NE(varo::FindCameraComponent("CCameraCtrlKingdom"_h), nullptr);
             // The scene lifts the screen's script lock in every frame no script runs.
             if (auto* screen = dynamic_cast<vesk::CMenuKingdom*>(GetMenuObject(vesk::CMenuKingdom::kName))) {
                 screen->SetScriptLock(true);
                 RunFrame(kFirstFrameTime);
                 EXPECT_FALSE(vesk::MenuKingdomPeek::IsScriptLocked(*screen));
             } else {
                 ADD_FAILURE() << "no kingdom screen";
             }
             vesk::CloseMenuScreen("kingdom_menu"_h);
         },
         "SceneKingdom"_h},
        {"battle", vesk::kFieldStateBattle, [](vesk::CScnStateTrg&) {}, [] {}, "SceneBattle"_h},
        {"army battle", vesk::kFieldStateArmyBattle, [](vesk::CScnStateTrg&) {},
         [] {
             if (vesk::CArmyBattleData* data = vesk::GetArmyBattleManager().m_pData) data->currentState = 0;
         },
         "SceneArmyBattle"_h},
        {"ship switching", vesk::kFieldStateShipSwitching, [](vesk::CScnStateTrg&) {}, [] {},
         "CSceneShipSwitching"_h},
        {"airship", vesk::kFieldStateAirShip, [](vesk::CScnStateTrg&) {},
         [] { vesk::GetScnGameWorld()->SetAirshipRequest(2); }, "CSceneAirShip"_h},
    };
    for (const HandOver& h : handOvers) {
        ChangeFieldState(*field, vesk::kFieldStateMoveMain);
        Frames(2);
        const FieldAsLeft before = fieldAsLeft();
        h.prepare(trigger);
        ChangeFieldState(*field, h.state);
        ASSERT_TRUE(runWhile([&] { return vesk::FindScene(h.scene) == nullptr; }, 10)) << h.name;
        EXPECT_EQ(machine.GetCurrentNumber(), h.state) << h.name;
        Frames(10);
        h.act();
        EXPECT_TRUE(runWhile([&] { return !resumed(); }, 600)) << h.name;
        Frames(2);
        EXPECT_EQ(vesk::FindScene(h.scene), nullptr) << h.name;
        EXPECT_EQ(vesk::FindScene("SceneRpg"_h), field) << h.name;
        EXPECT_TRUE(resumed()) << h.name;
        FieldAsLeft after = fieldAsLeft();
        if (h.state == vesk::kFieldStateShipSwitching) {
            // Boarding fades the party out with their jumps (the ship carries them unseen); the
            // member is shown again for the hand-overs that follow.
            EXPECT_FLOAT_EQ(after.playerAlpha, 0.0f);
            after.playerAlpha = before.playerAlpha;
            if (vesk::MapObject* player = vesk::FindControlledMember(*world)) vesk::FadeMapObject(*player, 1.0f, 0.0f);
        }
        EXPECT_TRUE(after == before) << h.name;
        trigger.ResetSceneRequests();
    }
    // A menu closed while the party rides the airship resumes airship flight.
    world->SetAirshipRiding(true);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    vesk::MENU_SCENE_REQUEST request;
    request.words[0] = "item_menu"_h;
    ASSERT_TRUE(trigger.RequestMenuScene(request));
    ChangeFieldState(*field, vesk::kFieldStateMenu);
    Frames(10);
    vesk::CloseMenuScreen("item_menu"_h);
    EXPECT_TRUE(runWhile([&] { return machine.GetCurrentNumber() == vesk::kFieldStateMenu; }, 60));
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateAirShip);
    Frames(5);
    world->SetAirshipRequest(2);
    EXPECT_TRUE(runWhile([&] { return !resumed(); }, 60));
    EXPECT_FALSE(world->IsAirshipRiding());
    Frames(2);
    EXPECT_EQ(vesk::FindScene("CSceneAirShip"_h), nullptr);

    // The ship switch boarded the ship: the party leaves it again as a second switch would.
    vesk::SetShipRiding(*world, false);
    vesk::FinishShipSwitch(*world, false);
    trigger.ResetSceneRequests();
    SettleField(*field);
}

// The event hand-over of the booted field sets the party up again when the event ends: a new
// leader gets its field object ("party_%08x") and leads from slot 0; once it leaves the line-up
// the next set-up takes the object away.
TEST_F(FieldFrames, TheEventHandOverSetsThePartyUpForTheField) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    const bool storyHero = !IsTestHeroJoinedHere();
    party.FindPartyMember(hero)->isLeader = true;
    world->SetPartyRebuilt(false);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(10);
    vesk::GetEventController().End();
    // The event state waits for the party's objects, which the field's build step builds.
    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    EXPECT_TRUE(vesk::ScnGameWorldPeek::IsPartyRebuilt(*world));
    const vesk::PartyMemberWork* work = party.FindMemberWork(hero);
    ASSERT_NE(work, nullptr);
    const vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(body, nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "party_%08x", hero.value);
    EXPECT_STREQ(body->name, name);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, body->handle);
    EXPECT_EQ(world->GetPlayerHandle(), body->handle);
    // The hero's model (its character's model record: the sample figure's object file) is built
    // and stands where the record does.
    EXPECT_EQ(body->loadState, vesk::kMapObjectLoadReady);
    const CObject* model = vesk::GetModelObject(body->model);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->HasFlag(kObjectResSetUp));
    EXPECT_EQ(model->GetLocalPos().x, body->position.x);
    EXPECT_EQ(model->GetLocalPos().z, body->position.z);
    EXPECT_EQ(model->GetLocalRot().y, body->GetYaw());

    // The hero leaves: the next set-up removes its object and its entry.
    const uint32_t handle = body->handle;
    party.RemovePartyMember(hero);
    party.m_Collection.Remove(hero, -1);
    vesk::SetupFieldParty(*world, false);
    EXPECT_EQ(world->GetMapObjects().FindMapObjectByHandle(handle), nullptr);
    EXPECT_EQ(party.FindMemberWork(hero), nullptr);
    if (storyHero) {  // the story's hero comes back, as the field had it
        party.AddPartyMember(hero, vesk::kPartyCharaRegular);
        party.m_Collection.Add(hero);
        party.FindPartyMember(hero)->isLeader = true;
    }
    ForgetTestHero();
    vesk::GetScnStateTrg().ResetSceneRequests();
    // The field is left in its first state; the tear-down runs it back into free movement.
    ChangeFieldState(*field, vesk::kFieldStateInit);
}

// The battle hand-over of the booted field: the battle's intro switches the party's members to
// battle mode (the leader's face turns serious) and, while the play data asks for it, starts the
// front members' weapons at their start charge; then the battle runs its main state.
TEST_F(FieldFrames, TheBattleIntroPutsThePartyInBattleModeAndStartsTheWeaponCharges) {
    // A field of its own start: a case before may leave the party half changed.
    LeaveField();
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const vesk::PartyMemberWork* work = data->partyStatus.FindMemberWork(leader);
    ASSERT_NE(work, nullptr);
    const uint32_t body = work->words[vesk::kMemberObjectHandle];
    ASSERT_NE(world->GetMapObjects().FindMapObjectByHandle(body), nullptr);
    // The leader holds the sample sword, its charge spent.
    const vesk::ItemHandle sword = data->inventoryStatus.AddItem(3001, 1, nullptr);
    ASSERT_TRUE(sword);
    ASSERT_TRUE(data->charaStatus.EquipCharaWeaponSet(leader, sword, 0, 0));
    vesk::ITEM_STATUS& charge = data->inventoryStatus.GetEquipmentRecordOfHandle(sword)->status;
    charge.powerRate[0] = 100;
    charge.powerRate[4] = 40;
    charge.powerVal = 0.0f;
    data->playRun.weaponGaugeReset = 1;
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(body)->facial.expression, "SERIOUS"_h);

    ChangeFieldState(*field, vesk::kFieldStateBattle);
    auto battleState = [] {
        const auto* battle = static_cast<const vesk::CSceneBattle*>(vesk::FindScene("SceneBattle"_h));
        return battle != nullptr ? battle->m_machine.GetCurrentNumber() : 0;
    };
    for (int i = 0; i < 600 && battleState() != vesk::kBattleMain; ++i) Frames(1);
    EXPECT_EQ(battleState(), vesk::kBattleMain);
    const vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(body);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->facial.expression, "SERIOUS"_h);
    EXPECT_FLOAT_EQ(charge.powerVal, 40.0f);

    for (int i = 0; i < 600 && machine.GetCurrentNumber() != vesk::kFieldStateMoveMain; ++i) Frames(1);
    EXPECT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateMoveMain);
    data->playRun.weaponGaugeReset = 0;
    data->charaStatus.UnequipCharaColumn(leader, 0, 0);
    data->inventoryStatus.RemoveItem(sword, 1);
    vesk::SetPartyBattleMode(*world, false, true, 0, 0);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A new game in the booted field: the start goes through the phase update into free movement
// and on, by the first phase's map jump, onto the sample map; the line-up the phase asks for
// gives the hero who joined the lead and a field object.
TEST_F(FieldFrames, ANewGameRunsThePhaseUpdateAndTheJoinedHeroLeads) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    data->playRun = vesk::PlayRunState{};
    vesk::GetScnStateTrg().ResetSceneRequests();
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    ChangeFieldState(*field, vesk::kFieldStateInit);
    // The first phase's commands join the hero (already in the party: no second one) and ask
    // for the jump to the sample map, which free movement takes on.
    const std::vector<uint8_t> expected{vesk::kFieldStateInit,       vesk::kFieldStatePhaseUpdate,
                                        vesk::kFieldStateMoveMain,   vesk::kFieldStatePreMapJump,
                                        vesk::kFieldStateMapJump,    vesk::kFieldStateMapInit,
                                        vesk::kFieldStateMoveMain};
    EXPECT_EQ(RunFieldStates(*field), expected);
    EXPECT_EQ(data->phaseStatus.GetCurrentPhaseNumber(), 10000u);
    EXPECT_EQ(data->playRun.newGame, 1);
    const vesk::PARTY_CHARA_INFO_P* member = data->partyStatus.FindPartyMember(hero);
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->isLeader);
    const vesk::PartyMemberWork* work = data->partyStatus.FindMemberWork(hero);
    ASSERT_NE(work, nullptr);
    const vesk::MapObject* body = world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(world->GetFieldPartySlot(0).objectHandle, body->handle);
    LeaveTestHero(hero);
}

// The field's frame picks the earliest queued request of the world's event request queue and
// starts it once; a later request waits while the current one still names its slot.
TEST_F(FieldFrames, TheFieldFramePicksAndStartsTheEarliestEventRequest) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::EventRequestQueue& queue = world->GetEventRequests();
    queue.Clear();
    // Kind 2 starts nothing, so the frames go on undisturbed.
    const uint32_t first = vesk::QueueTalkRequest(0x5101, 2, 0);
    const uint32_t second = vesk::QueueTalkRequest(0x5102, 2, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    Frames(1);
    EXPECT_EQ(queue.current, first);
    ASSERT_NE(queue.Find(first), nullptr);
    EXPECT_EQ(queue.Find(first)->state, vesk::kEventRequestStarted);
    ASSERT_NE(queue.Find(second), nullptr);
    EXPECT_EQ(queue.Find(second)->state, vesk::kEventRequestQueued);
    Frames(1);
    EXPECT_EQ(queue.current, first);  // still its slot's: the second waits
    queue.RemoveCurrent();
    Frames(1);
    EXPECT_EQ(queue.current, second);
    EXPECT_EQ(queue.Find(second)->state, vesk::kEventRequestStarted);
    queue.Clear();
    Frames(1);
}

// The game over over the program's field: once the darkened picture is captured the caption
// opens, the field goes behind it (hidden, its effects of tag 1 stopped where they stand) and the
// title choice replaces the scenes.
TEST_F(FieldFrames, TheGameOverHidesTheFieldWithItsEffectsAndItsTitleChoiceEndsIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    CObject* scene = GetCurrentObject();
    ASSERT_NE(scene, nullptr);
    CObject* effect = CreateObjectInArea<CObject>(23, "game_over_probe", nullptr, 0);
    ASSERT_NE(effect, nullptr);
    effect->SetTag(1);
    CObject* other = CreateObjectInArea<CObject>(23, "game_over_keeper", nullptr, 0);
    ASSERT_NE(other, nullptr);
    other->SetTag(8);
    ASSERT_EQ(scene->FindChild(CalcNameHash("game_over_probe")), effect);
    vesk::GetScnStateTrg().RequestGameOver(0);
    ChangeFieldState(*field, vesk::kFieldStateGameOver);
    auto step = [&] {
        const auto* state = dynamic_cast<const vesk::GameOverState*>(field->GetMachine().GetState());
        return state != nullptr ? state->GetSequence().GetStep() : uint8_t{255};
    };
    for (int i = 0; i < 900 && step() != 3; ++i) Frames(1);
    ASSERT_EQ(step(), 3);
    Frames(1);
    EXPECT_EQ(scene->FindChild(CalcNameHash("game_over_probe")), effect);
    EXPECT_FALSE(effect->HasFlag(kObjectEnabled));
    EXPECT_EQ(scene->FindChild(CalcNameHash("game_over_keeper")), other);
    EXPECT_TRUE(other->HasFlag(kObjectEnabled));
    EXPECT_TRUE(vesk::IsMenuLayerShown("gameover_menu"_h, "gameover_menu_cap"_h));
    effect->RequestDelete();
    other->RequestDelete();
    ASSERT_TRUE(vesk::PropertyValues::Put("GameOverExecuteType"_h, 0, ParamValue::Int(vesk::kGameOverTitle)));
    Frames(2);
    vesk::SetMenuLayerOpen("gameover_menu"_h, "gameover_menu_cap"_h, 0, false);
    for (int i = 0; i < 900 && vesk::FindScene("SceneTitle"_h) == nullptr; ++i) Frames(1);
    EXPECT_NE(vesk::FindScene("SceneTitle"_h), nullptr);
    LeaveField();
}

// An event played over a black screen in the program's frames: the battle command effects still
// running end once the event scene is ready, and when the event hands back to free movement the
// pipeline's two restart bytes are set, so the field's picture starts afresh.
TEST_F(FieldFrames, AnEventOverABlackScreenEndsCommandEffectsAndRestartsThePicture) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    CRenderPipeline* pipeline = vesk::FindMainComponent()->m_pPipeline;
    ASSERT_NE(pipeline, nullptr);
    const uint32_t effects[3] = {0, 0, 0};
    const uint32_t handle = vesk::StartCmdEffectInstanceKind3(vesk::CMD_EFF_INSTANCE_START{}, effects, 0);
    ASSERT_NE(handle, 0u);
    vesk::SetScreenFadeAtOnce(true);

    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    // The screen is held black over every frame (the field's own fades would clear it).
    auto blackFrame = [&] {
        vesk::SetScreenFadeAtOnce(true);
        Frames(1);
    };
    ASSERT_TRUE(vesk::test::KeepEventPlaying([&](int n) {
        for (int i = 0; i < n; ++i) blackFrame();
    }));
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) blackFrame();
    for (int i = 0; i < 10; ++i) blackFrame();
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(vesk::FindCmdEffectInstance(handle), nullptr);
    pipeline->m_restart[0] = pipeline->m_restart[1] = 0;
    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) blackFrame();
    EXPECT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    EXPECT_EQ(pipeline->m_restart[0], 1);
    EXPECT_EQ(pipeline->m_restart[1], 1);

    pipeline->m_restart[0] = pipeline->m_restart[1] = 0;
    vesk::SetScreenFadeAtOnce(false);
    vesk::GetScnStateTrg().ResetSceneRequests();
    RunFieldStates(*field);
}

// The program's event state takes the world's pending talk record and the field party (its
// members stop following until the event gives them back at its end), hides the contents of the
// field's info window, and marks every one of the world's event effects for removal as it leaves.
TEST_F(FieldFrames, TheEventStateTakesTheTalkRecordAndThePartyHidesTheInfoWindowAndMarksTheEventEffects) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::FieldParty& party = world->GetFieldParty();
    auto partyMembers = [&party] {
        uint32_t count = 0;
        for (const vesk::FieldPartyMember& member : party.members) count += member.objectHandle != 0 ? 1 : 0;
        return count;
    };
    ASSERT_GT(partyMembers(), 0u);
    CMenuObject* info = GetMenuObject("rpg_info_window"_h);
    ASSERT_NE(info, nullptr);
    CMenuLayerObject* parts[2] = {info->FindLayerObject("main_cmd_minimap"_h, 0),
                                  info->FindLayerObject("main_cmd_quest"_h, 0)};
    for (CMenuLayerObject* part : parts) {
        ASSERT_NE(part, nullptr);
        part->m_visible = 1;
    }
    vesk::WORLD_SCENE_STATE& scene = world->GetSceneState();
    scene.pendingTalk = 0x10003;
    for (vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) effect = vesk::WORLD_EVENT_EFFECT{};

    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    EXPECT_FALSE(world->HasPendingTalk());
    for (CMenuLayerObject* part : parts) EXPECT_EQ(part->m_visible, 0);
    ASSERT_TRUE(vesk::test::KeepEventPlaying(Frames));
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(10);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    // An event of no environment record (kind 0, the party's mode not kept) takes the party.
    for (const vesk::FieldPartyMember& member : party.members) {
        if (member.objectHandle != 0) { EXPECT_EQ(member.heldByEvent, 1); }
    }
    for (const vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) EXPECT_EQ(effect.removeMark, 0);

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    for (const vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) EXPECT_EQ(effect.removeMark, 1);
    for (const vesk::FieldPartyMember& member : party.members) EXPECT_EQ(member.heldByEvent, 0);

    for (vesk::WORLD_EVENT_EFFECT& effect : scene.eventEffects) effect = vesk::WORLD_EVENT_EFFECT{};
    for (CMenuLayerObject* part : parts) part->m_visible = 1;
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A sequence run while the program's event plays leaves a place for the controlled leader and a
// camera turn for the event's end: ending the event gives the leader the pending warp (once: the
// requests are gone afterwards), which the event's leave and free movement keep.
TEST_F(FieldFrames, AnEventsEndPlacesTheLeaderWhereItsSequenceAsked) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(2);
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    ASSERT_TRUE(vesk::test::KeepEventPlaying(Frames));
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    const TVector3 start = leader->position;
    const uint8_t placedBefore = leader->placed;
    const TVector3 placedPositionBefore = leader->placedPosition;

    namespace sc = vesk::seq_cmd;
    using vesk::test::SeqFloat;
    vesk::test::SeqCommandHarness seq;
    const float x = start.x + 2.0f;
    EXPECT_EQ(seq.Run(sc::SetEventEndPlayerPlaceCmd, {SeqFloat(x), SeqFloat(start.y), SeqFloat(start.z), SeqFloat(90.0f)}), 1);
    EXPECT_EQ(seq.Run(sc::SetEventEndCameraTurnCmd, {SeqFloat(0.0f)}), 1);
    leader->placed = 0;
    vesk::GetEventController().End();
    EXPECT_EQ(leader->placed, 1);
    EXPECT_FLOAT_EQ(leader->placedPosition.x, x);
    EXPECT_FLOAT_EQ(leader->placedYaw, 1.5707963f);
    EXPECT_EQ(vesk::GetEventPlayer()->GetEndRequests().placeSet, 0);
    EXPECT_EQ(vesk::GetEventPlayer()->GetEndRequests().turnSet, 0);
    // The event's leave and free movement keep the pending warp where the sequence put it.
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    ASSERT_NE(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    Frames(2);
    EXPECT_TRUE(leader->placed == 0 ? leader->position.x == x : leader->placedPosition.x == x);

    // Put back where it stood.
    leader->position = start;
    leader->placed = placedBefore;
    leader->placedPosition = placedPositionBefore;
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// Hiding the field clears display bits 1 and 2 of the NPCs' field objects (the records the
// models are made from, for NPCs whose model is not made), as many as the field's 24 NPC slots,
// and showing it sets them again. In the event state the drop items keep their pause through the
// hide unless the current event entry is a battle event (kind 4).
TEST_F(FieldFrames, HidingTheFieldHidesItsNpcSlotsAndAnEventKeepsTheDropItemsPauseUnlessABattleEvent) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    vesk::NpcDataList& list = npcs->GetNpcs();
    const uint32_t before = list.GetCount();
    constexpr uint32_t kDisplayBits = kObjectEnable2 | kObjectDisplay;
    // The NPCs the map placed come first; these follow them up to one past the slots.
    std::vector<uint32_t> ids;
    std::vector<uint32_t> handles;
    for (uint32_t i = before; i <= vesk::kFieldNpcDisplaySlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "hidden_npc_%02u", i);
        vesk::MAP_OBJECT_DESC desc;
        desc.name = name;
        const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
        ASSERT_NE(handle, 0u);
        world->GetMapObjects().FindMapObjectByHandle(handle)->applyFlags = 0x7;
        const uint32_t id = varo::CalcNameHash(name);
        ASSERT_NE(list.InsertKey(id), nullptr);
        list.FindByKey(id)->mapObjectHandle = handle;
        ids.push_back(id);
        handles.push_back(handle);
    }
    ASSERT_FALSE(handles.empty());
    auto bitsOf = [&](uint32_t handle) {
        return world->GetMapObjects().FindMapObjectByHandle(handle)->applyFlags & kDisplayBits;
    };
    field->SetHidden(true);
    for (size_t i = 0; i + 1 < handles.size(); ++i) EXPECT_EQ(bitsOf(handles[i]), 0u) << i;
    EXPECT_EQ(bitsOf(handles.back()), kDisplayBits);  // the 25th NPC has no slot
    field->SetHidden(false);
    for (uint32_t handle : handles) EXPECT_EQ(bitsOf(handle), kDisplayBits);
    for (size_t i = 0; i < ids.size(); ++i) {
        list.RemoveByKey(ids[i]);
        world->GetMapObjects().DeleteMapObject(handles[i]);
    }

    vesk::CDropItemManager* drops = vesk::GetDropItemManager();
    ASSERT_NE(drops, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    Frames(2);
    ASSERT_EQ(machine.GetCurrentNumber(), vesk::kFieldStateEvent);
    vesk::CEventController& events = vesk::GetEventController();
    ASSERT_NE(events.GetCurrentEntry(), nullptr);
    // The event's kind is its environment's (this event has no record): the running part's is set
    // to each kind.
    ASSERT_TRUE(vesk::test::KeepEventPlaying(Frames));
    vesk::EVENT_PLAY_ENV& env = vesk::GetEventPlayer()->GetCurrentPart().env;
    for (const uint8_t kind : {uint8_t{0}, uint8_t{4}}) {
        env.kind = kind;
        ASSERT_EQ(events.GetCurrentEntry()->kind, kind);
        drops->SetPaused(false);
        field->SetHidden(true);
        EXPECT_EQ(drops->IsPaused(), kind == 4) << int(kind);
        drops->SetPaused(true);
        field->SetHidden(false);
        EXPECT_EQ(drops->IsPaused(), kind != 4) << int(kind);
    }
    env.kind = 0;
    events.End();
    EXPECT_EQ(events.GetCurrentEntry(), nullptr);
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    drops->SetPaused(false);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A creature gimmick may start while the field's leader stands in free movement, and not while
// its movement climbs over a wall; the condition rows ask it through the event registry.
TEST_F(FieldFrames, ACreatureGimmickIsValidForTheStandingLeaderAndNotWhileItClimbs) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ChangeFieldState(*field, vesk::kFieldStateMoveMain);
    Frames(4);
    const auto holds = [] {
        const vesk::test::CondBytes code = vesk::test::CondCode(2, vesk::test::CondCallInts("IsFunyaGimmickValid", {}));
        std::string text = vesk::test::CondText(code);
        return vesk::EvaluateCondition(vesk::ReadRecordCondition(text.data(), text.data() + text.size() + 1, "test"));
    };
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    Frames(2);
    varo::CObject* object = vesk::GetModelObject(leader->model);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(vesk::FindCharaAction(object), nullptr);
    auto* move = dynamic_cast<vesk::CCharaMoveCtrl*>(object->FindProperty("CCharaMoveCtrl"_h, false));
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(holds());
    move->m_climbSpeed = 3.0f;
    EXPECT_FALSE(holds());
    move->m_climbSpeed = 0.0f;
    EXPECT_TRUE(holds());
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    SettleField(*field);
}

}  // namespace
}  // namespace varo
