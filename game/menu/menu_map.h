// CMenuMap: the component that turns the map screen into a scrollable, zoomable map. It keeps the
// geometry between world positions, the map texture and the image on screen, keeps the scroll
// inside the shown floor's bounds, eases scrolling and zooming over a number of frames at 60 per
// second, and lists the floors of multi-storey maps. The screen's current layer group selects
// what it does (map view, army map, teleport map); any other group leaves it idle. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CMenuObject;
}  // namespace varo

namespace vesk {

class GDSMenuMapConfig;
struct MapFloorEntry;
struct MapFloorGroup;

// The files of a map texture: the pack path, the pack's name and the entry shown.
struct MenuMapTextureNames {
    std::string path;
    std::string textureName;
    std::string entryName;
};

// The map texture of a map folder and floor; "w01" takes its story-phase variant ("_b" from the
// LV2 phase, "_c" from the LV3 phase).
MenuMapTextureNames SelectMapViewTextureNames(const char* folder, uint32_t floor, uint32_t storyPhase,
                                              uint32_t lv2Phase, uint32_t lv3Phase);
// The teleport map's texture: "w_map00" before the LV3 phase, "w_map01" from it.
MenuMapTextureNames SelectTeleSpotTextureNames(uint32_t storyPhase, uint32_t lv3Phase);

// The bone of the floor button layout that the j-th of n listed floors sits on: "even_lNN" /
// "even_rNN" for even n, "odd_lNN", "odd_00", "odd_rNN" for odd n. Empty when j is not below n.
std::string FloorButtonSlotName(uint32_t j, uint32_t n);
// The system-text id of the area info's floor name: "floor_name_<map>_<floor>", or "unknown" when
// the floor's condition fails.
std::string FloorNameTextId(const char* mapName, uint32_t floor, bool revealed);

class CMenuMap : public varo::TAddPropertyCreator<CMenuMap, varo::TComponent<CMenuMap>> {
public:
    static constexpr uint32_t kFloorListCapacity = 20;
    static constexpr uint16_t kNoFloor = 0xFFFF;
    static constexpr uint32_t kArmyIconDrawPriority = 15;
    static constexpr uint32_t kListIconDrawPriority = 20;

    enum class Mode : uint8_t { kIdle, kMapView, kArmy, kTeleSpot };
    // The numbers of the map and teleport machines.
    enum : uint8_t { kStateIdle = 0, kStateSetup = 1, kStateLoading = 2, kStateRunning = 3, kStateClosing = 4 };

    struct FloorSlot {
        uint16_t floor;
        uint16_t index;  // within the map's floor records
    };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuMap"; }

    CMenuMap();
    ~CMenuMap() override = default;
    CMenuMap(const CMenuMap&) = delete;
    CMenuMap& operator=(const CMenuMap&) = delete;

    void Register() override;
    // "CMenuLayerObjectSetupDone" remembers the screen; "CMenuLayerObjectOpenStart" starts the
    // map and sets the active flag; "CMenuLayerObjectCloseStart" clears it (not handled).
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    // Follows the screen's group and steps the machine of its mode.
    void UpdatePhase02() override;

    // The mode of a layer-group hash.
    static Mode ModeOfGroup(uint32_t groupHash);
    Mode GetMode() const { return ModeOfGroup(m_group); }
    void SetGroup(uint32_t groupHash) { m_group = groupHash; }
    uint32_t GetGroup() const { return m_group; }
    bool IsArmyBriefing() const { return GetMode() == Mode::kArmy; }

    // The menu map table the floors are read from (the loaded game table at Start).
    void SetMapTable(const GDSMenuMapConfig* table) { m_table = table; }

    // ---- Geometry ----
    void UpdateZoomAxes();
    void UpdateAspect();
    void SyncScrollOffset();
    // A world position as image pixels from the image centre.
    void WorldToImage(float x, float z, float* outX, float* outY) const;
    void ScrollToUv(float* u, float* v) const;
    void UvToScroll(float u, float v);
    // Keeps the visible window inside the bounds (not during a zoom animation) and writes the
    // clamped window back into the scroll position.
    void ClampScroll();
    // Whether an image position lies on screen, widened by the draw margins.
    bool IsInsideDrawRange(float x, float y) const;

    // ---- Scroll and zoom ----
    bool MoveBy(float dx, float dy);
    void ScrollTo(float x, float z);
    void StepScroll();
    bool RequestZoom(int32_t direction);
    void StepZoom();
    float ZoomOfLevel(uint32_t level) const;

    // ---- Floors ----
    void ResetFloorList();
    void BuildFloorList();
    uint32_t CountFloors() const;
    uint32_t ChangeFloor(bool up);
    void ApplyFloorSettings();
    bool RecentreOnPlayer(float playerX, float playerZ);
    uint32_t GetListedFloorCount() const { return m_floorListCount; }
    const FloorSlot& GetFloorSlot(uint32_t i) const { return m_floorList[i]; }

