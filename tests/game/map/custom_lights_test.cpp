// Lights driven by custom parameters: pooled point lights taking their kind, position, colour and
// shadow values from the owner's parameters (and their visibility from the owner), and light-data
// properties written component by component from parameters.
#include "game/map/lights/custom_lights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/custom_param_property.h"
#include "game/map/map_actor_controller.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/light/point_light_peek.h"
#include "tests/support/peek/game/map/lights/custom_lights_peek.h"

namespace vesk {
namespace {

using varo::ParamValue;
using varo::TVector4;
using varo::test::Group;
using varo::test::StoredValue;

// Every test starts with one model object, "lamp", carrying four parameters that are all zero.
// Tests write parameter values, trigger an update, then read the pooled lights or the light data
// back. The pool and actor controller in place before the test are kept and put back afterwards.
class CustomLightsTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(m_pool.Init(8));
        // Installed only once Init has succeeded, and before any test creates a light, since the
        // lights are expected to come from this pool.
        m_previousPool = varo::SetPointLightPool(&m_pool);
        varo::InitLightManager();
        // Map lights are found through the map actor controller's light query.
        m_previousActors = varo::SetMapActorController(&GetMapActorControllerInstance());
        m_obj = MakeModel("lamp");
        ASSERT_NE(m_obj, nullptr);
        static const float zero[4] = {0, 0, 0, 0};
        std::vector<StoredValue> values = {{"ParamsNum", ParamValue::UInt(4)}};
        const char* names[4] = {"pos", "col", "sdir", "vec"};
        for (uint16_t i = 0; i < 4; ++i) {
            // The second argument of Group is the number of values that follow in the group: two
            // here, five in Light and one in the light-data entries. Adding a value means raising
            // that number too.
            values.push_back(Group(i, 2));
            values.push_back({"name", ParamValue::Text(names[i])});
            values.push_back({"param", ParamValue::Array32(varo::kParamFloat, zero, 4)});
        }
        ASSERT_NE(CreateWith<varo::CCustomParamProperty>(m_obj, "CCustomParamProperty"_h, values), nullptr);
    }
    // Order matters. The objects go first, with the deferred deletes flushed, while the pool and
    // controller are still installed, because a detaching light property returns its lights to the
    // pool. The old pointers are restored before Term, so the global never refers to a terminated
    // pool.
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::InitLightManager();
        varo::SetMapActorController(m_previousActors);
        varo::SetPointLightPool(m_previousPool);
        m_pool.Term();
        CustomParamTest::TearDown();
    }
    // Returns a reference to the stored value, so assigning to it changes what the next update
    // reads. The set is found through the object's name and the result is not checked, so the
    // parameter must already exist.
    TVector4& Value(const char* name) {
        const uint32_t set = Ctrl().FindSet(m_obj->GetNameCrc());
        return Ctrl().GetParam(Ctrl().FindParam(varo::CalcNameHash(name), set))->m_value;
    }
    // Builds one light record. All lights share the "col" parameter, and a null dir is stored as
    // hash 0, meaning no shadow direction.
    static std::vector<StoredValue> Light(uint16_t element, const char* name, uint32_t type, const char* pos,
                                          const char* dir) {
        return {Group(element, 5),
                {"nameCrc", ParamValue::UInt(varo::CalcNameHash(name))},
                {"colorParamCrc", ParamValue::UInt("col"_h)},
                {"type", ParamValue::UInt(type)},
                {"posParamCrc", ParamValue::UInt(varo::CalcNameHash(pos))},
                {"shadowDirCrc", ParamValue::UInt(dir != nullptr ? varo::CalcNameHash(dir) : 0u)}};
    }
    // Flattens the records behind the caller's head values and a ParamsNum entry. The count is
    // passed separately from the records, which lets a test declare more entries than it supplies.
    template <class T>
    T* Make(uint32_t classHash, uint32_t count, const std::vector<std::vector<StoredValue>>& records,
            std::vector<StoredValue> head = {}) {
        head.push_back({"ParamsNum", ParamValue::UInt(count)});
        for (const auto& r : records) head.insert(head.end(), r.begin(), r.end());
        return CreateWith<T>(m_obj, classHash, head);
    }
    // The pool is searched by the hash of the light's own name, not that of the model object.
    varo::POINT_LIGHT_DATA* Pooled(const char* name) {
        return m_pool.Get(m_pool.FindByOwner(varo::CalcNameHash(name)));
    }

    varo::PointLightPool m_pool;
    varo::PointLightPool* m_previousPool = nullptr;
    varo::IMapActorController* m_previousActors = nullptr;
    varo::CModelObject* m_obj = nullptr;
};

