// Tag tables of the Funya creature and facility development files: one table per table class, its rows
// written in binding order with hashes computed by the compiler and sorted by the compiler too, so each table
// is complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/funya_facility_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/kingdom/disenchant_config.h"
#include "game/data/kingdom/dodiv_development_config.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/kingdom/funya_develop_config.h"
#include "game/data/chara/funya_config.h"
#include "game/data/chara/funya_tunnel_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSFunyaBurst
}  // namespace
// Readers with the table (they live beside its class).
int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_BEG(varo::CParamCursor& cursor);
// These declarations sit outside the unnamed namespace on purpose. Declared inside it, they would
// name different functions with internal linkage, and the rows below could not bind to the
// definitions beside the table class. The readers of the other tables here are declared through
// the included headers instead.
int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_END(varo::CParamCursor& cursor);
// The power table tags are a second group within the same table, so one file can hold both groups
// and still be walked with one table. Parameter and return type must stay as they are, because a
// row stores a plain function pointer and C++ does not convert between function pointer types.
int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO(varo::CParamCursor& cursor);
int32_t ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_END(varo::CParamCursor& cursor);
namespace {

// The element type and length are deduced from the initializer: six tags plus the closing {0,
// nullptr} row give seven elements. Since the rows are sorted here, a new one may be written
// anywhere before the closing row, but its tag must also go into the name list. The literal hashes
// the whole string, so FUNYA_BURST_CONFIG_INFO and FUNYA_BURST_CONFIG_INFO_LIST_BEG are unrelated
// keys although one is a prefix of the other.
constinit std::array kFunyaBurstRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FUNYA_BURST_CONFIG_INFO_LIST_BEG"_h, &ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_BEG},
    {"FUNYA_BURST_CONFIG_INFO"_h, &ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO},
    {"FUNYA_BURST_CONFIG_INFO_LIST_END"_h, &ReadFunyaBurst_FUNYA_BURST_CONFIG_INFO_LIST_END},
    {"FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG"_h, &ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG},
    {"FUNYA_BURST_POWER_TABLE_INFO"_h, &ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO},
    {"FUNYA_BURST_POWER_TABLE_INFO_LIST_END"_h, &ReadFunyaBurst_FUNYA_BURST_POWER_TABLE_INFO_LIST_END},
    {0, nullptr},
}));
// The rows are constinit but not const, so their contents cannot be read while this initializer is
// evaluated at compile time; only their address and their length, part of the type, are usable.
// The sorting therefore has to happen in the initializer of the rows, and this call relies on it
// having been done.
constinit varo::TagDispatchTable kFunyaBurstTable = varo::MakeSortedTagTable(kFunyaBurstRows);
// The hashes cannot be turned back into text, so the spellings are kept here for the catalogue.
// They follow the written order of the rows, not the sorted one, so an index into this list must
// not be used as an index into the rows.
const char* const kFunyaBurstTagNames[] = {
    "FUNYA_BURST_CONFIG_INFO_LIST_BEG", "FUNYA_BURST_CONFIG_INFO",
    "FUNYA_BURST_CONFIG_INFO_LIST_END", "FUNYA_BURST_POWER_TABLE_INFO_LIST_BEG",
    "FUNYA_BURST_POWER_TABLE_INFO",     "FUNYA_BURST_POWER_TABLE_INFO_LIST_END",
};
// The extra one is the closing row, which has no name: 7 == 6 + 1. A tag added to the rows alone
// gives 8 against 7 and stops the build. Only the counts are compared, so a misspelled or
// exchanged name still compiles.
static_assert(std::size(kFunyaBurstRows) == std::size(kFunyaBurstTagNames) + 1);
// The entry points at the table and the name list rather than holding them, which works because
// both have static storage. The class name is a plain string, so renaming the class does not
// change it and the compiler will not notice the difference.
varo::TagCatalogueEntry kFunyaBurstEntry{"vesk::GDSFunyaBurst", &kFunyaBurstTable, kFunyaBurstTagNames,
                                         std::size(kFunyaBurstTagNames)};
