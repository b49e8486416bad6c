// The battle category's script commands on a running battle, through the script dispatch: the
// character switches and stored values (a character in slot 0 among them), steals and deaths by
// parameter, the running command, the avoid area made once per command, a command-object model's
// param, the funya cannon's aim and shot speeds, the AI's choice and the running command's kind,
// the collision-skip type, the battle mode and a part's HP and break, and the field and party
// queries; each also without a battle and with too few arguments.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_action.h"
#include "game/command/battle/lua_command_battle.h"
#include "game/data/battle/battle_cmd.h"
#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"
#include "game/world/world_tables.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Slot 0 is a real battle slot: its handle is the generation alone.
constexpr uint32_t kScriptCmdChara = 0x10000;
// Generation 2 in slot 5, the entry SetUp marks as in use.
constexpr uint32_t kScriptCmdOther = 0x20005;

// Builds on the field world fixture, which supplies the world and the player's field character.
// Slots 0 and 5 of a separate battle are filled by hand with no field character, AI record or
// running command. Tests add these one at a time to reach each refusal before the success.
class BattleScriptCommands : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // Registers the dispatch in the new state; the scripts built by Run call it by this name.
        funcLuaBattleCommand(L);
        // The lists must exist before a test adds commands, AI records or parts to the battle.
        ASSERT_TRUE(battle->CreateLists(7));
        Chara().inUse = kScriptCmdChara;
        battle->m_charas[5].inUse = kScriptCmdOther;
    }
    void TearDown() override {
        lua_close(L);
        // The global is restored before the battle is freed, and only if EnterBattle replaced it.
        if (inBattle) SetBattleManager(previous);
        // Freed by hand because members are destroyed only after TearDown returns, when the field
        // world would already be gone.
        battle.reset();
        FieldWorldFixture::TearDown();
    }
    // Call it once per test at most, or the saved previous manager would be this battle itself.
    void EnterBattle() {
        previous = SetBattleManager(battle.get());
        inBattle = true;
    }
    // Every result as text joined by spaces ("true"/"false" for booleans).
    std::string Run(const char* command, const std::string& args = "") {
        // args must be empty or begin with a comma, as Arg makes it, because it follows the
        // command hash directly.
        const std::string code = "return funcLuaBattleCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        // A script error comes back as text, so it shows up in the caller's comparison instead of
        // passing for a result.
        if (luaL_dostring(L, code.c_str()) != 0) return std::string("error: ") + lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += " ";
            // Booleans are tested first because lua_tonumber gives 0 for them. The tests depend on
            // telling "false" from the number "0", as commands differ in how they refuse.
            if (lua_isboolean(L, i)) {
                out += lua_toboolean(L, i) ? "true" : "false";
            } else {
                // A result that cannot be read as a number, such as nil, also prints as 0.
                const double v = lua_tonumber(L, i);
                char text[32];
                // Ten significant digits show a 32-bit handle in full (4294967295 has ten), and a
                // whole number prints without a decimal point.
                std::snprintf(text, sizeof text, "%.10g", v);
                out += text;
            }
        }
        return out;
    }
    BtlCharaWork& Chara() { return battle->m_charas[0]; }
    // Arg(0x10000) gives ", 65536", so several arguments can be joined by plain concatenation.
    static std::string Arg(uint32_t value) { return ", " + std::to_string(value); }
    // A plain engine object carrying a model param; its search handle.
    uint32_t ModelObject(const char* name, CBattleCmdObjModelParam** param) {
        varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(7, name, nullptr, 0);
        *param = dynamic_cast<CBattleCmdObjModelParam*>(object->FindProperty("CBattleCmdObjModelParam"_h, true));
        return object->GetSearchHandle();
    }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* previous = nullptr;
    bool inBattle = false;
    lua_State* L = nullptr;
};

