// The vector, quaternion and random commands in 32-bit floats, and the object commands over
// search handles: transform reads and writes, names, attachment, deletion and bone matrices,
// with too few arguments and stale handles.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/physbody/bone_offset_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/command/general/lua_command_general.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

// One Lua state with the general category; Call runs a command and gives back every result.
class GeneralCommandState {
public:
    GeneralCommandState() : m_state(luaL_newstate()) { funcLuaCommand(m_state); }
    ~GeneralCommandState() { lua_close(m_state); }

    std::vector<double> Numbers(const char* command, const std::string& args = "") {
        Run(command, args);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(m_state); ++i) {
            out.push_back(lua_isboolean(m_state, i) ? (lua_toboolean(m_state, i) ? 1.0 : 0.0)
                                                    : lua_tonumber(m_state, i));
        }
        return out;
    }
    // The first result as text: "true", "false", a number or a string.
    std::string First(const char* command, const std::string& args = "") {
        Run(command, args);
        if (lua_gettop(m_state) < 1) return "none";
        if (lua_isboolean(m_state, 1)) return lua_toboolean(m_state, 1) ? "true" : "false";
        return lua_tostring(m_state, 1);
    }
    int Count() const { return lua_gettop(m_state); }

private:
    void Run(const char* command, const std::string& args) {
        const std::string code =
            "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(m_state, 0);
        ASSERT_EQ(luaL_dostring(m_state, code.c_str()), 0) << lua_tostring(m_state, -1);
    }
    lua_State* m_state;
};

void ExpectFloats(const std::vector<double>& got, const std::vector<float>& want, float tolerance = 1e-6f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "result " << i;
}

TEST(VectorCommands, ArithmeticInFloats) {
    GeneralCommandState lua;
    ExpectFloats(lua.Numbers("CMND_VEC_LENGTH", ", 3, 4, 12"), {13.0f});
    ExpectFloats(lua.Numbers("CMND_NORMALIZE", ", 0, 0, 0"), {0.0f, 0.0f, 0.0f});
    ExpectFloats(lua.Numbers("CMND_NORMALIZE", ", 0, 3, 4"), {0.0f, 0.6f, 0.8f});
    ExpectFloats(lua.Numbers("CMND_CALC_DOT", ", 1, 2, 3, 4, 5, 6"), {32.0f});
    ExpectFloats(lua.Numbers("CMND_CALC_CROSS", ", 1, 0, 0, 0, 1, 0"), {0.0f, 0.0f, 1.0f});
    ExpectFloats(lua.Numbers("CMND_VEC_LERP", ", 1, 2, 3, 5, 6, 7"), {1.0f, 2.0f, 3.0f});  // t 0
    ExpectFloats(lua.Numbers("CMND_VEC_LERP", ", 1, 2, 3, 5, 6, 7, 0.5"), {3.0f, 4.0f, 5.0f});
    // Parallel directions of different lengths: exactly 0, never NaN from a cosine above 1.
    ExpectFloats(lua.Numbers("CMND_CALC_VECTOR_ANGLE", ", 0.1, 0.2, 0.3, 3, 6, 9"), {0.0f}, 1e-3f);
    ExpectFloats(lua.Numbers("CMND_CALC_VECTOR_ANGLE", ", 1, 0, 0, 0, 0, 2"), {1.5707964f});
    ExpectFloats(lua.Numbers("CMND_VEC_ROT_Y", ", 1, 5, 0, 1.5707964"), {0.0f, 5.0f, -1.0f});
    // A quarter turn about +Y takes +X to -Z, by axis and angle or by a given quaternion.
    ExpectFloats(lua.Numbers("CMND_CALC_VEC_QUAT", ", 1, 0, 0, 0, 1, 0, 1.5707964"), {0.0f, 0.0f, -1.0f});
    ExpectFloats(lua.Numbers("CMND_ROT_VEC_TO_QUAT", ", 1, 0, 0, 0, 0.70710677, 0, 0.70710677"),
                 {0.0f, 0.0f, -1.0f});
    ExpectFloats(lua.Numbers("CMND_MUL_QUAT", ", 0, 0, 0, 1, 0.1, 0.2, 0.3, 0.9"), {0.1f, 0.2f, 0.3f, 0.9f});
    ExpectFloats(lua.Numbers("CMND_GET_QUAT_VEC", ", 0, 1, 0"), {0.0f, 0.0f, 0.0f, 1.0f});  // angle 0
    ExpectFloats(lua.Numbers("CMND_GET_QUAT_VEC", ", 0, 2, 0, 3.1415927"), {0.0f, 2.0f, 0.0f, 0.0f});
    ExpectFloats(lua.Numbers("CMND_GET_QUAT_ZXY", ", 0, 3.1415927, 0"), {0.0f, 1.0f, 0.0f, 0.0f});
    // Facing +X: a quarter turn about +Y, in both direction commands.
    ExpectFloats(lua.Numbers("CMND_GET_QUAT_FACE_DIR", ", 1, 0, 0"), {0.0f, 0.70710677f, 0.0f, 0.70710677f});
    ExpectFloats(lua.Numbers("CMND_CALC_ROTATE_TO_VEC", ", 4, 0, 0"), {0.0f, 0.70710677f, 0.0f, 0.70710677f});
}

