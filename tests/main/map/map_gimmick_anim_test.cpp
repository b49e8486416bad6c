// A gimmick's script carries an object along the track of an animated node over the program's
// frames: the track set from the rail object's own animation (placed by the rail and turned by
// the script's yaw), read back by rate and axis, started from the point nearest to the rider and
// ridden to its end; the play handle of a motion number, stopped by the script; and light
// animations a script plays by entry or key and unloads, stepped by the frames.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/chara/movement/chara_move_nanim.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/light/light_anime_ctrl.h"
#include "game/light/light_anime_source.h"
#include "game/map/lights/light_anime_list.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/program_fixture.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo {
namespace {

using varo::operator""_h;

// The numbers of a result line against the wanted ones, within float noise.
void ExpectPathNumbers(const std::string& got, const std::vector<float>& want) {
    std::istringstream in(got);
    std::vector<float> values;
    for (float v = 0.0f; in >> v;) values.push_back(v);
    ASSERT_EQ(values.size(), want.size()) << got;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(values[i], want[i], 1e-4f) << got;
}

class MapGimmickAnimFrames : public test::ProgramFrames {
protected:
    MapGimmickAnimFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(MapGimmickAnimFrames, AScriptRidesAnObjectAlongItsRailsNodeTrack) {
    ASSERT_NE(EnterField(), nullptr);
    // Node "rail" of motion "ride" runs (0,0,0) -> (0,0,6) over frames 0 to 10.
    assetwriter::AnimeSpec spec;
    spec.targets = {"rail"};
    spec.motions = {{.name = "ride", .start = 0, .end = 10,
                     .tracks = {{"rail", {{.kind = 14, .components = 3, .times = {0, 10}, .keys = {{0, 0, 0}, {0, 0, 6}}}}}}}};
    std::vector<uint8_t> bytes = assetwriter::WriteAnime(spec).Emit(false);
    CResAnime anime("frames_rail_anime"_h);
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));