TEST_F(BattleScriptCommands, SwitchesSetAndClearTheirByteOnASlotZeroCharacter) {
    struct Case {
        const char* command;
        // Points at the byte in the live slot 0 record, so the check after each call sees what the
        // command wrote.
        uint8_t* flag;
    };
    BtlCharaWork& c = Chara();
    const Case cases[] = {
        {"CMND_SET_NO_DAMAGE", &c.generateOptions.noDamage},
        {"CMND_BTL_SET_PLAY_HIT_EFF_ON_NO_DAMAGE", &c.generateOptions.hitEffectOnNoDamage},
        {"CMND_BTL_SET_NO_HP_BAR", &c.generateOptions.noHpBar},
        {"CMND_BTL_SET_NO_DEATH_MOTION_NO_USE_GEN_ID", &c.generateOptions.noDeathMotion},
        {"CMND_BTL_SET_ATK_NO_DAMAGE", &c.atkNoDamage},
        {"CMND_BTL_SET_ATK_NO_POPUP", &c.atkNoPopup},
        {"CMND_BTL_SET_POPUP_HIT_POS_FLAG", &c.popupAtHitPos},
        {"CMND_BTL_SET_NO_LARGE_REACTION", &c.noLargeReaction},
        {"CMND_BTL_SET_ACT_NO_REACTION", &c.actNoReaction},
        {"CMND_BTL_SET_INVALID_BAD_STATUS", &c.invalidBadStatus},
        {"CMND_BTL_SET_DISABLE_ITEM_DROP", &c.disableItemDrop},
        {"CMND_BTL_SET_DISP_HP_BAR_ONLY", &c.hpBarOnly},
        {"CMND_BTL_SET_FORCE_FIND_ACT", &c.forceFindAct},
        {"CMND_BTL_SET_NO_FIND_ACT_NO_USE_GEN_ID", &c.noFindAct},
    };
    const std::string chara = Arg(kScriptCmdChara);
    // The same arguments succeed once the battle is entered, so it is the missing battle that
    // refuses here.
    for (const Case& k : cases) EXPECT_EQ(Run(k.command, chara + ", true"), "false") << k.command << ": no battle";
    EnterBattle();
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.command, chara), "false") << k.command << ": one argument";
        EXPECT_EQ(Run(k.command, ", 0, true"), "false") << k.command << ": handle 0";
        // The same slot 0 but generation 2, while the slot holds generation 1. The slot number
        // alone must not be enough.
        EXPECT_EQ(Run(k.command, Arg(kScriptCmdChara + 0x10000) + ", true"), "false") << k.command << ": stale";
        // Setting comes before clearing, so both directions show as a change of the byte.
        EXPECT_EQ(Run(k.command, chara + ", 0"), "true") << k.command << ": 0 is true in Lua";
        EXPECT_EQ(*k.flag, 1u) << k.command;
        EXPECT_EQ(Run(k.command, chara + ", false"), "true") << k.command;
        EXPECT_EQ(*k.flag, 0u) << k.command;
    }
}

