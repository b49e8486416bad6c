// The completion of a map annotation root's set-up: the owner's gimmick is listed with the gimmick
// manager (its type name copied, its global flag read, found again by its alias) and its door
// with the door manager (from the first configuration row whose condition holds, else from the
// door flags of the play data, else from the door's own type); both leave their lists with the
// map. A closed door blocks the navigation links inside its area.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/render/device/render_device.h"
#include "engine/render/occlusion.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/maps/map_door_config.h"
#include "game/data/maps/map_gimmick_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/map/map_events.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/gfx/gfx.h"
#include "tests/support/peek/game/map/arrangement/map_annotate_param_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kArea = 7;
// A condition that never holds (one that failed to decode).
const ConditionBuffer kNever{0xFF, 0, 0, {0}};

class MapAnnotateSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(InitMapDoorController() && InitMapGimmickManager());
        m_types[0] = DoorType("slide", 2.0f);
        m_types[1] = DoorType("heavy", 4.5f);
        auto& types = *data.Root().GetTable<GDSMapDoorTypeConfig>(GameDataSlot::MapDoorTypeConfig);
        types.m_types.Init(m_types, 2);
        types.MarkLoaded(nullptr, 0);
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListMapDoor, {{"door_flag", 10}});
    }
    void TearDown() override {
        if (m_object != nullptr) varo::CObject::Delete(m_object);
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        TermMapGimmickManager();
        TermMapDoorController();
        for (GameDataSlot slot : {GameDataSlot::MapDoorTypeConfig, GameDataSlot::MapDoorConfig, GameDataSlot::MapGimmickConfig}) {
            data.Root().GetSlot(slot)->ClearLists();
            data.Unload(slot);
        }
    }
    static MapDoorTypeRecord DoorType(const char* name, float distanceOpen) {
        MapDoorTypeRecord r{};
        r.name = name;
        r.id = varo::CalcNameHash(name);
        r.distanceOpen = distanceOpen;
        r.lookAtHeight = 1.5f;
        return r;
    }
    // The door configuration: one record naming the map's object, with its state rows.
    void SetDoorRows(std::vector<MapDoorTemplate> rows) {
        m_rows = std::move(rows);
        m_door = MapDoorRecord{7, "map_piece"_h, "door_flag"_h, 0, static_cast<int32_t>(m_rows.size())};
        auto& doors = *data.Root().GetTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
        doors.m_doors.Init(&m_door, 1);
        doors.m_templates.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        doors.MarkLoaded(nullptr, 0);
    }
    // The map object with a gimmick and a door and its annotation root, set up to completion.
    CMapAnnotateParam* Build(const char* gimmickType = "lever", uint8_t culling = 0, bool keepMatrixCache = false) {
        m_object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "map_piece", nullptr, 0);
        m_object->SetLocalPos(varo::TVector3(4.0f, 1.0f, -2.0f));
        auto* gimmick = static_cast<CMapGimmick*>(varo::CreateRegisteredObject(m_object, kArea, "CMapGimmick"_h));
        std::strncpy(gimmick->m_gimmickType, gimmickType, sizeof gimmick->m_gimmickType);
        m_doorProperty = static_cast<CMapDoor*>(varo::CreateRegisteredObject(m_object, kArea, "CMapDoor"_h));
        m_doorProperty->m_doorTypeName = "slide"_h;
        auto* root = static_cast<CMapAnnotateParam*>(varo::CreateRegisteredObject(m_object, kArea, "CMapAnnotateParam"_h));
        if (root == nullptr) return nullptr;
        root->m_noOcclusionCulling = keepMatrixCache;
        void* cull[1] = {&culling};
        root->OnMessage(map_event::kCtrlOnSetCulling, cull, 1, nullptr);
        MDL_HANDLE model{1, 0};
        uint32_t id = "map_piece"_h;
        void* args[4] = {&model, &id, const_cast<char*>("map_piece"), const_cast<char*>("")};
        root->OnMessage(map_event::kCtrlOnCreate, args, 4, nullptr);
        for (int i = 0; i < 8 && root->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        EXPECT_TRUE(root->IsComplete());
        return root;
    }

    test::PlayDataRootFixture data;
    MapDoorTypeRecord m_types[2];
    MapDoorRecord m_door{};
    std::vector<MapDoorTemplate> m_rows;
    varo::CModelObject* m_object = nullptr;
    CMapDoor* m_doorProperty = nullptr;
};

