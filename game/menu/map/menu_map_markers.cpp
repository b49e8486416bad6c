// The map screen's icons: each running frame the icon list of the image layer is rebuilt from the
// sources the screen's group asks for (see CMenuMap::MarkerMaskOfGroup), icons outside the draw
// range are dropped and the drawer's cap (128) drops the rest of a crowded frame.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/render/res_texture.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/events/phase_config.h"
#include "game/data/items/quest_config.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_minimap.h"
#include "game/menu/town/quest_info_display.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/quest_status.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/world_objects.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_markers_detail {

// Half a turn in radians, added to a yaw so that the icon points the opposite way.
constexpr float kMenuMapPi = 3.14159265f;

// CollectMarkers leaves these range icons out on the world map at zoom level 1.
bool MenuMapRangeMarker(uint32_t icon) {
    return icon == "mm_quest_range_small"_h || icon == "mm_quest_range_big"_h;
}
// Of the HUD marks, these alone are drawn turned; the rest get angle 0.
bool MenuMapArrowMarker(uint32_t icon) {
    return icon == "mm_quest_main_arrow"_h || icon == "mm_quest_sub_arrow"_h;
}
// These marks take their scale from m_markerPulse, the same value AddQuestMark uses, so quest
// marks on both kinds of map keep the same size.
bool MenuMapPulseMarker(uint32_t icon) {
    return icon == "mm_quest_main"_h || icon == "mm_quest_sub_navi"_h;
}

}  // namespace menu_map_markers_detail

// The result selects the sources CollectMarkers walks. The two map view values differ in the
// single bit 0x08, which is set just on the player's own floor. An unknown mode gives 0, so no
// source is walked.
uint8_t CMenuMap::MarkerMaskOfGroup(uint32_t groupHash, bool onPlayerFloor) {
    switch (ModeOfGroup(groupHash)) {
    case Mode::kMapView:
        return onPlayerFloor ? 0x9F : 0x97;
    case Mode::kTeleSpot:
        return kMarkTeleSpot;
    case Mode::kArmy:
        return kMarkPlayer | kMarkArmyBriefing;
    default:
        return 0;
    }
}

// The map and floor numbers must match, and the current floor record must carry the player's floor
// too. Without a floor record the answer is false.
bool CMenuMap::IsOnPlayerFloor() const {
    return m_shownMap == m_playerMap && m_shownFloor == m_playerFloor && m_currentFloor != nullptr &&
           static_cast<uint32_t>(m_currentFloor->value1) == m_playerFloor;
}

const GDSMinimapTypeConfig* CMenuMap::IconTypes() const {
    if (m_iconTypes != nullptr) return m_iconTypes;
    return LoadedGameTable<GDSMinimapTypeConfig>(GameDataSlot::MenuMinimapTypeConfig);
}

// Turns the picture's size into the world rectangle it covers, with the origin at the low corner.
// A 2048 pixel picture at scale 2 covers 1024 units; with m_originX and m_originZ both 100 the
// corner is at x = 100 - 512 = -412 and z = -100 - 512 = -612, as the stored z has the opposite
// sign. A scale of 0 gives an empty extent instead of a division by zero.
void CMenuMap::GetMapViewArea(float* originX, float* originZ, float* extentX, float* extentZ) const {
    const float extentW = m_mapScale != 0.0f ? m_textureW / m_mapScale : 0.0f;
    const float extentH = m_mapScale != 0.0f ? m_textureH / m_mapScale : 0.0f;
    *originX = m_originX - extentW * 0.5f;
    *originZ = -m_originZ - extentH * 0.5f;
    *extentX = extentW;
    *extentZ = extentH;
}

