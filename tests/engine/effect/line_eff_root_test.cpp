// The line-effect root on a line-effect object: trails built once the resource is loaded, lines
// started from the owner and moved by a warp, drawn into the trail-ribbon list, vanishing once
// the owner is gone until the object deletes itself; the life-time hold; the stateless helpers.
#include "engine/effect/line_eff_root.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/effect/line_eff_def.h"
#include "engine/effect/line_operate_param.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/model/anime/animation.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/trail_ribbon.h"
#include "tests/engine/effect/effect_fixture.h"
#include "tests/support/peek/engine/effect/line_eff_root_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

class LineEffRootTest : public EffectManagerTestBase {
protected:
    void SetUp() override {
        EffectManagerTestBase::SetUp();
        ASSERT_TRUE(TResListRegistry<CResLineEff>::CreateResourceList(7, 4));
        m_owner = CreateObjectInArea<CObject>(7, "line_owner", nullptr, 1);
        ASSERT_NE(m_owner, nullptr);
        ASSERT_NE(FindAnimation(m_owner, true), nullptr);
        m_effect = CreateObjectInArea<CObject>(7, "lineEff_1", nullptr, 1);
        ASSERT_NE(m_effect, nullptr);
    }
    void TearDown() override {
        // The ribbon records live in frame memory, here the test's area 7.
        if (TrailRibbonList* list = GetTrailRibbonList()) {
            for (TRAIL_RECORD* r = list->GetFirst(); r != nullptr;) {
                TRAIL_RECORD* next = r->next;
                FreeToAllocator(r, 7);
                r = next;
            }
            list->Clear();
        }
        TermTrailRibbons();
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TResListRegistry<CResLineEff>::ReleaseList();
        EffectManagerTestBase::TearDown();
    }
    // A loaded line effect of two lines with vanish times 0.5 and 1.0; both keep taking nodes
    // while hidden.
    CResLineEff* LoadTwoLines() {
        cfgw::Writer w;
        w.Entry("LINE_EFF_NODE_NUM").Int(2);
        for (float vanish : {0.5f, 1.0f}) {
            w.Entry("LINE_EFF_INFO_BGN");
            w.Entry("LOCUS_VANISH_TIME").Float(vanish);
            w.Entry("LOCUS_VANISH_GENERATION").Int(1);
            w.Entry("LOCUS_START_WIDE").Float(2.0f);
            w.Entry("MATERIAL_PRIORITY").Int(30);
            w.Entry("LINE_EFF_INFO_END");
        }
        const std::vector<uint8_t> image = w.Build();
        CResLineEff* line = TResListRegistry<CResLineEff>::GetCurrentList()->AddWithKey("fx/two.lneb"_h);
        if (line == nullptr) return nullptr;
        void* copy = AllocateFromAllocator(image.size(), 24);
        std::copy(image.begin(), image.end(), static_cast<uint8_t*>(copy));
        line->OnLoaded(24, copy, nullptr, static_cast<uint32_t>(image.size()));
        return line;
    }
    CLineEffRootComponent* Attach(CResLineEff* line) {
        CLineEffRootComponent* root = AddLineEffRootComponent(m_effect, 23);
        if (root == nullptr) return nullptr;
        EXPECT_EQ(AddLineEffRootComponent(m_effect, 23), root);
        LINE_EFF_ATTACH_REQUEST request{line, m_owner->GetSearchHandle(), 23};
        EXPECT_TRUE(root->Attach(request));
        return root;
    }
    void MoveOwner(float x) { m_owner->SetLocalPos(TVector3(x, 0.0f, 0.0f)); }

    CObject* m_owner = nullptr;
    CObject* m_effect = nullptr;
};

