// The leaf book's script commands: "CMND_UPDATE_LEAF_BOOK" answers false and the sequence command
// 11300 gives 0 without a field; in the field a news item whose condition holds enters the leaf
// book and its notice is queued as a notice hint.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "game/command/general/lua_command_general.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/data/menus/menu_tables.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The stack is emptied first so that what lies on it afterwards comes from this chunk alone. The
// last value returned is read as the answer, and a chunk that returns nothing counts as false.
bool RunLeafBookCommand(lua_State* L) {
    const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash("CMND_UPDATE_LEAF_BOOK")) + ")";
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
    return lua_gettop(L) >= 1 && lua_toboolean(L, lua_gettop(L)) != 0;
}

TEST(LeafBookCommand, ANewItemEntersTheBookAndItsNoticeIsQueued) {
    test::PlayDataRootFixture data;
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    // The state is new and the chunk calls a global of this name, so this direct call has to come
    // first to make it known to Lua.
    funcLuaCommand(L);
    EXPECT_FALSE(RunLeafBookCommand(L)) << "no field";
    varo::ExprContext frame;
    varo::ExprValue result{};
    EXPECT_EQ(seq_cmd::UpdateLeafBookCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 0);

    data.SetFlags(GameDataSlot::FlagConfig, kFlagListLeafBook, {{"lb_open", 0}});
    LeafBookNewsRecord news{};
    news.id = "news_a"_h;
    news.h10 = "lb_open"_h;
    auto* table = data.Root().GetTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
    table->m_news.Init(&news, 1);
    table->MarkLoaded(nullptr, 0);
    auto world = std::make_unique<CScnGameWorld>();
    // The former world is kept so it can be put back. The commands look the field up globally, and
    // from here on they find this one.
    CScnGameWorld* previous = SetScnGameWorld(world.get());
    EXPECT_TRUE(RunLeafBookCommand(L));
    const uint32_t id = "news_a"_h;
    EXPECT_EQ(data.Data().leafBookFlagStatus.GetLeafBookEntry(0)->newsID, id);
    // The notice has already moved on from the world's pending field into the tutorial queue, so
    // the queue holds the hint and the field is back to 0.
    const TutorialQueue::PendingElement* head = world->GetTutorialQueue().GetPendingHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->tutorialId, static_cast<uint32_t>("rt_leafbook_notice_01"_h));
    EXPECT_EQ(world->GetPendingLeafbookNotice(), 0) << "shown and cleared";
    EXPECT_EQ(seq_cmd::UpdateLeafBookCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    // The result is 1 though no item is new: it tells that a field was there, where the first call
    // without one gave 0.
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_EQ(world->GetPendingLeafbookNotice(), 0) << "nothing new arrived";

    // The global goes back to the former world before this one is destroyed, so it never points at
    // a dead object.
    SetScnGameWorld(previous);
    world.reset();
    table->m_news.Reset();
    data.Unload(GameDataSlot::LeafBookConfig);
    lua_close(L);
}

}  // namespace
}  // namespace vesk
