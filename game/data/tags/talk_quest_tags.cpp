// Tag tables of the NPC, talk, quest and trigger files: one table per table class, its rows written in
// binding order with hashes computed by the compiler and sorted by the compiler too, so each table is
// complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/talk_quest_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/maps/locality_config.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/request_config.h"
#include "game/data/text_map.h"
#include "game/data/events/trigger_config.h"
#include "game/data/events/zozoz_talk_config.h"
#include "game/data/items/zaduzorav_quest_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSLocalityConfig

constinit std::array kLocalityConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"LOCALITY_CONFIG_INFO_LIST_BEG"_h, &ReadLocalityConfig_LOCALITY_CONFIG_INFO_LIST_BEG},
    {"LOCALITY_CONFIG_INFO"_h, &ReadLocalityConfig_LOCALITY_CONFIG_INFO},
    {0, nullptr},
}));
// Only the list start and the record are bound. There is no row for a list end, so such a tag in a
// file would find no reader in this table. The table is built from the row array above and has to
// stay below it.
constinit varo::TagDispatchTable kLocalityConfigTable = varo::MakeSortedTagTable(kLocalityConfigRows);
// Written by hand beside the rows, because a hash in a row cannot be turned back into its tag.
// Whoever adds, removes or renames a tag has to do it in both places.
const char* const kLocalityConfigTagNames[] = {
    "LOCALITY_CONFIG_INFO_LIST_BEG",
    "LOCALITY_CONFIG_INFO",
};
// One more row than names, for the closing {0, nullptr}: 3 against 2 here. The check catches a
// forgotten row or name, but not two lists of equal length with different tags in them.
static_assert(std::size(kLocalityConfigRows) == std::size(kLocalityConfigTagNames) + 1);
// The first field is the name under which the catalogue shows the table. It is free text, so the
// compiler does not notice when it no longer fits the class.
varo::TagCatalogueEntry kLocalityConfigEntry{"vesk::GDSLocalityConfig", &kLocalityConfigTable,
                                             kLocalityConfigTagNames, std::size(kLocalityConfigTagNames)};
// An object that exists for its constructor, which runs at start-up. It looks unused because no
// code names it, but removing it would leave this table out of the catalogue.
varo::TagCatalogueRegistrar kLocalityConfigRegistrar{kLocalityConfigEntry};

// vesk::GDSNpcConfig

constinit std::array kNpcConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"NPC_BASE_LIST_BEG"_h, &ReadNpcConfig_NPC_BASE_LIST_BEG},
    {"NPC_BASE"_h, &ReadNpcConfig_NPC_BASE},
    {"NPC_BASE_LIST_END"_h, &ReadNpcConfig_NPC_BASE_LIST_END},
    {"NPC_APPAER_LIST_BEG"_h, &ReadNpcConfig_NPC_APPAER_LIST_BEG},
    {"NPC_APPAER"_h, &ReadNpcConfig_NPC_APPAER},
    {"NPC_APPAER_LIST_END"_h, &ReadNpcConfig_NPC_APPAER_LIST_END},
    {"NPC_PRESET_LIST_BEG"_h, &ReadNpcConfig_NPC_PRESET_LIST_BEG},
    {"NPC_PRESET"_h, &ReadNpcConfig_NPC_PRESET},
    {"NPC_PRESET_LIST_END"_h, &ReadNpcConfig_NPC_PRESET_LIST_END},
    {"NPC_PRESET_REF_APPAER"_h, &ReadNpcConfig_NPC_PRESET_REF_APPAER},
    {"NPC_GROUP_LIST_BEG"_h, &ReadNpcConfig_NPC_GROUP_LIST_BEG},
    {"NPC_GROUP"_h, &ReadNpcConfig_NPC_GROUP},
    {"NPC_GROUP_LIST_END"_h, &ReadNpcConfig_NPC_GROUP_LIST_END},
    {"NPC_GROUP_CELL_LIST_BEG"_h, &ReadNpcConfig_NPC_GROUP_CELL_LIST_BEG},
    {"NPC_GROUP_CELL"_h, &ReadNpcConfig_NPC_GROUP_CELL},
    {"NPC_GROUP_CELL_CELL_NPC_LIST_BEG"_h, &ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC_LIST_BEG},
    {"NPC_GROUP_CELL_CELL_NPC"_h, &ReadNpcConfig_NPC_GROUP_CELL_CELL_NPC},
    {0, nullptr},
}));
// Five kinds of list meet in this one table, with the cells of a group and the NPCs of a cell
// under tags of their own. The two cell lists have a start and a record but no end row, while the
// base, appaer, preset and group lists have all three.
constinit varo::TagDispatchTable kNpcConfigTable = varo::MakeSortedTagTable(kNpcConfigRows);
// The spelling "NPC_APPAER" is part of the key and has to be the same here, in the rows and in the
// files. Another spelling gives another hash and so another tag.
const char* const kNpcConfigTagNames[] = {
    "NPC_BASE_LIST_BEG",
    "NPC_BASE",
    "NPC_BASE_LIST_END",
    "NPC_APPAER_LIST_BEG",
    "NPC_APPAER",
    "NPC_APPAER_LIST_END",
    "NPC_PRESET_LIST_BEG",
    "NPC_PRESET",
    "NPC_PRESET_LIST_END",
    "NPC_PRESET_REF_APPAER",
    "NPC_GROUP_LIST_BEG",
    "NPC_GROUP",
    "NPC_GROUP_LIST_END",
    "NPC_GROUP_CELL_LIST_BEG",
    "NPC_GROUP_CELL",
    "NPC_GROUP_CELL_CELL_NPC_LIST_BEG",
    "NPC_GROUP_CELL_CELL_NPC",
};
// 18 rows against 17 names. The count is taken from the types of the two arrays, so the check
// costs nothing at run time.
static_assert(std::size(kNpcConfigRows) == std::size(kNpcConfigTagNames) + 1);
// The count may be given without a cast because it is a compile-time constant: the braces accept
// it in a narrower field as long as the value fits, and refuse to compile if it does not.
varo::TagCatalogueEntry kNpcConfigEntry{"vesk::GDSNpcConfig", &kNpcConfigTable, kNpcConfigTagNames,
                                        std::size(kNpcConfigTagNames)};
