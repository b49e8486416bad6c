// Status shading on a character: visuals started from the status effect table with their tracks
// from the effect table, their timing, the selection by priority and the three blends, the colour
// and hit overlays, the fields written into the character's light data, and the group levels.
#include "game/effect/status_eff_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/effect_obj_fade.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/render_event.h"
#include "engine/object/class_registry.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/render/draw/draw_context.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/battle_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/game_data_root.h"
#include "game/light/chara_light_data.h"
#include "tests/support/peek/game/effect/status_eff_component_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;
using Key = std::array<float, 5>;  // time, then four values

// The handle Start returns when it refuses a visual; it names no slot, so it can also be passed to
// Stop, which must ignore it.
constexpr uint32_t kNone = CStatusEffComponent::kNoHandle;

// Gives each test a character with light data and a status component, plus effect and status
// tables filled from vectors the fixture owns. A test adds rows with Status(), starts visuals by
// name with Start() and moves time on with Frame().
class StatusEffComponentTest : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 7;

    void SetUp() override {
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
        // One Frame() is therefore 0.05 s: a 0.1 s fade takes two calls and ten calls make half a
        // second. The frame counts in the tests depend on this value.
        varo::SetFrameTime(0.05f);  // every component step in these tests
        // Track 1: white; 2: red to blue over the visual; 3: a constant-looking single key.
        Track(1, {{0.0f, 1.0f, 1.0f, 1.0f, 1.0f}});
        Track(2, {{0.0f, 1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f, 1.0f}});
        Track(3, {{0.0f, 0.5f, 0.25f, 0.0f, 0.0f}});
        // Halfway, at time 0.5, this reads 0.25 in the first three values and 0.5 in the fourth,
        // which the overlay test checks.
        Track(4, {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.5f, 0.5f, 1.0f}});
        chara = varo::CreateObjectInArea<varo::CObject>(kArea, "status_chara", nullptr, 0);
        light = dynamic_cast<CCharaLightData*>(varo::CreateRegisteredObject(chara, kArea, "CCharaLightData"_h));
        status = FindOrAddStatusEffComponent(chara, true);
        ASSERT_TRUE(light != nullptr && status != nullptr);
    }
    // The objects go first, while the object system is still up. The tables are emptied here
    // because they were filled from this fixture's vectors, which are destroyed after TearDown.
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        GDSEffectConfig* effects = data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        effects->m_colorAnims.Reset();
        data.Root().GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig)->m_statuses.Reset();
    }

    // Splits each key into its time and its four values, which go to two parallel arrays inside
    // the record. The number of keys must fit those in-place arrays. The whole track list is
    // installed again after each added track.
    void Track(uint32_t id, std::vector<Key> keys) {
        EffectColorAnimRecord& r = tracks.emplace_back();
        r = EffectColorAnimRecord{};
        r.id = id;
        r.curve.inPlace = 1;
        r.curve.count = static_cast<uint32_t>(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            r.curve.inPlaceTimes[k] = keys[k][0];
            for (int i = 0; i < 4; ++i) r.curve.inPlaceColors[k][i] = keys[k][i + 1];
        }
        InstallTracks();
    }
    // The table takes a pointer and a count, so the records are copied from the deque, whose
    // storage is not contiguous, into a vector. Growing the vector can move it, so the table is
    // given the address again on each call.
    void InstallTracks() {
        trackList.assign(tracks.begin(), tracks.end());
        GDSEffectConfig* effects = data.Root().GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
        effects->m_colorAnims.Init(trackList.data(), static_cast<uint32_t>(trackList.size()));
        effects->MarkLoaded(nullptr, 0);
    }
    // One status row with defaults, so that a test names only what matters to it. Designated
    // initialisers must follow the order of these fields.
    struct Def {
        const char* name;
        uint8_t kind = 0;
        uint8_t priority = 0;
        // With 1 the visual plays once and ends by itself. With 0 it repeats until stopped or, if
        // started with the start flag, until it is no longer kept alive or held.
        uint8_t loop = 1;
        float duration = 2.0f;
        // Both fades count inside the duration: the default 2 s with two 0.5 s fades leaves 1 s
        // fully on.
        float fadeIn = 0.5f;
        float fadeOut = 0.5f;
        // Track ids by slot. Slot 0 gives the status colour; for a hit visual, slot 1 gives the
        // hit colour and slot 2 the two hit values. Track 1 is white, so the defaults leave the
        // colour unchanged.
        std::array<int32_t, 5> tracks = {1, 1, 1, 1, 1};
        float scroll[2] = {0.0f, 0.0f};
        int32_t attachment = 0;
    };
    // Adds a row and installs the whole table again, since push_back may move the rows. It may
    // also be called while visuals are running, as the effect object test does.
    void Status(const Def& d) {
        EffStatusRecord r{};
        r.name = d.name;
        r.nameHash = varo::CalcNameHash(d.name);
        for (int i = 0; i < 5; ++i) r.values2to6[i] = d.tracks[i];
        r.value7 = d.duration;
        // Shows up in the light data as charaStatusDistotion. It is the same for each row made
        // here, so a mix of two visuals still gives 0.25.
        r.values10to16[0] = 0.25f;  // distance
        r.values10to16[1] = 1.0f;
        r.values10to16[2] = 1.0f;
        r.values10to16[3] = d.scroll[0];
        r.values10to16[4] = d.scroll[1];
        r.values10to16[5] = d.fadeIn;
        r.values10to16[6] = d.fadeOut;
        r.values17to19[0] = d.priority;
        r.values17to19[1] = d.loop;
        r.values17to19[2] = d.kind;
        r.value20 = d.attachment;
        statuses.push_back(r);
        GDSEffectStatusConfig* table = data.Root().GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig);
        table->m_statuses.Init(statuses.data(), static_cast<uint32_t>(statuses.size()));
        table->MarkLoaded(nullptr, 0);
    }
    // One frame for the registered components, with the phases in rising order. Tests read states
    // and light data after it, once all three phases have run.
    void Frame() {
        varo::RunComponentPhase(varo::kPhase02);
        varo::RunComponentPhase(varo::kPhase04);
        varo::RunComponentPhase(varo::kPhase08);
    }
    // Hashes the name with the same function as Status(), so the lookup meets the row. With the
    // default flag of 0 a repeating visual needs no KeepAlive.
    uint32_t Start(const char* name, uint8_t startFlag = 0) {
        return status->Start(nullptr, varo::CalcNameHash(name), startFlag);
    }

    test::PlayDataRootFixture data;
    std::deque<EffectColorAnimRecord> tracks;
    std::vector<EffectColorAnimRecord> trackList;
    std::vector<EffStatusRecord> statuses;
    varo::CObject* chara = nullptr;
    CCharaLightData* light = nullptr;
    CStatusEffComponent* status = nullptr;
};

