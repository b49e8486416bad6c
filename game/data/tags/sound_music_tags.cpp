// Tag tables of the sound and music configuration files: one table per table class, its rows written in
// binding order with hashes computed by the compiler and sorted by the compiler too, so each table is
// complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands in
// several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/sound_music_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "game/data/effects/effect_config.h"
#include "game/data/maps/map_sound_config.h"
#include "game/data/sound/sound_data_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSMapSoundConfig

constinit std::array kMapSoundConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MAP_BGM_CONFIG_LIST_BEG"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_BEG},
    {"MAP_BGM_CONFIG"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG},
    {"MAP_BGM_CONFIG_LIST_END"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG_LIST_END},
    {"MAP_BGM_CONFIG_PARAM_LIST_BEG"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_BEG},
    {"MAP_BGM_CONFIG_PARAM"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM},
    {"MAP_BGM_CONFIG_PARAM_LIST_END"_h, &ReadMapSoundConfig_MAP_BGM_CONFIG_PARAM_LIST_END},
    {"MAP_SUR_CONFIG_LIST_BEG"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_BEG},
    {"MAP_SUR_CONFIG"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG},
    {"MAP_SUR_CONFIG_LIST_END"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG_LIST_END},
    {"MAP_SUR_CONFIG_PARAM_LIST_BEG"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_BEG},
    {"MAP_SUR_CONFIG_PARAM"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM},
    {"MAP_SUR_CONFIG_PARAM_LIST_END"_h, &ReadMapSoundConfig_MAP_SUR_CONFIG_PARAM_LIST_END},
    {"BTL_BGM_CONFIG_LIST_BEG"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_BEG},
    {"BTL_BGM_CONFIG"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG},
    {"BTL_BGM_CONFIG_LIST_END"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG_LIST_END},
    {"BTL_BGM_CONFIG_PARAM_LIST_BEG"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_BEG},
    {"BTL_BGM_CONFIG_PARAM"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM},
    {"BTL_BGM_CONFIG_PARAM_LIST_END"_h, &ReadMapSoundConfig_BTL_BGM_CONFIG_PARAM_LIST_END},
    {"FOOT_SE_CONFIG_LIST_BEG"_h, &ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_BEG},
    {"FOOT_SE_CONFIG"_h, &ReadMapSoundConfig_FOOT_SE_CONFIG},
    {"FOOT_SE_CONFIG_LIST_END"_h, &ReadMapSoundConfig_FOOT_SE_CONFIG_LIST_END},
    {"SOUND_SET_CONFIG_LIST_BEG"_h, &ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_BEG},
    {"SOUND_SET_CONFIG"_h, &ReadMapSoundConfig_SOUND_SET_CONFIG},
    {"SOUND_SET_CONFIG_LIST_END"_h, &ReadMapSoundConfig_SOUND_SET_CONFIG_LIST_END},
    {0, nullptr},
}));
// constinit makes the build fail if this table cannot be made at compile time, so it is ready even
// for code that runs during the start-up of another source file. It does not make the table const:
// despite the k prefix it stays writable, and its getter hands out a non-const reference.
constinit varo::TagDispatchTable kMapSoundConfigTable = varo::MakeSortedTagTable(kMapSoundConfigRows);
// The rows carry only hashes, which cannot be turned back into text, so the tag names are written
// a second time for the catalogue. They stand in the order in which the rows are written, read
// across, while the stored rows are sorted; do not use one index for both arrays.
const char* const kMapSoundConfigTagNames[] = {
    "MAP_BGM_CONFIG_LIST_BEG",       "MAP_BGM_CONFIG",       "MAP_BGM_CONFIG_LIST_END",
    "MAP_BGM_CONFIG_PARAM_LIST_BEG", "MAP_BGM_CONFIG_PARAM", "MAP_BGM_CONFIG_PARAM_LIST_END",
    "MAP_SUR_CONFIG_LIST_BEG",       "MAP_SUR_CONFIG",       "MAP_SUR_CONFIG_LIST_END",
    "MAP_SUR_CONFIG_PARAM_LIST_BEG", "MAP_SUR_CONFIG_PARAM", "MAP_SUR_CONFIG_PARAM_LIST_END",
    "BTL_BGM_CONFIG_LIST_BEG",       "BTL_BGM_CONFIG",       "BTL_BGM_CONFIG_LIST_END",
    "BTL_BGM_CONFIG_PARAM_LIST_BEG", "BTL_BGM_CONFIG_PARAM", "BTL_BGM_CONFIG_PARAM_LIST_END",
    "FOOT_SE_CONFIG_LIST_BEG",       "FOOT_SE_CONFIG",       "FOOT_SE_CONFIG_LIST_END",
    "SOUND_SET_CONFIG_LIST_BEG",     "SOUND_SET_CONFIG",     "SOUND_SET_CONFIG_LIST_END",
};
// The extra one is the {0, nullptr} row, which has no name: 25 rows against 24 names. Only the
// counts are compared, so a row added without its name stops the build (26 against 25), but a tag
// spelled differently in the two places gets through.
static_assert(std::size(kMapSoundConfigRows) == std::size(kMapSoundConfigTagNames) + 1);
// The class name is plain text that the compiler ties to no type, so renaming the class means
// changing it here by hand. The count comes from the name array and follows it without help.
varo::TagCatalogueEntry kMapSoundConfigEntry{"vesk::GDSMapSoundConfig", &kMapSoundConfigTable,
                                             kMapSoundConfigTagNames, std::size(kMapSoundConfigTagNames)};
