// The map screen's component (see menu_map.h).
#include "game/menu/map/menu_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/foundation/registration.h"
#include "engine/menu/menu_icon_draw.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/anime/ref_loop_anime.h"
#include "engine/object/object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/main_render_target.h"
#include "engine/render/screen_layout.h"
#include "engine/runtime/frame_clock.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_naming.h"
#include "game/data/events/event_condition.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_panel_parts.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/menu_global_params.h"
#include "game/menu/map/menu_map_hide_property.h"
#include "game/save/game_data_container.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/data/army/army_mission_info.h"
#include "game/world/party/field_party.h"
#include "game/world/objects/map_object.h"
#include "game/menu/menu_access.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace menu_map_detail {

void CompleteMenuMapClass() {
    varo::CompleteAndBindClass<CMenuMap>("CMenuMap"_h);
}
// The class is bound through a startup record, so no code in this source has to call
// CompleteMenuMapClass itself.
VARO_STARTUP_RECORD(kMenuMapClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMenuMapClass, nullptr, nullptr);

// Divisions by data values (scale, texture size, zoom) answer 0 instead of infinity or NaN.
float MenuMapDivide(float a, float b) {
    return b != 0.0f ? a / b : 0.0f;
}

// An entry with no condition counts as available, and a null entry does not. Floor lists, floor
// counts and floor changes all share this test, so they agree on which floors can be reached.
bool MenuMapFloorHolds(const MapFloorEntry* entry) {
    return entry != nullptr && (entry->condition == nullptr || EvaluateCondition(entry->condition));
}

// The display kind of army battle maps.
constexpr uint8_t kArmyBattleMapKind = 6;

// The floor record's values: bounds left, top, right, bottom; start x, z; zoom of levels 1 to 3.
enum : uint32_t { kFloorLeft, kFloorTop, kFloorRight, kFloorBottom, kFloorStartX, kFloorStartZ, kFloorZoom1 };

}  // namespace menu_map_detail

using menu_map_detail::MenuMapDivide;
using menu_map_detail::MenuMapFloorHolds;
using menu_map_detail::kArmyBattleMapKind;

float MenuMapEase(float f) {
    // Without the clamp an f above 1 would make r negative, and its fourth power would pull the
    // result back down from 1.
    f = std::clamp(f, 0.0f, 1.0f);
    const float r = 1.0f - f * f;
    return 1.0f - r * r * r * r;
}

// Builds the pack path, the texture name and the entry name of a map's picture. Folder "d01" with
// floor 2 gives the entry "mmp_d01_02" in "mmp_d01_00.q7tx". For "w01" with variant "b" the entry
// is "mmp_w01_01_b" and the floor number is not used. While w01 has no variant yet, it takes the
// general pattern like other folders.
MenuMapTextureNames SelectMapViewTextureNames(const char* folder, uint32_t floor, uint32_t storyPhase,
                                              uint32_t lv2Phase, uint32_t lv3Phase) {
    MenuMapTextureNames names;
    char buffer[160];
    if (folder == nullptr) folder = "";
    const char* variant = std::string_view(folder) == "w01" ? MinimapW01Variant(storyPhase, lv2Phase, lv3Phase) : nullptr;
    if (variant != nullptr) {
        std::snprintf(buffer, sizeof(buffer), "#/menu/minimap/w01/mmp_w01_00_%s.q7tx", variant);
        names.path = buffer;
        std::snprintf(buffer, sizeof(buffer), "mmp_w01_00_%s.q7tx", variant);
        names.textureName = buffer;
        std::snprintf(buffer, sizeof(buffer), "mmp_w01_01_%s", variant);
        names.entryName = buffer;
        return names;
    }
    std::snprintf(buffer, sizeof(buffer), "#/menu/minimap/%s/mmp_%s_00.q7tx", folder, folder);
    names.path = buffer;
    std::snprintf(buffer, sizeof(buffer), "mmp_%s_00.q7tx", folder);
    names.textureName = buffer;
    std::snprintf(buffer, sizeof(buffer), "mmp_%s_%02u", folder, floor);
    names.entryName = buffer;
    return names;
}

// The later threshold is tested first, because a phase past both must give "c". With thresholds 10
// and 20, phase 9 gives null, phase 10 gives "b" and phase 20 gives "c". Null means the plain w01
// picture.
const char* MinimapW01Variant(uint32_t storyPhase, uint32_t lv2Phase, uint32_t lv3Phase) {
    if (storyPhase >= lv3Phase) return "c";
    if (storyPhase >= lv2Phase) return "b";
    return nullptr;
}

uint32_t GetMinimapPhaseLv2() {
    return GetMainMenuParam().m_map_w01Texture_LV2_Phase;
}
uint32_t GetMinimapPhaseLv3() {
    return GetMainMenuParam().m_map_w01Texture_LV3_Phase;
}
uint32_t GetMapArmyFlagVisibleScale() {
    return GetMainMenuParam().m_map_ArmyFlag_VisibleScale;
}
uint32_t GetMapMasyokiIconVisibleScale() {
    return GetMainMenuParam().m_map_MasyokiIconVisibleScale;
}

namespace menu_map_detail {

// Without game data the phase counts as 0, so the answer then depends on the two thresholds alone.
const char* CurrentMinimapW01Variant() {
    const GameDataTableSet* data = GetGameDataContainer();
    const uint32_t phase = data != nullptr ? data->phaseStatus.GetCurrentPhaseNumber() : 0;
    return MinimapW01Variant(phase, GetMinimapPhaseLv2(), GetMinimapPhaseLv3());
}

}  // namespace menu_map_detail

// Hashes the same names that SelectMapViewTextureNames spells out for w01, so the two must change
// together. Either output may be null. When the result is false neither output is written, and the
// caller has to use the plain picture.
bool GetMinimapW01Textures(uint32_t* packHash, uint32_t* textureHash) {
    const char* variant = menu_map_detail::CurrentMinimapW01Variant();
    if (variant == nullptr) return false;
    char name[32];
    std::snprintf(name, sizeof name, "mmp_w01_00_%s.q7tx", variant);
    if (packHash != nullptr) *packHash = varo::CalcNameHash(name);
    std::snprintf(name, sizeof name, "mmp_w01_01_%s", variant);
    if (textureHash != nullptr) *textureHash = varo::CalcNameHash(name);
    return true;
}

// snprintf returns the length the whole path needs, so a buffer that is too small is detected
// here. The path has 36 characters, which means a capacity of 37 or more succeeds. With less, the
// result is false and the buffer holds a cut but terminated path.
bool GetMinimapW01TexturePath(char* out, uint32_t capacity) {
    const char* variant = menu_map_detail::CurrentMinimapW01Variant();
    if (variant == nullptr || out == nullptr || capacity == 0) return false;
    const int written = std::snprintf(out, capacity, "#/menu/minimap/w01/mmp_w01_00_%s.q7tx", variant);
    return written > 0 && static_cast<uint32_t>(written) < capacity;
}

// Only the later of the two w01 thresholds matters here: the teleport picture has two versions,
// and it changes exactly when the phase reaches lv3Phase.
MenuMapTextureNames SelectTeleSpotTextureNames(uint32_t storyPhase, uint32_t lv3Phase) {
    if (storyPhase < lv3Phase)
        return {"#/menu/minimap/w_map00/w_map00.q7tx", "w_map00.q7tx", "w_map00"};
    return {"#/menu/minimap/w_map00/w_map01.q7tx", "w_map01.q7tx", "w_map01"};
}

// Names the bone that button j of n sits on, so that the row stays centred. Four buttons give
// even_l02, even_l01, even_r01, even_r02, and three give odd_l01, odd_00, odd_r01. Numbers grow
// outwards from the middle. A j outside the row gives an empty name.
std::string FloorButtonSlotName(uint32_t j, uint32_t n) {
    if (j >= n) return {};
    char buffer[16];
    const uint32_t half = n / 2;
    if (n % 2 == 0) {
        if (j < half) std::snprintf(buffer, sizeof(buffer), "even_l%02u", half - j);
        else std::snprintf(buffer, sizeof(buffer), "even_r%02u", j - half + 1);
    } else if (j < half) {
        std::snprintf(buffer, sizeof(buffer), "odd_l%02u", half - j);
    } else if (j == half) {
        std::snprintf(buffer, sizeof(buffer), "odd_00");
    } else {
        std::snprintf(buffer, sizeof(buffer), "odd_r%02u", j - half);
    }
    return buffer;
}

