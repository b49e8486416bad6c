// Model set-up from an object resource's entries: skeleton and pack paths, mesh slots, texture
// fallbacks, the box, the level-of-detail count, properties by name, the animation hand-over, and
// a model object made from an object file through the set-up callback list and its load listener.
// Files load through the file layer and the resource load manager, driven step by step.
#include "engine/model/model_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/file/res_pack.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/model_component.h"
#include "engine/model/model_display.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/render/res_texture.h"
#include "engine/script/object_setup_file.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/pack_writer.h"
#include "tests/support/peek/engine/model/model_display_peek.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/assetwriter/mesh_writer.h"
#include "tools/assetwriter/skeleton_writer.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {
namespace {

constexpr uint8_t kObjectArea = 7;
constexpr uint8_t kLoadArea = 20;
constexpr uint8_t kSecondArea = 9;

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

assetwriter::SkeletonSpec TwoBonesApart() {
    assetwriter::SkeletonSpec spec;
    spec.bones = {{.name = "root"}, {.name = "arm", .parent = 0, .translation = {1, 0, 0}}};
    return spec;
}

assetwriter::MeshSpec UntexturedTriangle() {
    assetwriter::MeshSpec s;
    s.decls = {{0, {{1, 0, 0, 3}}}};
    s.primitives = {{.name = "tri", .vertexCount = 3, .indexCount = 3, .triangleCount = 1, .nodeBone = 1,
                     .topology = 1, .stride = 12}};
    s.materials = {{.name = "m"}};
    s.matrices = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    s.bones = {"root", "arm"};
    s.techniques = {"t"};
    s.vertexDataSize = 36;
    s.indexDataSize = 8;
    s.indexDataOffset = 36;
    s.vertices = {{0, 0, 12, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}}};
    s.indices = {{0, 2, {0, 1, 2}}};
    return s;
}

// Records what the handler hands over for animation.
class AnimationRecorder final : public IModelAnimationSetup {
public:
    bool AddAnime(CObject*, CResAnime* anime, uint32_t kind) override {
        animes.push_back({anime, kind});
        return true;
    }
    bool AddPack(CObject*, CResPack* pack) override {
        packs.push_back(pack);
        return true;
    }
    bool AddMotionEvent(CObject*, CResMotEvent* events) override {
        motionEvents.push_back(events);
        return true;
    }
    std::vector<std::pair<CResAnime*, uint32_t>> animes;
    std::vector<CResPack*> packs;
    std::vector<CResMotEvent*> motionEvents;
};

// One set-up entry.
ResObjectProperty Entry(const char* key, ParamValue value) {
    ResObjectProperty p;
    p.nameHash = CalcNameHash(key);
    p.value = value;
    return p;
}

