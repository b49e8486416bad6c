// The action category through the script dispatch on a real character: motions played, found,
// measured and ended by play handle (a stale handle counts as ended), a multi-motion and its
// weights, the requests a script leaves for the action (dropped silently for a missing
// character, refused with too few arguments), map areas, first-person modes, the hit condition,
// the rest of a down and free actions.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "engine/object/search_list.h"
#include "engine/object/shared_job_queues.h"
#include "engine/script/lua_script.h"
#include "game/battle/battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/command/general/lua_command_action.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tools/assetwriter/anime_writer.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;

// Hands out handles 1, 2, ... for the objects a test registers.
class ActionCmdSearch final : public IObjectSearch {
public:
    // The counter is raised before use, so the first handle is 1 and 0 stays free to mean no
    // object. Removing an object does not lower it, so a handle is not passed on to a later
    // object.
    bool Add(CObject* object, uint32_t* outHandle, uint32_t) override {
        *outHandle = ++m_last;
        m_objects[m_last] = object;
        return true;
    }
    void Remove(uint32_t handle) override { m_objects.erase(handle); }
    // Name lookup and iteration find nothing here; the tests reach their character by handle
    // alone.
    uint32_t FindByName(uint32_t, uint32_t) override { return 0; }
    uint32_t First(uint32_t) override { return 0; }
    uint32_t Next(uint32_t) override { return 0; }
    // An unknown handle gives null. This is the path behind each call with 999, the missing
    // character.
    CObject* Get(uint32_t handle) override {
        auto it = m_objects.find(handle);
        return it != m_objects.end() ? it->second : nullptr;
    }
    // The argument is ignored, so this counts whatever is registered.
    uint32_t Count(uint32_t) override { return static_cast<uint32_t>(m_objects.size()); }

private:
    // The pointers are borrowed. The scene owns the objects and deletes them in TearDown.
    std::map<uint32_t, CObject*> m_objects;
    uint32_t m_last = 0;
};