bool CMenuMap::IsMapCellRevealed(float x, float z) const {
    // Floor 0 has no mask row and an empty extent has no cells: neither counts as revealed.
    if (m_shownFloor == 0) return false;
    float originX = 0.0f, originZ = 0.0f, extentX = 0.0f, extentZ = 0.0f;
    GetMapViewArea(&originX, &originZ, &extentX, &extentZ);
    // Written as a negated "greater than" so that a NaN extent is refused together with zero and
    // negative ones, before the divisions below.
    if (!(extentX > 0.0f) || !(extentZ > 0.0f)) return false;
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    const int64_t n = data->mapMenuHideMask.GetHideMaskSize(&m_shownMap);
    // Maps a fraction of the extent to one of n cells. With n = 64, 0.5 gives cell 32, and 1.0
    // gives 64, which is held at 63. Positions outside the picture thus use the nearest edge cell
    // and never index past the mask.
    auto cell = [n](float value) -> uint32_t {
        const float scaled = value * static_cast<float>(n);
        if (!(scaled > 0.0f)) return 0;  // negative and NaN positions take the first cell
        const int64_t c = scaled >= static_cast<float>(n) ? n - 1 : static_cast<int64_t>(scaled);
        return static_cast<uint32_t>(c < 0 ? 0 : c);
    };
    const uint32_t cx = cell((x - originX) / extentX);
    const uint32_t cz = cell((z - originZ) / extentZ);
    // Mask rows start at 0 and floors at 1, so floor 1 reads row 0. A set bit means revealed.
    return data->mapMenuHideMask.GetHideMaskBit(&m_shownMap, m_shownFloor - 1, cx, cz) != 0;
}

// The one place where icons enter the drawer. The base entry carries an offset and a scale that
// are combined with the computed position and m_iconScale. All refusals come before BeginIcon, so
// an entry that was begun is always committed. The result is false for a full drawer, an unknown
// type, a type without texture, or a world position outside the draw range.
bool CMenuMap::AddMapIcon(varo::CMenuIconDraw& drawer, const varo::IconDrawEntry& base, uint32_t iconType, float x,
                          float y, float angle, bool imagePixels) {
    if (drawer.GetIconCount() >= varo::CMenuIconDraw::kIconCapacity) return false;
    const GDSMinimapTypeConfig* types = IconTypes();
    const MinimapIconRecord* type = types != nullptr ? types->FindIcon(static_cast<int32_t>(iconType)) : nullptr;
    if (type == nullptr || type->value2 == 0) return false;
    float px = x, py = y;
    // World positions are converted to image pixels and tested against the draw range. Positions
    // already in image pixels skip both steps.
    if (!imagePixels) {
        WorldToImage(x, y, &px, &py);  // y holds the world z here
        if (!IsInsideDrawRange(px, py)) return false;
    }
    varo::IconDrawEntry* entry = drawer.BeginIcon();
    *entry = base;
    entry->textureEntry = static_cast<uint32_t>(type->value2);
    entry->texturePack = type->value3 != 0 ? static_cast<uint32_t>(type->value3) : static_cast<uint32_t>("minimap"_h);
    entry->angle = angle;
    // The scales multiply: a base scale of 1.5 with an m_iconScale of 0.5 draws at 0.75. The
    // position below is added to the base offset in the same way.
    entry->scale *= m_iconScale;
    entry->x += px;
    entry->y += py;
    // Priority 0 in the base means "not given", so the type's own value applies. A caller cannot
    // use 0 to override the table.
    if (entry->priority == 0) entry->priority = type->value11;
    const float width = type->values8To9[0], height = type->values8To9[1];
    // A record without both dimensions keeps the size the entry already has.
    if (width > 0.0f && height > 0.0f) {
        entry->width = width;
        entry->height = height;
        // Such icons grow with the picture. With an image width of 1024, a texture width of 2048,
        // m_aspectX 1 and m_zoomY 2, a width of 32 becomes 32 * 0.5 * 2 = 32, and twice that when
        // the zoom doubles. A zero divisor gives size 0.
        if (type->flag5 != 0) {
            entry->width *= m_textureW != 0.0f && m_aspectX != 0.0f ? m_imageW / m_aspectX / m_textureW * m_zoomY : 0.0f;
            entry->height *= m_textureH != 0.0f ? m_imageH / m_textureH * m_zoomY : 0.0f;
        }
    }
    drawer.CommitIcon();
    return true;
}

