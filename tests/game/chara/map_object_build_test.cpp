// The field character builder step by step on a world whose model controller no frame drives:
// which file a record's model is made of, placing it, waiting for its model and its extra files,
// handing it the record's flags, the failures that end a build with one report, and a rebuild
// that waits for the release of its old model of the same name.
#include "game/chara/mapobject/map_object_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_access.h"
#include "engine/file/file_operate.h"
#include "engine/foundation/bad_data.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_material_params.h"
#include "game/collision/col_collection.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/world_tables.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_material_params.h"
#include "game/collision/col_collection.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/chara/chara_tables.h"
#include "engine/object/component.h"
#include "game/data/effects/effect_define_config.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/event/event_command.h"
#include "game/event/event_command_protocol.h"
#include "game/event/event_objects.h"
#include "game/event/event_player.h"
#include "game/map/map_controller.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_attach_state.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"
#include "game/world/world_tables.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/test_allocator.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace vesk {
namespace {

class MapObjectBuildTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
        m_models = {{101, {}, "sample/a.objb"}, {102, {}, "b.q7sk"}};
        GDSCharaModel& models = *root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
        models.m_models.Init(m_models.data(), static_cast<uint32_t>(m_models.size()));
        models.m_models.SortOnce();
        models.m_pBasePath = "#/chr/";
        models.MarkLoaded(nullptr, 0);
        m_bases.assign(2, CHARA_BASE_INFO{});
        m_bases[0].charaId = 5;  // shown by model 101
        m_bases[0].partIds[0] = 101;
        m_bases[1].charaId = 6;  // no model of its own
        GDSCharaBase& bases = *root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
        bases.m_records.Init(m_bases.data(), static_cast<uint32_t>(m_bases.size()));
        bases.m_records.SortOnce();
        bases.MarkLoaded(nullptr, 0);
        varo::assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"}};
        m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
    }
    void TearDown() override {
        root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel)->ClearLists();
        root.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.Clear();
        world->GetMapObjects().Reset();
        world->GetModelController().Term();
        SetModelController(previousModels);
        m_skeleton.Release();
        test::FieldWorldFixture::TearDown();
    }

    CModelController& Models() { return world->GetModelController(); }
    // A record asked to be built.
    MapObject& Requested(const char* name, const char* file = "", uint32_t charaId = 0, uint32_t modelId = 0) {
        MapObject& object = Object(AddObject(name, varo::TVector3()));
        std::snprintf(object.modelFile, sizeof object.modelFile, "%s", file);
        object.charaId = charaId;
        object.modelId = modelId;
        object.loadState = kMapObjectLoadRequested;
        return object;
    }
    void Steps(MapObject& object, int count) {
        for (int i = 0; i < count; ++i) UpdateMapObjectBuild(object);
    }
    // The model's creation request runs as the frame would run it; the skeleton it asked for is
    // then the loaded one of the test (no file loader here).
    void LoadModel(MapObject& object) {
        Models().ProcessRequests();
        if (varo::gmdCObjModel* model = varo::GetObjectModel(Models().GetModelObject(object.model)))
            model->SetSkeleton(&m_skeleton);
    }

    CModelController* previousModels = nullptr;
    std::vector<CharaModelRecord> m_models;
    std::vector<CHARA_BASE_INFO> m_bases;
    std::vector<uint8_t> m_image;
    varo::CResSkeleton m_skeleton;
};

TEST_F(MapObjectBuildTest, TheModelFileIsTheRecordsOwnElseItsCharactersModelElseItsModelId) {
    struct Case {
        const char* file;
        uint32_t charaId, modelId;
        bool named;
        const char* path;
        uint32_t usedId;
    } cases[] = {
        {"chr/own.objb", 5, 102, true, "chr/own.objb", 0},
        {"", 5, 102, true, "#/chr/sample/a.objb", 101},  // the character's first model id
        {"", 6, 102, true, "#/chr/b.q7sk", 102},  // a character without models: the model id
        {"", 0, 102, true, "#/chr/b.q7sk", 102},
        {"", 77, 0, false, "", 0},  // an unknown character and no model id
        {"", 0, 999, false, "", 0},  // a model id without a record
        {"", 0, 0, false, "", 0},
    };
    for (const Case& c : cases) {
        MapObject& object = Requested("named", c.file, c.charaId, c.modelId);
        char path[256] = {};
        uint32_t used = 7;
        EXPECT_EQ(BuildMapObjectModelFileName(object, path, sizeof path, &used), c.named) << c.charaId << c.modelId;
        EXPECT_STREQ(path, c.path) << c.charaId << c.modelId;
        EXPECT_EQ(used, c.usedId) << c.charaId << c.modelId;
        world->GetMapObjects().DeleteMapObject(object.handle);
    }
    MapObject& own = Requested("long", "chr/own.objb");
    char small[8];
    EXPECT_FALSE(BuildMapObjectModelFileName(own, small, sizeof small, nullptr));  // does not fit

    // A model file is an object file unless its extension says otherwise.
    struct Kind {
        const char* path;
        uint8_t kind;
    } kinds[] = {{"chr/a.objb", 0}, {"chr/a.objbin", 0}, {"chr/a.q7pk", 1}, {"chr/a.q7sk", 1}, {"chr/noext", 0}, {nullptr, 0}};
    for (const Kind& k : kinds) EXPECT_EQ(GetMapObjectModelLoadKind(k.path), k.kind) << (k.path ? k.path : "null");
}

