// Command effect placement: rotation from a direction, base selection with the given point,
// position kinds with their offsets, the body-cylinder surface point and the scale kinds; and the
// command effect instance table's capacity and handles.
#include "game/battle/bullets/cmd_eff_place.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/battle/cmd_eff_config.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class CmdEffPlaceTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        CompleteCharaParamClass();
    }
    varo::CObject* Chara(const char* name, const varo::TVector3& at, float width, float height) {
        varo::CObject* object = MakeObject(name);
        object->SetLocalPos(at);
        if (width > 0.0f) {
            auto* param = static_cast<CCharaParam*>(object->FindProperty("CCharaParam"_h, true));
            param->m_width = width;
            param->m_height = height;
        }
        return object;
    }
    const CmdEffPosKindDef* Kind(uint8_t anchorKind, const varo::TVector3& offset, float anchor = 0.0f) {
        item = CmdEffPosKindItem{};
        item.anchorKind = anchorKind;
        item.anchorFloat = anchor;
        item.offset[0] = offset.x;
        item.offset[1] = offset.y;
        item.offset[2] = offset.z;
        kind.id = 1;
        kind.items.Init(&item, 1);
        return &kind;
    }

    CmdEffPosKindItem item{};
    CmdEffPosKindDef kind{};
};

TEST(CmdEffQuat, DirectionsTurnFromPlusZ) {
    struct Case {
        varo::TVector3 dir;
        varo::TVector4 expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0, 1}},      // parallel: identity
        {{0, 0, 0}, {0, 0, 0, 1}},      // no direction: identity
        {{1, 0, 0}, {0, h, 0, h}},      // a quarter turn about +Y
        {{0, 0, -1}, {-1, 0, 0, 0}},    // opposite: a half turn about an axis across +Z
    };
    for (const Case& c : cases) {
        varo::TVector4 q{9, 9, 9, 9};
        MakeQuatFromDir(&q, c.dir);
        EXPECT_NEAR(q.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(q.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(q.z, c.expected.z, 1e-3f);
        EXPECT_NEAR(q.w, c.expected.w, 1e-3f);
    }
}

TEST_F(CmdEffPlaceTest, TheBaseSelectorAndTheGivenPointDecideWhereTheEffectStands) {
    varo::CObject* a = Chara("attacker", {1, 0, 0}, 0.0f, 0.0f);
    varo::CObject* b = Chara("target", {5, 0, 0}, 0.0f, 0.0f);
    struct Case {
        uint8_t selector;
        bool withB;
        bool keepGiven;
        bool base;
        varo::TVector3 position;
    };
    const Case cases[] = {
        {1, true, false, true, {1, 1, 0}},   // on A, raised by the entry's offset
        {2, true, false, true, {5, 1, 0}},   // on B
        {2, false, false, true, {1, 1, 0}},  // B missing: on A
        {3, true, false, false, {7, 8, 9}},  // no base: the given point
        {1, true, true, true, {7, 8, 9}},    // keepGiven with a base: still the given point
        {4, true, false, false, {0, 0, 0}},  // weapon model not found: untouched
    };
    for (const Case& c : cases) {
        CMD_EFF_PLACE_REQ request;
        request.objectA = a;
        request.objectB = c.withB ? b : nullptr;
        request.baseSelector = c.selector;
        request.keepGiven = c.keepGiven ? 1 : 0;
        request.offset = {7, 8, 9};
        request.posDef = Kind(kCmdEffPosObject, {0, 1, 0});
        CMD_EFF_PLACE_RESULT result;
        varo::CObject* base = ResolveCmdEffectPlacement(&result, request);
        EXPECT_EQ(base != nullptr, c.base) << int(c.selector);
        EXPECT_NEAR(result.position.x, c.position.x, 1e-4f) << int(c.selector);
        EXPECT_NEAR(result.position.y, c.position.y, 1e-4f) << int(c.selector);
        EXPECT_NEAR(result.position.z, c.position.z, 1e-4f) << int(c.selector);
    }
}

TEST_F(CmdEffPlaceTest, OffsetsTurnWithTheBaseAndTheCharaKindRisesByItsHeight) {
    varo::CObject* a = Chara("attacker", {0, 0, 0}, 0.5f, 2.0f);
    a->SetLocalRotXYZ(varo::TVector3{0.0f, 1.5707964f, 0.0f});  // facing +X
    CMD_EFF_PLACE_REQ request;
    request.objectA = a;
    request.baseSelector = 1;
    request.rotationMode = 3;
    request.posDef = Kind(kCmdEffPosChara, {0, 0, 2}, 0.5f);
    CMD_EFF_PLACE_RESULT result;
    ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), a);
    EXPECT_NEAR(result.position.x, 2.0f, 1e-3f);  // forward 2 is +X
    EXPECT_NEAR(result.position.y, 1.0f, 1e-3f);  // half the height
    EXPECT_NEAR(result.position.z, 0.0f, 1e-3f);
    // Mode 3 copies A's rotation: a quarter turn about +Y.
    EXPECT_NEAR(std::fabs(result.rotation.y), std::sqrt(0.5f), 1e-3f);
}

