// The battle category's footing commands through the script dispatch: without a battle each is
// refused; in a battle a preset id is taken, every footing is reset or deleted, the ride-on state
// is read, and the footings' commands are played for a character that exists (a command whose
// level the stage counter has reached waits twice its interval).
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "game/battle/battle_manager.h"
#include "game/battle/footing_manager.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/maps/footing_config.h"
#include "game/data/game_data_root.h"
#include "tests/support/object_effects.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk {
namespace {

// The high half is the generation (3) and the low half the slot (6), so the tests index m_charas
// with handle & 0xFFFF and store the whole value in inUse.
constexpr uint32_t kFootingCmdChara = 0x30000 | 6;

// Each test gets its own battle with its footings initialised, but that battle is not the current
// one until EnterBattle is called. This lets a test tell a missing battle apart from missing
// footings.
class BattleFootingCommands : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // Called from C++, this makes the dispatch known to the new Lua state under the name that
        // Run's scripts call. Without it those scripts would call a nil value.
        funcLuaBattleCommand(L);
        battle->m_charas[kFootingCmdChara & 0xFFFF].inUse = kFootingCmdChara;
        ASSERT_TRUE(Footings().InitFootingManager());
    }
    void TearDown() override {
        lua_close(L);
        // Restored only after EnterBattle; otherwise the null in previousBattle would replace
        // whatever manager was current. It has to happen here, before the battle member is
        // destroyed, so that the global does not keep a dead pointer.
        if (inBattle) SetBattleManager(previousBattle);
        Footings().TermFootingManager();
    }
    // Call it at most once per test: a second call would store this fixture's own battle as the
    // previous one, and TearDown would then leave it current.
    void EnterBattle() {
        previousBattle = SetBattleManager(battle.get());
        inBattle = true;
    }
    // The first result: "true", "false", "?" for anything else.
    std::string Run(const char* command, const std::string& args = "") {
        // The dispatch takes the hash of the command name as its first argument. args is pasted in
        // behind it, so it must be empty or start with its own comma: ", 5" gives
        // "funcLuaBattleCommand(<hash>, 5)".
        const std::string code = "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        // Drops what an earlier run left, so that index 1 is this run's first result.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return "?";
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? "true" : "false") : "?";
    }
    CFootingManager& Footings() { return battle->GetFootingManager(); }
    // An id that is already present is refused, so ids must differ within a test. The assertion
    // ends this helper, not the test that called it.
    void AddFooting(uint32_t id) {
        FootingEntry item{};
        item.values18To19[0] = item.values18To19[1] = 255;
        item.value22 = item.value23 = 255;
        ASSERT_TRUE(Footings().AddFooting(&item, id));
    }

    // Members are built in this order and destroyed in reverse, so the battle is made and
    // destroyed while the allocator scope still stands.
    varo::test::TestAllocator area;
    varo::test::AllocatorTableScope scope{&area, {7}};
    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = nullptr;
    bool inBattle = false;
    lua_State* L = nullptr;
};

TEST_F(BattleFootingCommands, WithoutABattleEveryFootingCommandIsRefused) {
    for (const char* command : {"CMND_CREATE_PRESET_FOOTING", "CMND_DELETE_PRESET_FOOTING", "CMND_DELETE_ALL_FOOTING",
                                "CMND_RESET_ALL_FOOTING", "CMND_CHECK_RIDEON_FOOTING", "CMND_FOOTING_CMD_PLAY"}) {
        // The argument is there so that a refusal comes from the missing battle: creating a preset
        // with no id is refused even inside one.
        EXPECT_EQ(Run(command, ", 1"), "false") << command;
    }
}

