// Body collision objects: registration, refresh and handles on a real collision list, and the
// push-out callbacks driven through the list's hit pass. The tested bodies carry a scripted pair
// test so that each case chooses its contact's depth and normal.
#include "game/world/body_collision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/collision/col_pair_tests.h"
#include "game/data/game_system_global_param.h"
#include "game/world/army_contact.h"
#include "game/world/funya_request_queue.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

// ---- fakes ----

struct FakeMapObject {
    bool active = true;
    TVector3 position;
    uint16_t counters[2] = {};
    int moves = 0;
};

// The two methods treat a missing id differently, and tests rely on it. The lookup answers false
// and leaves `out` untouched, while the setter creates the object through `operator[]`. An id that
// is still absent after a frame therefore proves that the setter was not called for it.
class FakeMapObjects final : public IBodyColMapObjects {
public:
    bool FindMapObject(uint32_t id, BODY_COL_MAP_OBJECT* out) override {
        auto it = objects.find(id);
        if (it == objects.end()) return false;
        out->active = it->second.active;
        out->position = it->second.position;
        return true;
    }
    void SetMapObjectPosition(uint32_t id, const TVector3& position) override {
        FakeMapObject& object = objects[id];
        object.position = position;
        // Each write advances both counters exactly once, so a counter value of 1 after a frame
        // means one write since the object was created.
        for (uint16_t& counter : object.counters) counter = AdvanceTransformChangeCounter(counter);
        ++object.moves;
    }
    std::map<uint32_t, FakeMapObject> objects;
};

// Shapes are looked up by the model's address alone and the pointer is never dereferenced, so a
// test can pass the address of any local variable as its model.
class FakeModelShapes final : public IBodyColModelShapes {
public:
    uint32_t GetShapeCount(const void* model) override {
        auto it = models.find(model);
        return it == models.end() ? 0 : static_cast<uint32_t>(it->second.size());
    }
    bool GetWorldShape(const void* model, uint32_t index, BODY_COL_MODEL_SHAPE* out) override {
        auto it = models.find(model);
        if (it == models.end() || index >= it->second.size()) return false;
        *out = it->second[index];
        // Counts successful answers only; an unknown model or an index past the end returns before
        // this point.
        ++worldQueries;
        return true;
    }
    std::map<const void*, std::vector<BODY_COL_MODEL_SHAPE>> models;
    int worldQueries = 0;
};

// The contact every scripted pair test reports.
struct ScriptedHit {
    // By default a test reports a hit with depth 0, so a case that expects a push has to set the
    // depth itself. Fixture tests start from these defaults because SetUp assigns a fresh value.
    bool hit = true;
    float depth = 0.0f;
    TVector3 normal;
};
ScriptedHit g_scriptedHit;

// Fills only the normal (f[8] to f[10]) and the depth (f[16]) and leaves the rest of the result as
// the caller passed it. The depth is given as a positive number; the push code reports it negated,
// so 0.2 here is expected back as -0.2 in `deepest` and in DIST.
bool ScriptedPairTest(COL_INFO*, COL_INFO*, const float*, COL_HIT_RESULT* result) {
    if (!g_scriptedHit.hit) return false;
    result->f[8] = g_scriptedHit.normal.x;
    result->f[9] = g_scriptedHit.normal.y;
    result->f[10] = g_scriptedHit.normal.z;
    result->f[16] = g_scriptedHit.depth;
    return true;
}

std::vector<std::pair<BODY_COL_OBJECT*, BODY_COL_OBJECT*>> g_armyContacts;
// Keeps the raw record pointers in call order. They are valid only while the table holds those
// records, and since the list is global, SetUp has to empty it before each test.
void RecordArmyContact(BODY_COL_OBJECT* owner, BODY_COL_OBJECT* collider) {
    g_armyContacts.emplace_back(owner, collider);
}

// Groups are single bits that are matched against hit masks. The mover's mask names the obstacle's
// group while the obstacle's mask is 0, so the pair is tested from the mover's side only.
constexpr uint32_t kMoverGroup = 0x1;
constexpr uint32_t kObstacleGroup = 0x2;
constexpr uint32_t kMoverId = 100;
constexpr uint32_t kObstacleId = 200;