TEST(VectorCommands, AngleWrap) {
    GeneralCommandState lua;
    ExpectFloats(lua.Numbers("CMND_GET_ANGLE_LIMIT", ", 9.42477796076938"), {-3.1415927f}, 1e-5f);
    ExpectFloats(lua.Numbers("CMND_GET_ANGLE_LIMIT", ", -1.5707963267948966"), {-1.5707964f});
    ExpectFloats(lua.Numbers("CMND_GET_ANGLE_LIMIT", ", 7"), {7.0f - 6.2831855f}, 1e-5f);
    ExpectFloats(lua.Numbers("CMND_GET_ANGLE_LIMIT", ", -7"), {-7.0f + 6.2831855f}, 1e-5f);
    // NaN goes through the one defined conversion: a number comes back, no undefined cast.
    EXPECT_EQ(lua.Numbers("CMND_GET_ANGLE_LIMIT", ", 0/0").size(), 1u);
}

TEST(VectorCommands, TooFewArgumentsGiveFalse) {
    GeneralCommandState lua;
    const struct {
        const char* command;
        const char* args;
    } cases[] = {
        {"CMND_VEC_LENGTH", ", 1, 2"},         {"CMND_NORMALIZE", ""},
        {"CMND_CALC_DOT", ", 1, 2, 3, 4, 5"},  {"CMND_CALC_CROSS", ", 1"},
        {"CMND_VEC_LERP", ", 1, 2, 3, 4, 5"},  {"CMND_CALC_VECTOR_ANGLE", ", 1, 2, 3"},
        {"CMND_VEC_ROT_Y", ", 1, 2, 3"},       {"CMND_CALC_VEC_QUAT", ", 1, 2, 3, 4, 5, 6"},
        {"CMND_ROT_VEC_TO_QUAT", ", 1, 2"},    {"CMND_MUL_QUAT", ", 0, 0, 0, 1, 0, 0, 0"},
        {"CMND_GET_QUAT_VEC", ", 0, 1"},       {"CMND_GET_QUAT_ZXY", ", 0, 1"},
        {"CMND_GET_QUAT_FACE_DIR", ", 1, 0"},  {"CMND_CALC_ROTATE_TO_VEC", ""},
        {"CMND_GET_ANGLE_LIMIT", ""},          {"CMND_RANDOM_INT", ", 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(lua.First(c.command, c.args), "false") << c.command;
}

TEST(VectorCommands, RandomDraws) {
    GeneralCommandState lua;
    varo::SeedRandomChannels(77);
    varo::IRand* channel = varo::GetRandomChannel(0);
    const uint32_t drawsBefore = channel->GetDrawCount();
    EXPECT_EQ(lua.First("CMND_RANDOM_INT", ", 5, 5"), "5");
    EXPECT_EQ(lua.First("CMND_RANDOM_INT", ", 9, 2"), "9");
    EXPECT_EQ(channel->GetDrawCount(), drawsBefore);  // min not below max draws nothing
    for (int i = 0; i < 50; ++i) {
        const double v = lua.Numbers("CMND_RANDOM_INT", ", -3, 3")[0];
        EXPECT_GE(v, -3.0);
        EXPECT_LE(v, 3.0);
        // The whole 32-bit range: the span does not overflow, the value stays in range.
        const double wide = lua.Numbers("CMND_RANDOM_INT", ", -2147483648, 2147483647")[0];
        EXPECT_GE(wide, -2147483648.0);
        EXPECT_LE(wide, 2147483647.0);
        const double f = lua.Numbers("CMND_RANDOM")[0];
        EXPECT_GE(f, 0.0);
        EXPECT_LT(f, 1.0);
        const std::vector<double> p = lua.Numbers("CMND_RANDOM_CIRCLE", ", 4");
        ASSERT_EQ(p.size(), 3u);
        EXPECT_EQ(p[1], 0.0);
        EXPECT_LT(std::sqrt(p[0] * p[0] + p[2] * p[2]), 4.0 + 1e-5);
    }
}

class ObjectCommandsTest : public varo::test::ObjectSystemTest {
protected:
    std::string Handle(const varo::CObject* object) const { return ", " + std::to_string(object->GetSearchHandle()); }
    GeneralCommandState lua;
};

TEST_F(ObjectCommandsTest, LocalTransformReadsAndChangedWritesOnly) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* a = Make("alpha", root);
    const std::string h = Handle(a);
    EXPECT_EQ(lua.First("CMND_SET_OBJ_LOCAL_POS_FROM_HDL", h + ", 1, 2, 3"), "true");
    ExpectFloats(lua.Numbers("CMND_GET_OBJ_LOCAL_POS_FROM_HDL", h), {1.0f, 1.0f, 2.0f, 3.0f});
    const uint16_t posRevision = a->m_vecRevision[2];
    lua.First("CMND_SET_OBJ_LOCAL_POS_FROM_HDL", h + ", 1, 2, 3");  // the same value moves nothing
    EXPECT_EQ(a->m_vecRevision[2], posRevision);

    lua.First("CMND_SET_OBJ_LOCAL_ROTATE_FROM_HDL", h + ", 0.5, 0.25, 0");  // w absent: 0, a quaternion
    ExpectFloats(lua.Numbers("CMND_GET_OBJ_LOCAL_ROTATE_FROM_HDL", h), {1.0f, 0.5f, 0.25f, 0.0f, 0.0f});
    lua.First("CMND_SET_OBJ_LOCAL_ROTATE_FROM_HDL", h + ", 0.5, 0.25, 0, 10");
    ExpectFloats(lua.Numbers("CMND_GET_OBJ_LOCAL_ROTATE_FROM_HDL", h), {1.0f, 0.5f, 0.25f, 0.0f, 10.0f});

    lua.First("CMND_SET_OBJ_LOCAL_SCALE_FROM_HDL", h + ", 2, 2, 2");
    ExpectFloats(lua.Numbers("CMND_GET_OBJ_LOCAL_SCALE_FROM_HDL", h), {1.0f, 2.0f, 2.0f, 2.0f});
    ExpectFloats(lua.Numbers("CMND_GET_OBJ_LOCAL_SCL", h), {1.0f, 2.0f, 2.0f, 2.0f});
    const std::vector<double> name = lua.Numbers("CMND_GET_OBJ_NAME_CRC", h);
    ASSERT_EQ(name.size(), 2u);
    EXPECT_EQ(static_cast<uint32_t>(name[1]), varo::CalcNameHash("alpha"));

    // Too few values to set: false, nothing changed.
    EXPECT_EQ(lua.First("CMND_SET_OBJ_LOCAL_SCALE_FROM_HDL", h + ", 5, 5"), "false");
    EXPECT_EQ(a->GetLocalScale().x, 2.0f);

    lua.First("CMND_SET_ATTACH_TYPE", h + ", 0x10B");  // the low 8 bits
    EXPECT_EQ(a->m_transformMode, 0x0B);
}

TEST_F(ObjectCommandsTest, StaleOrZeroHandlesFindNoObject) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* a = Make("alpha", root);
    const uint32_t handle = a->GetSearchHandle();
    const std::string stale = ", " + std::to_string(handle ^ 0x00010000u);  // another serial
    for (const std::string& h : {std::string(", 0"), stale}) {
        EXPECT_EQ(lua.First("CMND_GET_OBJ_LOCAL_POS_FROM_HDL", h), "false");
        EXPECT_EQ(lua.Count(), 1);
        EXPECT_EQ(lua.First("CMND_GET_OBJ_LOCAL_ROTATE_FROM_HDL", h), "false");
        EXPECT_EQ(lua.First("CMND_GET_OBJ_NAME_CRC", h), "false");
        EXPECT_EQ(lua.First("CMND_GET_OBJ_LOCAL_SCL", h), "false");
        EXPECT_EQ(lua.First("CMND_SET_OBJ_LOCAL_POS_FROM_HDL", h + ", 1, 1, 1"), "true");  // nothing to do
        EXPECT_EQ(lua.First("CMND_DELETE_OBJ", h), "false");
        EXPECT_EQ(lua.First("CMND_ATTACH_MTX", h + Handle(root)), "false");
        EXPECT_EQ(lua.First("CMND_DETTACH_MTX", h), "false");
        EXPECT_EQ(lua.First("CMND_GET_BONE_TRANS", h + ", 0"), "false");
        EXPECT_EQ(lua.First("CMND_SET_OBJ_MESH_VISIBLE", h + ", 1, true"), "false");
    }
    EXPECT_EQ(a->GetLocalPos().x, 0.0f);
    // A plain object has no model: no mesh to show, no bone offset to register.
    EXPECT_EQ(lua.First("CMND_SET_OBJ_MESH_VISIBLE", Handle(a) + ", 1, true"), "false");
}

