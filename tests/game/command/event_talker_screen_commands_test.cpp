// The script commands of the event talkers and reservations, the letter box, the white fade and
// the answer-only entries, through the general command dispatch: missing subsystems and too few
// arguments, reservation handles by slot and staleness, a fade slot faded to white and tested, and
// a fade index past the slots that is never read; the voice cue of a talk line by the voice
// language, "mute", and a short name put into the speaker's pattern; a line's facial expression
// played on its talker's character.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/screen_fade.h"
#include "game/command/general/lua_command_general.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/text_map.h"
#include "game/event/event_controller.h"
#include "game/event/event_player.h"
#include "game/world/event_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/event/event_player_peek.h"
#include "tests/support/play_data_root.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

class EventTalkerScreenCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
        previousPlayer = GetEventPlayer();
        SetEventPlayer(nullptr);
        previousFades = varo::GetFadeSlotSet();
        varo::SetFadeSlotSet(nullptr);
    }
    void TearDown() override {
        lua_close(L);
        SetEventPlayer(previousPlayer);
        varo::SetFadeSlotSet(previousFades);
        SetScnGameWorld(previousWorld);
    }
    // The command's answer: the dispatch's bool when it pushed nothing, else its last value;
    // `pushed` is how many values the script received.
    bool Run(const char* command, const std::string& args = "", int* pushed = nullptr) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (pushed != nullptr) *pushed = lua_gettop(L);
        return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
    }
    double First() { return lua_gettop(L) >= 1 ? lua_tonumber(L, 1) : -1.0; }
    bool FirstBool() { return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0; }
    void UseWorld() { previousWorld = SetScnGameWorld(&world); }

    lua_State* L = nullptr;
    CEventPlayer* previousPlayer = nullptr;
    varo::FADE_SLOT_SET* previousFades = nullptr;
    CScnGameWorld* previousWorld = nullptr;
    CScnGameWorld world;
};

TEST_F(EventTalkerScreenCommands, ATalkerWithoutARunningEventIsNoCharacter) {
    Run("CMND_REGISTER_EV_TALKER", ", 77");
    EXPECT_EQ(First(), 0.0);
    Run("CMND_REGISTER_EV_TALKER");  // no talker: 0 as well
    EXPECT_EQ(First(), 0.0);
    EXPECT_TRUE(Run("CMND_SET_EV_TALKER_MOT", ", 77, true"));  // no event: nothing to start
    CEventPlayer idle;
    SetEventPlayer(&idle);
    Run("CMND_REGISTER_EV_TALKER", ", 77");
    EXPECT_EQ(First(), 0.0);
    EXPECT_EQ(vesk::EventPlayerPeek::GetTalkerCount(idle), 0u);
    SetEventPlayer(nullptr);
}

TEST_F(EventTalkerScreenCommands, AReservationRunsWhileItsSlotStillHoldsIt) {
    Run("CMND_IS_RUN_EVENT", ", 1");  // no world
    EXPECT_FALSE(FirstBool());
    UseWorld();
    // An event without an environment record has no kind: nothing is queued.
    int pushed = 0;
    Run("CMND_RESERVE_EVENT", ", 4242", &pushed);
    EXPECT_EQ(pushed, 2);
    EXPECT_EQ(First(), 0.0);
    EXPECT_FALSE(lua_toboolean(L, 2));
    EXPECT_EQ(world.GetEventRequests().count, 0u);
    EXPECT_FALSE(Run("CMND_RESERVE_EVENT"));

    EventRequestQueue& queue = world.GetEventRequests();
    const uint32_t handle = queue.Add(4242, 1, kEventRequestQueued, 0);
    ASSERT_NE(handle, 0u);
    Run("CMND_IS_RUN_EVENT", ", " + std::to_string(handle));
    EXPECT_TRUE(FirstBool());
    for (const uint32_t other : {0u, (handle & 0xFFFF0000u) | 8u, handle + 0x10000u}) {
        Run("CMND_IS_RUN_EVENT", ", " + std::to_string(other));
        EXPECT_FALSE(FirstBool()) << other;
    }
    queue.Clear();
    Run("CMND_IS_RUN_EVENT", ", " + std::to_string(handle));
    EXPECT_FALSE(FirstBool());  // ended: the handle is stale
    EXPECT_FALSE(Run("CMND_IS_RUN_EVENT"));
}