// Sets up a real body table whose outside world is replaced by the fakes above. A typical push
// test calls MakePair, sets g_scriptedHit, places the mover and runs one Frame, then reads the
// result from three places: the fake map object, the mover's list entry and GetBodyColPush().
class BodyCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = std::make_unique<CBodyColTable>();
        ASSERT_TRUE(table->Create());
        SetBodyColMapObjects(&mapObjects);
        SetBodyColModelShapes(&modelShapes);
        // With the generation counter at 0 the next handle gets generation 1, which is what lets
        // tests expect exact handle values such as 0x00010000.
        SetBodyColGeneration(0);
        varo::SetGlobalTimeScale(1.0f);
        // The direction chosen for coincident centres is random, so a fixed seed makes each run
        // draw the same sequence.
        varo::SeedRandomChannels(1234);
        GetFunyaRequestQueue().Clear();
        SetArmyContactHandler(nullptr);
        g_armyContacts.clear();
        g_scriptedHit = ScriptedHit();
    }
    void TearDown() override {
        // The table has to give up its memory before the live block count is checked at the end.
        // The fakes are members of this fixture, so their global pointers are cleared here too, or
        // they would dangle once the fixture is gone.
        table->Destroy();
        SetBodyColMapObjects(nullptr);
        SetBodyColModelShapes(nullptr);
        SetArmyContactHandler(nullptr);
        GetFunyaRequestQueue().Clear();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    // Registers an enabled sphere and refreshes it at once, so that its list entry matches the
    // record before the first Frame. With params[0] at 1, factors of 0.5 and 0.3 give the mover
    // and the sphere obstacle a touching distance of 0.8.
    uint32_t RegisterSphere(uint32_t mapId, uint32_t group, uint32_t mask, float radiusFactor,
                            const TVector3& position, uint32_t objectId) {
        BODY_COL_DESC desc;
        desc.mapObjectId = mapId;
        desc.group = group;
        desc.hitMask = mask;
        desc.shapeType = kColSphere;
        desc.radiusFactor = radiusFactor;
        desc.params[0] = 1.0f;
        desc.position = position;
        // This value comes back in the contact reports: the mover's 7 as subjectId and the
        // obstacle's 9 as otherId.
        desc.passOn[1] = objectId;
        desc.enabled = 1;
        const uint32_t handle = table->Register(desc);
        table->Refresh(table->Get(handle));
        return handle;
    }

    // A mover that tests the obstacle, and an obstacle at the origin that reports the scripted hit.
    void MakePair(uint8_t obstacleKind = kColSphere) {
        mover = RegisterSphere(kMoverId, kMoverGroup, kObstacleGroup, 0.5f, TVector3(), 7);
        obstacle = RegisterSphere(kObstacleId, kObstacleGroup, 0, 0.3f, TVector3(), 9);
        ASSERT_NE(mover, 0u);
        ASSERT_NE(obstacle, 0u);
        COL_INFO* o = table->FindFirstEntry(obstacle);
        o->shapeKind = obstacleKind;
        // All slots are replaced, so the scripted test runs whichever one the hit pass picks for
        // this pair of shape kinds.
        for (ColPairTestFn& test : o->pairTests) test = &ScriptedPairTest;
        // Fresh objects also bring `moves` and the counters back to 0, which the table-driven
        // tests need because they call MakePair once per case.
        mapObjects.objects[kMoverId] = FakeMapObject();
        mapObjects.objects[kObstacleId] = FakeMapObject();
    }

    // Looks the entry up again on each call rather than caching it, because some tests remove the
    // mover and register it anew under another handle.
    COL_INFO* Mover() { return table->FindFirstEntry(mover); }

    // Where the mover stood before the frame and where it stands now (the list keeps both).
    void PlaceMover(const TVector3& previous, const TVector3& current) {
        // Writes the entry and the map object directly, not through SetMapObjectPosition, so
        // placing the mover does not count as a move. `movement` must equal current minus
        // previous, since the push code judges from it whether the body stands still or heads into
        // the collider.
        COL_INFO* s = Mover();
        s->previousPosition = previous;
        s->position = current;
        s->movement = TVector3(current.x - previous.x, current.y - previous.y, current.z - previous.z);
        mapObjects.objects[kMoverId].position = current;
    }

    // Runs the hit pass alone, with no refresh before it. The positions set by PlaceMover
    // therefore stay in force, and a test that changes the mover's masks has to call Refresh
    // itself.
    void Frame(float dt) { table->GetColList().UpdateHits(dt); }

    // Declaration order matters: members are destroyed in reverse, so the table goes first, then
    // the allocator scope, and the allocator last.
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kBodyColAreaId}};
    std::unique_ptr<CBodyColTable> table;
    FakeMapObjects mapObjects;
    FakeModelShapes modelShapes;
    uint32_t mover = 0;
    uint32_t obstacle = 0;
};

// ---- registration and handles ----