TEST_F(BattleFootingCommands, ResetDeleteAndRideOnWorkOnTheBattlesFootings) {
    EnterBattle();
    EXPECT_EQ(Run("CMND_CREATE_PRESET_FOOTING"), "false");  // no preset id
    EXPECT_EQ(Run("CMND_CREATE_PRESET_FOOTING", ", 5"), "true");  // no table: nothing added
    EXPECT_EQ(Run("CMND_DELETE_PRESET_FOOTING", ", 5"), "true");
    // Both commands answered true although no footing exists, so true means the request was taken,
    // not that a footing was made or removed.
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    AddFooting(11);
    AddFooting(12);
    EXPECT_FALSE(Footings().CanAddFooting(11));
    // Both values are made nonzero first, so that the reset's clearing of the mask and its keeping
    // of the level can be seen.
    Footings().touchMask[0] = 3;
    Footings().level = 2;
    EXPECT_EQ(Run("CMND_RESET_ALL_FOOTING"), "true");
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    EXPECT_EQ(Footings().touchMask[0], 0u);
    EXPECT_EQ(Footings().level, 2);  // a reset keeps the level

    AddFooting(13);
    // Set by hand, as no player stands on anything here. Deleting all footings must clear it
    // again, which the last check reads back.
    Footings().playerOnFooting = 1;
    EXPECT_EQ(Run("CMND_CHECK_RIDEON_FOOTING"), "true");
    EXPECT_EQ(Run("CMND_DELETE_ALL_FOOTING"), "true");
    EXPECT_EQ(Footings().GetFootings().GetCount(), 0u);
    // Deleting everything also returns the level to 0, unlike the reset above, which left it at 2.
    EXPECT_EQ(Footings().level, 0);
    EXPECT_EQ(Run("CMND_CHECK_RIDEON_FOOTING"), "false");
}

// With interval 1 and level 1, a stage counter of 1 makes the wait 2 * 1 = 2, so a timer of 1.5 is
// not due and stays. At counter 0 the wait is 1, so the same 1.5 is due and the timer goes back to
// 0.
TEST_F(BattleFootingCommands, PlayingTheCommandsWaitsTwiceTheIntervalAtTheCommandsLevel) {
    EnterBattle();
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", 7"), "false");  // no such character
    AddFooting(21);
    // A reference into the manager's own entry, so the timer read after each script call is the
    // one the play has worked on.
    CFootingManager::FOOTING_COMMAND& command = Footings().Find(21)->commands[0];
    command.commandId = 0x55;
    command.interval = 1.0f;
    command.level = 1;
    command.started = 1;
    // The play command is given no elapsed time, so the timer is put between one and two intervals
    // by hand.
    command.timer = 1.5f;
    Footings().stageCounter = 1;
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", " + std::to_string(kFootingCmdChara)), "true");
    EXPECT_FLOAT_EQ(command.timer, 1.5f);  // 2 s at stage 1
    Footings().stageCounter = 0;
    EXPECT_EQ(Run("CMND_FOOTING_CMD_PLAY", ", " + std::to_string(kFootingCmdChara)), "true");
    EXPECT_FLOAT_EQ(command.timer, 0.0f);  // its own interval has passed: due, the timer restarts
}