class ModelSetupTest : public RenderDeviceTest, public FileLayerFixture {
protected:
    void SetUp() override {
        IAllocator* entries[kAreaCount] = {};
        for (uint8_t id : {1, 2, 3, 5, 6, 7, 8, 9, 15, 20, 24}) entries[id] = &alloc;
        InstallAllocatorTable(entries);
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        ASSERT_TRUE(InitObjectSystem(64, 16, 16));
        Start(0);
        FILE_LOADER_INIT init;
        init.requestCount = 16;
        init.groupCount = 4;
        init.cacheCount = 4;
        ASSERT_TRUE(m_files.Initialize(init));
        m_previousFiles = CResLoadManager::SetFileLoadManager(&m_files);
        m_previousManager = CResLoadManager::SetCurrent(&m_loads);
        ASSERT_TRUE(m_loads.Create(kResListAreaId, 8));
        ASSERT_TRUE(TResListRegistry<CResPack>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResSkeleton>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResMesh>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResAnime>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResTexture>::CreateResourceList(kResListAreaId, 4));
        ASSERT_TRUE(TResListRegistry<CResMotEvent>::CreateResourceList(kResListAreaId, 2));
        ASSERT_TRUE(TResListRegistry<CResObject>::CreateResourceList(kResListAreaId, 2));
        m_previousAnimation = SetModelAnimationSetup(&m_recorder);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        TermObjectSystem();
        ResetObjectRoots();
        SetModelAnimationSetup(m_previousAnimation);
        // Requests still queued (files that never arrive) go before the resources they name.
        Loads();
        m_loads.Release();
        // Fallback links hold references the list release does not follow: undo them first.
        TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
        for (uint16_t i = 0; textures != nullptr && i < textures->GetCapacity(); ++i) {
            if (CResTexture* t = textures->GetElementAt(i)) t->SetNext(nullptr);
        }
        TResListRegistry<CResObject>::ReleaseList();
        TResListRegistry<CResPack>::ReleaseList();
        TResListRegistry<CResMesh>::ReleaseList();
        TResListRegistry<CResSkeleton>::ReleaseList();
        TResListRegistry<CResAnime>::ReleaseList();
        TResListRegistry<CResTexture>::ReleaseList();
        TResListRegistry<CResMotEvent>::ReleaseList();
        m_files.Finalize();
        CResLoadManager::SetCurrent(m_previousManager);
        CResLoadManager::SetFileLoadManager(m_previousFiles);
        Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void Loads(int n = 4) {
        for (int i = 0; i < n; ++i) {
            plat::fs::WaitLoaderIdle();
            files.Update();
            m_files.Update();
            m_loads.Sweep();
        }
    }
    void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(folder.Write("data/" + path, AsText(bytes)));
    }
    void WriteModelFiles() {
        Write("chr/a.q7sk", assetwriter::WriteSkeleton(TwoBonesApart()).Emit(false));
        Write("chr/body.q7md", assetwriter::WriteMesh(UntexturedTriangle()).Emit(false));
        Write("chr/body.q7mg", assetwriter::WriteMeshCompanion(UntexturedTriangle()).Emit(false, -1));
    }
    CModelObject* MakeObject(const char* name) {
        CModelObject* object = CreateObjectInArea<CModelObject>(kObjectArea, name, nullptr, 0);
        object->m_resObjectAllocId[0] = kLoadArea;
        object->m_resObjectAllocId[1] = kSecondArea;
        return object;
    }
    bool SetupFromEntries(CObject* object, std::vector<ResObjectProperty>& entries) {
        ResObjectPropertyList list{entries.data(), static_cast<uint32_t>(entries.size()), 0};
        return SetupModelFromEntries(object, &list);
    }

    FileLoadManager m_files;
    CResLoadManager m_loads;
    FileLoadManager* m_previousFiles = nullptr;
    CResLoadManager* m_previousManager = nullptr;
    AnimationRecorder m_recorder;
    IModelAnimationSetup* m_previousAnimation = nullptr;
};

TEST_F(ModelSetupTest, EntriesBuildTheModelItsSlotsTexturesBoxAndProperties) {
    WriteModelFiles();
    CModelObject* object = MakeObject("hero");
    const float box[6] = {1, 2, 3, 4, 5, 6};
    std::vector<ResObjectProperty> entries = {
        Entry("SkeletonAnime", ParamValue::Text("chr/a.q7sk")),
        Entry("Mesh", ParamValue::Text("body.q7md")),  // relative: behind "chr/"
        Entry("Mesh", ParamValue::Int(0)),  // not a string: still takes a slot
        Entry("MeshNum", ParamValue::Int(1)),
        Entry("Texture", ParamValue::Text("ta.q7tx")),
        Entry("Texture", ParamValue::Text("tb.q7tx")),
        Entry("Anime", ParamValue::Text("walk.q7mt")),
        Entry("Anime", ParamValue::Text("face.q7tp")),
        Entry("Anime", ParamValue::Text("cam.q7cm")),  // a kind the handler leaves alone
        Entry("MotEvent", ParamValue::Text("walk.mevbin")),
        Entry("LodNum", ParamValue::Float(1.9f)),  // truncated: 1, no thresholds
        Entry("BoundingBox", ParamValue::Array32(kParamFloat, box, 6)),
        Entry("m_stepScale", ParamValue::Float(0.5f)),  // an object property by name
        Entry("localPos", ParamValue::Float(9.0f)),  // ignored here
    };
    ASSERT_TRUE(SetupFromEntries(object, entries));
    gmdCObjModel& model = object->GetModel();
    EXPECT_EQ(model.GetSlotCount(), 2);  // two "Mesh" entries beat "MeshNum" 1
    EXPECT_EQ(model.m_lodLevelCount, 0);
    EXPECT_EQ(model.m_extraCentre.y, 2.0f);
    EXPECT_EQ(model.m_extraSize.z, 6.0f);
    EXPECT_EQ(object->GetStepScale(), 0.5f);
    ASSERT_NE(model.GetSkeleton(), nullptr);
    EXPECT_EQ(model.GetSkeleton()->GetNameHash(), "a.q7sk"_h);

    // Texture B falls back to A; the mesh came from the model's directory with B behind its own.
    CResTexture* a = TResListRegistry<CResTexture>::GetCurrentList()->FindByHash("ta.q7tx"_h);
    CResTexture* b = TResListRegistry<CResTexture>::GetCurrentList()->FindByHash("tb.q7tx"_h);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetNext(), a);
    EXPECT_EQ(a->GetNext(), nullptr);
    ASSERT_NE(model.GetPart(0)->m_pMesh, nullptr);
    EXPECT_EQ(model.GetPart(0)->m_pMesh->GetNameHash(), "body.q7md"_h);
    EXPECT_EQ(model.GetPart(1)->m_pMesh, nullptr);

    // Animations by kind, the motion events; the skeleton-anime path itself is no animation kind.
    ASSERT_EQ(m_recorder.animes.size(), 2u);
    EXPECT_EQ(m_recorder.animes[0].second, 0u);
    EXPECT_EQ(m_recorder.animes[0].first->GetNameHash(), "chr/walk.q7mt"_h);
    EXPECT_EQ(m_recorder.animes[1].second, 2u);
    EXPECT_EQ(m_recorder.motionEvents.size(), 1u);

    gmdCObjModelComponent* component = FindModelComponent(object);
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->GetEnableBuildStep());
    EXPECT_FALSE(component->IsSetupDone());
    Loads();
    EXPECT_TRUE(model.GetSkeleton()->IsLoaded());
    EXPECT_TRUE(component->PollSetup() || model.IsBusy());  // textures never arrive: the slot waits
}

