// Battle command objects: handles and the full list, shapes in the battle collision list, life,
// pulses, immediate objects, keepers, deletion of a whole key with its shapes, shapes following a
// model's shape set or the model itself, the motion key walk, clears that spare persistent
// objects, the key queries, and the battle frame that runs them.
#include "game/battle/commands/battle_cmd_obj.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "engine/object/search_list.h"
#include "game/data/battle/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_cmd.h"
#include "game/map/map_wind_manager.h"
#include "tests/support/play_data_root.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class BattleCmdObjTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
    }
    void TearDown() override {
        manager.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // A request with one sphere of radius 1 at x.
    static BTL_CMD_OBJ_REQ Sphere(uint32_t key, float x = 0.0f) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.mask = kCmdObjMaskEnemySide;
        r.active = 1;
        r.shapes[0].x = x;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = 1.0f;
        r.shapeCount = 1;
        return r;
    }
    uint32_t Entries(uint32_t colHandle) const {
        uint32_t n = 0;
        for (varo::ListNode* l = manager->m_colList.Find(ColHandleKey(colHandle)); l != nullptr;
             l = manager->m_colList.NextSameKey(l)) {
            ++n;
        }
        return colHandle != 0 ? n : 0;
    }
    // A model with an arm bone two units along X and a shape set "cmn_hit" of one sphere on it.
    varo::CModelObject* ArmModel(CColCollection** out = nullptr) {
        varo::CModelObject* model =
            MakeModel("arm_model", {{.name = "root"}, {.name = "arm", .parent = 0, .translation = {2, 0, 0}}});
        auto* collection = dynamic_cast<CColCollection*>(model->FindProperty("CColCollection"_h, true));
        COL_PART_INFO& part = collection->m_ColPartInfo[0];
        part.partNameCrc = varo::hash32("fist"_h);
        part.nullNameCrc = varo::hash32("arm"_h);
        part.shapeType = kColSphere;
        part.params[0] = 0.5f;
        COL_GROUP_INFO& set = collection->m_aColGroup[0];
        set.groupNameCrc = varo::hash32("cmn_hit"_h);
        set.partNameCrc[0] = {varo::hash32("fist"_h), 0};
        collection->SetUp();
        if (out != nullptr) *out = collection;
        return model;
    }

    std::unique_ptr<CBattleManager> manager;
};

TEST(BtlCmdObjRequestTest, DefaultsHaveAnAllZeroHitBlockAndNoShapesAndACopyKeepsEveryShape) {
    BtlCmdObjRequest request;
    request.shapeCount = 3;
    request.hitParam.level = 12;
    InitBtlCmdObjReq(request);
    EXPECT_EQ(request.shapeCount, 0u);
    EXPECT_EQ(request.life, -1.0f);
    EXPECT_EQ(request.fixedRotation[3], 10.0f);
    // Of the kept flags only `active` (the third spawn flag) and `requestFlagB` (the fourth of the
    // next four) start set.
    const uint8_t flags[] = {request.hasModel, request.pulsed, request.active, request.noRehit,
                             request.requestFlagC, request.immediate, request.requestFlagA, request.requestFlagB};
    const uint8_t expected[] = {0, 0, 1, 0, 0, 0, 0, 1};
    for (size_t i = 0; i < sizeof flags; ++i) EXPECT_EQ(flags[i], expected[i]) << i;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&request.hitParam);
    for (size_t i = 0; i < sizeof request.hitParam; ++i) ASSERT_EQ(bytes[i], 0u) << i;

    request.key = 0x55;
    request.shapeCount = 2;
    request.shapes[1].size[0] = 4.0f;
    BtlCmdObjRequest copy;
    CopyBtlCmdObjRequest(copy, request);
    EXPECT_EQ(copy.key, 0x55u);
    EXPECT_EQ(copy.shapeCount, 2u);
    EXPECT_EQ(copy.shapes[1].size[0], 4.0f);
}