varo::TagCatalogueRegistrar kNpcConfigRegistrar{kNpcConfigEntry};

// vesk::GDSNpcBaseTalkConfig

constinit std::array kNpcBaseTalkConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"BASE_TALK_INFO_BEGIN"_h, &ReadNpcBaseTalkConfig_BASE_TALK_INFO_BEGIN},
    {"BASE_TALK_INFO"_h, &ReadNpcBaseTalkConfig_BASE_TALK_INFO},
    {"BASE_TALK_INFO_END"_h, &ReadNpcBaseTalkConfig_BASE_TALK_INFO_END},
    {"BASE_TALK_CONFIG_BEGIN"_h, &ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_BEGIN},
    {"BASE_TALK_CONFIG"_h, &ReadNpcBaseTalkConfig_BASE_TALK_CONFIG},
    {"BASE_TALK_CONFIG_END"_h, &ReadNpcBaseTalkConfig_BASE_TALK_CONFIG_END},
    {0, nullptr},
}));
// These tags end in _BEGIN and _END, not in _LIST_BEG and _LIST_END as in the NPC table. The two
// styles give different hashes, so a new row has to copy the style its file uses.
constinit varo::TagDispatchTable kNpcBaseTalkConfigTable = varo::MakeSortedTagTable(kNpcBaseTalkConfigRows);
// Each line holds one list: start, record, end.
const char* const kNpcBaseTalkConfigTagNames[] = {
    "BASE_TALK_INFO_BEGIN",   "BASE_TALK_INFO",   "BASE_TALK_INFO_END",
    "BASE_TALK_CONFIG_BEGIN", "BASE_TALK_CONFIG", "BASE_TALK_CONFIG_END",
};
// 7 rows against 6 names.
static_assert(std::size(kNpcBaseTalkConfigRows) == std::size(kNpcBaseTalkConfigTagNames) + 1);
// This table and the NPC talk table below have similar class names but no tag in common, so a file
// read with the wrong one of the two would find no row for its tags.
varo::TagCatalogueEntry kNpcBaseTalkConfigEntry{"vesk::GDSNpcBaseTalkConfig", &kNpcBaseTalkConfigTable,
                                                kNpcBaseTalkConfigTagNames,
                                                std::size(kNpcBaseTalkConfigTagNames)};
varo::TagCatalogueRegistrar kNpcBaseTalkConfigRegistrar{kNpcBaseTalkConfigEntry};

// vesk::GDSNpcTalkConfig