bool CMenuMap::AddMark(uint32_t icon, float x, float z, float rotation, float offsetX, float offsetY,
                       int32_t drawValue, float size) {
    // While CollectMarkers runs the army marks, m_markDrawer names the drawer it was given. At
    // other times marks go to the bound image drawer.
    varo::CMenuIconDraw* drawer = m_markDrawer != nullptr ? m_markDrawer : m_iconDraw;
    if (drawer == nullptr) return false;
    varo::IconDrawEntry base;
    base.x = offsetX;
    base.y = offsetY;
    base.priority = drawValue;
    base.scale = size;
    return AddMapIcon(*drawer, base, icon, x, z, rotation, false);
}

// Finds the place of a map on the teleport picture; the first matching entry of kind 0 or 2 wins.
// Table positions count from the top left corner with y down, while the result counts from the
// centre with y up. On a 1920 by 1080 image, entry (1000, 400) with offset (10, 5) gives x = 1000
// - 960 + 10 = 50 and y = 5 - (400 - 540) = 145. On false the outputs are untouched.
bool CMenuMap::FindMapIconPosition(uint32_t mapKey, float* x, float* y) const {
    if (mapKey == "w01"_h || m_table == nullptr || !m_table->IsLoaded()) return false;
    for (uint32_t i = 0; i < m_table->m_listEntries.GetCount(); ++i) {
        const MapListEntry* entry = m_table->m_listEntries.At(static_cast<int32_t>(i));
        if (entry == nullptr || static_cast<uint32_t>(entry->values8To9[0]) != mapKey) continue;
        if (entry->value2 != 0 && entry->value2 != 2) continue;
        *x = entry->values5To6[0] - m_imageW * 0.5f + entry->values10To11[0];
        *y = entry->values10To11[1] - (entry->values5To6[1] - m_imageH * 0.5f);
        return true;
    }
    return false;
}

CMenuMap::~CMenuMap() {
    ReleaseImage();
}

// The name follows the current mode, so it may differ from the layer a picture was put on earlier.
// That is why m_swappedLayer keeps the name used at that time.
uint32_t CMenuMap::ImageLayerName() const {
    return GetMode() == Mode::kTeleSpot ? "map_telespot_image"_h : "map_image"_h;
}

// Can be called repeatedly: each step tests its own state and clears it. SelectMapTexture calls it
// before choosing a new picture, and the destructor calls it last.
void CMenuMap::ReleaseImage() {
    if (m_iconDraw != nullptr) m_iconDraw->ClearIcons();
    // The picture's material draws the layout's own texture again before the pack goes.
    // (A screen already gone took the layer's texture slots with it.)
    if (m_textureSwapped) {
        varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
        if (varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(m_swappedLayer, 0) : nullptr)
            image->ReleaseMaterialTexture(kMapImageMaterial);
        m_textureSwapped = false;
        m_swappedLayer = 0;
    }
    // Gives back the reference taken with AddRef in SelectMapTexture. Clearing the pointer keeps a
    // second call from releasing it twice.
    if (m_mapTexture != nullptr) m_mapTexture->DecRef();
    m_mapTexture = nullptr;
    m_textureSized = false;
}

