// Tag tables of the game's effect configuration files: one table per table class, its rows written in binding
// order with hashes computed by the compiler and sorted by the compiler too, so each table is complete,
// counted and sorted before main. Every reader belongs to its own table: a tag that stands in several tables
// reaches the reader of the table the file is loaded with.
#include "game/data/tags/game_effect_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/effects/eff_map_env_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/effects/effect_status_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSEffChrAlways

constinit std::array kEffChrAlwaysRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG"_h, &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG},
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF"_h, &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF},
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END"_h, &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END},
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG"_h,
     &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG},
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO"_h, &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO},
    {"EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END"_h,
     &ReadEffChrAlways_EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END},
    {0, nullptr},
}));
// The initializer can use the address and the length of the rows but not read their contents,
// because they are constinit without being const. Their order must therefore already be right when
// this line is reached, which the sort in their own initializer sees to.
constinit varo::TagDispatchTable kEffChrAlwaysTable = varo::MakeSortedTagTable(kEffChrAlwaysRows);
// Spellings of the six tags in the order the rows are written. The sort moves the rows but not
// these names, so the two lists must not be walked side by side by index.
const char* const kEffChrAlwaysTagNames[] = {
    "EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_BEG", "EFFECT_CHR_ALWAYS_DEFINE_DEF",
    "EFFECT_CHR_ALWAYS_DEFINE_DEF_LIST_END", "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_BEG",
    "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO",     "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO_LIST_END",
};
// Seven rows against six names, the difference being the closing {0, nullptr} row. This catches a
// tag added on one side only, though not a name that is spelled differently from its hashed
// literal.
static_assert(std::size(kEffChrAlwaysRows) == std::size(kEffChrAlwaysTagNames) + 1);
// The entry refers to the table and the names by address and takes the count from the names, so
// the closing row is not counted as a tag.
varo::TagCatalogueEntry kEffChrAlwaysEntry{"vesk::GDSEffChrAlways", &kEffChrAlwaysTable,
                                           kEffChrAlwaysTagNames, std::size(kEffChrAlwaysTagNames)};
// Initialized after the entry because it is defined after it; moving it above would not compile,
// as the entry would not be declared yet. Nothing else in the file mentions it, so it can look
// removable although the listing of the table depends on it.
varo::TagCatalogueRegistrar kEffChrAlwaysRegistrar{kEffChrAlwaysEntry};

// vesk::GDSEffChrFade

constinit std::array kEffChrFadeRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFF_FADE_PARAM_DEF_INFO_LIST_BEG"_h, &ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_BEG},
    {"EFF_FADE_PARAM_DEF_INFO"_h, &ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO},
    {"EFF_FADE_PARAM_DEF_INFO_LIST_END"_h, &ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_END},
    {"EFF_FADE_DEF_PARAM_LIST_BEG"_h, &ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_BEG},
    {"EFF_FADE_DEF_PARAM"_h, &ReadEffChrFade_EFF_FADE_DEF_PARAM},
    {"EFF_FADE_DEF_PARAM_LIST_END"_h, &ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_END},
    {"EFF_WEP_FADE_DEF_PARAM_LIST_BEG"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_BEG},
    {"EFF_WEP_FADE_DEF_PARAM"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM},
    {"EFF_WEP_FADE_DEF_PARAM_LIST_END"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_END},
    {"EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG},
    {"EFF_WEP_FADE_DEF_PARAM_DATA"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA},
    {"EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END"_h, &ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END},
    {0, nullptr},
}));
// Thirteen rows: four groups of three tags and the closing row.
constinit varo::TagDispatchTable kEffChrFadeTable = varo::MakeSortedTagTable(kEffChrFadeRows);
// Several of these tags differ by a short part only: EFF_FADE_PARAM_DEF_INFO and
// EFF_FADE_DEF_PARAM have their middle words exchanged, and EFF_WEP_FADE_DEF_PARAM adds WEP. Each
// has its own reader, so copy the spelling from the row instead of typing it by analogy.
const char* const kEffChrFadeTagNames[] = {
    "EFF_FADE_PARAM_DEF_INFO_LIST_BEG",
    "EFF_FADE_PARAM_DEF_INFO",
    "EFF_FADE_PARAM_DEF_INFO_LIST_END",
    "EFF_FADE_DEF_PARAM_LIST_BEG",
    "EFF_FADE_DEF_PARAM",
    "EFF_FADE_DEF_PARAM_LIST_END",
    "EFF_WEP_FADE_DEF_PARAM_LIST_BEG",
    "EFF_WEP_FADE_DEF_PARAM",
    "EFF_WEP_FADE_DEF_PARAM_LIST_END",
    "EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG",
    "EFF_WEP_FADE_DEF_PARAM_DATA",
    "EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END",
};
// If a whole group of three is added to the rows and forgotten in the names, this reads 16 == 13
// and the build stops.
static_assert(std::size(kEffChrFadeRows) == std::size(kEffChrFadeTagNames) + 1);
// The class name here is text for the catalogue. It has to be kept in step with the class by hand.
varo::TagCatalogueEntry kEffChrFadeEntry{"vesk::GDSEffChrFade", &kEffChrFadeTable, kEffChrFadeTagNames,
                                         std::size(kEffChrFadeTagNames)};
