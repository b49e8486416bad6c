// Battle character collision set-up: the collision group by side, the body entries a character
// gets in the battle collision list (again after a missing body set), the shape pass moving them
// with the character and disabling them while it may not move, the delete removing them; and
// command objects as targets in the target registry.
#include "game/battle/fighters/btl_chara_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/model_component.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/commands/btl_cmd_obj_target.h"
#include "game/battle/hits/btl_fp_modes.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/effect/chr_always_eff.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/target_manager.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(BtlCharaColGroupTest, TheGroupFollowsTheSideFlags) {
    struct Case {
        uint32_t side, group;
    } cases[] = {
        {kBtlSideParty, kBtlColGroupPartyAi},
        {kBtlSideTemp, kBtlColGroupPartyAi},
        {kBtlSideParty | kBtlSideControlled, kBtlColGroupControlled},
        {kBtlSideControlled, kBtlColGroupControlled},
        {kBtlSideStandard, kBtlColGroupEnemy},
        {kBtlSideBoss, kBtlColGroupEnemy},
        {0, kBtlColGroupEnemy},
    };
    for (const Case& c : cases) EXPECT_EQ(GetBtlCharaColGroup(c.side), c.group) << c.side;
}

TEST(BtlSegmentedMpGaugeTest, TheGaugeShowsTheSegmentAndItsFraction) {
    struct Case {
        uint32_t mp, maxMp, segments;
        float gauge;
    } cases[] = {
        {0, 300, 3, 0.0f},       {300, 300, 3, 3.0f},       {400, 300, 3, 3.0f},
        {50, 300, 3, 0.5f},      {100, 300, 3, 1.0f},       {150, 300, 3, 1.75f},  // 1 + 150 / 200
        {250, 300, 3, 2.0f + 250.0f / 300.0f},  {10, 100, 0, 0.0f},  {1, 2, 3, 1.5f},  // no segment size: the share of all
        {100, 101, 2, 2.0f},  // 1 + 100 / 100
        {10, 11, 3, 2.0f + 10.0f / 11.0f},  // past the last whole end (9): the last segment
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(GetBtlSegmentedMpGauge(c.mp, c.maxMp, c.segments), c.gauge) << c.mp << "/" << c.maxMp;
    }
}

uint32_t gSetShapes = 1;  // shapes the test source gives the body set
uint32_t gSensorShapes = 0;  // and the sensor set
uint32_t TestColSet(const MapObject& object, uint32_t setId, BTL_CHARA_COL_SHAPE* out, uint32_t capacity) {
    if (setId == kBtlCharaSensorSetId) {
        for (uint32_t i = 0; i < gSensorShapes && i < capacity; ++i) {
            out[i] = BTL_CHARA_COL_SHAPE{};
            out[i].transform = MakeColIdentity();
            out[i].kind = kColSphere;
            out[i].params[0] = 2.0f;
        }
        return gSensorShapes;
    }
    if (setId == "arm"_h) {  // a part's set: one sphere above the character
        out[0] = BTL_CHARA_COL_SHAPE{};
        out[0].transform = MakeColIdentity();
        out[0].transform.m[1][3] = object.position.y + 2.0f;
        out[0].kind = kColSphere;
        out[0].bone = 7;
        out[0].params[0] = 0.25f;
        return 1;
    }
    if (setId != 0) return 0;
    for (uint32_t i = 0; i < gSetShapes && i < capacity; ++i) {
        out[i] = BTL_CHARA_COL_SHAPE{};
        out[i].transform = MakeColIdentity();
        out[i].transform.m[0][3] = object.position.x + static_cast<float>(i);
        out[i].kind = kColSphere;
        out[i].params[0] = 0.5f;
    }
    return gSetShapes;
}

class BtlCharaSetupTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        previousSource = SetBtlCharaColSetSource(&TestColSet);
        gSetShapes = 1;
        gSensorShapes = 0;
    }
    void TearDown() override {
        SetBtlCharaColSetSource(previousSource);
        manager.reset();
        for (uint32_t handle : objects) world->GetMapObjects().DeleteMapObject(handle);
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    uint32_t Chara(float x, uint32_t side) {
        MAP_OBJECT_DESC info;
        info.name = objects.empty() ? "setup_test_a" : "setup_test_b";
        const uint32_t handle = world->GetMapObjects().CreateMapObject(info);
        objects.push_back(handle);
        world->GetMapObjects().FindMapObjectByHandle(handle)->position = varo::TVector3(x, 0.0f, 0.0f);
        const uint32_t chara = manager->AddEnemyChara(handle, 0);
        manager->GetChara(chara)->sideFlags = side;
        return chara;
    }
    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::vector<uint32_t> objects;
    std::unique_ptr<CBattleManager> manager;
    BtlCharaColSetFn previousSource = nullptr;
};

