// An event's motion command on a field character in the program's frames: a lip name makes the
// character's animation take the motion from the lip resource of that name only, so a motion the
// character has elsewhere is not played for a lip it has not loaded, and plays from the one it has.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/animation.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/play_anime.h"
#include "engine/model/res_anime.h"
#include "game/model/model_controller.h"
#include "engine/object/object.h"
#include "game/command/event_chara_access.h"
#include "game/event/event_command.h"
#include "game/event/event_controller.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/event/event_track.h"
#include "game/scene/field_state_machine.h"
#include "game/scene/scene_rpg.h"
#include "game/scene/scene_manager.h"
#include "game/world/scene_state_trg.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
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
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CModelController& models = world->GetModelController();
    // A field character with the sample model and its motions (its resource named by its path).
    vesk::MDL_CREATE_INFO info;
    info.name = "ev_lip_figure";
    info.path = "#/chr/sample/sample.q7sk";
    info.loadKind = 1;
    info.memoryArea = 16;
    const vesk::MDL_HANDLE handle = *models.AddModel(info);
    ASSERT_NE(handle.index, -1);
    Frames(1);
    ASSERT_TRUE(models.LoadAnime(handle, "#/chr/sample/sample.q7mt", 0));
    Frames(1);
    for (int i = 0; i < 600 && (models.IsPending() || models.IsAnimeLoading(handle)); ++i) Frames(1);
    CObject* model = models.GetModelObject(handle);
    ASSERT_NE(model, nullptr);
    gmdCAnimation* animation = FindAnimation(model, false);
    ASSERT_NE(animation, nullptr);
    gmdCObjPlayAnime* anim = animation->GetPlayer();
    ASSERT_NE(anim, nullptr);
    vesk::MAP_OBJECT_DESC desc;
    desc.name = "ev_lip_figure";
    const uint32_t figure = world->GetMapObjects().CreateMapObject(desc);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(figure);
    ASSERT_NE(object, nullptr);
    object->model = handle;

    vesk::CEventPlayer* player = StartSampleEvent(*field);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(vesk::RegisterEventObject(*player, "hero", vesk::kEventObjectChara, figure, 1), 0u);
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
    object->model = vesk::MDL_HANDLE{};
    world->GetMapObjects().DeleteMapObject(figure);
    ASSERT_TRUE(models.ReleaseModel(handle));
    Frames(3);
}

}  // namespace
}  // namespace varo