TEST_F(BattleCmdObjTest, SpawnGivesHandlesRegistersShapesAndRefusesAFullList) {
    BTL_CMD_OBJ* a = SpawnBtlCmdObj(*manager, Sphere("a"_h));
    BTL_CMD_OBJ* b = SpawnBtlCmdObj(*manager, Sphere("b"_h));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->handle & 0xFFFFu, 0u);  // the serial is never 0
    EXPECT_EQ(b->handle >> 16, 1u);  // the slot in the high half
    EXPECT_EQ(manager->m_cmdObjList.Get(b->handle), b);
    EXPECT_EQ(manager->m_cmdObjList.Get(b->handle ^ 0x10000u), nullptr);
    ASSERT_NE(a->hitColKey, 0u);
    EXPECT_EQ(a->hitShapeCount, 1u);
    const COL_INFO* entry = manager->m_colList.FindEntry(a->hitColKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->group, kCmdObjColGroup);
    EXPECT_EQ(entry->mask, kCmdObjMaskEnemySide);
    EXPECT_EQ(entry->ownerId, "a"_h);
    EXPECT_EQ(entry->userWords[0], a->handle);
    EXPECT_EQ(entry->enable, 1);

    // Immediate objects register no shapes; a request for a model command object is refused.
    BTL_CMD_OBJ_REQ immediate = Sphere("i"_h);
    immediate.immediate = 1;
    EXPECT_EQ(SpawnBtlCmdObj(*manager, immediate)->hitColKey, 0u);
    BTL_CMD_OBJ_REQ modelObj = Sphere("m"_h);
    const CmdObjDefineRecord record{};  // command id 0: it does not start
    modelObj.cmdObjRecord = &record;
    EXPECT_EQ(SpawnBtlCmdObj(*manager, modelObj), nullptr);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 3u);

    // A request counting more shapes than the slots keeps the slots' worth and is reported once.
    BTL_CMD_OBJ_REQ many = Sphere("n"_h);
    for (BTL_CMD_OBJ_SHAPE& shape : many.shapes) shape = many.shapes[0];
    many.shapeCount = kCmdObjHitShapeMax + 3;
    const uint32_t reportsBefore = varo::GetBadDataReportCount();
    BTL_CMD_OBJ* clamped = SpawnBtlCmdObj(*manager, many);
    ASSERT_NE(clamped, nullptr);
    EXPECT_EQ(clamped->hitShapeCount, kCmdObjHitShapeMax);
    EXPECT_LE(varo::GetBadDataReportCount(), reportsBefore + 1);
    EXPECT_NE(SpawnBtlCmdObj(*manager, many), nullptr);
    EXPECT_LE(varo::GetBadDataReportCount(), reportsBefore + 1);  // not again

    BTL_CMD_OBJ_REQ plain;
    InitBtlCmdObjReq(plain);
    while (!manager->m_cmdObjList.IsFull()) ASSERT_NE(SpawnBtlCmdObj(*manager, plain), nullptr);
    EXPECT_EQ(SpawnBtlCmdObj(*manager, plain), nullptr);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), CBtlCmdObjList::kCapacity);
}

TEST_F(BattleCmdObjTest, LifeEndsAnObjectAndAKeyIsDeletedWholeWithItsShapes) {
    BTL_CMD_OBJ_REQ timed = Sphere("timed"_h);
    timed.life = 0.1f;
    BTL_CMD_OBJ* t = SpawnBtlCmdObj(*manager, timed);
    BTL_CMD_OBJ_REQ forever = Sphere("forever"_h);
    forever.life = 0.0f;
    SpawnBtlCmdObj(*manager, forever);
    const uint32_t timedHandle = t->handle;
    UpdateCmdObjs(*manager, 0.06f);
    EXPECT_EQ(manager->m_cmdObjList.Get(timedHandle), t);
    UpdateCmdObjs(*manager, 0.06f);
    EXPECT_EQ(manager->m_cmdObjList.Get(timedHandle), nullptr);
    for (int i = 0; i < 10; ++i) UpdateCmdObjs(*manager, 1.0f);
    EXPECT_NE(FindCmdObjByKey(*manager, "forever"_h), nullptr);  // life 0 never runs out

    // Three objects of one key, another key between them: marking one deletes all three.
    BTL_CMD_OBJ* k1 = SpawnBtlCmdObj(*manager, Sphere("k"_h));
    SpawnBtlCmdObj(*manager, Sphere("other"_h));
    BTL_CMD_OBJ* k2 = SpawnBtlCmdObj(*manager, Sphere("k"_h));
    SpawnBtlCmdObj(*manager, Sphere("k"_h));
    const uint32_t shapes = k1->hitColKey;
    EXPECT_EQ(CountCmdObjsByKey(*manager, "k"_h, false), 3u);
    k2->deleted = 1;
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(CountCmdObjsByKey(*manager, "k"_h, false), 0u);
    EXPECT_EQ(Entries(shapes), 0u);
    EXPECT_NE(FindCmdObjByKey(*manager, "other"_h), nullptr);
    // The key can be used again at once.
    EXPECT_NE(SpawnBtlCmdObj(*manager, Sphere("k"_h)), nullptr);
}