    CObject* rail = CreateObjectInArea<CObject>(16, "frames_path_rail", nullptr, 0);
    CObject* rider = CreateObjectInArea<CObject>(16, "frames_path_rider", nullptr, 0);
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(rider, nullptr);
    rail->SetLocalPos(TVector3(10.0f, 0.0f, 0.0f));
    rider->SetLocalPos(TVector3(13.0f, 0.0f, 0.0f));  // beside the track's middle
    auto* animation = dynamic_cast<gmdCAnimation*>(CreateRegisteredObject(rail, 16, "gmdCAnimation"_h));
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->AddAnimationResource(&anime, "frames_rail_anime"_h));

    vesk::test::LuaCommandRunner lua(&vesk::funcLuaMapGimmickCommand, "funcLuaMapGimmickCommand");
    uint32_t ownObject = rail->GetSearchHandle();
    lua.SetGlobalPointer("thisObjHdl", &ownObject);
    const std::string riderArg = ", " + std::to_string(rider->GetSearchHandle());

    // The rail's own node reads as its place (a plain object's nodes are the object).
    ExpectPathNumbers(lua.Run("GimGetNullPos", ", 'rail'"), {10, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(lua.Run("GimGetNullAnimRate", riderArg), "true");  // no path yet
    // The yaw turns the track a quarter about y before the rail places it.
    EXPECT_EQ(lua.Run("GimSetNullAnim", ", " + std::to_string(ownObject) + ", 'frames_rail_anime', 'rail', 'ride', 1.5707964" + riderArg),
              "true");
    vesk::CCharaMoveNAnimComp* path = vesk::FindCharaMoveNAnimComp(rider);
    ASSERT_NE(path, nullptr);
    EXPECT_FALSE(path->GetEnable());  // waits for the start
    EXPECT_EQ(lua.Run("GimGetNullAnimPlayRate", riderArg), "0.2");
    EXPECT_EQ(lua.Run("GimGetNullAnimRate", riderArg), "0");
    struct RateCase {
        const char* command;
        const char* args;
        std::vector<float> want;
    };
    const RateCase cases[] = {
        {"GimGetNullAnimPosByRate", ", 0", {10, 0, 0}},
        {"GimGetNullAnimPosByRate", ", 0.5", {13, 0, 0}},
        {"GimGetNullAnimPosByRate", ", 1", {16, 0, 0}},
        {"GimGetNullAnimAxisByRate", ", 0.5, 1", {0, 1, 0}},
        {"GimGetNullAnimAxisByRate", ", 0.5, 2", {1, 0, 0}},
        {"GimGetNullAnimAxisByRate", ", 0.5, 0", {0, 0, -1}},
        {"GimGetNullAnimAxisByRate", ", 0.5, 7", {0, 0, -1}},  // any other axis: the first
        {"GimGetNullAnimAxisByRate", ", 0.5, -1", {0, 0, -1}},
        {"GimGetNullAnimNearRate", "", {0.5f}},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(std::string(c.command) + c.args);
        ExpectPathNumbers(lua.Run(c.command, std::string(c.args) + riderArg), c.want);
    }

    // Started from the nearest point and faster, the frames carry the rider to the track's end.
    lua.Run("GimSetNullAnimPlayRate", ", 2" + riderArg);
    lua.Run("GimExeNullAnim", riderArg);
    EXPECT_TRUE(path->GetEnable());
    EXPECT_FLOAT_EQ(path->GetProgress(), 0.5f);
    for (int i = 0; i < 60 && path->GetEnable(); ++i) Frames(1);
    EXPECT_FALSE(path->GetEnable());  // the end finished it
    EXPECT_EQ(lua.Run("GimGetNullAnimRate", riderArg), "1");
    EXPECT_GT(rider->GetLocalPos().x, 14.0f);
    // Started again and stopped by the script: the frames leave it where it is.
    lua.Run("GimExeNullAnim", riderArg);
    lua.Run("GimStopNullAnim", riderArg);
    EXPECT_FALSE(path->GetEnable());
    const TVector3 stopped = rider->GetLocalPos();
    Frames(3);
    EXPECT_EQ(rider->GetLocalPos().x, stopped.x);

    // A motion playing on motion number 2: its handle by number, then stopped.
    const std::string railArg = ", " + std::to_string(ownObject);
    const std::string played = lua.Run("GimPlayObjAnimation", ", 'ride', 2" + railArg);
    EXPECT_EQ(lua.Run("GimGetAnimationHdl", ", 2" + railArg), played);
    EXPECT_EQ(lua.Run("GimGetAnimationHdl", ", 3" + railArg), "0");
    EXPECT_EQ(lua.Run("GimIsPlayingObjAnimation", ", " + played + railArg), "true");
    EXPECT_EQ(lua.Run("GimStopObjAnimation", ", " + played + railArg), "true");
    EXPECT_EQ(lua.Run("GimIsPlayingObjAnimation", ", " + played + railArg), "false");
    EXPECT_EQ(lua.Run("GimStopObjAnimation", ", 0" + railArg), "true");  // no entry: nothing

    // Short arguments and a rider without a path.
    EXPECT_EQ(lua.Run("GimSetNullAnim", ", 1, 2, 3"), "false");
    EXPECT_EQ(lua.Run("GimGetNullAnimPosByRate"), "false");
    EXPECT_EQ(lua.Run("GimGetNullAnimAxisByRate", ", 0.5"), "false");
    EXPECT_EQ(lua.Run("GimGetNullPos"), "false");
    EXPECT_EQ(lua.Run("GimStopObjAnimation"), "false");
    EXPECT_EQ(lua.Run("GimGetNullAnimPosByRate", ", 0.5"), "true");  // the rail has no path

    CObject::Delete(rider);
    CObject::Delete(rail);
    Frames(2);
}

// One clip "glow" of frames 0-60 at 30 a second.
class GimLightSource final : public vesk::ILightAnimeSource {
public:
    bool IsLoaded() const override { return true; }
    uint32_t GetAnimeCount() const override { return 1; }
    vesk::LIGHT_ANIME_CLIP GetClip(uint32_t) const override { return {0, 60, 30}; }
    const uint32_t* GetAnimeHashes() const override { return &m_hash; }
    uint32_t Evaluate(uint32_t, float, vesk::LIGHT_ANIME_VALUE*, uint32_t) const override { return 0; }

private:
    uint32_t m_hash = "glow"_h;
};

TEST_F(MapGimmickAnimFrames, LightAnimationsPlayByEntryOrKeyAndOnlyTheScriptsOwnUnload) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::LightAnimeList* list = vesk::GetLightAnimeList();
    ASSERT_NE(list, nullptr);
    vesk::test::LuaCommandRunner lua(&vesk::funcLuaMapGimmickCommand, "funcLuaMapGimmickCommand");
    // A name that would leave the map's light folder is refused; a safe one with no such file
    // loads nothing.
    const uint32_t before = list->GetCount();
    for (const char* name : {"'../lamp'", "'lamp/../../x'", "'/lamp'", "'a\\\\b'", "'c:lamp'", "''",
                             "'lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp_lamp'"}) {
        EXPECT_EQ(lua.Run("GimLoadMapLightAnime", std::string(", ") + name + ", 3"), "false") << name;
    }
    EXPECT_EQ(lua.Run("GimLoadMapLightAnime", ", 'lamp', 3"), "true");
    EXPECT_EQ(lua.Run("GimLoadMapLightAnime", ", 'lamp'"), "false");
    EXPECT_EQ(list->GetCount(), before);

    // An entry another module made: played by its number and by its key, stepped by the frames,
    // and left alone by the unload.
    GimLightSource source;
    vesk::LightAnimeCtrl controller;
    controller.Init();
    ASSERT_TRUE(controller.SetResource(&source));
    const uint32_t index = list->AddAllMapLights(&controller, 77);
    ASSERT_NE(index, 0u);
    EXPECT_EQ(lua.Run("GimPlayLightAnime", ", " + std::to_string(index) + ", 'glow'"), "true");
    EXPECT_TRUE(controller.IsPlaying());
    Frames(3);
    EXPECT_GT(controller.GetFrame(), 0.0f);
    controller.Init();
    ASSERT_TRUE(controller.SetResource(&source));
    EXPECT_FALSE(controller.IsPlaying());
    lua.Run("GimPlayLightAnime", ", 77, 'glow', true");
    EXPECT_TRUE(controller.IsPlaying());
    lua.Run("GimPlayLightAnime", ", 78, 'glow', true");  // no such key: nothing
    EXPECT_EQ(lua.Run("GimUnloadLightAnime", ", 77"), "true");
    EXPECT_EQ(list->Get(index)->controller, &controller);
    EXPECT_EQ(lua.Run("GimPlayLightAnime"), "false");
    EXPECT_EQ(lua.Run("GimUnloadLightAnime"), "false");
    list->Remove(index);
    Frames(1);
}