TEST_F(EventTalkerScreenCommands, TheWhiteFadeStartsFromWhereTheSlotStandsAndIsTested) {
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1"));  // no fade slots
    EXPECT_FALSE(Run("CMND_BRIGHT_IS_FADE"));
    varo::FADE_SLOT_SET fades{};
    varo::InitFadeSlots(&fades);
    varo::SetFadeSlotSet(&fades);
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1"));  // no time
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1, 3"));  // past the slots
    EXPECT_FALSE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 1, -1"));
    EXPECT_FALSE(Run("CMND_BRIGHT_IS_FADE", ", 3"));
    Run("CMND_BRIGHT_IS_FADE");
    EXPECT_FALSE(FirstBool());

    EXPECT_TRUE(Run("CMND_BRIGHT_FADE_WHITE", ", 0.5, 1, 2"));
    Run("CMND_BRIGHT_IS_FADE", ", 2");
    EXPECT_TRUE(FirstBool());
    Run("CMND_BRIGHT_IS_FADE");
    EXPECT_FALSE(FirstBool());  // slot 0 untouched
    varo::UpdateFadeSlots(&fades, 0.5f);
    float half[4];
    varo::GetFadeColor(&fades, 2, half);
    // Half-way, a second fade starts from there.
    EXPECT_TRUE(Run("CMND_BRIGHT_FADE_WHITE", ", 1, 2, 2"));
    EXPECT_FLOAT_EQ(fades.slots[2].from[3], half[3]);
    EXPECT_FLOAT_EQ(fades.slots[2].to[3], 1.0f);
    varo::UpdateFadeSlots(&fades, 2.5f);
    Run("CMND_BRIGHT_IS_FADE", ", 2");
    EXPECT_FALSE(FirstBool());
    float done[4];
    varo::GetFadeColor(&fades, 2, done);
    EXPECT_FLOAT_EQ(done[0], 1.0f);
    EXPECT_FLOAT_EQ(done[3], 1.0f);
}

TEST_F(EventTalkerScreenCommands, LetterBoxAndAnswerOnlyEntries) {
    // Without the letter box nothing is switched and it reads off.
    EXPECT_TRUE(Run("CMND_SET_DRAW_LETTER_BOX_ENABLE", ", true"));
    Run("CMND_IS_DRAW_LETTER_BOX_ENABLE");
    EXPECT_FALSE(FirstBool());
    EXPECT_FALSE(Run("CMND_SET_DRAW_LETTER_BOX_ENABLE"));

    int pushed = -1;
    EXPECT_TRUE(Run("CMND_PRINT_WANING", ", 'careful'", &pushed));
    EXPECT_EQ(pushed, 1);  // the answer alone
    EXPECT_TRUE(Run("CMND_PRINT_WANING", ", 12"));
    EXPECT_FALSE(Run("CMND_PRINT_WANING", ", {}"));
    EXPECT_FALSE(Run("CMND_PRINT_WANING"));
    EXPECT_TRUE(Run("CMND_DEBUG_RENDER_PRIM_SPHERE", ", 1, 2, 3, 'x'"));
    EXPECT_TRUE(Run("CMND_DEBUG_RENDER_PRIM_LINE"));
    EXPECT_FALSE(Run("CMND_GET_INSTALL_INFO"));
    EXPECT_TRUE(Run("CMND_GET_INSTALL_INFO", ", 9", &pushed));
    EXPECT_EQ(pushed, 1);  // nothing but the answer
}

TEST_F(EventTalkerScreenCommands, AVoiceCueIsTheLinesNameOrTheSpeakersPatternFilledIn) {
    const int32_t language = varo::GetGameLanguage();
    const int32_t languageVariant = varo::GetGameLanguageVariant();
    varo::SetGameLanguage(1, -1);  // English text and, without a save, English voices
    test::PlayDataRootFixture data;
    CHARA_BASE_INFO speaker{};
    speaker.charaId = varo::CalcNameHash("chr_a");
    speaker.voiceNames[0] = "vo_ja_<VOVAL>";
    speaker.voiceNames[1] = "vo_chr_<VOVAL>";
    GDSCharaBase* bases = data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase);
    bases->m_records.Init(&speaker, 1);
    bases->MarkLoaded(nullptr, 0);
    cfgw::Writer w;
    w.Entry("TEXT_WASHA_MAP_BEGIN").Int(4);
    const auto line = [&](const char* id, const char* japanese, const char* english) {
        w.Entry("TEXT_WASHA_MAP").Hash(id).Int(0).Hash("chr_a").Int(0).Hash("NAME").Str(japanese).Hash("face").Str(english);
    };
    line("line_long", "vo_ja_cue", "vo_en_cue");
    line("line_mute", "vo_ja_cue", "mute");
    line("line_short", "a01", "b02");
    w.Entry("TEXT_WASHA_MAP").Hash("line_other").Int(0).Hash("nobody").Int(0).Hash("NAME").Str("x").Hash("face").Str("y");
    w.Entry("TEXT_WASHA_MAP_END");
    const std::vector<uint8_t> image = w.Build();
    GDSTextMap* talk = data.Root().GetTable<GDSTextMap>(GameDataSlot::CommonTalkTextMap);
    ASSERT_NE(talk, nullptr);
    ASSERT_TRUE(LoadTextMap(talk, 7, image.data(), static_cast<uint32_t>(image.size())));
    const struct {
        const char* id;
        uint32_t cue;
    } cases[] = {
        {"line_long", varo::CalcNameHash("vo_en_cue")},
        {"line_mute", 0},
        {"line_short", varo::CalcNameHash("vo_chr_b02")},
        {"line_other", 0},  // a speaker without a pattern
        {"no_line", 0},
    };
    for (const auto& c : cases) {
        int pushed = 0;
        Run("CMND_GET_EV_VOICE", ", " + std::to_string(varo::CalcNameHash(c.id)) + ", 0", &pushed);
        EXPECT_EQ(pushed, 1) << c.id;
        EXPECT_EQ(static_cast<uint32_t>(First()), c.cue) << c.id;
    }
    Run("CMND_GET_EV_VOICE", ", 5");  // too few: the integer 0
    EXPECT_TRUE(lua_isnumber(L, 1));
    EXPECT_EQ(First(), 0.0);

    // The facial expression of a line needs the running event: without one nothing changes.
    EXPECT_FALSE(Run("CMND_SET_EV_FACIAL", ", 1, 2"));
    EXPECT_TRUE(Run("CMND_SET_EV_FACIAL", ", 1, " + std::to_string(varo::CalcNameHash("line_long")) + ", 0"));
    ReleaseTextMap(7, talk);
    varo::SetGameLanguage(language, languageVariant);
}