// An object that can be struck gets battle character data of its own at its owner's level (1
// without an owner), and gives the record back when it goes.
TEST_F(BattleCmdObjTest, AStrikableObjectHoldsItsOwnCharaDataAtItsOwnersLevelUntilItGoes) {
    CBtlCharaDataTable table;
    CBtlCharaDataTable* previous = SetBtlCharaDataTable(&table);
    BTL_CHARA_CREATE_INFO ownerInfo;
    ownerInfo.paramId = "owner_param"_h;
    ownerInfo.level = 12;
    const uint32_t owner = manager->AddEnemyChara(0, 0);
    manager->GetChara(owner)->dataHandle = table.AllocBtlCharaData(ownerInfo);

    BTL_CMD_OBJ_REQ owned = Sphere("rock"_h);
    owned.owner = owner;
    owned.dataParamId = "rock_param"_h;
    BTL_CMD_OBJ* rock = SpawnBtlCmdObj(*manager, owned);
    ASSERT_NE(rock, nullptr);
    const uint32_t data = rock->charaData;
    ASSERT_NE(table.GetBtlCharaData(data), nullptr);
    EXPECT_EQ(table.GetBtlCharaData(data)->paramHash, "rock_param"_h);
    EXPECT_EQ(table.GetBtlCharaData(data)->level, 12);
    BTL_CMD_OBJ_REQ ownerless = Sphere("wall"_h);
    ownerless.dataParamId = "wall_param"_h;
    EXPECT_EQ(table.GetBtlCharaData(SpawnBtlCmdObj(*manager, ownerless)->charaData)->level, 1);
    EXPECT_EQ(SpawnBtlCmdObj(*manager, Sphere("plain"_h))->charaData, 0u);

    manager->DeleteCmdObjs("rock"_h);
    EXPECT_EQ(table.GetBtlCharaData(data), nullptr);
    ClearCmdObjs(*manager, false);
    SetBtlCharaDataTable(previous);
}

TEST_F(BattleCmdObjTest, APulsedObjectIsActiveOnlyInTheUpdatesAfterAPulse) {
    BTL_CMD_OBJ_REQ r = Sphere("p"_h);
    r.pulsed = 1;
    r.active = 0;
    BTL_CMD_OBJ* p = SpawnBtlCmdObj(*manager, r);
    UpdateCmdObjs(*manager, 0.5f);
    EXPECT_EQ(p->active, 0);
    EXPECT_TRUE(PulseCmdObj(*manager, "p"_h));
    UpdateCmdObjs(*manager, 0.5f);
    EXPECT_EQ(p->active, 1);
    EXPECT_FLOAT_EQ(p->activeTime, 0.5f);
    UpdateCmdObjs(*manager, 0.5f);
    EXPECT_EQ(p->active, 0);
    EXPECT_FLOAT_EQ(p->activeTime, 0.5f);
    EXPECT_FALSE(PulseCmdObj(*manager, "none"_h));
}