// The sample map's light-animation file, loaded by the gimmick script command: once read, the
// script plays its "flicker" and the field's frames write the animated lamp noise into the map
// light; unloading the entry lets go of the file.
TEST_F(MapGimmickAnimFrames, TheSampleMapsLightAnimationFileDrivesItsMapLight) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::LightAnimeList* list = vesk::GetLightAnimeList();
    ASSERT_NE(list, nullptr);
    vesk::test::LuaCommandRunner lua(&vesk::funcLuaMapGimmickCommand, "funcLuaMapGimmickCommand");
    const std::string answer = lua.Run("GimLoadMapLightAnime", ", 'sample_lamp', 0");
    ASSERT_NE(answer, "true") << "no entry for the sample map's file";
    const uint32_t entry = static_cast<uint32_t>(std::stoul(answer));
    const vesk::LIGHT_ANIME_INFO* info = list->Get(entry);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->controller, nullptr);
    EXPECT_EQ(vesk::CountLightAnimeSources(), 1u);
    ASSERT_TRUE(RunUntil([&] { return info->target != nullptr && list->Play(entry, "flicker"_h) &&
                                      info->controller->IsPlaying(); },
                         "the light file to load and play", 120));
    auto* light = dynamic_cast<CLightData*>(info->target);
    ASSERT_NE(light, nullptr);
    const float before = light->m_params.mapLampNoiseSpeed;
    Frames(10);
    const float frame = info->controller->GetFrame();
    ASSERT_GT(frame, 0.0f);
    ASSERT_LT(frame, 30.0f);
    EXPECT_NEAR(light->m_params.mapLampNoiseSpeed, 1.0f + 2.0f * frame / 30.0f, 1e-4f);

    EXPECT_EQ(lua.Run("GimUnloadLightAnime", ", 0"), "true");
    EXPECT_EQ(list->Get(entry), nullptr);
    EXPECT_EQ(vesk::CountLightAnimeSources(), 0u);
    light->m_params.mapLampNoiseSpeed = before;
    Frames(1);
}

}  // namespace
}  // namespace varo
