// The map gimmick commands run as a gimmick's script runs them: the handles the slot publishes,
// vector math against values worked out by hand, object transforms over search handles (with
// stale handles and short arguments), and the commands that answer without a field.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/camera/camera.h"
#include "engine/input/input_device_set.h"
#include "engine/input/pad.h"
#include "engine/object/class_registry.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/enemies/enemy_special_components.h"
#include "game/collision/col_collection.h"
#include "game/input/pad_vibration.h"
#include "game/collision/col_info.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/control_input_state.h"
#include "game/world/scene_state_trg.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// One Lua state with the gimmick category and the three globals a gimmick's slot publishes.
class GimmickLua {
public:
    // The three globals hold the addresses of the public members, so a test can change
    // objectHandle between two runs and the next command sees it. An instance has to stay where it
    // is, since the Lua state keeps those addresses, and it must not be copied, since the
    // destructor closes the state.
    GimmickLua() : m_state(luaL_newstate()) {
        funcLuaMapGimmickCommand(m_state);
        Publish("thisObjHdl", &objectHandle);
        Publish("thisCharaHdl", &charaHandle);
        Publish("thisGimName", &gimmickName);
    }
    ~GimmickLua() { lua_close(m_state); }

    // Every result: booleans as 1 or 0, strings as their length (TypeOf tells them apart).
    std::vector<double> Run(const char* command, const std::string& args = "") {
        // The args text follows the command hash directly, so it starts with a comma unless it is
        // empty. Names go in as quoted Lua strings and handles as decimal numbers.
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Whatever is on the stack after the call counts as a result, so leftovers of the previous
        // command have to go first.
        lua_settop(m_state, 0);
        EXPECT_EQ(luaL_dostring(m_state, code.c_str()), 0) << lua_tostring(m_state, -1);
        std::vector<double> out;
        for (int i = 1; i <= lua_gettop(m_state); ++i) {
            // Anything that is neither a boolean nor readable as a number, such as nil or a name,
            // comes out as 0 here. Use TypeOf and StringAt where that difference matters.
            out.push_back(lua_isboolean(m_state, i) ? (lua_toboolean(m_state, i) ? 1.0 : 0.0) : lua_tonumber(m_state, i));
        }
        return out;
    }
    // The single result "true" or "false", else "values".
    std::string Answer(const char* command, const std::string& args = "") {
        // The vector is ignored and the stack Run left behind is read instead, because only there
        // can a boolean be told from a number. No result at all, several results and a single
        // number each give "values".
        Run(command, args);
        if (lua_gettop(m_state) != 1 || !lua_isboolean(m_state, 1)) return "values";
        return lua_toboolean(m_state, 1) ? "true" : "false";
    }
    int TypeOf(int index) const { return lua_type(m_state, index); }
    // Check TypeOf first: for nil or a boolean lua_tostring returns a null pointer, which must not
    // be made into a std::string.
    std::string StringAt(int index) const { return lua_tostring(m_state, index); }

    uint32_t objectHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t gimmickName = 0;

private:
    // Stores a pointer to the member as light userdata, so the member has to outlive each command
    // that is run.
    void Publish(const char* name, uint32_t* value) {
        lua_pushlightuserdata(m_state, value);
        lua_setglobal(m_state, name);
    }
    lua_State* m_state;
};

void ExpectGimFloats(const std::vector<double>& got, const std::vector<float>& want, float tolerance = 1e-5f) {
    // A wrong count leaves the helper here, before the loop could index past the end of got. The
    // calling test carries on after that.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "result " << i;
}

