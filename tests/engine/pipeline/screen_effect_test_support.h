// A device unit that records the nodes appended to it (callback, user data, parameter) without
// drawing anything, installed as the current unit for one test, with test allocators in the
// areas the overlays, fades and screen effects take memory from (3 frame, 7 lists, 8 scratch).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/device/device_unit.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

class NodeRecordingUnit final : public CDeviceUnit {
public:
    struct Node {
        DrawNodeCallback callback;
        uint64_t userData;
        uint64_t parameter;
    };
    bool InitCompute() override { return true; }
    void Present(uint32_t) override {}
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
    void AddDrawNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) override {
        if (IsAcceptingNodes()) nodes.push_back({callback, userData, parameter});
    }
    std::vector<Node> nodes;
};

class NodeRecordingTest : public ::testing::Test {
protected:
    NodeRecordingTest() : m_areas(&m_alloc, {3, 7, 8}) {
        SetCurrentDeviceUnit(&m_unit);
        m_unit.BeginFrame();
    }
    ~NodeRecordingTest() override { SetCurrentDeviceUnit(nullptr); }

    TestAllocator m_alloc;
    AllocatorTableScope m_areas;
    NodeRecordingUnit m_unit;
};

}  // namespace varo::test
