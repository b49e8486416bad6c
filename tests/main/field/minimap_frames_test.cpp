// The field info window's minimap over the program's frames: the sample window's minimap layer
// carries the minimap component from the menu data; the field's frames give it the field's map,
// set it up on its layout's bones (its own render target sized by the dummy bone) and, every
// shown frame, write the info window's map block from the view that the explored-area mask and
// the map screen read.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "game/data/maps/map_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/main/field/field_frames.h"
#include "tests/support/peek/game/menu/map/menu_minimap_peek.h"

namespace varo::test {
namespace {

using varo::operator""_h;

class MinimapFrames : public FieldFrames {
protected:
    // The info window's minimap component once the field's frames have set it up on the
    // field's map; null (the test failing) when that does not come.
    static vesk::CMenuMinimap* RunningMinimap() {
        vesk::CMenuMinimap* minimap = nullptr;
        const vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        const uint32_t map = world != nullptr ? world->GetWorldMapId() : 0;
        RunUntil(
            [&minimap, map] {
                vesk::CMenuRpgInfo* window = vesk::GetRpgInfoMenu();
                minimap = window != nullptr ? window->GetMinimapComponent() : nullptr;
                return minimap != nullptr && minimap->IsInitialised() && minimap->GetAskedMap() == map;
            },
            "the minimap set up on the field's map");
        return minimap != nullptr && minimap->IsInitialised() ? minimap : nullptr;
    }
};

// The field's map on the minimap: the map's record gives the view (the sample map: minimap scale
// 4, 8 texels per unit around (16, -32)); the target takes the dummy bone's 272 pixels; frame
// after frame the info window's map block follows the view; the player and the floor's signpost
// (the gate's area) are among the icons of the running view around the gate, with a gimmick's
// icon of the floor; the map turns with the camera as the player's option says.
TEST_F(MinimapFrames, TheFieldsMapRunsOnTheInfoWindowsMinimap) {
    LeaveField();  // a field of its own, on the map the new game starts on
    ASSERT_NE(EnterField(), nullptr);
    const vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMenuMinimap* minimap = RunningMinimap();
    ASSERT_NE(minimap, nullptr);
    const vesk::MAP_DATA_INFO* record = vesk::FindMapConfigData(world->GetWorldMapId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(vesk::MenuMinimapPeek::GetMapKey(*minimap), world->GetWorldMapId());
    EXPECT_FLOAT_EQ(minimap->m_fMapScale, record->minimapScale);
    EXPECT_FLOAT_EQ(minimap->m_fMapPixelMag, record->mapScale);
    EXPECT_EQ(minimap->GetRenderTarget().width, 272);
    EXPECT_STREQ(minimap->GetRenderTarget().name, vesk::kMinimapRenderTargetName);
    // The map's own minimap table came with the field's map: its upper floor has a view of its
    // own, the player's floor keeps the map's.
    const vesk::MapLayoutSet* layout = world->GetSecondaryMapData();
    ASSERT_TRUE(layout != nullptr && layout->config != nullptr);
    const vesk::MinimapFloorInfo* upper = layout->config->minimap.FindMinimapFloorInfo(1);
    ASSERT_NE(upper, nullptr);
    EXPECT_TRUE(upper->hasOverride);
    EXPECT_EQ(vesk::MenuMinimapPeek::GetFloor(*minimap), 0u);

    // The plate's material follows the view: the zoom as its scale.
    gmdCObjModel* model = GetObjectModel(minimap->GetObject());
    ASSERT_NE(model, nullptr);
    const uint16_t uv = model->FindMaterialUvTransform(0, "frame"_h);
    ASSERT_NE(uv, 0xFFFF);
    Frames(1);
    ASSERT_NE(model->GetPart(0)->m_pUvParams, nullptr);
    EXPECT_FLOAT_EQ(model->GetPart(0)->m_pUvParams[uv].scaleU, minimap->m_zoomX);
    EXPECT_FLOAT_EQ(model->GetPart(0)->m_pUvParams[uv].scaleV, minimap->m_zoomY);
    // Its "scale" value (0.75 in the sample) sizes the icons.
    EXPECT_FLOAT_EQ(minimap->m_iconScale, 0.75f);

    vesk::RPG_INFO_AREA_BLOCK* block = vesk::GetRpgInfoAreaBlock();
    ASSERT_NE(block, nullptr);
    for (uint32_t frame = 0; frame < 3; ++frame) {
        *block = vesk::RPG_INFO_AREA_BLOCK{};
        Frames(1);
        EXPECT_EQ(block->mapId, world->GetWorldMapId()) << frame;
        EXPECT_FLOAT_EQ(block->width, minimap->m_textureW / record->mapScale) << frame;
        EXPECT_FLOAT_EQ(block->originX, record->originX - block->width * 0.5f) << frame;
        EXPECT_GT(block->revealRadius, 0.0f) << frame;
    }

    // The player's option turns the map with the camera; north stays up without it.
    vesk::CSystemSaveData* options = vesk::GetSystemSaveDataPart();
    ASSERT_NE(options, nullptr);
    const bool rotate = options->m_MinimapRotate;
    for (const bool turn : {true, false}) {
        options->m_MinimapRotate = turn;
        Frames(1);
        EXPECT_EQ(minimap->m_bNorthLock, !turn);
    }
    options->m_MinimapRotate = rotate;

    // A gimmick's placed icon on the player's floor (and one on another floor) among the map's
    // icons. The frame's draw takes the icons it queued, so the running view is drawn into a
    // drawer of the test's own.
    vesk::MapGimmickIconList& gimmicks = vesk::GetMapGimmickManager().icons;
    ASSERT_TRUE(gimmicks.IsCreated());
    for (const uint32_t layer :
         {vesk::MenuMinimapPeek::GetFloor(*minimap), vesk::MenuMinimapPeek::GetFloor(*minimap) + 1}) {
        vesk::MAP_GIMMICK_ICON icon;
        icon.id = 0x7E570000u + layer;
        icon.iconType = "mm_signpost"_h;
        icon.position[0] = 2.0f;
        icon.position[3] = 0.5f;
        icon.layer = static_cast<uint8_t>(layer);
        vesk::MAP_GIMMICK_ICON* listed = gimmicks.GetElement(gimmicks.CopyInsert(icon));
        ASSERT_NE(listed, nullptr);
        listed->computed = listed->shown = 1;
    }
    minimap->m_bNorthLock = true;  // the icons keep their own yaw
    // The view around the gate, wherever the leader stands now.
    minimap->UpdatePlayerView(-10.0f, 0.0f, minimap->m_textureW, minimap->m_textureH);
    vesk::MinimapMarkTable* table = vesk::GetFieldMinimap();
    ASSERT_NE(table, nullptr);
    CMenuIconDraw drawer;
    minimap->DrawMap(drawer, *table, 0.0f, 0.0f);
    uint32_t players = 0, signposts = 0, turned = 0;
    for (uint32_t i = 0; i < drawer.GetIconCount(); ++i) {
        if (drawer.GetIcon(i).textureEntry == "mm_player"_h) EXPECT_FLOAT_EQ(drawer.GetIcon(i).scale, 0.75f);
        players += drawer.GetIcon(i).textureEntry == "mm_player"_h ? 1 : 0;
        signposts += drawer.GetIcon(i).textureEntry == "mm_signpost"_h ? 1 : 0;
        turned += drawer.GetIcon(i).angle == 0.5f ? 1 : 0;
    }
    EXPECT_EQ(players, 1u);
    EXPECT_EQ(signposts, 2u) << "the area's and the gimmick's of this floor";
    EXPECT_EQ(turned, 1u);
    minimap->m_bNorthLock = false;
    for (const uint32_t layer :
         {vesk::MenuMinimapPeek::GetFloor(*minimap), vesk::MenuMinimapPeek::GetFloor(*minimap) + 1})
        vesk::RemoveMapGimmickIcon(0x7E570000u + layer);
}

// A hidden minimap is not stepped: a one-shot marker filed while the minimap's object is not
// shown waits, and goes after the first frame that draws it once the object shows again.
TEST_F(MinimapFrames, AHiddenMinimapWaitsAndItsOneShotMarkGoesAfterTheNextShownFrame) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CMenuMinimap* minimap = RunningMinimap();
    ASSERT_NE(minimap, nullptr);
    CObject* object = minimap->GetObject();
    vesk::MinimapMarkTable* table = vesk::GetFieldMinimap();
    ASSERT_TRUE(object != nullptr && table != nullptr);
    ASSERT_TRUE(minimap->IsShown());
    vesk::ARMY_MAP_MARK mark;
    mark.iconHash = "mm_npc"_h;
    mark.targetId = 0xC0FFEEu;
    mark.oneShot = 1;
    const auto markLeft = [table] {
        for (const vesk::ARMY_MAP_MARK& m : table->marks) {
            if (m.used != 0 && m.targetId == 0xC0FFEEu) return true;
        }
        return false;
    };
    object->SetFlag(kObjectDisplay, false);
    EXPECT_FALSE(minimap->IsShown());
    ASSERT_TRUE(vesk::AddMinimapMarker(*table, mark, false, false));
    Frames(3);
    EXPECT_TRUE(markLeft()) << "nothing drew it";
    object->SetFlag(kObjectDisplay, true);
    EXPECT_TRUE(RunUntil([&] { return !markLeft(); }, "the mark drawn once and freed"));
}

// The map screen's NPC icons are those of the floor it shows: an NPC the map places in no area
// stands on the floor the field's HUD shows, and is visited for that floor only.
TEST_F(MinimapFrames, TheMapScreensNpcIconsAreThoseOfTheFloorAsked) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    const vesk::IMenuMapFieldIcons* icons = vesk::Seam<vesk::IMenuMapFieldIcons>::Get();
    ASSERT_TRUE(world != nullptr && icons != nullptr);
    const bool wasOpen = vesk::GetFieldMinimap() != nullptr;
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(true);
    const vesk::MinimapMarkTable* hud = vesk::GetFieldMinimap();
    ASSERT_NE(hud, nullptr);
    const auto count = [icons](uint32_t floor) {
        uint32_t n = 0;
        icons->ForEachNpcIcon(
            floor, [](void* c, uint32_t icon, float, float) { *static_cast<uint32_t*>(c) += icon == "mm_npc"_h; }, &n);
        return n;
    };
    const uint32_t floor = hud->floor >= 0 ? static_cast<uint32_t>(hud->floor) : 0u;
    // The map's own villagers stand on floors of their own: the new NPC adds one icon to the
    // HUD's floor and none to the floor above.
    const uint32_t before = count(floor), beforeAbove = count(floor + 1);
    uint32_t handle = 0;
    vesk::CNpcData* npc = AddFieldNpc("frames_map_npc", &handle);
    ASSERT_NE(npc, nullptr);
    vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
    ASSERT_NE(object, nullptr);
    object->actorId = -1;
    EXPECT_EQ(count(floor), before + 1);
    EXPECT_EQ(count(floor + 1), beforeAbove);
    RemoveFieldNpc(npc, handle);
    if (!wasOpen) vesk::SetRpgInfoWindowOpen(false);
}

}  // namespace
}  // namespace varo::test