TEST_F(BattleCmdObjTest, AnImmediateObjectRegistersItsHitOnceAndIsGone) {
    const uint32_t target = manager->AddEnemyChara(0, 1);
    BTL_CMD_OBJ_REQ r = Sphere("now"_h);
    r.immediate = 1;
    r.target = BTL_CMD_TARGET{target, 0, 1};
    SpawnBtlCmdObj(*manager, r);
    BtlHitManager& hits = manager->m_hitManager;
    UpdateCmdObjs(*manager, 0.016f);
    ASSERT_EQ(hits.m_rangeList.GetCount(), 1u);
    const BTL_HIT_INFO_RANGE& range = *hits.m_rangeList.begin();
    EXPECT_EQ(range.attackerKey, "now"_h);
    EXPECT_EQ(range.targetId, target);
    // It is deleted in the same update, its history entry with it; no second registration.
    EXPECT_EQ(hits.CountHitHistory(0, r.target, "now"_h), 0u);
    EXPECT_EQ(FindCmdObjByKey(*manager, "now"_h), nullptr);
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(hits.m_rangeList.GetCount(), 1u);
    // Deleting a key by hand takes its hit history too.
    BTL_HIT_INFO hand;
    hand.attacker = 5;
    hand.attackerKey = "hand"_h;
    ASSERT_TRUE(hits.RegisterBtlHitRange(hand));
    SpawnBtlCmdObj(*manager, Sphere("hand"_h));
    EXPECT_EQ(manager->DeleteCmdObjsAndHits("hand"_h), 1u);
    EXPECT_EQ(hits.m_historyList.GetCount(), 0u);
}

TEST_F(BattleCmdObjTest, AKeptObjectEndsInTheFirstUpdateNobodyKeptItAndLeavesItsKeepersSlot) {
    const uint32_t owner = manager->AddEnemyChara(0, 1);
    BTL_CMD_OBJ_REQ r = Sphere("kept"_h);
    r.owner = owner;
    BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
    o->keepAlive = o->keptAlive = 1;
    manager->GetChara(owner)->cmdObjSlots[2] = o->handle;
    UpdateCmdObjs(*manager, 0.016f);
    ASSERT_NE(FindCmdObjByKey(*manager, "kept"_h), nullptr);
    UpdateCmdObjs(*manager, 0.016f);  // not kept this frame
    EXPECT_EQ(FindCmdObjByKey(*manager, "kept"_h), nullptr);
    EXPECT_EQ(manager->GetChara(owner)->cmdObjSlots[2], 0u);
}

// What a struck object's model hears.
class HitedLog final : public varo::CProperty {
public:
    HitedLog() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash != "OnObjHited"_h || count != 3) return false;
        const auto* args = static_cast<const varo::ParamValue*>(argument);
        heard = {static_cast<uint32_t>(args[0].GetInt()), static_cast<uint32_t>(args[1].GetInt()),
                 static_cast<uint32_t>(args[2].GetInt())};
        return true;
    }
    std::vector<uint32_t> heard;
};

TEST_F(BattleCmdObjTest, AStruckObjectTellsItsModelWhoHitItAndEnds) {
    varo::CObject* model = MakeObject("struck");
    auto* log = new (varo::AllocateFromAllocator(sizeof(HitedLog), 7, varo::ALLOC_ALIGN{16, 0})) HitedLog();
    log->SetMemHandle(7);
    model->PushProperty(log);
    BTL_CMD_OBJ_REQ r = Sphere("struck"_h);
    r.hasModel = 1;
    r.model = model->GetSearchHandle();
    BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_TRUE(log->heard.empty());
    o->lastHitBy = 0x1234u;
    o->lastHitOwner = 0x10002u;
    o->hited = 1;
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(log->heard, (std::vector<uint32_t>{0x1234u, 0x10002u, 1u}));
    EXPECT_EQ(FindCmdObjByKey(*manager, "struck"_h), nullptr);
}

TEST_F(BattleCmdObjTest, ObjectsWithoutTheirModelAreDeleted) {
    BTL_CMD_OBJ_REQ noModel = Sphere("nomodel"_h);
    noModel.hasModel = 1;
    BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, noModel);
    EXPECT_EQ(o->deleted, 1);
    EXPECT_EQ(o->hasModel, 0);

    varo::CObject* model = MakeObject("gone");
    BTL_CMD_OBJ_REQ r = Sphere("lost"_h);
    r.hasModel = 1;
    r.model = model->GetSearchHandle();
    ASSERT_NE(r.model, 0u);
    SpawnBtlCmdObj(*manager, r);
    manager->Update(0.016f);
    EXPECT_EQ(FindCmdObjByKey(*manager, "nomodel"_h), nullptr);
    ASSERT_NE(FindCmdObjByKey(*manager, "lost"_h), nullptr);
    varo::CObject::Delete(model);
    manager->Update(0.016f);
    EXPECT_EQ(FindCmdObjByKey(*manager, "lost"_h), nullptr);
}