// Covers commands that store a value instead of a plain switch, and those that act on the whole
// battle and take no character. Their answers to a bad handle or missing argument are not uniform,
// so each is checked on its own.
TEST_F(BattleScriptCommands, StoredValuesAndBattleWideSwitches) {
    const std::string chara = Arg(kScriptCmdChara);
    EXPECT_EQ(Run("CMND_SET_CAMERA_TARGET_ALWAYS", ", 1"), "false") << "no battle";
    EXPECT_EQ(Run("CMND_GET_CAMERA_TARGET_ALWAYS"), "false") << "no battle";
    EXPECT_EQ(Run("CMND_SET_BTL_DATA_COL_FLG", chara + ", true"), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_BTL_SET_ESCAPE_RUN_CMD", chara + ", 4321"), "true");
    EXPECT_EQ(Run("CMND_BTL_SET_DEATH_SUMMON_FUNYA", chara + ", 3"), "true");
    EXPECT_EQ(Run("CMND_BTL_SET_ESCAPE_RUN_CMD", chara), "false") << "one argument";
    EXPECT_EQ(Chara().escapeRunCmd, 4321u);
    EXPECT_EQ(Chara().deathSummonFunya, 3u);
    // The command keeps two fields in step: the target itself, and a set flag that is 1 for a
    // nonzero target (77) and 0 for a target of 0.
    EXPECT_EQ(Run("CMND_STE_BTL_CHARA_SUB_CAMERA_TRG_NULL", chara + ", 77"), "true");
    EXPECT_EQ(Chara().subCameraTarget, 77u);
    EXPECT_EQ(Chara().subCameraSet, 1u);
    EXPECT_EQ(Run("CMND_STE_BTL_CHARA_SUB_CAMERA_TRG_NULL", chara + ", 0"), "true");
    EXPECT_EQ(Chara().subCameraSet, 0u) << "0 clears the target";
    EXPECT_EQ(Run("CMND_SET_BTL_DATA_COL_FLG", ", 99, true"), "true") << "a stale handle still answers true";
    EXPECT_EQ(Run("CMND_SET_BTL_DATA_COL_FLG", chara + ", false"), "true");
    // One argument drives two opposite bytes: false clears dataCol and sets noCol.
    EXPECT_EQ(Chara().dataCol, 0u);
    EXPECT_EQ(Chara().noCol, 1u);
    // Any nonzero 5 is reduced to 1, which is what the getter returns below.
    EXPECT_EQ(Run("CMND_SET_CAMERA_TARGET_ALWAYS", ", 5"), "true");
    EXPECT_EQ(Run("CMND_GET_CAMERA_TARGET_ALWAYS"), "1") << "an integer, not a bool";
    EXPECT_EQ(Run("CMND_BTL_SET_TARGET_ENABLE_RANGE", ", 12.5"), "true");
    EXPECT_FLOAT_EQ(battle->targetRange, 12.5f);
    EXPECT_EQ(Run("CMND_BTL_SET_TARGET_ENABLE_RANGE"), "false");
}

TEST_F(BattleScriptCommands, StealsAndDeathsByParameter) {
    const std::string chara = Arg(kScriptCmdChara);
    EnterBattle();
    EXPECT_EQ(Run("CMND_STEAL_FAIL", chara), "true") << "never tried: nothing shown";
    // Both bytes are set so that the reset can be seen to clear the success and the attempt
    // together.
    Chara().stealSuccess = 1;
    Chara().stealDone = 1;
    EXPECT_EQ(Run("CMND_GET_STEAL_SUCCESS", chara), "true");
    EXPECT_EQ(Run("CMND_RESET_STEAL", chara), "true");
    EXPECT_EQ(Run("CMND_GET_STEAL_SUCCESS", chara), "false");
    EXPECT_EQ(Chara().stealDone, 0u);
    // 99 is generation 0 of slot 99, which holds no character.
    EXPECT_EQ(Run("CMND_GET_STEAL_SUCCESS", ", 99"), "false");

    // Two characters of parameter 7, one of them with a full request queue, and one of 8.
    BtlCharaWork& other = battle->m_charas[5];
    // The death command selects by charaId and not by handle, so one call has to reach both of
    // these and pass over slot 9.
    Chara().charaId = other.charaId = 7;
    Chara().objectHandle = other.objectHandle = player;
    // A queue at capacity takes no further request. The death must still be recorded, and the
    // count must not grow past the end of the array.
    battle->m_reactionQueues[0].count = BTL_REACTION_QUEUE::kCapacity;
    battle->m_charas[9].inUse = 0x10009;
    battle->m_charas[9].charaId = 8;
    EXPECT_EQ(Run("CMND_EXEC_DEATH_TO_SELECT_PARAM_CHARA"), "false") << "no arguments";
    EXPECT_EQ(Run("CMND_EXEC_DEATH_TO_SELECT_PARAM_CHARA", ", 7"), "true");
    EXPECT_EQ(Chara().dead, 1u) << "dead even with its queue full";
    EXPECT_EQ(battle->m_reactionQueues[0].count, BTL_REACTION_QUEUE::kCapacity);
    EXPECT_EQ(other.dead, 1u);
    // Asserted first because requests[0] is read next. Slot 5 had room, so its death also queued
    // one request with the fall flag.
    ASSERT_EQ(battle->m_reactionQueues[5].count, 1u);
    EXPECT_EQ(battle->m_reactionQueues[5].requests[0].fall, 1u);
    EXPECT_EQ(battle->m_charas[9].dead, 0u);
}

// Walks one command through its life: none running, added and linked to its character, read by
// character and by handle, then cancelled. It also records which refusals are false and which are
// the number 0.
TEST_F(BattleScriptCommands, TheRunningCommandIsReadCancelledAndStarted) {
    const std::string chara = Arg(kScriptCmdChara);
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO", chara), "false") << "no battle";
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_GENERAL", chara + ", 5, 0"), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO", chara), "false") << "no running command";
    EXPECT_EQ(Run("CMND_GET_PLAY_CMD_HDL", chara), "0");
    EXPECT_EQ(Run("CMND_CANCEL_BTL_CMD", chara), "false");
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    record.cmdId = 77;
    record.owner = kScriptCmdChara;
    // The returned list entry, not the local record, carries the handle and is what the cancel
    // later marks.
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    // This link makes it the character's running command. Adding it to the list is not enough for
    // the queries that take a character.
    Chara().lastCmd = cmd->handle;
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO", chara), "true 77");
    EXPECT_EQ(Run("CMND_GET_PLAY_CMD_HDL", chara), std::to_string(cmd->handle));
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_BY_PLAY_CMD_HDL", Arg(cmd->handle)), "true 77");
    EXPECT_EQ(Run("CMND_SEARCH_CMD_ID_BY_PLAY_CMD_HDL", Arg(cmd->handle)), "77");
    // Adding 0x10000 keeps the slot and changes the generation, so the handle no longer matches
    // its entry.
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_BY_PLAY_CMD_HDL", Arg(cmd->handle + 0x10000)), "false") << "stale";
    EXPECT_EQ(Run("CMND_SEARCH_CMD_ID_BY_PLAY_CMD_HDL", Arg(cmd->handle + 0x10000)), "0") << "stale";
    EXPECT_EQ(Run("CMND_CANCEL_BTL_CMD", chara), "true");
    // Cancelling leaves a request on the entry; the entry can still be read straight after the
    // call.
    EXPECT_EQ(cmd->endRequested, 1u);
    // An attacker or actor that names no character answers the number 0, not false.
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_HIT", ", 99, 5, 0"), "0");
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_GENERAL", ", 99, 5, 0"), "0");
    EXPECT_EQ(Run("CMND_BTL_AI_CMD_SET", chara + ", 0"), "false") << "two arguments";
    // The argument count is now right, so what refuses is the missing AI record.
    EXPECT_EQ(Run("CMND_BTL_AI_CMD_SET", chara + ", 0, 5"), "false") << "no AI record";
    EXPECT_EQ(Run("CMND_SET_BTL_AI_FORCE_PHASE_SELECT", chara + ", true"), "false") << "no AI record";
}

