// Field characters over the program's frames, on a field resting in free movement: the party and
// its followers, the player step, actions and their motions, moves and routes, attachment and
// collision bodies (motion events are in chara_mot_event_frames_test.cpp).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/file/res_request.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/light/point_light_ctrl_chr.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/look_at.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/shake_component.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/search_list.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_action_state.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/field/party/field_party_dress.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/chara_col_callbacks.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_mot_event.h"
#include "game/chara/chara_param.h"
#include "game/chara/chara_queries.h"
#include "game/chara/chara_voice.h"
#include "game/chara/look/chara_facial.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/look/chara_water_effect.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/chara/mapobject/map_object_attach.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_collision.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/movement/chara_walk_to.h"
#include "game/chara/movement/move_points.h"
#include "game/collision/col_info.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/battle_add_status.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/route_table.h"
#include "game/effect/chr_always_eff.h"
#include "game/effect/locus_effect.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/motion/chara_locus_spark.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/field/party/field_party_setup.h"
#include "game/field/party/player_control.h"
#include "game/field/target_objects.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/menu/map/menu_random_dungeon.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/scene/scene_creators.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/body_collision.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/field_party.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "platform/input/input_devices.h"
#include "tests/main/chara/chara_frames.h"
#include "tests/support/chara_voice_peek.h"
#include "tests/support/chara_water_effect_peek.h"
#include "tests/support/cmd_effect_loan.h"
#include "tests/support/direction_samples_peek.h"
#include "tests/support/object_effects.h"
#include "tests/support/party_member_loan.h"
#include "tests/support/peek/engine/model/anime/look_at_peek.h"
#include "tests/support/peek/engine/model/shake_component_peek.h"
#include "tests/support/peek/game/chara/action/chara_action_peek.h"
#include "tests/support/peek/game/chara/attach_interp_component_peek.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/peek/game/chara/movement/chara_move_settings_peek.h"
#include "tests/support/program_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using varo::operator""_h;
using test::CharaFrames;

// A walking character built by the field's build step stands in the physics world on its body:
// its spawn snap puts it on the floor under it, gravity holds it there frame after frame, and the
// positions the record asks for become moves that the floor carries and a wall stops, with the
// record taking back where the body came to stand.
TEST_F(CharaFrames, AWalkingCharacterStandsOnTheFloorThroughItsCollisionBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    PhysXManager* physics = GetPhysXManager();
    ASSERT_NE(physics, nullptr);
    using namespace plat::physics;
    const TVector3 spot(40.0f, 30.0f, 40.0f);  // away from the sample map's other characters
    Material* material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    ASSERT_NE(material, nullptr);
    RigidActor* pieces[2] = {RigidStatic::Create(Pose{{spot.x, spot.y - 0.5f, spot.z}}),
                             RigidStatic::Create(Pose{{spot.x + 3.5f, spot.y + 2.0f, spot.z}})};
    const Geometry shapes[2] = {Geometry::Box({6.0f, 0.5f, 6.0f}), Geometry::Box({0.5f, 2.0f, 6.0f})};
    for (int i = 0; i < 2; ++i) {
        Shape* shape = pieces[i]->CreateShape(shapes[i], *material, 0x0B);
        ASSERT_NE(shape, nullptr);
        shape->SetQueryFilterData(FilterData{0x1});
        ASSERT_TRUE(AddActorToScene(*pieces[i]));
    }
    material->Release();

    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "body_walker");
    vesk::MapObject* walker = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(walker, nullptr);
    walker->group = vesk::kMapObjectWalkerGroup;  // a walking character: party members and enemies
    walker->flags1 |= vesk::kMapObjectCollision;
    walker->createByte = 0x0C;  // snap at the spawn, gravity
    walker->position = TVector3(spot.x, spot.y + 0.8f, spot.z);
    for (int i = 0; i < 600 && walker->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(walker->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(vesk::FindCharaParam(model), nullptr);
    EXPECT_NE(model->FindProperty("CCharaAlphaState"_h, false), nullptr);
    vesk::CCharaCollision* body = vesk::FindCharaCollision(model);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetController(), nullptr);
    EXPECT_EQ(body->GetMaskWord(), vesk::kCharaColMaskDefault);
    Frames(30);
    EXPECT_EQ(body->GetCharaColState(), vesk::kCharaColStateGrounded);
    EXPECT_NEAR(walker->position.y, spot.y, 0.05f);
    EXPECT_NEAR(model->GetLocalPos().y, spot.y, 0.05f);

    // Walking towards the wall (its face at x + 3): carried over the floor, stopped at the wall by
    // its radius.
    for (int i = 0; i < 120; ++i) {
        walker->position.x += 4.0f * kFirstFrameTime;
        Frames(1);
    }
    EXPECT_TRUE(body->IsSideHit());
    Frames(2);  // the last step asked for is resolved too
    // The body is as wide as its character parameters say (their default for this character).
    const float stop = spot.x + 3.0f - body->m_radius;
    EXPECT_EQ(body->m_radius, vesk::FindCharaParam(model)->m_width);
    EXPECT_GT(walker->position.x, stop - 0.2f);
    EXPECT_LT(walker->position.x, stop + 0.01f);
    EXPECT_NEAR(walker->position.y, spot.y, 0.05f);
    EXPECT_EQ(body->GetCharaColState(), vesk::kCharaColStateGrounded);

    // A scripted jump lets the body's moves pass wall shapes and gives the plain filter back.
    vesk::ApplyCharaWallSkipFilter(*walker, true);
    EXPECT_EQ(body->GetRecord().filterCallback, &vesk::GetSkipColWallCallback());
    vesk::ApplyCharaWallSkipFilter(*walker, false);
    EXPECT_EQ(body->GetRecord().filterCallback, nullptr);

    objects.DeleteMapObject(handle);
    Frames(1);
    for (RigidActor* piece : pieces) {
        RemoveActorFromScene(*piece);
        piece->Release();
    }
}

// The field's party step keeps the followers with their leader: two members joined beside the
// hero stand behind it in the party slots, and while the leader walks on for ten seconds they
// walk after it, each staying behind it within reach and apart from the other.
TEST_F(CharaFrames, TheFieldsPartyStepKeepsTheFollowersBehindAWalkingLeader) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(world->GetFieldParty().IsEnabled());
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::CharaHandle friends[2];
    for (vesk::CharaHandle& member : friends) {
        member = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
        ASSERT_TRUE(member);
        ASSERT_TRUE(party.AddPartyMember(member, vesk::kPartyCharaRegular));
        ASSERT_TRUE(party.m_Collection.Add(member));
        party.FindPartyMember(member)->isMain = true;
    }
    // The party walks (a ship ride would hold it), and this map shows the leader
    // alone: the two walk it as plain field objects of their entries.
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    uint32_t friendObjects[2] = {};
    for (uint32_t i = 0; i < 2; ++i) {
        vesk::MAP_OBJECT_DESC info;
        info.name = i == 0 ? "party_follower_a" : "party_follower_b";
        friendObjects[i] = world->GetMapObjects().CreateMapObject(info);
        vesk::PartyMemberWork* work = party.FindMemberWork(friends[i]);
        ASSERT_NE(work, nullptr);
        work->words[vesk::kMemberObjectHandle] = friendObjects[i];
    }
    vesk::MapObject* hero0 = world->GetMapObjects().FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(hero0, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        world->GetMapObjects().FindMapObjectByHandle(friendObjects[i])->position =
            vesk::PlaceFollowerOffset(hero0->position, hero0->GetYaw(), i + 1);
    }
    vesk::SelectFieldPartyMembers(*world);
    auto objectOf = [&](vesk::CharaHandle member) -> vesk::MapObject* {
        const vesk::PartyMemberWork* work = party.FindMemberWork(member);
        return work != nullptr ? world->GetMapObjects().FindMapObjectByHandle(work->words[vesk::kMemberObjectHandle])
                               : nullptr;
    };
    vesk::MapObject* leader = vesk::FindControlledMember(*world);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader, objectOf(hero));
    ASSERT_NE(objectOf(friends[0]), nullptr);
    ASSERT_NE(objectOf(friends[1]), nullptr);
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    Frames(30);
    EXPECT_EQ(world->GetFieldParty().memberCount, 3u);

    const TVector3 start = leader->position;
    leader->rotation.y = 0.0f;
    for (int i = 0; i < 600; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
    }
    EXPECT_EQ(world->GetFieldParty().leaderMode, vesk::kLeaderWalking);
    const TVector3 at = leader->position;
    for (vesk::CharaHandle member : friends) {
        const vesk::MapObject* follower = objectOf(member);
        EXPECT_LT(follower->position.z, at.z);
        EXPECT_GT(follower->position.z, start.z + 20.0f);
        EXPECT_LT(std::hypot(follower->position.x - at.x, follower->position.z - at.z), 7.0f);
        EXPECT_EQ(follower->drive.lookAtTarget, leader->handle);
    }
    const TVector3 a = objectOf(friends[0])->position;
    const TVector3 b = objectOf(friends[1])->position;
    EXPECT_GT(std::hypot(a.x - b.x, a.z - b.z), 0.5f);

    leader->position = start;
    for (vesk::CharaHandle member : friends) {
        party.RemovePartyMember(member);
        party.m_Collection.Remove(member, -1);
    }
    vesk::SetupFieldParty(*world, false);
    for (vesk::CharaHandle member : friends) vesk::FreeCharaStatus(member);
    for (uint32_t object : friendObjects) world->GetMapObjects().DeleteMapObject(object);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The character step over the field's frames: a party member asked to fade plays the fade on
