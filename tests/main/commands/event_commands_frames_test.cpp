// Event and script commands over the program's frames, on a field resting in free movement: an
// event's waits, jumps, moves, motions, banners and lights, the picture's fade wait, and script
// timers and reads.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#include <cstdio>
#include <string>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_base.h"
#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "engine/script/res_script_kinds.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_events.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_bullet_area.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/fighters/attach_player_component.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/hits/btl_damage.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/scene_display.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/easy_action_manager.h"
#include "game/chara/action/easy_action_player.h"
#include "game/chara/action/event_action_sets.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/effect/map_light_lookup.h"
#include "game/effect/shared_effect_params.h"
#include "game/event/event_action_lists.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_controller.h"
#include "game/event/event_light_copies.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/party/player_control.h"
#include "game/light/light_anime_ctrl.h"
#include "game/light/light_anime_source.h"
#include "game/light/light_globals.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/lights/light_anime_list.h"
#include "game/map/lights/map_light_list.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/event_menu.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/save/phase_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/timer/timer_list.h"
#include "game/world/game_world.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "game/world/scene_state_trg.h"
#include "game/world/tutorial_queue.h"
#include "platform/input/input_devices.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/peek/game/camera/camera_ctrl_chase_peek.h"
#include "tests/support/peek/game/world/tutorial_queue_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// A story event played through the program's frames runs its flow commands from the first event
// table: a frame wait lets the event clock run and ends on its frame, a jump skips to its marker
// over the command between, and the attribute set before stays for the next talk window.
class EventCommandFrames : public test::ProgramFrames {
protected:
    EventCommandFrames() : ProgramFrames(test::ProgramRest::kField) {}
    // The sample event started from the field and loaded: its player, or null when it did not get
    // that far. The sample has no event data, so the test gives the part a track of its own.
    vesk::CEventPlayer* StartSampleEvent(vesk::CSceneRpg& field) {
        vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
        ChangeFieldState(field, vesk::kFieldStateEvent);
        for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
        vesk::CEventPlayer* player = vesk::GetEventPlayer();
        if (player == nullptr) return nullptr;
        for (int i = 0; i < 20 && player->GetState() <= vesk::kEventPlayerLoading; ++i) Frames(1);
        const bool loaded = player->GetState() == vesk::kEventPlayerHeld || player->GetState() == vesk::kEventPlayerPlaying;
        return loaded ? player : nullptr;
    }
    // An event command at time 0 with its arguments.
    static vesk::EventCommand Cmd(const char* name, std::initializer_list<ParamValue> args) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), 0.0f);
        for (const ParamValue& a : args) command.Add(a);
        return command;
    }
    // The event ended and the field back as it was.
    void EndSampleEvent(vesk::CSceneRpg& field) {
        vesk::GetEventController().End();
        for (int i = 0; i < 600 && field.GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
        vesk::GetScnStateTrg().ResetSceneRequests();
        SettleField(field);
    }
};

TEST_F(EventCommandFrames, AnEventsWaitsAndJumpsRunInTheProgramsFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    // The sample event has no data: its part gets a track of its own.
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    auto cmd = [](const char* name, std::initializer_list<ParamValue> args, float time) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), time);
        for (const ParamValue& a : args) command.Add(a);
        return command;
    };
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 6));
    for (const vesk::EventCommand& c :
         {cmd("CMND_EV_WIN_ATTR", {ParamValue::Int(2), ParamValue::Int(1)}, 0.0f),
          cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(5.0f)}, 0.0f),
          cmd("CMND_EV_JUMP_TO_TAG", {ParamValue::Text("end")}, 0.0f),
          cmd("CMND_EV_WIN_ATTR", {ParamValue::Int(0), ParamValue::Float(9.0f)}, 0.0f),
          cmd("CMND_EV_SET_JUMP_TAG", {ParamValue::Text("end")}, 0.0f),
          cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)}, 0.0f)})
        ASSERT_TRUE(part.trackStorage.AddCommand(c));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    for (int i = 0; i < 60 && part.trackStorage.GetIndex() < 5; ++i) Frames(1);
    EXPECT_EQ(part.trackStorage.GetIndex(), 5u);  // on the last wait, past the jump
    EXPECT_EQ(player->m_talkFront, 1);
    EXPECT_FLOAT_EQ(player->m_talkExtraValue, 2.0f);  // the jumped-over attribute never ran
    EXPECT_NEAR(part.trackStorage.GetTime(), 5.0f, 1.0f);  // the wait ended on its frame

    player->m_talkFront = 0;
    EndSampleEvent(*field);
}

// While an event plays, the field's own steps stand still: the event steps the light animations
// with its track, so an animation playing on a map light goes on through the event's frames.
TEST_F(EventCommandFrames, TheEventStepsTheLightAnimationsWhileItsTrackRuns) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::LightAnimeList* list = vesk::GetLightAnimeList();
    ASSERT_NE(list, nullptr);
    vesk::LightAnimeCtrl controller;
    controller.Init();
    ASSERT_TRUE(controller.SetResource(
        vesk::RequestLightAnimeSource("common/map/s/sample_map/light/sample_lamp/sample_lamp.q7la")));
    const uint32_t entry = list->Add(&controller, 0, true);
    ASSERT_NE(entry, 0u);
    ASSERT_TRUE(RunUntil([&] { return list->Play(entry, "flicker"_h); }, "the light file to load", 120));
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 1));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    controller.Play("flicker"_h);  // from its start, in the event
    Frames(6);
    EXPECT_EQ(vesk::FindScene("SceneEvent"_h) != nullptr, true);
    EXPECT_GT(controller.GetFrame(), 0.0f);
    EXPECT_TRUE(controller.IsPlaying());
    EndSampleEvent(*field);
    list->Remove(entry);
    controller.ClearResource();
    Frames(1);
}