// A floor that is not revealed gets the shared id "unknown", so its real name does not show.
// Otherwise map "d01" and floor 2 give "floor_name_d01_02".
std::string FloorNameTextId(const char* mapName, uint32_t floor, bool revealed) {
    if (!revealed) return "unknown";
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "floor_name_%s_%02u", mapName != nullptr ? mapName : "", floor);
    return buffer;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuMap, varo::CComponent::PropertyTable()){
    VARO_PROP(m_interpWeight),
    VARO_PROP(m_moveConstantDefault),
    VARO_PROP(m_moveConstantWorld),
    VARO_PROP(m_floorBtnLayerNum),
    VARO_PROP(m_currMapIconDrawPriority),
    VARO_PROP(m_telespotMapIconDrawPriority),
    VARO_PROP(m_areaNameScissorRectX),
    VARO_PROP(m_areaNameScissorRectY),
    VARO_PROP(m_areaNameScissorRectW),
    VARO_PROP(m_areaNameScissorRectH),
    VARO_PROP(m_listOffsetTop),
    VARO_PROP(m_listOffsetBtm),
    VARO_PROP(m_listForMapMainOffsetX),
    VARO_PROP(m_listForMapMainOffsetY),
    VARO_PROP(m_telespotMapCursorChangePhaseTent),
    VARO_PROP(m_telespotMapCursorChangePhaseCastle),
    VARO_PROP(m_mapDrawOutsideRangeX),
    VARO_PROP(m_mapDrawOutsideRangeY),
    VARO_PROP(m_mapMaterialName),
    VARO_PROP(m_posInterpFrame),
    VARO_PROP(m_scaleInterpFrame),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuMap::StaticComponentType() {
    // The type names the two phases the class implements: phase 02 moves the view, and phase 08
    // runs the state machine and places the icons.
    static varo::CComponentType s_type("CMenuMap", varo::kPhase02 | varo::kPhase08);
    return &s_type;
}

CMenuMap::CMenuMap() {
    ResetFloorList();
}

void CMenuMap::Register() {
    varo::CComponent::Register();
    m_receivesMessages = 1;
}

// Setup brings the menu id that the later messages and updates look the menu up with, so it has to
// arrive before the open message. Setup and open answer true, while the close message only clears
// m_active and still answers false.
bool CMenuMap::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "CMenuLayerObjectSetupDone"_h) {
        const auto* args = static_cast<const uint32_t*>(argument);
        if (args != nullptr && count >= 2) {
            m_menuId = args[0];
            m_titleLayer = args[1];
            // The third argument is optional, and a message with two arguments resets the offset
            // to 0 instead of keeping an earlier one.
            m_layerOffset = count >= 3 ? args[2] : 0;
        }
        return true;
    }
    if (hash == "CMenuLayerObjectOpenStart"_h) {
        if (varo::CMenuObject* menu = varo::GetMenuObject(m_menuId)) {
            m_group = menu->GetTopGroup();
            // The title layer only carries the map: it is not drawn while the map runs. Its input,
            // this component and the commands that find the map on it go on.
            if (varo::CMenuLayerObject* title = menu->FindLayerObject("map_title"_h, 0))
                title->SetHidden(false, varo::CMenuLayerObject::kBitListHidden);
        }
        // The table is looked up again at each opening until it is found, then the pointer is
        // kept. ShownFloorGroup still checks that it is loaded before using it.
        if (m_table == nullptr) m_table = LoadedGameTable<GDSMenuMapConfig>(GameDataSlot::MenuMapConfig);
        const CScnGameWorld* world = GetScnGameWorld();
        const uint32_t fieldMap = world != nullptr ? world->GetWorldMapId() : 0;
        // The floor the info window's minimap shows is the player's.
        if (const MinimapMarkTable* minimap = GetFieldMinimap(); minimap != nullptr && minimap->floor > 0)
            m_shownFloor = m_playerFloor = static_cast<uint32_t>(minimap->floor);
        // The order matters here. The player's floor is read first because ApplyShownMap may
        // replace it with 1, and the floor list is built afterwards because it is looked up by the
        // map chosen here.
        ApplyShownMap(fieldMap, fieldMap != 0 ? GetMapKind(fieldMap) : 0);
        ResetFloorList();
        BuildFloorList();
        EvaluateEntryConditions();
        m_masyokiIconVisibleScale = GetMapMasyokiIconVisibleScale();
        m_armyFlagVisibleScale = GetMapArmyFlagVisibleScale();
        const Mode mode = GetMode();
        // The teleport and current map views start only from their main group. An open message
        // that arrives with one of their list groups on top leaves the running view as it is. The
        // army view starts from any of its groups.
        if (mode == Mode::kTeleSpot && m_group == "map_telespot"_h) m_teleState = kStateSetup;
        else if (mode == Mode::kArmy || m_group == "map_main"_h) m_mapState = kStateSetup;
        m_active = true;
        return true;
    }
    if (hash == "CMenuLayerObjectCloseStart"_h) m_active = false;
    return false;
}

void CMenuMap::Detach() {
    // A screen that goes before its closing animation ended still gives the HUD back its marks.
    RebuildHudMarks(false);
    // m_menuId is still needed here, since the buttons are reached through the menu.
    ResetFloorButtons();
    ResetFloorList();
    m_mapState = kStateIdle;
    m_teleState = kStateIdle;
    m_mapJumpRunning = false;
    ReleaseImage();
    m_iconDraw = nullptr;
    varo::CComponent::Detach();
}

void CMenuMap::UpdatePhase02() {
    // The icons are placed on the screen the menus are laid out for, whatever size it has this frame.
    MapScreenSize(varo::GetScreenLayoutTarget(varo::GetMainRenderTarget()), &m_screenW, &m_screenH);
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu != nullptr) {
        // A closing screen has let go of its groups: the map keeps the mode it ran in, so that
        // its closing state sees the picture's close through.
        if (const uint32_t top = menu->GetTopGroup(); top != 0) m_group = top;
        BindImageLayer(*menu);
    }
    // Movement runs after the layer is bound, so the view is written for the group that is on top
    // in this frame.
    StepMovement();
    StepMapJumpClose();
}

void CMenuMap::UpdatePhase08() {
    StepModeMachine();
}

// Moves the view only while the matching state machine is running, so setup and loading can write
// scroll and zoom without being overruled. The scroll steps before the clamp so that an eased
// position is held to the bounds in the same frame. The teleport picture neither scrolls nor zooms
// here.
void CMenuMap::StepMovement() {
    const Mode mode = GetMode();
    if (mode == Mode::kIdle) return;
    const bool tele = mode == Mode::kTeleSpot;
    if ((tele ? m_teleState : m_mapState) != kStateRunning) return;
    UpdateAspect();
    if (!tele) StepScroll();
    ClampScroll();
    if (!tele) StepZoom();
}

// The drawer is looked up again every phase 02 and becomes null when the layer is gone, so the
// pointer does not outlive the layer by frames. The result tells whether the layer exists. The
// drawer can still be null when it is true.
bool CMenuMap::BindImageLayer(varo::CMenuObject& menu) {
    const Mode mode = GetMode();
    const uint32_t name = mode == Mode::kTeleSpot ? "map_telespot_image"_h : "map_image"_h;
    const varo::CMenuLayerObject* layer = mode != Mode::kIdle ? menu.FindLayerObject(name, 0) : nullptr;
    m_iconDraw = layer != nullptr ? varo::FindComponent<varo::CMenuIconDraw>(layer->GetModelObject()) : nullptr;
    return layer != nullptr;
}