// its model's alpha frame by frame and is no longer drawn once it has faded out; a weapon asked
// to hang on the member hangs on the member's model once both are built, and follows its alpha.
TEST_F(CharaFrames, TheFieldsCharacterStepPlaysAMembersFadeAndHangsItsWeapon) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    auto requested = [&](const char* name) { return RequestSampleCharacter(objects, name); };
    const uint32_t member = requested("chara_step_member");
    const uint32_t weapon = requested("chara_step_weapon");
    ASSERT_NE(member, 0u);
    ASSERT_NE(weapon, 0u);
    const uint32_t previousMember = world->GetFieldPartySlot(0).objectHandle;
    world->GetFieldPartySlot(0).objectHandle = member;
    ASSERT_TRUE(objects.AttachMapObject(weapon, member, "c_hand_r"_h));
    vesk::MapObject& body = *objects.FindMapObjectByHandle(member);
    vesk::MapObject& held = *objects.FindMapObjectByHandle(weapon);
    for (int i = 0; i < 600 && (body.loadState != vesk::kMapObjectLoadReady || held.loadState != vesk::kMapObjectLoadReady); ++i)
        Frames(1);
    Frames(1);
    ASSERT_EQ(body.loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(held.loadState, vesk::kMapObjectLoadReady);
    CObject* bodyModel = vesk::GetModelObject(body.model);
    CObject* heldModel = vesk::GetModelObject(held.model);
    ASSERT_NE(bodyModel, nullptr);
    ASSERT_NE(heldModel, nullptr);
    EXPECT_EQ(held.attachPending, 0);
    EXPECT_EQ(heldModel->GetAttachTargetCrc(), body.model.serial);
    EXPECT_EQ(static_cast<uint32_t>(heldModel->GetAttachNameCrc()), "c_hand_r"_h);
    EXPECT_TRUE(bodyModel->HasFlag(kObjectDisplay));
    EXPECT_EQ(body.fade.alpha, 1.0f);

    vesk::FadeMapObject(body, 0.0f, 0.5f);
    std::vector<float> alphas;
    for (int i = 0; i < 60 && body.fade.alpha > 0.0f; ++i) {
        Frames(1);
        alphas.push_back(body.fade.alpha);
    }
    ASSERT_GE(alphas.size(), 10u);  // played over the frames, not at once
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]) << i;
    EXPECT_GT(alphas[alphas.size() / 2], 0.0f);
    EXPECT_EQ(alphas.back(), 0.0f);
    EXPECT_EQ(body.fade.time, 0.0f);
    Frames(2);
    EXPECT_FALSE(bodyModel->HasFlag(kObjectDisplay));  // faded out: not drawn
    EXPECT_TRUE(bodyModel->HasFlag(kObjectEnabled));
    EXPECT_EQ(held.fade.alpha, 0.0f);  // the weapon went with its member
    EXPECT_FALSE(heldModel->HasFlag(kObjectDisplay));

    vesk::FadeMapObject(body, 1.0f, 0.0f);
    Frames(2);
    EXPECT_EQ(body.fade.alpha, 1.0f);
    EXPECT_TRUE(bodyModel->HasFlag(kObjectDisplay));
    EXPECT_EQ(held.fade.alpha, 1.0f);

    world->GetFieldPartySlot(0).objectHandle = previousMember;
    objects.DeleteMapObject(weapon);
    objects.DeleteMapObject(member);
    Frames(2);
}

// The party's characters are built with their action parameters, and the frames fill them: a
// follower made as a character with actions carries its walk after the leader as its move
// request (direction, speed, facing, state) and its look at the leader's head, and the leader's
// parameters look at the point the player's target gives and stop looking without one.
TEST_F(CharaFrames, TheFramesWriteThePartysMoveAndLookRequestsIntoTheirActionParameters) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const vesk::CharaHandle friendHandle = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    ASSERT_TRUE(friendHandle);
    ASSERT_TRUE(party.AddPartyMember(friendHandle, vesk::kPartyCharaRegular));
    ASSERT_TRUE(party.m_Collection.Add(friendHandle));
    party.FindPartyMember(friendHandle)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->buildFlags[0] & 0x02, 0);  // the party's members are characters with actions
    EXPECT_NE(vesk::GetControlInputState(), nullptr);  // made with the game data
    // The friend walks as a character with actions of the leader's model.
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_acting_friend";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.flags0 = 0x02;
    const uint32_t friendObject = objects.CreateMapObject(info);
    vesk::MapObject* follower = objects.FindMapObjectByHandle(friendObject);
    ASSERT_NE(follower, nullptr);
    follower->position = vesk::PlaceFollowerOffset(leader->position, leader->GetYaw(), 1);
    follower->loadState = vesk::kMapObjectLoadRequested;
    party.FindMemberWork(friendHandle)->words[vesk::kMemberObjectHandle] = friendObject;
    vesk::SelectFieldPartyMembers(*world);
    ASSERT_EQ(vesk::FindControlledMember(*world), leader);
    for (int i = 0; i < 600 && (leader->loadState != vesk::kMapObjectLoadReady ||
                                follower->loadState != vesk::kMapObjectLoadReady); ++i) {
        Frames(1);
    }
    ASSERT_EQ(leader->loadState, vesk::kMapObjectLoadReady);
    ASSERT_EQ(follower->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaActParam* leaderParam = vesk::FindMapObjectActParam(*leader);
    vesk::CCharaActParam* followerParam = vesk::FindMapObjectActParam(*follower);
    ASSERT_NE(leaderParam, nullptr);
    ASSERT_NE(followerParam, nullptr);
    EXPECT_EQ(leaderParam->m_firstSwitch, 1);  // the party's kind has bit 0
    EXPECT_NE(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h), nullptr);
    EXPECT_EQ(vesk::GetModelObject(follower->model)->FindProperty("CCharaCtrlAction"_h), nullptr);

    leader->rotation.y = 0.0f;
    const float followerStart = follower->position.z;
    int walking = 0;
    for (int i = 0; i < 300; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
        if (followerParam->m_moveState < vesk::kCharaMoveWalk) continue;
        ++walking;
        // The request is the order of the frame: a unit direction, its speed and the facing along it.
        EXPECT_NEAR(varo::LengthVec3(followerParam->m_moveDir), 1.0f, 1e-4f);
        EXPECT_GT(followerParam->m_moveSpeed, 0.0f);
        EXPECT_NEAR(followerParam->m_moveRot.y, std::atan2(followerParam->m_moveDir.x, followerParam->m_moveDir.z), 1e-5f);
    }
    EXPECT_GT(walking, 100);
    EXPECT_GT(followerParam->m_moveDir.z, 0.5f);  // after the leader, along +z
    EXPECT_EQ(followerParam->m_lookAtRequest, 1);
    EXPECT_EQ(followerParam->m_lookAtTarget, leader->handle);
    EXPECT_EQ(followerParam->m_lookAtPart, "c_head"_h);
    EXPECT_GT(follower->position.z, followerStart + 8.0f);  // the stand-in still moves it

    // The player's look-at reaches the leader's parameters; without a target it stops.
    vesk::SetLeaderLookAt(*world, TVector3(1.0f, 2.0f, 3.0f), 0.5f);
    EXPECT_EQ(leaderParam->m_lookAtRequest, 1);
    EXPECT_EQ(leaderParam->m_lookAtPosFlag, 1);
    EXPECT_FLOAT_EQ(leaderParam->m_lookAtPos.z, 3.0f);
    // The player step's own look-at of the frame (the current target's point, or none).
    Frames(1);
    const vesk::PlayerControl& control = vesk::GetPlayerControl();
    ASSERT_EQ(control.lookAtSet, 1);
    EXPECT_EQ(leaderParam->m_lookAtRequest, control.lookAtWeight > 0.0f ? 1 : 0);
    EXPECT_EQ(leaderParam->m_lookAtPos.x, control.lookAtWeight > 0.0f ? control.lookAt.x : 0.0f);
    vesk::SetLeaderLookAt(*world, TVector3(1.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(leaderParam->m_lookAtRequest, 0);
    EXPECT_EQ(leaderParam->m_lookAtPosFlag, 0);

    party.RemovePartyMember(friendHandle);
    party.m_Collection.Remove(friendHandle, -1);
    vesk::SetupFieldParty(*world, false);
    vesk::FreeCharaStatus(friendHandle);
    objects.DeleteMapObject(friendObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A character built with actions by the field plays its action set's motions through the frames:
// standing plays the standing action's looped motion on the main track; a motion the field
// record asks for plays once through the action component, the record learns when it has ended,
// and the character stands again.
TEST_F(CharaFrames, AFieldCharacterWithActionsPlaysItsActionsMotionsThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "action_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;  // the sample figure with its motions
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->GetEnable());
    ASSERT_NE(vesk::CharaActionPeek::GetActCfg(*action), nullptr);
    EXPECT_EQ(vesk::CharaActionPeek::GetActCfg(*action)->GetNameHash(),
              "base_act.cfg.bin"_h);  // keyed by the file's base name

    gmdCAnimation* animation = FindAnimation(model);
    ASSERT_NE(animation, nullptr);
    auto mainEntry = [&]() -> const PLAY_MANAGE_INFO* {
        gmdCObjPlayAnime* player = animation->GetPlayer();
        return player != nullptr && action->GetMainMotionHandle() != 0 ? player->GetEntry(action->GetMainMotionHandle())
                                                                       : nullptr;
    };
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    EXPECT_TRUE(vesk::CharaActionPeek::IsMotionsDetected(*action));
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "idle"_h);
    EXPECT_EQ(mainEntry()->m_track, 0);
    EXPECT_EQ(mainEntry()->m_playFlags & vesk::kActPlayOnce, 0u);  // the standing action loops
    EXPECT_TRUE(vesk::CharaActionPeek::IsMotionStarted(*action));
    const float frameBefore = mainEntry()->m_frame;
    Frames(3);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_NE(mainEntry()->m_frame, frameBefore);  // played by the frames
    EXPECT_EQ(vesk::FindCharaActParam(model)->m_currentActId, vesk::kActIdStand);

    // The record's motion request: played once as a named action.
    chara.drive.motionHash = "wave"_h;
    chara.drive.motionModeFlag = 1;
    chara.drive.motionPending = 1;
    Frames(2);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(chara.drive.currentMotion, "wave"_h);
    EXPECT_EQ(chara.drive.motionDone, 0);
    EXPECT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "wave"_h);
    EXPECT_NE(mainEntry()->m_playFlags & vesk::kActPlayOnce, 0u);
    const uint32_t serial = action->m_recordSerial;
    EXPECT_EQ(action->QueryActionState(serial, true), 2);
    chara.drive.motionPending = 1;  // asked again while it plays: it plays on
    Frames(1);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(action->m_recordSerial, serial);
    EXPECT_EQ(action->QueryActionState(serial + 1, true), 1);  // never handed out: pending
    for (int i = 0; i < 240 && chara.drive.motionDone == 0; ++i) Frames(1);
    EXPECT_EQ(chara.drive.motionDone, 1);  // the wave (one second) has played out
    Frames(2);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "idle"_h);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);

    // A request without a motion ends an explicit motion early.
    chara.drive.motionHash = "wave"_h;
    chara.drive.motionPending = 1;
    Frames(2);
    ASSERT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    chara.drive.motionHash = 0;
    chara.drive.motionPending = 1;
    Frames(2);
    EXPECT_EQ(chara.drive.motionPending, 0);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    // The field's reset stops what plays; the character stands again from its next frames.
    vesk::ResetCharaActionState(chara);
    EXPECT_EQ(action->GetCurrentPart().actionId, 0);
    Frames(2);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    // The treasure-box command's request of the leader ("OPEN_TBOX") is an action of the base
    // set: it plays the set's motion, not a motion of that name the model lacks.
    chara.drive.motionHash = "OPEN_TBOX"_h;
    chara.drive.motionRestart = 1;
    chara.drive.motionPending = 1;
    Frames(2);
    ASSERT_EQ(action->GetCurrentPart().category, vesk::kActCategoryNamed);
    ASSERT_NE(mainEntry(), nullptr);
    EXPECT_EQ(mainEntry()->m_motionHash, "wave"_h);
    chara.drive.motionHash = 0;
    chara.drive.motionPending = 1;
    Frames(2);

    // The townspeople's set: its own walk, the standing action from its base set.
    ASSERT_TRUE(action->AcquireActCfg("npc_act.cfg.bin"_h));
    ASSERT_NE(action->GetReadyActCfg(), nullptr);
    ASSERT_NE(action->FindActionData(vesk::kActIdWalk), nullptr);
    EXPECT_FLOAT_EQ(action->FindActionData(vesk::kActIdWalk)->moveSpeed, 1.2f);
    ASSERT_NE(action->FindActionData(vesk::kActIdStand), nullptr);
    EXPECT_EQ(action->FindActionData(vesk::kActIdStand)->motions[0].nameHash, "idle"_h);
    EXPECT_EQ(action->FindActionData(vesk::kActIdRun), nullptr);
    EXPECT_FALSE(action->AcquireActCfg("no_such_act.cfg.bin"_h));  // the set held stays
    EXPECT_EQ(vesk::CharaActionPeek::GetActCfg(*action)->GetNameHash(), "npc_act.cfg.bin"_h);

    objects.DeleteMapObject(handle);
    Frames(2);
}