TEST_F(LineEffRootTest, TrailsFollowTheOwnerMoveWithAWarpAndAreDrawn) {
    CResLineEff* line = LoadTwoLines();
    ASSERT_NE(line, nullptr);
    CLineEffRootComponent* root = Attach(line);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponentType()->GetPhaseMask(), kPhase04 | kPhase10);
    EXPECT_EQ(line->GetRefCount(), 1u);
    ASSERT_EQ(root->GetLineCount(), 2u);
    // The ring holds trunc((lineTime + vanishTime) x 30) + 2 nodes.
    EXPECT_EQ(root->GetLine(0)->nodeCount, 47u);
    EXPECT_EQ(root->GetLine(1)->nodeCount, 62u);
    // A model-less owner's lines are hidden and never start; started, they take nodes while
    // hidden with vanish generation.
    root->Update(1.0f / 30.0f);
    EXPECT_EQ(root->GetLine(0)->runState, kLineTrailNotStarted);
    EXPECT_EQ(root->GetLine(0)->used, 0u);
    for (uint32_t i = 0; i < 2; ++i) root->GetLine(i)->runState = kLineTrailRunning;
    for (int frame = 1; frame <= 4; ++frame) {
        MoveOwner(static_cast<float>(frame));
        root->Update(1.0f / 30.0f);
    }
    LINE_TRAIL_STATE* first = root->GetLine(0);
    ASSERT_GE(first->used, 3u);
    EXPECT_FLOAT_EQ(first->nodes[first->head].position.x, 4.0f);
    EXPECT_EQ(varo::LineEffRootComponentPeek::GetVanishTimer(*root), 0.0f);  // the owner is alive
    float offset[3] = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(root->OnMessage("MSG_EFFECT_WARP"_h, offset, 3, nullptr));
    EXPECT_FLOAT_EQ(first->nodes[first->head].position.x, 5.0f);
    EXPECT_FLOAT_EQ(first->nodes[first->head].position.z, 3.0f);
    EXPECT_TRUE(root->OnMessage("MSG_EFFECT_WARP"_h, offset, 2, nullptr));  // too short: ignored
    EXPECT_FLOAT_EQ(first->nodes[first->head].position.y, 2.0f);
    EXPECT_FALSE(root->OnMessage("other"_h, offset, 3, nullptr));

    // Without a renderer nothing is submitted; with one, each line that has a length is.
    root->SubmitDraw();
    ASSERT_TRUE(SetupTrailRibbons(7));
    root->SubmitDraw();
    TrailRibbonList* list = GetTrailRibbonList();
    ASSERT_EQ(list->GetCount(), 2u);
    const LINE_EFFECT_TRAIL_STATE& drawn = list->GetFirst()->state;
    EXPECT_EQ(drawn.pointCount, first->used);
    EXPECT_EQ(drawn.priority, 30u);
    EXPECT_FLOAT_EQ(drawn.widthBase, 2.0f);
    EXPECT_FLOAT_EQ(drawn.widthScale, -1.0f);
    EXPECT_FLOAT_EQ(drawn.points[0], 5.0f);  // newest first
    EXPECT_GT(drawn.totalLength, 0.0f);

    root->SetLinesActive(false);
    const uint32_t before = first->used;
    MoveOwner(9.0f);
    root->Update(1.0f / 30.0f);
    EXPECT_EQ(first->used, before);  // an inactive line takes no node
}

// A restart through the controller's root lookup starts the lines of a model-less owner over at
// its current place, one node each, and the mode reaches every trail through the owner's line
// settings; an unknown handle restarts nothing.
TEST_F(LineEffRootTest, TheControllerMakesLineObjectsWithOrWithoutAnOwnerAndSkipsDataWithoutAFile) {
    CLineEffControllerBase controller;
    LINE_EFF_CONTROLLER_SETTING setting;
    setting.objectArea = 7;
    setting.value3 = 1;
    controller.SetSetting(setting);
    // Set-up values without a "File" make nothing.
    PropertyValueRecord values[1];
    values[0].m_nameHash = "Scale"_h;
    ParamValueTable table;
    table.m_pRecords = values;
    table.m_count = 1;
    auto countTop = [] {
        uint32_t n = 0;
        for (CObject* o = GetRootObject()->GetFirstChild(); o != nullptr; o = o->GetNextSibling()) ++n;
        return n;
    };
    const uint32_t before = countTop();
    controller.SetupLineEff(m_owner, &table, nullptr);
    EXPECT_EQ(countTop(), before);

    // No object has the owner's name: the line object is made all the same, with its own flags.
    LINE_EFFECT_REQUEST request;
    std::snprintf(request.name, sizeof request.name, "lineEff_lonely");
    request.ownerNameHash = "nobody_here"_h;
    request.tag = 7;
    const uint32_t lonely = controller.CreateLineEffectObject(&request);
    ASSERT_NE(lonely, 0u);
    CObject* made = FindObjectBySearchHandle(lonely);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTag(), 7u);
    ASSERT_NE(controller.FindLineEffectComponent(lonely), nullptr);
    EXPECT_EQ(varo::LineEffRootComponentPeek::GetOwnerHandle(*controller.FindLineEffectComponent(lonely)),
              0u);
    CObject* control = CreatePooledObject(7, "line_control", nullptr, 1);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(made->HasFlag(kObjectEnable2), control->HasFlag(kObjectEnable2));
    EXPECT_EQ(made->HasFlag(kObjectDisplay), control->HasFlag(kObjectDisplay));
    // A hidden owner: the new object follows it and is hidden too; the owner's settings name it.
    m_owner->SetFlag(kObjectDisplay, false);
    request.ownerNameHash = m_owner->GetNameCrc().value;
    const uint32_t follower = controller.CreateLineEffectObject(&request);
    CObject* second = FindObjectBySearchHandle(follower);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->HasFlag(kObjectDisplay));
    EXPECT_EQ(second->HasFlag(kObjectEnable2), m_owner->HasFlag(kObjectEnable2));
    EXPECT_EQ(varo::LineEffRootComponentPeek::GetOwnerHandle(*controller.FindLineEffectComponent(follower)),
              0u);  // no resource bound
    EXPECT_EQ(FindOrAddLineOperateParam(m_owner)->m_lineObjectHandle, follower);
    EXPECT_EQ(controller.CreateLineEffectObject(nullptr), 0u);
}