// Builds a scene with one character that has an animation, an action and its parameters, fed by an
// animation resource and an action config written in memory. The tests send commands through Run
// as argument text, then check the reply string as well as the fields the command changed on the
// character.
class ActionCommands : public CustomParamTest {
protected:
    // The order follows the dependencies: the play lists exist before the animation context that
    // takes pointers to them, and the resource and config are ready before the character uses
    // them. A failed assertion ends SetUp early, but TearDown still runs.
    void SetUp() override {
        CustomParamTest::SetUp();
        CompleteCharaActParamClass();
        CompleteCharaActionClass();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        CreateAnimationContext(nullptr, &GetPlayAnimeLists().players, &GetShareObjAnimeListManager().GetLists());
        // This switch outlives the fixture, so TearDown turns it back on.
        SetAnimationJobPostsEnabled(false);
        assetwriter::AnimeSpec anime;
        anime.targets = {"root"};
        // Each motion runs from 0 to 90 at rate 30, which is 3 seconds; the first test reads that
        // length back.
        for (const char* name : {"main", "x0", "x1", "walk"}) {
            assetwriter::AnimeCurve curve;
            curve.kind = 11;
            curve.times = {0, 90};
            curve.keys = {{0.0}, {1.0}};
            anime.motions.push_back(
                assetwriter::AnimeMotion{.name = name, .start = 0, .end = 90, .rate = 30, .tracks = {{"root", {curve}}}});
        }
        m_animeImage = assetwriter::WriteAnime(anime).Emit(false);
        // The image is a member, not a local, so its bytes stay alive until after m_anime is
        // released in TearDown.
        ASSERT_TRUE(m_anime.Setup(kAreaNotOwned, m_animeImage.data(), static_cast<uint32_t>(m_animeImage.size())));
        m_anime.SetNameHash("body.q7mt"_h);

        cfgw::Writer w;
        w.Entry("ACT_MULTI_MOT_INFO_LIST_BEGIN").Int(1);
        // Makes "main" the master of the sub-motions "x0" and "x1". "walk" has no such entry, and
        // the tests use it as the name that multi-motion commands refuse.
        w.Entry("SET_MULTI_MOT_INFO_BEGIN").Str("main").Str("DORARANARGA_MOVE");
        w.Entry("MUTL_MOT_NAME").Str("x0").Float(0.0f);
        w.Entry("MUTL_MOT_NAME").Str("x1").Float(0.0f);
        w.Entry("SET_MULTI_MOT_INFO_END");
        w.Entry("ACT_MULTI_MOT_INFO_LIST_END");
        w.Entry("ACT_SCRIPT_INFO_LIST_BEGIN").Int(1);
        // The last test requests the action by the hash of "scripted" and defines the Lua function
        // ScriptedStep, so both names have to match there.
        w.Entry("SET_SCRIPT_NAME").Str("scripted").Str("ScriptedStep");
        w.Entry("ACT_SCRIPT_INFO_LIST_END");
        m_image = w.Build();
        m_set = std::make_unique<CActCfg>("cmd_act"_h);
        m_set->SetAreaId(kArea);
        ASSERT_TRUE(LoadActCfg(m_set.get(), 0, m_image.data(), static_cast<uint32_t>(m_image.size())));
        m_set->m_loaded = 1;

        CModelObject* chara = MakeModel("chara");
        ASSERT_NE(chara, nullptr);
        m_animation = FindAnimation(chara, true);
        ASSERT_NE(m_animation, nullptr);
        // The resource is registered under its own name hash, so SetNameHash has to come before
        // this.
        ASSERT_TRUE(m_animation->RegisterAnimeResource(0, &m_anime, 0, m_anime.GetNameHash()));
        m_param = FindOrAddCharaActParam(chara);
        m_action = FindOrAddCharaAction(chara);
        ASSERT_NE(m_action, nullptr);
        m_action->Setup();
        ASSERT_TRUE(m_action->SetActCfg(m_set.get()));
        // The previous search is kept so that TearDown can put it back; m_search dies with the
        // fixture and must not stay installed.
        m_previousSearch = SetObjectSearch(&m_search);
        // The first object added gets handle 1, so m_chara is 1 in the argument text of all tests.
        m_search.Add(chara, &m_chara, 0);
    }
    void TearDown() override {
        SetObjectSearch(m_previousSearch);
        // The flag is needed because the saved manager may itself be null, so the pointer cannot
        // tell whether EnterBattle ran.
        if (m_inBattle) SetBattleManager(m_previousBattle);
        // Deleting the root only queues work, so the flush has to follow at once. The character
        // must be gone before the config, play lists, context and resource it uses are released
        // below.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        // SetUp may have stopped before the config was made, so it can be null here.
        if (m_set != nullptr) {
            m_set->Release();
            m_set.reset();
        }
        GetAnimationJobQueue().Term();
        SetAnimationJobPostsEnabled(true);
        ReleaseAnimationContext();
        ReleasePlayAnimeLists();
        GetShareObjAnimeListManager().Term();
        m_anime.Release();
        CustomParamTest::TearDown();
    }
    // Call this at most once per test. A second call would save the fixture's own manager as the
    // previous one, and TearDown would then leave it installed after the fixture is destroyed.
    void EnterBattle() {
        m_previousBattle = SetBattleManager(m_battle.get());
        m_inBattle = true;
    }
    std::string Run(const char* command, const std::string& args = "") { return m_runner.Run(command, args); }
    // Starts with a comma because Run's arguments follow the command in the call. With handle 1, a
    // rest of ", 5" gives ", 1, 5".
    std::string Chara(const std::string& rest = "") { return ", " + std::to_string(m_chara) + rest; }
    // Hashes travel as decimal text, since the arguments are pasted into script source.
    static std::string Hash(const char* name) { return std::to_string(CalcNameHash(name)); }
    PLAY_MANAGE_INFO* EntryOn(uint8_t track) const { return m_animation->GetPlayer()->FindEntryOn(track, 0); }

