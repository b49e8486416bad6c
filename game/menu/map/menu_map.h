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
class CResTexture;
class CMenuIconDraw;
class CMenuObject;
class CMenuLayerObject;
class gmdCObjModel;
struct IconDrawEntry;
struct ScreenLayoutTarget;
}  // namespace varo

namespace vesk {

struct ArmyBattleMissionRecord;
class GDSMenuMapConfig;
class GDSMinimapTypeConfig;
struct MapFloorEntry;
struct MapFloorGroup;
struct MapJumpRequest;
struct MapListEntry;
struct MapRunGroup;
struct OneplaceMinimapDataRecord;

// The field's icons as the map screen draws them (the field installs it through Seam), each with
// the world x and z of its live field object: every NPC with a minimap icon on the floor asked
// for, and every army flag
// standing on the map ("mm_army_flag", "mm_army_flag_clear" once its mission is cleared).
class IMenuMapFieldIcons {
public:
    using Visit = void (*)(void* context, uint32_t icon, float x, float z);
    virtual ~IMenuMapFieldIcons() = default;
    // The NPCs standing on a floor (the floor of the area each stands in).
    virtual void ForEachNpcIcon(uint32_t floor, Visit visit, void* context) const = 0;
    virtual void ForEachArmyFlagIcon(Visit visit, void* context) const = 0;
    // Every shown gimmick icon of a floor (its minimap layer is the floor), at its placed
    // position with its yaw.
    using VisitTurned = void (*)(void* context, uint32_t icon, float x, float z, float yaw);
    virtual void ForEachGimmickIcon(uint32_t floor, VisitTurned visit, void* context) const = 0;
    // The field HUD's quest marks rebuilt, for a floor the map shows (`mapMode`) or back for the
    // field (floor 0, false).
    virtual void RebuildQuestMarks(uint32_t shownFloor, bool mapMode) const = 0;
};

class CMenuMap;

// The running army battle's marks on an army briefing map (the army installs it through Seam):
// its troops, structures and targets, and with `withFormation` the type marks of each troop's
// units. Each mark goes in through the map's AddMark.
class IMenuMapArmyMarks {
public:
    virtual ~IMenuMapArmyMarks() = default;
    virtual void AddArmyMarks(CMenuMap& map, bool withFormation) const = 0;
    // The running battle's mission record, whose map block frames the army map; null when none.
    virtual const ArmyBattleMissionRecord* CurrentMission() const = 0;
};

// A town map: its "MapConfig" name is not empty and does not begin with "s".
bool IsTownMapKey(uint32_t mapKey);
// A pointer position in window pixels as layout pixels: the layout is fitted into the window and
// centred, so the bars on the long side are taken off before scaling. Sizes of 0 pass it through.
void MapWindowToLayout(float windowX, float windowY, float windowW, float windowH, float layoutW, float layoutH,
                       float* outX, float* outY);

// The screen the map lays its icons out on: the logical size the menus are authored for when the
// target has one, else its pixel size; nothing for a target without size.
void MapScreenSize(const varo::ScreenLayoutTarget& screen, float* outW, float* outH);
// A pointer position in the target's pixels as pixels of that logical screen (MapWindowToLayout).
void MapPointerToLayout(const varo::ScreenLayoutTarget& screen, float x, float y, float* outX, float* outY);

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
// The story-phase variant of the "w01" minimap: "c" from the LV3 phase, "b" from the LV2 phase,
// else null (the default textures stay).
const char* MinimapW01Variant(uint32_t storyPhase, uint32_t lv2Phase, uint32_t lv3Phase);
// The variant's pack and texture name hashes ("mmp_w01_00_<v>.q7tx", "mmp_w01_01_<v>") and its
// pack path for the current story phase against the main menu parameters' thresholds; false with
// the outputs untouched when no variant applies (or the path does not fit).
bool GetMinimapW01Textures(uint32_t* packHash, uint32_t* textureHash);
bool GetMinimapW01TexturePath(char* out, uint32_t capacity);
// The main menu parameters of the map screen.
uint32_t GetMinimapPhaseLv2();
uint32_t GetMinimapPhaseLv3();
uint32_t GetMapArmyFlagVisibleScale();
uint32_t GetMapMasyokiIconVisibleScale();
// The teleport map's texture: "w_map00" before the LV3 phase, "w_map01" from it.
MenuMapTextureNames SelectTeleSpotTextureNames(uint32_t storyPhase, uint32_t lv3Phase);

// The bone of the floor button layout that the j-th of n listed floors sits on: "even_lNN" /
// "even_rNN" for even n, "odd_lNN", "odd_00", "odd_rNN" for odd n. Empty when j is not below n.
std::string FloorButtonSlotName(uint32_t j, uint32_t n);
// The system-text id of the area info's floor name: "floor_name_<map>_<floor>", or "unknown" when
// the floor's condition fails.
std::string FloorNameTextId(const char* mapName, uint32_t floor, bool revealed);

// A place a quest points the player to: the story phase's objective places (`subQuest` false) and
// the navigated sub quest's purposes of its current step (true), each with its place id, its own
// image position when it gives one, and the map it names.
struct MapQuestPlace {
    bool subQuest;
    int32_t placeId;
    bool hasImagePosition;
    float mapX, mapY;
    int32_t mapKey;
};
using MapQuestPlaceVisit = void (*)(void* context, const MapQuestPlace& place);
// Every such place whose condition holds: the story phase's first, then the sub quest's.
void ForEachMapQuestPlace(MapQuestPlaceVisit visit, void* context);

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
    ~CMenuMap() override;
    CMenuMap(const CMenuMap&) = delete;
    CMenuMap& operator=(const CMenuMap&) = delete;