TEST_F(BodyCollisionTest, RegisterFromDescriptionCopiesTheDescriptionIntoOneKind6Entry) {
    // The fields get distinct values so that a copy into the wrong field would show up in the
    // checks below.
    BODY_COL_DESC desc;
    desc.mapObjectId = 42;
    desc.group = 0x10;
    desc.hitMask = 0x22;
    desc.shapeType = kColCapsule;
    desc.radiusFactor = 0.75f;
    desc.flags2 = 0x8000001;
    desc.pushMask = 0x4;
    desc.params[0] = 0.5f;
    desc.position = TVector3(1, 2, 3);
    desc.angles = TVector3(0, 0.5f, 0);
    desc.passOn[0] = 11;
    desc.passOn[1] = 12;
    desc.enabled = 1;
    const uint32_t handle = table->Register(desc);
    ASSERT_EQ(handle, 0x00010000u);  // generation 1, record 0

    BODY_COL_OBJECT* record = table->Get(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mapObjectId, 42u);
    EXPECT_EQ(record->passOn[1], 12u);
    EXPECT_EQ(record->pushMask, 0u);  // a description's push mask is not taken
    EXPECT_EQ(record->model, nullptr);
    EXPECT_NE(record->ownerKey, 0u);

    COL_INFO* entry = table->FindFirstEntry(handle);
    ASSERT_NE(entry, nullptr);
    // Entry and record are linked both ways: the entry's key is derived from the record's
    // ownerKey, and its `user` pointer leads back to the record, which is what GetBodyColOwner
    // returns.
    EXPECT_EQ(entry->key, ColHandleKey(record->ownerKey));
    EXPECT_EQ(entry->chainCount, 1u);
    EXPECT_EQ(entry->ownerId, 42u);
    EXPECT_EQ(entry->positionSource, kColPosObject);
    EXPECT_EQ(entry->group, 0x10u);
    EXPECT_EQ(entry->mask, 0x22u);
    EXPECT_EQ(entry->mask2, 0x8000001u);
    EXPECT_EQ(entry->shapeKind, kColCapsule);
    EXPECT_FLOAT_EQ(entry->userValue, 0.75f);
    EXPECT_FLOAT_EQ(entry->params[0], 0.5f);
    EXPECT_EQ(entry->user, record);
    EXPECT_EQ(entry->begin, &BodyColBegin);
    EXPECT_EQ(entry->hit, &BodyColHit);
    EXPECT_EQ(entry->end, &BodyColEnd);
    EXPECT_EQ(GetBodyColOwner(entry), record);
}

// A handle holds the generation in its upper 16 bits and the record index in its lower 16.
// Generation 0 is skipped because, together with record 0, it would form handle 0, the value that
// means failure. Starting at 65534, the first handle gets 65535; the next would wrap to 0 and gets
// 1 instead.
TEST_F(BodyCollisionTest, HandlesTakeTheFirstFreeRecordAndAGenerationThatSkipsZero) {
    BODY_COL_DESC desc;
    desc.shapeType = kColSphere;
    SetBodyColGeneration(65534);
    const uint32_t a = table->Register(desc);
    const uint32_t b = table->Register(desc);
    EXPECT_EQ(a, 0xFFFF0000u);  // generation 65535, record 0
    EXPECT_EQ(b, 0x00010001u);  // restarted at 1, record 1

    table->Remove(a);
    EXPECT_EQ(table->Get(a), nullptr);
    EXPECT_EQ(table->FindFirstEntry(a), nullptr);
    EXPECT_EQ(table->GetColList().GetCount(), 1u);
    const uint32_t c = table->Register(desc);
    EXPECT_EQ(c, 0x00020000u);  // record 0 again, a fresh generation
    EXPECT_EQ(table->Get(a), nullptr);  // the stale handle finds nothing

    EXPECT_EQ(table->Get(0), nullptr);
    // The generation matches a live record here, so only the index, one past the last record, can
    // make the lookup fail.
    EXPECT_EQ(table->Get(0x00020000u | kBodyColCapacity), nullptr);
    table->Remove(a);  // stale: removes nothing
    EXPECT_EQ(table->GetColList().GetCount(), 2u);
}

// Each of these bodies takes one record and one list entry. The refused registration must leave
// the entry count at capacity.
TEST_F(BodyCollisionTest, AFullTableAnswersZero) {
    BODY_COL_DESC desc;
    desc.shapeType = kColSphere;
    for (uint32_t i = 0; i < kBodyColCapacity; ++i) ASSERT_NE(table->Register(desc), 0u) << i;
    EXPECT_EQ(table->Register(desc), 0u);
    EXPECT_EQ(table->GetColList().GetCount(), kBodyColCapacity);
}

