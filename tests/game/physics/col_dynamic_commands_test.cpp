// The gimmick script commands that make a dynamic collider: shapes from the script's numbers (one
// per group of eight, missing values 0, at most 32), from a layout group (nothing for a group too
// large or with a missing position), from a registered class; an existing collider only switched
// on again; the enable switch by name (only 1 enables) and the offset (only with shapes).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/search_list.h"
#include "engine/physics/contact_reports.h"
#include "game/command/gimmick/lua_command_gimmick.h"
#include "game/data/maps/map_config.h"
#include "game/physics/col_dynamic.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/play_data_root.h"
#include "tests/support/col_dynamic_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class GimmickDynamicColCommands : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        m_lua = luaL_newstate();
        luaL_openlibs(m_lua);
        funcLuaMapGimmickCommand(m_lua);
        lua_pushlightuserdata(m_lua, &m_ownHandle);
        lua_setglobal(m_lua, "thisObjHdl");
    }
    void TearDown() override {
        lua_close(m_lua);
        ObjectPhysicsFixture::TearDown();
    }
    // The command's answers: "true", "false" or "values".
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code =
            "return funcLuaMapGimmickCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(m_lua, 0);
        EXPECT_EQ(luaL_dostring(m_lua, code.c_str()), 0) << lua_tostring(m_lua, -1);
        if (lua_gettop(m_lua) != 1 || !lua_isboolean(m_lua, 1)) return "values";
        return lua_toboolean(m_lua, 1) ? "true" : "false";
    }
    static std::string Handle(const varo::CObject* object) { return ", " + std::to_string(object->GetSearchHandle()); }
    static std::string Mode(const char* name) { return ", " + std::to_string(varo::CalcNameHash(name)); }
    static CColDynamic* Collider(varo::CObject* object) {
        return dynamic_cast<CColDynamic*>(object->FindProperty("CColDynamic"_h, false));
    }

    test::PlayDataRootFixture data;
    lua_State* m_lua = nullptr;
    uint32_t m_ownHandle = 0;
};

