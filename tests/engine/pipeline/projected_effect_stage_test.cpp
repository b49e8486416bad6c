// The "30_MapAfter" stage reading the projected-effect record: nothing before the start-up
// publishes it, then the passes its flags turn on, with the record's own view and projection as
// the begin callbacks' arguments and the second-pass flag handed to the map-after bindings.
#include <gtest/gtest.h>

#include "engine/effect/projected_effect_state.h"
#include "engine/object/component.h"
#include "tests/engine/pipeline/frame_stage_test_support.h"

namespace varo {
namespace {

class ProjectedEffectStage : public test::FrameStageTest {
protected:
    ~ProjectedEffectStage() override { ResetProjectedEffectState(); }

    struct Seen {
        int begin = 0, beginAdd = 0, end = 0;
        uint64_t beginUser = 0, beginParam = 0, addUser = 0, addParam = 0;
        uint64_t bindSecondPass = 99;
    };
    Seen RunMapAfter() {
        m_unit.BeginFrame();
        RunPriorityStage(*m_block, PriorityStage::kMapAfter, kPhase40);
        Seen seen;
        for (const test::RecordedNode& n : Nodes()) {
            if (n.callback == kDrawNode<&BeginProjEffCb>) {
                ++seen.begin;
                seen.beginUser = n.userData;
                seen.beginParam = n.parameter;
            } else if (n.callback == kDrawNode<&BeginProjEffAddCb>) {
                ++seen.beginAdd;
                seen.addUser = n.userData;
                seen.addParam = n.parameter;
            } else if (n.callback == kDrawNode<&EndProjEffCb>) {
                ++seen.end;
            } else if (n.callback == kDrawNode<&BindMapAfterResourcesCb>) {
                seen.bindSecondPass = n.parameter;
            }
        }
        return seen;
    }
};

TEST_F(ProjectedEffectStage, PassesFollowThePublishedRecord) {
    ProjectedEffectState& state = GetProjectedEffectState();
    const uint64_t view = reinterpret_cast<uint64_t>(&state.m_view);
    const uint64_t projection = reinterpret_cast<uint64_t>(&state.m_projection);
    struct Case {
        bool publish;
        uint8_t active, first, second;
        int begin, beginAdd;
    };
    const Case cases[] = {
        {false, 1, 1, 1, 0, 0},  // the start-up has not published it: no projected effects
        {true, 0, 1, 1, 0, 0},  // the system has nothing this frame
        {true, 1, 1, 0, 1, 0},  {true, 1, 0, 1, 0, 1}, {true, 1, 1, 1, 1, 1}, {true, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ResetProjectedEffectState();
        if (c.publish) PublishProjectedEffectState();
        state.m_active = c.active;
        state.m_firstPass = c.first;
        state.m_secondPass = c.second;
        const Seen seen = RunMapAfter();
        SCOPED_TRACE(::testing::Message() << c.publish << int(c.active) << int(c.first) << int(c.second));
        EXPECT_EQ(seen.begin, c.begin);
        EXPECT_EQ(seen.beginAdd, c.beginAdd);
        EXPECT_EQ(seen.end, c.begin + c.beginAdd);
        if (c.begin != 0) {
            EXPECT_EQ(seen.beginUser, view);
            EXPECT_EQ(seen.beginParam, projection);
        }
        if (c.beginAdd != 0) {
            EXPECT_EQ(seen.addUser, view);
            EXPECT_EQ(seen.addParam, projection);
        }
        EXPECT_EQ(seen.bindSecondPass, uint64_t(c.beginAdd));
    }
}

TEST_F(ProjectedEffectStage, TheRecordIsReadOnlyOncePublished) {
    ResetProjectedEffectState();
    EXPECT_EQ(GetPublishedProjectedEffectState(), nullptr);
    PublishProjectedEffectState();
    PublishProjectedEffectState();  // repeating is harmless
    EXPECT_EQ(GetPublishedProjectedEffectState(), &GetProjectedEffectState());
    EXPECT_EQ(GetProjectedEffectState().m_mapAfterMatrix.m[3][3], 1.0f);  // identity after a reset
}

}  // namespace
}  // namespace varo