// A party member other than the controlled one has its sensor shapes registered switched off;
// its delete removes them.
TEST_F(BtlCharaSetupTest, APartyMembersSensorShapesAreRegisteredSwitchedOff) {
    gSensorShapes = 2;
    const uint32_t member = Chara(1.0f, kBtlSideParty);
    const uint32_t leader = Chara(4.0f, kBtlSideControlled);
    ASSERT_EQ(SetupBtlCharaCollision(*manager, member), 1);
    ASSERT_EQ(SetupBtlCharaCollision(*manager, leader), 1);
    EXPECT_EQ(manager->GetChara(leader)->sensorColKey, 0u);
    const uint32_t key = manager->GetChara(member)->sensorColKey;
    const COL_INFO* sensor = manager->m_colList.FindEntry(key);
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->chainCount, 2u);
    EXPECT_EQ(sensor->enable, 0);
    EXPECT_EQ(sensor->secondId, kBtlCharaSensorSetId);
    EXPECT_EQ(sensor->ownerId, member);
    EXPECT_EQ(manager->GetChara(member)->sensorOn, 0);
    ASSERT_TRUE(manager->DeleteChara(member));
    EXPECT_EQ(manager->m_colList.FindEntry(key), nullptr);
}

// The maid style's sensor: the shape pass switches it on in the frame a request byte is set and
// off in the first frame without; hidden or held still it stays on but its shapes are disabled;
// another style never switches it on.
class BtlCharaSensorTest : public BtlCharaSetupTest {
protected:
    void SetUp() override {
        BtlCharaSetupTest::SetUp();
        data.SetCharaParams({{kParam, 0, &param}});
        gSensorShapes = 2;
        member = manager->GetChara(Chara(1.0f, kBtlSideParty));
        member->charaHandle = CreateCharaStatus(0, kParam, 1);
        ASSERT_NE(member->charaHandle.value, 0u);
        SetCharaDodivStyle(member->charaHandle, "dodiv_01_maid"_h);
        ASSERT_EQ(SetupBtlCharaCollision(*manager, member->inUse), 1);
        ASSERT_NE(member->sensorColKey, 0u);
    }
    void TearDown() override {
        FreeCharaStatus(member->charaHandle);
        BtlCharaSetupTest::TearDown();
    }
    // After one shape pass: {sensor on, its entries enabled}.
    std::pair<int, int> Frame() {
        UpdateBtlCharaShapes(*manager);
        const COL_INFO* sensor = manager->m_colList.FindEntry(member->sensorColKey);
        return {member->sensorOn, sensor != nullptr ? sensor->enable : -1};
    }
    static constexpr uint32_t kParam = 0x3102;
    test::PlayDataRootFixture data;
    BattleParamRecord param{};
    BtlCharaWork* member = nullptr;
};

TEST_F(BtlCharaSensorTest, ARequestSwitchesTheSensorOnForTheFramesItLasts) {
    EXPECT_EQ(Frame(), std::make_pair(0, 0));
    member->sensorRequest[1] = 1;
    EXPECT_EQ(Frame(), std::make_pair(1, 1));
    EXPECT_EQ(Frame(), std::make_pair(1, 1));
    member->hidden = 1;
    EXPECT_EQ(Frame(), std::make_pair(1, 0));
    member->hidden = 0;
    member->colMovable = 0;
    EXPECT_EQ(Frame(), std::make_pair(1, 0));
    member->colMovable = 1;
    member->sensorRequest[1] = 0;
    EXPECT_EQ(Frame(), std::make_pair(0, 0));
    member->sensorRequest[0] = 1;
    EXPECT_EQ(Frame(), std::make_pair(1, 1));
    SetCharaDodivStyle(member->charaHandle, "dodiv_00_classic"_h);
    EXPECT_EQ(Frame(), std::make_pair(0, 0));
    EXPECT_EQ(Frame(), std::make_pair(0, 0));
}

TEST_F(BtlCharaSetupTest, TheBodyIsRegisteredOnceInTheFormTheContactsRead) {
    const uint32_t chara = Chara(2.0f, kBtlSideParty | kBtlSideControlled);
    gSetShapes = 3;
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    const uint32_t key = manager->GetChara(chara)->bodyColKey;
    ASSERT_NE(key, 0u);
    const COL_INFO* first = manager->m_colList.FindEntry(key);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chainCount, 3u);
    EXPECT_EQ(first->ownerId, chara);
    EXPECT_EQ(first->userWords[0], chara);
    EXPECT_EQ(first->positionSource, kBtlColCharaBody);
    EXPECT_EQ(first->group, kBtlColGroupControlled);
    EXPECT_EQ(first->enable, 1);
    EXPECT_EQ(first->user, manager->GetChara(chara));
    const uint32_t used = manager->m_colList.GetCount();
    EXPECT_EQ(SetupBtlCharaCollision(*manager, chara), 1);  // already done: nothing added
    EXPECT_EQ(manager->m_colList.GetCount(), used);

    ASSERT_TRUE(manager->DeleteChara(chara));
    EXPECT_EQ(manager->m_colList.FindEntry(key), nullptr);
    EXPECT_EQ(manager->m_colList.GetCount(), used - 3);
}