TEST(GimmickVectorCommands, ResultsInFloats) {
    GimmickLua lua;
    struct Case {
        const char* command;
        const char* args;
        std::vector<float> want;
    };
    const float pi = 3.1415927f;
    // Some rows worked out: the dot product is 4 + 10 + 18 = 32, and 0 + 10 + 18 = 28 when the
    // first argument is text. An angle of 4.712389 less a full turn of 6.283185 gives -1.570796.
    // Interpolating from 0 to 10 at 1.5 gives 15. A heading is measured from +z toward +x, so (3,
    // 0, 0) has the heading pi / 2.
    const Case cases[] = {
        {"GimCalcVecDot", ", 1, 2, 3, 4, 5, 6", {32.0f}},
        {"GimCalcVecCross", ", 1, 0, 0, 0, 1, 0", {0.0f, 0.0f, 1.0f}},
        {"GimCalcVecRot", ", 0, 1, 0", {pi / 2}},
        {"GimCalcVecRot", ", 0, 2, 0", {pi}},  // straight up: scales with y
        {"GimCalcVecRot", ", 1, 1, 0", {pi / 4}},
        {"GimNormalizeVec", ", 0, 0, 0", {0.0f, 0.0f, 0.0f}},
        {"GimNormalizeVec", ", 0, 3, 4", {0.0f, 0.6f, 0.8f}},
        {"GimCalcVecLength", ", 3, 4, 12", {13.0f}},
        {"GimVecToSpc", ", 0, 0, 0", {0.0001f, 0.0f, 0.0f}},
        {"GimVecToSpc", ", 3, 0, 0", {3.0f, pi / 2, 0.0f}},
        {"GimVecToSpc", ", 0, 0, -2", {2.0f, pi, 0.0f}},
        {"GimQuatToEular", ", 0, 0, 0, 1", {0.0f, 0.0f, 0.0f}},
        {"GimQuatToEular", ", 0.3, 0, 0, 10", {0.3f, 0.0f, 0.0f}},  // Euler angles in, the same out
        // A quarter turn about y: the pole, where z is 0 and y takes the turn.
        {"GimQuatToEular", ", 0, 0.70710677, 0, 0.70710677", {0.0f, pi / 2, 0.0f}},
        {"GimGetAngleLimit", ", 4.712389", {-pi / 2}},
        {"GimGetAngleLimit", ", 3.1415927", {-pi}},
        {"GimGetAngleLimit", ", -3.1415927", {pi}},
        {"GimGetAngleLimit", ", 0", {0.0f}},
        {"GimGetAngleLimit", ", -7", {-7.0f + 2 * pi}},
        {"GimCalcInterp", ", 0, 10, 1.5", {15.0f}},  // t is not clamped
        {"GimCalcVecCos", ", 1, 0, 0, 0, 0, 3", {0.0f}},
        {"GimCalcVecCos", ", 1, 1, 0, 2, 2, 0", {1.0f}},
        {"GimCalcVecDot", ", 'x', 2, 3, 4, 5, 6", {28.0f}},  // not a number: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + c.args);
        // Wider than the default tolerance, because the arguments are short decimal texts and the
        // results pass through float trigonometry.
        ExpectGimFloats(lua.Run(c.command, c.args), c.want, 1e-4f);
    }
    // A zero vector has no angle: true alone.
    EXPECT_EQ(lua.Answer("GimCalcVecCos", ", 0, 0, 0, 1, 0, 0"), "true");
    // Short arguments.
    for (const char* command : {"GimCalcVecDot", "GimCalcVecCross", "GimCalcVecCos"})
        EXPECT_EQ(lua.Answer(command, ", 1, 2, 3, 4, 5"), "false") << command;
    // These take three numbers and get two. The quaternion command below gets three of its four,
    // and the angle command none.
    for (const char* command : {"GimCalcVecRot", "GimNormalizeVec", "GimCalcVecLength", "GimVecToSpc", "GimCalcInterp"})
        EXPECT_EQ(lua.Answer(command, ", 1, 2"), "false") << command;
    EXPECT_EQ(lua.Answer("GimQuatToEular", ", 0, 0, 0"), "false");
    EXPECT_EQ(lua.Answer("GimGetAngleLimit"), "false");
}

class GimmickObjectCommands : public varo::test::ObjectSystemTest {
protected:
    // Formats the handle as a further script argument with its leading comma, so it can be
    // appended to other arguments or stand alone.
    std::string Arg(const varo::CObject* object) const { return ", " + std::to_string(object->GetSearchHandle()); }
    GimmickLua lua;
};