TEST_F(MapObjectBuildTest, ARecordIsPlacedBuiltAndTakesItsFlagsOnceItsExtraFilesAreIn) {
    MapObject& object = Requested("chara_a", "", 0, 102);
    object.position = varo::TVector3(1.0f, 2.0f, 3.0f);
    object.rotation = varo::TVector3(0.4f, 0.5f, 0.6f);
    object.scale = varo::TVector3(2.0f, 2.0f, 2.0f);
    object.applyFlags = varo::kObjectDisplay;  // shown but not enabled
    const uint32_t reports = varo::GetBadDataReportCount();

    Steps(object, 1);
    EXPECT_EQ(object.loadState, kMapObjectLoadBuilding);
    EXPECT_EQ(object.buildStep, kMapObjectBuildResources);
    Steps(object, 2);  // the resources, then the model
    ASSERT_TRUE(object.HasModel());
    EXPECT_EQ(object.model.serial, varo::CalcNameHash("chara_a"));
    EXPECT_EQ(object.resolvedModelId, 102u);
    EXPECT_TRUE(Models().HasQueuedRequest(object.model, kMdlRequestAddModel));
    varo::CObject* model = Models().GetModelObject(object.model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMemHandle() & 0x7F, kMapObjectModelArea);
    EXPECT_EQ(model->GetLocalPos().y, 2.0f);
    EXPECT_EQ(model->GetLocalRot().x, 0.0f);  // only the yaw turns the model
    EXPECT_EQ(model->GetLocalRot().y, 0.5f);
    EXPECT_EQ(model->GetLocalRot().w, varo::CObject::kEulerMarker);
    EXPECT_EQ(model->GetLocalScale().x, 2.0f);
    EXPECT_EQ(object.rootPosition.z, 3.0f);
    // The flags wait for the end of the build: the model keeps its enable bit while it loads.
    EXPECT_TRUE(model->HasFlag(varo::kObjectEnabled));

    Steps(object, 3);  // its creation request has not run: it waits
    EXPECT_EQ(object.buildStep, kMapObjectBuildComponents);
    EXPECT_EQ(object.loadState, kMapObjectLoadBuilding);
    LoadModel(object);
    object.SetResourceLoadState(3, kMapObjectLoadStaging);  // an extra file still loading
    Steps(object, 1);
    EXPECT_EQ(object.loadState, kMapObjectLoadStaging);
    EXPECT_EQ(object.buildStep, kMapObjectBuildFinish);
    Steps(object, 3);
    EXPECT_EQ(object.buildStep, kMapObjectBuildFinish);
    EXPECT_TRUE(model->HasFlag(varo::kObjectEnabled));
    object.SetResourceLoadState(3, 4);
    Steps(object, 1);
    EXPECT_EQ(model->GetFlags() & 0x7u, uint32_t{varo::kObjectDisplay});
    Steps(object, 1);
    EXPECT_EQ(object.loadState, kMapObjectLoadReady);
    Steps(object, 3);  // built: nothing more happens
    EXPECT_EQ(object.loadState, kMapObjectLoadReady);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports);

    ReleaseMapObjectModel(object);
    EXPECT_EQ(object.buildStep, kMapObjectBuildIdle);
    EXPECT_EQ(object.loadState, kMapObjectLoadNone);
}

TEST_F(MapObjectBuildTest, AModelThatCannotBeNamedMadeOrLoadedFailsTheRecordWithOneReport) {
    MDL_CREATE_INFO other;
    other.name = "taken";
    other.memoryArea = kMapObjectModelArea;
    ASSERT_NE(Models().AddModel(other)->serial, 0u);  // a live model of that name
    struct Case {
        const char* name;
        const char* file;
        uint32_t modelId;
    } cases[] = {
        {"unnamed_model", "", 0},  // nothing names a model
        {"", "chr/a.objb", 0},  // a nameless record: the model is found by its name
        {"taken", "chr/a.objb", 0},  // the name is taken by a model that stays
        {"text", "chr/a.txt", 0},  // a file that is no kind of model: nothing loads
        {"no_skeleton", "", 102},  // the skeleton it names never comes
    };
    for (const Case& c : cases) {
        MapObject& object = Requested(c.name, c.file, 0, c.modelId);
        const uint32_t reports = varo::GetBadDataReportCount();
        for (int i = 0; i < 8; ++i) {
            Steps(object, 1);
            Models().ProcessRequests();
        }
        EXPECT_EQ(object.loadState, kMapObjectLoadFailed) << c.name;
        EXPECT_FALSE(object.HasModel()) << c.name;
        EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1) << c.name;
    }
    // A failed build gave its model back: the name is free for the next one.
    EXPECT_EQ(Models().GetModels().Find(varo::CalcNameHash("text")), nullptr);
    EXPECT_NE(Models().GetModels().Find(varo::CalcNameHash("taken")), nullptr);
}

TEST_F(MapObjectBuildTest, ARebuildInTheSameFrameWaitsForItsOldModelsRelease) {
    MapObject& object = Requested("chara_b", "", 0, 102);
    Steps(object, 3);
    ASSERT_TRUE(object.HasModel());
    const MDL_HANDLE old = object.model;
    UnloadMapObject(object);  // released and asked again before the frame's requests ran
    EXPECT_EQ(object.loadState, kMapObjectLoadRequested);
    EXPECT_EQ(object.buildStep, kMapObjectBuildIdle);
    const uint32_t reports = varo::GetBadDataReportCount();
    Steps(object, 4);
    EXPECT_FALSE(object.HasModel());
    EXPECT_EQ(object.buildStep, kMapObjectBuildModel);
    EXPECT_TRUE(Models().HasQueuedRequest(old, kMdlRequestReleaseModel));
    Models().ProcessRequests();  // the old model goes
    Steps(object, 1);
    EXPECT_TRUE(object.HasModel());
    EXPECT_NE(Models().GetModelObject(object.model), nullptr);
    LoadModel(object);
    Steps(object, 3);
    EXPECT_EQ(object.loadState, kMapObjectLoadReady);
    EXPECT_EQ(varo::GetBadDataReportCount(), reports);

    // A record asked again while it still holds its model gives that one back first.
    object.loadState = kMapObjectLoadRequested;
    const MDL_HANDLE built = object.model;
    Steps(object, 3);
    EXPECT_FALSE(object.HasModel());
    EXPECT_TRUE(Models().HasQueuedRequest(built, kMdlRequestReleaseModel));
    Models().ProcessRequests();
    Steps(object, 1);
    EXPECT_TRUE(object.HasModel());
}

TEST_F(MapObjectBuildTest, TheBuildPassStepsOnlyRecordsThatLoad) {
    MapObject& requested = Requested("pass_requested", "chr/a.objb");
    MapObject& idle = Requested("pass_idle", "chr/b.objb");
    idle.loadState = kMapObjectLoadNone;
    MapObject& failed = Requested("pass_failed", "chr/c.objb");
    failed.loadState = kMapObjectLoadFailed;
    MapObject& built = Requested("pass_built", "chr/d.objb");
    built.loadState = kMapObjectLoadReady;
    built.SetPartLoadState(0, 1);  // a part to load: the record takes its frame
    ASSERT_TRUE(BuildMapObjects());
    EXPECT_EQ(requested.loadState, kMapObjectLoadBuilding);
    EXPECT_EQ(idle.loadState, kMapObjectLoadNone);
    EXPECT_EQ(idle.buildStep, kMapObjectBuildIdle);
    EXPECT_EQ(failed.loadState, kMapObjectLoadFailed);
    EXPECT_EQ(built.loadState, kMapObjectLoadReady);
    EXPECT_EQ(built.buildStep, kMapObjectBuildIdle);
    SetScnGameWorld(nullptr);
    EXPECT_FALSE(BuildMapObjects());
    SetScnGameWorld(world.get());
}