// A character with actions through the frames: the hide wish of a motion event hides its field
// object while the wish lasts and shows it again after; the action's target point of the character
// is its position with its collision width; its action set has no end-of-battle action to start.
TEST_F(CharaFrames, AFieldCharactersHideWishHidesItWhileItLasts) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "hide_wish");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;  // a character with actions
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaActParam* param = vesk::FindCharaActParam(model);
    ASSERT_NE(param, nullptr);
    Frames(2);
    ASSERT_EQ(chara.modelHidden, 0);
    for (int i = 0; i < 3; ++i) {
        param->m_motEvent.charaHide.request = 1;  // its owner asks again every frame it applies
        param->m_motEvent.charaHide.flag = 1;  // without a fade
        Frames(1);
    }
    EXPECT_EQ(chara.modelHidden, 1);
    Frames(1);
    EXPECT_EQ(chara.modelHidden, 0);

    // The companion-absorb limit mode shows on the always-on effects while it lasts.
    vesk::CChrAlwaysEffComponent* always = vesk::FindChrAlwaysEffComponent(model);
    ASSERT_NE(always, nullptr);
    param->m_fpMode = "FUNYA_ABSORB_LIMIT_MODE"_h;
    Frames(2);
    EXPECT_TRUE(always->IsConditionApplied(7));
    param->m_fpMode = 0;
    Frames(2);
    EXPECT_FALSE(always->IsConditionApplied(7));

    vesk::ActTargetPoint point;
    ASSERT_TRUE(vesk::GetActTargetPoint(handle, 0, false, TVector3(), 0.0f, &point));
    EXPECT_FLOAT_EQ(point.position.x, model->GetLocalPos().x);
    EXPECT_FLOAT_EQ(point.position.z, model->GetLocalPos().z);
    const vesk::CCharaParam* size = vesk::FindCharaParam(model);
    EXPECT_FLOAT_EQ(point.radius, size != nullptr ? size->m_width : 1.0f);
    EXPECT_FALSE(vesk::GetActTargetPoint("no_such_target"_h, 0, false, TVector3(), 0.0f, &point));

    EXPECT_FALSE(vesk::RequestEndBattleAction(handle));  // the base set has no END_BATTLE
    EXPECT_EQ(param->m_endBattleRequest, 0);
    EXPECT_FALSE(vesk::RequestEndBattleAction(0));

    objects.DeleteMapObject(handle);
    Frames(2);
}

// A sequence over the frames: its first step loops the wave until the motion has wrapped three
// times (not at its first wrap), then the second step plays the step
// motion once, and with no step left the action ends and the character stands again.
TEST_F(CharaFrames, AFieldCharactersSequenceStepEndsOnItsMotionsThirdWrap) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "sequence_player");
    ASSERT_NE(handle, 0u);
    vesk::MapObject& chara = *objects.FindMapObjectByHandle(handle);
    chara.buildFlags[0] |= 0x02;
    chara.modelFile[0] = '\0';
    chara.modelId = 102;
    for (int i = 0; i < 600 && chara.loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara.loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(chara.model);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);

    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(3);
    w.Entry("SET_ACT_BEGIN").Str("STAND");
    w.Entry("MOT_NAME").Str("idle");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("WAVE_LOOP");
    w.Entry("MOT_NAME").Str("wave");
    w.Entry("IS_LOOP").Int(1);
    w.Entry("SET_ACT_END");
    w.Entry("SET_ACT_BEGIN").Str("STEP_ONCE");
    w.Entry("MOT_NAME").Str("step");
    w.Entry("SET_ACT_END");
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_SEQ_LIST_BEGIN").Int(1);
    w.Entry("ACT_SEQ_BEGIN").Int(static_cast<int32_t>("WAVE_THREE"_h));
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("WAVE_LOOP"_h)).Float(0.0f).Int(3).Float(0.0f);
    w.Entry("PLAY_ACT").Int(static_cast<int32_t>("STEP_ONCE"_h)).Float(0.0f).Int(0).Float(0.0f);
    w.Entry("ACT_SEQ_END");
    w.Entry("ACT_SEQ_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    auto set = std::make_unique<vesk::CActCfg>("frames_sequence_act"_h);
    set->SetAreaId(vesk::CSceneRpg::kActionAreaId);
    ASSERT_TRUE(vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size())));
    set->m_loaded = 1;
    ASSERT_TRUE(action->SetActCfg(set.get()));
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);

    const uint32_t serial = action->RequestNamedAction("WAVE_THREE"_h, false, false);
    Frames(1);
    const vesk::ActionPart& part = action->GetCurrentPart();
    ASSERT_EQ(part.mode, vesk::kActModeSequence);
    EXPECT_EQ(part.stepIndex, 0);
    EXPECT_EQ(part.playingMotion, "wave"_h);
    gmdCObjPlayAnime* player = FindAnimation(model)->GetPlayer();
    ASSERT_NE(player, nullptr);
    const PLAY_MANAGE_INFO* wave = player->GetEntry(action->GetMainMotionHandle());
    ASSERT_NE(wave, nullptr);
    const uint8_t startLoops = wave->m_loopCount;
    int frames = 0;
    std::vector<uint8_t> wrapsAtStep;
    while (frames < 600 && part.stepIndex == 0 && action->GetCurrentPart().serial == serial) {
        Frames(1);
        ++frames;
        const PLAY_MANAGE_INFO* entry = player->GetEntry(action->GetMainMotionHandle());
        if (entry != nullptr && entry->m_motionHash == "wave"_h) wrapsAtStep.push_back(static_cast<uint8_t>(entry->m_loopCount - startLoops));
    }
    EXPECT_EQ(part.stepIndex, 1);  // the second step took over
    EXPECT_EQ(action->QueryActionState(serial, false), 2);
    ASSERT_FALSE(wrapsAtStep.empty());
    // It ended as the action saw the third wrap: not before, and at most one frame after (the
    // animation may advance after the action within a frame).
    EXPECT_GE(wrapsAtStep.back(), 2);
    EXPECT_LE(std::count(wrapsAtStep.begin(), wrapsAtStep.end(), uint8_t{3}), 1);
    EXPECT_EQ(std::count(wrapsAtStep.begin(), wrapsAtStep.end(), uint8_t{4}), 0);
    EXPECT_GE(frames, 150);  // about three seconds of a one-second motion
    EXPECT_EQ(part.playingMotion, "step"_h);
    for (int i = 0; i < 240 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);

    objects.DeleteMapObject(handle);
    Frames(2);
    EXPECT_EQ(set->GetRefCount(), 0u);  // the character gave its reference back
    set->Release();
}

