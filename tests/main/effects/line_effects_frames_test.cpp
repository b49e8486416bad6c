// Line effects over the program's frames, on a field resting in free movement: a trail made by
// the game's line-effect controller for the sample figure follows it and is drawn, and a trail
// whose owner goes vanishes and takes its object with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/effect/effect_controller.h"
#include "engine/effect/line_eff_def.h"
#include "engine/effect/line_eff_root.h"
#include "engine/effect/line_operate_param.h"
#include "engine/effect/res_effect_kinds.h"
#include "engine/file/res_object.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_setup.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/object/setup_callbacks.h"
#include "engine/pipeline/trail_ribbon.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

constexpr const char* kSampleTrailPath = "common/effect/line/sample_trail.cfg.bin";

class LineEffectFrames : public test::ProgramFrames {
public:
    LineEffectFrames() : ProgramFrames(test::ProgramRest::kField) {}

protected:
    // The sample line effect through the running controller, held while the test runs; null when
    // it does not become ready.
    CResLineEff* LoadSampleTrail() {
        CResLineEff* line = GetLineEffController()->RequestLineEffect(kSampleTrailPath, 0);
        if (line == nullptr) return nullptr;
        line->AddRef();
        m_held = line;
        if (!RunUntil([line] { return line->IsLoaded(); }, "the sample line effect ready")) return nullptr;
        return line;
    }
    void TearDown() override {
        if (m_held != nullptr) m_held->DecRef();
        ProgramFrames::TearDown();
    }
    static uint32_t MakeTrail(CResLineEff* line, const char* owner) {
        LINE_EFFECT_REQUEST request;
        std::strcpy(request.name, "lineEff_frames");
        request.resource = line;
        request.ownerNameHash = CalcNameHash(owner);
        request.tag = 1;
        return GetLineEffController()->CreateLineEffectObject(&request);
    }
    // Walks the figure along x over the frames until the root's one trail runs with three nodes
    // or more (at most 40 frames), then checks that the trail ribbons took it this frame.
    void WalkAndExpectTheTrailDrawn(CObject* figure, CLineEffRootComponent* root) {
        for (int frame = 0; frame < 40 && (root->GetLine(0) == nullptr || root->GetLine(0)->used < 3); ++frame) {
            figure->SetLocalPos(TVector3(0.1f * static_cast<float>(frame), 0.0f, 0.0f));
            Frames(1);
        }
        ASSERT_EQ(root->GetLineCount(), 1u);
        const LINE_TRAIL_STATE* trail = root->GetLine(0);
        EXPECT_EQ(trail->runState, kLineTrailRunning);
        EXPECT_GE(trail->used, 3u);
        Frames(1);
        TrailRibbonList* ribbons = GetTrailRibbonList();
        ASSERT_NE(ribbons, nullptr);
        bool drawn = false;
        for (const TRAIL_RECORD* r = ribbons->GetFirst(); r != nullptr; r = r->next) {
            if (r->state.priority == 30 && r->state.pointCount >= 2) drawn = true;
        }
        EXPECT_TRUE(drawn);
    }
    CResLineEff* m_held = nullptr;
};

// The sample figure with a trail from the controller: the frames build the trail once the effect
// is ready, start it when the figure is, sample the figure as it moves and hand the trail to the
// trail ribbons each frame; the figure's line settings name the trail's object.
TEST_F(LineEffectFrames, ATrailMadeForTheSampleFigureFollowsItAndIsDrawn) {
    CResLineEff* line = LoadSampleTrail();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetRecordCount(), 1u);
    EXPECT_FLOAT_EQ(line->GetRecord(0)->widthDelta, 0.4f);
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "line_frames_figure",
                                                "#/chr/sample/sample_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(FindAnimation(figure, true), nullptr);
    ASSERT_TRUE(RunUntil(
        [figure] {
            gmdCObjModelComponent* component = FindModelComponent(figure);
            return component != nullptr && component->IsSetupDone();
        },
        "the sample figure set up"));
    const uint32_t handle = MakeTrail(line, "line_frames_figure");
    ASSERT_NE(handle, 0u);
    CLineEffRootComponent* root = GetLineEffController()->FindLineEffectComponent(handle);
    ASSERT_NE(root, nullptr);
    const CEffObjLineOperateParam* settings = FindLineOperateParam(figure);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->m_lineObjectHandle, handle);

    WalkAndExpectTheTrailDrawn(figure, root);

    FindObjectBySearchHandle(handle)->RequestDelete();
    CObject::Delete(figure);
    Frames(2);
    EXPECT_EQ(FindObjectBySearchHandle(handle), nullptr);
}