// A creator's ground callback places the record once, when its components are added, in place of
// the builder's own ground ray.
uint32_t g_groundPlacements = 0;
void PlaceOnTestGround(MapObject& object) {
    ++g_groundPlacements;
    const varo::TVector3& r = object.groundReferencePosition;
    object.position = varo::TVector3(r.x, r.y + 1.0f, r.z);
}

TEST_F(MapObjectBuildTest, ACreatorsGroundCallbackPlacesTheRecordOnceInTheBuild) {
    g_groundPlacements = 0;
    MapObject& object = Requested("grounded", "", 0, 102);
    object.buildFlags[3] = kBuildDGroundSnap;
    object.groundCallback = &PlaceOnTestGround;
    object.groundReferencePosition = varo::TVector3(4.0f, 2.0f, 6.0f);
    Steps(object, 3);
    EXPECT_EQ(g_groundPlacements, 0u);
    LoadModel(object);
    Steps(object, 6);
    EXPECT_EQ(object.loadState, kMapObjectLoadReady);
    EXPECT_EQ(g_groundPlacements, 1u);
    EXPECT_EQ(object.position.y, 3.0f);
    ResetMapObject(object);
    EXPECT_EQ(object.groundCallback, nullptr);
}

// Once its model is in, a character with actions (A bit 1) carries action parameters with its
// kind's switches; C bit 4 alone gives them with a cleared movement state; others get none. A
// bit 0 adds the control action, enabled.
TEST_F(MapObjectBuildTest, ACharacterWithActionsGetsItsActionParametersWithItsKindsSwitches) {
    struct Case {
        const char* name;
        uint8_t a, c;
        uint32_t kind;
        bool has;
        uint8_t first, second, turning;
    };
    const Case cases[] = {
        {"act_party", 0xBF, 0, 11, true, 1, 0, 0},
        {"act_turning", 0x02, 0, 0x104, true, 0, 1, 1},
        {"act_only_c", 0x00, 0x10, 0x5, true, 0, 0, 0},
        {"act_none", 0xFD, 0xEF, 0x385, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        MapObject& object = Requested(c.name, "", 0, 102);
        object.buildFlags[0] = c.a;
        object.buildFlags[2] = c.c;
        object.kind = c.kind;
        Steps(object, 3);
        LoadModel(object);
        Steps(object, 1);
        ASSERT_EQ(object.buildStep, kMapObjectBuildFinish) << c.name;
        varo::CObject* model = Models().GetModelObject(object.model);
        CCharaActParam* param = FindCharaActParam(model);
        ASSERT_EQ(param != nullptr, c.has) << c.name;
        // A bit 0: the control action, enabled.
        auto* control = dynamic_cast<CCharaCtrlAction*>(model->FindProperty(varo::CalcNameHash("CCharaCtrlAction")));
        EXPECT_EQ(control != nullptr, (c.a & 1) != 0) << c.name;
        if (control != nullptr) { EXPECT_TRUE(control->GetEnable()) << c.name; }
        if (param != nullptr) {
            EXPECT_EQ(param->m_firstSwitch, c.first) << c.name;
            EXPECT_EQ(param->m_secondSwitch, c.second) << c.name;
            EXPECT_EQ(param->m_turningSwitch, c.turning) << c.name;
            EXPECT_EQ(param->m_moveState, 0) << c.name;
            EXPECT_EQ(param->m_centerNameCrc, varo::CalcNameHash("c_c2"));
        }
        Steps(object, 2);
        ASSERT_EQ(object.loadState, kMapObjectLoadReady);
        EXPECT_EQ(FindMapObjectActParam(object), param) << c.name;
        // The action: the model's own, unless the record keeps one of its own.
        EXPECT_EQ(FindMapObjectAction(object), FindCharaAction(model)) << c.name;
        EXPECT_EQ(FindMapObjectAction(object) != nullptr, (c.a & 0x02) != 0) << c.name;  // built with actions
        CCharaAction kept;
        object.components.action = &kept;
        EXPECT_EQ(FindMapObjectAction(object), &kept) << c.name;
        object.components.action = nullptr;
        ReleaseMapObjectModel(object);
        EXPECT_EQ(FindMapObjectAction(object), nullptr) << c.name;
    }
}

// The field characters as their creators make them: the kind bits give the action parameters'
// switches and the body's filter, the group whether a character without a body of its own walks
// with one. An NPC (group 9, kind 4) is no party member: neither first switch nor party filter.
TEST_F(MapObjectBuildTest, TheFieldCharactersSwitchesFollowTheirKindAndTheirBodyTheirGroup) {
    struct Case {
        const char* name;
        uint32_t kind;
        int32_t group;
        uint8_t a;
        uint8_t first, second, turning;
        uint32_t filter;  // 0: no body
    };
    const Case cases[] = {
        {"party_member", kMapObjectKindParty, kMapObjectWalkerGroup, 0xBF, 1, 0, 0, 0x4101},
        {"party_guest", kMapObjectKindZozoz, kMapObjectWalkerGroup, 0xBF, 0, 0, 0, 0x4101},
        {"npc", kMapObjectKindNpc, kPlacedObjectGroup, 0xCE, 0, 1, 0, 0x101},
        {"npc_mesh", kMapObjectKindNpc | 0x40, kPlacedObjectGroup, 0xCE, 0, 1, 0, 0x4101},  // mesh bits count
        {"field_enemy", kMapObjectKindFieldEnemy, kMapObjectWalkerGroup, 0x9F, 0, 0, 1, 0x101},
        {"event_actor", 0x10, kPlacedObjectGroup, 0x1A, 0, 0, 0, 0},
        // No collision bit: the walkers' group gives the body, the others stay without.
        {"walker_plain", kMapObjectKindParty, kMapObjectWalkerGroup, 0x02, 1, 0, 0, kCharaColMaskDefault},
        {"npc_plain", kMapObjectKindNpc, kPlacedObjectGroup, 0x02, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        MapObject& object = Requested(c.name, "", 0, 102);
        object.kind = c.kind;
        object.group = c.group;
        object.buildFlags[0] = c.a;
        Steps(object, 3);
        LoadModel(object);
        Steps(object, 3);
        ASSERT_EQ(object.loadState, kMapObjectLoadReady) << c.name;
        varo::CObject* model = Models().GetModelObject(object.model);
        const CCharaActParam* param = FindCharaActParam(model);
        ASSERT_NE(param, nullptr) << c.name;
        EXPECT_EQ(param->m_firstSwitch, c.first) << c.name;
        EXPECT_EQ(param->m_secondSwitch, c.second) << c.name;
        EXPECT_EQ(param->m_turningSwitch, c.turning) << c.name;
        const CCharaCollision* body = FindCharaCollision(model);
        EXPECT_EQ(body != nullptr, c.filter != 0) << c.name;
        if (body != nullptr) {
            EXPECT_EQ(body->GetMaskWord(), c.filter) << c.name;
            EXPECT_EQ(vesk::CharaCollisionPeek::GetKindByte(*body), c.first)
                << c.name;  // a party member's body knows it
        }
        ReleaseMapObjectModel(object);
    }
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

using varo::operator""_h;

// The extra-file slots: a kind by the first four characters of the extension (anything else is
// refused and leaves the slot free), one slot per tag and base name, 20 slots, and releases by
// path id or tag mask that let the model go of the file.
TEST_F(MapObjectBuildTest, ExtraFilesTakeSlotsByKindTagAndBaseName) {
    struct Kind {
        const char* path;
        uint32_t kind;
    } kinds[] = {{"a.q7mt", 0}, {"a.q7ma", 1}, {"x/a.q7tp", 2}, {"a.q7vs", 3}, {"a/b.mevbin", 4},
                 {"a.q7pk", 5}, {"a.txt", 6}, {"noext", 6}, {"a.q7", 6}, {nullptr, 6}};
    for (const Kind& k : kinds) EXPECT_EQ(GetMapObjectFileKind(k.path), k.kind) << (k.path ? k.path : "null");

    MapObject& object = Requested("extras", "chr/a.objb");
    EXPECT_FALSE(AddMapObjectResource(object, {0, 1, nullptr}));
    EXPECT_FALSE(AddMapObjectResource(object, {0, 1, "notes/readme.txt"}));  // a text file: refused
    EXPECT_EQ(object.resources.records[0].word, 0u);
    ASSERT_TRUE(AddMapObjectResource(object, {0, 1, "chr/one/base.mevbin"}));
    EXPECT_TRUE(AddMapObjectResource(object, {0, 1, "elsewhere\\base.mevbin"}));  // same tag and base name
    EXPECT_EQ(object.resources.records[1].word, 0u);
    ASSERT_TRUE(AddMapObjectResource(object, {77, 2, "chr/one/base.mevbin"}));  // another tag: a second slot
    const MAP_OBJECT_RES_SLOT& first = object.resources.records[0];
    EXPECT_EQ(first.word, 1u);
    EXPECT_EQ(first.kind, 4u);
    EXPECT_EQ(first.nameHash, varo::CalcNameHash("base.mevbin"));
    EXPECT_EQ(first.pathId, first.nameHash);  // no path id given: the base name's hash
    EXPECT_EQ(first.LoadState(), 1u);
    EXPECT_EQ(object.resources.records[1].pathId, 77u);
    EXPECT_TRUE(IsMapObjectExtraLoading(object));
    for (uint32_t i = 2; i < MapObject::kResourceSlots; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "m%02u.q7mt", i);
        ASSERT_TRUE(AddMapObjectResource(object, {0, 4, path})) << i;
    }
    EXPECT_FALSE(AddMapObjectResource(object, {0, 4, "one_more.q7mt"}));  // full

    // By handle: a stale handle or a path id of 0 adds nothing.
    CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t other = AddObject("by_handle", varo::TVector3());
    EXPECT_FALSE(AddMapObjectResourceByHandle(objects, other, {0, 4, "a.q7mt"}));
    EXPECT_FALSE(AddMapObjectResourceByHandle(objects, other + 0x10000u, {5, 4, "a.q7mt"}));
    ASSERT_TRUE(AddMapObjectResourceByHandle(objects, other, {5, 4, "a.q7mt"}));
    EXPECT_EQ(Object(other).resources.records[0].pathId, 5u);

    EXPECT_TRUE(ReleaseMapObjectExtra(object, 77));
    EXPECT_EQ(object.resources.records[1].word, 0u);
    EXPECT_TRUE(ReleaseMapObjectExtras(object, 4 | 1));
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) EXPECT_EQ(slot.word, 0u);
    EXPECT_FALSE(IsMapObjectExtraLoading(object));
}

// A character's effect event files are optional: the one beside the effect base path that is
// there (model "a") is asked for in an extra slot; a model without one ("b") asks for nothing, so
// its build never waits on a file that cannot load.
TEST_F(MapObjectBuildTest, OnlyAnEffectEventFileThatIsThereIsAskedFor) {
    varo::test::TempFolder folder;
    ASSERT_TRUE(folder.Write("chr/a/a_eff.mevbin", std::string("MTEV")));
    varo::IFileOperate* previousFiles = varo::GetFileOperate();
    const std::string previousRoot = varo::GetDataRoot() != nullptr ? varo::GetDataRoot() : "";
    varo::CCriFileOperate files;
    varo::SetFileOperate(&files, (folder.Path() + "/").c_str());
    GDSEffectConfig& effects = *root.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    effects.m_pEventEffectPath = "chr/";

    effects.MarkLoaded(nullptr, 0);
    auto effectSlots = [](const MapObject& object) {
        std::vector<std::string> names;
        for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records)
            if (slot.word == kMapObjectTagEffectEvent) names.emplace_back(slot.name);
        return names;
    };
    MapObject& withFile = Requested("chara_a", "", 5);  // model 101, "sample/a.objb"
    MapObject& withoutFile = Requested("chara_b", "", 6, 102);  // "b.q7sk"
    Steps(withFile, 3);
    Steps(withoutFile, 3);
    ASSERT_TRUE(withFile.HasModel());
    ASSERT_TRUE(withoutFile.HasModel());
    EXPECT_TRUE(LoadMapObjectEffectFiles(withFile, Models()));
    EXPECT_TRUE(LoadMapObjectEffectFiles(withoutFile, Models()));
    EXPECT_EQ(effectSlots(withFile), std::vector<std::string>{"chr/a/a_eff.mevbin"});
    EXPECT_TRUE(effectSlots(withoutFile).empty());
    effects.m_pEventEffectPath = nullptr;
    effects.ClearLoaded();
    varo::SetFileOperate(previousFiles, previousRoot.c_str());
}