// A handle holds the list number in its upper 16 bits and the slot in the lower 16, so handle >>
// 16 tells which list took the entry. Here kind 1 goes to list 0 and kind 4 to list 1.
TEST_F(StatusEffComponentTest, StartFindsARunningVisualPlacesEntriesByKindAndRefusesUnknownOrUnbacked) {
    statuses.reserve(8);
    Status({.name = "poison", .kind = 1});
    Status({.name = "flash", .kind = 4});
    // SetUp installs tracks 1 to 4, so id 99 in the third slot finds nothing.
    Status({.name = "lacking", .tracks = {1, 1, 99, 1, 1}});
    Status({.name = "attached", .attachment = 5});
    const uint32_t poison = Start("poison");
    EXPECT_EQ(poison >> 16, 0u);
    // A visual that is already running is found by its name and its handle is handed back; no
    // second entry is made.
    EXPECT_EQ(Start("poison"), poison);
    const uint32_t flash = Start("flash");
    EXPECT_EQ(flash >> 16, 1u);
    EXPECT_EQ(Start("unknown"), kNone);
    // An attachment needs the character's parameters.
    EXPECT_EQ(Start("attached"), kNone);
    // A missing track still takes a slot of list 1 as a blank entry, gone on the next timing step.
    const uint32_t lacking = Start("lacking");
    ASSERT_NE(lacking, kNone);
    // With its tracks present, a visual of kind 0 would have gone to list 0. The blank entry joins
    // "flash" in list 1, hence the count of 2 below, and starts out finished so that the next
    // frame frees its slot.
    EXPECT_EQ(lacking >> 16, 1u);
    EXPECT_EQ(status->GetParam(lacking)->state, STATUS_EFF_PARAM::kFinished);
    EXPECT_EQ(status->GetList(1).GetCount(), 2);
    Frame();
    EXPECT_EQ(status->GetList(1).GetCount(), 1);
    // A visual fading out is not found again: a second start makes a new entry.
    status->Stop(poison);
    const uint32_t again = Start("poison");
    EXPECT_NE(again, poison);
    EXPECT_EQ(status->GetList(0).GetCount(), 2);
    // Two entries now carry this name; the one still running is stopped, not the one already
    // fading out. The result is the bare slot number without the list bits.
    EXPECT_EQ(status->StopByName("poison"_h), again & 0xFFFFu);
    EXPECT_EQ(status->GetParam(again)->state, STATUS_EFF_PARAM::kFadingOut);
    // Handles naming no slot are ignored.
    EXPECT_EQ(status->GetParam(0x20000u), nullptr);
    // List 0, slot 16: one past the last, as a list has slots 0 to 15. The handle above names list
    // 2, which does not exist.
    EXPECT_EQ(status->GetParam(16u), nullptr);
    status->Stop(kNone);
}