    void Register() override;
    // "CMenuLayerObjectSetupDone" remembers the screen; "CMenuLayerObjectOpenStart" starts the
    // map and sets the active flag; "CMenuLayerObjectCloseStart" clears it (not handled).
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void Detach() override;
    // Takes the screen size, follows the screen's group, binds the image layer's icon drawer and,
    // while its mode runs, moves the view (scroll, clamp, zoom); then the map jump's close.
    void UpdatePhase02() override;
    // The machine of its mode: set-up, loading, then every running frame the icons.
    void UpdatePhase08() override;
    bool BindImageLayer(varo::CMenuObject& menu);
    // The picture's icon layer set up for this screen: the image model's masks "map_bg_msk00" and
    // "chr_msk00" (from its texture pack) and the icon draw priority of the mode's group. False,
    // to be tried again next frame, while the image model is loading.
    bool SetupImage();
    // The image layer's model, null while it has none (`hasLayer`: whether the layer is there).
    varo::gmdCObjModel* ImageModel(bool* hasLayer = nullptr) const;
    // The picture's size: the lengths of the first two axes of the image model's bone
    // "bone_map_img_model" (1920 x 1080 without it).
    void MeasureImage();
    // The icons' origin follows the image model: the image bone's model-space translation less
    // its own local offset. False while the screen's picture has no model with a pose (nothing is
    // drawn then); a map without its screen's picture keeps the drawer's origin.
    bool PlaceIconOrigin(varo::CMenuIconDraw& drawer) const;
    static constexpr uint32_t kImageBone = varo::ConstCrc32("bone_map_img_model");
    uint32_t IconDrawPriority() const;
    void StepMovement();
    void StepModeMachine();
    // The field HUD's quest marks for the shown floor while the map view runs, and for the field
    // again once it ends.
    void RebuildHudMarks(bool mapMode);
    // The image layer plays its closing animation (animation 0 of "Default" on track 2).
    bool IsImageClosing() const;
    // The picture's unexplored-area cover (a CMenuMapHideProperty on the image model) switched on
    // or off; false when the picture has none.
    bool SetUnexploredMask(bool on);
    // The teleport map's backdrop "map_bg", its cursor and its picture told to open once the
    // picture is in.
    void OpenTeleSpotLayers();
    // The teleport map's cursor label plays its closing animation (2 of "Default" on track 2).
    void PlayTeleSpotLabelClose();

    // The mode of a layer-group hash.
    static Mode ModeOfGroup(uint32_t groupHash);
    Mode GetMode() const { return ModeOfGroup(m_group); }
    void SetGroup(uint32_t groupHash) { m_group = groupHash; }
    uint32_t GetGroup() const { return m_group; }
    bool IsArmyBriefing() const { return GetMode() == Mode::kArmy; }

    // The menu map table the floors are read from (the loaded game table at Start).
    void SetMapTable(const GDSMenuMapConfig* table) { m_table = table; }
    const GDSMenuMapConfig* GetMapTable() const { return m_table; }