TEST_F(CmdEffPlaceTest, TheSurfacePointStopsAtTheTargetsBodyFacingTheAttacker) {
    struct Case {
        float attackerX;
        float expectedX;  // offset from the target at x = 10
    };
    // Target radius 1.25 (R' 1.0); attacker radius 0.5: between rA and R' + rA the offset is d - rA.
    const Case cases[] = {{0.0f, -1.0f}, {9.0f, -0.5f}, {10.3f, 1.0f}};
    for (const Case& c : cases) {
        varo::CObject* target = Chara("target", {10, 0, 0}, 1.25f, 2.0f);
        varo::CObject* attacker = Chara("attacker", {c.attackerX, 0, 0}, 0.5f, 2.0f);
        CMD_EFF_PLACE_REQ request;
        request.objectA = attacker;
        request.objectB = target;
        request.baseSelector = 2;
        request.posDef = Kind(kCmdEffPosHitSurface, {0, 0, 0});
        CMD_EFF_PLACE_RESULT result;
        ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), target);
        EXPECT_NEAR(result.rotatedOffset.x, c.expectedX, 1e-4f) << c.attackerX;
        EXPECT_NEAR(result.position.x, 10.0f + c.expectedX, 1e-4f) << c.attackerX;
        EXPECT_GE(result.position.y, 0.3f - 1e-4f);
        EXPECT_LE(result.position.y, 1.7f + 1e-4f);
        varo::CObject::Delete(attacker);
        varo::CObject::Delete(target);
    }
    // An attacker right above the anchor leaves the offset zero and takes the given height.
    varo::CObject* target = Chara("target", {0, 0, 0}, 1.0f, 2.0f);
    CMD_EFF_PLACE_REQ request;
    request.objectB = target;
    request.baseSelector = 2;
    request.offset = {0, 4, 0};
    request.posDef = Kind(kCmdEffPosHitSurface, {0, 0, 0});
    CMD_EFF_PLACE_RESULT result;
    ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), target);
    EXPECT_FLOAT_EQ(result.rotatedOffset.x, 0.0f);
    EXPECT_FLOAT_EQ(result.position.y, 4.0f);
}

TEST_F(CmdEffPlaceTest, TheSurfacePointOfAHitShapeFacesTheAttackersMiddle) {
    varo::CObject* target = Chara("target", {0, 0, 0}, 1.0f, 2.0f);
    varo::CObject* attacker = Chara("attacker", {0, 0, 0}, 0.5f, 2.0f);
    COL_PART_INFO shape{};
    struct Case {
        uint8_t kind;
        varo::TVector3 attackerAt;
        varo::TVector3 position;  // the centre or the capsule's closest line point
        varo::TVector3 offset;
    };
    // Radius 1 + margin 0.25; the capsule runs from (0,1,0) to (0,1,2); the attacker's middle is 1 up.
    const Case cases[] = {
        {kColSphere, {5, 0, 0}, {0, 1, 0}, {1.25f, 0, 0}},
        {kColCapsule, {3, 0, 1}, {0, 1, 1}, {1.25f, 0, 0}},
        {kColCapsule, {0, 0, 6}, {0, 1, 6}, {0, 0, 0}},  // beyond the end: on the line, no offset
        {kColCapsule, {3, 0, 6}, {0, 1, 6}, {1.25f, 0, 0}},
    };
    for (const Case& c : cases) {
        shape.shapeType = c.kind;
        shape.offsetPos = varo::TVector4{0, 1, 0, 0};
        shape.params[0] = 1.0f;
        shape.params[1] = 0.0f;
        shape.params[2] = 1.0f;
        shape.params[3] = 2.0f;
        attacker->SetLocalPos(c.attackerAt);
        CMD_EFF_PLACE_REQ request;
        request.objectA = attacker;
        request.objectB = target;
        request.hitShapes = &shape;
        request.baseSelector = 2;
        request.posDef = Kind(kCmdEffPosHitSurface, {0, 0, 0});
        CMD_EFF_PLACE_RESULT result;
        ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), target);
        EXPECT_NEAR(result.rotatedOffset.x, c.offset.x, 1e-4f) << int(c.kind) << " " << c.attackerAt.z;
        EXPECT_NEAR(result.rotatedOffset.z, c.offset.z, 1e-4f);
        EXPECT_NEAR(result.position.x, c.position.x + c.offset.x, 1e-4f);
        EXPECT_NEAR(result.position.y, c.position.y, 1e-4f);
        EXPECT_NEAR(result.position.z, c.position.z + c.offset.z, 1e-4f);
    }
}

