// The game model controller: handles and their validity, the request array (refusals, order,
// compaction, requests for models deleted in the same frame), the file name rules of the load
// requests, attaching, and path copies that never outlive their request.
#include "game/model/model_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/file/res_message_queue.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/object/object.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/map/arrangement/map_annotate_param_peek.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr uint8_t kRequestArea = CModelController::kRequestArea;

class ModelControllerTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        ASSERT_TRUE(controller.Init(kArea, 4, 3));
    }
    void TearDown() override {
        controller.Term();
        EXPECT_EQ(requestHeap.LiveBlocks(), 0u);
        CustomParamTest::TearDown();
    }
    MDL_HANDLE Add(const char* name, const char* path = nullptr) {
        MDL_CREATE_INFO info;
        info.name = name;
        info.path = path;
        info.memoryArea = kArea;
        return *controller.AddModel(info);
    }
    varo::test::TestAllocator requestHeap{"REQUESTS"};
    varo::test::AllocatorTableScope areas{{{kArea, &m_heap}, {kRequestArea, &requestHeap}}};
    CModelController controller;
};

TEST_F(ModelControllerTest, HandlesNameTheirSlotUntilItIsFreedOrTakenAgain) {
    const MDL_HANDLE a = Add("prop_a");
    EXPECT_EQ(a.serial, "prop_a"_h);
    EXPECT_EQ(a.index, 0);
    ASSERT_NE(controller.GetModelObject(a), nullptr);
    EXPECT_STREQ(controller.GetModelObject(a)->GetName(), "prop_a");
    const MDL_HANDLE twin = Add("prop_a");  // one model per name
    EXPECT_EQ(twin.serial, 0u);
    EXPECT_EQ(twin.index, -1);
    EXPECT_EQ(controller.GetModelObject(MDL_HANDLE{"prop_a"_h, 1}), nullptr);  // another slot
    EXPECT_EQ(controller.GetModelObject(MDL_HANDLE{"prop_a"_h, 99}), nullptr);

    // Released and asked for a mesh in the same frame: the mesh request finds no model.
    ASSERT_TRUE(controller.ReleaseModel(a));
    ASSERT_TRUE(controller.LoadMesh(a, "chr/a.q7md", 0, 1));
    controller.ProcessRequests();
    EXPECT_EQ(controller.GetModelObject(a), nullptr);
    EXPECT_EQ(controller.GetRequests().count, 0u);
    EXPECT_FALSE(controller.IsPending());
    // The other slots taken, a new model of the same name gets the freed slot and answers the
    // old handle again.
    for (const char* name : {"b", "c", "d"}) EXPECT_NE(Add(name).index, -1);
    controller.ProcessRequests();
    const MDL_HANDLE again = Add("prop_a");
    EXPECT_EQ(again.index, a.index);
    EXPECT_NE(controller.GetModelObject(a), nullptr);
    EXPECT_EQ(Add("e").index, -1);  // full
    controller.ProcessRequests();
}

TEST_F(ModelControllerTest, RequestsQueueInOrderAndRefusalsKeepNoPathCopy) {
    const MDL_HANDLE a = Add("prop_a");
    controller.ProcessRequests();  // the creation's own request ran
    const uint64_t blocks = m_heap.GetBlockCount();
    EXPECT_FALSE(controller.LoadMesh(a, "chr/a.q7md", -1, 0));  // a negative row is refused at once
    EXPECT_FALSE(controller.SetMesh(a, "mesh"_h, -2));
    ASSERT_TRUE(controller.LoadTexture(a, "chr/a.q7tx"));
    ASSERT_TRUE(controller.ReleaseMesh(a, "mesh"_h));
    ASSERT_TRUE(controller.LoadMesh(MDL_HANDLE{"gone"_h, 3}, "chr/b.q7md", 0, 0));  // no check at queue time
    EXPECT_FALSE(controller.LoadCollision(a, "map/a.pxcol"));  // the array of three is full
    EXPECT_EQ(m_heap.GetBlockCount(), blocks + 2);  // two path copies are queued, the refused one went
    EXPECT_EQ(controller.GetRequests().items[0].kind, kMdlRequestLoadTexture);
    EXPECT_EQ(controller.GetRequests().items[2].kind, kMdlRequestLoadMesh);
    EXPECT_TRUE(controller.IsPending());
    controller.ProcessRequests();
    EXPECT_EQ(controller.GetRequests().count, 0u);
    EXPECT_EQ(m_heap.GetBlockCount(), blocks);  // every copy went with its request
}