TEST_F(StatusEffComponentTest, BlendVisualsOverflowIntoTheSecondListThenAreRefused) {
    // A deque leaves its strings in place while it grows, so each c_str() pointer given to
    // Status() stays valid. In a growing vector, short strings would move together with their
    // characters.
    std::deque<std::string> names;
    statuses.reserve(40);
    for (int i = 0; i < 33; ++i) Status({.name = names.emplace_back("many" + std::to_string(i)).c_str()});
    // Two lists of 16 slots: visuals 0 to 15 fill list 0, 16 to 31 overflow into list 1, and the
    // 33rd finds no room and is refused.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Start(names[i].c_str()) >> 16, i < 16 ? 0u : 1u) << i;
    EXPECT_EQ(Start(names[32].c_str()), kNone);
    // Only list 0 is shown: the later of equal priorities.
    Frame();
    // Handle 15 is the last slot of list 0. Visual 31 was started later with the same priority but
    // sits in list 1, so it is not chosen.
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(15));
}

// Drives single entries through Advance directly, without a component or tables, so the step can
// be 0.1 s here instead of the frame time.
TEST_F(StatusEffComponentTest, EntryTimingFadesInHoldsFadesOutAndZeroTimesAreInstant) {
    struct Case {
        const char* name;
        float duration, fadeIn, fadeOut;
        std::vector<float> firstWeights;  // after each 0.1 s step
        // For "once", 0.5 s of fade-in, 1 s on and 0.5 s of fade-out at 0.1 s a step give 5, 10
        // and 5. With zero times each state still lasts one step.
        int in, on, out;  // steps spent in each state
    };
    const Case cases[] = {
        {"once", 2.0f, 0.5f, 0.5f, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}, 5, 10, 5},
        {"instant", 0.0f, 0.0f, 0.0f, {1.0f, 1.0f, 0.0f}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        STATUS_EFF_PARAM e;
        e.duration = c.duration;
        e.fadeIn = c.fadeIn;
        e.fadeOut = c.fadeOut;
        e.loopMode = 1;
        e.state = STATUS_EFF_PARAM::kFadingIn;
        int steps[4] = {};
        // The limit makes an entry that never finishes fail the state check below instead of
        // hanging the test; "once" needs about 20 steps.
        for (int i = 0; i < 100 && e.state != STATUS_EFF_PARAM::kFinished; ++i) {
            // Counts the state the entry is in before the step. The loop ends as soon as kFinished
            // is reached, so that state is not counted.
            ++steps[e.state];
            e.Advance(0.1f);
            // A fade or duration of 0 must not be used as a divisor; an infinite or NaN weight or
            // time would stop the test here.
            ASSERT_TRUE(std::isfinite(e.weight) && std::isfinite(e.localTime)) << c.name;
            if (static_cast<size_t>(i) < c.firstWeights.size())
                EXPECT_NEAR(e.weight, c.firstWeights[i], 1e-4f) << c.name << " step " << i;
        }
        // One step of tolerance, because repeated additions of 0.1f do not land exactly on the
        // ends of the states.
        EXPECT_NEAR(steps[STATUS_EFF_PARAM::kFadingIn], c.in, 1) << c.name;
        EXPECT_NEAR(steps[STATUS_EFF_PARAM::kOn], c.on, 1) << c.name;
        EXPECT_NEAR(steps[STATUS_EFF_PARAM::kFadingOut], c.out, 1) << c.name;
        EXPECT_EQ(e.state, STATUS_EFF_PARAM::kFinished) << c.name;
        EXPECT_EQ(e.weight, 0.0f) << c.name;
    }
    // A repeating visual's UV offsets stay within (-1, 1) however long it runs.
    STATUS_EFF_PARAM scroll;
    scroll.duration = 1.0f;
    scroll.uvScroll[0] = 3.7f;
    scroll.uvScroll[1] = 2.3f;
    scroll.state = STATUS_EFF_PARAM::kOn;
    scroll.startFlag = 0;
    // These steps add up to 100 s, a hundred times the duration, and both scroll speeds are above
    // 1, so the offsets pass 1 many times and stay in range only if they are wrapped.
    for (int i = 0; i < 1000; ++i) scroll.Advance(0.1f);
    EXPECT_EQ(scroll.state, STATUS_EFF_PARAM::kOn);
    EXPECT_LT(std::fabs(scroll.uvOffset[0]), 1.0f);
    EXPECT_LT(std::fabs(scroll.uvOffset[1]), 1.0f);
    EXPECT_LE(scroll.localTime, 1.0f);
}

