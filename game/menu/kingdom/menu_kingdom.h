// CMenuKingdom: "kingdom_menu", the kingdom mode's screen over the kingdom map. Two state values
// advance once a frame: the mode (the top menu, the free cursor over the map, a sub-menu, a
// building's menu, the gold collection, the material stock, closed) and the sub-state (a
// presentation that runs on top of the mode and holds it while it plays). Scripts and commands
// leave requests (a camera move to a building, a construction, a level-up, ...) which the screen
// takes one a frame, in a fixed order. In the free mode the screen reads the mouse or the pad,
// steers the kingdom camera, picks the building under the cursor by a ray, keeps a marker over
// every building, pulses the building under the cursor and shows its status panel.
// Buildings are named by their kingdom status slot handle where the kingdom's commands hand them
// over (requests, the building being shown) and by their building id where the map is read (the
// picked building and the highlight). Main thread only, inside the menu controller's update.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_presentations.h"
#include "game/menu/kingdom/kingdom_screen_rules.h"

namespace varo {
class CMenuLayerObject;
class CObject;
class CResTexture;
}  // namespace varo

namespace vesk {

class GDSKingdomModeConfig;
struct KingdomBdgDrawerCfg;
struct KingdomBdgDrawerData;
struct KINGDOM_BUILDING_DATA_P;

// The map parts of a building (its run in the kingdom map table), the run of the building of a
// kingdom status slot handle, one part record by its position in the part list, and a part's map
// object by name, through a handle cache that is checked before each use.
const KingdomBdgDrawerCfg* FindBuildingParts(uint32_t buildingId);
const KingdomBdgDrawerCfg* FindBuildingPartsOfHandle(uint32_t slotHandle);
const KingdomBdgDrawerData* GetKingdomMapPart(uint32_t index);
// A part record's object name and extra id.
uint32_t KingdomPartObjectName(const KingdomBdgDrawerData& part);
int32_t KingdomPartExtraId(const KingdomBdgDrawerData& part);
varo::CObject* ResolvePartObject(uint32_t nameHash, uint32_t* handleCache);

// The screen sizes the kingdom screen maps the pointer with: the main render target's, the
// display's fit mode and alignment; a test may set its own (null: back to the render target's).
KingdomScreenInput GetKingdomScreenInput();
void SetKingdomScreenOverride(const KingdomScreenInput* screen);
void ResetKingdomScreenOverride();

// One frame's pointer and keys in the keyboard-and-mouse style: the window's mouse position, the
// button edges and holds, the wheel's change, the enter and screen-move commands.
struct KingdomPointerReading {
    float x = -1.0f, y = -1.0f;
    bool leftDown = false, leftOn = false, leftUp = false;
    bool rightDown = false, rightOn = false, rightUp = false;
    bool scroll = false;
    int32_t wheelDelta = 0;
    bool enter = false;
    bool up = false, down = false, left = false, right = false;
};

class CMenuKingdom final : public CMenuFacilityScreen {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("kingdom_menu");
    static constexpr uint32_t kMarkerSlots = 128;
    static constexpr uint32_t kHighlightParts = 6;
    // The reason bit the screen uses in its layers' hide and update-disable bits.
    static constexpr uint32_t kScreenHideBit = 0x40;

    enum Mode : int8_t {
        kModeTop = 0,
        kModeFree = 1,
        kModeList = 2,
        kModeBuilding = 3,
        kModeGold = 4,
        kModeMaterial = 5,
        kModeClosed = 6,
    };
    enum SubState : int8_t {
        kSubNone = 0,
        kSubCameraWait = 1,
        kSubConstruction = 2,
        kSubCastleLevelUp = 3,
        kSubAbilityDone = 4,
        kSubCharaLevelUp = 5,
        kSubMainInfo = 6,
        kSubMoney = 7,
        kSubClosing = 8,
    };
    static constexpr uint8_t kNoPrevMode = 255;