// A move key held through the program's input layer reaches the player's control: the field's
// sample of "PLAYER_CTRL" sees the front key on, and the player step gives the controlled member
// its move (a forward move on its record, a move request in its action parameters) through the
// frames; let go, the member stops after its short hold.
TEST_F(CharaFrames, AHeldMoveKeyGivesTheLeaderAMoveRequestThroughThePlayerStep) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_NE(leader, nullptr);
    vesk::SetFieldPartyDisplay(*world, true);  // shown and animated, as the field shows its party
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*leader);
    ASSERT_NE(param, nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    vesk::LockPlayerControl(false);
    Frames(2);
    const vesk::FieldPlayerCtrl& control = world->GetPlayerCtrl();
    EXPECT_EQ(control.enabled, 1);
    EXPECT_EQ(leader->drive.moving, 0);

    plat::input::SetKeyDown('W', true);
    int moved = 0;
    varo::TVector3 asked;  // the move the step asked for in the frame before
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_TRUE(vesk::GetPlayerInputState().IsOn(vesk::kCmdMoveFront));
        if (leader->drive.moving == 0) continue;
        // The control action hands the frame's request to the parameters in the next frame.
        if (moved++ > 0) {
            EXPECT_GE(param->m_moveState, vesk::kCharaMoveWalk);
            EXPECT_NEAR(varo::LengthVec3(param->m_moveDir), 1.0f, 1e-4f);
            EXPECT_NEAR(param->m_moveDir.x, asked.x / varo::LengthVec3(asked), 1e-5f);
            EXPECT_NEAR(param->m_moveRot.y, std::atan2(param->m_moveDir.x, param->m_moveDir.z), 1e-5f);
        }
        EXPECT_EQ(leader->drive.moveBits, 4);  // forward
        // A full push. The camera swinging to the settings of the block the member's map actor
        // stands in turns the push with it, and a turning push is blended: its length is the
        // larger of the blend and the turn's cosine, a little under 1 while the camera swings.
        const float length = varo::LengthVec3(leader->drive.moveVector);
        EXPECT_GT(length, 0.85f);
        EXPECT_LE(length, 1.0f + 1e-5f);
        EXPECT_EQ(leader->drive.moveVector.y, 0.0f);
        asked = leader->drive.moveVector;
    }
    EXPECT_EQ(moved, 20);
    plat::input::SetKeyDown('W', false);
    Frames(12);  // past the 0.1 s the last direction is held
    EXPECT_FALSE(vesk::GetPlayerInputState().IsOn(vesk::kCmdMoveFront));
    EXPECT_EQ(leader->drive.moving, 0);
    EXPECT_EQ(control.moving, 0);

    // The jump key: a pressed jump in the member's control action queue, then, held, a jump of
    // the held power; each frame's requests are handed to the action parameters the next frame.
    auto* action = dynamic_cast<vesk::CCharaCtrlAction*>(vesk::GetModelObject(leader->model)->FindProperty("CCharaCtrlAction"_h));
    ASSERT_NE(action, nullptr);
    auto queuedJump = [&](uint8_t pressed) {
        const vesk::CCharaCtrlAction::BtlAiReqList& queue = action->GetRequests();
        for (const vesk::CtrlActRequest& entry : queue.entries) {
            vesk::CtrlActJumpRequest jump;
            std::memcpy(&jump, entry.payload, sizeof jump);
            if (entry.kind == vesk::kCtrlActJump && jump.pressed == pressed) return true;
        }
        return false;
    };
    uint32_t& jumps = vesk::GetGameDataContainer()->playData.m_Permanent.m_jumpNum;
    const uint32_t jumpsBefore = jumps;
    plat::input::SetKeyDown(' ', true);
    Frames(1);
    EXPECT_TRUE(queuedJump(1));
    EXPECT_EQ(jumps, jumpsBefore + 1);  // the play data counts the jump
    EXPECT_FLOAT_EQ(world->GetPlayerCtrl().jumpScale, 1.0f);  // no battle character: full power
    Frames(1);
    EXPECT_FALSE(queuedJump(1));  // handed over
    EXPECT_TRUE(queuedJump(0));   // held
    EXPECT_EQ(jumps, jumpsBefore + 1);
    plat::input::SetKeyDown(' ', false);
    Frames(2);
    EXPECT_FALSE(queuedJump(0));
    jumps = jumpsBefore;

    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// The chain of a follower's walk through its character's components: its order becomes a move
