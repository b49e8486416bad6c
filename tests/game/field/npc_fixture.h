// An NPC controller on a test allocator, NPCs made from placement records (route points given
// here) without a field character, and their steps run with a fixed frame time. The record moves
// itself when it has no character, so a walk can be followed frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "game/field/npc/npc_controller.h"
#include "game/field/npc/npc_step.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

inline NpcRoutePoint RoutePoint(float x, float z, float wait = 0.0f, uint32_t flags = 0, float yaw = 0.0f) {
    NpcRoutePoint p;
    p.x = x;
    p.z = z;
    p.waitTime = wait;
    p.flags = flags;
    p.yaw = yaw;
    return p;
}

class NpcFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(controller.InitNpcController(64));
        context.dt = 0.1f;
        context.focusPosition = varo::TVector3(0.0f, 0.0f, -50.0f);
        for (uint32_t i = 0; i < 4; ++i) context.ranges[i] = controller.GetDefaultRange(i);
    }
    void TearDown() override {
        controller.TermNpcController();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // An NPC on the route (base kind 1, or 3 for a single point), of the route type.
    CNpcData* Npc(uint32_t id, const std::vector<NpcRoutePoint>& points, uint8_t routeType = 0, uint32_t baseKind = 0) {
        NpcPlacementRecord placement;
        placement.points = points.empty() ? nullptr : points.data();
        placement.pointCount = static_cast<uint32_t>(points.size());
        NpcCreateInfo info;
        info.npcId = id;
        info.baseKind = baseKind;
        info.source.mode = kNpcSourcePlacement;
        info.source.placement = &placement;
        CNpcData* npc = controller.AddNpcData(info);
        if (npc != nullptr) npc->routeType = routeType;
        return npc;
    }
    void Step(CNpcData* npc, int frames = 1) {
        for (int i = 0; i < frames; ++i) StepNpc(controller, *npc, context);
    }
    // The route points the NPC arrives at, in order, over `frames` steps.
    std::vector<uint16_t> Arrivals(CNpcData* npc, int frames) {
        std::vector<uint16_t> out;
        uint16_t last = npc->routeIndex;
        for (int i = 0; i < frames; ++i) {
            Step(npc);
            if (npc->routeIndex != last) out.push_back(npc->routeIndex);
            last = npc->routeIndex;
        }
        return out;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CCharaNpcController controller;
    NpcUpdateContext context;
};

}  // namespace vesk::test