// The random surface point stays on the facing side of the body: at the inner radius towards the
// attacker, shifted sideways within the inner radius, at a height the attacker reaches inside the
// body's band. On a sphere it lies within the radius around the centre, below the attacker's reach.
TEST_F(CmdEffPlaceTest, TheRandomSurfacePointScattersWithinTheReachOfTheAttacker) {
    varo::SeedRandomChannels(7);
    varo::CObject* target = Chara("target", {10, 0, 0}, 1.25f, 2.0f);
    varo::CObject* attacker = Chara("attacker", {0, 0, 0}, 0.5f, 2.0f);
    CMD_EFF_PLACE_REQ request;
    request.objectA = attacker;
    request.objectB = target;
    request.baseSelector = 2;
    request.posDef = Kind(kCmdEffPosHitSurfaceRandom, {0, 0, 0});
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int i = 0; i < 32; ++i) {
        CMD_EFF_PLACE_RESULT result;
        ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), target);
        EXPECT_NEAR(result.rotatedOffset.x, -1.0f, 1e-4f);
        EXPECT_LE(std::fabs(result.rotatedOffset.z), 1.0f + 1e-4f);
        EXPECT_GE(result.position.y, 0.25f - 1e-4f);
        EXPECT_LE(result.position.y, 1.75f + 1e-4f);
        lowest = std::fmin(lowest, result.position.y);
        highest = std::fmax(highest, result.position.y);
    }
    EXPECT_GT(highest - lowest, 0.1f);  // it does scatter

    COL_PART_INFO shape{};
    shape.shapeType = kColSphere;
    shape.offsetPos = varo::TVector4{0, 1, 0, 0};
    shape.params[0] = 1.0f;
    target->SetLocalPos({0, 0, 0});
    attacker->SetLocalPos({5, 0.75f, 0});  // its middle level with the centre, its reach 1.75
    static_cast<CCharaParam*>(attacker->FindProperty("CCharaParam"_h, true))->m_height = 0.5f;
    request.hitShapes = &shape;
    for (int i = 0; i < 32; ++i) {
        CMD_EFF_PLACE_RESULT result;
        ASSERT_EQ(ResolveCmdEffectPlacement(&result, request), target);
        // From the centre (0, 1, 0): a height between the attacker's feet raised by 0.25 and its
        // reach, a sideways shift of at most the radius.
        EXPECT_NEAR(result.rotatedOffset.x, 1.25f, 1e-4f);
        EXPECT_GE(result.position.y, 1.0f - 1e-4f);
        EXPECT_LE(result.position.y, 1.75f + 1e-4f);
        EXPECT_LE(std::fabs(result.rotatedOffset.z), 1.0f + 1e-4f);
    }
}