TEST_F(BattleScriptCommands, TheAiChoiceAndTheRunningCommandsKindAreRead) {
    const std::string chara = Arg(kScriptCmdChara);
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO", chara), "false") << "no battle";
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE", chara), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO", chara), "false") << "no AI record";
    EXPECT_EQ(Run("CMND_GET_BTL_MOVE_AI_CMD_INFO", chara), "false") << "no AI record";
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO"), "false") << "no argument";
    // The record is found through the handle stored on the character, so creating it without this
    // assignment would leave the queries refused.
    Chara().aiHandle = battle->m_aiTable.Create(BtlAiCreateRequest{0, kScriptCmdChara, 0, 0});
    BtlAiChara* ai = battle->m_aiTable.Get(Chara().aiHandle);
    ASSERT_NE(ai, nullptr);
    // A new record answers with three zeros, unlike a missing one, which answers false.
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO", chara), "0 0 0");
    // A single command is its own step while it has not been taken.
    ai->think.current.id = 812;
    ai->think.current.kind = 1;
    // The results are the chosen id, the phase and the id of the current step: 812, 2 and 812.
    // Once stepCounter is 1 the single command counts as taken, and the step becomes 0.
    ai->phase = 2;
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO", chara), "812 2 812");
    ai->think.stepCounter = 1;
    EXPECT_EQ(Run("CMND_GET_BTL_AI_CMD_INFO", chara), "812 2 0") << "no step left";
    // Three different ids show the order of the results: current, pending, previous.
    ai->move.current.id = 31;
    ai->move.pending.id = 32;
    ai->move.previous.id = 30;
    EXPECT_EQ(Run("CMND_GET_BTL_MOVE_AI_CMD_INFO", chara), "31 32 30");
    // The support kind is the command kind of the running command's record.
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE", chara), "false") << "no running command";
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    Chara().lastCmd = cmd->handle;
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE", chara), "false") << "no command record";
    BtlCmdRecord data{};
    data.cmdType = 6;
    // The kind is read through this pointer, so a running command without it is still refused, as
    // the check above shows.
    cmd->hitParam.cmd = &data;
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_INFO_FUNYA_SUPPORT_TYPE", chara), "true 6");
}

// The type is stored in two places, the field record and the registered part collision. The test
// first runs with the record alone and then with both, to show that they stay in step.
TEST_F(BattleScriptCommands, TheCollisionSkipTypeReachesTheFieldRecordAndItsPartCollision) {
    const std::string args = Arg(kScriptCmdChara) + ", 3";
    EXPECT_EQ(Run("CMND_BTL_SET_COL_SKIP_TYPE", args), "false") << "no battle";
    EnterBattle();
    // The character exists but has no field character yet, so there is no record to write to.
    EXPECT_EQ(Run("CMND_BTL_SET_COL_SKIP_TYPE", args), "false") << "no field record";
    EXPECT_EQ(Run("CMND_BTL_SET_COL_SKIP_TYPE", Arg(kScriptCmdChara)), "false") << "one argument";
    Chara().objectHandle = player;
    EXPECT_EQ(Run("CMND_BTL_SET_COL_SKIP_TYPE", args), "true") << "no part collision: the record alone";
    EXPECT_EQ(Object(player).colSkipType, 3u);
    PART_COL_ENTRY entry;
    entry.collection = reinterpret_cast<CColCollection*>(&entry);  // never looked into here
    Object(player).colEntry = world->GetPartCollisions().Register(entry);
    // 0 in colEntry means no part collision, so a registration must give a nonzero handle for the
    // second half to test anything.
    ASSERT_NE(Object(player).colEntry, 0u);
    // A different value from the 3 above, so that the change can be seen in both places.
    EXPECT_EQ(Run("CMND_BTL_SET_COL_SKIP_TYPE", Arg(kScriptCmdChara) + ", 5"), "true");
    EXPECT_EQ(Object(player).colSkipType, 5u);
    EXPECT_EQ(world->GetPartCollisions().Find(Object(player).colEntry)->colSkipType, 5u);
    // Taken out before the local entry goes out of scope, because the registered collection points
    // at it.
    world->GetPartCollisions().Release(Object(player).colEntry);
    Object(player).colEntry = 0;
}