TEST_F(BtlCharaSetupTest, MissingPiecesLeaveTheCharacterToBeSetUpAgain) {
    EXPECT_EQ(SetupBtlCharaCollision(*manager, 0x12345), 0);  // no such character
    const uint32_t bodiless = manager->AddEnemyChara(0, 0);
    EXPECT_EQ(SetupBtlCharaCollision(*manager, bodiless), 0);  // no map object
    const uint32_t chara = Chara(0.0f, kBtlSideStandard);
    gSetShapes = 0;
    EXPECT_EQ(SetupBtlCharaCollision(*manager, chara), 0);  // no body set yet
    EXPECT_EQ(manager->GetChara(chara)->bodyColKey, 0u);
    UpdateBtlCharaShapes(*manager);
    EXPECT_EQ(manager->GetChara(chara)->bodyColKey, 0u);
    gSetShapes = 1;
    UpdateBtlCharaShapes(*manager);  // the model is ready now
    EXPECT_NE(manager->GetChara(chara)->bodyColKey, 0u);
}

TEST_F(BtlCharaSetupTest, TheShapePassFollowsTheCharacterAndItsMovableByte) {
    const uint32_t chara = Chara(1.0f, kBtlSideStandard);
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    BtlCharaWork& work = *manager->GetChara(chara);
    world->GetMapObjects().FindMapObjectByHandle(work.objectHandle)->position.x = 4.0f;
    work.colMovable = 0;
    UpdateBtlCharaShapes(*manager);
    const COL_INFO* body = manager->m_colList.FindEntry(work.bodyColKey);
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->transform.m[0][3], 4.0f);
    EXPECT_FLOAT_EQ(body->movement.x, 3.0f);
    EXPECT_EQ(body->enable, 0);
    work.colMovable = 1;
    // A body set that changed its size is registered anew.
    gSetShapes = 2;
    UpdateBtlCharaShapes(*manager);
    body = manager->m_colList.FindEntry(work.bodyColKey);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->chainCount, 2u);
    EXPECT_EQ(body->enable, 1);
}

bool PartConditionOn(BtlCharaWork&, const void*, int32_t value) { return value != 0; }

TEST_F(BtlCharaSetupTest, PartsGetTheirOwnEntriesSwitchedByTheirActiveFlag) {
    const uint32_t chara = Chara(0.0f, kBtlSideBoss);
    CBattleCharaPartData* arm = manager->m_partDataList.Add(chara);
    CBattleCharaPartData* ghost = manager->m_partDataList.Add(chara);  // no collision set
    CBattleCharaPartData* marker = manager->m_partDataList.Add(chara);  // target only
    ASSERT_NE(arm, nullptr);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(marker, nullptr);
    arm->partId = "arm"_h;
    arm->condition = &PartConditionOn;
    arm->conditionValue = 1;
    ghost->partId = "ghost"_h;
    marker->partId = "arm"_h;
    marker->targetOnly = 1;
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    ASSERT_NE(arm->colKey, 0u);
    EXPECT_EQ(ghost->colKey, 0u);
    EXPECT_EQ(marker->colKey, 0u);
    EXPECT_EQ(arm->firstBone, 7u);
    const COL_INFO* entry = manager->m_colList.FindEntry(arm->colKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->userWords[0], chara);
    EXPECT_EQ(entry->secondId, static_cast<uint32_t>("arm"_h));
    EXPECT_EQ(entry->user, arm);
    EXPECT_EQ(entry->enable, 0);  // not always active: off until its condition passes

    UpdateBtlCharaShapes(*manager);
    EXPECT_EQ(arm->active, 1);
    EXPECT_EQ(manager->m_colList.FindEntry(arm->colKey)->enable, 1);
    arm->disabled = 1;
    UpdateBtlCharaShapes(*manager);
    EXPECT_EQ(arm->active, 0);
    EXPECT_EQ(manager->m_colList.FindEntry(arm->colKey)->enable, 0);

    const uint32_t key = arm->colKey;
    ASSERT_TRUE(manager->DeleteChara(chara));
    EXPECT_EQ(manager->m_colList.FindEntry(key), nullptr);
    EXPECT_EQ(manager->m_partDataList.GetCount(), 0u);
}