// The two main views take their priority from properties set in data. With a list group on top a
// fixed list priority is used instead, and the army view has one of its own.
uint32_t CMenuMap::IconDrawPriority() const {
    switch (GetMode()) {
    case Mode::kMapView:
        return m_group == "map_main"_h ? m_currMapIconDrawPriority : kListIconDrawPriority;
    case Mode::kArmy:
        return kArmyIconDrawPriority;
    case Mode::kTeleSpot:
        return m_group == "map_telespot"_h ? m_telespotMapIconDrawPriority : kListIconDrawPriority;
    default:
        return kListIconDrawPriority;
    }
}

// hasLayer separates two kinds of null: no image layer at all, and a layer whose model is not
// there yet. SetupImage and PlaceIconOrigin wait in the second case but carry on in the first.
varo::gmdCObjModel* CMenuMap::ImageModel(bool* hasLayer) const {
    const varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    const varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(ImageLayerName(), 0) : nullptr;
    if (hasLayer != nullptr) *hasLayer = image != nullptr;
    return image != nullptr ? image->m_pModel : nullptr;
}

// Takes the picture's size from the scale of its bone, with 1920 by 1080 as the fallback.
// WorldToImage turns map positions into screen distances with this size, so it has to be measured
// before icons are placed.
void CMenuMap::MeasureImage() {
    m_imageW = 1920.0f;
    m_imageH = 1080.0f;
    const varo::gmdCObjModel* model = ImageModel();
    const uint16_t bone = model != nullptr ? model->FindBoneIndex(kImageBone) : uint16_t{0xFFFF};
    varo::TMatrix34 m;
    // A null model has already set bone to 0xFFFF, so the first test also keeps the model from
    // being dereferenced.
    if (bone == 0xFFFF || !model->GetBoneModelMatrix(bone, m)) return;
    // The length of a matrix column is the scale along that axis whatever the rotation. A first
    // column of (1600, 0, 0) gives a width of 1600, and so does (0, 1600, 0).
    const float w = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    const float h = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1] + m.m[2][1] * m.m[2][1]);
    // A flat or broken bone keeps the default rather than a picture of no size.
    if (std::isfinite(w) && std::isfinite(h) && w > 0.0f && h > 0.0f) {
        m_imageW = w;
        m_imageH = h;
    }
}

// False asks the caller to try again, because the layer exists but its model or pose is not ready.
// True means there is nothing more to wait for, even when no origin was set.
bool CMenuMap::PlaceIconOrigin(varo::CMenuIconDraw& drawer) const {
    bool hasLayer = false;
    varo::gmdCObjModel* model = ImageModel(&hasLayer);
    if (!hasLayer) return true;  // a map without its screen's picture has nothing to follow
    if (model == nullptr || model->GetBoneCount() == 0 || model->GetLocalPose() == nullptr) return false;
    const uint16_t bone = model->FindBoneIndex(kImageBone);
    varo::TMatrix34 m;
    if (bone == 0xFFFF || !model->GetBoneModelMatrix(bone, m)) return true;  // the model's own origin
    const varo::BONE_POSE& local = model->GetLocalPose()[bone];
    // Taking the bone's own translation off leaves the place the bone hangs from. A bone at x 100
    // in the model with a local x of 30 gives an origin at 70. Depth is taken as it is, without
    // the subtraction.
    drawer.SetOrigin(m.m[0][3] - local.translation.x, m.m[1][3] - local.translation.y, m.m[2][3]);
    return true;
}

// False keeps the state machine in setup, so the whole setup step is tried again next frame. A
// layer without an icon drawer counts as done, and the map then shows without icons.
bool CMenuMap::SetupImage() {
    bool hasLayer = false;
    if (ImageModel(&hasLayer) == nullptr && hasLayer) return false;  // the picture's model still loads
    MeasureImage();
    if (m_iconDraw == nullptr) return true;
    varo::CMenuIconDraw::SETUP_INFO setup;
    setup.textureA = m_iconDraw->FindModelTexture("map_bg_msk00"_h);
    setup.textureB = m_iconDraw->FindModelTexture("chr_msk00"_h);
    // The render pipeline's two menu targets: the icons are drawn into the first and shown,
    // through the masks, on the second.
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    setup.iconTarget = pipeline.GetMenuTarget(varo::CRenderPipeline::kMenuTargetIcons);
    setup.outputTarget = pipeline.GetMenuTarget(varo::CRenderPipeline::kMenuTargetOutput);
    if (!m_iconDraw->Setup(setup)) return false;
    m_iconDraw->m_drawPriority = IconDrawPriority();
    return true;
}

// Takes a view through setup, loading, running and closing. A break before the state is assigned
// means "not ready", and the same state runs again from its top next frame, so the steps before
// such a break must bear repeating. ChangeFloor and RecentreOnPlayer restart the map view by
// putting it back to setup.
void CMenuMap::StepModeMachine() {
    const Mode mode = GetMode();
    if (mode == Mode::kIdle) return;
    const bool tele = mode == Mode::kTeleSpot;
    // A reference, so that the assignments below reach the machine that belongs to this mode. The
    // teleport view and the map view keep separate states.
    uint8_t& state = tele ? m_teleState : m_mapState;
    switch (state) {
    case kStateSetup:
        BindAreaLabelLayers();  // labels only in "map_main"
        HideAreaLabels();
        if (mode != Mode::kArmy && !LayoutFloorButtons()) break;
        if (!SelectMapTexture() || !SetupImage()) break;
        if (tele) {
            if (HasOpenAreaInfo() && !UpdateAreaInfo()) break;
            // The teleport picture is shown whole: no scroll, zoom 1 and bounds over the full
            // texture from 0 to 1. With m_moveSwitch off, MoveBy refuses input as well.
            m_scrollX = m_scrollY = 0.0f;
            m_levelZoom[0] = m_zoom = 1.0f;
            m_boundsMinX = m_boundsMinY = 0.0f;
            m_boundsMaxX = m_boundsMaxY = 1.0f;
            m_moveSwitch = false;
            const GameDataTableSet* data = GetGameDataContainer();
            PlaceTeleSpotCursor(data != nullptr ? data->phaseStatus.GetCurrentPhaseNumber() : 0);
            HideAreaLabels();
        } else {
            m_floorCount = mode == Mode::kArmy ? 1 : CountFloors();
            // The army view reopens on the zoom level it remembers. A world map starts at level 3
            // and other maps at level 1, matching the zoom value that ApplyFloorSettings picks
            // later.
            m_zoomLevel = m_targetZoomLevel = mode == Mode::kArmy ? m_armyZoomLevel
                                              : (m_shownMap != 0 && GetMapKind(m_shownMap) == kMapKindWorld ? 3 : 1);
            // Flags left over from an interrupted run would do harm here: a set m_zoomAnimating
            // switches the clamp off, and the busy flags make ChangeFloor and RecentreOnPlayer
            // refuse.
            m_zoomAnimating = m_scrollAnimating = m_zoomBusy = m_scrollBusy = false;
            m_zoomTimer = m_scrollTimer = 0.0f;
            if (mode == Mode::kMapView) {
                RebuildHudMarks(true);
                SelectCurrentMapGroup();
            }
        }
        // Icons stay off until loading has set scroll, zoom and bounds, since they would otherwise
        // be placed with the values of the previous map or floor.
        SetIconDrawEnable(false);
        m_areaInfoNamed = false;
        state = kStateLoading;
        break;
    case kStateLoading:
        // The picture streams in first; one that failed still opens the view, without it.
        if (IsMapTextureLoading()) break;
        // The size must be known before the settings are applied, because SetBoundsInTexels
        // divides by it.
        TakeMapTextureSize();
        PutMapTextureOnImage();
        if (mode == Mode::kMapView) {
            ApplyFloorSettings();
            // An open area info panel must take the map's names first (tried again next frame).
            if (m_group == "map_main"_h && HasOpenAreaInfo()) {
                // This break leaves the state at loading, so the next frame applies the floor
                // settings again before it asks the panel once more.
                if (!UpdateAreaInfo()) break;
                m_areaInfoNamed = true;
            }
            // On the player's own map and floor a movable view opens on the player.
            const CScnGameWorld* world = GetScnGameWorld();
            const uint32_t fieldMap = world != nullptr ? world->GetWorldMapId() : 0;
            float playerX = 0.0f, playerZ = 0.0f;
            // The floor record's own start point stays in use when the view cannot move, when
            // another map is shown or when the player is on another floor.
            if (m_moveSwitch && m_shownMap == fieldMap && IsOnPlayerFloor() && PlayerPosition(&playerX, &playerZ)) {
                m_startX = playerX;
                m_startZ = playerZ;
            }
            // Scroll is the negated world position of the view's middle. Opening at x = 120
            // therefore sets m_scrollX to -120.
            m_scrollX = -m_startX;
            m_scrollY = -m_startZ;
            SetUnexploredMask(true);
        } else if (mode == Mode::kArmy) {
            ApplyArmySettings();
            SetUnexploredMask(false);
            // The army map opens on the player.
            float playerX = 0.0f, playerZ = 0.0f;
            if (PlayerPosition(&playerX, &playerZ)) {
                m_scrollX = -playerX;
                m_scrollY = -playerZ;
            }
        }
        // ClampScroll divides by the zoom and aspect factors, so they have to be refreshed first.
        // It also writes the first image transform, before the icons are switched on and the state
        // becomes running.
        UpdateAspect();
        ClampScroll();
        SetIconDrawEnable(true);
        state = kStateRunning;
        if (tele) OpenTeleSpotLayers();
        // The road trace tells which map the view shows, the map table's group it found for it
        // and the floor it framed.
        if (mode == Mode::kMapView && IsRoadTraceOn())
            TraceRoad("menu map view: map 0x%08X, its group 0x%08X, floor %d", m_shownMap, m_selectedGroup,
                      m_currentFloor != nullptr ? m_currentFloor->value1 : -1);
        break;
    case kStateRunning:
        if (IsImageClosing()) {
            // The army map lets go at once; the map views wait for the animation's end.
            if (mode == Mode::kArmy) {
                ReleaseImage();
                state = kStateIdle;
            } else {
                state = kStateClosing;
            }
            break;
        }
        // An area panel that opened only after the view was loaded takes the map's names now.
        if (mode == Mode::kMapView && m_group == "map_main"_h && !m_areaInfoNamed && HasOpenAreaInfo())
            m_areaInfoNamed = UpdateAreaInfo();
        // A picture whose layer's model was not up at the load goes on now.
        PutMapTextureOnImage();
        // The view moved in this frame's movement step; the icons follow it.
        if (m_iconDraw != nullptr) {
            // The icon list is rebuilt from nothing every running frame. Without the clear,
            // markers from earlier frames would pile up at old positions.
            m_iconDraw->ClearIcons();
            CollectMarkers();
        }
        if (tele) UpdateCursorAreaLabel();
        else UpdateAreaLabels();
        break;
    case kStateClosing:
        // The map and teleport views wait here until the closing animation has ended, and only
        // then are the marks given back and the picture released.
        if (mode == Mode::kArmy || IsImageClosing()) break;
        RebuildHudMarks(false);
        ReleaseImage();
        if (tele) {
            HideAreaLabels();
            PlayTeleSpotLabelClose();
        } else {
            ResetFloorButtons();
        }
        state = kStateIdle;
        break;
    default:
        break;
    }
}