// No code uses this object by name; it is here for what its initialization does with the entry. It
// has to stay below the entry, since dynamic initialization within one source file runs in the
// order of definition.
varo::TagCatalogueRegistrar kFunyaBurstRegistrar{kFunyaBurstEntry};

// vesk::GDSFunyaConfig

constinit std::array kFunyaConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FUNYA_TRAIT_CONFIG_INFO_LIST_BEG"_h, &ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_BEG},
    {"FUNYA_TRAIT_CONFIG_INFO"_h, &ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO},
    {"FUNYA_TRAIT_CONFIG_INFO_LIST_END"_h, &ReadFunyaConfig_FUNYA_TRAIT_CONFIG_INFO_LIST_END},
    {"FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG"_h, &ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG},
    {"FUNYA_PASSIVE_SKILL_CONFIG_INFO"_h, &ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO},
    {"FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END"_h, &ReadFunyaConfig_FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END},
    {0, nullptr},
}));
// The table is built on the array above and must not be given a temporary one, whose storage would
// be gone once the initializer ends.
constinit varo::TagDispatchTable kFunyaConfigTable = varo::MakeSortedTagTable(kFunyaConfigRows);
// Trait and passive skill tags share this one list, six names for seven rows. When a tag is
// renamed, change its text here and in the hashed literal together, because nothing ties the two
// strings to each other.
const char* const kFunyaConfigTagNames[] = {
    "FUNYA_TRAIT_CONFIG_INFO_LIST_BEG", "FUNYA_TRAIT_CONFIG_INFO",
    "FUNYA_TRAIT_CONFIG_INFO_LIST_END", "FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_BEG",
    "FUNYA_PASSIVE_SKILL_CONFIG_INFO",  "FUNYA_PASSIVE_SKILL_CONFIG_INFO_LIST_END",
};
// Removing a tag means removing its row and its name in the same edit; with only the row gone, the
// check reads 6 == 7 and fails.
static_assert(std::size(kFunyaConfigRows) == std::size(kFunyaConfigTagNames) + 1);
// The length is taken from the name list, not from the rows, so the closing row is left out of it
// and the entry reports six tags.
varo::TagCatalogueEntry kFunyaConfigEntry{"vesk::GDSFunyaConfig", &kFunyaConfigTable, kFunyaConfigTagNames,
                                          std::size(kFunyaConfigTagNames)};
// The entry is passed as a named object of static storage, so it still exists after the registrar
// has been constructed.
varo::TagCatalogueRegistrar kFunyaConfigRegistrar{kFunyaConfigEntry};

// vesk::GDSFunyaDevelopConfig