TEST_F(GimmickObjectCommands, TransformsOfTheOwnObjectOrAGivenOne) {
    varo::CObject* root = Make("gimRoot");
    varo::CObject* own = Make("gimLever", root);
    varo::CObject* other = Make("gimBridge", root);
    lua.objectHandle = own->GetSearchHandle();

    own->SetLocalPos(varo::TVector3(2.0f, 0.0f, 0.0f));
    // Starting from x = 2, the vector (1, 0, 0) moves the lever by 0.3 and not by 1, so it is read
    // back at 2.3.
    EXPECT_EQ(lua.Answer("GimMoveObj", ", 1, 0, 0"), "true");
    ExpectGimFloats(lua.Run("GimGetObjPos"), {2.3f, 0.0f, 0.0f});
    // Kept to show that a zero move does not touch the revision, so nothing that watches it would
    // take the object for moved.
    const uint16_t moved = own->m_vecRevision[2];
    lua.Run("GimMoveObj", ", 0, 0, 0");  // no step: nothing marked
    EXPECT_EQ(own->m_vecRevision[2], moved);

    // The handle after the three coordinates selects another object; without it the command works
    // on the one published as thisObjHdl.
    lua.Run("GimSetObjPos", ", 4, 5, 6" + Arg(other));
    ExpectGimFloats(lua.Run("GimGetObjPos", Arg(other)), {4.0f, 5.0f, 6.0f});
    ExpectGimFloats(lua.Run("GimGetObjPos"), {2.3f, 0.0f, 0.0f});  // the own object kept its place

    lua.Run("GimRotateObj", ", 0, 1.5707964, 0");
    // The fourth value, 10, marks the first three as Euler angles and not as a quaternion.
    // GimQuatToEular takes the same form and hands the angles back unchanged.
    ExpectGimFloats(lua.Run("GimGetObjRot"), {0.0f, 1.5707964f, 0.0f, 10.0f});
    // A quarter turn about y carries the forward axis from +z to +x.
    ExpectGimFloats(lua.Run("GimGetObjRotVec"), {1.0f, 0.0f, 0.0f});

    // Turning toward a direction 3 radians away: 0.4 a call, there after 8 calls, then still.
    own->SetLocalRotXYZ(varo::TVector3(0.0f, 0.0f, 0.0f));
    const float target = 3.0f;
    // The direction is the sine and cosine of the wanted heading in x and z. std::to_string keeps
    // six decimals, which is one reason for the tolerance of 1e-4 below.
    const std::string toward = ", " + std::to_string(std::sin(target)) + ", 0, " + std::to_string(std::cos(target));
    for (int i = 1; i <= 7; ++i) {
        lua.Run("GimFixObjRotate", toward);
        EXPECT_NEAR(own->GetLocalRot().y, 0.4f * i, 1e-4f) << i;
    }
    // Seven steps reach 2.8, leaving 0.2. A full step would end at 3.2, so the last one is cut
    // short and stops at 3.
    lua.Run("GimFixObjRotate", toward);
    EXPECT_NEAR(own->GetLocalRot().y, target, 1e-4f);
    // A quaternion rotation becomes a heading alone: its tilt is dropped.
    other->SetLocalRot(varo::TVector4(0.38268343f, 0.0f, 0.0f, 0.9238795f));
    // The bridge starts tilted by 45 degrees about x with no heading. One step toward +x gives a
    // heading of 0.4, and the x angle reads 0 afterwards.
    lua.Run("GimFixObjRotate", ", 1, 0, 0" + Arg(other));
    ExpectGimFloats(lua.Run("GimGetObjRot", Arg(other)), {0.0f, 0.4f, 0.0f, 10.0f});

    EXPECT_EQ(lua.Answer("GimSetObjPos", ", 1, 2"), "false");
    EXPECT_EQ(lua.Answer("GimMoveObj", ", 1, 2"), "false");
    EXPECT_EQ(lua.Answer("GimFixObjRotate", ", 1, 2"), "false");
    EXPECT_EQ(lua.Answer("GimSetObjAlpha"), "false");
    EXPECT_EQ(lua.Answer("GimSetObjAlpha", ", 0.5"), "true");  // no model: nothing to fade
}

TEST_F(GimmickObjectCommands, StaleHandlesReachNoObject) {
    varo::CObject* root = Make("gimRoot");
    varo::CObject* own = Make("gimLever", root);
    // Flips one bit above the low 16, so the lower half still matches the living object while the
    // handle as a whole does not. A lookup that compared only the lower half would find the lever
    // and fail this test.
    const uint32_t stale = own->GetSearchHandle() ^ 0x00010000u;
    for (const uint32_t handle : {0u, stale}) {
        lua.objectHandle = handle;
        SCOPED_TRACE(handle);
        for (const char* reader : {"GimGetObjPos", "GimGetObjRot", "GimGetObjRotVec", "GimGetObjName", "GimGetObjNameStr"})
            EXPECT_EQ(lua.Answer(reader), "true") << reader;
        // Setters answer true although nothing was reached; a script cannot tell this from
        // success. The checks after the loop show that the lever did not move.
        EXPECT_EQ(lua.Answer("GimSetObjPos", ", 9, 9, 9"), "true");
        EXPECT_EQ(lua.Answer("GimRotateObj", ", 1, 1, 1"), "true");
        // Without its own object the gimmick's object handle is the integer 0.
        ExpectGimFloats(lua.Run("GimGetGimmickObjHdl", ", true"), {0.0f});
    }
    EXPECT_EQ(own->GetLocalPos().x, 0.0f);
    EXPECT_EQ(own->GetLocalRot().x, 0.0f);
}