// Only a character that waits to emerge, with its field character loaded, its model built and its
// action, comes out; every refusal leaves it hidden.
TEST_F(BattleScriptCommands, AHiddenCharacterEmergesOnlyWhenItIsReady) {
    // The 2 is the command's second argument; it ends up as a float in the parameter of the
    // reserved AI action.
    const std::string field = Arg(player) + ", 2";
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", Arg(player)), "false") << "one argument";
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", Arg(player + 0x10000) + ", 2"), "false") << "stale field character";
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "no battle character on it";
    Chara().objectHandle = player;
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "not waiting to emerge";
    // From here each step meets one more condition, so each refusal can be put down to the next
    // one that is missing.
    Chara().waitingEmerge = 1;
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "no built model";
    // Kept so that the loading state can be tried and then put back before the successful call.
    const int32_t loadState = Object(player).loadState;
    Object(player).loadState = kMapObjectLoadRequested;
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field + ", true"), "false") << "still loading";
    Object(player).loadState = loadState;
    // The refused calls must leave the character as it was, or a later try could not bring it out.
    EXPECT_EQ(Chara().waitingEmerge, 1u);
    EXPECT_EQ(Chara().active, 0u);

    // With its model built and its action it comes out, its AI told to play the emergence.
    CModelController models;
    ASSERT_TRUE(models.Init(7, 8, 8));
    // The installed controller is a local, so the previous one must be put back before it is
    // terminated and goes out of scope.
    CModelController* previousModels = SetModelController(&models);
    MDL_CREATE_INFO info;
    info.name = "emerger";
    info.memoryArea = 7;
    const MDL_OBJECT* entry = models.CreateModelEntry(info);
    ASSERT_NE(entry, nullptr);
    // A model handle is the entry's name hash together with its index.
    Object(player).model = MDL_HANDLE{entry->nameHash, entry->index};
    ASSERT_TRUE(models.IsModelReady(Object(player).model));
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "no action";
    CCharaAction action;
    Object(player).components.action = &action;
    // The emergence is reserved on the AI record, so one must exist and be linked before the call.
    Chara().aiHandle = battle->m_aiTable.Create(BtlAiCreateRequest{player, kScriptCmdChara, 0, 0});
    // The target's handle and part 4 are expected to be carried over into the reserved action.
    Chara().target = BTL_CHARA_TARGET{kScriptCmdOther, 4, 1};
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field + ", true"), "true");
    EXPECT_EQ(Chara().waitingEmerge, 0u);
    EXPECT_EQ(Chara().active, 1u);
    EXPECT_EQ(Chara().generateOptions.noHpBar, 1u);
    const BtlAiAction& reserved = battle->m_aiTable.Get(Chara().aiHandle)->think.reserved;
    EXPECT_EQ(reserved.id, "ai_emergence_summon"_h);
    EXPECT_EQ(reserved.targetHandle, kScriptCmdOther);
    EXPECT_EQ(reserved.targetPart, 4u);
    // The parameter field is an unsigned integer holding the bits of a float, so it is compared
    // with the bits of 2.0f and not with the integer 2.
    EXPECT_EQ(reserved.param, std::bit_cast<uint32_t>(2.0f));
    // The success cleared waitingEmerge, so the same call is refused again.
    EXPECT_EQ(Run("CMND_EMERGENCE_SUMMON", field), "false") << "it has emerged";
    // The action and the model controller are locals of this test, so the player must let go of
    // both before the fixture tears the world down.
    Object(player).components.action = nullptr;
    Object(player).model = MDL_HANDLE{};
    SetModelController(previousModels);
    models.Term();
}

TEST_F(BattleScriptCommands, TheAvoidAreaIsMadeOncePerCommand) {
    const std::string chara = Arg(kScriptCmdChara);
    // Nine values that follow the character, ten arguments in all. The next refusal leaves off the
    // last one, 1.5.
    const std::string place = ", 1, 0, 2, 0, 0, 3, 90, 1, 1.5";
    EXPECT_EQ(Run("CMND_SET_AVOID_AREA", chara + place), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_SET_AVOID_AREA", chara + ", 1, 0, 2, 0, 0, 3, 90, 1"), "false") << "nine arguments";
    BTL_CMD_INFO record;
    InitCmdInfo(record);
    record.cmdId = 12;
    record.owner = kScriptCmdChara;
    BTL_CMD_INFO* cmd = battle->m_cmdList.AddBtlCmdInfo(record);
    ASSERT_NE(cmd, nullptr);
    Chara().lastCmd = cmd->handle;
    EXPECT_EQ(Run("CMND_SET_AVOID_AREA", chara + place), "true") << "an owner without a field character";
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 0u);
    // The call answered true but made nothing, and the command is not marked as having spawned its
    // area. A later call can therefore still make it, which happens below.
    EXPECT_EQ(cmd->avoidSpawned, 0u);
    Chara().objectHandle = player;
    Chara().sideFlags = kBtlSideStandard;
    EXPECT_EQ(Run("CMND_SET_AVOID_AREA", chara + place), "true");
    ASSERT_EQ(battle->m_cmdObjList.GetCount(), 1u);
    // The name is built from the command handle and the command's serial. The serial is 0 before
    // the call and 1 after it, so the name ends in _0.
    const std::string name = "avoid_cmdObj_" + std::to_string(cmd->handle) + "_0";
    const BTL_CMD_OBJ* area = battle->m_cmdObjList.FindBtlCmdObj(varo::CalcNameHash(name.c_str()));
    ASSERT_NE(area, nullptr) << "named by the counter as it was before the call";
    EXPECT_EQ(cmd->avoidObj, area->handle);
    EXPECT_EQ(cmd->avoidSerial, 1u);
    // Repeating the call is harmless: it answers true, but the object count and the serial both
    // stay at 1.
    EXPECT_EQ(Run("CMND_SET_AVOID_AREA", chara + place), "true") << "the second call";
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 1u);
    EXPECT_EQ(cmd->avoidSerial, 1u);
}

