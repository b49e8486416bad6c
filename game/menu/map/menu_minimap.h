// CMenuMinimap: the field HUD's minimap on the info window's "main_cmd_minimap" part. It renders
// into its own render target "RT_MINIMAP" (made at set-up, released at Detach and destruction),
// keeps the player at the centre, and draws the info window's 256 markers with the player: a
// marker that asks for it is pulled onto a circle of 96 pixels when it lies beyond. The markers
// live in the info window's table (field_hud_menus.h); the field HUD clears and refills them.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/render/render_target.h"

namespace varo {
class CComponentType;
class CMenuIconDraw;
class CResTexture;
class gmdCObjModel;
}  // namespace varo

namespace vesk {

class GDSMapMinimap;
struct MinimapFloorInfo;
class GDSMinimapTypeConfig;
struct MinimapIconRecord;
struct ARMY_MAP_MARK;
struct MinimapMarkTable;
struct RPG_INFO_AREA_BLOCK;

inline constexpr const char* kMinimapRenderTargetName = "RT_MINIMAP";

// The marker table's operations. A marker for an object (or, with `matchKey`, a key) that is
// already there fails unless `replace`, which frees the old slot first; a full table fails.
bool AddMinimapMarker(MinimapMarkTable& table, const ARMY_MAP_MARK& marker, bool replace, bool matchKey);
void ClearMinimapMarkers(MinimapMarkTable& table);
// The freed slot's index; the capacity (256) when no slot has the object.
uint32_t RemoveMinimapMarkerByObject(MinimapMarkTable& table, uint32_t objectHandle);
void RemoveMinimapMarkerAt(MinimapMarkTable& table, uint32_t index);

// The camera's heading for the minimap: atan2 of the horizontal direction from the target to the
// camera, in [-pi, pi]; a camera straight above its target faces north (z is taken as 0.0001).
float MinimapCameraYaw(float cameraX, float cameraZ, float targetX, float targetZ);

// The icon scale a menu model's material gives: its named value "scale" on the model's first
// part; 1 without the model, the material or the value, and for a value that is not a positive
// number (an icon scaled to nothing or mirrored is never what the data means).
float MenuMaterialIconScale(const varo::gmdCObjModel* model, uint32_t materialHash);

class CMenuMinimap : public varo::TAddPropertyCreator<CMenuMinimap, varo::TComponent<CMenuMinimap>> {
public:
    static constexpr float kRimRadius = 96.0f;
    static constexpr float kDefaultRenderSize = 272.0f;

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuMinimap"; }

    CMenuMinimap() = default;
    ~CMenuMinimap() override;
    CMenuMinimap(const CMenuMinimap&) = delete;
    CMenuMinimap& operator=(const CMenuMinimap&) = delete;

    // Releases the render target.
    void Detach() override;
    // While initialised: north-up from the player's option, the view around the player, the
    // bones, the map's icons and the info window's map block.
    void UpdatePhase04() override;
    // Set-up while not initialised.
    void UpdatePhase08() override;

    // Makes "RT_MINIMAP" at the size (truncated; the default 272 when not positive), releasing the
    // one before; false when the device refuses (nothing held then).
    bool SetupRenderTarget(float width, float height);
    void ReleaseRenderTarget();
    const varo::RenderTarget& GetRenderTarget() const { return m_target; }
    bool IsInitialised() const { return m_initialised; }
    // The model's object takes part in the frame and is drawn: enabled up to its root and shown
    // on itself and every ancestor. A hidden minimap is not stepped.
    bool IsShown() const;

    // The view around the player: texture size (2048 when 0), zoom from the map scale and rate,
    // normalised player offset.
    void UpdatePlayerView(float playerX, float playerZ, float textureW, float textureH);
    // A world position as the vector from the minimap's centre in render-target pixels; true when
    // a rim-clamping marker lies beyond the rim (the vector is then scaled to the rim).
    bool MarkerVector(float x, float z, bool clampToRim, float* w, float* h) const;
    // One marker into the drawer; false when it is not drawn (not in use, drawing off, beyond the
    // drawn range, full drawer).
    bool DrawMarker(varo::CMenuIconDraw& drawer, const ARMY_MAP_MARK& marker, float cameraYaw) const;
    // The model's bones for this frame: the rotation bone back to no turn (its translation
    // offsets the icons from the target's centre) and the icons' origin on the dummy map bone
    // moved by that offset; then the rotation bone turned against the camera unless north is
    // kept up. Nothing without a model with bones. The icon scale is taken first, from the
    // "scale" value of the material "m_mapMaterialName" (1 without one).
    void PlaceOnBones(varo::CMenuIconDraw& drawer, float cameraYaw);
    // The texture transform of the material "m_mapMaterialName" from the view: scale (zx, zy) and
    // the offset that keeps the player's texel at the centre; false while the model's materials
    // are not ready or it has no such material.
    bool WriteMapUvTransform();
    // The render target's size from the dummy map bone's first two axes (0 without it).
    void DummyBoneSize(float* width, float* height) const;
    // One icon of a type at a world position, turned by `yaw` (and by `cameraYaw` when the type is
    // not fixed and north is not kept up); false when the type is unknown, it lies beyond the
    // drawn range or the drawer is full.
    bool DrawIcon(varo::CMenuIconDraw& drawer, uint32_t iconType, float x, float z, float yaw, float cameraYaw) const;
    // Every marker, then the player, the moored ship, the current floor's area icons (records
    // with an icon type whose condition holds, at their layout point) and its gimmick icons;
    // one-shot markers are freed after. The number drawn.
    uint32_t DrawMap(varo::CMenuIconDraw& drawer, MinimapMarkTable& table, float cameraYaw, float playerYaw);
    // The info window's map block from the view: map, floor, the world rectangle the texture
    // covers, the reveal radius (eight tenths of the visible half-width) and the texture size.
    // Nothing while the map scale or the zoom is not positive.
    void WriteMapBlock(RPG_INFO_AREA_BLOCK& block) const;

