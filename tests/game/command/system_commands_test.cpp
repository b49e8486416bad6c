// The system commands of scripts: their own named values in the one global property list (types,
// refusals, the oldest dropped when full), the named properties of objects and parameter sets
// (texts refused on write, truth values only through the parameter sets), gimmick messages into
// the object's parameter set, the step time, the fade to black, the difficulty, and the answers
// without a field.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/custom_param.h"
#include "engine/object/object_link.h"
#include "engine/object/property/system_global_param.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/army/army_global_param.h"
#include "game/command/general/lua_command_general.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/object/property_values.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

std::string HashArg(const char* name) {
    return ", " + std::to_string(varo::CalcNameHash(name));
}

class SystemCommandLua {
public:
    SystemCommandLua() : m_state(luaL_newstate()) { funcLuaCommand(m_state); }
    ~SystemCommandLua() { lua_close(m_state); }
    // Every result as text, joined by spaces ("true", "false", numbers, strings, "nil").
    std::string Run(const char* command, const std::string& args = "") {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(m_state, 0);
        if (luaL_dostring(m_state, code.c_str()) != 0) return std::string("error: ") + lua_tostring(m_state, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(m_state); ++i) {
            if (!out.empty()) out += " ";
            if (lua_isboolean(m_state, i)) {
                out += lua_toboolean(m_state, i) ? "true" : "false";
            } else if (lua_isnil(m_state, i)) {
                out += "nil";
            } else {
                out += lua_tostring(m_state, i);
            }
        }
        return out;
    }

private:
    lua_State* m_state;
};

TEST(SystemCommands, ScriptValuesKeepTheirTypesAndDropTheOldestWhenFull) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {PropertyValues::kAreaId}};
    ASSERT_TRUE(PropertyValues::Create(3));
    SystemCommandLua lua;
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("flag") + ", 7, true"), "true");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("speed") + ", 7, 2.5"), "true");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("text") + ", 7, 'words'"), "false");  // neither
    EXPECT_EQ(PropertyValues::Get(varo::CalcNameHash("text")), nullptr);
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("other") + ", 8"), "false");  // too few
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("flag")), "1");  // a bool is the int 1
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("speed")), "2.5");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_SET", HashArg("flag") + ", 9.75"), "true");  // int: truncated
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("flag")), "9");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_SET", HashArg("none") + ", 1"), "false");

    // An unsigned value and a text stored by other code: the unsigned takes the low 32 bits, the
    // text cannot be set by number but reads back.
    ASSERT_TRUE(PropertyValues::Put(varo::CalcNameHash("id"), 8, varo::ParamValue::UInt(5)));
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_SET", HashArg("id") + ", -1"), "true");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("id")), "4294967295");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("newest") + ", 8, 1"), "true");  // full: "flag" goes
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("flag")), "false");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("speed")), "2.5");
    static const char kLabel[] = "label";
    ASSERT_TRUE(PropertyValues::Put(varo::CalcNameHash("label"), 9, varo::ParamValue::Text(kLabel)));
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_SET", HashArg("label") + ", 1"), "false");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("label")), "label");

    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_DELETE_ATTR", ", 8"), "true");  // "id" and "newest" went
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("newest")), "false");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_DELETE", HashArg("speed")), "true");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_DELETE", HashArg("speed")), "true");  // absent: still true
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_DELETE"), "false");
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_GET", HashArg("speed")), "false");
    PropertyValues::Release();
    EXPECT_EQ(lua.Run("CMND_PROP_VALUE_REGIST", HashArg("flag") + ", 7, true"), "false");  // no list
}

