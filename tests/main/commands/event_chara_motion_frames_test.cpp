// An event's characters in the program's frames: a lip name makes the character's animation take
// the motion from the lip resource of that name only (a motion the character has elsewhere is not
// played for a lip it has not loaded); talk layers and reserved motions follow the motion playing
// on the model; a party leader taken over brings its weapons as event objects; a character taken over gets
// its action and IK back at the end; an NPC taken over stands for the event and walks on after it;
// an interest object the event controls follows its event character; an event item is made from
// the event item table's model of its variant.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/object/object.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/physbody/physics_cloth_component.h"
#include "game/chara/look/chara_water_wet.h"
#include "game/command/event/event_chara_access.h"
#include "game/data/events/event_data_config.h"
#include "game/effect/status_eff_component.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_controller.h"
#include "game/event/event_host.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_talk_chara.h"
#include "game/event/event_track.h"
#include "game/field/behavior/behavior_world.h"
#include "game/field/interest_objects.h"
#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_data.h"
#include "game/field/party/field_party_dress.h"
#include "game/map/camera_inputs.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/party/party_status.h"
#include "game/scene/field/field_state_machine.h"
#include "game/scene/field/field_steps.h"
#include "game/scene/scene_manager.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/field_party_helpers.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/peek/game/chara/look/chara_water_wet_peek.h"
#include "tests/support/peek/game/effect/status_eff_component_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class EventMotionFrames : public test::ProgramFrames {
protected:
    EventMotionFrames() : ProgramFrames(test::ProgramRest::kField) {}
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
    void EndSampleEvent(vesk::CSceneRpg& field) {
        vesk::GetEventController().End();
        for (int i = 0; i < 600 && field.GetMachine().GetCurrentNumber() == vesk::kFieldStateEvent; ++i) Frames(1);
        vesk::GetScnStateTrg().ResetSceneRequests();
        SettleField(field);
    }
    // A field character with the sample model and its motions ("idle", "wave", "step"; their
    // resource named by its path), registered as the running event's character "hero".
    bool MakeFigure() {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        if (world == nullptr) return false;
        vesk::CModelController& models = world->GetModelController();
        vesk::MDL_CREATE_INFO info;
        info.name = "ev_lip_figure";
        info.path = "#/chr/sample/sample.q7sk";
        info.loadKind = 1;
        info.memoryArea = 16;
        m_model = *models.AddModel(info);
        if (m_model.index == -1) return false;
        Frames(1);
        if (!models.LoadAnime(m_model, "#/chr/sample/sample.q7mt", 0)) return false;
        Frames(1);
        for (int i = 0; i < 600 && (models.IsPending() || models.IsAnimeLoading(m_model)); ++i) Frames(1);
        CObject* model = models.GetModelObject(m_model);
        m_animation = model != nullptr ? FindAnimation(model, false) : nullptr;
        if (m_animation == nullptr || m_animation->GetPlayer() == nullptr) return false;
        vesk::MAP_OBJECT_DESC desc;
        desc.name = "ev_lip_figure";
        m_figure = world->GetMapObjects().CreateMapObject(desc);
        vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(m_figure);
        if (object == nullptr) return false;
        object->model = m_model;
        return true;
    }
    void ReleaseFigure() {
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        if (vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(m_figure)) {
            object->model = vesk::MDL_HANDLE{};
            world->GetMapObjects().DeleteMapObject(m_figure);
        }
        EXPECT_TRUE(world->GetModelController().ReleaseModel(m_model));
        Frames(3);
    }
    // The motion on the figure's track, 0 for none.
    uint32_t MotionOn(uint8_t track) const {
        gmdCObjPlayAnime* anim = m_animation->GetPlayer();
        uint32_t entry = 0;
        return FindMotionPlayEntry(anim, &entry, track, 0) != 0 ? anim->GetEntry(entry)->m_motionHash : 0;
    }
    static vesk::EventCommand Cmd(const char* name, float time, std::initializer_list<ParamValue> args) {
        vesk::EventCommand command = vesk::EventCommand::Make(CalcNameHash(name), time);
        for (const ParamValue& a : args) command.Add(a);
        return command;
    }
    vesk::MDL_HANDLE m_model;
    gmdCAnimation* m_animation = nullptr;
    uint32_t m_figure = 0;

    static vesk::EventCommand SetMotion(const char* lip, float time) {
        vesk::EventCommand command = vesk::EventCommand::Make("CMND_EV_SET_MOTION"_h, time);
        command.Add(ParamValue::Text("hero"));
        command.Add(ParamValue::Text("step"));
        command.Add(ParamValue::Int(0));
        command.Add(ParamValue::Float(0.0f));
        command.Add(ParamValue::Int(1));
        command.Add(ParamValue::Text(lip));
        return command;
    }
};