TEST(ModelPath, FileNameAndExtensionRules) {
    struct Case {
        const char* path;
        bool ok;
        const char* name;
        const char* ext;
    } cases[] = {
        {"chr/c01/c01.q7md", true, "c01.q7md", "q7md"},
        {"chr\\c01\\c01.q7pkm", true, "c01.q7pkm", "q7pkm"},
        {"a.b.objbin", true, "a.b.objbin", "objbin"},
        {"chr/.hidden", false, nullptr, nullptr},  // a leading dot does not count
        {"chr/file.", false, nullptr, nullptr},
        {"chr/noext", false, nullptr, nullptr},
        {"chr/x", false, nullptr, nullptr},
        {"a.b", true, "a.b", "b"},
        {nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* name = nullptr;
        const char* ext = nullptr;
        EXPECT_EQ(SplitModelPath(c.path, &name, &ext), c.ok) << (c.path ? c.path : "null");
        if (!c.ok) continue;
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST_F(ModelControllerTest, AttachingFollowsAValidParentAndSerialZeroDetaches) {
    const MDL_HANDLE rider = Add("rider");
    const MDL_HANDLE horse = Add("horse");
    EXPECT_TRUE(controller.AttachTo(rider, horse, "saddle"_h));
    EXPECT_FALSE(controller.AttachTo(rider, MDL_HANDLE{"horse"_h, 3}, 0));  // not a valid parent
    EXPECT_TRUE(controller.AttachTo(rider, MDL_HANDLE{}, 0));  // serial 0: detach
    EXPECT_FALSE(controller.AttachTo(MDL_HANDLE{"nobody"_h, 0}, horse, 0));
    EXPECT_TRUE(controller.AttachToName(rider, 0, 0));
    // Queries of a model without resources: nothing loading, nothing to play.
    EXPECT_FALSE(controller.IsObjectLoading(rider));
    EXPECT_FALSE(controller.IsAnimeLoading(rider));
    EXPECT_EQ(controller.PlayAnime(rider, "walk"_h, 0, 0.2f, 0, 0), 0u);
    controller.ProcessRequests();
}

// The smallest light-probe file: a header without probes.
std::vector<uint8_t> EmptyShmFile() {
    std::vector<uint8_t> bytes(64, 0);
    std::memcpy(bytes.data(), "SHM", 4);
    bytes[4] = 64;  // header bytes
    bytes[10] = 16;  // header words
    return bytes;
}

TEST_F(ModelControllerTest, LightProbesGoOnlyOnAnAnnotatedMapRootAndTheLastLoadedSetStaysShown) {
    varo::TResList<varo::CResShMesh> list;
    ASSERT_TRUE(list.CreateResourceList(kArea, 4));
    varo::TResList<varo::CResShMesh>* previous = varo::TResListRegistry<varo::CResShMesh>::SetCurrentList(&list);
    const MDL_HANDLE prop = Add("prop");
    const MDL_HANDLE map = Add("map_root");
    auto* annotation = dynamic_cast<CMapAnnotateParam*>(
        controller.GetModelObject(map)->FindProperty("CMapAnnotateParam"_h, true));
    ASSERT_NE(annotation, nullptr);
    controller.ProcessRequests();

    // Refused: no annotation component, or a file that is not "shm".
    ASSERT_TRUE(controller.LoadShMesh(prop, "map/m00.shm"));
    for (const char* path : {"map/m00.shmx", "map/m00.sh"}) ASSERT_TRUE(controller.LoadShMesh(map, path));
    controller.ProcessRequests();
    ASSERT_TRUE(controller.LoadShMesh(map, "map/shm"));
    controller.ProcessRequests();
    EXPECT_EQ(list.FindByHash("m00.shm"_h), nullptr);
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetShMesh(*annotation), nullptr);

    ASSERT_TRUE(controller.LoadShMesh(map, "map/m01.shm"));
    controller.ProcessRequests();
    varo::CResShMesh* first = list.FindByHash("m01.shm"_h);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetShMesh(*annotation), first);
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(annotation->GetShownShMesh(), nullptr);  // nothing has loaded yet
    std::vector<uint8_t> file = EmptyShmFile();
    ASSERT_TRUE(first->Setup(kArea | varo::kResNotOwnedBit, file.data(), static_cast<uint32_t>(file.size())));

    // A successor keeps the loaded set shown; a second successor that arrives before the first
    // has loaded replaces it without displacing the loaded one.
    ASSERT_TRUE(controller.LoadShMesh(map, "map/m02.shm"));
    controller.ProcessRequests();
    varo::CResShMesh* second = list.FindByHash("m02.shm"_h);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetPreviousShMesh(*annotation), first);
    EXPECT_EQ(annotation->GetShownShMesh(), first);
    ASSERT_TRUE(controller.LoadShMesh(map, "map/m03.shm"));
    controller.ProcessRequests();
    varo::CResShMesh* third = list.FindByHash("m03.shm"_h);
    EXPECT_EQ(second->GetRefCount(), 0u);
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetShMesh(*annotation), third);
    EXPECT_EQ(annotation->GetShownShMesh(), first);
    EXPECT_EQ(first->GetRefCount(), 1u);
    ASSERT_TRUE(third->Setup(kArea | varo::kResNotOwnedBit, file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(annotation->GetShownShMesh(), third);
    EXPECT_EQ(first->GetRefCount(), 0u);  // the loaded successor let it go
    EXPECT_EQ(vesk::MapAnnotateParamPeek::GetPreviousShMesh(*annotation), nullptr);

    ASSERT_TRUE(controller.ReleaseModel(map));
    controller.ProcessRequests();
    EXPECT_EQ(third->GetRefCount(), 0u);  // the deleted root dropped its probes
    list.Release();
    varo::TResListRegistry<varo::CResShMesh>::SetCurrentList(previous);
}

TEST_F(ModelControllerTest, AMotionEventFileWaitsOnTheMessageQueueToPrepareItsEffects) {
    varo::TResList<varo::CResMotEvent> list;
    ASSERT_TRUE(list.CreateResourceList(kArea, 4));
    varo::TResList<varo::CResMotEvent>* previous = varo::TResListRegistry<varo::CResMotEvent>::SetCurrentList(&list);
    ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
    const uint32_t caps[4] = {16, 16, 16, 16};
    ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                 &varo::GetShareObjAnimeListManager().GetLists());
    ASSERT_TRUE(varo::GetResMessageQueue().Create(4, kArea));

    const MDL_HANDLE figure = Add("figure");
    controller.ProcessRequests();
    ASSERT_TRUE(controller.LoadAnime(figure, "chr/walk.mevbin", 0));
    ASSERT_TRUE(controller.LoadAnime(figure, "chr/walk.q7xx", 0));  // no kind of animation file
    controller.ProcessRequests();
    varo::CResMotEvent* events = list.FindByHash("walk.mevbin"_h);
    ASSERT_NE(events, nullptr);
    events->SetLoadHandle(1);  // stands for its file being read
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 1u);  // waits for the file
    varo::GetResMessageQueue().Process();
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 1u);

    cfgw::Writer w;
    w.Entry("COUNT").Int(1).Int(1);
    w.Entry("MOT").Str("walk");
    w.Entry("EVENT").Float(0.1f).Str("step");
    std::vector<uint8_t> file = w.Build();
    ASSERT_TRUE(events->Setup(kArea | varo::kResNotOwnedBit, file.data(), static_cast<uint32_t>(file.size())));
    events->SetLoadHandle(0);
    varo::GetResMessageQueue().Process();
    EXPECT_EQ(varo::GetResMessageQueue().GetUsedCount(), 0u);  // ran once the file had loaded

    ASSERT_TRUE(controller.ReleaseModel(figure));
    controller.ProcessRequests();
    varo::GetResMessageQueue().Destroy();
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
    varo::GetShareObjAnimeListManager().Term();
    list.Release();
    varo::TResListRegistry<varo::CResMotEvent>::SetCurrentList(previous);
}

