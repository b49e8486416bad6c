// Model resource requests over the file layer and the resource load manager: keys by file name
// or whole path, one load for two requests, refused files freed, meshes with their companion
// block, texture paths for models, packs split into their entries (with the pack's companion),
// lip-sync and motion-event files. The loader runs in the server step, so frames are
// deterministic.
#include "engine/model/model_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_object.h"
#include "engine/file/res_pack.h"
#include "engine/file/res_ref_anime.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_lip_sync.h"
#include "engine/model/res_mesh.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/res_skeleton.h"
#include "engine/render/res_texture.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/pack_writer.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/assetwriter/small_writers.h"
#include "tools/texpack/texture_pack_writer.h"

namespace varo::test {
namespace {

// The same id as the last entry in the allocator list of RequestTest::SetUp; an area left out of
// that list stays null there and has no allocator behind it.
constexpr uint8_t kModelArea = 20;

// Built from the iterator range, so zero bytes inside a binary file are kept and the string has
// the full length of the block.
std::string AsString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The parent is an index into the same list: "arm" hangs under bone 0, "root". Names and order
// match the bones of Triangle(), which lets a mesh be bound to this skeleton.
assetwriter::SkeletonSpec TwoBones() {
    assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"}, {.name = "arm", .parent = 0}};
    return spec;
}

// One triangle over bones "root" and "arm", one texture slot "tex_a".
assetwriter::MeshSpec Triangle() {
    // The sizes have to agree with each other: 3 vertices of stride 12 make 36 bytes of vertex
    // data (the nine floats below), and the index data starts at offset 36, directly behind them.
    // Change the vertex count or the stride and both 36s must follow.
    assetwriter::MeshSpec s;
    s.decls = {{0, {{1, 0, 0, 3}}}};
    s.primitives = {{.name = "tri", .vertexCount = 3, .indexCount = 3, .triangleCount = 1, .nodeBone = 1,
                     .topology = 1, .stride = 12}};
    s.materials = {{.name = "m"}};
    s.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // "arm" is bone 1 here as well as in TwoBones(), so the bone map of a bound mesh sends 1 to 1.
    s.bones = {"root", "arm"};
    s.textures = {"tex_a"};
    s.techniques = {"t"};
    s.vertexDataSize = 36;
    s.indexDataSize = 8;
    s.indexDataOffset = 36;
    s.vertices = {{0, 0, 12, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}};
    s.indices = {{0, 2, {0, 1, 2}}};
    return s;
}

// The tag alone decides what kind of animation the file becomes: the default is read as a motion,
// "Q7CM" as a camera. The content stays the same, one motion "idle" with a single track on "root",
// keyed at 0 and at its end, 10.
assetwriter::AnimeSpec OneMotion(const char* tag = "Q7MT") {
    assetwriter::AnimeSpec spec;
    spec.tag = tag;
    spec.motions = {{.name = "idle", .end = 10, .tracks = {{"root", {{.kind = 10, .times = {0, 10}, .keys = {{0}, {1}}}}}}}};
    return spec;
}

// Runs the request functions against a real file load manager and resource load manager of its
// own. SetUp installs both as the current ones and creates one resource list per type; a test then
// writes files, requests them, and calls Frames to let the loads finish. TearDown takes everything
// down again and checks that no block is left.
class RequestTest : public RenderDeviceTest, public FileLayerFixture {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        // All listed areas share one counting allocator, so the live-block check at the end of
        // TearDown covers them together; a test tells areas apart by the id a resource reports.
        for (uint8_t id : {1, 2, 3, 5, 6, 7, 8, 9, 15, 20}) entries[id] = &alloc;
        InstallAllocatorTable(entries);
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        // Both setters return the manager they replace. TearDown puts those back, so that later
        // tests do not reach the members of a fixture that is gone.
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        // A type needs its list before the first request for it. Capacities are small: 4 entries
        // for most types, 2 for lip-sync and motion events, so a test that holds more resources of
        // one type has to raise the number here.
        ASSERT_TRUE(TResListRegistry<CResPack>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResSkeleton>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResMesh>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResAnime>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResRefAnime>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResLipSync>::CreateResourceList(kResListAreaId, 2));
        ASSERT_TRUE(TResListRegistry<CResMotEvent>::CreateResourceList(kResListAreaId, 2));
    }
    void TearDown() override {
        // Packs first: they hold their entries.
        TResListRegistry<CResPack>::ReleaseList();
        // Meshes go before skeletons because a linked mesh holds a reference to its skeleton.
        TResListRegistry<CResMesh>::ReleaseList();
        TResListRegistry<CResSkeleton>::ReleaseList();
        TResListRegistry<CResAnime>::ReleaseList();
        TResListRegistry<CResTexture>::ReleaseList();
        TResListRegistry<CResRefAnime>::ReleaseList();
        TResListRegistry<CResLipSync>::ReleaseList();
        TResListRegistry<CResMotEvent>::ReleaseList();
        // The managers are released after the lists, so resources that still know a load handle
        // are gone first.
        m_loads.Release();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        // Checked last, when lists, managers and device have all given their memory back; a block
        // counted here was leaked by the test or by a refused load.
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    // One pass waits for the loader to be idle, then lets the fixture's file layer, the load
    // manager and the resource manager act on what arrived, in that order. Waiting first makes the
    // result independent of disk timing. The default of four passes covers loads that complete in
    // stages, such as a pack with its companion.
    void Frames(int n = 4) {
        for (int i = 0; i < n; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
    }
    // Files go under "data/", while requests name them without that folder. A failed ASSERT here
    // only leaves this helper: the test is marked failed but runs on.
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write("data/" + path, AsString(bytes)));
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
};

// Only the first four characters count and case matters: "q7mtx" gets slot 0 like "q7mt", while
// "Q7MT" gets 5. Short, empty and null extensions also give 5, so 5 means "none of the five
// kinds".
TEST(AnimeExtensionSlotTest, FourCharacterExtensionsNameTheirSlotAndAnythingElseFive) {
    struct Case {
        const char* extension;
        uint32_t slot;
    } cases[] = {{"q7mt", 0}, {"q7ma", 1}, {"q7tp", 2}, {"q7vs", 3}, {"q7cm", 4}, {"q7mtx", 0},
                 {"q7pk", 5}, {"Q7MT", 5}, {"q7m", 5}, {"", 5}, {nullptr, 5}};
    for (const Case& c : cases) EXPECT_EQ(AnimeExtensionSlot(c.extension), c.slot) << (c.extension ? c.extension : "null");
}

// The first two letters of the extension are kept, "mg" follows, and the rest is dropped: "q7pkm"
// becomes "q7mg", and "ab", which has nothing to replace, becomes "abmg". With fewer than two
// letters no path is made. A dot in a folder name, as in "a.b/x", is not taken for the extension.
TEST(CompanionPathTest, ExtensionLettersThreeAndFourBecomeMg) {
    struct Case {
        const char* path;
        const char* expected;  // null: none
    };
    const Case cases[] = {{"chr/x.q7pk", "chr/x.q7mg"}, {"x.q7md", "x.q7mg"}, {"a.b/x.q7pkm", "a.b/x.q7mg"},
                          {"x.ab", "x.abmg"},        {"x.a", nullptr},       {"x.", nullptr},
                          {"noext", nullptr}};
    for (const Case& c : cases) {
        char out[256];
        const bool made = MakeCompanionPath(c.path, out);
        EXPECT_EQ(made, c.expected != nullptr) << c.path;
        if (made && c.expected != nullptr) {
            EXPECT_STREQ(out, c.expected);
        }
    }
    // The key is the hash of what follows the last slash or backslash. Files with equal names in
    // different folders therefore count as one resource wherever this key is used.
    EXPECT_EQ(FileNameKey("a/b/c.q7tx"), FileNameKey("c.q7tx"));
    EXPECT_EQ(FileNameKey("a\\c.q7tx"), "c.q7tx"_h);
}

TEST_F(RequestTest, SkeletonsLoadOnceAndRefusedFilesAreGivenBack) {
    Write("chr/a.q7sk", assetwriter::WriteSkeleton(TwoBones()).Emit(true));
    assetwriter::SkeletonSpec newer = TwoBones();
    // Version 105 is later than the skeleton reader accepts, so the file is read completely and
    // then refused by the set-up.
    newer.version = 105;
    Write("chr/b.q7sk", assetwriter::WriteSkeleton(newer).Emit(false));
    CResSkeleton* a = RequestSkeletonLoad(kModelArea, "chr/a.q7sk");
    ASSERT_NE(a, nullptr);
    a->AddRef();
    EXPECT_EQ(RequestSkeletonLoad(kModelArea, "other/a.q7sk"), a);  // the same file name
    EXPECT_EQ(m_files.GetRequestCount(), 1u);
    CResSkeleton* b = RequestSkeletonLoad(kModelArea, "chr/b.q7sk");
    b->AddRef();
    Frames();
    EXPECT_TRUE(a->IsLoaded());
    EXPECT_EQ(a->GetBoneCount(), 2u);
    EXPECT_EQ(a->GetAllocatorId(), kModelArea);
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_TRUE(b->IsLoadDone());
    // A refused resource is done without being loaded. Code that waits has to test IsLoadDone,
    // since IsLoaded stays false for good.
    EXPECT_EQ(RequestSkeletonLoad(kModelArea, "chr/b.q7sk"), b);  // done: not queued again
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    EXPECT_EQ(alloc.BadFrees(), 0u);  // the refused block was freed once
    a->DecRef();
    b->DecRef();
}

// A file of a later version than its kind reads is given back once (by the set-up), and a
// damaged one once (by the completion); neither loads, and neither is asked for again.
TEST_F(RequestTest, RefusedAnimationsAndMeshesAreGivenBackOnce) {
    assetwriter::AnimeSpec newer = OneMotion();
    newer.version = 105;
    Write("a/newer", assetwriter::WriteAnime(newer).Emit(true));
    auto damaged = assetwriter::WriteAnime(OneMotion()).Emit(false);
    // A single missing byte at the end is enough for the file to count as damaged.
    damaged.pop_back();
    Write("a/damaged", damaged);
    assetwriter::MeshSpec newerMesh = Triangle();
    newerMesh.version = 105;
    Write("chr/n.q7md", assetwriter::WriteMesh(newerMesh).Emit(false));
    CResAnime* animes[] = {RequestAnimeLoad(kModelArea, "a/newer", true),
                           RequestAnimeLoad(kModelArea, "a/damaged", true)};
    CResMesh* mesh = RequestMeshLoad(kModelArea, 0, "chr/n.q7md", nullptr, nullptr);
    ASSERT_TRUE(animes[0] != nullptr && animes[1] != nullptr && mesh != nullptr);
    for (CResAnime* anime : animes) anime->AddRef();
    mesh->AddRef();
    Frames();
    for (CResAnime* anime : animes) {
        EXPECT_FALSE(anime->IsLoaded());
        EXPECT_TRUE(anime->IsLoadDone());
    }
    EXPECT_FALSE(mesh->IsLoaded());
    EXPECT_TRUE(mesh->IsLoadDone());
    EXPECT_EQ(alloc.BadFrees(), 0u);
    for (CResAnime* anime : animes) anime->DecRef();
    mesh->DecRef();
}

TEST_F(RequestTest, MeshesArriveWithTheirCompanionAndLinks) {
    Write("chr/m.q7md", assetwriter::WriteMesh(Triangle()).Emit(true));
    Write("chr/m.q7mg", assetwriter::WriteMeshCompanion(Triangle()).Emit(true, -1));
    Write("chr/m.q7sk", assetwriter::WriteSkeleton(TwoBones()).Emit(false));
    // The test takes no reference of its own to the skeleton; the link made by the mesh request
    // holds it.
    CResSkeleton* skeleton = RequestSkeletonLoad(kModelArea, "chr/m.q7sk");
    CResMesh* mesh = RequestMeshLoad(kModelArea, kModelArea, "chr/m.q7md", skeleton, nullptr);
    ASSERT_NE(mesh, nullptr);
    mesh->AddRef();
    EXPECT_EQ(mesh->GetSkeleton(), skeleton);
    EXPECT_EQ(m_files.GetRequestCount(), 3u);  // skeleton, mesh, companion
    Frames();
    EXPECT_TRUE(mesh->IsLoaded());
    EXPECT_TRUE(mesh->HasGpuData());
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr);
    // Both mesh bones, "root" and "arm", are found in the skeleton, hence 2.
    EXPECT_TRUE(mesh->BindSkeleton(nullptr) == 2u);
    EXPECT_EQ(mesh->GetBoneMap(1), 1u);
    // A request for the mesh that exists re-links and queues nothing.
    CResSkeleton other;
    EXPECT_EQ(RequestMeshLoad(kModelArea, kModelArea, "chr/m.q7md", &other, nullptr), mesh);
    EXPECT_EQ(mesh->GetSkeleton(), &other);
    EXPECT_EQ(m_files.GetRequestCount(), 0u);
    // The mesh stays in its list until TearDown, but the skeleton it now points to is a local of
    // this test, so the link must be cut before the test returns.
    mesh->LinkSkeleton(nullptr, false);
    mesh->DecRef();
}

// A companion block cut short, or one that is not there, gives the mesh no vertex data for good:
// the mesh says so (nothing waits for it), and the short block is reported under its file.
TEST_F(RequestTest, AMeshWhoseCompanionFailsSaysItWillHaveNoVertexData) {
    const std::vector<uint8_t> companion = assetwriter::WriteMeshCompanion(Triangle()).Emit(true, -1);
    Write("chr/m.q7md", assetwriter::WriteMesh(Triangle()).Emit(true));
    Write("chr/m.q7mg", std::vector<uint8_t>(companion.begin(), companion.begin() + companion.size() / 2));
    Write("chr/n.q7md", assetwriter::WriteMesh(Triangle()).Emit(true));  // no chr/n.q7mg
    // The short block is meant to be reported, so the echo is off during the load and switched on
    // again afterwards.
    SetBadDataEcho(false);
    const uint32_t reports = GetBadDataReportCount();
    CResMesh* cut = RequestMeshLoad(kModelArea, kModelArea, "chr/m.q7md", nullptr, nullptr);
    CResMesh* missing = RequestMeshLoad(kModelArea, kModelArea, "chr/n.q7md", nullptr, nullptr);
    ASSERT_NE(cut, nullptr);
    ASSERT_NE(missing, nullptr);
    cut->AddRef();
    missing->AddRef();
    Frames();
    for (CResMesh* mesh : {cut, missing}) {
        // IsLoaded speaks for the mesh file alone; the vertex data has its own two states, present
        // and failed.
        EXPECT_TRUE(mesh->IsLoaded());
        EXPECT_FALSE(mesh->HasGpuData());
        EXPECT_TRUE(mesh->HasGpuDataFailed());
    }
    // Two meshes fail but only one report is added: the file cut in half is bad data, the absent
    // one is not.
    EXPECT_EQ(GetBadDataReportCount(), reports + 1);
    char line[256];
    CopyLastBadDataReport(line, sizeof line);
    // rfind with start position 0 can match only at the beginning, so this checks the prefix and
    // leaves the wording after the offset open.
    EXPECT_EQ(std::string(line).rfind("chr/m.q7mg (mesh vertex data) at 0x0: ", 0), 0u) << line;
    SetBadDataEcho(true);
    cut->DecRef();
    missing->DecRef();
}

TEST_F(RequestTest, TexturesForModelsReadFromTheSharedFolder) {
    TexPackWriter writer;
    writer.AddImage("tex_a", 4, 4);
    Write("dx11/chr/x.q7tx", writer.Build());
    CResTexture* texture = RequestTextureForModel(kModelArea, "common/chr/x.q7pk", true);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetNameHash(), "x.q7tx"_h);
    // The texture path is derived from the model's: "common" becomes "#" and the extension becomes
    // "q7tx". The file written under "dx11/chr" is the one found through "#".
    EXPECT_STREQ(m_files.GetPath(texture->GetLoadHandle()), "#/chr/x.q7tx");
    texture->AddRef();
    Frames();
    EXPECT_TRUE(texture->IsLoaded());
    // Neither the other folder nor area 0 matters here, because the file name finds the existing
    // texture.
    EXPECT_EQ(RequestTextureLoad(0, "elsewhere/x.q7tx", true), texture);
    texture->DecRef();
}