    // Declared before the other members, so it is built first and destroyed last, and the areas
    // keep their heap while those members are torn down.
    AllocatorTableScope m_frameScope{{{kArea, &m_heap}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    test::LuaCommandRunner m_runner{funcLuaActionCommand, "funcLuaActionCommand"};
    ActionCmdSearch m_search;
    IObjectSearch* m_previousSearch = nullptr;
    // Every test gets a manager, but it has no effect until EnterBattle installs it. This lets a
    // test check the refusal outside a battle first.
    std::unique_ptr<CBattleManager> m_battle = std::make_unique<CBattleManager>();
    CBattleManager* m_previousBattle = nullptr;
    bool m_inBattle = false;
    std::vector<uint8_t> m_animeImage;
    std::vector<uint8_t> m_image;
    std::unique_ptr<CActCfg> m_set;
    CResAnime m_anime;
    uint32_t m_chara = 0;
    gmdCAnimation* m_animation = nullptr;
    CCharaAction* m_action = nullptr;
    CCharaActParam* m_param = nullptr;
};

TEST_F(ActionCommands, AMotionIsPlayedFoundMeasuredAndEndedByItsHandle) {
    EXPECT_EQ(Run("CMND_ACT_PLAY_ANIME"), "false");
    // With enough arguments but no such character the reply also carries a handle of 0, unlike the
    // bare false for missing arguments.
    EXPECT_EQ(Run("CMND_ACT_PLAY_ANIME", ", 999, " + Hash("walk")), "false 0");
    // Without arguments 3 to 6 the motion plays once with no blend.
    const std::string played = Run("CMND_ACT_PLAY_ANIME", Chara(", " + Hash("walk")));
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The handle is the text after the five characters of "true ".
    ASSERT_EQ(played.rfind("true ", 0), 0u) << played;
    const std::string handle = played.substr(5);
    const PLAY_MANAGE_INFO* entry = EntryOn(0);
    ASSERT_NE(entry, nullptr);
    // Masking both flags proves two things at once: play-once is set and restart is not.
    EXPECT_EQ(entry->m_playFlags & (kActPlayOnce | kActPlayRestart), kActPlayOnce);
    EXPECT_EQ(m_animation->GetPlayer()->m_fadeLength, 0.0f);
    EXPECT_EQ(Run("CMND_ACT_GET_PLAY_ANIME_HDL", Chara()), "true " + handle);
    EXPECT_EQ(Run("CMND_ACT_GET_PLAY_ANIME_HDL", Chara(", 5")), "false");
    // The 3 is the motion's length in seconds, 90 frames at 30 per second.
    EXPECT_EQ(Run("CMND_ACT_GET_ANIME_INFO", Chara(", " + handle)), "true 3 0");
    EXPECT_EQ(Run("CMND_ACT_GET_ANIME_INFO", Chara()), "false");

    // The battle-side queries refuse outside a battle.
    EXPECT_EQ(Run("CMND_ACT_CHECK_END_ANIME", Chara(", " + handle)), "false");
    EXPECT_EQ(Run("CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC", Chara(", " + Hash("walk"))), "false");
    EnterBattle();
    EXPECT_EQ(Run("CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC", Chara(", " + Hash("walk"))), "true " + handle);
    EXPECT_EQ(Run("CMND_ACT_SEARCH_PLAY_ANIME_HDL_BY_NAME_CRC", Chara(", " + Hash("main"))), "false");
    EXPECT_EQ(Run("CMND_ACT_CHECK_END_ANIME", Chara(", " + handle)), "false");
    // A stale handle (another generation of the slot) and a character that left both count as ended.
    const uint32_t stale = static_cast<uint32_t>(std::stoul(handle)) + 0x10000u;
    EXPECT_EQ(Run("CMND_ACT_CHECK_END_ANIME", Chara(", " + std::to_string(stale))), "true");
    EXPECT_EQ(Run("CMND_ACT_CHECK_END_ANIME", ", 999, " + handle), "true");
    // A missing handle is refused with false and does not count as ended, unlike a stale one.
    EXPECT_EQ(Run("CMND_ACT_CHECK_END_ANIME", Chara()), "false");

    // The pause needs both values after the character. The first becomes the hold time.
    EXPECT_EQ(Run("CMND_ACT_PAUSE_ANIME", Chara(", 0.5")), "false");
    EXPECT_EQ(Run("CMND_ACT_PAUSE_ANIME", ", 999, 0.5, 0.25"), "false");
    EXPECT_EQ(Run("CMND_ACT_PAUSE_ANIME", Chara(", 0.5, 0.25")), "true");
    EXPECT_EQ(m_animation->GetHoldTime(), 0.5f);

    // Looping (argument 3 true), restart (6) and a blend of argument 4 with mode 1.
    ASSERT_EQ(Run("CMND_ACT_PLAY_ANIME", Chara(", " + Hash("main") + ", true, 0.5, 1, true")).rfind("true ", 0), 0u);
    // The entry is looked up again, because the earlier pointer belongs to the "walk" playback.
    // Looping drops the play-once flag and argument 6 adds restart, so restart alone is left.
    EXPECT_EQ(EntryOn(0)->m_playFlags & (kActPlayOnce | kActPlayRestart), kActPlayRestart);
    EXPECT_EQ(m_animation->GetPlayer()->m_fadeLength, 0.5f);
    EXPECT_EQ(m_animation->GetPlayer()->m_advanceDuringBlend, 1);
}

TEST_F(ActionCommands, AMultiMotionPlaysItsMasterAndSubMotionsWhoseWeightsTheScriptSets) {
    EXPECT_EQ(Run("CMND_ACT_PLAY_ANIME_MULTI_MOTION", Chara(", " + Hash("walk"))), "false 0");
    const std::string played = Run("CMND_ACT_PLAY_ANIME_MULTI_MOTION", Chara(", " + Hash("main")));
    ASSERT_EQ(played.rfind("true ", 0), 0u) << played;
    // This is the master's handle; the sub-motions must name it as their parent.
    const uint32_t master = static_cast<uint32_t>(std::stoul(played.substr(5)));
    ASSERT_NE(EntryOn(0), nullptr);
    EXPECT_EQ(EntryOn(0)->m_groupLeader, 1);
    // The master plays on track 0 and its sub-motions on tracks 1 and 2. At the start the first
    // sub-motion has the full weight and the second has none.
    for (uint8_t slot : {1, 2}) {
        const PLAY_MANAGE_INFO* sub = EntryOn(slot);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->m_syncParent, master);
        EXPECT_EQ(sub->m_syncMotionHash, "main"_h);
        EXPECT_EQ(sub->m_weight, slot == 1 ? 1.0f : 0.0f);
    }
    // A missing weight reads 0.
    EXPECT_EQ(Run("CMND_ACT_SET_MULTI_MOTION_WEIGHT", Chara(", " + Hash("main") + ", 0.25")), "true");
    EXPECT_EQ(EntryOn(1)->m_weight, 0.25f);
    EXPECT_EQ(EntryOn(2)->m_weight, 0.0f);
    EXPECT_EQ(Run("CMND_ACT_SET_MULTI_MOTION_WEIGHT", Chara(", " + Hash("walk") + ", 1")), "false");
    EXPECT_EQ(Run("CMND_ACT_SET_MULTI_MOTION_WEIGHT", ", 999, " + Hash("main")), "false 0");
    // Without the sub-motions' entries the first missing slot refuses.
    m_animation->GetPlayer()->Stop(m_animation->GetPlayer()->GetHandle(EntryOn(1)), true);
    EXPECT_EQ(Run("CMND_ACT_SET_MULTI_MOTION_WEIGHT", Chara(", " + Hash("main") + ", 1, 1")), "false");
}

TEST_F(ActionCommands, RequestsAreLeftForTheActionAndDroppedForAMissingCharacter) {
    // A reference, not a copy, so it also sees the later resets of m_scriptRequests and each new
    // request.
    const CCharaAction::ScriptRequests& r = m_action->m_scriptRequests;
    struct Case {
        const char* command;
        std::string tooFew;
        std::string enough;
    };
    const Case cases[] = {
        {"CMND_ACT_SET_MOVE_DIR", ", 1, 2", ", 1, 2, 3"},
        {"CMND_ACT_SET_MOVE_SPEED", "", ", 2.5, true"},
        {"CMND_ACT_SET_MOVE_TRG_POS", ", 4, 5", ", 4, 5, 6"},
        {"CMND_ACT_SET_MOVE_ROT", ", 1, 2, 3", ", 1, 2, 3, 10"},
        {"CMND_ACT_SET_MOT_ROT_TURN_RATE", "", ", 4"},
        {"CMND_ACT_SET_FORCE_MOVE_SPEED", "", ", true"},
        {"CMND_ACT_SET_JUMP", "", ", 3"},
        {"CMND_ACT_SET_COL_OFF", "", ", true"},
    };
    // No step runs in between, so the requests pile up in one block and are checked together after
    // the loop. A missing character answers true just like a real one, so the reply does not tell
    // a script whether its request was stored.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.command, Chara(c.tooFew)), "false") << c.command;
        EXPECT_EQ(Run(c.command, ", 999" + c.enough), "true") << c.command;
        EXPECT_EQ(Run(c.command, Chara(c.enough)), "true") << c.command;
    }
    EXPECT_EQ(r.move, 1);
    EXPECT_EQ(r.moveDir.z, 3.0f);
    EXPECT_EQ(r.moveSpeed, 2.5f);
    EXPECT_EQ(r.moveSpeedOption, 1);
    EXPECT_EQ(r.moveTarget.y, 5.0f);
    EXPECT_EQ(r.moveTargetRequest, 1);
    EXPECT_EQ(r.moveRotW, 10.0f);
    // 4 radians wrap to 4 - 2 pi: about 1.4535 quarter turns.
    EXPECT_NEAR(r.turnRate, 1.4535f, 1e-4f);
    // Only the first of the two values was passed, and the absent second one is stored as 0.
    EXPECT_EQ(r.forceMoveSpeed[0], 1);
    EXPECT_EQ(r.forceMoveSpeed[1], 0);
    EXPECT_EQ(r.jumpHeight, 3.0f);
    // The jump was given a height only, so its second value falls back to 1 and not to 0.
    EXPECT_EQ(r.jumpValue, 1.0f);
    EXPECT_EQ(r.collisionOff, 1);

