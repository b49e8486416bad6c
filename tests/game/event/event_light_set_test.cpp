// An event part's light set read through the real file layer from a temp data folder: the light
// list written with the configuration writer names a property file, a missing file and a
// point-light file; the records exist while their files load and hold what was read afterwards,
// and releasing the set gives every block back. A list that does not parse makes no records, a
// set in use refuses a second load, equal names give equal keys with the first one found, and a
// point-light model release the model controller cannot take waits and is retried; a point-light
// model is made in the event's area and counts as loading until the controller has made it. The light
// load command picks its part's set and refuses slots that name none.
#include "game/event/event_light_set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"
#include "engine/light/point_light.h"
#include "engine/object/property/property_class_data.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_player.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/game/event/event_light_set_peek.h"

namespace vesk {
namespace {
using varo::operator""_h;

std::string Image(const cfgw::Writer& w) {
    const std::vector<uint8_t> bytes = w.Build();
    return std::string(bytes.begin(), bytes.end());
}

class EventLightSetTest : public ::testing::Test, public varo::test::FileLayerFixture {
protected:
    void SetUp() override {
        cfgw::Writer list;
        list.Entry("EV_LI_MAP_LIGHT_LIST_BEG").Int(1);
        list.Entry("EV_LI_MAP_LIGHT").Str("L01").Str("noon").Str("ev/light/sun.bin");
        list.Entry("EV_LI_MAP_LIGHT_LIST_END");
        list.Entry("EV_LI_CHARA_LIGHT_LIST_BEG").Int(1);
        list.Entry("EV_LI_CHARA_LIGHT").Str("chr1").Str("noon").Str("ev/light/missing.bin");
        list.Entry("EV_LI_CHARA_LIGHT_LIST_END");
        list.Entry("EV_LI_CHARA_LIGHT_ANIME_LIST_BEG").Int(1);  // no animation source: no record
        list.Entry("EV_LI_CHARA_LIGHT_ANIME").Str("chr1").Str("noon").Str("ev/light/flicker");
        list.Entry("EV_LI_CHARA_LIGHT_ANIME_LIST_END");
        list.Entry("EV_LI_POINT_LIGHT_LIST_BEG").Int(2);
        list.Entry("EV_LI_POINT_LIGHT").Str("point_light").Str("noon").Str("ev/light/points.bin");
        list.Entry("EV_LI_POINT_LIGHT").Str("point_light").Str("noon").Str("ev/light/missing.bin");
        list.Entry("EV_LI_POINT_LIGHT_LIST_END");
        ASSERT_TRUE(folder.Write("data/ev/light/list.cfg.bin", Image(list)));
        ASSERT_TRUE(folder.Write("data/ev/light/broken.cfg.bin", "not a configuration file"));

        cfgw::Writer props;
        props.Entry("PROP_INFO_BGN").Str("EvLightTestClass").Str("");  // a class of no base
        props.Entry("INFO_PARAM_BGN");
        props.Entry("INFO_PARAM_END");
        props.Entry("PROP_PARAM").Str("m_weight").Int(3);
        props.Entry("PROP_INFO_END");
        ASSERT_TRUE(folder.Write("data/ev/light/sun.bin", Image(props)));

        cfgw::Writer points;
        points.Entry("BLOCK_LIST_BEG").Int(1);
        points.Entry("BLOCK").Str("blk").Int(0).Int(1);
        points.Entry("BLOCK_LIST_END");
        // Two lights of one name (one pool entry, the later values) and one more.
        points.Entry("POINT_LIGHT_LIST_BEG").Int(3);
        points.Entry("POINT_LIGHT").Str("lamp").Int(1).Float(1).Float(2).Float(3).Float(4).Float(1).Float(1).Float(1)
            .Float(1);
        points.Entry("POINT_LIGHT").Str("lamp").Int(1).Float(5).Float(6).Float(7).Float(8).Float(1).Float(1).Float(1)
            .Float(1);
        points.Entry("POINT_LIGHT").Str("fire").Int(1).Float(9).Float(0).Float(0).Float(2).Float(1).Float(1).Float(1)
            .Float(1);
        points.Entry("POINT_LIGHT_LIST_END");
        ASSERT_TRUE(folder.Write("data/ev/light/points.bin", Image(points)));

        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (int id : {5, 6, 7, 20, 35, int{CModelController::kRequestArea}}) entries[id] = &alloc;
        varo::InstallAllocatorTable(entries);
        Start(0);
        varo::FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = varo::CResLoadManager::SetFileLoadManager(&m_files);
        ASSERT_TRUE(m_models.Init(35, 4, 1));
        m_previousModels = SetModelController(&m_models);
        EventLights::ClearDeferredReleases();
        m_previousProps = varo::SetCurrentResPropertyManager(&m_props);
    }
    void TearDown() override {
        varo::SetCurrentResPropertyManager(m_previousProps);
        m_set.Release();
        m_player.Term();
        EventLights::ClearDeferredReleases();
        SetModelController(m_previousModels);
        m_models.Term();
        m_files.Finalize();
        varo::CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // File layer frames until no file of the set is read any more.
    void Finish(const EventLightSet& set) {
        for (int i = 0; i < 40 && set.HasPendingLoads(); ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
        }
        ASSERT_FALSE(set.HasPendingLoads());
    }

    varo::FileLoadManager m_files;
    varo::FileLoadManager* m_previousFiles = nullptr;
    CModelController m_models;
    CModelController* m_previousModels = nullptr;
    varo::CResPropertyManager m_props;
    varo::CResPropertyManager* m_previousProps = nullptr;
    EventLightSet m_set;
    CEventPlayer m_player;
};

TEST_F(EventLightSetTest, TheListBuildsRecordsThatHoldWhatTheirFilesGave) {
    ASSERT_TRUE(m_set.StartLoad("ev/light/list.cfg.bin"));
    EXPECT_TRUE(m_set.IsLoading());
    EXPECT_FALSE(m_set.StartLoad("ev/light/list.cfg.bin"));  // in use
    Finish(m_set);
    ASSERT_TRUE(m_set.IsConfigLoaded());

    EV_RES_PROP* sun = m_set.MapLightProps().FindByKey("L01_noon"_h);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->loadRequest, 0u);
    EXPECT_EQ(sun->allocatorId, kEventLightArea);
    ASSERT_EQ(sun->objectCount, 1u);
    EXPECT_NE(sun->objects[0], nullptr);

