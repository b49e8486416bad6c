// The program's own start-up and frames, run in this process on the sample data the build
// compiled, exactly as the program runs them (registration, the game's start-up steps, AppInit,
// the engine's frame services, RunFrame). The tests act only where a player or the platform
// would (keys and pads on the virtual input layer, a game system's input control, a file load
// request) and look only at what the rest of the program can see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of the bytes currently allocated.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "engine/app/app_init.h"
#include "engine/app/app_term.h"
#include "engine/app/frame_loop.h"
#include "engine/app/frame_services_engine.h"
#include "engine/app/screen_settings.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/keyboard.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_anime.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/movie/active_video_decoder.h"
#include "engine/movie/cri_sofdec_decoder.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/render/compute_shader.h"
#include "engine/render/device_unit.h"
#include "engine/render/gpu_timer.h"
#include "engine/render/occlusion.h"
#include "engine/runtime/system_config.h"
#include "game/app/main_component.h"
#include "game/app/startup_wiring.h"
#include "game/data/flag_config.h"
#include "game/data/record_lookups.h"
#include "platform/input/input_devices.h"
#include "tests/support/error_capture.h"

namespace varo {
namespace {

using varo::operator""_h;

std::string BuildPath() {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/'));
}

// Bytes the process holds on its heap right now.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The engine's frame services, as the program installs them.
CEngineFrameServices g_services;
std::string g_dataRoot;
bool g_started = false;

class ProgramFrames : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_dataRoot = BuildPath() + "/data";
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        SetSystemConfigDataRoot(g_dataRoot.c_str());
        SetAppGameHooks(vesk::GameStartupHooks());
        g_started = AppInit();
        ASSERT_TRUE(g_started);
        SetFrameServices(&g_services);
    }
    static void TearDownTestSuite() {
        if (!g_started) return;
        // Whatever the last frame kicked is finished before the teardown.
        FinishAndPresentFrame(false);
        AppTerm();
        SetFrameServices(nullptr);
        plat::input::ResetInputDevices();
    }
    void SetUp() override { ASSERT_TRUE(g_started); }
    static void Frames(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) ASSERT_TRUE(RunFrame(kFirstFrameTime));
    }
};

TEST_F(ProgramFrames, TheStartUpLeavesTheDrawContextsRecordingInParallel) {
    EXPECT_TRUE(GetParallelRecording());
}

TEST_F(ProgramFrames, TheDeviceFrameCounterAdvancesOncePerFrame) {
    const uint32_t before = GetFrameCounter();
    Frames(5);
    EXPECT_EQ(GetFrameCounter(), before + 5);
}

// A mapping a game system would have: "CMD_ENTER" on the Return key being pressed.
void MakeEnterMapping(CResInputCtrl* mapping, uint8_t bit) {
    INPUT_CMD_INFO command{};
    command.actionHash = "CMD_ENTER"_h;
    command.actionBit = bit;
    command.flags = INPUT_CMD_HAS_KEYBOARD;
    command.keyPressed.Set(kKeyReturn);
    ASSERT_TRUE(mapping->SetData({"TEST_MAP"_h, 0x1, 10, 1, &command}));
}

TEST_F(ProgramFrames, AKeyPressReachesTheInputControlList) {
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 3);
    CInputCtrlList& list = GetInputCtrlList();
    ASSERT_TRUE(list.IsCreated());
    CInputCtrl* control = list.Insert(CInputCtrlList::kTimerAllocatorId, "TEST_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);

    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_TRUE(control->IsActionOn("CMD_ENTER"_h));
    Frames(1);  // still held: pressed only in the first frame
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    Frames(1);
    list.Remove("TEST_CTRL"_h);
    EXPECT_EQ(mapping.GetRefCount(), 0u);
    mapping.Release();  // its block goes back while the memory areas exist
}