// Switches the mask that sits as a property on the image layer's model object. The cast gives null
// for a property of another type, and false then tells that nothing was switched.
bool CMenuMap::SetUnexploredMask(bool on) {
    const varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    const varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(ImageLayerName(), 0) : nullptr;
    varo::CObject* model = image != nullptr ? image->GetModelObject() : nullptr;
    auto* mask = model != nullptr ? dynamic_cast<CMenuMapHideProperty*>(model->FindProperty("CMenuMapHideProperty"_h))
                                  : nullptr;
    if (mask == nullptr) return false;
    mask->m_isEnable = on;
    return true;
}

void CMenuMap::OpenTeleSpotLayers() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return;
    menu->NotifyOpenLayerAll("map_bg"_h);
    menu->NotifyOpenLayerAll("map_cursor"_h);
    if (const varo::CMenuLayerObject* image = menu->FindLayerObject("map_telespot_image"_h, 0))
        menu->NotifyOpenLayer(*image);
}

void CMenuMap::PlayTeleSpotLabelClose() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    varo::CMenuLayerObject* label = menu != nullptr ? menu->FindLayerObject("map_areaname_telespot_map"_h, 0) : nullptr;
    if (label != nullptr && label->GetMenuAnimation() != nullptr) label->PlayAnimationByIndex(2, 2, "Default"_h);
}

// Asking to leave map mode is ignored unless the HUD was put into it, so Detach can call this
// after a normal close without rebuilding the marks twice. Asking for map mode goes through each
// time, because the shown floor may have changed since the last call.
void CMenuMap::RebuildHudMarks(bool mapMode) {
    if (!mapMode && !m_hudInMapMode) return;
    m_hudInMapMode = mapMode;
    if (const IMenuMapFieldIcons* field = Seam<IMenuMapFieldIcons>::Get())
        field->RebuildQuestMarks(mapMode ? m_shownFloor : 0, mapMode);
}

// True while the picture's animation 2 has not ended. The running state reads this as the start of
// the close and the closing state as still in progress. A missing layer or animation answers
// false, so a picture that vanished cannot hold up the closing state.
bool CMenuMap::IsImageClosing() const {
    const varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    const uint32_t name = GetMode() == Mode::kTeleSpot ? "map_telespot_image"_h : "map_image"_h;
    const varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(name, 0) : nullptr;
    return image != nullptr && image->GetMenuAnimation() != nullptr && !image->IsAnimationEnd(0, 2, "Default"_h);
}

// The list groups map to the same mode as the view they open over, so opening a list keeps that
// view alive. An unlisted group gives kIdle, in which neither the movement step nor the state
// machine does anything.
CMenuMap::Mode CMenuMap::ModeOfGroup(uint32_t groupHash) {
    switch (groupHash) {
    case "map_main"_h:
    case "map_list_for_current"_h:
        return Mode::kMapView;
    case "army_briefing_top"_h:
    case "army_briefing_mapview"_h:
    case "army_briefing_buff"_h:
    case "army_briefing_ch_list"_h:
    case "army_briefing_in_mission"_h:
    case "army_briefing_in_mission_map"_h:
        return Mode::kArmy;
    case "map_telespot"_h:
    case "map_list"_h:
        return Mode::kTeleSpot;
    default:
        return Mode::kIdle;
    }
}

// ---- Geometry ----

void CMenuMap::UpdateZoomAxes() {
    if (GetMode() == Mode::kTeleSpot) {
        m_zoomX = m_zoomY = m_zoom;
        return;
    }
    const float shorter = std::min(m_textureW, m_textureH);
    const float longer = std::max(m_textureW, m_textureH);
    m_zoomY = m_zoom;
    m_zoomX = m_zoom * (longer > 0.0f ? shorter / longer : 1.0f);
}

// Refreshes the values derived from zoom, picture size and scroll, and must run after any of them
// changes. A picture of 1920 by 1080 gives m_aspectX of about 1.78, while one that is not wider
// than high keeps 1.
void CMenuMap::UpdateAspect() {
    UpdateZoomAxes();
    const Mode mode = GetMode();
    const bool wide = (mode == Mode::kMapView || mode == Mode::kArmy) && m_imageW > m_imageH && m_imageH > 0.0f;
    m_aspectX = wide ? m_imageW / m_imageH : 1.0f;
    m_aspectY = 1.0f;
    SyncScrollOffset();
}

// Turns the scroll from world units into a fraction of the texture. With a map scale of 2, a
// scroll of 100 and a texture 1000 texels wide, m_offsetX is 0.2. The vertical sign flips because
// world z and picture y run in opposite directions.
void CMenuMap::SyncScrollOffset() {
    m_offsetX = MenuMapDivide(m_mapScale * m_scrollX, m_textureW);
    m_offsetY = -MenuMapDivide(m_mapScale * m_scrollY, m_textureH);
}