// Nothing refers to this object by name; its constructor does the work while the program starts.
// The entry has to be defined above it, because objects of one source file are initialised in the
// order they are written.
varo::TagCatalogueRegistrar kMapSoundConfigRegistrar{kMapSoundConfigEntry};

// vesk::GDSMotionSoundConfig
// The four families fill the same three lists: list starts, links and model list ends run one reader
// per role; "CHARA_MOTION"/"EFFECT_MOTION" and "EFFECT_MODEL"/"MENU_MODEL"/"STEFT_MODEL" share their
// record readers.

constinit std::array kMotionSoundConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SOUND_BASE_PATH"_h, &ReadMotionSoundConfig_SOUND_BASE_PATH},
    {"CHARA_SOUND_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_SOUND_LIST_BEG},
    {"CHARA_SOUND"_h, &ReadMotionSoundConfig_CHARA_SOUND},
    {"CHARA_SOUND_LIST_END"_h, &ReadMotionSoundConfig_CHARA_SOUND_LIST_END},
    {"CHARA_MOTION_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MOTION_LIST_BEG},
    {"CHARA_MOTION"_h, &ReadMotionSoundConfig_CHARA_MOTION},
    {"CHARA_MOTION_LIST_END"_h, &ReadMotionSoundConfig_CHARA_MOTION_LIST_END},
    {"CHARA_MOTION_REF_SOUND"_h, &ReadMotionSoundConfig_CHARA_MOTION_REF_SOUND},
    {"CHARA_MODEL_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_BEG},
    {"CHARA_MODEL"_h, &ReadMotionSoundConfig_CHARA_MODEL},
    {"CHARA_MODEL_LIST_END"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_END},
    {"CHARA_MODEL_REF_MOTION"_h, &ReadMotionSoundConfig_CHARA_MODEL_REF_MOTION},
    {"EFFECT_SOUND_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_SOUND_LIST_BEG},
    {"EFFECT_SOUND"_h, &ReadMotionSoundConfig_EFFECT_SOUND},
    {"EFFECT_SOUND_LIST_END"_h, &ReadMotionSoundConfig_EFFECT_SOUND_LIST_END},
    {"EFFECT_MOTION_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MOTION_LIST_BEG},
    {"EFFECT_MOTION"_h, &ReadMotionSoundConfig_CHARA_MOTION},
    {"EFFECT_MOTION_LIST_END"_h, &ReadMotionSoundConfig_EFFECT_MOTION_LIST_END},
    {"EFFECT_MOTION_REF_SOUND"_h, &ReadMotionSoundConfig_CHARA_MOTION_REF_SOUND},
    {"EFFECT_MODEL_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_BEG},
    {"EFFECT_MODEL"_h, &ReadMotionSoundConfig_EFFECT_MODEL},
    {"EFFECT_MODEL_LIST_END"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_END},
    {"EFFECT_MODEL_REF_MOTION"_h, &ReadMotionSoundConfig_CHARA_MODEL_REF_MOTION},
    {"MENU_SOUND_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_SOUND_LIST_BEG},
    {"MENU_SOUND"_h, &ReadMotionSoundConfig_MENU_SOUND},
    {"MENU_SOUND_LIST_END"_h, &ReadMotionSoundConfig_MENU_SOUND_LIST_END},
    {"MENU_MOTION_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MOTION_LIST_BEG},
    {"MENU_MOTION"_h, &ReadMotionSoundConfig_MENU_MOTION},
    {"MENU_MOTION_LIST_END"_h, &ReadMotionSoundConfig_MENU_MOTION_LIST_END},
    {"MENU_MOTION_REF_SOUND"_h, &ReadMotionSoundConfig_CHARA_MOTION_REF_SOUND},
    {"MENU_MODEL_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_BEG},
    {"MENU_MODEL"_h, &ReadMotionSoundConfig_EFFECT_MODEL},
    {"MENU_MODEL_LIST_END"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_END},
    {"MENU_MODEL_REF_MOTION"_h, &ReadMotionSoundConfig_CHARA_MODEL_REF_MOTION},
    {"STEFT_SOUND_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_SOUND_LIST_BEG},
    {"STEFT_SOUND"_h, &ReadMotionSoundConfig_STEFT_SOUND},
    {"STEFT_SOUND_LIST_END"_h, &ReadMotionSoundConfig_STEFT_SOUND_LIST_END},
    {"STEFT_MOTION_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MOTION_LIST_BEG},
    {"STEFT_MOTION"_h, &ReadMotionSoundConfig_STEFT_MOTION},
    {"STEFT_MOTION_LIST_END"_h, &ReadMotionSoundConfig_STEFT_MOTION_LIST_END},
    {"STEFT_MOTION_REF_SOUND"_h, &ReadMotionSoundConfig_CHARA_MOTION_REF_SOUND},
    {"STEFT_MODEL_LIST_BEG"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_BEG},
    {"STEFT_MODEL"_h, &ReadMotionSoundConfig_EFFECT_MODEL},
    {"STEFT_MODEL_LIST_END"_h, &ReadMotionSoundConfig_CHARA_MODEL_LIST_END},
    {"STEFT_MODEL_REF_MOTION"_h, &ReadMotionSoundConfig_CHARA_MODEL_REF_MOTION},
    {0, nullptr},
}));
// The 45 tags lead to only 24 different readers. "EFFECT_MODEL", "MENU_MODEL" and "STEFT_MODEL",
// for example, all arrive at ReadMotionSoundConfig_EFFECT_MODEL, so a change in that reader
// touches three families. To treat one family differently, give it a reader of its own and bind
// that in its row.
constinit varo::TagDispatchTable kMotionSoundConfigTable = varo::MakeSortedTagTable(kMotionSoundConfigRows);
// One base path and four families of 11 tags make 45 names. A tag is listed even where its reader
// is shared, so the list tells which tags are accepted, not which function reads them:
// "MENU_SOUND_LIST_BEG" runs the reader of "CHARA_SOUND_LIST_BEG".
const char* const kMotionSoundConfigTagNames[] = {
    "SOUND_BASE_PATH",
    "CHARA_SOUND_LIST_BEG",
    "CHARA_SOUND",
    "CHARA_SOUND_LIST_END",
    "CHARA_MOTION_LIST_BEG",
    "CHARA_MOTION",
    "CHARA_MOTION_LIST_END",
    "CHARA_MOTION_REF_SOUND",
    "CHARA_MODEL_LIST_BEG",
    "CHARA_MODEL",
    "CHARA_MODEL_LIST_END",
    "CHARA_MODEL_REF_MOTION",
    "EFFECT_SOUND_LIST_BEG",
    "EFFECT_SOUND",
    "EFFECT_SOUND_LIST_END",
    "EFFECT_MOTION_LIST_BEG",
    "EFFECT_MOTION",
    "EFFECT_MOTION_LIST_END",
    "EFFECT_MOTION_REF_SOUND",
    "EFFECT_MODEL_LIST_BEG",
    "EFFECT_MODEL",
    "EFFECT_MODEL_LIST_END",
    "EFFECT_MODEL_REF_MOTION",
    "MENU_SOUND_LIST_BEG",
    "MENU_SOUND",
    "MENU_SOUND_LIST_END",
    "MENU_MOTION_LIST_BEG",
    "MENU_MOTION",
    "MENU_MOTION_LIST_END",
    "MENU_MOTION_REF_SOUND",
    "MENU_MODEL_LIST_BEG",
    "MENU_MODEL",
    "MENU_MODEL_LIST_END",
    "MENU_MODEL_REF_MOTION",
    "STEFT_SOUND_LIST_BEG",
    "STEFT_SOUND",
    "STEFT_SOUND_LIST_END",
    "STEFT_MOTION_LIST_BEG",
    "STEFT_MOTION",
    "STEFT_MOTION_LIST_END",
    "STEFT_MOTION_REF_SOUND",
    "STEFT_MODEL_LIST_BEG",
    "STEFT_MODEL",
    "STEFT_MODEL_LIST_END",
    "STEFT_MODEL_REF_MOTION",
};
// Here 46 rows stand against 45 names. std::size can be used in this check although the row array
// is not constexpr, because the size of a std::array is part of its type and no element has to be
// read.
static_assert(std::size(kMotionSoundConfigRows) == std::size(kMotionSoundConfigTagNames) + 1);
// The entry takes the address of the table, so the catalogue entry and
// GetMotionSoundConfigTagTable lead to the same object and not to two copies.
varo::TagCatalogueEntry kMotionSoundConfigEntry{"vesk::GDSMotionSoundConfig", &kMotionSoundConfigTable,
                                                kMotionSoundConfigTagNames,
                                                std::size(kMotionSoundConfigTagNames)};
// The registrars of this file run in the order they are written, this one second. Their order
// against registrars in other source files is not fixed by the language, so no code may count on a
// table's position in the catalogue.
varo::TagCatalogueRegistrar kMotionSoundConfigRegistrar{kMotionSoundConfigEntry};

// vesk::GDSMusicSettingConfig

constinit std::array kMusicSettingConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"MUSIC_DEFINE_INFO_LIST_BEG"_h, &ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_BEG},
    {"MUSIC_DEFINE_INFO"_h, &ReadMusicSettingConfig_MUSIC_DEFINE_INFO},
    {"MUSIC_DEFINE_INFO_LIST_END"_h, &ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_END},
    {"MUSIC_FUNYA_SETTING_INFO_LIST_BEG"_h, &ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_BEG},
    {"MUSIC_FUNYA_SETTING_INFO"_h, &ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO},
    {"MUSIC_FUNYA_SETTING_INFO_LIST_END"_h, &ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_END},
    {0, nullptr},
}));
// The length of the row array is deduced from the written rows, 7 here with the closing one, so
// adding a tag needs no number to be updated.
constinit varo::TagDispatchTable kMusicSettingConfigTable = varo::MakeSortedTagTable(kMusicSettingConfigRows);
// The text of a tag is its key, letter by letter. Changing a spelling in the row changes the hash,
// and the tag as written in the data files would no longer find its reader.
const char* const kMusicSettingConfigTagNames[] = {
    "MUSIC_DEFINE_INFO_LIST_BEG",        "MUSIC_DEFINE_INFO",        "MUSIC_DEFINE_INFO_LIST_END",
    "MUSIC_FUNYA_SETTING_INFO_LIST_BEG", "MUSIC_FUNYA_SETTING_INFO", "MUSIC_FUNYA_SETTING_INFO_LIST_END",
};
// The check also guards the {0, nullptr} row: without it there would be 6 rows against 6 + 1, and
// the build would stop.
static_assert(std::size(kMusicSettingConfigRows) == std::size(kMusicSettingConfigTagNames) + 1);
// Everything the entry points to is a static object or a string literal, so it stays valid for the
// whole run and nothing has to be freed.
varo::TagCatalogueEntry kMusicSettingConfigEntry{"vesk::GDSMusicSettingConfig", &kMusicSettingConfigTable,
                                                 kMusicSettingConfigTagNames,
                                                 std::size(kMusicSettingConfigTagNames)};
varo::TagCatalogueRegistrar kMusicSettingConfigRegistrar{kMusicSettingConfigEntry};

// vesk::GDSSoundConfig

constinit std::array kSoundConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SOUND_DATA_INFO_LIST_BEG"_h, &ReadSoundConfig_SOUND_DATA_INFO_LIST_BEG},
    {"SOUND_DATA_INFO"_h, &ReadSoundConfig_SOUND_DATA_INFO},
    {"SOUND_DATA_INFO_LIST_END"_h, &ReadSoundConfig_SOUND_DATA_INFO_LIST_END},
    {0, nullptr},
}));
// A single list needs three tags: its start, its record and its end. Each has a reader of its own
// here, with no sharing as in the motion sound table.
constinit varo::TagDispatchTable kSoundConfigTable = varo::MakeSortedTagTable(kSoundConfigRows);
const char* const kSoundConfigTagNames[] = {
    "SOUND_DATA_INFO_LIST_BEG",
    "SOUND_DATA_INFO",
    "SOUND_DATA_INFO_LIST_END",
};
// 4 rows against 3 names.
static_assert(std::size(kSoundConfigRows) == std::size(kSoundConfigTagNames) + 1);
varo::TagCatalogueEntry kSoundConfigEntry{"vesk::GDSSoundConfig", &kSoundConfigTable, kSoundConfigTagNames,
                                          std::size(kSoundConfigTagNames)};
// Without this object the getter would still return a complete table; only the catalogue would not
// hear of it.
varo::TagCatalogueRegistrar kSoundConfigRegistrar{kSoundConfigEntry};

}  // namespace

// The table has internal linkage, so other source files reach it by name only through this
// function. Each call returns the same object, and the caller must not free it.
varo::TagDispatchTable& GetMapSoundConfigTagTable() {
    return kMapSoundConfigTable;
}

// Use this table for all four families, CHARA, EFFECT, MENU and STEFT: their tags stand side by
// side in it and there is no table per family.
varo::TagDispatchTable& GetMotionSoundConfigTagTable() {
    return kMotionSoundConfigTable;
}

// Returns a reference, so there is no null case to test for.
varo::TagDispatchTable& GetMusicSettingConfigTagTable() {
    return kMusicSettingConfigTable;
}

// Not to be confused with the map and motion sound tables above: this one knows only the three
// SOUND_DATA_INFO tags.
varo::TagDispatchTable& GetSoundConfigTagTable() {
    return kSoundConfigTable;
}

}  // namespace vesk
