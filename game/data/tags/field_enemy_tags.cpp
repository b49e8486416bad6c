// Tag tables of the field enemy and party placement files: one table per table class, its rows written in
// binding order with hashes computed by the compiler and sorted by the compiler too, so each table is
// complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/field_enemy_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/battle/special_monster_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSSymbolEncountEnemyConfig
}  // namespace
// Readers with the table (they live beside its class).
int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor);
// These declarations have to stand outside the unnamed namespace, which is why it is closed above
// and opened again below. Inside it they would declare separate functions with internal linkage,
// and the definitions beside the table class would not match them.
int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor);
// The cursor is passed by non-const reference, so a reader works on the caller's cursor and not on
// a copy. Each reader has this same signature because its address goes into a row of the same
// type; a different parameter list would not compile in the rows below.
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);
// The parameter list is repeated here by hand. If it changes where the reader is defined, it has
// to change here too, or the address taken below has no matching definition at link time.
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO(varo::CParamCursor& cursor);
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor);
namespace {

// Four groups of BEG, entry and END, written in the order people read them; SortTagRows then puts
// them in hash order at compile time. The {0, nullptr} row goes through the sort with the others,
// so the array given to it must already hold that row.
constinit std::array kSymbolEncountEnemyConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG"_h,
     &ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG},
    {"SYMBOL_ENCOUNT_ENEMY_INFO"_h, &ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO},
    {"SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END"_h,
     &ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END},
    {"DETECT_TYPE_INFO_LIST_BEG"_h, &ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG},
    {"DETECT_TYPE_INFO"_h, &ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO},
    {"DETECT_TYPE_INFO_LIST_END"_h, &ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END},
    {"SPEED_TYPE_INFO_LIST_BEG"_h, &ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG},
    {"SPEED_TYPE_INFO"_h, &ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO},
    {"SPEED_TYPE_INFO_LIST_END"_h, &ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END},
    {"CHASE_TYPE_INFO_LIST_BEG"_h, &ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG},
    {"CHASE_TYPE_INFO"_h, &ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO},
    {"CHASE_TYPE_INFO_LIST_END"_h, &ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END},
    {0, nullptr},
}));
// Takes the sorted array itself, not the list as written. Building a table from unsorted rows
// would still compile, because the initialiser can't read the elements of a non-const array at
// compile time.
constinit varo::TagDispatchTable kSymbolEncountEnemyConfigTable =
    varo::MakeSortedTagTable(kSymbolEncountEnemyConfigRows);
const char* const kSymbolEncountEnemyConfigTagNames[] = {
    "SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG", "SYMBOL_ENCOUNT_ENEMY_INFO", "SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END",
    "DETECT_TYPE_INFO_LIST_BEG",          "DETECT_TYPE_INFO",          "DETECT_TYPE_INFO_LIST_END",
    "SPEED_TYPE_INFO_LIST_BEG",           "SPEED_TYPE_INFO",           "SPEED_TYPE_INFO_LIST_END",
    "CHASE_TYPE_INFO_LIST_BEG",           "CHASE_TYPE_INFO",           "CHASE_TYPE_INFO_LIST_END",
};
// 4 * 3 = 12 names and one closing row: 13 == 12 + 1. A new type list with a BEG, an entry and an
// END tag makes it 16 == 15 + 1.
static_assert(std::size(kSymbolEncountEnemyConfigRows) == std::size(kSymbolEncountEnemyConfigTagNames) + 1);
varo::TagCatalogueEntry kSymbolEncountEnemyConfigEntry{
    "vesk::GDSSymbolEncountEnemyConfig", &kSymbolEncountEnemyConfigTable, kSymbolEncountEnemyConfigTagNames,
    std::size(kSymbolEncountEnemyConfigTagNames)};
// Receives the entry defined just above, which is therefore initialised first. The entry has to be
// a lasting object and not a temporary, since the catalogue is used long after this line has run.
varo::TagCatalogueRegistrar kSymbolEncountEnemyConfigRegistrar{kSymbolEncountEnemyConfigEntry};

// vesk::GDSSpecialMonsterConfig

constinit std::array kSpecialMonsterConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SP_MONSTER_INFO_LIST_BEG"_h, &ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_BEG},
    {"SP_MONSTER_INFO"_h, &ReadSpecialMonsterConfig_SP_MONSTER_INFO},
    {"SP_MONSTER_INFO_LIST_END"_h, &ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_END},
    {"SP_MONSTER_REWARD_INFO_LIST_BEG"_h, &ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_BEG},
    {"SP_MONSTER_REWARD_INFO"_h, &ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO},
    {"SP_MONSTER_REWARD_INFO_LIST_END"_h, &ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_END},
    {0, nullptr},
}));
// The readers of this table are declared by the included special_monster_config.h, so unlike the
// other two tables of this file it needs no declarations here and the unnamed namespace stays open
// around it.
constinit varo::TagDispatchTable kSpecialMonsterConfigTable =
    varo::MakeSortedTagTable(kSpecialMonsterConfigRows);