constinit std::array kFunyaDevelopConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FUNYA_DEVELOP_INFO_LIST_BEG"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_BEG},
    {"FUNYA_DEVELOP_INFO"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO},
    {"FUNYA_DEVELOP_INFO_LIST_END"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_INFO_LIST_END},
    {"FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG},
    {"FUNYA_DEVELOP_MATERIALS_INFO"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO},
    {"FUNYA_DEVELOP_MATERIALS_INFO_LIST_END"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_INFO_LIST_END},
    {"FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG},
    {"FUNYA_DEVELOP_MATERIALS_DATA"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA},
    {"FUNYA_DEVELOP_MATERIALS_DATA_LIST_END"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_LIST_END},
    {"FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO},
    {"FUNYA_DEVELOP_EXP_INFO_LIST_BEG"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_BEG},
    {"FUNYA_DEVELOP_EXP_INFO"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO},
    {"FUNYA_DEVELOP_EXP_INFO_LIST_END"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_EXP_INFO_LIST_END},
    {"FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG},
    {"FUNYA_DEVELOP_RARITY_EXP_INFO"_h, &ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO},
    {"FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_END"_h,
     &ReadFunyaDevelopConfig_FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_END},
    {0, nullptr},
}));
// constinit turns a table that cannot be built at compile time into a build error, where a plain
// global could silently fall back to start-up code. This keeps the table independent of the order
// in which source files are initialized.
constinit varo::TagDispatchTable kFunyaDevelopConfigTable = varo::MakeSortedTagTable(kFunyaDevelopConfigRows);
// Sixteen names: five groups of a begin tag, an entry tag and an end tag, plus
// FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO, which stands alone and has a reader of its own.
const char* const kFunyaDevelopConfigTagNames[] = {
    "FUNYA_DEVELOP_INFO_LIST_BEG",           "FUNYA_DEVELOP_INFO",
    "FUNYA_DEVELOP_INFO_LIST_END",           "FUNYA_DEVELOP_MATERIALS_INFO_LIST_BEG",
    "FUNYA_DEVELOP_MATERIALS_INFO",          "FUNYA_DEVELOP_MATERIALS_INFO_LIST_END",
    "FUNYA_DEVELOP_MATERIALS_DATA_LIST_BEG", "FUNYA_DEVELOP_MATERIALS_DATA",
    "FUNYA_DEVELOP_MATERIALS_DATA_LIST_END", "FUNYA_DEVELOP_MATERIALS_DATA_REF_INFO",
    "FUNYA_DEVELOP_EXP_INFO_LIST_BEG",       "FUNYA_DEVELOP_EXP_INFO",
    "FUNYA_DEVELOP_EXP_INFO_LIST_END",       "FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_BEG",
    "FUNYA_DEVELOP_RARITY_EXP_INFO",         "FUNYA_DEVELOP_RARITY_EXP_INFO_LIST_END",
};
// Here 17 == 16 + 1. The long tags are split over two lines in the rows, so counting lines by eye
// gives a wrong number; this check counts elements.
static_assert(std::size(kFunyaDevelopConfigRows) == std::size(kFunyaDevelopConfigTagNames) + 1);
// The size is a constant expression, so the braces accept it for a narrower integer too, as long
// as the value fits; a run-time count would be rejected there as narrowing.
varo::TagCatalogueEntry kFunyaDevelopConfigEntry{"vesk::GDSFunyaDevelopConfig", &kFunyaDevelopConfigTable,
                                                 kFunyaDevelopConfigTagNames,
                                                 std::size(kFunyaDevelopConfigTagNames)};
// Each table has its own entry and registrar pair, so a table can be added or dropped without
// touching a shared list in this file.
varo::TagCatalogueRegistrar kFunyaDevelopConfigRegistrar{kFunyaDevelopConfigEntry};

// vesk::GDSFunyaTunnelConfig

constinit std::array kFunyaTunnelConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"FUNYA_TUNNEL_ITEMS_LIST_BEG"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_BEG},
    {"FUNYA_TUNNEL_ITEMS"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS},
    {"FUNYA_TUNNEL_ITEMS_LIST_END"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_END},
    {"FUNYA_TUNNEL_BASE_LIST_BEG"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_BEG},
    {"FUNYA_TUNNEL_BASE"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE},
    {"FUNYA_TUNNEL_BASE_LIST_END"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_END},
    {"FUNYA_TUNNEL_BASE_REF_ITEMS"_h, &ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_REF_ITEMS},
    {0, nullptr},
}));
// Eight rows stand behind this table, seven tags and the closing row.
constinit varo::TagDispatchTable kFunyaTunnelConfigTable = varo::MakeSortedTagTable(kFunyaTunnelConfigRows);
// FUNYA_TUNNEL_BASE_REF_ITEMS comes last, outside the two groups of three. It begins like the base
// tags but is a key of its own and does not reach the FUNYA_TUNNEL_BASE reader.
const char* const kFunyaTunnelConfigTagNames[] = {
    "FUNYA_TUNNEL_ITEMS_LIST_BEG", "FUNYA_TUNNEL_ITEMS", "FUNYA_TUNNEL_ITEMS_LIST_END",
    "FUNYA_TUNNEL_BASE_LIST_BEG",  "FUNYA_TUNNEL_BASE",  "FUNYA_TUNNEL_BASE_LIST_END",
    "FUNYA_TUNNEL_BASE_REF_ITEMS",
};
// The length on the left is that of the sorted array, so the check also shows that sorting kept
// all eight elements, the closing row included.
static_assert(std::size(kFunyaTunnelConfigRows) == std::size(kFunyaTunnelConfigTagNames) + 1);
// The address taken here is that of the same table object the getter returns, so the catalogue and
// the loader do not work on separate copies.
varo::TagCatalogueEntry kFunyaTunnelConfigEntry{"vesk::GDSFunyaTunnelConfig", &kFunyaTunnelConfigTable,
                                                kFunyaTunnelConfigTagNames,
                                                std::size(kFunyaTunnelConfigTagNames)};
