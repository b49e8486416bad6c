// Model display classes: level-of-detail distances from a byte block and their hand-over to the
// model, the reference-loop parameter table that shares entries between equal {bone, speed}
// pairs, the registered menu-model components and the reflection-probe adder.
#include "engine/model/model_display.h"

#include <gtest/gtest.h>

#include "engine/model/anime/simple_animation.h"
#include "engine/object/component_type.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/model_display_peek.h"

namespace varo::test {
namespace {

using ModelDisplayTest = CustomParamTest;

ParamValue Block(const void* bytes, uint32_t length) {
    ParamValue v = ParamValue::Pointer(bytes);
    v.m_count = length;
    return v;
}

TEST_F(ModelDisplayTest, LodDistancesAreCountedByWholeFloatsAndBoundedByTheModelsLevels) {
    const float distances[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    struct Case {
        uint32_t bytes;
        uint8_t modelLevels;
        uint8_t modelLevel;
        uint8_t infoCount;  // distances the info keeps
        uint8_t levelsAfter;
        uint8_t levelAfter;
    };
    const Case cases[] = {
        {10, 4, 0, 2, 2, 0},  // 10 bytes: two distances
        {16, 2, 1, 4, 2, 1},  // more distances than levels: the model's number
        {8, 4, 3, 2, 2, 2},  // fewer: the level count drops and the selection with it
    };
    for (const Case& c : cases) {
        CModelObject* obj = MakeModel("model");
        obj->GetModel().m_lodLevelCount = c.modelLevels;
        obj->GetModel().m_lodLevel = c.modelLevel;
        auto* info = CreateWith<gmdCObjModelLodInfo>(obj, "gmdCObjModelLodInfo"_h,
                                                     {{"SetupLodDistance", Block(distances, c.bytes)}});
        ASSERT_NE(info, nullptr) << c.bytes;
        EXPECT_EQ(info->m_lodDistanceNum, c.infoCount) << c.bytes;
        EXPECT_EQ(obj->GetModel().m_lodLevelCount, c.levelsAfter) << c.bytes;
        EXPECT_EQ(obj->GetModel().m_lodLevel, c.levelAfter) << c.bytes;
        EXPECT_EQ(obj->GetModel().m_lodDistances[1], 20.0f) << c.bytes;
        CObject::Delete(obj);
    }
}

TEST_F(ModelDisplayTest, LodCountIsOneByte) {
    gmdCObjModelLodInfo info;
    static float many[300] = {};
    info.SetDistanceBlock(many, sizeof many);
    EXPECT_EQ(info.m_lodDistanceNum, 255u);
    EXPECT_FALSE(info.ApplyToModel());  // detached: no model to hand them to
}

TEST_F(ModelDisplayTest, EqualBoneAndSpeedShareOneTableEntry) {
    CModelObject* obj = MakeModel("model");
    auto* c = CreateWith<CReferenceLoopAnimeComponent>(
        obj, "CReferenceLoopAnimeComponent"_h,
        {{"Begin", ParamValue::Int(0)}, {"REF_CONFIG_NUM", ParamValue::UInt(3)}});
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigCount(*c), 3u);
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[1].allocatorId & kAreaIdMask, kArea);

    // Config 0: bone A at speeds 1 and 2; config 1: bone A at 1 (within the tolerance) and 3;
    // config 2: bone B at 1.
    struct ConfigCase {
        uint32_t bone;
        std::vector<float> speeds;
    };
    const ConfigCase configs[3] = {{"A"_h, {1.0f, 2.0f}}, {"A"_h, {1.0f + 5e-8f, 3.0f}}, {"B"_h, {1.0f}}};
    const PropertyDescTable* configTable = CReferenceLoopAnime::REF_CONFIG::PropertyTable();
    for (uint32_t i = 0; i < 3; ++i) {
        CReferenceLoopAnime::REF_CONFIG& config = varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[i];
        config.SRC_ANIME_BONE_CRC = configs[i].bone;
        ASSERT_TRUE(configTable->SetValueByHash(
            "REF_PARAM_NUM"_h, &config, ParamValue::UInt(static_cast<uint32_t>(configs[i].speeds.size()))));
        for (uint32_t p = 0; p < configs[i].speeds.size(); ++p)
            config.REF_PARAM[p].MOTION_SPEED = configs[i].speeds[p];
    }
    ASSERT_TRUE(c->GetPropertyTable()->SetValueByHash("End"_h, c, ParamValue::Int(0)));
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetEntryCapacity(*c), 5u);
    ASSERT_EQ(c->GetEntryCount(), 4u);
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[0].REF_PARAM[0].sourceNumber, 0u);
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[0].REF_PARAM[1].sourceNumber, 1u);
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[1].REF_PARAM[0].sourceNumber,
              0u);  // shared
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[1].REF_PARAM[1].sourceNumber, 2u);
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*c)[2].REF_PARAM[0].sourceNumber,
              3u);  // another bone
    const REF_LOOP_ENTRY& e = c->GetEntries()[3];
    EXPECT_EQ(e.boneHash, "B"_h);
    EXPECT_EQ(e.speed, 1.0f);
    EXPECT_EQ(e.transform.scale.x, 1.0f);
    EXPECT_EQ(e.transform.rotation.w, 1.0f);
    EXPECT_EQ(e.loopTime, 0.0f);

    // A second count is refused and does not replace the configurations; building again gives
    // the same table.
    EXPECT_FALSE(c->GetPropertyTable()->SetValueByHash("REF_CONFIG_NUM"_h, c, ParamValue::UInt(9)));
    EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigCount(*c), 3u);
    ASSERT_TRUE(c->SetupEnd());
    EXPECT_EQ(c->GetEntryCount(), 4u);
    EXPECT_EQ(c->GetMotion(), nullptr);  // no motion path given
}

