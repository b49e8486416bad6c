// Motion indexes and shared animation lists: building and attaching indexes, list handles and
// references, elements added twice, bone maps and motion counts, the motion search with its
// precedence and filter, motion numbering and handle resolution.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_anime_extend.h"
#include "engine/model/anime/share_anime_list.h"
#include "tests/engine/model/asset_test_support.h"
#include "tools/assetwriter/anime_writer.h"

namespace varo::test {
namespace {

// An animation file with the given motion names over targets "a", "b", "c", loaded in place.
struct AnimeFile {
    // The writer emits the file into `bytes` and Setup reads it there without taking ownership, so
    // the buffer must stay alive and unmoved while `anime` is in use. The check is an EXPECT
    // because gtest's ASSERT macros return from the function, which a constructor cannot do.
    AnimeFile(uint32_t key, std::vector<std::string> names, uint8_t rate = 30) : anime(key) {
        assetwriter::AnimeSpec spec;
        spec.targets = {"a", "b", "c"};
        // Every motion gets start 2 and end 9, the values that the record checks below read back.
        for (const std::string& name : names) spec.motions.push_back({.name = name, .start = 2, .end = 9, .rate = rate});
        bytes = assetwriter::WriteAnime(spec).Emit(false);
        EXPECT_TRUE(anime.Setup(kAreaNotOwned, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    // Declared before `anime`, so it is destroyed after it and the animation never outlives its
    // data.
    std::vector<uint8_t> bytes;
    CResAnime anime;
};

class ShareListTest : public AssetTest {
protected:
    void SetUp() override {
        // Limits low enough for the tests to reach: a fourth list is refused, and so is a fifth
        // element in one list.
        const uint32_t caps[4] = {4, 4, 4, 4};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 3, caps, 4, 4));
    }
    // The manager is shared by the whole process, so it is ended after each test, and before the
    // base fixture takes down what its lists were built from.
    void TearDown() override {
        GetShareObjAnimeListManager().Term();
        AssetTest::TearDown();
    }
    gmdCShareObjAnimeListManager& Manager() { return GetShareObjAnimeListManager(); }
};

using MotionIndexTest = AssetTest;

// Builds an index over three motions, then attaches its table to two more indexes, following the
// reference count of the animation throughout.
TEST_F(MotionIndexTest, BuildsOneRecordPerMotion) {
    const std::string longName(40, 'n');
    AnimeFile file(0x1234, {"walk", longName, "idle"});
    CResAnimeExtend index;
    EXPECT_FALSE(index.IsLoaded());
    EXPECT_EQ(index.GetHeaderWord(), kTagQ7AI);
    EXPECT_EQ(index.GetRecordCount(), 0u);
    ASSERT_TRUE(index.Build(&m_alloc, &file.anime));
    EXPECT_TRUE(index.IsLoaded());
    EXPECT_EQ(index.GetDataSize(), 192u);  // 3 x 48 + 48, rounded up to 32
    EXPECT_EQ(m_alloc.LastRequestAlignment(), 32u);
    // A built index holds one reference on its animation until it is released.
    EXPECT_EQ(file.anime.GetRefCount(), 1u);
    EXPECT_EQ(index.GetSourceKey(), 0x1234u);
    EXPECT_EQ(index.GetRecordCount(), 3u);
    // The 40-character name separates hash from text: the hash covers the whole name, while the
    // stored text keeps the first 31 characters.
    const ANIME_INDEX_RECORD& r = index.GetRecord(1);
    EXPECT_EQ(r.nameHash, CalcNameHash(longName.c_str()));
    EXPECT_EQ(std::string(r.name), longName.substr(0, 31));
    EXPECT_EQ(r.startFrame, 2u);
    EXPECT_EQ(r.endFrame, 9u);
    // The rate is stored times 100: 30 becomes 3000.
    EXPECT_EQ(r.frameRate100, 3000u);
    EXPECT_EQ(r.motion, 1u);
    EXPECT_EQ(index.FindRecord("idle"_h), 2u);
    // A miss returns the record count, here 3, because 0 is a valid record number. Compare the
    // result with GetRecordCount, not with 0.
    EXPECT_EQ(index.FindRecord("run"_h), 3u);

    // Attaching a copy of the table; in place without an allocator.
    CResAnimeExtend copy, inPlace;
    ASSERT_TRUE(copy.Attach(&m_alloc, &file.anime, index.GetData(), index.GetDataSize()));
    // Without an allocator the index points into the table it was given, so that table must
    // outlive it.
    ASSERT_TRUE(inPlace.Attach(nullptr, &file.anime, index.GetData(), index.GetDataSize()));
    EXPECT_EQ(inPlace.GetData(), index.GetData());
    EXPECT_NE(copy.GetData(), index.GetData());
    EXPECT_EQ(copy.FindRecord("idle"_h), 2u);
    // One reference each for `index`, `copy` and `inPlace`.
    EXPECT_EQ(file.anime.GetRefCount(), 3u);
    // Three records of 48 bytes take 144 bytes, more than the 100 stated.
    EXPECT_FALSE(copy.Attach(nullptr, nullptr, index.GetData(), 100));  // records past the size
    // 64 bytes is the size of a valid empty table, so the refusal comes from the contents, not
    // from the size.
    std::vector<uint8_t> wrong(64, 0);
    EXPECT_FALSE(copy.Attach(nullptr, nullptr, wrong.data(), 64));
    // `inPlace` goes before `index`, whose memory it uses. With all three released the animation's
    // count is back to 0.
    inPlace.Release();
    copy.Release();
    index.Release();
    EXPECT_EQ(file.anime.GetRefCount(), 0u);
    EXPECT_EQ(index.GetSourceKey(), 0u);
}

TEST_F(MotionIndexTest, EmptyAnimationsAndFailures) {
    // An animation without motions is valid input and gives a loaded index with no records.
    AnimeFile none(1, {});
    CResAnimeExtend index;
    ASSERT_TRUE(index.Build(&m_alloc, &none.anime));
    // 0 x 48 + 48 = 48 bytes, rounded up to the next multiple of 32.
    EXPECT_EQ(index.GetDataSize(), 64u);
    EXPECT_EQ(index.GetRecordCount(), 0u);
    CResAnime unloaded;
    EXPECT_FALSE(index.Build(&m_alloc, &unloaded));
    // The index still holds the empty table here. A Build that fails must leave that table in
    // place, so the size stays 64.
    m_alloc.SetFailing(true);
    EXPECT_FALSE(index.Build(&m_alloc, &none.anime));
    m_alloc.SetFailing(false);
    EXPECT_EQ(index.GetDataSize(), 64u);  // kept what it had
    index.Release();
}

// Fills the manager's three lists, then releases one of them twice to see when its handle stops
// working.
TEST_F(ShareListTest, HandlesByNameKeyAndKind) {
    const uint32_t a = Manager().Acquire(0x10, 0, &m_alloc);
    ASSERT_NE(a, 0u);
    // The first list has 1 in the low 16 bits, which leaves 0 free to mean that no list was given.
    EXPECT_EQ(a & 0xFFFFu, 1u);
    // The same key and kind return the same handle and add a reference, so each Acquire needs its
    // own Release.
    EXPECT_EQ(Manager().Acquire(0x10, 0, &m_alloc), a);
    EXPECT_EQ(Manager().Get(a)->GetRefCount(), 2u);
    // The kind is part of the identity: key 0x10 under kind 1 is a second list.
    const uint32_t b = Manager().Acquire(0x10, 1, &m_alloc);
    EXPECT_NE(b, a);
    EXPECT_EQ(Manager().Acquire(0x10, 6, &m_alloc), 0u);  // no such kind
    // Takes the third and last list, which also shows that the refused kind above used none up.
    EXPECT_NE(Manager().Acquire(0x20, 0, &m_alloc), 0u);
    EXPECT_EQ(Manager().Acquire(0x30, 0, &m_alloc), 0u);  // full
    // Two acquires were made, so the first release keeps the list and the second ends it.
    Manager().Release(a);
    EXPECT_NE(Manager().Get(a), nullptr);
    Manager().Release(a);
    EXPECT_EQ(Manager().Get(a), nullptr);
    Manager().Release(a);  // stale: nothing
    // AddAnime returns how often the element has been added, so 0 means that nothing was.
    EXPECT_EQ(Manager().AddAnime(0, nullptr, 0, 1, nullptr), 0);
    EXPECT_EQ(Manager().AddAnime(a, nullptr, 0, 1, nullptr), 0);
}

TEST_F(ShareListTest, ElementsCountTheirAddsAndHoldMapsWhileLoaded) {
    AnimeFile walk(0xA1, {"walk", "turn"}), run(0xA2, {"run"});
    const uint32_t handle = Manager().Acquire(0x10, 0, &m_alloc);
    gmdCShareObjAnimeList* list = Manager().Get(handle);
    // Set before the first add, because an element's bone maps are allocated while it is being
    // added.
    list->m_mapLevel = 1;
    gmdCShareObjAnimeList::RES_DATA* e = nullptr;
    EXPECT_EQ(Manager().AddAnime(handle, &walk.anime, 3, 0x100, &e), 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_slot, 3u);
    EXPECT_EQ(e->m_mapCount, 2u);
    // 2 maps x 3 targets x 2 bytes = 12 bytes.
    EXPECT_EQ(m_alloc.LastRequestSize(), 2u * 3u * 2u);
    EXPECT_EQ(list->m_animeMotionCount, 2u);
    EXPECT_EQ(list->GetDataSize(), 6u);
    gmdCShareObjAnimeList::RES_DATA* again = nullptr;
    // Adding resource key 0x100 again only raises the element's add count: same element, and still
    // one reference on the animation.
    EXPECT_EQ(Manager().AddAnime(handle, &walk.anime, 3, 0x100, &again), 2);
    EXPECT_EQ(again, e);
    EXPECT_EQ(walk.anime.GetRefCount(), 1u);
    // The out pointer is optional.
    EXPECT_EQ(Manager().AddAnime(handle, &run.anime, 0, 0x200, nullptr), 1);
    EXPECT_EQ(list->m_elementCount, 2u);
    // New elements start out pending. The repeated add of 0x100 did not count a second time.
    EXPECT_EQ(list->m_pendingCount, 2u);
    EXPECT_EQ(list->m_animeMotionCount, 3u);
    // Newest first.
    EXPECT_EQ(list->GetElementAtNode(list->m_head)->m_resourceKey, 0x200u);
    EXPECT_EQ(list->GetElementAtNode(list->GetNextNode(list->m_head))->m_resourceKey, 0x100u);

    gmdCShareObjAnimeList::RES_DATA* candidates[16];
    // Both elements are candidates until SetReady takes `e` out of the pending ones.
    EXPECT_EQ(list->CollectReadyCandidates(candidates), 2u);
    list->SetReady(e);
    EXPECT_EQ(list->m_pendingCount, 1u);
    EXPECT_EQ(list->CollectReadyCandidates(candidates), 1u);

    Manager().Remove(handle, 0x100);  // one of two adds
    EXPECT_EQ(list->m_elementCount, 2u);
    // The second removal matches the second add, so the element goes now, taking its two motions
    // (3 - 2 = 1) and its reference on the animation.
    Manager().Remove(handle, 0x100);
    EXPECT_EQ(list->m_elementCount, 1u);
    EXPECT_EQ(list->m_animeMotionCount, 1u);
    EXPECT_EQ(list->m_pendingCount, 1u);  // the removed one was ready
    EXPECT_EQ(walk.anime.GetRefCount(), 0u);
    EXPECT_EQ(list->FindElement(0x100), nullptr);
    EXPECT_FALSE(list->Remove(0x100));
    Manager().Release(handle);  // the list goes with its last element
    EXPECT_EQ(run.anime.GetRefCount(), 0u);
}

// Resources added through AddResource become elements without motions or bone maps, under the same
// limit of four.
TEST_F(ShareListTest, AFullElementListAndResourcesThatAreNoAnimation) {
    const uint32_t handle = Manager().Acquire(0x10, 4, &m_alloc);
    CResAnime others[5];
    for (uint32_t i = 0; i < 4; ++i) {
        others[i].SetNameHash(i + 1);
        EXPECT_EQ(Manager().AddResource(handle, &others[i], i + 1), 1);
    }
    others[4].SetNameHash(9);
    // The fifth add returns 0 and leaves the four earlier elements as they were.
    EXPECT_EQ(Manager().AddResource(handle, &others[4], 9), 0);
    const gmdCShareObjAnimeList* list = Manager().Get(handle);
    EXPECT_EQ(list->m_animeMotionCount, 0u);
    EXPECT_EQ(list->GetElementAtNode(list->m_head)->m_hasAnime, 0u);
    EXPECT_EQ(list->GetElementAtNode(list->m_head)->m_pBoneMaps, nullptr);
    Manager().Release(handle);
    EXPECT_EQ(others[0].GetRefCount(), 0u);
}

// The order of adds matters: the chain runs newest first, so it is second, index, first.
TEST_F(ShareListTest, FindMotionPrefersIndexRecordsThenChainOrder) {
    AnimeFile first(0xB1, {"walk", "jump"}), second(0xB2, {"walk", "swim"}), indexed(0xB3, {"jump", "roll"});
    CResAnimeExtend index(0xC3);
    ASSERT_TRUE(index.Build(&m_alloc, &indexed.anime));
    const uint32_t handle = Manager().Acquire(0x10, 0, &m_alloc);
    gmdCShareObjAnimeList* list = Manager().Get(handle);
    ASSERT_EQ(Manager().AddAnime(handle, &first.anime, 0, 0x1, nullptr), 1);
    ASSERT_EQ(list->AddMotionIndex(&index, 0, 0x3, nullptr), 1);
    ASSERT_EQ(Manager().AddAnime(handle, &second.anime, 0, 0x2, nullptr), 1);
    EXPECT_EQ(list->m_indexMotionCount, 2u);
    // Two motions from each of three animations. The one behind the index counts here too, on top
    // of its two index records.
    EXPECT_EQ(list->m_animeMotionCount, 6u);
    // A motion handle is made from an element's node and a 16-bit number, so the expected handles
    // need the nodes.
    const uint16_t nodeFirst = list->FindElementNode(0x1);
    const uint16_t nodeSecond = list->FindElementNode(0x2);
    const uint16_t nodeIndex = list->FindElementNode(0x3);

    // "jump" is in the motion index and in the first animation: the index wins (no bit 15).
    EXPECT_EQ(list->FindMotion("jump"_h, 0), MotionHandle::Make(nodeIndex, 0));
    // "walk" is in both animations: the newest element comes first.
    EXPECT_EQ(list->FindMotion("walk"_h, 0), MotionHandle::Make(nodeSecond, 0x8000));
    // A filter other than 0 limits the search to the element added under that resource key, here
    // the older "walk".
    EXPECT_EQ(list->FindMotion("walk"_h, 0x1), MotionHandle::Make(nodeFirst, 0x8000));
    EXPECT_EQ(list->FindMotion("walk"_h, 0x7), 0u);  // no element carries the filter
    EXPECT_EQ(list->FindMotion("fly"_h, 0), 0u);
    // "roll" is index record 1, motion 1 of the indexed animation.
    const uint32_t roll = list->FindMotion("roll"_h, 0);
    gmdCShareObjAnimeList::RES_DATA* e = nullptr;
    uint16_t motion = 0;
    ASSERT_TRUE(list->Resolve(roll, &e, &motion));
    EXPECT_EQ(motion, 1u);
    const ANIME_INDEX_RECORD* record = nullptr;
    const ANIME_MOTION* info = nullptr;
    uint32_t hash = 0;
    // A handle to an index record gives both the record and the motion data of the animation
    // behind it.
    ASSERT_TRUE(list->GetMotionInformation(roll, &record, &info, &hash));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(hash, "roll"_h);
    EXPECT_EQ(info->endFrame, 9u);
    EXPECT_STREQ(list->GetMotionName(roll), "roll");
    EXPECT_STREQ(list->GetMotionName(list->FindMotion("swim"_h, 0)), "swim");
    // 0 is what a failed search returns, so it must not resolve to an element.
    EXPECT_FALSE(list->Resolve(0, &e, &motion));
    // The second animation has motions 0 and 1, so number 2 is one past the end. The index record
    // below is out of range in the same way.
    EXPECT_FALSE(list->Resolve(MotionHandle::Make(nodeSecond, 0x8000 | 2), &e, &motion));
    EXPECT_FALSE(list->GetMotionInformation(MotionHandle::Make(nodeIndex, 2), &record, &info, &hash));

    // Numbers: index records first, then the animations' motions in chain order.
    EXPECT_EQ(list->MotionByNumber(1, false), MotionHandle::Make(nodeIndex, 1));
    // With false only the index records are numbered, 0 and 1 here. With true the animations'
    // motions follow from 2.
    EXPECT_EQ(list->MotionByNumber(2, false), 0u);
    EXPECT_EQ(list->MotionByNumber(2, true), MotionHandle::Make(nodeSecond, 0x8000));
    // Numbers 2-3 belong to the second animation, 4-5 to the indexed one and 6-7 to the first, so
    // 7 is the first animation's motion 1.
    EXPECT_EQ(list->MotionByNumber(7, true), MotionHandle::Make(nodeFirst, 0x8001));
    EXPECT_EQ(list->MotionByNumber(8, true), 0u);  // index + animation motion count
    // The list goes first, while the index that one of its elements refers to still exists.
    Manager().Release(handle);
    index.Release();
}

}  // namespace
}  // namespace varo::test