// Covers the state that a script reads from a command object's model. Some values can be read
// without a battle and others cannot, and the execute request is used up by being read.
TEST_F(BattleScriptCommands, AModelParamIsPolledByItsScript) {
    CBattleCmdObjModelParam* param = nullptr;
    const std::string object = Arg(ModelObject("script_cmd_model", &param));
    // ModelObject fills param as a side effect while the argument text is built, so it can be
    // checked only from here on.
    ASSERT_NE(param, nullptr);
    BtlCmdRecord hitBy{};
    hitBy.cmdId = 901;
    hitBy.cmdType = 4;
    // The hit's id and kind are read through this pointer, so the local record must live as long
    // as the queries below.
    param->m_struckHitParam.cmd = &hitBy;
    param->m_struck = 1;
    param->m_execRequest = 1;
    // Without a battle only the hit's command type and the execute request answer.
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_OBJ_HIT_CMD_TYPE", object), "4");
    // The hit is already recorded on the param, so what refuses is the missing battle. The same
    // call answers 901 once it is entered.
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_OBJ_HIT_CMD_ID", object), "false");
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_HITED", object), "false");
    EXPECT_EQ(Run("CMND_IS_ENABLE_EXEC_CMD_OBJ_MODEL_PARAM", object), "true");
    EXPECT_EQ(Run("CMND_IS_ENABLE_EXEC_CMD_OBJ_MODEL_PARAM", object), "false") << "seen once";
    EXPECT_EQ(Run("CMND_IS_ENABLE_EXEC_CMD_OBJ_MODEL_PARAM", ", 12345"), "false") << "no object";
    EnterBattle();
    EXPECT_EQ(Run("CMND_GET_BTL_CMD_OBJ_HIT_CMD_ID", object), "901");
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_HITED", object), "1") << "an integer";
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_CHECK_HIT", object), "0");
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_ENABLE_HIT", object + ", 1"), "true");
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_ENABLE_HIT", object + ", 0"), "true");
    EXPECT_EQ(param->m_hitEnable, 1u) << "a script never switches the hit off";
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_MODEL_SET_COL_ENABLE", object), "false") << "one argument";
    // Unlike the hit switch above, the collision switch does follow a false.
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_MODEL_SET_COL_ENABLE", object + ", false"), "true");
    EXPECT_EQ(param->m_colEnable, 0u);
    EXPECT_EQ(Run("CMND_BTL_CMD_OBJ_TARGET", object), "false") << "no battle-character target";
}

// The aim point is the offset from the cannon to the target, with its length held between 4 and 25
// and its direction kept. The cannon is never moved, so setting the target's place alone sets the
// distance.
TEST_F(BattleScriptCommands, TheCannonAimsBetweenFourAndTwentyFiveUnits) {
    CBattleCmdObjModelParam* param = nullptr;
    const uint32_t cannon = ModelObject("script_cmd_cannon", &param);
    varo::CObject* target = varo::CreateObjectInArea<varo::CObject>(7, "script_cmd_target", nullptr, 0);
    // With this kind the id is an engine object's search handle. Kind 2, tried at the end, yields
    // no target.
    param->m_target.kind = 5;
    param->m_target.id = target->GetSearchHandle();
    struct Case {
        float distance;
        float aimX;
    };
    // A target without a character parameter is aimed at 0.3 above its feet.
    const Case cases[] = {{30.0f, 25.0f * 30.0f / std::sqrt(900.0f + 0.09f)}, {10.0f, 10.0f}, {2.0f, 4.0f * 2.0f / std::sqrt(4.0f + 0.09f)}};
    // At 30 the offset (30, 0.3) is about 30.0015 long and is cut to 25, giving x of about
    // 24.9988. At 10 it is in range and stays. At 2 it is about 2.022 long and is stretched to 4,
    // giving x of about 3.956.
    for (const Case& c : cases) {
        target->SetLocalPos(varo::TVector3(c.distance, 0.0f, 0.0f));
        EXPECT_EQ(Run("CMND_CALC_FUNYA_CANON_TARGET_POS", Arg(cannon)), "true") << c.distance;
        EXPECT_NEAR(param->m_aimPoint[0], c.aimX, 1e-4f) << c.distance;
        EXPECT_NEAR(param->m_aimPoint[2], 0.0f, 1e-5f) << c.distance;
    }
    // Left over from the last case, distance 2: the height of 0.3 is stretched by the same factor
    // as x, to about 0.593.
    EXPECT_NEAR(param->m_aimPoint[1], 4.0f * 0.3f / std::sqrt(4.09f), 1e-5f);
    param->m_target.kind = 2;
    EXPECT_EQ(Run("CMND_CALC_FUNYA_CANON_TARGET_POS", Arg(cannon)), "false") << "a kind without a target";
    EXPECT_EQ(Run("CMND_CALC_FUNYA_CANON_TARGET_POS", ", 0"), "false") << "no cannon";
}