    struct MarkerSlot {
        varo::CMenuLayerObject* layer = nullptr;  // looked up once per mode
        uint8_t kind = 0;  // 0: nothing drawn yet
    };
    struct Highlight {
        uint32_t building = 0;  // building id
        uint32_t partName = 0;
        int32_t partExtra = 0;
        uint32_t partHandle = 0;  // the part object's cached handle
        uint32_t effect = 0;
        float timer = 0.0f;
        varo::TVector3 position;
        uint8_t valid = 0;
    };
    struct Drag {
        float last[2] = {};
        float press[2] = {};
        varo::TVector3 velocity;
        float leftTime = 0.0f;
        float rightTime = 0.0f;
        float inertiaTime = 0.0f;
        uint8_t left = 0;
        uint8_t right = 0;
    };
    struct CursorLayer {
        varo::TVector3 position;
        varo::TVector3 start;
        float offset[2] = {};
        float scale[2] = {1.0f, 1.0f};
        uint32_t target = 0;  // building id the cursor glides onto
        float easeTime = 0.0f;
    };
    struct Presentation {
        uint32_t chara = 0;
        int32_t building = 0;
        int32_t value = 0;
        int32_t money = 0;
        uint32_t effect = 0;
        uint32_t parts[6] = {};
        varo::TVector3 saved[6];
    };

    CMenuKingdom() : CMenuFacilityScreen(varo::ConstCrc32("kingdom")) {}
    ~CMenuKingdom() override { Term(); }
    // The screen's worker-candidate list goes with it.
    void Term() override;
    void Step() override;
    // The script screen's set-up; its group scripts get the kingdom commands.
    bool OnInit() override;
    // The start group opens as the script screen opens it; then the screen's input, pick and
    // presentation state starts afresh and the system option "CameraRevrseLR" is read.
    void OnSetupMenu() override;
    void OnBack(uint32_t layerHash) override;
    // The script screen's decide, then the top menu's "g_top_menu_state" (0 without one).
    void OnDecideFocus(uint32_t layerHash, uint32_t instance) override;

    // ---- What the kingdom code asks of the screen -----------------------------------------------
    // The scripts' "UpdateMoneyInfo" / "UpdateNumInfo" in every group, opened or not.
    void UpdateMoneyInfo();
    void UpdateNumInfo();
    // This screen, and its building and list menus, suspended or resumed (the list menus closed
    // on a suspend while not every function is open).
    void SuspendMenus(bool suspend);
    // "kingdom_menu_building" made for the building on the group its kind asks for; false for
    // handle 0, without every function open when `requireAllOpen`, or without the building.
    bool OpenBuildingMenu(uint32_t buildingHandle, bool requireAllOpen);
    // "kingdom_menu_end" made (with its sound) unless it is open.
    void OpenEndMenu();
    // Holds the screen's input for the frame and answers whether a presentation plays or waits.
    bool IsBusy();
    void ReserveFinishDevelopment(uint32_t buildingHandle);
    void ReserveCharaLevelUp(uint32_t charaId);
    // The castle's level-up plays as the castle's; any other building's as a construction.
    bool ReserveBuildingLevelUp(uint32_t buildingHandle);
    void SetReqFocus(int32_t building) { m_requests.focus = building; }
    void SetReqConstruct(int32_t building) { m_requests.construct = building; }
    void SetReqCastleLevelUp(int32_t building) { m_requests.castleLevelUp = building; }
    void SetReqAbilityDone(int32_t building) { m_requests.abilityDone = building; }
    void SetReqMainInfo(int32_t building) { m_requests.mainInfo = building; }
    void SetReqCharaLevelUp(int32_t chara) { m_requests.charaLevelUp = chara; }
    void SetReqMoney(int32_t amount) { m_requests.money = amount; }
    void RequestReturnToFree() { m_returnToFree = 1; }
    void RequestEnd() { m_endRequest = 1; }
    // While set (a script or an event runs) the modes do not run and the screen takes no input.
    void SetScriptLock(bool locked) { m_scriptLock = locked ? 1 : 0; }
    int32_t GetSelectedBuilding() const { return m_presentation.building; }