varo::TagCatalogueRegistrar kFunyaTunnelConfigRegistrar{kFunyaTunnelConfigEntry};

// vesk::GDSCookDevConfig

constinit std::array kCookDevConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"COOK_LIST_INFO_LIST_BEG"_h, &ReadCookDevConfig_COOK_LIST_INFO_LIST_BEG},
    {"COOK_LIST_INFO"_h, &ReadCookDevConfig_COOK_LIST_INFO},
    {"COOK_LIST_INFO_LIST_END"_h, &ReadCookDevConfig_COOK_LIST_INFO_LIST_END},
    {"COOK_LEVEL_CONDITIONS_INFO_LIST_BEG"_h, &ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO_LIST_BEG},
    {"COOK_LEVEL_CONDITIONS_INFO"_h, &ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO},
    {"COOK_LEVEL_CONDITIONS_INFO_LIST_END"_h, &ReadCookDevConfig_COOK_LEVEL_CONDITIONS_INFO_LIST_END},
    {"COOK_MATERIALS_INFO_LIST_BEG"_h, &ReadCookDevConfig_COOK_MATERIALS_INFO_LIST_BEG},
    {"COOK_MATERIALS_INFO"_h, &ReadCookDevConfig_COOK_MATERIALS_INFO},
    {"COOK_MATERIALS_INFO_LIST_END"_h, &ReadCookDevConfig_COOK_MATERIALS_INFO_LIST_END},
    {"COOK_MATERIALS_DATA_LIST_BEG"_h, &ReadCookDevConfig_COOK_MATERIALS_DATA_LIST_BEG},
    {"COOK_MATERIALS_DATA"_h, &ReadCookDevConfig_COOK_MATERIALS_DATA},
    {"COOK_MATERIALS_DATA_LIST_END"_h, &ReadCookDevConfig_COOK_MATERIALS_DATA_LIST_END},
    {"COOK_MATERIALS_DATA_REF_INFO"_h, &ReadCookDevConfig_COOK_MATERIALS_DATA_REF_INFO},
    {"COOK_RECIPE_INFO_LIST_BEG"_h, &ReadCookDevConfig_COOK_RECIPE_INFO_LIST_BEG},
    {"COOK_RECIPE_INFO"_h, &ReadCookDevConfig_COOK_RECIPE_INFO},
    {"COOK_RECIPE_INFO_LIST_END"_h, &ReadCookDevConfig_COOK_RECIPE_INFO_LIST_END},
    {"COOK_RECIPE_DATA_LIST_BEG"_h, &ReadCookDevConfig_COOK_RECIPE_DATA_LIST_BEG},
    {"COOK_RECIPE_DATA"_h, &ReadCookDevConfig_COOK_RECIPE_DATA},
    {"COOK_RECIPE_DATA_LIST_END"_h, &ReadCookDevConfig_COOK_RECIPE_DATA_LIST_END},
    {"COOK_RECIPE_DATA_REF_INFO"_h, &ReadCookDevConfig_COOK_RECIPE_DATA_REF_INFO},
    {0, nullptr},
}));
// With 21 rows this is the longest table in this source file. The written order still groups the
// tags for the reader of the code, while the array itself holds them sorted.
constinit varo::TagDispatchTable kCookDevConfigTable = varo::MakeSortedTagTable(kCookDevConfigRows);
// Twenty names: six groups of three and two single tags, COOK_MATERIALS_DATA_REF_INFO and
// COOK_RECIPE_DATA_REF_INFO. Keeping one name per line in the order of the rows makes a missing or
// doubled tag easy to find by comparing the lists.
const char* const kCookDevConfigTagNames[] = {
    "COOK_LIST_INFO_LIST_BEG",
    "COOK_LIST_INFO",
    "COOK_LIST_INFO_LIST_END",
    "COOK_LEVEL_CONDITIONS_INFO_LIST_BEG",
    "COOK_LEVEL_CONDITIONS_INFO",
    "COOK_LEVEL_CONDITIONS_INFO_LIST_END",
    "COOK_MATERIALS_INFO_LIST_BEG",
    "COOK_MATERIALS_INFO",
    "COOK_MATERIALS_INFO_LIST_END",
    "COOK_MATERIALS_DATA_LIST_BEG",
    "COOK_MATERIALS_DATA",
    "COOK_MATERIALS_DATA_LIST_END",
    "COOK_MATERIALS_DATA_REF_INFO",
    "COOK_RECIPE_INFO_LIST_BEG",
    "COOK_RECIPE_INFO",
    "COOK_RECIPE_INFO_LIST_END",
    "COOK_RECIPE_DATA_LIST_BEG",
    "COOK_RECIPE_DATA",
    "COOK_RECIPE_DATA_LIST_END",
    "COOK_RECIPE_DATA_REF_INFO",
};
// A row and a name for different new tags would still satisfy 21 == 20 + 1 style counting, so
// compare the spellings as well when adding several tags at once.
static_assert(std::size(kCookDevConfigRows) == std::size(kCookDevConfigTagNames) + 1);
varo::TagCatalogueEntry kCookDevConfigEntry{"vesk::GDSCookDevConfig", &kCookDevConfigTable,
                                            kCookDevConfigTagNames, std::size(kCookDevConfigTagNames)};