constinit std::array kNpcTalkConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TALK_TALK_ID_LIST_BEG"_h, &ReadNpcTalkConfig_TALK_TALK_ID_LIST_BEG},
    {"TALK_TALK_ID"_h, &ReadNpcTalkConfig_TALK_TALK_ID},
    {"TALK_TALK_LIST_BEG"_h, &ReadNpcTalkConfig_TALK_TALK_LIST_BEG},
    {"TALK_TALK"_h, &ReadNpcTalkConfig_TALK_TALK},
    {"TALK_TALK_LIST_END"_h, &ReadNpcTalkConfig_TALK_TALK_LIST_END},
    {"TALK_TALK_REF_TALK_ID"_h, &ReadNpcTalkConfig_TALK_TALK_REF_TALK_ID},
    {"TALK_INFO_LIST_BEG"_h, &ReadNpcTalkConfig_TALK_INFO_LIST_BEG},
    {"TALK_INFO"_h, &ReadNpcTalkConfig_TALK_INFO},
    {"TALK_INFO_LIST_END"_h, &ReadNpcTalkConfig_TALK_INFO_LIST_END},
    {"TALK_INFO_REF_TALK"_h, &ReadNpcTalkConfig_TALK_INFO_REF_TALK},
    {0, nullptr},
}));
// "TALK_TALK_ID" and "TALK_TALK" are separate tags although one begins with the other: the whole
// text is hashed, so a common beginning means nothing. The id list has no end row, while the talk
// and info lists do.
constinit varo::TagDispatchTable kNpcTalkConfigTable = varo::MakeSortedTagTable(kNpcTalkConfigRows);
// Read across, four to a line, this is the order in which the rows are written, not the sorted
// order in which they are stored.
const char* const kNpcTalkConfigTagNames[] = {
    "TALK_TALK_ID_LIST_BEG", "TALK_TALK_ID",          "TALK_TALK_LIST_BEG", "TALK_TALK",
    "TALK_TALK_LIST_END",    "TALK_TALK_REF_TALK_ID", "TALK_INFO_LIST_BEG", "TALK_INFO",
    "TALK_INFO_LIST_END",    "TALK_INFO_REF_TALK",
};
// 11 rows against 10 names.
static_assert(std::size(kNpcTalkConfigRows) == std::size(kNpcTalkConfigTagNames) + 1);
varo::TagCatalogueEntry kNpcTalkConfigEntry{"vesk::GDSNpcTalkConfig", &kNpcTalkConfigTable,
                                            kNpcTalkConfigTagNames, std::size(kNpcTalkConfigTagNames)};
// It has to follow its entry, since objects in one source file are initialised from top to bottom.
varo::TagCatalogueRegistrar kNpcTalkConfigRegistrar{kNpcTalkConfigEntry};

// vesk::GDSZozozTalkConfig

constinit std::array kZozozTalkConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"ZOZOZ_TALK_DATA_LIST_BEG"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_BEG},
    {"ZOZOZ_TALK_DATA"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_DATA},
    {"ZOZOZ_TALK_DATA_LIST_END"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_DATA_LIST_END},
    {"ZOZOZ_TALK_INFO_LIST_BEG"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_BEG},
    {"ZOZOZ_TALK_INFO"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_INFO},
    {"ZOZOZ_TALK_INFO_LIST_END"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_INFO_LIST_END},
    {"ZOZOZ_TALK_INFO_REF_DATA"_h, &ReadZozozTalkConfig_ZOZOZ_TALK_INFO_REF_DATA},
    {0, nullptr},
}));
// Seven tags, seven readers: a data list, an info list, and one REF tag with a reader separate
// from that of the info record.
constinit varo::TagDispatchTable kZozozTalkConfigTable = varo::MakeSortedTagTable(kZozozTalkConfigRows);
const char* const kZozozTalkConfigTagNames[] = {
    "ZOZOZ_TALK_DATA_LIST_BEG", "ZOZOZ_TALK_DATA", "ZOZOZ_TALK_DATA_LIST_END",
    "ZOZOZ_TALK_INFO_LIST_BEG", "ZOZOZ_TALK_INFO", "ZOZOZ_TALK_INFO_LIST_END",
    "ZOZOZ_TALK_INFO_REF_DATA",
};
// 8 rows against 7 names; the REF tag counts like any other.
static_assert(std::size(kZozozTalkConfigRows) == std::size(kZozozTalkConfigTagNames) + 1);
// The entry holds the address of the one table that GetZozozTalkConfigTagTable also returns, so a
// change made through either way is seen by both.
varo::TagCatalogueEntry kZozozTalkConfigEntry{"vesk::GDSZozozTalkConfig", &kZozozTalkConfigTable,
                                              kZozozTalkConfigTagNames, std::size(kZozozTalkConfigTagNames)};
