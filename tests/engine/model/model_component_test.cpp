// The model instance and its component through the engine's own frames: level-of-detail
// thresholds, fades, the pose events, the set-up announcement, skeleton rebinding, the slot-wide
// visibility answer and the vertex attribute codecs.
#include "engine/model/model_component.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "engine/object/matrix_cache.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/model_component_peek.h"

namespace varo::test {
namespace {

// Counts the set-up announcements its object receives.
class SetupCounter final : public CProperty {
public:
    SetupCounter() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void*, int32_t, const void*) override {
        if (hash == "OnSetup_gmdObjModelComponent"_h) ++setups;
        return false;
    }
    int setups = 0;
};

class ModelComponentTest : public CustomParamTest {
protected:
    gmdCObjModelComponent* Component(CObject* object) { return FindModelComponent(object); }
    static void Frames(int count, float seconds = 1.0f / 30.0f) {
        for (int i = 0; i < count; ++i) RunFrame(seconds);
    }
};

TEST(ModelCreate, LodCountGivesThresholdsOfTenStepsAndDepthsAtAThresholdTakeTheCoarserLevel) {
    struct Case {
        uint32_t lodCount;
        uint8_t thresholds;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{8, 7}, Case{9, 7}, Case{40, 7}}) {
        gmdCObjModel model(kAreaConstant);
        ASSERT_TRUE(model.Create(kAreaConstant, kAreaConstant, 2, nullptr, nullptr, c.lodCount, nullptr));
        EXPECT_EQ(model.m_lodLevelCount, c.thresholds) << c.lodCount;
        for (uint8_t i = 0; i < c.thresholds; ++i) EXPECT_EQ(model.m_lodDistances[i], 10.0f * (i + 1));
    }
    gmdCObjModel model(kAreaConstant);
    ASSERT_TRUE(model.Create(kAreaConstant, kAreaConstant, 1, nullptr, nullptr, 4, nullptr));
    model.m_lodLevelsInUse = 3;
    EXPECT_EQ(model.ChooseLodIndex(9.99f), 0);
    EXPECT_EQ(model.ChooseLodIndex(10.0f), 1);
    EXPECT_EQ(model.ChooseLodIndex(25.0f), 2);
    EXPECT_EQ(model.ChooseLodIndex(1000.0f), 3);
    EXPECT_EQ(model.m_boxMin.x, -1.0f);  // the initial bounds
    EXPECT_EQ(model.m_boxMax.z, 1.0f);
    EXPECT_FALSE(model.SetMesh(1, nullptr));  // past the slot count
}

TEST_F(ModelComponentTest, AlphaFadesAlongTheSquareCurveAndStopsWhenFinished) {
    CModelObject* obj = MakeModel("m");
    gmdCObjModelComponent* c = Component(obj);
    ASSERT_NE(c, nullptr);
    gmdCObjModel& model = obj->GetModel();
    c->SetAlpha(0.25f, 0.0f);  // time 0: at once
    EXPECT_EQ(model.m_alpha, 0.25f);
    EXPECT_EQ(varo::gmdCObjModelComponentPeek::GetFadeProgress(*c), 0xFFFF);

    c->SetAlpha(1.25f, 2.0f);
    Frames(30);  // one second: a quarter of the way
    EXPECT_NEAR(model.m_alpha, 0.25f + 0.25f, 1e-3f);
    c->FinishAlphaFade();
    EXPECT_EQ(model.m_alpha, 1.25f);
    Frames(10);
    EXPECT_EQ(model.m_alpha, 1.25f);

    c->SetAlpha(0.0f, 2.0f);
    Frames(15);
    c->CancelAlphaFade();
    EXPECT_EQ(model.m_alpha, 1.25f);
    Frames(2);
    EXPECT_EQ(model.m_alpha, 1.25f);
}

TEST_F(ModelComponentTest, PoseEventsRestoreTheBindPose) {
    CModelObject* obj = MakeModel("m");
    gmdCObjModel& model = obj->GetModel();
    gmdCObjModelComponent* c = Component(obj);
    ASSERT_TRUE(model.ResetPose(0));
    ASSERT_TRUE(model.ResetBoneFlags());
    model.GetLocalPose()[2].translation.x = 9.0f;
    model.GetBoneFlags()[1] = 0xF0;

    EXPECT_TRUE(obj->SendEvent("ReserveInitPose"_h));
    EXPECT_EQ(c->m_bReserveInitPose, 1);
    Frames(1);
    EXPECT_EQ(model.GetLocalPose()[2].translation.x, 2.0f);
    EXPECT_EQ(model.GetBoneFlags()[1], m_skeleton.GetBoneFlags(1) & 1u);  // bit 0 of the skeleton's flag byte
    EXPECT_EQ(c->m_bReserveInitPose, 0);
    Frames(1);
    EXPECT_EQ(model.GetBoneMatrices()[2].m[0][3], 2.0f);  // the bone matrices of this pose

    model.GetLocalPose()[2].translation.x = 7.0f;
    EXPECT_TRUE(obj->SendEvent("ImmediateInitPose"_h));
    EXPECT_EQ(model.GetLocalPose()[2].translation.x, 2.0f);

    // Forced: every frame.
    c->m_bForceInitPose = 1;
    model.GetLocalPose()[2].translation.x = 5.0f;
    Frames(1);
    EXPECT_EQ(model.GetLocalPose()[2].translation.x, 2.0f);

    // Without bones the event is handled and does nothing.
    CModelObject* bare = CreateObjectInArea<CModelObject>(kArea, "bare", nullptr, 0);
    ASSERT_NE(CreateRegisteredObject(bare, 0, "gmdCObjModelComponent"_h), nullptr);
    EXPECT_TRUE(bare->SendEvent("ImmediateInitPose"_h));
    EXPECT_FALSE(bare->SendEvent("SomethingElse"_h));
}