// The callback step runs each model's callbacks while the model lives; a callback that answers
// false, or whose model went, is dropped.
TEST_F(ModelControllerTest, TheCallbackStepRunsEachLiveModelsCallbacksUntilTheyStop) {
    struct Calls {
        int count = 0;
        int stopAfter = 100;
        varo::CObject* last = nullptr;
    };
    auto step = [](varo::CObject* object, void* user) {
        Calls& calls = *static_cast<Calls*>(user);
        calls.last = object;
        return ++calls.count < calls.stopAfter;
    };
    const MDL_HANDLE a = Add("prop_a");
    const MDL_HANDLE b = Add("prop_b");
    Calls onA, onB;
    onB.stopAfter = 2;
    EXPECT_FALSE(controller.AddModelCallback(a, nullptr, &onA));
    EXPECT_FALSE(controller.AddModelCallback(MDL_HANDLE{"none"_h, 3}, step, &onA));
    ASSERT_TRUE(controller.AddModelCallback(a, step, &onA));
    ASSERT_TRUE(controller.AddModelCallback(b, step, &onB));
    CModelController* before = SetModelController(&controller);
    UpdateModelCallbacks();
    EXPECT_EQ(onA.last, controller.GetModelObject(a));
    controller.UpdateModelCallbacks();
    EXPECT_EQ(onB.count, 2);
    EXPECT_EQ(controller.GetModelCallbackCount(), 1u);  // b's callback stopped itself
    ASSERT_TRUE(controller.ReleaseModel(a));
    controller.ProcessRequests();
    controller.UpdateModelCallbacks();
    EXPECT_EQ(onA.count, 2);  // its model had gone: not called, dropped
    EXPECT_EQ(controller.GetModelCallbackCount(), 0u);
    SetModelController(before);
    for (uint32_t i = 0; i < CModelController::kCallbackCapacity; ++i) {
        ASSERT_TRUE(controller.AddModelCallback(b, step, &onB));
    }
    EXPECT_FALSE(controller.AddModelCallback(b, step, &onB));
}