// The shot is split into a horizontal speed, kept between 4 and 25, and a vertical speed that
// follows from the height to climb. The aim point is written straight into the param, so no target
// is needed.
TEST_F(BattleScriptCommands, TheCannonShotClimbsAndKeepsItsSpeedInRange) {
    CBattleCmdObjModelParam* param = nullptr;
    const uint32_t cannon = ModelObject("script_cmd_cannon", &param);
    // The downward acceleration in the climb formula v = sqrt(2 * g * h) used at the end of the
    // test.
    const float g = 29.400002f;
    struct Case {
        float aim[3];
    };
    // A point below the barrel, one very far away, one very near and one high above, to press on
    // both limits of the horizontal speed.
    const Case cases[] = {{{10.0f, -1.0f, 0.0f}}, {{0.0f, 0.0f, 200.0f}}, {{0.5f, 0.0f, 0.5f}}, {{3.0f, 20.0f, -4.0f}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) param->m_aimPoint[i] = c.aim[i];
        EXPECT_EQ(Run("CMND_CALC_FUNYA_CANON_ROTATE", Arg(cannon)), "true") << c.aim[0];
        EXPECT_GE(param->m_shotSpeedH, 4.0f) << c.aim[0];
        EXPECT_LE(param->m_shotSpeedH, 25.0f) << c.aim[0];
        const varo::TVector4& r = param->m_aimRotation;
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-4f) << "a unit rotation";
    }
    // An aim point below the barrel still launches as if 1.5 above it.
    for (int i = 0; i < 3; ++i) param->m_aimPoint[i] = cases[0].aim[i];
    Run("CMND_CALC_FUNYA_CANON_ROTATE", Arg(cannon));
    // The aim height of -1 is raised to 1.5, so the speed is sqrt(2 * 29.4 * 1.5), about 9.39.
    EXPECT_NEAR(param->m_shotSpeedV, std::sqrt(1.5f * 2.0f * g), 1e-4f);
    EXPECT_EQ(Run("CMND_CALC_FUNYA_CANON_ROTATE", ", 0"), "false");
}

TEST_F(BattleScriptCommands, FieldAndPartyQueries) {
    const std::string chara = Arg(kScriptCmdChara);
    EXPECT_EQ(Run("CMND_GET_PARTY_ACTIVE_BTL_CHARA_HDL", ", 4"), "0") << "position 4: the number 0";
    EXPECT_EQ(Run("CMND_IS_ACTIVE_PARTY_DEATH", ", 4"), "0");
    // Position 4 answered the number 0 without a battle, while position 0 answers false. The
    // position is therefore checked before the battle is.
    EXPECT_EQ(Run("CMND_IS_ACTIVE_PARTY_DEATH", ", 0"), "false") << "no battle";
    EXPECT_EQ(Run("CMND_BTL_GET_ENABLE_COMPONENT_NUM", ", 12345"), "0") << "no such type";
    EXPECT_EQ(Run("CMND_BTL_GET_OBJ_NAME_CRC", Arg(player)), std::to_string(varo::CalcNameHash("player")));
    EXPECT_EQ(Run("CMND_BTL_GET_OBJ_NAME_CRC", Arg(player + 0x10000)), "false") << "stale";
    EnterBattle();
    // The party queries go from a position to this slot and from there to the battle character, so
    // the link has to be made by hand.
    world->GetFieldPartySlot(0).battleCharaHandle = kScriptCmdChara;
    EXPECT_EQ(Run("CMND_GET_PARTY_ACTIVE_BTL_CHARA_HDL", ", 0"), std::to_string(kScriptCmdChara));
    EXPECT_EQ(Run("CMND_GET_PARTY_ACTIVE_SCN_CHARA_HDL", ", 0"), std::to_string(player));
    EXPECT_EQ(Run("CMND_IS_ACTIVE_PARTY_DEATH", ", 0"), "false");
    // An empty position counts as dead, so a script counting the fallen will include it.
    EXPECT_EQ(Run("CMND_IS_ACTIVE_PARTY_DEATH", ", 1"), "true") << "nobody at position 1";
    Chara().erased = 1;
    // The erased flag alone makes the member count as dead; its slot is still in use and its
    // handle still resolves below.
    EXPECT_EQ(Run("CMND_IS_ACTIVE_PARTY_DEATH", ", 0"), "true") << "removed";
    Chara().charaId = 55;
    Chara().generateId = 3;
    EXPECT_EQ(Run("CMND_GET_BTL_CHARA_PARAM_ID", chara), "55");
    // For an unknown character this query answers the number 0, the next one false, and the parent
    // query both false and 0. Since 0 is true in Lua, scripts cannot test them all alike.
    EXPECT_EQ(Run("CMND_GET_BTL_CHARA_PARAM_ID", ", 99"), "0");
    EXPECT_EQ(Run("CMND_GET_GENERATE_ID", chara), "true 3 0");
    EXPECT_EQ(Run("CMND_GET_GENERATE_ID", ", 99"), "false");
    EXPECT_EQ(Run("CMND_GET_PARENT_BTL_HDL", ", 99"), "false 0");
    // The field character of a character aims at its target's field character.
    Chara().objectHandle = player;
    // No object with this handle is made here; the query hands on the stored value without needing
    // one.
    battle->m_charas[5].objectHandle = 0x30009;
    Chara().target = BTL_CHARA_TARGET{kScriptCmdOther, 0, 1};
    EXPECT_EQ(Run("CMND_GET_TARGET_SCN_CHARA_HDL", Arg(player)), std::to_string(0x30009) + " true");
    // A character with no target answers 0 and false, whereas an unknown field character below
    // gives a single false.
    Chara().target = BTL_CHARA_TARGET{};
    EXPECT_EQ(Run("CMND_GET_TARGET_SCN_CHARA_HDL", Arg(player)), "0 false") << "no current target";
    EXPECT_EQ(Run("CMND_GET_TARGET_SCN_CHARA_HDL", ", 4242"), "false");
    EXPECT_EQ(Run("CMND_GET_NOW_TARGET_PARTS_POS", chara), "false") << "no part";
    EXPECT_EQ(Run("CMND_DECIDE_RAND_TARGET_POS_DESINATED_DIR"), "false") << "no target points";
    EXPECT_EQ(Run("CMND_CHECK_BTL_CHARA_DEATH", chara), "true") << "removed";
}

