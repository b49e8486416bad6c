// The music menu's list view over a small music table: the Funya setting drawn by weights (the
// sum kept wide, negative weights as none), the known flags from the track conditions and their
// rebuild when the table's size changes, the listened count's cap, a locked or missing track that
// never plays, and pause and resume of the played track through the sound managers.
#include "game/menu/books/menu_music_list_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/thread_utility.h"
#include "engine/sound/sound_manager.h"
#include "game/data/effects/effect_config.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/condition_text.h"
#include "tests/support/play_data_root.h"
#include "tests/support/sound_stub.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Sets only the weight, value12; all other fields stay zero from the value-initialisation. Weights
// are fractions that the picker counts in hundredths, so 0.3f adds 30 to the running sum.
std::vector<MusicFunyaSetting> Weights(std::initializer_list<float> weights) {
    std::vector<MusicFunyaSetting> settings;
    for (float w : weights) {
        MusicFunyaSetting s{};
        s.value12 = w;
        settings.push_back(s);
    }
    return settings;
}

// The pick is the index of the first setting whose running sum is strictly above the draw, or -1
// if none is. With 0.3, 0.3, 0.4 and a draw of 59, the sum 30 is too small and 60 is enough, so
// index 1 is chosen.
TEST(MusicCharaSettingTest, TheFirstSettingWhoseRunningSumExceedsTheDrawIsChosen) {
    struct Case {
        std::vector<MusicFunyaSetting> settings;
        uint32_t r;
        int32_t picked;
    };
    // The two -1 rows are different edges: all-zero weights give a sum of 0, which does not exceed
    // even a draw of 0, while a single 0.2 stops at 20, short of the draw of 50.
    const Case cases[] = {
        {Weights({0.3f, 0.3f, 0.4f}), 60, 2},  // sums 30, 60, 100: 60 is not below 60
        {Weights({0.3f, 0.3f, 0.4f}), 0, 0},
        {Weights({0.3f, 0.3f, 0.4f}), 59, 1},
        {Weights({-5.0f, 0.5f}), 10, 1},  // a negative weight takes nothing away
        {Weights({700.0f, 0.5f}), 99, 0},  // 70,000 would wrap a 16-bit sum below the draw
        {Weights({0.0f, 0.0f}), 0, -1},
        {Weights({0.2f}), 50, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMenuMusicListView::PickCharaSetting(c.settings.data(), static_cast<uint32_t>(c.settings.size()), c.r),
                  c.picked)
            << "r " << c.r;
}

TEST(MusicListenCountTest, TheListenedCountStopsAtItsCap) {
    CPlayData play;
    // Starts one below the cap, so the first call still counts and reaches 999999999, and the
    // second has to leave the value as it is.
    play.m_Permanent.m_listenMusicNum = 999999998;
    play.AddListenMusicCount();
    EXPECT_EQ(play.m_Permanent.m_listenMusicNum, 999999999u);
    play.AddListenMusicCount();
    EXPECT_EQ(play.m_Permanent.m_listenMusicNum, 999999999u);
}

// Four tracks cover the condition outcomes: two that hold, one that fails and one with no text at
// all. The condition strings are fixture members, so the text pointers handed to the tracks stay
// valid for the whole test.
class MusicListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        table = data.Root().GetTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
        ASSERT_NE(table, nullptr);
        tracks[0] = Track("seen_a", "bgm_a", holds.data());
        tracks[1] = Track("seen_b", "bgm_b", fails.data());
        tracks[2] = Track("seen_c", "bgm_c", nullptr);  // no condition: locked
        tracks[3] = Track("seen_d", "bgm_d", holdsToo.data());
        // The fourth track is left out at first so that a test can grow the table later by
        // installing all four.
        Install(3);
    }
    // The track array belongs to the fixture, so the table lets go of it before it is unloaded.
    void TearDown() override {
        table->m_defines.Reset();
        data.Unload(GameDataSlot::MusicSettingConfig);
    }
    // May be called again in the middle of a test to change the table's size. No file image stands
    // behind the table, hence the null data and zero size when it is marked loaded.
    void Install(uint32_t count) {
        table->m_defines.Init(tracks, count);
        table->MarkLoaded(nullptr, 0);
    }
    // The condition text travels in the name field, while value1 and value3 hold name hashes. A
    // null condition is allowed and leaves the track locked.
    static MusicDefineInfo Track(const char* seen, const char* cue, char* condition) {
        MusicDefineInfo t{};
        t.value1 = varo::CalcNameHash(seen);
        t.value3 = varo::CalcNameHash(cue);
        t.name = condition;
        return t;
    }

    test::PlayDataRootFixture data;
    GDSMusicSettingConfig* table = nullptr;
    std::string holds = test::ConditionTextPushing(1);
    // Pushes 7 rather than 1 to show that any such non-zero result counts as known; the flag built
    // from it is still exactly 1.
    std::string holdsToo = test::ConditionTextPushing(7);
    std::string fails = test::ConditionTextPushing(0);
    MusicDefineInfo tracks[4];
};

