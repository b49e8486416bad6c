// Animation players and their play entries: starting, restarting and stopping entries by handle,
// the advance (loops, play-once, empty ranges, the cross-fade's frozen step, sync followers and
// group leaders), track moves, and resolution of an entry's motion in a shared list.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/model/asset_test_support.h"
#include "tests/support/peek/engine/foundation/list_data_base_peek.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo::test {
namespace {

class PlayAnimeTest : public AssetTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 4, 6));
        ASSERT_NE(FindOrAddPlayAnime(&Lists().players, &m_handle, "figure"_h), 0u);
        m_player = GetPlayAnime(&Lists().players, m_handle);
        ASSERT_NE(m_player, nullptr);
    }
    void TearDown() override {
        ReleasePlayAnimeLists();
        AssetTest::TearDown();
    }
    static PlayAnimeLists& Lists() { return GetPlayAnimeLists(); }
    // An entry with a frame range as a resolved motion would give it.
    PLAY_MANAGE_INFO* Entry(uint32_t handle, uint16_t start, uint16_t end, float rate = 1.0f) {
        PLAY_MANAGE_INFO* e = m_player->GetEntry(handle);
        e->m_startFrame = start;
        e->m_endFrame = end;
        e->m_frame = e->m_prevFrame = start;
        e->m_frameRate = rate;
        return e;
    }
    uint32_t m_handle = 0;
    gmdCObjPlayAnime* m_player = nullptr;
};

TEST_F(PlayAnimeTest, PlayersAreSharedByKeyAndAFullListAnswersZero) {
    uint32_t again = 0;
    EXPECT_EQ(FindOrAddPlayAnime(&Lists().players, &again, "figure"_h), m_handle);
    EXPECT_EQ(m_handle & 0xFFFFu, 1u);  // {1, index}
    for (uint32_t key = 1; key <= 3; ++key) EXPECT_NE(FindOrAddPlayAnime(&Lists().players, nullptr, key), 0u);
    EXPECT_EQ(FindOrAddPlayAnime(&Lists().players, &again, 99), 0u);
    EXPECT_EQ(again, 0u);
    EXPECT_EQ(FindPlayAnime(&Lists().players, nullptr, 99), 0u);
}

TEST_F(PlayAnimeTest, PlayRestartsOnlyForAnotherMotionOrTheRestartFlag) {
    const uint32_t a = m_player->Play(nullptr, "walk"_h, 0, 0, 0, 0);
    ASSERT_NE(a, 0u);
    PLAY_MANAGE_INFO* e = Entry(a, 0, 30);
    e->m_frame = 12.0f;
    e->m_changed = 0;
    EXPECT_EQ(m_player->Play(nullptr, "walk"_h, 0, 0, 0, 0), a);  // same motion: untouched
    EXPECT_EQ(e->m_frame, 12.0f);
    EXPECT_EQ(e->m_changed, 0);

    const uint32_t b = m_player->Play(nullptr, "walk"_h, 0x20, 0, 0, 0);  // forced restart
    EXPECT_NE(b, a);
    EXPECT_EQ(b & 0xFFFFu, a & 0xFFFFu);  // same pool slot, new serial
    EXPECT_EQ(e->m_frame, 0.0f);
    EXPECT_EQ(e->m_changed, 1);
    EXPECT_EQ(m_player->GetEntry(a), nullptr);  // the old handle is stale
    EXPECT_EQ(m_player->Restart(nullptr, "run"_h, 0, a, 0, false), 0u);

    // 0x08 carries the normalised position into the new motion.
    e = Entry(b, 0, 30);
    e->m_frame = 15.0f;
    const uint32_t c = m_player->Play(nullptr, "run"_h, 0x08, 0, 0, 0);
    EXPECT_FLOAT_EQ(m_player->GetEntry(c)->m_savedPosition, 0.5f);

    // Another track or motion set is another entry, appended to the chain.
    const uint32_t d = m_player->Play(nullptr, "wave"_h, 0, 1, 0, 0);
    const uint32_t f = m_player->Play(nullptr, "wave"_h, 0, 0, 2, 0);
    EXPECT_EQ(m_player->m_entryCount, 3u);
    EXPECT_EQ(m_player->GetFirstEntry(), c);
    EXPECT_EQ(m_player->GetNextEntry(c), d);
    EXPECT_EQ(m_player->GetNextEntry(d), f);
    EXPECT_EQ(m_player->GetNextEntry(f), 0u);
    EXPECT_EQ(FindMotionPlayEntry(m_player, nullptr, 1, 0), d);
    EXPECT_NE(m_player->PlayOnFreeNumber(nullptr, "nod"_h, 0, 0, 0), 0u);
    EXPECT_EQ(m_player->GetEntry(FindMotionPlayEntry(m_player, nullptr, 2, 0))->m_motionHash, "nod"_h);

    // Stop: a reset keeps the entry, a removal frees its slot and its handle goes stale.
    m_player->Stop(d, false);
    EXPECT_EQ(m_player->GetEntry(d)->m_motionHash, 0u);
    EXPECT_EQ(m_player->GetEntry(d)->m_track, 1u);
    m_player->Stop(c, true);
    EXPECT_EQ(m_player->GetEntry(c), nullptr);
    EXPECT_EQ(m_player->GetFirstEntry(), d);
    EXPECT_EQ(m_player->m_entryCount, 3u);
    const uint32_t g = m_player->Play(nullptr, "idle"_h, 0, 5, 0, 0);  // takes the freed slot
    EXPECT_NE(g, c);
    EXPECT_EQ(m_player->GetEntry(c), nullptr);
}