// Of the 70 shapes offered, the first 64 are taken, all in one chain under one handle. Even
// indexes are capsules and odd ones spheres, so the first two entries show both sides of the
// override: the capsule gets ColFieldObjectTest against capsules and the sphere does not.
TEST_F(BodyCollisionTest, ModelRegistrationTakesAtMost64ShapesAndOverridesCapsuleTests) {
    int model = 0;
    std::vector<BODY_COL_MODEL_SHAPE> shapes(70);
    for (uint32_t i = 0; i < shapes.size(); ++i) {
        shapes[i].type = (i % 2 == 0) ? kColCapsule : kColSphere;
        shapes[i].params[0] = 0.1f * static_cast<float>(i + 1);
    }
    modelShapes.models[&model] = shapes;

    BODY_COL_DESC desc;
    desc.mapObjectId = 5;
    desc.group = 0x1;
    desc.hitMask = 0x2;
    desc.pushMask = 0x8;
    desc.radiusFactor = 1.0f;
    desc.enabled = 1;
    const uint32_t handle = table->RegisterModel(desc, &model);
    ASSERT_NE(handle, 0u);
    // Unlike Register, RegisterModel does take the description's push mask, and it reaches the
    // entries as mask3.
    EXPECT_EQ(table->Get(handle)->pushMask, 0x8u);
    EXPECT_EQ(table->GetColList().GetCount(), kBodyColMaxModelShapes);
    COL_INFO* first = table->FindFirstEntry(handle);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chainCount, kBodyColMaxModelShapes);
    EXPECT_EQ(first->shapeKind, kColCapsule);
    EXPECT_EQ(first->mask3, 0x8u);
    EXPECT_EQ(first->pairTests[kColVsCapsule], &ColFieldObjectTest);
    COL_INFO* second = table->GetColList().GetElementAt(1);
    EXPECT_EQ(second->shapeKind, kColSphere);
    EXPECT_NE(second->pairTests[kColVsCapsule], &ColFieldObjectTest);
    EXPECT_FLOAT_EQ(second->params[0], 0.2f);

    // Group 0x200 keeps the capsules' own test.
    desc.group = 0x201;
    // The group still contains the earlier 0x1, so the added 0x200 bit is the only difference from
    // the first registration.
    const uint32_t plain = table->RegisterModel(desc, &model);
    ASSERT_NE(plain, 0u);
    EXPECT_NE(table->FindFirstEntry(plain)->pairTests[kColVsCapsule], &ColFieldObjectTest);

    // Nothing to register: no record is taken.
    int bare = 0;
    // Three ways to have no shapes: a null model, a model the provider does not know, and no
    // provider at all.
    EXPECT_EQ(table->RegisterModel(desc, nullptr), 0u);
    EXPECT_EQ(table->RegisterModel(desc, &bare), 0u);
    SetBodyColModelShapes(nullptr);
    EXPECT_EQ(table->RegisterModel(desc, &model), 0u);
    // Records 0 and 1 belong to the two successful registrations, so record 2 is the one a refused
    // call would have left occupied.
    EXPECT_EQ(table->GetRecordAt(2)->handle, 0u);
}

// Registration is all or nothing. Only 10 entries are left and the model needs 64, so the call
// must return 0, add no partial chain and leave the next record free, as its handle of 0 shows.
TEST_F(BodyCollisionTest, ModelRegistrationRefusesAChainTheListCannotHoldWhole) {
    int model = 0;
    modelShapes.models[&model] = std::vector<BODY_COL_MODEL_SHAPE>(64);
    BODY_COL_DESC desc;
    desc.shapeType = kColSphere;
    for (uint32_t i = 0; i < kBodyColCapacity - 10; ++i) ASSERT_NE(table->Register(desc), 0u);
    EXPECT_EQ(table->RegisterModel(desc, &model), 0u);
    EXPECT_EQ(table->GetColList().GetCount(), kBodyColCapacity - 10);
    EXPECT_EQ(table->GetRecordAt(kBodyColCapacity - 10)->handle, 0u);
}

// ---- refresh ----

TEST_F(BodyCollisionTest, RefreshWithoutAModelPlacesTheShapeFromAnglesAndPosition) {
    BODY_COL_DESC desc;
    desc.shapeType = kColCapsule;
    desc.params[0] = 0.4f;
    desc.params[1] = 7.0f;
    desc.params[2] = 8.0f;
    desc.params[3] = 9.0f;
    desc.position = TVector3(1, 2, 3);
    desc.angles = TVector3(0.1f, 0.7f, -0.2f);
    desc.enabled = 1;
    const uint32_t handle = table->Register(desc);
    // These changes go to the record; the refresh below carries them to the entry as mask, mask2
    // and mask3.
    table->SetHitMask(handle, 0x40);
    table->SetFlags2(handle, 0x3);
    table->Get(handle)->pushMask = 0x5;
    table->Refresh(table->Get(handle));

    const COL_INFO* entry = table->FindFirstEntry(handle);
    const varo::TMatrix34 expected = varo::EulerToMatrix34(desc.angles);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(entry->transform.m[r][c], expected.m[r][c]);
    }
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[1][3], 2.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[2][3], 3.0f);
    // The end point is copied as given: it stays at 7, 8, 9 and is not offset by the position (1,
    // 2, 3).
    EXPECT_FLOAT_EQ(entry->params[1], 7.0f);  // the capsule's end point
    EXPECT_FLOAT_EQ(entry->params[3], 9.0f);
    EXPECT_EQ(entry->enable, 1u);
    EXPECT_EQ(entry->mask, 0x40u);
    EXPECT_EQ(entry->mask2, 0x3u);
    EXPECT_EQ(entry->mask3, 0x5u);

    // A node transform wins over the record's own placement.
    varo::TMatrix34 node = MakeColIdentity();
    node.m[0][3] = -4.0f;
    table->Get(handle)->node = &node;
    // The position of 50 must not show up in the entry. The expected -4 and the 1 on the diagonal
    // both come from the node's matrix.
    table->SetTransform(handle, TVector3(50, 50, 50), TVector3());
    table->Refresh(table->Get(handle));
    EXPECT_FLOAT_EQ(entry->transform.m[0][3], -4.0f);
    EXPECT_FLOAT_EQ(entry->transform.m[1][1], 1.0f);
}

