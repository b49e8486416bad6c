// The cloth asset resource: its read-only stream, assets made from our asset file with their
// names, kind and header word, the data size, and files that cannot be read.
#include "engine/physics/res_apex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/physics/apex_manager.h"
#include "engine/physics/cloth_render_resources.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace varo {
namespace {

using namespace plat::physics;

// Runs the read-only byte stream, then loads whole cloth asset files through the resource and
// checks what comes out or that nothing does. The stream test stands alone; the rest share a
// fixture that sets up the render resource pools and the asset manager first. Files are built in
// memory by the asset writer, then handed to SetData either as an area block the resource frees
// or, with the not-owned bit, as a vector's own storage. After a load the assets are reached by
// index until Release.
TEST(ApexFileBufferRead, ReadsInsideTheBlockOnlyAndPeeksWithoutMoving) {
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CApexFileBufferRead stream(bytes, 8);
    EXPECT_EQ(stream.GetOpenMode(), 1u);
    EXPECT_EQ(stream.GetFileLength(), 8u);
    uint8_t out[8] = {};
    EXPECT_EQ(stream.SeekRead(6), 6u);
    // Position 6 plus 4 bytes is 10, past the 8 in the block, so the read is refused whole instead
    // of being cut to the 2 bytes left.
    EXPECT_EQ(stream.Read(out, 4), 0u);  // would pass the end: nothing, position kept
    EXPECT_EQ(stream.TellRead(), 6u);
    // A refused read leaves the output buffer untouched.
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(stream.Peek(out, 2), 2u);
    EXPECT_EQ(out[1], 8);
    EXPECT_EQ(stream.TellRead(), 6u);
    EXPECT_EQ(stream.SeekRead(100), 8u);  // clamped to the size
    // Flush on this stream puts the read position back to the start, here from 8 to 0.
    stream.Flush();
    EXPECT_EQ(stream.TellRead(), 0u);
    EXPECT_EQ(stream.Write(bytes, 1), 0u);
    stream.Close();
    EXPECT_EQ(stream.GetOpenMode(), 0u);
    EXPECT_EQ(stream.Read(out, 1), 0u);
}

// Brings up the pools and the manager on top of the record fixture's allocator, and takes them
// down in the opposite order, so the allocator outlives both.
class ResApex : public test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        ASSERT_TRUE(GetPhysicsRenderResourceManager().CreatePools(2));
        ASSERT_TRUE(ApexManager::Init());
    }
    void TearDown() override {
        ApexManager::Term();
        GetPhysicsRenderResourceManager().ReleasePools();
        PhysicsRecordFixture::TearDown();
    }
    // The smallest useful clothing: two bones, where spine carries index 1, and one triangle over
    // three vertices left at their default values.
    static ClothingAssetData Cape() {
        ClothingAssetData data;
        data.bones = {{"root", 0}, {"spine", 1}};
        ClothingSubmesh sub;
        sub.material = "cape";
        sub.vertices.resize(3);
        sub.indices = {0, 1, 2};
        data.submeshes.push_back(sub);
        return data;
    }
    // A copy of the bytes in area 7, as the loader hands them over.
    static void* Block(const std::vector<uint8_t>& bytes) {
        // Ownership goes to SetData when the area is passed without the not-owned bit; the test
        // must not free or read the block afterwards.
        void* block = AllocateFromAllocator(bytes.size(), 7);
        std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

TEST_F(ResApex, ClothingFileGivesNamedAssetsKindOneAndItsHeaderWord) {
    // A clothing type comes first because kind and header word follow the first entry; the two
    // "Other" entries between show that mixed and repeated types still each give an asset.
    const std::vector<uint8_t> file = WriteClothingAssetFile(
        {{kClothingAssetTypeName, Cape()}, {"Other", {}}, {"Other", {}}, {kClothingAssetTypeName, Cape()}});
    CResApex resource(0xFF);
    ASSERT_TRUE(resource.SetData(7, Block(file), static_cast<uint32_t>(file.size())));  // the block is freed
    ASSERT_TRUE(resource.IsLoaded());
    ASSERT_EQ(resource.GetAssetCount(), 4u);
    // The size still answers though the file block is already gone, and it drops to 0 after
    // Release.
    EXPECT_EQ(resource.GetDataSize(), file.size() + 32);
    EXPECT_EQ(resource.GetKind(), CResApex::kKindClothing);
    EXPECT_EQ(resource.GetHeaderWord(), CalcNameHash("NxClothingAsset"));
    // The name is made from the constructor's number as eight hex digits and the asset's index as
    // two: 0xFF and index 3 give Apex_000000ff_03.
    EXPECT_EQ(resource.GetAsset(3)->GetName(), "Apex_000000ff_03");
    auto* cape = dynamic_cast<ClothingAsset*>(resource.GetAsset(0));
    ASSERT_NE(cape, nullptr);
    EXPECT_EQ(cape->GetBoneCount(), 2u);
    EXPECT_STREQ(cape->GetMaterialName(0, 0), "cape");
    // An index equal to the count gives null, not a failure.
    EXPECT_EQ(resource.GetAsset(4), nullptr);
    resource.Release();
    EXPECT_FALSE(resource.IsLoaded());
    EXPECT_EQ(resource.GetDataSize(), 0u);
}

TEST_F(ResApex, AClothingsNamedChannelsAreReadWithItsMesh) {
    ClothingAssetData data = Cape();
    ClothingChannel channel;
    channel.name = "height";
    channel.format = kFormatFloat2;
    channel.count = 3;
    // Three entries of two floats make 24 bytes, which agrees with the count and format set above.
    const float values[6] = {0.0f, 0.25f, 0.0f, 0.5f, 0.0f, 1.0f};
    channel.data.assign(reinterpret_cast<const uint8_t*>(values), reinterpret_cast<const uint8_t*>(values) + sizeof values);
    data.channels.push_back(channel);
    ClothingChannel empty;  // a channel of no entries reads as one
    empty.name = "unused";
    empty.format = kFormatFloat4;
    data.channels.push_back(empty);
    const std::vector<uint8_t> file = WriteClothingAssetFile({{kClothingAssetTypeName, data}});
    CResApex resource(3);
    // The not-owned bit lets the vector keep its storage, so the vector has to stay alive while
    // the resource uses it.
    ASSERT_TRUE(resource.SetData(kResNotOwnedBit | 7, const_cast<uint8_t*>(file.data()), static_cast<uint32_t>(file.size())));
    auto* cape = dynamic_cast<ClothingAsset*>(resource.GetAsset(0));
    ASSERT_NE(cape, nullptr);
    ASSERT_EQ(cape->GetChannelCount(), 2u);
    EXPECT_EQ(cape->GetChannel(0)->name, "height");
    EXPECT_EQ(cape->GetChannel(0)->count, 3u);
    EXPECT_EQ(cape->GetChannel(0)->data, channel.data);
    EXPECT_EQ(cape->GetChannel(1)->name, "unused");
    EXPECT_EQ(cape->GetChannel(1)->count, 0u);
    EXPECT_TRUE(cape->GetChannel(1)->data.empty());
    EXPECT_EQ(cape->GetChannel(2), nullptr);
    EXPECT_EQ(GetDataFormatSize(kFormatFloat4), 16u);
    // An unknown format has size 0, so callers can tell it from a real one.
    EXPECT_EQ(GetDataFormatSize(7), 0u);
    resource.Release();
    // A format the library does not know, or entries past the object, refuse the file.
    for (const auto& [format, count] : {std::pair<uint8_t, uint32_t>{7, 3}, {kFormatFloat2, 1000}}) {
        ClothingAssetData broken = Cape();
        ClothingChannel c = channel;
        c.format = format;
        c.count = count;
        broken.channels.push_back(c);
        std::vector<uint8_t> bytes = WriteClothingAssetFile({{kClothingAssetTypeName, broken}});
        CResApex refused(4);
        EXPECT_FALSE(refused.SetData(kResNotOwnedBit | 7, bytes.data(), static_cast<uint32_t>(bytes.size())));
        // A refusal leaves no half-made assets behind, although the submesh ahead of the channel
        // was sound.
        EXPECT_EQ(refused.GetAssetCount(), 0u);
    }
}

TEST_F(ResApex, AnotherFirstTypeGivesKindZero) {
    // A clothing asset is present but second, so it changes neither the kind nor the header word.
    const std::vector<uint8_t> file = WriteClothingAssetFile({{"Other", {}}, {kClothingAssetTypeName, Cape()}});
    CResApex resource(1);
    ASSERT_TRUE(resource.SetData(7, Block(file), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(resource.GetKind(), CResApex::kKindOther);
    EXPECT_EQ(resource.GetHeaderWord(), 0u);
}

TEST_F(ResApex, UnreadableFilesLeaveTheResourceUnloaded) {
    const std::vector<uint8_t> good = WriteClothingAssetFile({{kClothingAssetTypeName, Cape()}});
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 20));  // short: a zeroed head, no serializer
    bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 4));  // cut inside the last object
    bad.push_back(good);
    // These bytes overwrite the length in front of the first type name; the reader has to check it
    // against the file's end before using it.
    bad.back()[32] = 0xFF;  // the first type name's length runs past the file
    bad.back()[33] = 0xFF;
    bad.push_back(good);
    bad.back()[4] = 2;  // another version
    for (size_t i = 0; i < bad.size(); ++i) {
        // A fresh resource for each file keeps one refusal from hiding the state left by another,
        // and the index in the message tells which file failed.
        CResApex resource(2);
        EXPECT_FALSE(resource.SetData(kResNotOwnedBit | 7, bad[i].data(), static_cast<uint32_t>(bad[i].size())))
            << i;
        EXPECT_FALSE(resource.IsLoaded()) << i;
        EXPECT_EQ(resource.GetAssetCount(), 0u) << i;
    }
}

}  // namespace
}  // namespace varo