// Without a source of its own the battle reads the character's model: its body is the model's
// battle hit set and a part the set of the part's id, each shape where its part stands; a model
// without a battle hit set leaves the body the sphere of its size, and parts nothing.
class BtlCharaModelSetTest : public BtlCharaSetupTest {
protected:
    void SetUp() override {
        BtlCharaSetupTest::SetUp();
        ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
        previousModels = SetModelController(&world->GetModelController());
    }
    void TearDown() override {
        for (MapObject* object : modelled) object->model = MDL_HANDLE{};
        world->GetModelController().Term();
        SetModelController(previousModels);
        BtlCharaSetupTest::TearDown();
    }
    // The sample figure's model, loaded for the object.
    varo::CObject* GiveModel(MapObject& object, const char* name) {
        MDL_CREATE_INFO info;
        info.name = name;
        info.path = "chr/figure.q7sk";
        info.loadKind = 1;
        info.memoryArea = kMapObjectModelArea;
        object.model = *world->GetModelController().AddModel(info);
        world->GetModelController().ProcessRequests();
        modelled.push_back(&object);
        return GetModelObject(object.model);
    }

    test::PlayDataRootFixture data;  // the memory areas the model controller takes
    CModelController* previousModels = nullptr;
    std::vector<MapObject*> modelled;
};

TEST_F(BtlCharaModelSetTest, TheDefaultSourceTakesTheModelsBattleHitSetAndItsPartSets) {
    SetBtlCharaColSetSource(nullptr);
    const uint32_t chara = Chara(3.0f, kBtlSideStandard);
    MapObject& object = *GetBtlCharaMapObject(*manager->GetChara(chara));
    varo::CObject* model = GiveModel(object, "col_set_model");
    ASSERT_NE(model, nullptr);
    BTL_CHARA_COL_SHAPE shapes[kBtlCharaColShapeMax];
    const auto count = [&](uint32_t set) { return GetBtlCharaColSet(object, set, shapes, kBtlCharaColShapeMax); };
    ASSERT_EQ(count(0), 1u);  // no battle hit set: the sphere at the body
    EXPECT_FLOAT_EQ(shapes[0].transform.m[0][3], 3.0f);
    EXPECT_EQ(count("tail"_h), 0u);

    auto* collection = dynamic_cast<CColCollection*>(model->FindProperty("CColCollection"_h, true));
    ASSERT_NE(collection, nullptr);
    const struct {
        uint32_t name;
        uint8_t kind;
        float y, range;
    } parts[] = {{"chest"_h, kColSphere, 1.0f, 0.75f}, {"legs"_h, kColCapsule, 0.5f, 0.25f}, {"tip"_h, kColSphere, 2.0f, 0.5f}};
    for (uint32_t i = 0; i < 3; ++i) {
        COL_PART_INFO& part = collection->m_ColPartInfo[i];
        part.partNameCrc = varo::hash32(parts[i].name);
        part.shapeType = parts[i].kind;
        part.params[0] = parts[i].range;
        part.offsetPos = varo::TVector4{0.0f, parts[i].y, 0.0f, 0.0f};
        part.offsetEndPos = varo::TVector4{0.0f, 1.5f, 0.0f, 0.0f};
    }
    collection->m_aColGroup[0].groupNameCrc = varo::hash32("battle_hit_col"_h);
    collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32("chest"_h), 0};
    collection->m_aColGroup[0].partNameCrc[1] = {varo::hash32("legs"_h), 0};
    collection->m_aColGroup[1].groupNameCrc = varo::hash32("tail"_h);
    collection->m_aColGroup[1].partNameCrc[0] = {varo::hash32("tip"_h), 0};
    collection->SetUp();

    ASSERT_EQ(count(0), 2u);
    EXPECT_EQ(shapes[0].kind, kColSphere);
    EXPECT_FLOAT_EQ(shapes[0].params[0], 0.75f);
    EXPECT_NEAR(shapes[0].transform.m[1][3], 1.0f, 1e-5f);  // where the part stands
    EXPECT_EQ(shapes[1].kind, kColCapsule);
    EXPECT_FLOAT_EQ(shapes[1].params[0], 0.25f);
    ASSERT_EQ(count("tail"_h), 1u);
    EXPECT_NEAR(shapes[0].transform.m[1][3], 2.0f, 1e-5f);
    EXPECT_EQ(GetBtlCharaColSet(object, 0, shapes, 1), 1u);  // the first shape alone when asked
    EXPECT_EQ(count("missing"_h), 0u);

    // The battle registers the model's two body shapes.
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    const COL_INFO* first = manager->m_colList.FindEntry(manager->GetChara(chara)->bodyColKey);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chainCount, 2u);

    manager->DeleteChara(chara);
}

// Entering a mode whose row names an always-on effect bit raises that bit on the character's
// model; the default row names none.
TEST_F(BtlCharaModelSetTest, AModesAlwaysEffectBitIsRaisedOnTheModel) {
    const uint32_t chara = Chara(0.0f, kBtlSideStandard);
    BtlCharaWork& work = *manager->GetChara(chara);
    varo::CObject* model = GiveModel(*GetBtlCharaMapObject(work), "fp_mode_model");
    ASSERT_NE(model, nullptr);
    CChrAlwaysEffComponent* effects = AddChrAlwaysEffComponent(model);
    ASSERT_NE(effects, nullptr);
    FpModeData rows[2] = {};
    rows[1].value1 = static_cast<int32_t>("SPARKLE_MODE"_h);
    rows[1].value7 = 5;
    work.fpModeCount = 2;
    ChangeFpModeOverRows(*manager, work, rows, 2, 0);
    EXPECT_FALSE(effects->IsHoldRaised(5));
    ChangeFpModeOverRows(*manager, work, rows, 2, "SPARKLE_MODE"_h);
    EXPECT_TRUE(effects->IsHoldRaised(5));
    manager->DeleteChara(chara);
}