// A command given without a battle request plays the command effect of its id at the footing's
// place plus its offset, striking for the battle character; a command whose first effect entry is
// the generator bullet and one without an effect record play nothing and are not counted.
TEST(FootingEffectCommands, ACommandWithoutARequestPlaysItsEffectAtTheFootingWithTheCharactersHit) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    test::PlayDataRootFixture game;
    ASSERT_TRUE(varo::InitObjectSystem(256, 64, 64));
    // The tables are given pointers to this and the following local arrays. The data root is
    // declared earlier and outlives them, which is why the lists are cleared at the end of the
    // test.
    CmdEffPosDef place{};
    std::vector<CmdEffDefineInfo> defines(2);
    for (uint32_t i = 0; i < 2; ++i) {
        defines[i].id = i == 0 ? 0x501 : 0x502;  // ascending: the table's search order
        defines[i].phases[0].pos = &place;
        // Gives effect 0x7701 to command 0x501 and 0x7702 to 0x502. The second is never expected
        // to play, so a refusal of 0x502 cannot be put down to a missing effect.
        defines[i].phases[0].value2 = 0x7701 + static_cast<int32_t>(i);
    }
    auto* effectTable = game.Root().GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    effectTable->m_effectDefines.Init(defines.data(), 2);
    effectTable->MarkLoaded(nullptr, 0);
    // Command 0x502's first effect entry is the generator bullet.
    std::vector<BtlCmdRecord> commands(1);
    commands[0].cmdId = 0x502;
    commands[0].baseIndex = -1;
    commands[0].hitIndex = -1;
    // First index 0 with count 1 selects steffs[0], the generator bullet entry set below.
    commands[0].firstSteffIndex = 0;
    commands[0].steffCount = 1;
    std::vector<BtlCmdSteffRecord> steffs(1);
    steffs[0].steffId = kFootingBulletEffectEntry;
    std::vector<uint16_t> index(1);
    GDSBattleCmd& cmdTable = *game.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmdTable.m_commands.Init(commands.data(), 1);
    // The index block needs one element per command and must be attached before it is sorted.
    cmdTable.m_commands.AttachBlock(index.data(), 1);
    cmdTable.m_commands.SortIndexBlock();
    cmdTable.m_steffs.Init(steffs.data(), 1);
    cmdTable.MarkLoaded(nullptr, 0);

    game.Data().partyStatus.work.battle.encounterId = 1;  // a battle runs
    // Takes the effect controller's place: it counts the effects made and keeps the last effect id
    // and object for the checks below.
    varo::test::ObjectMakingEffects effects("footing_cmd_fx");
    varo::IEffectController* previousEffects = varo::SetEffectController(&effects);
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* previousBattle = SetBattleManager(battle.get());
    battle->m_charas[kFootingCmdChara & 0xFFFF].inUse = kFootingCmdChara;
    CFootingManager& footings = battle->GetFootingManager();
    ASSERT_TRUE(footings.InitFootingManager());

    struct Case {
        uint32_t commandId;
        uint32_t played;  // 0: nothing plays
    };
    // 0x501 has an effect and no command record, so it plays. 0x502 has an effect too, but its
    // record starts with the generator bullet. 0x503 has neither.
    const Case cases[] = {{0x501, 0x7701}, {0x502, 0}, {0x503, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandId);
        FootingEntry item{};
        item.values18To19[0] = item.values18To19[1] = 255;
        item.value22 = item.value23 = 255;
        // The command id doubles as the footing id, which gives each case a footing of its own to
        // find.
        ASSERT_TRUE(footings.AddFooting(&item, c.commandId));
        CFootingManager::SETTING_FOOTING_INFO& footing = *footings.Find(c.commandId);
        footing.position = varo::TVector3(10.0f, 0.0f, 5.0f);
        CFootingManager::FOOTING_COMMAND& command = footing.commands[0];
        command.commandId = c.commandId;
        command.offset[0] = 1.0f;
        command.offset[1] = 2.0f;
        command.offset[2] = 3.0f;
        // In this mode the offset is added to the footing's position: (10, 0, 5) + (1, 2, 3) =
        // (11, 2, 8), the place checked below.
        command.positionMode = 0;
        command.maxCount = 2;
        command.interval = 1.0f;
        command.started = 1;
        // A timer equal to the interval is already due.
        command.timer = 1.0f;
        // The counter runs on across the cases, so each case compares the difference.
        const int before = effects.made;
        footings.PlayFootingCommands(kFootingCmdChara);
        EXPECT_FLOAT_EQ(command.timer, 0.0f);  // due either way
        EXPECT_EQ(command.count, c.played != 0 ? 1 : 0);
        // An assertion, because lastObject is read next and would not belong to this case if
        // nothing had been made.
        ASSERT_EQ(effects.made - before, c.played != 0 ? 1 : 0);
        if (c.played != 0) {
            EXPECT_EQ(effects.lastEffect, c.played);
            const varo::TVector3 at = effects.lastObject->GetLocalPos();
            EXPECT_NEAR(at.x, 11.0f, 1e-4f);
            EXPECT_NEAR(at.y, 2.0f, 1e-4f);
            EXPECT_NEAR(at.z, 8.0f, 1e-4f);
            // The cast is unchecked and rests on the property name. A property that was not found
            // stays null and is caught by the assertion.
            const auto* hit = static_cast<const CBattleCmdEffParam*>(
                effects.lastObject->FindProperty(varo::CalcNameHash("CBattleCmdEffParam")));
            ASSERT_NE(hit, nullptr);
            EXPECT_EQ(hit->m_owner, kFootingCmdChara);
            EXPECT_EQ(hit->m_cmdId, c.commandId);
        }
        // Empties the manager so that the next case's play sees its own footing alone.
        footings.ResetAllFootings();
    }

    footings.TermFootingManager();
    // The previous manager comes back before this battle is freed, and likewise the effect
    // controller before the local one goes out of scope.
    SetBattleManager(previousBattle);
    battle.reset();
    varo::SetEffectController(previousEffects);
    cmdTable.ClearLists();
    effectTable->ClearLists();
    // Deletion is deferred, so the pending deletes must be flushed while the object system still
    // exists.
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
}

}  // namespace
}  // namespace vesk