TEST_F(ObjectCommandsTest, AttachDeleteAndTheObjectMatrix) {
    varo::CObject* root = Make("rootObject");
    varo::CObject* a = Make("alpha", root);
    varo::CObject* b = Make("beta", root);
    const uint32_t bone = varo::CalcNameHash("arm");
    EXPECT_EQ(lua.First("CMND_ATTACH_MTX", Handle(a) + Handle(b) + ", " + std::to_string(bone)), "true");
    EXPECT_EQ(a->GetAttachTargetCrc(), b->GetNameCrc());
    EXPECT_EQ(a->GetAttachNameCrc(), bone);
    EXPECT_EQ(lua.First("CMND_DETTACH_MTX", Handle(a)), "true");
    EXPECT_EQ(a->GetAttachTargetCrc(), 0u);

    // Bone 0 is the object's own entry in the matrix cache: its world matrix. An object enters the
    // cache with its first world matrix; before that there is no matrix to read.
    EXPECT_EQ(lua.First("CMND_GET_BONE_TRANS", Handle(b) + ", 0"), "false");
    b->GetWorldMatrix();
    lua.First("CMND_SET_OBJ_LOCAL_POS_FROM_HDL", Handle(b) + ", 4, 5, 6");
    lua.First("CMND_SET_OBJ_LOCAL_SCALE_FROM_HDL", Handle(b) + ", 2, 3, 4");
    ExpectFloats(lua.Numbers("CMND_GET_BONE_TRANS", Handle(b) + ", 0"), {1.0f, 4.0f, 5.0f, 6.0f});
    ExpectFloats(lua.Numbers("CMND_GET_BONE_SCALE", Handle(b) + ", 0"), {1.0f, 2.0f, 3.0f, 4.0f}, 1e-5f);
    ExpectFloats(lua.Numbers("CMND_GET_BONE_QUAT", Handle(b) + ", 0"), {1.0f, 0.0f, 0.0f, 0.0f, 1.0f}, 1e-5f);
    lua.First("CMND_SET_OBJ_LOCAL_ROTATE_FROM_HDL", Handle(b) + ", 0, 0.5, 0, 10");
    ExpectFloats(lua.Numbers("CMND_GET_BONE_ROT_ZXY", Handle(b) + ", 0"), {1.0f, 0.0f, 0.0f, 0.5f, 10.0f}, 1e-5f);

    const std::string h = Handle(a);
    EXPECT_EQ(lua.First("CMND_DELETE_OBJ", h), "true");
    EXPECT_TRUE(a->HasFlag(0x8));  // pending deletion
}