TEST_F(BattleScriptCommands, TheBattleModeAndAPartsHpAndBreakAreRead) {
    const std::string chara = Arg(kScriptCmdChara);
    EXPECT_EQ(Run("CMND_GET_BATTLE_MODE", chara), "false") << "no battle";
    EnterBattle();
    Chara().active = 1;
    // The battle mode follows the character's active byte and is checked both ways.
    EXPECT_EQ(Run("CMND_GET_BATTLE_MODE", chara), "true");
    Chara().active = 0;
    EXPECT_EQ(Run("CMND_GET_BATTLE_MODE", chara), "false");
    EXPECT_EQ(Run("CMND_GET_BATTLE_MODE", ", 4242"), "false");
    // Parts are kept in one list under their owner's handle, so a query needs both the character
    // and the part id to find this one.
    CBattleCharaPartData* part = battle->m_partDataList.Add(kScriptCmdChara);
    ASSERT_NE(part, nullptr);
    part->partId = 7;
    part->hp = 25;
    part->broken = 1;
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_HP", chara + ", 7"), "25");
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_IS_BREAK", chara + ", 7"), "true");
    part->broken = 0;
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_IS_BREAK", chara + ", 7"), "false");
    // A missing part answers false and not 0, so it can be told from a part whose HP has run out.
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_HP", chara + ", 8"), "false") << "no such part";
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_HP", ", 4242, 7"), "false");
    EXPECT_EQ(Run("CMND_BTL_GET_PARTS_HP", chara), "false");
}

TEST_F(BattleScriptCommands, APointInABoneFrameAndHitVolumesFromAModel) {
    CBattleCmdObjModelParam* param = nullptr;
    const uint32_t handle = ModelObject("script_cmd_bone", &param);
    // Moved without being turned, so going into its frame only subtracts its place: the point (1,
    // 2, 4) becomes (0, 0, 1).
    varo::GetObjectSearch()->Get(handle)->SetLocalPos(varo::TVector3(1.0f, 2.0f, 3.0f));
    // A plain object's node matrix is its world matrix.
    EXPECT_EQ(Run("CMND_CALC_TAIL_OFFSET_POS", Arg(handle) + ", 0, 1, 2, 4"), "0 0 1");
    EXPECT_EQ(Run("CMND_CALC_TAIL_OFFSET_POS", Arg(handle) + ", 0, 1, 2"), "false") << "four arguments";
    EXPECT_EQ(Run("CMND_CALC_TAIL_OFFSET_POS", ", 0, 0, 1, 2, 4"), "false") << "no object";
    // The same object is passed as both arguments; it carries a model param but no command data.
    const std::string shapes = Arg(handle) + Arg(handle);
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL", shapes), "false") << "no battle";
    EnterBattle();
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL", Arg(handle)), "false") << "one argument";
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL", ", 0" + Arg(handle)), "false") << "no model param";
    EXPECT_EQ(Run("CMND_BTL_REGIST_CMD_OBJ_BY_CMD_OBJ_MODEL", shapes), "false") << "a block without command data";
    // None of the refused calls may leave a half-made command object in the list.
    EXPECT_EQ(battle->m_cmdObjList.GetCount(), 0u);
    EXPECT_EQ(Run("CMND_BTL_PLAY_CMD_OBJ", ", 0, 5, 0"), "false") << "no running command";
    EXPECT_EQ(Run("CMND_FUNYA_CANON_TURN_TO_TARGET", ", 0, 0.5"), "false") << "no cannon";
}

TEST_F(BattleScriptCommands, ALightAnimationNameMayNotLeaveTheCharacterFolder) {
    // Each entry carries its own Lua quotes. The backslash is escaped once for C++ and once for
    // Lua, so the command receives a\b. The empty name and the 65-letter one are refused for their
    // length.
    const std::string refused[] = {"\"../x\"", "\"a/b\"", "\"a\\\\b\"", "\"\"", "\"" + std::string(65, 'a') + "\""};
    for (const std::string& name : refused) {
        EXPECT_EQ(Run("CMND_BTL_LOAD_CHARA_LIGHT_ANIME", ", " + name + ", 1"), "false") << name;
    }
    // No light animation file kind loads yet: a sound name answers true with no entry.
    EXPECT_EQ(Run("CMND_BTL_LOAD_CHARA_LIGHT_ANIME", ", \"ch001\", 1"), "true");
    EXPECT_EQ(Run("CMND_BTL_LOAD_CHARA_LIGHT_ANIME", ", \"ch001\""), "false") << "one argument";
    // Unloading a number that stands for no entry is accepted; only a missing argument is refused.
    EXPECT_EQ(Run("CMND_BTL_UNLOAD_CHARA_LIGHT_ANIME", ", 3"), "true") << "an entry it did not make";
    EXPECT_EQ(Run("CMND_BTL_UNLOAD_CHARA_LIGHT_ANIME"), "false");
}

}  // namespace
}  // namespace vesk