TEST_F(EventMotionFrames, ALipNamePlaysTheMotionFromTheLipResourceOfThatName) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(MakeFigure());
    gmdCObjPlayAnime* anim = m_animation->GetPlayer();
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, m_figure, 1), 0u);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 3));
    vesk::EventCommand wait = vesk::EventCommand::Make("CMND_EV_WAIT_FRAME"_h, 0.5f);
    wait.Add(ParamValue::Float(1.0e9f));
    ASSERT_TRUE(part.trackStorage.AddCommand(SetMotion("lip_<CHARA>.bin", 0.0f)));
    ASSERT_TRUE(part.trackStorage.AddCommand(SetMotion("#/chr/sample/sample.q7mt", 0.5f)));
    ASSERT_TRUE(part.trackStorage.AddCommand(wait));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    // No resource of the lip's name: the motion is not taken from the character's other motions.
    uint32_t entry = 0;
    for (int i = 0; i < 10 && part.trackStorage.GetIndex() < 1; ++i) Frames(1);
    ASSERT_GE(part.trackStorage.GetIndex(), 1u);
    EXPECT_EQ(FindMotionPlayEntry(anim, &entry, 1, 0), 0u);
    // The lip naming the motions' resource: it plays from there (with an English voice after the
    // localised name "…/sample_en.q7mt" was not found).
    for (int i = 0; i < 60 && part.trackStorage.GetIndex() < 2; ++i) Frames(1);
    ASSERT_EQ(part.trackStorage.GetIndex(), 2u);
    ASSERT_NE(FindMotionPlayEntry(anim, &entry, 1, 0), 0u);
    EXPECT_EQ(anim->GetEntry(entry)->m_motionHash, "step"_h);
    anim->Stop(entry, false);

    EndSampleEvent(*field);
    ReleaseFigure();
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// A talk layer's motion in the program's frames: the body layer plays its motion once on the
// character's model and goes on with its next motion when it has ended; a motion reserved for a
// track waits until the motion playing there has ended.
TEST_F(EventMotionFrames, TalkLayersAndReservedMotionsFollowTheMotionPlayingOnTheModel) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(MakeFigure());
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, m_figure, 1), 0u);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 4));
    const vesk::EventCommand commands[] = {
        Cmd("CMND_EV_SET_TALK_MOTION", 0.0f,
            {ParamValue::Text("hero"), ParamValue::Int(0), ParamValue::Text("step"), ParamValue::Int(0x10),
             ParamValue::Float(0.0f), ParamValue::Text("idle")}),
        Cmd("CMND_EV_SET_MOTION_DETAIL", 0.0f,
            {ParamValue::Text("hero"), ParamValue::Text("step"), ParamValue::Int(0x10), ParamValue::Float(0.0f), ParamValue::Int(1)}),
        Cmd("CMND_EV_SET_NEXT_MOTION_DETAIL", 0.0f,
            {ParamValue::Text("hero"), ParamValue::Text("wave"), ParamValue::Int(0), ParamValue::Float(0.0f), ParamValue::Int(1)}),
        Cmd("CMND_EV_WAIT_FRAME", 0.0f, {ParamValue::Float(1.0e9f)}),
    };
    for (const vesk::EventCommand& c : commands) ASSERT_TRUE(part.trackStorage.AddCommand(c));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    for (int i = 0; i < 10 && part.trackStorage.GetIndex() < 3; ++i) Frames(1);
    ASSERT_EQ(part.trackStorage.GetIndex(), 3u);
    vesk::TalkChara::StartBase(*player, m_figure);
    Frames(2);
    EXPECT_EQ(MotionOn(0), "step"_h);  // the talk's body layer
    EXPECT_EQ(MotionOn(1), "step"_h);  // the reservation waits for it to end
    // "step" lasts 20 frames at 30 a second.
    for (int i = 0; i < 120 && (MotionOn(0) != "idle"_h || MotionOn(1) != "wave"_h); ++i) Frames(1);
    EXPECT_EQ(MotionOn(0), "idle"_h);
    EXPECT_EQ(MotionOn(1), "wave"_h);
    EXPECT_EQ(part.reservations.GetCount(), 0u);

    EndSampleEvent(*field);
    ReleaseFigure();
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// While an event plays, its characters are the group the event camera keeps in view (their
// models' names, as the camera's framing looks their heads up); once it ends there is none.
TEST_F(EventMotionFrames, APlayingEventsCharactersAreTheEventCamerasGroup) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(MakeFigure());
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, m_figure, 1), 0u);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 1));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_FRAME", 0.0f, {ParamValue::Float(1.0e9f)})));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    Frames(2);
    ASSERT_EQ(player->GetState(), vesk::kEventPlayerPlaying);
    CObject* model = vesk::GetScnGameWorld()->GetModelController().GetModelObject(m_model);
    ASSERT_NE(model, nullptr);
    const uint32_t* names = nullptr;
    ASSERT_EQ(vesk::GetEventCameraGroup(&names), 1u);
    EXPECT_EQ(names[0], static_cast<uint32_t>(model->GetNameCrc()));

    EndSampleEvent(*field);
    EXPECT_EQ(vesk::GetEventCameraGroup(nullptr), 0u);
    ReleaseFigure();
}