class CLuaBindTestProp : public varo::CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_level = 0;
    float m_speed = 0.0f;
    uint32_t m_id = 0;
    bool m_on = false;
    const char* m_label = "kept";
    float m_vec[3] = {};

    static CLuaBindTestProp* Make() {
        void* memory = varo::AllocateFromAllocator(sizeof(CLuaBindTestProp), 7, varo::ALLOC_ALIGN{16, 0});
        auto* made = ::new (memory) CLuaBindTestProp();
        made->SetMemHandle(7);
        made->SetTypeName("CLuaBindTestProp");
        return made;
    }
};
// clang-format off
VARO_PROPERTY_TABLE(CLuaBindTestProp, varo::CProperty::PropertyTable()){
    VARO_PROP(m_level),
    VARO_PROP(m_speed),
    VARO_PROP(m_id),
    VARO_PROP(m_on),
    VARO_PROP(m_label),
    VARO_PROP(m_vec),
} VARO_PROPERTY_TABLE_END;
// clang-format on

class BindParamCommandsTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        varo::CObject* root = Make("rootObject");
        varo::CObject* object = Make("hero", root);
        prop = CLuaBindTestProp::Make();
        object->PushProperty(prop);
    }
    CLuaBindTestProp* prop = nullptr;
    SystemCommandLua lua;
};

TEST_F(BindParamCommandsTest, ObjectPropertiesByNameWithOrWithoutTheComponent) {
    const std::string hero = HashArg("hero");
    // Three arguments: component 0, the value third; four: the component third, the value fourth.
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_SET", hero + HashArg("m_level") + ", 7.9"), "true");
    EXPECT_EQ(prop->m_level, 7);
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_SET", hero + HashArg("m_speed") + HashArg("CLuaBindTestProp") + ", 2.5"), "true");
    EXPECT_FLOAT_EQ(prop->m_speed, 2.5f);
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_SET", hero + HashArg("m_id") + ", -2"), "true");
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_GET", hero + HashArg("m_level")), "7");
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_GET", hero + HashArg("m_speed") + HashArg("CLuaBindTestProp")), "2.5");
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_GET", hero + HashArg("m_id")), "4294967294");
    EXPECT_EQ(lua.Run("CMND_BINDPARAM_GET", hero + HashArg("m_label")), "kept");

    // Refused: a text into a member that only points at it (the script's string would be freed
    // under it), a truth value, a vector, unknown names and a component the object lacks.
    const struct {
        const char* command;
        std::string args;
    } refused[] = {
        {"CMND_BINDPARAM_SET", hero + HashArg("m_label") + ", 'new label'"},
        {"CMND_BINDPARAM_SET", hero + HashArg("m_on") + ", true"},
        {"CMND_BINDPARAM_GET", hero + HashArg("m_on")},
        {"CMND_BINDPARAM_SET", hero + HashArg("m_vec") + ", 1"},
        {"CMND_BINDPARAM_GET", hero + HashArg("m_vec")},
        {"CMND_BINDPARAM_SET", HashArg("nobody") + HashArg("m_level") + ", 1"},
        {"CMND_BINDPARAM_GET", hero + HashArg("m_none")},
        {"CMND_BINDPARAM_SET", hero + HashArg("m_level") + HashArg("CNoComponent") + ", 1"},
        {"CMND_BINDPARAM_SET", hero + HashArg("m_level")},
    };
    for (const auto& c : refused) EXPECT_EQ(lua.Run(c.command, c.args), "false") << c.command << c.args;
    EXPECT_STREQ(prop->m_label, "kept");
    EXPECT_FALSE(prop->m_on);
}

TEST_F(BindParamCommandsTest, ParameterSetsTakeTruthValuesFloatsAndIntegers) {
    varo::CSystemGlobalParam& system = varo::GetSystemGlobalParam();
    const varo::CSystemGlobalParam saved = system;
    const std::string set = HashArg("CSystemGlobalParam");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("hdrIntensity") + ", 1.25"), "true");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("hdrIntensity")), "1.25");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("useRegion") + ", 0"), "true");  // 0 is true
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("useRegion")), "true");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("useRegion") + ", false"), "true");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("useRegion")), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("noSuchValue")), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", ", 0" + HashArg("useRegion")), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", HashArg("CNoSuchParam") + HashArg("useRegion") + ", 1"), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("useRegion")), "false");  // too few
    system = saved;
}