varo::TagCatalogueRegistrar kCookDevConfigRegistrar{kCookDevConfigEntry};

// vesk::GDSDisenchantConfig

constinit std::array kDisenchantConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DISENCHANT_COST_BASE_LIST_BEG"_h, &ReadDisenchantConfig_DISENCHANT_COST_BASE_LIST_BEG},
    {"DISENCHANT_COST_BASE"_h, &ReadDisenchantConfig_DISENCHANT_COST_BASE},
    {"DISENCHANT_COST_RATE_LIST_BEG"_h, &ReadDisenchantConfig_DISENCHANT_COST_RATE_LIST_BEG},
    {"DISENCHANT_COST_RATE"_h, &ReadDisenchantConfig_DISENCHANT_COST_RATE},
    {0, nullptr},
}));
// Four tags and the closing row make five rows.
constinit varo::TagDispatchTable kDisenchantConfigTable = varo::MakeSortedTagTable(kDisenchantConfigRows);
// Unlike the other tables in this file, neither group binds a LIST_END tag. Each has just a begin
// tag and an entry tag, so no reader in this table is bound to the end of a list.
const char* const kDisenchantConfigTagNames[] = {
    "DISENCHANT_COST_BASE_LIST_BEG",
    "DISENCHANT_COST_BASE",
    "DISENCHANT_COST_RATE_LIST_BEG",
    "DISENCHANT_COST_RATE",
};
static_assert(std::size(kDisenchantConfigRows) == std::size(kDisenchantConfigTagNames) + 1);
varo::TagCatalogueEntry kDisenchantConfigEntry{"vesk::GDSDisenchantConfig", &kDisenchantConfigTable,
                                               kDisenchantConfigTagNames,
                                               std::size(kDisenchantConfigTagNames)};