TEST_F(StatusEffComponentTest, AStartFlaggedRepeatingVisualLastsOnlyWhileKeptAliveOrHeld) {
    Status({.name = "burn", .loop = 0, .fadeIn = 0.1f, .fadeOut = 0.1f});
    const uint32_t kept = Start("burn", 1);
    for (int i = 0; i < 10; ++i) {
        Frame();
        EXPECT_TRUE(status->KeepAlive(kept)) << i;
    }
    // The KeepAlive from the last round of the loop still covers this frame; the next one finds no
    // new call and begins the fade-out.
    Frame();
    Frame();  // not kept this time: fades out
    EXPECT_EQ(status->GetParam(kept)->state, STATUS_EFF_PARAM::kFadingOut);
    // The 0.1 s fade-out takes two frames; the others leave room for the finished entry to be
    // taken from its list.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(status->GetList(0).GetCount(), 0);

    // A hold time keeps it on for that long (0.5 s after its 0.1 s fade-in).
    const uint32_t held = Start("burn", 1);
    Frame();
    EXPECT_TRUE(status->SetHoldTimeByName("burn"_h, 0.5f));
    int frames = 0;
    while (frames < 40 && status->GetParam(held)->IsShowing()) Frame(), ++frames;
    // 0.1 s of fade-in and 0.5 s of hold are 0.6 s, or 12 frames. One frame ran before the count
    // began; the tolerance of 2 covers that and the rounding.
    EXPECT_NEAR(frames, 12, 2);
    EXPECT_EQ(status->GetParam(held)->state, STATUS_EFF_PARAM::kFadingOut);
    for (int i = 0; i < 5; ++i) Frame();

    // Without the start flag it stays on until stopped.
    const uint32_t plain = Start("burn", 0);
    // 50 frames are 2.5 s, longer than the 2 s duration, so the visual must have gone past its end
    // and repeated.
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_EQ(status->GetParam(plain)->state, STATUS_EFF_PARAM::kOn);
    status->Stop(plain);
    EXPECT_EQ(status->GetParam(plain)->state, STATUS_EFF_PARAM::kFadingOut);
}

// "high" is stopped at full weight and "low" starts at once. With a fade-out of 1 s, "high" is
// still at about 0.9 two frames later, while the 0.1 s fade-in has already brought "low" to full
// weight.
TEST_F(StatusEffComponentTest, AFadingHigherVisualStaysShownAndTheMixMovesTowardTheNewOne) {
    Status({.name = "high", .kind = 1, .priority = 5, .loop = 0, .fadeIn = 0.1f, .fadeOut = 1.0f, .tracks = {2, 1, 1, 1, 1}});
    Status({.name = "low", .kind = 1, .priority = 3, .loop = 0, .fadeIn = 0.1f, .fadeOut = 1.0f, .tracks = {3, 1, 1, 1, 1}});
    const uint32_t high = Start("high");
    Frame();
    Frame();
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(high));
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    status->Stop(high);
    const uint32_t low = Start("low");
    Frame();
    Frame();
    // The fading one stays primary; the new one becomes secondary.
    ASSERT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(high));
    ASSERT_EQ(vesk::StatusEffComponentPeek::GetSecondary(*status), status->GetParam(low));
    // Shown: the new one's result moved toward the fading one's by the fading one's weight.
    STATUS_EFF_PARAM* p = status->GetParam(high);
    STATUS_EFF_PARAM* s = status->GetParam(low);
    STATUS_EFF_RESULT rp, rs;
    p->Evaluate(p->weight, &rp);
    s->Evaluate(s->weight, &rs);
    // The mix factor is the weight of the fading visual. As it sinks to 0, the shown colour
    // reaches that of the new visual without a jump.
    const float b = p->weight;
    EXPECT_NEAR(vesk::StatusEffComponentPeek::GetShading(*status).color[0],
                rs.color[0] + (rp.color[0] - rs.color[0]) * b, 1e-5f);
    // The light data carries what was shown.
    EXPECT_FLOAT_EQ(light->m_params.charaStatusColor.x,
                    vesk::StatusEffComponentPeek::GetShading(*status).color[0]);
    EXPECT_FLOAT_EQ(light->m_params.charaStatusDistotion, 0.25f);
    // 30 frames are 1.5 s, longer than the 1 s fade-out, so "high" is gone and "low" moves up to
    // primary. At full weight it shows track 3 as it is: 0.5 and 0.25.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(low));
    EXPECT_NEAR(vesk::StatusEffComponentPeek::GetShading(*status).color[0], 0.5f, 1e-5f);
    EXPECT_NEAR(vesk::StatusEffComponentPeek::GetShading(*status).color[1], 0.25f, 1e-5f);
}