TEST_F(ModelSetupTest, SlotCountsBoxesAndMissingPaths) {
    WriteModelFiles();
    struct Case {
        const char* name;
        int meshNum;  // 0: no entry
        int meshEntries;
        uint32_t boxValues;
        uint8_t slots;
        float boxCentreX;
    };
    const Case cases[] = {{"three", 3, 1, 6, 3, 1.0f}, {"five", 0, 1, 5, 1, 0.0f}, {"none", 0, 0, 0, 1, 0.0f}};
    const int32_t box[6] = {1, 2, 3, 4, 5, 6};
    for (const Case& c : cases) {
        CModelObject* object = MakeObject(c.name);
        std::vector<ResObjectProperty> entries = {Entry("SkeletonAnime", ParamValue::Text("chr/a.q7sk"))};
        for (int i = 0; i < c.meshEntries; ++i) entries.push_back(Entry("Mesh", ParamValue::Text("body.q7md")));
        if (c.meshNum != 0) entries.push_back(Entry("MeshNum", ParamValue::Int(c.meshNum)));
        if (c.boxValues != 0) entries.push_back(Entry("BoundingBox", ParamValue::Array32(kParamInt, box, c.boxValues)));
        ASSERT_TRUE(SetupFromEntries(object, entries)) << c.name;
        EXPECT_EQ(object->GetModel().GetSlotCount(), c.slots) << c.name;
        EXPECT_EQ(object->GetModel().m_extraCentre.x, c.boxCentreX) << c.name;
        EXPECT_EQ(object->GetModel().m_lodLevelCount, 7) << c.name;  // default LOD count 8
    }
    // No model path, or no list at all: nothing is made.
    CModelObject* object = MakeObject("empty");
    std::vector<ResObjectProperty> noPath = {Entry("SkeletonAnime", ParamValue::Int(3))};
    EXPECT_FALSE(SetupFromEntries(object, noPath));
    EXPECT_EQ(FindModelComponent(object), nullptr);
    EXPECT_FALSE(SetupModelFromEntries(object, nullptr));
    // A plain object takes no model.
    CObject* plain = CreateObjectInArea<CObject>(kObjectArea, "plain", nullptr, 0);
    std::vector<ResObjectProperty> entries = {Entry("SkeletonAnime", ParamValue::Text("chr/a.q7sk"))};
    EXPECT_FALSE(SetupFromEntries(plain, entries));
}