    // Only the motion-move-Y of the two variants asks for a move.
    m_action->m_scriptRequests = {};
    // CMND_ACT_SET_MOT_MOVE_Y stores its value without asking for a move, while
    // CMND_ACT_SET_MOVE_MOT_Y raises the move request. The names are easily confused.
    EXPECT_EQ(Run("CMND_ACT_SET_MOT_MOVE_Y", Chara(", true")), "true");
    EXPECT_EQ(r.motMoveY, 1);
    EXPECT_EQ(r.move, 0);
    EXPECT_EQ(Run("CMND_ACT_SET_MOVE_MOT_Y", Chara(", true")), "true");
    EXPECT_EQ(r.move, 1);

    // Requests that do not check their count read a missing value as 0; the two move switches
    // need theirs and ask for a move.
    m_action->m_scriptRequests = {};
    EXPECT_EQ(Run("CMND_ACT_SET_MOVE_Y", Chara(", 1.5")), "true");
    EXPECT_EQ(r.moveY, 1.5f);
    EXPECT_EQ(Run("CMND_ACT_SET_FLY_HEIGHT", Chara()), "true");
    EXPECT_EQ(r.flyHeight, 0.0f);
    // A separate flag marks the request, so a height of 0 still counts as one.
    EXPECT_EQ(r.flyHeightRequest, 1);
    EXPECT_EQ(Run("CMND_ACT_SET_VISIBLE", Chara()), "true");
    EXPECT_EQ(r.visible, 1);
    EXPECT_EQ(Run("CMND_SET_ACT_CHANGE_UPDATE_FUNE", Chara()), "true");
    EXPECT_EQ(r.changeUpdate, 1);
    // None of the four commands above asks for a move.
    EXPECT_EQ(r.move, 0);
    for (const char* command : {"CMND_ACT_SET_ADD_MOTION_MOVE", "CMND_ACT_SET_INTERP_FORCE_MOVE"}) {
        EXPECT_EQ(Run(command, Chara()), "false") << command;
    }
    EXPECT_EQ(Run("CMND_ACT_SET_ADD_MOTION_MOVE", Chara(", true")), "true");
    EXPECT_EQ(r.addMotionMove, 1);
    EXPECT_EQ(r.move, 1);
    EXPECT_EQ(Run("CMND_ACT_SET_INTERP_FORCE_MOVE", Chara(", true")), "true");
    EXPECT_EQ(r.interpForceMove, 1);