TEST_F(RequestTest, AnimationsAreKeyedByTheWholeName) {
    Write("a/c", assetwriter::WriteAnime(OneMotion()).Emit(true));
    // With file-name keys "a/c" and "c" would collide, and the second request would return the
    // motion instead of the camera.
    Write("c", assetwriter::WriteAnime(OneMotion("Q7CM")).Emit(false));
    CResAnime* ac = RequestAnimeLoad(kModelArea, "a/c", true);
    CResAnime* c = RequestAnimeLoad(kModelArea, "c", true);
    ASSERT_TRUE(ac != nullptr && c != nullptr);
    EXPECT_NE(ac, c);
    ac->AddRef();
    c->AddRef();
    Frames();
    EXPECT_EQ(ac->GetKind(), CResAnime::kKindMotion);
    EXPECT_EQ(c->GetKind(), CResAnime::kKindCamera);
    EXPECT_TRUE(ac->HasFloatKeys());  // decoded into the file's area
    ac->DecRef();
    c->DecRef();
}

TEST_F(RequestTest, LipSyncAndMotionEventFiles) {
    assetwriter::LipSyncSpec lip;
    lip.keys = {{0.5f, 2, 100}, {1.0f, 0, 0}};
    Write("voice/ja/v001.p3lip", assetwriter::WriteLipSync(lip).Emit(false, -1));
    cfgw::Writer events;
    events.Entry("COUNT").Int(1).Int(1);
    events.Entry("MOT").Str("walk");
    events.Entry("EVENT").Float(0.5f).Str("step");
    Write("chr/walk.mevbin", events.Build());
    CResLipSync* voice = RequestLipSyncLoad(0, "voice/ja/v001.p3lip");
    CResMotEvent* motion = RequestMotionEventLoad(0, "chr/walk.mevbin", false);
    ASSERT_TRUE(voice != nullptr && motion != nullptr);
    EXPECT_EQ(voice->GetNameHash(), "voice/ja/v001.p3lip"_h);
    EXPECT_EQ(motion->GetNameHash(), "walk.mevbin"_h);
    voice->AddRef();
    motion->AddRef();
    Frames();
    EXPECT_TRUE(voice->IsLoaded());
    // The request passed area 0, yet the data lies in the lip-sync area.
    EXPECT_EQ(voice->GetAllocatorId(), kLipSyncDataArea);
    EXPECT_EQ(voice->GetKeyCount(), 2u);
    ASSERT_TRUE(motion->IsLoaded());
    EXPECT_NE(motion->FindMotion("walk"_h), nullptr);
    voice->DecRef();
    motion->DecRef();
}