// Players sharing the entry pool, their entries added and removed in turns: each player's walk
// meets its own entries in the order of its chain, and stops when asked.
TEST_F(PlayAnimeTest, AWalkMeetsAPlayersEntriesInChainOrderInASharedPool) {
    uint32_t handles[3] = {m_handle, 0, 0};
    ASSERT_NE(FindOrAddPlayAnime(&Lists().players, &handles[1], 1), 0u);
    ASSERT_NE(FindOrAddPlayAnime(&Lists().players, &handles[2], 0xFFFFFFF0u), 0u);
    gmdCObjPlayAnime* players[3];
    for (int i = 0; i < 3; ++i) players[i] = GetPlayAnime(&Lists().players, handles[i]);
    auto chain = [](const gmdCObjPlayAnime* p) {
        std::vector<const PLAY_MANAGE_INFO*> out;
        for (const PLAY_MANAGE_INFO* e = p->FirstEntry(); e != nullptr; e = p->NextEntry(e)) out.push_back(e);
        return out;
    };
    auto walk = [](const gmdCObjPlayAnime* p, size_t stopAfter = 99) {
        std::vector<const PLAY_MANAGE_INFO*> out;
        p->WalkEntries([&](PLAY_MANAGE_INFO* e) {
            out.push_back(e);
            return out.size() < stopAfter;
        });
        return out;
    };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(walk(players[i]).empty());
    const uint32_t first = players[0]->Play(nullptr, "a"_h, 0, 0, 0, 0);
    players[1]->Play(nullptr, "b"_h, 0, 0, 0, 0);
    players[0]->Play(nullptr, "c"_h, 0, 1, 0, 0);
    players[2]->Play(nullptr, "d"_h, 0, 0, 0, 0);
    players[1]->Play(nullptr, "e"_h, 0, 1, 0, 0);
    players[0]->Play(nullptr, "f"_h, 0, 2, 0, 0);
    players[0]->Stop(first, true);
    players[0]->Play(nullptr, "g"_h, 0, 3, 0, 0);
    const size_t sizes[3] = {3, 2, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chain(players[i]).size(), sizes[i]);
        EXPECT_EQ(walk(players[i]), chain(players[i]));
    }
    EXPECT_EQ(walk(players[0], 1), std::vector<const PLAY_MANAGE_INFO*>{chain(players[0])[0]});
}