// A cutscene character moved by the event's commands in the program's frames: the timed move is
// listed, stepped by the event player each frame and waited for by the track, which moves on once
// the character stands at the end point.
TEST_F(EventCommandFrames, AnEventsTimedMoveCarriesTheCharacterAndTheTrackWaitsForIt) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t leaderHandle = world->GetControlledPartySlot().objectHandle;
    vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(leaderHandle);
    ASSERT_NE(leader, nullptr);
    const varo::TVector3 home = leader->position;
    const float homeYaw = leader->rotation.y;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, leaderHandle, 1), 0u);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    auto cmd = [](const char* name, std::initializer_list<ParamValue> args) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), 0.0f);
        for (const ParamValue& a : args) command.Add(a);
        return command;
    };
    const varo::TVector3 goal(home.x + 2.0f, home.y, home.z - 1.0f);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 3));
    for (const vesk::EventCommand& c :
         {cmd("CMND_EV_MOVE_POS", {ParamValue::Text("hero"), ParamValue::Float(goal.x), ParamValue::Float(goal.y),
                                   ParamValue::Float(goal.z), ParamValue::Float(20.0f)}),
          cmd("CMND_EV_WAIT_MOVE_OBJ", {ParamValue::Text("hero")}),
          cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})})
        ASSERT_TRUE(part.trackStorage.AddCommand(c));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    Frames(2);
    EXPECT_EQ(part.trackStorage.GetIndex(), 1u);  // waiting for the move
    EXPECT_NE(player->GetMoves().GetCount(), 0u);
    for (int i = 0; i < 120 && part.trackStorage.GetIndex() < 2; ++i) Frames(1);
    EXPECT_EQ(part.trackStorage.GetIndex(), 2u);
    EXPECT_EQ(player->GetMoves().GetCount(), 0u);
    EXPECT_NEAR(leader->position.x, goal.x, 1e-3f);
    EXPECT_NEAR(leader->position.z, goal.z, 1e-3f);

    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    leader->position = home;
    leader->rotation.y = homeYaw;
    leader->placed = 1;
    leader->placedPosition = home;
    leader->placedYaw = homeYaw;
    SettleField(*field);
}

// An event that waits for a character's action in the program's frames: the track holds on the
// wait while the leader is in an action past standing, and moves on once it is stopped.
TEST_F(EventCommandFrames, AnEventWaitsForACharactersActionToEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t leaderHandle = world->GetControlledPartySlot().objectHandle;
    vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(leaderHandle);
    ASSERT_NE(leader, nullptr);
    // The leader's own action player (if it has one) is driven by the frames: the test lends it
    // one of its own that stays where the test puts it, and gives the leader's back after.
    vesk::CCharaAction lent;
    vesk::CCharaAction* action = &lent;
    action->CurrentPart().actionId = vesk::kActIdAttack;
    struct GiveBack {
        vesk::MapObject* leader;
        vesk::CCharaAction* own;
        ~GiveBack() { leader->components.action = own; }
    } giveBack{leader, leader->components.action};
    leader->components.action = action;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, leaderHandle, 1), 0u);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 2));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_CHARA_ACT_FREE", {ParamValue::Text("hero")})));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    Frames(6);
    EXPECT_EQ(part.trackStorage.GetIndex(), 0u);  // held on the wait
    action->ResetCharaActionState();
    for (int i = 0; i < 10 && part.trackStorage.GetIndex() < 1; ++i) Frames(1);
    EXPECT_EQ(part.trackStorage.GetIndex(), 1u);

    EndSampleEvent(*field);
}

// A character that moves by actions in an event played through the program's frames: the part's
// action list is made when the part loads, with the common event actions read from the data; the
// character's motion becomes its event action over the base action, stepped each frame, and the
// event's end gives the list back.
TEST_F(EventCommandFrames, AnEventsCharacterMovingByActionsPlaysItsMotionAsAnAction) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t leaderHandle = world->GetControlledPartySlot().objectHandle;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EaActManager* actions = vesk::GetEventPartActions(player->GetPartIndex());
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->GetPlayerCount(), vesk::kEventActionPlayerCount);
    const uint32_t hero = vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, leaderHandle, 1);
    ASSERT_NE(hero, 0u);
    vesk::GetEventObject(*player, hero)->actionMotion = 1;
    for (int i = 0; i < 30 && actions->IsAnyEaActDataPending(); ++i) Frames(1);
    ASSERT_FALSE(actions->IsAnyEaActDataPending());
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 2));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_SET_MOTION", {ParamValue::Text("hero"), ParamValue::Text("step")})));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    for (int i = 0; i < 10 && part.trackStorage.GetIndex() < 1; ++i) Frames(1);
    ASSERT_EQ(part.trackStorage.GetIndex(), 1u);
    const vesk::EA_ACT_PLAYER* set = actions->FindPlayer(vesk::GetEventObject(*player, hero)->actionSet);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->priority[0].typeId, "基本アクション"_h);
    EXPECT_EQ(set->main.nameHash, "ev_mot_act_hero"_h);
    EXPECT_EQ(set->main.names[1], "step"_h);
    Frames(2);
    EXPECT_EQ(set->phase, 1u);  // the frames took it into its loop

    EndSampleEvent(*field);
    EXPECT_EQ(actions->GetPlayerCount(), 0u);
}