    void ChangeMode(int8_t mode);
    void ReturnToPrevMode();
    void StartSubState(int8_t subState);
    void UpdateFrameTime() { m_frameTime = CurrentFrameTime(); }
    static bool IsKingdomEndMenuOpen();
    // The NPC controller's set-up work is pending (building mode waits on it before a changed
    // worker layout is put on the map).
    static bool IsNpcControllerBusy();

    // ---- Map navigation (free mode) -------------------------------------------------------------
    void ReadMapInput();
    // The keyboard-and-mouse half of ReadMapInput: the pointer mapped to the cursor and pick
    // positions, drags turned into camera moves and turns (with inertia after a long left drag),
    // clicks into a decide or a back, the keys into moves and the wheel into zoom. `r` and `f`
    // are the screen's right and up directions on the ground.
    void ApplyPointerReading(const KingdomPointerReading& reading, const KingdomScreenInput& screen,
                             const KingdomScreenMapping& mapping, const varo::TVector3& r, const varo::TVector3& f,
                             float dt);
    void ApplyCameraInput();
    void PickBuilding();
    void UpdateCursorLayer();
    // The camera's one-second move onto the building's first map part that exists.
    bool FocusCameraOnBuilding(uint32_t buildingHandle);
    bool IsPressLongerThanDecideWait(float pressTime) const;
    void OpenCursorLayer();

    // ---- Markers, status panel and highlight ----------------------------------------------------
    void UpdateBuildingMarkers();
    void UpdateMarkerIcon(varo::CMenuLayerObject& layer, const KINGDOM_BUILDING_DATA_P& entry, uint32_t slot);
    void CloseMarkerLayers();
    void UpdateStatusPanel(bool changed);
    void HideStatusPanel();
    void PlayStatusPanelAnime(bool out);
    bool IsStatusPanelIdle() const;
    void UpdateSelectedBuilding(bool changed);
    // The residents' character icons (those whose character has one, in resident order) asked
    // for and held while the screen is open, for the status panel's faces; dropped again.
    void LoadIconTextures();
    void ReleaseIconTextures();
    uint32_t GetIconTextureCount() const { return m_iconTextureCount; }

    // ---- State, read by the kingdom code and tests ----------------------------------------------
    int8_t GetMode() const { return m_mode; }
    int32_t GetStep() const { return m_step; }
    uint8_t GetTopMenuState() const { return static_cast<uint8_t>(m_topMenuState); }
    // The decided top menu entry as OnDecideFocus stores it (tests drive the top menu with it).
    void SetTopMenuState(uint8_t state) { m_topMenuState = static_cast<int8_t>(state); }
    const KingdomRequests& GetRequests() const { return m_requests; }
    void SetReqEnterBuilding(int32_t building) { m_reqEnterBuilding = building; }
    // The building markers shown or hidden, as "CMD_FUNC3" toggles them.
    void SetPopupsShown(bool shown) { m_showPopups = shown ? 1 : 0; }
    void SetPickedBuilding(uint32_t buildingId) { m_pickedBuilding = buildingId; }
    bool IsDecided() const { return m_decide != 0; }
    bool IsSpeedUp() const { return m_speedUp != 0; }
    const int16_t* GetCursorPos() const { return m_cursorPos; }
    const MarkerSlot& GetMarkerSlot(uint32_t i) const { return m_markerSlots[i < kMarkerSlots ? i : 0]; }
    const Highlight& GetHighlight(uint32_t i) const { return m_highlight[i < kHighlightParts ? i : 0]; }

private:
    // Tests look into the running presentation's own steps through it; the program never does.
    friend struct KingdomPresentationPeek;