varo::TagCatalogueRegistrar kZozozTalkConfigRegistrar{kZozozTalkConfigEntry};

// vesk::GDSTextMap
// The readers are the text map table's own (game/data/text_map.h).

constinit std::array kTextMapRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"TEXT_WASHA_MAP_BEGIN"_h, &ReadTextMap_TEXT_WASHA_MAP_BEGIN},
    {"TEXT_WASHA_MAP"_h, &ReadTextMap_TEXT_WASHA_MAP},
    {"TEXT_WASHA_MAP_END"_h, &ReadTextMap_TEXT_WASHA_MAP_END},
    {0, nullptr},
}));
// constinit matters to a text map loaded early: the table needs no start-up code, so there is no
// moment at which it exists but is still empty.
constinit varo::TagDispatchTable kTextMapTable = varo::MakeSortedTagTable(kTextMapRows);
// The text of these tags must match the row strings exactly, as nothing but their number is
// compared.
const char* const kTextMapTagNames[] = {
    "TEXT_WASHA_MAP_BEGIN",
    "TEXT_WASHA_MAP",
    "TEXT_WASHA_MAP_END",
};
// 4 rows against 3 names.
static_assert(std::size(kTextMapRows) == std::size(kTextMapTagNames) + 1);
varo::TagCatalogueEntry kTextMapEntry{"vesk::GDSTextMap", &kTextMapTable, kTextMapTagNames,
                                      std::size(kTextMapTagNames)};
varo::TagCatalogueRegistrar kTextMapRegistrar{kTextMapEntry};

// vesk::GDSPhaseConfig

constinit std::array kPhaseConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DATA_COUNT"_h, &ReadPhaseConfig_DATA_COUNT},
    {"DATA_ITEM"_h, &ReadPhaseConfig_DATA_ITEM},
    {"PURPOSE_TEXT_COUNT"_h, &ReadPhaseConfig_PURPOSE_TEXT_COUNT},
    {"PURPOSE_TEXT_ITEM"_h, &ReadPhaseConfig_PURPOSE_TEXT_ITEM},
    {"PURPOSE_SUB_TEXT_COUNT"_h, &ReadPhaseConfig_PURPOSE_SUB_TEXT_COUNT},
    {"PURPOSE_SUB_TEXT_ITEM"_h, &ReadPhaseConfig_PURPOSE_SUB_TEXT_ITEM},
    {"PURPOSE_POS_COUNT"_h, &ReadPhaseConfig_PURPOSE_POS_COUNT},
    {"PURPOSE_POS_ITEM"_h, &ReadPhaseConfig_PURPOSE_POS_ITEM},
    {0, nullptr},
}));
// The tags come in pairs, a count and an item, and no row closes a list. "DATA_COUNT" and
// "DATA_ITEM" also stand in the trigger table with the same hashes but other readers, so only the
// choice of table decides which reader such a tag reaches.
constinit varo::TagDispatchTable kPhaseConfigTable = varo::MakeSortedTagTable(kPhaseConfigRows);
// "PURPOSE_TEXT_ITEM" and "PURPOSE_SUB_TEXT_ITEM" differ by one word in the middle; keep each with
// the count of its own list when editing.
const char* const kPhaseConfigTagNames[] = {
    "DATA_COUNT",
    "DATA_ITEM",
    "PURPOSE_TEXT_COUNT",
    "PURPOSE_TEXT_ITEM",
    "PURPOSE_SUB_TEXT_COUNT",
    "PURPOSE_SUB_TEXT_ITEM",
    "PURPOSE_POS_COUNT",
    "PURPOSE_POS_ITEM",
};
// 9 rows against 8 names, that is four pairs and the closing row.
static_assert(std::size(kPhaseConfigRows) == std::size(kPhaseConfigTagNames) + 1);
varo::TagCatalogueEntry kPhaseConfigEntry{"vesk::GDSPhaseConfig", &kPhaseConfigTable, kPhaseConfigTagNames,
                                          std::size(kPhaseConfigTagNames)};
varo::TagCatalogueRegistrar kPhaseConfigRegistrar{kPhaseConfigEntry};

// vesk::GDSTriggerConfig