// A crowd's pool: players whose keys fall all over the index add and remove entries in turns
// until the pool is full. Each chain keeps its order, and every entry's stored index position is
// its own, so stepping along a chain never searches however full the pool is.
TEST_F(PlayAnimeTest, ACrowdsPoolKeepsEveryChainAndEveryEntrysPosition) {
    ReleasePlayAnimeLists();
    ASSERT_TRUE(CreatePlayAnimeLists(kArea, 96, 300));
    gmdCObjPlayAnime::EntryList& pool = Lists().entries;
    ASSERT_TRUE(varo::ListDataBasePeek::AreKeyPositionsExact(pool));
    constexpr uint32_t kPlayers = 90;
    gmdCObjPlayAnime* players[kPlayers];
    std::vector<uint32_t> model[kPlayers];  // each player's entry handles in chain order
    for (uint32_t i = 0; i < kPlayers; ++i) {
        uint32_t handle = 0;
        ASSERT_NE(FindOrAddPlayAnime(&Lists().players, &handle, (i * 2654435761u) | 1u), 0u);
        players[i] = GetPlayAnime(&Lists().players, handle);
    }
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    uint32_t refused = 0;
    for (uint32_t step = 0; step < 1500; ++step) {
        const uint32_t i = next() % kPlayers;
        if (next() % 4 != 0 || model[i].empty()) {
            const uint32_t handle = players[i]->PlayOnFreeNumber(nullptr, "walk"_h + step, 0, 0, 0);
            if (pool.IsFull() && handle == 0) {
                ++refused;
            } else {
                ASSERT_NE(handle, 0u);
                model[i].push_back(handle);
            }
        } else {
            const size_t k = next() % model[i].size();
            players[i]->Stop(model[i][k], true);
            model[i].erase(model[i].begin() + static_cast<std::ptrdiff_t>(k));
        }
        const uint16_t* index = pool.GetKeyIndex();
        for (uint16_t p = 0; p < pool.GetCount(); ++p) ASSERT_EQ(pool.GetLinks()[index[p]].keyPos, p);
        if (step % 50 == 0) {
            for (uint32_t j = 0; j < kPlayers; ++j) {
                std::vector<uint32_t> chain;
                for (uint32_t h = players[j]->GetFirstEntry(); h != 0; h = players[j]->GetNextEntry(h)) chain.push_back(h);
                ASSERT_EQ(chain, model[j]) << "player " << j << " step " << step;
            }
        }
    }
    EXPECT_GT(refused, 0u);  // the pool was full on the way
}

TEST_F(PlayAnimeTest, AFullPoolRefusesAndRemovingThePlayerEmptiesItsChain) {
    for (uint8_t t = 0; t < 6; ++t) EXPECT_NE(m_player->Play(nullptr, 1, 0, t, 0, 0), 0u);
    EXPECT_EQ(m_player->Play(nullptr, 1, 0, 6, 0, 0), 0u);
    RemovePlayAnime(&Lists().players, m_handle);
    EXPECT_EQ(Lists().entries.GetCount(), 0u);
    EXPECT_EQ(GetPlayAnime(&Lists().players, m_handle), nullptr);
}

