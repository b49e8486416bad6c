// A behaviour world for tests: a counting allocator behind every memory area, the world made with
// its game capacities and installed as the world of the run, a seeded random channel 0, and
// (on demand) the game-data root with a behaviour trigger table written by the test. Walkers are
// made with the parts a test names. Everything given back is checked at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/data/events/behavior_trigger_config.h"
#include "game/save/game_data_container.h"
#include "game/field/behavior/behavior_world.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk::test {

class BehaviorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        varo::SeedRandomChannels(11);
        SetBehaviorGeneration(0);
        ASSERT_TRUE(world.Init());
        ASSERT_TRUE(world.AllocScratch());
        previous = SetBehaviorWorld(&world);
    }
    void TearDown() override {
        SetBehaviorWorld(previous);
        world.Release();
        if (rootUp) ShutdownGameData();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    // The game-data root (area walkers, tables), made on first use.
    void EnsureRoot() {
        if (rootUp) return;
        ASSERT_TRUE(SetupGameData());
        rootUp = true;
    }
    // Loads the trigger table into the game-data root.
    void LoadTriggers(const cfgw::Writer& writer) {
        EnsureRoot();
        auto* table = GetGameDataRoot()->GetTable<GDSBehaviorTriggerConfig>(GameDataSlot::BehaviorTriggerConfig);
        table->Release();
        triggerImage = writer.Build();
        ASSERT_TRUE(GDSBehaviorTriggerConfig::GetLoadCallback()(12, table, triggerImage.data(),
                                                                static_cast<uint32_t>(triggerImage.size())));
    }
    // One AI_INFO record (kind, owner) with one target (class, id) whose one reaction list (mode,
    // condition text or none) holds the reaction ids.
    static void TriggerRecord(cfgw::Writer& w, int32_t kind, int32_t owner, int32_t classId, int32_t id, int32_t mode,
                              const std::vector<int32_t>& reactions, const char* condition = "") {
        w.Entry("BEHAVIOR_AI_INFO").Int(kind).Int(owner);
        w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_BEG").Int(1);
        w.Entry("BEHAVIOR_AI_INFO_TARGET").Int(classId).Int(id).Int(0);
        w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_BEG").Int(1);
        w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE").Int(mode).Str(condition);
        w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_BEG").Int(static_cast<int32_t>(reactions.size()));
        for (int32_t r : reactions) w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT").Int(r);
        w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_EVENT_LIST_END");
        w.Entry("BEHAVIOR_AI_INFO_TARGET_EXE_TYPE_LIST_END");
        w.Entry("BEHAVIOR_AI_INFO_TARGET_LIST_END");
    }

    // A walker with a body at `position` (radius 0.3, yield weight 1, spacing twice the radius,
    // layer 1) and the other parts of `parts`.
    uint32_t Walker(const varo::TVector3& position, uint32_t parts = 0, uint32_t ownerType = 1) {
        const uint32_t handle = world.AddWorldObject(ownerType);
        BEHAVIOR_BODY* body = world.GetOrAdd<BEHAVIOR_BODY>(handle, kBehaviorBody);
        body->position = body->previousPosition = position;
        body->radius = 0.3f;
        body->spacing = 0.6f;
        body->yieldWeight = 1.0f;
        body->eyeHeight = 1.5f;
        body->layerBits = 1;
        for (uint32_t bit = kBehaviorSteer; bit <= kBehaviorHome; bit <<= 1) {
            if ((parts & bit) != 0) world.GetOrAdd<void>(handle, bit);
        }
        return handle;
    }

    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc};
    CBehaviorWorld world;
    CBehaviorWorld* previous = nullptr;
    std::vector<uint8_t> triggerImage;
    bool rootUp = false;
};

}  // namespace vesk::test