// The entries are filled by hand with constant tracks, red for the primary and blue for the
// secondary. At weight w a colour is shown as white moved toward it by w, so red at 0.75 becomes
// (1, 0.25, 0.25).
TEST_F(StatusEffComponentTest, TheThreeBlendsOfAPrimaryOverASecondary) {
    STATUS_EFF_PARAM p, s;
    float red[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    float blue[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        p.tracks[0].constant[i] = red[i];
        s.tracks[0].constant[i] = blue[i];
        p.tracks[3].constant[i] = 1.0f;
        s.tracks[3].constant[i] = 1.0f;
    }
    // A weight between the middle and full tells the three blends apart: Replace shows the primary
    // at full strength anyway, Mix uses 0.75 itself, and CrossFade stretches it to 0.5.
    p.weight = 0.75f;
    s.weight = 1.0f;
    p.distance = 2.0f;
    s.distance = 3.0f;
    struct Case {
        StatusEffBlendFn blend;
        float red, blue, in, distance;
        const STATUS_EFF_TEXTURE* texture;
    };
    const Case cases[] = {
        {&BlendStatusReplace, 1.0f, 0.0f, 1.0f, 2.0f, &p.texture},
        // S (0, 0, 1) toward P at 0.75, (1, 0.25, 0.25), by P's weight.
        {&BlendStatusMix, 0.75f, 0.4375f, 0.75f * 0.75f, 2.0f, &p.texture},
        // P at weight (0.75 - 0.5) x 2.
        {&BlendStatusCrossFade, 1.0f, 0.5f, 0.5f, 2.0f, &p.texture},
    };
    for (const Case& c : cases) {
        STATUS_EFF_SHADING out;
        EXPECT_EQ(c.blend(&s, &p, &out), c.texture);
        EXPECT_NEAR(out.color[0], c.red, 1e-5f);
        EXPECT_NEAR(out.color[2], c.blue, 1e-5f);
        // In Mix this value comes from the primary alone and is scaled twice: 1 x 0.75 at its own
        // weight, then x 0.75 by the blend, giving 0.5625. The secondary's value of 1 adds
        // nothing.
        EXPECT_NEAR(out.powInOutDis[1], c.in, 1e-5f);
        // Compared exactly because the distance is taken over whole from the visual being shown,
        // not mixed: 2 from the primary here, never a value between 2 and 3.
        EXPECT_EQ(out.powInOutDis[3], c.distance);
        // Alone, each shows the one present at its own weight.
        STATUS_EFF_SHADING alone;
        EXPECT_EQ(c.blend(&s, nullptr, &alone), &s.texture);
        EXPECT_NEAR(alone.color[2], 1.0f, 1e-5f);
    }
    // Cross-fade below the middle shows the secondary.
    p.weight = 0.25f;
    // At 0.25 the secondary is shown at (0.5 - 0.25) x 2 = 0.5, so blue halfway from white is
    // (0.5, 0.5, 1). Texture and distance also come from the secondary.
    STATUS_EFF_SHADING low;
    EXPECT_EQ(BlendStatusCrossFade(&s, &p, &low), &s.texture);
    EXPECT_NEAR(low.color[0], 0.5f, 1e-5f);
    EXPECT_NEAR(low.color[2], 1.0f, 1e-5f);
    EXPECT_EQ(low.powInOutDis[3], 3.0f);
}

// For these overlays the weight serves as the time at which the track is read, so a fade-in runs
// along the track's colours instead of blending from white.
TEST_F(StatusEffComponentTest, ColourAndHitOverlaysShadeWithoutABlendVisualAndReadTheirTrackAtTheirWeight) {
    Status({.name = "tint", .kind = 3, .loop = 0, .fadeIn = 1.0f, .tracks = {4, 1, 1, 1, 1}});
    Status({.name = "hit", .kind = 4, .priority = 1, .loop = 0, .fadeIn = 1.0f, .tracks = {1, 4, 3, 1, 1}});
    EXPECT_FALSE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    Start("tint");
    // Ten frames are 0.5 s of the 1 s fade-in.
    for (int i = 0; i < 10; ++i) Frame();
    // Weight 0.5 halfway through the fade-in: track 4 at time 0.5.
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), nullptr);
    EXPECT_NEAR(vesk::StatusEffComponentPeek::GetShading(*status).color[0], 0.25f, 1e-4f);
    EXPECT_NEAR(light->m_params.charaStatusColor.x, 0.25f, 1e-4f);
    // A higher hit entry takes the overlay: the hit colour and the two hit values.
    Start("hit");
    // 25 frames are 1.25 s, so the fade-in is over and the hit colour is read at the end of track
    // 4, where the fourth value is 1.
    for (int i = 0; i < 25; ++i) Frame();
    EXPECT_NEAR(light->m_params.charaStatusHitColor.w, 1.0f, 1e-4f);
    EXPECT_NEAR(light->m_params.charaStatusHitParam.x, 0.5f, 1e-4f);
    EXPECT_NEAR(light->m_params.charaStatusHitParam.y, 0.25f, 1e-4f);
    // "tint" still runs, but the entry of higher priority has displaced it, so the status colour
    // is white again.
    EXPECT_FLOAT_EQ(vesk::StatusEffComponentPeek::GetShading(*status).color[0], 1.0f);
}