TEST_F(PlayAnimeTest, LoopsWrapOncePerPassAndPlayOnceStopsOnTheEnd) {
    PLAY_MANAGE_INFO* loop = Entry(m_player->Play(nullptr, 1, 0, 0, 0, 0), 10, 20);
    PLAY_MANAGE_INFO* once = Entry(m_player->Play(nullptr, 2, 0x10, 1, 0, 0), 10, 20);
    PLAY_MANAGE_INFO* empty = Entry(m_player->Play(nullptr, 3, 0, 2, 0, 0), 5, 5);
    loop->m_frame = once->m_frame = 19.5f;
    loop->m_changed = once->m_changed = 0;
    m_player->Update(2.0f, 2.0f, 0xFFFF);
    EXPECT_FLOAT_EQ(loop->m_frame, 11.5f);
    EXPECT_EQ(loop->m_loopCount, 1u);
    EXPECT_EQ(loop->m_reachedEnd, 1u);
    EXPECT_EQ(loop->m_changed, 1u);
    EXPECT_FLOAT_EQ(loop->m_delta, 2.0f);
    EXPECT_EQ(once->m_frame, 20.0f);
    EXPECT_EQ(once->m_reachedEnd, 1u);
    EXPECT_EQ(once->m_loopCount, 0u);
    EXPECT_EQ(empty->m_frame, 5.0f);

    // A step landing exactly on the end counts a loop and stays on the end.
    loop->m_frame = 18.0f;
    m_player->Update(2.0f, 2.0f, 0xFFFF);
    EXPECT_EQ(loop->m_frame, 20.0f);
    EXPECT_EQ(loop->m_loopCount, 2u);
    // Leaving the end by less than a length is the same pass: no second loop.
    m_player->Update(1.0f, 1.0f, 0xFFFF);
    EXPECT_EQ(loop->m_frame, 11.0f);
    EXPECT_EQ(loop->m_loopCount, 2u);
    EXPECT_EQ(loop->m_reachedEnd, 0u);
    // Many lengths in one step still land inside the range.
    m_player->Update(1000.5f, 0.0f, 0xFFFF);
    EXPECT_FLOAT_EQ(loop->m_frame, 11.5f);
    // A frame that is no number starts over.
    loop->m_frame = std::numeric_limits<float>::quiet_NaN();
    m_player->Update(0.0f, 0.0f, 0xFFFF);
    EXPECT_EQ(loop->m_frame, 10.0f);
    loop->m_frame = 10.5f;
    // 0x100 skips the first advance once; 0x400 takes the raw step.
    loop->m_playFlags = 0x100 | 0x400;
    m_player->Update(1.0f, 3.0f, 0xFFFF);
    EXPECT_FLOAT_EQ(loop->m_frame, 10.5f);
    m_player->Update(1.0f, 3.0f, 0xFFFF);
    EXPECT_FLOAT_EQ(loop->m_frame, 13.5f);
}

TEST_F(PlayAnimeTest, DuringACrossFadeLowerLayersWaitForTheRestOfTheStep) {
    PLAY_MANAGE_INFO* low = Entry(m_player->Play(nullptr, 1, 0, 0, 0, 0), 0, 100);
    PLAY_MANAGE_INFO* high = Entry(m_player->Play(nullptr, 2, 0, 1, 0, 0), 0, 100);
    PLAY_MANAGE_INFO* always = Entry(m_player->Play(nullptr, 3, 0x02, 2, 0, 0), 0, 100);
    high->m_motionLayer = 128;
    m_player->m_fadeLength = 1.0f;
    m_player->Update(0.75f, 0.75f, 128);
    EXPECT_EQ(low->m_frame, 0.0f);
    EXPECT_EQ(high->m_frame, 0.75f);
    EXPECT_EQ(always->m_frame, 0.75f);
    m_player->Update(0.5f, 0.5f, 128);  // the fade ends a quarter into the step
    EXPECT_FLOAT_EQ(low->m_frame, 0.25f);
    EXPECT_FALSE(m_player->IsBlending());
    m_player->m_fadeElapsed = 0.0f;
    m_player->m_advanceDuringBlend = 1;
    m_player->Update(0.5f, 0.5f, 128);
    EXPECT_FLOAT_EQ(low->m_frame, 0.75f);
}