// A record with refreshPending set sits out one RefreshAll: that pass writes enable 0 to the entry
// and clears the mark, and the next pass writes the record's real enabled state. A record that is
// simply disabled stays off until SetEnabled changes it, however many passes run.
TEST_F(BodyCollisionTest, RefreshAllKeepsPendingRecordsDisabledOnceAndThenEnablesThem) {
    BODY_COL_DESC desc;
    desc.shapeType = kColSphere;
    desc.enabled = 1;
    const uint32_t on = table->Register(desc);
    desc.enabled = 0;
    const uint32_t off = table->Register(desc);
    table->Get(on)->refreshPending = 1;

    table->RefreshAll();
    EXPECT_EQ(table->FindFirstEntry(on)->enable, 0u);
    EXPECT_EQ(table->Get(on)->refreshPending, 0u);
    table->RefreshAll();
    EXPECT_EQ(table->FindFirstEntry(on)->enable, 1u);
    EXPECT_EQ(table->FindFirstEntry(off)->enable, 0u);
    table->SetEnabled(off, 1);
    table->RefreshAll();
    EXPECT_EQ(table->FindFirstEntry(off)->enable, 1u);
}

TEST_F(BodyCollisionTest, RefreshWithAModelTakesEachShapeInWorldSpace) {
    int model = 0;
    std::vector<BODY_COL_MODEL_SHAPE> shapes(2);
    shapes[0].type = kColSphere;
    shapes[1].type = kColCapsule;
    modelShapes.models[&model] = shapes;
    BODY_COL_DESC desc;
    desc.enabled = 1;
    const uint32_t handle = table->RegisterModel(desc, &model);
    ASSERT_NE(handle, 0u);
    // The model moved: its world shapes now answer new places.
    modelShapes.models[&model][0].transform.m[0][3] = 3.0f;
    modelShapes.models[&model][1].transform.m[2][3] = -2.0f;
    modelShapes.models[&model][1].endPoint = TVector3(0, 1, -2);
    // Cleared after registration so that the count of 2 below covers this refresh alone, one query
    // per shape.
    modelShapes.worldQueries = 0;
    table->SetTransform(handle, TVector3(9, 9, 9), TVector3());  // ignored for a model
    table->Refresh(table->Get(handle));

    EXPECT_EQ(modelShapes.worldQueries, 2);
    const COL_INFO* first = table->FindFirstEntry(handle);
    const COL_INFO* second = table->GetColList().GetElementAt(1);
    EXPECT_FLOAT_EQ(first->transform.m[0][3], 3.0f);
    EXPECT_FLOAT_EQ(second->transform.m[2][3], -2.0f);
    // The end point fills params[1] to params[3], so its y of 1 is found in params[2].
    EXPECT_FLOAT_EQ(second->params[2], 1.0f);
    // The record keeps its own position of 0: it takes neither the 9 from SetTransform nor the 3
    // of the first shape.
    EXPECT_FLOAT_EQ(table->Get(handle)->position.x, 0.0f);
}

// ---- push-out through the hit pass ----