// Meant to be tried until the pack has loaded: false means the picture is not on the layer yet,
// and once it is there further calls return true without work.
bool CMenuMap::PutMapTextureOnImage() {
    if (m_textureSwapped) return true;
    if (m_mapTexture == nullptr || !m_mapTexture->IsLoaded()) return false;
    // The picture's named entry; the teleport picture's first when it has no such entry.
    uint32_t index = m_mapTexture->FindTextureIndex(m_textureEntryHash);
    // An index at or above the count is how a missing entry shows itself. On the map view that is
    // a refusal, since drawing another entry would show the wrong floor.
    if (index >= m_mapTexture->GetTextureCount()) {
        if (GetMode() != Mode::kTeleSpot) return false;
        index = 0;
    }
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(ImageLayerName(), 0) : nullptr;
    if (image == nullptr || !image->SetMaterialTexture(kMapImageMaterial, m_mapTexture, index, false)) return false;
    m_textureSwapped = true;
    m_swappedLayer = ImageLayerName();
    return true;
}

// Chooses the picture for the current group and starts loading it. The load may finish later, so
// nothing here reads the pack; PutMapTextureOnImage and TakeMapTextureSize each wait for IsLoaded.
// The result is true even when no picture is wanted or found, in which case m_mapTexture stays
// null.
bool CMenuMap::SelectMapTexture() {
    ReleaseImage();
    // A picture that does not come opens at the default size, not at the last picture's.
    m_textureW = m_textureH = 2048.0f;
    const Mode mode = GetMode();
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t phase = data != nullptr ? data->phaseStatus.GetCurrentPhaseNumber() : 0;
    MenuMapTextureNames names;
    if (mode == Mode::kTeleSpot) {
        // Other groups in this mode get no picture from here.
        if (m_group != "map_telespot"_h) return true;
        names = SelectTeleSpotTextureNames(phase, GetMinimapPhaseLv3());
    } else if (mode == Mode::kMapView || mode == Mode::kArmy) {
        // Scale and origin are reset before the record is looked up, so a map without one does not
        // inherit the values of the map shown before.
        m_mapScale = 1.0f;
        m_originX = m_originZ = 0.0f;
        const MAP_DATA_INFO* record = m_shownMap != 0 ? FindMapConfigData(m_shownMap) : nullptr;
        if (record == nullptr || record->code == nullptr) return true;
        // A scale that is zero or negative is ignored and 1 is kept, as the scale is used as a
        // divisor.
        if (record->mapScale > 0.0f) m_mapScale = record->mapScale;
        m_originX = record->originX;
        m_originZ = record->originZ;
        // The picture's folder is the map's name up to its first "_".
        const std::string_view code(record->code);
        // A code "abc_def" gives "abc". Without an underscore, find returns npos and substr takes
        // the whole code.
        const std::string folder(code.substr(0, code.find('_')));
        if (folder.empty()) return true;
        names = SelectMapViewTextureNames(folder.c_str(), m_shownFloor, phase, GetMinimapPhaseLv2(),
                                          GetMinimapPhaseLv3());
    } else {
        return true;
    }
    m_textureNameHash = varo::CalcNameHash(names.textureName.c_str());
    // The entry's hash is kept because the entry can be looked up just after the pack has loaded.
    m_textureEntryHash = varo::CalcNameHash(names.entryName.c_str());
    m_mapTexture = varo::RequestTextureLoad(varo::kAreaConstant, names.path.c_str(), false);
    // This reference keeps the pack alive for as long as the component points to it; ReleaseImage
    // gives it back.
    if (m_mapTexture != nullptr) m_mapTexture->AddRef();
    return true;
}

// A load that is no longer pending but has not succeeded answers false, so waiting on this does
// not go on forever for a picture that will not come.
bool CMenuMap::IsMapTextureLoading() const {
    return m_mapTexture != nullptr && !m_mapTexture->IsLoaded() && m_mapTexture->IsLoadPending();
}