TEST_F(PlayAnimeTest, FollowersTrackTheirParentAndResetWhenItChangesMotion) {
    const uint32_t parentHandle = m_player->Play(nullptr, "walk"_h, 0, 0, 0, 0);
    PLAY_MANAGE_INFO* parent = Entry(parentHandle, 0, 10);
    PLAY_MANAGE_INFO* follower = Entry(m_player->Play(nullptr, "walk_arms"_h, 0, 1, 0, 0), 100, 140);
    follower->m_syncParent = parentHandle;
    follower->m_syncMotionHash = "walk"_h;
    follower->m_followParent = 1;
    follower->m_invertedWeight = 1;
    parent->m_weight = 0.25f;
    m_player->Update(5.0f, 5.0f, 0xFFFF);
    EXPECT_EQ(parent->m_frame, 5.0f);
    EXPECT_EQ(follower->m_frame, 120.0f);
    EXPECT_EQ(follower->m_effectiveWeight, 0.75f);
    m_player->Update(6.0f, 6.0f, 0xFFFF);  // the parent wraps
    EXPECT_EQ(follower->m_loopCount, 1u);
    // A parent that stopped playing keeps its end byte from that wrap; once its change has been
    // taken, that is no further loop.
    parent->m_active = 0;
    parent->m_changed = 0;
    m_player->Update(1.0f, 1.0f, 0xFFFF);
    EXPECT_EQ(follower->m_loopCount, 1u);
    parent->m_active = 1;

    m_player->Play(nullptr, "run"_h, 0, 0, 0, 0);
    m_player->Update(1.0f, 1.0f, 0xFFFF);
    EXPECT_EQ(follower->m_motionHash, 0u);
    EXPECT_EQ(follower->m_syncParent, 0u);
    EXPECT_EQ(follower->m_track, 1u);  // kept across the reset
}

TEST_F(PlayAnimeTest, AGroupLeaderPacesItselfByTheWeightedMeanDuration) {
    const uint32_t leaderHandle = m_player->Play(nullptr, 1, 0, 0, 0, 0);
    PLAY_MANAGE_INFO* leader = Entry(leaderHandle, 0, 10, 10.0f);  // 1 s
    PLAY_MANAGE_INFO* other = Entry(m_player->Play(nullptr, 2, 0, 1, 0, 0), 0, 30, 10.0f);  // 3 s
    leader->m_groupLeader = 1;
    other->m_syncParent = leaderHandle;
    other->m_syncMotionHash = 1;
    m_player->Update(0.0f, 0.0f, 0xFFFF);
    EXPECT_FLOAT_EQ(leader->m_speed, 0.5f);  // mean of 1 s and 3 s
}

// The leader's pace from its own 1 s motion and followers of 3 s and 5 s: weights as a running
// weighted mean, equal shares while the weights so far sum to 0, only followers after the leader
// in the chain, and a phase-clock leader that has no duration of its own and becomes a 0-1 clock.
TEST_F(PlayAnimeTest, GroupPacingByTable) {
    struct Case {
        float leaderWeight, firstWeight, secondWeight;
        bool secondBeforeLeader, clock;
        float speed, rate;  // the leader's speed, or its rate when it is a clock
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, false, false, 1.0f / 3.0f, 10.0f},  // mean of 1, 3, 5 s
        {1.0f, 0.0f, 1.0f, false, false, 1.0f / 3.0f, 10.0f},  // the 3 s follower weighs nothing
        {0.0f, 0.0f, 0.0f, false, false, 1.0f / 3.0f, 10.0f},  // no weight at all: equal shares
        {0.0f, 1.0f, 1.0f, false, false, 0.25f, 10.0f},  // the leader weighs nothing: 4 s
        {1.0f, 1.0f, 1.0f, true, false, 0.5f, 10.0f},  // the 5 s follower comes first: not counted
        {1.0f, 1.0f, 1.0f, false, true, 1.0f, 0.25f},  // clock: mean of 3 and 5 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const uint32_t second = c.secondBeforeLeader ? m_player->Play(nullptr, 3, 0, 2, 0, 0) : 0;
        const uint32_t leaderHandle = m_player->Play(nullptr, 1, 0, 0, 0, 0);
        const uint32_t first = m_player->Play(nullptr, 2, 0, 1, 0, 0);
        const uint32_t third = c.secondBeforeLeader ? second : m_player->Play(nullptr, 3, 0, 2, 0, 0);
        PLAY_MANAGE_INFO* leader = Entry(leaderHandle, 0, 10, 10.0f);
        leader->m_groupLeader = 1;
        leader->m_phaseClockLeader = c.clock ? 1 : 0;
        leader->m_weight = c.leaderWeight;
        leader->m_savedPosition = 0.25f;
        const float weights[2] = {c.firstWeight, c.secondWeight};
        const uint32_t followers[2] = {first, third};
        for (uint32_t i = 0; i < 2; ++i) {
            PLAY_MANAGE_INFO* f = Entry(followers[i], 0, static_cast<uint16_t>(30 + 20 * i), 10.0f);
            f->m_syncParent = leaderHandle;
            f->m_syncMotionHash = 1;
            f->m_weight = weights[i];
        }
        m_player->Update(0.0f, 0.0f, 0xFFFF);
        EXPECT_FLOAT_EQ(leader->m_speed, c.speed);
        EXPECT_FLOAT_EQ(leader->m_frameRate, c.rate);
        if (c.clock) {
            EXPECT_EQ(leader->m_endFrame - leader->m_startFrame, 1);
            EXPECT_FLOAT_EQ(leader->m_frame, 0.25f);
        }
        m_player->Clear();
    }
}