// The result is measured from the picture's middle, so the world point at the negated scroll lands
// on 0, 0. With scale 1, no scroll, a texture 1000 wide, a picture of 1920 by 1080 and m_zoomX of
// 3, x = 100 gives 0.1 * 1080 * 3 = 324.
void CMenuMap::WorldToImage(float x, float z, float* outX, float* outY) const {
    const float ix = (m_offsetX + MenuMapDivide(m_mapScale * x, m_textureW)) * (m_imageW / m_aspectX) * m_zoomX;
    const float iy = (m_offsetY - MenuMapDivide(m_mapScale * z, m_textureH)) * (m_imageH / m_aspectY) * m_zoomY;
    if (outX != nullptr) *outX = ix;
    if (outY != nullptr) *outY = iy;
}

// Works out the texture offset that puts the scrolled point in the middle of the picture. With
// origin and scroll at 0 and ru = 1.5 it gives u = -0.25, so the picture shows the texture from
// about 0.17 to 0.83, centred on 0.5.
void CMenuMap::ScrollToUv(float* u, float* v) const {
    const float a = MenuMapDivide(m_mapScale * m_originX, m_textureW);
    const float b = MenuMapDivide(m_mapScale * m_originZ, m_textureH);
    const float ru = m_zoomX / m_aspectX;
    const float rv = m_zoomY / m_aspectY;
    *u = (1.0f - ru) * (0.5f - a - m_offsetX) + a + m_offsetX;
    *v = (1.0f - rv) * (0.5f - b - m_offsetY) + b + m_offsetY;
}

// The exact inverse of ScrollToUv: it removes the part that does not depend on scroll, then
// divides by the zoom ratio. The two formulas must be changed together, or each clamp would shift
// the view.
void CMenuMap::UvToScroll(float u, float v) {
    const float a = MenuMapDivide(m_mapScale * m_originX, m_textureW);
    const float b = MenuMapDivide(m_mapScale * m_originZ, m_textureH);
    const float ru = m_zoomX / m_aspectX;
    const float rv = m_zoomY / m_aspectY;
    // A zero zoom or scale leaves the scroll where it is rather than making it infinite.
    if (ru == 0.0f || rv == 0.0f || m_mapScale == 0.0f) return;
    m_scrollX = (u - ((1.0f - ru) * (0.5f - a) + a)) / ru * m_textureW / m_mapScale;
    m_scrollY = -(v - ((1.0f - rv) * (0.5f - b) + b)) / rv * m_textureH / m_mapScale;
}

// Holds the visible window inside the floor's bounds and writes the result to the picture. It
// expects current zoom and aspect values, so callers run UpdateAspect first.
void CMenuMap::ClampScroll() {
    const Mode mode = GetMode();
    const float ru = m_zoomX / m_aspectX;
    const float rv = m_zoomY / m_aspectY;
    if (mode == Mode::kTeleSpot || mode == Mode::kIdle || m_zoomAnimating || ru == 0.0f || rv == 0.0f) {
        if (mode == Mode::kIdle) return;
        // The teleport picture is shown whole from its corner; a zooming view is not held in.
        float u = 0.0f, v = 0.0f;
        if (mode != Mode::kTeleSpot) ScrollToUv(&u, &v);
        WriteImageTransform(u, v);
        WriteMapViewBlock();
        return;
    }
    float u = 0.0f, v = 0.0f;
    ScrollToUv(&u, &v);
    const float x0 = m_boundsMinX, x1 = m_boundsMaxX, y0 = m_boundsMinY, y1 = m_boundsMaxY;
    // The window's edges in texture fractions, 1 / ru wide. With ru = 2 and u = -0.5 the picture
    // shows 0.25 to 0.75.
    const float left = -u / ru, right = (1.0f - u) / ru;
    // Bounds narrower than the window cannot be filled, so their middle goes to the middle of the
    // window. With bounds 0 to 0.5 and ru = 1.25 the window is 0.8 wide and starts at -0.15, which
    // puts its middle at 0.25.
    if (x1 - x0 < right - left) {
        u = -(((x1 - (right - left) - x0) * 0.5f + x0) * ru);
    } else {
        // Otherwise the window is pushed back to the edge it crossed. With ru = 2 and bounds 0 to
        // 1, u = 0.1 becomes 0, and u = -1.2 becomes -1.
        if (left < x0) u = -(x0 * ru);
        if (right > x1) u = 1.0f - x1 * ru;
    }
    // The vertical offset counts from the bottom edge, so its formulas are not copies of the
    // horizontal ones. With rv = 2 and bounds 0 to 1, v runs from -1 with the window at the top to
    // 0 with it at the bottom.
    const float top = (v - 1.0f) / rv + 1.0f, bottom = v / rv + 1.0f;
    if (bottom - top > y1 - y0) {
        // The window's middle on the bounds' middle, as the horizontal case does.
        v = ((y0 + y1) * 0.5f - 1.0f) * rv + 0.5f;
    } else {
        if (top < y0) v = (y0 - 1.0f) * rv + 1.0f;
        if (bottom > y1) v = (y1 - 1.0f) * rv;
    }
    // The held position goes back into the scroll. Icons are placed from the scroll and would
    // otherwise part from the picture, and further input against an edge would pile up and have to
    // be undone first.
    UvToScroll(u, v);
    UpdateZoomAxes();
    SyncScrollOffset();
    WriteImageTransform(u, v);
    WriteMapViewBlock();
}

// Puts the zoom ratio and offset on the picture's UV transform. False means the layer, model or
// transform could not be found. Nothing is stored for later, but the running view calls this again
// each frame.
bool CMenuMap::WriteImageTransform(float u, float v) const {
    const varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    const uint32_t name = GetMode() == Mode::kTeleSpot ? "map_telespot_image"_h : "map_image"_h;
    const varo::CMenuLayerObject* image = menu != nullptr ? menu->FindLayerObject(name, 0) : nullptr;
    varo::gmdCObjModel* model = image != nullptr ? image->m_pModel : nullptr;
    const uint16_t index = model != nullptr ? model->FindNamedUvTransform(0, "bone_map_img_model"_h) : uint16_t{0xFFFF};
    if (index == 0xFFFF) return false;
    varo::TexTransform transform;
    transform.scaleU = m_aspectX != 0.0f ? m_zoomX / m_aspectX : 0.0f;
    transform.scaleV = m_aspectY != 0.0f ? m_zoomY / m_aspectY : 0.0f;
    transform.offsetU = u;
    transform.offsetV = v;
    return model->SetUvTransform(0, index, transform);
}

// The point is measured from the middle of the screen, as WorldToImage gives it. A screen 1920
// wide with a margin of 50 accepts x from -1010 to 1010, both ends included.
bool CMenuMap::IsInsideDrawRange(float x, float y) const {
    const float halfW = m_screenW * 0.5f + m_mapDrawOutsideRangeX;
    const float halfH = m_screenH * 0.5f + m_mapDrawOutsideRangeY;
    return x >= -halfW && x <= halfW && y >= -halfH && y <= halfH;
}

// ---- Scroll and zoom ----

bool CMenuMap::MoveBy(float dx, float dy) {
    // Input is refused while an eased scroll runs, since StepScroll overwrites the scroll from its
    // own start and end values and the move would be lost.
    if (!m_moveSwitch || m_scrollAnimating) return false;
    switch (m_group) {
    case "army_briefing_top"_h:
    case "army_briefing_buff"_h:
    case "army_briefing_ch_list"_h:
    case "army_briefing_in_mission"_h:
        return false;
    default:
        break;
    }
    // Speeds are given per frame at 60 frames a second. A frame of 1/30 second counts as 2, so the
    // distance covered does not depend on the frame rate.
    const float frames = varo::GetFrameTime() * 60.0f;
    // Dividing by the zoom keeps the movement on screen equally fast at each zoom level. A
    // positive dx moves the view towards larger x and a positive dy towards smaller z, and a zoom
    // of 0 gives no movement.
    m_scrollX -= MenuMapDivide(dx * m_moveSpeed, m_zoomX) * frames;
    m_scrollY += MenuMapDivide(dy * m_moveSpeed, m_zoomY) * frames;
    return true;
}

