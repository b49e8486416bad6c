// Material and shader custom parameters driven over frames: texture-coordinate sums over runs of
// records, sorting at set-up, additions to parameter vectors every frame, shader values copied in
// the model component's phase-0x8 update, and records whose parameter or material is missing.
#include "engine/model/custom_param_material.h"

#include <gtest/gtest.h>

#include "engine/object/property/custom_param_property.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace varo::test {
namespace {

// Drives a model object through whole frames and checks what its custom parameters leave in the
// mesh part's texture transforms and material vectors. The fixture first gives the object two
// zeroed four-float parameters, "p" and "q". A test then creates an adding or copying property
// whose records name them, writes values through Value and calls RunFrame. The parameters have to
// exist first, because records look up their handles at set-up and keep them. Adding records
// change the current contents on every frame, while shader records overwrite them.
class CustomMaterialTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_obj = MakeModel("model");
        ASSERT_NE(m_obj, nullptr);
        static const float zero[4] = {0, 0, 0, 0};
        // The second argument of Group is the number of values that follow for that element, so it
        // has to change whenever a field is added or removed.
        m_paramProp =
            CreateWith<CCustomParamProperty>(m_obj, "CCustomParamProperty"_h,
                                             {{"ParamsNum", ParamValue::UInt(2)},
                                              Group(0, 2),
                                              {"name", ParamValue::Text("p")},
                                              {"param", ParamValue::Array32(kParamFloat, zero, 4)},
                                              Group(1, 2),
                                              {"name", ParamValue::Text("q")},
                                              {"param", ParamValue::Array32(kParamFloat, zero, 4)}});
        ASSERT_NE(m_paramProp, nullptr);
    }
    // Goes from the object's name hash to its parameter set and from there to the parameter. The
    // result is a reference to the stored value, so an assignment is what the next frame reads.
    // The name must already be in the set, since the lookup result is dereferenced directly.
    TVector4& Value(const char* name) {
        const uint32_t set = Ctrl().FindSet(m_obj->GetNameCrc());
        return Ctrl().GetParam(Ctrl().FindParam(CalcNameHash(name), set))->m_value;
    }
    // With matInfo 0 the record acts on texture entry idx of the material: type 1 adds to the
    // offset, 2 to the scale and 3 to the rotation in degrees. With matInfo 1 it adds to parameter
    // vector idx. Bit 0 of the mask selects x, bit 1 y, and so on.
    static std::vector<StoredValue> AddMaterialRecord(uint16_t element, const char* material, uint8_t matInfo,
                                                      uint8_t type, uint16_t idx, const char* param,
                                                      uint8_t mask) {
        return {Group(element, 6),
                {"nameCrc", ParamValue::UInt(CalcNameHash(material))},
                {"setMatInfo", ParamValue::UInt(matInfo)},
                {"setType", ParamValue::UInt(type)},
                {"setParamIdx", ParamValue::UInt(idx)},
                {"refParamNameCrc", ParamValue::UInt(CalcNameHash(param))},
                {"refParamType", ParamValue::UInt(mask)}};
    }
    gmdCObjModel& Model() { return m_obj->GetModel(); }
    gmdCObjModelComponent* Component() { return FindModelComponent(m_obj); }

    CModelObject* m_obj = nullptr;
    CCustomParamProperty* m_paramProp = nullptr;
};