// request of its control action, the action's frame turns the request into the action parameters,
// the movement component moves the wanted position at the request's speed and the collision body
// resolves it, and the record follows the body; a move-point walk of such a character goes the
// same way at its own speed.
TEST_F(CharaFrames, AFollowersOrderMovesItThroughItsControlActionMovementAndBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const vesk::CharaHandle friendHandle = vesk::CreateCharaStatus(0, "para_test_hero"_h, 1);
    ASSERT_TRUE(friendHandle);
    ASSERT_TRUE(party.AddPartyMember(friendHandle, vesk::kPartyCharaRegular));
    ASSERT_TRUE(party.m_Collection.Add(friendHandle));
    party.FindPartyMember(friendHandle)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->buildFlags[3] & 0x10, 0);  // the party's members are built with a running movement
    // The friend: a walking character (a body) with its control action and a running movement.
    vesk::MAP_OBJECT_DESC info;
    info.name = "party_moving_friend";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t friendObject = objects.CreateMapObject(info);
    vesk::MapObject* follower = objects.FindMapObjectByHandle(friendObject);
    ASSERT_NE(follower, nullptr);
    follower->position = vesk::PlaceFollowerOffset(leader->position, leader->GetYaw(), 1);
    follower->loadState = vesk::kMapObjectLoadRequested;
    party.FindMemberWork(friendHandle)->words[vesk::kMemberObjectHandle] = friendObject;
    vesk::SelectFieldPartyMembers(*world);
    for (int i = 0; i < 600 && (leader->loadState != vesk::kMapObjectLoadReady ||
                                follower->loadState != vesk::kMapObjectLoadReady); ++i) {
        Frames(1);
    }
    ASSERT_EQ(follower->loadState, vesk::kMapObjectLoadReady);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*follower);
    ASSERT_NE(requests, nullptr);
    varo::CObject* model = vesk::GetModelObject(follower->model);
    auto* movement = dynamic_cast<vesk::CCharaMoveCtrl*>(model->FindProperty("CCharaMoveCtrl"_h, false));
    ASSERT_NE(movement, nullptr);
    vesk::CCharaCollision* body = vesk::FindMapObjectBody(*follower);
    ASSERT_NE(body, nullptr);
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*follower);
    ASSERT_NE(param, nullptr);
    Frames(5);

    leader->rotation.y = 0.0f;
    const float followerStart = follower->position.z;
    int moving = 0;
    for (int i = 0; i < 300; ++i) {
        leader->position.z += 3.0f * kFirstFrameTime;
        Frames(1);
        // The frame's order waits in the queue; the next frame's dispatch empties it.
        EXPECT_LE(requests->GetRequestCount(), 1u);
        if (param->m_moveState < vesk::kCharaMoveWalk) continue;
        ++moving;
        EXPECT_FLOAT_EQ(param->m_moveSpeed, vesk::GetCtrlStandInMoveSpeed(param->m_moveState));
        // The body resolved the wanted position and the record took it.
        EXPECT_NEAR(model->GetLocalPos().z, follower->position.z, 1e-3f);
    }
    EXPECT_GT(moving, 100);
    EXPECT_GT(vesk::CharaMoveCtrlPeek::GetCurrentSpeed(*movement), 0.0f);
    EXPECT_GT(follower->position.z, followerStart + 8.0f);
    EXPECT_LT(follower->position.z, leader->position.z);  // behind its leader

    // A follower's jump reaches its control action: pressed in one frame, held the next.
    vesk::FieldPartyMember* member = world->GetFieldParty().FindMemberByHandle(friendObject);
    ASSERT_NE(member, nullptr);
    auto queuedJump = [&](uint8_t pressed) {
        for (const vesk::CtrlActRequest& entry : requests->GetRequests().entries) {
            vesk::CtrlActJumpRequest jump;
            std::memcpy(&jump, entry.payload, sizeof jump);
            if (entry.kind == vesk::kCtrlActJump && jump.pressed == pressed) return true;
        }
        return false;
    };
    member->jumpState = 1;
    Frames(1);
    EXPECT_TRUE(queuedJump(1));
    Frames(1);
    EXPECT_TRUE(queuedJump(0));
    EXPECT_EQ(member->jumpState, 0u);

    // A move-point walk of such a character (outside the party) takes the same road: requests
    // carried out by the movement at the walk's speed.
    info.name = "move_point_mover";
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::FindMapObjectMoveRequests(*walker), nullptr);
    vesk::CCharaActParam* walkerParam = vesk::FindMapObjectActParam(*walker);
    ASSERT_NE(walkerParam, nullptr);
    Frames(3);
    vesk::CharaMoveRequestList* list = vesk::GetMovePointList();
    ASSERT_NE(list, nullptr);
    vesk::CharaMoveRequest walk;
    walk.key = walk.handle = walkerObject;
    walk.target = varo::AddVec3(walker->position, TVector3(2.0f, 0.0f, 0.0f));
    walk.speed = 2.0f;
    walk.walkMode = 1;
    const uint32_t index = list->Add(walk);
    ASSERT_NE(index, 0u);
    int walked = 0;
    for (int i = 0; i < 240 && !list->IsDone(index); ++i) {
        Frames(1);
        if (walkerParam->m_moveState < vesk::kCharaMoveWalk) continue;
        ++walked;
        EXPECT_NEAR(walkerParam->m_moveSpeed * walkerParam->m_moveSpeedRate, 2.0f, 1e-3f);
    }
    EXPECT_TRUE(list->IsDone(index));
    EXPECT_GT(walked, 30);
    EXPECT_NEAR(walker->position.x, walk.target.x, 0.1f);
    EXPECT_NEAR(vesk::GetModelObject(walker->model)->GetLocalPos().x, walker->position.x, 0.1f);
    objects.DeleteMapObject(walkerObject);

    party.RemovePartyMember(friendHandle);
    party.m_Collection.Remove(friendHandle, -1);
    vesk::SetupFieldParty(*world, false);
    vesk::FreeCharaStatus(friendHandle);
    objects.DeleteMapObject(friendObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A character's move request in its record reaches its control action's queue in the field's
// character step; its movement then walks it, not the record's own step.
TEST_F(CharaFrames, AMoveRequestOfTheRecordWalksTheCharacterThroughItsControlActionAndMovement) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "record_move_walker";
    info.modelHash = leader->modelId;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*walker);
    ASSERT_NE(requests, nullptr);
    vesk::CCharaActParam* param = vesk::FindMapObjectActParam(*walker);
    ASSERT_NE(param, nullptr);
    Frames(3);
    EXPECT_LT(param->m_moveState, vesk::kCharaMoveWalk);  // nobody asks it to move

    const float start = walker->position.z;
    int walking = 0;
    for (int i = 0; i < 60; ++i) {
        walker->moveDelta = TVector3(0.0f, 0.0f, 1.0f);
        walker->moveRequest = 1;
        Frames(1);
        EXPECT_EQ(walker->moveRequest, 0);
        EXPECT_LE(requests->GetRequestCount(), 1u);
        if (param->m_moveState >= vesk::kCharaMoveWalk) ++walking;
    }
    EXPECT_GT(walking, 30);
    EXPECT_GT(param->m_moveDir.z, 0.9f);
    EXPECT_GT(walker->position.z, start + 0.5f);
    EXPECT_NEAR(vesk::GetModelObject(walker->model)->GetLocalPos().z, walker->position.z, 1e-3f);

    // Its serious stance reaches its actions through the same queue, as a stance request taken
    // in the next frame with the moves.
    ASSERT_TRUE(vesk::SetCharaSeriousMode(*world, walkerObject, true, 0, 0, 0));
    EXPECT_FALSE(param->m_isAttackMode);
    EXPECT_EQ(requests->GetRequests().entries[requests->GetRequestCount() - 1].kind, vesk::kCtrlActStance);
    Frames(1);
    EXPECT_TRUE(param->m_isAttackMode);
    ASSERT_TRUE(vesk::SetCharaSeriousMode(*world, walkerObject, false, 0, 0, 0));
    Frames(1);
    EXPECT_FALSE(param->m_isAttackMode);

    objects.DeleteMapObject(walkerObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A field character with actions decides its action from its control action's requests every
// frame: standing it plays the set's STAND, a move request makes it WALK (the walk motion, the
// set's walk speed, turning towards the move at its turn speed), and without requests it stands
// again. A command request plays its named motion once; move requests do not cut it short, and
// the character walks when it is over.
TEST_F(CharaFrames, AFieldCharactersRequestsDecideAndChangeItsActionThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "decide_walker";
    info.modelHash = 102;  // the sample figure: idle, wave and step
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    const uint32_t walkerObject = objects.CreateMapObject(info);
    vesk::MapObject* walker = objects.FindMapObjectByHandle(walkerObject);
    ASSERT_NE(walker, nullptr);
    walker->modelFile[0] = '\0';
    walker->modelId = 102;
    walker->position = varo::AddVec3(leader->position, TVector3(3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    vesk::CCharaCtrlAction* requests = vesk::FindMapObjectMoveRequests(*walker);
    ASSERT_NE(requests, nullptr);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    auto mainMotion = [&]() -> uint32_t {
        gmdCAnimation* animation = FindAnimation(model);
        gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        const PLAY_MANAGE_INFO* entry =
            player != nullptr && action->GetMainMotionHandle() != 0 ? player->GetEntry(action->GetMainMotionHandle()) : nullptr;
        return entry != nullptr ? entry->m_motionHash : 0;
    };
    auto move = [&](const TVector3& delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->moveDelta = delta;
            walker->moveRequest = 1;
            Frames(1);
        }
    };
    Frames(3);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(mainMotion(), "idle"_h);
    const float yaw0 = model->GetLocalRot().y;

    // Along +x: the walk is decided and played, and the facing turns towards the move.
    const float start = walker->position.x;
    move(TVector3(1.0f, 0.0f, 0.0f), 3);  // the control action hands the request over the next frame
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);  // a run, walked: the set has no RUN
    EXPECT_EQ(mainMotion(), "step"_h);
    const float turning = model->GetLocalRot().y;
    move(TVector3(1.0f, 0.0f, 0.0f), 40);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    const float facing = model->GetLocalRot().y;
    EXPECT_NEAR(varo::WrapAnglePi(facing - 1.5707963f), 0.0f, 0.05f);
    if (std::fabs(varo::WrapAnglePi(yaw0 - 1.5707963f)) > 0.5f) {
        EXPECT_GT(std::fabs(varo::WrapAnglePi(turning - 1.5707963f)), 0.05f);  // turned over frames, not at once
    }
    EXPECT_NEAR(action->GetCurrentPart().moveSpeed, 2.0f, 1e-5f);  // the set's WALK speed
    EXPECT_GT(walker->position.x, start + 0.5f);
    const uint32_t walkSerial = action->GetCurrentPart().serial;
    move(TVector3(1.0f, 0.0f, 0.0f), 3);
    EXPECT_EQ(action->GetCurrentPart().serial, walkSerial);  // the same request does not restart it
    EXPECT_NEAR(walker->rotation.y, facing, 1e-4f);  // the record keeps the facing the action reached

    // No more requests: it stands.
    Frames(8);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_EQ(mainMotion(), "idle"_h);
    EXPECT_EQ(vesk::CharaActionPeek::GetPreviousPart(*action).actionId, vesk::kActIdWalk);
    const float stopped = walker->position.x;
    Frames(5);
    EXPECT_NEAR(walker->position.x, stopped, 0.05f);

    // A command request plays its motion once; moves asked meanwhile wait for its end.
    vesk::CtrlActCommandRequest command;
    command.actionId = "wave"_h;
    command.commandId = 1;
    requests->RequestCommand(command);
    Frames(3);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdFree);
    EXPECT_EQ(action->GetCurrentPart().requestedName, "wave"_h);
    EXPECT_EQ(mainMotion(), "wave"_h);
    const uint32_t serial = action->GetCurrentPart().serial;
    EXPECT_EQ(action->QueryActionState(serial, true), 2);
    move(TVector3(0.0f, 0.0f, 1.0f), 5);
    EXPECT_EQ(action->GetCurrentPart().serial, serial);
    EXPECT_EQ(mainMotion(), "wave"_h);
    // A request of its own serial does replace it.
    const uint32_t second = action->RequestNamedAction("step"_h, true, false);
    Frames(1);
    EXPECT_EQ(action->GetCurrentPart().serial, second);
    EXPECT_EQ(mainMotion(), "step"_h);
    EXPECT_EQ(action->QueryActionState(serial, true), 3);
    int frames = 0;
    while (frames < 120 && action->GetCurrentPart().actionId != vesk::kActIdWalk) {
        move(TVector3(0.0f, 0.0f, 1.0f), 1);
        ++frames;
    }
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    EXPECT_GT(frames, 10);  // the step (two thirds of a second) played out first
    EXPECT_EQ(action->QueryActionState(second, true), 3);

    // A hit queued by the battle side is taken in the next frame: the character shakes; the set
    // has no DAMAGE, so the action it plays stays.
    auto* shake = dynamic_cast<CShakeComponent*>(model->FindProperty("CShakeComponent"_h, true));
    ASSERT_NE(shake, nullptr);
    vesk::HitReactionRequest hit;
    hit.reactionKind = 1;
    hit.damageLevel = 2;
    const uint32_t playing = action->GetCurrentPart().serial;
    EXPECT_TRUE(action->AddHitReaction(hit));
    move(TVector3(0.0f, 0.0f, 1.0f), 1);
    EXPECT_EQ(vesk::CharaActionPeek::GetHitReactionCount(*action), 0u);
    EXPECT_GT(varo::ShakeComponentPeek::GetRemainingTime(*shake), 0.0f);
    // The sample tuning's shake mode 1: the width of the character's height class, widened by
    // the level.
    ASSERT_NE(vesk::FindCharaParam(model), nullptr);
    const float width = vesk::CharaHitShakeStrength(vesk::FindCharaParam(model), false);
    EXPECT_TRUE(width == 0.04f || width == 0.0475f || width == 0.03f) << width;
    EXPECT_FLOAT_EQ(shake->m_height, width * (1.0f + 2.0f / 6.0f));
    EXPECT_EQ(action->GetCurrentPart().serial, playing);

    // A standing character asked once to face a quarter turn away turns there over frames (the
    // set has no turn actions: it walks while it turns) and stands again, without moving.
    for (int i = 0; i < 30 && action->GetCurrentPart().actionId != vesk::kActIdStand; ++i) Frames(1);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    const float from = model->GetLocalRot().y;
    const TVector3 at = walker->position;
    vesk::CtrlActMoveRequest face;
    face.yawOffset = 1.5707963f;
    requests->AddMove(face);
    Frames(3);
    EXPECT_TRUE(action->GetCurrentPart().actionId == vesk::kActIdWalk || action->IsTurning());
    Frames(40);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y - (from + 1.5707963f)), 0.0f, 0.06f);
    EXPECT_EQ(action->GetCurrentPart().actionId, vesk::kActIdStand);
    EXPECT_NEAR(varo::LengthVec3(varo::SubVec3(walker->position, at)), 0.0f, 0.05f);

    objects.DeleteMapObject(walkerObject);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

TEST_F(CharaFrames, AWalkingFieldCharacterTurnsThroughItsActionsDirectionSamples) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "sample_turner";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    vesk::MapObject* walker = objects.FindMapObjectByHandle(objects.CreateMapObject(info));
    ASSERT_NE(walker, nullptr);
    walker->modelFile[0] = '\0';
    walker->modelId = 102;
    walker->position = varo::AddVec3(leader->position, TVector3(-3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    ASSERT_NE(vesk::FindMapObjectMoveRequests(*walker), nullptr);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    Frames(3);
    const vesk::DirectionSamples& samples = vesk::CharaActionPeek::GetDirectionSamples(*action);
    auto move = [&](const TVector3& delta, int frames) {
        for (int i = 0; i < frames; ++i) {
            walker->moveDelta = delta;
            walker->moveRequest = 1;
            Frames(1);
        }
    };
    // Walking along +x the samples fill and the facing settles on the move.
    move(TVector3(1.0f, 0.0f, 0.0f), 45);
    ASSERT_EQ(action->GetCurrentPart().actionId, vesk::kActIdWalk);
    EXPECT_NE(samples.GetCurrentIndex(), vesk::DirectionSamples::kNoIndex);
    EXPECT_EQ(vesk::DirectionSamplesPeek::GetLastValid(samples).kind, 1);
    EXPECT_NEAR(vesk::DirectionSamplesPeek::GetLastValid(samples).yaw, 1.5707963f, 0.05f);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y - 1.5707963f), 0.0f, 0.05f);
    // Reversed: the samples hold the new way instead of sweeping to it, and the facing follows.
    float longestHold = 0.0f;
    float heldYaw = 0.0f;
    for (int i = 0; i < 40; ++i) {
        move(TVector3(-1.0f, 0.0f, 0.0f), 1);
        if (vesk::DirectionSamplesPeek::GetHoldTimer(samples) > longestHold) {
            longestHold = vesk::DirectionSamplesPeek::GetHoldTimer(samples);
            heldYaw = vesk::DirectionSamplesPeek::GetHeldYaw(samples);
        }
    }
    EXPECT_GT(longestHold, 0.0f);
    EXPECT_NEAR(std::fabs(heldYaw), 1.5707963f, 0.05f);
    EXPECT_NEAR(varo::WrapAnglePi(model->GetLocalRot().y + 1.5707963f), 0.0f, 0.05f);
}