    // A file that is not there ends its load with nothing read.
    EV_RES_PROP* chara = m_set.CharaLightProps().FindByKey("chr1_noon"_h);
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->loadRequest, 0u);
    EXPECT_EQ(chara->objects, nullptr);
    EXPECT_EQ(m_set.CharaLightAnimes().GetCount(), 0u);

    // Two entries of one name: both records exist, the first added is found, and it holds the file.
    EXPECT_EQ(m_set.PointLights().GetCount(), 2u);
    EV_PT_LIGHT* points = m_set.FindPointLight("point_light_noon"_h);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points, &*m_set.PointLights().begin());
    ASSERT_NE(points->pointLightConfig, nullptr);
    EXPECT_TRUE(points->pointLightConfig->IsLoaded());
    EXPECT_EQ(points->pointLightConfig->GetNameHash(), "point_light_noon"_h);
    EXPECT_NE(points->pointLightConfig->FindBlock("blk"_h), nullptr);

    // Released, the set is free for another load and everything it held is given back (TearDown).
    m_set.Release();
    EXPECT_FALSE(m_set.IsInUse());
    EXPECT_EQ(m_set.PointLights().GetCount(), 0u);
    ASSERT_TRUE(m_set.StartLoad("ev/light/list.cfg.bin"));
}

TEST_F(EventLightSetTest, ReleasingWhileFilesLoadCancelsThemAndABrokenListMakesNoRecords) {
    ASSERT_TRUE(m_set.StartLoad("ev/light/list.cfg.bin"));
    // Only the list is read: the records now wait for their files, and the release cancels them.
    for (int i = 0; i < 40 && m_set.IsLoading(); ++i) {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
    }
    ASSERT_TRUE(m_set.IsConfigLoaded());
    m_set.Release();
    EXPECT_EQ(m_files.GetRequestCount(), 0u);

    ASSERT_TRUE(m_set.StartLoad("ev/light/broken.cfg.bin"));
    Finish(m_set);
    EXPECT_FALSE(m_set.IsConfigLoaded());
    EXPECT_EQ(m_set.GetConfig(), nullptr);
    EXPECT_FALSE(m_set.MapLightProps().IsCreated());
    EXPECT_FALSE(m_set.PointLights().IsCreated());
    EXPECT_FALSE(m_set.StartLoad(nullptr));
}