// "Begin" opens an allocation group on the owner's allocator over the owner's work block, so the
// configuration array and every block after it belong to the owner; "End" closes that group, and
// when the stream has no "End" the group is still closed as the records run out. A group someone
// else holds open stays theirs.
TEST_F(ModelDisplayTest, TheDataIsReadInTheOwnersAllocationGroupAndTheGroupEndsWithTheRecords) {
    ALLOC_REQUEST request{};
    for (const bool withEnd : {true, false}) {
        CModelObject* obj = MakeModel("model");
        std::vector<StoredValue> values = {{"Begin", ParamValue::Int(0)}, {"REF_CONFIG_NUM", ParamValue::UInt(2)}};
        if (withEnd) values.push_back({"End", ParamValue::Int(0)});
        auto* c = CreateWith<CReferenceLoopAnimeComponent>(obj, "CReferenceLoopAnimeComponent"_h, values);
        ASSERT_NE(c, nullptr) << withEnd;
        EXPECT_EQ(varo::ReferenceLoopAnimeComponentPeek::GetConfigCount(*c), 2u) << withEnd;
        // Allocations after the apply are blocks of the area's own again, not carved into the
        // owner's group, and freeing one gives it back.
        const uint32_t blocks = m_heap.GetBlockCount();
        void* later = AllocateFromAllocator(64, kArea, {16, 0});
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(m_heap.GetBlockCount(), blocks + 1) << withEnd;
        FreeToAllocator(later, kArea);
        EXPECT_EQ(m_heap.GetBlockCount(), blocks) << withEnd;
        ASSERT_TRUE(m_heap.BeginGroupOn(obj->GetWorkMemory(), request)) << withEnd;  // closed
        m_heap.EndGroup();
        CObject::Delete(obj);
        FlushPendingDeletes();
    }

    CModelObject* obj = MakeModel("model");
    ASSERT_TRUE(m_heap.BeginGroupOn(obj->GetWorkMemory(), request));
    auto* d = CreateWith<CReferenceLoopAnimeComponent>(obj, "CReferenceLoopAnimeComponent"_h,
                                                        {{"Begin", ParamValue::Int(0)}});
    ASSERT_NE(d, nullptr);
    d->SetupEnd();
    EXPECT_FALSE(m_heap.BeginGroupOn(obj->GetWorkMemory(), request));  // still the other holder's
    m_heap.EndGroup();
    CObject::Delete(obj);
}

TEST_F(ModelDisplayTest, MenuComponentsAreRegisteredForPhaseTwo) {
    CObject* obj = MakeObject("menu");
    auto* anim =
        dynamic_cast<CMenuSimpleAnimation*>(CreateRegisteredObject(obj, 0, "CMenuSimpleAnimation"_h));
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetComponentType()->GetPhaseMask(), kPhase02);
}

TEST_F(ModelDisplayTest, AReflectionProbeIsAddedOncePerObject) {
    CObject* obj = MakeObject("chara");
    CProperty* a = AddCharaReflectionProbe(obj);
    CProperty* b = AddCharaReflectionProbe(obj);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(b, a);  // an object that has one keeps it
    EXPECT_EQ(a->GetObject(), obj);
    EXPECT_EQ(a->GetTypeNameHash(), "CCharaReflectionProbe"_h);
    EXPECT_EQ(AddCharaReflectionProbe(nullptr), nullptr);
}

}  // namespace
}  // namespace varo::test