// The sample input configuration's menu control, made at start-up, driven by a scripted input
// file replayed into the input layer frame by frame as the headless program replays one.
TEST_F(ProgramFrames, AScriptedInputFileReachesTheSampleMenuControlsNamedActions) {
    CResInputCtrl* menuMap = TResListRegistry<CResInputCtrl>::GetGlobalList().FindByHash("MAIN_MENU"_h);
    ASSERT_NE(menuMap, nullptr);
    ASSERT_TRUE(menuMap->IsLoaded());
    CInputCtrl* menu = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "SCRIPT_MENU"_h, menuMap);
    ASSERT_NE(menu, nullptr);
    menu->SetEnabled(true);
    plat::input::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 key RETURN down\n3 key RETURN up\n4 key DOWN down\n6 key DOWN up\n", &error))
        << error;
    std::vector<uint32_t> enter, down;
    for (uint32_t frame = 1; frame <= 7; ++frame) {
        script.ApplyUpTo(frame);
        Frames(1);
        if (menu->IsActionOn("CMD_ENTER"_h)) enter.push_back(frame);
        if (menu->IsActionOn("CMD_DOWN"_h)) down.push_back(frame);
    }
    EXPECT_TRUE(script.IsFinished());
    EXPECT_EQ(enter, std::vector<uint32_t>{2});  // pressed: one frame
    EXPECT_EQ(down, std::vector<uint32_t>{4});  // repeats only after its delay
    EXPECT_TRUE(GetInputCtrlList().Remove("SCRIPT_MENU"_h));
}

bool KeepBuffer(uint32_t requestId, void* buffer, uint32_t, void*) {
    if (buffer != nullptr) FreeToAllocator(buffer, CResLoadManager::GetFiles().GetAllocator(requestId) & kAreaIdMask);
    return true;
}

// A resource whose load ran to its end: its record is released by the next frame start.
TEST_F(ProgramFrames, AFinishedLoadRequestIsSweptByTheFrame) {
    static CResInputCtrl resource;
    CResLoadManager* loads = CResLoadManager::GetCurrent();
    ASSERT_NE(loads, nullptr);
    resource.SetNameHash("test/finished_load"_h);
    resource.AddRef();  // the requester's own reference
    const uint32_t entry = loads->Add(&resource, 0);
    ASSERT_NE(entry, 0u);
    ASSERT_NE(loads->Load(entry, "common/system/vsk_config.cfg.bin", &KeepBuffer, 0, 0), 0u);
    EXPECT_EQ(resource.GetRefCount(), 2u);
    for (int i = 0; i < 600 && loads->Find("test/finished_load"_h) != nullptr; ++i) Frames(1);
    EXPECT_EQ(loads->Find("test/finished_load"_h), nullptr);
    EXPECT_EQ(resource.GetRefCount(), 1u);  // the record's reference went with it
    resource.DecRef();
}

// The start-up's data groups load the sample flag file through its readers: each group's flags
// land in the list its selector names.
TEST_F(ProgramFrames, TheSampleFlagsAreReadAtStartUp) {
    for (int i = 0; i < 600 && (vesk::GetFlagConfig() == nullptr || !vesk::GetFlagConfig()->IsLoaded()); ++i) Frames(1);
    const vesk::GDSFlagConfig* flags = vesk::GetFlagConfig();
    ASSERT_NE(flags, nullptr);
    ASSERT_TRUE(flags->IsLoaded());
    const uint32_t seen = "FLAG_OPENING_SEEN"_h;
    const uint32_t tutorial = "FLAG_TUTORIAL_DONE"_h;
    const uint32_t chapter = "FLAG_CHAPTER"_h;
    ASSERT_NE(flags->FindFlagInList(0, &tutorial), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &tutorial)->index, 1);
    EXPECT_NE(flags->FindFlagInList(0, &seen), nullptr);
    EXPECT_NE(flags->FindFlagInList(6, &chapter), nullptr);
    EXPECT_EQ(flags->FindFlagInList(0, &chapter), nullptr);
}