// A part's reset stops the face layer motions its talk characters still play: their list goes
// with the part, and nothing would fade them out after.
TEST_F(EventMotionFrames, APartsResetStopsTheTalkCharactersFaceLayers) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(MakeFigure());
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, m_figure, 1), 0u);
    ASSERT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_SET_TALK_MOTION", 0.0f,
                                              {ParamValue::Text("hero"), ParamValue::Int(2), ParamValue::Text("step")}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    vesk::TalkChara::StartFace(*player, m_figure);
    uint32_t playing = 0;
    for (const vesk::EV_TALK_CHARA_INFO& entry : player->GetTalkCharas()) {
        if (entry.handle == m_figure) playing = entry.layers[2].playHandle;
    }
    ASSERT_NE(playing, 0u);
    vesk::IEventHost* host = vesk::GetEventHost();
    ASSERT_NE(host, nullptr);
    vesk::MapObject* object = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(m_figure);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(host->IsMotionLive(*object, playing));
    player->ResetPartState();
    EXPECT_FALSE(host->IsMotionLive(*object, playing));
    EXPECT_EQ(player->GetTalkCharas().GetCount(), 0u);

    EndSampleEvent(*field);
    ReleaseFigure();
}

// The party leader taken over by an event in the program's frames: its two weapon objects become
// event objects of their own, named after the leader's entry, and stay the party's after the event.
TEST_F(EventMotionFrames, ALeaderTakenOverBringsItsWeaponsAsEventObjects) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    const uint32_t leader = world->GetControlledPartySlot().objectHandle;
    vesk::PartyMemberWork* work = vesk::field_party_detail::FindMemberOfObject(leader, nullptr);
    ASSERT_NE(work, nullptr);
    const vesk::CharaListEntry* status = vesk::GetCharaStatus(work->handle);
    ASSERT_NE(status, nullptr);
    // A weapon equipped first (the sample leader holds none) with its field object in the
    // member's first equipment pair; all given back at the end.
    auto& equipped = status->status->equip_hadle[0];
    const auto savedEquip = equipped;
    equipped.value = 0x00010001u;
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "ev_weapon";
    const uint32_t object = world->GetMapObjects().CreateMapObject(desc);
    ASSERT_NE(object, 0u);
    const vesk::PartyMemberWork::Pair savedPair = work->pairs[0];
    work->pairs[0].value = object;
    work->pairs[0].other.value = equipped.value;
    uint32_t weapons[2] = {};
    ASSERT_TRUE(vesk::GetPartyWeaponObjects(*world, leader, weapons));
    ASSERT_EQ(weapons[0], object);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    ASSERT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_ASSIGN_CHARA", 0.0f, {ParamValue::Text("lead"), ParamValue::Text("操作キャラ")}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    part.environment = previousEnvironment;
    char name[64];
    std::snprintf(name, sizeof(name), "chr%u_wpn_0", static_cast<uint32_t>("lead"_h));
    const vesk::EvObjInfo* weapon = vesk::FindEventObjectByKey(*player, CalcNameHash(name));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->target, weapons[0]);
    EXPECT_EQ(weapon->assigned, 1);
    // The event sheathes and draws its weapon at once, even for a member who always shows it.
    vesk::PARTY_CHARA_INFO_P* member = nullptr;
    vesk::field_party_detail::FindMemberOfObject(leader, &member);
    ASSERT_NE(member, nullptr);
    const auto savedKeep = member->subInfo_isAlwaysDrawWeapon;
    member->subInfo_isAlwaysDrawWeapon = 1;
    vesk::MapObject* drawn = world->GetMapObjects().FindMapObjectByHandle(object);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_SET_DRAW_WEAPON", 0.0f, {ParamValue::Text("lead"), ParamValue::Int(0)}), nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_EQ(drawn->flags0 & vesk::kMapObjectShown, 0);
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_SET_DRAW_WEAPON", 0.0f, {ParamValue::Text("lead"), ParamValue::Int(1)}), nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_NE(drawn->flags0 & vesk::kMapObjectShown, 0);
    member->subInfo_isAlwaysDrawWeapon = savedKeep;
    EndSampleEvent(*field);
    EXPECT_NE(world->GetMapObjects().FindMapObjectByHandle(object), nullptr);  // still the party's
    work->pairs[0] = savedPair;
    equipped = savedEquip;
    world->GetMapObjects().DeleteMapObject(object);
    Frames(1);
}