TEST_F(CharaFrames, AFieldCharactersForcedMoveWalksARouteLegByLegThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* leader = objects.FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "sample_router";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = leader->flags1;
    info.buildFlagsD = 0x10;
    vesk::MapObject* walker = objects.FindMapObjectByHandle(objects.CreateMapObject(info));
    ASSERT_NE(walker, nullptr);
    walker->modelFile[0] = '\0';
    walker->modelId = 102;
    walker->position = varo::AddVec3(leader->position, TVector3(-3.0f, 0.0f, 0.0f));
    walker->loadState = vesk::kMapObjectLoadRequested;
    for (int i = 0; i < 600 && vesk::FindMapObjectMoveRequests(*walker) == nullptr; ++i) Frames(1);
    CObject* model = vesk::GetModelObject(walker->model);
    ASSERT_NE(model, nullptr);
    vesk::CCharaAction* action = vesk::FindCharaAction(model);
    ASSERT_NE(action, nullptr);
    for (int i = 0; i < 120 && action->GetCurrentPart().actionId == 0; ++i) Frames(1);
    Frames(3);
    // A route of two points placed from the character's place; the forced move's first leg goes
    // one unit along +x, then the route's points follow one after the other, each leg taking the
    // forced move's duration.
    const TVector3 start = model->GetLocalPos();
    const uint32_t pointIds[] = {21, 22};
    const vesk::ROUTE_POINT points[] = {{21, TVector3(1.0f, 0.0f, 1.0f)}, {22, TVector3(0.0f, 0.0f, 1.0f)}};
    const vesk::ROUTE_RECORD routes[] = {{9, pointIds, 2}};
    vesk::SetRouteTable(routes, 1, points, 2);
    vesk::ActionPart& part = action->CurrentPart();
    part.forcedMove = 1;
    part.forcedMoveDuration = 0.5f;
    part.cancelable = 0;
    part.actionTime = 0.0f;
    part.startPosition = start;
    part.destination = varo::AddVec3(start, TVector3(1.0f, 0.0f, 0.0f));
    part.routeId = 9;
    part.routeOrigin = varo::TVector4(start.x, start.y, start.z, 0.0f);
    // This character has no movement body, so it stays where it is while the legs run on their
    // time: each leg's direction points from it to that leg's point.
    const TVector3 legDirections[] = {TVector3(1.0f, 0.0f, 0.0f), varo::NormalizeVec3(TVector3(1.0f, 0.0f, 1.0f)),
                                      TVector3(0.0f, 0.0f, 1.0f)};
    uint32_t lastIndex = 0;
    bool seen[3] = {};
    for (int i = 0; i < 240 && part.cancelable == 0; ++i) {
        Frames(1);
        ASSERT_GE(part.routeIndex, lastIndex);  // legs only ever move on
        lastIndex = part.routeIndex;
        if (lastIndex < 3 && action->m_MoveSpeed > 0.0f) {
            const TVector3& want = legDirections[lastIndex];
            EXPECT_NEAR(action->m_MoveDir.x, want.x, 1e-3f);
            EXPECT_NEAR(action->m_MoveDir.z, want.z, 1e-3f);
            seen[lastIndex] = true;
        }
    }
    vesk::SetRouteTable(nullptr, 0, nullptr, 0);
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
    EXPECT_EQ(part.routeIndex, 2u);
    EXPECT_EQ(part.cancelable, 1);  // the last point reached, the part may end
    EXPECT_EQ(part.destination.z, start.z + 1.0f);
}

TEST_F(CharaFrames, AnAttachedFieldCharacterGetsItsTrailFromTheBuilderAndFollowsItsNode) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    world->GetSceneState().shipRiding = 0;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    vesk::SetupFieldParty(*world, false);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t leaderHandle = party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle];
    vesk::MapObject* leader = objects.FindMapObjectByHandle(leaderHandle);
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < 300 && vesk::GetModelObject(leader->model) == nullptr; ++i) Frames(1);
    CObject* leaderModel = vesk::GetModelObject(leader->model);
    ASSERT_NE(leaderModel, nullptr);
    vesk::MAP_OBJECT_DESC info;
    info.name = "trail_rider";
    info.modelHash = 102;
    info.flags = 0x7;
    info.kind = vesk::kMapObjectKindParty;
    info.group = vesk::kMapObjectWalkerGroup;
    info.flags0 = 0x03;
    info.flags1 = static_cast<uint8_t>(leader->flags1 | vesk::kMapObjectBuildBAttachInterp);
    info.buildFlagsD = 0x10;
    const uint32_t riderHandle = objects.CreateMapObject(info);
    vesk::MapObject* rider = objects.FindMapObjectByHandle(riderHandle);
    ASSERT_NE(rider, nullptr);
    rider->modelFile[0] = '\0';
    rider->modelId = 102;
    rider->position = varo::AddVec3(leader->position, TVector3(0.0f, 0.0f, 2.0f));
    rider->attachKind = vesk::kMapObjectAttachToObject;
    rider->attachParent = leaderHandle;
    rider->attachBone = 0;
    rider->loadState = vesk::kMapObjectLoadRequested;
    vesk::CAttachInterpComponent* trail = nullptr;
    for (int i = 0;
         i < 600 && (trail == nullptr || vesk::AttachInterpComponentPeek::GetTargetObject(*trail) == 0);
         ++i) {
        Frames(1);
        trail = vesk::FindAttachInterpComponent(vesk::GetModelObject(rider->model));
    }
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(rider->attachPending, 0);
    EXPECT_EQ(vesk::AttachInterpComponentPeek::GetTargetObject(*trail),
              varo::CalcNameHash(leaderModel->GetName()));
    EXPECT_NE(vesk::CAttachInterpComponent::StaticComponentType()->GetPhaseMask() & 0x4u, 0u);
    // The trail runs in the frames: the followed place keeps to the node as the leader moves.
    trail->SetInterpRate(1.0f);
    trail->SetNowMaxRange(100.0f);
    leaderModel->SetLocalPos(varo::AddVec3(leaderModel->GetLocalPos(), TVector3(1.0f, 0.0f, 0.0f)));
    Frames(3);
    const varo::TMatrix34& node = leaderModel->GetWorldMatrix();
    EXPECT_NEAR(trail->GetFollowedPosition().x, node.m[0][3], 0.05f);
    EXPECT_NEAR(trail->GetFollowedPosition().z, node.m[2][3], 0.05f);
    EXPECT_NEAR(varo::LengthVec3(vesk::GetModelObject(rider->model)->GetLocalPos()), 0.0f, 0.05f);
    // The rider goes with the test: left by the leader it would stand in the field's view.
    EXPECT_TRUE(objects.DeleteMapObject(riderHandle));
    Frames(1);
}

// The program installs the field's answers to the body collision objects: a body on a built
// character that overlaps another body is pushed out of it by the frames' collision step, and
// the push moves the character's map object; a body without a map object stays where it is.
TEST_F(CharaFrames, ABodyCollisionPushMovesItsCharacterOutOfAnotherBody) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    const uint32_t handle = RequestSampleCharacter(world->GetMapObjects(), "body_push_walker");
    ASSERT_NE(handle, 0u);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    Frames(2);
    const TVector3 start = object->position;

    vesk::CBodyColTable& bodies = world->GetBodyCollisions();
    vesk::BODY_COL_DESC mover;
    mover.mapObjectId = handle;
    mover.group = 0x1;
    mover.hitMask = 0x2;
    mover.shapeType = vesk::kColSphere;
    mover.radiusFactor = 0.5f;
    mover.params[0] = 0.5f;
    mover.position = start;
    mover.enabled = 1;
    const uint32_t moving = bodies.Register(mover);
    ASSERT_NE(moving, 0u);
    vesk::BODY_COL_DESC post = mover;
    post.mapObjectId = 0;
    post.group = 0x2;
    post.hitMask = 0;
    post.position = TVector3(start.x + 0.3f, start.y, start.z);
    const uint32_t standing = bodies.Register(post);
    ASSERT_NE(standing, 0u);
    Frames(1);
    EXPECT_LT(object->position.x, start.x);  // away from the post, along -x
    EXPECT_NEAR(object->position.z, start.z, 1e-4f);
    EXPECT_EQ(vesk::GetBodyColPush().lastCollider, bodies.Get(standing));
    bodies.Remove(moving);
    bodies.Remove(standing);
    world->GetMapObjects().DeleteMapObject(handle);
    Frames(1);
}