// Each set-up that succeeds writes the model's owner record: a tracking character's two tracking
// bytes go in, and the word is cleared for every character.
TEST_F(BtlCharaModelSetTest, ATrackersSetUpLeavesItsTrackingBytesOnItsModel) {
    struct Case {
        const char* model;
        uint8_t tracking, bound;
        uint8_t bytes[2];
    } cases[] = {{"owner_record_a", 1, 1, {1, 1}}, {"owner_record_b", 1, 0, {1, 0}}, {"owner_record_c", 0, 1, {9, 9}}};
    for (const Case& c : cases) {
        const uint32_t chara = Chara(0.0f, kBtlSideStandard);
        BtlCharaWork& work = *manager->GetChara(chara);
        varo::CObject* model = GiveModel(*GetBtlCharaMapObject(work), c.model);
        ASSERT_NE(model, nullptr);
        varo::gmdCObjModelComponent* component = varo::FindModelComponent(model);
        ASSERT_NE(component, nullptr);
        component->m_ownerBytes[0] = component->m_ownerBytes[1] = 9;
        component->m_ownerWord = 0x1234;
        work.tracking = c.tracking;
        work.bound = c.bound;
        ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
        EXPECT_EQ(component->m_ownerBytes[0], c.bytes[0]) << int(c.tracking) << int(c.bound);
        EXPECT_EQ(component->m_ownerBytes[1], c.bytes[1]) << int(c.tracking) << int(c.bound);
        EXPECT_EQ(component->m_ownerWord, 0u);
        // Set up again (its body already there): written the same way.
        component->m_ownerWord = 0x1234;
        ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
        EXPECT_EQ(component->m_ownerWord, 0u);
        manager->DeleteChara(chara);
    }
}

TEST(BtlCharaPartListTest, PartsOfAnOwnerKeepTheirOrderAndTheTableHasAnEnd) {
    auto list = std::make_unique<CBtlCharaPartList>();
    EXPECT_EQ(list->Add(0), nullptr);
    CBattleCharaPartData* a = list->Add(5);
    list->Add(6);
    CBattleCharaPartData* b = list->Add(5);
    list->RemoveOwner(6);
    CBattleCharaPartData* c = list->Add(5);  // takes the freed entry, still last in order
    EXPECT_EQ(list->First(5), a);
    EXPECT_EQ(list->Next(a), b);
    EXPECT_EQ(list->Next(b), c);
    EXPECT_EQ(list->Next(c), nullptr);
    EXPECT_FALSE(list->HasParts(6));
    while (list->GetCount() < CBtlCharaPartList::kCapacity) ASSERT_NE(list->Add(9), nullptr);
    EXPECT_EQ(list->Add(9), nullptr);
}

// ---- Command object targets

TEST(BtlCmdObjTargetTest, TheRangeComesFromTheSize) {
    struct Case {
        float size, range;
    } cases[] = {{3.0f, 3.0f}, {-1.0f, kTargetDefaultRange}, {0.0f, kTargetDefaultRange}};
    for (const Case& c : cases) {
        CTargetObjectBtlCmdObj target;
        target.size = c.size;
        EXPECT_FLOAT_EQ(target.GetTargetRange(), c.range) << c.size;
    }
    CTargetObjectBtlCmdObj target;
    EXPECT_EQ(target.GetTargetKind(), kTargetKindBtlCmdObj);
    EXPECT_EQ(target.GetTargetPosition(), nullptr);  // no model object
    target.enabled = 1;
    EXPECT_FALSE(target.DoTargetAction(0));  // nothing to lock on to
    EXPECT_FALSE(target.DoTargetAction(5));
}

TEST(BtlCmdObjTargetTest, TheRegistryTakesCopiesUntilItIsFull) {
    auto targets = std::make_unique<CTargetManager>();
    CTargetObjectBtlCmdObj prototype;
    prototype.objectHandle = 9;
    prototype.size = 2.0f;
    prototype.enabled = 1;
    const uint32_t sub = "guard"_h;
    prototype.subId = sub;
    const uint32_t first = AddCmdObjTarget(*targets, prototype);
    ASSERT_NE(first, 0u);
    const CTargetProxy* entry = targets->Find(first);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTargetHandle(), 9u);
    EXPECT_FLOAT_EQ(entry->GetTargetRange(), 2.5f);
    uint32_t got = 0;
    static_cast<CTargetObjectBtlBase*>(entry->GetTarget())->GetTargetSubId(&got);
    EXPECT_EQ(got, sub);
    for (int i = 1; i < CTargetManager::kCapacity; ++i) ASSERT_NE(AddCmdObjTarget(*targets, prototype), 0u) << i;
    EXPECT_EQ(AddCmdObjTarget(*targets, prototype), 0u);  // the 257th
    EXPECT_EQ(targets->CountUsedSlots(), static_cast<uint32_t>(CTargetManager::kCapacity));
    EXPECT_EQ(AddCmdObjTargetIfInRange(*targets, prototype, [](const CTargetManager&, const CTargetObjectBtlCmdObj&) { return false; }), 0u);
}

