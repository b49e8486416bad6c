// The event sound script: a file's two timelines and argument pool, commands run once each as
// the clocks pass their times, and the music, event-stream and voice commands through the sound
// managers (over a stub controller, so plays live until stopped).
#include "game/sound/event_sound_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/cfg_format.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_manager.h"
#include "game/sound/game_sound_manager.h"
#include "tests/support/sound_stub.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"
#include "tests/support/event_sound_script_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

struct ScriptCommand {
    float time;
    const char* name;
    int32_t first;
    int32_t count;
};

// A script file: timeline 0, an optional page timeline, and the argument pool (one PARAM entry
// per argument group).
std::vector<uint8_t> ScriptFile(const std::vector<ScriptCommand>& line0, const std::vector<ScriptCommand>& line1,
                                const std::vector<std::vector<std::string>>& params) {
    cfgw::Writer w;
    auto timeline = [&](const char* begin, const char* tag, const char* end, const std::vector<ScriptCommand>& cmds) {
        w.Entry(begin).Int(static_cast<int32_t>(cmds.size()));
        for (const ScriptCommand& c : cmds) w.Entry(tag).Float(c.time).Hash(c.name).Int(c.first).Int(c.count);
        w.Entry(end);
    };
    timeline("SOUND_EVENT_", "EVENT", "_SOUND_EVENT", line0);
    if (!line1.empty()) timeline("SOUND_EVENT_PAGE_", "EVENT_PAGE", "_SOUND_EVENT_PAGE", line1);
    int32_t total = 0;
    for (const auto& group : params) total += static_cast<int32_t>(group.size());
    w.Entry("SOUND_EVENT_PARAM_").Int(total);
    for (const auto& group : params) {
        cfgw::EntryBuilder& entry = w.Entry("PARAM");
        for (const std::string& value : group) {
            if (!value.empty() && (value[0] == '-' || (value[0] >= '0' && value[0] <= '9'))) {
                entry.Float(std::stof(value));
            } else {
                entry.Str(value);
            }
        }
    }
    w.Entry("_SOUND_EVENT_PARAM");
    return w.Build();
}

class EventSoundScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(varo::InitThreadSystem());
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        // The engine manager again, over the stub, with room for every play of a test.
        sound = std::make_unique<varo::test::PlayingSound>(varo::kAreaConstant);
        ASSERT_TRUE(sound->ok);
        varo::GetSoundManager().Stop(sound->handle);
        Frame();
    }
    void TearDown() override {
        script.reset();
        sound.reset();
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
        EXPECT_EQ(allocator.LiveBlocks(), 0u);
    }
    void Frame() { varo::GetSoundManager().Update(1.0f / 60.0f); }
    bool Load(const std::vector<uint8_t>& file) {
        return script->Load(file.data(), static_cast<uint32_t>(file.size()));
    }
    uint32_t Cue(uint32_t handle) { return varo::GetSoundManager().GetCueKey(handle); }

    varo::test::TestAllocator allocator;
    varo::test::AllocatorTableScope areas{&allocator, {varo::kAreaConstant, 35}};
    std::unique_ptr<varo::test::PlayingSound> sound;
    std::unique_ptr<EventSoundScript> script = std::make_unique<EventSoundScript>();
};

TEST_F(EventSoundScriptTest, CommandsRunOnceEachInFileOrderAsTheClockPassesThem) {
    Load(ScriptFile({{0.0f, "EV_SND_CMD_DIRECT_PLAY_EV_STR", 0, 3},
                     {0.0f, "EV_SND_CMD_DIRECT_PLAY_EV_STR", 3, 3},
                     {2.0f, "EV_SND_CMD_NOT_A_COMMAND", 0, 0},
                     {3.0f, "EV_SND_CMD_PRELOAD_VOICE_STR", 6, 1}},
                    {{1.0f, "EV_SND_CMD_STOP_EV_STR", 7, 1}},
                    {{"ev_a", "1", "0"}, {"ev_b", "0.5", "0"}, {"vo_a"}, {"0.5"}}));
    EXPECT_EQ(script->GetCommandCount(0), 4u);
    EXPECT_EQ(script->GetCommandCount(1), 1u);
    EXPECT_EQ(vesk::EventSoundScriptPeek::GetArgumentCount(*script), 8u);

    script->Update(0.0f, 0.0f);  // the last times start at -1: commands at 0 run
    const uint32_t second = script->m_eventStream;
    EXPECT_EQ(Cue(second), "ev_b"_h);  // both ran, in file order
    EXPECT_EQ(varo::GetSoundManager().GetPlayCount(), 2u);
    script->Update(0.0f, 0.0f);
    EXPECT_EQ(varo::GetSoundManager().GetPlayCount(), 2u);  // the same time runs nothing again

    script->Update(-1.0f, 0.5f);  // backwards: nothing, and the last time goes down
    EXPECT_FLOAT_EQ(script->GetLastTime(0), -1.0f);
    script->Update(2.5f, 0.5f);
    EXPECT_EQ(script->m_voice, 0u);
    script->Update(3.0f, 1.0f);
    EXPECT_EQ(Cue(script->m_voice), "vo_a"_h);
    Frame();
    EXPECT_TRUE(sound->controller.IsPaused(varo::GetSoundManager().FindPlayObject(script->m_voice)->voice));
    Frame();
    EXPECT_FALSE(varo::GetSoundManager().IsPlaying(second));  // the page's stop reached it
}

