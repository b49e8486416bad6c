// The sound manager over the headless mixer: handles, request order, layered volumes read back
// from the mixer, timed and faded stops, 3D paths, banks loaded at once and in the background
// (with and without the cue-sheet thread), and corrupt cue sheets.
#include "engine/sound/sound_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/cri_sound_controller.h"
#include "platform/audio/audio.h"
#include "tests/engine/file/file_test_fixture.h"
#include "tests/support/peek/engine/sound/sound_manager_peek.h"
#include "tools/assetwriter/sound_writer.h"

namespace varo {
namespace {

// Our project and cue-sheet images, with a knob to break them.
struct SoundImage {
    std::vector<uint8_t> bytes;
    std::string strings;
    void U32(uint32_t v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + 4);
    }
    void F32(float f) {
        uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    uint32_t Name(const std::string& name) {
        const uint32_t at = static_cast<uint32_t>(strings.size());
        strings += name;
        strings.push_back('\0');
        return at;
    }
    std::vector<uint8_t> Finish() {
        std::vector<uint8_t> out = bytes;
        out.insert(out.end(), strings.begin(), strings.end());
        return out;
    }
};

struct TestCue {
    const char* name;
    uint32_t id;
    uint32_t category;  // index into the project's categories
    float duration;
    float maxDistance;
};

std::vector<uint8_t> MakeProject() {
    SoundImage image;
    const char* names[] = {"se", "bgm", "voice"};
    std::vector<uint32_t> offsets;
    for (const char* n : names) offsets.push_back(image.Name(n));
    const uint32_t bus = image.Name("BUS2");
    image.U32(plat::audio::kProjectMagic);
    image.U32(1);
    image.U32(3);
    image.U32(1);
    image.U32(static_cast<uint32_t>(image.strings.size()));
    for (uint32_t i = 0; i < 3; ++i) {
        image.U32(10 + i);
        image.U32(offsets[i]);
    }
    image.U32(bus);
    return image.Finish();
}

std::vector<uint8_t> MakeCueSheet(const std::vector<TestCue>& cues, const std::vector<std::string>& slots) {
    SoundImage image;
    std::vector<uint32_t> names, slotNames;
    for (const TestCue& c : cues) names.push_back(image.Name(c.name));
    for (const std::string& s : slots) slotNames.push_back(image.Name(s));
    image.U32(plat::audio::kCueSheetMagic);
    image.U32(1);
    image.U32(static_cast<uint32_t>(cues.size()));
    image.U32(static_cast<uint32_t>(slots.size()));
    image.U32(static_cast<uint32_t>(image.strings.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
        image.U32(cues[i].id);
        image.U32(names[i]);
        image.U32(1);
        image.U32(cues[i].category);
        image.U32(0);
        image.U32(0);
        image.U32(0);
        image.F32(cues[i].duration);
        image.F32(30.0f);
        image.F32(90.0f);
        image.F32(1.0f);
        image.F32(cues[i].maxDistance);
    }
    for (uint32_t s : slotNames) image.U32(s);
    return image.Finish();
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files.folder.Write("data/sound/se.acb", MakeCueSheet({{"hit", 1, 0, 0.5f, 20.0f},
                                                                          {"loop", 2, 1, 0.0f, 0.0f}},
                                                                         {"se"})));
        ASSERT_TRUE(files.folder.Write("data/sound/se.awb", std::string("AWB")));
        // A bank under the data path "#/sound" with a real wave (a 1 s tone), and one whose wave
        // bank is not there.
        namespace aw = assetwriter;
        const std::vector<uint8_t> sheet = aw::WriteCueSheet({{1, "tone", {0}, 1.0f, 360, 360, 0, 0, 0, 0}}, {"main"});
        const std::vector<uint8_t> bank =
            aw::WriteWaveBank({aw::EncodeVorbis(aw::MakeTone(1, 48000, 1.0f, 440.0f, 0.5f), 1, 48000)});
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/tone.acb", sheet));
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/tone.awb", bank));
        ASSERT_TRUE(files.folder.Write("data/dx11/sound/nowave.acb", sheet));
        files.Start(1);
        ASSERT_TRUE(plat::audio::Start({}));
        const std::vector<uint8_t> project = MakeProject();
        ASSERT_TRUE(plat::audio::RegisterProject(project.data(), project.size()));
        plat::audio::SetStepSeconds(0.1f);
    }
    void TearDown() override {
        manager.Term();
        controller.Term();
        plat::audio::End();
        plat::audio::SetStepSeconds(1.0f / 60.0f);
        TermThreadSystem();
        files.Stop();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    void Start(bool thread, uint32_t requests = 16, int32_t voices = 4) {
        if (thread) InitThreadSystem();
        SOUND_CONTROLLER_INIT init;
        init.areaA = init.areaB = init.areaC = 7;
        init.standardVoices = voices;
        init.hcaMxVoices = 0;
        controller.Init(init);
        SOUND_MANAGER_INIT m;
        m.allocatorId = 7;
        m.playObjects = 4;
        m.requests = requests;
        ASSERT_TRUE(manager.Init(m, &controller));
        ASSERT_EQ(manager.IsThreadStarted(), thread);
    }
    uint32_t LoadSe(uint8_t background = 0) {
        SOUND_BANK_REQUEST request;
        request.name = "sound/se";
        request.background = background;
        return manager.LoadBank(request);
    }
    plat::audio::PlayerRecord Record(PlayHandle handle) {
        plat::audio::PlayerRecord record{};
        const CSoundManager::PlayObject* play = manager.FindPlayObject(handle);
        if (play != nullptr && play->voice != nullptr) plat::audio::GetPlayerRecord(play->voice->player, &record);
        return record;
    }
    // A frame of the file server (background reads move on) and of the sound manager.
    void Frame() {
        plat::fs::ExecuteServer();
        manager.Update(0.1f);
    }
    uint32_t Status(PlayHandle handle) {
        SOUND_VOICE_INFO info{};
        return manager.GetPlayInfo(handle, &info) ? static_cast<uint32_t>(info.status) : 0xFFu;
    }

    test::FileLayerFixture files;
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{{{5, &files.alloc}, {6, &files.alloc}, {20, &files.alloc}, {7, &alloc}}};
    CCriSoundController controller;
    CSoundManager manager;
};

TEST_F(SoundManagerTest, HandlesFindTheirBankAndGoStaleWhenTheSoundEnds) {
    Start(false);
    EXPECT_EQ(manager.Play("hit"_h, 0), 0u);  // no bank has it
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    const uint32_t bank = LoadSe();
    ASSERT_EQ(bank, "sound/se"_h);
    EXPECT_EQ(LoadSe(), bank);
    EXPECT_EQ(manager.GetBankReferences(bank), 2u);

    const PlayHandle hit = manager.Play("hit"_h, 0);
    EXPECT_EQ(hit, (0u << 16) | 1u);
    EXPECT_EQ(Status(hit), kSoundPreparing);
    manager.Update(0.1f);
    EXPECT_EQ(manager.FindPlayObject(hit)->state, CSoundManager::kObjectPlaying);
    for (int i = 0; i < 8 && manager.IsPlaying(hit); ++i) manager.Update(0.1f);
    EXPECT_FALSE(manager.IsPlaying(hit));  // 0.5 s played out
    EXPECT_EQ(manager.GetCueKey(hit), 0u);

    // A stop before the update: the sound never starts and its handle goes.
    const PlayHandle early = manager.Play("loop"_h, bank);
    EXPECT_EQ(early, (0u << 16) | 2u);
    manager.Stop(early);
    manager.Update(0.1f);
    EXPECT_FALSE(manager.IsPlaying(early));
    EXPECT_EQ(manager.FindPlayObject(hit), nullptr);  // the slot reused: the old serial does not match
}

TEST_F(SoundManagerTest, VolumesMultiplyThroughTheLayersAndReachTheMixer) {
    Start(false);
    LoadSe();
    manager.SetGroupCategory(1, 2);
    manager.SetCategoryVolume(2, 0.5f);
    manager.SetGroupVolume(1, 0.8f);
    CSoundManager::PlayParam params;
    params.group = 1;
    params.volume = 0.5f;
    const PlayHandle h = manager.Play("loop"_h, 0, params);
    manager.Update(0.1f);
    // payload x group factor x play volume x master.
    EXPECT_FLOAT_EQ(Record(h).volume, 0.5f * 0.4f * 0.5f);

    const uint32_t queued = manager.GetQueuedCount();
    manager.SetMasterVolume(2.0f);
    EXPECT_FLOAT_EQ(manager.GetMasterVolume(), 1.0f);
    EXPECT_EQ(manager.GetQueuedCount(), queued + 1);
    manager.SetMasterVolume(0.5f);
    manager.Update(0.1f);
    EXPECT_FLOAT_EQ(Record(h).volume, 0.4f * 0.5f * 0.5f);  // the layers again, the play's own volume kept

    manager.SetVolume(h, 1.0f, 0.2f);  // a fade on the voice's fader
    manager.Update(0.1f);
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_NEAR(Record(h).volume, 0.4f * 1.0f * 0.5f, 1e-5f);  // faded to the new play volume
}

TEST_F(SoundManagerTest, PauseAndPlayInOneFrameRunInQueueOrder) {
    Start(false);
    LoadSe();
    manager.PauseAll();
    const PlayHandle prepared = manager.Play("loop"_h, 0);
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_EQ(Status(prepared), kSoundPreparing);  // paused before it started: prepared, not sounding
    manager.Resume(prepared);
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_EQ(Status(prepared), kSoundPlaying);

    const PlayHandle started = manager.Play("loop"_h, 0);
    manager.PauseAll();
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPaused(started));
    EXPECT_TRUE(Record(started).paused);
}

TEST_F(SoundManagerTest, TimedAndFadedStopsEndTheSound) {
    Start(false);
    LoadSe();
    CSoundManager::PlayParam params;
    params.timedStop = 1;
    params.stopTime = 0.25f;
    const PlayHandle timed = manager.Play("loop"_h, 0, params);
    manager.Update(0.1f);
    manager.Pause(timed);
    for (int i = 0; i < 5; ++i) manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPlaying(timed));  // the timer waits while paused
    manager.Resume(timed);
    for (int i = 0; i < 8 && manager.IsPlaying(timed); ++i) manager.Update(0.1f);
    EXPECT_FALSE(manager.IsPlaying(timed));