// The player step's look-at over the program's frames: the leader looks at the current target's
// point with half a weight; with nothing current the look is given up (weight 0). The player's
// body in the behaviour world takes layer 2 while the world's layer-select byte is set, layer 1
// otherwise.
TEST_F(CharaFrames, ThePlayerStepLooksAtTheCurrentTargetAndPutsThePlayersBodyOnItsLayer) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_NE(world->GetMapObjects().GetTables(), nullptr);
    ASSERT_EQ(field->GetMachine().GetCurrentNumber(), vesk::kFieldStateMoveMain);
    const uint32_t leader = MakeLeader(*world, TVector3(0.0f, 0.0f, 0.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& body = *world->GetMapObjects().FindMapObjectByHandle(leader);
    body.rotation.y = 0.0f;
    vesk::MonuInfo& monument = world->GetMapObjects().GetTables()->monuments.records[0];
    const uint32_t savedHandle = monument.objectHandle;
    const uint32_t savedId = monument.id;
    const TVector3 savedPosition = monument.position;
    monument.objectHandle = 1;
    monument.id = 556;
    monument.position = TVector3(0.0f, 0.0f, 1.0f);
    Frames(2);
    vesk::CRpgTargetManager& targets = world->GetTargetManager();
    ASSERT_NE(targets.GetCurrentTarget(), nullptr);
    ASSERT_EQ(targets.GetCurrentTarget()->GetTargetKind(), vesk::kTargetKindMonu);
    const vesk::PlayerControl& control = vesk::GetPlayerControl();
    EXPECT_EQ(control.lookAtSet, 1);
    EXPECT_FLOAT_EQ(control.lookAtWeight, 0.5f);
    EXPECT_FLOAT_EQ(control.lookAt.z, 1.0f);
    EXPECT_EQ(body.drive.lookAtMode, vesk::kCharaLookAtPoint);
    EXPECT_FLOAT_EQ(body.drive.lookAtPoint.z, 1.0f);

    // Facing away the monument is not current; without a point to look at the look is given up.
    // (A follower behind may be current now, and is looked at as any target.)
    body.rotation.y = 3.14159265f;
    Frames(2);
    const vesk::CTargetProxy* current = targets.GetCurrentTarget();
    ASSERT_TRUE(current == nullptr || current->GetTargetKind() != vesk::kTargetKindMonu);
    const TVector3* point = current != nullptr ? current->GetTargetRootPosition() : nullptr;
    EXPECT_FLOAT_EQ(control.lookAtWeight, point != nullptr ? 0.5f : 0.0f);
    EXPECT_EQ(body.drive.lookAtMode, point != nullptr ? vesk::kCharaLookAtPoint : vesk::kCharaLookAtNone);

    vesk::BEHAVIOR_BODY* player = vesk::GetBehaviorWorld()->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->layerBits, 1);
    world->GetSceneState().layerSelect = 1;
    Frames(1);
    EXPECT_EQ(player->layerBits, 2);
    world->GetSceneState().layerSelect = 0;
    Frames(1);
    EXPECT_EQ(player->layerBits, 1);

    monument.objectHandle = savedHandle;
    monument.id = savedId;
    monument.position = savedPosition;
    DropLeader(*world, leader);
    Frames(1);
}

// The player step writes the player's body in the behaviour world only while the player's entity
// is active: an entity made inactive keeps its body where it was until it is active again.
TEST_F(CharaFrames, ThePlayerStepLeavesTheBodyOfAnInactivePlayerEntityWhereItWas) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
    ASSERT_NE(behavior, nullptr);
    vesk::BEHAVIOR_ENTITY* entity = behavior->FindEntity(world->GetPlayerBehavior());
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(entity->flags & vesk::kBehaviorEntityActive, 0u);  // active from its creation
    vesk::BEHAVIOR_BODY* body = behavior->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(body, nullptr);
    const uint32_t leader = MakeLeader(*world, TVector3(3.0f, 0.0f, 4.0f));
    ASSERT_NE(leader, 0u);
    vesk::MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(leader);
    Frames(1);
    EXPECT_FLOAT_EQ(body->position.x, object.position.x);
    EXPECT_FLOAT_EQ(body->position.z, object.position.z);
    const TVector3 before = body->position;

    entity->flags &= ~vesk::kBehaviorEntityActive;
    object.position = TVector3(6.0f, 0.0f, 8.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(body->position.x, before.x);
    EXPECT_FLOAT_EQ(body->position.z, before.z);
    entity->flags |= vesk::kBehaviorEntityActive;
    Frames(1);
    EXPECT_FLOAT_EQ(body->position.x, object.position.x);
    EXPECT_FLOAT_EQ(body->position.z, object.position.z);
    DropLeader(*world, leader);
    Frames(1);
}

// With a party leader that walks on a character controller, the player step gives the player's
// body the controller's foot offset (the controller keeps the leader's position on its foot).
TEST_F(CharaFrames, ThePlayerStepGivesThePlayersBodyTheLeadersControllerFootOffset) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CGDDPartyStatus& party = vesk::GetGameDataContainer()->partyStatus;
    const vesk::CharaHandle hero = JoinTestHero();
    ASSERT_TRUE(hero);
    party.FindPartyMember(hero)->isLeader = true;
    party.FindPartyMember(hero)->isMain = true;
    const uint8_t shipRiding = world->GetSceneState().shipRiding;
    world->GetSceneState().shipRiding = 0;
    vesk::SetupFieldParty(*world, false);
    vesk::MapObject* leader =
        world->GetMapObjects().FindMapObjectByHandle(party.FindMemberWork(hero)->words[vesk::kMemberObjectHandle]);
    ASSERT_NE(leader, nullptr);
    vesk::SelectFieldPartyMembers(*world);
    for (int i = 0; i < 600 && vesk::FindMapObjectBody(*leader) == nullptr; ++i) Frames(1);
    const vesk::CCharaCollision* controller = vesk::FindMapObjectBody(*leader);
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(vesk::FindControlledMember(*world), leader);
    vesk::BEHAVIOR_BODY* body = vesk::GetBehaviorWorld()->FindBody(world->GetPlayerBehavior());
    ASSERT_NE(body, nullptr);
    body->footOffset = 0.7f;
    Frames(1);
    EXPECT_FLOAT_EQ(body->footOffset, controller->GetFootOffset());
    EXPECT_FLOAT_EQ(body->footOffset, 0.0f);
    EXPECT_FLOAT_EQ(body->position.x, leader->position.x);
    EXPECT_FLOAT_EQ(body->position.z, leader->position.z);
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A character the field's build step makes gets its fade handle, parameters, always-on effects
// and their request slot, its custom parameter set and its head point; the character update shows
// it once built, the light step's pre-update has the record follow its model, and deleting the
// record gives every registration back.
TEST_F(CharaFrames, AFieldCharacterIsBuiltShownFollowedAndReleasedByTheFieldsFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "chara75a_built");
    vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(object, nullptr);
    object->position = TVector3(44.0f, 20.0f, 44.0f);  // away from the sample map's characters
    object->buildFlags[1] = vesk::kBuildBAlwaysEffectSlot;
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(object->model);
    ASSERT_NE(model, nullptr);
    Frames(2);
    EXPECT_TRUE(model->HasFlag(kObjectEnabled));
    EXPECT_TRUE(model->HasFlag(kObjectDisplay));
    EXPECT_EQ(object->components.fade, vesk::FindCharaFadeComponent(model));
    EXPECT_NE(object->components.fade, nullptr);
    EXPECT_EQ(object->components.param, vesk::FindCharaParam(model));
    EXPECT_NE(vesk::FindChrAlwaysEffComponent(model), nullptr);
    EXPECT_NE(model->FindProperty("CCharaMotEvent"_h, false), nullptr);
    const uint32_t slot = object->effectFlagEntry;
    ASSERT_NE(slot, 0u);
    EXPECT_NE(world->GetObjectFlagPulses().Find(slot), nullptr);
    EXPECT_NE(object->customParamSet, 0u);
    TVector3 head;
    ASSERT_TRUE(vesk::GetMapObjectHeadPosition(*object, &head));
    EXPECT_GT(head.y, 20.0f);

    // The model moved by itself: the record takes its place at the light step.
    model->SetLocalPos(TVector3(45.5f, 20.0f, 44.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(object->position.x, 45.5f);

    const uint32_t set = object->customParamSet;
    ASSERT_TRUE(objects.DeleteMapObject(handle));
    EXPECT_EQ(world->GetObjectFlagPulses().Find(slot), nullptr);
    if (varo::ICustomParamCtrl* params = varo::GetCustomParamCtrl()) { EXPECT_EQ(params->GetSetName(set), nullptr); }
    Frames(2);
}

// A free field character takes part while the area of its map actor is active: on the arranged
// sample map the arrangement's own record (its set-up complete) makes it so, also with the
// actor's own area-active byte cleared, so the character stays drawn with its body on, and the
// body is told the actor's area byte (the count of its floor probe) each frame.
TEST_F(CharaFrames, AFieldCharacterOnTheSetUpSampleMapTakesPartByItsMapsRecord) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld& world = *vesk::GetScnGameWorld();
    vesk::MapObject* object = RequestSampleRecord(world.GetMapObjects(), "chara75_area");
    ASSERT_NE(object, nullptr);
    object->position = TVector3(44.0f, 20.0f, 44.0f);  // away from the sample map's characters
    object->buildFlags[0] = vesk::kBuildACollision;
    object->buildFlags[3] = vesk::kBuildDCollisionEnabled;
    ASSERT_TRUE(FramesUntilBuilt({object}));
    Frames(2);
    CObject* model = vesk::GetModelObject(object->model);
    vesk::CCharaCollision* body = vesk::FindCharaCollision(model);
    ASSERT_NE(body, nullptr);
    vesk::MapTables& maps = world.GetMapTables();
    ASSERT_GE(object->actorId, 0);
    vesk::MapActorEntry& actor = maps.actors[object->actorId];
    const varo::ActiveMapRecord* area = maps.GetActorAreaRecord(actor);
    ASSERT_NE(area, nullptr);  // the sample map answers for its actors
    EXPECT_EQ(area->ready, 1);
    EXPECT_TRUE(model->HasFlag(kObjectDisplay));
    EXPECT_TRUE(body->GetEnable());
    EXPECT_EQ(vesk::CharaCollisionPeek::GetAreaByte(*body), actor.probeValue);

    actor.marker = 0;
    Frames(2);
    EXPECT_EQ(object->outsideArea, 0);
    EXPECT_TRUE(model->HasFlag(kObjectDisplay));
    EXPECT_TRUE(body->GetEnable());
    actor.marker = 1;
    ASSERT_TRUE(world.GetMapObjects().DeleteMapObject(object->handle));
    Frames(2);
}