TEST_F(CustomMaterialTest, RunsOfRecordsForOneEntryWriteItOnce) {
    // Stored out of order: sorting at Register puts "skin" entry 0 records together.
    std::vector<StoredValue> values = {{"ParamsNum", ParamValue::UInt(3)}};
    for (const auto& part : {AddMaterialRecord(0, "cloth", 0, 2, 0, "q", 3),  // another entry: fresh sums
                             AddMaterialRecord(1, "skin", 0, 1, 0, "p", 1),  // offset U only
                             AddMaterialRecord(2, "skin", 0, 3, 0, "p", 1)}) {  // rotation
        values.insert(values.end(), part.begin(), part.end());
    }
    // Creation runs the set-up, so the records are already sorted and bound when the pointer comes
    // back.
    auto* add = CreateWith<CCustomAddMaterial>(m_obj, "CCustomAddMaterial"_h, values);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->IsInTypeList());
    const uint32_t cloth = "cloth"_h;
    const uint32_t skin = "skin"_h;
    // Ascending by material hash whatever the stored order.
    EXPECT_EQ(add->GetRecords()[0].nameCrc, std::min(cloth, skin));
    // Holds for either hash order: the list is cloth, skin, skin or skin, skin, cloth, and in both
    // cases the first and last records belong to different materials.
    EXPECT_EQ(add->GetRecords()[2].nameCrc, std::max(cloth, skin));

    // The one x value feeds both skin records, as an offset of 90 and as a turn of 90 degrees. The
    // 7 in y must not show up, because mask 1 takes x alone.
    Value("p") = TVector4(90.0f, 7.0f, 0.0f, 0.0f);
    Value("q") = TVector4(1.0f, 3.0f, 0.0f, 0.0f);
    RunFrame(1.0f / 30.0f);

    MESH_PART_INFO* part = Model().GetPart(0);
    // Checked first because the transforms are read through a pointer below.
    ASSERT_TRUE((part->m_flags & kPartUvTransformsReady) != 0);
    UV_TRANSFORM expected;
    MakeUvTransform(&expected, 1.0f, 1.0f, 90.0f * 0.017453292f, 90.0f, 0.0f);  // offset V untouched (mask 1)
    // Offset and rotation come from separate records but end up in one matrix, so all six elements
    // are compared.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(part->m_pUvTransforms[0].m[r][c], expected.m[r][c]);
    }
    // The sums start from a scale of 1: 1 + 1 = 2 for U and 1 + 3 = 4 for V. Skin's two entries
    // take transforms 0 and 1, which puts cloth's first at 2.
    MakeUvTransform(&expected, 2.0f, 4.0f, 0.0f, 0.0f, 0.0f);  // cloth's entry is transform 2
    EXPECT_FLOAT_EQ(part->m_pUvTransforms[2].m[0][0], expected.m[0][0]);
    EXPECT_FLOAT_EQ(part->m_pUvTransforms[2].m[1][1], expected.m[1][1]);
    // Entry 1 (skin, offset 0.5) was not written: it keeps its prepared value.
    MakeUvTransform(&expected, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(part->m_pUvTransforms[1].m[0][2], expected.m[0][2]);
    // Three records wrote two entries, yet the component counts one refresh for the frame.
    EXPECT_EQ(Component()->m_changedRefreshCount, 1u);
}

// The additions land on the vector's current contents, not on a saved base, so a constant
// parameter makes the vector grow steadily.
TEST_F(CustomMaterialTest, ParameterVectorsAccumulateEveryFrame) {
    std::vector<StoredValue> values = {{"ParamsNum", ParamValue::UInt(3)}};
    for (const auto& part : {AddMaterialRecord(0, "cloth", 1, 0, 2, "p", 0xF),
                             AddMaterialRecord(1, "cloth", 1, 0, 8, "p", 0xF),  // vector 8: skipped
                             AddMaterialRecord(2, "cloth", 1, 0, 3, "missing", 0xF)}) {  // no parameter
        values.insert(values.end(), part.begin(), part.end());
    }
    auto* add = CreateWith<CCustomAddMaterial>(m_obj, "CCustomAddMaterial"_h, values);
    ASSERT_NE(add, nullptr);
    // A parameter added after set-up is not bound later.
    Ctrl().AddParam("missing", Ctrl().FindSet(m_obj->GetNameCrc()));
    Value("p") = TVector4(0.25f, 0.5f, 1.0f, 2.0f);
    // Each material has eight vectors, so vector 2 of material 1 is at 1 * 8 + 2 = 10. The base is
    // copied before the first frame changes the part.
    const TVector4 base = m_materialValues[1 * 8 + 2];  // cloth is material 1
    for (int frame = 1; frame <= 4; ++frame) {
        RunFrame(1.0f / 30.0f);
        const TVector4& v = Model().GetPart(0)->m_pMaterialParams[1 * 8 + 2];
        // After frame 4, x has gained 4 * 0.25 = 1 and w has gained 4 * 2 = 8.
        EXPECT_FLOAT_EQ(v.x, base.x + 0.25f * frame);
        EXPECT_FLOAT_EQ(v.w, base.w + 2.0f * frame);
    }
    EXPECT_EQ(add->GetRecords()[1].refParamNameCrc, uint32_t{"missing"_h});  // sorted by vector index
    // Handle 0 means unbound. It stays 0 although a parameter of that name exists by now.
    EXPECT_EQ(add->GetRecords()[1].paramHandle, 0u);
    // Vector 3 of cloth is index 1 * 8 + 3 = 11, the target of the unbound record, so it must
    // still equal the fixture's value.
    const TVector4& untouched = Model().GetPart(0)->m_pMaterialParams[1 * 8 + 3];
    EXPECT_EQ(untouched.x, m_materialValues[11].x);
    EXPECT_EQ(Component()->m_changedRefreshCount, 4u);
}

