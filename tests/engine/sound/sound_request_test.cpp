/*
 * Drives the sound manager's request queue against a scripted controller and checks what reaches
 * that controller. A test adds play objects, pushes requests and calls Update, which handles the
 * queue in order and keeps the requests that still have to wait. The test then compares the
 * recorded calls, the fields of the play objects and the number of live allocator blocks. That
 * block count shows who owns the source arrays handed over with a play.
 */
#include "engine/sound/sound_request.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// A controller whose playbacks follow a script: tests set each playback's state and each bank's
// loading flag, and read back every call it received.
class ScriptedSoundController : public ISoundController {
public:
    struct Played {
        uint32_t cue;
        uint64_t bank;
        SOUND_PLAY_PARAM params;
    };
    bool IsLoading(uint64_t bank) override { return loading.count(bank) != 0; }
    // The call is recorded before the cue is checked, so a refused cue still shows up in played.
    // An accepted one gets the next number, from 100 up, and starts out as preparing.
    uint64_t Play(uint32_t cueId, uint64_t bank, const SOUND_PLAY_PARAM& params) override {
        played.push_back({cueId, bank, params});
        if (unknownCues.count(cueId)) return 0;
        const uint64_t playback = nextPlayback++;
        states[playback] = kSoundPreparing;
        return playback;
    }
    // Only moves the playback to stopping. A test has to set kSoundEnded itself, which lets it
    // hold a stop request in the queue for as many updates as it likes.
    void Stop(uint64_t playback, const SOUND_STOP_PARAM* params) override {
        log.push_back("stop " + std::to_string(playback) + (params && params->immediate ? " now" : ""));
        states[playback] = kSoundStopping;
    }
    void Pause(uint64_t playback) override { log.push_back("pause " + std::to_string(playback)); }
    void Resume(uint64_t playback) override { log.push_back("resume " + std::to_string(playback)); }
    // A playback that was not handed out here reads as ended.
    uint32_t GetPlayState(uint64_t playback) override {
        auto it = states.find(playback);
        return it == states.end() ? kSoundEnded : it->second;
    }
    void SetVolume(uint64_t playback, float volume, float fade) override {
        volumes.push_back({playback, volume, fade});
    }
    void SetSendLevel(uint64_t playback, float level) override { sends.push_back({playback, level, 0}); }
    // Logs just the x coordinate, cut to a whole number, which is enough to tell one listener from
    // another.
    void SetListener(const SOUND_LISTENER_PARAM& p) override {
        log.push_back("listener " + std::to_string(static_cast<int>(p.position[0])));
    }
    void SetSourceParam(uint64_t playback, const SOUND_SOURCE_ENTRY&, uint32_t number) override {
        log.push_back("source " + std::to_string(playback) + " #" + std::to_string(number));
    }

    struct Level {
        uint64_t playback;
        float value, fade;
    };
    // Holds the bank values given to AddResource (11 and 12 here), not the name hashes.
    std::set<uint64_t> loading;
    std::set<uint32_t> unknownCues;
    std::map<uint64_t, uint32_t> states;
    std::vector<Played> played;
    // Stops, pauses, resumes, listener and source calls share this list, so their relative order
    // can be checked; plays and levels have lists of their own.
    std::vector<std::string> log;
    std::vector<Level> volumes, sends;
    // Must not start at 0, which Play returns for a refused cue.
    uint64_t nextPlayback = 100;
};

// The manager, the source arrays and the allocator scope must all use this same area, or the block
// counts would miss some of the memory.
constexpr uint8_t kSoundArea = 32;

class SoundRequestTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.Create(kSoundArea, 8, 8, 16));
        manager.SetController(&controller);
        manager.SetCategories(categories, 3);
        manager.SetExtraVolumeFactors(extra, 2);
        manager.SetMasterVolume(0.5f);
        manager.SetMasterSecondScale(2.0f);
        manager.AddResource("bgm"_h, 11);
        manager.AddResource("se"_h, 12);
        // Taken after all the setup, so that in a test baseBlocks + 1 means exactly one source
        // array is still held.
        baseBlocks = alloc.LiveBlocks();
    }
    void TearDown() override {
        // Also runs after a test that has already released the manager, so a second Release has to
        // be harmless.
        manager.Release();
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }

    // Builds a request for one object, or for none when the handle is left out. A play starts from
    // the default parameters, whose volume and second scale are 1, so the expected products hold
    // only category, object and master factors.
    CSoundManager::CueData Request(uint32_t kind, SoundObjectHandle object = {}) {
        CSoundManager::CueData r{};
        r.kind = kind;
        r.objectHandle = object.value;
        r.categoryFilter = CSoundManager::kAllCategories;
        if (kind == kSoundRequestPlay) r.params.play = MakeDefaultSoundPlayParam();
        return r;
    }
    // The test does not free this array: pushing the request hands it to the manager, which
    // returns it once the play is handled, dropped or released.
    CSoundManager::CueData PlayWithSources(SoundObjectHandle object) {
        CSoundManager::CueData r = Request(kSoundRequestPlay, object);
        r.params.play.sources = static_cast<SOUND_SOURCE_ENTRY*>(
            AllocateFromAllocator(2 * sizeof(SOUND_SOURCE_ENTRY), kSoundArea, {16, 0}));
        r.params.play.sourceCount = 2;
        return r;
    }
    // The filter is a category index or kAllCategories; it selects the objects when no handle is
    // given.
    CSoundManager::CueData Level(uint32_t kind, float level, float fade, uint32_t filter,
                                 SoundObjectHandle object = {}) {
        CSoundManager::CueData r = Request(kind, object);
        r.categoryFilter = filter;
        r.params.level = {level, fade};
        return r;
    }
    // Dereferences without a check, so the handle must still name an object. One marked done can
    // still be looked up.
    CSoundManager::PlayObject& Object(SoundObjectHandle h) { return *manager.FindPlayObject(h.value); }

    // {volume, second scale, extra index, base send level}; category 1 has no extra factor.
    const SOUND_CATEGORY categories[3] = {
        {0.8f, 1.5f, 1, 0.25f}, {0.5f, 1.0f, 9, 0.9f}, {1.0f, 1.0f, 0, 0.0f}};
    const float extra[2] = {1.0f, 0.5f};
    test::TestAllocator alloc{"SOUND_OBJ"};
    test::AllocatorTableScope scope{&alloc, {kSoundArea}};
    ScriptedSoundController controller;
    CSoundManager manager;
    uint64_t baseBlocks = 0;
};

TEST_F(SoundRequestTest, CategoryVolumeFallsBackToOne) {
    // Category 0 uses extra[1], so the result is 0.8 * 0.5 = 0.4. The master volume of 0.5 is not
    // part of it.
    EXPECT_FLOAT_EQ(GetCategoryVolume(manager, 0), 0.8f * 0.5f);
    EXPECT_FLOAT_EQ(GetCategoryVolume(manager, 1), 0.5f);  // extra index past the table
    EXPECT_FLOAT_EQ(GetCategoryVolume(manager, 3), 1.0f);  // category past the table
    EXPECT_EQ(FindSoundRequestHandler(0), nullptr);
    EXPECT_EQ(FindSoundRequestHandler(9), nullptr);
    EXPECT_EQ(FindSoundRequestHandler(kSoundRequestSourceParam), &SourceParamRequest);
    const SOUND_PLAY_PARAM d = MakeDefaultSoundPlayParam();
    EXPECT_EQ(d.volume, 1.0f);
    EXPECT_EQ(d.secondScale, 1.0f);
    EXPECT_EQ(d.sources, nullptr);
    EXPECT_EQ(d.sendLevel, 0.0f);
}

TEST_F(SoundRequestTest, PlayWaitsForItsBankAndScalesItsParameters) {
    const SoundObjectHandle h = manager.AddPlayObject(7, "bgm"_h, 0);
    Object(h).volume = 0.5f;
    Object(h).sendLevelOffset = 0.9f;
    controller.loading.insert(11);
    ASSERT_TRUE(manager.PushRequest(PlayWithSources(h)));
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 1u);  // still loading: kept, sources still owned
    EXPECT_TRUE(controller.played.empty());
    EXPECT_EQ(alloc.LiveBlocks(), baseBlocks + 1);

    controller.loading.clear();
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    ASSERT_EQ(controller.played.size(), 1u);
    const ScriptedSoundController::Played& p = controller.played[0];
    EXPECT_EQ(p.cue, 7u);
    EXPECT_EQ(p.bank, 11u);
    // Category 0.4, object 0.5 and master 0.5 multiply to 0.1.
    EXPECT_FLOAT_EQ(p.params.volume, (0.8f * 0.5f) * 0.5f * 0.5f);
    // The category's scale times the master scale: 3.0.
    EXPECT_FLOAT_EQ(p.params.secondScale, 1.5f * 2.0f);
    EXPECT_FLOAT_EQ(p.params.sendLevel, 1.0f);  // 0.25 + 0.9, capped
    EXPECT_EQ(p.params.startPaused, 0);
    EXPECT_EQ(Object(h).playback, 100u);
    EXPECT_EQ(Object(h).state, CSoundManager::kObjectPlaying);
    EXPECT_EQ(alloc.LiveBlocks(), baseBlocks);  // the sources went back
}