    static constexpr uint32_t kNoFloor = 0xFFFF;
    static constexpr float kFallbackMapScale = 2.56f;
    static constexpr float kFallbackPixelMag = 5.12f;

    // Shows a map: its "MapConfig" minimap scale, map scale and origin, the player's floor and
    // the map's minimap pack (requested and held; set-up runs again). True at once for the map
    // already shown; false for a map without a minimap scale (fallback scale, no pack), and false
    // with nothing changed while the model it sits on has no bones yet (a component on no object
    // is not refused).
    bool SetMap(uint32_t mapKey);
    // Gives the pack back, the model's slot "m_swapTargetName" drawing its own texture again,
    // and forgets the map.
    void ReleaseTexture();
    bool IsTextureLoading() const;
    // The floor of the area the controlled party member stands in (the floor the field's HUD
    // shows while the map places the member in none) becomes current; true when it changed.
    bool UpdatePlayerFloor();
    // Picks the current floor's entry ("mmp_<folder>_<floor>", the first when the pack lacks it)
    // of the loaded pack, then each of the floor's variants whose condition holds (the last one
    // wins; one naming no entry of the pack is passed over), and takes its size; false without a
    // loaded pack.
    bool ApplyFloorTexture();
    // After a floor change: once the pack has loaded, the HUD marks are rebuilt and the floor's
    // entry applied. False while the pack still loads or is missing.
    bool ReloadFloorTexture();
    // The map the last SetMap that was not refused asked for (0 before).
    uint32_t GetAskedMap() const { return m_askedMap; }
    void SetFloor(uint32_t floor) { m_floor = floor; }
    uint32_t GetTextureEntryHash() const { return m_entryHash; }
    const varo::CResTexture* GetTexture() const { return m_texture; }
    float m_originX = 0.0f, m_originZ = 0.0f;

    float m_fMapScale = 0.0f;
    float m_fMapZoomScaleRate = 1.0f;
    float m_fMapPixelMag = 0.0f;
    varo::hash32 m_swapTargetName;
    varo::hash32 m_maskTexName1;
    varo::hash32 m_maskTexName2;
    varo::hash32 m_rotLocateName;
    varo::hash32 m_dummyMapBoneName;
    varo::hash32 m_mapMaterialName;
    bool m_bNorthLock = false;
    bool m_bIconDrawEnable = true;

    float m_textureW = 2048.0f, m_textureH = 2048.0f;
    float m_renderW = 0.0f, m_renderH = 0.0f;
    float m_zoomX = 0.0f, m_zoomY = 0.0f;
    float m_playerX = 0.0f, m_playerZ = 0.0f;
    float m_offsetX = 0.0f, m_offsetZ = 0.0f;
    float m_iconOffsetX = 0.0f, m_iconOffsetY = 0.0f;
    float m_markerPulse = 1.0f;
    float m_iconScale = 1.0f;  // multiplies every icon drawn

    // The map's own minimap table whose floor records override the map's scales and origin (at
    // SetMap) and pick variant entries (at ApplyFloorTexture): the field map's, looked up at each
    // use (the map's data goes with the map), unless one is set here.
    void SetFloorConfig(const GDSMapMinimap* config) { m_floorConfig = config; }
    // The icon types (the loaded "MenuMinimapTypeConfig" unless set).
    void SetIconTypes(const GDSMinimapTypeConfig* types) { m_iconTypes = types; }

private:
    const GDSMinimapTypeConfig* IconTypes() const;
    const MinimapFloorInfo* FloorRecord() const;
    // The drawer's entry of a type's icon at map vector (w, h): its pack, priority and size
    // (scaled with the zoom when the type asks), dropped beyond the drawn range.
    bool EmitIcon(varo::CMenuIconDraw& drawer, const MinimapIconRecord& type, uint32_t texture, float w, float h,
                  float yaw, float scale) const;

    const GDSMinimapTypeConfig* m_iconTypes = nullptr;
    const GDSMapMinimap* m_floorConfig = nullptr;
    varo::CResTexture* m_texture = nullptr;
    uint32_t m_mapKey = 0;
    uint32_t m_askedMap = 0;
    uint32_t m_floor = kNoFloor;
    uint32_t m_entryHash = 0;
    uint32_t m_entryIndex = 0;
    char m_folder[32] = {};
    varo::RenderTarget m_target{};
    bool m_initialised = false;
    friend struct MenuMinimapPeek;  // read accessors only tests use
};

}  // namespace vesk