void CMenuMap::TakeMapTextureSize() {
    if (m_textureSized || m_mapTexture == nullptr || !m_mapTexture->IsLoaded()) return;
    // Marked as done before the checks below, so a pack without the entry or with an empty size is
    // not examined again and the 2048 default remains.
    m_textureSized = true;
    // The teleport picture's first entry, else the shown floor's entry of the map's pack.
    uint32_t index = 0;
    if (GetMode() != Mode::kTeleSpot) {
        index = m_mapTexture->FindTextureIndex(m_textureEntryHash);
        if (index >= m_mapTexture->GetTextureCount()) return;
    }
    // Both dimensions must be non-zero before either is taken, since they later serve as divisors
    // in AddMapIcon.
    const uint32_t w = m_mapTexture->GetWidth(index), h = m_mapTexture->GetHeight(index);
    if (w == 0 || h == 0) return;
    m_textureW = static_cast<float>(w);
    m_textureH = static_cast<float>(h);
}

// Publishes the shown area in the field minimap's table. The extent comes from the texture size,
// so calling this before TakeMapTextureSize describes the area of the default size.
void CMenuMap::WriteMapViewBlock() const {
    MinimapMarkTable* minimap = GetFieldMinimap();
    if (minimap == nullptr) return;
    MinimapMarkTable::MapView& view = minimap->mapView;
    GetMapViewArea(&view.originX, &view.originZ, &view.extentX, &view.extentZ);
    view.textureW = m_textureW;
    view.textureH = m_textureH;
    view.mapKey = m_shownMap;
    view.floor = m_shownFloor;
}

void CMenuMap::SetIconDrawEnable(bool on) {
    if (m_iconDraw != nullptr) m_iconDraw->m_drawEnabled = on;
}

// Adds the icons of the shown floor's areas. A record must pass its kind, zoom, condition and
// layout point, and on masked maps its cell, before it becomes an icon.
void CMenuMap::AddAreaIcons(varo::CMenuIconDraw& drawer, uint8_t mapKind) {
    const auto* areas = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
    uint32_t count = 0;
    const OneplaceMinimapDataRecord* records =
        areas != nullptr ? areas->GetMinimapData(areas->FindMinimapInfo(m_shownFloor), &count) : nullptr;
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (drawer.GetIconCount() >= varo::CMenuIconDraw::kIconCapacity) return;
        const OneplaceMinimapDataRecord& area = records[i];
        // An icon with a minimum zoom of 3 stays hidden at levels 1 and 2. The target level is
        // compared, not the zoom currently drawn.
        if (area.kind > 1 || area.iconMinZoom > m_targetZoomLevel) continue;
        // A record without a condition is always allowed.
        if (area.condition != nullptr && !EvaluateCondition(area.condition)) continue;
        const LayoutPoint* point = FindLayoutGroup(area.layoutPoint);
        if (point == nullptr) continue;
        // Maps with an unexplored-area mask show the icon only once its cell is revealed.
        if ((mapKind == 2 || mapKind == kMapKindWorld) && !IsMapCellRevealed(point->x, point->z)) continue;
        AddMapIcon(drawer, varo::IconDrawEntry{}, area.iconType, point->x, point->z, 0.0f, false);
    }
}

// The form for the bound image layer: it needs an active map and a placed icon origin, and returns
// 0 otherwise. The other form checks neither, as its caller supplies the drawer.
uint32_t CMenuMap::CollectMarkers() {
    if (m_iconDraw == nullptr || !m_active || !PlaceIconOrigin(*m_iconDraw)) return 0;
    return CollectMarkers(*m_iconDraw);
}

