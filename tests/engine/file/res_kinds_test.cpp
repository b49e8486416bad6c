// The resource kinds of the file layer: a pack as a resource (owned file, entry references,
// dependency, shutdown), reference animations (checks, byte order, version limit), object
// resources (contents, memory size, release) and effects made of other resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_effect_base.h"
#include "engine/file/res_object.h"
#include "engine/file/res_pack.h"
#include "engine/file/res_raw_data.h"
#include "engine/file/res_ref_anime.h"
#include "engine/foundation/memory/allocator.h"
#include "tests/support/pack_writer.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kKindArea = 14;

class ResKindsTest : public ::testing::Test {
protected:
    // Nothing is released here, so each test has to release its resources or free refused data
    // itself before its body ends.
    void TearDown() override { EXPECT_EQ(m_alloc.LiveBlocks(), 0u); }
    // A copy of `bytes` in the area, as a load would hand it over.
    void* Loaded(const std::vector<uint8_t>& bytes) {
        // Ownership of this block depends on Setup: an accepted one passes it to the resource,
        // which frees it on Release, while after a refusal the test must free it with the same
        // area id.
        void* p = AllocateFromAllocator(bytes.size(), kKindArea, {16, 0});
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }
    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kKindArea}};
};

struct Leaf : CResRawData {};

TEST_F(ResKindsTest, PackOwnsItsFileAndDropsEntryAndDependencyReferences) {
    // Both settings of the writer's flag must give identical results, so every expected value
    // below is shared by the two passes.
    for (const bool otherOrder : {false, true}) {
        CResPack pack;
        EXPECT_FALSE(pack.IsLoaded());
        EXPECT_EQ(pack.GetHeaderWord(), 0x4B503751u);
        // The hashes are deliberately out of order. Sorted they run 0x10, 0x20, 0x30, which are
        // entries 1, 2 and 0 as written; FindEntry returns that written index, not the sorted
        // position.
        const auto image = test::WritePackImage({{0x30, "a"}, {0x10, "bb"}, {0x20, "c"}}, otherOrder);
        ASSERT_TRUE(pack.Setup(kKindArea, Loaded(image), static_cast<uint32_t>(image.size())));
        EXPECT_TRUE(pack.IsLoaded());
        EXPECT_EQ(pack.GetDataSize(), image.size());
        // A miss returns the entry count, here 3, so a result must be compared with the count
        // before it is used as an index.
        EXPECT_EQ(pack.FindEntry(0x05), 3u);  // below every hash
        EXPECT_EQ(pack.FindEntry(0x30), 0u);  // the largest
        EXPECT_EQ(pack.FindEntry(0x20), 2u);
        EXPECT_EQ(pack.FindEntry(0x25), 3u);
        ASSERT_NE(pack.GetHashTable(), nullptr);
        // The table keeps the written order: slot 1 holds 0x10, where a sorted table would have
        // 0x20.
        EXPECT_EQ(pack.GetHashTable()[1], 0x10u);

        // These are declared after the pack and so destroyed before it. The Release below drops
        // the pack's references while the resources still exist.
        Leaf first, last, dependency;
        // Giving the first entry a real block makes its release visible twice, in IsLoaded and in
        // the live-block count at the end.
        void* firstData = AllocateFromAllocator(8, kKindArea, {16, 0});
        ASSERT_TRUE(first.Setup(kKindArea, firstData, 8));
        ASSERT_TRUE(pack.BindEntry(0, &first));
        ASSERT_TRUE(pack.BindEntry(2, &last));
        // Valid indexes are 0 to 2. The refused bind must add no reference, or last would not be
        // back at 0 after the release.
        EXPECT_FALSE(pack.BindEntry(3, &last));
        pack.SetDependency(&dependency);
        EXPECT_EQ(first.GetRefCount(), 1u);
        EXPECT_EQ(dependency.GetRefCount(), 1u);
        pack.Release();
        EXPECT_FALSE(pack.IsLoaded());
        EXPECT_EQ(first.GetRefCount(), 0u);
        EXPECT_FALSE(first.IsLoaded());  // entry resources are released with the pack
        EXPECT_EQ(last.GetRefCount(), 0u);
        EXPECT_EQ(dependency.GetRefCount(), 0u);
        EXPECT_EQ(pack.GetAllocatorId(), 0u);
        pack.Release();  // empty: changes nothing
    }
}