TEST_F(EventLightSetTest, APointLightModelCountsAsLoadingUntilTheControllerHasMadeIt) {
    cfgw::Writer list;
    list.Entry("EV_LI_POINT_LIGHT_ANIME_LIST_BEG").Int(1);
    list.Entry("EV_LI_POINT_LIGHT_ANIME").Str("lamp").Str("noon").Str("");
    list.Entry("EV_LI_POINT_LIGHT_ANIME_LIST_END");
    ASSERT_TRUE(folder.Write("data/ev/light/models.cfg.bin", Image(list)));
    ASSERT_TRUE(m_set.StartLoad("ev/light/models.cfg.bin"));
    for (int i = 0; i < 40 && m_set.IsLoading(); ++i) {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
    }
    ASSERT_FALSE(m_set.IsLoading());
    ASSERT_EQ(m_set.PointLightAnimes().GetCount(), 1u);
    // The list is read, but the model's add request still waits in the controller.
    EXPECT_TRUE(m_set.HasPendingLoads());
    m_models.ProcessRequests();
    Finish(m_set);
    const MDL_HANDLE made = m_set.PointLightAnimes().begin()->modelHandle;
    ASSERT_NE(m_models.GetModelObject(made), nullptr);
    m_set.Release();
    m_models.ProcessRequests();  // the model's release: its object goes back to the event's area
    EXPECT_FALSE(m_models.IsValid(made));
}

TEST_F(EventLightSetTest, AModelReleaseTheControllerCannotTakeWaitsAndIsRetried) {
    EventLightList<EV_PT_LIGHT_ANM> list;
    ASSERT_TRUE(list.Create(kEventLightArea, 3, true));
    list.GetElement(list.InsertKey("a_b"_h))->modelHandle = MDL_HANDLE{"lamp"_h, 0};
    list.InsertKey("none"_h);  // serial 0: nothing to release
    ASSERT_TRUE(m_models.ReleaseModel(MDL_HANDLE{"other"_h, 1}));  // the one request slot taken
    list.Release();
    EXPECT_EQ(EventLights::GetDeferredReleaseCount(), 1u);
    EventLights::RetryDeferredReleases();  // still no room
    EXPECT_EQ(EventLights::GetDeferredReleaseCount(), 1u);
    m_models.ProcessRequests();  // the slot is free again
    EventLights::RetryDeferredReleases();
    EXPECT_EQ(EventLights::GetDeferredReleaseCount(), 0u);
    ASSERT_EQ(m_models.GetRequests().count, 1u);
    EXPECT_EQ(m_models.GetRequests().items[0].kind, kMdlRequestReleaseModel);
    EXPECT_EQ(m_models.GetRequests().items[0].serial, "lamp"_h);
    EXPECT_EQ(m_models.GetRequests().items[0].index, 0);
}

TEST_F(EventLightSetTest, TheLightLoadCommandLoadsItsPartsSetAndRefusesOtherSlots) {
    CEventPlayer* previous = GetEventPlayer();
    SetEventPlayer(&m_player);
    ASSERT_TRUE(m_player.Init());
    std::strcpy(m_player.GetPart(2).name, "list");
    auto run = [&](std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make("CMND_EV_LOAD_LIGHT"_h, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, 0);
    };
    EXPECT_EQ(run({}), kEventResultRefused);
    EXPECT_EQ(run({varo::ParamValue::Int(3)}), kEventResultRefused);  // not a text
    EXPECT_EQ(run({varo::ParamValue::Text("ev/light/<EVENT>.cfg.bin"), varo::ParamValue::Int(4)}),
              kEventResultRefused);
    EXPECT_EQ(run({varo::ParamValue::Text("ev/light/<EVENT>.cfg.bin"), varo::ParamValue::Int(-2)}),
              kEventResultRefused);
    for (uint32_t p = 0; p < kEventPartCount; ++p) EXPECT_FALSE(m_player.GetPart(p).lights.IsInUse());
    // Slot 2 while part 0 plays: part 2's set, with part 2's event name in the path.
    EXPECT_EQ(run({varo::ParamValue::Text("ev/light/<EVENT>.cfg.bin"), varo::ParamValue::Int(2)}), kEventResultDone);
    EXPECT_FALSE(m_player.GetPart(0).lights.IsInUse());
    EventLightSet& lights = m_player.GetPart(2).lights;
    ASSERT_TRUE(lights.IsInUse());
    Finish(lights);
    EXPECT_TRUE(lights.IsConfigLoaded());
    // A set in use keeps what it loaded.
    EXPECT_EQ(run({varo::ParamValue::Text("ev/light/broken.cfg.bin"), varo::ParamValue::Int(2)}), kEventResultDone);
    EXPECT_TRUE(lights.IsConfigLoaded());
    m_player.Term();
    EXPECT_FALSE(lights.IsInUse());
    SetEventPlayer(previous);
}