// A part slot takes its file by base name: the same name again is already loaded (2), a new one
// is requested (1) and the old one let go of.
TEST_F(MapObjectBuildTest, APartWithTheSameBaseNameIsNotLoadedAgain) {
    MapObject& object = Requested("parts", "chr/a.objb");
    EXPECT_EQ(SetMapObjectPart(object, 1, nullptr), 0);
    EXPECT_EQ(SetMapObjectPart(object, 5, "p.q7pk"), 0);  // no such slot
    EXPECT_EQ(SetMapObjectPart(object, 1, "chr/parts/p1.q7pk"), 1);
    const MAP_OBJECT_PART_SLOT& slot = object.parts.records[1];
    EXPECT_EQ(slot.partId, 1);
    EXPECT_EQ(slot.nameHash, varo::CalcNameHash("p1.q7pk"));
    EXPECT_TRUE(IsMapObjectPartLoading(object));
    object.SetPartLoadState(1, 4);
    EXPECT_EQ(SetMapObjectPart(object, 1, "other/place/p1.q7pk"), 2);
    EXPECT_EQ(SetMapObjectPart(object, 1, "chr/parts/p2.q7pk"), 1);
    EXPECT_STREQ(slot.name, "chr/parts/p2.q7pk");
    std::string longPath(300, 'x');
    longPath += ".q7pk";
    EXPECT_EQ(SetMapObjectPart(object, 2, longPath.c_str()), 1);
    EXPECT_EQ(std::strlen(object.parts.records[2].name), 127u);  // 127 characters at most

    // A part change: a character with a model whose wanted part differs from the loaded one.
    object.charaId = 5;
    EXPECT_FALSE(HasMapObjectPartChange(object));  // no model yet
    Steps(object, 3);
    ASSERT_TRUE(object.HasModel());
    object.wantedParts[3] = 9;
    EXPECT_TRUE(HasMapObjectPartChange(object));
    object.parts.records[3].loadedPart = 9;
    EXPECT_FALSE(HasMapObjectPartChange(object));
}