    // The warp needs the character; its option defaults on.
    EXPECT_EQ(Run("CMND_ACT_SET_WARP", ", 999, 1, 2, 3, 0.5"), "false");
    // Two coordinates are accepted, and the absent third reads 0.
    EXPECT_EQ(Run("CMND_ACT_SET_WARP", Chara(", 1, 2")), "true");
    EXPECT_EQ(r.warp.y, 2.0f);
    EXPECT_EQ(r.warp.z, 0.0f);
    EXPECT_EQ(r.warpOption, 1);
    EXPECT_EQ(Run("CMND_ACT_SET_WARP", Chara(", 1, 2, 3, 0.5, false")), "true");
    EXPECT_EQ(r.warp.w, 0.5f);
    EXPECT_EQ(r.warpOption, 0);

    m_action->m_CurrentRot = {0.5f, 1.0f, 2.0f};
    EXPECT_EQ(Run("CMND_ACT_GET_NUM_ROT", Chara()), "0.5 1 2");
    // For a missing character the reply is a lone true and not three numbers, so the kind of
    // result differs as well as the count.
    EXPECT_EQ(Run("CMND_ACT_GET_NUM_ROT", ", 999"), "true");
}

TEST_F(ActionCommands, MapAreasModesConditionsDownTimeAndFreeActions) {
    // Map areas are stored 0-based; area 0 wraps to 255.
    EXPECT_EQ(Run("CMND_ACT_SET_NOW_MAP_AREA", Chara(", 1")), "false");
    // Area 1 is stored as 0, and both values read back in their stored form. Passing 0 gives 0 -
    // 1, which becomes 255 in a byte.
    EXPECT_EQ(Run("CMND_ACT_SET_NOW_MAP_AREA", Chara(", 1, 1")), "true");
    EXPECT_EQ(Run("CMND_ACT_GET_NOW_MAP_AREA", Chara()), "0 0");
    EXPECT_EQ(Run("CMND_ACT_SET_NOW_MAP_AREA", Chara(", 0, 0")), "true");
    EXPECT_EQ(Run("CMND_ACT_GET_NOW_MAP_AREA", Chara()), "255 255");
    EXPECT_EQ(Run("CMND_ACT_GET_NOW_MAP_AREA", ", 999"), "false");

    // Clearing a mode clears only that mode.
    m_param->m_fpMode = 2;
    EXPECT_EQ(Run("CMND_ACT_SET_FP_MODE", Chara(", 3, false")), "true");
    EXPECT_EQ(Run("CMND_ACT_GET_FP_MODE", Chara()), "true 2");
    EXPECT_EQ(Run("CMND_ACT_SET_FP_MODE", Chara(", 3")), "true");
    EXPECT_EQ(Run("CMND_ACT_SET_FP_MODE", Chara(", 3, false")), "true");
    EXPECT_EQ(Run("CMND_ACT_GET_FP_MODE", Chara()), "true 0");
    EXPECT_EQ(Run("CMND_ACT_SET_FP_MODE", Chara()), "false");
    EXPECT_EQ(Run("CMND_ACT_SET_FORCE_FP_MODE", Chara(", 7")), "true");
    // The forced mode is held on the action, apart from the m_fpMode that the calls above change.
    EXPECT_EQ(m_action->m_forcedFpMode, 7u);
    EXPECT_EQ(Run("CMND_ACT_SET_FORCE_FP_MODE", ", 999, 7"), "false");

    const std::string flagRegist = ", " + Hash("FLAG") + ", " + Hash("REGIST_HIT");
    // Without a third value the condition asks for the flag to be clear, which holds while no hit
    // is registered. Passing true asks for it to be set.
    EXPECT_EQ(Run("CMND_ACT_CHECK_CONDITION", Chara(flagRegist)), "true");
    EXPECT_EQ(Run("CMND_ACT_CHECK_CONDITION", Chara(flagRegist + ", true")), "false");
    // A value of 2 shows that the flag does not have to be exactly 1 to count as set.
    m_action->FrameState().condition.flags[kActFlagRegistHit] = 2;
    EXPECT_EQ(Run("CMND_ACT_CHECK_CONDITION", Chara(flagRegist + ", true")), "true");
    EXPECT_EQ(Run("CMND_ACT_CHECK_CONDITION", Chara(", " + Hash("FLAG") + ", 5, true")), "false");
    EXPECT_EQ(Run("CMND_SET_REG_HIT", Chara()), "true");
    EXPECT_EQ(m_param->m_registerHit, 1);

    // Not down: exactly true and 0. Down: the rated down time less the time spent down.
    EXPECT_EQ(Run("CMND_GET_IS_DOWN", Chara()), "false");
    EXPECT_EQ(Run("CMND_GET_REST_DOWN_TIME", Chara()), "true 0");
    m_param->m_downFlag = 1;
    // The rated time is 4.0 * 0.5 = 2.0. After 1.5 seconds down, 0.5 is left; after 3.0 the
    // difference would be -1, and the reply stops at 0.
    m_param->m_downTimeRate = 0.5f;
    m_action->m_downTime = 4.0f;
    m_action->CurrentPart().actionTime = 1.5f;
    EXPECT_EQ(Run("CMND_GET_IS_DOWN", Chara()), "true");
    EXPECT_EQ(Run("CMND_GET_REST_DOWN_TIME", Chara()), "true 0.5");
    m_action->CurrentPart().actionTime = 3.0f;
    EXPECT_EQ(Run("CMND_GET_REST_DOWN_TIME", Chara()), "true 0");
    EXPECT_EQ(Run("CMND_GET_REST_DOWN_TIME", ", 999"), "false");

    EXPECT_EQ(Run("CMND_PLAY_FREE_ACTION"), "false");
    // A leftover value is planted so that the check for 0 below proves a new request clears the
    // old contents.
    m_param->m_freeAction.wordA = 9;
    EXPECT_EQ(Run("CMND_PLAY_FREE_ACTION", Chara(", 12, false, 2.5")), "true");
    const CCharaActParam::FreeActionRequest& free = m_param->m_freeAction;
    EXPECT_EQ(free.request, 1);
    EXPECT_EQ(free.actionMode, 5);
    EXPECT_EQ(free.actionId, 12u);
    EXPECT_EQ(free.value, 2.5f);
    EXPECT_EQ(free.flags, 16u);
    EXPECT_EQ(free.wordA, 0u);
    // The flags return to 0 when only the id is given, so nothing carries over from the previous
    // request.
    EXPECT_EQ(Run("CMND_PLAY_FREE_ACTION", Chara(", 12")), "true");
    EXPECT_EQ(free.flags, 0u);

    m_param->m_summonIndex = 2;
    m_param->m_summonCount = 3;
    EXPECT_EQ(Run("CMND_GET_SUMMON_CHARA_IDX", Chara()), "2");
    EXPECT_EQ(Run("CMND_GET_SUMMON_CHARA_NUM", Chara()), "3");
    EXPECT_EQ(Run("CMND_GET_SUMMON_CHARA_NUM", ", 999"), "false");
    EXPECT_EQ(Run("CMND_SET_SCRIPT_END_IS_ACT_END", ", 999"), "true");
    EXPECT_EQ(Run("CMND_SET_SCRIPT_END_IS_ACT_END", Chara()), "true");
    EXPECT_EQ(m_action->m_scriptRequests.scriptEndIsActionEnd, 1);

    EXPECT_EQ(Run("CMND_ACT_CHECK_TEMINATE_SCRIPT", Chara()), "false");
    EnterBattle();
    EXPECT_EQ(Run("CMND_ACT_CHECK_TEMINATE_SCRIPT", Chara()), "false");
    // Inside a battle the reply follows this flag. A character that has left answers true without
    // it, so a script waiting on this command also stops when its character is gone.
    m_action->m_terminateScript = 1;
    EXPECT_EQ(Run("CMND_ACT_CHECK_TEMINATE_SCRIPT", Chara()), "true");
    EXPECT_EQ(Run("CMND_ACT_CHECK_TEMINATE_SCRIPT", ", 999"), "true");
}