TEST_F(PlayAnimeTest, SetAnimationNumberResolvesAnOccupiedTrackByMode) {
    const uint32_t a = m_player->Play(nullptr, 1, 0, 0, 0, 0);
    const uint32_t b = m_player->Play(nullptr, 2, 0, 1, 0, 0);
    EXPECT_FALSE(m_player->SetAnimationNumber(a, 1, 0));
    EXPECT_EQ(m_player->GetEntry(a)->m_track, 0u);
    EXPECT_TRUE(m_player->SetAnimationNumber(a, 1, 1));  // swap
    EXPECT_EQ(m_player->GetEntry(a)->m_track, 1u);
    EXPECT_EQ(m_player->GetEntry(b)->m_track, 0u);
    EXPECT_TRUE(m_player->SetAnimationNumber(b, 1, 2));  // pushes `a` one further
    EXPECT_EQ(m_player->GetEntry(a)->m_track, 2u);
    EXPECT_TRUE(m_player->SetAnimationNumber(b, 2, 3));  // stops `a`
    EXPECT_EQ(m_player->GetEntry(a), nullptr);
    EXPECT_FALSE(m_player->SetAnimationNumber(a, 0, 0));  // stale
    const uint32_t c = m_player->Play(nullptr, 3, 0, 0, 0, 0);
    EXPECT_FALSE(m_player->SetAnimationNumber(b, 0, 4));  // no such mode
    EXPECT_EQ(m_player->GetEntry(b)->m_track, 2u);
    EXPECT_EQ(m_player->GetEntry(c)->m_track, 0u);
}

TEST_F(PlayAnimeTest, PushingATrackMovesTheWholeRunAfterItOrNothing) {
    // Tracks 5, 6, 7 taken in set 0, a track 6 in set 1 and the entry to move on track 0.
    const uint32_t mover = m_player->Play(nullptr, 9, 0, 0, 0, 0);
    uint32_t run[3] = {};
    for (uint8_t i = 0; i < 3; ++i)
        run[i] = m_player->Play(nullptr, 10u + i, 0, static_cast<uint8_t>(5 + i), 0, 0);
    const uint32_t otherSet = m_player->Play(nullptr, 20, 0, 6, 1, 0);
    EXPECT_TRUE(m_player->SetAnimationNumber(mover, 5, 2));
    EXPECT_EQ(m_player->GetEntry(mover)->m_track, 5u);
    for (uint8_t i = 0; i < 3; ++i) EXPECT_EQ(m_player->GetEntry(run[i])->m_track, 6u + i);
    EXPECT_EQ(m_player->GetEntry(otherSet)->m_track, 6u);

    // A run reaching track 255 cannot move: nothing changes.
    m_player->Clear();
    const uint32_t last = m_player->Play(nullptr, 1, 0, 254, 0, 0);
    const uint32_t top = m_player->Play(nullptr, 2, 0, 255, 0, 0);
    const uint32_t low = m_player->Play(nullptr, 3, 0, 0, 0, 0);
    EXPECT_FALSE(m_player->SetAnimationNumber(low, 254, 2));
    EXPECT_EQ(m_player->GetEntry(low)->m_track, 0u);
    EXPECT_EQ(m_player->GetEntry(last)->m_track, 254u);
    EXPECT_EQ(m_player->GetEntry(top)->m_track, 255u);
}