// The facial expression of a line of the running event's own texts goes to its talker's character;
// a talker the event has not registered, a line without one and a text id of 0 change nothing.
TEST_F(EventTalkerScreenCommands, ALinesFacialExpressionGoesToItsTalker) {
    test::PlayDataRootFixture data;
    // Its tables come from the data's areas: it goes before them.
    auto field = std::make_unique<CScnGameWorld>();
    previousWorld = SetScnGameWorld(field.get());
    MAP_OBJECT_DESC desc;
    desc.name = "speaker";
    const uint32_t handle = field->GetMapObjects().CreateMapObject(desc);
    MapObject& object = *field->GetMapObjects().FindMapObjectByHandle(handle);
    CharaFaceRecord face{};
    face.id = static_cast<int32_t>(varo::CalcNameHash("smile"));
    face.value2 = 77;
    face.values[0] = 0.5f;
    GDSCharaFacial* faces = data.Root().GetTable<GDSCharaFacial>(GameDataSlot::CharaFacial);
    faces->m_faces.Init(&face, 1);
    faces->MarkLoaded(nullptr, 0);
    cfgw::Writer w;
    w.Entry("TEXT_WASHA_MAP_BEGIN").Int(2);
    w.Entry("TEXT_WASHA_MAP").Hash("ev_line").Int(1).Hash("chr_a").Int(0).Hash("NAME").Str("vo").Hash("smile");
    w.Entry("TEXT_WASHA_MAP").Hash("ev_plain").Int(1).Hash("chr_a").Int(0).Hash("NAME").Str("vo");
    w.Entry("TEXT_WASHA_MAP_END");
    const std::vector<uint8_t> image = w.Build();
    GDSTextMap lines;
    ASSERT_TRUE(LoadTextMap(&lines, 7, image.data(), static_cast<uint32_t>(image.size())));
    const uint32_t slot = GetEventController().GetEventDataSlot();
    ASSERT_LT(slot, kEventSlotCount);
    data.Root().m_eventTextMaps[slot] = &lines;
    CEventPlayer player;
    SetEventPlayer(&player);
    ASSERT_TRUE(player.Start(varo::CalcNameHash("EV_TEST")));
    ASSERT_TRUE(player.AddTalker(EVENT_TALKER{31, handle}));

    const uint32_t before = object.facial.expression;
    const std::string line = ", " + std::to_string(varo::CalcNameHash("ev_line"));
    const std::string plain = ", " + std::to_string(varo::CalcNameHash("ev_plain"));
    for (const std::string& args : {", 32" + line + ", 1", ", 31" + plain + ", 1", ", 31" + line + ", 2", std::string(", 31, 0, 1")}) {
        EXPECT_TRUE(Run("CMND_SET_EV_FACIAL", args)) << args;
        EXPECT_EQ(object.facial.expression, before) << args;
    }
    EXPECT_TRUE(Run("CMND_SET_EV_FACIAL", ", 31" + line + ", 257"));  // the variant's low 8 bits
    EXPECT_EQ(object.facial.expression, 77u);
    EXPECT_FLOAT_EQ(object.facial.weight, 0.5f);

    player.End();
    SetEventPlayer(nullptr);
    data.Root().m_eventTextMaps[slot] = nullptr;
    ReleaseTextMap(7, &lines);
    faces->m_faces.Reset();
    SetScnGameWorld(previousWorld);
    field.reset();
}

}  // namespace
}  // namespace vesk
