// Model command objects: standing on a surface (upright on a flat floor and turned to the wanted
// heading, a tilt kept within 30 degrees of the slope, no tilt without a surface), a start that
// is refused gives the command object's slot back, and the param keeps the hits it takes.
#include "game/battle/commands/cmd_obj_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/math.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_cmd_obj.h"

namespace vesk {
namespace {

constexpr float kDegree = 0.017453292f;

varo::TVector3 Turned(const varo::TVector3& v, const varo::TVector4& q) {
    varo::TVector3 out;
    varo::RotateVecByQuat(out, v, q);
    return out;
}

float TiltDegrees(const varo::TVector4& q) {
    const varo::TVector3 up = Turned(varo::TVector3(0.0f, 1.0f, 0.0f), q);
    return std::acos(std::fmin(1.0f, up.y / varo::LengthVec3(up))) / kDegree;
}

TEST(CmdObjModelAlignTest, StandsOnTheSurfaceWithItsTiltKeptWithin30Degrees) {
    struct Case {
        float slope;  // degrees, the surface falling towards +x
        float expectedTilt;
    } cases[] = {{0.0f, 0.0f}, {20.0f, 20.0f}, {29.0f, 29.0f}, {40.0f, 10.0f}, {60.0f, 30.0f}};
    for (const Case& c : cases) {
        const float a = c.slope * kDegree;
        const varo::TVector3 normal(std::sin(a), std::cos(a), 0.0f);
        // Forward lies on the tilt axis: a heading along +z needs no turn.
        const varo::TVector4 q = AlignCmdObjModelToNormal(varo::TVector3(0.0f, 0.0f, 1.0f), normal);
        EXPECT_NEAR(TiltDegrees(q), c.expectedTilt, 0.05f) << "slope " << c.slope;
        const varo::TVector3 forward = Turned(varo::TVector3(0.0f, 0.0f, 1.0f), q);
        EXPECT_NEAR(forward.z, 1.0f, 1e-3f) << "slope " << c.slope;
    }
    // On a flat floor the model stays upright and faces the heading of d, either side.
    for (float x : {1.0f, -1.0f}) {
        const varo::TVector4 q = AlignCmdObjModelToNormal(varo::TVector3(x, 0.0f, 0.0f), varo::TVector3(0.0f, 1.0f, 0.0f));
        EXPECT_NEAR(TiltDegrees(q), 0.0f, 0.05f);
        const varo::TVector3 forward = Turned(varo::TVector3(0.0f, 0.0f, 1.0f), q);
        EXPECT_NEAR(forward.x, x, 1e-3f);
        EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
    }
    // No surface normal: no rotation at all.
    const varo::TVector4 none = AlignCmdObjModelToNormal(varo::TVector3(1.0f, 0.0f, 0.0f), varo::TVector3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(none.w, 1.0f);
    EXPECT_FLOAT_EQ(none.x, 0.0f);
}

const CmdObjDefineRecord* ModelTestDefine(uint32_t id) {
    static const CmdObjDefineRecord define = [] {
        CmdObjDefineRecord d{};
        d.id = 31;
        d.value2 = 102;
        return d;
    }();
    return id == define.id ? &define : nullptr;
}

TEST(CmdObjModelStartTest, ARefusedStartGivesTheSlotBack) {
    auto manager = std::make_unique<CBattleManager>();
    const CmdObjModelTableSource previous = SetCmdObjModelTableSource({&ModelTestDefine, nullptr, nullptr, nullptr});
    CMD_OBJ_MODEL_SPAWN spawn;
    spawn.cmdId = 32;
    EXPECT_EQ(SpawnCmdObjModel(*manager, spawn), nullptr);  // no definition
    spawn.cmdId = 31;
    spawn.cmdObjId = 30;
    EXPECT_EQ(SpawnCmdObjModel(*manager, spawn), nullptr);  // another command's object
    spawn.cmdObjId = 0;
    EXPECT_EQ(SpawnCmdObjModel(*manager, spawn), nullptr);  // no encounter, no world
    EXPECT_EQ(manager->m_cmdObjList.GetCount(), 0u);
    SetCmdObjModelTableSource(previous);
}

TEST(CmdObjModelParamTest, KeepsTheHitThatStruckItAndItsOwnLanding) {
    auto manager = std::make_unique<CBattleManager>();
    BTL_CMD_OBJ object;
    CBattleCmdObjModelParam param;
    EXPECT_EQ(param.m_enabled, 1);
    EXPECT_FLOAT_EQ(param.m_rotation.w, 1.0f);
    CmdObjModel model(*manager, object);
    const float at[3] = {1.0f, 2.0f, 3.0f};
    BtlHitParam hit;
    hit.physPower = 40;
    model.SetHitInfo(at, hit, 7);  // no param yet: nothing to keep
    object.modelObj.param = &param;
    model.SetHitInfo(at, hit, 7);
    model.SetParamFlag();
    EXPECT_EQ(param.m_struck, 1);
    EXPECT_EQ(param.m_struckThisFrame, 1);
    EXPECT_EQ(param.m_landed, 1);
    EXPECT_FLOAT_EQ(param.m_struckPosition[2], 3.0f);
    EXPECT_EQ(param.m_struckHitParam.physPower, 40u);
    EXPECT_EQ(param.m_struckHitWord, 7u);
    EXPECT_FALSE(model.IsRunning());
    EXPECT_FALSE(model.Update(0.1f));  // not running: nothing to step
}

}  // namespace
}  // namespace vesk