TEST_F(BtlCharaSetupTest, OnlyOpenUnprotectedGuardObjectsBecomeTargets) {
    auto targets = std::make_unique<CTargetManager>();
    const auto spawn = [&](uint32_t key) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.active = 1;
        r.guardSetId = "guard_set"_h;
        r.guardShapes[0].kind = kColSphere;
        r.guardShapes[0].size[0] = 1.5f;
        r.guardShapeCount = 1;
        BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
        if (o != nullptr) o->guardWindow = 1;
        return o;
    };
    BTL_CMD_OBJ* open = spawn("open"_h);
    BTL_CMD_OBJ* closed = spawn("closed"_h);
    BTL_CMD_OBJ* shielded = spawn("shielded"_h);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(shielded, nullptr);
    ASSERT_NE(open->guardColKey, 0u);
    closed->guardWindow = 0;
    shielded->cmdFlags |= 0x20000;
    EXPECT_FALSE(RegisterCmdObjTargets(*manager, *targets, [](const CTargetManager&, const CTargetObjectBtlCmdObj&) { return false; }));
    EXPECT_EQ(targets->GetCount(), 0);
    EXPECT_TRUE(RegisterCmdObjTargets(*manager, *targets, nullptr));
    ASSERT_EQ(targets->GetCount(), 1);
    const CTargetProxy& entry = targets->GetEntry(0);
    EXPECT_FLOAT_EQ(entry.GetTargetRange(), 3.0f);  // width 3 from the guard sphere's radius
    uint32_t sub = 0;
    static_cast<CTargetObjectBtlBase*>(entry.GetTarget())->GetTargetSubId(&sub);
    EXPECT_EQ(sub, static_cast<uint32_t>("guard_set"_h));
    targets->Clear();

    // The battle's own target update lists the open guard object too (no player place: no range),
    // and, while it is listed, no enemy whose mode gives state bit 0x1.
    const uint32_t shy = Chara(0.0f, kBtlSideStandard);
    manager->GetChara(shy)->stateBits = kBtlStateBitA;
    manager->UpdateTargets(0.0f);
    bool listed = false;
    bool shyListed = false;
    for (int i = 0; i < manager->m_targetManager.GetCount(); ++i) {
        uint32_t id = 0;
        static_cast<CTargetObjectBtlBase*>(manager->m_targetManager.GetEntry(i).GetTarget())->GetTargetSubId(&id);
        listed = listed || id == static_cast<uint32_t>("guard_set"_h);
        shyListed = shyListed || manager->m_targetManager.GetEntry(i).GetTargetHandle() == shy;
    }
    EXPECT_TRUE(listed);
    EXPECT_FALSE(shyListed);
    manager->m_targetManager.Clear();
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// An enemy with parts is aimed at through them: a part that is on (or a target-only one) of a
// priority no lower than one already taken stands at its set's first shape; a part with no set
// is not listed; a character whose parts are all left out (targetable only while active, not
// shown) or none of whose parts is on is listed whole.
TEST_F(BtlCharaSetupTest, AnEnemysPartsAreItsTargetsByPriorityAndItStandsWholeWithoutThem) {
    const uint32_t chara = Chara(0.0f, kBtlSideBoss);
    manager->GetChara(chara)->active = 1;
    auto part = [&](uint32_t id, uint8_t priority, uint8_t alwaysActive) {
        CBattleCharaPartData* p = manager->m_partDataList.Add(chara);
        EXPECT_NE(p, nullptr);
        p->partId = id;
        p->targetPriority = priority;
        p->alwaysActive = alwaysActive;
        return p;
    };
    struct Listed {
        int count = 0;
        int wholes = 0;
        const CTargetObjectBtlChara* first = nullptr;
    };
    auto listed = [&](uint32_t who) {
        manager->UpdateTargets(0.0f);
        Listed l;
        for (int i = 0; i < manager->m_targetManager.GetCount(); ++i) {
            auto* t = dynamic_cast<const CTargetObjectBtlChara*>(manager->m_targetManager.GetEntry(i).GetTarget());
            if (t == nullptr || t->battleHandle != who) continue;
            ++l.count;
            if (t->partId == 0) ++l.wholes;
            if (l.first == nullptr) l.first = t;
        }
        return l;
    };
    CBattleCharaPartData* arm = part("arm"_h, 2, 1);
    part("ghost"_h, 3, 1);  // on, but without a collision set
    part("arm"_h, 1, 1);  // below the floor the ghost raised
    part("arm"_h, 5, 0);  // never on
    Listed l = listed(chara);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.wholes, 0);
    EXPECT_EQ(l.first->partId, static_cast<uint32_t>("arm"_h));
    EXPECT_FLOAT_EQ(l.first->partPosition.y, 2.0f);  // the set's sphere above the character
    EXPECT_EQ(l.first->exclude, 0);
    EXPECT_EQ(l.first->enabled, 1);
    EXPECT_EQ(l.first->far + l.first->seeThrough, 0);
    // A character whose parts are far targets, made with an extra word (aimed at through walls):
    // its part takes both, unless the part is a near one.
    manager->GetChara(chara)->farTarget = 1;
    manager->GetChara(chara)->generateExtra = 7;
    l = listed(chara);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.first->far, 1);
    EXPECT_EQ(l.first->seeThrough, 1);
    arm->nearTarget = 1;
    l = listed(chara);
    ASSERT_EQ(l.count, 1);
    EXPECT_EQ(l.first->far, 0);
    EXPECT_EQ(l.first->seeThrough, 1);

    manager->DeleteChara(chara);
    const uint32_t other = Chara(0.0f, kBtlSideBoss);
    manager->GetChara(other)->active = 1;
    manager->GetChara(other)->stateBits = kBtlStateBitB;  // a mode that takes it out of aim
    EXPECT_EQ(listed(other).count, 0);
    manager->GetChara(other)->stateBits = kBtlStateBitA;  // only while a guard object is listed
    EXPECT_EQ(listed(other).count, 1);
    manager->GetChara(other)->stateBits = 0;
    CBattleCharaPartData* hidden = manager->m_partDataList.Add(other);
    ASSERT_NE(hidden, nullptr);
    hidden->partId = "arm"_h;
    hidden->alwaysActive = 1;
    hidden->targetFlags = 0x08;  // targetable only while shown, and not shown
    manager->GetChara(other)->generateExtra = 1;
    manager->UpdateTargets(0.0f);
    int parts = 0, wholes = 0;
    for (int i = 0; i < manager->m_targetManager.GetCount(); ++i) {
        auto* t = dynamic_cast<const CTargetObjectBtlChara*>(manager->m_targetManager.GetEntry(i).GetTarget());
        if (t == nullptr || t->battleHandle != other) continue;
        if (t->partId != 0) {
            ++parts;
            EXPECT_EQ(t->exclude, 1);
        } else {
            ++wholes;
            EXPECT_EQ(t->seeThrough, 1);
        }
    }
    EXPECT_EQ(parts, 1);
    EXPECT_EQ(wholes, 1);
    hidden->meshOn = 1;  // shown: the part alone stands for it
    hidden->alwaysActive = 0;
    hidden->targetOnly = 1;
    manager->UpdateTargets(0.0f);
    ASSERT_EQ(manager->m_targetManager.GetCount(), 1);
    auto* only = dynamic_cast<const CTargetObjectBtlChara*>(manager->m_targetManager.GetEntry(0).GetTarget());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->partId, static_cast<uint32_t>("arm"_h));
    EXPECT_EQ(only->followsChara, 1) << "a target-only part follows its character";
    manager->m_targetManager.Clear();
}

