// Simple animations: the setting file's three tables (rows past a count dropped, the animation
// table sorted, channel lengths), the interpolation codes, and the component playing channels on
// bones and materials timed by a play entry of the shared pool: keys of duration 0, segments,
// wrapping, the end of the entry, slot reuse and targets it cannot drive.
#include "engine/model/anime/simple_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/matrix_cache.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

// Animations "move" (channels 0-1) and "tint" (channel 2), written "move" second so the reader
// sorts; channel rows: 0 bone translation x, keys 0-1; 1 an unknown target (20), key 2; 2 material
// row component y, keys 2-3. A fifth key row is past the frame count and dropped.
std::vector<uint8_t> SettingFile() {
    cfgw::Writer w;
    w.Entry("SIMPLE_ANIME_INFO_LIST_BEG").Int(2);
    w.Entry("SIMPLE_ANIME_INFO").Str("tint");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(2).Int(1);
    w.Entry("SIMPLE_ANIME_INFO").Str("move");
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(0).Int(2);
    w.Entry("SIMPLE_ANIME_INFO").Str("extra");  // past the count
    w.Entry("SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO").Int(0).Int(1);
    w.Entry("SIMPLE_ANIME_INFO_LIST_END");
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_BEG").Int(3);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(7).Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(0).Int(2);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(0).Int(20);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(2).Int(1);
    w.Entry("SIMPLE_ANIME_CFG_INFO").Int(0).Int(11);
    w.Entry("SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO").Int(2).Int(3);  // key 4 lies past the table
    w.Entry("SIMPLE_ANIME_CFG_INFO_LIST_END");
    w.Entry("SIMPLE_FRAME_INFO_LIST_BEG").Int(4);
    w.Entry("SIMPLE_FRAME_INFO").Int(0).Float(5.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO").Int(10).Float(15.0f).Float(0.0f).Int(1);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(8.0f).Float(0.0f).Int(2);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(0.0f).Float(0.0f).Int(3);
    w.Entry("SIMPLE_FRAME_INFO").Int(4).Float(1.0f).Float(0.0f).Int(1);  // past the count
    w.Entry("SIMPLE_FRAME_INFO_LIST_END");
    return w.Build();
}

TEST(SimpleAnimeInterpolation, LinearEaseInEaseOutAndUnknownCodes) {
    EXPECT_FLOAT_EQ(InterpolateSimpleAnime(1, 0.5f, 0.0f, 8.0f), 4.0f);
    EXPECT_FLOAT_EQ(InterpolateSimpleAnime(0, 0.25f, 0.0f, 8.0f), 2.0f);
    EXPECT_FLOAT_EQ(InterpolateSimpleAnime(2, 0.5f, 0.0f, 8.0f), 2.0f);  // 25 %
    EXPECT_FLOAT_EQ(InterpolateSimpleAnime(3, 0.5f, 0.0f, 8.0f), 6.0f);  // 75 %
    EXPECT_EQ(InterpolateSimpleAnime(9, 0.5f, 3.0f, 8.0f), 0.0f);
}

class SimpleAnimationTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 16));
        m_file = SettingFile();
        const auto id = static_cast<uint8_t>(kArea | kResNotOwnedBit);  // tables in the heap, file kept
        ASSERT_TRUE(m_res.Setup(id, m_file.data(), static_cast<uint32_t>(m_file.size())));
        m_res.AddRef();
        m_object = MakeModel("menu_model");
        ASSERT_NE(m_object, nullptr);
        ASSERT_TRUE(m_object->GetModel().ResetPose(0));
        m_anim = dynamic_cast<CSimpleAnimation*>(CreateRegisteredObject(m_object, 0, "CSimpleAnimation"_h));
        ASSERT_NE(m_anim, nullptr);
        ASSERT_TRUE(m_anim->AllocSlots(kArea, 3));
        // A player for the object and one entry playing "clip".
        uint32_t player = 0;
        ASSERT_NE(FindOrAddPlayAnime(&GetPlayAnimeLists().players, &player, m_object->GetNameCrc()), 0u);
        ListNode* node = GetPlayAnimeLists().entries.InsertKey(m_object->GetNameCrc());
        m_entry = GetPlayAnimeLists().entries.GetElement(node);
        ASSERT_NE(m_entry, nullptr);
        m_entry->m_serial = 5;
        m_entry->m_motionHash = "clip"_h;
        m_entry->m_void = 1;
        m_handle = (uint32_t{GetPlayAnimeLists().entries.GetSlot(node)} + 1) | (5u << 16);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        ReleasePlayAnimeLists();
        m_res.DecRef();
        m_res.Release();
        CustomParamTest::TearDown();
    }
    void At(float previous, float frame, uint8_t loops = 0) {
        m_entry->m_prevFrame = previous;
        m_entry->m_frame = frame;
        m_entry->m_loopCount = loops;
        m_anim->UpdatePhase04();
    }
    float ArmX() { return m_object->GetModel().GetLocalPose()[1].translation.x; }

    std::vector<uint8_t> m_file;
    CResSimpleAnime m_res;
    CModelObject* m_object = nullptr;
    CSimpleAnimation* m_anim = nullptr;
    PLAY_MANAGE_INFO* m_entry = nullptr;
    uint32_t m_handle = 0;
};