// The army's tuning by script: its 4-byte values pass (a float as a number, an unsigned int as an
// integer); its two byte values and its three-float array are refused and stay as they are.
TEST_F(BindParamCommandsTest, TheArmyTuningPassesItsFourByteValuesOnly) {
    vesk::CArmyBattleGlobalParam& tuning = vesk::GetArmyBattleGlobalParam();
    const vesk::CArmyBattleGlobalParam saved = tuning;
    const std::string set = HashArg("CArmyBattleGlobalParam");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("dropRateHeal")), "0");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("obtainGoldArmyFactor") + ", 2"), "true");
    EXPECT_FLOAT_EQ(tuning.obtainGoldArmyFactor, 2.0f);
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("playerJobSkipCount")), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_GET", set + HashArg("skillTimeScaleType")), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("playerJobSkipCount") + ", 9"), "false");
    EXPECT_EQ(lua.Run("CMND_BINDINSTANCE_PARAM_SET", set + HashArg("millitaryForceDiffRate") + ", 5"), "false");
    EXPECT_EQ(tuning.playerJobSkipCount, 4);
    for (const float rate : tuning.millitaryForceDiffRate) EXPECT_FLOAT_EQ(rate, 1.0f);
    tuning = saved;
}

// A map gimmick whose object has a parameter set with "MessageArgs"; the object system, the
// parameter controller and the gimmick list share one allocator (areas 7 and 19).
class GimmickMessageCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        ASSERT_TRUE(varo::InitCustomParamCtrl(16, 4));
        m_previousCtrl = varo::SetCustomParamCtrl(&varo::GetCustomParamCtrlInstance());
        varo::CObject* root = varo::CreateObjectInArea<varo::CObject>(7, "rootObject", nullptr, 0);
        lever = varo::CreateObjectInArea<varo::CObject>(7, "lever", root, 0);
        ASSERT_NE(lever, nullptr);
        varo::ICustomParamCtrl& params = *varo::GetCustomParamCtrl();
        args = params.AddParam("MessageArgs", params.FindOrCreateSet("lever"));
        ASSERT_NE(args, 0u);
    }
    void TearDown() override {
        TermMapGimmickManager();
        varo::SetCustomParamCtrl(m_previousCtrl);
        varo::TermCustomParamCtrl();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    // The four message values as the gimmick's script reads them.
    std::string MessageValues() const {
        const varo::ICustomParamCtrl::ParamData* param = varo::GetCustomParamCtrl()->GetParam(args);
        uint32_t values[4];
        std::memcpy(values, param->m_pValue, sizeof values);
        return std::to_string(values[0]) + " " + std::to_string(values[1]) + " " + std::to_string(values[2]) + " " +
               std::to_string(values[3]);
    }

    varo::test::TestAllocator m_alloc{"GIMMSG"};
    varo::test::AllocatorTableScope m_scope{&m_alloc, {7, 19}};
    varo::ICustomParamCtrl* m_previousCtrl = nullptr;
    varo::CObject* lever = nullptr;
    uint32_t args = 0;
    SystemCommandLua lua;
};

TEST_F(GimmickMessageCommandTest, AGimmickMessageAsksForTheActionAndFillsItsFourArguments) {
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK", HashArg("lever_a")), "true");  // no manager: nothing
    ASSERT_TRUE(InitMapGimmickManager());
    ASSERT_NE(AddMapGimmick("lever_a"_h, lever->GetSearchHandle(), "lever"), 0u);
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK", HashArg("nothing")), "true");
    EXPECT_EQ(GetMapGimmickState("lever_a"_h), kGimmickIdle);

    // Seven arguments: the id and four values are read, the rest ignored; the float parameter
    // becomes four unsigned ints.
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK", HashArg("lever_a") + ", 1, -2, 3, 4, 5, 6"), "true");
    EXPECT_EQ(GetMapGimmickState("lever_a"_h), kGimmickActionRequested);
    EXPECT_EQ(MessageValues(), "1 4294967294 3 4");
    const varo::ICustomParamCtrl::ParamData* param = varo::GetCustomParamCtrl()->GetParam(args);
    EXPECT_EQ(param->m_desc >> 24, 1u);
    EXPECT_EQ(param->GetElementCount(), 4u);
    // Fewer values: the missing ones are 0.
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK", HashArg("lever_a") + ", 9"), "true");
    EXPECT_EQ(MessageValues(), "9 0 0 0");
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK"), "false");

    // A gimmick whose object has gone: the action is still asked for.
    ASSERT_NE(AddMapGimmick("gate_b"_h, 0x12345, "gate"), 0u);
    EXPECT_EQ(lua.Run("CMND_EXECUTE_MAP_GIMMICK", HashArg("gate_b") + ", 7"), "true");
    EXPECT_EQ(GetMapGimmickState("gate_b"_h), kGimmickActionRequested);
    EXPECT_EQ(MessageValues(), "9 0 0 0");
}

