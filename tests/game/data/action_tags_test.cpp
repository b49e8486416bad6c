// Catalogue, reader sharing and routing checks of
// the tag tables of action sets, simple actions, routes, NPC files, sound events, the common
// script module list and the function-point parameters.
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "game/data/tags/action_tags.h"
#include "game/data/tags/func_point_tags.h"
#include "game/data/tags/script_module_tags.h"
#include "game/data/tags/sound_manager_tags.h"
#include "game/field/npc/npc_config.h"
#include "tests/engine/config/tag_table_check.h"

namespace {

using varo::tagtest::TagTableExpectation;

// Each table as its catalogue lists it, in binding order.
const TagTableExpectation
    kTables[] =
        {
            {"vesk::CActCfg",
             R"("ACT_LIST_", "_ACT_LIST", "BASE_ACT_CFG", "ACT_LIST_BEGIN", "ACT_LIST_END", "SET_ACT_BEGIN", "MOT_NAME", "MOVE_SPEED", "MOVE_ROT_SPEED", "ACT_ATTR", "SET_UPDATE_TIME", "IS_LOOP", "IS_LOCK_MOVE", "IS_RESTART", "ACT_VISIBLE", "SET_FP_MODE", "MESH_SWITCH", "ACT_MOT_MOVE_RATE", "SET_LOOK_AT", "SET_LOOK_AT_POS", "KNOCK_BACK", "ACT_JUMP", "ACT_JUMP_RATE", "ACT_FLY", "ACT_FORCE_TURN", "ADD_DOWN_SPEED", "DOWN_TIME", "CONDITION", "SET_ACT_END", "ACT_SEQ_LIST_", "_ACT_SEQ_LIST", "ACT_SEQ_LIST_BEGIN", "ACT_SEQ_LIST_END", "ACT_SEQ_BEGIN", "PLAY_ACT", "SET_VISIBLE", "ADD_ATTR", "ACT_SEQ_END", "ACT_INTERP_LIST_", "_ACT_INTERP_LIST", "ACT_INTERP_LIST_BEGIN", "ACT_INTERP_LIST_END", "ACT_INTERP_ACT", "ACT_INTERP_MOT", "ACT_INTERP_BETWEEN_MOT", "ACT_KNOCK_BACK_PARAM_BEGIN", "ACT_KNOCK_BACK_PARAM", "ACT_KNOCK_BACK_PARAM_END", "ACT_MULTI_MOT_INFO_LIST_BEGIN", "ACT_MULTI_MOT_INFO_LIST_END", "SET_MULTI_MOT_INFO_BEGIN", "SET_MULTI_MOT_INFO_END", "MUTL_MOT_NAME", "MUTL_MOT_ATTR", "ACT_SCRIPT_INFO_LIST_BEGIN", "ACT_SCRIPT_INFO_LIST_END", "SET_SCRIPT_NAME", "ACT_MAX_MOVE_LEVEL", "ACT_DEFAULT_INTERP_FRAME", "ACT_DEFAULT_MOVE_ROT_SPEED", "ACT_TURN_ROT_MIN_ANGLE", "ACT_THRESHOLD_TURN_WALK_ANGLE", "SET_ACT_FLAG", "ACT_CIRCLE_ROT_MIN_ANGLE", "ACT_MOVE_SIDE_PARAM", "ACT_MOVE_FRONT_PARAM", "ACT_MOVE_TOTAL_PARAM", "ACT_IDLE_TIME", "ACT_ATTACK_ANGLE", "ACT_QUICK_TURN_ROT_SPEED", "ACT_CHARGE_EFFECT_SCALE", "ACT_MODE_TEX_CHANGE", "ACT_PLAY_EXT_MOT_NAME", "ACT_MOVE_ACCEL")",
             &vesk::GetActCfgTagTable,
             "ACT_LIST_=ACT_LIST_BEGIN _ACT_LIST=ACT_LIST_END ACT_SEQ_LIST_=ACT_SEQ_LIST_BEGIN "
             "_ACT_SEQ_LIST=ACT_SEQ_LIST_END ACT_INTERP_LIST_=ACT_INTERP_LIST_BEGIN "
             "_ACT_INTERP_LIST=ACT_INTERP_LIST_END"},
            {"vesk::RES_EA_ACT_DATA",
             R"("ACT_TYPE_NUM", "ACT_TYPE_BEGIN", "ACT_TYPE", "ACT_TYPE_WEIGHT", "ACT_TYPE_END", "ACT_SET_BEGIN", "ACT_SET", "ACT_ADD_ATTR", "ACT_ADD_WEIGHT", "ACT_ADD_MOT", "ACT_ADD_INTERP", "ACT_LOOP_TIME", "ACT_CHANGE_ACT_TYPE", "ACT_SET_END", "ACT_LINK_BEGIN", "ACT_LINK", "ACT_LINK_END", "ACT_EXCLUSIVE_BEGIN", "ACT_EXCLUSIVE", "ACT_EXCLUSIVE_END", "ACT_ADD_GENERAL_ACT_ATTR")",
             &vesk::GetEasyActionTagTable, ""},
            {"vesk::RES_EASY_ROUTE_DATA", R"("ROUTE_TYPE", "POINT_MAX", "POINT", "POINT_LOCK")",
             &vesk::GetEasyRouteTagTable, ""},
            {"common/res/map/common/npc_common.cfg.bin",
             R"("LOAD_MOTION", "SET_FLAG", "NEAR_RANGE", "HEARING_RANGE", "FAR_RANGE", "ROUTE_TYPE", "AI_TYPE", "ACT_TYPE_NUM", "ACT_TYPE_BEGIN", "ACT_TYPE", "ACT_TYPE_END", "SET_ACT_TYPE", "USE_ACT_TYPE", "CREATE_RANGE", "DELETE_RANGE", "MOVE_SPEED", "IDOLING_TIME", "ACT_CHANGE_TIME", "FIND_RECAST_TIME", "SET_SCALE", "CHR_ATTACH", "SET_COL_HIT_SKIP", "POINT_MAX", "POINT", "ADD_PT_ATTR", "ADD_PT_RANGE", "ADD_PT_TIME", "ADD_PT_ACTION_SET", "NPC_TYPE", "BASE_STATE", "SET_LOOK_AT", "SET_EDIT_PARTS", "SET_IGNORE_COLLISION", "SET_FACIAL", "SET_AI_GUIDE_RANGE", "SET_AI_GUIDE_ID", "SET_OUTER_ACT_MOT", "RANOM_DUNGEON_POINT")",
             &vesk::GetNpcFileTagTable, ""},
            {"common/sound/event/<EVENT>.cfg.bin",
             R"("SOUND_EVENT_", "EVENT", "_SOUND_EVENT", "SOUND_EVENT_PAGE_", "EVENT_PAGE", "_SOUND_EVENT_PAGE", "SOUND_EVENT_PARAM_", "PARAM", "_SOUND_EVENT_PARAM")",
             &vesk::GetSoundEventFileTagTable, ""},
            {"common script module list", R"("LUA_COMMON_MODULE" (list))", &vesk::GetCommonModuleListTagTable,
             ""},
            {"vesk::GDSFuncPointConfig", R"("ARRAY_BGN", "ARRAY_END", "PARAM_BGN", "PARAM", "PARAM_END")",
             &vesk::GetFuncPointConfigTagTable, ""},
};

// Every row of kTables pairs a table's name and its expected tag list with the getter that returns
// the table. The lists are raw strings, so their quotes, commas and order are part of the expected
// text: a tag added, dropped or moved in a table needs the same change in its row. The raw string
// of the module list ends at the first parenthesis directly followed by a quote, which is why
// "(list)" can stand inside it.
TEST(ActionTags, CatalogueListsEachTableOnceInBindingOrder) {
    for (const TagTableExpectation& e : kTables) varo::tagtest::ExpectCatalogued(e);
}

// The last column of a row holds the expected sharing as tag=tag pairs split by spaces, such as
// ACT_LIST_=ACT_LIST_BEGIN for two tags bound to one reader. Only vesk::CActCfg has pairs, six of
// them; the empty string in the other rows stands for no sharing. The pairs are spread over
// adjacent literals that the compiler joins, so each piece but the last must keep its trailing
// space or two pairs would run together.
TEST(ActionTags, RowsShareReadersOnlyWhereTheTableSaysSo) {
    for (const TagTableExpectation& e : kTables) varo::tagtest::ExpectReaderSharing(e);
}

// Routing is checked for every row that the loop does not skip, so a new row in kTables is covered
// by default. Skipped rows still go through the two tests above.
TEST(ActionTags, EveryTagOfAFileReachesTheReaderOfItsOwnTable) {
    // The prefix test below catches two rows at once, since both vesk::RES_EA_ACT_DATA and
    // vesk::RES_EASY_ROUTE_DATA begin with vesk::RES_EA. A new table whose name starts the same
    // way would be skipped too.
    for (const TagTableExpectation& e : kTables) {
        // The easy-action, easy-route and common module tables bind their real readers (tested
        // with the records and with the common module owner).
        if (std::string_view(e.name).starts_with("vesk::RES_EA")) continue;
        // The string_view makes this a comparison of characters rather than of addresses. It needs
        // the whole name, so renaming the row in kTables without changing it here would send the
        // table into the routing check.
        if (std::string_view(e.name) == "vesk::CActCfg") continue;  // its own readers (act_cfg_test)
        if (std::string_view(e.name) == "common script module list") continue;
        // The NPC file binds the NPC controller's readers (npc_config_test).
        if (std::string_view(e.name) == "common/res/map/common/npc_common.cfg.bin") continue;
        // The sound event file binds the event sound script's readers (event_sound_script_test).
        if (std::string_view(e.name) == "common/sound/event/<EVENT>.cfg.bin") continue;
        // With the present rows only vesk::GDSFuncPointConfig gets this far, with its five tags
        // from ARRAY_BGN to PARAM_END and no shared readers.
        varo::tagtest::ExpectEveryTagReachesItsTable(e);
    }
}

}  // namespace