TEST_F(SoundRequestTest, PlaysThatCannotStartAreDropped) {
    // Unknown resource: dropped without playing; the manager frees the sources as it drops it.
    const SoundObjectHandle lost = manager.AddPlayObject(1, "missing"_h, 0);
    manager.PushRequest(PlayWithSources(lost));
    // Unknown cue: the object is marked done, and later requests for it are dropped unhandled.
    const SoundObjectHandle dud = manager.AddPlayObject(99, "se"_h, 5);
    controller.unknownCues.insert(99);
    manager.PushRequest(Request(kSoundRequestPlay, dud));
    // Queued behind the play that fails, so by the time it is reached the object is already done:
    // no pause is logged and the paused flag stays 0.
    manager.PushRequest(Request(kSoundRequestPause, dud));
    // Kinds outside the table and handles that name no object are dropped too.
    manager.PushRequest(Request(0));
    manager.PushRequest(Request(42));
    manager.PushRequest(Request(kSoundRequestPause, {12345}));
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    // Only the unknown cue got as far as the controller; the play with the missing resource was
    // dropped before that.
    ASSERT_EQ(controller.played.size(), 1u);
    EXPECT_FLOAT_EQ(controller.played[0].params.secondScale, 2.0f);  // category 5: factor 1.0
    EXPECT_EQ(Object(dud).done, 1);
    EXPECT_EQ(Object(dud).paused, 0);
    // The two failures differ: a missing resource drops the request but leaves the object
    // unmarked.
    EXPECT_EQ(Object(lost).done, 0);
    EXPECT_TRUE(controller.log.empty());
    EXPECT_EQ(alloc.LiveBlocks(), baseBlocks);
}

TEST_F(SoundRequestTest, PauseWithoutObjectMarksEveryObject) {
    const SoundObjectHandle a = manager.AddPlayObject(1, "bgm"_h, 0);
    const SoundObjectHandle b = manager.AddPlayObject(2, "se"_h, 1);
    // Only a is started, so the pause for everything meets one object with a playback and one
    // without.
    manager.PushRequest(Request(kSoundRequestPlay, a));
    manager.Update();
    manager.PushRequest(Request(kSoundRequestPause));
    manager.Update();
    EXPECT_EQ(controller.log, std::vector<std::string>{"pause 100"});  // b has no playback
    EXPECT_EQ(Object(a).paused, 1);
    EXPECT_EQ(Object(b).paused, 1);

    manager.PushRequest(Request(kSoundRequestPlay, b));
    manager.PushRequest(Request(kSoundRequestResume, a));
    manager.Update();
    // The flag that the earlier pause left on b carries over into its play, which therefore starts
    // paused.
    EXPECT_EQ(controller.played.back().params.startPaused, 1);
    EXPECT_EQ(Object(a).paused, 0);
    EXPECT_EQ(Object(b).paused, 1);
    EXPECT_EQ(controller.log.back(), "resume 100");

    // A pause for one object waits for its bank like a play does.
    controller.loading.insert(11);
    manager.PushRequest(Request(kSoundRequestPause, a));
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 1u);
    // The flag changes when the request is handled, not when it is pushed.
    EXPECT_EQ(Object(a).paused, 0);
}