TEST_F(CustomLightsTest, PointLightsFollowTheirParametersAndTheOwner) {
    auto* lights = Make<CCustomPointLight>("CCustomPointLight"_h, 3,
                                           {Light(0, "a", 0, "pos", "sdir"), Light(1, "b", 2, "pos", nullptr),
                                            Light(2, "c", 0, "missing", nullptr)});
    ASSERT_NE(lights, nullptr);
    // The fourth component carries the radius, so this gives position (1, 2, 3) and radius 4. In
    // the colour below it is the intensity, and in the shadow direction the cone angle in degrees:
    // 90 becomes 1.5707963 radians.
    Value("pos") = TVector4(1, 2, 3, 4);
    Value("col") = TVector4(0.5f, 0.25f, 1, 2);
    Value("sdir") = TVector4(0, -1, 0, 90);
    // The values were written after the property was created, so the event is needed to carry them
    // into the pooled lights.
    ASSERT_TRUE(m_obj->SendEventToLink(lights, "uniBlockPropUpdate"_h, nullptr, 0));

    varo::POINT_LIGHT_DATA* a = Pooled("a");
    varo::POINT_LIGHT_DATA* b = Pooled("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->kindMask, 255);  // 247 plus the shadow bit
    // Type 2 without a shadow direction passes through unchanged, whereas type 0 became 247 and
    // gained 8 for its shadow.
    EXPECT_EQ(b->kindMask, 2);
    EXPECT_EQ(a->custom, 1);
    EXPECT_EQ(a->position[2], 3.0f);
    EXPECT_EQ(a->radius, 4.0f);
    EXPECT_EQ(a->color[0], 0.5f);
    EXPECT_EQ(a->intensity, 2.0f);
    EXPECT_NEAR(a->shadowConeAngle, 1.5707963f, 1e-6f);
    EXPECT_EQ(a->enabled, 1);
    EXPECT_EQ(Pooled("c"), nullptr);  // no position parameter: never a light
    EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(), 2u);

    // Hidden owner: the next update disables; the visibility event sets the byte as given.
    m_obj->SetFlag(varo::kObjectDisplay, false);
    m_obj->SendEventToLink(lights, "uniBlockPropUpdate"_h, nullptr, 0);
    EXPECT_EQ(a->enabled, 0);
    // The event carries one byte. The owner is still hidden here, so the byte wins over the
    // display flag.
    uint8_t on = 1;
    EXPECT_TRUE(m_obj->SendEventToLink(lights, "customPointLightVisible"_h, &on, 1));
    EXPECT_EQ(b->enabled, 1);
    // An event the property does not handle is reported as false.
    EXPECT_FALSE(m_obj->SendEventToLink(lights, "other"_h, nullptr, 0));

    // Detach gives the lights back to the pool.
    m_obj->RemoveProperty(lights);
    EXPECT_EQ(varo::PointLightPoolPeek::GetActiveList(m_pool).GetCount(), 0u);
}

TEST_F(CustomLightsTest, EntryCountsAreSetOnceAndBounded) {
    // No records are supplied, so only the declared 100000 is tested; it is cut down to
    // kMaxEntries.
    auto* lights = Make<CCustomPointLight>("CCustomPointLight"_h, 100000, {});
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->GetRecordCount(), CCustomPointLight::kMaxEntries);
    // Kept to show that the refused call leaves the existing array in place as well as its count.
    CCustomPointLight::CUSTOM_PL_INFO* first = lights->GetRecords();
    EXPECT_FALSE(lights->ReserveRecords(2));  // a second setting is refused
    EXPECT_EQ(lights->GetRecords(), first);
    EXPECT_EQ(lights->GetRecordCount(), CCustomPointLight::kMaxEntries);
}

TEST_F(CustomLightsTest, LightDataPropertiesTakeTheMaskedComponents) {
    varo::CLightData light;
    // The manager is given a pointer to the local light, so the slot is removed at the end of the
    // test, before the light goes out of scope.
    const varo::LightIndex slot =
        varo::GetLightManager()->AddLight({&light, 0, varo::CLightData::GetLightDataTypeHash(), "area"_h}, 1);
    ASSERT_NE(slot, varo::kLightIndexNone);
    auto entry = [](uint16_t element, const char* name) {
        return std::vector<StoredValue>{Group(element, 1), {"ParamCrc", ParamValue::UInt(varo::CalcNameHash(name))}};
    };
    // The parameters share the property names here.
    const uint32_t set = Ctrl().FindSet(m_obj->GetNameCrc());
    // Added to the set made in SetUp, since Value can only reach parameters that exist.
    ASSERT_NE(Ctrl().AddParam("mapWindParam", set), 0u);
    ASSERT_NE(Ctrl().AddParam("enableDyingEffect", set), 0u);
    // A 3-vector, a bool, and "pos", which names no property of the light.
    auto* data = Make<CCustomLightData>("CCustomLightData"_h, 3, {entry(0, "mapWindParam"), entry(1, "enableDyingEffect"),
                                                                   entry(2, "pos")},
                                        {{"nameCrc", ParamValue::UInt("area"_h)}});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(vesk::CustomLightDataPeek::GetDrivenSlot(*data), slot);
    Value("mapWindParam") = TVector4(7, 8, 9, 10);
    Value("enableDyingEffect") = TVector4(0, 0, 0, 0);
    // A marker beyond the three driven components: the parameter's fourth value, 10, must not
    // replace it.
    light.m_params.mapLight.MapWindTime() = 5.0f;
    // No event is sent in this test; running a frame is what applies the parameters.
    varo::RunFrame(1.0f / 30.0f);
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.x, 7.0f);
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.z, 9.0f);
    EXPECT_EQ(light.m_params.mapLight.MapWindTime(), 5.0f);  // only three elements
    // Starts as true so that reading false proves the zero parameter was written and read back.
    bool dying = true;
    ASSERT_TRUE(light.GetPropertyTable()->GetRawByHash("enableDyingEffect"_h, &light, &dying, sizeof dying));
    EXPECT_FALSE(dying);

    // Only bit 1 of the mask; then a hidden owner writes nothing.
    data->GetRecords()[0].RefParam = 0x2;
    Value("mapWindParam") = TVector4(1, 2, 3, 4);
    varo::RunFrame(1.0f / 30.0f);
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.x, 7.0f);
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.y, 2.0f);
    m_obj->SetFlag(varo::kObjectDisplay, false);
    Value("mapWindParam") = TVector4(0, 0, 0, 0);
    varo::RunFrame(1.0f / 30.0f);
    // Still 2 rather than the new 0, because the hidden owner stopped the write.
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.y, 2.0f);
    varo::GetLightManager()->RemoveLight(slot);
}

}  // namespace
}  // namespace vesk