// A variant outside 0..3 counts as variant 0; inside, it picks the character's model of that
// variant (its first when that is empty).
TEST_F(MapObjectBuildTest, TheVariantPicksTheCharactersModelAndAnOutOfRangeOneIsTheFirst) {
    m_bases[0].partIds[1] = 102;
    struct Case {
        int32_t variant;
        uint32_t used;
    } cases[] = {{0, 101}, {1, 102}, {2, 101}, {-3, 101}, {7, 101}};
    for (const Case& c : cases) {
        MapObject& object = Requested("variant", "", 5, 0);
        object.variant = c.variant;
        char path[256];
        uint32_t used = 0;
        EXPECT_TRUE(BuildMapObjectModelFileName(object, path, sizeof path, &used)) << c.variant;
        EXPECT_EQ(used, c.used) << c.variant;
        EXPECT_EQ(GetMapObjectVariant(object), c.variant >= 0 && c.variant <= 3 ? static_cast<uint32_t>(c.variant) : 0u);
        world->GetMapObjects().DeleteMapObject(object.handle);
    }
}

// The map-object builder's records keep their data id in the second word of the path: asked
// again only with an id, and only while neither building nor built.
TEST_F(MapObjectBuildTest, ARebuildRequestNeedsTheDataIdAndAnIdleRecord) {
    MapObject& object = Requested("rebuild", "");
    object.loadState = kMapObjectLoadNone;
    RequestMapObjectRebuild(object);
    EXPECT_EQ(object.loadState, kMapObjectLoadNone);
    const uint32_t id = 0xC0FFEE;
    std::memcpy(object.modelFile + 4, &id, sizeof id);
    RequestMapObjectRebuild(object);
    EXPECT_EQ(object.loadState, kMapObjectLoadRequested);
    object.loadState = kMapObjectLoadBuilding;
    RequestMapObjectRebuild(object);
    EXPECT_EQ(object.loadState, kMapObjectLoadBuilding);
    EXPECT_TRUE(IsMapObjectBuildActive(object));

    // RebuildMapObject releases a building record and asks again; a free record is left alone.
    RebuildMapObject(object);
    EXPECT_EQ(object.loadState, kMapObjectLoadRequested);
    MapObject free;
    RebuildMapObject(free);
    EXPECT_EQ(free.loadState, kMapObjectLoadNone);
}