// A field character with actions taken over is the event's while it runs: its motion switches
// its action off, its IK and culling are switched, it gets a shadow caster. The event's end gives
// back what it had.
TEST_F(EventMotionFrames, ACharacterTakenOverGetsItsActionIkCullingAndShadowBackAtTheEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "ev_taken_actor");
    vesk::MapObject* leader = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(leader, nullptr);
    leader->buildFlags[0] |= 0x02 | 0x04;
    leader->modelFile[0] = '\0';
    leader->modelId = 102;  // the sample figure with its motions and actions
    for (int i = 0; i < 600 && leader->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    for (int i = 0; i < 120 && leader->components.action == nullptr; ++i) Frames(1);
    ASSERT_NE(leader->components.action, nullptr);
    CObject* model = vesk::GetEventCharaModel(*leader);
    ASSERT_NE(model, nullptr);
    const uint8_t ik = vesk::GetEventCharaIk(*model);
    // Its colour words and its near-camera fade are the event's while it holds it.
    leader->colourWords[0] = 0x11u;
    leader->colourWords[1] = 0x22u;
    leader->stateFlags |= vesk::kMapObjectHideNearCamera;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    ASSERT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_ASSIGN_CHARA", 0.0f, {ParamValue::Text("lead"), ParamValue::Text("ev_taken_actor")}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    part.environment = previousEnvironment;
    EXPECT_EQ(leader->eventControlled, 1);
    EXPECT_EQ(leader->colourWords[0], 0u);  // not the party leader
    EXPECT_EQ(leader->colourWords[1], 0u);
    EXPECT_EQ(leader->stateFlags & vesk::kMapObjectHideNearCamera, 0);
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_SET_MOTION", 0.0f, {ParamValue::Text("lead"), ParamValue::Text("stand")}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_FALSE(leader->components.action->GetEnable());
    EXPECT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_SET_ENABLE_IK", 0.0f, {ParamValue::Text("lead"), ParamValue::Int(0)}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    EXPECT_EQ(vesk::GetEventCharaIk(*model), 0);
    // Its culling off, a shadow caster given, its cloth's reach scaled.
    gmdCObjModel* drawn = GetObjectModel(model);
    ASSERT_NE(drawn, nullptr);
    const uint8_t culling = drawn->m_boxCulling;
    const bool hadCaster = model->FindProperty("COmnidirectionalShadow"_h, false) != nullptr;
    const auto run = [](const char* name, std::initializer_list<ParamValue> args) {
        return vesk::DispatchEventCommands(Cmd(name, 0.0f, args), nullptr, 0);
    };
    EXPECT_EQ(run("CMND_EV_SET_CULLING", {ParamValue::Text("lead"), ParamValue::Int(culling != 0 ? 0 : 1)}), vesk::kEventResultDone);
    EXPECT_NE(drawn->m_boxCulling, culling);
    EXPECT_EQ(run("CMND_EV_SET_ENABLE_OMNIDIC_SHADOW", {ParamValue::Text("lead"), ParamValue::Int(1)}), vesk::kEventResultDone);
    EXPECT_NE(model->FindProperty("COmnidirectionalShadow"_h, false), nullptr);
    EXPECT_EQ(run("CMND_EV_SET_CLOTH_SCALE", {ParamValue::Text("lead"), ParamValue::Float(0.5f)}), vesk::kEventResultDone);
    Frames(2);
    EndSampleEvent(*field);
    EXPECT_EQ(drawn->m_boxCulling, culling);
    EXPECT_EQ(model->FindProperty("COmnidirectionalShadow"_h, false) != nullptr, hadCaster);
    EXPECT_TRUE(leader->components.action->GetEnable());
    EXPECT_EQ(vesk::GetEventCharaIk(*model), ik);
    EXPECT_EQ(leader->eventControlled, 0);
    EXPECT_EQ(leader->colourWords[0], 0x11u);
    EXPECT_EQ(leader->colourWords[1], 0x22u);
    EXPECT_NE(leader->stateFlags & vesk::kMapObjectHideNearCamera, 0);
    objects.DeleteMapObject(handle);
    Frames(2);
}