// Appends to the drawer without clearing it and returns the number of icons added. The sources run
// in a fixed order, which decides who loses when the drawer fills up: area icons come first, and
// the ship and player follow the HUD marks.
uint32_t CMenuMap::CollectMarkers(varo::CMenuIconDraw& drawer) {
    using namespace menu_map_markers_detail;
    const uint32_t before = drawer.GetIconCount();
    // The image model's material sizes every icon of the frame (the bound image layer's model,
    // whichever drawer the icons go to).
    varo::CObject* image = m_iconDraw != nullptr ? m_iconDraw->GetObject() : nullptr;
    // Must be set before the first AddMapIcon call, which multiplies each icon's scale by it.
    m_iconScale = MenuMaterialIconScale(image != nullptr ? varo::GetObjectModel(image) : nullptr, m_mapMaterialName);
    const uint8_t mask = MarkerMaskOfGroup(m_group, IsOnPlayerFloor());
    const uint8_t kind = m_shownMap != 0 ? GetMapKind(m_shownMap) : 1;
    CScnGameWorld* world = GetScnGameWorld();
    // A full drawer drops the rest of the frame: the walk ends there rather than build icons
    // nobody draws.
    const auto full = [&drawer] { return drawer.GetIconCount() >= varo::CMenuIconDraw::kIconCapacity; };

    // Null when nobody supplies field icons; the three field sources are then skipped and the rest
    // still run.
    const IMenuMapFieldIcons* fieldIcons = Seam<IMenuMapFieldIcons>::Get();
    // The lambdas below capture nothing so that they convert to plain function pointers; the
    // component and drawer travel through this context instead. It lives on the stack, so it is
    // valid just during these calls.
    struct Visit {
        CMenuMap* map;
        varo::CMenuIconDraw* drawer;
    } visit{this, &drawer};
    // Field icons show only in revealed cells.
    const IMenuMapFieldIcons::Visit revealedIcon = [](void* context, uint32_t icon, float x, float z) {
        auto* v = static_cast<Visit*>(context);
        if (v->map->IsMapCellRevealed(x, z)) v->map->AddMapIcon(*v->drawer, varo::IconDrawEntry{}, icon, x, z, 0.0f, false);
    };
    if ((mask & kMarkArea) != 0) {
        AddAreaIcons(drawer, kind);
        if (fieldIcons != nullptr && !full()) {
            // Unlike the NPC and army flag icons, these are drawn without asking whether their
            // cell is revealed, and they keep their yaw.
            fieldIcons->ForEachGimmickIcon(
                m_shownFloor,
                [](void* context, uint32_t icon, float x, float z, float yaw) {
                    auto* v = static_cast<Visit*>(context);
                    v->map->AddMapIcon(*v->drawer, varo::IconDrawEntry{}, icon, x, z, yaw, false);
                },
                &visit);
        }
    }
    // The zoom threshold for NPC icons applies to the world map alone; on other maps they show at
    // each level. The army flag threshold below applies to all maps.
    if (fieldIcons != nullptr && (mask & kMarkNpc) != 0 &&
        !(kind == kMapKindWorld && m_targetZoomLevel < m_masyokiIconVisibleScale))
        fieldIcons->ForEachNpcIcon(m_shownFloor, revealedIcon, &visit);
    if (fieldIcons != nullptr && (mask & kMarkArmyFlags) != 0 && m_targetZoomLevel >= m_armyFlagVisibleScale && !full())
        fieldIcons->ForEachArmyFlagIcon(revealedIcon, &visit);
    if ((mask & kMarkHud) != 0) {
        if (const MinimapMarkTable* minimap = GetFieldMinimap()) {
            for (const ARMY_MAP_MARK& mark : minimap->marks) {
                if (full()) break;
                if (mark.used == 0) continue;
                if (kind == kMapKindWorld && m_targetZoomLevel == 1 && MenuMapRangeMarker(mark.iconHash)) continue;
                float x = mark.position.x, z = mark.position.z;
                // A mark tied to an object follows the object's present position. If the object or
                // the world is gone the mark is skipped, since its stored position may be out of
                // date.
                if (mark.objectHandle != 0) {
                    const MapObject* object =
                        world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(mark.objectHandle) : nullptr;
                    if (object == nullptr) continue;
                    x = object->position.x;
                    z = object->position.z;
                }
                varo::IconDrawEntry entry;
                if (MenuMapPulseMarker(mark.iconHash)) entry.scale = m_markerPulse;
                // The marker keeps its yaw in the position's fourth value; arrows point away from it.
                const float angle = MenuMapArrowMarker(mark.iconHash) ? mark.position.w + kMenuMapPi : 0.0f;
                AddMapIcon(drawer, entry, mark.iconHash, x, z, angle, false);
            }
        }
    }
    // The ship where it lies, while nobody is aboard.
    if ((mask & kMarkShip) != 0 && !full()) {
        float ship[3] = {};
        // The map is flat, so elements 0 and 2 are used as x and z and the height is left out.
        if (GetMooredShipPosition(ship))
            AddMapIcon(drawer, varo::IconDrawEntry{}, "mm_ship"_h, ship[0], ship[2], 0.0f, false);
    }
    if ((mask & kMarkPlayer) != 0 && world != nullptr && !full()) {
        if (const MapObject* player = FindControlledMember(*world))
            AddMapIcon(drawer, varo::IconDrawEntry{}, "mm_player"_h, player->position.x, player->position.z,
                       player->GetYaw() + kMenuMapPi, false);
    }
    // The army battle's briefing icons, with the formation's type marks while the briefing script
    // shows them.
    if ((mask & kMarkArmyBriefing) != 0 && !full()) {
        if (const IMenuMapArmyMarks* army = Seam<IMenuMapArmyMarks>::Get()) {
            // Redirects AddMark for the length of the call, so marks added through it land in the
            // drawer passed in. Clearing it afterwards sends later marks to the bound drawer
            // again.
            m_markDrawer = &drawer;
            army->AddArmyMarks(*this, m_armyTypeIconView);
            m_markDrawer = nullptr;
        }
    }
    if ((mask & kMarkTeleSpot) != 0 && m_table != nullptr && m_table->IsLoaded()) {
        for (uint32_t i = 0; i < m_table->m_listEntries.GetCount() && !full(); ++i) {
            const MapListEntry* entry = m_table->m_listEntries.At(static_cast<int32_t>(i));
            // Only kind 0 entries whose index passes EntryPassed get a spot icon. Their table
            // position counts from the image's top left corner and is shifted to the centre: on a
            // 1920 by 1080 image, (960, 540) becomes (0, 0).
            if (entry == nullptr || entry->value2 != 0 || !EntryPassed(i)) continue;
            AddMapIcon(drawer, varo::IconDrawEntry{}, static_cast<uint32_t>(entry->values3To4[1]),
                       entry->values5To6[0] - m_imageW * 0.5f, -(entry->values5To6[1] - m_imageH * 0.5f), 0.0f, true);
        }
        // Story marks go in before sub quest marks, so they are the ones kept when little room is
        // left.
        if (!full()) AddMainQuestMarkers(drawer);
        if (!full()) AddSubQuestMarkers(drawer);
    }
    return drawer.GetIconCount() - before;
}