// The party leader's own point light fades in through the field's frames (its light step syncs
// the records first) to the light's full intensity, and out again once another member leads.
TEST_F(CharaFrames, TheLeadersPointLightFadesInThroughTheFramesAndOutWhenItNoLongerLeads) {
    vesk::CharaHandle hero;
    uint8_t shipRiding = 0;
    ASSERT_NE(EnterField(), nullptr);
    vesk::MapObject* leader = LeadWithTestHero(&hero, &shipRiding);
    ASSERT_TRUE(leader != nullptr && (leader->kind & vesk::kMapObjectKindParty) != 0);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::SetFieldPartyDisplay(*world, true);
    auto* light = dynamic_cast<varo::CPointLightCtrlChr*>(
        vesk::GetModelObject(leader->model)->FindProperty("CPointLightCtrlChr"_h, false));
    ASSERT_NE(light, nullptr);  // the members' build bits ask for it
    light->SetLevel(0.0f);
    Frames(2);
    const float early = light->GetLevel();
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, light->m_colorRate.w);
    Frames(60);
    EXPECT_FLOAT_EQ(light->GetLevel(), light->m_colorRate.w);
    vesk::FieldPartySlot& slot = world->GetFieldPartySlot(vesk::GetControlledPartySlot(*world));
    const uint32_t led = slot.objectHandle;
    slot.objectHandle = 0;  // nobody the player controls
    Frames(60);
    EXPECT_EQ(light->GetLevel(), 0.0f);
    slot.objectHandle = led;
    LeaveTestHero(hero);
    world->GetSceneState().shipRiding = shipRiding;
    Frames(1);
}

// A field character's look-at through the field's frames: the record's request aims it at
// another character's head, the request's wait holds a preset the look-at changed to, and once
// the record looks no more the look-at returns to rest and the held preset gives way to the
// requested one when the hold has run out.
TEST_F(CharaFrames, TheRecordsLookAtRequestAimsAndHoldsTheCharactersLookAtThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* looker = RequestSampleRecord(objects, "look75g_looker");
    vesk::MapObject* target = RequestSampleRecord(objects, "look75g_target");
    ASSERT_TRUE(looker != nullptr && target != nullptr);
    const uint32_t handles[2] = {looker->handle, target->handle};
    looker->position = TVector3(44.0f, 20.0f, -44.0f);  // away from the sample map's characters
    target->position = TVector3(47.0f, 20.0f, -44.0f);
    looker->buildFlags[0] |= vesk::kBuildALookAt;
    looker->buildFlags[3] |= vesk::kBuildDLookAtEnabled;
    ASSERT_TRUE(FramesUntilBuilt({looker, target}));
    CObject* model = vesk::GetModelObject(looker->model);
    ASSERT_NE(model, nullptr);
    // The sample character comes without a look-at and without actions: the look-at is its own.
    auto* look = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(model, 0, "gmdCLookAtComponent"_h));
    ASSERT_NE(look, nullptr);
    ASSERT_TRUE(look->SetupPresets(2, 0));
    look->GetPresets()[0].resInfoNameCrc = "calm"_h;
    look->GetPresets()[1].resInfoNameCrc = "alert"_h;
    for (uint16_t i = 0; i < 2; ++i) look->GetPresets()[i].view_limit = 3.0f;  // no side is too far
    vesk::FindMapObjectComponents(*looker);
    ASSERT_EQ(looker->components.lookAt, look);
    ASSERT_EQ(looker->components.actParam, nullptr);
    Frames(2);
    ASSERT_TRUE(look->IsInitialised());

    looker->lookAt = vesk::MAP_OBJECT_LOOK_AT_REQUEST{};
    looker->lookAt.mode = 1;
    looker->lookAt.object = target->handle;
    looker->lookAt.wait = 0.5f;
    looker->lookAtEnabled = 1;
    ASSERT_TRUE(look->StartCrossFade("alert"_h, -1.0f, 0.0f));
    Frames(60);
    EXPECT_EQ(look->GetState(), gmdCLookAtComponent::kFollow);
    EXPECT_EQ(look->GetTargetHandle() & ~MatrixCacheWord::kFlag, target->headPoint & ~MatrixCacheWord::kFlag);
    EXPECT_NEAR(look->GetTargetPosition().x, 47.0f, 0.5f);  // the target's head, where it stands
    EXPECT_EQ(look->GetCurrentPreset(), 1);  // held while the record's wait stands
    EXPECT_FLOAT_EQ(varo::gmdCLookAtComponentPeek::GetHoldLength(*look), 0.5f);

    looker->lookAtEnabled = 0;
    ASSERT_TRUE(RunUntil([&] { return look->GetCurrentPreset() == 0; }, "the requested preset to come back"));
    EXPECT_NE(look->GetState(), gmdCLookAtComponent::kFollow);
    EXPECT_EQ(look->GetTargetHandle(), 0u);

    for (const uint32_t handle : handles) ASSERT_TRUE(objects.DeleteMapObject(handle));
    Frames(2);
}

// A human character whose builder flags ask for water effects takes the water component the
// start-up data's preset "CCharaWaterEffectComponent_Human" describes: its probes down the body
// and along the arms, and its jump splashes. One made by its class name alone keeps the defaults.
TEST_F(CharaFrames, AHumanCharactersWaterComponentTakesTheHumanPresetOfTheStartUpData) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    vesk::MapObject* human = RequestSampleRecord(objects, "water79g2_human");
    vesk::MapObject* plain = RequestSampleRecord(objects, "water79g2_plain");
    ASSERT_TRUE(human != nullptr && plain != nullptr);
    const uint32_t handles[2] = {human->handle, plain->handle};
    human->buildFlags[1] |= vesk::kBuildBWaterEffect;
    plain->buildFlags[1] &= static_cast<uint8_t>(~vesk::kBuildBWaterEffect);
    ASSERT_TRUE(FramesUntilBuilt({human, plain}));

    const vesk::CCharaWaterEffectComponent* water =
        vesk::FindCharaWaterEffectComponent(vesk::GetModelObject(human->model));
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(vesk::CharaWaterEffectComponentPeek::GetParamsInfoNum(*water), 3u);
    const vesk::CCharaWaterEffectComponent::WATER_EFF_INFO* probes = water->GetParams();
    ASSERT_NE(probes, nullptr);
    EXPECT_EQ(probes[0].startNull, "head"_h);
    EXPECT_EQ(probes[0].endNull, "hip"_h);
    EXPECT_FLOAT_EQ(probes[0].radius, 0.2f);
    EXPECT_EQ(probes[0].downEffId, "water_splash_in"_h);
    EXPECT_EQ(probes[0].staticEffId, "water_ripple"_h);
    EXPECT_EQ(probes[1].endNull, "arm_l"_h);
    EXPECT_EQ(probes[2].endNull, "arm_r"_h);
    EXPECT_EQ(probes[2].dynamicEffId, 0u);
    EXPECT_EQ(water->m_jumpDownEffId, "water_jump_in"_h);
    EXPECT_EQ(water->m_jumpUpEffId, "water_jump_out"_h);

    CObject* plainModel = vesk::GetModelObject(plain->model);
    ASSERT_NE(plainModel, nullptr);
    EXPECT_EQ(vesk::FindCharaWaterEffectComponent(plainModel), nullptr);  // not asked for
    auto* byClass = dynamic_cast<vesk::CCharaWaterEffectComponent*>(
        plainModel->FindProperty("CCharaWaterEffectComponent"_h, true));
    ASSERT_NE(byClass, nullptr);
    EXPECT_EQ(vesk::CharaWaterEffectComponentPeek::GetParamsInfoNum(*byClass), 0u);
    EXPECT_EQ(byClass->m_jumpDownEffId, 0u);

    for (const uint32_t handle : handles) ASSERT_TRUE(objects.DeleteMapObject(handle));
    Frames(2);
}

// A voice line asked for by the script command starts on its speaker in the field's frames: the
// speaker is found by its name, the line waits for its lip-sync file (none here: the empty data)
// and then plays with a closed mouth; "StopVoice" ends it. An unknown speaker gets 0.
TEST_F(CharaFrames, AScriptedVoiceLineStartsOnItsSpeakerThroughTheFrames) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "face77c_speaker");
    vesk::MapObject* object = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(object, nullptr);
    object->position = TVector3(-44.0f, 20.0f, 44.0f);  // away from the sample map's characters
    for (int i = 0; i < 600 && object->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(object->loadState, vesk::kMapObjectLoadReady);
    CObject* model = vesk::GetModelObject(object->model);
    ASSERT_NE(model, nullptr);
    auto* voice = dynamic_cast<vesk::CCharaVoice*>(CreateRegisteredObject(model, 0, "CCharaVoice"_h));
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(vesk::CharaVoicePeek::GetFacial(*voice), vesk::FindCharaFacial(model));

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    vesk::funcLuaCommand(L);
    auto run = [L](uint32_t speaker, const char* line) {
        const std::string code = "return funcLuaCommand(" + std::to_string(CalcNameHash("CMND_SND_PLAY_VOICE")) +
                                 ", " + std::to_string(speaker) + ", \"" + line + "\", true)";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 ? static_cast<int64_t>(lua_tointeger(L, 1)) : -1;
    };
    EXPECT_EQ(run(CalcNameHash("face77c_nobody"), "v_none"), 0);
    EXPECT_EQ(voice->m_voiceId[1], 0u);
    run(object->nameHash, "face77c_line");
    EXPECT_EQ(voice->m_voiceId[1], CalcNameHash("face77c_line"));
    EXPECT_TRUE(vesk::CharaVoicePeek::GetTalkFallback(*voice));
    ASSERT_TRUE(RunUntil([&] { return !vesk::CharaVoicePeek::IsStartPending(*voice); }, "the line to start"));
    EXPECT_EQ(voice->m_voiceId[0], CalcNameHash("face77c_line"));
    EXPECT_FALSE(voice->m_bPlayLipSync);  // no lip-sync file: the mouth stays closed
    EXPECT_TRUE(model->SendEvent("StopVoice"_h));
    EXPECT_EQ(voice->GetPlayHandle(), 0u);
    lua_close(L);

    ASSERT_TRUE(objects.DeleteMapObject(handle));
    Frames(2);
}

}  // namespace
}  // namespace varo