// A character taken over whose eyes the event turned, whose cloth reach it changed, whose status
// visual it held and to which it gave an event light: at the end its eyes look ahead, its cloth
// reaches as far as before, its status shows again and its light follows the map place again.
TEST_F(EventMotionFrames, ACharacterTakenOverGetsItsEyesClothStatusAndLightBackAtTheEnd) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "ev_taken_eyes");
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    chara->modelFile[0] = '\0';
    chara->modelId = 102;
    for (int i = 0; i < 600 && chara->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    CObject* model = vesk::GetEventCharaModel(*chara);
    ASSERT_NE(model, nullptr);
    auto* cloth = dynamic_cast<CPhysicsClothComponent*>(model->FindProperty("CPhysicsClothComponent"_h, true));
    vesk::CStatusEffComponent* status = vesk::FindOrAddStatusEffComponent(model, true);
    ASSERT_TRUE(cloth != nullptr && status != nullptr);
    float own[2] = {0.7f, 0.0f};
    model->SendEvent("SetMaxDistanceScale"_h, own, 2);
    chara->lightFlags |= vesk::kMapObjectLightFollow;  // as a field character's builder sets it

    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    const auto run = [](const char* name, std::initializer_list<ParamValue> args) {
        return vesk::DispatchEventCommands(Cmd(name, 0.0f, args), nullptr, 0);
    };
    ASSERT_EQ(run("CMND_EV_ASSIGN_CHARA", {ParamValue::Text("eyes"), ParamValue::Text("ev_taken_eyes")}), vesk::kEventResultDone);
    part.environment = previousEnvironment;
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsEventHeld(*status));
    vesk::EvObjInfo* info = vesk::FindEventObjectByKey(*player, "eyes"_h);
    ASSERT_NE(info, nullptr);
    // The sample figure has no eye bones: its head stands in for the eye the event turns.
    CBoneOffsetManager& offsets = GetBoneOffsetManager();
    info->eyeOffsets[0] = offsets.AddBoneOffset(model, "head"_h, true);
    ASSERT_NE(offsets.GetBoneOffset(info->eyeOffsets[0]), nullptr);
    const uint32_t eye = info->eyeOffsets[0];
    EXPECT_EQ(run("CMND_EV_SET_CLOTH_SCALE", {ParamValue::Text("eyes"), ParamValue::Float(0.2f)}), vesk::kEventResultDone);
    // The event's light taken as its light commands take one.
    info->lightApplied = 1;
    chara->lightFlags = static_cast<uint8_t>(chara->lightFlags & ~vesk::kMapObjectLightFollow);
    Frames(2);
    EndSampleEvent(*field);
    EXPECT_EQ(offsets.GetBoneOffset(eye), nullptr);
    EXPECT_FLOAT_EQ(cloth->m_maxDistanceTarget, 0.7f);
    EXPECT_FALSE(vesk::StatusEffComponentPeek::IsEventHeld(*status));
    EXPECT_NE(chara->lightFlags & vesk::kMapObjectLightFollow, 0);
    objects.DeleteMapObject(handle);
    Frames(2);
}