TEST_F(LineEffRootTest, ARestartStartsTheLinesOverAtTheOwnersPlaceAndTheModeReachesEachTrail) {
    CResLineEff* line = LoadTwoLines();
    ASSERT_NE(line, nullptr);
    CLineEffRootComponent* root = Attach(line);
    ASSERT_NE(root, nullptr);
    CLineEffControllerBase controller;
    ILineEffController* previous = SetLineEffController(&controller);
    const uint32_t handle = m_effect->GetSearchHandle();
    ASSERT_NE(handle, 0u);
    root->GetLine(0)->runState = kLineTrailRunning;
    for (int frame = 1; frame <= 4; ++frame) {
        MoveOwner(static_cast<float>(frame));
        root->Update(1.0f / 30.0f);
    }
    ASSERT_GE(root->GetLine(0)->used, 2u);
    EXPECT_EQ(root->GetLine(1)->runState, kLineTrailNotStarted);  // hidden: no model

    MoveOwner(7.0f);
    EXPECT_FALSE(RestartLineEffect(0));
    EXPECT_TRUE(RestartLineEffect(handle));
    for (uint32_t i = 0; i < 2; ++i) {
        const LINE_TRAIL_STATE* trail = root->GetLine(i);
        EXPECT_EQ(trail->runState, kLineTrailRunning);
        ASSERT_EQ(trail->used, 1u);
        EXPECT_FLOAT_EQ(trail->nodes[trail->head].position.x, 7.0f);
        EXPECT_EQ(trail->runTime, 0.0f);
    }

    CEffObjLineOperateParam* settings = FindOrAddLineOperateParam(m_owner);
    ASSERT_NE(settings, nullptr);
    settings->m_lineObjectHandle = handle;
    SetLineEffectMode(settings, 3);
    EXPECT_EQ(root->GetLine(0)->mode, 3);
    EXPECT_EQ(root->GetLine(1)->mode, 3);
    SetLineEffController(previous);
}

TEST_F(LineEffRootTest, OnceTheOwnerIsGoneTheLinesVanishAndTheObjectDeletesItself) {
    CResLineEff* line = LoadTwoLines();
    ASSERT_NE(line, nullptr);
    CLineEffRootComponent* root = Attach(line);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 40; ++i) root->Update(0.25f);
    EXPECT_EQ(varo::LineEffRootComponentPeek::GetVanishTimer(*root), 0.0f);
    CObject::Delete(m_owner);
    FlushPendingDeletes();
    m_owner = nullptr;
    int updates = 0;
    while (!root->IsFinished() && updates < 10) {
        root->Update(0.25f);
        ++updates;
    }
    // Finished on the update at which the timer had reached the longer vanish time, 1.0.
    EXPECT_EQ(updates, 5);
    EXPECT_TRUE(m_effect->HasFlag(kObjectPendingDelete));
    FlushPendingDeletes();
    m_effect = nullptr;
    EXPECT_EQ(line->GetRefCount(), 0u);  // the detach gave the reference back
}