// A scene object that is no event object, moved by an event's motion commands in the program's
// frames: the sample figure (a child of the root object) plays the named motion on the track the
// command gives, and the stop command resets that track's motion.
TEST_F(EventCommandFrames, AnEventsMotionCommandsReachASceneObjectByItsName) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    constexpr uint8_t kCharaRes = 16;
    varo::CResSkeleton* skeleton = varo::RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    varo::CResAnime* anime = varo::RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    skeleton->AddRef();
    anime->AddRef();
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded()); ++i) Frames(1);
    ASSERT_TRUE(anime->IsLoaded());
    auto* figure = varo::CreateObjectInArea<varo::CModelObject>(kCharaRes, "ev_figure", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    ASSERT_TRUE(figure->GetModel().Create(kCharaRes, 17, 1, skeleton, nullptr, 1, nullptr));
    ASSERT_NE(varo::CreateRegisteredObject(figure, 0, "gmdCObjModelComponent"_h), nullptr);
    varo::gmdCAnimation* animation = varo::FindAnimation(figure, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->RegisterAnimeResource(0, anime, 0, anime->GetNameHash()));

    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 4));
    for (const vesk::EventCommand& c :
         {Cmd("CMND_EV_SET_MOTION", {ParamValue::Text("ev_figure"), ParamValue::Text("step"), ParamValue::Int(0),
                                     ParamValue::Float(0.0f), ParamValue::Int(1)}),
          Cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(3.0f)}),
          Cmd("CMND_EV_STOP_MOTION", {ParamValue::Text("ev_figure"), ParamValue::Int(1)}),
          Cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})})
        ASSERT_TRUE(part.trackStorage.AddCommand(c));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    for (int i = 0; i < 10 && part.trackStorage.GetIndex() < 1; ++i) Frames(1);
    ASSERT_EQ(part.trackStorage.GetIndex(), 1u);
    varo::gmdCObjPlayAnime* anim = animation->GetPlayer();
    ASSERT_NE(anim, nullptr);
    uint32_t entry = 0;
    ASSERT_NE(varo::FindMotionPlayEntry(anim, &entry, 1, 0), 0u);
    EXPECT_EQ(anim->GetEntry(entry)->m_motionHash, "step"_h);
    EXPECT_EQ(varo::FindMotionPlayEntry(anim, &entry, 0, 0), 0u);  // the track the command named
    for (int i = 0; i < 30 && part.trackStorage.GetIndex() < 3; ++i) Frames(1);
    ASSERT_EQ(part.trackStorage.GetIndex(), 3u);
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* stopped =
        varo::FindMotionPlayEntry(anim, &entry, 1, 0) != 0 ? anim->GetEntry(entry) : nullptr;
    EXPECT_TRUE(stopped == nullptr || stopped->m_motionHash != "step"_h);

    EndSampleEvent(*field);
    varo::CObject::Delete(figure);
    Frames(1);
    anime->DecRef();
    skeleton->DecRef();
    Frames(2);
}

// The kingdom's level-up banner played by an event in the program's frames: the banner's menu
// opens and the track holds on the command until the menu has closed.
TEST_F(EventCommandFrames, AnEventsKingdomBannerHoldsTheTrackUntilItsMenuCloses) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 2));
    ASSERT_TRUE(part.trackStorage.AddCommand(vesk::EventCommand::Make("CMND_EV_KINGDOM_LEVELUP_TELOP_PLAY"_h, 0.0f)));
    vesk::EventCommand never = vesk::EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.0f);
    never.Add(ParamValue::Float(1.0e9f));
    ASSERT_TRUE(part.trackStorage.AddCommand(never));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    constexpr uint32_t kBanner = "kingdom_telop_levelup_kdm"_h;
    for (int i = 0; i < 10 && !vesk::IsMenuScreenOpen(kBanner); ++i) Frames(1);
    ASSERT_TRUE(vesk::IsMenuScreenOpen(kBanner));
    Frames(5);
    EXPECT_EQ(part.trackStorage.GetIndex(), 0u);
    EXPECT_TRUE(part.trackStorage.IsHeld());
    ASSERT_TRUE(vesk::CloseMenuScreen(kBanner));
    for (int i = 0; i < 30 && part.trackStorage.GetIndex() < 1; ++i) Frames(1);
    EXPECT_EQ(part.trackStorage.GetIndex(), 1u);
    EXPECT_FALSE(part.trackStorage.IsHeld());
    EndSampleEvent(*field);
}