TEST_F(BattleCmdObjTest, HitShapesFollowTheirShapeSetAndOpenWithTheObject) {
    CColCollection* collection = nullptr;
    varo::CModelObject* model = ArmModel(&collection);
    BTL_CMD_OBJ_REQ r = Sphere("arm"_h);
    r.hasModel = 1;
    r.model = model->GetSearchHandle();
    r.colSetId = "cmn_hit"_h;
    r.active = 0;
    r.pulsed = 1;
    BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
    model->SetLocalPos(varo::TVector3(0.0f, 0.0f, 5.0f));
    collection->SetTimes(1.0f / 60.0f, 1.0f);
    collection->UpdatePhase04();
    UpdateCmdObjs(*manager, 0.016f);
    const COL_INFO* entry = manager->m_colList.FindEntry(o->hitColKey);
    EXPECT_NEAR(entry->transform.m[0][3], 2.0f, 1e-4f);  // on the arm bone of the moved model
    EXPECT_NEAR(entry->transform.m[2][3], 5.0f, 1e-4f);
    EXPECT_EQ(entry->enable, 0);  // not pulsed yet
    PulseCmdObj(*manager, "arm"_h);
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(entry->enable, 1);
    // With the motion window the hit track decides too.
    o->motionWindow = 1;
    o->hitWindow = 0;
    o->pulsed = 0;
    UpdateCmdObjs(*manager, 0.016f);
    EXPECT_EQ(entry->enable, 0);
}

TEST_F(BattleCmdObjTest, ASingleShapeFollowsItsModelWithTheOffsetTurnedByTheYaw) {
    varo::CObject* model = MakeObject("follower");
    model->SetLocalPos(varo::TVector3(1.0f, 0.0f, 1.0f));
    model->SetLocalRotXYZ(varo::TVector3(0.0f, 1.5707964f, 0.0f));  // facing +X
    BTL_CMD_OBJ_REQ r = Sphere("single"_h);
    r.hasModel = 1;
    r.model = model->GetSearchHandle();
    r.singleShape = r.follows = 1;
    r.offsetZ = 2.0f;
    BTL_CMD_OBJ* o = SpawnBtlCmdObj(*manager, r);
    UpdateCmdObjs(*manager, 0.016f);
    const COL_INFO* entry = manager->m_colList.FindEntry(o->hitColKey);
    EXPECT_NEAR(entry->transform.m[0][3], 3.0f, 1e-4f);  // two units ahead, along +X
    EXPECT_NEAR(entry->transform.m[2][3], 1.0f, 1e-4f);
    EXPECT_EQ(entry->enable, 1);
}

TEST(CmdObjKeyWalk, TheWindowFollowsTheKeysReached) {
    const BTL_CMD_OBJ_KEY keys[2] = {{0.2f, 1}, {0.5f, 0}};
    struct Case {
        float time;
        bool open;
    };
    uint16_t pos = 0;
    for (const Case& c : {Case{0.1f, false}, Case{0.2f, true}, Case{0.4f, true}, Case{0.5f, false}, Case{0.9f, false}}) {
        EXPECT_EQ(WalkCmdObjKeys(keys, 2, pos, c.time, false), c.open) << c.time;
    }
    uint16_t none = 0;
    EXPECT_TRUE(WalkCmdObjKeys(keys, 0, none, 0.0f, false));  // no track: open
    const BTL_CMD_OBJ_KEY one[1] = {{0.3f, 0}};
    uint16_t single = 0;
    EXPECT_TRUE(WalkCmdObjKeys(one, 1, single, 0.1f, false));  // a single key: open before it
    EXPECT_FALSE(WalkCmdObjKeys(one, 1, single, 0.4f, false));
    // The guard walk opens for a key passed in this walk, even when a later one closes.
    uint16_t guard = 0;
    EXPECT_TRUE(WalkCmdObjKeys(keys, 2, guard, 0.6f, true));
    EXPECT_FALSE(WalkCmdObjKeys(keys, 2, guard, 0.7f, true));
}