varo::TagCatalogueRegistrar kEffChrFadeRegistrar{kEffChrFadeEntry};

// vesk::GDSEffectConfig

constinit std::array kEffectConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFFECT_DEFINE_BASE_PATH_LIST_BEG"_h, &ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_BEG},
    {"EFFECT_DEFINE_BASE_PATH"_h, &ReadEffectConfig_EFFECT_DEFINE_BASE_PATH},
    {"EFFECT_DEFINE_BASE_PATH_LIST_END"_h, &ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_END},
    {"EFFECT_DEFINE_INFO_LIST_BEG"_h, &ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_BEG},
    {"EFFECT_DEFINE_INFO"_h, &ReadEffectConfig_EFFECT_DEFINE_INFO},
    {"EFFECT_DEFINE_INFO_LIST_END"_h, &ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_END},
    {"EFF_GROUP_DEF_PARAM_LIST_BEG"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_BEG},
    {"EFF_GROUP_DEF_PARAM"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM},
    {"EFF_GROUP_DEF_PARAM_LIST_END"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_END},
    {"EFF_GROUP_DEF_PARAM_DATA_LIST_BEG"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_BEG},
    {"EFF_GROUP_DEF_PARAM_DATA"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA},
    {"EFF_GROUP_DEF_PARAM_DATA_LIST_END"_h, &ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_END},
    {"EFF_CHR_DEF_BASE_PATH_LIST_BEG"_h, &ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_BEG},
    {"EFF_CHR_DEF_BASE_PATH"_h, &ReadEffectConfig_EFF_CHR_DEF_BASE_PATH},
    {"EFF_CHR_DEF_BASE_PATH_LIST_END"_h, &ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_END},
    {"EFF_CHR_DEF_PARAM_LIST_BEG"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_BEG},
    {"EFF_CHR_DEF_PARAM"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM},
    {"EFF_CHR_DEF_PARAM_LIST_END"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_END},
    {"EFF_CHR_DEF_PARAM_MOT_LIST_BEG"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_BEG},
    {"EFF_CHR_DEF_PARAM_MOT"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT},
    {"EFF_CHR_DEF_PARAM_MOT_LIST_END"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_END},
    {"EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG},
    {"EFF_CHR_DEF_PARAM_MOT_DATA"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA},
    {"EFF_CHR_DEF_PARAM_MOT_DATA_LIST_END"_h, &ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_END},
    {"EFF_GROUND_ATR_DEF_INFO_LIST_BEG"_h, &ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_BEG},
    {"EFF_GROUND_ATR_DEF_INFO"_h, &ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO},
    {"EFF_GROUND_ATR_DEF_INFO_LIST_END"_h, &ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_END},
    {"EFF_TEX_DEF_INFO_LIST_BEG"_h, &ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_BEG},
    {"EFF_TEX_DEF_INFO"_h, &ReadEffectConfig_EFF_TEX_DEF_INFO},
    {"EFF_TEX_DEF_INFO_LIST_END"_h, &ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_END},
    {"EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG},
    {"EFF_COLOR_ANIM_DEF_PARAM"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM},
    {"EFF_COLOR_ANIM_DEF_PARAM_LIST_END"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_END},
    {"EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG},
    {"EFF_COLOR_ANIM_DEF_PARAM_DATA"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA},
    {"EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END"_h, &ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END},
    {0, nullptr},
}));
// The 37 rows are hashed and sorted while compiling, so the size of this table adds nothing to the
// start-up work for building it.
constinit varo::TagDispatchTable kEffectConfigTable = varo::MakeSortedTagTable(kEffectConfigRows);
// Thirty-six names, twelve groups of begin, entry and end. Four of the groups add DATA to the name
// of another one, for example EFF_CHR_DEF_PARAM_MOT_DATA beside EFF_CHR_DEF_PARAM_MOT; these are
// separate keys with separate readers, not variants of one tag.
const char* const kEffectConfigTagNames[] = {
    "EFFECT_DEFINE_BASE_PATH_LIST_BEG",
    "EFFECT_DEFINE_BASE_PATH",
    "EFFECT_DEFINE_BASE_PATH_LIST_END",
    "EFFECT_DEFINE_INFO_LIST_BEG",
    "EFFECT_DEFINE_INFO",
    "EFFECT_DEFINE_INFO_LIST_END",
    "EFF_GROUP_DEF_PARAM_LIST_BEG",
    "EFF_GROUP_DEF_PARAM",
    "EFF_GROUP_DEF_PARAM_LIST_END",
    "EFF_GROUP_DEF_PARAM_DATA_LIST_BEG",
    "EFF_GROUP_DEF_PARAM_DATA",
    "EFF_GROUP_DEF_PARAM_DATA_LIST_END",
    "EFF_CHR_DEF_BASE_PATH_LIST_BEG",
    "EFF_CHR_DEF_BASE_PATH",
    "EFF_CHR_DEF_BASE_PATH_LIST_END",
    "EFF_CHR_DEF_PARAM_LIST_BEG",
    "EFF_CHR_DEF_PARAM",
    "EFF_CHR_DEF_PARAM_LIST_END",
    "EFF_CHR_DEF_PARAM_MOT_LIST_BEG",
    "EFF_CHR_DEF_PARAM_MOT",
    "EFF_CHR_DEF_PARAM_MOT_LIST_END",
    "EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG",
    "EFF_CHR_DEF_PARAM_MOT_DATA",
    "EFF_CHR_DEF_PARAM_MOT_DATA_LIST_END",
    "EFF_GROUND_ATR_DEF_INFO_LIST_BEG",
    "EFF_GROUND_ATR_DEF_INFO",
    "EFF_GROUND_ATR_DEF_INFO_LIST_END",
    "EFF_TEX_DEF_INFO_LIST_BEG",
    "EFF_TEX_DEF_INFO",
    "EFF_TEX_DEF_INFO_LIST_END",
    "EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG",
    "EFF_COLOR_ANIM_DEF_PARAM",
    "EFF_COLOR_ANIM_DEF_PARAM_LIST_END",
    "EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG",
    "EFF_COLOR_ANIM_DEF_PARAM_DATA",
    "EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END",
};
// With 36 names a missing one is hard to see, and this check is what finds it: 37 == 36 + 1 holds
// only while both lists grow together.
static_assert(std::size(kEffectConfigRows) == std::size(kEffectConfigTagNames) + 1);
// The size of the name list is known at compile time, so it passes the narrowing rule of the
// braces whenever the value fits the type of the member.
varo::TagCatalogueEntry kEffectConfigEntry{"vesk::GDSEffectConfig", &kEffectConfigTable,
                                           kEffectConfigTagNames, std::size(kEffectConfigTagNames)};