TEST_F(ObjectCommandsTest, BoneOffsetsAndMapActorsNeedTheirOwners) {
    // No bone offset manager made: the offset commands answer false; no field: no map actor.
    EXPECT_EQ(lua.First("CMND_REGIST_BONE", ", 1, 2"), "false");
    EXPECT_EQ(lua.First("CMND_SET_BONE_OFFSET_ROT", ", 1, 0, 0, 0"), "false");
    EXPECT_EQ(lua.First("CMND_SET_BONE_OFFSET_TRANS", ", 1, 0, 0, 0"), "false");
    EXPECT_EQ(lua.First("CMND_GET_ACT_MAP_ID"), "false");
    EXPECT_EQ(lua.First("CMND_GET_ACT_MAP_HDL"), "false");
    EXPECT_EQ(lua.First("CMND_GET_ACT_MAP_BONE_POS", ", 5, 1"), "false");
    // An object name that finds nothing is no owner either.
    EXPECT_EQ(lua.First("CMND_GET_ACT_MAP_BONE_ROT_Y", ", 5, 1, 12345"), "false");
    varo::CObject* root = Make("rootObject");
    Make("gamma", root);
    // A plain object found by name has no model: the bone reads as the origin; its heading is 0.
    const std::string byName = ", 5, 1, " + std::to_string(varo::CalcNameHash("gamma"));
    ExpectFloats(lua.Numbers("CMND_GET_ACT_MAP_BONE_POS", byName), {0.0f, 0.0f, 0.0f});
    ExpectFloats(lua.Numbers("CMND_GET_ACT_MAP_BONE_ROT_Y", byName), {0.0f});

    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    ASSERT_TRUE(manager.Init());
    EXPECT_EQ(lua.First("CMND_REGIST_BONE", ", 0, 2"), "0");  // no object
    EXPECT_EQ(lua.First("CMND_SET_BONE_OFFSET_TRANS", ", 0x12340000, 1, 2, 3"), "true");  // stale: nothing
    manager.Term();
}

}  // namespace
}  // namespace vesk