TEST(SystemCommands, TheDifficultyIsThePlayDatasByte) {
    SystemCommandLua lua;
    {
        test::PlayDataRootFixture data;
        GetPlayData()->m_Permanent.m_GameDifficulty = 2;
        EXPECT_EQ(lua.Run("CMND_GET_GAME_DIFFICULTY"), "2");
    }
    EXPECT_EQ(lua.Run("CMND_GET_GAME_DIFFICULTY"), "0");  // no play data
}

TEST(SystemCommands, StepTimeFadesAndMissingOwners) {
    SystemCommandLua lua;
    varo::SetFrameTime(0.02f);
    varo::SetGlobalTimeScale(0.5f);
    EXPECT_NEAR(std::stod(lua.Run("CMND_GET_STEPTIME")), 0.01, 1e-6);
    EXPECT_EQ(lua.Run("CMND_LOOP_GET_SKIP"), lua.Run("CMND_GET_STEPTIME"));
    varo::ResetFrameClock();

    // No fade slots: false. With them: the slot is held black at its alpha and fades to the target.
    varo::FADE_SLOT_SET* keptSet = varo::GetFadeSlotSet();
    varo::SetFadeSlotSet(nullptr);
    EXPECT_EQ(lua.Run("CMND_BRIGHT_FADE_BLACK", ", 1, 0.5"), "false");
    varo::FADE_SLOT_SET set;
    varo::InitFadeSlots(&set);
    varo::SetFadeSlotSet(&set);
    EXPECT_EQ(lua.Run("CMND_BRIGHT_FADE_BLACK", ", 1, 0"), "true");  // time 0 finishes at once
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&set, 0), 1.0f);
    EXPECT_EQ(lua.Run("CMND_BRIGHT_FADE_BLACK", ", 1, 1, 2"), "true");  // slot 2 from its own alpha 0
    EXPECT_TRUE(varo::IsFadeBusy(&set, 2));
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&set, 2), 0.0f);
    EXPECT_FLOAT_EQ(varo::GetFadeAlpha(&set, 0), 1.0f);
    EXPECT_EQ(lua.Run("CMND_BRIGHT_FADE_BLACK", ", 0, 1, 3"), "false");  // past the slots
    EXPECT_EQ(lua.Run("CMND_BRIGHT_FADE_BLACK", ", 0"), "false");
    varo::SetFadeSlotSet(keptSet);

    EXPECT_EQ(lua.Run("CMND_SET_STEP_TIME_SCALE", ", 0.5"), "false");
    EXPECT_EQ(lua.Run("CMND_CHECK_TROPHY", ", 1, 5"), "false");  // false whatever it posted
    EXPECT_EQ(lua.Run("CMND_RUN_TRIGGER", ", 1, 2, 3"), "false");  // no field
    EXPECT_EQ(lua.Run("CMND_RUN_TRIGGER"), "false");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_IS_RUNNING_GAMEDATA_BACKUP"), "false");
    EXPECT_EQ(lua.Run("CMND_SYSTEM_IS_LOAD_PLAYDATA"), "false");
    // Every additional content package is part of the game, with or without any data loaded.
    EXPECT_EQ(lua.Run("CMND_IS_DLC_ID_ENABLE", HashArg("dlc_pack_01")), "true");
}

}  // namespace
}  // namespace vesk
