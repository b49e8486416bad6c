// A frame recorder for the stage tests: a device unit that keeps the frame's nodes and records
// where each kick cut the list, the main model list's range nodes turned into marker nodes, pass slots filled
// with distinct marker callbacks, and display targets that are plain records (so a target node's
// user data names its slot).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/pipeline/frame_stage.h"
#include "engine/pipeline/model_draw_list.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/render_target.h"
#include "tests/engine/pipeline/pipeline_test_support.h"

namespace varo::test {

class RecorderUnit final : public CDeviceUnit {
public:
    RecorderUnit() { m_allocatorIds[0] = m_allocatorIds[1] = m_allocatorIds[2] = 3; }
    bool InitCompute() override { return true; }
    void Present(uint32_t) override {}
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
    void BeginFrame() override {
        CDeviceUnit::BeginFrame();
        kicks.clear();
    }
    void KickDrawNodes() override {
        if (m_acceptingNodes == 0) return;
        kicks.push_back(m_nodeCount);
        m_pLastKicked = m_pLastNode;
    }
    void EndFrame() override {
        KickDrawNodes();
        m_acceptingNodes = 0;
    }
    std::vector<uint32_t> kicks;  // node count at each kick
};

struct RecordedNode {
    DrawNodeCallback callback;
    uint64_t userData;
    uint64_t parameter;
    uint32_t segment;  // kick index that took the node
};

// Marker callbacks: one per pass slot, one for object ranges.
template <uint32_t N>
void PassMark(CDrawContext*, uint64_t, uint64_t) {}
inline void RangeMark(CDrawContext*, uint64_t, uint64_t) {}

// An object range as a marker node: user data first | end << 16 | kind << 32 | order << 40 |
// hook << 48, parameter the mask.
inline uint64_t RangeWord(uint32_t first, uint32_t end, uint32_t kind, uint32_t order, bool hook) {
    return uint64_t{first} | uint64_t{end} << 16 | uint64_t{kind} << 32 | uint64_t{order} << 40 |
           uint64_t{hook ? 1u : 0u} << 48;
}

template <uint32_t... I>
void InstallPassMarks(std::integer_sequence<uint32_t, I...>) {
    (SetFramePassCallback(static_cast<FramePass>(I), &PassMark<I>), ...);
}
inline DrawNodeCallback MarkOf(FramePass pass) {
    return GetFramePassCallback(pass);
}

class FrameStageTest : public PipelineTest {
protected:
    FrameStageTest() {
        SetCurrentDeviceUnit(&m_unit);
        m_unit.SetDisplayTargets(m_targets, kDisplayTargetCount);
        InstallPassMarks(std::make_integer_sequence<uint32_t, kFramePassCount>());
        // Ranges reach the main model list, which appends a range node only while it holds a
        // model or a hook: one stand-in model lets every request show in the frame.
        GetMainDrawObjectList().Clear();
        GetMainDrawObjectList().Add(&m_rangeModel, nullptr);
        SetPassPipeline(m_block.get());
        m_block->m_drawIF.SetOwner(GetAllocator(3));
        m_block->PublishFrame();
        m_unit.BeginFrame();
    }
    ~FrameStageTest() override {
        m_unit.SetDrawIF(nullptr);
        m_unit.SetDisplayTargets(nullptr, 0);
        SetCurrentDeviceUnit(nullptr);
        for (uint32_t i = 0; i < kFramePassCount; ++i)
            SetFramePassCallback(static_cast<FramePass>(i), nullptr);
        GetMainDrawObjectList().Clear();
        SetFrameStageHooks({});
        SetPassPipeline(nullptr);
    }

    std::vector<RecordedNode> Nodes() const {
        std::vector<RecordedNode> out;
        uint32_t index = 0;
        for (const DRAW_NODE* n = m_unit.GetFirstNode(); n != nullptr; n = n->next, ++index) {
            uint32_t segment = 0;
            while (segment < m_unit.kicks.size() && index >= m_unit.kicks[segment]) ++segment;
            out.push_back(Recorded(*n, segment));
        }
        return out;
    }
    // A range node of the main list becomes a RangeMark node with its request as a RangeWord.
    static RecordedNode Recorded(const DRAW_NODE& n, uint32_t segment) {
        if (n.callback != kDrawNode<&DrawObjectRangeCb> || n.parameter == 0) return {n.callback, n.userData, n.parameter, segment};
        const auto& r = *reinterpret_cast<const DRAW_RANGE_REQUEST*>(n.parameter);
        return {&RangeMark, RangeWord(r.first, r.end, r.passKind, r.order, r.preDraw != nullptr), r.mask, segment};
    }
    static std::vector<RecordedNode> Nodes(const CDrawIF& list) {
        std::vector<RecordedNode> out;
        for (const DRAW_NODE* n = list.GetFirstNode(); n != nullptr; n = n->next) {
            out.push_back(Recorded(*n, 0));
        }
        return out;
    }
    uint64_t TargetWord(uint32_t index) const { return reinterpret_cast<uint64_t>(&m_targets[index]); }
    uint64_t BlockWord() const { return reinterpret_cast<uint64_t>(m_block.get()); }

    DRAW_MODEL m_rangeModel;
    RecorderUnit m_unit;
    RenderTarget m_targets[kDisplayTargetCount] = {};
};

}  // namespace varo::test
