// The field HUD's minimap (see menu_minimap.h).
#include "game/menu/map/menu_minimap.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/camera/camera.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/object/map_controller.h"
#include "engine/render/res_texture.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/data/loaded_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/maps/map_config.h"
#include "game/data/maps/map_minimap_config.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/game_data_container.h"
#include "game/save/game_save_control.h"
#include "game/save/system_save_data.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"
#include "game/world/objects/world_objects.h"
#include "game/save/access/area_path_queries.h"

namespace vesk {

using varo::operator""_h;

namespace menu_minimap_detail {

void CompleteMenuMinimapClass() {
    varo::CompleteAndBindClass<CMenuMinimap>("CMenuMinimap"_h);
}
// The startup pass runs CompleteMenuMinimapClass through this record, at the class-registration
// stage and the game rank, so no code here calls it directly.
VARO_STARTUP_RECORD(kMenuMinimapClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMenuMinimapClass, nullptr, nullptr);

constexpr float kMinimapPi = 3.14159265f;
// The render target's entries go to the menu objects' area, its textures to the menu resources'.
constexpr uint8_t kMinimapTargetArea = 27;
constexpr uint8_t kMinimapTargetTag = 29;
constexpr uint32_t kMinimapTargetFormat = 28;  // R8G8B8A8_UNORM

// The icons DrawMarker treats as quest marks. On the rim their yaw comes from the line to the
// player, and two of them also take the pulsing scale.
bool MinimapQuestMarker(uint32_t icon) {
    return icon == "mm_quest_main"_h || icon == "mm_quest_main_arrow"_h || icon == "mm_quest_sub"_h ||
           icon == "mm_quest_sub_navi"_h || icon == "mm_quest_sub_arrow"_h;
}

}  // namespace menu_minimap_detail

// Works in two passes: the first looks for markers of the same object or, with matchKey, the same
// targetId, and the second stores into the first free slot. Zero handles and zero ids match
// nothing, so such markers can pile up. Returns false when a match exists and replace is off, or
// when no slot is free.
bool AddMinimapMarker(MinimapMarkTable& table, const ARMY_MAP_MARK& marker, bool replace, bool matchKey) {
    for (ARMY_MAP_MARK& slot : table.marks) {
        if (slot.used == 0) continue;
        const bool sameObject = marker.objectHandle != 0 && marker.objectHandle == slot.objectHandle;
        const bool sameKey = matchKey && marker.targetId != 0 && marker.targetId == slot.targetId;
        if (!sameObject && !sameKey) continue;
        if (!replace) return false;
        // The loop goes on after clearing a match, because one slot may match by object and
        // another by targetId. Both have to go before the new marker is stored.
        slot = ARMY_MAP_MARK{};
        if (table.count > 0) --table.count;
    }
    for (ARMY_MAP_MARK& slot : table.marks) {
        if (slot.used != 0) continue;
        slot = marker;
        // The order is the number of markers held before this one, so the third marker put into an
        // empty table gets 2. It has to be read before the count goes up.
        slot.order = table.count;
        slot.used = 1;
        ++table.count;
        return true;
    }
    return false;
}

void ClearMinimapMarkers(MinimapMarkTable& table) {
    table.Clear();
}

// Returns the index of the slot it cleared, or kCapacity when nothing matched. A zero handle means
// "no object" and skips the search, since markers without an object carry zero too.
uint32_t RemoveMinimapMarkerByObject(MinimapMarkTable& table, uint32_t objectHandle) {
    for (uint32_t i = 0; i < MinimapMarkTable::kCapacity && objectHandle != 0; ++i) {
        if (table.marks[i].used != 0 && table.marks[i].objectHandle == objectHandle) {
            RemoveMinimapMarkerAt(table, i);
            return i;
        }
    }
    return MinimapMarkTable::kCapacity;
}

void RemoveMinimapMarkerAt(MinimapMarkTable& table, uint32_t index) {
    // An index out of range or a slot already empty is ignored, so the count goes down just for a
    // marker that was really there.
    if (index >= MinimapMarkTable::kCapacity || table.marks[index].used == 0) return;
    table.marks[index] = ARMY_MAP_MARK{};
    if (table.count > 0) --table.count;
}

// Yaw of the line from the target to the camera, measured from +Z towards +X. A camera 10 units
// along +Z from its target gives 0, and one 10 units along +X gives pi/2.
float MinimapCameraYaw(float cameraX, float cameraZ, float targetX, float targetZ) {
    float x = cameraX - targetX, z = cameraZ - targetZ;
    // A camera straight above or below its target has no horizontal direction; the small z makes
    // that case a yaw of 0.
    if (x == 0.0f && z == 0.0f) z = 0.0001f;
    float yaw = std::atan2(x, z);
    if (yaw > menu_minimap_detail::kMinimapPi) yaw -= 2.0f * menu_minimap_detail::kMinimapPi;
    if (yaw < -menu_minimap_detail::kMinimapPi) yaw += 2.0f * menu_minimap_detail::kMinimapPi;
    return yaw;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuMinimap, varo::CComponent::PropertyTable()){
    // m_fMapScale and m_fMapPixelMag set through this table last until SetMap takes a new map or
    // falls back, as it overwrites both. m_bNorthLock is rewritten by UpdatePhase04 whenever the
    // system save data is present.
    VARO_PROP(m_fMapScale),
    VARO_PROP(m_fMapZoomScaleRate),
    VARO_PROP(m_fMapPixelMag),
    VARO_PROP(m_swapTargetName),
    VARO_PROP(m_maskTexName1),
    VARO_PROP(m_maskTexName2),
    VARO_PROP(m_rotLocateName),
    VARO_PROP(m_dummyMapBoneName),
    VARO_PROP(m_mapMaterialName),
    VARO_PROP(m_bNorthLock),
    VARO_PROP(m_bIconDrawEnable),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuMinimap::StaticComponentType() {
    // One type object is shared by all instances and built on the first call. Its two phase flags
    // correspond to UpdatePhase04, which draws, and UpdatePhase08, which sets up.
    static varo::CComponentType s_type("CMenuMinimap", varo::kPhase04 | varo::kPhase08);
    return &s_type;
}

CMenuMinimap::~CMenuMinimap() {
    ReleaseRenderTarget();
    ReleaseTexture();
}

void CMenuMinimap::Detach() {
    varo::CComponent::Detach();
    ReleaseRenderTarget();
    ReleaseTexture();
    // With the target and the pack gone, this sends UpdatePhase08 through its whole setup again
    // before UpdatePhase04 may draw.
    m_initialised = false;
}

void CMenuMinimap::ReleaseTexture() {
    // The slot's entry holds its own reference on the pack: cleared, the model lets go of it too.
    if (m_swapTargetName != 0 && GetObject() != nullptr) {
        if (varo::gmdCObjModel* model = varo::GetObjectModel(GetObject())) model->RestoreTextureByName(m_swapTargetName);
    }
    // The pointer is nulled right after the release, so a second call, such as the destructor's
    // after Detach, does not drop the reference twice.
    if (m_texture != nullptr) m_texture->DecRef();
    m_texture = nullptr;
    // Without a key, the next SetMap for the same map loads it again instead of leaving early.
    m_mapKey = 0;
    m_entryHash = 0;
    m_entryIndex = 0;
}

// True just while a load is still under way. A missing pack, or one that is neither loaded nor
// pending, gives false, so UpdatePhase08 does not wait on it for ever.
bool CMenuMinimap::IsTextureLoading() const {
    return m_texture != nullptr && !m_texture->IsLoaded() && m_texture->IsLoadPending();
}

// Takes the map's view values, lets the player's floor override them, then requests the texture
// pack. True means the map is held or its pack was requested, not that the pack has loaded. False
// means either that the model is not ready, with nothing changed, or that the map has no usable
// minimap and the fallback view is set.
bool CMenuMinimap::SetMap(uint32_t mapKey) {
    // The floor texture goes into the model's slot: nothing is taken before the model stands.
    if (GetObject() != nullptr) {
        const varo::gmdCObjModel* model = varo::GetObjectModel(GetObject());
        if (model == nullptr || model->GetBoneCount() == 0) return false;
    }
    // The asked key is kept even for a map without a minimap, while m_mapKey is set only once the
    // pack is about to be requested.
    m_askedMap = mapKey;
    if (mapKey != 0 && mapKey == m_mapKey) return true;
    ReleaseTexture();
    const MAP_DATA_INFO* record = mapKey != 0 ? FindMapConfigData(mapKey) : nullptr;
    if (record != nullptr) {
        m_fMapScale = record->minimapScale;
        m_fMapPixelMag = record->mapScale;
        m_originX = record->originX;
        m_originZ = record->originZ;
    }
    // FloorRecord looks up m_floor, so the floor has to be brought up to date first; otherwise the
    // override of the previous floor could be applied.
    UpdatePlayerFloor();
    // The player's floor may show its own view of the map.
    const MinimapFloorInfo* floor = record != nullptr ? FloorRecord() : nullptr;
    if (floor != nullptr && floor->hasOverride) {
        m_fMapScale = floor->scale;
        m_fMapPixelMag = floor->pixelMag;
        m_originX = floor->originX;
        m_originZ = floor->originZ;
    }
    m_folder[0] = '\0';
    if (record != nullptr && record->code != nullptr) {
        // The pack's folder is the map's name up to its first "_".
        const std::string_view code(record->code);
        // A code "ab01_x" gives the folder "ab01". Without a "_" the search returns npos and the
        // whole code is taken.
        const std::string_view folder = code.substr(0, code.find('_'));
        // One byte must stay free for the terminator. A longer name leaves m_folder empty, which
        // leads to the fallback below.
        if (folder.size() < sizeof m_folder) {
            folder.copy(m_folder, folder.size());
            m_folder[folder.size()] = '\0';
        }
    }
    if (record == nullptr || !(m_fMapScale > 0.0f) || m_folder[0] == '\0') {
        // Without a minimap scale the map is shown at the fallback scale and without a pack.
        m_fMapScale = kFallbackMapScale;
        m_fMapPixelMag = kFallbackPixelMag;
        m_originX = m_originZ = 0.0f;
        return false;
    }
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t phase = data != nullptr ? data->phaseStatus.GetCurrentPhaseNumber() : 0;
    const MenuMapTextureNames names =
        SelectMapViewTextureNames(m_folder, 0, phase, GetMinimapPhaseLv2(), GetMinimapPhaseLv3());
    m_mapKey = mapKey;
    m_texture = varo::RequestTextureLoad(varo::kAreaConstant, names.path.c_str(), false);
    // This reference belongs to the minimap and is given back in ReleaseTexture.
    if (m_texture != nullptr) m_texture->AddRef();
    // Makes UpdatePhase08 wait for the new pack, then rebuild the render target and put the new
    // floor texture on the model.
    m_initialised = false;
    return true;
}

// A config set on the minimap itself wins over the one of the world's secondary map. Null when
// there is no config or it has no entry for the current floor.
const MinimapFloorInfo* CMenuMinimap::FloorRecord() const {
    const GDSMapMinimap* config = m_floorConfig;
    if (config == nullptr) {
        CScnGameWorld* world = GetScnGameWorld();
        const MapLayoutSet* layout = world != nullptr ? world->GetSecondaryMapData() : nullptr;
        config = layout != nullptr && layout->config != nullptr ? &layout->config->minimap : nullptr;
    }
    return config != nullptr ? config->FindMinimapFloorInfo(m_floor) : nullptr;
}

// Returns true only when the floor changed, which UpdatePhase08 uses to decide on a texture swap.
// The position of the controlled member comes first, and the field HUD's floor is the second
// choice.
bool CMenuMinimap::UpdatePlayerFloor() {
    CScnGameWorld* world = GetScnGameWorld();
    varo::IMapActorController* actors = varo::GetMapActorController();
    const MapObject* player = world != nullptr ? FindControlledMember(*world) : nullptr;
    const varo::MapActorResult* place =
        player != nullptr && actors != nullptr && player->actorId >= 0 ? actors->GetActorData(player->actorId) : nullptr;
    int32_t found = place != nullptr ? place->floor : -1;
    // A leader the map places nowhere stands on the floor the field's HUD shows.
    if (found < 0) {
        const MinimapMarkTable* hud = world != nullptr ? GetFieldMinimap() : nullptr;
        found = hud != nullptr ? hud->floor : -1;
    }
    // When neither source knows the floor, the last known one stays, so the map does not flicker
    // to another texture.
    if (found < 0) return false;
    const uint32_t floor = static_cast<uint32_t>(found);
    if (floor == m_floor) return false;
    m_floor = floor;
    return true;
}

// Picks the pack entry for the current floor in three steps: entry 0, then the entry named after
// the floor, then a variant whose condition holds. It also refreshes the texture size used by the
// position maths. Returns false while the pack is missing, not loaded or empty.
bool CMenuMinimap::ApplyFloorTexture() {
    if (m_texture == nullptr || !m_texture->IsLoaded() || m_texture->GetTextureCount() == 0) return false;
    m_entryHash = 0;
    m_entryIndex = 0;
    if (m_floor != kNoFloor) {
        char name[64];
        // Folder "ab01" and floor 3 give "mmp_ab01_03".
        std::snprintf(name, sizeof name, "mmp_%s_%02u", m_folder, m_floor);
        m_entryHash = varo::CalcNameHash(name);
        const uint32_t index = m_texture->FindTextureIndex(m_entryHash);
        // A floor without an entry of its own shows entry 0.
        m_entryIndex = index < m_texture->GetTextureCount() ? index : 0;
    }
    const MinimapFloorInfo* floor = FloorRecord();
    for (uint32_t i = 0; floor != nullptr && i < floor->variantCount; ++i) {
        const MinimapFloorVariant& variant = floor->variants[i];
        // A variant without a condition is skipped, not taken as a match. The loop does not stop
        // at the first hit, so when several conditions hold the last usable variant wins.
        if (variant.condition == nullptr || !ConditionHolds(variant.condition)) continue;
        const uint32_t index = m_texture->FindTextureIndex(variant.entryHash);
        // A variant whose entry is not in this pack leaves the earlier choice in place.
        if (index >= m_texture->GetTextureCount()) continue;
        m_entryHash = variant.entryHash;
        m_entryIndex = index;
    }
    const uint32_t w = m_texture->GetWidth(m_entryIndex), h = m_texture->GetHeight(m_entryIndex);
    // The size is a divisor in the view, marker and UV calculations, so an unknown size of 0 must
    // not get through.
    m_textureW = w != 0 ? static_cast<float>(w) : 2048.0f;
    m_textureH = h != 0 ? static_cast<float>(h) : 2048.0f;
    // The model's slot draws the floor's entry; the slot holds its own reference on the pack.
    varo::gmdCObjModel* model = GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
    if (model != nullptr && m_swapTargetName != 0)
        model->ReplaceTextureByName(m_swapTargetName, m_texture, static_cast<uint16_t>(m_entryIndex));
    return true;
}

// Stays within the pack already held, so nothing is loaded. The quest marks are rebuilt first, if
// a provider of field icons is registered, and then the entry is swapped.
bool CMenuMinimap::ReloadFloorTexture() {
    if (m_texture == nullptr || !m_texture->IsLoaded()) return false;
    if (const IMenuMapFieldIcons* field = Seam<IMenuMapFieldIcons>::Get()) field->RebuildQuestMarks(0, false);
    return ApplyFloorTexture();
}

bool CMenuMinimap::SetupRenderTarget(float width, float height) {
    using namespace menu_minimap_detail;
    ReleaseRenderTarget();
    // DummyBoneSize reports 0 when the bone is missing, and the default size takes over here.
    m_renderW = width > 0.0f ? width : kDefaultRenderSize;
    m_renderH = height > 0.0f ? height : kDefaultRenderSize;
    varo::RENDER_TARGET_DESC desc{};
    desc.name = kMinimapRenderTargetName;
    desc.allocatorId = kMinimapTargetArea;
    desc.tag = kMinimapTargetTag;
    // Converting a float above 65535 to uint16_t is undefined, so it is capped first. m_renderW
    // and m_renderH keep the uncapped size.
    desc.width = static_cast<uint16_t>(std::fmin(m_renderW, 65535.0f));
    desc.height = static_cast<uint16_t>(std::fmin(m_renderH, 65535.0f));
    desc.colorCount = 1;
    if (!m_target.Setup(desc) || !m_target.Create(0, static_cast<plat::gfx::Format>(kMinimapTargetFormat), 1)) {
        // Setup may have succeeded before Create failed, so the half-built target is released as
        // well.
        ReleaseRenderTarget();
        return false;
    }
    return true;
}

void CMenuMinimap::ReleaseRenderTarget() {
    m_target.Release();
}

// A table set on the minimap wins over the loaded game table. The result can be null, and the
// drawing methods then draw no icon.
const GDSMinimapTypeConfig* CMenuMinimap::IconTypes() const {
    if (m_iconTypes != nullptr) return m_iconTypes;
    return LoadedGameTable<GDSMinimapTypeConfig>(GameDataSlot::MenuMinimapTypeConfig);
}

// Computes the zoom and the player's offset that the rest of the frame reads, so it has to run
// before the markers, the UV transform and the area block.
void CMenuMinimap::UpdatePlayerView(float playerX, float playerZ, float textureW, float textureH) {
    m_textureW = textureW > 0.0f ? textureW : 2048.0f;
    m_textureH = textureH > 0.0f ? textureH : 2048.0f;
    const float c = m_fMapScale * m_fMapZoomScaleRate;
    const float shorter = std::fmin(m_textureW, m_textureH), longer = std::fmax(m_textureW, m_textureH);
    // The horizontal zoom is reduced by the ratio of the texture's sides. For a 4096 by 2048
    // texture and a combined scale of 0.5, m_zoomX is 0.25 and m_zoomY is 0.5.
    m_zoomX = c * (shorter / longer);
    m_zoomY = c;
    m_playerX = playerX;
    m_playerZ = playerZ;
    // Offsets are fractions of the texture, with opposite signs on the two axes. A magnification
    // of 2, a player at x 256 and a width of 2048 give -0.25, which cancels the player's own term
    // in MarkerVector.
    m_offsetX = -m_fMapPixelMag * playerX / m_textureW;
    m_offsetZ = m_fMapPixelMag * playerZ / m_textureH;
    // Default centre of the icon layer. PlaceOnBones replaces it when the model has bones.
    m_iconOffsetX = m_renderW * 0.5f;
    m_iconOffsetY = m_renderH * 0.5f;
}

// Gives the marker's distance from the player in render-target pixels. With magnification 2,
// texture width 2048, target width 256 and zoom 0.5, a marker 128 units further along x lies 2 *
// 128 / 2048 * 256 * 0.5 = 16 pixels away. Returns true only when the marker was pulled in to the
// rim.
bool CMenuMinimap::MarkerVector(float x, float z, bool clampToRim, float* w, float* h) const {
    *w = (m_offsetX + m_fMapPixelMag * x / m_textureW) * m_renderW * m_zoomX;
    *h = (m_offsetZ - m_fMapPixelMag * z / m_textureH) * m_renderH * m_zoomY;
    const float length = std::sqrt(*w * *w + *h * *h);
    // A vector that passes this test is longer than the rim radius, and scaling by radius over
    // length keeps its direction. One twice as long as the radius is halved.
    if (!clampToRim || !(length > kRimRadius)) return false;
    *w *= kRimRadius / length;
    *h *= kRimRadius / length;
    return true;
}

// Resolves the marker's icon type, position, texture and yaw, then hands them to EmitIcon. Returns
// true only if an icon was queued; a marker that is not drawn stays in the table.
bool CMenuMinimap::DrawMarker(varo::CMenuIconDraw& drawer, const ARMY_MAP_MARK& marker, float cameraYaw) const {
    using namespace menu_minimap_detail;
    if (marker.used == 0 || !m_bIconDrawEnable) return false;
    const GDSMinimapTypeConfig* types = IconTypes();
    const MinimapIconRecord* type = types != nullptr ? types->FindIcon(static_cast<int32_t>(marker.iconHash)) : nullptr;
    if (type == nullptr) return false;
    float x = marker.position.x, z = marker.position.z, yaw = marker.position.w;
    if (marker.objectHandle != 0) {
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(marker.objectHandle) : nullptr;
        // The handle is looked up again on each draw, so an object that has gone or is flagged
        // hidden simply shows no icon.
        if (object == nullptr || (object->mapFlags & kMapObjectMinimapHidden) != 0) return false;
        // An object on another floor of the map is not on this minimap.
        if (m_floor != kNoFloor && object->actorId >= 0) {
            varo::IMapActorController* actors = varo::GetMapActorController();
            const varo::MapActorResult* place = actors != nullptr ? actors->GetActorData(object->actorId) : nullptr;
            // Only a known, different floor hides the object. One that the map controller cannot
            // place is still drawn.
            if (place != nullptr && place->floor >= 0 && static_cast<uint32_t>(place->floor) != m_floor) return false;
        }
        // A marker tied to an object follows its live position; the position stored in the marker
        // counts only without a handle.
        x = object->position.x;
        z = object->position.z;
        yaw = 0.0f;
    }
    float w = 0.0f, h = 0.0f;
    const bool outside = MarkerVector(x, z, marker.clampToRim != 0, &w, &h);
    // UpdatePhase04 turns the icon layer by the negative camera yaw, and adding the yaw here
    // counters that. With north locked the layer is not turned, so nothing is added. Types with
    // flag4 set skip this correction.
    if (type->flag4 == 0 && !m_bNorthLock) yaw += cameraYaw;
    uint32_t texture = static_cast<uint32_t>(type->value2);
    // Only the texture is taken from the rim icon's record; size, pack and flags still come from
    // the marker's own type.
    if (outside && marker.arrowHash != 0) {
        if (const MinimapIconRecord* edge = types->FindIcon(static_cast<int32_t>(marker.arrowHash)))
            texture = static_cast<uint32_t>(edge->value2);
    }
    // The variant's texture name is applied last, so it also replaces the rim texture. Text "abc"
    // with variant 2 gives the hash of "abc_2".
    if (marker.variant != 0 && type->text != nullptr && type->text[0] != '\0') {
        char name[96];
        std::snprintf(name, sizeof name, "%s_%d", type->text, marker.variant);
        texture = varo::CalcNameHash(name);
    }
    float scale = 1.0f;
    if (MinimapQuestMarker(marker.iconHash)) {
        const bool arrow = marker.iconHash == "mm_quest_main_arrow"_h || marker.iconHash == "mm_quest_sub_arrow"_h;
        // This replaces the yaw worked out so far, camera part included, with the direction from
        // the marker to the player. A marker 100 units along +Z from the player gets pi.
        if (outside) yaw = std::atan2(m_playerX - x, m_playerZ - z);
        else if (arrow) yaw = marker.position.w + kMinimapPi;
        if (marker.iconHash == "mm_quest_main"_h || marker.iconHash == "mm_quest_sub_navi"_h) scale = m_markerPulse;
    }
    return EmitIcon(drawer, *type, texture, w, h, yaw, scale);
}

// Shared last step of DrawMarker and DrawIcon: w and h are relative to the player, and the layer's
// centre is added here.
bool CMenuMinimap::EmitIcon(varo::CMenuIconDraw& drawer, const MinimapIconRecord& type, uint32_t texture, float w,
                            float h, float yaw, float scale) const {
    varo::IconDrawEntry entry;
    entry.textureEntry = texture;
    // A type without a pack of its own uses the shared "minimap" pack.
    entry.texturePack = type.value3 != 0 ? static_cast<uint32_t>(type.value3) : static_cast<uint32_t>("minimap"_h);
    entry.angle = yaw;
    entry.scale = scale * m_iconScale;
    entry.x = w + m_iconOffsetX;
    entry.y = h - m_iconOffsetY;
    entry.priority = type.value11;
    const float width = type.values8To9[0], height = type.values8To9[1];
    // Unless both sizes are positive, the entry keeps its default size.
    if (width > 0.0f && height > 0.0f) {
        entry.width = width;
        entry.height = height;
        // These icons are sized in map texture pixels and scale with the map. A width of 64 on a
        // 2048 texture, drawn to a 256 target at zoom 0.5, becomes 64 * 0.125 * 0.5 = 4.
        if (type.flag5 != 0) {
            entry.width *= m_renderW / m_textureW * m_zoomX;
            entry.height *= m_renderH / m_textureH * m_zoomY;
        }
    }
    // Beyond the rim by more than the icon's own size it cannot show.
    if (std::sqrt(w * w + h * h) > std::fmax(entry.width, entry.height) + kRimRadius) return false;
    // A result at or above the capacity is not counted as queued.
    return drawer.AddIcon(entry) < varo::CMenuIconDraw::kIconCapacity;
}

// For icons at a plain position that have no marker. They are not clamped to the rim, so EmitIcon
// drops them once they are far enough outside.
bool CMenuMinimap::DrawIcon(varo::CMenuIconDraw& drawer, uint32_t iconType, float x, float z, float yaw,
                            float cameraYaw) const {
    if (!m_bIconDrawEnable) return false;
    const GDSMinimapTypeConfig* types = IconTypes();
    const MinimapIconRecord* type = types != nullptr ? types->FindIcon(static_cast<int32_t>(iconType)) : nullptr;
    if (type == nullptr) return false;
    float w = 0.0f, h = 0.0f;
    MarkerVector(x, z, false, &w, &h);
    if (type->flag4 == 0 && !m_bNorthLock) yaw += cameraYaw;
    return EmitIcon(drawer, *type, static_cast<uint32_t>(type->value2), w, h, yaw, 1.0f);
}

// Queues the table's markers, the player, the moored ship, and then the area and gimmick icons of
// the current floor. Returns how many icons were queued and removes the one-shot markers at the
// end.
uint32_t CMenuMinimap::DrawMap(varo::CMenuIconDraw& drawer, MinimapMarkTable& table, float cameraYaw, float playerYaw) {
    uint32_t drawn = 0;
    if (table.count != 0) {
        for (const ARMY_MAP_MARK& marker : table.marks) drawn += DrawMarker(drawer, marker, cameraYaw) ? 1 : 0;
    }
    // The player's icon turns with the player, not with the camera.
    drawn += DrawIcon(drawer, "mm_player"_h, m_playerX, m_playerZ, playerYaw + menu_minimap_detail::kMinimapPi, 0.0f) ? 1 : 0;
    float ship[3] = {};
    if (GetMooredShipPosition(ship)) drawn += DrawIcon(drawer, "mm_ship"_h, ship[0], ship[2], 0.0f, cameraYaw) ? 1 : 0;
    // Area and gimmick icons are looked up by floor, so none are drawn until the floor is known.
    if (m_floor != kNoFloor) {
        const auto* areas = LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
        uint32_t count = 0;
        const OneplaceMinimapDataRecord* records =
            areas != nullptr ? areas->GetMinimapData(areas->FindMinimapInfo(m_floor), &count) : nullptr;
        for (uint32_t i = 0; records != nullptr && i < count; ++i) {
            const OneplaceMinimapDataRecord& area = records[i];
            // Here a missing condition means the icon shows, unlike the floor texture variants,
            // where it means the variant is skipped.
            if (area.iconType == 0 || (area.condition != nullptr && !EvaluateCondition(area.condition))) continue;
            if (const LayoutPoint* point = FindLayoutGroup(area.layoutPoint))
                drawn += DrawIcon(drawer, area.iconType, point->x, point->z, 0.0f, cameraYaw) ? 1 : 0;
        }
        if (const IMenuMapFieldIcons* field = Seam<IMenuMapFieldIcons>::Get()) {
            // The callback is a lambda without captures plus a context pointer, so everything it
            // needs travels in this struct. It lives on the stack, and its total is read as soon
            // as the call returns.
            struct Visit {
                const CMenuMinimap* minimap;
                varo::CMenuIconDraw* drawer;
                float cameraYaw;
                uint32_t drawn;
            } visit{this, &drawer, cameraYaw, 0};
            field->ForEachGimmickIcon(
                m_floor,
                [](void* context, uint32_t icon, float x, float z, float yaw) {
                    auto* v = static_cast<Visit*>(context);
                    v->drawn += v->minimap->DrawIcon(*v->drawer, icon, x, z, yaw, v->cameraYaw) ? 1 : 0;
                },
                &visit);
            drawn += visit.drawn;
        }
    }
    // One-shot markers last for a single pass, drawn or not, and must be added again to show in
    // the next frame. Removal empties a slot without moving the others, so the index loop skips
    // nothing.
    for (uint32_t i = 0; i < MinimapMarkTable::kCapacity; ++i) {
        if (table.marks[i].used != 0 && table.marks[i].oneShot != 0) RemoveMinimapMarkerAt(table, i);
    }
    return drawn;
}

// Reads the icon scale from the model's material. A missing model or value, or a scale that is
// zero, negative or not finite, gives 1, so icons cannot vanish or blow up.
float MenuMaterialIconScale(const varo::gmdCObjModel* model, uint32_t materialHash) {
    float scale = 1.0f;
    if (model == nullptr || materialHash == 0 || !model->FindMaterialFloat(0, materialHash, "scale"_h, &scale))
        return 1.0f;
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

// Lines the icon layer up with the model's bones and turns the map bone against the camera. It
// must run after UpdatePlayerView, whose icon offsets it replaces, and before DrawMap, which uses
// them.
void CMenuMinimap::PlaceOnBones(varo::CMenuIconDraw& drawer, float cameraYaw) {
    varo::gmdCObjModel* model = GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
    m_iconScale = MenuMaterialIconScale(model, m_mapMaterialName);
    if (model == nullptr || model->GetBoneCount() == 0) return;
    const uint16_t rot = m_rotLocateName != 0 ? model->FindBoneIndex(m_rotLocateName) : 0xFFFF;
    float dx = 0.0f, dy = 0.0f;
    // Last frame's turn is reset to the identity quaternion before the bones are read, so that it
    // does not carry over into the matrix of the dummy bone.
    if (rot != 0xFFFF && model->SetBoneLocalRotation(rot, varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f))) {
        dx = model->GetLocalPose()[rot].translation.x;
        dy = model->GetLocalPose()[rot].translation.y;
    }
    // EmitIcon adds the x offset and subtracts the y offset, so both axes shift by minus the
    // bone's translation. The drawer's origin below adds the same dx and dy, and the two balance
    // out.
    m_iconOffsetX = m_renderW * 0.5f - dx;
    m_iconOffsetY = m_renderH * 0.5f + dy;
    const uint16_t dummy = m_dummyMapBoneName != 0 ? model->FindBoneIndex(m_dummyMapBoneName) : 0xFFFF;
    varo::TMatrix34 m;
    if (dummy != 0xFFFF && model->GetBoneModelMatrix(dummy, m)) drawer.SetOrigin(m.m[0][3] + dx, m.m[1][3] + dy, m.m[2][3]);
    if (rot != 0xFFFF && !m_bNorthLock) {
        // A quaternion holds half the angle. A camera yaw of pi/2 gives a half angle of -pi/4 and
        // so roughly (0, -0.707, 0, 0.707), a turn of -pi/2 about Y.
        const float half = -cameraYaw * 0.5f;
        model->SetBoneLocalRotation(rot, varo::TVector4(0.0f, std::sin(half), 0.0f, std::cos(half)));
    }
}

// Moves and scales the floor texture on the model's material to match the zoom and offset the
// icons use. Returns false when there is no model or the material has no UV transform.
bool CMenuMinimap::WriteMapUvTransform() {
    varo::gmdCObjModel* model = GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
    const uint16_t index = model != nullptr && m_mapMaterialName != 0 ? model->FindMaterialUvTransform(0, m_mapMaterialName)
                                                                      : uint16_t{0xFFFF};
    if (index == 0xFFFF) return false;
    const float a = m_fMapPixelMag * m_originX / m_textureW, b = m_fMapPixelMag * m_originZ / m_textureH;
    varo::TexTransform transform;
    transform.scaleU = m_zoomX;
    transform.scaleV = m_zoomY;
    // This equals 0.5 * (1 - zoom) + (a + offset) * zoom, so the zoom works about the middle of
    // the texture. With a = 0.1, offset -0.25 and zoom 0.5 it is 0.25 - 0.075 = 0.175.
    transform.offsetU = (0.5f - a - m_offsetX) * (1.0f - m_zoomX) + m_offsetX + a;
    transform.offsetV = (0.5f - b - m_offsetZ) * (1.0f - m_zoomY) + m_offsetZ + b;
    return model->SetUvTransform(0, index, transform);
}

// Takes the lengths of the matrix's first two columns, which are the bone's X and Y scale whatever
// its rotation. Both stay 0 when the bone cannot be read.
void CMenuMinimap::DummyBoneSize(float* width, float* height) const {
    *width = *height = 0.0f;
    const varo::gmdCObjModel* model = GetObject() != nullptr ? varo::GetObjectModel(GetObject()) : nullptr;
    const uint16_t dummy = model != nullptr && m_dummyMapBoneName != 0 ? model->FindBoneIndex(m_dummyMapBoneName) : 0xFFFF;
    varo::TMatrix34 m;
    if (dummy == 0xFFFF || !model->GetBoneModelMatrix(dummy, m)) return;
    *width = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    *height = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1] + m.m[2][1] * m.m[2][1]);
}