TEST_F(MusicListViewTest, TracksAreKnownByTheirConditionsAndTheFlagsFollowTheTableSize) {
    auto view = std::make_unique<CMenuMusicListView>();
    ASSERT_TRUE(view->SetupList());
    ASSERT_EQ(view->GetItemCount(), 3);
    // Track 0 pushes 1, track 1 pushes 0 and track 2 has no condition, so only the first flag is
    // set.
    EXPECT_EQ(view->m_known, (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(view->m_currentIndex, 3) << "no current item after set-up";
    EXPECT_EQ(view->m_playState, MusicPlayState::kNothing);
    // A table that grew gets flags for every track, not the old short array.
    Install(4);
    // Installing a larger table does not touch the view, whose array still has three flags, so the
    // rebuild has to come before index 3 is asked for.
    view->BuildKnownFlags();
    EXPECT_EQ(view->m_known, (std::vector<uint8_t>{1, 0, 0, 1}));
    EXPECT_TRUE(view->IsKnown(3));
    // With four flags the valid indices are 0 to 3. One past the end and a negative index both
    // answer unknown instead of reading outside the array.
    EXPECT_FALSE(view->IsKnown(4));
    EXPECT_FALSE(view->IsKnown(-1));
}

TEST_F(MusicListViewTest, NoTrackOrALockedTrackNeverPlays) {
    auto view = std::make_unique<CMenuMusicListView>();
    ASSERT_TRUE(view->SetupList());
    // Set-up leaves the current index equal to the item count, here 3, which stands for no
    // selection and must be refused before any track is looked up.
    EXPECT_FALSE(view->PlaySelected()) << "no current item";
    view->m_currentIndex = 1;
    EXPECT_FALSE(view->PlaySelected()) << "locked";
    EXPECT_EQ(view->m_playedBgmId, 0u);
    EXPECT_EQ(view->m_playState, MusicPlayState::kNothing);
    // TogglePause answers 2 when there is no played track to act on; 0 means it has just paused
    // and 1 that it has just resumed.
    EXPECT_EQ(view->TogglePause(), 2);
    // An empty table: nothing to list, decide never plays.
    table->m_defines.Reset();
    auto empty = std::make_unique<CMenuMusicListView>();
    ASSERT_TRUE(empty->SetupList());
    EXPECT_EQ(empty->GetItemCount(), 0);
    EXPECT_TRUE(empty->m_known.empty());
    EXPECT_TRUE(empty->Decide()) << "nothing played, so the base decide is not skipped";
    EXPECT_EQ(empty->TogglePause(), 2);
}

// Adds running sound managers to the music table. The thread system comes up before the game sound
// manager starts, and TearDown undoes the steps in reverse, ending with the table.
class MusicPauseTest : public MusicListViewTest {
protected:
    void SetUp() override {
        MusicListViewTest::SetUp();
        ASSERT_TRUE(varo::InitThreadSystem());
        ASSERT_TRUE(GetGameSoundManagerInstance().Start(GAME_SOUND_INIT{4, 4, 1, 4, 4, 2}));
        sound = std::make_unique<varo::test::PlayingSound>(varo::kAreaConstant);
        ASSERT_TRUE(sound->ok);
        // The helper's own sound is stopped and one update is run, so that it is not playing when
        // a test starts its music.
        varo::GetSoundManager().Stop(sound->handle);
        Frame();
    }
    void TearDown() override {
        sound.reset();
        GetGameSoundManagerInstance().Stop();
        varo::TermThreadSystem();
        MusicListViewTest::TearDown();
    }
    // Advances the sound manager by a sixtieth of a second. Tests call it after a play, pause or
    // resume request and before asking about the handle's state.
    void Frame() { varo::GetSoundManager().Update(1.0f / 60.0f); }

    varo::test::TestAllocator soundAlloc;
    // Its initialiser uses both data and soundAlloc, so it must stay declared after them: members
    // are constructed in declaration order and destroyed in reverse.
    test::PlayDataExtraAreas soundAreas{data, {{varo::kAreaConstant, &soundAlloc}, {35, &soundAlloc}}};
    std::unique_ptr<varo::test::PlayingSound> sound;
};

TEST_F(MusicPauseTest, ThePlayedTrackPausesAndResumesThroughTheMusicsPlayObject) {
    CGameSoundManager& game = GetGameSoundManagerInstance();
    auto view = std::make_unique<CMenuMusicListView>();
    ASSERT_TRUE(view->SetupList());
    EXPECT_EQ(view->m_openBgmId, 0u) << "no music when the list opened";
    game.PlayBgm(nullptr, "bgm_a"_h, nullptr, nullptr, true);
    Frame();
    ASSERT_TRUE(IsGameSoundValid(game.GetBgmHandle()));
    // The music was started on the manager directly, not through PlaySelected, so the view's
    // record of the played track is filled in by hand. Without it TogglePause would have nothing
    // to pause.
    view->m_playedBgmId = "bgm_a"_h;
    view->m_playState = MusicPlayState::kPlaying;
    EXPECT_EQ(view->TogglePause(), 0);
    EXPECT_EQ(view->m_playState, MusicPlayState::kPaused);
    Frame();
    EXPECT_TRUE(IsGameSoundPaused(game.GetBgmHandle()));
    EXPECT_EQ(view->TogglePause(), 1);
    EXPECT_EQ(view->m_playState, MusicPlayState::kPlaying);
    Frame();
    EXPECT_FALSE(IsGameSoundPaused(game.GetBgmHandle()));
    // No music was playing at opening: the played track keeps running after the view goes.
    const uint32_t bgm = game.GetBgmHandle();
    // Destroying the view must neither stop the music nor replace it, so the handle saved
    // beforehand has to be both current and valid afterwards.
    view.reset();
    Frame();
    EXPECT_EQ(game.GetBgmHandle(), bgm);
    EXPECT_TRUE(IsGameSoundValid(bgm));
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The Funya on its own object with its menu character, over a music table with one setting.
class MusicCharaTest : public varo::test::ObjectSystemTest {
protected:
    // The object system must be up before the object is made, and the character component must be
    // on it before the view can find it through the search handle.
    void SetUp() override {
        ObjectSystemTest::SetUp();
        table = data.Root().GetTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
        ASSERT_NE(table, nullptr);
        setting = MusicFunyaSetting{};
        setting.value1 = static_cast<int32_t>("cf02020"_h);
        setting.value2 = static_cast<int32_t>("face_a"_h);
        setting.value7 = static_cast<int32_t>("face_b"_h);
        setting.value9 = 0.75f;
        // A weight of 1.0 makes the running sum 100, so this single setting is picked for every
        // draw below 100.
        setting.value12 = 1.0f;
        setting.vector[0] = 3.0f;
        setting.vector[1] = 2.0f;
        setting.vector[2] = 1.0f;
        setting.value16 = 0.5f;
        object = Make("funya_dev_menu_chara_3d");
        ASSERT_NE(object, nullptr);
        ASSERT_NE(GetOrAddKingdomMenuChara3D(object), nullptr);
        // The view keeps a search handle, not a pointer, and resolves it on use; once the object
        // is gone the lookup gives null instead of a dangling address.
        view.m_charaObject = object->GetSearchHandle();
        ASSERT_NE(view.GetMenuChara(), nullptr);
    }
    void TearDown() override {
        table->m_funyaSettings.Reset();
        data.Unload(GameDataSlot::MusicSettingConfig);
        ObjectSystemTest::TearDown();
    }
    // Without the setting the table still counts as loaded but its list is empty, which leads the
    // view to its default character.
    void Install(bool withSetting) {
        table->m_funyaSettings.Init(&setting, withSetting ? 1u : 0u);
        table->MarkLoaded(nullptr, 0);
    }

    test::PlayDataRootFixture data;
    GDSMusicSettingConfig* table = nullptr;
    MusicFunyaSetting setting;
    varo::CObject* object = nullptr;
    CMenuMusicListView view;
};

TEST_F(MusicCharaTest, TheSettingPlacesTheFunyaAndPicksItsFaceForTheMotion) {
    Install(true);
    // The face records are matched to the setting by hash: value2 names the face for ordinary
    // motions and value7 the one for the sway.
    view.m_faceA = MusicFaceRecord{0, "face_a"_h};
    view.m_faceB = MusicFaceRecord{0, "face_b"_h};
    view.SetCharaMotion("sway"_h, 0, 0.5f, true);
    const CKingdomMenuChara3D& chara = *view.GetMenuChara();
    EXPECT_EQ(chara.m_request.model, static_cast<uint32_t>("cf02020"_h));
    EXPECT_EQ(chara.m_request.motion, static_cast<uint32_t>("sway"_h));
    EXPECT_EQ(chara.m_request.followUp, 0u);
    EXPECT_EQ(chara.m_request.param1, 0.5f);
    EXPECT_EQ(chara.m_request.param2, -1.0f);
    EXPECT_EQ(chara.m_request.loop, 1) << "the sway holds; no standing loop after it";
    EXPECT_EQ(chara.m_request.reflectionProbe, 0);
    EXPECT_EQ(chara.m_position.x, 3.0f);
    EXPECT_EQ(chara.m_position.z, 1.0f);
    EXPECT_EQ(chara.m_yaw, 0.5f);
    EXPECT_EQ(chara.m_objectValue, 1120u);
    // The character receives a pointer to a record inside the view, so the view has to take it
    // back before it goes away.
    EXPECT_EQ(chara.m_funyaFacial, &view.m_faceB);
    // The same component is asked again: a motion other than the sway switches back to the first
    // face, and the follow-up motion is passed on.
    view.SetCharaMotion("seat_in"_h, "seated"_h, 0.2f, false);
    EXPECT_EQ(chara.m_funyaFacial, &view.m_faceA);
    EXPECT_EQ(chara.m_request.followUp, static_cast<uint32_t>("seated"_h));
}

// With no setting to pick, model, position and yaw come from the view's built-in defaults.
TEST_F(MusicCharaTest, WithoutASettingTheDefaultFunyaSitsAtItsPlaceAndKeepsItsFace) {
    Install(false);
    view.SetCharaMotion("seated"_h, 0, 0.5f, true);
    const CKingdomMenuChara3D& chara = *view.GetMenuChara();
    EXPECT_EQ(chara.m_request.model, static_cast<uint32_t>("cf01010"_h));
    EXPECT_FLOAT_EQ(chara.m_position.x, 1.18f);
    EXPECT_FLOAT_EQ(chara.m_position.y, 1.22f);
    EXPECT_FLOAT_EQ(chara.m_position.z, 1.3f);
    EXPECT_FLOAT_EQ(chara.m_yaw, -0.61f);
    EXPECT_EQ(chara.m_funyaFacial, nullptr) << "no setting: no face record is handed over";
}

TEST_F(MusicCharaTest, WithoutAScreenToAllocateFromTheListWorksWithoutItsFunya) {
    Install(true);
    CMenuMusicListView list;
    // Set-up still succeeds when no character can be made. The handle stays 0, and the later
    // motion and detach must both cope with that.
    ASSERT_TRUE(list.SetupList());
    EXPECT_EQ(list.m_charaObject, 0u);
    list.SetCharaMotion("sway"_h, 0, 0.5f, true);
    list.Detach();
}

TEST_F(MusicCharaTest, ReleasingTheCharacterDeletesItsObjectAndLaterMotionsDoNothing) {
    Install(true);
    view.SetCharaMotion("sway"_h, 0, 0.5f, true);
    CKingdomMenuChara3D* chara = view.GetMenuChara();
    // Saved now because the release zeroes the view's own handle, and the final lookup needs it.
    const uint32_t handle = view.m_charaObject;
    view.ReleaseCharacter();
    // Deletion is deferred, so the component can still be read here; these checks must stay ahead
    // of the flush, after which the pointer is dead.
    EXPECT_FALSE(chara->GetEnable());
    EXPECT_EQ(chara->m_visible, 0);
    EXPECT_EQ(chara->m_funyaFacial, nullptr) << "it no longer points into the view";
    EXPECT_EQ(view.m_charaObject, 0u);
    EXPECT_EQ(view.GetMenuChara(), nullptr);
    varo::FlushPendingDeletes();
    view.SetCharaMotion("sway"_h, 0, 0.5f, true);  // no component: nothing, no crash
    // A second release finds handle 0 and has nothing left to delete.
    view.ReleaseCharacter();
    EXPECT_EQ(view.m_charaObject, 0u);
    EXPECT_EQ(varo::FindObjectBySearchHandle(handle), nullptr);

    // A view that goes without its detach takes its Funya with it.
    varo::CObject* second = Make("funya_dev_menu_chara_3d");
    ASSERT_NE(GetOrAddKingdomMenuChara3D(second), nullptr);
    auto gone = std::make_unique<CMenuMusicListView>();
    gone->m_charaObject = second->GetSearchHandle();
    const uint32_t secondHandle = gone->m_charaObject;
    // Only the destructor runs here, with no detach before it. It queues the object for deletion,
    // and the flush that follows carries it out.
    gone.reset();
    varo::FlushPendingDeletes();
    EXPECT_EQ(varo::FindObjectBySearchHandle(secondHandle), nullptr);
}

}  // namespace
}  // namespace vesk