TEST_F(PlayAnimeTest, LowestEntryOrdersByMotionSetThenTrackAndRewindGoesToTheStart) {
    EXPECT_EQ(m_player->GetLowestEntry(nullptr), 0u);
    const uint32_t set1 = m_player->Play(nullptr, 1, 0, 0, 1, 0);
    const uint32_t track3 = m_player->Play(nullptr, 2, 0, 3, 0, 0);
    uint32_t out = 0;
    EXPECT_EQ(m_player->GetLowestEntry(&out), track3);
    EXPECT_EQ(out, track3);
    const uint32_t track2 = m_player->Play(nullptr, 3, 0, 2, 0, 0);
    EXPECT_EQ(m_player->GetLowestEntry(nullptr), track2);

    for (const uint32_t h : {set1, track3, track2}) {
        PLAY_MANAGE_INFO* e = Entry(h, 4, 30);
        e->m_frame = 20.0f;
        e->m_prevFrame = 19.0f;
        e->m_lastDifferentFrame = 18.0f;
        e->m_changed = 0;
    }
    m_player->RewindAll();
    for (const uint32_t h : {set1, track3, track2}) {
        const PLAY_MANAGE_INFO* e = m_player->GetEntry(h);
        EXPECT_EQ(e->m_frame, 4.0f);
        EXPECT_EQ(e->m_prevFrame, 4.0f);
        EXPECT_EQ(e->m_lastDifferentFrame, 4.0f);
        EXPECT_EQ(e->m_changed, 1u);
    }
}

TEST_F(PlayAnimeTest, EntriesResolveTheirMotionInAListAndGoVoidWhenNothingIsPending) {
    assetwriter::AnimeSpec spec;
    spec.targets = {"a"};
    spec.motions.push_back({.name = "walk", .start = 4, .end = 24, .rate = 30});
    std::vector<uint8_t> bytes = assetwriter::WriteAnime(spec).Emit(false);
    CResAnime anime(0x77);
    ASSERT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    const uint32_t caps[4] = {4, 4, 4, 4};
    ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 4, caps, 4, 4));
    const uint32_t listHandle = GetShareObjAnimeListManager().Acquire(0x10, 0, &m_alloc);
    gmdCShareObjAnimeList* list = GetShareObjAnimeListManager().Get(listHandle);
    ASSERT_EQ(list->AddAnime(&anime, 0, 0x77, nullptr), 1);

    PLAY_MANAGE_INFO* walk = m_player->GetEntry(m_player->Play(nullptr, "walk"_h, 0, 0, 0, 0));
    walk->m_savedPosition = 0.5f;
    EXPECT_TRUE(ResolveEntryMotion(walk, list));
    EXPECT_EQ(walk->m_resolvedKinds, 1u);
    EXPECT_EQ(walk->m_startFrame, 4u);
    EXPECT_EQ(walk->m_endFrame, 24u);
    EXPECT_EQ(walk->m_frameRate, 30.0f);
    EXPECT_EQ(walk->m_frame, 14.0f);
    EXPECT_STREQ(walk->m_pMotionName, "walk");
    EXPECT_TRUE(ResolveEntryMotion(walk, list));  // stays while it still matches

    PLAY_MANAGE_INFO* none = m_player->GetEntry(m_player->Play(nullptr, "fly"_h, 0, 1, 0, 0));
    EXPECT_FALSE(ResolveEntryMotion(none, list));
    EXPECT_EQ(none->m_pendingKinds, 15u);  // the list still has a load pending
    list->SetReady(list->FindElement(0x77));
    EXPECT_FALSE(ResolveEntryMotion(none, list));
    EXPECT_EQ(none->m_pendingKinds, 14u);
    m_player->ClearPending(14);
    EXPECT_EQ(none->m_void, 1u);
    PLAY_MANAGE_INFO* collected[4] = {};
    uint32_t kinds = 0;
    EXPECT_EQ(m_player->CollectBoundEntries(collected, 4, &kinds), 1u);
    EXPECT_EQ(collected[0], walk);
    EXPECT_EQ(kinds, 1u);
    m_player->RequestUnboundChannels();
    EXPECT_EQ(none->m_void, 0u);
    EXPECT_EQ(walk->m_pendingKinds, 14u);
    // An entry without a motion asks for nothing.
    none->m_motionHash = 0;
    none->m_pendingKinds = 0;
    none->m_void = 1;
    none->RequestUnboundChannels();
    EXPECT_EQ(none->m_pendingKinds, 0u);
    EXPECT_EQ(none->m_void, 1u);

    // A filter that no element carries finds nothing.
    PLAY_MANAGE_INFO* filtered = m_player->GetEntry(m_player->Play(nullptr, "walk"_h, 0, 2, 0, 0x99));
    EXPECT_FALSE(ResolveEntryMotion(filtered, list));
    GetShareObjAnimeListManager().Term();
}