TEST_F(BattleCmdObjTest, ClearingSparesPersistentObjectsAndQueriesCountByKeyAndCommand) {
    BTL_CMD_OBJ_REQ r = Sphere("q"_h);
    r.cmdHandle = 0x00010003u;
    r.cmdId = 77;
    BTL_CMD_OBJ* a = SpawnBtlCmdObj(*manager, r);
    SpawnBtlCmdObj(*manager, r);
    BTL_CMD_OBJ_REQ keep = Sphere("keep"_h);
    keep.persistent = 1;
    SpawnBtlCmdObj(*manager, keep);
    a->ending = 1;
    EXPECT_EQ(CountCmdObjsByKey(*manager, "q"_h, true), 1u);
    EXPECT_EQ(CountCmdObjsByKey(*manager, "q"_h, false), 2u);
    EXPECT_EQ(CountLiveCmdObjsOfCmd(*manager, 0x00010003u), 1u);
    EXPECT_TRUE(HasCmdObjOfCmdId(*manager, 77));
    EXPECT_FALSE(HasCmdObjOfCmdId(*manager, 78));

    ClearCmdObjs(*manager, true);
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 1u);
    EXPECT_NE(FindCmdObjByKey(*manager, "keep"_h), nullptr);
    manager->ClearLists();
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
    EXPECT_EQ(manager->m_colList.GetCount(), 0u);
}

TEST_F(BattleCmdObjTest, AreasAndNearestObjectsAreFoundForTheAi) {
    BTL_CMD_OBJ_REQ zone = Sphere("zone"_h, 3.0f);
    zone.owner = 0x10005u;
    zone.areaB = 1;
    zone.mask = kCmdObjMaskBothSides;
    SpawnBtlCmdObj(*manager, zone);
    BTL_CMD_OBJ_REQ plain = Sphere("plain"_h, 6.0f);
    plain.mask = kCmdObjMaskPartySide;
    SpawnBtlCmdObj(*manager, plain);
    struct Case {
        bool partySide;
        uint32_t owner;
        uint32_t kind;
        float x;  // 0: none found
    };
    for (const Case& c : {Case{true, 0, 2, 3.0f}, Case{false, 0x10005u, 1, 3.0f}, Case{true, 0x10006u, 1, 0.0f},
                          Case{false, 0, 0, 6.0f}, Case{true, 0, 0, 0.0f}}) {
        CMD_OBJ_AREA area;
        EXPECT_EQ(FindCmdObjArea(*manager, c.partySide, c.owner, area, c.kind), c.x != 0.0f) << c.kind;
        if (c.x != 0.0f) { EXPECT_FLOAT_EQ(area.position[0], c.x) << c.kind; }
        if (c.x != 0.0f) { EXPECT_FLOAT_EQ(area.size[0], 1.0f); }
    }

    varo::CObject* nearModel = MakeObject("near");
    nearModel->SetLocalPos(varo::TVector3(1.0f, 0.0f, 0.0f));
    varo::CObject* farModel = MakeObject("far");
    farModel->SetLocalPos(varo::TVector3(4.0f, 0.0f, 0.0f));
    BTL_CMD_OBJ_REQ a = Sphere("far"_h);
    a.hasModel = 1;
    a.model = farModel->GetSearchHandle();
    a.hitParam.attrFlags = 0x20;
    BTL_CMD_OBJ* far = SpawnBtlCmdObj(*manager, a);
    a.key = "near"_h;
    a.model = nearModel->GetSearchHandle();
    a.hitParam.attrFlags = 0x40;
    BTL_CMD_OBJ* near = SpawnBtlCmdObj(*manager, a);
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(FindNearestCmdObjModel(*manager, origin, 0x60, 10.0f), near);
    EXPECT_EQ(FindNearestCmdObjModel(*manager, origin, 0x20, 10.0f), far);
    EXPECT_EQ(FindNearestCmdObjModel(*manager, origin, 0x20, 3.0f), nullptr);  // beyond the range
    EXPECT_EQ(FindNearestGuardCmdObj(*manager, origin, 10.0f), nullptr);  // none has guard shapes
    EXPECT_EQ(GetCmdObj(*manager, near->handle), near);
}