// Finds where the clamp would leave a given scroll and zoom by putting them into the live members
// and running the real clamp. The trial also writes to the picture, which is why a second clamp
// follows once the old values are back.
void CMenuMap::MeasureClampedScroll(float targetX, float targetY, float zoom, float* outX, float* outY) {
    const float keepX = m_scrollX, keepY = m_scrollY, keepZoom = m_zoom;
    const bool keepAnimating = m_zoomAnimating;
    m_zoomAnimating = false;  // the target is measured with the clamp on
    m_scrollX = targetX;
    m_scrollY = targetY;
    m_zoom = zoom;
    UpdateAspect();
    ClampScroll();
    *outX = m_scrollX;
    *outY = m_scrollY;
    m_scrollX = keepX;
    m_scrollY = keepY;
    m_zoom = keepZoom;
    m_zoomAnimating = keepAnimating;
    UpdateAspect();
    ClampScroll();
}

// Eases the view to a world position. The end point is clamped beforehand, so the movement slows
// down at a place the view can really reach instead of stopping hard at an edge.
void CMenuMap::ScrollTo(float x, float z) {
    m_scrollStartX = m_scrollX;
    m_scrollStartY = m_scrollY;
    MeasureClampedScroll(-x, -z, m_zoom, &m_scrollEndX, &m_scrollEndY);
    // Measuring ends with a clamp of the current view, which can move the scroll, so the
    // remembered start is put back.
    m_scrollX = m_scrollStartX;
    m_scrollY = m_scrollStartY;
    m_scrollTimer = 0.0f;
    m_scrollAnimating = true;
}

void CMenuMap::StepScroll() {
    if (!m_scrollAnimating) return;
    m_scrollBusy = m_zoomBusy = true;
    // The duration is set in frames, so 15 gives 0.25 seconds. With 0 the test below holds at
    // once, which also avoids dividing zero by zero in the easing.
    const float duration = static_cast<float>(m_posInterpFrame) / 60.0f;
    if (m_scrollTimer >= duration) {
        // The scroll ends on its target, not on the last eased step short of it.
        m_scrollX = m_scrollEndX;
        m_scrollY = m_scrollEndY;
        m_scrollAnimating = false;
        m_scrollTimer = 0.0f;
        m_scrollBusy = m_zoomBusy = false;
        UpdateAspect();
        return;
    }
    const float w = MenuMapEase(m_scrollTimer / duration);
    m_scrollX = m_scrollStartX + (m_scrollEndX - m_scrollStartX) * w;
    m_scrollY = m_scrollStartY + (m_scrollEndY - m_scrollStartY) * w;
    m_scrollTimer += varo::GetFrameTime();
    UpdateAspect();
}

// Levels count from 1 and the array from 0. Level 0 is read as 1, and anything above 3 as 3.
float CMenuMap::ZoomOfLevel(uint32_t level) const {
    return m_levelZoom[std::clamp<uint32_t>(level, 1, 3) - 1];
}

// Only records the wish, and StepZoom acts on it in the movement step. True means the request was
// taken, not that the zoom has changed.
bool CMenuMap::RequestZoom(int32_t direction) {
    if (!m_zoomSwitch || m_zoomAnimating || direction == 0) return false;
    if (direction > 0 && m_zoomLevel < 3) return m_zoomInRequest = true;
    if (direction < 0 && m_zoomLevel > 1) return m_zoomOutRequest = true;
    return false;
}

void CMenuMap::StepZoom() {
    if (m_zoomAnimating) {
        m_zoomBusy = true;
        // Requests that come in during an animation are dropped, so quick presses do not queue up
        // further zoom steps.
        m_zoomInRequest = m_zoomOutRequest = false;
        const float duration = static_cast<float>(m_scaleInterpFrame) / 60.0f;
        if (m_zoomTimer >= duration) {
            m_zoomLevel = m_targetZoomLevel;
            m_zoom = m_zoomEnd;
            m_zoomAnimating = false;
            m_zoomTimer = 0.0f;
            m_zoomBusy = false;
            if (GetMode() == Mode::kArmy) m_armyZoomLevel = m_zoomLevel;
            return;
        }
        m_zoom = m_zoomStart + (m_zoomEnd - m_zoomStart) * MenuMapEase(m_zoomTimer / duration);
        m_zoomTimer += varo::GetFrameTime();
        UpdateAspect();
        return;
    }
    if (!m_zoomSwitch) return;
    // The real zoom values are compared, not just the level. A map whose three levels are equal,
    // such as the frame ClearFrame sets up, has nothing to zoom to and ignores the request.
    const bool zoomIn = m_zoomInRequest && m_zoom < m_levelZoom[2];
    const bool zoomOut = m_zoomOutRequest && m_zoom > m_levelZoom[0];
    m_zoomInRequest = m_zoomOutRequest = false;
    float target = 0.0f;
    // Zooming out wins if both were asked for. Level 3 reads m_levelZoom[1], which is the zoom of
    // level 2.
    if (zoomOut && (m_zoomLevel == 2 || m_zoomLevel == 3)) {
        target = m_levelZoom[m_zoomLevel - 2];
        m_targetZoomLevel = m_zoomLevel - 1;
        PlayCue("sy0050"_h);
    } else if (zoomIn && !zoomOut && (m_zoomLevel == 1 || m_zoomLevel == 2)) {
        // The array counts from 0, so the current level's number is already the index of the next
        // level.
        target = m_levelZoom[m_zoomLevel];
        m_targetZoomLevel = m_zoomLevel + 1;
        PlayCue("sy0049"_h);
    } else {
        return;
    }
    m_zoomStart = m_zoom;
    m_zoomEnd = target;
    m_scrollStartX = m_scrollX;
    m_scrollStartY = m_scrollY;
    // The scroll target is measured at the new zoom, because zooming out shows more of the map and
    // the old position may lie outside the bounds. The clamp is off while zooming, so this
    // parallel scroll is what brings the view back inside.
    MeasureClampedScroll(m_scrollX, m_scrollY, target, &m_scrollEndX, &m_scrollEndY);
    m_zoomTimer = m_scrollTimer = 0.0f;
    m_zoomAnimating = m_scrollAnimating = true;
}

// ---- Floors ----

const MapFloorGroup* CMenuMap::ShownFloorGroup() const {
    // Null covers a missing table, one still loading and a map without a group, and callers treat
    // these alike as a map without floors.
    return m_table != nullptr && m_table->IsLoaded() ? m_table->FindFloorGroup(m_shownMap) : nullptr;
}

// The index counts within the group: a group starting at 12 finds its floor 2 at entry 14. m_table
// needs no test here because a group that is not null came from that table.
const MapFloorEntry* CMenuMap::FloorRecord(const MapFloorGroup* group, uint32_t i) const {
    if (group == nullptr || i >= group->count) return nullptr;
    return m_table->m_floorEntries.At(static_cast<int32_t>(group->first + i));
}

void CMenuMap::ResetFloorList() {
    for (FloorSlot& slot : m_floorList) slot = {kNoFloor, kNoFloor};
    m_floorListCount = 0;
}

// Lists the available floors together with their index in the group, since the two positions
// differ once a floor is skipped. With floors 1, 2 and 3 and the second locked, the list holds
// floor 1 at index 0 and floor 3 at index 2. If floor 3 is shown, m_displayIndex becomes 2,
// counted from 1.
void CMenuMap::BuildFloorList() {
    ResetFloorList();
    const MapFloorGroup* group = ShownFloorGroup();
    if (group == nullptr) return;
    for (uint32_t i = 0; i < group->count && m_floorListCount < kFloorListCapacity; ++i) {
        const MapFloorEntry* entry = FloorRecord(group, i);
        if (!MenuMapFloorHolds(entry)) continue;
        m_floorList[m_floorListCount++] = {static_cast<uint16_t>(entry->value1), static_cast<uint16_t>(i)};
    }
    for (uint32_t j = 0; j < m_floorListCount; ++j) {
        if (m_floorList[j].floor == m_shownFloor) {
            m_displayIndex = j + 1;
            break;
        }
    }
}

