// PXCL collision resources and plain collections: the empty state, where the collection lies, the
// other byte order, refused files, release in owned and not-owned areas, and requests through the
// resource loader that share one resource between folders.
#include "engine/physics/res_physics_kinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "platform/physics/physics_objects.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tools/pxcol/pxcol_writer.h"

namespace varo {
namespace {

// One material and two grid meshes, with a filter row for each mesh.
constexpr const char* kTwoMeshes =
    "material 1 1 0\n"
    "gridmesh 2 10\n"
    "filter 1 2 3 4\n"
    "gridmesh 1 4 262144\n"
    "filter 5 6 7 0\n";

// Builds the image through the same text builder and writer as the tools, so the tests hold no
// hand-made bytes. A build error shows its text but does not stop the caller.
std::vector<uint8_t> TwoMeshImage(bool otherByteOrder) {
    tools::PxcolBuild build;
    std::string error;
    EXPECT_TRUE(tools::BuildPxcolFromText(kTwoMeshes, &build, &error)) << error;
    return tools::WritePxclImage(build.collection, build.filters, otherByteOrder);
}

// A copy in area 7's memory, as the loader hands files over.
void* InArea(const std::vector<uint8_t>& bytes, uint8_t area = 7) {
    // The copy is needed because an owned area makes the resource release the block on its own; a
    // vector's storage could not be given that way.
    void* block = AllocateFromAllocator(bytes.size(), area);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Adds nothing to the record fixture; the tests use its allocator, whose live block count shows
// whether anything leaked.
class ResPhysxCol : public test::PhysicsRecordFixture {};

TEST_F(ResPhysxCol, EmptyResourcesAnswerFromTheirDefaults) {
    CResPhysxCol col;
    EXPECT_FALSE(col.IsLoaded());
    EXPECT_EQ(col.GetHeaderWord(), 0x4C435850u);  // "PXCL"
    EXPECT_EQ(col.GetDataSize(), 0u);
    EXPECT_EQ(col.GetCollection(), nullptr);
    // An empty resource still has a readable header with default values: 48 bytes, and a data
    // offset of 12 four-byte words, which is the same 48.
    EXPECT_EQ(col.GetHeader().headerSize, 48u);
    EXPECT_EQ(col.GetHeader().dataOffset, 12u);
    EXPECT_EQ(col.GetFilterWord(0), 0u);
    CResPxCollection plain;
    EXPECT_FALSE(plain.IsLoaded());
    EXPECT_EQ(plain.GetDataSize(), 0u);
    EXPECT_EQ(plain.GetHeaderWord(), 0u);
}

TEST_F(ResPhysxCol, AFileIsMadeIntoItsCollectionInEitherByteOrder) {
    // The same content goes through both byte orders, so every expected value below except the
    // flag is the same for both.
    for (bool swapped : {false, true}) {
        const std::vector<uint8_t> bytes = TwoMeshImage(swapped);
        CResPhysxCol col;
        ASSERT_TRUE(col.SetData(7, InArea(bytes), static_cast<uint32_t>(bytes.size()))) << swapped;
        EXPECT_TRUE(col.IsLoaded());
        EXPECT_EQ(col.GetHeader().byteOrder, swapped ? 1u : 0u);  // the flag is left as it was
        // Reading 12 in both passes shows that the header's fields were turned to the host's
        // order, even though the flag still tells how the file came.
        EXPECT_EQ(col.GetHeader().dataOffset, 12u);
        // Two filter rows: the collection starts 4 x (12 + 8) bytes in.
        EXPECT_EQ(col.GetCollectionBytes() - reinterpret_cast<const uint8_t*>(&col.GetHeader()), 80);
        // The data size leaves out the 48-byte header but takes in the filter table as well as the
        // collection.
        EXPECT_EQ(col.GetDataSize(), bytes.size() - 48);
        // Filter words are numbered straight through the rows, four to a row: word 1 is the second
        // of the first row (2), word 4 the first of the second row (5).
        EXPECT_EQ(col.GetFilterWord(1), 2u);
        EXPECT_EQ(col.GetFilterWord(4), 5u);
        ASSERT_NE(col.GetCollection(), nullptr);
        EXPECT_EQ(col.GetCollection()->GetNbObjects(), 3u);  // a material and two meshes
        col.Release();
        EXPECT_FALSE(col.IsLoaded());
    }
}

TEST_F(ResPhysxCol, OneFilterRowPutsTheCollectionAtByte64) {
    tools::PxcolBuild build;
    ASSERT_TRUE(tools::BuildPxcolFromText("material 1 1 0\ngridmesh 1 2\nfilter 1 0 0 0\n", &build, nullptr));
    const std::vector<uint8_t> bytes = tools::WritePxclImage(build.collection, build.filters, false);
    CResPhysxCol col;
    ASSERT_TRUE(col.SetData(7, InArea(bytes), static_cast<uint32_t>(bytes.size())));
    // The offset counts four-byte words from the end of the header: one row of 4 words gives 4 x
    // (12 + 4) = 64 bytes.
    EXPECT_EQ(col.GetHeader().collectionOffset, 4u);
    EXPECT_EQ(col.GetCollectionBytes() - reinterpret_cast<const uint8_t*>(&col.GetHeader()), 64);
}

TEST_F(ResPhysxCol, FilesThatAreNotOursOrLeaveTheirBytesAreRefused) {
    std::vector<uint8_t> bytes = TwoMeshImage(false);
    // Taken before any load, so the comparison at the end covers refused and accepted files alike.
    const uint64_t before = area.LiveBlocks();
    // Each case replaces one 16-bit field at a byte offset and leaves the rest valid. Offsets are
    // in words, so 0xFFF0 means 65520 x 4 = 262080 bytes, far past this small image.
    const struct {
        const char* what;
        uint32_t offset;
        uint16_t value;
    } cases[] = {
        {"tag", 0, 0x5858},
        {"data offset past the end", 0x0A, 0xFFFF},
        {"collection offset past the end", 0x28, 0xFFF0},
        {"filter table past the end", 0x2A, 0xFFF0},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + c.offset, &c.value, 2);
        CResPhysxCol col;
        // The report counter is shared by the whole process, so only its growth across one call
        // can be checked.
        const uint32_t reports = GetBadDataReportCount();
        // The area is passed as owned while the bytes belong to a vector. This works only because
        // a refused SetData leaves the block with its caller.
        EXPECT_FALSE(col.SetData(7, bad.data(), static_cast<uint32_t>(bad.size()))) << c.what;
        EXPECT_EQ(GetBadDataReportCount(), reports + 1) << c.what;  // each refusal is reported once
        EXPECT_FALSE(col.IsLoaded()) << c.what;
    }
    CResPhysxCol shortFile;
    // One byte less than the 48-byte header, so no field may be read.
    EXPECT_FALSE(shortFile.SetData(7, bytes.data(), 47));
    // A collection size past the end.
    std::vector<uint8_t> bad = bytes;
    const uint32_t huge = 0x7FFFFFFF;
    std::memcpy(bad.data() + 0x20, &huge, 4);
    CResPhysxCol col;
    EXPECT_FALSE(col.SetData(7, bad.data(), static_cast<uint32_t>(bad.size())));
    // Collection bytes that are not a collection: loaded, without one.
    bad = bytes;
    // With two filter rows the collection starts at byte 80, so this flips its first byte and
    // leaves header and table valid.
    bad[80] ^= 0xFF;
    // Here the load succeeds, so the not-owned bit is needed to keep Release from freeing the
    // vector's storage. The object is the one refused just above, which shows it can be used
    // again.
    ASSERT_TRUE(col.SetData(7 | kAreaNotOwned, bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_TRUE(col.IsLoaded());
    EXPECT_EQ(col.GetCollection(), nullptr);
    col.Release();  // not owned: the caller's bytes stay
    EXPECT_EQ(area.LiveBlocks(), before);
}

TEST_F(ResPhysxCol, PlainCollectionsKeepTheirBytes) {
    CResPxCollection plain;
    // The content is arbitrary: a plain collection takes the bytes without looking for a tag or
    // header.
    const std::vector<uint8_t> bytes(100, 7);
    ASSERT_TRUE(plain.SetData(7, InArea(bytes), 100));
    EXPECT_TRUE(plain.IsLoaded());
    EXPECT_EQ(plain.GetDataSize(), 100u);
    plain.Release();
    EXPECT_FALSE(plain.IsLoaded());
    std::vector<uint8_t> kept = bytes;
    ASSERT_TRUE(plain.SetData(7 | kAreaNotOwned, kept.data(), 100));
    plain.Release();  // bit 7: kept
    // Reads the last byte after Release to show that the caller's storage is still there and
    // unchanged.
    EXPECT_EQ(kept[99], 7);
}

// Requests through the loader: areas 7 (lists and files) and 10 (physics) come from the record
// fixture's allocator, the file layer's from its own.
class PhysicsResourceRequests : public test::PhysicsRecordFixture, public test::FileLayerFixture {
protected:
    // Sets up the allocator table, the files on disk, the file layer, the managers and the lists,
    // in that order, as each step uses the ones before. Areas without an entry stay null, so a
    // request from an unexpected area would not pass unnoticed into another one.
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        entries[5] = entries[6] = entries[20] = &alloc;
        entries[7] = entries[10] = &(this->area);
        InstallAllocatorTable(entries);
        PhysicsRecordFixture::SetUp();
        const std::vector<uint8_t> image = TwoMeshImage(false);
        const std::string bytes(image.begin(), image.end());
        // Only the map/a folder gets this file. A request for the same name in another folder can
        // succeed only by sharing the resource.
        ASSERT_TRUE(folder.Write("data/map/a/floor.pxcl", bytes));
        ASSERT_TRUE(folder.Write("data/chara/body.pxc.bin", "collection bytes"));
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 8;
        init.groupCount = 2;
        init.cacheCount = 2;
        ASSERT_TRUE(m_files.Initialize(init));
        // The setters return the pointer they replace; it is kept so that TearDown can put the
        // global state back for other tests.
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(7, 8));
        ASSERT_TRUE(m_cols.CreateResourceList(7, 4));
        ASSERT_TRUE(m_collections.CreateResourceList(7, 4));
        m_previousCols = TResListRegistry<CResPhysxCol>::SetCurrentList(&m_cols);
        m_previousCollections = TResListRegistry<CResPxCollection>::SetCurrentList(&m_collections);
    }
    // Lists, loads and files are released while the global pointers still lead to this fixture's
    // objects. Only then are the earlier pointers restored and the layers below stopped.
    void TearDown() override {
        m_cols.Release();
        m_collections.Release();
        m_loads.Release();
        m_files.Finalize();
        TResListRegistry<CResPhysxCol>::SetCurrentList(m_previousCols);
        TResListRegistry<CResPxCollection>::SetCurrentList(m_previousCollections);
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        PhysicsRecordFixture::TearDown();
    }
    // One step of the game loop, made repeatable by first waiting for the loader thread. The
    // updates run from the bottom up, so a finished read can reach its resource and be swept in
    // the same call.
    void Frame() {
        plat::fs::WaitLoaderIdle();
        files.Update();
        m_files.Update();
        m_loads.Sweep();
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    TResList<CResPhysxCol> m_cols;
    TResList<CResPxCollection> m_collections;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    TResList<CResPhysxCol>* m_previousCols = nullptr;
    TResList<CResPxCollection>* m_previousCollections = nullptr;
};

TEST_F(PhysicsResourceRequests, OneFileNameIsOneResourceWhateverItsFolder) {
    CResPhysxCol* col = RequestMapColLoad("map/a/floor.pxcl");
    ASSERT_NE(col, nullptr);
    // The caller's own reference, which keeps the resource alive once the load has let go of its
    // one.
    col->AddRef();
    EXPECT_EQ(RequestMapColLoad("map/b/floor.pxcl"), col);
    // The key is the hash of the file name without its folders, which is why both requests above
    // meet in one resource.
    EXPECT_EQ(col->GetNameHash(), CalcNameHash("floor.pxcl"));
    // Four frames is a limit, not an expected time: a load that never ends fails at the next check
    // instead of hanging the test.
    for (int i = 0; i < 4 && col->IsLoadPending(); ++i) Frame();
    ASSERT_TRUE(col->IsLoaded());
    ASSERT_NE(col->GetCollection(), nullptr);
    EXPECT_EQ(RequestMapColLoad(""), nullptr);

    CResPxCollection* plain = RequestPxCollectionLoad(7, "chara/body.pxc.bin");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetRefCount(), 2u);  // the load's and the manager entry's
    // The count goes from 2 to 3 here, then the finished load and its manager entry drop theirs,
    // leaving the 1 checked below.
    plain->AddRef();
    for (int i = 0; i < 4 && plain->IsLoadPending(); ++i) Frame();
    ASSERT_TRUE(plain->IsLoaded());
    // The text written in SetUp, "collection bytes", is 16 characters long.
    EXPECT_EQ(plain->GetSize(), 16u);
    EXPECT_EQ(plain->GetRefCount(), 1u);  // the load gave its reference back: only the caller's
    // Both caller references are given back before TearDown releases the lists that hold the
    // resources.
    plain->DecRef();
    col->DecRef();
}

}  // namespace
}  // namespace varo