// The build's components and registrations, and the release that gives every one back: the
// character's parameter preset (else the plain class), the part collision registered with the
// field world, an always-effect slot, the custom parameter set, the head point raised above the
// root of a model without a head bone; the release empties the slots and queues one model release.
TEST_F(MapObjectBuildTest, ABuiltCharacterHoldsItsRegistrationsAndTheReleaseGivesThemBack) {
    ASSERT_TRUE(varo::InitCustomParamCtrl(16, 4));
    varo::ICustomParamCtrl* previousParams = varo::SetCustomParamCtrl(&varo::GetCustomParamCtrlInstance());
    // The character's parameter preset "CCharaParam_07" over the class's own stored values.
    varo::test::TestAllocator presetAlloc;
    presetAlloc.SetId(7);  // the stored values' records live in the root's area 7
    varo::CResPropertyManager presets;
    ASSERT_TRUE(presets.Init(&presetAlloc));
    varo::CResPropertyManager* previousPresets = varo::SetCurrentResPropertyManager(&presets);
    varo::PropertyValueRecord width;
    width.m_nameHash = varo::CalcNameHash("m_width");
    width.m_value = varo::ParamValue::Float(1.9f);
    varo::PropertyClassInfo base;
    base.m_nameCrc = varo::CalcNameHash("CCharaParam");
    varo::PropertyClassInfo preset;
    preset.m_nameCrc = varo::CalcNameHash("CCharaParam_07");
    preset.m_baseNameCrc = base.m_nameCrc;
    preset.m_values = varo::ParamValueTable{static_cast<uint8_t>(7 | varo::kAreaNotOwned), &width, 1, nullptr};
    ASSERT_TRUE(presets.AddClass(&base));
    ASSERT_TRUE(presets.AddClass(&preset));
    m_bases[0].value6 = 7;

    MapObject& object = Requested("registered", "", 5, 0);
    object.buildFlags[1] = kBuildBAlwaysEffectSlot;
    object.buildFlags[3] = kBuildDPartCollisionActive;
    ASSERT_TRUE(AddMapObjectResource(object, {0, 4, "chr/extra.q7mt"}));
    Steps(object, 3);
    varo::CObject* model = Models().GetModelObject(object.model);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(varo::CreateRegisteredObject(model, 0, "CColCollection"_h), nullptr);  // the model's own
    LoadModel(object);
    Steps(object, 1);
    ASSERT_EQ(object.buildStep, kMapObjectBuildFinish);
    CCharaParam* param = FindCharaParam(model);
    ASSERT_NE(param, nullptr);
    EXPECT_FLOAT_EQ(param->m_width, 1.9f);  // the preset's value
    EXPECT_EQ(param->m_charaId, 5u);
    EXPECT_EQ(object.components.param, param);
    ASSERT_NE(object.colEntry, 0u);
    const PART_COL_ENTRY* entry = world->GetPartCollisions().Find(object.colEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->recordHandle, object.handle);
    EXPECT_EQ(entry->active, 1);
    EXPECT_EQ(entry->collection, FindColCollection(model));
    ASSERT_NE(object.effectFlagEntry, 0u);
    EXPECT_NE(world->GetObjectFlagPulses().Find(object.effectFlagEntry), nullptr);
    EXPECT_NE(object.customParamSet, 0u);
    EXPECT_NE(GetMapObjectCustomParamId(object, "alpha_mul"), 0u);
    EXPECT_TRUE(SetMapObjectCustomParam(object, "alpha_mul"_h, 0.5f, 0.0f));
    MAP_OBJECT_CUSTOM_PARAM record;
    ASSERT_TRUE(FindMapObjectCustomParam(object, "alpha_mul"_h, &record));
    EXPECT_EQ(record.value, 0.5f);
    EXPECT_EQ(record.current, 0.5f);  // no fade: the current value at once
    EXPECT_EQ(record.pending, 1);
    EXPECT_FALSE(FindMapObjectCustomParam(object, 0, &record));

    // The extra file holds the last step until it is in.
    Steps(object, 1);
    EXPECT_EQ(object.buildStep, kMapObjectBuildFinish);
    object.SetResourceLoadState(0, 4);
    Steps(object, 2);
    ASSERT_EQ(object.loadState, kMapObjectLoadReady);
    varo::TVector3 head;
    ASSERT_TRUE(GetMapObjectHeadPosition(object, &head));
    EXPECT_FLOAT_EQ(head.y, kMapObjectHeadRaise);  // no "c_head": the root raised by 1.2
    EXPECT_EQ(object.headBone & 0x80000000u, 0u);
    EXPECT_EQ(object.drive.tallness, 0.0f);
    // Its size for other code: the parameters' width and height.
    EXPECT_EQ(object.charaSize.valid, 1);
    EXPECT_FLOAT_EQ(object.charaSize.radius, 1.9f);
    EXPECT_FLOAT_EQ(object.charaSize.height, param->m_height);

    const uint32_t pulses = object.effectFlagEntry;
    const MDL_HANDLE built = object.model;
    ReleaseMapObjectModel(object);
    EXPECT_EQ(object.loadState, kMapObjectLoadNone);
    EXPECT_EQ(object.buildStep, kMapObjectBuildIdle);
    EXPECT_FALSE(object.HasModel());
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) EXPECT_EQ(slot.word, 0u);
    for (const MAP_OBJECT_PART_SLOT& part : object.parts.records) EXPECT_EQ(part.partId, -1);
    EXPECT_EQ(world->GetPartCollisions().Count(), 0u);
    EXPECT_EQ(world->GetObjectFlagPulses().Find(pulses), nullptr);
    EXPECT_EQ(object.customParamSet, 0u);
    EXPECT_EQ(object.charaSize.valid, 0);
    EXPECT_EQ(object.components.param, nullptr);
    uint32_t releases = 0;
    const ModelRequestArray& requests = Models().GetRequests();
    for (uint32_t i = 0; i < requests.count; ++i) releases += requests.items[i].kind == kMdlRequestReleaseModel ? 1u : 0u;
    EXPECT_EQ(releases, 1u);
    EXPECT_TRUE(Models().HasQueuedRequest(built, kMdlRequestReleaseModel));

    varo::SetCurrentResPropertyManager(previousPresets);
    presets.Release();
    varo::TermCustomParamCtrl();
    varo::SetCustomParamCtrl(previousParams);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A small model whose object already has the waist IK keeps it and gets no IK preset; a
// character without one gets the human preset when its flags ask for IK.
// A head bone tells how tall the built character stands (its height above the feet, scaled);
// the release forgets it with the size.
TEST_F(MapObjectBuildTest, AHeadBoneTellsHowTallTheBuiltCharacterStands) {
    m_skeleton.Release();
    varo::assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"}, {.name = "c_head", .parent = 0, .translation = {0, 0.8f, 0}}};
    m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
    ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
    MapObject& object = Requested("tall", "", 0, 102);
    object.scale = varo::TVector3(2.0f, 2.0f, 2.0f);
    Steps(object, 3);
    LoadModel(object);
    for (int i = 0; i < 8 && object.loadState != kMapObjectLoadReady; ++i) Steps(object, 1);
    ASSERT_EQ(object.loadState, kMapObjectLoadReady);
    EXPECT_NE(object.headBone & 0x80000000u, 0u);
    EXPECT_FLOAT_EQ(object.drive.tallness, 1.6f);
    ReleaseMapObjectModel(object);
    EXPECT_EQ(object.drive.tallness, 0.0f);
    EXPECT_EQ(object.charaSize.valid, 0);
}

// A character's "HEAD" point holds one matrix whoever makes it: the node lookup by name (what an
// action hands a look-at), the cache's remake (what a look-at reads each frame) and the record's
// refresh all give the head bone's place, or the root raised when there is no head bone, and a
// reader after another never sees it flip.
TEST_F(MapObjectBuildTest, TheHeadPointIsOneMatrixWhoeverMakesIt) {
    struct Case {
        const char* name;
        bool headBone;
        float above;  // the point's height above the root
    };
    for (const Case& c : {Case{"headed", true, 0.8f}, Case{"headless", false, kMapObjectHeadRaise}}) {
        SCOPED_TRACE(c.name);
        m_skeleton.Release();
        varo::assetwriter::SkeletonSpec spec;
        spec.bones = {{.name = "root"}};
        if (c.headBone) spec.bones.push_back({.name = "c_head", .parent = 0, .translation = {0, 0.8f, 0}});
        m_image = varo::assetwriter::WriteSkeleton(spec).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(varo::kAreaNotOwned, m_image.data(), static_cast<uint32_t>(m_image.size())));
        MapObject& object = Requested(c.name, "", 0, 102);
        Steps(object, 3);
        LoadModel(object);
        for (int i = 0; i < 8 && object.loadState != kMapObjectLoadReady; ++i) Steps(object, 1);
        ASSERT_EQ(object.loadState, kMapObjectLoadReady);
        varo::CObject* model = Models().GetModelObject(object.model);
        varo::IMatrixCache* cache = varo::GetMatrixCache();
        ASSERT_NE(model, nullptr);
        ASSERT_NE(cache, nullptr);
        const uint16_t slot = varo::MatrixCacheWord::Slot(object.headPoint);

        using Reader = varo::TVector3 (*)(MapObject&, varo::CObject&, varo::IMatrixCache&, uint16_t);
        const Reader byName = [](MapObject&, varo::CObject& o, varo::IMatrixCache&, uint16_t at) {
            uint32_t cell = 0;
            const varo::TMatrix34* m = o.GetNodeWorldMatrix(&cell, "HEAD"_h);
            EXPECT_EQ(varo::MatrixCacheWord::Slot(cell), at);  // the record's own point
            return varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
        };
        const Reader byCache = [](MapObject& r, varo::CObject&, varo::IMatrixCache& k, uint16_t) {
            uint32_t word = r.headPoint & ~varo::MatrixCacheWord::kFlag;
            const varo::TMatrix34* m = k.Get(&word, true);
            return varo::TVector3(m->m[0][3], m->m[1][3], m->m[2][3]);
        };
        const Reader byRecord = [](MapObject& r, varo::CObject&, varo::IMatrixCache&, uint16_t) {
            varo::TVector3 p;
            EXPECT_TRUE(GetMapObjectHeadPosition(r, &p));
            return p;
        };
        const Reader readers[] = {byName, byCache, byRecord};
        float x = 0.0f;
        for (const Reader first : readers) {
            x += 1.0f;
            model->SetLocalPos(varo::TVector3(x, 2.0f, -1.0f));
            const varo::TVector3 made = first(object, *model, *cache, slot);
            EXPECT_FLOAT_EQ(made.x, x);
            EXPECT_FLOAT_EQ(made.y, 2.0f + c.above);
            EXPECT_FLOAT_EQ(made.z, -1.0f);
            for (const Reader next : readers) {
                const varo::TVector3 read = next(object, *model, *cache, slot);
                EXPECT_EQ(read.x, made.x);
                EXPECT_EQ(read.y, made.y);
                EXPECT_EQ(read.z, made.z);
            }
        }
        ReleaseMapObjectModel(object);
    }
}