// This runs as part of the initialization of this source file and not on the first use of the
// table, so the listing does not wait for an effect file to be loaded.
varo::TagCatalogueRegistrar kEffectConfigRegistrar{kEffectConfigEntry};

// vesk::GDSEffectLocusConfig

constinit std::array kEffectLocusConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFFECT_LOCUS_DEFINE_INFO_LIST_BEG"_h, &ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_BEG},
    {"EFFECT_LOCUS_DEFINE_INFO"_h, &ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO},
    {"EFFECT_LOCUS_DEFINE_INFO_LIST_END"_h, &ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_END},
    {"EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG"_h,
     &ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG},
    {"EFFECT_SYSTEM_LOCUS_DEFINE_INFO"_h, &ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO},
    {"EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END"_h,
     &ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END},
    {0, nullptr},
}));
// Built from the named array above, which lives as long as the program; a table over a temporary
// array would not outlast its initializer.
constinit varo::TagDispatchTable kEffectLocusConfigTable = varo::MakeSortedTagTable(kEffectLocusConfigRows);
// The system locus tags form a group of their own beside the plain locus tags. The word SYSTEM
// changes the whole hash, so neither group can fall through to the readers of the other by sharing
// a prefix or an ending.
const char* const kEffectLocusConfigTagNames[] = {
    "EFFECT_LOCUS_DEFINE_INFO_LIST_BEG", "EFFECT_LOCUS_DEFINE_INFO",
    "EFFECT_LOCUS_DEFINE_INFO_LIST_END", "EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG",
    "EFFECT_SYSTEM_LOCUS_DEFINE_INFO",   "EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END",
};
// The split rows of the two long system tags count as one element each, giving 7 == 6 + 1.
static_assert(std::size(kEffectLocusConfigRows) == std::size(kEffectLocusConfigTagNames) + 1);
// Both pointers lead to objects defined above in this file, and the table among them is
// constant-initialized, so the entry never refers to a table that is still to be filled.
varo::TagCatalogueEntry kEffectLocusConfigEntry{"vesk::GDSEffectLocusConfig", &kEffectLocusConfigTable,
                                                kEffectLocusConfigTagNames,
                                                std::size(kEffectLocusConfigTagNames)};