const char* const kSpecialMonsterConfigTagNames[] = {
    "SP_MONSTER_INFO_LIST_BEG",        "SP_MONSTER_INFO",        "SP_MONSTER_INFO_LIST_END",
    "SP_MONSTER_REWARD_INFO_LIST_BEG", "SP_MONSTER_REWARD_INFO", "SP_MONSTER_REWARD_INFO_LIST_END",
};
// Two groups of three tags give 7 == 6 + 1. Replacing one tag in the rows keeps the counts equal,
// so the name list has to be changed in the same edit.
static_assert(std::size(kSpecialMonsterConfigRows) == std::size(kSpecialMonsterConfigTagNames) + 1);
varo::TagCatalogueEntry kSpecialMonsterConfigEntry{"vesk::GDSSpecialMonsterConfig",
                                                   &kSpecialMonsterConfigTable, kSpecialMonsterConfigTagNames,
                                                   std::size(kSpecialMonsterConfigTagNames)};
varo::TagCatalogueRegistrar kSpecialMonsterConfigRegistrar{kSpecialMonsterConfigEntry};

// vesk::GDSPartyPlacementConfig
}  // namespace
// Readers with the table (they live beside its class).
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_BEG(varo::CParamCursor& cursor);
// Declared in vesk and outside the unnamed namespace for the same reason as the symbol encounter
// readers: these names must link to functions defined in another source file.
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA(varo::CParamCursor& cursor);
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO(varo::CParamCursor& cursor);
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_REF_DATA(varo::CParamCursor& cursor);
namespace {

// PARTY_PLACEMENT_CFG_INFO_REF_DATA has a row and a reader of its own; it isn't handled as a part
// of PARTY_PLACEMENT_CFG_INFO, because the hash covers the whole tag name.
constinit std::array kPartyPlacementConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"PARTY_PLACEMENT_CFG_DATA_LIST_BEG"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_BEG},
    {"PARTY_PLACEMENT_CFG_DATA"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA},
    {"PARTY_PLACEMENT_CFG_DATA_LIST_END"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_END},
    {"PARTY_PLACEMENT_CFG_INFO_LIST_BEG"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_BEG},
    {"PARTY_PLACEMENT_CFG_INFO"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO},
    {"PARTY_PLACEMENT_CFG_INFO_LIST_END"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_END},
    {"PARTY_PLACEMENT_CFG_INFO_REF_DATA"_h, &ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_REF_DATA},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kPartyPlacementConfigTable =
    varo::MakeSortedTagTable(kPartyPlacementConfigRows);
const char* const kPartyPlacementConfigTagNames[] = {
    "PARTY_PLACEMENT_CFG_DATA_LIST_BEG", "PARTY_PLACEMENT_CFG_DATA", "PARTY_PLACEMENT_CFG_DATA_LIST_END",
    "PARTY_PLACEMENT_CFG_INFO_LIST_BEG", "PARTY_PLACEMENT_CFG_INFO", "PARTY_PLACEMENT_CFG_INFO_LIST_END",
    "PARTY_PLACEMENT_CFG_INFO_REF_DATA",
};
// Three DATA tags, three INFO tags and the REF tag make 7 names, so 8 == 7 + 1.
static_assert(std::size(kPartyPlacementConfigRows) == std::size(kPartyPlacementConfigTagNames) + 1);
varo::TagCatalogueEntry kPartyPlacementConfigEntry{"vesk::GDSPartyPlacementConfig",
                                                   &kPartyPlacementConfigTable, kPartyPlacementConfigTagNames,
                                                   std::size(kPartyPlacementConfigTagNames)};
// Last of the three registrars here, which are constructed in the order of their definitions.
varo::TagCatalogueRegistrar kPartyPlacementConfigRegistrar{kPartyPlacementConfigEntry};

}  // namespace

// Gives other source files the table that they can't name themselves. It is ready before any
// constructor runs, so this may be called at any time.
varo::TagDispatchTable& GetSymbolEncountEnemyConfigTagTable() {
    return kSymbolEncountEnemyConfigTable;
}

varo::TagDispatchTable& GetSpecialMonsterConfigTagTable() {
    return kSpecialMonsterConfigTable;
}

// Returns the same table that the catalogue entry points to, by reference and without a copy, so
// both ways of reaching it see one state.
varo::TagDispatchTable& GetPartyPlacementConfigTagTable() {
    return kPartyPlacementConfigTable;
}

}  // namespace vesk