// EnsureGroup moves to level 1 and stays there when called again. PopGroup returns the level that
// is current afterwards, and at level 0 it returns 0 and takes nothing away.
TEST_F(StatusEffComponentTest, GroupsStackVisualsAndPopRemovesTheLevelAndAbove) {
    Status({.name = "base", .loop = 0});
    Status({.name = "event", .loop = 0});
    EXPECT_EQ(status->PopGroup(), 0u);
    const uint32_t base = Start("base");
    EXPECT_EQ(status->EnsureGroup(), 1u);
    EXPECT_EQ(status->EnsureGroup(), 1u);
    const uint32_t event = Start("event");
    for (int i = 0; i < 10; ++i) Frame();
    // Only the current level runs and shows.
    EXPECT_EQ(status->GetParam(base)->state, STATUS_EFF_PARAM::kFadingIn);
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(event));
    EXPECT_EQ(status->PopGroup(), 0u);
    // Only "event", started on level 1, was removed. "base" kept its place and its fade-in, and
    // goes on in the frames below.
    EXPECT_EQ(status->GetList(0).GetCount(), 1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrimary(*status), status->GetParam(base));
}

TEST_F(StatusEffComponentTest, AnEndedVisualLeavesTheLastValuesAndClearsTheActiveFlag) {
    Status({.name = "brief", .kind = 0, .duration = 0.3f, .fadeIn = 0.1f, .fadeOut = 0.1f, .tracks = {3, 1, 1, 1, 1}});
    Start("brief");
    float shown = 1.0f, deepest = 1.0f;
    int frames = 0;
    // Runs a frame before the first check, since shading becomes active only in a frame. The
    // values are read while the visual shows, so the frame that ends it is left out.
    for (Frame(); vesk::StatusEffComponentPeek::IsShadingActive(*status) && frames < 40; Frame(), ++frames) {
        shown = light->m_params.charaStatusColor.x;
        deepest = std::min(deepest, shown);
    }
    // 0.3 s are about 6 frames.
    EXPECT_GT(frames, 4);
    // The red goes from white down to track 3's 0.5 at full weight, then back up during the
    // fade-out, so the lowest value is the one to check.
    EXPECT_NEAR(deepest, 0.5f, 1e-5f);
    // A marker no visual would give: if it survives the next frame, the component no longer writes
    // to the light data.
    light->m_params.charaStatusColor.x = shown = 0.125f;
    Frame();
    EXPECT_FALSE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_EQ(status->GetList(0).GetCount(), 0);
    EXPECT_EQ(light->m_params.charaStatusColor.x, shown);
    // Freeze: the next timing step uses the frame time whatever the component's own step.
    EXPECT_TRUE(chara->SendEvent("CharaStateFreeze"_h, nullptr, 0));
    void* texture = nullptr;
    EXPECT_TRUE(chara->SendEvent("charaLightUpdateUniform"_h, &texture, 1));
    EXPECT_EQ(texture, nullptr);
}

TEST_F(StatusEffComponentTest, TheDrawCallbackSelectsTheStatusTechniqueOnlyWhileShadingAndOnlyOnItsMesh) {
    Status({.name = "glow", .loop = 0});
    varo::CDrawContext context;
    context.SetFrameAreas(3, 3);
    varo::MODEL_RENDER_EVENT event;
    event.context = &context;
    // Sets a known technique so that a change by OnRender can be seen; with no visual running it
    // must stay and the call must return false.
    context.SetTechnique("main"_h, 0);
    EXPECT_FALSE(status->OnRender(event));
    EXPECT_EQ(context.GetTechniqueHash(), "main"_h);
    Start("glow");
    Frame();
    ASSERT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_TRUE(status->OnRender(event));
    EXPECT_EQ(context.GetTechniqueHash(), "effStatus"_h);
    // A skipped view is left alone.
    varo::MODEL_VIEW_RECORD skipped;
    skipped.skip = 1;
    event.view = &skipped;
    EXPECT_FALSE(status->OnRender(event));
    event.view = nullptr;
    // Limited to a mesh no draw has: handled, nothing changed.
    status->m_enableMeshCrc = varo::hash32{"no_such_mesh"_h};
    Frame();
    context.SetTechnique("main"_h, 0);
    EXPECT_TRUE(status->OnRender(event));
    EXPECT_EQ(context.GetTechniqueHash(), "main"_h);
    context.ReleaseBindings();
}