    // ---- Geometry ----
    void UpdateZoomAxes();
    void UpdateAspect();
    void SyncScrollOffset();
    // A world position as image pixels from the image centre.
    void WorldToImage(float x, float z, float* outX, float* outY) const;
    void ScrollToUv(float* u, float* v) const;
    void UvToScroll(float u, float v);
    // Keeps the visible window inside the bounds (not during a zoom animation), writes the
    // clamped window back into the scroll position and into the image's texture transform.
    void ClampScroll();
    // The image model's texture transform "bone_map_img_model": the visible window's scale and
    // the view's (u, v); false without the image layer's model or that transform.
    bool WriteImageTransform(float u, float v) const;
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
    // The army map's frame from the battle's mission record (the running battle's unless given):
    // the zooms of the three levels, the zoom of the current level, the bounds and the move
    // switch; zooming stays off. Without a record the view is framed as a floor without a record.
    void ApplyArmySettings(const ArmyBattleMissionRecord* mission);
    void ApplyArmySettings();
    bool RecentreOnPlayer(float playerX, float playerZ);
    // The controlled party member's x and z; false without the field or the member.
    static bool PlayerPosition(float* x, float* z);
    // The floor buttons (copies of "map_floorbtn"): every copy hidden, then in "map_main" with two
    // or more floors the listed floors whose condition holds each on its copy, moved to the slot
    // bone their count names (FloorButtonSlotName) and shown, and the focus on the buttons. False
    // (to be tried again) while a copy it needs has no model yet; true without the screen.
    bool LayoutFloorButtons();
    // Every button (up to the floor count) still playing its "Default" animation 2 on track 0 or
    // 1 plays it out on track 2.
    void ResetFloorButtons();
    const FloorSlot& GetFloorSlot(uint32_t i) const { return m_floorList[i]; }

    // The shown map for the field's map and its kind: a world map other than "w21" and an army
    // map other than "w21_army" show "w01" at floor 1 with the world scroll speed; "w21_army"
    // shows "w21". Sets the shown and player map keys and the move speed.
    void ApplyShownMap(uint32_t fieldMap, uint8_t kind);

    // The area info panel ("map_areainfo", shown and named): the shown map's name and floor name
    // in the map view groups, the screen's teleport title in the teleport groups; the shoulder
    // button hints and the floor name's backdrop only for several floors outside the teleport
    // groups. False (to be tried again) without the layer, its naming, the shown map's floor
    // group or its map record.
    bool UpdateAreaInfo();
    // Whether the screen has the area info panel open (the map view's set-up then needs it filled).
    bool HasOpenAreaInfo() const;
    // ---- Group switches ----
    bool OpenMapList();
    // Hands over to the teleport map (refused while a scroll or zoom is busy) and back.
    bool OpenTeleSpotMap();
    bool OpenCurrentMap();