// The sample figure requested as the model set-up does: the frames' load step completes the
// skeleton, the motions and the mesh (with its companion block), and the mesh binds its bones.
TEST_F(ProgramFrames, TheSampleFigureLoadsThroughTheFrames) {
    constexpr uint8_t kCharaRes = 16, kCharaResGpu = 17;
    CResSkeleton* skeleton = RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk");
    CResAnime* anime = RequestAnimeLoad(kCharaRes, "#/chr/sample/sample.q7mt", false);
    CResMesh* mesh = RequestMeshLoad(kCharaRes, kCharaResGpu, "#/chr/sample/sample.q7md", skeleton, nullptr);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(anime, nullptr);
    ASSERT_NE(mesh, nullptr);
    for (CResBase* r : {static_cast<CResBase*>(skeleton), static_cast<CResBase*>(anime), static_cast<CResBase*>(mesh)})
        r->AddRef();
    EXPECT_EQ(RequestSkeletonLoad(kCharaRes, "#/chr/sample/sample.q7sk"), skeleton);  // the same, not queued again
    for (int i = 0; i < 600 && !(skeleton->IsLoaded() && anime->IsLoaded() && mesh->HasGpuData()); ++i) Frames(1);
    EXPECT_TRUE(skeleton->IsLoaded());
    ASSERT_TRUE(anime->IsLoaded());
    EXPECT_EQ(anime->GetKind(), CResAnime::kKindMotion);
    EXPECT_GT(anime->GetMotionCount(), 0u);
    EXPECT_TRUE(mesh->IsLoaded());
    EXPECT_TRUE(mesh->HasGpuData());
    EXPECT_NE(mesh->GetVertexBuffer(), nullptr);
    EXPECT_EQ(mesh->BindSkeleton(nullptr), mesh->GetBoneCount());
    EXPECT_TRUE(mesh->IsSkeletonBound());
    for (CResBase* r : {static_cast<CResBase*>(mesh), static_cast<CResBase*>(anime), static_cast<CResBase*>(skeleton)})
        r->DecRef();
    Frames(2);
}

TEST_F(ProgramFrames, AControllerUnpluggedForTheCountdownRaisesTheWarning) {
    test::ErrorCapture errors;
    plat::input::XInputSlot pad;
    pad.connected = true;
    plat::input::SetXInputSlot(0, pad);
    Frames(2);
    pad.connected = false;
    plat::input::SetXInputSlot(0, pad);
    // The countdown runs 10 frames after the last frame the pad was seen; the frame after that
    // shows the warning.
    Frames(vesk::CMainComponent::kControllerGraceFrames);
    EXPECT_FALSE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(1);
    EXPECT_TRUE(errors.Saw("ErrorCode_Env_ControllerDisconnect"_h, false));
    Frames(20);
    EXPECT_EQ(errors.Errors().size(), 1u);  // once
}

// Alt+Enter asks for the other screen mode; the next frame applies it and the Enter press does
// not reach the input controls.
TEST_F(ProgramFrames, AltEnterTogglesTheScreenModeAndTakesTheEnterPress) {
    if (!IsFullScreenAvailable()) GTEST_SKIP() << "the display offers no full-screen mode";
    static CResInputCtrl mapping;
    MakeEnterMapping(&mapping, 0);
    CInputCtrl* control = GetInputCtrlList().Insert(CInputCtrlList::kTimerAllocatorId, "ALT_CTRL"_h, &mapping);
    ASSERT_NE(control, nullptr);
    control->SetEnabled(true);
    const uint8_t before = GetScreenState().currentMode;
    plat::input::SetKeyDown(0xA4, true);  // left alt
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    EXPECT_FALSE(control->IsActionOn("CMD_ENTER"_h));
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    const uint8_t after = GetScreenState().currentMode;
    EXPECT_NE(after, before);
    EXPECT_EQ(after == 2, before != 2);
    GetInputCtrlList().Remove("ALT_CTRL"_h);
    mapping.Release();
    plat::input::SetKeyDown(0xA4, true);  // and back, for the tests that follow
    plat::input::SetKeyDown(0x0D, true);
    Frames(1);
    plat::input::SetKeyDown(0x0D, false);
    plat::input::SetKeyDown(0xA4, false);
    Frames(2);
    EXPECT_EQ(GetScreenState().currentMode, before);
}