TEST_F(MapObjectBuildTest, AModelWithTheWaistIkGetsNoIkPreset) {
    varo::test::TestAllocator presetAlloc;
    presetAlloc.SetId(7);
    varo::CResPropertyManager presets;
    ASSERT_TRUE(presets.Init(&presetAlloc));
    varo::CResPropertyManager* previousPresets = varo::SetCurrentResPropertyManager(&presets);
    varo::PropertyClassInfo base;
    base.m_nameCrc = varo::CalcNameHash("gmdCObjModelIK");
    varo::PropertyClassInfo human;
    human.m_nameCrc = varo::CalcNameHash("gmdCObjModelIK_Human");
    human.m_baseNameCrc = base.m_nameCrc;
    ASSERT_TRUE(presets.AddClass(&base));
    ASSERT_TRUE(presets.AddClass(&human));

    auto build = [&](const char* name, bool waistIk) -> varo::CObject* {
        MapObject& object = Requested(name, "", 0, 102);
        object.buildFlags[1] = kBuildBIk;
        Steps(object, 3);
        varo::CObject* model = Models().GetModelObject(object.model);
        if (model == nullptr) return nullptr;
        if (waistIk) { EXPECT_NE(varo::CreateRegisteredObject(model, 0, "CLittleModelWaistIkComp"_h), nullptr); }
        LoadModel(object);
        Steps(object, 3);
        EXPECT_EQ(object.loadState, kMapObjectLoadReady);
        EXPECT_EQ(object.components.ikHuman, model->FindProperty("gmdCObjModelIK"_h, false));
        return model;
    };
    varo::CObject* small = build("small_walker", true);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->FindProperty("gmdCObjModelIK"_h, false), nullptr);
    EXPECT_NE(small->FindProperty("CLittleModelWaistIkComp"_h, false), nullptr);
    varo::CObject* walker = build("walker", false);
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(walker->FindProperty("gmdCObjModelIK"_h, false), nullptr);

    world->GetMapObjects().Reset();
    varo::SetCurrentResPropertyManager(previousPresets);
    presets.Release();
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The event command finds a cutscene character by its event name and switches both ground IK
// components of its model; a name that is no character, or a record that is gone, answers 0.
TEST_F(MapObjectBuildTest, TheEventCommandSwitchesACharactersModelIkAndWaistIk) {
    CEventPlayer player;
    CEventPlayer* previousPlayer = GetEventPlayer();
    SetEventPlayer(&player);
    ASSERT_TRUE(player.GetCurrentPart().objects.Create(7, 4, true));  // the test's area

    MapObject& object = Requested("ev_walker", "", 0, 102);
    Steps(object, 3);
    varo::CObject* model = Models().GetModelObject(object.model);
    ASSERT_NE(model, nullptr);
    auto* ik = dynamic_cast<varo::CComponent*>(varo::CreateRegisteredObject(model, 0, "gmdCObjModelIK"_h));
    auto* waist = dynamic_cast<varo::CComponent*>(varo::CreateRegisteredObject(model, 0, "CLittleModelWaistIkComp"_h));
    ASSERT_TRUE(ik != nullptr && waist != nullptr);
    ASSERT_NE(RegisterEventObject(player, "walker", kEventObjectChara, object.handle, 0), 0u);
    ASSERT_NE(RegisterEventObject(player, "map", kEventObjectMap, 1, 0), 0u);

    auto run = [](const char* name, bool on) {
        EventCommand command = EventCommand::Make("CMND_EV_SET_ENABLE_IK"_h, 0.0f);
        command.Add(varo::ParamValue::Text(name));
        command.Add(varo::ParamValue::Int(on ? 1 : 0));
        return DispatchEventCommands(command, nullptr, 0);
    };
    EXPECT_EQ(run("walker", false), kEventResultDone);
    EXPECT_FALSE(ik->GetEnable());
    EXPECT_FALSE(waist->GetEnable());
    EXPECT_EQ(run("walker", true), kEventResultDone);
    EXPECT_TRUE(ik->GetEnable());
    EXPECT_TRUE(waist->GetEnable());
    EXPECT_EQ(run("map", false), kEventResultRefused);
    EXPECT_EQ(run("nobody", false), kEventResultRefused);
    EXPECT_TRUE(ik->GetEnable());

    player.GetCurrentPart().objects.Release();
    SetEventPlayer(previousPlayer);
}

using varo::operator""_h;

