// The animation component with a reference animation: the "Q7RA" part of the component's own
// file binds once the file has loaded, a play on the reference's motion set and track is taken by
// it (no motion kinds resolve), the frames evaluate the referenced motion into the bound bone, the
// motion-change event carries the set's and the track's words, and taking the file away releases
// the binding.
#include <gtest/gtest.h>

#include <vector>

#include "engine/file/res_pack.h"
#include "engine/file/res_ref_anime.h"
#include "engine/menu/menu_anime.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/model/ref_anime_image.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/pack_writer.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo::test {
namespace {

// The words of the motion-change events with the reference's extra values.
class MotionWords final : public CProperty {
public:
    MotionWords() { m_receivesMessages = 1; }
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void*) override {
        if (hash == "gmdCObjectOnMotion"_h && count == 6) {
            void** args = static_cast<void**>(argument);
            words.push_back({*static_cast<uint32_t*>(args[4]), *static_cast<uint32_t*>(args[5])});
        }
        return false;
    }
    std::vector<std::pair<uint32_t, uint32_t>> words;
};

class AnimationRefTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        SetAnimationJobPostsEnabled(false);
        // "loop": frames 0-40 at 60 per second, its first track's translation x following the frame.
        assetwriter::AnimeSpec spec;
        assetwriter::AnimeCurve x{.kind = 10, .times = {0, 40}, .keys = {{0.0}, {40.0}}};
        spec.motions = {{.name = "loop", .start = 0, .end = 40, .rate = 60, .tracks = {{"root", {x}}}}};
        m_animeImage = assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeImage.data(), static_cast<uint32_t>(m_animeImage.size())));
        m_refImage = RefAnimeImage();
        ASSERT_TRUE(m_ref.Setup(kAreaNotOwned, m_refImage.data(), static_cast<uint32_t>(m_refImage.size())));
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_ref.Release();
        m_anime.Release();
        CustomParamTest::TearDown();
    }

    std::vector<uint8_t> m_animeImage, m_refImage;
    CResAnime m_anime{"figure.q7mt"_h};
    CResRefAnime m_ref{"figure.q7ra"_h};
};

TEST_F(AnimationRefTest, TheOwnFilesReferencePartDrivesItsBoneThroughTheFrames) {
    const std::vector<uint8_t> image = WritePackImage({{"part_a"_h, "a"}, {"part_b"_h, "b"}}, false);
    CResPack pack("figure.pak"_h);
    ASSERT_TRUE(pack.TakeOverImage(kArea, image.data(), image.size()));
    ASSERT_TRUE(pack.BindEntry(0, &m_anime));
    ASSERT_TRUE(pack.BindEntry(1, &m_ref));
    CModelObject* object = MakeModel("figure");
    auto* words = new (AllocateFromAllocator(sizeof(MotionWords), kArea, ALLOC_ALIGN{16, 0})) MotionWords();
    words->SetMemHandle(kArea);
    object->PushProperty(words);
    gmdCAnimation* a = FindAnimation(object, true);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->AddAnimationResource(&pack, pack.GetNameHash()));
    EXPECT_FALSE(a->IsReferenceBound());
    RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(a->IsReferenceBound());
    EXPECT_FALSE(a->IsLoading());

    // "wave" on set 0, track 0: bones only with modes 1, so bank 0, taken by the reference.
    uint32_t h = 0;
    ASSERT_NE(a->PlayAnime(&h, "wave"_h, 0, 0, 0, 0), 0u);
    PLAY_MANAGE_INFO* entry = a->GetPlayer()->GetEntry(h);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_fromRefAnime, 1u);
    EXPECT_EQ(entry->m_bankOffset, 0u);
    EXPECT_EQ(entry->m_resolvedKinds, 0u);
    EXPECT_EQ(entry->m_endFrame, 100u);  // (40 + 10) frames at half speed
    // A motion the reference animation lacks goes through the kind lists.
    uint32_t other = 0;
    ASSERT_NE(a->PlayAnime(&other, "loop"_h, 0, 1, 0, 0), 0u);
    EXPECT_EQ(a->GetPlayer()->GetEntry(other)->m_fromRefAnime, 0u);
    a->GetPlayer()->Stop(other, true);

    gmdCObjModel& model = object->GetModel();
    for (int i = 0; i < 40; ++i) RunFrame(1.0f / 60.0f);
    ASSERT_NE(model.GetLocalPose(), nullptr);
    entry = a->GetPlayer()->GetEntry(h);
    ASSERT_NE(entry, nullptr);
    ASSERT_GT(entry->m_frame, 20.0f);
    // Bound bone "arm": its bind x (1) plus the referenced motion at (frame - 10) x 0.5.
    EXPECT_NEAR(model.GetLocalPose()[1].translation.x, 1.0f + (entry->m_frame - 10.0f) * 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(model.GetLocalPose()[2].translation.x, 2.0f);  // "head" is not bound
    ASSERT_FALSE(words->words.empty());
    EXPECT_EQ(words->words.front(), std::make_pair(0xABu, 0x77u));

    a->RemoveAnimationResource(gmdCAnimation::kOwnSlot, "figure.pak"_h);
    EXPECT_FALSE(a->IsReferenceBound());
    EXPECT_EQ(m_ref.GetRefCount(), 1u);  // the pack's own
    RunFrame(1.0f / 60.0f);
    CObject::Delete(object);
    FlushPendingDeletes();
    pack.Release();
}

TEST_F(AnimationRefTest, AMenuStopResetsTheTrackAndItsSecondBankPartner) {
    const std::vector<uint8_t> image = WritePackImage({{"part_a"_h, "a"}, {"part_b"_h, "b"}}, false);
    CResPack pack("figure.pak"_h);
    ASSERT_TRUE(pack.TakeOverImage(kArea, image.data(), image.size()));
    ASSERT_TRUE(pack.BindEntry(0, &m_anime));
    ASSERT_TRUE(pack.BindEntry(1, &m_ref));
    CModelObject* object = MakeModel("figure");
    gmdCAnimation* a = FindAnimation(object, true);
    ASSERT_NE(a, nullptr);
    auto* menu = static_cast<CMenuAnimation*>(CreateRegisteredObject(object, 0, "CMenuAnimation"_h));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(a->AddAnimationResource(&pack, pack.GetNameHash()));
    RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(a->IsReferenceBound());
    ASSERT_EQ(a->GetReferenceTrackCount(), 1u);

    // Track 0, its partner track 1 (0 + the reference's one track) and track 2, all in set 0.
    uint32_t handles[3] = {};
    for (uint8_t track = 0; track < 3; ++track)
        ASSERT_NE(a->PlayAnime(&handles[track], "loop"_h, 0, track, 0, 0), 0u) << int(track);
    menu->Stop(0, 0);
    gmdCObjPlayAnime* player = a->GetPlayer();
    for (uint8_t track = 0; track < 3; ++track) {
        const PLAY_MANAGE_INFO* entry = player->FindEntryOn(track, 0);
        ASSERT_NE(entry, nullptr) << int(track);
        EXPECT_EQ(entry->m_motionHash, track == 2 ? "loop"_h : 0u) << int(track);
    }

    a->RemoveAnimationResource(gmdCAnimation::kOwnSlot, "figure.pak"_h);
    EXPECT_EQ(a->GetReferenceTrackCount(), 0u);
    CObject::Delete(object);
    FlushPendingDeletes();
    pack.Release();
}

}  // namespace
}  // namespace varo::test