// The add makes a new component each time (it does not look for one first); the lookup answers
// the first; no object gives none.
TEST_F(ModelComponentTest, AnAddMakesANewComponentAndTheLookupFindsTheFirst) {
    CModelObject* bare = CreateObjectInArea<CModelObject>(kArea, "bare_add", nullptr, 0);
    ASSERT_EQ(FindModelComponent(bare), nullptr);
    gmdCObjModelComponent* first = AddModelComponent(bare, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindModelComponent(bare), first);
    gmdCObjModelComponent* second = AddModelComponent(bare, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(AddModelComponent(nullptr, 0), nullptr);
}

TEST_F(ModelComponentTest, SetUpIsAnnouncedOnceWhenTheLateSkeletonIsBound) {
    m_skeleton.SetLoadHandle(1);  // still loading
    CModelObject* obj = MakeModel("m");
    // From the object's area, so that the object's release gives it back.
    auto* counter =
        new (AllocateFromAllocator(sizeof(SetupCounter), kArea, ALLOC_ALIGN{16, 0})) SetupCounter();
    counter->SetMemHandle(kArea);
    obj->PushProperty(counter);
    gmdCObjModelComponent* c = Component(obj);
    EXPECT_EQ(obj->GetModel().GetBoneCount(), 0u);
    Frames(3);
    EXPECT_FALSE(c->IsSetupDone());
    EXPECT_EQ(counter->setups, 0);
    m_skeleton.SetLoadHandle(0);
    Frames(1);  // the poll binds the skeleton and the model is ready
    EXPECT_EQ(obj->GetModel().GetBoneCount(), 3u);
    EXPECT_TRUE(c->IsSetupDone());
    Frames(3);
    EXPECT_EQ(counter->setups, 1);
}

// A mesh given to a model that is already set up (its first poll done) and still loading waits
// in a missing slot; the poll runs again with the frames and builds it once it has loaded.
TEST_F(ModelComponentTest, AMeshGivenAfterTheSetUpIsBuiltOnceItLoads) {
    CModelObject* obj = MakeModel("m");
    gmdCObjModel& model = obj->GetModel();
    model.AttachMesh(0, nullptr);
    Frames(2);
    ASSERT_TRUE(Component(obj)->IsSetupDone());
    m_mesh.SetLoadHandle(1);  // still loading
    ASSERT_TRUE(model.SetMesh(0, &m_mesh));
    EXPECT_TRUE(model.IsBusy());
    Frames(2);
    EXPECT_TRUE(model.IsBusy());
    m_mesh.SetLoadHandle(0);
    Frames(2);
    EXPECT_FALSE(model.IsBusy());
    EXPECT_TRUE(model.IsSlotBuilt(0));
    model.SetMesh(0, nullptr);
}

TEST_F(ModelComponentTest, ASkeletonOfTheSameBoneCountKeepsTheOwnPose) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    ASSERT_TRUE(model.ResetPose(1));
    ASSERT_NE(model.GetSecondPose(), nullptr);
    BONE_POSE* pose = model.GetLocalPose();
    pose[1].translation.y = 4.0f;

    CResSkeleton same;
    ASSERT_TRUE(
        same.Setup(kAreaNotOwned, m_skeletonImage.data(), static_cast<uint32_t>(m_skeletonImage.size())));
    EXPECT_TRUE(model.SetSkeleton(&same));
    EXPECT_EQ(model.GetSkeleton(), &same);
    EXPECT_EQ(model.GetLocalPose(), pose);
    EXPECT_EQ(model.GetLocalPose()[1].translation.y, 4.0f);
    EXPECT_EQ(same.GetRefCount(), 1u);

    assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"}};
    std::vector<uint8_t> image = assetwriter::WriteSkeleton(spec).Emit(false);
    CResSkeleton other;
    ASSERT_TRUE(other.Setup(kAreaNotOwned, image.data(), static_cast<uint32_t>(image.size())));
    EXPECT_TRUE(model.SetSkeleton(&other));
    EXPECT_EQ(model.GetBoneCount(), 1u);
    EXPECT_FALSE(model.IsPoseReady());  // the own block went with the old bone count
    EXPECT_EQ(same.GetRefCount(), 0u);
    model.SetSkeleton(nullptr);
    EXPECT_EQ(other.GetRefCount(), 0u);
}

