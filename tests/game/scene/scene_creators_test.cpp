// The creators' parameters and the two whole-mode changes: back to the title and the field
// restart, over a main scene made by its own creator.
#include "game/scene/scene_creators.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/save/play_controller.h"
#include "game/scene/scenes/scene_main.h"
#include "game/scene/scenes/scene_rpg.h"
#include "game/scene/scenes/scene_title.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Scenes made through the creators are checked at two points: right after creation, when the scene
// already has its slot and parameters while its request still waits in the manager's queue, and
// after ProcessSceneRequests, when the current scene and the parents are settled. The scene
// manager is started and released around each test. The play controller and the field restart flag
// live outside the fixture, so both are reset before and after a test to keep a held snapshot or a
// raised flag from reaching the next one.
class SceneCreatorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        varo::RunStartupRegistration();
        ASSERT_TRUE(StartSceneManager());
        manager = GetSceneManager();
        ResetPlayController();
        ClearFieldRestartFlag();
    }
    void TearDown() override {
        ReleaseSceneManager();
        // Done here, while the fixture's allocator and its table scope still exist; members are
        // destroyed only after TearDown.
        varo::FlushPendingDeletes();
        ResetPlayController();
        ClearFieldRestartFlag();
    }
    // A main scene placed by hand (not started: its start needs the whole game), with its
    // parameters, and a started field scene.
    void MainAndField() {
        SceneParam params[kSceneParamCount];
        MakeFirstSceneParams(params);
        // A marker value: the title test looks for 42 to tell that the parameters came from this
        // scene.
        params[1].value.i = 42;
        // A plain CGameScene under the main scene's name is enough, because the scenes are looked
        // up by name hash.
        ASSERT_FALSE(CreateScene<CGameScene>("SceneMain", params).IsNone());
        ASSERT_FALSE(CreateScene<CSceneRpg>("SceneRpg").IsNone());
        // Empties the queue too, so a test can read the request count as what its own call added.
        manager->ProcessSceneRequests();
    }
    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope scope{&allocator, {7, 36}};
    CSceneManager* manager = nullptr;
};

TEST_F(SceneCreatorsTest, TheMainSceneStartsWithoutKeepActiveAndTheFirstParameters) {
    ASSERT_TRUE(CreateFirstScene());
    const CScene* main = manager->m_slots[0];
    ASSERT_NE(dynamic_cast<const CSceneMain*>(main), nullptr);
    EXPECT_EQ(main->m_nameHash, "SceneMain"_h);
    EXPECT_EQ(main->m_params[0].type, 1);
    EXPECT_EQ(main->m_params[0].value.i, -1);
    EXPECT_EQ(main->m_params[1].type, 1);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(main->m_params[i].type, 2);
    for (int i = 5; i < 8; ++i) EXPECT_EQ(main->m_params[i].type, 0);
    ASSERT_EQ(manager->m_requestCount, 1u);
    EXPECT_EQ(manager->m_requests[0].flags, 0u);
    EXPECT_STREQ(manager->m_requests[0].name, "SceneMain");
    // Other creators keep the current scene active; a long name is cut to 15 characters.
    CreateScene<CGameScene>("AVeryLongSceneNameIndeed");
    // Index 1, as the main scene's request has not been processed and still holds index 0.
    EXPECT_EQ(manager->m_requests[1].flags, kSceneKeepActive);
    EXPECT_STREQ(manager->m_requests[1].name, "AVeryLongSceneN");
    // The hash covers the full name, not the 15 characters kept in the request, so a lookup needs
    // the uncut name.
    EXPECT_EQ(manager->m_slots[1]->m_nameHash, "AVeryLongSceneNameIndeed"_h);
}

TEST_F(SceneCreatorsTest, ParameterEntriesReadAsIntegersOnlyForTheirTypes) {
    SceneParam p{};
    p.type = 3;
    p.value.f = -2.75f;
    // The fraction is dropped toward zero: -2.75 gives -2, where rounding down would give -3.
    EXPECT_EQ(ReadSceneParamInt(p, 1, true), -2);
    EXPECT_EQ(ReadSceneParamInt(p, 2, false), 0);
    p.type = 2;
    p.value.i = 9;
    EXPECT_EQ(ReadSceneParamInt(p, 2, false), 9);
    // The stored 9 is ignored, since type 2 does not match this call's type 1, and the result
    // falls back to 0.
    EXPECT_EQ(ReadSceneParamInt(p, 1, true), 0);
}

TEST_F(SceneCreatorsTest, ReturnToTitleEndsTheFieldAndStartsTheTitleOnTheMainScene) {
    MainAndField();
    const SceneRef title = ReturnToTitleScene();
    ASSERT_FALSE(title.IsNone());
    EXPECT_EQ(title.nameHash, "SceneTitle"_h);
    EXPECT_EQ(GetSceneByRef(title)->m_params[1].value.i, 42);  // the main scene's parameters
    manager->ProcessSceneRequests();
    EXPECT_EQ(FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(manager->m_current.nameHash, "SceneTitle"_h);
    EXPECT_EQ(GetSceneByRef(title)->m_pParent, FindScene("SceneMain"_h));
}

TEST_F(SceneCreatorsTest, RestartingTheFieldNeedsASnapshotUnlessKept) {
    MainAndField();
    EXPECT_FALSE(RestartFieldScene(false));
    // A refused restart queues nothing, so the running field is left as it was.
    EXPECT_EQ(manager->m_requestCount, 0u);
    EXPECT_FALSE(GetFieldRestartFlag());

    EXPECT_TRUE(RestartFieldScene(true));
    // Passing true gets by without a snapshot and leaves the flag down; the flag goes up below,
    // where the restart relies on the held snapshot.
    EXPECT_FALSE(GetFieldRestartFlag());
    manager->ProcessSceneRequests();
    const CScene* field = FindScene("SceneRpg"_h);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->m_pParent, FindScene("SceneMain"_h));

    GetPlayController().snapshotHeld = 1;
    EXPECT_TRUE(RestartFieldScene(false));
    EXPECT_TRUE(GetFieldRestartFlag());
    manager->ProcessSceneRequests();
    EXPECT_NE(FindScene("SceneRpg"_h), nullptr);
    EXPECT_EQ(manager->m_current.nameHash, "SceneRpg"_h);
}

}  // namespace
}  // namespace vesk