    const PlayHandle faded = manager.Play("loop"_h, 0);
    manager.Update(0.1f);
    manager.Update(0.1f);
    manager.Stop(faded, SOUND_STOP_PARAM{0.3f, 0});
    manager.Update(0.1f);
    EXPECT_EQ(Status(faded), kSoundStopping);
    EXPECT_EQ(manager.GetQueuedCount(), 1u);  // the stop waits while the voice is stopping
    for (int i = 0; i < 8 && manager.IsPlaying(faded); ++i) manager.Update(0.1f);
    EXPECT_FALSE(manager.IsPlaying(faded));
    EXPECT_EQ(manager.GetQueuedCount(), 0u);

    // The layers' volume applied again while a sound fades out (the master volume set, say)
    // leaves the fade-out running: the sound still ends.
    const PlayHandle outgoing = manager.Play("loop"_h, 0);
    manager.Update(0.1f);
    manager.Update(0.1f);
    manager.Stop(outgoing, SOUND_STOP_PARAM{0.3f, 0});
    manager.Update(0.1f);
    manager.SetMasterVolume(0.8f);
    for (int i = 0; i < 8 && manager.IsPlaying(outgoing); ++i) manager.Update(0.1f);
    EXPECT_FALSE(manager.IsPlaying(outgoing));
    manager.SetMasterVolume(1.0f);
}