TEST_F(LineEffRootTest, TrailsWaitForTheResourceToLoad) {
    CResLineEff* line = TResListRegistry<CResLineEff>::GetCurrentList()->AddWithKey("fx/late.lneb"_h);
    ASSERT_NE(line, nullptr);
    CLineEffRootComponent* root = Attach(line);
    ASSERT_NE(root, nullptr);
    root->Update(0.1f);
    EXPECT_EQ(root->GetFlags() & kLineRootBuilt, 0);
    line->OnLoaded(0, nullptr, nullptr, 0);  // loaded without an image: no lines
    root->Update(0.1f);
    EXPECT_NE(root->GetFlags() & kLineRootBuilt, 0);
    EXPECT_EQ(root->GetLineCount(), 0u);
    EXPECT_FALSE(root->IsFinished());
    // Without an entry nothing is bound.
    EXPECT_FALSE(root->Attach(LINE_EFF_ATTACH_REQUEST{}));
}

TEST_F(LineEffRootTest, TheLifeTimeHoldKeepsOneReferenceUntilDetached) {
    CResLineEff* line = LoadTwoLines();
    ASSERT_NE(line, nullptr);
    CResLineLifeTimeSyncProperty* hold = AddLineLifeTimeSyncProperty(m_owner);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(AddLineLifeTimeSyncProperty(m_owner), hold);
    hold->Hold(line);
    hold->Hold(line);  // a second hold replaces the first
    EXPECT_EQ(line->GetRefCount(), 1u);
    CObject::Delete(m_owner);
    FlushPendingDeletes();
    m_owner = nullptr;
    EXPECT_EQ(line->GetRefCount(), 0u);
}

TEST(LineEffHelpers, UvColourAndLengths) {
    LINE_EFF_UV uv;
    uv.startPoint = CVector2{0.25f, 1.0f};
    uv.endPoint = CVector2{0.75f, 0.0f};
    uv.uvScale = CVector2{2.0f, 0.0f};
    uv.position = CVector2{0.1f, 0.2f};
    CRand rand;
    rand.Seed(7);
    LINE_UV_BASE base = ComputeLineUvBase(uv, rand);
    EXPECT_FLOAT_EQ(base.uStart, 0.15f);
    EXPECT_FLOAT_EQ(base.vStart, 1.2f);
    EXPECT_FLOAT_EQ(base.du, 0.25f);
    EXPECT_EQ(base.dv, 0.0f);  // a zero scale gives no step
    uv.positionRandom = true;
    base = ComputeLineUvBase(uv, rand);
    EXPECT_GE(base.uStart, 0.25f);
    EXPECT_LT(base.uStart, 1.25f);

    uv.scroll = CVector2{0.5f, 0.0f};
    EXPECT_FLOAT_EQ(ScrollLineUv(uv, CVector2{0.25f, 0.0f}, 1.0f).x, -0.25f);  // frac keeps the sign

    LINE_EFF_DATA record;
    const TVector4 keys[2] = {TVector4(0.0f, 0.0f, 0.0f, 0.0f), TVector4(1.0f, 0.5f, 0.0f, 0.0f)};
    const float times[2] = {0.0f, 1.0f};
    record.colorAnimeCurve.Set(keys, times, 2, 0);
    record.colorAnimeLength = 2.0f;
    TVector4 c;
    EXPECT_TRUE(EvaluateLineColorAnime(record, 5.0f, &c));
    EXPECT_FLOAT_EQ(c.x, 0.5f);  // looped: x = 0.5
    record.colorAnimeLoop = false;
    EXPECT_TRUE(EvaluateLineColorAnime(record, 5.0f, &c));
    EXPECT_FLOAT_EQ(c.x, 1.0f);  // held at the end
    record.alphaScale = 0.5f;
    EXPECT_FLOAT_EQ(EvaluateLineAlphaAnime(record, 0.3f), 0.5f);
    record.colorAnimeLength = 0.0f;
    EXPECT_FALSE(EvaluateLineColorAnime(record, 1.0f, &c));
    EXPECT_EQ(c.w, 1.0f);
    EXPECT_EQ(EvaluateLineColor(record, 0.5f).y, 1.0f);  // no keys: the constants
    record.colorAnimeCurve.Release();

    const float points[12] = {0, 0, 0, 9, 3, 4, 0, 9, 3, 4, 0, 9};  // stride 4
    float lengths[3];
    EXPECT_FLOAT_EQ(ComputeSegmentLengths(points, 3, 4, lengths), 5.0f);
    EXPECT_FLOAT_EQ(lengths[0], 5.0f);
    EXPECT_EQ(lengths[1], 0.0f);
    EXPECT_EQ(lengths[2], 0.0f);
    uint32_t cache = 0;
    EXPECT_FALSE(IsAttachBoneVisible(&cache, nullptr, 1));
}

}  // namespace
}  // namespace varo::test
