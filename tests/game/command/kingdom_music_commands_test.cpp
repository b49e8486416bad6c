// The music room's commands on the calling screen's music list: pausing what the list played
// (nothing played: 2, the script's guide still told) and releasing the dancing funya's object.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/books/menu_music_list_view.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs the music room's commands on a layer of a single test screen named as the calling one.
// SetUp creates the layer without a list view; a test that needs one hangs its own local list on
// it and then reads the list's fields after the command. The object fixture supplies the object
// system in which the dancing character is made and marked for deletion.
class KingdomMusicCommands : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        layer = menu.Screen().AddLayerObject("music_list"_h);
        ASSERT_NE(layer, nullptr);
        runner.SetMenuObj("music_menu"_h);
    }
    void TearDown() override {
        // The list views are locals of the test bodies and are gone by now, so the layer must drop
        // its pointer before the screen is torn down. The check covers a SetUp that stopped before
        // the layer existed.
        if (layer != nullptr) layer->m_listView = nullptr;
        ObjectSystemTest::TearDown();
    }
    static std::string Layer() { return ", " + std::to_string("music_list"_h); }

    test::PlayDataRootFixture data;
    test::SingleScreenScope menu{"music_menu"_h};
    varo::CMenuLayerObject* layer = nullptr;
    test::LuaCommandRunner runner{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

// The layer itself is there in both cases, so the 0 comes from the list view or the argument that
// is missing.
TEST_F(KingdomMusicCommands, WithoutTheListTheCommandsAnswerZeroAndFalse) {
    for (const char* command : {"CMND_KG_MUSIC_PAUSE", "CMND_KG_MUSIC_DELETE_FUNYA"}) {
        EXPECT_EQ(runner.Run(command, Layer()), "0") << command << ": no list";
        EXPECT_EQ(runner.Run(command), "0") << command << ": short";
    }
}

TEST_F(KingdomMusicCommands, PauseWithoutLiveMusicChangesNothing) {
    CMenuMusicListView music;
    layer->m_listView = &music;
    EXPECT_EQ(runner.Run("CMND_KG_MUSIC_PAUSE", Layer()), "2") << "nothing played";
    // A remembered track in the playing state is not enough: the answer stays 2, and the state
    // must not turn to paused when nothing was paused.
    music.m_playedBgmId = "bgm_track"_h;
    music.m_playState = MusicPlayState::kPlaying;
    EXPECT_EQ(runner.Run("CMND_KG_MUSIC_PAUSE", Layer()), "2") << "no sound manager, so no music to pause";
    EXPECT_EQ(music.m_playState, MusicPlayState::kPlaying);
}

TEST_F(KingdomMusicCommands, DeletingTheFunyaReleasesItsObjectOnce) {
    CMenuMusicListView music;
    layer->m_listView = &music;
    varo::CObject* root = Make("rootObject");
    varo::CObject* funya = Make("funya_dev_menu_chara_3d", root);
    music.m_charaObject = funya->GetSearchHandle();
    EXPECT_EQ(runner.Run("CMND_KG_MUSIC_DELETE_FUNYA", Layer()), "true");
    EXPECT_TRUE(funya->HasFlag(0x8)) << "pending deletion";
    // The handle is cleared along with the release, so the second command finds nothing to delete
    // and still answers true.
    EXPECT_EQ(music.m_charaObject, 0u);
    EXPECT_EQ(runner.Run("CMND_KG_MUSIC_DELETE_FUNYA", Layer()), "true") << "nothing left to release";
}

}  // namespace
}  // namespace vesk