TEST_F(EventSoundScriptTest, MusicPreloadedThenPlayedBecomesTheGamesMusic) {
    Load(ScriptFile({{0.0f, "EV_SND_CMD_PLAY_BGM", 1, 2},
                     {1.0f, "EV_SND_CMD_PRELOAD_BGM", 0, 1},
                     {2.0f, "EV_SND_CMD_PLAY_BGM", 1, 2},
                     {3.0f, "EV_SND_CMD_PLAY_EV_STR", 3, 9}},
                    {}, {{"bgm_ev", "0.8", "1"}, {"0.4"}}));
    CGameSoundManager& game = GetGameSoundManagerInstance();
    const uint32_t queued = varo::GetSoundManager().GetQueuedCount();
    script->Update(0.0f, 0.0f);  // no music yet: nothing
    EXPECT_EQ(varo::GetSoundManager().GetQueuedCount(), queued);
    script->Update(1.0f, 0.0f);
    EXPECT_TRUE(script->m_bgmPrepared);
    EXPECT_EQ(game.GetBgmCue(), "bgm_ev"_h);
    EXPECT_EQ(game.m_bgmHold, 1);
    const uint32_t music = game.GetBgmHandle();
    Frame();
    EXPECT_TRUE(sound->controller.IsPaused(varo::GetSoundManager().FindPlayObject(music)->voice));
    script->Update(2.0f, 0.0f);
    EXPECT_FALSE(script->m_bgmPrepared);
    Frame();
    EXPECT_FALSE(sound->controller.IsPaused(varo::GetSoundManager().FindPlayObject(music)->voice));
    // An argument count past the pool gives only what exists (one value: too few, nothing).
    const uint32_t before = varo::GetSoundManager().GetQueuedCount();
    script->Update(3.0f, 0.0f);
    EXPECT_EQ(varo::GetSoundManager().GetQueuedCount(), before);
}

TEST_F(EventSoundScriptTest, ReleaseFadesTheVoiceAndTextOrEmptyFilesLoadNothing) {
    Load(ScriptFile({{0.0f, "EV_SND_CMD_DIRECT_PLAY_EV_STR", 0, 2}}, {}, {{"ev_a", "1"}}));
    script->Update(0.0f, 0.0f);
    Frame();
    const uint32_t stream = script->m_eventStream;
    ASSERT_TRUE(varo::GetSoundManager().IsPlaying(stream));
    script->Release();
    EXPECT_EQ(script->m_eventStream, 0u);
    Frame();
    Frame();
    EXPECT_FALSE(varo::GetSoundManager().IsPlaying(stream));

    const std::string text = "SOUND_EVENT_ 1\n";
    script->Load(text.data(), static_cast<uint32_t>(text.size()));
    script->Load(nullptr, 0);
    EXPECT_EQ(script->GetCommandCount(0), 0u);
}

TEST_F(EventSoundScriptTest, AFileWhoseStringsCannotBeCopiedIsRefusedAndTheScriptKept) {
    const std::vector<std::vector<std::string>> params = {{"ev_b", "1"}};
    ASSERT_TRUE(Load(ScriptFile({{0.0f, "EV_SND_CMD_DIRECT_PLAY_EV_STR", 0, 2}}, {}, {{"ev_a", "1"}})));
    const uint32_t reports = varo::GetBadDataReportCount();
    {
        // A string table starting with a zero byte is not copied: the texts would point into
        // this file, gone when the block ends.
        std::vector<uint8_t> file = ScriptFile({{0.0f, "EV_SND_CMD_DIRECT_PLAY_EV_STR", 0, 2}}, {}, params);
        varo::CfgBinHeader header;
        std::memcpy(&header, file.data(), sizeof header);
        file[header.stringTableOffset] = 0;
        EXPECT_FALSE(Load(file));
    }
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    // No room for the copy: refused as well.
    allocator.SetFailing(true);
    EXPECT_FALSE(Load(ScriptFile({}, {}, params)));
    allocator.SetFailing(false);
    // The script read first is whole.
    EXPECT_EQ(script->GetCommandCount(0), 1u);
    EXPECT_EQ(vesk::EventSoundScriptPeek::GetArgumentCount(*script), 2u);
    script->Update(0.0f, 0.0f);
    EXPECT_EQ(Cue(script->m_eventStream), "ev_a"_h);
}

}  // namespace
}  // namespace vesk