    // ---- Markers ----
    enum : uint8_t {
        kMarkArea = 0x01,
        kMarkNpc = 0x02,
        kMarkHud = 0x04,
        kMarkPlayer = 0x08,
        kMarkShip = 0x10,
        kMarkTeleSpot = 0x20,
        kMarkArmyBriefing = 0x40,
        kMarkArmyFlags = 0x80,
    };
    // The sources a group draws; the map view adds the player only on the player's own floor.
    static uint8_t MarkerMaskOfGroup(uint32_t groupHash, bool onPlayerFloor);
    bool IsOnPlayerFloor() const;
    // Rebuilds nothing itself: appends this frame's icons to the drawer (the bound one for the
    // first form) and answers how many went in.
    uint32_t CollectMarkers();
    uint32_t CollectMarkers(varo::CMenuIconDraw& drawer);
    // The shown floor's area icons: its area records that draw one (kinds 0 and 1) from their
    // minimum zoom level on, at their layout point, while their condition holds (and, on maps with
    // an unexplored-area mask, once the point's cell is revealed).
    void AddAreaIcons(varo::CMenuIconDraw& drawer, uint8_t mapKind);
    // One icon of a minimap icon type at a world (x, z) or, with `imagePixels`, an image position;
    // false when the type is unknown, the icon lies outside the draw range or the drawer is full.
    bool AddMapIcon(varo::CMenuIconDraw& drawer, const varo::IconDrawEntry& base, uint32_t iconType, float x, float y,
                    float angle, bool imagePixels);
    // One mark at a world (x, z), turned by `rotation`, moved by `offsetX`, `offsetY` image pixels
    // (y up), drawn at `drawValue` (0: its icon type's priority) and `size` times its type's
    // size, into the icons being collected (else the bound drawer); false as AddMapIcon, or with
    // no drawer.
    bool AddMark(uint32_t icon, float x, float z, float rotation, float offsetX, float offsetY, int32_t drawValue,
                 float size);
    // The image position of a map's icon on the world map (none for "w01").
    bool FindMapIconPosition(uint32_t mapKey, float* x, float* y) const;
    // The teleport map's quest marks ("mm_quest_main" for the story phase's objective places,
    // "mm_quest_sub_navi" for the navigated sub quest's purposes of its current step): at the
    // place's own image position when it gives one, else at the icon of the map it names (places
    // naming none are left out); they pulse with the info window's markers. The marks added.
    uint32_t AddMainQuestMarkers(varo::CMenuIconDraw& drawer);
    uint32_t AddSubQuestMarkers(varo::CMenuIconDraw& drawer);
    // Whether the unexplored-area mask shows the cell of a world position; floor 0 and an empty
    // map extent are never revealed.
    bool IsMapCellRevealed(float x, float z) const;
    // ---- Area labels ----
    static constexpr uint32_t kAreaLabelCapacity = 64;  // copies of each label style
    static constexpr uint32_t kAreaLabelResultCapacity = 256;
    // The label layers of "map_main" (copies of "map_areaname_teleport" and
    // "map_areaname_normal"; a screen without them shows no labels) and the conditions of the shown
    // floor's area records, evaluated once (a record without a condition keeps its result).
    // Always true: set-up never waits for labels.
    bool BindAreaLabelLayers();
    // Every label copy and the teleport map's label "map_areaname_telespot_map" hidden.
    void HideAreaLabels();
    // The shown floor's labels: kind 1 on the teleport-style copies (its text in part 1, above
    // its icon, moved by its offset), kind 2 on the plain ones (part 0), from their zoom level on
    // (or at their exact level), inside the draw range, on revealed cells of masked maps. The
    // labels shown.
    uint32_t UpdateAreaLabels();
    // The teleport map's label over the cursor with the selected entry's title; false without the
    // label, the cursor layer or the label's naming.
    bool UpdateCursorAreaLabel();
    const OneplaceMinimapDataRecord* ShownFloorAreas(uint32_t* count) const;
    // The label's model drawn clipped to the area name rectangle (m_areaNameScissorRect*).
    void ClipAreaLabel(varo::CMenuLayerObject& label) const;
    bool m_areaLabelsBound = false;
    uint8_t m_areaLabelPassed[kAreaLabelResultCapacity] = {};

    // The world rectangle the map texture covers (the field info window's map view block).
    void GetMapViewArea(float* originX, float* originZ, float* extentX, float* extentZ) const;
    void SetIconDrawer(varo::CMenuIconDraw* drawer) { m_iconDraw = drawer; }
    // The image layer's icons emptied and the map picture given back (its material drawing the
    // layout's own texture again).
    void ReleaseImage();
    // Once per load, the loaded picture's entry (the shown floor's; the teleport picture's, else
    // its first) into the image layer's material "mesh_map_img"; false while it cannot be put yet.
    bool PutMapTextureOnImage();
    static constexpr uint32_t kMapImageMaterial = varo::ConstCrc32("mesh_map_img");
    // The image layer of the mode: "map_image", the teleport map's "map_telespot_image".
    uint32_t ImageLayerName() const;
    // The shown map's picture asked for (a held one given back first) with the map's scale and
    // origin from its "MapConfig" record; the teleport map takes the world picture of the story
    // phase. A map without a record or picture keeps scale 1 at origin 0 and opens without one.
    bool SelectMapTexture();
    // While the picture still streams in; a picture that came takes over the texture size once.
    bool IsMapTextureLoading() const;
    void TakeMapTextureSize();
    // The field info window's map view block: the world rectangle of the picture, its size in
    // texels, the shown map and floor.
    void WriteMapViewBlock() const;
    void SetIconDrawEnable(bool on);
    void SetIconTypes(const GDSMinimapTypeConfig* types) { m_iconTypes = types; }