// An event's lights loaded through the program's frames: the light command starts reading the
// part's light list and sets the world's event-light request; the field frames read the list and
// the point-light file it names, and the request is served until nothing of it still loads.
class EventLightFrames : public test::ProgramFrames {
protected:
    EventLightFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(EventLightFrames, AnEventsLightListAndItsPointLightFileLoadOverTheFieldFrames) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CEventPlayer* player = vesk::GetEventPlayer();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetPart(0);
    ASSERT_EQ(part.name[0], '\0');
    std::snprintf(part.name, sizeof part.name, "%s", "ev_sample");
    vesk::EventCommand command = vesk::EventCommand::Make("CMND_EV_LOAD_LIGHT"_h, 0.0f);
    command.Add(ParamValue::Text("common/event/cfg/other/light/<EVENT>/light_list.cfg.bin"));
    command.Add(ParamValue::Int(0));
    EXPECT_EQ(vesk::DispatchEventCommands(command, nullptr, 0), vesk::kEventResultDone);
    vesk::EventLightSet& lights = part.lights;
    EXPECT_TRUE(lights.IsInUse());
    EXPECT_EQ(world->GetSceneState().eventLightRequest, 1);
    EXPECT_TRUE(vesk::EventObjects::IsBuilding(*player)) << "the event waits for its lights";
    EXPECT_TRUE(RunUntil([&] { return world->GetSceneState().eventLightRequest == 0; }, "the event lights loaded", 120));
    ASSERT_TRUE(lights.IsConfigLoaded());
    EXPECT_TRUE(RunUntil([&] { return !lights.HasPendingLoads(); }, "the light files loaded", 120));
    EXPECT_FALSE(vesk::EventObjects::IsBuilding(*player));
    const vesk::EV_PT_LIGHT* points = lights.FindPointLight("point_light_sample"_h);
    ASSERT_NE(points, nullptr);
    ASSERT_NE(points->pointLightConfig, nullptr);
    const vesk::MapPointLightBlock* block = points->pointLightConfig->FindBlock("ev_block"_h);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(points->pointLightConfig->GetBlockLight(block, 0), nullptr);
    EXPECT_STREQ(points->pointLightConfig->GetBlockLight(block, 0)->name, "ev_lamp");
    lights.Release();
    part.name[0] = '\0';
    Frames(1);
}

// An event's map light over the program's frames: the sample event's track loads its light list,
// waits for it and relights its light "sample". The sample map's light "light_sample_map" is then
// lit by the event's copy "light_sample" in its slot (kind 1, flag bit 0 set), with the map light's
// values and then the property file's nearer focus; the "fix" file lies over every lit light of
// the map and its light animation plays on them, and the event's lights count as its own. The
// event's end gives the slot its own light back, as it was.
TEST_F(EventCommandFrames, AnEventsMapLightIsLitByItsCopyUntilTheEventEnds) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const varo::LightIndex slot = vesk::QueryMapActorId(nullptr, "light_sample_map"_h);
    ASSERT_NE(slot, varo::kLightIndexNone);
    varo::CLightManager* lights = varo::GetLightManager();
    varo::CLightData* own = varo::FindSlotLightData(slot);
    ASSERT_NE(own, nullptr);
    const uint32_t kind = lights->GetLight(slot)->m_kind;
    const uint32_t slotFlags = lights->GetLight(slot)->m_flags;
    // What the "fix" file changes on the map's own lights is put back at the end.
    std::vector<std::pair<varo::CLightData*, varo::LIGHT_PARAMS>> kept;
    for (uint32_t i = 0; i < vesk::GetMapLightCount(); ++i) {
        vesk::MAP_LIGHT_RECORD record;
        if (!vesk::GetMapLightRecord(i, &record)) continue;
        if (varo::CLightData* data = varo::FindSlotLightData(vesk::QueryMapActorId(nullptr, record.nameHash)))
            kept.emplace_back(data, data->m_params);
    }
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    auto cmd = [](const char* name, std::initializer_list<ParamValue> args) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), 0.0f);
        for (const ParamValue& a : args) command.Add(a);
        return command;
    };
    const vesk::EventCommand track[] = {
        cmd("CMND_EV_LOAD_LIGHT", {ParamValue::Text("common/event/cfg/other/light/ev_sample/light_list.cfg.bin")}),
        cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(60.0f)}),
        cmd("CMND_EV_UPDATE_LIGHT_PARAM",
            {ParamValue::Text("EventMap"), ParamValue::Text("sample"), ParamValue::Int(0), ParamValue::Int(1)}),
        cmd("CMND_EV_WAIT_FRAME", {ParamValue::Float(1.0e9f)})};
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 4));
    for (const vesk::EventCommand& command : track) ASSERT_TRUE(part.trackStorage.AddCommand(command));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    vesk::GetFieldLightGlobals().flags = {};
    EXPECT_TRUE(RunUntil([&] { return part.trackStorage.GetIndex() >= 3u; }, "the event relit its map light", 240));
    ASSERT_TRUE(part.lights.IsConfigLoaded());
    varo::CLightData* copy = varo::FindSlotLightData(slot);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, own);
    ASSERT_NE(copy->GetObject(), nullptr);
    // The part's own light object, under its light data object, named after the event.
    char copyName[64];
    std::snprintf(copyName, sizeof copyName, "light_sample_%08x", part.eventId);
    if (part.environment == nullptr) copyName[0] = '\0';
    EXPECT_EQ(copy->GetObject()->GetNameCrc(), CalcNameHash(copyName));
    ASSERT_NE(part.lightDataObject, nullptr);
    EXPECT_EQ(part.lightDataObject->GetNameCrc(), "LightDataObj0"_h);
    EXPECT_EQ(copy->GetObject()->GetParent(), part.lightDataObject);
    EXPECT_EQ(lights->GetLight(slot)->m_kind, vesk::kLightKindCopy);
    EXPECT_EQ(lights->GetLight(slot)->m_flags & vesk::kLightFlagKeepsOwn, vesk::kLightFlagKeepsOwn);
    EXPECT_FLOAT_EQ(copy->m_params.dofFocusNearZ, 7.5f);
    EXPECT_FLOAT_EQ(copy->m_params.dofFocusFarZ, own->m_params.dofFocusFarZ);
    EXPECT_FLOAT_EQ(copy->m_params.dofFocusTexelOffset, 0.25f);
    EXPECT_EQ(player->m_lightsChanged, 1);
    EXPECT_EQ(vesk::GetFieldLightGlobals().flags.second, 1);
    EXPECT_EQ(part.lightCopies.count, 1u);
    // The "fix" entry's light animation plays on every map light from the relight on.
    ASSERT_TRUE(part.lights.MapLightAnimes().IsCreated());
    const vesk::EV_LIGHT_ANM* anime = part.lights.MapLightAnimes().FindByKey("fix_sample"_h);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(anime->lightAnimePlayer, nullptr);
    EXPECT_NE(anime->playId, 0u);
    Frames(3);
    EXPECT_TRUE(anime->lightAnimePlayer->IsPlaying());
    EXPECT_GT(anime->lightAnimePlayer->GetFrame(), 0.0f);
    EndSampleEvent(*field);
    const varo::LightIndex after = vesk::QueryMapActorId(nullptr, "light_sample_map"_h);
    varo::CLightData* back = varo::FindSlotLightData(after);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetObject(), nullptr);
    EXPECT_EQ(back->GetObject()->GetNameCrc(), "light_sample_map"_h);
    EXPECT_EQ(lights->GetLight(after)->m_kind, kind);
    EXPECT_EQ(lights->GetLight(after)->m_flags, slotFlags);
    EXPECT_EQ(part.lightCopies.count, 0u);
    EXPECT_EQ(part.lightDataObject, nullptr);
    // The map's own lights that are still the map's get back what the "fix" file changed.
    for (auto& [data, params] : kept) {
        for (uint32_t i = 0; i < vesk::GetMapLightCount(); ++i) {
            vesk::MAP_LIGHT_RECORD record;
            if (vesk::GetMapLightRecord(i, &record) &&
                varo::FindSlotLightData(vesk::QueryMapActorId(nullptr, record.nameHash)) == data)
                data->m_params = params;
        }
    }
}