varo::TagCatalogueRegistrar kDisenchantConfigRegistrar{kDisenchantConfigEntry};

// vesk::GDSEquipDevelopmentConfig

constinit std::array kEquipDevelopmentConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAKE_EQUIP_MAT_DATA_LIST_BEG"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_BEG},
    {"MAKE_EQUIP_MAT_DATA"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA},
    {"MAKE_EQUIP_MAT_DATA_LIST_END"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_DATA_LIST_END},
    {"MAKE_EQUIP_MAT_INFO_LIST_BEG"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_BEG},
    {"MAKE_EQUIP_MAT_INFO"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO},
    {"MAKE_EQUIP_MAT_INFO_LIST_END"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_LIST_END},
    {"MAKE_EQUIP_MAT_INFO_REF_DATA"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_MAT_INFO_REF_DATA},
    {"MAKE_EQUIP_CFG_LIST_BEG"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_BEG},
    {"MAKE_EQUIP_CFG"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG},
    {"MAKE_EQUIP_CFG_LIST_END"_h, &ReadEquipDevelopmentConfig_MAKE_EQUIP_CFG_LIST_END},
    {"EQUIP_GRADEUP_INFO_LIST_BEG"_h, &ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_BEG},
    {"EQUIP_GRADEUP_INFO"_h, &ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO},
    {"EQUIP_GRADEUP_INFO_LIST_END"_h, &ReadEquipDevelopmentConfig_EQUIP_GRADEUP_INFO_LIST_END},
    {"EQUIP_GRADEUP_COST_INFO_LIST_BEG"_h, &ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO_LIST_BEG},
    {"EQUIP_GRADEUP_COST_INFO"_h, &ReadEquipDevelopmentConfig_EQUIP_GRADEUP_COST_INFO},
    {0, nullptr},
}));
// A static object is needed here because the getter hands out a reference to it and the catalogue
// entry keeps its address.
constinit varo::TagDispatchTable kEquipDevelopmentConfigTable =
    varo::MakeSortedTagTable(kEquipDevelopmentConfigRows);
// Fifteen names: four full groups of begin, entry and end, the single
// MAKE_EQUIP_MAT_INFO_REF_DATA, and EQUIP_GRADEUP_COST_INFO with a begin tag but no end tag. The
// last group is why the total is 15 and not 16.
const char* const kEquipDevelopmentConfigTagNames[] = {
    "MAKE_EQUIP_MAT_DATA_LIST_BEG",
    "MAKE_EQUIP_MAT_DATA",
    "MAKE_EQUIP_MAT_DATA_LIST_END",
    "MAKE_EQUIP_MAT_INFO_LIST_BEG",
    "MAKE_EQUIP_MAT_INFO",
    "MAKE_EQUIP_MAT_INFO_LIST_END",
    "MAKE_EQUIP_MAT_INFO_REF_DATA",
    "MAKE_EQUIP_CFG_LIST_BEG",
    "MAKE_EQUIP_CFG",
    "MAKE_EQUIP_CFG_LIST_END",
    "EQUIP_GRADEUP_INFO_LIST_BEG",
    "EQUIP_GRADEUP_INFO",
    "EQUIP_GRADEUP_INFO_LIST_END",
    "EQUIP_GRADEUP_COST_INFO_LIST_BEG",
    "EQUIP_GRADEUP_COST_INFO",
};
static_assert(std::size(kEquipDevelopmentConfigRows) == std::size(kEquipDevelopmentConfigTagNames) + 1);
// The first string must name the table class exactly as the catalogue should list it, namespace
// included, since it is stored as text and not derived from the type.
varo::TagCatalogueEntry kEquipDevelopmentConfigEntry{
    "vesk::GDSEquipDevelopmentConfig", &kEquipDevelopmentConfigTable, kEquipDevelopmentConfigTagNames,
    std::size(kEquipDevelopmentConfigTagNames)};