// A position given on the picture is used directly; otherwise the map key is looked up among the
// table's entries. With neither there is no mark and the result is false.
bool CMenuMap::AddQuestMark(varo::CMenuIconDraw& drawer, uint32_t icon, bool hasImagePosition, float mapX,
                            float mapY, int32_t mapKey) {
    float x = 0.0f, y = 0.0f;
    if (hasImagePosition) {
        x = mapX - m_imageW * 0.5f;
        y = -(mapY - m_imageH * 0.5f);
    } else if (mapKey == 0 || !FindMapIconPosition(static_cast<uint32_t>(mapKey), &x, &y)) {
        return false;
    }
    varo::IconDrawEntry entry;
    entry.scale = m_markerPulse;
    return AddMapIcon(drawer, entry, icon, x, y, 0.0f, true);
}

// Shared by the map's quest marks and the list's item marks, so both judge the same places. Story
// places of the current phase come first, then those of the navigated sub quest; NoteSpotMark
// depends on that order. The place passed to the visitor is a temporary, so a visitor must copy
// what it wants to keep.
void ForEachMapQuestPlace(MapQuestPlaceVisit visit, void* context) {
    const auto* phases = LoadedGameTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig);
    const GameDataTableSet* data = GetGameDataContainer();
    const PHASE_DATA* phase = phases != nullptr && data != nullptr
                                  ? phases->FindPhaseByNumber(data->phaseStatus.GetCurrentPhaseNumber())
                                  : nullptr;
    for (uint32_t i = 0; phase != nullptr && i < phase->placeCount; ++i) {
        const PHASE_PURPOSE_POS* place = phases->m_places.At(static_cast<int32_t>(phase->firstPlace + i));
        if (place == nullptr || !EvaluateCondition(place->condition)) continue;
        visit(context, {false, place->placeId, place->hasMapPosition != 0, place->mapX, place->mapY, place->value8});
    }
    const auto* quests = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    const CGDDQuestStatus* status = GetQuestStatus();
    const QuestDataRecord* quest = quests != nullptr && status != nullptr ? GetCurrentNaviQuest() : nullptr;
    // Story places have been visited by now; this return skips the sub quest part alone.
    if (quest == nullptr || quest->phaseCount == 0) return;
    const uint8_t state = status->GetQuestPhase(quest->kind, quest->number);
    const QuestPhaseRecord* step =
        state >= 2 && state <= 254 ? quests->FindQuestPhase(quest, state) : nullptr;
    // The walk goes from step to progress records, from those to their purpose sources, and from
    // each source to its purpose. Conditions sit on the sources. Two passing sources that name one
    // purpose cause two visits.
    for (uint32_t p = 0; step != nullptr && p < step->progressCount; ++p) {
        const QuestProgressRecord* progress =
            quests->m_progress.At(static_cast<int32_t>(step->firstProgress + p));
        for (uint32_t k = 0; progress != nullptr && k < progress->sourceCount; ++k) {
            const QuestPurposeSourceRecord* source =
                quests->m_purposeSources.At(static_cast<int32_t>(progress->firstSource + k));
            if (source == nullptr || !EvaluateCondition(source->condition)) continue;
            const QuestPurposeRecord* purpose = quests->FindPurposeRecord(source->purposeId);
            if (purpose == nullptr) continue;
            visit(context, {true, purpose->placeId, purpose->hasMapPosition != 0, purpose->mapX, purpose->mapY,
                            purpose->value8});
        }
    }
}

