// Creation of the first scene: slots, the request queue and its record, the parameter block, and
// what a full table or a missing memory area leaves untouched.
#include "game/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/event/seq_command_tables.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
    }
    void TearDown() override {
        ReleaseSceneManager();
        varo::FlushPendingDeletes();
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 36}};
    CSceneManager* manager = nullptr;
};

TEST_F(SceneManagerTest, FirstSceneTakesSlotZeroWithItsRecordAndParameters) {
    ResetSeqCommandTables();
    ASSERT_TRUE(CreateFirstScene());
    // The main scene made the game's sequence commands the chain, main table alone.
    EXPECT_NE(GetMainSeqCommands().table, nullptr);
    EXPECT_EQ(GetMainSeqCommands().first, 2000u);
    EXPECT_EQ(GetMainSeqCommands().last, 19900u);
    EXPECT_EQ(GetMainSeqCommands().next, nullptr);
    ASSERT_NE(manager->m_slots[0], nullptr);
    const CScene& scene = *manager->m_slots[0];
    EXPECT_EQ(scene.m_nameHash, "SceneMain"_h);
    EXPECT_EQ(scene.m_slot, 0);
    EXPECT_NE(dynamic_cast<const CSceneMain*>(&scene), nullptr);
    EXPECT_EQ(scene.m_params.entries[0].value[0], 1u);
    EXPECT_EQ(scene.m_params.entries[0].value[1], 0xFFFFFFFFu);
    EXPECT_EQ(scene.m_params.entries[1].value[0], 1u);
    EXPECT_EQ(scene.m_params.entries[1].value[1], 0u);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(scene.m_params.entries[i].value[0], 2u);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(scene.m_params.entries[i].value[0], 0u);

    ASSERT_EQ(manager->m_requestCount, 1u);
    const SCENE_REQUEST& request = manager->m_requests[0];
    EXPECT_EQ(request.kind, 0u);
    EXPECT_EQ(request.nameHash, "SceneMain"_h);
    EXPECT_EQ(request.slot, 0);
    char expected[16] = "SceneMain";
    EXPECT_EQ(std::memcmp(request.name, expected, sizeof expected), 0);  // zero after the name too
}

TEST_F(SceneManagerTest, WithoutParametersEveryEntryKeepsFirstWordZero) {
    SCENE_REF ref = {};
    CreateScene<CSceneMain>(&ref, nullptr);
    ASSERT_EQ(ref.slot, 0);
    for (const SCENE_PARAM_ENTRY& entry : manager->m_slots[0]->m_params.entries)
        EXPECT_EQ(entry.value[0], 0u);
}

TEST_F(SceneManagerTest, FullSlotsOrNoMemoryCreateNothing) {
    SCENE_REF ref = {};
    for (uint8_t i = 0; i < 8; ++i) {
        CreateScene<CSceneMain>(&ref, nullptr);
        EXPECT_EQ(ref.slot, i);
    }
    CScene* before[8];
    std::memcpy(before, manager->m_slots, sizeof before);
    CreateScene<CSceneMain>(&ref, nullptr);
    EXPECT_EQ(ref.nameHash, 0u);
    EXPECT_EQ(ref.slot, kNoSceneSlot);
    EXPECT_EQ(std::memcmp(before, manager->m_slots, sizeof before), 0);
    EXPECT_EQ(manager->m_requestCount, 8u);

    manager->Release();
    manager->m_allocatorId = 40;  // an area without an allocator
    CreateScene<CSceneMain>(&ref, nullptr);
    EXPECT_EQ(ref.slot, kNoSceneSlot);
    EXPECT_EQ(manager->m_slots[0], nullptr);
    EXPECT_EQ(manager->m_requestCount, 0u);
    manager->m_allocatorId = 36;
}

TEST_F(SceneManagerTest, FullQueueStillStoresTheScene) {
    for (uint32_t i = 0; i < CSceneManager::kRequestCapacity; ++i) manager->QueueRequest(0, i, 0, "x");
    SCENE_REF ref = {};
    CreateScene<CSceneMain>(&ref, nullptr);
    EXPECT_EQ(ref.slot, 0);
    EXPECT_NE(manager->m_slots[0], nullptr);
    EXPECT_EQ(manager->m_requestCount, CSceneManager::kRequestCapacity);
    EXPECT_EQ(manager->m_requests[31].nameHash, 31u);
}

}  // namespace
}  // namespace vesk