varo::TagCatalogueRegistrar kEffectLocusConfigRegistrar{kEffectLocusConfigEntry};

// vesk::GDSEffMapEnv

constinit std::array kEffMapEnvRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG},
    {"EFFECT_ENV_CHASE_DEF_INFO"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO},
    {"EFFECT_ENV_CHASE_DEF_INFO_LIST_END"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_LIST_END},
    {"EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG},
    {"EFFECT_ENV_CHASE_DEF_INFO_DATA"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA},
    {"EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END"_h, &ReadEffMapEnv_EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END},
    {0, nullptr},
}));
// Should a reader or the hashing stop being usable in a constant expression, constinit makes the
// build fail here or at the rows instead of moving the work to start-up.
constinit varo::TagDispatchTable kEffMapEnvTable = varo::MakeSortedTagTable(kEffMapEnvRows);
// Two groups of three: the chase definitions and, with DATA in the tag, their data lists. Both
// belong to this table, so a single walk of a file can meet either.
const char* const kEffMapEnvTagNames[] = {
    "EFFECT_ENV_CHASE_DEF_INFO_LIST_BEG", "EFFECT_ENV_CHASE_DEF_INFO",
    "EFFECT_ENV_CHASE_DEF_INFO_LIST_END", "EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_BEG",
    "EFFECT_ENV_CHASE_DEF_INFO_DATA",     "EFFECT_ENV_CHASE_DEF_INFO_DATA_LIST_END",
};
// Deleting a tag takes two edits, one in the rows and one in the names; after only one of them the
// sizes no longer differ by exactly one.
static_assert(std::size(kEffMapEnvRows) == std::size(kEffMapEnvTagNames) + 1);
varo::TagCatalogueEntry kEffMapEnvEntry{"vesk::GDSEffMapEnv", &kEffMapEnvTable, kEffMapEnvTagNames,
                                        std::size(kEffMapEnvTagNames)};