// A pack: skeleton, mesh, motion, a camera motion and an unknown entry (in that order, or with
// the mesh before the skeleton), and its companion block for the mesh.
std::vector<uint8_t> MakePack(bool meshFirst, bool otherOrder) {
    const std::string skeleton = AsString(assetwriter::WriteSkeleton(TwoBones()).Emit(otherOrder));
    const std::string mesh = AsString(assetwriter::WriteMesh(Triangle()).Emit(otherOrder));
    const std::vector<PackWriterEntry> skeletonFirst = {
        {"x.q7sk"_h, skeleton},
        {"x.q7md"_h, mesh},
        {"idle.q7mt"_h, AsString(assetwriter::WriteAnime(OneMotion()).Emit(otherOrder))},
        {"cam.q7cm"_h, AsString(assetwriter::WriteAnime(OneMotion("Q7CM")).Emit(otherOrder))},
        {"note"_h, "ABCDEFGH"},
    };
    std::vector<PackWriterEntry> entries = skeletonFirst;
    // Entries are set up in pack order, so this swap decides whether the skeleton exists when the
    // mesh looks for it.
    if (meshFirst) std::swap(entries[0], entries[1]);
    return WritePackImage(entries, otherOrder);
}

TEST_F(RequestTest, PacksSplitIntoTheirEntriesAndFeedTheMeshItsCompanion) {
    for (const bool otherOrder : {false, true}) {
        SCOPED_TRACE(otherOrder);
        Write("chr/x.q7pk", MakePack(false, otherOrder));
        Write("chr/x.q7mg", assetwriter::WriteMeshCompanion(Triangle()).Emit(otherOrder, -1));
        CResSkeleton* skeleton = nullptr;
        CResPack* pack = RequestPackAndSkeleton(kModelArea, kModelArea, "chr/x.q7pk", &skeleton, false);
        ASSERT_NE(pack, nullptr);
        ASSERT_NE(skeleton, nullptr);
        // The skeleton is handed out before the pack has been read: its key comes from the pack's
        // name, "x.q7pk" giving "x.q7sk". The entry with that hash later fills this same object,
        // so the caller's pointer stays valid.
        EXPECT_EQ(skeleton->GetNameHash(), "x.q7sk"_h);
        EXPECT_EQ(pack->GetCompanionArea(), kModelArea);
        pack->AddRef();
        Frames();
        ASSERT_TRUE(pack->IsLoaded());
        CResBase** entries = pack->GetEntryPointers();
        ASSERT_NE(entries, nullptr);
        EXPECT_EQ(entries[0], skeleton);
        EXPECT_TRUE(skeleton->IsLoaded());
        auto* mesh = dynamic_cast<CResMesh*>(entries[1]);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetSkeleton(), skeleton);
        EXPECT_TRUE(mesh->IsSkeletonBound());
        EXPECT_TRUE(mesh->HasGpuData());
        auto* idle = dynamic_cast<CResAnime*>(entries[2]);
        ASSERT_NE(idle, nullptr);
        EXPECT_EQ(idle->FindMotion("idle"_h), 0u);
        EXPECT_TRUE(idle->HasFloatKeys());  // decoded into the pack's area, given back with it
        EXPECT_EQ(dynamic_cast<CResAnime*>(entries[3])->GetKind(), CResAnime::kKindCamera);
        // An entry of unknown type keeps its place with a null pointer, so the indices of the
        // pointer array always match those of the pack.
        EXPECT_EQ(entries[4], nullptr);
        EXPECT_EQ(skeleton->GetRefCount(), 2u);  // the pack's entry and the mesh's link
        pack->DecRef();
        // Both rounds use the same names. Without emptying the lists, the second would find the
        // resources of the first by key and never read the files in the other order.
        TResListRegistry<CResPack>::ReleaseList();
        TResListRegistry<CResMesh>::ReleaseList();
        TResListRegistry<CResSkeleton>::ReleaseList();
        TResListRegistry<CResAnime>::ReleaseList();
        ASSERT_TRUE(TResListRegistry<CResPack>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResSkeleton>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResMesh>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResAnime>::CreateResourceList(kResListAreaId, 4));
    }
}

TEST_F(RequestTest, AMeshBeforeItsSkeletonInAPackGetsNoSkeleton) {
    Write("chr/y.q7pk", MakePack(true, false));
    // The fourth argument is null because no skeleton is wanted in advance; asking for it would
    // create the object before the pack is split.
    CResPack* pack = RequestPackLoad(kModelArea, "chr/y.q7pk", 0, nullptr, true);
    ASSERT_NE(pack, nullptr);
    pack->AddRef();
    Frames();
    ASSERT_TRUE(pack->IsLoaded());
    auto* mesh = dynamic_cast<CResMesh*>(pack->GetEntryPointers()[0]);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->IsLoaded());
    // The mesh still loads. Its link is looked up once, when its entry is set up, and the skeleton
    // that follows does not change it.
    EXPECT_EQ(mesh->GetSkeleton(), nullptr);
    EXPECT_FALSE(mesh->HasGpuData());  // no companion area: no companion queued
    pack->DecRef();
}

}  // namespace
}  // namespace varo::test