TEST_F(SoundManagerTest, AFullRequestListRefusesThePlayAndTakesNoPlayObject) {
    Start(false, 1);
    LoadSe();
    const PlayHandle first = manager.Play("loop"_h, 0);
    EXPECT_EQ(manager.Play("loop"_h, 0), 0u);  // no request record left
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPlaying(first));
    // The refused play left its play object free: the next frame's play is taken and sounds.
    const PlayHandle again = manager.Play("hit"_h, 0);
    ASSERT_NE(again, 0u);
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPlaying(again));
}

TEST_F(SoundManagerTest, SoundsFollowTheNearestPointOfTheirPath) {
    Start(false);
    LoadSe();
    const SOUND_POINT path[3] = {{TVector4(0, 0, 0, 0), {}}, {TVector4(10, 0, 0, 0), {}}, {TVector4(10, 0, 10, 0), {}}};
    CSoundManager::PlayParam params;
    params.points = path;
    params.pointCount = 3;
    const PlayHandle placed = manager.Play("hit"_h, 0, params);
    const PlayHandle flat = manager.Play("loop"_h, 0);
    manager.SetListener({4.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
    manager.Update(0.1f);
    plat::audio::PlayerRecord r = Record(placed);
    EXPECT_TRUE(r.placed);
    EXPECT_FLOAT_EQ(r.position[0], 4.0f);  // on the first segment, at x = 4
    EXPECT_FLOAT_EQ(r.position[2], 0.0f);
    manager.SetListener({12.0f, 0.0f, 8.0f}, {0.0f, 0.0f, 1.0f});
    manager.Update(0.1f);
    r = Record(placed);
    EXPECT_FLOAT_EQ(r.position[0], 10.0f);
    EXPECT_FLOAT_EQ(r.position[2], 8.0f);
    EXPECT_FLOAT_EQ(r.attenuation, 1.0f - (2.0f - 1.0f) / (20.0f - 1.0f));
    EXPECT_FALSE(Record(flat).placed);  // a play without points stays 2D
    manager.SetPlayPoints(flat, path, 3);
    EXPECT_FALSE(Record(flat).placed);

    // A sound that faces a way takes its cue's cone (30 and 90 degrees here) with an outside
    // level of 0: facing away from the listener it is not heard, facing it in full.
    const SOUND_POINT away = {TVector4(12, 0, 0, 0), TVector4(0, 0, -1, 0)};
    CSoundManager::PlayParam facing;
    facing.points = &away;
    facing.pointCount = 1;
    facing.useDirection = 1;
    const PlayHandle turned = manager.Play("hit"_h, 0, facing);
    manager.Update(0.1f);
    EXPECT_FLOAT_EQ(Record(turned).cone, 0.0f);
    const SOUND_POINT toward = {TVector4(12, 0, 0, 0), TVector4(0, 0, 1, 0)};
    manager.SetPlayPoints(turned, &toward, 1);
    manager.Update(0.1f);
    EXPECT_FLOAT_EQ(Record(turned).cone, 1.0f);
}

TEST_F(SoundManagerTest, VoicesRunOutAndComeBack) {
    Start(false, 16, 1);
    LoadSe();
    const PlayHandle a = manager.Play("loop"_h, 0);
    const PlayHandle b = manager.Play("loop"_h, 0);
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPlaying(a));
    EXPECT_FALSE(manager.IsPlaying(b));  // cancelled: no voice, removed next update
    manager.Stop(a, SOUND_STOP_PARAM{0.0f, 1});
    manager.Update(0.1f);
    manager.Update(0.1f);
    const PlayHandle c = manager.Play("loop"_h, 0);
    manager.Update(0.1f);
    EXPECT_TRUE(manager.IsPlaying(c));
}

TEST_F(SoundManagerTest, BackgroundBanksFinishWithAndWithoutTheThread) {
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread);
        Start(thread);
        const uint32_t bank = LoadSe(1);
        ASSERT_NE(bank, 0u);
        EXPECT_TRUE(manager.IsBankLoading(bank));
        // A play asked for while its bank loads has no voice yet: the first update removes it.
        const PlayHandle early = manager.Play("loop"_h, bank);
        for (int i = 0; i < 100000 && manager.IsBankLoading(bank); ++i) {
            Frame();
            std::this_thread::yield();
        }
        ASSERT_FALSE(manager.IsBankLoading(bank));
        EXPECT_FALSE(manager.IsPlaying(early));
        const PlayHandle later = manager.Play("loop"_h, bank);
        manager.Update(0.1f);
        ASSERT_TRUE(manager.IsPlaying(later));
        EXPECT_EQ(manager.FindPlayObject(later)->state, CSoundManager::kObjectPlaying);
        EXPECT_EQ(varo::SoundManagerPeek::GetThreadCompletions(manager) > 0, thread);
        manager.Term();
        controller.Term();
        TermThreadSystem();
    }
}