// A cut starts the event's characters clean: one wet from the last cut is dry, and its light
// lands on the light of its place at once.
TEST_F(EventMotionFrames, ACutDriesTheEventsCharactersAndLandsTheirLightAtOnce) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "ev_cut_wet");
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    chara->modelFile[0] = '\0';
    chara->modelId = 102;
    for (int i = 0; i < 600 && chara->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    CObject* model = vesk::GetEventCharaModel(*chara);
    ASSERT_NE(model, nullptr);
    auto* wet = dynamic_cast<vesk::CCharaWaterWetComponent*>(model->FindProperty("CCharaWaterWetComponent"_h, true));
    ASSERT_NE(wet, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    const auto run = [](const char* name, std::initializer_list<ParamValue> args) {
        return vesk::DispatchEventCommands(Cmd(name, 0.0f, args), nullptr, 0);
    };
    ASSERT_EQ(run("CMND_EV_ASSIGN_CHARA", {ParamValue::Text("wet"), ParamValue::Text("ev_cut_wet")}), vesk::kEventResultDone);
    part.environment = previousEnvironment;
    wet->SetWet(5.0f, 1.0f);
    Frames(2);
    ASSERT_TRUE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));
    chara->lightFlags = static_cast<uint8_t>((chara->lightFlags | vesk::kMapObjectLightFollow) & ~vesk::kMapObjectLightSnap);
    chara->eventFlags = 0;
    EXPECT_EQ(run("CMND_EV_CUT_SET", {}), vesk::kEventResultDone);
    EXPECT_FALSE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));
    EXPECT_EQ(wet->GetCurrentLevel(), 0.0f);
    EXPECT_NE(chara->lightFlags & vesk::kMapObjectLightSnap, 0);
    EXPECT_NE(chara->eventFlags & vesk::kMapObjectEventCutMark, 0);
    // In an event of kind 1 the cut also rests the character's field behaviour.
    {
        const uint8_t kind = part.env.kind;
        EXPECT_EQ(chara->behaviorActive, kind == 1 ? 0 : 1);
        part.env.kind = 1;
        EXPECT_EQ(run("CMND_EV_CUT_SET", {}), vesk::kEventResultDone);
        part.env.kind = kind;
        EXPECT_EQ(chara->behaviorActive, 0);
        chara->behaviorActive = 1;
    }
    Frames(2);
    EXPECT_FALSE(vesk::CharaWaterWetComponentPeek::IsStillWet(*wet));  // the forced wetting went with the cut
    EndSampleEvent(*field);
    objects.DeleteMapObject(handle);
    Frames(2);
}