TEST_F(ModelSetupTest, MoreMeshesAndTexturesThanTheCollectionsHoldAreIgnored) {
    WriteModelFiles();
    CModelObject* object = MakeObject("many");
    std::vector<ResObjectProperty> entries = {Entry("SkeletonAnime", ParamValue::Text("chr/a.q7sk"))};
    for (int i = 0; i < 70; ++i) entries.push_back(Entry("Mesh", ParamValue::Text("body.q7md")));
    for (int i = 0; i < 40; ++i) entries.push_back(Entry("Texture", ParamValue::Text("t.q7tx")));
    ASSERT_TRUE(SetupFromEntries(object, entries));
    EXPECT_EQ(object->GetModel().GetSlotCount(), kMaxMeshParts);
}

TEST_F(ModelSetupTest, APackWithoutTheMaterialLetterGetsNoTextureAndItsAnimationsAreHandedOver) {
    CModelObject* object = MakeObject("packed");
    std::vector<ResObjectProperty> entries = {Entry("Model", ParamValue::Text("chr/p.q7pk")),
                                              Entry("Anime", ParamValue::Text("moves.q7pk"))};
    ASSERT_TRUE(SetupFromEntries(object, entries));
    CResPack* pack = TResListRegistry<CResPack>::GetCurrentList()->FindByHash("p.q7pk"_h);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetDependency(), nullptr);
    EXPECT_EQ(pack->GetCompanionArea(), 0);
    EXPECT_EQ(object->GetModel().GetObjectResource(), pack);
    EXPECT_NE(TResListRegistry<CResSkeleton>::GetCurrentList()->FindByHash("p.q7sk"_h), nullptr);
    ASSERT_EQ(m_recorder.packs.size(), 1u);
    EXPECT_EQ(m_recorder.packs[0]->GetNameHash(), "moves.q7pk"_h);

    // With the letter the pack comes with its own texture (so the collected one is not put in).
    CModelObject* textured = MakeObject("textured");
    std::vector<ResObjectProperty> withLetter = {Entry("Model", ParamValue::Text("chr/q.q7pkm")),
                                                 Entry("Texture", ParamValue::Text("skin.q7tx"))};
    ASSERT_TRUE(SetupFromEntries(textured, withLetter));
    CResPack* second = TResListRegistry<CResPack>::GetCurrentList()->FindByHash("q.q7pkm"_h);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetDependency(), nullptr);
    EXPECT_NE(second->GetDependency()->GetNameHash(), "skin.q7tx"_h);
}

// An object file whose set-up names "gmdCObject": the object made from it waits for the file with
// a load listener, then the frames' phase 0x1 sets it up through the callback list.
TEST_F(ModelSetupTest, AModelObjectFromAnObjectFileIsSetUpWhenItsFileArrives) {
    InstallModelSetupHandler();
    const CResObject::LoaderHook previousHook = CResObject::SetLoaderHook(&BuildObjectResource);
    WriteModelFiles();
    cfgw::Writer w;
    w.Entry("OBJ_BGN").Str("hero");
    w.Entry("SETUP_BGN").Str("gmdCObject");
    w.Entry("SETUP_PARAM").Str("SkeletonAnime").Str("chr/a.q7sk");
    w.Entry("SETUP_PARAM").Str("Mesh").Str("body.q7md");
    w.Entry("SETUP_PARAM").Str("LodNum").Int(3);
    w.Entry("SETUP_END");
    w.Entry("OBJ_END");
    Write("chr/hero.obj", w.Build());

    CObject* object = CreateModelObjectFromFile(kObjectArea, kLoadArea, kSecondArea, "hero", "chr/hero.obj",
                                                nullptr, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->HasFlag(kObjectResSetUp));
    Loads();
    // The listener's phase-0x1 step runs the set-up once the file is in.
    for (CObjectLink* l = object->GetFirstProperty(); l != nullptr; l = l->GetNextLink()) {
        if (auto* listener = dynamic_cast<CResObjectLoadListener*>(l)) {
            listener->UpdatePhase01();
            break;
        }
    }
    EXPECT_TRUE(object->HasFlag(kObjectResSetUp));
    gmdCObjModel* model = GetObjectModel(object);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->m_lodLevelCount, 2);
    ASSERT_NE(FindModelComponent(object), nullptr);
    Loads();
    EXPECT_TRUE(model->GetSkeleton()->IsLoaded());
    CResObject::SetLoaderHook(previousHook);

    // A file that is not there: the object still comes, and is set up (failed) when it ends.
    EXPECT_EQ(CreateModelObjectFromFile(kObjectArea, kLoadArea, kSecondArea, "x", nullptr, nullptr, 0), nullptr);
}