TEST_F(ResKindsTest, PackReleasedAfterShutdownLeavesEntriesAlone) {
    CResPack pack;
    const auto image = test::WritePackImage({{0x1, "x"}}, false);
    ASSERT_TRUE(pack.Setup(kKindArea, Loaded(image), static_cast<uint32_t>(image.size())));
    Leaf entry;
    // One reference belongs to the test and BindEntry adds the second. Still finding 2 at the end
    // shows that the release dropped neither.
    entry.AddRef();
    ASSERT_TRUE(pack.BindEntry(0, &entry));
    // The flag is shared by all packs, so it is cleared right after the release; left set, it
    // would affect packs in later tests. The pack's own file block is still freed, as TearDown's
    // count requires.
    CResPack::SetShutdown(true);
    pack.Release();
    CResPack::SetShutdown(false);
    EXPECT_EQ(entry.GetRefCount(), 2u);
}

TEST_F(ResKindsTest, PackSetupRefusesBadFilesAndKeepsNothing) {
    auto image = test::WritePackImage({{0x1, "x"}, {0x2, "y"}}, false);
    // Byte 80 becomes 238, while two entries allow only indexes 0 and 1.
    image[64 + 4 * 4] = 0xEE;  // the first sorted index points past the entries
    CResPack pack;
    void* data = Loaded(image);
    EXPECT_FALSE(pack.Setup(kKindArea, data, static_cast<uint32_t>(image.size())));
    EXPECT_FALSE(pack.IsLoaded());
    FreeToAllocator(data, kKindArea);  // refused bytes stay the caller's
}

// Builds a 96-byte header followed by a zeroed body. The word count 24 is the header size divided
// by 4. With swap set, the multi-byte numbers are stored reversed, so 96 (0x0060) becomes 0x6000;
// the four magic characters are the same in both forms.
std::vector<uint8_t> RefAnimeFile(uint16_t version, bool swap, uint32_t body = 8) {
    std::vector<uint8_t> f(96 + body, 0);
    std::memcpy(f.data(), "Q7RA", 4);
    uint16_t headerSize = 96, words = 24;
    uint32_t bodySize = body;
    if (swap) {
        headerSize = __builtin_bswap16(headerSize);
        version = __builtin_bswap16(version);
        words = __builtin_bswap16(words);
        bodySize = __builtin_bswap32(bodySize);
        // A single byte reads the same in either order, so this mark can be read before anything
        // is converted. It stays 0 in unswapped files.
        f[8] = 1;
    }
    std::memcpy(&f[4], &headerSize, 2);
    std::memcpy(&f[6], &version, 2);
    std::memcpy(&f[10], &words, 2);
    std::memcpy(&f[12], &bodySize, 4);
    return f;
}

// Only the data is cut. The header still claims the old body size, so a 104-byte file cut to 100
// promises 4 bytes it lacks.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST_F(ResKindsTest, RefAnimeChecksVersionSizeAndByteOrder) {
    CResRefAnime anime;
    EXPECT_FALSE(anime.IsLoaded());
    EXPECT_EQ(anime.GetHeaderWord(), 0x41523751u);  // "Q7RA"
    EXPECT_EQ(anime.GetDataSize(), 96u);

    // Version 101 is the highest accepted. Swapped, it reads as 25856 (0x6500) until converted, so
    // accepting that case shows that the limit is applied to the converted number.
    struct Case {
        std::vector<uint8_t> file;
        bool accepted;
    } cases[] = {
        {RefAnimeFile(101, false), true},
        {RefAnimeFile(101, true), true},
        {RefAnimeFile(102, false), false},
        {RefAnimeFile(102, true), false},
        {RefAnimeFile(100, false, 8), true},
        {Truncated(RefAnimeFile(100, false, 8), 100), false},  // body past the end
    };
    // One object goes through all the cases, so a refusal must leave it empty and Release must
    // leave it ready for another Setup.
    for (const Case& c : cases) {
        void* data = Loaded(c.file);
        ASSERT_EQ(anime.Setup(kKindArea, data, static_cast<uint32_t>(c.file.size())), c.accepted);
        if (!c.accepted) {
            EXPECT_FALSE(anime.IsLoaded());
            FreeToAllocator(data, kKindArea);
            continue;
        }
        EXPECT_TRUE(anime.IsLoaded());
        EXPECT_EQ(anime.GetDataSize(), 104u);  // converted in place when swapped
        anime.Release();
        EXPECT_FALSE(anime.IsLoaded());
    }
}

bool g_skeletonCalled = false;
bool SkeletonTypeForTest(CObject*, const void*, uintptr_t) {
    g_skeletonCalled = true;
    return true;
}