TEST(CmdObjNames, AKeyIsTheHashOfTheFormattedNameAndACutNameHasNone) {
    EXPECT_EQ(MakeCmdObjKey("cmdObj_%08x_%02u", 0x10002u, 3u), varo::HashName("cmdObj_00010002_03"));
    EXPECT_EQ(MakeCmdObjKey("%s", ""), 0u);
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(MakeCmdObjKey("%0100u", 1u), 0u);
    EXPECT_EQ(varo::GetBadDataReportCount() - reports, 1u);
}

TEST(BattleCmdObjWindTest, AWindyCommandBlowsAroundItsActiveObjectAndACalmOneDoesNot) {
    test::PlayDataRootFixture data;
    auto manager = std::make_unique<CBattleManager>();
    ASSERT_TRUE(manager->CreateLists(7));
    ASSERT_TRUE(CMapWindManager::InitWindList());
    const auto Sphere = [](uint32_t key, float x = 0.0f) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = key;
        r.mask = kCmdObjMaskEnemySide;
        r.active = 1;
        r.shapes[0].x = x;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = 1.0f;
        r.shapeCount = 1;
        return r;
    };
    std::vector<BtlCmdRecord> commands(2);
    commands[0].cmdId = 77;
    commands[0].value11 = 3.0f;  // wind strength
    commands[0].value12 = -1.0f;  // the default falloff
    commands[1].cmdId = 78;
    GDSBattleCmd& table = *data.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint16_t index[2];
    table.m_commands.Init(commands.data(), 2);
    table.m_commands.AttachBlock(index, 1);
    table.m_commands.SortIndexBlock();
    table.MarkLoaded(nullptr, 0);

    BTL_CMD_OBJ_REQ windy = Sphere("windy"_h, 4.0f);
    windy.cmdId = 77;
    BTL_CMD_OBJ_REQ calm = Sphere("calm"_h);
    calm.cmdId = 78;
    BTL_CMD_OBJ_REQ idle = Sphere("idle"_h);
    idle.cmdId = 77;
    idle.active = 0;
    SpawnBtlCmdObj(*manager, windy);
    SpawnBtlCmdObj(*manager, calm);
    SpawnBtlCmdObj(*manager, idle);
    UpdateCmdObjs(*manager, 0.016f);
    const CMapWindManager::SETTING_WIND_INFO* wind =
        CMapWindManager::FindWind(MakeCmdObjKey("wind_%08x", static_cast<uint32_t>("windy"_h)));
    ASSERT_NE(wind, nullptr);
    EXPECT_FLOAT_EQ(wind->strength, 3.0f);
    EXPECT_FLOAT_EQ(wind->position[0], 4.0f);
    EXPECT_FLOAT_EQ(wind->position[3], 0.4f);
    EXPECT_FLOAT_EQ(wind->extent[1], 1.5f);  // 1.5 x the sphere's radius
    EXPECT_EQ(CMapWindManager::FindWind(MakeCmdObjKey("wind_%08x", static_cast<uint32_t>("calm"_h))), nullptr);
    EXPECT_EQ(CMapWindManager::FindWind(MakeCmdObjKey("wind_%08x", static_cast<uint32_t>("idle"_h))), nullptr);
    auto winds = [] {
        uint32_t n = 0;
        CMapWindManager::WindList& list = CMapWindManager::GetList();
        for (varo::ListNode* node = list.GetHeadNode(); node != nullptr; node = list.GetNextNode(node)) ++n;
        return n;
    };
    EXPECT_EQ(winds(), 1u);
    UpdateCmdObjs(*manager, 0.016f);  // moved, not added again
    EXPECT_EQ(winds(), 1u);
    CMapWindManager::ReleaseWinds();
    manager.reset();
}

}  // namespace
}  // namespace vesk
