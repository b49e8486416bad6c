// The tag table of the NPC files of the field (common/res/map/common/npc_common.cfg.bin), beside
// the NPC controller whose readers it binds. Rows are in binding order with hashes computed by the
// compiler, so the table is ready before any code runs; it is listed once in the tag catalogue.
#include <array>
#include <cstdint>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "game/field/npc/npc_config.h"

namespace vesk {

using varo::operator""_h;

// ---- common/res/map/common/npc_common.cfg.bin ----

namespace {

// Binds the tags of the NPC configuration file to the reader functions that handle them, and
// registers the result in the tag catalogue. The sorted rows feed the dispatch table, and the
// catalogue entry joins that table with the file's path and a list of readable tag names. The rows
// carry hashes while the name list carries text, so a new tag has to be added to both. Other code
// reaches the table through the accessor at the end.
constinit std::array g_npcFileRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"LOAD_MOTION"_h, &ReadNpcFile_LOAD_MOTION},
    {"SET_FLAG"_h, &ReadNpcFile_SET_FLAG},
    {"NEAR_RANGE"_h, &ReadNpcFile_NEAR_RANGE},
    {"HEARING_RANGE"_h, &ReadNpcFile_HEARING_RANGE},
    {"FAR_RANGE"_h, &ReadNpcFile_FAR_RANGE},
    {"ROUTE_TYPE"_h, &ReadNpcFile_ROUTE_TYPE},
    {"AI_TYPE"_h, &ReadNpcFile_AI_TYPE},
    {"ACT_TYPE_NUM"_h, &ReadNpcFile_ACT_TYPE_NUM},
    {"ACT_TYPE_BEGIN"_h, &ReadNpcFile_ACT_TYPE_BEGIN},
    {"ACT_TYPE"_h, &ReadNpcFile_ACT_TYPE},
    {"ACT_TYPE_END"_h, &ReadNpcFile_ACT_TYPE_END},
    {"SET_ACT_TYPE"_h, &ReadNpcFile_SET_ACT_TYPE},
    {"USE_ACT_TYPE"_h, &ReadNpcFile_USE_ACT_TYPE},
    {"CREATE_RANGE"_h, &ReadNpcFile_CREATE_RANGE},
    {"DELETE_RANGE"_h, &ReadNpcFile_DELETE_RANGE},
    {"MOVE_SPEED"_h, &ReadNpcFile_MOVE_SPEED},
    {"IDOLING_TIME"_h, &ReadNpcFile_IDOLING_TIME},
    {"ACT_CHANGE_TIME"_h, &ReadNpcFile_ACT_CHANGE_TIME},
    {"FIND_RECAST_TIME"_h, &ReadNpcFile_FIND_RECAST_TIME},
    {"SET_SCALE"_h, &ReadNpcFile_SET_SCALE},
    {"CHR_ATTACH"_h, &ReadNpcFile_CHR_ATTACH},
    {"SET_COL_HIT_SKIP"_h, &ReadNpcFile_SET_COL_HIT_SKIP},
    {"POINT_MAX"_h, &ReadNpcFile_POINT_MAX},
    {"POINT"_h, &ReadNpcFile_POINT},
    {"ADD_PT_ATTR"_h, &ReadNpcFile_ADD_PT_ATTR},
    {"ADD_PT_RANGE"_h, &ReadNpcFile_ADD_PT_RANGE},
    {"ADD_PT_TIME"_h, &ReadNpcFile_ADD_PT_TIME},
    {"ADD_PT_ACTION_SET"_h, &ReadNpcFile_ADD_PT_ACTION_SET},
    {"NPC_TYPE"_h, &ReadNpcFile_NPC_TYPE},
    {"BASE_STATE"_h, &ReadNpcFile_BASE_STATE},
    {"SET_LOOK_AT"_h, &ReadNpcFile_SET_LOOK_AT},
    {"SET_EDIT_PARTS"_h, &ReadNpcFile_SET_EDIT_PARTS},
    {"SET_IGNORE_COLLISION"_h, &ReadNpcFile_SET_IGNORE_COLLISION},
    {"SET_FACIAL"_h, &ReadNpcFile_SET_FACIAL},
    {"SET_AI_GUIDE_RANGE"_h, &ReadNpcFile_SET_AI_GUIDE_RANGE},
    {"SET_AI_GUIDE_ID"_h, &ReadNpcFile_SET_AI_GUIDE_ID},
    {"SET_OUTER_ACT_MOT"_h, &ReadNpcFile_SET_OUTER_ACT_MOT},
    {"RANOM_DUNGEON_POINT"_h, &ReadNpcFile_RANOM_DUNGEON_POINT},
    {0, nullptr},
}));
// Built over the row array above, which therefore has to be defined first and stay alive as long
// as the table; constinit makes the build fail if either needs code at start-up.
constinit varo::TagDispatchTable g_npcFileTable = varo::MakeSortedTagTable(g_npcFileRows);
// Plain text of the tags, since a name cannot be read back from its hash. A spelling that differs
// from its row still compiles.
const char* const kNpcFileTagNames[] = {
    "LOAD_MOTION",
    "SET_FLAG",
    "NEAR_RANGE",
    "HEARING_RANGE",
    "FAR_RANGE",
    "ROUTE_TYPE",
    "AI_TYPE",
    "ACT_TYPE_NUM",
    "ACT_TYPE_BEGIN",
    "ACT_TYPE",
    "ACT_TYPE_END",
    "SET_ACT_TYPE",
    "USE_ACT_TYPE",
    "CREATE_RANGE",
    "DELETE_RANGE",
    "MOVE_SPEED",
    "IDOLING_TIME",
    "ACT_CHANGE_TIME",
    "FIND_RECAST_TIME",
    "SET_SCALE",
    "CHR_ATTACH",
    "SET_COL_HIT_SKIP",
    "POINT_MAX",
    "POINT",
    "ADD_PT_ATTR",
    "ADD_PT_RANGE",
    "ADD_PT_TIME",
    "ADD_PT_ACTION_SET",
    "NPC_TYPE",
    "BASE_STATE",
    "SET_LOOK_AT",
    "SET_EDIT_PARTS",
    "SET_IGNORE_COLLISION",
    "SET_FACIAL",
    "SET_AI_GUIDE_RANGE",
    "SET_AI_GUIDE_ID",
    "SET_OUTER_ACT_MOT",
    "RANOM_DUNGEON_POINT",
};
// The extra one is the closing {0, nullptr} row, which has no name: 38 names against 39 rows. This
// compares counts, not spelling or order.
static_assert(std::size(kNpcFileTagNames) + 1 == std::size(g_npcFileRows));
// Holds pointers to the table and the names, both with static lifetime. The count leaves out the
// closing row.
varo::TagCatalogueEntry g_npcFileCatalogue{"common/res/map/common/npc_common.cfg.bin", &g_npcFileTable,
                                           kNpcFileTagNames,
                                           static_cast<uint16_t>(std::size(kNpcFileTagNames))};
// Its constructor runs at start-up, after the entry above, because objects in one source file are
// initialised in order of definition.
const varo::TagCatalogueRegistrar kNpcFileRegistrar(g_npcFileCatalogue);

}  // namespace

// Hands out the one shared table by mutable reference, so a change made by one caller is seen by
// the others.
varo::TagDispatchTable& GetNpcFileTagTable() {
    return g_npcFileTable;
}

}  // namespace vesk