TEST_F(ModelComponentTest, AnySlotVisibilityAnswersForTheLastSlotWithTheName) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    ASSERT_TRUE(model.AttachMesh(1, &m_mesh));
    auto hide = [&](uint8_t slot, bool visible) {
        // "cape" is node 2 of the mesh.
        uint32_t* bits = model.GetPart(slot)->m_pVisibleBits;
        bits[0] = visible ? (bits[0] | 4u) : (bits[0] & ~4u);
    };
    hide(0, true);
    hide(1, false);
    EXPECT_FALSE(model.IsMeshVisible("cape"_h, uint16_t{0xFFFF}));
    EXPECT_TRUE(model.IsMeshVisible("cape"_h, uint16_t{0}));
    hide(0, false);
    hide(1, true);
    EXPECT_TRUE(model.IsMeshVisible("cape"_h, uint16_t{0xFFFF}));
    EXPECT_FALSE(model.IsMeshVisible("none"_h, uint16_t{0xFFFF}));
}

TEST_F(ModelComponentTest, TheCameraDepthPicksTheLevelOfDetail) {
    CModelObject* obj = MakeModel("m");
    gmdCObjModel& model = obj->GetModel();
    model.m_lodLevelCount = 3;
    for (uint8_t i = 0; i < 3; ++i) model.m_lodDistances[i] = 10.0f * (i + 1);
    model.m_lodLevelsInUse = 3;
    // The camera's view entry: identity, so the depth is the box centre's z.
    uint32_t* cell = nullptr;
    ASSERT_TRUE(GetMatrixCache()->Register("camera"_h, &cell, nullptr, nullptr, 0));
    TMatrix34 view;
    view.m[0][0] = view.m[1][1] = view.m[2][2] = 1.0f;
    GetMatrixCache()->Store(cell, view, 0, true);
    obj->m_cameraHandle = *cell;
    struct Case {
        float z;
        float scaleY;
        uint8_t level;
    };
    for (const Case& c : {Case{5, 1, 0}, Case{20, 1, 2}, Case{25, 1, 2}, Case{45, 1, 3}, Case{45, 3, 1}}) {
        obj->SetLocalPos(TVector3(0, 0, c.z));
        obj->SetLocalScale(TVector3(1, c.scaleY, 1));
        Frames(1);
        EXPECT_EQ(model.m_lodLevel, c.level) << c.z << " " << c.scaleY;
    }
    model.m_lodEnabled = 0;
    obj->SetLocalPos(TVector3(0, 0, 0));
    Frames(1);
    EXPECT_EQ(model.m_lodLevel, 1);  // switched off: the level stays
    GetMatrixCache()->Release(cell);
}

TEST(VertexAttribute, EveryFormatFamilyDecodesAndEncodes) {
    const float f[4] = {1.5f, -2.0f, 0.25f, 8.0f};
    const uint8_t u8[4] = {0, 255, 51, 7};
    const uint16_t u16[4] = {0, 65535, 13107, 1};
    const int16_t s16[4] = {-32767, 32767, 0, 16384};
    struct Case {
        uint32_t format;
        const void* source;
        float expect[4];
    };
    const Case cases[] = {
        {2, f, {1.5f, -2.0f, 0.25f, 8.0f}},         {6, u8, {0, 255, 51, 7}},
        {10, u8, {0, 1, 0.2f, 7.0f / 255.0f}},      {14, u16, {0, 1, 0.2f, 1.0f / 65535.0f}},
        {18, s16, {-1, 1, 0, 16384.0f / 32767.0f}},
    };
    for (const Case& c : cases) {
        float out[4] = {9, 9, 9, 9};
        DecodeVertexAttribute(out, c.source, c.format);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], c.expect[i], 1e-6f) << c.format << " " << i;
        uint8_t back[16] = {};
        EncodeVertexAttribute(back, out, c.format, 16);
        const size_t bytes = c.format <= 4 ? 16 : (c.format <= 12 ? 4 : 8);
        if (c.format > 4 && c.format <= 8) continue;  // integers: scale 1, checked below
        EXPECT_EQ(std::memcmp(back, c.source, bytes), 0) << c.format;
    }
    float out[4] = {3, 3, 3, 3};
    DecodeVertexAttribute(out, u8, 21);  // ignored
    EXPECT_EQ(out[0], 3.0f);
    // Encoding truncates and never wraps: out-of-range values take the nearest end.
    const float wide[4] = {300.0f, -4.0f, 2.9f, -1.0f};
    uint8_t bytes[4] = {};
    EncodeVertexAttribute(bytes, wide, 5, 4);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 2);
    uint8_t untouched[4] = {1, 2, 3, 4};
    EncodeVertexAttribute(untouched, wide, 30, 4);
    EXPECT_EQ(untouched[0], 1);
}

}  // namespace
}  // namespace varo::test