// A cut start over the program's frames: the lights' clocks (wind, clouds, lamps, water) start
// again for the next cut, on the map's light as on every other; a final cut leaves them running.
TEST_F(EventCommandFrames, ACutStartRestartsTheLightsClocksButAFinalCutLeavesThem) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    varo::CLightData* light = varo::FindSlotLightData(vesk::QueryMapActorId(nullptr, "light_sample_map"_h));
    ASSERT_NE(light, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    Frames(2);
    EXPECT_GT(light->m_params.fog.windInfo1.time, 0.0f) << "the field frames run the light's clocks";
    light->m_params.mapLight.mapCloudTime = 4.0f;
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_CUT_START", {ParamValue::Int(1)}), nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_FLOAT_EQ(light->m_params.mapLight.mapCloudTime, 4.0f);
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_CUT_START", {ParamValue::Int(0)}), nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_EQ(light->m_params.mapLight.mapCloudTime, 0.0f);
    EXPECT_EQ(light->m_params.fog.windInfo1.time, 0.0f);
    EndSampleEvent(*field);
}

// An event's end gives the field back what the event left over it: the control-flag word worked
// out again (a bit a script set while the event ran goes), the map type's shadow values applied
// again over what the cuts wrote, and a window tutorial asked for during the event queued.
TEST_F(EventCommandFrames, AnEventsEndRefreshesTheControlFlagsMapValuesAndQueuesItsTutorial) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    const uint32_t rebuilt = vesk::UpdateCtrlFlag();
    vesk::SetFunyaCtrlFlagWord(rebuilt | 0x80000000u);
    vesk::SHARED_EFFECT_PARAMS& shadow = vesk::GetSharedEffectParams();
    const float fieldValue = shadow.mapTypeValues[0];
    shadow.mapTypeValues[0] = fieldValue + 3.0f;
    vesk::TutorialQueue& tutorials = world->GetTutorialQueue();
    tutorials.DropPending();
    tutorials.Clear();
    ASSERT_TRUE(tutorials.SetPending("ev_end_tutorial"_h));  // no record: it unlocks nothing
    // The event's own fade left opaque goes with it; the main fade is the field's.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ASSERT_TRUE(varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotEvent, white, white, 0.0f, true));
    const float mainAlpha = varo::GetFadeAlpha(varo::GetFadeSlotSet(), varo::kFadeSlotMain);
    vesk::GetEventController().End();
    EXPECT_EQ(varo::GetFadeAlpha(varo::GetFadeSlotSet(), varo::kFadeSlotEvent), 0.0f);
    EXPECT_FALSE(varo::IsFadeBusy(varo::GetFadeSlotSet(), varo::kFadeSlotEvent));
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(varo::GetFadeSlotSet(), varo::kFadeSlotMain), mainAlpha);
    EXPECT_EQ(vesk::GetFunyaCtrlFlagWord(), rebuilt);
    EXPECT_FLOAT_EQ(shadow.mapTypeValues[0], fieldValue);
    EXPECT_EQ(vesk::TutorialQueuePeek::GetPendingId(tutorials), 0u) << "the tutorial was queued";
    EXPECT_NE(tutorials.GetPendingHead(), nullptr);
    tutorials.Clear();
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// What an event's cuts changed goes back at its end: the main camera's near and far planes as
// they were before the event's first change of each, the shadow value a projected-shadow command
// moved, and the viewport setting the event took for itself; the camera counts as cut, so the
// field's next light step takes the field's lights at once.
TEST_F(EventCommandFrames, AnEventsEndPutsBackWhatItsCutsChanged) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    varo::CCamera* camera = varo::GetCamera(0);
    ASSERT_NE(camera, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    const float nearPlane = camera->GetNear();
    const float farPlane = camera->GetFar();
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    const uint8_t viewportBase = pipeline.m_viewportModeBase;
    vesk::SHARED_EFFECT_PARAMS& shadow = vesk::GetSharedEffectParams();
    for (const vesk::EventCommand& c :
         {Cmd("CMND_EV_SET_CAMERA_NEAR", {ParamValue::Text("CCameraAnimeCtrl"), ParamValue::Float(0.25f)}),
          Cmd("CMND_EV_SET_CAMERA_NEAR", {ParamValue::Text("CCameraAnimeCtrl"), ParamValue::Float(0.5f)}),
          Cmd("CMND_EV_SET_CAMERA_FAR", {ParamValue::Text("CCameraAnimeCtrl"), ParamValue::Float(321.0f)}),
          Cmd("CMND_EV_SET_PROJ_EFF_LSPSM", {ParamValue::Float(0.0f), ParamValue::Float(-1.0f), ParamValue::Float(0.0f),
                                             ParamValue::Float(1.0f), ParamValue::Float(2.0f), ParamValue::Float(55.0f)}),
          Cmd("CMND_EV_SET_VIRTUAL_VIEWPORT_MODE", {ParamValue::Int(viewportBase != 0 ? 0 : 1), ParamValue::Int(0)})})
        EXPECT_EQ(vesk::DispatchEventCommands(c, nullptr, 0), vesk::kEventResultDone);
    EXPECT_FLOAT_EQ(camera->GetNear(), 0.5f);
    EXPECT_FLOAT_EQ(camera->GetFar(), 321.0f);
    EXPECT_FLOAT_EQ(shadow.mapTypeValues[2], 55.0f);
    EXPECT_NE(pipeline.m_viewportMode, viewportBase);
    vesk::SetCameraCutMarker(false);
    vesk::GetEventController().End();
    EXPECT_FLOAT_EQ(camera->GetNear(), nearPlane);
    EXPECT_FLOAT_EQ(camera->GetFar(), farPlane);
    EXPECT_FLOAT_EQ(shadow.mapTypeValues[2], 30.0f);
    EXPECT_EQ(pipeline.m_viewportMode, viewportBase);
    EXPECT_EQ(pipeline.m_viewportModeBase, viewportBase);
    EXPECT_EQ(player->m_cutActive, 0);
    EXPECT_TRUE(vesk::IsCameraCutMarked());
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    Frames(1);
    EXPECT_FALSE(vesk::IsCameraCutMarked()) << "the field's light step took the cut";
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// The event takes the field camera over where the chase camera stands: the event camera runs
// from the chase camera's place, the chase and battle cameras stop; at the end the chase camera
// runs again, and an event camera the event did not make itself stays on the camera, off.
TEST_F(EventCommandFrames, AnEventsCameraTakesOverWhereTheChaseCameraStands) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    varo::CCamera* camera = varo::GetCamera(0);
    ASSERT_NE(camera, nullptr);
    varo::CComponent* chase = varo::FindCameraComponent("CCameraCtrlChase"_h);
    ASSERT_NE(chase, nullptr);
    ASSERT_TRUE(chase->GetEnable());
    ASSERT_EQ(varo::FindCameraComponent("CCameraCtrlEvent"_h), nullptr);
    varo::AddMainCameraComponent("CCameraCtrlEvent"_h);
    varo::CComponent* event = varo::FindCameraComponent("CCameraCtrlEvent"_h);
    ASSERT_NE(event, nullptr);
    event->SetEnable(false);
    const varo::TVector3 eye = camera->GetEye();
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    Frames(2);
    EXPECT_TRUE(event->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_NEAR(camera->GetEye().x, eye.x, 1e-3f);
    EXPECT_NEAR(camera->GetEye().z, eye.z, 1e-3f);
    vesk::GetEventController().End();
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_EQ(varo::FindCameraComponent("CCameraCtrlEvent"_h), event);
    EXPECT_FALSE(event->GetEnable());
    EXPECT_TRUE(varo::RemoveMainCameraComponent("CCameraCtrlEvent"_h));
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A part that keeps the camera leaves the field's camera running: the event camera stays off,
// the chase camera on. A camera switch of such a part lets the event camera drive the picture;
// the switch back to the chase camera restarts it from the view the event left, and a switch
// away stops it without the restart.
TEST_F(EventCommandFrames, AKeptCameraStaysTheFieldsAndTheSwitchBackRestartsTheChase) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    auto* chase = dynamic_cast<vesk::CCameraCtrlChase*>(varo::FindCameraComponent("CCameraCtrlChase"_h));
    ASSERT_NE(chase, nullptr);
    ASSERT_TRUE(chase->GetEnable());
    ASSERT_EQ(varo::FindCameraComponent("CCameraCtrlEvent"_h), nullptr);
    varo::AddMainCameraComponent("CCameraCtrlEvent"_h);
    varo::CComponent* event = varo::FindCameraComponent("CCameraCtrlEvent"_h);
    ASSERT_NE(event, nullptr);
    event->SetEnable(false);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    player->m_keepEventCamera = 1;  // as a kind-4 environment sets it
    Frames(2);
    EXPECT_FALSE(event->GetEnable());
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_EQ(player->m_cameraRenderFlag, 0);
    player->SwitchEventCamera("CCameraCtrlEvent"_h, 0, false);
    EXPECT_TRUE(event->GetEnable());
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::IsResyncPending(*chase));
    EXPECT_EQ(player->m_cameraRenderFlag, 1);
    player->SwitchEventCamera("CCameraCtrlChase"_h, 1, false);
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_TRUE(vesk::CameraCtrlChasePeek::IsResyncPending(*chase));
    EXPECT_FALSE(event->GetEnable());
    player->SwitchEventCamera("CCameraCtrlEvent"_h, 0, false);
    EXPECT_FALSE(chase->GetEnable());
    EXPECT_FALSE(vesk::CameraCtrlChasePeek::IsResyncPending(*chase));
    vesk::GetEventController().End();
    EXPECT_TRUE(chase->GetEnable());
    EXPECT_TRUE(varo::RemoveMainCameraComponent("CCameraCtrlEvent"_h));
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// An event on the field's own map stands the player character at the record's place for the
// event, facing as it did; the record's position flags leave the character where it is.
TEST_F(EventCommandFrames, AnEventOnTheFieldMapStandsThePlayerCharacterAtItsPlace) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(1.0f, 0.0f, 1.0f));
    ASSERT_NE(leader, 0u);
    for (const uint8_t flags : {uint8_t{0}, uint8_t{1}}) {
        vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(leader);
        ASSERT_NE(object, nullptr);
        object->placed = 0;
        object->position = TVector3(1.0f, 0.0f, 1.0f);
        object->rotation.y = 0.5f;
        vesk::CEventPlayer* player = StartSampleEvent(*field);
        ASSERT_NE(player, nullptr);
        vesk::EVENT_PLAY_ENV& env = player->GetCurrentPart().env;
        env.mapId = world->GetWorldMapId();
        env.positionFlags = flags;
        env.position[0] = 3.0f;
        env.position[2] = -2.0f;
        ASSERT_TRUE(player->SetupPartMap());
        if (flags == 0) {
            EXPECT_EQ(object->placed, 1);
            EXPECT_FLOAT_EQ(object->placedPosition.x, 3.0f);
            EXPECT_FLOAT_EQ(object->placedPosition.z, -2.0f);
            EXPECT_FLOAT_EQ(object->placedYaw, 0.5f);
        } else {
            EXPECT_EQ(object->placed, 0);
            EXPECT_FLOAT_EQ(object->position.x, 1.0f);
        }
        EndSampleEvent(*field);
    }
    DropLeader(*world, leader);
}