// The character's colours reach the model's edit parameters: its three colour vectors as the
// build finishes (a zero one leaves its default), and the colour pair of each part slot 1-4 whose
// wanted part has a parts record, when a part is found already loaded.
TEST_F(MapObjectBuildTest, TheCharactersColoursAndPartColoursGoIntoTheModelsEditParameters) {
    // Model 101 (character 5's variant 0): skin red at half alpha, no hair colour, green eyes.
    std::vector<CharaModelRecord> coloured{{101, {int32_t(0xFF000080u), 0, int32_t(0x00FF00FFu)}, "sample/a.objb"},
                                           {102, {}, "b.q7sk"}};
    GDSCharaModel& models = *root.Root().GetTable<GDSCharaModel>(GameDataSlot::CharaModel);
    models.m_models.Init(coloured.data(), static_cast<uint32_t>(coloured.size()));
    models.m_models.SortOnce();
    std::vector<CharaPartsRecord> parts{{7, {int32_t(0x336699FFu), int32_t(0xFFFFFFFFu), 0}, "p<&&>_<##>.q7pk"}};
    GDSCharaParts& partsTable = *root.Root().GetTable<GDSCharaParts>(GameDataSlot::CharaParts);
    partsTable.m_parts.Init(parts.data(), static_cast<uint32_t>(parts.size()));
    partsTable.m_parts.SortOnce();
    partsTable.m_pBasePath = "#/parts/";
    partsTable.MarkLoaded(nullptr, 0);

    MapObject& object = Requested("coloured", "", 5);
    Steps(object, 3);
    LoadModel(object);
    varo::CObject* model = Models().GetModelObject(object.model);
    ASSERT_NE(model, nullptr);
    auto* edit = dynamic_cast<CCharaEditParam*>(model->FindProperty("CCharaEditParam"_h, true));
    ASSERT_NE(edit, nullptr);
    Steps(object, 3);
    ASSERT_EQ(object.loadState, kMapObjectLoadReady);
    EXPECT_FLOAT_EQ(edit->m_skin_color.x, 1.0f);
    EXPECT_FLOAT_EQ(edit->m_skin_color.y, 0.0f);
    EXPECT_NEAR(edit->m_skin_color.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(edit->m_hair_color.x, 1.0f);  // a zero vector is not written
    EXPECT_FLOAT_EQ(edit->m_hair_color.w, 0.0f);
    EXPECT_FLOAT_EQ(edit->m_eyes_color.x, 0.0f);
    EXPECT_FLOAT_EQ(edit->m_eyes_color.y, 1.0f);

    // Part slot 2 (the body pair) wants part 7; slot 0 has no pair and slot 3 no record.
    object.wantedParts[0] = 7;
    object.wantedParts[2] = 7;
    object.wantedParts[3] = 8;
    ASSERT_TRUE(LoadMapObjectParts(object, Models()));
    EXPECT_FLOAT_EQ(edit->m_body_color1.x, 1.0f);  // requested only: nothing yet
    MAP_OBJECT_PART_SLOT& slot = object.parts.records[2];
    EXPECT_STREQ(slot.name, "#/parts/p7_02.q7pk");
    object.SetPartLoadState(2, 4);
    slot.loadedPart = 0;  // asked again for the part it holds: found loaded
    ASSERT_TRUE(LoadMapObjectParts(object, Models()));
    EXPECT_NEAR(edit->m_body_color1.x, 0x33 / 255.0f, 1e-6f);
    EXPECT_NEAR(edit->m_body_color1.y, 0x66 / 255.0f, 1e-6f);
    EXPECT_NEAR(edit->m_body_color1.z, 0x99 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(edit->m_body_color2.w, 1.0f);
    EXPECT_FLOAT_EQ(edit->m_hair_color.x, 1.0f);  // slot 0's part changes no pair
    EXPECT_FLOAT_EQ(edit->m_legs_color1.x, 1.0f);  // no parts record: left alone
    EXPECT_FLOAT_EQ(edit->m_legs_color1.w, 0.0f);

    ReleaseMapObjectModel(object);
    partsTable.ClearLists();
}

// A new attachment ends the old one first: the target and bone are replaced, a detach clears the
// record's own visibility switch, and target 0 asks for nothing.
TEST_F(MapObjectBuildTest, AttachingToAnotherRecordDetachesFirst) {
    MapObject& a = Requested("attach_a", "chr/a.objb");
    MapObject& b = Requested("attach_b", "chr/b.objb");
    MapObject& c = Requested("attach_c", "chr/c.objb");
    ASSERT_TRUE(world->GetMapObjects().AttachMapObject(a.handle, b.handle, "bone_b"_h));
    EXPECT_EQ(a.attachParent, b.handle);
    EXPECT_EQ(a.attachPending, 1);
    a.attachOwnVisibility = 1;
    AttachMapObjectToActor(a, 3, "bone_m"_h, false);
    EXPECT_EQ(a.attachKind, kMapObjectAttachToMap);
    EXPECT_EQ(a.attachOwnVisibility, 0);  // the detach cleared it
    EXPECT_EQ(a.attachPending, 0);
    a.attachOwnVisibility = 1;
    AttachMapObjectTo(a, c.handle, "bone_c"_h);
    EXPECT_EQ(a.attachKind, kMapObjectAttachToObject);
    EXPECT_EQ(a.attachParent, c.handle);
    EXPECT_EQ(a.attachBone, "bone_c"_h);
    EXPECT_EQ(a.attachPending, 1);
    EXPECT_EQ(a.attachOwnVisibility, 0);
    AttachMapObjectTo(a, 0, "bone_c"_h);
    EXPECT_FALSE(IsMapObjectAttached(a));
    EXPECT_EQ(a.attachPending, 0);
    EXPECT_FALSE(world->GetMapObjects().AttachMapObject(a.handle, 0x7FFF0001u, "bone"_h));  // stale parent
}

// The actor test: a live object whose used actor has none of the bits 12-14, on a map whose
// record has bit 7 of its flags, while the ship is not boarded.
using MapObjectActorTest = test::FieldWorldFixture;
TEST_F(MapObjectActorTest, TheActorTestNeedsTheMapFlagAFreeActorAndNoShipRide) {
    SetWorldMap("m_flag"_h, 1);
    maps[0].flags = 0x80;
    const uint32_t handle = AddObject("walker", varo::TVector3());
    EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_flag"_h));  // no actor
    Object(handle).actorId = 6;
    MapActorEntry& actor = world->GetMapTables().actors[6];
    EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_flag"_h));  // the actor is free
    actor.index = 6;
    actor.flags = 0x0805;
    EXPECT_TRUE(TestMapObjectActorFlags(handle, "m_flag"_h));
    EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_none"_h));
    for (uint32_t bit : {0x1000u, 0x2000u, 0x4000u}) {
        actor.flags = 0x0805 | bit;
        EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_flag"_h)) << bit;
    }
    actor.flags = 0x0805;
    maps[0].flags = 0x7F;
    EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_flag"_h));
    maps[0].flags = 0x80;
    Tables().ship.aboard = 1;
    EXPECT_FALSE(TestMapObjectActorFlags(handle, "m_flag"_h));
}

}  // namespace
}  // namespace vesk