TEST_F(BtlCharaSetupTest, AHiddenCharactersBodyAndPartsStayRegisteredButSwitchedOff) {
    const uint32_t chara = Chara(0.0f, kBtlSideBoss);
    CBattleCharaPartData* arm = manager->m_partDataList.Add(chara);
    ASSERT_NE(arm, nullptr);
    arm->partId = "arm"_h;
    arm->alwaysActive = 1;
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    BtlCharaWork& work = *manager->GetChara(chara);
    UpdateBtlCharaShapes(*manager);
    EXPECT_EQ(manager->m_colList.FindEntry(work.bodyColKey)->enable, 1);
    EXPECT_EQ(manager->m_colList.FindEntry(arm->colKey)->enable, 1);
    work.hidden = 1;
    UpdateBtlCharaShapes(*manager);
    ASSERT_NE(manager->m_colList.FindEntry(work.bodyColKey), nullptr);
    ASSERT_NE(manager->m_colList.FindEntry(arm->colKey), nullptr);
    EXPECT_EQ(manager->m_colList.FindEntry(work.bodyColKey)->enable, 0);
    EXPECT_EQ(manager->m_colList.FindEntry(arm->colKey)->enable, 0);
    EXPECT_EQ(arm->active, 0);
}

bool MeshConditionFlag(BtlCharaWork&, const void* params, int32_t) { return *static_cast<const bool*>(params); }