constinit std::array kTriggerConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DATA_COUNT"_h, &ReadTriggerConfig_DATA_COUNT},
    {"DATA_ITEM"_h, &ReadTriggerConfig_DATA_ITEM},
    {0, nullptr},
}));
// Both tags of this table also occur in the phase table. The readers are bound separately, so a
// change to the trigger record does not touch the phase record.
constinit varo::TagDispatchTable kTriggerConfigTable = varo::MakeSortedTagTable(kTriggerConfigRows);
// Listing these names again for a second table is intended: each catalogue entry describes its own
// table, and a tag name need not be unique across the catalogue.
const char* const kTriggerConfigTagNames[] = {
    "DATA_COUNT",
    "DATA_ITEM",
};
// 3 rows against 2 names.
static_assert(std::size(kTriggerConfigRows) == std::size(kTriggerConfigTagNames) + 1);
varo::TagCatalogueEntry kTriggerConfigEntry{"vesk::GDSTriggerConfig", &kTriggerConfigTable,
                                            kTriggerConfigTagNames, std::size(kTriggerConfigTagNames)};
varo::TagCatalogueRegistrar kTriggerConfigRegistrar{kTriggerConfigEntry};

// vesk::GDSQuestConfig

constinit std::array kQuestConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"QUEST_DATA_PPS_INFO_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_BEG},
    {"QUEST_DATA_PPS_INFO"_h, &ReadQuestConfig_QUEST_DATA_PPS_INFO},
    {"QUEST_DATA_PPS_INFO_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_PPS_INFO_LIST_END},
    {"QUEST_DATA_PROG_INFO_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_BEG},
    {"QUEST_DATA_PROG_INFO"_h, &ReadQuestConfig_QUEST_DATA_PROG_INFO},
    {"QUEST_DATA_PROG_INFO_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_PROG_INFO_LIST_END},
    {"QUEST_DATA_PROG_INFO_REF_PPS_INFO"_h, &ReadQuestConfig_QUEST_DATA_PROG_INFO_REF_PPS_INFO},
    {"QUEST_DATA_PHASE_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_PHASE_LIST_BEG},
    {"QUEST_DATA_PHASE"_h, &ReadQuestConfig_QUEST_DATA_PHASE},
    {"QUEST_DATA_PHASE_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_PHASE_LIST_END},
    {"QUEST_DATA_PHASE_REF_PROG_INFO"_h, &ReadQuestConfig_QUEST_DATA_PHASE_REF_PROG_INFO},
    {"QUEST_DATA_REWARD_ITEM_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_BEG},
    {"QUEST_DATA_REWARD_ITEM"_h, &ReadQuestConfig_QUEST_DATA_REWARD_ITEM},
    {"QUEST_DATA_REWARD_ITEM_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_REWARD_ITEM_LIST_END},
    {"QUEST_DATA_REWARD_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_REWARD_LIST_BEG},
    {"QUEST_DATA_REWARD"_h, &ReadQuestConfig_QUEST_DATA_REWARD},
    {"QUEST_DATA_REWARD_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_REWARD_LIST_END},
    {"QUEST_DATA_REWARD_REF_REWARD_ITEM"_h, &ReadQuestConfig_QUEST_DATA_REWARD_REF_REWARD_ITEM},
    {"QUEST_DATA_CFG_LIST_BEG"_h, &ReadQuestConfig_QUEST_DATA_CFG_LIST_BEG},
    {"QUEST_DATA_CFG"_h, &ReadQuestConfig_QUEST_DATA_CFG},
    {"QUEST_DATA_CFG_LIST_END"_h, &ReadQuestConfig_QUEST_DATA_CFG_LIST_END},
    {"QUEST_DATA_CFG_REF_REWARD"_h, &ReadQuestConfig_QUEST_DATA_CFG_REF_REWARD},
    {"QUEST_DATA_CFG_REF_PHASE"_h, &ReadQuestConfig_QUEST_DATA_CFG_REF_PHASE},
    {"QUEST_SCOUT_INFO"_h, &ReadQuestConfig_QUEST_SCOUT_INFO},
    {"QUEST_PURPOSE_CFG_LIST_BEG"_h, &ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_BEG},
    {"QUEST_PURPOSE_CFG"_h, &ReadQuestConfig_QUEST_PURPOSE_CFG},
    {"QUEST_PURPOSE_CFG_LIST_END"_h, &ReadQuestConfig_QUEST_PURPOSE_CFG_LIST_END},
    {0, nullptr},
}));
// The REF tags link the lists in steps: CFG names REWARD and PHASE, REWARD names REWARD_ITEM,
// PHASE names PROG_INFO, and PROG_INFO names PPS_INFO. The rows are written with the lists
// referred to before those that refer to them, but sorting gives up that order, so it has no
// effect on dispatch.
constinit varo::TagDispatchTable kQuestConfigTable = varo::MakeSortedTagTable(kQuestConfigRows);
// "QUEST_SCOUT_INFO" stands alone, with no list start or end beside it, which is why the 27 names
// do not divide into equal groups.
const char* const kQuestConfigTagNames[] = {
    "QUEST_DATA_PPS_INFO_LIST_BEG",
    "QUEST_DATA_PPS_INFO",
    "QUEST_DATA_PPS_INFO_LIST_END",
    "QUEST_DATA_PROG_INFO_LIST_BEG",
    "QUEST_DATA_PROG_INFO",
    "QUEST_DATA_PROG_INFO_LIST_END",
    "QUEST_DATA_PROG_INFO_REF_PPS_INFO",
    "QUEST_DATA_PHASE_LIST_BEG",
    "QUEST_DATA_PHASE",
    "QUEST_DATA_PHASE_LIST_END",
    "QUEST_DATA_PHASE_REF_PROG_INFO",
    "QUEST_DATA_REWARD_ITEM_LIST_BEG",
    "QUEST_DATA_REWARD_ITEM",
    "QUEST_DATA_REWARD_ITEM_LIST_END",
    "QUEST_DATA_REWARD_LIST_BEG",
    "QUEST_DATA_REWARD",
    "QUEST_DATA_REWARD_LIST_END",
    "QUEST_DATA_REWARD_REF_REWARD_ITEM",
    "QUEST_DATA_CFG_LIST_BEG",
    "QUEST_DATA_CFG",
    "QUEST_DATA_CFG_LIST_END",
    "QUEST_DATA_CFG_REF_REWARD",
    "QUEST_DATA_CFG_REF_PHASE",
    "QUEST_SCOUT_INFO",
    "QUEST_PURPOSE_CFG_LIST_BEG",
    "QUEST_PURPOSE_CFG",
    "QUEST_PURPOSE_CFG_LIST_END",
};
// 28 rows against 27 names. In a list this long a missing line is easy to overlook, and the build
// stops at this point if it happens on one side only.
static_assert(std::size(kQuestConfigRows) == std::size(kQuestConfigTagNames) + 1);
// Only the name array is measured for the count. The row array would give 28 and so count the
// closing row as a tag.
varo::TagCatalogueEntry kQuestConfigEntry{"vesk::GDSQuestConfig", &kQuestConfigTable, kQuestConfigTagNames,
                                          std::size(kQuestConfigTagNames)};
varo::TagCatalogueRegistrar kQuestConfigRegistrar{kQuestConfigEntry};

// vesk::GDSZaduzoravQuestConfig

constinit std::array kZaduzoravQuestConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"COMSUME_ITEM_INFO_LIST_BEG"_h, &ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_BEG},
    {"COMSUME_ITEM_INFO"_h, &ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO},
    {"COMSUME_ITEM_INFO_LIST_END"_h, &ReadZaduzoravQuestConfig_COMSUME_ITEM_INFO_LIST_END},
    {"EQUIP_ITEM_INFO_LIST_BEG"_h, &ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_BEG},
    {"EQUIP_ITEM_INFO"_h, &ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO},
    {"EQUIP_ITEM_INFO_LIST_END"_h, &ReadZaduzoravQuestConfig_EQUIP_ITEM_INFO_LIST_END},
    {"DEFEAT_MONSTER_INFO_LIST_BEG"_h, &ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_BEG},
    {"DEFEAT_MONSTER_INFO"_h, &ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO},
    {"DEFEAT_MONSTER_INFO_LIST_END"_h, &ReadZaduzoravQuestConfig_DEFEAT_MONSTER_INFO_LIST_END},
    {"ZADUZORAV_ORDER_DATA_LIST_BEG"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_BEG},
    {"ZADUZORAV_ORDER_DATA"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA},
    {"ZADUZORAV_ORDER_DATA_LIST_END"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_DATA_LIST_END},
    {"ZADUZORAV_ORDER_REWARD_LIST_BEG"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_BEG},
    {"ZADUZORAV_ORDER_REWARD"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD},
    {"ZADUZORAV_ORDER_REWARD_LIST_END"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_REWARD_LIST_END},
    {"QUEST_ADD_VALID_INFO_LIST_BEG"_h, &ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_BEG},
    {"QUEST_ADD_VALID_INFO"_h, &ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO},
    {"QUEST_ADD_VALID_INFO_LIST_END"_h, &ReadZaduzoravQuestConfig_QUEST_ADD_VALID_INFO_LIST_END},
    {"ZADUZORAV_ORDER_INFO_LIST_BEG"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_BEG},
    {"ZADUZORAV_ORDER_INFO"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO},
    {"ZADUZORAV_ORDER_INFO_LIST_END"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_LIST_END},
    {"ZADUZORAV_ORDER_INFO_REF_DATA"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_DATA},
    {"ZADUZORAV_ORDER_INFO_REF_REWARD"_h, &ReadZaduzoravQuestConfig_ZADUZORAV_ORDER_INFO_REF_REWARD},
    {0, nullptr},
}));
// "QUEST_ADD_VALID_INFO" and its list tags belong to this table and not to the quest table above,
// despite their first word. A file that contains them has to be loaded with this table to reach
// their readers.
constinit varo::TagDispatchTable kZaduzoravQuestConfigTable =
    varo::MakeSortedTagTable(kZaduzoravQuestConfigRows);
// "COMSUME_ITEM_INFO" is spelled here as in its row, and that spelling is what gets hashed. To
// change it, the row, this list and the data files would have to change together.
const char* const kZaduzoravQuestConfigTagNames[] = {
    "COMSUME_ITEM_INFO_LIST_BEG",
    "COMSUME_ITEM_INFO",
    "COMSUME_ITEM_INFO_LIST_END",
    "EQUIP_ITEM_INFO_LIST_BEG",
    "EQUIP_ITEM_INFO",
    "EQUIP_ITEM_INFO_LIST_END",
    "DEFEAT_MONSTER_INFO_LIST_BEG",
    "DEFEAT_MONSTER_INFO",
    "DEFEAT_MONSTER_INFO_LIST_END",
    "ZADUZORAV_ORDER_DATA_LIST_BEG",
    "ZADUZORAV_ORDER_DATA",
    "ZADUZORAV_ORDER_DATA_LIST_END",
    "ZADUZORAV_ORDER_REWARD_LIST_BEG",
    "ZADUZORAV_ORDER_REWARD",
    "ZADUZORAV_ORDER_REWARD_LIST_END",
    "QUEST_ADD_VALID_INFO_LIST_BEG",
    "QUEST_ADD_VALID_INFO",
    "QUEST_ADD_VALID_INFO_LIST_END",
    "ZADUZORAV_ORDER_INFO_LIST_BEG",
    "ZADUZORAV_ORDER_INFO",
    "ZADUZORAV_ORDER_INFO_LIST_END",
    "ZADUZORAV_ORDER_INFO_REF_DATA",
    "ZADUZORAV_ORDER_INFO_REF_REWARD",
};
// 24 rows against 23 names: six lists of three tags, two REF tags, and three more for the order
// info list make 23.
static_assert(std::size(kZaduzoravQuestConfigRows) == std::size(kZaduzoravQuestConfigTagNames) + 1);
varo::TagCatalogueEntry kZaduzoravQuestConfigEntry{"vesk::GDSZaduzoravQuestConfig",
                                                   &kZaduzoravQuestConfigTable, kZaduzoravQuestConfigTagNames,
                                                   std::size(kZaduzoravQuestConfigTagNames)};
// Runs after the registrars above it in this file; where it falls among those of other source
// files is left open by the language.
varo::TagCatalogueRegistrar kZaduzoravQuestConfigRegistrar{kZaduzoravQuestConfigEntry};

// vesk::GDSRequestConfig

constinit std::array kRequestConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"REQUEST_ID_LIST_LIST_BEG"_h, &ReadRequestConfig_REQUEST_ID_LIST_LIST_BEG},
    {"REQUEST_ID_LIST"_h, &ReadRequestConfig_REQUEST_ID_LIST},
    {"REQUEST_ID_LIST_LIST_END"_h, &ReadRequestConfig_REQUEST_ID_LIST_LIST_END},
    {"REQUEST_INFO_LIST_BEG"_h, &ReadRequestConfig_REQUEST_INFO_LIST_BEG},
    {"REQUEST_INFO"_h, &ReadRequestConfig_REQUEST_INFO},
    {"REQUEST_INFO_LIST_END"_h, &ReadRequestConfig_REQUEST_INFO_LIST_END},
    {"REQUEST_INFO_REF_ID_LIST"_h, &ReadRequestConfig_REQUEST_INFO_REF_ID_LIST},
    {"SELECT_ITEM_TABLE_ID_LIST_LIST_BEG"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_BEG},
    {"SELECT_ITEM_TABLE_ID_LIST"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST},
    {"SELECT_ITEM_TABLE_ID_LIST_LIST_END"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_END},
    {"SELECT_ITEM_TABLE_INFO_LIST_BEG"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_BEG},
    {"SELECT_ITEM_TABLE_INFO"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_INFO},
    {"SELECT_ITEM_TABLE_INFO_LIST_END"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_END},
    {"SELECT_ITEM_TABLE_INFO_REF_ID_LIST"_h, &ReadRequestConfig_SELECT_ITEM_TABLE_INFO_REF_ID_LIST},
    {0, nullptr},
}));
// Here "ID_LIST" is part of the record's own name, so its list start is "REQUEST_ID_LIST_LIST_BEG"
// with LIST twice. Dropping one of them would make a different hash that has no row.
constinit varo::TagDispatchTable kRequestConfigTable = varo::MakeSortedTagTable(kRequestConfigRows);
// Two halves of seven names, REQUEST and SELECT_ITEM_TABLE, built alike: an id list, an info list
// and a REF tag from the info to the id list.
const char* const kRequestConfigTagNames[] = {
    "REQUEST_ID_LIST_LIST_BEG",
    "REQUEST_ID_LIST",
    "REQUEST_ID_LIST_LIST_END",
    "REQUEST_INFO_LIST_BEG",
    "REQUEST_INFO",
    "REQUEST_INFO_LIST_END",
    "REQUEST_INFO_REF_ID_LIST",
    "SELECT_ITEM_TABLE_ID_LIST_LIST_BEG",
    "SELECT_ITEM_TABLE_ID_LIST",
    "SELECT_ITEM_TABLE_ID_LIST_LIST_END",
    "SELECT_ITEM_TABLE_INFO_LIST_BEG",
    "SELECT_ITEM_TABLE_INFO",
    "SELECT_ITEM_TABLE_INFO_LIST_END",
    "SELECT_ITEM_TABLE_INFO_REF_ID_LIST",
};
// 15 rows against 14 names.
static_assert(std::size(kRequestConfigRows) == std::size(kRequestConfigTagNames) + 1);
varo::TagCatalogueEntry kRequestConfigEntry{"vesk::GDSRequestConfig", &kRequestConfigTable,
                                            kRequestConfigTagNames, std::size(kRequestConfigTagNames)};