TEST_F(MapAnnotateSetupTest, TheMapsGimmickIsListedUntilTheMapGoes) {
    MapGimmickRecord record{};
    record.name = "lever_alias"_h;
    record.id = "map_piece"_h;
    record.flagName = "flg_lever"_h;
    auto& gimmicks = *data.Root().GetTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    gimmicks.m_gimmicks.Init(&record, 1);
    gimmicks.MarkLoaded(nullptr, 0);
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListMapGimmick, {{"flg_lever", 3}});
    const uint32_t flag = "flg_lever"_h;
    SetGlobalMapGimmickFlag(&flag, 2);

    CMapAnnotateParam* root = Build("lever");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetGimmickId(*root), "map_piece"_h);
    const MAP_GIMMICK_INFO* listed = FindMapGimmick("map_piece"_h);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->objectHandle, m_object->GetSearchHandle());
    EXPECT_STREQ(listed->name, "lever");
    EXPECT_EQ(listed->globalFlag, 2);  // the flag its configuration record names
    EXPECT_EQ(FindMapGimmick("lever_alias"_h), listed);
    EXPECT_EQ(FindMapGimmick(0), nullptr);

    varo::CObject::Delete(m_object);
    m_object = nullptr;
    EXPECT_EQ(FindMapGimmick("map_piece"_h), nullptr);
    EXPECT_EQ(GetMapDoorManager().doors.FindByKey("map_piece"_h), nullptr);
}

// A map object's gimmick goes with the object by its list position; one of the same id that
// another object listed since replaced it and stays when the first object goes.
TEST_F(MapAnnotateSetupTest, AnObjectTakesOnlyItsOwnGimmickWithItWhenItGoes) {
    CMapAnnotateParam* root = Build("lever");
    ASSERT_NE(root, nullptr);
    const MAP_GIMMICK_INFO* listed = FindMapGimmick("map_piece"_h);
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(AddMapGimmick("map_piece"_h, 0x4242u, "other"), 0u);  // another object's, same id
    varo::CObject::Delete(m_object);
    m_object = nullptr;
    listed = FindMapGimmick("map_piece"_h);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->objectHandle, 0x4242u);
    EXPECT_TRUE(RemoveMapGimmick("map_piece"_h));
    EXPECT_EQ(FindMapGimmickAt(0), nullptr);
}

TEST_F(MapAnnotateSetupTest, GimmickListReplacesSameIdsAndRefusesWhenFull) {
    EXPECT_EQ(AddMapGimmick(0, 1, "x"), 0u);
    const uint32_t first = AddMapGimmick(11, 1, "old");
    ASSERT_NE(first, 0u);
    ASSERT_NE(AddMapGimmick(11, 2, "new"), 0u);
    EXPECT_EQ(FindMapGimmick(11)->objectHandle, 2u);
    EXPECT_STREQ(FindMapGimmick(11)->name, "new");
    for (uint32_t id = 100; id < 100 + kMapGimmickCapacity - 1; ++id) ASSERT_NE(AddMapGimmick(id, 0, "g"), 0u) << id;
    EXPECT_EQ(AddMapGimmick(999, 0, "g"), 0u);  // the hundred-and-first
    EXPECT_TRUE(RemoveMapGimmick(11));
    EXPECT_FALSE(RemoveMapGimmick(11));
    EXPECT_NE(AddMapGimmick(999, 0, "g"), 0u);  // room again; the manager's end frees every copy
}

TEST_F(MapAnnotateSetupTest, TheDoorTakesTheSoundsOfItsModel) {
    DoorSeModelRecord model{"map_piece"_h, "creak"_h};
    DoorSeGroupRecord group{"creak"_h, "se_open"_h, "se_close"_h, "se_lock"_h};
    auto& sounds = *data.Root().GetTable<GDSMapDoorSoundConfig>(GameDataSlot::MapDoorSoundConfig);
    sounds.m_models.Init(&model, 1);
    sounds.m_groups.Init(&group, 1);
    sounds.MarkLoaded(nullptr, 0);
    ASSERT_NE(Build(), nullptr);
    EXPECT_EQ(m_doorProperty->m_openSoundNameCrc, static_cast<uint32_t>("se_open"_h));
    EXPECT_EQ(m_doorProperty->m_closeSoundNameCrc, static_cast<uint32_t>("se_close"_h));
    EXPECT_EQ(m_doorProperty->m_lockSoundNameCrc, static_cast<uint32_t>("se_lock"_h));
    EXPECT_EQ(m_doorProperty->m_unlockSoundNameCrc, 0u);
    EXPECT_FALSE(ApplyMapDoorSound(*m_doorProperty, "other_model"_h));  // no such model: unchanged
    EXPECT_EQ(m_doorProperty->m_openSoundNameCrc, static_cast<uint32_t>("se_open"_h));
    sounds.ClearLists();
    data.Unload(GameDataSlot::MapDoorSoundConfig);
}

