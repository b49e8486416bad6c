// The collision part groups: counting and binding at set-up, the named groups with their
// fall-backs, members naming missing parts, world transforms computed once per frame (or forced),
// a squashed node, capsule end points and the parameter names of the part record.
#include "game/collision/col_collection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

#include "engine/object/matrix_cache.h"
#include "engine/object/property/property.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ColCollectionTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        owner = MakeModel("chara", {{.name = "root"},
                                    {.name = "arm", .parent = 0, .translation = {2, 0, 0}},
                                    {.name = "hand", .parent = 1, .translation = {0, 1, 0}},
                                    {.name = "flat", .parent = 0, .scale = {0, 0, 0}}});
        ASSERT_NE(owner, nullptr);
        collection = dynamic_cast<CColCollection*>(owner->FindProperty("CColCollection"_h, true));
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(FindColCollection(owner), collection);
    }
    COL_PART_INFO& Part(uint32_t i, uint32_t name, uint32_t node, uint8_t kind = 1) {
        COL_PART_INFO& p = collection->m_ColPartInfo[i];
        p.partNameCrc = varo::hash32(name);
        p.nullNameCrc = varo::hash32(node);
        p.shapeType = kind;
        return p;
    }
    void Group(uint32_t i, uint32_t name, std::initializer_list<std::pair<uint32_t, uint8_t>> members) {
        COL_GROUP_INFO& g = collection->m_aColGroup[i];
        g.groupNameCrc = varo::hash32(name);
        uint32_t m = 0;
        for (const auto& [part, disabled] : members) g.partNameCrc[m++] = {varo::hash32(part), disabled};
    }

    varo::CModelObject* owner = nullptr;
    CColCollection* collection = nullptr;
};

TEST_F(ColCollectionTest, SetUpCountsBindsAndNamesGroups) {
    EXPECT_EQ(collection->m_isUpdateEnable, 1);
    EXPECT_EQ(collection->m_CharaColIdx, -1);
    Part(0, "body"_h, "arm"_h);
    Part(1, "fist"_h, "hand"_h);
    Part(2, "ghost"_h, "nowhere"_h);
    Group(0, "chara_col"_h, {{"body"_h, 0}, {"fist"_h, 1}, {"lost"_h, 0}});
    Group(1, "hp_bar_col"_h, {{"ghost"_h, 0}});
    collection->SetUp();

    EXPECT_EQ(collection->m_ColPartNum, 3u);
    EXPECT_EQ(collection->m_ColGroupNum, 2u);
    EXPECT_EQ(collection->m_CharaColIdx, 0);
    EXPECT_EQ(collection->m_HpBarColIdx, 1);
    // Without their own groups, battle hits and funya use the body group.
    EXPECT_EQ(collection->GetBattleHitColGroup(), &collection->m_aColGroup[0]);
    EXPECT_EQ(collection->GetFunyaColGroup(), &collection->m_aColGroup[0]);
    EXPECT_EQ(collection->GetArmyHitColGroup(), nullptr);

    // Lookups by hash; hash 0 never matches.
    EXPECT_EQ(collection->FindColSetByName("hp_bar_col"_h), &collection->m_aColGroup[1]);
    EXPECT_EQ(collection->FindColSetIndex("nope"_h), -1);
    EXPECT_EQ(collection->FindColSetByName(0), nullptr);
    EXPECT_EQ(collection->FindColPartInfoByName(0), nullptr);
    EXPECT_EQ(collection->FindColPartWorldByName("fist"_h), &collection->m_partWorld[1]);

    COL_GROUP_INFO& chara = collection->m_aColGroup[0];
    ASSERT_EQ(chara.colInfoNum, 3u);
    const COL_GROUP_MEMBER* fist = collection->FindColGroupMember("chara_col"_h, "fist"_h);
    ASSERT_NE(fist, nullptr);
    EXPECT_EQ(fist->part, &collection->m_ColPartInfo[1]);
    EXPECT_EQ(fist->enabled, 0);  // isDisable
    EXPECT_EQ(chara.GetMember(0)->enabled, 1);
    // Binding: owner and node handles; a node the model lacks has none.
    EXPECT_EQ(collection->m_ColPartInfo[0].owner, owner);
    EXPECT_NE(collection->m_ColPartInfo[0].nodeHandle & 0xFFFF, 0u);
    EXPECT_EQ(collection->m_ColPartInfo[2].nodeHandle & 0xFFFF, 0u);
    EXPECT_TRUE(ColShape::IsActive(collection->m_ColPartInfo[0]));
    EXPECT_FALSE(ColShape::IsActive(collection->m_ColPartInfo[2]));
    // A member naming no part keeps its place, disabled, without part or world record.
    const COL_GROUP_MEMBER* lost = chara.GetMember(2);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->part, nullptr);
    EXPECT_EQ(lost->enabled, 0);
    EXPECT_EQ(chara.GetWorldShape(2), nullptr);
    EXPECT_EQ(chara.GetWorldShape(3), nullptr);
}