varo::TagCatalogueRegistrar kRequestConfigRegistrar{kRequestConfigEntry};

}  // namespace

// The getters below are the way for other source files to reach these tables by name, since the
// tables themselves are local to this one. The reference stays valid for the whole run.
varo::TagDispatchTable& GetLocalityConfigTagTable() {
    return kLocalityConfigTable;
}

varo::TagDispatchTable& GetNpcConfigTagTable() {
    return kNpcConfigTable;
}

// For files with the BASE_TALK tags only; the TALK_TALK and TALK_INFO tags are in the table
// returned by GetNpcTalkConfigTagTable.
varo::TagDispatchTable& GetNpcBaseTalkConfigTagTable() {
    return kNpcBaseTalkConfigTable;
}

varo::TagDispatchTable& GetNpcTalkConfigTagTable() {
    return kNpcTalkConfigTable;
}

varo::TagDispatchTable& GetZozozTalkConfigTagTable() {
    return kZozozTalkConfigTable;
}

// The reference is not const, so a caller could alter the table for everyone who loads with it
// later; treat it as read-only.
varo::TagDispatchTable& GetTextMapTagTable() {
    return kTextMapTable;
}

// Take care not to swap this with the trigger table. "DATA_ITEM" has a row in both, so a phase
// file loaded with the other table would not fail at the lookup but run the trigger reader on
// phase data.
varo::TagDispatchTable& GetPhaseConfigTagTable() {
    return kPhaseConfigTable;
}

// A trigger file loaded with the phase table would likewise find rows for both of its tags, with
// the wrong readers behind them.
varo::TagDispatchTable& GetTriggerConfigTagTable() {
    return kTriggerConfigTable;
}

varo::TagDispatchTable& GetQuestConfigTagTable() {
    return kQuestConfigTable;
}

// Separate from the quest table: the two have no tag in common, so neither can stand in for the
// other.
varo::TagDispatchTable& GetZaduzoravQuestConfigTagTable() {
    return kZaduzoravQuestConfigTable;
}

// Serves both the request lists and the item selection lists, as their tags share this one table.
varo::TagDispatchTable& GetRequestConfigTagTable() {
    return kRequestConfigTable;
}

}  // namespace vesk
