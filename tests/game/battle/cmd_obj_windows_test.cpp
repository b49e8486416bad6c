// The motion hit windows of command objects: the keyed visibility track named by the object's
// shape set opens the hit shapes between its keys, a motion without the track leaves them open,
// and an object whose model is gone is deleted.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/assetwriter/anime_writer.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::assetwriter::AnimeCurve;
using varo::assetwriter::AnimeMotion;

// Builds one curve from pairs of frame and value. The two lists stay parallel, entry i of times
// belonging to entry i of keys, and each key holds a single value. Pairs are stored in the order
// given, without sorting.
AnimeCurve Keys(uint8_t kind, std::vector<std::pair<uint16_t, double>> keys, uint8_t width = 4) {
    AnimeCurve c;
    c.kind = kind;
    c.width = width;
    for (auto& [t, v] : keys) {
        c.times.push_back(t);
        c.keys.push_back({v});
    }
    return c;
}

// Both resources hold a motion called "swing", but only m_motion holds "idle". That gives the test
// one motion with a hit track and one without.
class CmdObjWindowTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context takes pointers to the player lists and the shared lists, so both are created
        // first, and TearDown releases the context before it releases them.
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        varo::SetAnimationJobPostsEnabled(false);

        varo::assetwriter::AnimeSpec motion;
        motion.targets = {"root", "arm"};
        for (const char* name : {"swing", "idle"}) {
            motion.motions.push_back(AnimeMotion{.name = name, .start = 0, .end = 30, .rate = 30,
                                                 .tracks = {{"arm", {Keys(11, {{0, 0.0}, {30, 1.0}})}}}});
        }
        // The image is kept in a member because Setup gets a raw pointer to bytes it does not own,
        // and they have to stay in place until TearDown releases the resource.
        m_motionImage = varo::assetwriter::WriteAnime(motion).Emit(false);
        ASSERT_TRUE(m_motion.Setup(varo::kAreaNotOwned, m_motionImage.data(), uint32_t(m_motionImage.size())));
        m_motion.SetNameHash("figure.q7mt"_h);
        // The hit track of the set "cmn_hit": on at frame 6, off at frame 15, in "swing" only.
        varo::assetwriter::AnimeSpec vis;
        vis.tag = "Q7VS";
        vis.targets = {"cmn_hit"};
        vis.motions.push_back(AnimeMotion{.name = "swing", .start = 0, .end = 30, .rate = 30,
                                          .tracks = {{"cmn_hit", {Keys(0, {{6, 1.0}, {15, 0.0}}, 1)}}}});
        m_visImage = varo::assetwriter::WriteAnime(vis).Emit(false);
        ASSERT_TRUE(m_vis.Setup(varo::kAreaNotOwned, m_visImage.data(), uint32_t(m_visImage.size())));
        m_vis.SetNameHash("figure.q7vs"_h);

        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(kArea));
    }
    // Takes things down from the users to the used: the manager and the objects go while the
    // animation context and its lists still exist, and the resources are released last.
    void TearDown() override {
        manager.reset();
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::SetAnimationJobPostsEnabled(true);
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        m_motion.Release();
        m_vis.Release();
        CustomParamTest::TearDown();
    }

    std::unique_ptr<CBattleManager> manager;
    // The images are declared ahead of the resources, so they are destroyed after them.
    std::vector<uint8_t> m_motionImage, m_visImage;
    varo::CResAnime m_motion, m_vis;
};

TEST_F(CmdObjWindowTest, TheSetsTrackOpensTheHitShapesBetweenItsKeys) {
    varo::CModelObject* model = MakeModel("figure");
    varo::gmdCAnimation* animation = varo::FindAnimation(model, true);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->RegisterAnimeResource(0, &m_motion, 0, m_motion.GetNameHash()));
    ASSERT_TRUE(animation->RegisterAnimeResource(3, &m_vis, 0, m_vis.GetNameHash()));
    uint32_t handle = 0;
    // The handle filled in here leads to the player's entry, whose frame the loop below sets.
    animation->PlayAnime(&handle, "swing"_h, 0, 0, 0, 0);
    animation->Update();
    varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry = animation->GetPlayer()->GetEntry(handle);
    ASSERT_NE(entry, nullptr);

    BTL_CMD_OBJ_REQ request;
    InitBtlCmdObjReq(request);
    request.key = "swing"_h;
    request.hasModel = 1;
    request.model = model->GetSearchHandle();
    request.colSetId = "cmn_hit"_h;
    request.motionWindow = 1;
    request.active = 1;
    request.shapes[0].kind = kColSphere;
    request.shapeCount = 1;
    BTL_CMD_OBJ* object = SpawnBtlCmdObj(*manager, request);
    ASSERT_NE(object, nullptr);
    struct Case {
        float frame;
        uint8_t open;
    };
    // A key counts from its own frame on: the window is open from 6 up to but not including 15, so
    // 6 gives 1 and 15 gives 0.
    for (const Case& c : {Case{3.0f, 0}, Case{6.0f, 1}, Case{12.0f, 1}, Case{15.0f, 0}, Case{29.0f, 0}}) {
        // The frame is written straight into the entry with no animation update in between, so
        // each case tests exactly the frame it names.
        entry->m_frame = c.frame;
        UpdateCmdObjHitWindows(*manager, *object);
        EXPECT_EQ(object->hitWindow, c.open) << c.frame;
    }
    EXPECT_GE(object->hitTrack, 0);
    EXPECT_EQ(object->hitKeyCount, 2u);

    // Another motion without the track: read again, and the window stays open.
    ASSERT_NE(animation->PlayAnime(&handle, "idle"_h, 0, 0, 0, 0), 0u);
    animation->Update();
    ASSERT_EQ(animation->GetPlayer()->GetEntry(animation->GetPlayer()->GetLowestEntry(nullptr))->m_motionHash,
              "idle"_h);
    // The last case, frame 29, left the window at 0, so the 1 expected below has to come from
    // reading the new motion and not from an old value.
    UpdateCmdObjHitWindows(*manager, *object);
    EXPECT_EQ(object->hitTrack, -1);
    EXPECT_EQ(object->hitWindow, 1);

    varo::CObject::Delete(model);
    // No flush of pending deletes runs after the Delete, so the update has to notice the missing
    // model from that call alone. The object is only marked, which is why it can still be read.
    UpdateCmdObjHitWindows(*manager, *object);
    EXPECT_EQ(object->deleted, 1);
}

}  // namespace
}  // namespace vesk