// The named point lights of the current part: placed, replaced by a second set-up, put out by
// an unknown set and by the next cut's set-up, and given back at the part's end.
TEST_F(EventLightSetTest, TheLightParamCommandPlacesTheNamedPointLightsOfTheCurrentPart) {
    CEventPlayer* previous = GetEventPlayer();
    SetEventPlayer(&m_player);
    ASSERT_TRUE(m_player.Init());
    varo::PointLightPool pool;
    ASSERT_TRUE(pool.Init(8));
    varo::PointLightPool* previousPool = varo::SetPointLightPool(&pool);
    auto run = [&](uint32_t hash, std::initializer_list<varo::ParamValue> args) {
        EventCommand command = EventCommand::Make(hash, 0.0f);
        for (const varo::ParamValue& a : args) command.Add(a);
        return DispatchEventCommands(command, nullptr, 0);
    };
    const varo::ParamValue noon = varo::ParamValue::Text("noon");
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_PARAM"_h, {varo::ParamValue::Text("point_light")}), kEventResultRefused);
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_FOR_TALK"_h, {varo::ParamValue::Int(1)}), kEventResultRefused);
    // Without a read light list the map lights refuse; the rest changes nothing.
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_PARAM"_h, {varo::ParamValue::Text("EventMap"), noon}), kEventResultRefused);
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_PARAM"_h, {varo::ParamValue::Text("point_light"), noon}), kEventResultDone);
    EventLightSet& lights = m_player.GetCurrentPart().lights;
    EXPECT_EQ(vesk::EventLightSetPeek::GetPlacedPointLightCount(lights), 0u);

    EXPECT_EQ(run("CMND_EV_LOAD_LIGHT"_h, {varo::ParamValue::Text("ev/light/list.cfg.bin")}), kEventResultDone);
    Finish(lights);
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_PARAM"_h, {varo::ParamValue::Text("EventMap"), noon}), kEventResultDone);
    // A map's light of the same name is not the set's: it is neither taken over nor freed.
    const varo::POINT_LIGHT_HDL mapLamp = pool.AllocByName("lamp"_h);
    ASSERT_TRUE(pool.IsValid(mapLamp));
    // The talk light applies the map and point lights even with no character light of the name.
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_FOR_TALK"_h, {noon}), kEventResultDone);
    ASSERT_EQ(vesk::EventLightSetPeek::GetPlacedPointLightCount(lights), 2u);
    const varo::POINT_LIGHT_DATA* lamp = pool.Get(varo::POINT_LIGHT_HDL{lights.GetPlacedPointLight(0)});
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->nameHash, "lamp"_h);
    EXPECT_FLOAT_EQ(lamp->position[0], 5.0f);
    EXPECT_FLOAT_EQ(lamp->radius, 8.0f);
    EXPECT_FLOAT_EQ(pool.Get(mapLamp)->radius, 0.0f);
    // A second set-up replaces the lights it placed; an unknown set puts them out; the part's
    // end gives them back.
    EXPECT_EQ(run("CMND_EV_UPDATE_LIGHT_PARAM"_h, {varo::ParamValue::Text("point_light"), noon}), kEventResultDone);
    EXPECT_EQ(vesk::EventLightSetPeek::GetPlacedPointLightCount(lights), 2u);
    const varo::POINT_LIGHT_HDL placed{lights.GetPlacedPointLight(0)};
    EXPECT_TRUE(pool.IsValid(placed));
    EXPECT_FALSE(lights.PlacePointLights("no_such_set"_h));
    EXPECT_FALSE(pool.IsValid(placed));
    ASSERT_TRUE(lights.PlacePointLights("point_light_noon"_h));
    // The next cut starts without them; the map's own lamp stays lit.
    const varo::POINT_LIGHT_HDL lastCut{lights.GetPlacedPointLight(0)};
    EXPECT_EQ(run("CMND_EV_CUT_SET"_h, {}), kEventResultDone);
    EXPECT_EQ(vesk::EventLightSetPeek::GetPlacedPointLightCount(lights), 0u);
    EXPECT_FALSE(pool.IsValid(lastCut));
    EXPECT_TRUE(pool.IsValid(mapLamp));
    ASSERT_TRUE(lights.PlacePointLights("point_light_noon"_h));
    const varo::POINT_LIGHT_HDL again{lights.GetPlacedPointLight(0)};
    m_player.Term();
    EXPECT_FALSE(pool.IsValid(again));
    EXPECT_TRUE(pool.IsValid(mapLamp));
    varo::SetPointLightPool(previousPool);
    pool.Term();
    SetEventPlayer(previous);
}

}  // namespace
}  // namespace vesk