// A figure whose object file names "LineEffSetup" gets its trail from the data alone: the set-up
// makes "lineEff_<its name crc>", which the frames build, start, feed with the figure's moves and
// draw; the figure deleted, the trail vanishes and its object goes.
TEST_F(LineEffectFrames, AFigureWhoseObjectFileNamesATrailGetsItFromTheData) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CObject* figure = CreateModelObjectFromFile(kCharaRes, kCharaRes, kCharaResGpu, "line_frames_trailed",
                                                "#/chr/sample/sample_trailed_obj.cfg.bin", nullptr, 0);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(FindAnimation(figure, true), nullptr);
    const CEffObjLineOperateParam* settings = nullptr;
    ASSERT_TRUE(RunUntil(
        [figure, &settings] {
            settings = FindLineOperateParam(figure);
            return settings != nullptr && settings->m_lineObjectHandle != 0;
        },
        "the figure's set-up made its trail"));
    const uint32_t handle = settings->m_lineObjectHandle;
    char name[32];
    std::snprintf(name, sizeof name, "lineEff_%08x", static_cast<unsigned>(figure->GetNameCrc()));
    CObject* trailObject = FindObjectBySearchHandle(handle);
    ASSERT_NE(trailObject, nullptr);
    EXPECT_EQ(trailObject->GetNameCrc(), CalcNameHash(name));
    EXPECT_EQ(trailObject->GetTag(), 1u);  // the tag of trails made from object data
    CLineEffRootComponent* root = GetLineEffController()->FindLineEffectComponent(handle);
    ASSERT_NE(root, nullptr);
    WalkAndExpectTheTrailDrawn(figure, root);

    CObject::Delete(figure);
    EXPECT_TRUE(RunUntil([handle] { return FindObjectBySearchHandle(handle) == nullptr; },
                         "the data-made trail's object gone", 60));
}

// A trail whose owner is deleted runs out its vanish time in the frames, then its object goes
// and gives its reference on the line effect back.
TEST_F(LineEffectFrames, ATrailWhoseOwnerGoesVanishesAndItsObjectEnds) {
    CResLineEff* line = LoadSampleTrail();
    ASSERT_NE(line, nullptr);
    CObject* owner = CreatePooledObject(kAreaEffectObj, "line_frames_owner", nullptr, 1);
    ASSERT_NE(owner, nullptr);
    const uint32_t references = line->GetRefCount();
    const uint32_t handle = MakeTrail(line, "line_frames_owner");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(line->GetRefCount(), references + 1);
    Frames(3);
    owner->RequestDelete();
    Frames(1);
    ASSERT_NE(FindObjectBySearchHandle(handle), nullptr);  // still vanishing
    EXPECT_TRUE(RunUntil([handle] { return FindObjectBySearchHandle(handle) == nullptr; },
                         "the trail's object gone", 60));
    EXPECT_EQ(line->GetRefCount(), references);
}

// An object resource naming "LineEffSetup" hands its "File" value to the running controller: a
// pre-built effect object only keeps the line effect referenced while it lives; any other object
// gets a trail object "lineEff_<its name crc>" that follows it.
TEST_F(LineEffectFrames, TheLineEffSetupHookMakesATrailOrHoldsTheEffect) {
    CResLineEff* line = LoadSampleTrail();
    ASSERT_NE(line, nullptr);
    SetupCallbackFn hook = FindSetupCallback("LineEffSetup"_h);
    ASSERT_NE(hook, nullptr);
    ResObjectProperty file;
    file.nameHash = "File"_h;
    file.value = ParamValue::Text(kSampleTrailPath);
    ResObjectPropertyList values;
    values.records = &file;
    values.count = 1;

    CObject* prebuilt = CreatePooledObject(kAreaEffectObj, "line_frames_prebuilt", nullptr, 1);
    ASSERT_NE(prebuilt, nullptr);
    prebuilt->SetTag(2);
    const uint32_t references = line->GetRefCount();
    EXPECT_TRUE(hook(prebuilt, &values, 0));
    EXPECT_EQ(line->GetRefCount(), references + 1);
    CObject::Delete(prebuilt);
    EXPECT_EQ(line->GetRefCount(), references);

    CObject* owner = CreatePooledObject(kAreaEffectObj, "line_frames_setup", nullptr, 1);
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(hook(owner, &values, 0));
    char name[32];
    std::snprintf(name, sizeof name, "lineEff_%08x", static_cast<unsigned>(owner->GetNameCrc()));
    IObjectSearch* search = GetObjectSearch();
    const uint32_t handle = search->FindByName(CalcNameHash(name), 1);
    ASSERT_NE(handle, 0u);
    const CEffObjLineOperateParam* settings = FindLineOperateParam(owner);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->m_lineObjectHandle, handle);
    EXPECT_EQ(search->Get(handle)->GetTag(), 1u);
    ASSERT_NE(GetLineEffController()->FindLineEffectComponent(handle), nullptr);
    owner->RequestDelete();
    EXPECT_TRUE(RunUntil([handle] { return FindObjectBySearchHandle(handle) == nullptr; },
                         "the set-up trail's object gone", 60));
}

}  // namespace
}  // namespace varo