// Every play makes a plain object under the character's scene; instances can vanish.
class StatusEffFakeEffects final : public varo::IEffectController {
public:
    // Takes the place of the global effect controller for its lifetime and puts the earlier one
    // back at the end, so nested instances must end in reverse order.
    StatusEffFakeEffects() : m_previous(varo::GetEffectController()) { varo::SetEffectController(this); }
    ~StatusEffFakeEffects() override { varo::SetEffectController(m_previous); }
    // Notes the effect id before making the object, so a failed creation counts as a play too. The
    // map owns the component and is keyed by the object's search handle, the handle later given to
    // GetEffectObject.
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override {
        played.push_back(request.effectId);
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, "status_effect", nullptr, 0);
        if (object == nullptr) return nullptr;
        auto& component = m_instances[object->GetSearchHandle()];
        component = std::make_unique<varo::CEffectObjComponent>();
        component->SetObject(object);
        return component.get();
    }
    varo::CObject* GetEffectObject(uint32_t handle) override {
        const auto it = m_instances.find(handle);
        return it != m_instances.end() ? it->second->GetObject() : nullptr;
    }
    // Drops the record that GetEffectObject looks up, so the handle gives null from then on, as if
    // the effect had been deleted elsewhere.
    void Vanish(uint32_t handle) { m_instances.erase(handle); }

    std::vector<uint32_t> played;

private:
    varo::IEffectController* m_previous;
    std::map<uint32_t, std::unique_ptr<varo::CEffectObjComponent>> m_instances;
};

// Adds what a visual with an effect object needs: an attachment, its position and scale
// definitions, a character with a size, and a controller that records the plays.
class StatusEffObjectTest : public StatusEffComponentTest {
protected:
    void SetUp() override {
        StatusEffComponentTest::SetUp();
        // A status row with attachment 40 leads to this record, which names effect 0xE1, position
        // definition 50 and scale definition 60.
        icons = {EffIconRecord{40, {0xE1, 50, 60}, 0.5f, 1, 0}};
        auto* statusTable = data.Root().GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig);
        statusTable->m_icons.Init(icons.data(), 1);
        // A height of half the character's size, offset by (0, 1, 0) x 2 x its width; its height as scale.
        posItem = CmdEffPosKindItem{};
        posItem.anchorFloat = 0.5f;
        posItem.heightFactor = 2.0f;
        posItem.offset[1] = 1.0f;
        posItem.anchorKind = 2;
        posKind.id = 50;
        posKind.items.Init(&posItem, 1);
        sclItem = CmdEffSclKindItem{};
        sclItem.scale = 1.0f;
        sclItem.flags = 2;
        sclKind.id = 60;
        sclKind.items.Init(&sclItem, 1);
        auto* commands = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        commands->m_posKinds.Init(&posKind, 1);
        commands->m_scaleKinds.Init(&sclKind, 1);
        commands->MarkLoaded(nullptr, 0);
        // Must be there before a visual with an attachment is started, or Start refuses it.
        param = AddCharaParam(chara);
        ASSERT_NE(param, nullptr);
        param->m_height = 3.0f;
        param->m_width = 0.5f;
    }
    void TearDown() override {
        data.Root().GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig)->m_icons.Reset();
        auto* commands = data.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        commands->m_posKinds.Reset();
        commands->m_scaleKinds.Reset();
        posKind.items.Init(nullptr, 0);
        sclKind.items.Init(nullptr, 0);
        StatusEffComponentTest::TearDown();
    }

    std::vector<EffIconRecord> icons;
    CmdEffPosKindItem posItem{};
    CmdEffSclKindItem sclItem{};
    CmdEffPosKindDef posKind{};
    CmdEffSclKindDef sclKind{};
    CCharaParam* param = nullptr;
    // As a member it is installed before SetUp runs and stays in place until after TearDown.
    StatusEffFakeEffects effects;
};

TEST_F(StatusEffObjectTest, TheShownVisualsEffectObjectIsPlacedByTheCharactersSizeAndMadeAgainWhenGone) {
    Status({.name = "aura", .kind = 1, .loop = 0, .attachment = 40});
    const uint32_t aura = Start("aura");
    ASSERT_NE(aura, kNone);
    const STATUS_EFF_ATTACH& a = status->GetParam(aura)->attach;
    EXPECT_EQ(a.valid, 1u);
    EXPECT_EQ(a.positionMode, 1u);
    EXPECT_EQ(a.scaleMode, 1u);
    Frame();  // shown
    Frame();  // placed
    // The object has been shown for two frames but was played once; later frames only place it.
    ASSERT_EQ(effects.played.size(), 1u);
    EXPECT_EQ(effects.played[0], 0xE1u);
    varo::CObject* object = effects.GetEffectObject(status->GetEffectHandle());
    ASSERT_NE(object, nullptr);
    // Height 3 and scale 1: 2 all round; half the height up, plus the offset scaled by 2 x 0.5.
    EXPECT_FLOAT_EQ(object->GetLocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(object->GetLocalScale().z, 2.0f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().y, 1.5f + 1.0f);
    // Scale is not inherited, because the object's own scale has already been worked out from the
    // character's size.
    EXPECT_EQ(object->GetInheritFlags(), uint32_t{varo::kInheritOwnerTranslation | varo::kInheritOwnerRotation});
    EXPECT_EQ(object->GetAttachTargetCrc(), chara->GetNameCrc());
    auto* fade = dynamic_cast<varo::CEffectObjFadeProperty*>(object->FindProperty("CEffectObjFadeProperty"_h, false));
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->m_fadeOutTime, 0.5f);
    // A higher visual takes over: its own object, and the replaced one starts its fade.
    Status({.name = "aura2", .kind = 1, .priority = 2, .loop = 0, .attachment = 40});
    Start("aura2");
    Frame();
    Frame();
    EXPECT_EQ(effects.played.size(), 2u);
    EXPECT_EQ(vesk::StatusEffComponentPeek::GetPrevEffectHandle(*status), object->GetSearchHandle());
    EXPECT_NE(effects.GetEffectObject(status->GetEffectHandle()), object);
    EXPECT_TRUE(fade->IsStarted());

    // Deleted elsewhere: the next frame makes it again.
    const uint32_t shown = status->GetEffectHandle();
    effects.Vanish(shown);
    Frame();
    EXPECT_EQ(effects.played.size(), 3u);
    EXPECT_NE(status->GetEffectHandle(), shown);
    EXPECT_NE(effects.GetEffectObject(status->GetEffectHandle()), nullptr);
}