void CMenuMinimap::WriteMapBlock(RPG_INFO_AREA_BLOCK& block) const {
    const float mag = m_fMapPixelMag;
    // Both values are divisors below. The block is left untouched when either is not positive.
    if (!(mag > 0.0f) || !(m_zoomX > 0.0f)) return;
    const float extentX = m_textureW / mag, extentZ = m_textureH / mag;
    block.mapId = m_mapKey;
    // With the floor unknown, the block keeps the floor it already had.
    if (m_floor != kNoFloor) block.floor = static_cast<int16_t>(m_floor);
    block.width = extentX;
    block.depth = extentZ;
    block.originX = m_originX - extentX * 0.5f;
    block.originZ = -m_originZ - extentZ * 0.5f;
    block.revealRadius = extentX / (m_zoomX * 2.0f) * 0.8f;
    block.sizeX = m_textureW;
    block.sizeZ = m_textureH;
}

// Sets the minimap up once the texture pack has settled, and from then on just watches for a
// change of floor. Each early return before the end leaves m_initialised false, so the next update
// tries again.
void CMenuMinimap::UpdatePhase08() {
    if (m_initialised) {
        // Walking onto another floor swaps the entry of the pack already held.
        if (UpdatePlayerFloor()) ReloadFloorTexture();
        return;
    }
    if (IsTextureLoading()) return;
    // Setup starts with an empty table, and markers added before it completes are lost, also when
    // a later attempt runs.
    if (MinimapMarkTable* table = GetFieldMinimap()) ClearMinimapMarkers(*table);
    float width = 0.0f, height = 0.0f;
    DummyBoneSize(&width, &height);
    const bool target = SetupRenderTarget(width, height);
    // The icon layer draws the markers into the minimap's own target, through its two masks.
    if (varo::CMenuIconDraw* drawer = varo::FindComponent<varo::CMenuIconDraw>(GetObject())) {
        varo::CMenuIconDraw::SETUP_INFO setup;
        setup.textureA = drawer->FindModelTexture(m_maskTexName1);
        setup.textureB = drawer->FindModelTexture(m_maskTexName2);
        // A failed target does not stop the setup; the drawer is then given none.
        setup.iconTarget = target ? &m_target : nullptr;
        setup.outputTarget =
            varo::GetRenderPipeline().GetMenuTarget(varo::CRenderPipeline::kMenuTargetOutput);
        if (!drawer->Setup(setup)) return;  // the model still loads: again next frame
    }
    ApplyFloorTexture();
    // Set even when no floor texture could be applied, so a map without a pack still reaches the
    // drawing phase.
    m_initialised = true;
}

