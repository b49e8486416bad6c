// The property commands: a named object's property written and read through its descriptor (in
// the component named, or the first table that has it), a global parameter set's property, and
// the refusals: unknown names, truth values where only numbers go, a float member given an
// integer, members of several elements.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/object/object_link.h"
#include "engine/object/property/system_global_param.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::CObject;
using varo::ExprValue;
using varo::operator""_h;
namespace sc = seq_cmd;

class CSeqPropTest : public varo::CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_level = 0;
    float m_speed = 0.0f;
    uint32_t m_id = 0;
    bool m_on = false;
    const char* m_label = nullptr;
    float m_vec[3] = {};

    static CSeqPropTest* Make() {
        void* memory = varo::AllocateFromAllocator(sizeof(CSeqPropTest), 7, varo::ALLOC_ALIGN{16, 0});
        auto* made = ::new (memory) CSeqPropTest();
        made->SetMemHandle(7);
        made->SetTypeName("CSeqPropTest");
        return made;
    }
};
// clang-format off
VARO_PROPERTY_TABLE(CSeqPropTest, varo::CProperty::PropertyTable()){
    VARO_PROP(m_level),
    VARO_PROP(m_speed),
    VARO_PROP(m_id),
    VARO_PROP(m_on),
    VARO_PROP(m_label),
    VARO_PROP(m_vec),
} VARO_PROPERTY_TABLE_END;
// clang-format on

ExprValue PropInt(int32_t v) {
    ExprValue e{};
    e.SetInt(v);
    return e;
}
ExprValue PropFloat(float v) {
    ExprValue e{};
    e.SetFloat(v);
    return e;
}
ExprValue PropStr(const char* s) {
    ExprValue e{};
    e.SetString(s);
    return e;
}

class SeqPropertyCommandsTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);  // the parameter sets
        frame.SetAllocatorId(kArea);  // owned texts come from the frame's area
        CObject* root = Make("rootObject");
        CObject* object = Make("hero", root);
        prop = CSeqPropTest::Make();
        object->PushProperty(prop);
    }
    void TearDown() override {
        result.Clear();
        ObjectSystemTest::TearDown();
    }
    int32_t Run(varo::SequenceCommandFn command, const std::vector<ExprValue>& args) {
        result.Clear();
        if (command(&result, frame, args.data(), static_cast<uint32_t>(args.size())) == sc::kSeqCommandNotHandled)
            result.Clear();
        return result.ToInt();
    }
    CSeqPropTest* prop = nullptr;
    varo::ExprContext frame;
    ExprValue result{};
};

TEST_F(SeqPropertyCommandsTest, AnObjectsPropertyIsWrittenAndReadByName) {
    // Component 0: the first table that has the name (the object's own has none of these).
    EXPECT_EQ(Run(sc::SetObjectPropertyCmd, {PropStr("hero"), PropStr("m_level"), PropInt(0), PropFloat(7.9f)}), 1);
    EXPECT_EQ(prop->m_level, 7);  // an integer member truncates a float
    EXPECT_EQ(Run(sc::SetObjectPropertyCmd, {PropStr("hero"), PropStr("m_speed"), PropStr("CSeqPropTest"), PropFloat(2.5f)}), 1);
    EXPECT_FLOAT_EQ(prop->m_speed, 2.5f);
    EXPECT_EQ(Run(sc::SetObjectPropertyCmd, {PropStr("hero"), PropStr("m_label"), PropInt(0), PropStr("named")}), 1);
    EXPECT_STREQ(prop->m_label, "named");

    EXPECT_EQ(Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_level")}), 7);
    EXPECT_EQ(result.m_kind, varo::kExprInt);
    Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_speed")});
    EXPECT_EQ(result.m_kind, varo::kExprFloat);
    prop->m_id = 0xFFFFFFF0u;
    Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_id")});
    EXPECT_EQ(result.m_kind, varo::kExprUnsigned);
    EXPECT_EQ(result.ToUnsigned(), 0xFFFFFFF0u);
    Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_label")});
    EXPECT_STREQ(result.GetString(&frame), "named");
    EXPECT_NE(result.GetString(&frame), prop->m_label);  // an owned copy

    // Refused: a float member given an integer, a truth value, a vector, a text member given a
    // number, an unknown object, property or component.
    const struct {
        const char* object;
        const char* property;
        const char* component;
        ExprValue value;
    } refused[] = {
        {"hero", "m_speed", nullptr, PropInt(3)},         {"hero", "m_on", nullptr, PropInt(1)},
        {"hero", "m_vec", nullptr, PropFloat(1.0f)},      {"hero", "m_label", nullptr, PropInt(1)},
        {"nobody", "m_level", nullptr, PropInt(1)},       {"hero", "m_none", nullptr, PropInt(1)},
        {"hero", "m_level", "CNoSuchComponent", PropInt(1)},
    };
    for (const auto& r : refused) {
        const ExprValue component = r.component != nullptr ? PropStr(r.component) : PropInt(0);
        EXPECT_EQ(Run(sc::SetObjectPropertyCmd, {PropStr(r.object), PropStr(r.property), component, r.value}), 0)
            << r.object << "." << r.property;
        EXPECT_EQ(result.m_kind, varo::kExprInt);
    }
    EXPECT_FLOAT_EQ(prop->m_speed, 2.5f);
    EXPECT_FALSE(prop->m_on);
    EXPECT_EQ(Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_on")}), 0);
    EXPECT_EQ(Run(sc::GetObjectPropertyCmd, {PropStr("hero"), PropStr("m_vec")}), 0);
}

TEST_F(SeqPropertyCommandsTest, AGlobalParameterSetTakesTruthValuesAndFloats) {
    varo::CSystemGlobalParam& system = varo::GetSystemGlobalParam();
    const varo::CSystemGlobalParam saved = system;
    const ExprValue set = PropStr("CSystemGlobalParam");
    EXPECT_EQ(Run(sc::SetGlobalParamCmd, {set, PropStr("hdrIntensity"), PropFloat(1.25f)}), 1);
    EXPECT_FLOAT_EQ(system.hdrIntensity, 1.25f);
    EXPECT_EQ(Run(sc::SetGlobalParamCmd, {set, PropStr("hdrIntensity"), PropInt(2)}), 0);  // a float is needed
    EXPECT_FLOAT_EQ(system.hdrIntensity, 1.25f);
    EXPECT_EQ(Run(sc::SetGlobalParamCmd, {set, PropStr("useRegion"), PropInt(0)}), 1);  // one byte, its truth
    EXPECT_FALSE(system.useRegion);
    EXPECT_EQ(Run(sc::GetGlobalParamCmd, {set, PropStr("useRegion")}), 0);
    EXPECT_EQ(Run(sc::SetGlobalParamCmd, {set, PropStr("useRegion"), PropFloat(0.5f)}), 1);
    EXPECT_EQ(Run(sc::GetGlobalParamCmd, {set, PropStr("useRegion")}), 1);
    Run(sc::GetGlobalParamCmd, {set, PropStr("hdrIntensity")});
    EXPECT_EQ(result.m_kind, varo::kExprFloat);
    EXPECT_EQ(Run(sc::SetGlobalParamCmd, {PropStr("CNoSuchParam"), PropStr("useRegion"), PropInt(1)}), 0);
    EXPECT_EQ(Run(sc::GetGlobalParamCmd, {set, PropStr("noSuchValue")}), 0);
    system = saved;
}

}  // namespace
}  // namespace vesk