// An NPC walking its route near the leader, taken over by the event: it stands where it is while
// the event runs, though the field's NPC step goes on; the event's end gives it back.
TEST_F(EventMotionFrames, AnNpcTakenOverStandsWhileTheEventRuns) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    vesk::CCharaNpcController* npcs = vesk::GetNpcController();
    ASSERT_NE(npcs, nullptr);
    const vesk::MapObject* leader = world->GetMapObjects().FindMapObjectByHandle(world->GetControlledPartySlot().objectHandle);
    ASSERT_NE(leader, nullptr);
    vesk::NpcRoutePoint points[2];
    points[0].x = leader->position.x;
    points[0].y = leader->position.y;
    points[0].z = leader->position.z + 2.0f;
    points[1] = points[0];
    points[1].x += 4.0f;
    vesk::NpcPlacement placement;
    placement.npcId = "ev_taken_villager"_h;
    placement.record.points = points;
    placement.record.pointCount = 2;
    ASSERT_TRUE(npcs->CreateNpcFromPlacement(placement));
    const vesk::CNpcData* npc = npcs->FindNpcData(placement.npcId);
    ASSERT_NE(npc, nullptr);
    CComponentType& step = vesk::GetFieldStepTypes()[4];
    const uint32_t mask = step.GetPhaseMask();
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    Frames(3);
    const vesk::MapObject* character = world->GetMapObjects().FindMapObjectByHandle(npc->mapObjectHandle);
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(character->drive.moving, 1);

    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    step.SetActivePhaseMask(step.GetRegisteredPhaseMask());
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    ASSERT_EQ(vesk::DispatchEventCommands(Cmd("CMND_EV_ASSIGN_CHARA", 0.0f,
                                              {ParamValue::Text("villager"), ParamValue::Text("ev_taken_villager"), ParamValue::Int(1)}),
                                          nullptr, 0),
              vesk::kEventResultDone);
    part.environment = previousEnvironment;
    EXPECT_EQ(npc->inEvent, 1);
    Frames(3);
    EXPECT_EQ(character->drive.moving, 0);
    EXPECT_EQ(character->eventControlled, 1);
    EndSampleEvent(*field);
    // The event's end gives every NPC it took back to its own steps.
    for (const vesk::CNpcData& each : npcs->GetNpcs()) EXPECT_EQ(each.inEvent, 0);
    step.SetActivePhaseMask(mask);
    npcs->RemoveNpc(placement.npcId);
    Frames(1);
}