    static float CurrentFrameTime();
    static const GDSKingdomModeConfig* ModeTable();
    // The highlight effect of the entry's building on its part; its handle, 0 when none starts.
    static uint32_t StartHighlightEffect(const Highlight& h);
    // The effects and resources the screen keeps loaded while it is open, and letting them go.
    void AcquireResources();
    void ReleaseResources();
    void ClearMarkerSlots();
    void ClearPresentation();
    // m_building and the kingdom status's selecting-building field, which scripts read.
    void SetBuilding(int32_t building);
    void ResetInput();
    void TakeRequest();
    // The presentation of the current sub-state for this frame.
    void StepSubState();
    // The presentation of a just started sub-state set up on its building and the building's
    // parts on the map.
    void BeginPresentation();
    void StepMode(bool changed);
    void StepTopMode();
    void StepFreeMode(bool changed);
    void StepListMode(bool changed);
    void StepBuildingMode();
    void StepGoldCollection();
    void StepMaterialMode();
    // The cursor layer opened and its control layer enabled, the top background closed and
    // "OnTopToFree" told (`allGroups`: every group's script, opened or not), then the free mode.
    void EnterFreeMode(bool allGroups);
    void EnableCursorControl();
    // A menu of the controller made with its start group; false when it cannot be.
    static bool CreateKingdomMenu(uint32_t menuId, uint32_t startGroup);
    void SendLayerEvent(uint32_t eventId, uint32_t layerHash, uint32_t instance);
    void CallGroups(const char* name);
    void CallAllGroupsWithHash(const char* name, uint32_t hash);
    bool ReadFlag(uint32_t hash) const;
    void SetLayerHidden(uint32_t layerHash, uint32_t instance, bool hidden);
    bool IsLayerLoading(uint32_t layerHash, uint32_t instance) const;

    // Resources and markers.
    static constexpr uint32_t kIconCapacity = 107;  // one per resident place
    varo::CResTexture* m_iconTextures[kIconCapacity] = {};
    uint32_t m_iconTextureCount = 0;
    MarkerSlot m_markerSlots[kMarkerSlots];
    // The frame's input.
    varo::TVector3 m_moveVec;
    float m_zoomDelta = 0.0f;
    float m_rotateDelta = 0.0f;
    int16_t m_cursorPos[2] = {-1, -1};
    int16_t m_pickPos[2] = {-1, -1};
    uint8_t m_speedUp = 0;
    uint8_t m_decide = 0;
    uint8_t m_mouseMode = 0;
    // The pick.
    varo::TVector3 m_pickHitPos;
    uint32_t m_pickedBuilding = 0;  // building id
    Highlight m_highlight[kHighlightParts];
    // Counters of the mode and the sub-state.
    float m_frameTime = 0.0f;
    int32_t m_step = 0;
    int32_t m_subStep = 0;
    float m_subTimer = 0.0f;
    // Requests.
    KingdomRequests m_requests;
    int32_t m_reqEnterBuilding = 0;
    Drag m_drag;
    Presentation m_presentation;
    KingdomPresentation m_show;  // the running presentation's own steps
    KingdomPresentation m_gold;  // the gold collection's steps (a mode, beside any presentation)
    uint32_t m_chara3dHandle = 0;
    CursorLayer m_cursorLayer;
    uint32_t m_openMenu = 0;
    uint32_t m_openMenuGroup = 0;
    uint32_t m_modeGroup = 0;
    int8_t m_mode = kModeTop;
    uint8_t m_prevMode = kNoPrevMode;
    int8_t m_topMenuState = 0;
    int8_t m_subState = kSubNone;
    uint8_t m_statusShown = 0;
    uint8_t m_endRequest = 0;
    uint8_t m_busy = 0;
    uint8_t m_scriptLock = 0;
    uint8_t m_modeBusy = 0;
    uint8_t m_returnToFree = 0;
    uint8_t m_showPopups = 1;
    uint8_t m_reverseLR = 0;
    uint8_t m_func03Open = 0;
    uint8_t m_allOpen = 0;
    uint8_t m_returnFromList = 0;  // the sub-menu ends into the free mode
    uint8_t m_resourcesHeld = 0;
    friend struct MenuKingdomPeek;  // read accessors only tests use
};

}  // namespace vesk