TEST_F(GimmickDynamicColCommands, ScriptShapesFollowTheObjectAndItsOffset) {
    varo::CObject* lift = MakeObject("lift");
    lift->SetLocalPos(varo::TVector3(10.0f, 0.0f, 0.0f));
    m_ownHandle = lift->GetSearchHandle();
    // One group: a box 2 x 4 x 6, flag 0x105 (low 8 bits kept), placed at (0, 1, 0).
    EXPECT_EQ(Run("GimCreateDynamicCol", Handle(lift) + Mode("SETUP_PARAM") + ", 3, 2, 4, 6, 261, 0, 1, 0"), "true");
    CColDynamic* collider = Collider(lift);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->GetEnable());
    ASSERT_EQ(collider->m_shapeCount, 1u);
    const DynamicColShapeDesc& shape = collider->m_shapes[0];
    EXPECT_EQ(shape.kind, kDynamicColBox);
    EXPECT_EQ(shape.size[2], 6.0f);
    EXPECT_EQ(shape.flag, 5u);
    EXPECT_EQ(shape.position[1], 1.0f);

    EXPECT_EQ(Run("GimSetDynamicColOffset", ", 0, 0, 2"), "true");  // the own object by default
    EXPECT_EQ(Run("GimSetDynamicColOffset", ", 0, 0"), "false");
    collider->UpdatePhase02();
    ASSERT_EQ(ColDynamicPeek::Count(*collider), 1u);
    const CColDynamic::Slot& slot = ColDynamicPeek::Slots(*collider)[0];
    EXPECT_EQ(slot.shape->GetGeometry().halfExtents, (plat::physics::Vec3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(slot.shape->GetSimulationFilterData().word0, varo::kContactReportBit | 5u);
    plat::physics::Pose target;
    ASSERT_TRUE(slot.actor->GetKinematicTarget(&target));
    EXPECT_NEAR(target.p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(target.p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(target.p.z, 2.0f, 1e-5f);

    // Made before: whatever is asked, it is only switched on again.
    collider->SetEnable(false);
    EXPECT_EQ(Run("GimCreateDynamicCol", Handle(lift) + Mode("SETUP_PARAM") + ", 1, 5, 0, 0, 0, 0, 0, 0, 1, 1"), "true");
    EXPECT_TRUE(collider->GetEnable());
    EXPECT_EQ(collider->m_shapeCount, 1u);
    EXPECT_EQ(collider->m_shapes[0].kind, kDynamicColBox);

    // A second group cut short reads 0 for what is missing; groups past 32 are dropped.
    varo::CObject* gate = MakeObject("gate");
    Run("GimCreateDynamicCol", Handle(gate) + Mode("SETUP_PARAM") + ", 1, 1, 1, 1, 1, 1, 1, 1, 2, 7");
    ASSERT_NE(Collider(gate), nullptr);
    ASSERT_EQ(Collider(gate)->m_shapeCount, 2u);
    const DynamicColShapeDesc& second = Collider(gate)->m_shapes[1];
    EXPECT_EQ(second.kind, kDynamicColCapsule);
    EXPECT_EQ(second.size[0], 7.0f);
    EXPECT_EQ(second.size[1] + second.size[2] + second.flag + second.position[0] + second.position[2], 0.0f);
    varo::CObject* wall = MakeObject("wall");
    // More arguments than a call may spell out: passed as an unpacked table.
    std::string many = "local t = {" + Handle(wall).substr(2) + Mode("SETUP_PARAM");
    for (int i = 0; i < 34; ++i) many += ", 1, 0.5, 0, 0, 0, " + std::to_string(i) + ", 0, 0";
    many += "} return funcLuaMapGimmickCommand(" + std::to_string("GimCreateDynamicCol"_h) + ", table.unpack(t))";
    ASSERT_EQ(luaL_dostring(m_lua, many.c_str()), 0) << lua_tostring(m_lua, -1);
    ASSERT_NE(Collider(wall), nullptr);
    EXPECT_EQ(Collider(wall)->m_shapeCount, 32u);
    EXPECT_EQ(Collider(wall)->m_shapes[31].position[0], 31.0f);
}

TEST_F(GimmickDynamicColCommands, LayoutGroupsGiveAllOrNothing) {
    std::vector<AreaShape> records(2);
    records[0].id = 0x51;
    records[0].x = 1.0f;
    records[0].y = 2.0f;
    records[0].z = 3.0f;
    records[0].a = 0.5f;
    records[0].b = 1.5f;
    records[0].c = 2.5f;
    records[1] = records[0];
    records[1].id = 0x52;
    records[1].x = -1.0f;
    // Group 0x10: both records; 0x20: one id no record has; 0x30: 33 entries; 0x40: none.
    std::vector<LayoutGroupPoint> ids = {{0x51}, {0x52}, {0x99}};
    for (int i = 0; i < 33; ++i) ids.push_back({0x51});
    std::vector<LayoutGroupInfo> groups = {{0x10, 0, 2}, {0x20, 1, 2}, {0x30, 3, 33}, {0x40, 0, 0}};
    GDSLayoutConfig* table = data.Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    table->m_shapes.Init(records.data(), 2);
    table->m_groupPoints.Init(ids.data(), static_cast<uint32_t>(ids.size()));
    table->m_groupInfos.Init(groups.data(), 4);
    table->MarkLoaded(nullptr, 0);

    struct Case {
        const char* object;
        const char* args;  // group id, kind
        bool made;
        uint32_t shapes;
    };
    const Case cases[] = {
        {"door", ", 16, 3", true, 2},
        {"arch", ", 32, 3", false, 0},  // a missing position record
        {"hall", ", 48, 3", false, 0},  // more than 32 entries
        {"step", ", 0, 3", false, 0},  // group id 0
        {"flat", ", 64, 3", true, 0},  // no entries: the collider alone
    };
    std::vector<varo::CObject*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        varo::CObject* object = MakeObject(c.object);
        made.push_back(object);
        EXPECT_EQ(Run("GimCreateDynamicCol", Handle(object) + Mode("LAYOUT") + c.args), "true");
        CColDynamic* collider = Collider(object);
        ASSERT_EQ(collider != nullptr, c.made);
        if (collider == nullptr) continue;
        EXPECT_TRUE(collider->GetEnable());
        EXPECT_EQ(collider->m_shapeCount, c.shapes);
    }
    CColDynamic* door = Collider(made[0]);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->m_shapes[1].kind, kDynamicColBox);
    EXPECT_EQ(door->m_shapes[1].position[0], -1.0f);
    EXPECT_EQ(door->m_shapes[1].size[2], 2.5f);
    EXPECT_EQ(door->m_shapes[0].flag, 0u);
    // Without shapes the offset is not taken.
    varo::CObject* flat = made[4];
    Run("GimSetDynamicColOffset", ", 1, 2, 3" + Handle(flat));
    EXPECT_EQ(Collider(flat)->m_offset.z, 0.0f);
    table->ClearLists();
}

TEST_F(GimmickDynamicColCommands, EnableByNameClassesAndOtherModes) {
    varo::CObject* lift = MakeObject("lift");
    EXPECT_EQ(Run("GimCreateDynamicCol", Handle(lift) + Mode("PROP_NAME") + Mode("CColDynamic")), "true");
    CColDynamic* collider = Collider(lift);
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->GetEnable());
    EXPECT_EQ(collider->m_shapeCount, 0u);

    const std::string name = ", " + std::to_string("lift"_h);
    EXPECT_EQ(Run("GimSetDynamicColEnable", name + ", 2"), "true");
    EXPECT_FALSE(collider->GetEnable());  // only 1 enables
    Run("GimSetDynamicColEnable", name + ", 1");
    EXPECT_TRUE(collider->GetEnable());
    Run("GimSetDynamicColEnable", ", 'lift', 0");  // a name given as text is not hashed
    EXPECT_TRUE(collider->GetEnable());
    EXPECT_EQ(Run("GimSetDynamicColEnable", ", 12345, 0"), "true");
    EXPECT_EQ(Run("GimSetDynamicColEnable"), "true");

    // No mode, an unknown mode, no object, a stale handle: nothing is made, and still true.
    varo::CObject* gate = MakeObject("gate");
    const uint32_t stale = gate->GetSearchHandle() ^ 0x00010000u;
    for (const std::string& args : {Handle(gate), Handle(gate) + Mode("ELSEWHERE"), std::string(),
                                    ", " + std::to_string(stale) + Mode("SETUP_PARAM") + ", 3, 1, 1, 1, 0, 0, 0, 0"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run("GimCreateDynamicCol", args), "true");
    }
    EXPECT_EQ(Collider(gate), nullptr);
    // The own object is never the default of the create command.
    m_ownHandle = gate->GetSearchHandle();
    Run("GimCreateDynamicCol", ", 0" + Mode("SETUP_PARAM") + ", 3, 1, 1, 1, 0, 0, 0, 0");
    EXPECT_EQ(Collider(gate), nullptr);
}

}  // namespace
}  // namespace vesk