// The GPU timer marks each frame's begin on the worker that records the frame: the begin node
// reaches the unit's own list, not the occluder pass flipped last before it.
TEST_F(ProgramFrames, TheGpuTimerMarksEveryFrame) {
    GPU_TIMER* timer = GetFrameGpuTimer();
    ASSERT_NE(timer, nullptr);
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    ASSERT_NE(unit, nullptr);
    Frames(1);
    unit->WaitFrame();  // the frame's recordings are done
    const uint32_t before = timer->beginIndex;
    Frames(1);
    unit->WaitFrame();
    EXPECT_EQ(timer->beginIndex, (before + 1) % kGpuTimerRingSize);
    EXPECT_EQ(GetOccluderPasses().ready, 1u);  // the passes have their geometry
}

// A predication object whose release was asked for stays readable through the next frame's
// sweep and is gone after the one after.
TEST_F(ProgramFrames, TheFrameSweepsReleasedPredicationObjects) {
    OcclusionQueryPool& list = GetPredicationList();
    const OcclusionHandle handle = list.Create(0x51CE, 0, 1);
    ASSERT_NE(handle.value, 0u);
    ASSERT_TRUE(list.RequestRelease(handle));
    Frames(1);
    EXPECT_NE(list.Get(handle), nullptr);
    Frames(1);
    EXPECT_EQ(list.Get(handle), nullptr);
}

// A black fade started by a scene runs on the main scene's frame, by the frame's time.
TEST_F(ProgramFrames, TheMainSceneAdvancesTheFades) {
    FADE_SLOT_SET* fades = GetFadeSlotSet();
    ASSERT_NE(fades, nullptr);
    StartBlackFade(fades, 0.0f, 1.0f, 10 * kFirstFrameTime);
    Frames(5);
    const float half = GetFadeAlpha(fades, 0);
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    Frames(6);
    EXPECT_FLOAT_EQ(GetFadeAlpha(fades, 0), 1.0f);
    ResetFadeSlots(fades);
}

// A movie started on the engine's decoder plays from the video utility's frame step on.
TEST_F(ProgramFrames, TheVideoUtilityAdvancesMovies) {
    auto* decoder = static_cast<CCriSofdecDecoder*>(GetActiveVideoDecoder());
    ASSERT_NE(decoder, nullptr);
    const MovieHandle movie = decoder->Play({16, 16, 60.0, 30});
    EXPECT_FALSE(IsVideoPlaying(movie));  // preparing until the decoder's next update
    Frames(2);
    EXPECT_TRUE(IsVideoPlaying(movie));
    const float early = GetVideoProgress(movie);
    Frames(10);
    EXPECT_GT(GetVideoProgress(movie), early);
    Frames(30);
    EXPECT_TRUE(IsVideoEnded(movie));
    ReleaseVideo(movie);
}

// The compute shaders the start-up asked for arrive in the frames that follow.
TEST_F(ProgramFrames, TheStartUpComputeShadersLoad) {
    const CComputeShaderManager* shaders = GetComputeShaderManager();
    ASSERT_NE(shaders, nullptr);
    for (int i = 0; i < 600 && shaders->IsLoading(); ++i) Frames(1);
    EXPECT_FALSE(shaders->IsLoading());
    for (uint32_t i = 0; i < shaders->GetCount(); ++i) {
        ASSERT_NE(shaders->GetEntry(i), nullptr);
        EXPECT_TRUE(shaders->GetEntry(i)->IsLoaded()) << i;
    }
}

// Thousands of frames: after a warm-up the heap does not grow with the frame count.
TEST_F(ProgramFrames, HeapUseStaysFlatOverThousandsOfFrames) {
    Frames(300);
    const size_t warm = HeapInUse();
    Frames(3000);
    const size_t later = HeapInUse();
    EXPECT_LT(later, warm + 64 * 1024) << "grew by " << (later - warm) << " bytes over 3000 frames";
}

}  // namespace
}  // namespace varo
