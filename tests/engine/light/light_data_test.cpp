// Light data: the property table (defaults, aliases, the read-only entry), registration and
// detaching, the default-light lookup, the fade helpers, finalisation, upload, fog rows and wind.
#include "engine/light/light_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/foundation/registration.h"
#include "engine/light/light_instances.h"
#include "engine/object/object.h"
#include "engine/object/property/property.h"
#include "tests/engine/light/light_data_test_support.h"

namespace varo {
namespace {

using test::LightDataTest;

const PropertyDescTable* Table() {
    return CLightData::PropertyTable();
}
// Reports a failed read under the property's name and carries on with the zeroed value, so one
// missing entry does not end the test.
template <class T>
T Read(const CLightData& light, const char* name) {
    T value{};
    EXPECT_TRUE(Table()->GetRawByHash(CalcNameHash(name), &light, &value, sizeof(T))) << name;
    return value;
}
// Hands back the table's answer instead of expecting success, because the read-only test needs to
// see a refused write.
template <class T>
bool Write(CLightData& light, const char* name, const T& value) {
    return Table()->SetRawByHash(CalcNameHash(name), &light, &value, sizeof(T));
}

TEST(LightDataTable, HasEveryEntryWithItsDefault) {
    CLightData light;
    // The count is exact, so adding or removing a table entry means changing this number as well.
    EXPECT_EQ(Table()->m_count, 289u);
    // This is 1 / sqrt(3): the default direction is (1, 1, 1) normalised.
    const float d = 0.57735026f;
    const TVector4 dir = Read<TVector4>(light, "lightDir");
    EXPECT_FLOAT_EQ(dir.x, d);
    EXPECT_FLOAT_EQ(dir.y, d);
    EXPECT_FLOAT_EQ(dir.z, d);
    const TVector4 color2 = Read<TVector4>(light, "mapLightColor2");
    EXPECT_EQ(color2.x, 1.0f);
    EXPECT_EQ(color2.w, 0.5f);
    EXPECT_EQ(Read<float>(light, "mapIBLRate"), 0.25f);
    EXPECT_EQ(Read<float>(light, "windInfo1_speedMax"), 20.0f);
    // The read asks for a single float, so the -1 in the direction's z is checked on the member
    // itself just below.
    EXPECT_EQ(Read<float>(light, "windInfo2_baseDir"), 0.0f);
    EXPECT_EQ(light.m_params.fog.windInfo2.baseDir.z, -1.0f);
    EXPECT_EQ(Read<uint32_t>(light, "motionBlurLoopCount"), 5u);
    EXPECT_EQ(Read<bool>(light, "enableDyingEffect"), true);
    EXPECT_EQ(Read<bool>(light, "mirageOn/Off"), false);
    EXPECT_EQ(Read<float>(light, "cull_z_far"), 0.0f);
    EXPECT_EQ(Read<float>(light, "bloom_SubLum"), 1.25f);
    // Unexposed members with fixed starting values.
    EXPECT_EQ(light.m_params.mapLight.shadowMatrices[2].m[3][3], 1.0f);
    // The starting values differ within the array: matrix 2 has 1 in its last corner, matrix 3 has
    // 0.
    EXPECT_EQ(light.m_params.mapLight.shadowMatrices[3].m[3][3], 0.0f);
    EXPECT_EQ(light.m_params.dyingClock[6], 1.0f);
    EXPECT_EQ(light.m_params.ssrLead, 100.0f);
    EXPECT_EQ(light.m_lensFlare.m_sunDir[2], -0.005f);
}

TEST(LightDataTable, AliasesShareTheirBytes) {
    CLightData light;
    // mapIBLRate is the third value of this vector, so writing the whole vector must change what
    // the single entry reads back as 0.7.
    ASSERT_TRUE(Write(light, "mapLightTexParam", TVector4{0.1f, 0.2f, 0.7f, 0.4f}));
    EXPECT_EQ(Read<float>(light, "mapIBLRate"), 0.7f);
    ASSERT_TRUE(Write(light, "charaSelfShadow", 0.25f));
    EXPECT_EQ(light.m_params.chara.charaShadowParam.y, 0.25f);
    ASSERT_TRUE(Write(light, "bloom_SubLum", 3.0f));
    EXPECT_EQ(light.m_params.bloomSubLumMap.w, 3.0f);

    // The wind record is tested both ways: a write of the whole struct seen through one field's
    // entry, then a write of one field seen through a read of the whole struct.
    MAP_WIND_INFO wind;
    wind.repeateWidth = 77.0f;
    ASSERT_TRUE(Write(light, "windInfo1", wind));
    EXPECT_EQ(Read<float>(light, "windInfo1_repeateWidth"), 77.0f);
    ASSERT_TRUE(Write(light, "windInfo2_time", 4.0f));
    EXPECT_EQ(Read<MAP_WIND_INFO>(light, "windInfo2").time, 4.0f);

    // A 3-vector write leaves the row's fourth value (here the wind clock) alone.
    light.m_params.mapLight.MapWindTime() = 9.0f;
    // The fourth initialiser fills the vector's padding. If the write copied all 16 bytes, the 55
    // would replace the wind clock's 9.
    const TVector3 windParam{1, 2, 3, 55};
    // A size of 0 is passed here and the write still succeeds, storing the three components.
    ASSERT_TRUE(Table()->SetRawByHash("mapWindParam"_h, &light, &windParam, 0));
    EXPECT_EQ(light.m_params.mapLight.mapWindParam.z, 3.0f);
    EXPECT_EQ(light.m_params.mapLight.MapWindTime(), 9.0f);
}

TEST(LightDataTable, FlareCountIsReadOnly) {
    CLightData light;
    // The write must report failure and also leave the stored 16 as it was.
    EXPECT_FALSE(Write(light, "flare_num", 3.0f));
    EXPECT_EQ(Read<float>(light, "flare_num"), 16.0f);
    const PropertyDesc* flare = Table()->Find("flare"_h);
    ASSERT_NE(flare, nullptr);
    // The entry spans the whole array of 16 records, the same number that flare_num reports.
    EXPECT_EQ(flare->m_size, sizeof(CLensFlare::LANS_FLARE_PARAM) * 16);
}

// The per-frame readers' reads through a property resolved once answer as the reads by name hash:
// plain members whole, in part and past their size, a member with its own copy-out, an unknown
// name and a null light.
TEST(LightDataTable, ResolvedReadsAnswerAsTheReadsByHash) {
    CLightData light;
    ASSERT_TRUE(Write(light, "mapIBLRate", 0.625f));
    struct Case {
        const char* name;
        uint32_t size;
    };
    // The sizes matter as much as the names: lightDir is read with 16, 12 and 0, and the single
    // float mapIBLRate is also asked for with 64 bytes. For the unknown name both ways of reading
    // must give the same answer too.
    const Case cases[] = {{"lightDir", 16},    {"lightDir", 12},          {"lightDir", 0}, {"mapIBLRate", 4},
                          {"mapIBLRate", 64},  {"enableDyingEffect", 1},  {"flare", 0},    {"flare_num", 4},
                          {"no such name", 4}, {"motionBlurLoopCount", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.size);
        uint8_t byHash[4096];
        uint8_t resolved[4096];
        // Both buffers start with the same filler, so bytes that a read leaves alone compare
        // equal, while a read that writes further than its counterpart shows up when the full 4096
        // bytes are compared.
        std::memset(byHash, 0xAB, sizeof(byHash));
        std::memset(resolved, 0xAB, sizeof(resolved));
        ResolvedProperty property = ResolveLightProperty(CalcNameHash(c.name));
        const bool a = ReadLightValue(&light, CalcNameHash(c.name), byHash, c.size);
        EXPECT_EQ(ReadLightValue(&light, property, resolved, c.size), a);
        EXPECT_EQ(std::memcmp(byHash, resolved, sizeof(byHash)), 0);
        // A property that was already resolved does not excuse a null light: the read still has to
        // return false.
        EXPECT_FALSE(ReadLightValue(nullptr, property, resolved, c.size));
    }
    // The last argument is the fallback. A known name ignores it and gives 0.625, and the unknown
    // name below returns it.
    EXPECT_EQ(ReadLightFloat(&light, LightProperty<"mapIBLRate"_h>(), -1.0f), 0.625f);
    EXPECT_EQ(ReadLightFloat(&light, LightProperty<"no such name"_h>(), -1.0f), -1.0f);
}

TEST_F(LightDataTest, GetLightDataFallsBackToTheDefaultLight) {
    EXPECT_EQ(GetLightData(kLightIndexNone), nullptr);  // no pipeline yet
    CLightData source;
    CLightData area;
    // A plain property rather than light data. Its slot is in use but registered under another
    // type hash, so the lookup must answer with the default light and not hand the object out as
    // light data.
    CProperty stranger;
    SetDefaultLightIndex(AddLightData(&source));
    const LightIndex areaIndex = AddLightData(&area);
    const LightIndex strangerIndex = GetLightManager()->AddLight({&stranger, 0, "CPointLight"_h, 0}, 1);
    EXPECT_EQ(GetLightData(areaIndex), &area);
    EXPECT_EQ(GetLightData(kLightIndexNone), &source);
    EXPECT_EQ(GetLightData(strangerIndex), &source);
    // Indices that belong to none of the three added lights lead to the default light, whether
    // moderately or far too large.
    EXPECT_EQ(GetLightData(100), &source);
    EXPECT_EQ(GetLightData(5000), &source);
    // Clears the owner but keeps the slot, the same state that Detach leaves behind; such a slot
    // also resolves to the default light.
    GetLightManager()->GetLight(areaIndex)->m_pOwner = nullptr;
    EXPECT_EQ(GetLightData(areaIndex), &source);
}

TEST_F(LightDataTest, RegisterAndDetach) {
    {
        CLightData a;
        CLightData b;
        a.Register();
        b.Register();
        // Register appends at the tail, so the light registered first stays at the head.
        EXPECT_EQ(CLightData::GetHead(), &a);
        EXPECT_EQ(CLightData::GetTail(), &b);
        ASSERT_TRUE(a.HasUniformBlocks());
        // The sizes are 47 and 43 rows of 16 bytes.
        EXPECT_EQ(a.m_mapLightBlocks.current->GetByteSize(), 752u);
        EXPECT_EQ(a.m_charaBlocks.current->GetByteSize(), 688u);
        // Each registered light holds four live resources: a pair of blocks for the map light and
        // a pair for the character light. Two lights make 8, and detaching one brings the count
        // down to 4.
        EXPECT_EQ(Live(), 8u);

        // The same light takes two slots, so Detach has to clear its pointer from each of them and
        // leave the slot of b untouched.
        const LightIndex i1 = AddLightData(&a);
        const LightIndex i2 = AddLightData(&a, 3);
        const LightIndex other = AddLightData(&b);
        a.Detach();
        EXPECT_EQ(CLightData::GetHead(), &b);
        EXPECT_FALSE(a.HasUniformBlocks());
        EXPECT_EQ(Live(), 4u);
        EXPECT_EQ(GetLightManager()->GetLight(i1)->m_pOwner, nullptr);
        EXPECT_EQ(GetLightManager()->GetLight(i2)->m_pOwner, nullptr);
        EXPECT_EQ(GetLightManager()->GetLight(other)->m_pOwner, &b);
        EXPECT_TRUE(GetLightManager()->IsUsed(i1));  // ownerless until an orphan sweep
        a.Detach();  // harmless
        // The count staying at 1 shows that the second Detach did not unlink b.
        EXPECT_EQ(CLightData::GetNodeCount(), 1u);

        // Registering again makes fresh blocks, which release cleanly.
        a.Register();
        EXPECT_TRUE(a.HasUniformBlocks());
        EXPECT_EQ(Live(), 8u);
    }
    EXPECT_EQ(Live(), 0u);  // the destructor releases what is left
    EXPECT_EQ(CLightData::GetHead(), nullptr);
}

TEST_F(LightDataTest, FailedBlocksLeaveTheLightListedWithoutUpload) {
    CLightData light;
    // A single failed creation is enough for HasUniformBlocks to answer false, yet the light still
    // joins the list.
    m_device.FailNextCreates(1);
    light.Register();
    EXPECT_EQ(CLightData::GetHead(), &light);
    EXPECT_FALSE(light.HasUniformBlocks());
    light.Upload(nullptr);  // skipped
    EXPECT_TRUE(light.CreateUniformBlocks());  // a later attempt succeeds
    light.Detach();
    EXPECT_EQ(Live(), 0u);
}

// The pass over the live slots skips the influence: bound to a slot as well, the active light
// data would flip its blocks a second time in the frame.
TEST_F(LightDataTest, UploadingAllLightDataLeavesTheInfluenceToItsOwnUpload) {
    CLightData active;
    CLightData area;
    active.Register();
    area.Register();
    ASSERT_TRUE(active.HasUniformBlocks());
    AddLightData(&active);
    AddLightData(&area);
    // Upload switches current to the other block of the pair, so comparing this pointer before and
    // after tells whether a light was uploaded.
    const CUniformBlock* activeBefore = active.m_mapLightBlocks.current;
    const CUniformBlock* areaBefore = area.m_mapLightBlocks.current;
    UploadAllLightData(&active);
    EXPECT_EQ(active.m_mapLightBlocks.current, activeBefore);
    EXPECT_NE(area.m_mapLightBlocks.current, areaBefore);
    active.Detach();
    area.Detach();
}

// With a duration of 2 s, each 0.5 s step adds 0.25 to the counter, and the rate is an eased form
// of it: 2c² in the first half and 1 - 2(1 - c)² in the second. A counter of 0.25 gives 0.125, and
// 0.75 gives 1 - 2 * 0.0625 = 0.875.
TEST_F(LightDataTest, FadeCounterEasesToOne) {
    CLightData light;
    light.m_params.fadeTime = 2.0f;
    const float rates[] = {0.125f, 0.5f, 0.875f, 1.0f};
    for (float rate : rates) {
        light.UpdateTime(0.5f);
        EXPECT_FLOAT_EQ(light.m_params.fadeTimeRate, rate);
    }
    EXPECT_EQ(light.m_params.fadeTimeCounter, 1.0f);
    // A step after the end must not push the counter past 1.
    light.UpdateTime(0.5f);
    EXPECT_EQ(light.m_params.fadeTimeCounter, 1.0f);

    // A zero fade (time x scale) lasts one second; the scale stretches it.
    light.m_params.fadeTime = 0.0f;
    EXPECT_EQ(light.GetFadeDuration(), 1.0f);
    light.m_params.fadeTime = 2.0f;
    SetFadeTimeScale(0.5f);
    EXPECT_EQ(light.GetFadeDuration(), 1.0f);
    // The duration is now 2 * 0.5 = 1 s, so a step of 0.25 s moves the counter from 0 to 0.25.
    EXPECT_EQ(light.StepFadeCounter(0.0f, 0.25f), 0.25f);
}

TEST_F(LightDataTest, ClocksAdvanceAndZeroPeriodsStayAtZero) {
    CLightData light;
    LIGHT_PARAMS& p = light.m_params;
    // This value and the noise time below act as periods that the phases are divided by. At 0 the
    // phase has to stay at 0 instead of turning into infinity or NaN.
    p.mirageWaveSpeed = 0.0f;
    p.dyingEffectFadeRate = 1.0f;
    p.dyingEffectNoiseRateTime = 0.0f;
    light.UpdateTime(2.0f);
    // After 2 s these values show the default rates per second: 0.05 for cloud and wind, 0.25 for
    // the river and 0.2 for the tonemap step. The fog wind clock runs in plain seconds.
    EXPECT_FLOAT_EQ(p.mapLight.mapCloudTime, 0.1f);
    EXPECT_FLOAT_EQ(p.mapLight.MapWindTime(), 0.1f);
    EXPECT_FLOAT_EQ(p.mapLight.mapRiverWaterTime, 0.5f);
    EXPECT_FLOAT_EQ(p.tonemapFadeStep, 0.4f);
    EXPECT_EQ(p.fog.windInfo2.time, 2.0f);
    EXPECT_EQ(p.mirageWavePhase, 0.0f);
    // The noise keeps its default period of 12, so its phase moves on while the wave phase, whose
    // period is 0, stands still.
    EXPECT_FLOAT_EQ(p.mirageNoisePhase, 2.0f / 12.0f);
    EXPECT_FLOAT_EQ(p.dyingClock[0], 2.0f / 20.0f * p.dyingEffectLensRadius);
    for (float clock : p.dyingClock) EXPECT_FALSE(std::isnan(clock));
    light.ResetTime();
    EXPECT_EQ(p.mapLight.mapCloudTime, 0.0f);
    EXPECT_EQ(p.fog.windInfo2.time, 0.0f);
}

// A direction along a single axis gets a tiny second component before it is normalised: z for the
// y axis, y for the x and z axes. A zero direction becomes (1, 1, 1), and one with two non-zero
// components is only normalised. For (0, 5, 0) the result is about (0, 1, 0.000002).
TEST_F(LightDataTest, FinalizeNudgesDegenerateLightDirections) {
    struct Case {
        TVector3 in;
        TVector3 expectedBeforeNormalising;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}},        {{0, 5, 0}, {0, 5, 0.00001f}}, {{0, 0, 2}, {0, 0.00001f, 2}},
        {{3, 0, 0}, {3, 0.00001f, 0}}, {{1, 2, 0}, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        CLightData light;
        light.m_params.mapLight.lightDir = c.in;
        // The secondary light direction gets no such nudge, so normalising it has to cope with a
        // length of zero.
        light.m_params.mapLight.mapLightDir1 = {0, 0, 0};
        // A null camera is accepted, and the directions are still normalised.
        light.Finalize(nullptr);
        const TVector3& e = c.expectedBeforeNormalising;
        const float len = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        const TVector3& got = light.m_params.mapLight.lightDir;
        EXPECT_FLOAT_EQ(got.x, e.x / len);
        EXPECT_FLOAT_EQ(got.y, e.y / len);
        EXPECT_FLOAT_EQ(got.z, e.z / len);
        EXPECT_EQ(light.m_params.mapLight.mapLightDir1.x, 0.0f);  // zero stays zero, no NaN
    }
}

TEST_F(LightDataTest, FinalizeWithACameraDerivesTheHalfDirectionAndWindow) {
    CLightData source;
    // A marker value: Finalize copies the shadow matrices from the default light, so 42 must turn
    // up in the other light.
    source.m_params.mapLight.shadowMatrices[1].m[0][3] = 42.0f;
    SetDefaultLightIndex(AddLightData(&source));

    CLightData light;
    light.m_params.mapLight.lightDir = {0, 1, 0};  // nudged to (0, 1, 0.00001) first
    CCamera camera;
    // Looking from (4, 0, 10) to (4, 0, 0) gives the view (0, 0, -1). Subtracting it from (0, 1,
    // 0.00001) gives roughly (0, 1, 1), hence the two components of sqrt(0.5).
    camera.SetEye({4, 0, 10});
    camera.SetRef({4, 0, 0});
    light.Finalize(&camera);
    const MAP_LIGHT_PARAM& map = light.m_params.mapLight;
    // lightDir minus the view (0, 0, -1), normalised.
    EXPECT_NEAR(map.lightHalfDir.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(map.lightHalfDir.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_EQ(map.shadowMatrices[1].m[0][3], 42.0f);
    // The window is 40 units wide and centred on the camera's reference point, not its eye: x
    // starts at 4 - 20, and the other edge is 0 + 20 from the reference z, where the eye's z would
    // have given 30.
    EXPECT_FLOAT_EQ(map.powerVelocityWindow.x, 1.0f / 40.0f);
    EXPECT_FLOAT_EQ(map.powerVelocityWindow.z, 4.0f - 20.0f);
    EXPECT_FLOAT_EQ(map.powerVelocityWindow.w, 0.0f + 20.0f);
    // The bases: rows 0.5 r, -0.5 s, 0.5 d and the translation column (0.5, 0.5, 0).
    EXPECT_FLOAT_EQ(map.lightDirBasis.m[0][0], 0.5f);
    EXPECT_NEAR(map.lightDirBasis.m[2][1], 0.5f, 1e-6f);
    EXPECT_NEAR(map.lightDirBasis.m[1][2], 0.5f, 1e-6f);  // s = d x r = (0, e, -1)
    EXPECT_EQ(map.lightDirBasis.m[0][3], 0.5f);
    EXPECT_EQ(map.lightDirBasis.m[2][3], 0.0f);
    EXPECT_NEAR(map.lightHalfDirBasis.m[2][2], 0.5f * std::sqrt(0.5f), 1e-5f);

    // Eye on the reference point: the view is taken as (0, 0, -1).
    camera.SetEye(camera.GetRef());
    light.Finalize(&camera);
    EXPECT_NEAR(light.m_params.mapLight.lightHalfDir.z, std::sqrt(0.5f), 1e-5f);
}

// Reads the bytes in the current block's buffer as the map light struct, so it shows what the
// latest Upload wrote rather than the object's own values. Call it again after each Upload,
// because current then points at the other block.
const MAP_LIGHT_PARAM& UploadedMap(const CLightData& light) {
    return *reinterpret_cast<const MAP_LIGHT_PARAM*>(
        light.m_mapLightBlocks.current->GetDeviceBuffer()->GetBytes());
}

// The shadow bias is divided by 100 on its way to the buffer (20 becomes 0.2), and the fade length
// is multiplied by the global scale (100 * 0.5 = 50). Both are applied to the copy only; if they
// changed the object, each further upload would scale the values again.
TEST_F(LightDataTest, UploadScalesTheImageNotTheObject) {
    CLightData light;
    ASSERT_TRUE(light.CreateUniformBlocks());
    light.m_params.mapLight.mapShadowBias = {20, 25, 30};
    light.m_params.chara.charaWindPower = 3.0f;
    SetFadeLengthScale(0.5f);
    const CUniformBlock* before = light.m_mapLightBlocks.current;
    light.Upload(nullptr);
    EXPECT_NE(light.m_mapLightBlocks.current, before);  // the other block of the pair
    const MAP_LIGHT_PARAM& image = UploadedMap(light);
    EXPECT_FLOAT_EQ(image.mapShadowBias.x, 0.2f);
    EXPECT_FLOAT_EQ(image.mapShadowBias.z, 0.3f);
    EXPECT_EQ(image.mapWorldAlphaFadeLen, 50.0f);
    EXPECT_EQ(light.m_params.mapLight.mapShadowBias.x, 20.0f);
    EXPECT_EQ(light.m_params.mapLight.mapWorldAlphaFadeLen, 100.0f);
    const auto* chara = reinterpret_cast<const CHARA_LIGHT_PARAM*>(
        light.m_charaBlocks.current->GetDeviceBuffer()->GetBytes());
    EXPECT_EQ(chara->charaWindPower, 3.0f);
}

// The first flag takes the lights and the direction bases from the source but leaves the clocks
// alone, so the cloud time stays 0. The second flag takes the whole block, and with it the
// source's 7. With a null source the first flag has no effect.
TEST_F(LightDataTest, UploadTakesLightsFromTheInfluenceSource) {
    CLightData source;
    source.m_params.mapLight.mapAmbient = {5, 5, 5};
    source.m_params.mapLight.lightDirBasis.m[0][0] = 9.0f;
    source.m_params.mapLight.mapCloudTime = 7.0f;
    CLightData light;
    ASSERT_TRUE(light.CreateUniformBlocks());

    light.m_params.isInfluenceCurrentMapLightParam = true;
    light.Upload(nullptr);  // no source: its own block
    EXPECT_EQ(UploadedMap(light).mapAmbient.x, 1.0f);
    light.Upload(&source);
    EXPECT_EQ(UploadedMap(light).mapAmbient.x, 5.0f);
    EXPECT_EQ(UploadedMap(light).lightDirBasis.m[0][0], 9.0f);
    EXPECT_EQ(UploadedMap(light).mapCloudTime, 0.0f);
    light.m_params.isInfluenceCurrentMapLightParamAll = true;
    light.Upload(&source);
    EXPECT_EQ(UploadedMap(light).mapCloudTime, 7.0f);
}

TEST_F(LightDataTest, AFailedMapKeepsTheBlockAsItWas) {
    CLightData light;
    ASSERT_TRUE(light.CreateUniformBlocks());
    light.Upload(nullptr);
    // The block written next has lost its buffer: nothing is written, nothing breaks.
    CUniformBlock* next = light.m_mapLightBlocks.current == &light.m_mapLightBlocks.blocks[0]
                              ? &light.m_mapLightBlocks.blocks[1]
                              : &light.m_mapLightBlocks.blocks[0];
    // Upload writes to the block that is not current, so releasing that one makes the next map
    // fail.
    next->Release();
    light.Upload(nullptr);
    // The pair still switches even though the map failed.
    EXPECT_EQ(light.m_mapLightBlocks.current, next);
}

TEST(LightDataFog, RowsFillGapsAndRepeatTheLastPresentRow) {
    CLightData light;
    FOG_PARAM& fog = light.m_params.fog;
    // A fourth value of 0 marks a colour as absent, and the 9s in such entries must never reach
    // the rows. P20 fills row 0 and O00 row 2; the absent P10 becomes their average, and the
    // absent M10 and M20 repeat row 2. Present colours come out doubled in all four values, so (1,
    // 2, 3, 2) gives (2, 4, 6, 4).
    fog.fogRayleighColorP20 = {1, 2, 3, 2};
    fog.fogRayleighColorP10 = {9, 9, 9, 0};
    fog.fogRayleighColorO00 = {3, 2, 1, 1};
    fog.fogRayleighColorM10 = {9, 9, 9, 0};
    fog.fogRayleighColorM20 = {9, 9, 9, 0};
    fog.fogMieColorP20 = {1, 1, 1, 2};
    fog.fogMieColorO00 = {5, 5, 5, 0};
    fog.fogMieColorM20 = {3, 3, 3, 0.5f};
    // The result is a flat array with four floats to a row, so row n starts at index 4n: the
    // Rayleigh colours take rows 0 to 4, and the Mie colours checked below begin at index 24, in
    // row 6.
    float rows[50];
    BuildFogRows(&light, rows);
    const float row0[4] = {2, 4, 6, 4};
    const float row2[4] = {6, 4, 2, 2};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(rows[0 + c], row0[c]);
        EXPECT_FLOAT_EQ(rows[8 + c], row2[c]);
        EXPECT_FLOAT_EQ(rows[4 + c], (row0[c] + row2[c]) / 2);
        EXPECT_FLOAT_EQ(rows[12 + c], row2[c]);
        EXPECT_FLOAT_EQ(rows[16 + c], row2[c]);
    }
    // Mie: O00 absent, M20 present: row 7 is the average of rows 6 and 8.
    EXPECT_FLOAT_EQ(rows[24], 2.0f);
    EXPECT_FLOAT_EQ(rows[27], 4.0f);
    EXPECT_FLOAT_EQ(rows[32], 6.0f);
    EXPECT_FLOAT_EQ(rows[35], 1.0f);
    // Averaged from the doubled neighbours: (2 + 6) / 2 = 4 for the colour and (4 + 1) / 2 = 2.5
    // for the fourth value.
    EXPECT_FLOAT_EQ(rows[28], 4.0f);
    EXPECT_FLOAT_EQ(rows[31], 2.5f);
    EXPECT_FLOAT_EQ(rows[39], 1.0f / 1000.0f);
    EXPECT_FLOAT_EQ(rows[37], -0.0001f);
}

TEST(LightDataFog, OcclusionAndZeroDivisors) {
    struct Case {
        float occl;
        float expected;
    };
    // The output runs against the rate: full rate 1 gives 0. A rate of 0 gives the same 1 as
    // 1/255, so the low end is held at a finite value.
    for (const Case& c : {Case{1.0f, 0.0f}, Case{1.0f / 255.0f, 1.0f}, Case{0.0f, 1.0f}}) {
        CLightData light;
        light.m_params.fog.fogOcclRate = c.occl;
        float rows[50];
        BuildFogRows(&light, rows);
        EXPECT_NEAR(rows[41], c.expected, 1e-6f) << c.occl;
    }
    CLightData light;
    // Each of these zeros has to give 0 in its row, since a plain division would put infinity into
    // the data.
    light.m_params.fog.fogWorldNormalDistanceRcp = 0.0f;
    light.m_params.fog.fogHeightDistanceRcp = 0.0f;
    light.m_params.fog.fogHeightNormalDistanceRcp = 0.0f;
    float rows[50];
    BuildFogRows(&light, rows);
    EXPECT_EQ(rows[39], 0.0f);
    EXPECT_EQ(rows[45], 0.0f);
    EXPECT_EQ(rows[49], 0.0f);
}

TEST(LightDataWind, RecordsWithoutWidthOrSpeedContributeNothing) {
    CLightData light;
    // Without a width the first record drops out, and the second has no speed, so the sum over
    // both records is exactly zero.
    light.m_params.fog.windInfo1.repeateWidth = 0.0f;
    const TVector3 none = SampleWindAt(&light, {3, 0, 4});
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);  // record 2 has speedMax 0 by default

    light.m_params.fog.windInfo1.repeateWidth = 1000.0f;
    light.m_params.fog.windInfo1.speedMin = 2.0f;
    // The strength varies with the position, so only its range is checked: from the minimum of 2
    // set above to the default maximum of 20. The negative position must stay within it too.
    for (float x : {0.0f, 13.0f, -250.0f, 999.0f}) {
        const TVector3 wind = SampleWindAt(&light, {x, 0, x * 0.5f});
        EXPECT_EQ(wind.x, 0.0f);
        EXPECT_GE(wind.z, 2.0f);  // along (0, 0, 1), between the minimum and the maximum
        EXPECT_LE(wind.z, 20.0f);
    }
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

TEST_F(LightDataTest, GetOrAddLightDataCreatesByClassNameOnce) {
    // The light is created through its registered class name, so registration has to succeed
    // before the rest of the test can run.
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    CObject* owner = CreateObjectInArea<CObject>(2, "area", nullptr, 0);
    ASSERT_NE(owner, nullptr);
    CLightData* light = GetOrAddLightData(owner);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetObject(), owner);
    EXPECT_EQ(light->GetTypeNameHash(), CLightData::GetLightDataTypeHash());
    EXPECT_TRUE(light->HasUniformBlocks());  // registered on creation
    EXPECT_EQ(CLightData::GetTail(), light);
    // A second call finds the light already on the object and returns it instead of adding
    // another.
    EXPECT_EQ(GetOrAddLightData(owner), light);
    EXPECT_EQ(GetOrAddLightData(nullptr), nullptr);
    // The light belongs to its owner object. After the owner is deleted and the roots are reset,
    // it must be gone from the list and its blocks released, without an explicit Detach.
    CObject::Delete(owner);
    ResetObjectRoots();
    EXPECT_EQ(CLightData::GetHead(), nullptr);
    EXPECT_EQ(Live(), 0u);
}

}  // namespace
}  // namespace varo