    // The shown map for the field's map and its kind: a world map other than "w21" and an army
    // map other than "w21_army" show "w01" at floor 1 with the world scroll speed; "w21_army"
    // shows "w21". Sets the shown and player map keys and the move speed.
    void ApplyShownMap(uint32_t fieldMap, uint8_t kind);

    // ---- Group switches ----
    bool OpenMapList();

    // Properties (menu data).
    float m_interpWeight = 8.0f;
    float m_moveConstantDefault = 0.0f;
    float m_moveConstantWorld = 0.0f;
    uint32_t m_floorBtnLayerNum = 10;
    uint32_t m_currMapIconDrawPriority = 20;
    uint32_t m_telespotMapIconDrawPriority = 25;
    float m_areaNameScissorRectX = 0.0f;
    float m_areaNameScissorRectY = 0.0f;
    float m_areaNameScissorRectW = 0.0f;
    float m_areaNameScissorRectH = 0.0f;
    float m_listOffsetTop = 0.0f;
    float m_listOffsetBtm = 0.0f;
    float m_listForMapMainOffsetX = 0.0f;
    float m_listForMapMainOffsetY = 0.0f;
    uint32_t m_telespotMapCursorChangePhaseTent = 0;
    uint32_t m_telespotMapCursorChangePhaseCastle = 0;
    float m_mapDrawOutsideRangeX = 0.0f;
    float m_mapDrawOutsideRangeY = 0.0f;
    varo::hash32 m_mapMaterialName;
    uint32_t m_posInterpFrame = 30;
    uint32_t m_scaleInterpFrame = 30;

    // Bound screen.
    uint32_t m_menuId = 0;
    uint32_t m_titleLayer = 0;
    uint32_t m_layerOffset = 0;
    uint32_t m_group = 0;
    bool m_active = false;

    // Machines.
    uint8_t m_mapState = kStateIdle;
    uint8_t m_teleState = kStateIdle;
    bool m_zoomAnimating = false;
    bool m_scrollAnimating = false;
    bool m_scrollBusy = false;
    bool m_zoomBusy = false;
    bool m_zoomInRequest = false;
    bool m_zoomOutRequest = false;
    bool m_mapJumpRunning = false;

    // Map and floors.
    uint32_t m_shownMap = 0;
    uint32_t m_playerMap = 0;
    uint32_t m_shownFloor = 0;
    uint32_t m_playerFloor = 0;
    FloorSlot m_floorList[kFloorListCapacity];
    uint32_t m_floorListCount = 0;
    uint32_t m_displayIndex = 1;
    uint32_t m_floorCount = 0;
    bool m_worldMap = false;  // the shown map's kind is 3
    const MapFloorEntry* m_currentFloor = nullptr;

    // Geometry.
    float m_screenW = 1920.0f, m_screenH = 1080.0f;
    float m_imageW = 1080.0f, m_imageH = 1080.0f;
    float m_textureW = 2048.0f, m_textureH = 2048.0f;
    float m_originX = 0.0f, m_originZ = 0.0f;
    float m_mapScale = 1.0f;
    float m_zoom = 3.0f;
    float m_zoomX = 1.0f, m_zoomY = 1.0f;
    float m_aspectX = 1.0f, m_aspectY = 1.0f;
    float m_scrollX = 0.0f, m_scrollY = 0.0f;
    float m_offsetX = 0.0f, m_offsetY = 0.0f;
    float m_boundsMinX = 0.0f, m_boundsMinY = 0.0f, m_boundsMaxX = 1.0f, m_boundsMaxY = 1.0f;
    float m_startX = 0.0f, m_startZ = 0.0f;
    float m_levelZoom[3] = {0.5f, 1.5f, 3.0f};
    uint32_t m_zoomLevel = 1;
    uint32_t m_targetZoomLevel = 1;
    float m_moveSpeed = 32.0f;
    float m_zoomTimer = 0.0f, m_scrollTimer = 0.0f;
    float m_zoomStart = 0.0f, m_zoomEnd = 0.0f;
    float m_scrollStartX = 0.0f, m_scrollStartY = 0.0f, m_scrollEndX = 0.0f, m_scrollEndY = 0.0f;
    bool m_moveSwitch = false;
    bool m_zoomSwitch = false;
    uint32_t m_armyZoomLevel = 1;  // the level the army map keeps between openings

private:
    const MapFloorGroup* ShownFloorGroup() const;
    const MapFloorEntry* FloorRecord(const MapFloorGroup* group, uint32_t i) const;
    // Runs ScrollTo's measuring: the clamped scroll for a target, with the scroll and zoom restored.
    void MeasureClampedScroll(float targetX, float targetY, float zoom, float* outX, float* outY);
    void PlayCue(uint32_t cue) const;

    const GDSMenuMapConfig* m_table = nullptr;
};

// The ease of the scroll and zoom animations: 1 - (1 - f²)⁴ for f in [0, 1].
float MenuMapEase(float f);

}  // namespace vesk