// A group whose flag is 0 counts as a single floor however many entries it has. Otherwise only
// entries whose condition holds are counted.
uint32_t CMenuMap::CountFloors() const {
    const MapFloorGroup* group = ShownFloorGroup();
    if (group == nullptr) return 0;
    if (group->flag == 0) return 1;
    uint32_t count = 0;
    for (uint32_t i = 0; i < group->count; ++i) count += MenuMapFloorHolds(FloorRecord(group, i)) ? 1 : 0;
    return count;
}

// Goes to the next available floor up or down the group, wrapping at the ends. Nothing changes
// while the view scrolls or zooms, because the restart would cut the animation off.
uint32_t CMenuMap::ChangeFloor(bool up) {
    if (m_scrollBusy || m_zoomBusy) return m_shownFloor;
    const MapFloorGroup* group = ShownFloorGroup();
    if (CountFloors() < 2 || group == nullptr) return 1;
    const int32_t n = group->count;
    int32_t at = -1;
    for (int32_t i = 0; i < n; ++i) {
        const MapFloorEntry* entry = FloorRecord(group, static_cast<uint32_t>(i));
        if (entry != nullptr && static_cast<uint32_t>(entry->value1) == m_shownFloor) {
            at = i;
            break;
        }
    }
    // If the shown floor is not in the group, the search starts just outside it, so the first step
    // lands on entry 0 going up or on the last entry going down.
    if (at < 0) at = up ? -1 : n;
    const MapFloorEntry* next = nullptr;
    int32_t pos = at;
    for (int32_t step = 0; step < n && next == nullptr; ++step) {
        // With 4 entries, going up from 3 leads to 0 and going down from 0 leads to 3. Locked
        // floors are passed over, and the loop ends after n steps at the latest.
        pos = up ? (pos + 1 >= n ? 0 : pos + 1) : (pos - 1 < 0 ? n - 1 : pos - 1);
        const MapFloorEntry* entry = FloorRecord(group, static_cast<uint32_t>(pos));
        if (MenuMapFloorHolds(entry)) next = entry;
    }
    if (next == nullptr) return m_shownFloor;
    m_shownFloor = static_cast<uint32_t>(next->value1);
    BuildFloorList();
    // Going back to setup loads the new floor's picture and applies its bounds, zoom and start
    // point. The list is rebuilt before that, because ApplyFloorSettings finds the floor through
    // m_displayIndex.
    m_mapState = kStateSetup;
    PlayCue("sy0045"_h);
    return m_shownFloor;
}

namespace menu_map_detail {

// The map block of an army battle mission record: move switch (#20) and, read with it, the bounds
// left, top, right and bottom in texels (#22 to #25) and the zooms of levels 1 to 3 (#26 to #28).
enum : uint32_t { kArmyLeft, kArmyTop, kArmyRight, kArmyBottom, kArmyZoom1 };

}  // namespace menu_map_detail

// Stores the bounds as fractions of the texture, the form ClampScroll compares with. A left edge
// of 256 on a texture 1024 wide gives 0.25.
void CMenuMap::SetBoundsInTexels(float left, float top, float right, float bottom) {
    m_boundsMinX = MenuMapDivide(left, m_textureW);
    m_boundsMinY = MenuMapDivide(top, m_textureH);
    m_boundsMaxX = MenuMapDivide(right, m_textureW);
    m_boundsMaxY = MenuMapDivide(bottom, m_textureH);
}

// The view for a map without a floor record or mission: the whole texture as bounds, one fixed
// zoom of 3, and neither moving nor zooming allowed.
void CMenuMap::ClearFrame() {
    m_levelZoom[0] = m_levelZoom[1] = m_levelZoom[2] = 3.0f;
    m_zoom = 3.0f;
    m_boundsMinX = m_boundsMinY = 0.0f;
    m_boundsMaxX = m_boundsMaxY = 1.0f;
    m_startX = m_startZ = 0.0f;
    m_moveSwitch = m_zoomSwitch = false;
}

void CMenuMap::ApplyFloorSettings() {
    const MapFloorGroup* group = ShownFloorGroup();
    m_currentFloor = nullptr;
    // m_displayIndex counts from 1 into the list of available floors, and the list entry then
    // gives the index in the group. An index outside the list leaves no floor, and the cleared
    // frame is used.
    if (group != nullptr && m_displayIndex >= 1 && m_displayIndex <= m_floorListCount)
        m_currentFloor = FloorRecord(group, m_floorList[m_displayIndex - 1].index);
    if (m_currentFloor == nullptr) return ClearFrame();
    using namespace menu_map_detail;
    const float* values = m_currentFloor->values4To12;
    for (uint32_t i = 0; i < 3; ++i) m_levelZoom[i] = values[kFloorZoom1 + i];
    // World maps open at the zoom of level 3 and others at that of level 1, in step with the level
    // that setup stored in m_zoomLevel.
    m_zoom = m_worldMap ? m_levelZoom[2] : m_levelZoom[0];
    m_startX = values[kFloorStartX];
    m_startZ = values[kFloorStartZ];
    SetBoundsInTexels(values[kFloorLeft], values[kFloorTop], values[kFloorRight], values[kFloorBottom]);
    m_moveSwitch = m_currentFloor->flag2 != 0;
    m_zoomSwitch = m_currentFloor->flag3 != 0;
}

void CMenuMap::ApplyArmySettings() {
    const IMenuMapArmyMarks* army = Seam<IMenuMapArmyMarks>::Get();
    ApplyArmySettings(army != nullptr ? army->CurrentMission() : nullptr);
}

// Mission data gives no start point, so the loading state centres the view on the player. The
// opening zoom follows m_zoomLevel, which setup must have set before. Zooming stays off whatever
// the record says.
void CMenuMap::ApplyArmySettings(const ArmyBattleMissionRecord* mission) {
    if (mission == nullptr) return ClearFrame();
    using namespace menu_map_detail;
    const float* values = mission->v22to28;
    for (uint32_t i = 0; i < 3; ++i) m_levelZoom[i] = values[kArmyZoom1 + i];
    m_zoom = ZoomOfLevel(m_zoomLevel);
    SetBoundsInTexels(values[kArmyLeft], values[kArmyTop], values[kArmyRight], values[kArmyBottom]);
    m_moveSwitch = mission->f20 != 0;
    m_zoomSwitch = false;
}

// The outputs are written only on success, so callers keep their own starting values when there is
// no world or no controlled member. Both pointers must be valid.
bool CMenuMap::PlayerPosition(float* x, float* z) {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* player = world != nullptr ? FindControlledMember(*world) : nullptr;
    if (player == nullptr) return false;
    *x = player->position.x;
    *z = player->position.z;
    return true;
}

// On the player's floor the view eases over, provided it can move. On another floor it first
// changes floor through setup, and the loading state then does the centring. True also covers a
// fixed view that stays where it is, while false means a scroll or zoom was still running.
bool CMenuMap::RecentreOnPlayer(float playerX, float playerZ) {
    if (m_scrollBusy || m_zoomBusy) return false;
    if (m_shownFloor == m_playerFloor) {
        if (m_currentFloor != nullptr) {
            using namespace menu_map_detail;
            const float* values = m_currentFloor->values4To12;
            // The bounds are set again before the scroll, because ScrollTo measures its end point
            // against them.
            SetBoundsInTexels(values[kFloorLeft], values[kFloorTop], values[kFloorRight], values[kFloorBottom]);
        }
        if (m_moveSwitch) {
            m_startX = playerX;
            m_startZ = playerZ;
            ScrollTo(m_startX, m_startZ);
        }
    } else {
        m_shownFloor = m_playerFloor;
        BuildFloorList();
        m_mapState = kStateSetup;
        m_scrollX = -m_startX;
        m_scrollY = -m_startZ;
        UpdateAspect();
        ClampScroll();
    }
    PlayCue("sy0050"_h);
    return true;
}