// A bank named by a data path finds its wave bank beside it, loaded at once or in the background
// (where the path is expanded only once the file is read): its cue reaches the mix. A bank whose
// wave bank is not there is reported as bad data and not loaded, rather than playing silence.
TEST_F(SoundManagerTest, ABanksWavesReachTheMixAndAMissingWaveBankIsBadData) {
    for (const uint8_t background : {0, 1}) {
        SCOPED_TRACE(background);
        Start(background != 0);
        SOUND_BANK_REQUEST request;
        request.name = "#/sound/tone";
        request.background = background;
        const uint32_t bank = manager.LoadBank(request);
        ASSERT_NE(bank, 0u);
        for (int i = 0; i < 100000 && manager.IsBankLoading(bank); ++i) {
            Frame();
            std::this_thread::yield();
        }
        ASSERT_TRUE(manager.HasBank(bank));
        const PlayHandle play = manager.Play("tone"_h, bank);
        for (int i = 0; i < 3; ++i) manager.Update(0.1f);  // it starts, prepares, plays: a mixed step
        ASSERT_TRUE(manager.IsPlaying(play));
        uint32_t frames = 0;
        const float* mix = plat::audio::GetMixBuffer(&frames);
        ASSERT_NE(mix, nullptr);
        float peak = 0.0f;
        for (uint32_t k = 0; k < frames * plat::audio::kOutputChannels; ++k) peak = std::max(peak, std::fabs(mix[k]));
        EXPECT_GT(peak, 0.4f);

        const uint32_t reports = GetBadDataReportCount();
        request.name = "#/sound/nowave";
        const uint32_t missing = manager.LoadBank(request);
        for (int i = 0; i < 100000 && missing != 0 && manager.HasBank(missing); ++i) {
            Frame();
            std::this_thread::yield();
        }
        EXPECT_TRUE(missing == 0 || !manager.HasBank(missing));
        EXPECT_EQ(GetBadDataReportCount(), reports + 1);
        char text[256];
        CopyLastBadDataReport(text, sizeof text);
        EXPECT_NE(std::strstr(text, "nowave.awb"), nullptr) << text;
        manager.Term();
        controller.Term();
        TermThreadSystem();
    }
}