    // ---- Teleport cursor and map jump ----
    static constexpr uint32_t kEntryResultCapacity = 512;
    // The map list entries' conditions, evaluated once when the map opens.
    void EvaluateEntryConditions();
    bool EntryPassed(uint32_t index) const;
    // An entry's image point as screen coordinates (y upward).
    void EntryScreenPoint(const MapListEntry& entry, float* x, float* y) const;
    void PlaceTeleSpotCursor(uint32_t storyPhase);
    // The current map's own group (for its exit list): none on a town map without a cursor match.
    void SelectCurrentMapGroup();
    // Directions 0 right, 1 up, 2 left, 3 down; true when an entry was selected.
    bool MoveTeleSpotCursor(uint32_t direction);
    // The pointer in layout pixels (y downward); selects the nearest icon under it.
    bool PickIconAt(float layoutX, float layoutY);
    // The screen's decide ("OnEnter") on the teleport image layer; false without the screen.
    bool DecideTeleSpotImage();
    // Files the jump to the selected spot (teleport) or the selected group's exit, then fades to
    // black, counts the jump in the play data, marks an exit by ship to arrive aboard and an
    // ordinary destination map to autosave; the screen closes once the fade is complete.
    // Everything is checked before the control layers are turned off, so a refused jump changes
    // nothing.
    bool ExecuteMapJump(bool confirmed, bool teleport);
    // The request ExecuteMapJump would file, and whether its exit arrives by ship; false when the
    // spot, its layout or the exit is missing.
    bool BuildMapJump(bool teleport, MapJumpRequest* request, bool* shipArrival = nullptr) const;
    void StepMapJumpClose();

    uint32_t m_selectedGroup = 0;
    int32_t m_selectedEntry = -1;
    uint32_t m_teleSpotId = 0;
    bool m_prohibit = false;
    bool m_canOpenMessage = false;
    bool m_canOpenList = false;
    bool m_severalEntries = false;
    bool m_iconUnderPointer = false;
    float m_cursorX = 0.0f, m_cursorY = 0.0f;
    float m_markerPulse = 1.0f;
    float m_iconScale = 1.0f;  // from the image model's material "m_mapMaterialName", each frame
    uint32_t m_masyokiIconVisibleScale = 0;
    uint32_t m_armyFlagVisibleScale = 0;
    bool m_armyTypeIconView = false;
    // The drawer CollectMarkers is filling, for the marks others add meanwhile (AddMark).
    varo::CMenuIconDraw* m_markDrawer = nullptr;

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
    bool m_hudInMapMode = false;  // the HUD's marks were rebuilt for the map view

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
    varo::CResTexture* m_mapTexture = nullptr;  // one reference held while shown
    uint32_t m_textureNameHash = 0, m_textureEntryHash = 0;
    bool m_textureSized = false;
    bool m_textureSwapped = false;  // the picture is in the image layer's material
    uint32_t m_swappedLayer = 0;  // the image layer that holds it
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
    bool m_areaInfoNamed = false;  // the area panel has the shown map's names
    bool m_zoomSwitch = false;
    uint32_t m_armyZoomLevel = 1;  // the level the army map keeps between openings

    // One quest mark at a place's image position, or at the icon of the map it names.
    bool AddQuestMark(varo::CMenuIconDraw& drawer, uint32_t icon, bool hasImagePosition, float mapX,
                      float mapY, int32_t mapKey);

private:
    const MapFloorGroup* ShownFloorGroup() const;
    // Bounds given in texels as texture fractions; the frame of a view without a record.
    void SetBoundsInTexels(float left, float top, float right, float bottom);
    void ClearFrame();
    const MapFloorEntry* FloorRecord(const MapFloorGroup* group, uint32_t i) const;
    // Runs ScrollTo's measuring: the clamped scroll for a target, with the scroll and zoom restored.
    void MeasureClampedScroll(float targetX, float targetY, float zoom, float* outX, float* outY);
    void PlayCue(uint32_t cue) const;
    void SelectTeleSpotEntry(const MapRunGroup& group, uint32_t entryIndex, bool playSound);
    const GDSMinimapTypeConfig* IconTypes() const;

    const GDSMenuMapConfig* m_table = nullptr;
    const GDSMinimapTypeConfig* m_iconTypes = nullptr;
    varo::CMenuIconDraw* m_iconDraw = nullptr;
    uint8_t m_entryPassed[kEntryResultCapacity] = {};
    uint32_t m_entryResultCount = 0;
    friend struct MenuMapPeek;  // read accessors only tests use
};

// The ease of the scroll and zoom animations: 1 - (1 - f²)⁴ for f in [0, 1].
float MenuMapEase(float f);

}  // namespace vesk
