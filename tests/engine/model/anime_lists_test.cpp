// The animation players with their shared entry pool, the shared animation list manager and the
// animation system's record: creation all-or-nothing, player handles, chains leaving with their
// player, references dropped by leaving elements, and releases that are safe twice.
#include <gtest/gtest.h>

#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 7;

class AnimeListsTest : public ::testing::Test {
protected:
    void TearDown() override {
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        ReleaseAnimationContext();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kArea}};
};

TEST_F(AnimeListsTest, PlayersByOwnerKeyAndTheirChainsLeaveWithThem) {
    ASSERT_TRUE(CreatePlayAnimeLists(kArea, 2, 8));
    EXPECT_FALSE(CreatePlayAnimeLists(kArea, 4, 4));  // already made: left as it is
    PlayAnimeLists& lists = GetPlayAnimeLists();
    EXPECT_EQ(lists.players.GetCapacity(), 2u);
    EXPECT_EQ(lists.entries.GetCapacity(), 8u);

    uint32_t out = 99;
    EXPECT_EQ(FindPlayAnime(&lists.players, &out, 0xA), 0u);
    EXPECT_EQ(out, 0u);
    const uint32_t a = FindOrAddPlayAnime(&lists.players, &out, 0xA);
    EXPECT_EQ(out, a);
    EXPECT_EQ(a & 0xFFFFu, 1u);  // low half is always 1, the slot is the high half
    EXPECT_EQ(FindOrAddPlayAnime(&lists.players, nullptr, 0xA), a);  // same owner name, same player
    const uint32_t b = FindOrAddPlayAnime(&lists.players, nullptr, 0xB);
    EXPECT_NE(a, b);
    EXPECT_EQ(FindOrAddPlayAnime(&lists.players, nullptr, 0xC), 0u);  // full

    gmdCObjPlayAnime* player = GetPlayAnime(&lists.players, a);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->m_pPool, &lists.entries);
    EXPECT_EQ(player->m_firstEntry, 0xFFFF);
    EXPECT_EQ(GetPlayAnime(&lists.players, 0), nullptr);
    EXPECT_EQ(GetPlayAnime(&lists.players, 1u | (0x7FFFu << 16)), nullptr);

    // Two entries for A, one for B: removing A takes exactly A's chain.
    for (uint32_t key : {0xAu, 0xBu, 0xAu}) ASSERT_NE(lists.entries.InsertKey(key), nullptr);
    RemovePlayAnime(&lists.players, a);
    EXPECT_EQ(GetPlayAnime(&lists.players, a), nullptr);
    EXPECT_EQ(lists.entries.GetCount(), 1u);
    EXPECT_NE(lists.entries.FindByKey(0xB), nullptr);
    RemovePlayAnime(&lists.players, a);  // stale: nothing
    EXPECT_EQ(lists.players.GetCount(), 1u);

    // Releasing the lists takes B's chain along with B.
    ReleasePlayAnimeLists();
    EXPECT_FALSE(lists.players.IsCreated());
    EXPECT_FALSE(lists.entries.IsCreated());
    ReleasePlayAnimeLists();
}

TEST_F(AnimeListsTest, PlayListsAreBothOrNone) {
    m_alloc.FailAfter(1);  // the player list gets its buffer, the pool does not
    EXPECT_FALSE(CreatePlayAnimeLists(kArea, 4, 4));
    EXPECT_FALSE(GetPlayAnimeLists().players.IsCreated());
    EXPECT_FALSE(GetPlayAnimeLists().entries.IsCreated());
    m_alloc.SetFailing(false);
    EXPECT_TRUE(CreatePlayAnimeLists(kArea, 4, 4));
}

TEST_F(AnimeListsTest, EntryResetKeepsItsFourFields) {
    PLAY_MANAGE_INFO entry;
    entry.m_serial = 7;
    entry.m_track = 2;
    entry.m_motionSet = 3;
    entry.m_bankOffset = 4;
    entry.m_frame = 12.0f;
    entry.m_speed = 3.0f;
    entry.m_pendingKinds = 0;
    entry.m_poolKey = 0xA;
    entry.Reset();
    EXPECT_EQ(entry.m_serial, 7u);
    EXPECT_EQ(entry.m_track, 2u);
    EXPECT_EQ(entry.m_motionSet, 3u);
    EXPECT_EQ(entry.m_bankOffset, 4u);
    EXPECT_EQ(entry.m_poolKey, 0xAu);
    EXPECT_EQ(entry.m_frame, 0.0f);
    EXPECT_EQ(entry.m_speed, 1.0f);
    EXPECT_EQ(entry.m_frameRate, 60.0f);
    EXPECT_EQ(entry.m_pendingKinds, 15u);
    EXPECT_EQ(entry.m_active, 1u);
}

TEST_F(AnimeListsTest, SharedListsCapacitiesAndReferences) {
    const uint32_t* caps = FillShareAnimeListCapacities(30, 5);
    EXPECT_EQ(FillShareAnimeListCapacities(1, 1), caps);  // filled once
    const uint32_t expected[4] = {30, 5, 5, 5};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(caps[i], expected[i]);

    gmdCShareObjAnimeListManager& manager = GetShareObjAnimeListManager();
    ASSERT_TRUE(manager.Init(kArea, caps[0], caps, caps[0], caps[0]));
    EXPECT_FALSE(manager.Init(kArea, 1, caps, 1, 1));
    const uint32_t kinds[6] = {30, 5, 5, 5, 30, 30};
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(manager.GetElementList(k)->GetCapacity(), kinds[k]) << k;
    EXPECT_EQ(manager.GetElementList(6), nullptr);

    // A shared list of kind 1 with one element holding a reference on an animation.
    CResAnime anime(0x51);
    anime.AddRef();
    const uint32_t handle = manager.Acquire(0x77, 1, nullptr);
    gmdCShareObjAnimeList* list = manager.Get(handle);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsLoaded());
    EXPECT_EQ(list->m_kind, 1u);
    EXPECT_EQ(list->GetHeaderWord(), 0x4C414F53u);
    EXPECT_EQ(manager.AddAnime(handle, &anime, 0, 0x51, nullptr), 1);
    EXPECT_EQ(anime.GetRefCount(), 2u);

    // The list of lists goes first: the shared list lets go of its element, which drops its
    // reference; then the element lists go.
    manager.Term();
    EXPECT_EQ(anime.GetRefCount(), 1u);
    EXPECT_FALSE(manager.IsCreated());
    manager.Term();

    m_alloc.FailAfter(3);
    EXPECT_FALSE(manager.Init(kArea, 4, caps, 4, 4));
    EXPECT_FALSE(manager.IsCreated());
    for (uint32_t k = 0; k < 6; ++k) EXPECT_FALSE(manager.GetElementList(k)->IsCreated()) << k;
}

TEST_F(AnimeListsTest, AnimationContextIsBuiltOnceAndWithdrawn) {
    EXPECT_EQ(GetAnimationContext(), nullptr);
    PlayAnimeList players;
    ANIME_CONTEXT* context = CreateAnimationContext(nullptr, &players, nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_pPlayers, &players);
    EXPECT_EQ(CreateAnimationContext(nullptr, nullptr, nullptr), context);  // kept as it is
    EXPECT_EQ(context->m_pPlayers, &players);
    ReleaseAnimationContext();
    EXPECT_EQ(GetAnimationContext(), nullptr);
    ReleaseAnimationContext();
}

}  // namespace
}  // namespace varo