// The object and its parents must all have the display flag, up to and including the first one
// marked as root. The flag is tested before the root check, so a hidden root hides the minimap
// too.
bool CMenuMinimap::IsShown() const {
    const varo::CObject* object = GetObject();
    if (object == nullptr || !object->IsActiveInHierarchy()) return false;
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectDisplay)) return false;
        if (o->HasFlag(varo::kObjectRoot)) break;
    }
    return true;
}

// Draws one frame once setup is done and the minimap is visible. The order matters: the view comes
// first, then the bones, the UV transform, the icons and last the area block, since the later
// steps read what the earlier ones wrote.
void CMenuMinimap::UpdatePhase04() {
    if (!m_initialised || !IsShown()) return;
    // The player's option turns the map with the camera; north stays up otherwise.
    if (const CSystemSaveData* options = GetSystemSaveDataPart()) m_bNorthLock = !options->m_MinimapRotate;
    varo::CMenuIconDraw* drawer = varo::FindComponent<varo::CMenuIconDraw>(GetObject());
    MinimapMarkTable* table = GetFieldMinimap();
    if (drawer == nullptr || table == nullptr) return;
    // Without a controlled member the map stays at the last position, and the player's icon gets a
    // yaw of 0 before DrawMap adds its half turn.
    float playerX = m_playerX, playerZ = m_playerZ, playerYaw = 0.0f;
    if (CScnGameWorld* world = GetScnGameWorld()) {
        if (const MapObject* player = FindControlledMember(*world)) {
            playerX = player->position.x;
            playerZ = player->position.z;
            playerYaw = player->GetYaw();
        }
    }
    UpdatePlayerView(playerX, playerZ, m_textureW, m_textureH);
    float cameraYaw = 0.0f;
    if (const varo::CCamera* camera = varo::GetCurrentCamera()) {
        const varo::TVector3& eye = camera->GetGlobalPos();
        const varo::TVector3& ref = camera->GetGlobalRef();
        cameraYaw = MinimapCameraYaw(eye.x, eye.z, ref.x, ref.z);
    }
    // The whole map turns against the camera unless north is kept up.
    drawer->m_rotation = m_bNorthLock ? 0.0f : -cameraYaw;
    // Icons are queued anew each frame, so the old ones must go before DrawMap runs.
    drawer->ClearIcons();
    PlaceOnBones(*drawer, cameraYaw);
    WriteMapUvTransform();
    DrawMap(*drawer, *table, cameraYaw, playerYaw);
    if (RPG_INFO_AREA_BLOCK* block = GetRpgInfoAreaBlock()) WriteMapBlock(*block);
}

}  // namespace vesk