// An event on the field's own map takes the map's loaded sub-maps as its event maps: each made
// active with its earlier active mark kept, which the event's end writes back.
TEST_F(EventCommandFrames, AnEventOnTheFieldMapTakesItsLoadedSubMapsAndGivesThemBack) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    varo::IMapController* maps = varo::GetMapController();
    ASSERT_NE(maps, nullptr);
    vesk::CMapArrangementParam* arrangement = vesk::FindArrangementParam(maps->GetMapObject(world->GetWorldMapIndex()));
    ASSERT_NE(arrangement, nullptr);
    vesk::ArrangementBlock* near = arrangement->FindBlock("bk00_sample_map"_h);
    ASSERT_NE(near, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapTables* tables = vesk::GetMapTables();
    ASSERT_NE(tables, nullptr);
    auto loaded = [&] {
        return near->slot < vesk::kMapEntryCount && tables->entries[near->slot].IsUsed() &&
               maps->GetMapObject(near->slot) != nullptr && !maps->IsMapLoading(near->slot);
    };
    for (int i = 0; i < 600 && !loaded(); ++i) Frames(1);
    ASSERT_TRUE(loaded());
    vesk::MapEntry& entry = tables->entries[near->slot];
    const uint8_t active = entry.enable;
    entry.enable = 0;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    player->GetCurrentPart().env.mapId = world->GetWorldMapId();
    ASSERT_TRUE(player->SetupPartMap());
    const vesk::EvObjInfo* info = vesk::FindEventObjectByKey(*player, "bk00_sample_map"_h);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->kind, vesk::kEventObjectMap);
    EXPECT_EQ(info->target, near->slot);
    EXPECT_EQ(entry.enable, 1);
    EXPECT_NE(vesk::FindEventObjectByKey(*player, "ActiveScnMap"_h), nullptr);
    vesk::GetEventController().End();
    EXPECT_EQ(entry.enable, 0) << "the end gives the sub-map its own mark back";
    entry.enable = active;
    if (varo::CObject* block = maps->GetMapObject(near->slot)) block->SetFlag(varo::kObjectDisplay, active != 0);
    for (int i = 0; i < 600 && field->GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    DropLeader(*world, leader);
    SettleField(*field);
}