// The reference-loop component: its pack arrives through the load steps, its frame step resolves
// the motion, the source bone and the target bone, then drives the target's translation y with
// the source's translation x, looping at the motion's end.
TEST_F(ModelSetupTest, AReferenceLoopDrivesATargetBoneFromItsPacksMotion) {
    WriteModelFiles();
    assetwriter::AnimeSpec spec;
    assetwriter::AnimeCurve x{.kind = 10, .times = {0, 60}, .keys = {{0.0}, {60.0}}};
    spec.motions = {{.name = "loop", .start = 0, .end = 60, .rate = 30, .tracks = {{"src", {x}}}}};
    const std::vector<uint8_t> anime = assetwriter::WriteAnime(spec).Emit(false);
    Write("chr/loop.q7pk", WritePackImage({{"loop.q7mt"_h, std::string(anime.begin(), anime.end())}}, false));

    CResSkeleton* skeleton = RequestSkeletonLoad(kLoadArea, "chr/a.q7sk");
    ASSERT_NE(skeleton, nullptr);
    CModelObject* object = MakeObject("looper");
    ASSERT_TRUE(object->GetModel().Create(kObjectArea, kSecondArea, 1, skeleton, nullptr, 1, nullptr));
    Loads();
    ASSERT_TRUE(skeleton->IsLoaded());
    object->GetModel().SetSkeleton(skeleton);  // the bone count of the loaded skeleton
    auto* loop = dynamic_cast<CReferenceLoopAnimeComponent*>(
        CreateRegisteredObject(object, 0, "CReferenceLoopAnimeComponent"_h));
    ASSERT_NE(loop, nullptr);
    loop->m_pMotFilePath = "chr/loop.q7pk";
    loop->m_motionNameCrc = "loop"_h;
    ASSERT_TRUE(loop->SetupConfigs(1));
    CReferenceLoopAnime::REF_CONFIG& config = varo::ReferenceLoopAnimeComponentPeek::GetConfigs(*loop)[0];
    config.SRC_ANIME_BONE_CRC = "src"_h;
    config.TRG_MODEL_BONE_CRC = "arm"_h;
    const uint32_t one = 1;
    CopyInRefParamNum(nullptr, &config, &one, 4, 0);
    ASSERT_EQ(config.paramListNum, 1u);
    config.REF_PARAM[0].SRC_TYPE = kRefTranslateX;
    config.REF_PARAM[0].TRG_TYPE = kRefTranslateY;
    config.REF_PARAM[0].MOTION_SPEED = 2.0f;
    ASSERT_TRUE(loop->SetupEnd());
    loop->Register();  // now with its path: the pack is requested
    ASSERT_NE(loop->GetMotion(), nullptr);

    loop->SetTimes(0.5f, 1.0f);
    loop->UpdatePhase02();  // the pack is not there yet: nothing
    EXPECT_FALSE(loop->IsSetupDone());
    Loads();
    loop->UpdatePhase02();
    ASSERT_TRUE(loop->IsSetupDone());
    ASSERT_NE(varo::ReferenceLoopAnimeComponentPeek::GetMotionChunk(*loop), nullptr);
    EXPECT_EQ(config.targetBoneIndex, 1);
    // 0.5 s at 30 frames per second and speed 2: frame 30, whose x is 30.
    ASSERT_NE(object->GetModel().GetLocalPose(), nullptr);
    EXPECT_FLOAT_EQ(object->GetModel().GetLocalPose()[1].translation.y, 30.0f);
    EXPECT_FLOAT_EQ(object->GetModel().GetLocalPose()[1].translation.x, 1.0f);  // the bind pose's x stays
    loop->UpdatePhase02();  // frame 60: the end, kept
    EXPECT_FLOAT_EQ(object->GetModel().GetLocalPose()[1].translation.y, 60.0f);
    loop->UpdatePhase02();  // frame 90 folds back to 30
    EXPECT_FLOAT_EQ(object->GetModel().GetLocalPose()[1].translation.y, 30.0f);
}

}  // namespace
}  // namespace varo::test
