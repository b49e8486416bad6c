/*
 * Looks names up by hash in the menu event, list command and input command tables: a known name
 * gives its own number or true, an unknown one gives the fallback passed in or false, and the
 * event table holds each name hash once.
 */
#include "game/menu/menu_name_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/foundation/hash.h"

namespace vesk {
namespace {
using varo::operator""_h;

TEST(MenuNameTablesTest, NamesGiveTheirIdsAndUnknownNamesTheFallback) {
    EXPECT_EQ(FindMenuEventId("MEV_SYS_SETUP_MENU"_h, 0), 0x10000u);
    EXPECT_EQ(FindMenuEventId("MEV_SYS_OPEN_MENU"_h, 0), 0x10004u);
    EXPECT_EQ(FindMenuEventId("MEV_SYS_LIST_CTRL_MENU"_h, 0), 0x10280u);
    EXPECT_EQ(FindMenuEventId("MEV_SYS_PRELOAD_FOCUS"_h, 0), 0x10301u);
    // One letter more makes another hash, so the lookup misses and returns the 7.
    EXPECT_EQ(FindMenuEventId("MEV_SYS_OPEN_MENUS"_h, 7), 7u);
    EXPECT_EQ(FindListCommandNumber("LIST_CMD_SETUP_END"_h, 9), 0u);
    EXPECT_EQ(FindListCommandNumber("LIST_CMD_DECIDE"_h, 9), 3u);
    EXPECT_EQ(FindListCommandNumber("list_cmd_decide"_h, 9), 9u);  // names are exact
    EXPECT_TRUE(IsInputCommandName("CMD_ENTER"_h));
    EXPECT_TRUE(IsInputCommandName("CMD_MOUSE_WHEEL_DOWN"_h));
    EXPECT_FALSE(IsInputCommandName("CMD_JUMP_TO_MOON"_h));
    EXPECT_FALSE(IsInputCommandName(0));
    // Every row names a distinct name.
    std::set<uint32_t> hashes;
    // A set drops repeats, so two rows with one hash would leave it smaller than the row count.
    for (uint16_t i = 0; i < kMenuEventNameCount; ++i) hashes.insert(GetMenuEventNames()[i].nameHash);
    EXPECT_EQ(hashes.size(), kMenuEventNameCount);
}

}  // namespace
}  // namespace vesk
