// Reference animation binding: the sample frame of a referenced motion (offset, scale, clamp and
// loop), the bank a motion plays in, entries accepted and linked, links dropped when their entry
// changes motion, bones evaluated from the referenced motion into the model's pose, and files
// whose tables lie outside them.
#include "engine/model/anime/ref_anime_bind.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/file/res_ref_anime.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/model/asset_test_support.h"
#include "tests/engine/model/ref_anime_image.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {
namespace {

class Entries final : public IRefAnimeEntries {
public:
    PLAY_MANAGE_INFO* FindEntry(uint32_t handle) override {
        auto it = entries.find(handle);
        return it != entries.end() ? &it->second : nullptr;
    }
    std::map<uint32_t, PLAY_MANAGE_INFO> entries;
};

class RefAnimeBindTest : public AssetTest {
protected:
    void SetUp() override {
        const uint32_t caps[4] = {4, 4, 4, 4};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 3, caps, 4, 4));
        // "loop": frames 0-40 at 60 per second, its root translation x following the frame;
        // "still": frames 7-7.
        assetwriter::AnimeSpec spec;
        assetwriter::AnimeCurve x{.kind = 10, .times = {0, 40}, .keys = {{0.0}, {40.0}}};
        spec.motions = {{.name = "loop", .start = 0, .end = 40, .rate = 60, .tracks = {{"root", {x}}}},
                        {.name = "still", .start = 7, .end = 7, .rate = 60, .tracks = {{"root", {x}}}}};
        m_animeBytes = assetwriter::WriteAnime(spec).Emit(false);
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeBytes.data(), static_cast<uint32_t>(m_animeBytes.size())));
        m_listHandle = GetShareObjAnimeListManager().Acquire(0x10, 0, &m_alloc);
        m_lists[0] = GetShareObjAnimeListManager().Get(m_listHandle);
        ASSERT_NE(m_lists[0], nullptr);
        ASSERT_EQ(GetShareObjAnimeListManager().AddAnime(m_listHandle, &m_anime, 0, 0x1, nullptr), 1);

        assetwriter::SkeletonSpec skeleton;
        skeleton.bones = {{.name = "root"}, {.name = "arm", .parent = 0, .translation = {1, 0, 0}}};
        m_skeletonBytes = assetwriter::WriteSkeleton(skeleton).Emit(false);
        ASSERT_TRUE(m_skeleton.Setup(kAreaNotOwned, m_skeletonBytes.data(), static_cast<uint32_t>(m_skeletonBytes.size())));
        ASSERT_TRUE(m_model.Create(kArea, kArea, 1, &m_skeleton, nullptr, 1, nullptr));

        m_refBytes = RefAnimeImage();
        ASSERT_TRUE(m_ref.Setup(kAreaNotOwned, m_refBytes.data(), static_cast<uint32_t>(m_refBytes.size())));
    }
    void TearDown() override {
        m_bind.Release();
        m_model.Release();
        m_ref.Release();
        GetShareObjAnimeListManager().Release(m_listHandle);
        GetShareObjAnimeListManager().Term();
        AssetTest::TearDown();
    }
    PLAY_MANAGE_INFO& Entry(uint32_t handle, uint32_t motionHash) {
        PLAY_MANAGE_INFO& e = m_entries.entries[handle];
        e.m_motionHash = motionHash;
        return e;
    }

    std::vector<uint8_t> m_animeBytes, m_skeletonBytes, m_refBytes;
    CResAnime m_anime{0x1};
    uint32_t m_listHandle = 0;
    gmdCShareObjAnimeList* m_lists[3] = {};
    CResSkeleton m_skeleton;
    gmdCObjModel m_model{kArea};
    CResRefAnime m_ref;
    REF_ANIME_BIND m_bind;
    Entries m_entries;
};

TEST_F(RefAnimeBindTest, SampleFramesAreOffsetScaledClampedAndLooped) {
    const uint32_t loop = m_lists[0]->FindMotion("loop"_h, 0);
    const uint32_t still = m_lists[0]->FindMotion("still"_h, 0);
    ASSERT_NE(loop, 0u);
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], loop, 50.0f, 10.0f, 0.5f, false), 20.0f);
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], loop, 100.0f, 10.0f, 0.5f, false), 40.0f);
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], loop, 100.0f, 10.0f, 0.5f, true), 5.0f);
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], loop, 5.0f, 10.0f, 0.5f, false), 0.0f);  // before 0
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], still, 30.0f, 0.0f, 1.0f, false), 7.0f);
    EXPECT_FLOAT_EQ(ComputeReferenceSampleFrame(m_lists[0], 0, 30.0f, 0.0f, 1.0f, true), 0.0f);  // unresolved
}