TEST_F(CmdEffPlaceTest, ScaleFlagsUseTheObjectsScaleAndHeight) {
    varo::CObject* a = Chara("attacker", {0, 0, 0}, 0.5f, 3.0f);
    a->SetLocalScale(varo::TVector3{2.0f, 2.0f, 2.0f});
    CmdEffSclKindItem entry{};
    entry.scale = 1.5f;
    CmdEffSclKindDef def{};
    def.items.Init(&entry, 1);
    struct Case {
        uint32_t flags;
        float scale;
        float offsetScale;
    };
    const Case cases[] = {{0, 1.5f, 1.0f}, {1, 3.0f, 2.0f}, {2, 3.0f, 1.0f}};
    for (const Case& c : cases) {
        entry.flags = c.flags;
        float scale[2] = {1.0f, 1.0f};
        ASSERT_TRUE(CalcCmdEffectScale(scale, CMD_EFF_SCALE_REQ{&def, a, 0}));
        EXPECT_NEAR(scale[0], c.scale, 1e-4f) << c.flags;
        EXPECT_NEAR(scale[1], c.offsetScale, 1e-4f) << c.flags;
    }
    float untouched[2] = {1.0f, 1.0f};
    EXPECT_FALSE(CalcCmdEffectScale(untouched, CMD_EFF_SCALE_REQ{&def, nullptr, 0}));
}

TEST(CmdEffInstances, AFullTableRefusesAndReusedSlotsMakeOldHandlesStale) {
    CCmdEffectInstanceManager& manager = GetCmdEffectInstanceManager();
    TermCmdEffectInstances();
    ASSERT_FALSE(manager.Init(7, 24, 23, 0));
    ASSERT_TRUE(manager.Init(7, 24, 23, kCmdEffInstanceMax));
    CMD_EFF_INSTANCE_START start;
    const uint32_t effects[3] = {0, 0, 0};
    uint32_t first = 0;
    for (uint32_t i = 0; i < kCmdEffInstanceMax; ++i) {
        const uint32_t handle = StartCmdEffectInstanceKind3(start, effects, 0);
        ASSERT_NE(handle, 0u);
        if (i == 0) first = handle;
    }
    EXPECT_EQ(StartCmdEffectInstanceKind3(start, effects, 0), 0u);
    ASSERT_NE(FindCmdEffectInstance(first), nullptr);
    EndCmdEffectInstance(first & 0xFFFFu);
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(FindCmdEffectInstance(first), nullptr);
    const uint32_t reused = StartCmdEffectInstanceKind3(start, effects, 0);
    EXPECT_EQ(reused & 0xFFFFu, first & 0xFFFFu);
    EXPECT_EQ(FindCmdEffectInstance(first), nullptr);  // the old handle names nothing
    EXPECT_NE(GetCmdEffectInstance(reused), nullptr);
    EXPECT_EQ(GetCmdEffectInstance(0), nullptr);
    EXPECT_FLOAT_EQ(GetCmdEffectInstancePos(100000).x, 0.0f);

    // Records released during the walk do not hide later ones: every ended record goes at once.
    for (uint32_t i = 0; i < kCmdEffInstanceMax; ++i) EndCmdEffectInstance(i);
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(manager.m_inUse, 0u);
    TermCmdEffectInstances();
}

TEST(CmdEffInstances, AnAimIsReadOnceAndEndsItsInstance) {
    CCmdEffectInstanceManager& manager = GetCmdEffectInstanceManager();
    TermCmdEffectInstances();
    ASSERT_TRUE(manager.Init(7, 24, 23, 8));
    CMD_EFF_INSTANCE_START start;
    start.ownChara = 0x10005;
    const uint32_t handle = StartAimInstance(start, varo::TVector3{1, 2, 3}, false);
    FindCmdEffectInstance(handle)->aimScaleXZ = 2.0f;
    varo::TVector3 aim{};
    uint8_t local = 9;
    GetCmdEffectAimOffset(&aim, 0x10005, &local);
    EXPECT_FLOAT_EQ(aim.x, 2.0f);
    EXPECT_FLOAT_EQ(aim.y, 2.0f);
    EXPECT_FLOAT_EQ(aim.z, 6.0f);
    EXPECT_EQ(local, 0);
    GetCmdEffectAimOffset(&aim, 0x10005, nullptr);  // a second bullet finds no aim
    EXPECT_FLOAT_EQ(aim.x, 0.0f);
    UpdateCmdEffectInstances(0.016f);
    EXPECT_EQ(manager.m_inUse, 0u);
    TermCmdEffectInstances();
}

}  // namespace
}  // namespace vesk