// A one picture's fade over the program's frames: the event screen the event opens is the
// picture screen, its frames run the fade on, and the fade wait on the event track holds the
// event clock until the fade's frames are over.
class EventPictureFrames : public test::ProgramFrames {
protected:
    EventPictureFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(EventPictureFrames, AFadeWaitEndsWhenTheScreensFramesHaveRunTheFade) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CRpgStateMachine& machine = field->GetMachine();
    vesk::GetScnStateTrg().RequestEvent("ev_sample"_h);
    ChangeFieldState(*field, vesk::kFieldStateEvent);
    for (int i = 0; i < 10 && vesk::FindScene("SceneEvent"_h) == nullptr; ++i) Frames(1);
    vesk::CEventPlayer* player = vesk::GetEventPlayer();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 20 && player->GetState() <= vesk::kEventPlayerLoading; ++i) Frames(1);
    vesk::CMenuEventMenu* menu = vesk::GetEventMenu();
    ASSERT_NE(menu, nullptr);
    varo::CMenuLayerObject* layer = menu->FindPictureLayer(0);
    if (layer == nullptr) layer = menu->AddLayerObject("one_picture"_h);
    ASSERT_NE(layer, nullptr);
    // The picture's pack, loaded: the screen's frames take it up and the action starts it.
    menu->LoadPicture("ev/pic.q7tx");
    varo::CResTexture* pack = varo::TResListRegistry<varo::CResTexture>::GetCurrentList()->FindByHash("pic.q7tx"_h);
    ASSERT_NE(pack, nullptr);
    pack->SetLoadHandle(0);
    pack->SetLoadDone();
    varo::test::TexPackWriter writer;
    writer.AddImage("pic_a", 8, 4);
    const std::vector<uint8_t> bytes = writer.Build();
    void* data = varo::AllocateFromAllocator(bytes.size(), 7, {16, 0});
    ASSERT_NE(data, nullptr);
    std::memcpy(data, bytes.data(), bytes.size());
    ASSERT_TRUE(pack->Setup(7, data, static_cast<uint32_t>(bytes.size())));
    EXPECT_TRUE(RunUntil([&] { return menu->GetState() == vesk::CMenuEventMenu::kLoaded; }, "the picture loaded", 10));
    ASSERT_TRUE(menu->PlayAction());
    menu->m_fades[vesk::CMenuEventMenu::kFadeOut].frames = 6;
    menu->m_fades[vesk::CMenuEventMenu::kFadeOut].on = true;

    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 2));
    ASSERT_TRUE(part.trackStorage.AddCommand(vesk::EventCommand::Make("CMND_EV_ONE_PICTURE_FADE_WAIT"_h, 0.0f)));
    vesk::EventCommand last = vesk::EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.0f);
    last.Add(ParamValue::Float(1.0e9f));
    ASSERT_TRUE(part.trackStorage.AddCommand(last));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    for (int i = 0; i < 2; ++i) Frames(1);
    EXPECT_EQ(part.trackStorage.GetIndex(), 0u);
    EXPECT_TRUE(part.trackStorage.IsHeld());
    EXPECT_TRUE(RunUntil([&] { return part.trackStorage.GetIndex() == 1u; }, "the fade wait ended", 120));
    EXPECT_GT(menu->m_fades[vesk::CMenuEventMenu::kFadeOut].time, 0.1f);
    EXPECT_FALSE(part.trackStorage.IsHeld());

    menu->ResetPicture();
    vesk::GetEventController().End();
    for (int i = 0; i < 600 && machine.GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
    vesk::GetScnStateTrg().ResetSceneRequests();
    SettleField(*field);
}