TEST_F(RefAnimeBindTest, EntriesAreBankedLinkedAndEvaluatedIntoThePose) {
    ASSERT_TRUE(m_bind.Bind(&m_ref, m_model, m_lists, kArea));
    EXPECT_EQ(m_ref.GetRefCount(), 1u);
    EXPECT_EQ(m_bind.GetBoneMap()[0], 1u);
    EXPECT_EQ(m_bind.GetBoneMap()[1], 0xFFFFu);
    EXPECT_NE(m_bind.GetReference(0, 0), 0u);
    // (40 - 0 + 10) x 60 / 60 / 0.5 = 100 frames.
    ASSERT_NE(m_bind.GetMotionRecord(0), nullptr);
    EXPECT_FLOAT_EQ(m_bind.GetMotionRecord(0)->duration, 100.0f);

    EXPECT_EQ(m_bind.BankOffset("wave"_h, 0, 0), 0u);
    EXPECT_EQ(m_bind.BankOffset("push"_h, 0, 0), 1u);  // translation mode 2: the upper bank
    EXPECT_EQ(m_bind.BankOffset("wave"_h, 1, 0), 0u);  // no such set
    EXPECT_EQ(m_bind.BankOffset("nothing"_h, 0, 0), 0u);

    PLAY_MANAGE_INFO& wave = Entry(0x10001, "wave"_h);
    ASSERT_TRUE(m_bind.AcceptEntry(0x10001, wave));
    EXPECT_EQ(wave.m_endFrame, 100u);
    EXPECT_EQ(wave.m_fromRefAnime, 1u);
    EXPECT_STREQ(wave.m_pMotionName, "wave");
    EXPECT_TRUE(m_bind.IsGroupLinked(0, 0));
    EXPECT_FALSE(m_bind.IsGroupLinked(0, 1));  // its binding names another motion
    PLAY_MANAGE_INFO& other = Entry(0x10002, "other"_h);
    EXPECT_FALSE(m_bind.AcceptEntry(0x10002, other));

    m_bind.ApplyPose(m_model, false);
    ASSERT_NE(m_model.GetLocalPose(), nullptr);
    wave.m_frame = 50.0f;  // samples frame 20 of "loop"
    m_bind.RefreshLinks(m_entries);
    EXPECT_FLOAT_EQ(m_bind.GetLink(0, 0, 0)->frame, 50.0f);
    m_bind.Evaluate(m_model, m_entries);
    EXPECT_FLOAT_EQ(m_model.GetLocalPose()[1].translation.x, 1.0f + 20.0f);  // bind + value
    EXPECT_FLOAT_EQ(m_model.GetLocalPose()[1].rotation.w, 1.0f);  // no rotation curves: unchanged

    // The entry plays something else: its link goes.
    wave.m_motionHash = "other"_h;
    m_bind.RefreshLinks(m_entries);
    EXPECT_FALSE(m_bind.IsGroupLinked(0, 0));
    EXPECT_EQ(m_bind.GetLink(0, 0, 0)->handle, 0u);

    m_bind.Release();
    EXPECT_EQ(m_ref.GetRefCount(), 0u);
}

TEST_F(RefAnimeBindTest, FilesWhoseTablesLieOutsideThemAreNotBound) {
    RefAnimeView view;
    ASSERT_TRUE(view.Open(m_refBytes.data(), static_cast<uint32_t>(m_refBytes.size())));
    EXPECT_EQ(view.MotionName(1), std::string("push"));
    struct Case {
        size_t offset;
        uint16_t value;
    };
    const Case cases[] = {{0x26, 0x4000}, {0x3C, 0x7FFF}, {0x2E, 0x800}, {0x0A, 0xFFFF}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = m_refBytes;
        std::memcpy(bad.data() + c.offset, &c.value, 2);
        EXPECT_FALSE(view.Open(bad.data(), static_cast<uint32_t>(bad.size()))) << c.offset;
    }
    EXPECT_FALSE(view.Open(m_refBytes.data(), 0x40));  // cut inside the header
    CResRefAnime empty;
    EXPECT_FALSE(m_bind.Bind(&empty, m_model, m_lists, kArea));
    EXPECT_FALSE(m_bind.IsBound());
}

// A file in the other byte order has every value the binding reads converted, so it reads as the
// same file in this order; one whose tables cannot be converted in place is refused with a report
// and keeps its bytes.
TEST_F(RefAnimeBindTest, AFileInTheOtherByteOrderIsConvertedWholeOrRefused) {
    std::vector<uint8_t> other = RefAnimeImage(true);
    ASSERT_NE(other, m_refBytes);
    CResRefAnime swapped;
    ASSERT_TRUE(swapped.Setup(kAreaNotOwned, other.data(), static_cast<uint32_t>(other.size())));
    other[8] = 0;  // the order byte stays as stored
    EXPECT_EQ(other, m_refBytes);
    ASSERT_TRUE(m_bind.Bind(&swapped, m_model, m_lists, kArea));
    EXPECT_EQ(m_bind.GetView().MotionName(1), std::string("push"));
    EXPECT_EQ(m_bind.BankOffset("push"_h, 0, 0), 1u);  // its translation mode 2 read whole
    m_bind.Release();

    struct Case {
        size_t offset;
        uint16_t value;  // in the file's order
    } cases[] = {
        {0x26, 0x0040},  // 0x4000 bone hashes: past the end
        {0x3C, __builtin_bswap16(0x0000)},  // the bindings over the motion sets
    };
    const uint32_t reports = GetBadDataReportCount();
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = RefAnimeImage(true);
        std::memcpy(bad.data() + c.offset, &c.value, 2);
        const std::vector<uint8_t> stored = bad;
        CResRefAnime refused;
        EXPECT_FALSE(refused.Setup(kAreaNotOwned, bad.data(), static_cast<uint32_t>(bad.size()))) << c.offset;
        EXPECT_EQ(bad, stored) << c.offset;
    }
    EXPECT_EQ(GetBadDataReportCount(), reports + 2);
}

}  // namespace
}  // namespace varo::test