TEST_F(GimmickObjectCommands, HandlesAndNames) {
    varo::CObject* root = Make("gimRoot");
    varo::CObject* own = Make("gimLever", root);
    lua.objectHandle = own->GetSearchHandle();
    lua.gimmickName = 0x1234u;
    const double handle = own->GetSearchHandle();

    // An object can be looked up by its name as text or by the hash of that name, and both give
    // the same handle. An unknown name gives the integer 0, while a missing argument gives false.
    ExpectGimFloats(lua.Run("GimGetObjHdl", ", 'gimLever'"), {static_cast<float>(handle)}, 0.5f);
    ExpectGimFloats(lua.Run("GimGetObjHdl", ", " + std::to_string(varo::CalcNameHash("gimLever"))),
                    {static_cast<float>(handle)}, 0.5f);
    ExpectGimFloats(lua.Run("GimGetObjHdl", ", 'gimNowhere'"), {0.0f});
    EXPECT_EQ(lua.Answer("GimGetObjHdl"), "false");
    EXPECT_EQ(lua.Run("GimGetObjName"), std::vector<double>{static_cast<double>(varo::CalcNameHash("gimLever"))});
    lua.Run("GimGetObjNameStr", Arg(root));
    // Checked before StringAt, and needed as well because Run would show a string like this one as
    // 0.
    ASSERT_EQ(lua.TypeOf(1), LUA_TSTRING);
    EXPECT_EQ(lua.StringAt(1), "gimRoot");
    EXPECT_EQ(lua.Run("GimGetGimmickName"), std::vector<double>{0x1234});
    // A gimmick object without a reference: 0 for the gimmick it acts on, its own handle with true.
    ExpectGimFloats(lua.Run("GimGetGimmickObjHdl"), {0.0f});
    // With true as its argument the command gives the gimmick object's own handle, which is
    // compared exactly here because doubles hold 32-bit integers without rounding.
    EXPECT_EQ(lua.Run("GimGetGimmickObjHdl", ", true"), std::vector<double>{handle});

    // No field: no characters; the party still answers four values.
    EXPECT_EQ(lua.Answer("GimGetCharaObjHdl"), "false");
    EXPECT_EQ(lua.Answer("GimGetCharaObjHdl", ", 0"), "true");
    // Four zeros and not an empty answer, so a script that unpacks four members gets numbers even
    // without a party.
    EXPECT_EQ(lua.Run("GimGetPartyChara"), (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(GimmickObjectCommands, BoneOffsetHandlesOfAnotherSerialReadAsZero) {
    varo::CBoneOffsetManager& manager = varo::GetBoneOffsetManager();
    // The manager is one shared instance, so Init here is paired with Term at the end of the test.
    ASSERT_TRUE(manager.Init());
    varo::CObject* own = Make("gimLever");
    lua.objectHandle = own->GetSearchHandle();
    // A plain object has no model: no offset is made, and the handle given back is 0.
    EXPECT_EQ(lua.Run("GimRegistBoneOffset", ", 'arm'"), std::vector<double>{0});
    // No offset has been made, so this handle matches nothing. A non-zero handle still reads as
    // four zeros, while handle 0 below pushes no values and answers true alone.
    ExpectGimFloats(lua.Run("GimGetBoneOffsetRot", ", 0x12340000"), {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(lua.Answer("GimGetBoneOffsetRot", ", 0"), "true");
    EXPECT_EQ(lua.Answer("GimSetBoneOffsetRot", ", 0, 0, 0, 1, 0x12340000"), "true");
    EXPECT_EQ(lua.Answer("GimSetBoneOffsetRot", ", 0, 0, 0"), "false");
    manager.Term();
}

// The hit volumes a gimmick registers in the published battle manager's collision list.
class GimmickBattleHitCommands : public GimmickObjectCommands {
protected:
    void SetUp() override {
        GimmickObjectCommands::SetUp();
        // The collection class must be registered whichever test runs first.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(kArea));
        // Published only after its lists exist, since the commands register their shapes in them.
        // The earlier manager is kept so that TearDown can put it back.
        previous = SetBattleManager(manager.get());
    }
    void TearDown() override {
        // Unpublished before the reset, so that no command could reach a destroyed manager.
        SetBattleManager(previous);
        manager.reset();
        GimmickObjectCommands::TearDown();
    }
    // Counts the shapes registered under one handle. They share the key made by ColHandleKey and
    // are walked with NextSameKey; handle 0 stands for no chain and counts as 0.
    uint32_t ChainLength(uint32_t handle) const {
        uint32_t n = 0;
        for (varo::ListNode* l = manager->m_colList.Find(ColHandleKey(handle)); handle != 0 && l != nullptr;
             l = manager->m_colList.NextSameKey(l))
            ++n;
        return n;
    }
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previous = nullptr;
};

TEST_F(GimmickBattleHitCommands, SphereAndBoxAtTheObjectThenMovedAndRemoved) {
    varo::CObject* blade = Make("gimBlade");
    varo::CObject* owner = Make("gimTrapOwner");
    blade->SetLocalPos(varo::TVector3(1.0f, 2.0f, 10.0f));
    lua.objectHandle = blade->GetSearchHandle();

    // Only the object is given, so the defaults show: radius 1, group 16, second id 0, and the
    // object's own position and name.
    const std::vector<double> sphere = lua.Run("GimRegistBattleHitColSphere", Arg(blade));
    ASSERT_EQ(sphere.size(), 1u);
    const COL_INFO* s = manager->m_colList.FindEntry(static_cast<uint32_t>(sphere[0]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shapeKind, kColSphere);
    EXPECT_FLOAT_EQ(s->params[0], 1.0f);
    EXPECT_EQ(s->group, 16u);  // no group argument
    EXPECT_EQ(s->secondId, 0u);
    EXPECT_EQ(s->key, ColHandleKey(static_cast<uint32_t>(sphere[0])));
    EXPECT_EQ(s->ownerId, blade->GetNameCrc());
    EXPECT_EQ(s->enable, 1);
    EXPECT_FLOAT_EQ(s->transform.m[2][3], 10.0f);

    // Width 2, height 3, depth 4: the box takes (2, 4, 3) and stands 4 lower in z; an owner
    // object gives its name while the place stays the blade's.
    const std::vector<double> box = lua.Run("GimRegistBattleHitColRect", Arg(blade) + ", 5, 1, 2, 3, 4" + Arg(owner));
    ASSERT_EQ(box.size(), 1u);
    const COL_INFO* b = manager->m_colList.FindEntry(static_cast<uint32_t>(box[0]));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shapeKind, kColBox);
    EXPECT_FLOAT_EQ(b->params[0], 2.0f);
    EXPECT_FLOAT_EQ(b->params[1], 4.0f);
    EXPECT_FLOAT_EQ(b->params[2], 3.0f);
    EXPECT_EQ(b->group, 8u);
    EXPECT_EQ(b->secondId, 5u);
    EXPECT_EQ(b->ownerId, owner->GetNameCrc());
    EXPECT_FLOAT_EQ(b->transform.m[0][3], 1.0f);
    // The blade stands at z = 10 and the box 4 lower, at 6. The sphere registered above stays at
    // 10.
    EXPECT_FLOAT_EQ(b->transform.m[2][3], 6.0f);

    // The position given is taken as it is: z becomes 9 and not 5, so the offset of 4 from
    // registration is not applied again. The pointer b sees the change because it refers to the
    // entry in the list.
    EXPECT_EQ(lua.Answer("GimUpdateBattleHitCol", ", " + std::to_string(box[0]) + ", 7, 8, 9"), "true");
    EXPECT_FLOAT_EQ(b->transform.m[0][3], 7.0f);
    EXPECT_FLOAT_EQ(b->transform.m[2][3], 9.0f);

    const uint32_t before = manager->m_colList.GetCount();
    // Handle 0 stands for nothing registered, so deleting it leaves the count alone and still
    // answers true. A script may therefore pass on a 0 it got from a failed registration.
    EXPECT_EQ(lua.Answer("GimDeleteBattleHitCol", ", 0"), "true");
    EXPECT_EQ(manager->m_colList.GetCount(), before);
    EXPECT_EQ(lua.Answer("GimDeleteBattleHitCol", ", " + std::to_string(sphere[0])), "true");
    EXPECT_EQ(manager->m_colList.FindEntry(static_cast<uint32_t>(sphere[0])), nullptr);
    EXPECT_NE(manager->m_colList.FindEntry(static_cast<uint32_t>(box[0])), nullptr);

    for (const char* command : {"GimRegistBattleHitColSphere", "GimRegistBattleHitColRect", "GimRegistBattleHitCol",
                                "GimUpdateBattleHitCol", "GimDeleteBattleHitCol", "GimDeleteCmdObjMap"})
        EXPECT_EQ(lua.Answer(command), "false") << command;
    // A stale object registers nothing.
    EXPECT_EQ(lua.Answer("GimRegistBattleHitColSphere", ", 12345"), "true");
}

TEST_F(GimmickBattleHitCommands, OneChainPerShapeSetOfTheCollection) {
    varo::CObject* boulder = Make("gimBoulder");
    auto* collection = dynamic_cast<CColCollection*>(varo::CreateRegisteredObject(boulder, kArea, "CColCollection"_h));
    ASSERT_NE(collection, nullptr);
    const char* parts[] = {"rockA", "rockB", "rockC"};
    for (uint32_t i = 0; i < 3; ++i) {
        // Hashed at run time with CalcNameHash because the names come from an array. The groups
        // below must use the same hash to find their parts.
        collection->m_ColPartInfo[i].partNameCrc = varo::hash32(varo::CalcNameHash(parts[i]));
        collection->m_ColPartInfo[i].shapeType = kColSphere;
        // Radii of 0.5, 1.5 and 2.5, so a shape read back later shows which part it came from.
        collection->m_ColPartInfo[i].params[0] = 0.5f + static_cast<float>(i);
    }
    collection->m_aColGroup[0].groupNameCrc = varo::hash32("rolling"_h);
    collection->m_aColGroup[0].partNameCrc[0] = {varo::hash32(varo::CalcNameHash("rockA")), 0};
    collection->m_aColGroup[0].partNameCrc[1] = {varo::hash32(varo::CalcNameHash("rockB")), 0};
    collection->m_aColGroup[1].groupNameCrc = varo::hash32("missing"_h);  // names no part
    collection->m_aColGroup[1].partNameCrc[0] = {varo::hash32("nothere"_h), 0};
    collection->m_aColGroup[2].groupNameCrc = varo::hash32("top"_h);
    collection->m_aColGroup[2].partNameCrc[0] = {varo::hash32(varo::CalcNameHash("rockC")), 0};
    collection->SetUp();
    ASSERT_EQ(collection->m_ColGroupNum, 3u);

    // The 3 is the second id that the shapes carry, as checked below. The number of results comes
    // from the collection's three groups, and the two only happen to be equal.
    const std::vector<double> handles = lua.Run("GimRegistBattleHitCol", Arg(boulder) + ", 3");
    ASSERT_EQ(handles.size(), 3u);
    EXPECT_EQ(ChainLength(static_cast<uint32_t>(handles[0])), 2u);
    // A set whose parts are not found still takes its place with a 0, so the results stay in the
    // order of the groups.
    EXPECT_EQ(handles[1], 0.0);
    EXPECT_EQ(ChainLength(static_cast<uint32_t>(handles[2])), 1u);
    const COL_INFO* top = manager->m_colList.FindEntry(static_cast<uint32_t>(handles[2]));
    // Only rockC has the radius 2.5, so the third handle belongs to the third set.
    EXPECT_FLOAT_EQ(top->params[0], 2.5f);
    EXPECT_EQ(top->secondId, 3u);
    EXPECT_EQ(top->userWords[0], 1u);
    EXPECT_EQ(top->userWords[2], varo::CalcNameHash("rockC"));
    EXPECT_EQ(top->userWords[3], "top"_h);

    // Moving a chain moves each of its shapes.
    lua.Run("GimUpdateBattleHitCol", ", " + std::to_string(handles[0]) + ", 4, 0, 0");
    // Goes through all entries under the first handle's key, because FindEntry would show only one
    // of the two spheres.
    for (varo::ListNode* l = manager->m_colList.Find(ColHandleKey(static_cast<uint32_t>(handles[0]))); l != nullptr;
         l = manager->m_colList.NextSameKey(l))
        EXPECT_FLOAT_EQ(manager->m_colList.GetElement(l)->transform.m[0][3], 4.0f);
}

TEST_F(GimmickBattleHitCommands, BalemodeenRidesOfThePresentStagePair) {
    varo::CObject* boss = Make("gimBoss");
    lua.objectHandle = boss->GetSearchHandle();
    auto* stages = dynamic_cast<CEnemyBalemodeen*>(varo::CreateRegisteredObject(boss, kArea, "CEnemyBalemodeen"_h));
    ASSERT_NE(stages, nullptr);
    // The row sits at index 3 but is found by its first two fields, the present and the previous
    // stage. The last value, 0x1FFFF, keeps only its low 16 bits, 0xFFFF, which read as signed
    // give -1.
    stages->m_stageInfo[3] = {1, 2, {5, 6, 7, 8, 0x1FFFF}};
    stages->m_nowIdx = 1;
    stages->m_prevIdx = 2;
    ExpectGimFloats(lua.Run("GimGetBalemodeenInfo"), {5, 6, 7, 8, -1});  // low 16 bits, signed
    // The low half of 0x10001 is 1, so the same row matches as before.
    stages->m_nowIdx = 0x10001;  // read as its low half
    ExpectGimFloats(lua.Run("GimGetBalemodeenInfo"), {5, 6, 7, 8, -1});
    stages->m_prevIdx = 4;
    EXPECT_EQ(lua.Answer("GimGetBalemodeenInfo"), "true");  // no row: nothing pushed
    // With this flag set the command gives five times -1, even though the stage pair still matches
    // no row.
    stages->flags = 1;
    ExpectGimFloats(lua.Run("GimGetBalemodeenInfo"), {-1, -1, -1, -1, -1});
}

TEST(GimmickFieldCommands, WithoutAFieldTimersAndWindowsAnswerTheirDefaults) {
    GimmickLua lua;
    EXPECT_EQ(lua.Answer("GimSetTimer"), "false");
    EXPECT_EQ(lua.Answer("GimSetTimer", ", 30, 'gimCountdown'"), "true");  // no world: no timer
    // The call above answered true without making a timer, so the time read back is 0 and not 30.
    ExpectGimFloats(lua.Run("GimGetTimer", ", 'gimCountdown'"), {0.0f});
    EXPECT_EQ(lua.Answer("GimCheckTimer", ", 'gimCountdown'"), "false");
    EXPECT_EQ(lua.Answer("GimDeleteTimer"), "false");
    EXPECT_EQ(lua.Answer("GimDeleteTimer", ", 'gimCountdown', true"), "true");
    EXPECT_EQ(lua.Run("GimGetWindowSelect"), (std::vector<double>{0, -1}));
    EXPECT_EQ(lua.Answer("GimCheckInputInfo", ", 'RPG_CTRL'"), "false");
    // With both names given, the missing field gives a number 0; with only one name the answer is
    // the boolean false.
    EXPECT_EQ(lua.Run("GimCheckInputInfo", ", 'RPG_CTRL', 'Jump'"), std::vector<double>{0});  // no field
    EXPECT_EQ(lua.Answer("GimPrint", ", 'anything', 1, 2"), "true");
    EXPECT_EQ(lua.Answer("GimAnnounceLog"), "false");
    EXPECT_EQ(lua.Answer("GimAnnounceLog", ", 'gimNotice'"), "true");
    EXPECT_EQ(lua.Answer("GimWarpScnCharaPos"), "true");  // no field: nobody to place

    // Vibrations fill the pad's 16 requests; the 17th is dropped.
    PadVibrationRequests& vibrations = GetPadVibrationRequests();
    // The requests are shared by the whole program. They are cleared here so that the first
    // vibration lands in slot 0, and again afterwards so that later tests find them empty.
    vibrations.Init();
    EXPECT_EQ(lua.Answer("GimVibration", ", 0.25, 0.75"), "false");
    EXPECT_EQ(lua.Answer("GimVibration", ", 0.25, 0.75, 1.5"), "true");
    const VibrationRequest& first = vibrations.SlotAt(0);
    EXPECT_TRUE(first.handle);
    // The strengths arrive crosswise: the first script argument, 0.25, becomes secondStrength and
    // the second, 0.75, becomes firstStrength.
    EXPECT_EQ(first.secondStrength, 0.25f);
    EXPECT_EQ(first.firstStrength, 0.75f);
    EXPECT_EQ(first.remainingTime, 1.5f);
    EXPECT_EQ(first.priority, 0);
    // Fifteen more fill the 16 slots, so the next request finds no room.
    for (int i = 1; i < 16; ++i) lua.Run("GimVibration", ", 1, 1, 1");
    // The duration of 9 is used by no other request, so finding it in a slot would mean that one
    // had been overwritten. The command answers true even though the request is dropped.
    EXPECT_EQ(lua.Answer("GimVibration", ", 0.5, 0.5, 9"), "true");
    for (uint16_t i = 0; i < PadVibrationRequests::kSlotCount; ++i)
        EXPECT_NE(vibrations.SlotAt(i).remainingTime, 9.0f) << i;
    vibrations.Init();
    // Plays and loads given too few arguments push false and answer false: one false reaches the script.
    for (const char* command : {"GimPlayFadeEffect", "GimLoadEffect", "GimUnloadEffect"})
        EXPECT_EQ(lua.Answer(command), "false") << command;
    EXPECT_EQ(lua.Answer("GimPlayEffect", ", 'spark', 1, 2"), "false");
    // A handle given as text names no effect.
    EXPECT_EQ(lua.Answer("GimDeleteEffect", ", '12'"), "true");
    EXPECT_EQ(lua.Answer("GimGetEffectObjHdl", ", 77"), "true");
    EXPECT_EQ(lua.Answer("GimChangeEffectState", ", 77"), "false");
}

// A pad array whose left stick the test sets.
class GimStickPads : public varo::CPadArray {
public:
    // Writes the stick axes directly into the array's protected state, so no real device is
    // needed.
    void Hold(float x, float y) {
        m_axes[varo::kPadAxisLeftX] = x;
        m_axes[varo::kPadAxisLeftY] = y;
    }
};

TEST(GimmickFieldCommands, TheLeftStickAsAGroundDirectionAtHalfStrength) {
    GimmickLua lua;
    // The expected directions hold only for heading 0, so a camera left behind by another test
    // would make them meaningless.
    ASSERT_EQ(varo::GetCurrentCamera(), nullptr);  // no camera: heading 0, looking along +z
    EXPECT_EQ(lua.Answer("GimGetLStickVec"), "true");  // no pads: nothing
    GimStickPads pads;
    varo::CPadArray* const arrays[] = {&pads};
    varo::InputDeviceSetDesc desc;
    desc.padArrays = arrays;
    desc.padArrayCount = 1;
    // The source has to be set before the devices start. The description, its array and the pads
    // are locals of this test, so the devices are stopped and the source is cleared before they go
    // out of scope.
    varo::SetInputDeviceSource(&desc);
    ASSERT_TRUE(varo::InputDevicesStart());
    pads.Hold(0.0f, 0.8f);
    // A stick y of 0.8 becomes 0.8 * 0.5 = 0.4 along z, and the height stays 0.
    ExpectGimFloats(lua.Run("GimGetLStickVec"), {0.0f, 0.0f, 0.4f});
    pads.Hold(1.0f, 0.0f);  // right reads as -x
    ExpectGimFloats(lua.Run("GimGetLStickVec"), {-0.5f, 0.0f, 0.0f});
    varo::InputDevicesStop();
    varo::SetInputDeviceSource(nullptr);
}

TEST(GimmickFieldCommands, ThePlayersMoveInputAsSampled) {
    GimmickLua lua;
    PlayerInputState& input = GetPlayerInputState();
    // The input state is shared, so the values found here are put back at the end.
    const float kept[2] = {input.moveX, input.moveY};
    input.moveX = 0.25f;
    input.moveY = -0.5f;
    ExpectGimFloats(lua.Run("GimGetPlayerCtrlMove"), {0.25f, -0.5f});
    input.moveX = kept[0];
    input.moveY = kept[1];
}

TEST(GimmickFieldCommands, MapJumpAndEventRequestsAsTheSceneFiledThem) {
    GimmickLua lua;
    CScnStateTrg& trigger = GetScnStateTrg();
    // Cleared at the start and at the end, because the trigger is shared and a pending jump would
    // otherwise leak into other tests.
    trigger.ResetSceneRequests();
    ExpectGimFloats(lua.Run("GimGetMapJumpPos"), {0.0f, 0.0f, 0.0f});  // no position given
    trigger.m_mapJump.state = 2;
    // The position counts only with this flag; without it the command gave three zeros just above.
    trigger.m_mapJump.hasPosition = 1;
    trigger.m_mapJump.position[0] = 3.0f;
    trigger.m_mapJump.position[2] = -1.0f;
    trigger.m_mapJump.teleSpotId = 12;
    trigger.m_mapJump.destinationMap = 34;
    trigger.m_mapJump.pointName = 56;
    trigger.m_mapJump.layoutGroup = 78;
    ExpectGimFloats(lua.Run("GimGetMapJumpPos"), {3.0f, 0.0f, -1.0f});
    // Two results in a fixed order: the teleport spot first, then the destination map.
    EXPECT_EQ(lua.Run("GimGetMapJumpTeleSpotId"), (std::vector<double>{12, 34}));
    EXPECT_EQ(lua.Run("GimGetMapJumpPointName"), std::vector<double>{56});
    // With true as its argument the same command answers the layout group in place of the point
    // name.
    EXPECT_EQ(lua.Run("GimGetMapJumpPointName", ", true"), std::vector<double>{78});
    EXPECT_EQ(lua.Answer("GimIsExecuteMapJump"), "true");
    ExpectGimFloats(lua.Run("GimGetMapJumpInitPos"), {0.0f, 0.0f, 0.0f});  // no map table
    // States 1 and 2 count as an event, 0 and 3 do not.
    for (const int32_t state : {0, 1, 2, 3}) {
        trigger.m_event.state = state;
        EXPECT_EQ(lua.Answer("GimIsEvent"), state == 1 || state == 2 ? "true" : "false") << state;
    }
    trigger.ResetSceneRequests();
    // No field: no map, no point.
    lua.Run("GimGetActMapId");
    // Run would turn nil into 0, which could pass for a map id, so the type on the stack is
    // checked.
    EXPECT_EQ(lua.TypeOf(1), LUA_TNIL);
    ExpectGimFloats(lua.Run("GimGetFuncPointPos", ", 'anywhere'"), {0.0f, 0.0f, 0.0f});
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// A question a gimmick waits on must be able to answer: a window that is not showing leaves no
// gimmick waiting.
TEST(GimmickFieldCommands, ASystemWindowThatIsNotShowingLeavesNoGimmickWaiting) {
    test::PlayDataRootFixture data;
    GimmickLua lua;
    ASSERT_TRUE(InitMapGimmickManager());
    // A single argument is too few, so this false has nothing to do with the missing window
    // screen; the call after it, with all arguments, shows that case.
    EXPECT_EQ(lua.Answer("GimOpenSystemWindow", ", 3"), "false");
    // No window screen: refused.
    EXPECT_EQ(lua.Answer("GimOpenSystemWindow", ", 3, 0, 'gimAsk', 'gimYes', 'gimNo', 0, true"), "false");
    // The first value tells whether the gimmick is waiting. Using at(0) makes an empty answer
    // throw instead of reading past the end.
    EXPECT_EQ(lua.Run("GimGetWindowSelect").at(0), 0.0);  // not waiting

    CMenuController menus;
    ASSERT_TRUE(menus.Init(7, 7, 8, 8));
    // From here on the commands can find a menu controller, and the full call refused above is
    // accepted once the general window screen is open.
    SetMenuController(&menus);
    ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
    // The screen takes the question, but no script gave it a layer to show in.
    EXPECT_EQ(lua.Answer("GimOpenSystemWindow", ", 3, 0, 'gimAsk', 'gimYes', 'gimNo', 0, true"), "true");
    EXPECT_FALSE(GetGeneralWindowMenu(true)->IsWindowOpen());
    // The question was accepted, but the window is not open, so the wait has to end; otherwise the
    // script would wait for a choice nobody can make.
    EXPECT_EQ(lua.Run("GimGetWindowSelect").at(0), 0.0);  // not waiting
    // Withdrawn before the shutdown, so that no command could reach a controller that has already
    // let go of its screens.
    SetMenuController(nullptr);
    menus.Shutdown();
    TermMapGimmickManager();
}

}  // namespace
}  // namespace vesk