TEST_F(ColCollectionTest, WorldShapesAreComputedOncePerFrameUnlessForced) {
    COL_PART_INFO& body = Part(0, "body"_h, "arm"_h);
    body.offsetPos = {0, 0, 1, 0};
    body.offsetRot = {0, 1.5707964f, 0, 0};  // a quarter turn about Y
    Group(0, "chara_col"_h, {{"body"_h, 0}});
    collection->SetUp();
    COL_GROUP_INFO& g = collection->m_aColGroup[0];

    COL_PART_WORLD* w = g.GetWorldShape(0);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->world.m[0][3], 2.0f, 1e-5f);
    EXPECT_NEAR(w->world.m[2][3], 1.0f, 1e-5f);
    EXPECT_NEAR(w->world.m[0][2], 1.0f, 1e-5f);  // the local Z axis turned onto world X
    EXPECT_NEAR(w->world.m[2][0], -1.0f, 1e-5f);

    // Same frame: the record stands, even though the offset changed.
    body.offsetPos = {0, 5, 0, 0};
    EXPECT_NEAR(g.GetWorldShape(0)->world.m[1][3], 0.0f, 1e-5f);
    // Forced: computed again, the first result becomes the previous one.
    g.GetWorldShape(0, true);
    EXPECT_NEAR(w->world.m[1][3], 5.0f, 1e-5f);
    EXPECT_NEAR(w->previous.m[2][3], 1.0f, 1e-5f);
    // The frame update lets the next request compute; no time passing clears nothing.
    body.offsetPos = {0, 7, 0, 0};
    collection->UpdatePhase04();  // no frame step yet
    EXPECT_NEAR(g.GetWorldShape(0)->world.m[1][3], 5.0f, 1e-5f);
    collection->SetTimes(1.0f / 60.0f, 1.0f);
    collection->m_isUpdateEnable = 0;  // switched off: nothing cleared either
    collection->UpdatePhase04();
    EXPECT_NEAR(g.GetWorldShape(0)->world.m[1][3], 5.0f, 1e-5f);
    collection->m_isUpdateEnable = 1;
    collection->UpdatePhase04();
    EXPECT_NEAR(g.GetWorldShape(0)->world.m[1][3], 7.0f, 1e-5f);
}

// An owner whose skeleton was not read yet when its properties were applied leaves its parts
// without a handle; the frame update binds each to its node once the model has it (a part whose
// node the model lacks stays unbound), so its shape follows the node and not the world's origin.
TEST_F(ColCollectionTest, APartLeftUnboundAtSetUpIsBoundByTheFrameUpdate) {
    COL_PART_INFO& body = Part(0, "body"_h, "arm"_h);
    COL_PART_INFO& ghost = Part(1, "ghost"_h, "nowhere"_h);
    Group(0, "chara_col"_h, {{"body"_h, 0}, {"ghost"_h, 0}});
    collection->SetUp();
    body.nodeHandle = 0;  // as a set-up before the skeleton arrived leaves it
    ASSERT_FALSE(ColShape::IsActive(body));
    collection->SetTimes(1.0f / 60.0f, 1.0f);
    collection->UpdatePhase04();
    EXPECT_TRUE(ColShape::IsActive(body));
    EXPECT_EQ(ghost.nodeHandle, 0u);
    COL_PART_WORLD* w = collection->m_aColGroup[0].GetWorldShape(0);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->world.m[0][3], 2.0f, 1e-5f);
}