// The entry rules on one entry of a 0-30 motion at 60 frames a second, each row from a fresh
// entry: a change of motion on a handle (kept for the motion it plays unless 0x20 asks), and
// the advance (loop, hold, start delay, flag 0x2 past the delay).
TEST_F(PlayAnimeTest, EntryRulesByTable) {
    struct ChangeCase {
        uint32_t motion, flags;
        bool restarted;
    };
    const ChangeCase changes[] = {
        {"walk"_h, 0, false},  // the motion it plays: left running
        {"walk"_h, 0x20, true},  // forced restart
        {"run"_h, 0, true},  // another motion
    };
    for (const ChangeCase& c : changes) {
        SCOPED_TRACE(c.flags);
        const uint32_t h = m_player->Play(nullptr, "walk"_h, 0, 7, 0, 0);
        PLAY_MANAGE_INFO* e = Entry(h, 0, 30, 60.0f);
        e->m_frame = 12.0f;
        EXPECT_EQ(m_player->Restart(nullptr, c.motion, c.flags, h, 0, false), h);
        EXPECT_EQ(e->m_frame, c.restarted ? 0.0f : 12.0f);
        EXPECT_EQ(e->m_motionHash, c.motion);
        m_player->Stop(h, true);
    }

    struct AdvanceCase {
        uint32_t flags;
        float delay;
        float steps[2];
        float frame;
        uint8_t loops, ended;
    };
    const AdvanceCase advances[] = {
        {0, 0.0f, {0.55f, 0.0f}, 3.0f, 1, 1},  // 33 wraps to 3, one loop
        {0x10, 0.0f, {0.55f, 0.0f}, 30.0f, 0, 1},  // held on the end
        {0, 0.5f, {0.3f, 0.3f}, 6.0f, 0, 0},  // nothing during the delay, then the 0.1 s past it
        {0x2, 0.5f, {0.3f, 0.3f}, 6.0f, 1, 1},  // ignores the delay: 36 frames, wrapped to 6
    };
    for (const AdvanceCase& c : advances) {
        SCOPED_TRACE(c.flags);
        PLAY_MANAGE_INFO* e = Entry(m_player->Play(nullptr, "walk"_h, c.flags, 7, 0, 0), 0, 30, 60.0f);
        m_player->SetDelay(c.delay, 0);
        for (float step : c.steps) {
            if (step > 0.0f) m_player->Update(step, step, 0xFFFF);
        }
        EXPECT_NEAR(e->m_frame, c.frame, 1e-3f);
        EXPECT_EQ(e->m_loopCount, c.loops);
        EXPECT_EQ(e->m_reachedEnd, c.ended);
        m_player->Stop(m_player->GetHandle(e), true);
    }
}

}  // namespace
}  // namespace varo::test