// A model's animation plays while its player holds an active entry with a motion; a stopped or
// void entry, a model without animation and a stale handle do not play.
TEST_F(ModelControllerTest, AnAnimationPlaysWhileItsPlayerHoldsAnActiveMotion) {
    varo::TResList<varo::CResMotEvent> list;
    ASSERT_TRUE(list.CreateResourceList(kArea, 4));
    varo::TResList<varo::CResMotEvent>* previous = varo::TResListRegistry<varo::CResMotEvent>::SetCurrentList(&list);
    ASSERT_TRUE(varo::GetResMessageQueue().Create(4, kArea));
    ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
    const uint32_t caps[4] = {16, 16, 16, 16};
    ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
    varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                 &varo::GetShareObjAnimeListManager().GetLists());

    const MDL_HANDLE figure = Add("figure");
    controller.ProcessRequests();
    EXPECT_FALSE(controller.IsAnimePlaying(figure));  // no animation yet
    ASSERT_TRUE(controller.LoadAnime(figure, "chr/walk.mevbin", 0));  // gives it its animation
    controller.ProcessRequests();
    EXPECT_FALSE(controller.IsAnimePlaying(figure));  // nothing played yet
    const uint32_t play = controller.PlayAnime(figure, "walk"_h, 0, 0.0f, 0, 0);
    ASSERT_NE(play, 0u);
    // No list holds the motion: its entry went void at once and plays nothing.
    EXPECT_FALSE(controller.IsAnimePlaying(figure));
    varo::gmdCObjPlayAnime* player = varo::GetPlayAnimeLists().players.FindByKey("figure"_h);
    ASSERT_NE(player, nullptr);
    varo::PLAY_MANAGE_INFO* entry = player->GetEntry(play);
    ASSERT_NE(entry, nullptr);
    entry->m_resolvedKinds = 1;  // the motion found in the bone motions
    entry->UpdateVoid();
    EXPECT_TRUE(controller.IsAnimePlaying(figure));
    EXPECT_FALSE(controller.IsAnimePlaying(MDL_HANDLE{"none"_h, 3}));
    entry->m_active = 0;
    EXPECT_FALSE(controller.IsAnimePlaying(figure));
    entry->m_active = 1;
    player->Stop(play, true);
    EXPECT_FALSE(controller.IsAnimePlaying(figure));

    ASSERT_TRUE(controller.ReleaseModel(figure));
    controller.ProcessRequests();
    varo::GetResMessageQueue().Destroy();
    varo::ReleaseAnimationContext();
    varo::ReleasePlayAnimeLists();
    varo::GetShareObjAnimeListManager().Term();
    list.Release();
    varo::TResListRegistry<varo::CResMotEvent>::SetCurrentList(previous);
}

}  // namespace
}  // namespace vesk