TEST_F(ColCollectionTest, SquashedNodeKeepsTheRecordAndCapsuleEndsFollowTheirNode) {
    Part(0, "flat"_h, "flat"_h);
    COL_PART_INFO& cap = Part(1, "cap"_h, "arm"_h, 7);
    cap.endNullNameCrc = "hand"_h;
    cap.offsetEndPos = {0, 0.5f, 0, 0};
    COL_PART_INFO& loose = Part(2, "loose"_h, "arm"_h, 7);
    loose.params[1] = 1.0f;  // capsule end without an end node: plain offsets from the node
    loose.offsetEndPos = {0, 2, 0, 0};
    Group(0, "chara_col"_h, {{"flat"_h, 0}, {"cap"_h, 0}, {"loose"_h, 0}});
    collection->SetUp();
    COL_GROUP_INFO& g = collection->m_aColGroup[0];

    COL_PART_WORLD* flat = g.GetMember(0)->world;
    flat->world.m[0][3] = 42.0f;  // last frame's record
    g.GetWorldShape(0);
    EXPECT_EQ(flat->world.m[0][3], 42.0f);

    varo::TVector3 end;
    UpdateColShapeWorld(g.GetMember(1)->world, &end, cap);
    EXPECT_NEAR(end.x, 2.0f, 1e-5f);
    EXPECT_NEAR(end.y, 1.5f, 1e-5f);
    EXPECT_NEAR(g.GetMember(1)->world->endPoint.y, 1.5f, 1e-5f);
    const varo::TVector3 looseEnd = GetColPartEndPoint(loose);
    EXPECT_NEAR(looseEnd.x, 3.0f, 1e-5f);
    EXPECT_NEAR(looseEnd.y, 2.0f, 1e-5f);
}

// A part's node handle is the matrix-cache word of its owner's entry for the node, and its
// matrix is read through that entry.
TEST_F(ColCollectionTest, NodeHandlesAreTheOwnersMatrixCacheEntries) {
    COL_PART_INFO& body = Part(0, "body"_h, "hand"_h);
    Group(0, "chara_col"_h, {{"body"_h, 0}});
    collection->SetUp();
    uint32_t cell = 0;
    const varo::TMatrix34* hand = owner->GetNodeWorldMatrix(&cell, "hand"_h);
    ASSERT_TRUE(varo::MatrixCacheWord::HasSlot(body.nodeHandle));
    EXPECT_EQ(varo::MatrixCacheWord::Slot(body.nodeHandle), varo::MatrixCacheWord::Slot(cell));
    uint32_t resolved = 0;
    const varo::TMatrix34 m = ColShape::GetWorldMatrix(body, &resolved);
    EXPECT_EQ(varo::MatrixCacheWord::Slot(resolved), varo::MatrixCacheWord::Slot(body.nodeHandle));
    EXPECT_NEAR(m.m[0][3], hand->m[0][3], 1e-6f);
    EXPECT_NEAR(ColShape::GetWorldMatrix(body).m[1][3], 1.0f, 1e-6f);  // arm (2, 0, 0) then hand (0, 1, 0)
    // A handle whose entry is not that node of the owner's (here the arm's) gives the identity.
    COL_PART_INFO stale = body;
    uint32_t arm = 0;
    owner->GetNodeWorldMatrix(&arm, "arm"_h);
    stale.nodeHandle = arm;
    EXPECT_EQ(ColShape::GetWorldMatrix(stale).m[0][3], 0.0f);
}