varo::TagCatalogueRegistrar kEquipDevelopmentConfigRegistrar{kEquipDevelopmentConfigEntry};

// vesk::GDSDodivDevelopmentConfig

constinit std::array kDodivDevelopmentConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"DODIV_DEV_CFG_LIST_BEG"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_BEG},
    {"DODIV_DEV_CFG"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_CFG},
    {"DODIV_DEV_CFG_LIST_END"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_CFG_LIST_END},
    {"DODIV_DEV_CFG_REF_INFO"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_CFG_REF_INFO},
    {"DODIV_DEV_INFO_LIST_BEG"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_BEG},
    {"DODIV_DEV_INFO"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_INFO},
    {"DODIV_DEV_INFO_LIST_END"_h, &ReadDodivDevelopmentConfig_DODIV_DEV_INFO_LIST_END},
    {0, nullptr},
}));
// Only the table and the rows are constinit; the entry and registrar below are not, so they may be
// initialized at start-up, when the table they lead to is already complete.
constinit varo::TagDispatchTable kDodivDevelopmentConfigTable =
    varo::MakeSortedTagTable(kDodivDevelopmentConfigRows);
// Seven names over two lines: the DODIV_DEV_CFG group with its extra REF_INFO tag, then the
// DODIV_DEV_INFO group.
const char* const kDodivDevelopmentConfigTagNames[] = {
    "DODIV_DEV_CFG_LIST_BEG",  "DODIV_DEV_CFG",  "DODIV_DEV_CFG_LIST_END",  "DODIV_DEV_CFG_REF_INFO",
    "DODIV_DEV_INFO_LIST_BEG", "DODIV_DEV_INFO", "DODIV_DEV_INFO_LIST_END",
};
static_assert(std::size(kDodivDevelopmentConfigRows) == std::size(kDodivDevelopmentConfigTagNames) + 1);
varo::TagCatalogueEntry kDodivDevelopmentConfigEntry{
    "vesk::GDSDodivDevelopmentConfig", &kDodivDevelopmentConfigTable, kDodivDevelopmentConfigTagNames,
    std::size(kDodivDevelopmentConfigTagNames)};
varo::TagCatalogueRegistrar kDodivDevelopmentConfigRegistrar{kDodivDevelopmentConfigEntry};

}  // namespace

// The tables are in the unnamed namespace, so other source files can reach them by name only
// through these getters. The reference is not const and refers to one shared object: a change made
// through it is seen by later callers and through the catalogue entry.
varo::TagDispatchTable& GetFunyaBurstTagTable() {
    return kFunyaBurstTable;
}

varo::TagDispatchTable& GetFunyaConfigTagTable() {
    return kFunyaConfigTable;
}

// A call made while another source file is still initializing its globals already gets the full
// table, because no start-up code is needed to fill it.
varo::TagDispatchTable& GetFunyaDevelopConfigTagTable() {
    return kFunyaDevelopConfigTable;
}

varo::TagDispatchTable& GetFunyaTunnelConfigTagTable() {
    return kFunyaTunnelConfigTable;
}

// The returned reference stays valid for the whole run, so a loader may keep it instead of asking
// again.
varo::TagDispatchTable& GetCookDevConfigTagTable() {
    return kCookDevConfigTable;
}

varo::TagDispatchTable& GetDisenchantConfigTagTable() {
    return kDisenchantConfigTable;
}

varo::TagDispatchTable& GetEquipDevelopmentConfigTagTable() {
    return kEquipDevelopmentConfigTable;
}

// A further table needs its getter declared in the header as well, or other source files cannot
// call it.
varo::TagDispatchTable& GetDodivDevelopmentConfigTagTable() {
    return kDodivDevelopmentConfigTable;
}

}  // namespace vesk
