// The commands that recompute what the villagers say: the script command and the sequence command
// both rebuild the current talk list from the talk table and the talks already heard.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/events/npc_talk_config.h"
#include "game/save/npc_state_lists.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(NpcTalkCommands, TheScriptAndSequenceCommandsRebuildTheCurrentTalks) {
    test::PlayDataRootFixture data;
    constexpr uint32_t kNpc = 0x101;
    TalkLine lines[1] = {};
    lines[0].kind = 1;
    lines[0].textId = 0x55;
    TalkInfo infos[1] = {{kNpc, 0, 1}};
    auto* talks = data.Root().GetTable<GDSNpcTalkConfig>(GameDataSlot::NpcTalkConfig);
    talks->m_lines.Init(lines, 1);
    talks->m_infos.Init(infos, 1);
    talks->m_infos.SortOnce();
    talks->MarkLoaded(nullptr, 0);
    NpcStateLists& lists = data.Data().npcLists;
    ASSERT_EQ(FindCurrentNpcTalk(lists, kNpc), nullptr);

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaCommand(L);
    const std::string code =
        "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_UPDATE_NPC_TALK")) + ")";
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_close(L);
    const CURRENT_NPC_TALK* talk = FindCurrentNpcTalk(lists, kNpc);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->isNew, 1);

    data.Data().phaseStatus.AddNpcTalked(0x55);  // heard since: the sequence command sees it
    varo::ExprValue result{};
    varo::ExprContext frame;
    EXPECT_EQ(seq_cmd::UpdateNpcTalksCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
    ASSERT_NE(FindCurrentNpcTalk(lists, kNpc), nullptr);
    EXPECT_EQ(FindCurrentNpcTalk(lists, kNpc)->isNew, 0);

    ReleaseNpcStateLists(lists);
    talks->m_lines.Reset();
    talks->m_infos.Reset();
    data.Unload(GameDataSlot::NpcTalkConfig);
}

}  // namespace
}  // namespace vesk
