// Tag tables of the event configuration files and the general talk triggers: one table per table class, its
// rows written in binding order with hashes computed by the compiler and sorted by the compiler too, so each
// table is complete, counted and sorted before main. Every reader belongs to its own table: a tag that stands
// in several tables reaches the reader of the table the file is loaded with.
#include "game/data/tags/event_talk_tags.h"

#include <array>
#include <iterator>

#include "engine/config/tag_catalogue.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"
#include "game/data/events/event_camera_preset_config.h"
#include "game/data/events/event_data_config.h"
#include "game/data/events/event_resource_config.h"
#include "game/data/sound/event_sound_config.h"
#include "game/data/events/general_talk_trigger_config.h"

namespace vesk {
namespace {

using varo::operator""_h;

// vesk::GDSEventCameraPresetConfig

constinit std::array kEventCameraPresetConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG},
    {"EVENT_CAM_PRESET_CONFIG_PARAM"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM},
    {"EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END},
    {"EVENT_CAM_PRESET_CONFIG_LIST_BEG"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_BEG},
    {"EVENT_CAM_PRESET_CONFIG"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG},
    {"EVENT_CAM_PRESET_CONFIG_LIST_END"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_CONFIG_LIST_END},
    {"EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG},
    {"EVENT_CAM_PRESET_ANIM_CONFIG_PARAM"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM},
    {"EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END},
    {"EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG},
    {"EVENT_CAM_PRESET_ANIM_CONFIG"_h, &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG},
    {"EVENT_CAM_PRESET_ANIM_CONFIG_LIST_END"_h,
     &ReadEventCameraPresetConfig_EVENT_CAM_PRESET_ANIM_CONFIG_LIST_END},
    {"EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG"_h,
     &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG},
    {"EVENT_OFFSET_ANIM_DEF_PARAM_DATA"_h, &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA},
    {"EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END"_h,
     &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END},
    {"EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG"_h,
     &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG},
    {"EVENT_OFFSET_ANIM_DEF_PARAM"_h, &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM},
    {"EVENT_OFFSET_ANIM_DEF_PARAM_LIST_END"_h,
     &ReadEventCameraPresetConfig_EVENT_OFFSET_ANIM_DEF_PARAM_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventCameraPresetConfigTable =
    varo::MakeSortedTagTable(kEventCameraPresetConfigRows);
const char* const kEventCameraPresetConfigTagNames[] = {
    "EVENT_CAM_PRESET_CONFIG_PARAM_LIST_BEG",
    "EVENT_CAM_PRESET_CONFIG_PARAM",
    "EVENT_CAM_PRESET_CONFIG_PARAM_LIST_END",
    "EVENT_CAM_PRESET_CONFIG_LIST_BEG",
    "EVENT_CAM_PRESET_CONFIG",
    "EVENT_CAM_PRESET_CONFIG_LIST_END",
    "EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_BEG",
    "EVENT_CAM_PRESET_ANIM_CONFIG_PARAM",
    "EVENT_CAM_PRESET_ANIM_CONFIG_PARAM_LIST_END",
    "EVENT_CAM_PRESET_ANIM_CONFIG_LIST_BEG",
    "EVENT_CAM_PRESET_ANIM_CONFIG",
    "EVENT_CAM_PRESET_ANIM_CONFIG_LIST_END",
    "EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_BEG",
    "EVENT_OFFSET_ANIM_DEF_PARAM_DATA",
    "EVENT_OFFSET_ANIM_DEF_PARAM_DATA_LIST_END",
    "EVENT_OFFSET_ANIM_DEF_PARAM_LIST_BEG",
    "EVENT_OFFSET_ANIM_DEF_PARAM",
    "EVENT_OFFSET_ANIM_DEF_PARAM_LIST_END",
};
static_assert(std::size(kEventCameraPresetConfigRows) == std::size(kEventCameraPresetConfigTagNames) + 1);
varo::TagCatalogueEntry kEventCameraPresetConfigEntry{
    "vesk::GDSEventCameraPresetConfig", &kEventCameraPresetConfigTable, kEventCameraPresetConfigTagNames,
    std::size(kEventCameraPresetConfigTagNames)};
varo::TagCatalogueRegistrar kEventCameraPresetConfigRegistrar{kEventCameraPresetConfigEntry};

// vesk::GDSEventCmndConfig

constinit std::array kEventCmndConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_CMND_INFO_DATA_LIST_BEG"_h, &ReadEventCmndConfig_EV_CMND_INFO_DATA_LIST_BEG},
    {"EV_CMND_INFO_DATA"_h, &ReadEventCmndConfig_EV_CMND_INFO_DATA},
    {"EV_CMND_INFO_DATA_ATTR"_h, &ReadEventCmndConfig_EV_CMND_INFO_DATA_ATTR},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventCmndConfigTable = varo::MakeSortedTagTable(kEventCmndConfigRows);
const char* const kEventCmndConfigTagNames[] = {
    "EV_CMND_INFO_DATA_LIST_BEG",
    "EV_CMND_INFO_DATA",
    "EV_CMND_INFO_DATA_ATTR",
};
static_assert(std::size(kEventCmndConfigRows) == std::size(kEventCmndConfigTagNames) + 1);
varo::TagCatalogueEntry kEventCmndConfigEntry{"vesk::GDSEventCmndConfig", &kEventCmndConfigTable,
                                              kEventCmndConfigTagNames, std::size(kEventCmndConfigTagNames)};
varo::TagCatalogueRegistrar kEventCmndConfigRegistrar{kEventCmndConfigEntry};

// vesk::GDSEventEnvConfig

constinit std::array kEventEnvConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EVENT_ENV_CONFIG_LIST_BEG"_h, &ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_BEG},
    {"EVENT_ENV_CONFIG"_h, &ReadEventEnvConfig_EVENT_ENV_CONFIG},
    {"EVENT_ENV_CONFIG_LIST_END"_h, &ReadEventEnvConfig_EVENT_ENV_CONFIG_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventEnvConfigTable = varo::MakeSortedTagTable(kEventEnvConfigRows);
const char* const kEventEnvConfigTagNames[] = {
    "EVENT_ENV_CONFIG_LIST_BEG",
    "EVENT_ENV_CONFIG",
    "EVENT_ENV_CONFIG_LIST_END",
};
static_assert(std::size(kEventEnvConfigRows) == std::size(kEventEnvConfigTagNames) + 1);
varo::TagCatalogueEntry kEventEnvConfigEntry{"vesk::GDSEventEnvConfig", &kEventEnvConfigTable,
                                             kEventEnvConfigTagNames, std::size(kEventEnvConfigTagNames)};
varo::TagCatalogueRegistrar kEventEnvConfigRegistrar{kEventEnvConfigEntry};

// vesk::GDSEventFldDef

constinit std::array kEventFldDefRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EVENT_FLD_DEF_LIST_BEG"_h, &ReadEventFldDef_EVENT_FLD_DEF_LIST_BEG},
    {"EVENT_FLD_DEF"_h, &ReadEventFldDef_EVENT_FLD_DEF},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventFldDefTable = varo::MakeSortedTagTable(kEventFldDefRows);
const char* const kEventFldDefTagNames[] = {
    "EVENT_FLD_DEF_LIST_BEG",
    "EVENT_FLD_DEF",
};
static_assert(std::size(kEventFldDefRows) == std::size(kEventFldDefTagNames) + 1);
varo::TagCatalogueEntry kEventFldDefEntry{"vesk::GDSEventFldDef", &kEventFldDefTable, kEventFldDefTagNames,
                                          std::size(kEventFldDefTagNames)};
varo::TagCatalogueRegistrar kEventFldDefRegistrar{kEventFldDefEntry};

// vesk::GDSEventItemConfig

constinit std::array kEventItemConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_ITEM_INFO_LIST_BEG"_h, &ReadEventItemConfig_EV_ITEM_INFO_LIST_BEG},
    {"EV_ITEM_INFO"_h, &ReadEventItemConfig_EV_ITEM_INFO},
    {"EV_ITEM_VARIANT_LIST_BEG"_h, &ReadEventItemConfig_EV_ITEM_VARIANT_LIST_BEG},
    {"EV_ITEM_VARIANT"_h, &ReadEventItemConfig_EV_ITEM_VARIANT},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventItemConfigTable = varo::MakeSortedTagTable(kEventItemConfigRows);
const char* const kEventItemConfigTagNames[] = {
    "EV_ITEM_INFO_LIST_BEG",
    "EV_ITEM_INFO",
    "EV_ITEM_VARIANT_LIST_BEG",
    "EV_ITEM_VARIANT",
};
static_assert(std::size(kEventItemConfigRows) == std::size(kEventItemConfigTagNames) + 1);
varo::TagCatalogueEntry kEventItemConfigEntry{"vesk::GDSEventItemConfig", &kEventItemConfigTable,
                                              kEventItemConfigTagNames, std::size(kEventItemConfigTagNames)};
varo::TagCatalogueRegistrar kEventItemConfigRegistrar{kEventItemConfigEntry};

// vesk::GDSEventLightConfig

constinit std::array kEventLightConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_LI_MAP_LIGHT_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_BEG},
    {"EV_LI_MAP_LIGHT"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT},
    {"EV_LI_MAP_LIGHT_LIST_END"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT_LIST_END},
    {"EV_LI_MAP_LIGHT_ANIME_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_BEG},
    {"EV_LI_MAP_LIGHT_ANIME"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME},
    {"EV_LI_MAP_LIGHT_ANIME_LIST_END"_h, &ReadEventLightConfig_EV_LI_MAP_LIGHT_ANIME_LIST_END},
    {"EV_LI_CHARA_LIGHT_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_BEG},
    {"EV_LI_CHARA_LIGHT"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT},
    {"EV_LI_CHARA_LIGHT_LIST_END"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT_LIST_END},
    {"EV_LI_CHARA_LIGHT_ANIME_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_BEG},
    {"EV_LI_CHARA_LIGHT_ANIME"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME},
    {"EV_LI_CHARA_LIGHT_ANIME_LIST_END"_h, &ReadEventLightConfig_EV_LI_CHARA_LIGHT_ANIME_LIST_END},
    {"EV_LI_POINT_LIGHT_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_BEG},
    {"EV_LI_POINT_LIGHT"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT},
    {"EV_LI_POINT_LIGHT_LIST_END"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT_LIST_END},
    {"EV_LI_POINT_LIGHT_ANIME_LIST_BEG"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_BEG},
    {"EV_LI_POINT_LIGHT_ANIME"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME},
    {"EV_LI_POINT_LIGHT_ANIME_LIST_END"_h, &ReadEventLightConfig_EV_LI_POINT_LIGHT_ANIME_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventLightConfigTable = varo::MakeSortedTagTable(kEventLightConfigRows);
const char* const kEventLightConfigTagNames[] = {
    "EV_LI_MAP_LIGHT_LIST_BEG",         "EV_LI_MAP_LIGHT",         "EV_LI_MAP_LIGHT_LIST_END",
    "EV_LI_MAP_LIGHT_ANIME_LIST_BEG",   "EV_LI_MAP_LIGHT_ANIME",   "EV_LI_MAP_LIGHT_ANIME_LIST_END",
    "EV_LI_CHARA_LIGHT_LIST_BEG",       "EV_LI_CHARA_LIGHT",       "EV_LI_CHARA_LIGHT_LIST_END",
    "EV_LI_CHARA_LIGHT_ANIME_LIST_BEG", "EV_LI_CHARA_LIGHT_ANIME", "EV_LI_CHARA_LIGHT_ANIME_LIST_END",
    "EV_LI_POINT_LIGHT_LIST_BEG",       "EV_LI_POINT_LIGHT",       "EV_LI_POINT_LIGHT_LIST_END",
    "EV_LI_POINT_LIGHT_ANIME_LIST_BEG", "EV_LI_POINT_LIGHT_ANIME", "EV_LI_POINT_LIGHT_ANIME_LIST_END",
};
static_assert(std::size(kEventLightConfigRows) == std::size(kEventLightConfigTagNames) + 1);
varo::TagCatalogueEntry kEventLightConfigEntry{"vesk::GDSEventLightConfig", &kEventLightConfigTable,
                                               kEventLightConfigTagNames,
                                               std::size(kEventLightConfigTagNames)};
varo::TagCatalogueRegistrar kEventLightConfigRegistrar{kEventLightConfigEntry};

// vesk::GDSEventModelConfig

constinit std::array kEventModelConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_MDL_DEF_DATA_LIST_BEG"_h, &ReadEventModelConfig_EV_MDL_DEF_DATA_LIST_BEG},
    {"EV_MDL_DEF_DATA"_h, &ReadEventModelConfig_EV_MDL_DEF_DATA},
    {"EV_MDL_DEF_DATA_INFO_LIST_BEG"_h, &ReadEventModelConfig_EV_MDL_DEF_DATA_INFO_LIST_BEG},
    {"EV_MDL_DEF_DATA_INFO"_h, &ReadEventModelConfig_EV_MDL_DEF_DATA_INFO},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventModelConfigTable = varo::MakeSortedTagTable(kEventModelConfigRows);
const char* const kEventModelConfigTagNames[] = {
    "EV_MDL_DEF_DATA_LIST_BEG",
    "EV_MDL_DEF_DATA",
    "EV_MDL_DEF_DATA_INFO_LIST_BEG",
    "EV_MDL_DEF_DATA_INFO",
};
static_assert(std::size(kEventModelConfigRows) == std::size(kEventModelConfigTagNames) + 1);
varo::TagCatalogueEntry kEventModelConfigEntry{"vesk::GDSEventModelConfig", &kEventModelConfigTable,
                                               kEventModelConfigTagNames,
                                               std::size(kEventModelConfigTagNames)};
varo::TagCatalogueRegistrar kEventModelConfigRegistrar{kEventModelConfigEntry};

// vesk::GDSEventMotionByLanguage

constinit std::array kEventMotionByLanguageRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_MOT_PATH_LIST_BEG"_h, &ReadEventMotionByLanguage_EV_MOT_PATH_LIST_BEG},
    {"EV_MOT_PATH_DATA"_h, &ReadEventMotionByLanguage_EV_MOT_PATH_DATA},
    {"EV_MOT_PATH_LIST_END"_h, &ReadEventMotionByLanguage_EV_MOT_PATH_LIST_END},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventMotionByLanguageTable =
    varo::MakeSortedTagTable(kEventMotionByLanguageRows);
const char* const kEventMotionByLanguageTagNames[] = {
    "EV_MOT_PATH_LIST_BEG",
    "EV_MOT_PATH_DATA",
    "EV_MOT_PATH_LIST_END",
};
static_assert(std::size(kEventMotionByLanguageRows) == std::size(kEventMotionByLanguageTagNames) + 1);
varo::TagCatalogueEntry kEventMotionByLanguageEntry{
    "vesk::GDSEventMotionByLanguage", &kEventMotionByLanguageTable, kEventMotionByLanguageTagNames,
    std::size(kEventMotionByLanguageTagNames)};
varo::TagCatalogueRegistrar kEventMotionByLanguageRegistrar{kEventMotionByLanguageEntry};

// vesk::GDSEventPlayConfig

constinit std::array kEventPlayConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EVENT_COMMAND_NUM"_h, &ReadEventPlayConfig_EVENT_COMMAND_NUM},
    {"EVENT_COMMAND"_h, &ReadEventPlayConfig_EVENT_COMMAND},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventPlayConfigTable = varo::MakeSortedTagTable(kEventPlayConfigRows);
const char* const kEventPlayConfigTagNames[] = {
    "EVENT_COMMAND_NUM",
    "EVENT_COMMAND",
};
static_assert(std::size(kEventPlayConfigRows) == std::size(kEventPlayConfigTagNames) + 1);
varo::TagCatalogueEntry kEventPlayConfigEntry{"vesk::GDSEventPlayConfig", &kEventPlayConfigTable,
                                              kEventPlayConfigTagNames, std::size(kEventPlayConfigTagNames)};
varo::TagCatalogueRegistrar kEventPlayConfigRegistrar{kEventPlayConfigEntry};

// vesk::GDSEventSoundConfig
// The page spellings "SOUND_EVENT_PAGE_" and "EVENT_PAGE" are read exactly as "SOUND_EVENT_" and
// "EVENT": they share those readers. The engine's sound event files have a table of their own with the
// same tags.

constinit std::array kEventSoundConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"SOUND_EVENT_PARAM_"_h, &ReadEventSoundConfig_SOUND_EVENT_PARAM_},
    {"PARAM"_h, &ReadEventSoundConfig_PARAM},
    {"_SOUND_EVENT_PARAM"_h, &ReadEventSoundConfig__SOUND_EVENT_PARAM},
    {"SOUND_EVENT_"_h, &ReadEventSoundConfig_SOUND_EVENT_},
    {"EVENT"_h, &ReadEventSoundConfig_EVENT},
    {"_SOUND_EVENT"_h, &ReadEventSoundConfig__SOUND_EVENT},
    {"SOUND_EVENT_PAGE_"_h, &ReadEventSoundConfig_SOUND_EVENT_},
    {"EVENT_PAGE"_h, &ReadEventSoundConfig_EVENT},
    {"_SOUND_EVENT_PAGE"_h, &ReadEventSoundConfig__SOUND_EVENT_PAGE},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventSoundConfigTable = varo::MakeSortedTagTable(kEventSoundConfigRows);
const char* const kEventSoundConfigTagNames[] = {
    "SOUND_EVENT_PARAM_", "PARAM",      "_SOUND_EVENT_PARAM", "SOUND_EVENT_", "EVENT", "_SOUND_EVENT",
    "SOUND_EVENT_PAGE_",  "EVENT_PAGE", "_SOUND_EVENT_PAGE",
};
static_assert(std::size(kEventSoundConfigRows) == std::size(kEventSoundConfigTagNames) + 1);
varo::TagCatalogueEntry kEventSoundConfigEntry{"vesk::GDSEventSoundConfig", &kEventSoundConfigTable,
                                               kEventSoundConfigTagNames,
                                               std::size(kEventSoundConfigTagNames)};
varo::TagCatalogueRegistrar kEventSoundConfigRegistrar{kEventSoundConfigEntry};

// vesk::GDSEventSubtitleConfig

constinit std::array kEventSubtitleConfigRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"EV_SUBTITLE_DATA_LIST_BEG"_h, &ReadEventSubtitleConfig_EV_SUBTITLE_DATA_LIST_BEG},
    {"EV_SUBTITLE_DATA"_h, &ReadEventSubtitleConfig_EV_SUBTITLE_DATA},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kEventSubtitleConfigTable =
    varo::MakeSortedTagTable(kEventSubtitleConfigRows);
const char* const kEventSubtitleConfigTagNames[] = {
    "EV_SUBTITLE_DATA_LIST_BEG",
    "EV_SUBTITLE_DATA",
};
static_assert(std::size(kEventSubtitleConfigRows) == std::size(kEventSubtitleConfigTagNames) + 1);
varo::TagCatalogueEntry kEventSubtitleConfigEntry{"vesk::GDSEventSubtitleConfig", &kEventSubtitleConfigTable,
                                                  kEventSubtitleConfigTagNames,
                                                  std::size(kEventSubtitleConfigTagNames)};
varo::TagCatalogueRegistrar kEventSubtitleConfigRegistrar{kEventSubtitleConfigEntry};

// vesk::GDSGeneralTalkTrigger

constinit std::array kGeneralTalkTriggerRows = varo::SortTagRows(std::to_array<varo::TagDispatchRow>({
    {"GENERAL_TALK_TRIGGER_DATA_LIST_BEG"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_BEG},
    {"GENERAL_TALK_TRIGGER_DATA"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA},
    {"GENERAL_TALK_TRIGGER_DATA_LIST_END"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_DATA_LIST_END},
    {"GENERAL_TALK_TRIGGER_INFO_LIST_BEG"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_BEG},
    {"GENERAL_TALK_TRIGGER_INFO"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO},
    {"GENERAL_TALK_TRIGGER_INFO_LIST_END"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_LIST_END},
    {"GENERAL_TALK_TRIGGER_INFO_REF_DATA"_h, &ReadGeneralTalkTrigger_GENERAL_TALK_TRIGGER_INFO_REF_DATA},
    {0, nullptr},
}));
constinit varo::TagDispatchTable kGeneralTalkTriggerTable = varo::MakeSortedTagTable(kGeneralTalkTriggerRows);
const char* const kGeneralTalkTriggerTagNames[] = {
    "GENERAL_TALK_TRIGGER_DATA_LIST_BEG", "GENERAL_TALK_TRIGGER_DATA", "GENERAL_TALK_TRIGGER_DATA_LIST_END",
    "GENERAL_TALK_TRIGGER_INFO_LIST_BEG", "GENERAL_TALK_TRIGGER_INFO", "GENERAL_TALK_TRIGGER_INFO_LIST_END",
    "GENERAL_TALK_TRIGGER_INFO_REF_DATA",
};
static_assert(std::size(kGeneralTalkTriggerRows) == std::size(kGeneralTalkTriggerTagNames) + 1);
varo::TagCatalogueEntry kGeneralTalkTriggerEntry{"vesk::GDSGeneralTalkTrigger", &kGeneralTalkTriggerTable,
                                                 kGeneralTalkTriggerTagNames,
                                                 std::size(kGeneralTalkTriggerTagNames)};
varo::TagCatalogueRegistrar kGeneralTalkTriggerRegistrar{kGeneralTalkTriggerEntry};

// The event-command attribute names, searched in this order; the first match wins.
constexpr EventCmndAttrName kEventCmndAttrNames[kEventCmndAttrCount] = {
    {"EVENT_CMND_ATTR_FORBID_SKIP", "EVENT_CMND_ATTR_FORBID_SKIP"_h, 0},
    {"EVENT_CMND_ATTR_EV_CAM_USE", "EVENT_CMND_ATTR_EV_CAM_USE"_h, 1},
    {"EVENT_CMND_ATTR_FIX_CAM_USE", "EVENT_CMND_ATTR_FIX_CAM_USE"_h, 2},
    {"EVENT_CMND_ATTR_ANM_CAM_USE", "EVENT_CMND_ATTR_ANM_CAM_USE"_h, 3},
    {"EVENT_CMND_ATTR_RUN_SCRIPT", "EVENT_CMND_ATTR_RUN_SCRIPT"_h, 4},
    {"EVENT_CMND_ATTR_CUT_START", "EVENT_CMND_ATTR_CUT_START"_h, 5},
    {"EVENT_CMND_ATTR_SKIP_FIXREF", "EVENT_CMND_ATTR_SKIP_FIXREF"_h, 6},
};

}  // namespace

varo::TagDispatchTable& GetEventCameraPresetConfigTagTable() {
    return kEventCameraPresetConfigTable;
}

varo::TagDispatchTable& GetEventCmndConfigTagTable() {
    return kEventCmndConfigTable;
}

varo::TagDispatchTable& GetEventEnvConfigTagTable() {
    return kEventEnvConfigTable;
}

varo::TagDispatchTable& GetEventFldDefTagTable() {
    return kEventFldDefTable;
}

varo::TagDispatchTable& GetEventItemConfigTagTable() {
    return kEventItemConfigTable;
}

varo::TagDispatchTable& GetEventLightConfigTagTable() {
    return kEventLightConfigTable;
}

varo::TagDispatchTable& GetEventModelConfigTagTable() {
    return kEventModelConfigTable;
}

varo::TagDispatchTable& GetEventMotionByLanguageTagTable() {
    return kEventMotionByLanguageTable;
}

varo::TagDispatchTable& GetEventPlayConfigTagTable() {
    return kEventPlayConfigTable;
}

varo::TagDispatchTable& GetEventSoundConfigTagTable() {
    return kEventSoundConfigTable;
}

varo::TagDispatchTable& GetEventSubtitleConfigTagTable() {
    return kEventSubtitleConfigTable;
}

varo::TagDispatchTable& GetGeneralTalkTriggerTagTable() {
    return kGeneralTalkTriggerTable;
}

const EventCmndAttrName* GetEventCmndAttrNames() {
    return kEventCmndAttrNames;
}

int32_t FindEventCmndAttrBit(uint32_t attrHash) {
    for (const EventCmndAttrName& attr : kEventCmndAttrNames) {
        if (attr.hash == attrHash) return attr.bit;
    }
    return -1;
}

bool SetEventCmndAttrBit(uint32_t* mask, uint32_t attrHash) {
    const int32_t bit = FindEventCmndAttrBit(attrHash);
    if (mask == nullptr || bit < 0) return false;
    *mask |= 1u << bit;
    return true;
}

}  // namespace vesk