// An unknown attachment id is no reason to refuse the visual, unlike missing character parameters:
// it starts with an invalid attachment and shades without playing an effect.
TEST_F(StatusEffObjectTest, WithoutItsDefinitionsAVisualShadesWithNoEffectObject) {
    Status({.name = "bare", .kind = 1, .loop = 0, .attachment = 41});  // no such attachment
    const uint32_t bare = Start("bare");
    ASSERT_NE(bare, kNone);
    EXPECT_EQ(status->GetParam(bare)->attach.valid, 0u);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_TRUE(effects.played.empty());
}

TEST(StatusSoundConditionTest, FiveKindsHaveAConditionAndAnyOtherIsAnEmptySlot) {
    EXPECT_EQ(GetStatusSoundCondition(0), &StatusSoundCondAlways);
    EXPECT_EQ(GetStatusSoundCondition(1), &StatusSoundCondLeader);
    EXPECT_EQ(GetStatusSoundCondition(4), &StatusSoundCondFlagsC);
    // The first kind past the end and the largest value both give null, so the kind is checked
    // against the upper end before it is used to look up a condition.
    for (uint32_t kind : {5u, 6u, 255u, 0xFFFFFFFFu}) EXPECT_EQ(GetStatusSoundCondition(kind), nullptr) << kind;
    // Even the condition of kind 0 is false without a character.
    EXPECT_FALSE(StatusSoundCondAlways(nullptr));
    // No field: nobody leads and no field object has a kind.
    EXPECT_FALSE(StatusSoundCondLeader(nullptr));
    EXPECT_FALSE(StatusSoundCondFlagsA(nullptr));
    // An empty slot plays nothing and keeps no handle.
    STATUS_EFF_PARAM entry;
    // Kind 7 has no condition, so the slot holds null and both calls below must check for that
    // before calling it.
    entry.sounds[0] = STATUS_EFF_SOUND_SLOT{GetStatusSoundCondition(7), 1234, 0};
    StartStatusSounds(entry, nullptr);
    RefreshStatusSounds(entry, nullptr);
    EXPECT_EQ(entry.sounds[0].playHandle, 0u);
}

}  // namespace
// A character an event holds shows no status and its visuals' time stands still; released, the
// visual goes on where it was.
TEST_F(StatusEffComponentTest, AnEventHoldHidesTheVisualsAndStopsTheirTimeUntilReleased) {
    Status({.name = "poison", .kind = 1, .loop = 0, .fadeIn = 0.1f, .fadeOut = 0.1f, .tracks = {2, 1, 1, 1, 1}});
    const uint32_t visual = Start("poison");
    Frame();
    Frame();
    ASSERT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    const float shownRed = light->m_params.charaStatusColor.x;
    const float time = status->GetParam(visual)->localTime;
    status->SetEventHold(true);
    // 20 frames are 1 s, which would move the visual's time clearly if it were not stopped.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsEventHeld(*status));
    EXPECT_FALSE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_FLOAT_EQ(status->GetParam(visual)->localTime, time);
    // A hold writes the default colour to the light data, unlike a visual that ends, which leaves
    // its last values there.
    EXPECT_FLOAT_EQ(light->m_params.charaStatusColor.x, STATUS_EFF_SHADING{}.color[0]);
    status->SetEventHold(false);
    Frame();
    EXPECT_TRUE(vesk::StatusEffComponentPeek::IsShadingActive(*status));
    EXPECT_GT(status->GetParam(visual)->localTime, time);
    // Near but not equal: track 2 loses its red over the 2 s of the visual, so the frame after the
    // release takes away about 0.05 / 2 = 0.025.
    EXPECT_NEAR(light->m_params.charaStatusColor.x, shownRed, 0.2f);
}

}  // namespace vesk