TEST_F(SimpleAnimationTest, TheSettingFileGivesSortedAnimationsCheckedRowsAndChannelLengths) {
    const SIMPLE_ANIME_TABLES& t = m_res.GetTables();
    ASSERT_EQ(t.animeCount, 2u);
    EXPECT_EQ(t.sorted, 1u);
    EXPECT_LT(t.animes[0].nameHash, t.animes[1].nameHash);
    EXPECT_EQ(m_res.FindAnime("extra"_h), nullptr);  // past the count: dropped
    const SIMPLE_ANIME_INFO* move = m_res.FindAnime("move"_h);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->channelCount, 2u);
    EXPECT_EQ(t.frameCount, 4u);
    EXPECT_EQ(m_res.GetChannel(0)->length, 10u);
    EXPECT_EQ(m_res.GetChannel(0)->a, 7u);
    EXPECT_EQ(m_res.GetChannel(2)->length, 8u);  // the key past the table is not counted
    EXPECT_EQ(m_res.GetChannel(3), nullptr);
    CResSimpleAnime empty;
    uint8_t junk[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(empty.Setup(static_cast<uint8_t>(kArea | kResNotOwnedBit), junk, sizeof junk));
    EXPECT_FALSE(empty.IsLoaded());
}

TEST_F(SimpleAnimationTest, AChannelFollowsItsEntryThroughKeysSegmentsAndTheEnd) {
    ASSERT_TRUE(m_anim->Play(&m_res, "move"_h, "arm"_h, m_handle));
    EXPECT_EQ(m_entry->m_endFrame, 10u);  // re-timed to the channel's length
    EXPECT_EQ(m_entry->m_void, 0u);
    EXPECT_EQ(m_entry->m_phaseClockLeader, 1u);
    ASSERT_NE(m_anim->FindSlot(m_handle), nullptr);
    EXPECT_EQ(m_anim->GetSlots()[1].active, false);  // target 20: nothing plays
    EXPECT_EQ(m_anim->FindSlot(m_handle + (1u << 16)), nullptr);  // another serial

    At(0.0f, 0.0f);  // the duration-0 key applies at once
    EXPECT_FLOAT_EQ(ArmX(), 5.0f);
    At(0.5f, 5.0f);  // half way from 5 to 15
    EXPECT_FLOAT_EQ(ArmX(), 10.0f);
    At(9.0f, 2.0f, 1);  // wrapped: the segment goes on from where the last one ended
    EXPECT_FLOAT_EQ(ArmX(), 15.0f);

    // Another motion on the entry: the last key in full, and the slot goes.
    m_entry->m_motionHash = "other"_h;
    m_object->GetModel().GetLocalPose()[1].translation.x = 0.0f;
    At(2.0f, 3.0f);
    EXPECT_FLOAT_EQ(ArmX(), 15.0f);
    EXPECT_EQ(m_anim->FindSlot(m_handle), nullptr);

    // The same channel twice takes the same slot.
    m_entry->m_motionHash = "clip"_h;
    ASSERT_TRUE(m_anim->Play(&m_res, "move"_h, "arm"_h, m_handle));
    ASSERT_TRUE(m_anim->Play(&m_res, "move"_h, "arm"_h, m_handle));
    uint32_t active = 0;
    for (uint32_t i = 0; i < m_anim->GetSlotCount(); ++i) active += m_anim->GetSlots()[i].active ? 1 : 0;
    EXPECT_EQ(active, 1u);
}

TEST_F(SimpleAnimationTest, MaterialChannelsAndRefusedPlays) {
    ASSERT_TRUE(m_anim->Play(&m_res, "tint"_h, "cloth"_h, m_handle));
    EXPECT_EQ(m_entry->m_endFrame, 8u);
    MESH_PART_INFO* part = m_object->GetModel().GetPart(0);
    ASSERT_NE(part->m_pMaterialParams, nullptr);  // made from the mesh's values on demand
    const int32_t cloth = m_object->GetModel().FindMaterial(0, "cloth"_h);
    ASSERT_GE(cloth, 0);
    TVector4& row = part->m_pMaterialParams[size_t(cloth) * kMaterialParamVectors];
    row.y = 0.0f;
    At(0.0f, 0.0f);
    At(0.5f, 2.0f);  // ease-in half way to 8: 25 %
    EXPECT_FLOAT_EQ(row.y, 2.0f);
    At(2.0f, 6.0f);  // into the ease-out key from 8 to 0, half way: 75 %
    EXPECT_FLOAT_EQ(row.y, 2.0f);

    EXPECT_FALSE(m_anim->Play(nullptr, "tint"_h, "cloth"_h, m_handle));
    EXPECT_FALSE(m_anim->Play(&m_res, 0, "cloth"_h, m_handle));
    EXPECT_FALSE(m_anim->Play(&m_res, "nothing"_h, "cloth"_h, m_handle));
    EXPECT_FALSE(m_anim->Play(&m_res, "tint"_h, "cloth"_h, m_handle + 1));  // no such entry
    // A bone channel on a name the skeleton lacks plays nothing.
    ASSERT_TRUE(m_anim->Play(&m_res, "move"_h, "tail"_h, m_handle));
}

}  // namespace
}  // namespace varo::test
