// Catalogue, reader sharing and routing checks of
// the tag tables of the files the engine reads itself.
#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

#include "engine/effect/effect_def_tags.h"
#include "engine/file/cpk_list_tags.h"
#include "engine/input/input_ctrl_tags.h"
#include "engine/menu/menu_file_tags.h"
#include "engine/model/anime/anime_tags.h"
#include "engine/object/property/property_tags.h"
#include "engine/render/shader_tags.h"
#include "engine/script/object_setup_tags.h"
#include "tests/engine/config/tag_table_check.h"

namespace {

using varo::tagtest::TagTableExpectation;

// Each table as its catalogue lists it, in binding order.
const TagTableExpectation kTables[] = {
    {"cpk_list.cfg.bin", R"("CPK_ITEM_BEGIN", "CPK_ITEM")", &varo::GetCpkListTagTable, ""},
    {"property data sets",
     R"("PROP_INFO_BGN", "PROP_INFO_END", "INFO_PARAM_BGN", "INFO_PARAM_END", "INFO_PARAM", "PROP_PARAM", "PROP_PARAM_BGN", "PROP_PARAM_END")",
     &varo::GetPropertyDataSetTagTable, ""},
    {"common/property/property_file_list.cfg.bin", R"("PATH_BGN", "PATH_END", "PATH", "ASYNC_LOAD")",
     &varo::GetPropertyFileListTagTable, ""},
    {"object set-up files",
     R"("OBJ_BGN", "OBJ_END", "SETUP_BGN", "SETUP_END", "SETUP_PARAM", "SETUP_PROP_BGN", "SETUP_PROP_END", "SETUP_PROP_PARAM", "PROP_INFO_BGN", "PROP_INFO_END", "PROP_BIND_PARAM", "PROP_PARAM", "PROP_PARAM_BGN", "PROP_PARAM_END")",
     &varo::GetObjectSetupTagTable, "PROP_BIND_PARAM=PROP_PARAM"},
    {"#/shader/shader_list.cfg.bin",
     R"("SHADER_NUM", "SHADERFX_NUM", "SHADERFX", "LOAD_VS", "LOAD_PS", "LOAD_GS", "ASYNC_LOAD")",
     &varo::GetShaderListTagTable, ""},
    {"shader effect definitions",
     R"("SHADERFX_MEMB_NUM", "TEC_BGN", "TEC_END", "PASS_BGN", "PASS_END", "VS", "PS", "GS", "HS", "DS", "STATE")",
     &varo::GetShaderEffectTagTable, ""},
    {"common/input/input_ctrl.cfg.bin",
     R"("INPUT_CTRL_BGN", "INPUT_CTRL_END", "INPUT_CMD_BGN", "INPUT_CMD_END", "INPUT_PAD_INFO", "INPUT_KEYBOARD_INFO", "INPUT_MOUSE_INFO", "INPUT_ARIAS_NAME")",
     &varo::GetInputCtrlTagTable, ""},
    {"varo::CResMenuData",
     R"("MENU_LAYER_INFO" (list), "MENU_LAYER_GROUP_BASE" (list), "MENU_LAYER_GROUP" (list), "MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE", "MENU_FOCUS_BASE_INFO" (list), "MENU_FOCUS_GROUP" (list), "MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO", "MENU_CMD_INFO" (list))",
     &varo::GetMenuDataTagTable, ""},
    {"varo::CResText",
     R"("TEXT_INFO_BEGIN", "TEXT_INFO" (list), "TEXT_INFO_END", "NOUN_INFO_BEGIN", "NOUN_INFO", "NOUN_INFO_END")",
     &varo::GetResTextTagTable, ""},
    {"common/menu/config/menu_camera_config.cfg.bin", R"("MENU_CAMERA_INFO" (list))",
     &varo::GetMenuCameraConfigTagTable, ""},
    {"common/font/font_style/%s/font_style.cfg.bin",
     R"("FONT_STYLE_MAIN" (list), "FONT_STYLE_RUBI" (list), "FONT_STYLE_GAIJI" (list), "FONT_STYLE_FUTI" (list), "FONT_STYLE_LINE" (list), "FONT_STYLE_CODE" (list), "FONT_STYLE_BILL" (list))",
     &varo::GetFontStyleTagTable, ""},
    {"common/font/font/%s/vsk_font.cfg.bin", R"("INF", "CHR", "KERNINF", "KERN", "END")",
     &varo::GetFontTagTable, ""},
    {"motion event files", R"("COUNT", "MOT", "EVENT")", &varo::GetMotionEventTagTable, ""},
    {"common/menu/config/menu_simple_anime_config.cfg.bin",
     R"("SIMPLE_ANIME_INFO" (list), "SIMPLE_ANIME_INFO_REF_ANIME_CFG_INFO", "SIMPLE_ANIME_CFG_INFO" (list), "SIMPLE_ANIME_CFG_INFO_REF_FRAME_INFO", "SIMPLE_FRAME_INFO" (list))",
     &varo::GetSimpleAnimeConfigTagTable, ""},
    {"dynamic animation settings",
     R"("BIND_LOOP", "COLLISION_START", "COLLISION_ID", "COLLISION", "COLLISION_END", "COL_POLY3_START", "COL_POLY3", "COL_POLY3_CHAIN", "COL_POLY3_CHAIN_LR", "COL_POLY3_END", "VELOCITY_MAX", "GRAVITY", "K", "AIR_RESIST", "WIND", "DA_BONE_LINE_START", "DA_BONE_LINE_END", "DA_LINE", "DA_LINE_TERM", "DA_BASE_BONE", "DA_BONE_BIND_START", "DA_BONE_BIND_END", "DA_BONE_BIND", "DA_BONE_BIND_SPRING", "DA_BONE_JOINT", "DA_COLLISION", "DA_SIM_SUBDIVION")",
     &varo::GetDynamicAnimeTagTable, ""},
    {"line effect definitions",
     R"("LINE_EFF_NODE_NUM", "LINE_EFF_INFO_BGN", "LINE_EFF_INFO_END", "LOCUS_MODEL_TYPE", "LOCUS_ATTACH_ROCATER", "LOCUS_START_WIDE", "LOCUS_END_WIDE", "LOCUS_LINE_TIME", "LOCUS_LENGTH_DIV", "LOCUS_WIDE_DIV", "LOCUS_FADE_IN", "LOCUS_SCALE_TYPE", "LOCUS_VANISH_TIME", "LOCUS_VANISH_FADEOUT_TIMING", "LOCUS_VANISH_STOP_MODE", "LOCUS_VANISH_GENERATION", "COLOR", "COLOR_ANIME", "COLOR_ANIME_LENGTH", "COLOR_ANIME_LOOP", "ALPHA", "ALPHA_ANIME", "UV1_START_POINT", "UV1_END_POINT", "UV1_SCALE", "UV1_POSITION_RANDOM", "UV1_POSITION", "UV1_SCROLL", "UV2_START_POINT", "UV2_END_POINT", "UV2_SCALE", "UV2_POSITION_RANDOM", "UV2_POSITION", "UV2_SCROLL", "MATERIAL_SHADER", "MATERIAL_TEXTURE1", "MATERIAL_TEXTURE2", "MATERIAL_TEXTURE3", "MATERIAL_CULL_FACE_ENABLE", "MATERIAL_DEPTH_MASK_ENABLE", "MATERIAL_DEPTH_TEST_ENABLE", "MATERIAL_BLEND_PRESET", "MATERIAL_PRIORITY")",
     &varo::GetLineEffectTagTable, ""},
    {"particle definitions",
     R"("PARTICLE_NODE_INFO_BGN", "PARTICLE_NODE_INFO_END", "PARTICLE_NODE_INFO", "PARTICLE_INFO_BGN", "PARTICLE_INFO_END", "EMITTER_INFO", "MATERIAL_INFO", "SHAPE_INFO", "LIFE_TIME_INFO", "COLOR_INFO", "SPEED_INFO", "SCALE_INFO", "ROTATION_INFO", "FORCE_FIELD_INFO", "UV_INFO", "MODEL_INFO", "MOTION_INFO", "SHADER_INFO", "CUSTOM_SHADER_INFO", "VERTEX_INFO", "WIND_INFO")",
     &varo::GetParticleTagTable, ""},
};

TEST(EngineFileTags, CatalogueListsEachTableOnceInBindingOrder) {
    for (const TagTableExpectation& e : kTables) varo::tagtest::ExpectCatalogued(e);
}

TEST(EngineFileTags, RowsShareReadersOnlyWhereTheTableSaysSo) {
    for (const TagTableExpectation& e : kTables) varo::tagtest::ExpectReaderSharing(e);
}

TEST(EngineFileTags, EveryTagOfAFileReachesTheReaderOfItsOwnTable) {
    for (const TagTableExpectation& e : kTables) {
        // The archive list binds its real readers (tested with the list in tests/engine/file).
        if (std::string_view(e.name) == "cpk_list.cfg.bin") continue;
        // So does the shader list (tested with the library in tests/engine/render).
        if (std::string_view(e.name) == "#/shader/shader_list.cfg.bin") continue;
        // And the shader effect definitions (tested with the effects in tests/engine/foundation).
        if (std::string_view(e.name) == "shader effect definitions") continue;
        // The property file list and the object set-up files bind theirs (tests/engine/script).
        if (std::string_view(e.name) == "common/property/property_file_list.cfg.bin") continue;
        if (std::string_view(e.name) == "object set-up files") continue;
        // The font style and glyph files bind theirs (tested with the fonts in tests/engine/menu).
        if (std::string_view(e.name) == "common/font/font_style/%s/font_style.cfg.bin") continue;
        if (std::string_view(e.name) == "common/font/font/%s/vsk_font.cfg.bin") continue;
        // The menu camera file binds its readers (tested with the camera table in tests/engine/menu).
        if (std::string_view(e.name) == "common/menu/config/menu_camera_config.cfg.bin") continue;
        // The menu data readers fill the resource being parsed (tested with it in tests/engine/menu).
        if (std::string_view(e.name) == "varo::CResMenuData") continue;
        // The input configuration binds its readers (tested with the reader in tests/engine/input).
        if (std::string_view(e.name) == "common/input/input_ctrl.cfg.bin") continue;
        // The motion-event readers fill the resource being loaded (tested with it in tests/engine/model).
        if (std::string_view(e.name) == "motion event files") continue;
        // So do the simple-animation readers (tested with the resource in tests/engine/model).
        if (std::string_view(e.name) == "common/menu/config/menu_simple_anime_config.cfg.bin") continue;
        // The dynamic animation readers fill the cloth plan being built (tested with the plan in
        // tests/engine/physics/cloth).
        if (std::string_view(e.name) == "dynamic animation settings") continue;
        // The line effect and particle readers fill the resource being loaded (tested with the
        // resources in tests/engine/effect).
        if (std::string_view(e.name) == "line effect definitions") continue;
        if (std::string_view(e.name) == "particle definitions") continue;
        varo::tagtest::ExpectEveryTagReachesItsTable(e);
    }
}

}  // namespace