// World maps and army battle maps are shown on the picture of w21 or w01, not under their own id.
// "w21_army" as a battle map becomes w21, and any other battle map becomes w01. Maps of other
// kinds keep their id and the default speed.
void CMenuMap::ApplyShownMap(uint32_t fieldMap, uint8_t kind) {
    m_shownMap = m_playerMap = fieldMap;
    m_moveSpeed = m_moveConstantDefault;
    const bool world = kind == kMapKindWorld;
    if (!world && kind != kArmyBattleMapKind) return;
    const bool keepsW21 = world ? fieldMap == "w21"_h : fieldMap == "w21_army"_h;
    m_shownMap = m_playerMap = keepsW21 ? "w21"_h : "w01"_h;
    // Only w01 moves at the world speed. The floor goes back to 1 except on the world map w21,
    // which keeps the floor the player is on.
    if (!keepsW21) m_moveSpeed = m_moveConstantWorld;
    if (!keepsW21 || !world) m_shownFloor = m_playerFloor = 1;
}

// Picks the list that belongs to the main group on top. With any other group on top, a list
// included, nothing opens and the answer is false.
bool CMenuMap::OpenMapList() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return false;
    if (m_group == "map_telespot"_h) return menu->OpenGroup("map_list"_h);
    if (m_group == "map_main"_h) return menu->OpenGroup("map_list_for_current"_h);
    return false;
}

void CMenuMap::PlayCue(uint32_t cue) const {
    PlayUiSound(cue);
}

// A panel that was opened and has since closed does not count, so the state machine does not wait
// for it to take names.
bool CMenuMap::HasOpenAreaInfo() const {
    const varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    const varo::CMenuLayerObject* info = menu != nullptr ? menu->FindLayerInstance("map_areainfo"_h, 0) : nullptr;
    return info != nullptr && info->m_open != 0 && !info->IsClosed();
}

// Fills the panel with the names of the map and floor. False means the panel or its data is not
// ready, and the state machine asks again on a later frame. The text is written only after those
// tests pass.
bool CMenuMap::UpdateAreaInfo() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    varo::CMenuLayerObject* info = menu != nullptr ? menu->FindLayerInstance("map_areainfo"_h, 0) : nullptr;
    if (info == nullptr || !HasFillablePanelModel(*info) || !info->IsShown()) return false;
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(*info);
    if (naming == nullptr || naming->GetGroupCount() == 0) return false;
    const MenuPanelParts parts{*info, naming};
    const bool tele = GetMode() == Mode::kTeleSpot;
    char name[256] = "";
    char floorName[256] = "";
    if (!tele) {
        const MapFloorGroup* group = ShownFloorGroup();
        const MAP_DATA_INFO* record = m_shownMap != 0 ? FindMapConfigData(m_shownMap) : nullptr;
        if (group == nullptr || record == nullptr) return false;
        const char* code = record->code != nullptr ? record->code : "";
        char id[96];
        // World maps share one name text, except w21, which has its own like ordinary maps.
        if (m_worldMap && std::string_view(code) != "w21") std::snprintf(id, sizeof id, "map_name_worldmap");
        else std::snprintf(id, sizeof id, "map_name_%s", code);
        if (const WordEntry word = GetSystemText(varo::CalcNameHash(id))) varo::FormatNameByGrammar(name, sizeof name, word, nullptr);
        // The floor line stays empty on maps with a single floor and while the applied record is
        // not that of the shown floor.
        if (m_floorCount != 1 && m_currentFloor != nullptr && static_cast<uint32_t>(m_currentFloor->value1) == m_shownFloor) {
            const bool revealed = m_currentFloor->condition == nullptr || EvaluateCondition(m_currentFloor->condition);
            const std::string floorId = FloorNameTextId(code, m_shownFloor, revealed);
            if (const WordEntry word = GetSystemText(varo::CalcNameHash(floorId.c_str())))
                varo::FormatNameByGrammar(floorName, sizeof floorName, word, nullptr);
        }
    } else if (const auto* lua = dynamic_cast<const CLuaMenuObject*>(menu)) {
        if (const char* title = lua->FindMenuText("map_teleport_title"_h, 0)) std::snprintf(name, sizeof name, "%s", title);
    }
    // Both lines are written even when no text was found. The empty string then replaces the name
    // of the map or floor shown before.
    parts.Text("text_areainfo_name"_h, name, 0);
    parts.Text("text_areainfo_name"_h, floorName, 1);
    const bool floors = m_floorCount != 1 && !tele;
    parts.TextVisible("text_head_l_btn"_h, floors);
    parts.TextVisible("text_head_r_btn"_h, floors);
    parts.Node("mesh_floorname_bg"_h, floors);
    return true;
}

// Places one button for each listed floor and hides the rest. False means a button's model is
// still loading, and setup then runs this again from the start, which the first loop allows by
// hiding the copies anew.
bool CMenuMap::LayoutFloorButtons() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return true;
    constexpr uint32_t kHideBit = varo::CMenuLayerObject::kBitListHidden;
    for (uint32_t n = 0; n < m_floorBtnLayerNum; ++n) {
        // With this bit, false takes the copy off the screen, as it does for the title layer when
        // the menu opens. The true further down brings back the copies that were placed.
        if (varo::CMenuLayerObject* copy = menu->FindLayerInstance("map_floorbtn"_h, n)) copy->SetHidden(false, kHideBit);
    }
    if (m_group != "map_main"_h || m_floorCount < 2) return true;
    BuildFloorList();
    const MapFloorGroup* group = ShownFloorGroup();
    const uint32_t listed = m_floorListCount;
    for (uint32_t j = 0; j < listed; ++j) {
        const MapFloorEntry* record = FloorRecord(group, m_floorList[j].index);
        if (record == nullptr || (record->condition != nullptr && !EvaluateCondition(record->condition))) continue;
        // The buttons stop at the last copy the screen holds.
        if (j >= m_floorBtnLayerNum) break;
        varo::CMenuLayerObject* copy = menu->FindLayerInstance("map_floorbtn"_h, j);
        if (copy == nullptr) break;
        if (copy->m_model == nullptr || !varo::IsMenuLayerModelReady(*copy)) return false;
        // The row is laid out for the number of listed floors. With 3 listed, the first button
        // takes the place of bone odd_l01. If the bone is missing, the button stays where its
        // model already is.
        const std::string slot = FloorButtonSlotName(j, listed);
        const uint16_t bone = varo::FindMenuLayerBone(*copy, varo::CalcNameHash(slot.c_str()));
        if (const varo::BONE_POSE* pose = bone != 0xFFFF ? varo::GetMenuLayerBonePose(*copy, bone) : nullptr)
            copy->m_model->SetLocalPos(varo::TVector3(pose->translation.x, pose->translation.y, pose->translation.z));
        copy->SetHidden(true, kHideBit);
    }
    menu->ChangeFocus("map_floorbtn"_h);
    return true;
}

// Sends the buttons that are still in animation 0 or 1 on to animation 2. Copies without an
// animation are passed over, and the count is limited to the copies the screen is set up for.
void CMenuMap::ResetFloorButtons() {
    varo::CMenuObject* menu = varo::GetMenuObject(m_menuId);
    if (menu == nullptr) return;
    const uint32_t count = std::min(m_floorCount, m_floorBtnLayerNum);
    for (uint32_t n = 0; n < count; ++n) {
        varo::CMenuLayerObject* copy = menu->FindLayerInstance("map_floorbtn"_h, n);
        if (copy == nullptr || copy->GetMenuAnimation() == nullptr) continue;
        if (!copy->IsAnimationEnd(2, 0, "Default"_h) || !copy->IsAnimationEnd(2, 1, "Default"_h))
            copy->PlayAnimationByIndex(2, 2, "Default"_h);
    }
}

}  // namespace vesk