// A fixed-step run waits for the cue-sheet thread before each frame: a background bank then ends
// on the same frame as it does without the thread, however late the thread gets to it.
TEST_F(SoundManagerTest, WaitingForTheThreadEndsABackgroundBankOnTheFrameItEndsWithoutIt) {
    int frames[2] = {0, 0};
    for (const bool thread : {false, true}) {
        SCOPED_TRACE(thread);
        Start(thread);
        const uint32_t bank = LoadSe(1);
        ASSERT_NE(bank, 0u);
        int& taken = frames[thread ? 1 : 0];
        for (; taken < 100 && manager.IsBankLoading(bank); ++taken) {
            plat::fs::WaitLoaderIdle();
            manager.WaitThreadIdle();
            Frame();
        }
        EXPECT_FALSE(manager.IsBankLoading(bank));
        EXPECT_EQ(varo::SoundManagerPeek::GetThreadCompletions(manager) > 0, thread);
        manager.Term();
        controller.Term();
        TermThreadSystem();
    }
    EXPECT_EQ(frames[1], frames[0]);
}

TEST_F(SoundManagerTest, ABankReleasedWhileLoadingGoesOnceLoadingEnds) {
    Start(false);
    const uint32_t bank = LoadSe(1);
    manager.ReleaseBank(bank, false);
    EXPECT_TRUE(manager.HasBank(bank));  // still reading
    for (int i = 0; i < 100000 && manager.HasBank(bank); ++i) Frame();
    EXPECT_FALSE(manager.HasBank(bank));
    // Term with a background read still open closes it and frees the partial buffers.
    LoadSe(1);
}

TEST_F(SoundManagerTest, CorruptCueSheetsAreRefused) {
    const std::vector<uint8_t> good = MakeCueSheet({{"hit", 1, 0, 1.0f, 0.0f}}, {"se"});
    plat::audio::CueSheet* control = plat::audio::LoadCueSheet(good.data(), good.size());
    EXPECT_NE(control, nullptr);
    plat::audio::ReleaseCueSheet(control);
    struct Case {
        const char* what;
        size_t at;  // byte to overwrite (or the size to cut to)
        uint32_t value;
        bool cut;
    } cases[] = {
        {"truncated", 30, 0, true},
        {"empty", 0, 0, true},
        {"bad magic", 0, 0x12345678u, false},
        {"huge cue count", 8, 0x40000000u, false},
        {"name offset past the strings", 24, 0x7FFFu, false},
        {"five categories", 28, 5, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.cut) {
            bad.resize(c.at);
        } else {
            std::memcpy(bad.data() + c.at, &c.value, 4);
        }
        plat::audio::CueSheet* sheet = plat::audio::LoadCueSheet(bad.data(), bad.size());
        EXPECT_EQ(sheet, nullptr) << c.what;
        plat::audio::ReleaseCueSheet(sheet);
    }
    // Through the manager: an empty file and an overlong name fail the load.
    ASSERT_TRUE(files.folder.Write("data/sound/empty.acb", std::string()));
    Start(false);
    SOUND_BANK_REQUEST request;
    request.name = "sound/empty";
    EXPECT_EQ(manager.LoadBank(request), 0u);
    request.background = 1;
    const uint32_t empty = manager.LoadBank(request);
    for (int i = 0; i < 100000 && manager.HasBank(empty); ++i) Frame();
    EXPECT_FALSE(manager.HasBank(empty));
    const std::string longName(300, 'a');
    request.name = longName.c_str();
    EXPECT_EQ(manager.LoadBank(request), 0u);
}

}  // namespace
}  // namespace varo