// Two frames separate the causes: in the first the mesh counts as loading, in the second it is
// ready and the records themselves find no target.
TEST_F(CustomMaterialTest, MissingMaterialsAndUnloadedMeshesSkipRecords) {
    std::vector<StoredValue> values = {{"ParamsNum", ParamValue::UInt(2)}};
    for (const auto& part :
         {AddMaterialRecord(0, "nothere", 1, 0, 0, "p", 0xF),
          AddMaterialRecord(1, "skin", 0, 1, 5, "p", 0xF)}) {  // entry beyond the material's
        values.insert(values.end(), part.begin(), part.end());
    }
    ASSERT_NE(CreateWith<CCustomAddMaterial>(m_obj, "CCustomAddMaterial"_h, values), nullptr);
    Value("p") = TVector4(1, 1, 1, 1);
    m_mesh.SetLoadHandle(1);  // loading: the transform search skips the part
    RunFrame(1.0f / 30.0f);
    m_mesh.SetLoadHandle(0);
    RunFrame(1.0f / 30.0f);
    // Frames in which no record writes anything do not count as a refresh.
    EXPECT_EQ(Component()->m_changedRefreshCount, 0u);
}

TEST_F(CustomMaterialTest, ShaderParamsCopyValuesWhenTheModelComponentAsks) {
    // Mask 0x5 is binary 0101, so record 0 copies x and z into vector 1. Record 2 names vector 9,
    // outside the eight a material has.
    auto* shader = CreateWith<CCustomShaderParam>(m_obj, "CCustomShaderParam"_h,
                                                  {{"ParamsNum", ParamValue::UInt(3)},
                                                   Group(0, 4),
                                                   {"matNameCrc", ParamValue::UInt("skin"_h)},
                                                   {"refParamNameCrc", ParamValue::UInt("q"_h)},
                                                   {"refParamType", ParamValue::UInt(0x5)},
                                                   {"setShaderParamIdx", ParamValue::UInt(1)},
                                                   Group(1, 2),
                                                   {"matNameCrc", ParamValue::UInt(0)},  // disabled
                                                   {"refParamNameCrc", ParamValue::UInt("q"_h)},
                                                   Group(2, 3),
                                                   {"matNameCrc", ParamValue::UInt("skin"_h)},
                                                   {"refParamNameCrc", ParamValue::UInt("q"_h)},
                                                   {"setShaderParamIdx", ParamValue::UInt(9)}});
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->ReceivesMessages());
    // Hash 0 is the smallest unsigned value, so the disabled record moves to the front.
    EXPECT_EQ(shader->GetRecords()[0].matNameCrc, 0u);  // sorted by material hash
    EXPECT_FALSE(m_obj->SendEventToLink(shader, "other"_h, nullptr, 0));

    // A value that changes every frame reaches the vector in the same frame.
    for (int frame = 1; frame <= 3; ++frame) {
        Value("q") = TVector4(10.0f * frame, 5.0f, -1.0f * frame, 8.0f);
        RunFrame(1.0f / 30.0f);
        // Skin is material 0, so its vector 1 is at index 1.
        const TVector4& v = Model().GetPart(0)->m_pMaterialParams[0 * 8 + 1];
        // Exact equality works because the value is copied, not summed: frame 3 gives 30, where
        // adding would give 10 + 20 + 30 = 60.
        EXPECT_EQ(v.x, 10.0f * frame);
        EXPECT_EQ(v.y, m_materialValues[1].y);  // bit 1 clear: left alone
        EXPECT_EQ(v.z, -1.0f * frame);
    }
}

// The answer depends on whether there are records, not on whether they are bound: an empty list
// returns false, an unbound record returns true.
TEST_F(CustomMaterialTest, ShaderParamsWithoutRecordsOrSetAnswerAsDocumented) {
    CCustomShaderParam* empty = CreateWith<CCustomShaderParam>(m_obj, "CCustomShaderParam"_h, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(m_obj->SendEventToLink(empty, "uniBlockPropUpdate"_h, nullptr, 0));
    // Records but no set: nothing bound, still true.
    CObject* plain = MakeObject("plain");
    auto* unbound = CreateWith<CCustomShaderParam>(
        plain, "CCustomShaderParam"_h,
        {{"ParamsNum", ParamValue::UInt(1)}, Group(0, 1), {"matNameCrc", ParamValue::UInt("skin"_h)}});
    ASSERT_NE(unbound, nullptr);
    EXPECT_TRUE(plain->SendEventToLink(unbound, "uniBlockPropUpdate"_h, nullptr, 0));
    EXPECT_EQ(unbound->GetRecords()[0].paramHandle, 0u);
}

}  // namespace
}  // namespace varo::test