// A script action moves its character by the requests its function leaves with the action
// commands: the step takes them into the part's result block after the call, and a call that
// asks nothing leaves the character standing (the requests were taken).
TEST_F(ActionCommands, AScriptActionsStepCarriesOutTheRequestsItsFunctionLeft) {
    CLuaScript script;
    script.CreateState(&m_heap);
    ASSERT_NE(script.GetState(), nullptr);
    // The handle and hashes are pasted in as numbers, so the first call reads as the command hash
    // followed by 1, 0, 0, 1. The global `asks` lets the test silence the function later without
    // loading it again.
    const std::string body = "asks = true function ScriptedStep() if asks then "
        "funcLuaActionCommand(" + Hash("CMND_ACT_SET_MOVE_DIR") + Chara(", 0, 0, 1") + ") "
        "funcLuaActionCommand(" + Hash("CMND_ACT_SET_MOVE_SPEED") + Chara(", 2.5") + ") "
        "funcLuaActionCommand(" + Hash("CMND_ACT_SET_JUMP") + Chara(", 3, 0.5") + ") "
        "funcLuaActionCommand(" + Hash("CMND_ACT_SET_FLY_HEIGHT") + Chara(", 4") + ") end end";
    // Running the chunk only defines the function and the global. It has to happen before the
    // script is bound, so that ScriptedStep already exists.
    ASSERT_TRUE(script.RunString(body.c_str()));
    m_action->SetActionScript(&script, true);
    ASSERT_TRUE(m_action->BindActionScript());
    ActionPart& part = m_action->CurrentPart();
    InitActionPart(part);
    m_action->SetupRequestAction(part, kActIdFree, "scripted"_h);
    // A non-null entry shows that the hash of "scripted" was matched to the config's script entry.
    ASSERT_NE(part.scriptAction, nullptr);

    m_action->ScriptActionStep(1.0f / 30.0f);
    EXPECT_EQ(part.scriptFailed, 0);
    EXPECT_EQ(m_action->m_MoveDir.z, 1.0f);
    EXPECT_EQ(m_action->m_MoveSpeed, 2.5f);
    EXPECT_EQ(m_action->m_wantJump, 1);
    EXPECT_EQ(m_action->m_jumpHeight, 3.0f);
    // The jump's second argument goes to the part, while its height goes to the action.
    EXPECT_EQ(part.jumpValue, 0.5f);
    // The script asked only for a fly height, yet the step also switches the first-person mode to
    // the hash of FLY_MODE.
    EXPECT_EQ(m_param->m_fpMode, CalcNameHash("FLY_MODE"));
    EXPECT_EQ(m_param->m_flyHeight, 4.0f);
    // The step clears the move request when it takes it. Otherwise the next step would move the
    // character again without being asked.
    EXPECT_EQ(m_action->m_scriptRequests.move, 0);

    lua_State* L = script.GetState();
    // lua_setglobal pops the pushed value, so the Lua stack is balanced again before the next
    // step.
    lua_pushboolean(L, 0);
    lua_setglobal(L, "asks");
    m_action->ScriptActionStep(1.0f / 30.0f);
    EXPECT_EQ(m_action->m_MoveSpeed, 0.0f);
    EXPECT_EQ(m_action->m_MoveDir.z, 0.0f);
    // The script is a local that ends before TearDown deletes the character, so the action has to
    // let go of it before it is released.
    m_action->SetActionScript(nullptr, false);
    script.Release();
}

}  // namespace
}  // namespace vesk