TEST_F(BtlCharaSetupTest, PartsShowTheirMeshBitsByTheirConditionsAndForcedSource) {
    const uint32_t chara = Chara(0.0f, kBtlSideBoss);
    CBattleCharaPartData* part = manager->m_partDataList.Add(chara);
    ASSERT_NE(part, nullptr);
    part->partId = "ghost"_h;  // no collision set: the mesh still follows
    bool passes = true;
    part->conditionLists[kBtlPartMeshConditions].entries[0] = BTL_PART_CONDITION{&MeshConditionFlag, &passes, 0};
    part->conditionLists[kBtlPartMeshConditions].count = 1;
    ASSERT_EQ(SetupBtlCharaCollision(*manager, chara), 1);
    BtlCharaWork& work = *manager->GetChara(chara);
    struct Step {
        const char* name;
        int8_t onBit, offBit;
        uint8_t keepMesh, forced;
        bool passes;
        uint64_t mask;
    };
    const Step steps[] = {
        {"on while the conditions pass", 5, 9, 1, 0, true, 1ull << 5},
        {"the off-bit the frame after, keeping its mesh", 5, 9, 1, 0, false, 1ull << 9},
        {"nothing once off", 5, 9, 1, 0, false, 0},
        {"forced on", 63, -1, 0, 1, false, 1ull << 63},
        {"no off-bit without keep-mesh", 63, 2, 0, 0, false, 0},
        {"a negative on-bit shows nothing", -1, 2, 0, 0, true, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        part->meshBitOn = s.onBit;
        part->meshBitOff = s.offBit;
        part->keepMesh = s.keepMesh;
        part->keepMeshByte = 1;
        part->forcedOn = s.forced;
        passes = s.passes;
        UpdateBtlCharaShapes(*manager);
        EXPECT_EQ(work.partMeshMask, s.mask);
    }
}

// A summon's three request flags fill its six state bytes: the first in four, the first or the
// second in the fifth, the third in the sixth.
TEST(SummonStateBytesTest, TheRequestFlagsFillTheSixBytes) {
    struct Case {
        uint8_t flags[3];
        uint8_t state[6];
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {{1, 0, 0}, {1, 1, 1, 1, 1, 0}},
        {{0, 1, 0}, {0, 0, 0, 0, 1, 0}},
        {{0, 0, 1}, {0, 0, 0, 0, 0, 1}},
        {{1, 1, 1}, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        BtlCharaWork chara;
        SetSummonStateBytes(chara, c.flags);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(chara.summonState[i], c.state[i]) << int(c.flags[0]) << int(c.flags[1]) << int(c.flags[2]) << i;
    }
}

// The drop record's rank picks the enemy's side (no record: standard), a mid-rank enemy gets its
// 5.0, a boss or mid-rank one its word 2, rank 3 its state byte, every enemy the record's two
// bytes (0 or no record: 4); with neither steal table the enemy counts as already stolen from.
TEST(EnemyDropRecordSetupTest, TheRankGivesTheSideAndTheStealTablesTheStealState) {
    struct Case {
        bool hasRecord;
        uint8_t rank;
        uint32_t steal[2];
        uint32_t side;
        uint8_t stolenFrom;
    };
    const Case cases[] = {
        {false, 0, {0, 0}, kBtlSideStandard, 1}, {true, 0, {7, 0}, kBtlSideStandard, 0},
        {true, 1, {0, 8}, kBtlSideBoss, 0},      {true, 2, {0, 0}, kBtlSideMidRank, 1},
        {true, 3, {7, 8}, kBtlSideMidRank, 0},   {true, 4, {7, 0}, kBtlSideStandard, 0},
    };
    for (const Case& c : cases) {
        EnemyDropRecord record{};
        record.rank = c.rank;
        record.stealTables[0] = c.steal[0];
        record.stealTables[1] = c.steal[1];
        record.slotBytes[0] = 9;
        CHARA_PARAM_INFO param{};
        param.dropRecord = c.hasRecord ? &record : nullptr;
        BtlCharaWork chara;
        chara.sideFlags = kBtlSideStandard;
        chara.stolenFrom = 0;
        ApplyEnemyDropRecord(chara, &param);
        EXPECT_EQ(chara.sideFlags, c.side) << int(c.rank);
        EXPECT_EQ(chara.stolenFrom, c.stolenFrom) << int(c.rank);
        EXPECT_EQ(chara.stealTables[1], c.hasRecord ? c.steal[1] : 0u);
        EXPECT_EQ(chara.midRankValue, c.side == kBtlSideMidRank ? 5.0f : 0.0f) << int(c.rank);
        EXPECT_EQ(chara.rankWord, c.side == kBtlSideStandard ? 0u : 2u) << int(c.rank);
        EXPECT_EQ(chara.rank3State, c.hasRecord && c.rank == 3 ? 1 : 0) << int(c.rank);
        EXPECT_EQ(chara.dropBytes[0], c.hasRecord ? 9 : 4) << int(c.rank);
        EXPECT_EQ(chara.dropBytes[1], 4) << int(c.rank);  // the record's 0
    }
}

}  // namespace
}  // namespace vesk