namespace menu_map_markers_detail {

struct QuestMarkWalk {
    CMenuMap* map;
    varo::CMenuIconDraw* drawer;
    bool subQuest;
    uint32_t added;
};

void AddQuestMarkOfPlace(void* context, const MapQuestPlace& place) {
    auto* walk = static_cast<QuestMarkWalk*>(context);
    // The walk reports both quest kinds, so the one not asked for is filtered out here.
    if (place.subQuest != walk->subQuest) return;
    const uint32_t icon = place.subQuest ? "mm_quest_sub_navi"_h : "mm_quest_main"_h;
    // Counts the icons the drawer accepted; places without a position or met by a full drawer do
    // not count.
    if (walk->map->AddQuestMark(*walk->drawer, icon, place.hasImagePosition, place.mapX, place.mapY, place.mapKey))
        ++walk->added;
}

}  // namespace menu_map_markers_detail

uint32_t CMenuMap::AddMainQuestMarkers(varo::CMenuIconDraw& drawer) {
    menu_map_markers_detail::QuestMarkWalk walk{this, &drawer, false, 0};
    ForEachMapQuestPlace(&menu_map_markers_detail::AddQuestMarkOfPlace, &walk);
    return walk.added;
}

// Repeats the whole walk with the other filter, so conditions are evaluated a second time in the
// same frame.
uint32_t CMenuMap::AddSubQuestMarkers(varo::CMenuIconDraw& drawer) {
    menu_map_markers_detail::QuestMarkWalk walk{this, &drawer, true, 0};
    ForEachMapQuestPlace(&menu_map_markers_detail::AddQuestMarkOfPlace, &walk);
    return walk.added;
}

}  // namespace vesk