// An interest object the event controls follows the event's character over the event's frames:
// the object stands where the character stands, facing as it faces, and the character looks
// along the object's direction. The object queues its update each frame.
TEST_F(EventMotionFrames, AnInterestObjectTheEventControlsFollowsItsCharacter) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CBehaviorWorld* behavior = vesk::GetBehaviorWorld();
    ASSERT_NE(behavior, nullptr);
    vesk::CInterestLists& interests = behavior->GetInterests();
    vesk::CInterestObject* interest = interests.AddInterestObject("ev_interest"_h);
    ASSERT_NE(interest, nullptr);
    interest->nodeFlags = vesk::kInterestEventControlled | vesk::kInterestNodePosition | vesk::kInterestNodeDirection;
    interest->direction = varo::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
    vesk::CMapObjectManager& objects = vesk::GetScnGameWorld()->GetMapObjects();
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "ev_interest_chara";
    const uint32_t handle = objects.CreateMapObject(desc);
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    chara->position = varo::TVector3(3.0f, 0.5f, 7.0f);
    chara->rotation.y = 1.25f;
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EVENT_PART& part = player->GetCurrentPart();
    ASSERT_EQ(part.track, nullptr);
    ASSERT_TRUE(part.trackStorage.Init(vesk::kEventAreaId, 1));
    ASSERT_TRUE(part.trackStorage.AddCommand(Cmd("CMND_EV_WAIT_FRAME", 0.0f, {ParamValue::Float(1.0e9f)})));
    part.trackStorage.Start();
    part.track = &part.trackStorage;
    const uint32_t eventObject = vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, handle, 1);
    ASSERT_NE(eventObject, 0u);
    vesk::GetEventObject(*player, eventObject)->interestId = "ev_interest"_h;
    const uint32_t requestsBefore = interests.GetRequestCount();
    Frames(3);
    interest = interests.FindInterestObject("ev_interest"_h);
    ASSERT_NE(interest, nullptr);
    EXPECT_FLOAT_EQ(interest->position.x, 3.0f);
    EXPECT_FLOAT_EQ(interest->position.z, 7.0f);
    EXPECT_FLOAT_EQ(interest->position.w, 1.25f);
    EXPECT_EQ(chara->drive.lookAtMode, vesk::kCharaLookAtPoint);
    EXPECT_FLOAT_EQ(chara->drive.lookAtPoint.x, 3.4f);
    EXPECT_GT(interests.GetRequestCount(), requestsBefore);
    EndSampleEvent(*field);
    interests.RemoveInterestObject("ev_interest"_h);
    objects.DeleteMapObject(handle);
    Frames(2);
}

// An event item made by the event: the game data's event item table gives the item's variant for
// its look, and the character is made from that variant's model; an item the table does not hold
// makes nothing.
TEST_F(EventMotionFrames, AnEventItemIsMadeFromTheModelOfItsVariant) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    vesk::EventEnvRecord environment{};
    vesk::EVENT_PART& part = player->GetCurrentPart();
    const vesk::EventEnvRecord* previousEnvironment = part.environment;
    if (part.environment == nullptr) part.environment = &environment;
    const auto run = [](std::initializer_list<ParamValue> args) {
        return vesk::DispatchEventCommands(Cmd("CMND_EV_CREATE_CHARA", 0.0f, args), nullptr, 0);
    };
    EXPECT_EQ(run({ParamValue::Text("spoon"), ParamValue::Text("ev_spoon"), ParamValue::Int(32)}),
              vesk::kEventResultRefused);
    EXPECT_EQ(vesk::FindEventObjectByKey(*player, "spoon"_h), nullptr);
    ASSERT_EQ(run({ParamValue::Text("lantern"), ParamValue::Text("ev_lantern"), ParamValue::Int(32)}),
              vesk::kEventResultDone);
    const vesk::EvObjInfo* info = vesk::FindEventObjectByKey(*player, "lantern"_h);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->hasVariant, 1);
    EXPECT_EQ(info->variant, 1u);
    const vesk::MapObject* item = vesk::GetScnGameWorld()->GetMapObjects().FindMapObjectByHandle(info->target);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->modelFile, "common/event/ev_item/ev_lantern01/ev_lantern01.objbin");
    part.environment = previousEnvironment;
    EndSampleEvent(*field);
}

}  // namespace
}  // namespace varo