TEST_F(BodyCollisionTest, CoincidentCentresArePushedApartAlongAnAxisDirection) {
    MakePair();
    g_scriptedHit.depth = 1.0f;  // deep: the whole 0.25 step
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < 64; ++i) {
        // The mover is 1 above the obstacle but at the same x and z, so there is no horizontal
        // direction to push along and one of four axis directions is drawn at random. It has to be
        // put back on each pass, or the previous push would supply a direction.
        PlaceMover(TVector3(0, 1, 0), TVector3(0, 1, 0));
        Frame(1.0f / 30.0f);
        const TVector3 moved = mapObjects.objects[kMoverId].position;
        EXPECT_FLOAT_EQ(moved.y, 1.0f);
        const bool onX = moved.z == 0.0f && std::fabs(moved.x) == 0.25f;
        const bool onZ = moved.x == 0.0f && std::fabs(moved.z) == 0.25f;
        ASSERT_TRUE(onX || onZ) << moved.x << " " << moved.z;
        // Multiplying by 4 turns the 0.25 step into whole numbers, so the four directions become
        // (1, 0), (-1, 0), (0, 1) and (0, -1).
        seen.insert({static_cast<int>(moved.x * 4), static_cast<int>(moved.z * 4)});
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(BodyCollisionTest, ABodyThatPassedThroughIsPutBackAtTouchingDistanceAtItsHeight) {
    struct Case {
        uint8_t obstacleKind;
        float expectedX;
    };
    // Radii: mover 0.5, sphere obstacle 0.3 (a box counts 0 and sends the body back where it stood).
    for (const Case& c : {Case{kColSphere, -0.8f}, Case{kColCapsule, -0.8f}, Case{kColBox, -1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.obstacleKind));
        // On the first pass both handles are still 0, which names no record, so these calls remove
        // nothing.
        table->Remove(mover);
        table->Remove(obstacle);
        MakePair(c.obstacleKind);
        g_scriptedHit.depth = 0.5f;
        g_scriptedHit.normal = TVector3(1, 0, 0);  // from the obstacle towards the body's new side
        PlaceMover(TVector3(-1, 0.5f, 0), TVector3(0.3f, 0.7f, 0));
        Frame(1.0f / 30.0f);
        const FakeMapObject& moved = mapObjects.objects[kMoverId];
        // The mover went from x -1 to 0.3, across the obstacle at 0. It is put back on the side it
        // came from, at 0.5 + 0.3 = 0.8 from the centre, hence -0.8. The box case returns it to
        // its earlier x of -1.
        EXPECT_FLOAT_EQ(moved.position.x, c.expectedX);
        // Only the horizontal place is restored. The height is the 0.7 of this frame, not the 0.5
        // from before it.
        EXPECT_FLOAT_EQ(moved.position.y, 0.7f);
        EXPECT_FLOAT_EQ(moved.position.z, 0.0f);
        EXPECT_EQ(moved.counters[0], 1u);
        EXPECT_NE(GetBodyColPush().flags & kBodyColPushSnapped, 0u);
        // The correction must reach the list entry as well as the map object, or the two would
        // disagree about where the body stands.
        EXPECT_FLOAT_EQ(Mover()->position.x, c.expectedX);
    }
}

TEST_F(BodyCollisionTest, AStillBodyIsNotPushedByAPushMaskCollider) {
    struct Case {
        const char* name;
        uint32_t pushMask;
        float stepX;  // the body's movement this frame along x
        float timeScale;
        bool pushed;
    };
    // The two small steps lie on either side of the stop threshold of 1e-07 when squared: 2.2e-4
    // gives 4.84e-8, which counts as still, and 1e-3 gives 1e-6, which counts as moving. A still
    // body is spared only if its push mask meets the collider's group; a time scale of 0 prevents
    // the push even without a mask.
    const Case cases[] = {
        {"still, push mask meets", kObstacleGroup, 0.0f, 1.0f, false},
        {"creeping below the threshold", kObstacleGroup, 2.2e-4f, 1.0f, false},
        {"moving", kObstacleGroup, 1e-3f, 1.0f, true},
        {"still, no push mask", 0, 0.0f, 1.0f, true},
        {"time stopped", 0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->Remove(mover);
        table->Remove(obstacle);
        MakePair();
        table->Get(mover)->pushMask = c.pushMask;
        table->Refresh(table->Get(mover));
        varo::SetGlobalTimeScale(c.timeScale);
        g_scriptedHit.depth = 0.2f;
        const TVector3 current(0.5f, 0, 0);
        PlaceMover(TVector3(current.x - c.stepX, 0, 0), current);
        Frame(1.0f / 30.0f);
        // The time scale is global and TearDown does not reset it, so it is restored before
        // anything is checked.
        varo::SetGlobalTimeScale(1.0f);
        const FakeMapObject& moved = mapObjects.objects[kMoverId];
        if (c.pushed) {
            EXPECT_EQ(moved.moves, 1);
            // Depth 0.2 gives a factor of 0.4 and a push of 0.1, so the body ends at 0.6.
            EXPECT_FLOAT_EQ(moved.position.x, 0.5f + 0.25f * 0.4f);  // 0.25 x clamp(2 x depth)
        } else {
            EXPECT_EQ(moved.moves, 0);
            EXPECT_FLOAT_EQ(Mover()->position.x, 0.5f);
        }
    }
}

TEST_F(BodyCollisionTest, AMissingOrInactiveMapObjectIsNotMoved) {
    MakePair();
    g_scriptedHit.depth = 0.2f;
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    mapObjects.objects[kMoverId].active = false;
    Frame(1.0f / 30.0f);
    EXPECT_EQ(mapObjects.objects[kMoverId].moves, 0);
    // The push is still worked out, 0.25 x 0.4 = 0.1, but it is not applied to an inactive object.
    EXPECT_FLOAT_EQ(GetBodyColPush().push.x, 0.1f);

    mapObjects.objects.erase(kMoverId);
    Frame(1.0f / 30.0f);
    // The fake's setter would have created the object again, so a count of 0 shows that it was not
    // called.
    EXPECT_EQ(mapObjects.objects.count(kMoverId), 0u);
    EXPECT_FLOAT_EQ(Mover()->position.x, 0.5f);
}

TEST_F(BodyCollisionTest, ADeepPushIntoTheColliderHoldsTheBodyThenSlidesItOff) {
    MakePair();
    table->SetFlags2(mover, kObstacleGroup);  // the obstacle's group asks for the hold timer
    table->Refresh(table->Get(mover));
    Mover()->spare[0].x = 0.5f;  // hold delay
    g_scriptedHit.depth = 0.2f;
    const float dt = 0.2f;
    auto moverX = [&] { return mapObjects.objects[kMoverId].position.x; };

    // Frames 1-2: moving into the obstacle; pushed back by depth squared, the timer runs.
    PlaceMover(TVector3(0.6f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(dt);
    // The obstacle is at the origin and the mover at x 0.5 moving towards it, so the push is along
    // +x by 0.2 x 0.2 = 0.04.
    EXPECT_FLOAT_EQ(moverX(), 0.5f + 0.04f);
    EXPECT_FLOAT_EQ(Mover()->spare[0].y, 0.2f);
    PlaceMover(TVector3(0.6f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(dt);
    EXPECT_FLOAT_EQ(Mover()->spare[0].y, 0.4f);
    EXPECT_EQ(Mover()->flags[0], 0u);

    // Frame 3: the delay is reached: held (not moved), timer reset, sliding off (contact is deep).
    PlaceMover(TVector3(0.6f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(dt);
    EXPECT_EQ(Mover()->flags[0], 1u);
    EXPECT_EQ(Mover()->flags[1], 1u);
    EXPECT_FLOAT_EQ(Mover()->spare[0].y, 0.0f);
    EXPECT_FLOAT_EQ(moverX(), 0.5f);

    // Frame 4: still moving: held stays, nothing moves.
    PlaceMover(TVector3(0.6f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(dt);
    EXPECT_EQ(Mover()->flags[0], 1u);
    EXPECT_FLOAT_EQ(moverX(), 0.5f);

    // Frame 5: the body stopped: released, it slides off at 3.75 units per second along d.
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(dt);
    EXPECT_EQ(Mover()->flags[0], 0u);
    // One frame of sliding covers 3.75 x 0.2 = 0.75 and takes the body to 1.25, which is where the
    // next frame places it.
    EXPECT_FLOAT_EQ(moverX(), 0.5f + 3.75f * dt);
    EXPECT_EQ(Mover()->flags[1], 1u);

    // Frame 6: no contact: the slide ends.
    g_scriptedHit.hit = false;
    PlaceMover(TVector3(1.25f, 0, 0), TVector3(1.25f, 0, 0));
    Frame(dt);
    EXPECT_EQ(Mover()->flags[1], 0u);
    EXPECT_EQ(Mover()->flags[0], 0u);
}

// The depth is the same 0.2 as in the hold test; only the direction of movement differs. The body
// moves along z while the push direction is along x, so their dot product is 0, well above -0.85.
// The push is then 0.25 x 0.4 = 0.1 and no hold begins.
TEST_F(BodyCollisionTest, AShallowContactGivesAGentlePushAndNoHold) {
    MakePair();
    table->SetFlags2(mover, kObstacleGroup);
    table->Refresh(table->Get(mover));
    g_scriptedHit.depth = 0.2f;
    // Moving sideways past the obstacle: m.d above -0.85, so the 0.25 x clamp(-2a) push.
    PlaceMover(TVector3(0.5f, 0, -0.1f), TVector3(0.5f, 0, 0));
    Frame(0.1f);
    EXPECT_FLOAT_EQ(mapObjects.objects[kMoverId].position.x, 0.5f + 0.1f);
    EXPECT_EQ(GetBodyColPush().flags & kBodyColPushHold, 0u);
    EXPECT_FLOAT_EQ(GetBodyColPush().deepest, -0.2f);
    EXPECT_EQ(GetBodyColPush().lastCollider, table->Get(obstacle));
}

// ---- contact reports ----

TEST_F(BodyCollisionTest, ContactsAreReportedToTheFunyaQueueUntilItIsFull) {
    MakePair();
    // 0x20 is one of the 0x60 bits a body needs before its contacts are reported. The obstacle's
    // group must stay in the mask, or the pair would no longer be tested.
    table->SetHitMask(mover, kObstacleGroup | 0x20);
    table->Refresh(table->Get(mover));
    table->SetFlags2(obstacle, 0x1 | 0x100);  // a contact report and a notice
    g_scriptedHit.depth = 0.2f;
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);

    FunyaRequestQueue& queue = GetFunyaRequestQueue();
    // One contact yields two requests, one for each of the obstacle's two flag bits, with the
    // contact report (kind 6) ahead of the notice (kind 0).
    ASSERT_EQ(queue.GetCount(), 2u);
    FUNYA_REQUEST request;
    ASSERT_TRUE(queue.Pop(&request));
    EXPECT_EQ(request.kind, 6u);
    EXPECT_EQ(request.subjectId, 7u);
    EXPECT_EQ(request.otherId, 9u);
    EXPECT_EQ(request.count, 1u);
    EXPECT_EQ(request.reserved, 0u);
    EXPECT_FLOAT_EQ(GetCmdParamFloat(request.params, "DIST"_h), -0.2f);
    const TVector3 pos = GetCmdParamVector(request.params, "POS"_h);
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
    ASSERT_TRUE(queue.Pop(&request));
    EXPECT_EQ(request.kind, 0u);

    // 255 waiting: the contact report fits, the notice is dropped; what waited stays.
    FUNYA_REQUEST filler;
    filler.kind = 3;
    // Both earlier requests have been popped, so the queue is empty here and the fillers leave
    // exactly one free place.
    for (uint32_t i = 0; i < 255; ++i) ASSERT_TRUE(queue.Push(filler));
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);
    EXPECT_EQ(queue.GetCount(), FunyaRequestQueue::kCapacity);
    ASSERT_TRUE(queue.Pop(&request));
    // The oldest filler is still at the front, so a full queue turns the new request away and does
    // not overwrite an old one.
    EXPECT_EQ(request.kind, 3u);

    // A collider without report bits, or a body without the 0x60 bits, reports nothing.
    queue.Clear();
    table->SetFlags2(obstacle, 0x2);
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);
    EXPECT_EQ(queue.GetCount(), 0u);
}

// The handler runs only for a mover whose hit mask has one of the 0x9800 bits, here 0x800, and
// receives the mover's record first and the obstacle's second.
TEST_F(BodyCollisionTest, ArmyBodiesHandTheirContactsToTheInstalledHandler) {
    MakePair();
    g_scriptedHit.depth = 0.2f;
    SetArmyContactHandler(&RecordArmyContact);
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);  // pushed, but no 0x9800 bit
    EXPECT_EQ(mapObjects.objects[kMoverId].moves, 1);
    EXPECT_TRUE(g_armyContacts.empty());

    table->SetHitMask(mover, kObstacleGroup | 0x800);
    table->Refresh(table->Get(mover));
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);
    ASSERT_EQ(g_armyContacts.size(), 1u);
    EXPECT_EQ(g_armyContacts[0].first, table->Get(mover));
    EXPECT_EQ(g_armyContacts[0].second, table->Get(obstacle));

    SetArmyContactHandler(nullptr);  // the army battle ended: contacts go nowhere
    PlaceMover(TVector3(0.5f, 0, 0), TVector3(0.5f, 0, 0));
    Frame(1.0f / 30.0f);
    EXPECT_EQ(g_armyContacts.size(), 1u);
    // All three frames pushed the mover, so the push depends neither on the army bit nor on an
    // installed handler.
    EXPECT_EQ(mapObjects.objects[kMoverId].moves, 3);
}

// The low 15 bits count up and wrap on their own while the top bit stays as it was: 0x7FFF goes to
// 0x0000, and 0xFFFF, whose low part is also 0x7FFF, goes to 0x8000.
TEST(BodyCollisionHelpers, TransformChangeCountersWrapIn15BitsAndKeepTheTopBit) {
    const std::pair<uint16_t, uint16_t> cases[] = {
        {0x0000, 0x0001}, {0x7FFE, 0x7FFF}, {0x7FFF, 0x0000}, {0x8000, 0x8001}, {0xFFFF, 0x8000},
    };
    for (const auto& [before, after] : cases)
        EXPECT_EQ(AdvanceTransformChangeCounter(before), after) << before;
    // The step sizes in the still-body test are chosen around this default, so changing it means
    // choosing them again.
    EXPECT_FLOAT_EQ(CGameSystemGlobalParam().colStopCheckThreshold, 1e-07f);
}

}  // namespace
}  // namespace vesk