TEST_F(ResKindsTest, ObjectResourceStoresContentsAndComputesItsSize) {
    static SetupCallbackNode node;  // linked once; nodes stay in the list
    GetSetupCallbackList().Register(&node, 0xABCD, &SkeletonTypeForTest);
    CResObject resource;
    ResObjectContents empty;
    // A type hash with no registered callback makes the whole Setup fail, even though these
    // contents have no entries.
    empty.skeletonTypeHash = 0x9999;  // not in the table
    EXPECT_FALSE(resource.Setup(kKindArea, empty));
    EXPECT_FALSE(resource.IsLoaded());

    auto* entries =
        static_cast<ResObjectEntry*>(AllocateFromAllocator(2 * sizeof(ResObjectEntry), kKindArea, {16, 0}));
    // The allocator returns raw memory, so each entry is constructed in place before its fields
    // are assigned.
    new (&entries[0]) ResObjectEntry();
    new (&entries[1]) ResObjectEntry();
    static ResObjectProperty props[2];
    float four[4] = {};
    props[0].value = ParamValue::Array32(kParamFloat, four, 4);  // 32 + 16
    props[1].value = ParamValue::Int(1);  // 32
    entries[0].nameHash = 0x11;
    entries[0].properties = {props, 2, 0};
    entries[0].byteCount = 8;
    entries[0].blockAllocatorId = kKindArea;
    // The block is taken from the area recorded in blockAllocatorId, since Release has to return
    // it to the allocator it came from.
    entries[0].block = AllocateFromAllocator(64, kKindArea, {16, 0});
    entries[0].blockCount = 2;  // 64
    entries[1].nameHash = 0x22;
    ResObjectContents contents;
    contents.entries = entries;
    contents.entryCount = 2;
    contents.skeletonTypeHash = 0xABCD;
    contents.lists[1] = {props + 1, 1, 4};  // 32 + 4
    ASSERT_TRUE(resource.Setup(kKindArea, contents));
    EXPECT_TRUE(resource.IsLoaded());
    EXPECT_EQ(resource.GetSkeletonTypeFunction(), &SkeletonTypeForTest);
    EXPECT_EQ(resource.GetSetupFunction(), nullptr);
    // The terms are 48 for the float array, 32 for the integer, 64 for two blocks of 32, 8 for
    // byteCount and 36 for the list, 188 in total. The integer property counts twice because the
    // entry and the list both refer to it; the second entry adds nothing.
    EXPECT_EQ(resource.GetDataSize(), 48u + 32u + 64u + 8u + 36u);
    EXPECT_EQ(resource.FindEntry(0x22), &entries[1]);
    EXPECT_EQ(resource.FindEntry(0x33), nullptr);
    resource.Release();  // frees the block and the entry array
    EXPECT_FALSE(resource.IsLoaded());
}

// The pending state is a plain switch, so the effect can be tested without a load manager.
struct Part : CResRawData {
    bool pending = false;
    bool IsLoadPending() const override { return pending; }
};

TEST_F(ResKindsTest, EffectIsLoadedAndPendingFromItsResources) {
    CResEffectBase effect;
    Part third, fourth;
    effect.SetResource3(&third);
    effect.SetResource4(&fourth);
    fourth.pending = true;
    EXPECT_FALSE(effect.IsLoaded());  // neither first nor second
    EXPECT_FALSE(effect.IsLoadPending());
    Part first;
    effect.SetResource1(&first);
    effect.SetResource1(nullptr);  // null changes nothing
    // The setters are numbered from 1 but GetResource counts from 0, so index 0 is the first
    // resource and index 2 the third.
    EXPECT_EQ(effect.GetResource(0), &first);
    EXPECT_TRUE(effect.IsLoadPending());
    EXPECT_FALSE(effect.IsLoaded());
    // The not-owned bit lets a stack address serve as data: the part counts as loaded, yet its
    // release does not hand the address to the allocator.
    for (Part* p : {&first, &third, &fourth}) ASSERT_TRUE(p->Setup(kResNotOwnedBit | kKindArea, p, 1));
    fourth.pending = false;
    // The second resource was never set, so an empty slot does not keep the effect from being
    // loaded.
    EXPECT_TRUE(effect.IsLoaded());
    EXPECT_EQ(first.GetRefCount(), 1u);
    effect.Release();
    EXPECT_EQ(first.GetRefCount(), 0u);
    EXPECT_EQ(fourth.GetRefCount(), 0u);
    EXPECT_EQ(effect.GetResource(2), nullptr);
}

}  // namespace
}  // namespace varo