TEST_F(SoundRequestTest, VolumeAndSendLevelFollowTheCategoryFilter) {
    const SoundObjectHandle a = manager.AddPlayObject(1, "bgm"_h, 0);
    const SoundObjectHandle b = manager.AddPlayObject(2, "se"_h, 1);
    const SoundObjectHandle idle = manager.AddPlayObject(3, "se"_h, 1);
    manager.PushRequest(Request(kSoundRequestPlay, a));
    manager.PushRequest(Request(kSoundRequestPlay, b));
    manager.Update();
    Object(a).volume = 0.5f;

    // Level -1 keeps each volume and reapplies category and master volume with the fade.
    manager.PushRequest(Level(kSoundRequestVolume, -1.0f, 2.0f, CSoundManager::kAllCategories));
    manager.Update();
    ASSERT_EQ(controller.volumes.size(), 2u);  // the object without playback is skipped
    EXPECT_EQ(controller.volumes[0].playback, 100u);
    // Object a gives 0.4 * 0.5 * 0.5 = 0.1, while b, still at volume 1, gives 0.5 * 1 * 0.5 =
    // 0.25.
    EXPECT_FLOAT_EQ(controller.volumes[0].value, 0.4f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(controller.volumes[0].fade, 2.0f);
    EXPECT_FLOAT_EQ(controller.volumes[1].value, 0.5f * 1.0f * 0.5f);
    // The -1 is not stored as a volume.
    EXPECT_EQ(Object(a).volume, 0.5f);

    // Filter 1 matches b and idle, but only b has a playback. The idle object gets no call and
    // does not store the level either, so it stays at 1.0.
    manager.PushRequest(Level(kSoundRequestVolume, 0.25f, 0.0f, 1));
    manager.Update();
    ASSERT_EQ(controller.volumes.size(), 3u);
    EXPECT_EQ(controller.volumes[2].playback, 101u);
    EXPECT_EQ(Object(b).volume, 0.25f);
    EXPECT_EQ(Object(a).volume, 0.5f);
    EXPECT_EQ(Object(idle).volume, 1.0f);

    // One request names its object and the other picks by category. The level is added to the
    // category's base: 0.25 + 0.5 = 0.75 for a.
    manager.PushRequest(Level(kSoundRequestSendLevel, 0.5f, 0.0f, CSoundManager::kAllCategories, a));
    manager.PushRequest(Level(kSoundRequestSendLevel, 0.5f, 0.0f, 1));
    manager.Update();
    ASSERT_EQ(controller.sends.size(), 2u);
    EXPECT_FLOAT_EQ(controller.sends[0].value, 0.75f);
    EXPECT_FLOAT_EQ(controller.sends[1].value, 1.0f);  // 0.9 + 0.5, capped
    // The cap applies to the sum that is sent; the stored offset stays as requested.
    EXPECT_EQ(Object(b).sendLevelOffset, 0.5f);
}

TEST_F(SoundRequestTest, StopStaysQueuedUntilThePlaybackHasEnded) {
    const SoundObjectHandle h = manager.AddPlayObject(1, "bgm"_h, 0);
    manager.PushRequest(Request(kSoundRequestPlay, h));
    manager.Update();
    CSoundManager::CueData stop = Request(kSoundRequestStop, h);
    stop.params.stop = {0.0f, 1};
    manager.PushRequest(stop);
    manager.Update();  // preparing: asked to stop
    // The stop has been sent but the request stays queued, since the playback has not ended yet.
    EXPECT_EQ(controller.log, std::vector<std::string>{"stop 100 now"});
    manager.Update();  // stopping: wait
    EXPECT_EQ(manager.GetQueuedCount(), 1u);
    // Waiting does not send the stop a second time.
    EXPECT_EQ(controller.log.size(), 1u);
    controller.states[100] = kSoundEnded;
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
    // The object is marked done only now, in the update that finds the playback ended.
    EXPECT_EQ(Object(h).done, 1);

    manager.PushRequest(Request(kSoundRequestStop));  // no object: nothing to wait for
    manager.Update();
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}

TEST_F(SoundRequestTest, ListenerAndSourceParametersAreForwarded) {
    const SoundObjectHandle h = manager.AddPlayObject(1, "bgm"_h, 0);
    // Pushed first, because the source request below needs the playback that this play obtains in
    // the same update.
    manager.PushRequest(Request(kSoundRequestPlay, h));
    CSoundManager::CueData listener = Request(kSoundRequestListener);
    listener.params.listener.position[0] = 3.0f;
    manager.PushRequest(listener);
    CSoundManager::CueData source = Request(kSoundRequestSourceParam, h);
    source.params.source.entryNumber = 1;
    manager.PushRequest(source);
    CSoundManager::CueData orphan = Request(kSoundRequestSourceParam);  // no object: nothing
    manager.PushRequest(orphan);
    manager.Update();
    EXPECT_EQ(controller.log, (std::vector<std::string>{"listener 3", "source 100 #1"}));
    EXPECT_EQ(manager.GetQueuedCount(), 0u);
}

TEST_F(SoundRequestTest, ReleaseFreesTheSourcesOfQueuedPlays) {
    const SoundObjectHandle h = manager.AddPlayObject(1, "bgm"_h, 0);
    // The loading bank keeps the play queued, so its source array is still held when Release runs.
    controller.loading.insert(11);
    manager.PushRequest(PlayWithSources(h));
    manager.Update();
    EXPECT_EQ(alloc.LiveBlocks(), baseBlocks + 1);
    manager.Release();
    // Zero rather than baseBlocks, because the manager's own storage is freed along with the
    // queued sources.
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace varo