TEST_F(MapAnnotateSetupTest, TheDoorTakesItsStateFromTheFirstRowThatHoldsElseFromTheFlags) {
    const uint32_t doorFlag = "door_flag"_h;
    struct Case {
        const char* what;
        bool withRecord;
        std::vector<MapDoorTemplate> rows;
        bool flagOpen;
        uint32_t state;
        uint8_t reverse;
        uint8_t locked;
        float distanceOpen;  // from the door type applied
    };
    const Case cases[] = {
        {"the second row holds", true,
         {{"slide"_h, 1, 0, 0, &kNever}, {"heavy"_h, 1, 1, 1, nullptr}}, false, 1, 1, 1, 4.5f},
        {"no row holds: its own type, the flags closed", true, {{"heavy"_h, 1, 0, 0, &kNever}}, false, 0, 0, 0, 2.0f},
        {"no rows: the door flags", true, {}, true, 1, 1, 0, 2.0f},
        {"no record: closed, its own type", false, {}, true, 0, 0, 0, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMapLocalFlags();
        if (c.flagOpen) {
            SetMapDoorFlag(&doorFlag, 1);
            SetMapDoorFlagSecondBit(&doorFlag, 1);
        }
        if (c.withRecord) SetDoorRows(c.rows);
        ASSERT_NE(Build(), nullptr);
        const MAP_DOOR_INFO* door = GetMapDoorManager().doors.FindByKey("map_piece"_h);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->door, m_doorProperty);
        EXPECT_EQ(door->objectHandle, m_object->GetSearchHandle());
        EXPECT_EQ(door->configId, c.withRecord ? 7u : 0u);
        EXPECT_EQ(door->state, c.state);
        EXPECT_EQ(door->autoOpenRequest, c.state);
        EXPECT_EQ(door->reverse, c.reverse);
        EXPECT_EQ(door->locked, c.locked);
        EXPECT_EQ(m_doorProperty->m_distanceOpen, c.distanceOpen);
        EXPECT_FLOAT_EQ(door->lookAt[1], 1.0f + 1.5f);  // raised by the type's look-at height
        if (c.withRecord && !c.rows.empty() && c.rows.back().opened != 0 && c.rows.back().condition == nullptr) {
            EXPECT_TRUE(GetMapDoorFlag(&doorFlag));  // an open row opens the door's flag
            EXPECT_TRUE(GetMapDoorFlagSecondBit(&doorFlag));
        }
        varo::CObject::Delete(m_object);
        m_object = nullptr;
        EXPECT_EQ(GetMapDoorManager().doors.FindByKey("map_piece"_h), nullptr);
        data.Unload(GameDataSlot::MapDoorConfig);
    }
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A culled map takes fresh occlusion slots for its model once set up; an unculled one, or one
// whose object file keeps its cache, keeps none.
TEST_F(MapAnnotateSetupTest, ACulledMapTakesOcclusionSlotsForItsModel) {
    struct Case {
        uint8_t culling;
        bool keep;
        bool slots;
    };
    plat::gfx::Device device;
    varo::SetRenderDeviceObjects({&device, device.GetImmediateContext(), nullptr});
    ASSERT_TRUE(varo::CreateDrawingPredicationList(8));
    for (const Case c : {Case{1, false, true}, Case{0, false, false}, Case{1, true, false}}) {
        SCOPED_TRACE(testing::Message() << int(c.culling) << c.keep);
        ASSERT_NE(Build("lever", c.culling, c.keep), nullptr);
        const varo::gmdCObjModel* model = varo::GetObjectModel(m_object);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->m_predication[0] != 0 && model->m_predication[1] != 0, c.slots);
        varo::CObject::Delete(m_object);
        m_object = nullptr;
    }
    varo::ReleaseDrawingPredicationList();
    varo::SetRenderDeviceObjects({});
}

// A gimmick script asks whether a map model has finished building: only a map model that has.
TEST_F(MapAnnotateSetupTest, AGimmickScriptSeesWhetherAMapModelHasFinishedBuilding) {
    lua_State* L = luaL_newstate();
    funcLuaMapGimmickCommand(L);
    const auto isBuilt = [L](const std::string& args) {
        const std::string code = "return funcLuaMapGimmickCommand(" +
                                 std::to_string(varo::CalcNameHash("GimIsBuiltMapObj")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        EXPECT_EQ(lua_gettop(L), 1);
        return lua_toboolean(L, 1) != 0;
    };
    varo::CObject* plain = varo::CreateObjectInArea<varo::CObject>(kArea, "gim_plain", nullptr, 0);
    auto* unbuilt = varo::CreateObjectInArea<varo::CObject>(kArea, "gim_unbuilt", nullptr, 0);
    ASSERT_NE(varo::CreateRegisteredObject(unbuilt, kArea, "CMapAnnotateParam"_h), nullptr);
    CMapAnnotateParam* root = Build("lever");
    ASSERT_NE(root, nullptr);

    EXPECT_TRUE(isBuilt(", 0, 0, " + std::to_string(m_object->GetSearchHandle())));
    EXPECT_FALSE(isBuilt(", 0, 0, " + std::to_string(unbuilt->GetSearchHandle())));
    EXPECT_FALSE(isBuilt(", 0, 0, " + std::to_string(plain->GetSearchHandle())));
    EXPECT_FALSE(isBuilt(", 0, 0, 0"));
    // Without the object argument, the gimmick's own object: none published here.
    EXPECT_FALSE(isBuilt(", 0, 0"));
    lua_close(L);
    varo::CObject::Delete(plain);
    varo::CObject::Delete(unbuilt);
}

}  // namespace
}  // namespace vesk