// A script of the field sets the script timer: the field's free-movement frames count it down,
// and once its time has run out it fires and is gone from the world's timers.
class ScriptCommandFrames : public test::ProgramFrames {
protected:
    ScriptCommandFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(ScriptCommandFrames, AScriptTimerRunsDownInTheFieldFramesAndGoesWhenItFires) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::TimerList& timers = world->GetTimers();
    ASSERT_TRUE(timers.IsCreated());
    ASSERT_EQ(timers.FindFirst(0), nullptr);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_COMMAND_TIMER_SET")) + ", 0, 0.25)";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    const vesk::TIMER_INFO* timer = timers.FindFirst(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_NE(timer->flags & vesk::kTimerRunning, 0);
    Frames(3);
    timer = timers.FindFirst(0);
    ASSERT_NE(timer, nullptr);
    EXPECT_LT(timer->remaining, 0.25f);
    EXPECT_TRUE(RunUntil([&] { return timers.FindFirst(0) == nullptr; }, "the script timer fired", 120));
}

// A script of the running program reads the install state the install job publishes through the
// frames: installed, nothing left over and the progress complete.
TEST_F(ScriptCommandFrames, AScriptReadsTheInstallStateTheFramesPublish) {
    Frames(2);
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    auto read = [&](int kind) {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_GET_INSTALL_INFO")) + ", " + std::to_string(kind) + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        EXPECT_EQ(lua_gettop(L), 1) << kind;
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? 1.0 : 0.0) : lua_tonumber(L, 1);
    };
    EXPECT_EQ(read(0), 1.0);
    EXPECT_EQ(read(1), 0.0);
    EXPECT_EQ(read(2), 1.0);
    EXPECT_EQ(read(3), 0.0);
    lua_close(L);
}

}  // namespace
}  // namespace varo