varo::TagCatalogueRegistrar kEffMapEnvRegistrar{kEffMapEnvEntry};

// vesk::GDSEffectStatusConfig

constinit std::array kEffectStatusConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EFF_STATUS_DEF_INFO_LIST_BEG"_h, &ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_BEG},
    {"EFF_STATUS_DEF_INFO"_h, &ReadEffectStatusConfig_EFF_STATUS_DEF_INFO},
    {"EFF_STATUS_DEF_INFO_LIST_END"_h, &ReadEffectStatusConfig_EFF_STATUS_DEF_INFO_LIST_END},
    {"EFF_ICON_DEF_INFO_LIST_BEG"_h, &ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_BEG},
    {"EFF_ICON_DEF_INFO"_h, &ReadEffectStatusConfig_EFF_ICON_DEF_INFO},
    {"EFF_ICON_DEF_INFO_LIST_END"_h, &ReadEffectStatusConfig_EFF_ICON_DEF_INFO_LIST_END},
    {0, nullptr},
}));
// Status and icon tags share this table, six tags and the closing row.
constinit varo::TagDispatchTable kEffectStatusConfigTable = varo::MakeSortedTagTable(kEffectStatusConfigRows);
// The names are string literals, which exist for the whole run, so the catalogue can keep the
// pointers without copying the text.
const char* const kEffectStatusConfigTagNames[] = {
    "EFF_STATUS_DEF_INFO_LIST_BEG", "EFF_STATUS_DEF_INFO", "EFF_STATUS_DEF_INFO_LIST_END",
    "EFF_ICON_DEF_INFO_LIST_BEG",   "EFF_ICON_DEF_INFO",   "EFF_ICON_DEF_INFO_LIST_END",
};
static_assert(std::size(kEffectStatusConfigRows) == std::size(kEffectStatusConfigTagNames) + 1);
// The braces hold, in order, the class name, the table, the names and their count. The count must
// come from this table's own list; after copying a block for a new table, a leftover name from the
// old one would still compile.
varo::TagCatalogueEntry kEffectStatusConfigEntry{"vesk::GDSEffectStatusConfig", &kEffectStatusConfigTable,
                                                 kEffectStatusConfigTagNames,
                                                 std::size(kEffectStatusConfigTagNames)};
varo::TagCatalogueRegistrar kEffectStatusConfigRegistrar{kEffectStatusConfigEntry};

}  // namespace

// The table itself has internal linkage, so this function is how other source files get at it by
// name. It returns the object and not a copy, and the reference is writable, so all callers share
// one state.
varo::TagDispatchTable& GetEffChrAlwaysTagTable() {
    return kEffChrAlwaysTable;
}

varo::TagDispatchTable& GetEffChrFadeTagTable() {
    return kEffChrFadeTable;
}

// No check or set-up is done on the call, since the table was complete before any start-up code
// ran; calling it from the initialization of another global works as well.
varo::TagDispatchTable& GetEffectConfigTagTable() {
    return kEffectConfigTable;
}

varo::TagDispatchTable& GetEffectLocusConfigTagTable() {
    return kEffectLocusConfigTable;
}

// The result depends on the getter alone, so a loader has to call the one that belongs to its
// class: tags of the other effect tables have no row here.
varo::TagDispatchTable& GetEffMapEnvTagTable() {
    return kEffMapEnvTable;
}

// Each getter must return the table of its own class. All of them have the same return type, so
// the compiler would accept a wrong one.
varo::TagDispatchTable& GetEffectStatusConfigTagTable() {
    return kEffectStatusConfigTable;
}

}  // namespace vesk