// Two objects of one name: the cache gives the first one's node entry for the name, so the
// second one's part is redirected; the relative transform from the resolved node to the part's
// own entry keeps the part on its own node, its axes built as R x rot(D) x Q x diag(s d).
TEST_F(ColCollectionTest, ARedirectedHandleAppliesTheRelativeTransformToItsOwnEntry) {
    varo::CModelObject* first = MakeModel(
        "twin",
        {{.name = "root"}, {.name = "arm", .parent = 0, .scale = {2, 1, 1}, .translation = {5, 0, 0}}});
    ASSERT_NE(first, nullptr);
    first->GetWorldMatrix();  // its entries come first under the name
    varo::CModelObject* second = MakeModel("twin", {{.name = "root"},
                                                    {.name = "arm",
                                                     .parent = 0,
                                                     .rotation = {0, 0, 0.70710677f, 0.70710677f},
                                                     .translation = {2, 0, 0}}});
    ASSERT_NE(second, nullptr);
    auto* set = dynamic_cast<CColCollection*>(second->FindProperty("CColCollection"_h, true));
    ASSERT_NE(set, nullptr);
    COL_PART_INFO& part = set->m_ColPartInfo[0];
    part.partNameCrc = varo::hash32("body"_h);
    part.nullNameCrc = varo::hash32("arm"_h);
    part.shapeType = 1;
    part.offsetPos = {1, 0, 0, 0};
    set->m_aColGroup[0].groupNameCrc = varo::hash32("chara_col"_h);
    set->m_aColGroup[0].partNameCrc[0] = {varo::hash32("body"_h), 0};
    set->SetUp();
    ASSERT_EQ(part.owner, second);

    uint32_t resolved = 0;
    const varo::TMatrix34 n = ColShape::GetWorldMatrix(part, &resolved);
    ASSERT_NE(varo::MatrixCacheWord::Slot(resolved), varo::MatrixCacheWord::Slot(part.nodeHandle));
    EXPECT_NEAR(n.m[0][3], 5.0f, 1e-5f);  // the first object's arm
    EXPECT_NEAR(n.m[0][0], 2.0f, 1e-5f);
    const varo::TMatrix34 own = ColShape::GetWorldMatrix(part);
    EXPECT_NEAR(own.m[0][3], 2.0f, 1e-5f);  // the part's own arm
    EXPECT_NEAR(own.m[1][0], 1.0f, 1e-5f);

    COL_PART_WORLD* w = set->m_aColGroup[0].GetWorldShape(0);
    ASSERT_NE(w, nullptr);
    // R = I, s = (2, 1, 1); D = diag(0.5, 1, 1) x Rz(90): column lengths (1, 0.5, 1), rotation
    // Rz(90). Axes = Rz(90) x diag(2, 0.5, 1); the position is the own arm applied to (1, 0, 0).
    const float expected[3][4] = {{0, -0.5f, 0, 2}, {2, 0, 0, 1}, {0, 0, 1, 0}};
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(w->world.m[row][c], expected[row][c], 1e-5f) << row << "," << c;
    }
}

// The stored values give angles in degrees; the transform and the shape tests work in radians.
TEST_F(ColCollectionTest, StoredAnglesAreDegreesAndHeldAsRadians) {
    COL_PART_INFO& body = Part(0, "body"_h, "arm"_h);
    const varo::PropertyDescTable* table = COL_PART_INFO::PropertyTable();
    const float rot[4] = {0, 90, 0, 0};
    ASSERT_TRUE(table->SetRawByHash("offsetRot"_h, &body, rot, sizeof(rot)));
    Group(0, "chara_col"_h, {{"body"_h, 0}});
    collection->SetUp();
    const COL_PART_WORLD* w = collection->m_aColGroup[0].GetWorldShape(0);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(w->world.m[0][2], 1.0f, 1e-5f);  // a quarter turn: the local Z axis onto world X
    EXPECT_NEAR(w->world.m[2][0], -1.0f, 1e-5f);

    for (const char* name : {"circle_rad", "torus_rad"}) {
        COL_PART_INFO part;
        const float angle = 60.0f;
        ASSERT_TRUE(table->SetRawByHash(varo::CalcNameHash(name), &part, &angle, sizeof(angle))) << name;
        EXPECT_NEAR(part.params[1], 1.0471976f, 1e-6f) << name;
    }
}

TEST(ColPartRecord, ParameterNamesViewTheShapeParameters) {
    const varo::PropertyDescTable* table = COL_PART_INFO::PropertyTable();
    const uint32_t base = static_cast<uint32_t>(offsetof(COL_PART_INFO, params));
    const struct {
        const char* name;
        uint32_t offset;
    } cases[] = {{"sphere_range", 0},      {"sphere_isSweep", 4}, {"box_height", 8},     {"capsule_end_pos", 4},
                 {"torus_torus_range", 8}, {"torus_height", 12},  {"ray_end_pos", 0},    {"ellipse_depth", 4},
                 {"circle_rad", 4}};
    for (const auto& c : cases) {
        const varo::PropertyDesc* d = table->Find(varo::CalcNameHash(c.name));
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->m_offset, base + c.offset) << c.name;
    }
    COL_PART_INFO part;
    const float end[3] = {1, 2, 3};
    ASSERT_TRUE(table->SetRawByHash("capsule_end_pos"_h, &part, end, sizeof(end)));
    EXPECT_EQ(part.params[3], 3.0f);
}

}  // namespace
}  // namespace vesk
