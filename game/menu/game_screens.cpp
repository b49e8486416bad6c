// The screen classes of the army battle, kingdom, facility, field and tutorial screens (see
// game_screens.h), the army battle's heads-up parameter set and the shop's inn fade times.
#include "game/menu/game_screens.h"
#include "game/menu/main/inventory_view.h"

#include <cmath>
#include <cstdio>

#include "game/menu/common_menu.h"
#include "game/menu/hud/field_menus.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/menu/menu_access.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/text_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/money_queries.h"
#include "game/save/flags/flag_queries.h"

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/runtime/frame_clock.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/model/bone_pose.h"
#include "engine/menu/res_menu_data.h"
#include "engine/menu/resource_group.h"
#include "engine/object/property/global_param.h"
#include "engine/object/component_lookup.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/screen_fade.h"
#include "game/save/game_data_container.h"
#include "game/system/script_command_sets.h"

namespace vesk {

// Forward the camera's position as a direction, right = up x forward, up = forward x right.
varo::TVector4 FacingCameraRotation() {
    // The answer when no direction can be made: there is no camera 0, the eye is at the origin, or
    // the eye is straight above or below it, where up x forward has no length.
    const varo::TVector4 identity(0.0f, 0.0f, 0.0f, 1.0f);
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return identity;
    const varo::TVector3& eye = camera->GetEye();
    const float length = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    // Written as a negated comparison so that a length that is not a number also takes the
    // identity instead of spreading through the divisions below.
    if (!(length > 0.0f)) return identity;
    const float f[3] = {eye.x / length, eye.y / length, eye.z / length};
    // right = (0, 1, 0) x f
    float r[3] = {f[2], 0.0f, -f[0]};
    const float rightLength = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    if (!(rightLength > 0.0f)) return identity;
    r[0] /= rightLength;
    r[2] /= rightLength;
    // Forward and right are perpendicular unit vectors here, so up needs no normalising. An eye at
    // (0, 0, 5) gives forward (0, 0, 1), right (1, 0, 0) and up (0, 1, 0), which ends as the
    // identity. An eye at (5, 0, 0) gives forward (1, 0, 0), right (0, 0, -1) and a quarter turn
    // about y, about (0, 0.707, 0, 0.707).
    const float u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
    // The quaternion of the matrix whose columns are right, up and forward.
    const float m00 = r[0], m11 = u[1], m22 = f[2];
    const float trace = m00 + m11 + m22;
    varo::TVector4 q;
    // Each branch takes its divisor from a quaternion component that is large for this matrix,
    // which keeps s well away from zero. An eye at (0, 0, -5) has a trace of -1, where the first
    // formula would take the root of zero; the largest diagonal is m11, so s is 4 and the result
    // is the half turn (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = varo::TVector4((u[2] - f[1]) / s, (f[0] - r[2]) / s, (r[1] - u[0]) / s, 0.25f * s);
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = varo::TVector4(0.25f * s, (u[0] + r[1]) / s, (f[0] + r[2]) / s, (u[2] - f[1]) / s);
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = varo::TVector4((u[0] + r[1]) / s, 0.25f * s, (f[1] + u[2]) / s, (f[0] - r[2]) / s);
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = varo::TVector4((f[0] + r[2]) / s, (f[1] + u[2]) / s, 0.25f * s, (r[1] - u[0]) / s);
    }
    return q;
}

namespace game_screens_detail {

using varo::operator""_h;

constexpr uint32_t kReceptionTalkLayer = varo::ConstCrc32("general_reception_talkwin");
constexpr uint32_t kReceptionTalkText = varo::ConstCrc32("_text_win00_talk00");
constexpr uint32_t kReceptionChoiceLayer = varo::ConstCrc32("general_reception_choice");
constexpr uint32_t kReceptionChoiceText = varo::ConstCrc32("_text_win_choice00");
constexpr uint32_t kReceptionChoiceCursor = varo::ConstCrc32("_300_win_choice_csr00");
constexpr uint32_t kReceptionNewIconLayer = varo::ConstCrc32("general_reception_new_icon");
constexpr uint32_t kReceptionChoiceGauge = varo::ConstCrc32("choice");
constexpr uint32_t kReceptionDecideAnimation = varo::ConstCrc32("OK_01");
constexpr uint32_t kReceptionDefaultSet = 0;  // "Default", the layer's default motion set
// Why a choice window is hidden while it has no label.
constexpr uint32_t kReceptionChoiceHideBit = 0x40;

// constinit rules out a run-time constructor, so the values already stand when the startup records
// run and bind this object, whatever the order of other static objects.
constinit CMenuArmyBattleParam g_armyBattleParam;

void* ArmyBattleParamInstance() {
    return &g_armyBattleParam;
}
const varo::PropertyDescTable* ArmyBattleParamTable(void*) {
    return CMenuArmyBattleParam::PropertyTable();
}

constinit CMenuShopParam g_shopParam;

void* ShopParamInstance() {
    return &g_shopParam;
}
const varo::PropertyDescTable* ShopParamTable(void*) {
    return CMenuShopParam::PropertyTable();
}

// Ties each global parameter set to its name hash through two functions, one for the object and
// one for its property table. The objects bound are the same ones that GetMenuArmyBattleParam and
// GetMenuShopParam hand out, so a value changed through the binding is seen by the screens.
void BindArmyBattleParam() {
    varo::BindGlobalParam("CMenuArmyBattleParam"_h, &ArmyBattleParamInstance, &ArmyBattleParamTable);
    varo::BindGlobalParam("CMenuShopParam"_h, &ShopParamInstance, &ShopParamTable);
}

VARO_STARTUP_RECORD(kArmyBattleParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindArmyBattleParam, nullptr, nullptr);

void RegisterKingdomCommands(lua_State* L) {
    RegisterScriptCommands(L, ScriptCommandSet::kKingdom);
}

}  // namespace game_screens_detail

using namespace game_screens_detail;

// The title text belongs to another screen, the reception desk, and is set when the list layer
// opens. Term blanks it again, so the two must stay paired on the same layer and part names.
void CMenuDisenchant::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    using varo::operator""_h;
    if (layerHash == "disenchant_list"_h) {
        constexpr uint32_t kTitleId = "curse_top_cmd_01"_h;
        const char* title = TextOf(GetKingdomText(kTitleId));
        SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, title != nullptr ? title : "");
    }
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
}

// An effect still playing is only forgotten here: its callback is dropped without being called, so
// whoever waits on it gets no notice when the screen ends early.
void CMenuDisenchant::Term() {
    using varo::operator""_h;
    SetLayerTitleText("general_reception_menu"_h, "kingdom_title"_h, "");
    m_effectHandle = 0;
    m_effectDone = nullptr;
    CLuaMenuObject::Term();
}

// Watches the effect started by PlayRemovalEffect. The effect counts as finished when its handle
// no longer finds an object, and only then does the callback run.
void CMenuDisenchant::Step() {
    CLuaMenuObject::Step();
    if (m_effectHandle == 0) return;
    if (varo::GetEffectObject(m_effectHandle) == nullptr) {
        // The callback is copied and the fields are cleared before it is called, so it may start
        // another effect through PlayRemovalEffect without the new handle being wiped afterwards.
        const RemovalDoneFn done = m_effectDone;
        m_effectHandle = 0;
        m_effectSpeed = 1.0f;
        m_effectDone = nullptr;
        if (done != nullptr) done(kName);
        return;
    }
    // A speed of 1 doubles as the mark that nothing is left to hand over, so an effect asked for
    // at normal speed skips the search for its player.
    if (m_effectSpeed == 1.0f) return;
    // The speed is handed to the effect's first motion once; its animation keeps it from then on.
    varo::CObject* effect = varo::GetEffectObject(m_effectHandle);
    varo::gmdCAnimation* animation = varo::FindComponent<varo::gmdCAnimation>(effect);
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    uint32_t entry = 0;
    if (player != nullptr && varo::GetFirstMotionPlayEntry(player, &entry) != 0) {
        if (varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* play = player->GetEntry(entry)) play->m_speed = m_effectSpeed;
    }
    // Reset whether or not a motion entry was found, so there is a single attempt, on the first
    // Step that finds the effect alive.
    m_effectSpeed = 1.0f;
}

// Starts the effect at the origin, turned by FacingCameraRotation. On failure the fields of an
// earlier effect stay as they were; on success they are overwritten, so an earlier effect still
// running loses its callback.
bool CMenuDisenchant::PlayRemovalEffect(uint32_t effectId, float speed, RemovalDoneFn done) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = varo::TVector3(0.0f, 0.0f, 0.0f);
    request.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    request.rotation = FacingCameraRotation();
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    varo::CObject* effect = made != nullptr ? made->GetObject() : nullptr;
    if (effect == nullptr) return false;
    // The search handle is kept rather than the pointer because the effect ends on its own, and
    // Step has to be able to find out that it is gone.
    m_effectHandle = effect->GetSearchHandle();
    m_effectSpeed = speed;
    m_effectDone = done;
    return m_effectHandle != 0;
}

// clang-format off
VARO_PROPERTY_TABLE(CMenuArmyBattleParam, nullptr){
    VARO_PROP(m_fUnitIconDrawLength),
    VARO_PROP(m_fCrushTelopDrawFrame),
    VARO_PROP(m_fMilforceRecoveryDrawFrame),
    VARO_PROP(m_fSoldierIconPosLerpRate),
    VARO_PROP(m_fRebuildGuageNearDist),
    VARO_PROP(m_fRebuildGuagefarDist),
    VARO_PROP(m_fRebuildGuageScale),
    VARO_PROP(m_fSoldierIconOffsetY),
    VARO_PROP(m_fBossMHPBarOffsetY),
    VARO_PROP(m_fBossMNameHPBarOffsetY),
    VARO_PROP(m_fGimmickHPBarOffsetY_Base),
    VARO_PROP(m_fGimmickHPBarOffsetY_Gate),
    VARO_PROP(m_fGimmickHPBarOffsetY_Cannon),
    VARO_PROP(m_fGimmickHPBarOffsetY_Wall),
    VARO_PROP(m_fGimmickHPBarOffsetY_Oar),
    VARO_PROP(m_fChrListCurrItemAlphaMin),
    VARO_PROP(m_fChrListCurrItemAlphaMax),
    VARO_PROP(m_uChrListCurrItemFlickerFrame),
    VARO_PROP(m_uChrListCurrItemIconPriority),
    VARO_PROP(m_uTypeIconOffsetX),
    VARO_PROP(m_uTypeIconOffsetY),
    VARO_PROP(m_fBriefingBlackFadeTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

VARO_PROPERTY_TABLE(CMenuShopParam, nullptr){
    VARO_PROP(m_innFadeOutTime),
    VARO_PROP(m_innFadeWaitTime),
    VARO_PROP(m_innFadeInTime),
} VARO_PROPERTY_TABLE_END;

CMenuShopParam& GetMenuShopParam() {
    return g_shopParam;
}

CMenuArmyBattleParam& GetMenuArmyBattleParam() {
    return g_armyBattleParam;
}

void CMenuCook::Term() {
    m_layerSetUp = 0;
    CLuaMenuObject::Term();
}

void CMenuCook::OnSetupLayer() {
    CLuaMenuObject::OnSetupLayer();
    m_layerSetUp = 1;
}

// The layer is adjusted before the base class handles the opening. The kingdom mode comes from the
// flag the reception desk sets when it opens the cook screen, so the list depends on how the desk
// was left, not on an argument of its own. The cast also covers a layer whose list view is missing
// or of another class.
void CMenuCook::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    if (varo::CMenuLayerObject* layer = FindLayerInstance(layerHash, instance)) {
        if (layerHash == "cook_mat_info_base"_h) layer->SetNodeVisible("_200_recipe_win00"_h, false);
        if (layerHash == "cook_list"_h) {
            if (auto* list = dynamic_cast<CMenuCookListView*>(layer->m_listView))
                list->m_kingdomCookMode = CMenuGeneralReception::GetCookHostReaction() ? 1 : 0;
        }
    }
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
}

void CMenuFacilityScreen::Term() {
    // A screen ended before its set-up never took the group: nothing to give back.
    if (m_holdsGroup != 0) varo::ReleaseResourceGroup(varo::GetResourceGroupRef(), m_groupId);
    m_holdsGroup = 0;
    CLuaMenuObject::Term();
}

// Takes the resource group at most once: m_holdsGroup goes up only when the group was really
// acquired, and Term gives it back only when the flag is up. A repeated set-up therefore cannot
// unbalance the count.
void CMenuFacilityScreen::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    if (m_holdsGroup == 0 && varo::GetResourceGroupRef() != nullptr) {
        varo::AcquireResourceGroup(varo::GetResourceGroupRef(), m_groupId);
        m_holdsGroup = 1;
    }
}

void CMenuGeneralReception::OnSetupMenu() {
    CMenuFacilityScreen::OnSetupMenu();
    // Remembers the desk's own setting, because UpdateSubmenuInGroup forces m_keepWhenEmpty to 1
    // while a submenu is up and puts this value back on return.
    m_keptWhenEmpty = m_keepWhenEmpty;
    SuspendFieldMenus(false);
}

// Puts every state machine of the desk back to its first state and removes the host. m_endArg has
// to be read before the base class ends the screen: it is the same flag by which
// UpdateSubmenuInGroup learns that a submenu is wanted.
void CMenuGeneralReception::Term() {
    // A desk ended on its way to a submenu leaves the field menus to the submenu's end.
    if (IsInUse() && !m_endArg) ResumeFieldMenus();
    m_choiceIdx = -1;
    m_choiceDecided = false;
    m_choiceNum = 0;
    m_choiceState = kChoiceWaitTalk;
    m_endNotified = false;
    // The desk owns its host: a handle merely dropped would leave the character standing, even
    // one whose component could not be added.
    if (!ReleaseChara()) {
        if (varo::CObject* object = m_charaHandle != 0 ? varo::FindObjectBySearchHandle(m_charaHandle) : nullptr)
            object->RequestDelete();
    }
    m_charaHandle = 0;
    m_hostCharaId = 0;
    m_hostState = kHostChoosing;
    m_talkState = 0;
    m_handOverState = kHandOverIdle;
    CMenuFacilityScreen::Term();
}

// Looks the host up by handle on each call, so the result is null after the object is gone and
// also when the object exists without its component. Callers should not keep the pointer over
// frames.
CKingdomMenuChara3D* CMenuGeneralReception::GetHost() const {
    varo::CObject* object = m_charaHandle != 0 ? varo::FindObjectBySearchHandle(m_charaHandle) : nullptr;
    return object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr;
}

// Clearing the handle at once makes GetHost answer null from here on, even while the requested
// deletion is still waiting. False means no host component was found; the handle is then left
// alone, which is what lets Term delete a bare object itself.
bool CMenuGeneralReception::ReleaseChara() {
    CKingdomMenuChara3D* host = GetHost();
    if (host == nullptr) return false;
    if (varo::CObject* owner = host->GetObject()) owner->RequestDelete();
    m_charaHandle = 0;
    return true;
}

bool CMenuGeneralReception::PlayHostAction(uint32_t actionId) const {
    CKingdomMenuChara3D* host = GetHost();
    return host != nullptr && host->SetChara(actionId);
}

// Lets code without a desk pointer reach the host. It answers false when no desk is open, when the
// desk has no host, or when the host refuses the action.
bool PlayReceptionHostAction(uint32_t actionId) {
    const auto* desk = dynamic_cast<const CMenuGeneralReception*>(varo::GetMenuObject(CMenuGeneralReception::kName));
    return desk != nullptr && desk->PlayHostAction(actionId);
}

bool CMenuGeneralReception::PlayHostTextAction(uint32_t textId, int32_t variant) const {
    CKingdomMenuChara3D* host = GetHost();
    return host != nullptr && host->SetCharaBySelectors(textId, variant);
}

// The result tells whether a host was there, not whether the lips are moving: switching them off
// on a present host also answers true.
bool CMenuGeneralReception::SetHostAutoLip(bool on) const {
    constexpr float kReceptionLipSeconds = 0.3f;
    CKingdomMenuChara3D* host = GetHost();
    if (host == nullptr) return false;
    host->SetLipTime(on, kReceptionLipSeconds);
    return true;
}

// Each part moves by at most one state per frame. The submenu part runs after the choice and talk
// parts, so the states it resets on return are first acted on in the next frame.
void CMenuGeneralReception::Step() {
    CMenuFacilityScreen::Step();
    UpdateChoice();
    UpdateTalkWindow();
    UpdateSubmenu();
    UpdateHost();
}

namespace {
// Kept outside the desk, so the value outlasts any single desk and can be read by the cook screen
// without finding one.
bool g_cookHostReaction = false;
}  // namespace

bool CMenuGeneralReception::GetCookHostReaction() {
    return g_cookHostReaction;
}

void CMenuGeneralReception::SetCookHostReaction(bool on) {
    g_cookHostReaction = on;
}

// Passes states 0 and 1 in one frame each, then waits for m_endNotified before closing the talk
// window. Without the talk layer the state stands still. The closing state is kept after the
// close; only Term and the return from a submenu start it over.
void CMenuGeneralReception::UpdateTalkWindow() {
    varo::CMenuLayerObject* talk = FindLayerObject(kReceptionTalkLayer, 0);
    if (talk == nullptr) return;
    switch (m_talkState) {
        case 0:
        case 1:
            ++m_talkState;
            return;
        // The close is asked for while the layer is open and not yet closing, so repeating this
        // state each frame sends no second request during the close.
        case kTalkWaitEnd:
            if (m_endNotified) m_talkState = kTalkClosing;
            return;
        case kTalkClosing:
            if (talk->m_open != 0 && talk->m_closing == 0) NotifyCloseLayer(*talk);
            return;
        default:
            return;
    }
}

// Turns the desk's group and the chosen submenu type into the screen to open and the group it
// starts in. In "shop_top" type 1 gives "shop_menu" with "shop_sell", and type 3 gives "cook_menu"
// with "cook_top"; type 4 still names "shop_menu" but with group 0. The music and disenchant
// groups ignore the type. An unknown group writes 0 to both outputs and answers false; either
// pointer may be null.
bool CMenuGeneralReception::GetSubmenu(uint32_t groupHash, uint8_t submenuType, uint32_t* menuHash,
                                       uint32_t* startGroup) {
    uint32_t menu = 0;
    uint32_t group = 0;
    if (groupHash == "zaduzorav_top"_h) {
        static constexpr uint32_t kQuestGroups[3] = {"zaduzorav_quest_order"_h, "zaduzorav_quest_report"_h,
                                                     "zaduzorav_quest_scout"_h};
        menu = submenuType == 3 ? "shop_menu"_h : "zaduzorav_quest_menu"_h;
        group = submenuType < 3 ? kQuestGroups[submenuType] : submenuType == 3 ? "shop_buy"_h : 0u;
    } else if (groupHash == "shop_top"_h) {
        menu = submenuType == 2 || submenuType == 3 ? "cook_menu"_h : "shop_menu"_h;
        group = submenuType == 0   ? "shop_buy"_h
                : submenuType == 1 ? "shop_sell"_h
                : submenuType <= 3 ? "cook_top"_h
                                   : 0u;
    } else if (groupHash == "music_top"_h) {
        menu = "music_menu"_h;
        group = "kingdom_music_top"_h;
    } else if (groupHash == "disenchant_top"_h) {
        menu = "disenchant_menu"_h;
        group = "disenchant_list_top"_h;
    }
    if (menuHash != nullptr) *menuHash = menu;
    if (startGroup != nullptr) *startGroup = group;
    return menu != 0;
}

void CMenuGeneralReception::UpdateSubmenu() {
    const varo::MENU_LAYER_GROUP* group = GetCurrentGroupEntry();
    UpdateSubmenuInGroup(group != nullptr ? group->nameHash : 0u);
}

// Carries the desk through a visit to a submenu: idle, open, wait until it runs, wait until it is
// gone, return, idle again. Each call makes at most one change of state, so a visit takes several
// frames even when nothing has to load.
void CMenuGeneralReception::UpdateSubmenuInGroup(uint32_t groupHash) {
    uint32_t menuHash = 0;
    uint32_t startGroup = 0;
    // Worked out again on every call, and the two waiting states search for the menu named here.
    // The current group and m_subMenuType must therefore keep their values until the submenu has
    // gone.
    const bool known = GetSubmenu(groupHash, m_subMenuType, &menuHash, &startGroup);
    switch (m_handOverState) {
        case kHandOverIdle:
            if (!m_endArg) return;
            // The request is used up here, so one request opens one submenu. From this point Term
            // sees no pending request.
            m_endArg = false;
            m_handOverState = kHandOverOpen;
            return;
        case kHandOverOpen: {
            // A group that names no facility opens nothing: the desk goes back to its talk
            // rather than wait for a screen that never comes.
            if (!known) {
                m_handOverState = kHandOverIdle;
                return;
            }
            if (groupHash == "music_top"_h) {
                if (CKingdomMenuChara3D* host = GetHost()) host->SetFadeOut(0.2f);
            }
            // While the submenu is up the desk may lose its last open layer without ending.
            m_keepWhenEmpty = 1;
            OpenMenuScreenInGroup(menuHash, startGroup);
            // Types 2 and 3 open the same cook screen from the shop; this flag alone tells them
            // apart, true for type 3 and false for type 2.
            if (startGroup == "cook_top"_h) SetCookHostReaction(m_subMenuType == 3);
            m_handOverState = kHandOverWaitRunning;
            return;
        }
        // The submenu must be seen running before its absence means anything. Without this state,
        // a screen that is not yet created would look like one that has already closed, and the
        // desk would return at once.
        case kHandOverWaitRunning: {
            const varo::CMenuObject* submenu = varo::GetMenuObject(menuHash);
            if (submenu != nullptr && !submenu->IsSettingUpLayers() && submenu->IsRunning())
                m_handOverState = kHandOverWaitGone;
            return;
        }
        case kHandOverWaitGone:
            if (varo::GetMenuObject(menuHash) == nullptr) m_handOverState = kHandOverReturn;
            return;
        case kHandOverReturn: {
            // A host that is not ready gets its whole set-up again, while one that is merely
            // hidden or fading out only needs to fade in. A visible, steady host is left alone so
            // it does not blink.
            if (CKingdomMenuChara3D* host = m_hostCharaId != 0 ? GetHost() : nullptr) {
                if (!host->IsReady()) SetUpHost(*host);
                else if (!host->IsVisible() || host->IsFadingOut()) host->SetFadeIn(0.2f);
            }
            ReactivateLayers();
            m_keepWhenEmpty = m_keptWhenEmpty;
            m_handOverState = kHandOverIdle;
            // The choice and talk machines start over together with the script's own reception
            // data. Leaving m_endNotified up would close the talk window again as soon as it had
            // counted its first frames.
            m_choiceNum = 0;
            m_choiceState = kChoiceWaitTalk;
            m_talkState = 0;
            m_endNotified = false;
            CallLayerFunction("ResetReceptionInfo", nullptr, 0);
            return;
        }
        default:
            m_handOverState = kHandOverIdle;
            return;
    }
}

// Asks for activation only on layers in use that are not active yet, then announces the menu as
// opened once all requests are made.
void CMenuGeneralReception::ReactivateLayers() {
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (layer.IsInUse() && layer.m_activeState != varo::CMenuLayerObject::kActive) layer.RequestActivate();
    }
    NotifyEvent(varo::kMevOpenMenu, 0, 0, 0);
}

// Closing the first title layer only fades the host out. The object itself is removed later, by
// UpdateHostInGroup when no group is left or by Term.
void CMenuGeneralReception::OnCloseLayer(uint32_t layerHash, uint32_t instance) {
    if (layerHash == "kingdom_title"_h && instance == 0) {
        CKingdomMenuChara3D* host = GetHost();
        if (host != nullptr && !host->IsFadingOut()) host->SetFadeOut(0.2f);
    }
    CMenuFacilityScreen::OnCloseLayer(layerHash, instance);
}

void CMenuGeneralReception::UpdateHost() {
    const varo::MENU_LAYER_GROUP* group = GetCurrentGroupEntry();
    UpdateHostInGroup(group != nullptr ? group->nameHash : 0u);
}

// Picks, loads and keeps the host for the current group. A host is chosen only in kHostChoosing,
// so moving between groups without closing the last one keeps the character that is already there.
void CMenuGeneralReception::UpdateHostInGroup(uint32_t groupHash) {
    // With the desk's last group closed the host leaves with it instead of standing until the
    // desk ends; a group opened again chooses a host anew.
    if (groupHash == 0 && m_hostState != kHostChoosing) {
        if (ReleaseChara()) m_hostState = kHostChoosing;
        return;
    }
    if (m_hostState == kHostLoading) {
        // A host that cannot be found counts as standing too, so a character that could not be
        // created does not hold the state in loading for good.
        const CKingdomMenuChara3D* host = GetHost();
        if (host == nullptr || host->IsReady()) m_hostState = kHostStanding;
        return;
    }
    if (m_hostState != kHostChoosing) return;
    static constexpr float kDefaultPlace[4] = {1.0f, -0.3f, 2.5f, -0.5235988f};
    for (uint32_t i = 0; i < 4; ++i) m_hostPlace[i] = kDefaultPlace[i];
    m_hostMotion = CKingdomMenuChara3D::kIdleMotion;
    uint32_t positionKey = 0;
    m_hostCharaId = 0;
    if (groupHash == "music_top"_h) {
        m_hostCharaId = "nc00610"_h;
        positionKey = "pos_yorugi"_h;
        MarkScoreBooksSeen();
    } else if (groupHash == "disenchant_top"_h) {
        m_hostCharaId = "nc00440"_h;
        positionKey = "pos_meisya"_h;
    } else if (groupHash == "shop_top"_h) {
        // A failed script call leaves type 0, which names no host. Types 5 and 6 have one, and
        // type 4 has none but still marks the recipes as seen.
        int32_t shopType = 0;
        if (!CallLayerFunctionInt("GetShopType", nullptr, 0, &shopType)) shopType = 0;
        if (shopType == 5) {
            m_hostCharaId = "nc00060"_h;
            positionKey = "pos_misse"_h;
        } else if (shopType == 6) {
            m_hostCharaId = "nc00190"_h;
            positionKey = "pos_wirrow"_h;
        }
        // The cook shop's entries count as seen once its counter is reached, host or not.
        if (shopType == 6 || shopType == 4) MarkRecipesSeen();
    }
    // With no host the state stays kHostChoosing and the whole choice runs again next frame, so a
    // group that does have a host is picked up as soon as it opens. What runs above must therefore
    // stand being repeated.
    if (m_hostCharaId == 0) return;
    if (varo::CObject* object = varo::CreatePooledObject(m_layerModelHeapId, "general_reception_chara_3d", nullptr, 0)) {
        // A place stored under the position key replaces the default; without one the four default
        // values stay. This has to be settled before SetUpHost, which copies m_hostPlace into the
        // set-up.
        if (const float* place = CKingdomMenuChara3D::GetActionPosition(positionKey)) {
            for (uint32_t i = 0; i < 4; ++i) m_hostPlace[i] = place[i];
        }
        // The handle is stored before the component is added. If adding fails, Term can still find
        // the object and delete it.
        m_charaHandle = object->GetSearchHandle();
        if (CKingdomMenuChara3D* host = AddKingdomMenuChara3D(object)) {
            SetUpHost(*host);
            host->SetFadeIn(0.2f);
        }
    }
    m_hostState = kHostLoading;
}

// Builds the set-up purely from the m_host fields, which is why it can be used again when the desk
// returns from a submenu. UpdateHostInGroup must have filled them first.
void CMenuGeneralReception::SetUpHost(CKingdomMenuChara3D& host) const {
    KingdomCharaSetup setup;
    setup.model = m_hostCharaId;
    setup.motion = m_hostMotion;
    setup.place = {m_hostPlace[0], m_hostPlace[1], m_hostPlace[2], m_hostPlace[3]};
    setup.objectValue = 1024;
    setup.reflectionProbe = 0;
    host.SetView(true, false);
    host.SetSetup(setup);
}

// A weaker test than the one in UpdateChoice: any text with characters passes, even while they are
// still appearing. An empty text passes once its counter is at 0 or above, and a missing layer or
// part does not.
bool CMenuGeneralReception::IsTalkTextReady() const {
    const varo::CMenuLayerObject* talk = FindLayerObject(kReceptionTalkLayer, 0);
    const varo::CMenuText* text = talk != nullptr ? varo::FindMenuLayerTextPart(*talk, kReceptionTalkText) : nullptr;
    return text != nullptr && (text->m_numShowString > 0 || text->m_cntShowString >= text->m_numShowString);
}

// Runs the choice column through waiting for the talk, building, deciding and closing, and then
// back to waiting. With 12 characters and a counter of 5 it keeps waiting; a counter of 12 or a
// negative one lets it go on. An empty text never starts a choice.
void CMenuGeneralReception::UpdateChoice() {
    switch (m_choiceState) {
        case kChoiceWaitTalk: {
            if (!IsRunning() || !m_choiceExist) return;
            const varo::CMenuLayerObject* talk = FindLayerObject(kReceptionTalkLayer, 0);
            const varo::CMenuText* text =
                talk != nullptr ? varo::FindMenuLayerTextPart(*talk, kReceptionTalkText) : nullptr;
            // Shown whole: a text with characters whose show counter has reached them (or stopped).
            if (text == nullptr || text->m_numShowString < 1 ||
                (text->m_cntShowString >= 0 && text->m_cntShowString < text->m_numShowString))
                return;
            m_choiceState = kChoiceBuild;
            return;
        }
        case kChoiceBuild:
            BuildChoices();
            return;
        case kChoiceDecide:
            DecideChoice();
            return;
        case kChoiceClosing: {
            // The first window stands for the whole column. If it or its model is gone there is no
            // animation to wait for, and the state moves on at once instead of hanging.
            const varo::CMenuLayerObject* first = FindLayerObject(kReceptionChoiceLayer, 0);
            if (first != nullptr && first->GetModelObject() != nullptr &&
                !first->IsAnimationEnd(0, 2, kReceptionDefaultSet))
                return;
            m_choiceState = kChoiceWaitTalk;
            // The decision is lowered only here, after the closing. Left up, it would settle the
            // next column in its first deciding frame.
            m_choiceDecided = false;
            return;
        }
        default:
            m_choiceState = kChoiceWaitTalk;
            return;
    }
}

// Prepares every window of the column, then writes labels on those that have a choice. Until all
// windows have loaded it returns without changing state, so UpdateChoice calls it again next
// frame.
void CMenuGeneralReception::BuildChoices() {
    // A window still loading holds the whole column back a frame.
    for (uint32_t i = 0; i < kChoiceWindows; ++i) {
        const varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, i);
        if (window != nullptr && (window->IsLoading() || window->IsSetupPending())) return;
    }
    for (uint32_t i = 0; i < kChoiceWindows; ++i) {
        varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, i);
        if (window == nullptr) continue;
        window->m_hold = 0;
        PlaceChoice(*window, static_cast<int32_t>(i));
        window->PlayAnimationByIndex(2, 2, kReceptionDefaultSet);
        window->StopAnimation(2, kReceptionDefaultSet);
        window->SetAnimationEndFrame(2, 2, kReceptionDefaultSet);
        const uint16_t decide = window->FindAnimationIndex(kReceptionDecideAnimation);
        window->PlayAnimation(kReceptionDecideAnimation, 2, kReceptionDefaultSet);
        window->StopAnimation(decide, kReceptionDefaultSet);
        window->SetAnimationEndFrame(decide, 2, kReceptionDefaultSet);
        NotifyEvent(varo::kMevOpenLayer, kReceptionChoiceLayer, kReceptionChoiceLayer, i);
        // Each window gets false under the label bit first, and true further down only when its
        // label has been written. Windows past m_choiceNum or without a text thus stay as set
        // here.
        window->SetHidden(false, kReceptionChoiceHideBit);
        m_cursorIdx = 0;
        SetChoiceNewIcon(i, false);
    }
    // All labels share one text id, and the choice's index picks the variant. Without an id no
    // label is written and no width is fitted, but the state still goes on to deciding.
    if (m_choiceTextId != 0) {
        uint16_t widest = 0;
        const int32_t count = m_choiceNum < static_cast<int32_t>(kChoiceWindows) ? m_choiceNum : kChoiceWindows;
        for (int32_t i = 0; i < count; ++i) {
            const auto variant = static_cast<uint8_t>(i);
            // The system texts are asked first, and the kingdom texts serve only where the system
            // has no such entry.
            TextEntry label = GetSystemTextById(m_choiceTextId, variant);
            if (label == nullptr) label = GetKingdomText(m_choiceTextId, variant);
            varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, static_cast<uint32_t>(i));
            if (label == nullptr || window == nullptr) continue;
            varo::SetMenuLayerText(*window, kReceptionChoiceText, *label != nullptr ? *label : "");
            window->SetHidden(true, kReceptionChoiceHideBit);
            // Measured after the label is written, since the width is that of the text now in the
            // part. The widest one is then used for all windows, so the column gets one common
            // width.
            const uint16_t width = CalcLayerTextSize(*window, kReceptionChoiceText);
            if (width > widest) widest = width;
        }
        FitChoiceWidths(widest);
    }
    m_choiceState = kChoiceDecide;
}

// Called each frame while the choice is open. Window 0 holds the cursor for the whole column; it
// is copied to m_cursorIdx and each window's cursor node is shown or hidden to match. Once
// m_choiceDecided is up, the index is kept in m_choiceIdx and the windows close.
void CMenuGeneralReception::DecideChoice() {
    const varo::CMenuLayerObject* first = FindLayerObject(kReceptionChoiceLayer, 0);
    if (first != nullptr) m_cursorIdx = static_cast<int32_t>(first->m_cursor);
    for (int32_t i = 0; i < m_choiceNum && i < static_cast<int32_t>(kChoiceWindows); ++i) {
        if (varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, static_cast<uint32_t>(i)))
            window->SetNodeVisible(kReceptionChoiceCursor, i == m_cursorIdx);
    }
    if (!m_choiceDecided) return;
    m_choiceIdx = m_cursorIdx;
    // Goes over all windows, not just the labelled ones, because BuildChoices sent an open event
    // for each of them. The chosen window alone also plays the decide animation.
    for (uint32_t i = 0; i < kChoiceWindows; ++i) {
        varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, i);
        if (window == nullptr) continue;
        NotifyEvent(varo::kMevCloseLayer, kReceptionChoiceLayer, kReceptionChoiceLayer, i);
        window->PlayAnimationByIndex(2, 2, kReceptionDefaultSet);
        window->SetAnimationEndFrame(2, 2, kReceptionDefaultSet);
        if (static_cast<int32_t>(i) == m_choiceIdx)
            window->PlayAnimation(kReceptionDecideAnimation, 0, kReceptionDefaultSet);
        if (FindLayerObject(kReceptionNewIconLayer, i) != nullptr)
            NotifyEvent(varo::kMevCloseLayer, kReceptionNewIconLayer, kReceptionNewIconLayer, i);
    }
    m_choiceState = kChoiceClosing;
}

// Moves the window's root bone to a marker node in its own model, counted from the end of the
// column. With three choices, windows 0, 1 and 2 use "_pos03", "_pos02" and "_pos01", so the last
// choice keeps the same place however many there are.
void CMenuGeneralReception::PlaceChoice(varo::CMenuLayerObject& window, int32_t index) {
    if (!varo::IsMenuLayerModelReady(window)) return;
    char nodeName[16];
    std::snprintf(nodeName, sizeof nodeName, "_pos%02d", m_choiceNum - index);
    const varo::BONE_POSE* node =
        varo::GetMenuLayerBonePose(window, varo::FindMenuLayerBone(window, varo::CalcNameHash(nodeName)));
    varo::BONE_POSE* root = varo::GetMenuLayerBonePose(window, 0);
    if (node == nullptr || root == nullptr || root == node) return;
    const varo::TVector4& to = node->translation;
    // The root is written only when its place really differs, so placing a window again in the
    // same spot leaves the pose untouched.
    if (root->translation.x != to.x || root->translation.y != to.y || root->translation.z != to.z) {
        root->translation.x = to.x;
        root->translation.y = to.y;
        root->translation.z = to.z;
    }
}

// Sets each window's "choice" gauge to the share of the text box that the widest label leaves
// free. A widest label of 120 in a box of 400 gives 0.7. One of 40 would give 0.9 and is held at
// 0.8, and one wider than the box is held at 0.
void CMenuGeneralReception::FitChoiceWidths(uint16_t widest) {
    for (int32_t i = 0; i < m_choiceNum && i < static_cast<int32_t>(kChoiceWindows); ++i) {
        varo::CMenuLayerObject* window = FindLayerObject(kReceptionChoiceLayer, static_cast<uint32_t>(i));
        varo::CObject* model = window != nullptr && varo::IsMenuLayerModelReady(*window) ? window->GetModelObject() : nullptr;
        auto* gauge = model != nullptr
                          ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                          : nullptr;
        if (gauge == nullptr) continue;
        const varo::CMenuTextObject* box = varo::GetMenuText(varo::FindMenuText(*window, kReceptionChoiceText));
        const auto full = box != nullptr ? static_cast<int32_t>(box->boxWidth) : 0;
        // A label without a layout box has nothing to narrow (and no width to divide by).
        if (full <= 0) continue;
        float rate = 1.0f - static_cast<float>(widest) / static_cast<float>(full);
        if (rate > 0.8f) rate = 0.8f;
        if (rate < 0.0f) rate = 0.0f;
        varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = gauge->FindEntry(kReceptionChoiceGauge);
        if (entry == nullptr) continue;
        // A track not yet active has to be set up before it can take a rate; an active one keeps
        // its set-up.
        if (entry->tracks[0].active == 0) gauge->Setup(entry, 0);
        gauge->SetRate(entry, 0, rate);
    }
}

// Opens the icon layer on first use and then passes isNew on under the hide bit, so a layer can be
// open without its icon being wanted. False means there is no icon layer for this choice.
bool CMenuGeneralReception::SetChoiceNewIcon(uint32_t choice, bool isNew) {
    varo::CMenuLayerObject* icon = FindLayerObject(kReceptionNewIconLayer, choice);
    if (icon == nullptr) return false;
    if (icon->m_open == 0) NotifyEvent(varo::kMevOpenLayer, kReceptionNewIconLayer, kReceptionNewIconLayer, choice);
    icon->SetHidden(isNew, kReceptionChoiceHideBit);
    return true;
}

void CMenuKingdomLaboratory::OnSetupMenu() {
    CMenuFacilityScreen::OnSetupMenu();
    int32_t type = 0;
    // The output is used only when the script call succeeds; otherwise the type is 0, also on a
    // screen that is set up again.
    m_developType = CallLayerFunctionInt("GetDevelopType", nullptr, 0, &type) ? type : 0;
}

// The two text updates run only for the top list, after the base class has opened the layer and
// the title is set. Both take a single argument of 0.
void CMenuKingdomLaboratory::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CMenuFacilityScreen::OnOpenLayer(layerHash, instance);
    SetLaboTitle(layerHash);
    if (layerHash != "labo_top_list"_h) return;
    const varo::ScriptValue zero = Integer(0);
    CallScriptFunction("UpdateLaboText", &zero, 1);
    CallScriptFunction("UpdateLaboGuideText", &zero, 1);
}

// The two development lists set their own title and the top list blanks it. Any other layer leaves
// the title as it is, and so does a development list whose text is missing.
void CMenuKingdomLaboratory::SetLaboTitle(uint32_t layerHash) {
    TextEntry title = nullptr;
    if (layerHash == "magic_dev_list"_h) title = GetKingdomText("magic_kg_title_msg_01"_h);
    else if (layerHash == "dodiv_dev_list"_h) title = GetKingdomText("dodiv_kg_title_msg_01"_h);
    if (title == nullptr && layerHash != "labo_top_list"_h) return;
    varo::CMenuLayerObject* layer = FindLayerObject("labo_title"_h, 0);
    if (layer == nullptr) return;
    varo::SetMenuLayerText(*layer, "text_title"_h, title != nullptr && *title != nullptr ? *title : "");
}

// Both hashes must be given, or nothing changes. Each layer found is opened directly through its
// fields; one still waiting for set-up gets only the open mark. The first layer is also the one
// whose control Step switches on after the delay and off after the close.
bool CMenuKingdomLaboratory::OpenTelopLayers(uint32_t first, uint32_t second) {
    if (first == 0 || second == 0) return false;
    m_telopLayers[0] = first;
    m_telopLayers[1] = second;
    for (uint32_t hash : m_telopLayers) {
        varo::CMenuLayerObject* layer = FindLayerObject(hash, 0);
        if (layer == nullptr) continue;
        layer->m_closing = 0;
        layer->m_open = 1;
        if (layer->IsSetupPending()) continue;
        layer->SetUpdateStopped(true, varo::CMenuLayerObject::kBitNotOpened);  // it updates again
        layer->m_closedMark = 0;
    }
    // One delayed enable at a time: one already waiting keeps its time.
    if (!(m_telopCtrlTimer > 0.0f)) m_telopCtrlTimer = kTelopCtrlDelay;
    // Withdraws a close still waiting in Step, which would otherwise switch the control off under
    // the reopened telop.
    m_telopClosePending = 0;
    return true;
}

// Only marks the layers as closing; Step finishes the job. A layer still waiting for set-up keeps
// its open mark for now, and Step goes on waiting as long as the first layer has it.
void CMenuKingdomLaboratory::CloseTelopLayers() {
    for (uint32_t hash : m_telopLayers) {
        varo::CMenuLayerObject* layer = hash != 0 ? FindLayerObject(hash, 0) : nullptr;
        if (layer == nullptr) continue;
        layer->m_closedMark = 1;
        layer->m_closing = 1;
        if (!layer->IsSetupPending()) layer->m_open = 0;
    }
    m_telopClosePending = 1;
}

void CMenuKingdomLaboratory::Step() {
    CMenuFacilityScreen::Step();
    // Counts down by frame time and fires once, when the timer first reaches 0 or less. Setting it
    // to exactly 0 keeps this block from running again until a new telop is opened.
    if (m_telopCtrlTimer > 0.0f) {
        m_telopCtrlTimer -= varo::GetFrameTime();
        if (!(m_telopCtrlTimer > 0.0f)) {
            m_telopCtrlTimer = 0.0f;
            if (m_telopLayers[0] != 0 && FindCtrlEntry(m_telopLayers[0]) != nullptr)
                SetCtrlLayerEnable(m_telopLayers[0], true);
        }
    }
    if (m_telopClosePending == 0) return;
    const varo::CMenuLayerObject* layer = m_telopLayers[0] != 0 ? FindLayerObject(m_telopLayers[0], 0) : nullptr;
    // The control stays on until the first layer is both unmarked as open and fully closed. A
    // layer that no longer exists counts as closed, so the pending mark cannot stay up forever.
    if (layer != nullptr && (layer->m_open != 0 || !layer->IsClosed())) return;
    if (m_telopLayers[0] != 0 && FindCtrlEntry(m_telopLayers[0]) != nullptr) SetCtrlLayerEnable(m_telopLayers[0], false);
    m_telopClosePending = 0;
}

namespace {
// One skill tree's entry for ShowDodivPointTelops. The two count flags are compared to find out
// whether the tree has gained items since its last telop.
struct DodivTreeTelop {
    uint32_t tree;
    uint32_t openFlag;
    uint32_t shownCount;  // the count last shown (byte flag)
    uint32_t itemCount;  // the tree's item count (byte flag)
    uint16_t keyItemNumber;  // the sort number of the tree's key item
    uint32_t textId;
};
constexpr DodivTreeTelop kDodivTreeTelops[3] = {
    {"dodiv_00_classic"_h, "flg_dodiv_00_open"_h, "flg_changed_gokuipoint_kihan"_h, "flg_itemcount_kihan"_h, 2220,
     "t00090_00_01"_h},
    {"dodiv_01_maid"_h, "flg_dodiv_01_open"_h, "flg_changed_gokuipoint_ouke"_h, "flg_itemcount_ouke"_h, 2240,
     "t00010_00_01"_h},
    {"dodiv_02_pedigree"_h, "flg_dodiv_02_open"_h, "flg_changed_gokuipoint_eichi"_h, "flg_itemcount_eichi"_h, 2260,
     "t00020_00_01"_h},
};
constexpr uint8_t kDodivTelopKind = 18;
constexpr int32_t kDodivBackgroundPriority = 49;
constexpr uint8_t kDodivTrophyKind = 35;

bool IsDodivItemTableReady() {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSItemConfig* items = root != nullptr ? root->GetTable<GDSItemConfig>(GameDataSlot::ItemConfig) : nullptr;
    return items != nullptr && items->IsLoaded();
}

// The first key item (kind 20) whose sort number is `number`, or null (also while the item table
// is not loaded).
const ItemImportantRecord* FindDodivKeyItem(uint16_t number) {
    const GameDataRoot* root = GetGameDataRoot();
    const GDSItemConfig* items = root != nullptr ? root->GetTable<GDSItemConfig>(GameDataSlot::ItemConfig) : nullptr;
    if (items == nullptr || !items->IsLoaded()) return nullptr;
    const ItemImportantRecord* keys = items->m_lists.important.Data();
    // Without a record array the count is taken as 0, so the loop below never touches a null
    // pointer.
    const uint32_t count = keys != nullptr ? items->m_lists.important.GetCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (keys[i].header.headWord2 == number) return &keys[i];  // head word 2: the sort number
    }
    return nullptr;
}
}  // namespace

// Undoes what ShowDodivPointTelops did to the common menu. The flag is lowered first, so a second
// call does nothing, and the background is popped only once for the whole run of telops.
void CMenuKingdomLaboratory::PopDodivBackground() {
    if (m_backgroundPushed == 0) return;
    m_backgroundPushed = 0;
    CCommonMenu* common = GetCommonMenu();
    if (common == nullptr) return;
    common->PopBackground();
    for (varo::CMenuLayerObject& layer : common->m_layers) {
        if (layer.IsInUse()) layer.m_drawPriority = 0;  // the layer's default
    }
}

// Works through the three trees, one step per call, so it has to be called repeatedly. Closed
// trees and trees without a change are passed without showing anything. A shown telop does not
// move the step here: OnDodivPointTelopEnd does that when it closes.
void CMenuKingdomLaboratory::ShowDodivPointTelops() {
    if (m_dodivTelopStep >= 3) {
        PopDodivBackground();
        return;
    }
    // Waiting for the item table matters because FindDodivKeyItem answers null while it is not
    // loaded, and the tree would then be skipped as if it had no key item.
    if (IsKingdomTelopOpen(kDodivTelopKind) || !IsDodivItemTableReady()) return;
    const DodivTreeTelop& tree = kDodivTreeTelops[m_dodivTelopStep];
    if (!GetGlobalBitFlag(&tree.openFlag)) {
        ++m_dodivTelopStep;
        return;
    }
    const uint8_t shown = GetGlobalByteFlag(&tree.shownCount);
    const uint8_t now = GetGlobalByteFlag(&tree.itemCount);
    if (shown == now) {
        ++m_dodivTelopStep;
        return;
    }
    // A tree whose key item the table lacks is passed like a closed one, so the sequence always
    // reaches its end and gives the background back.
    const ItemImportantRecord* item = FindDodivKeyItem(tree.keyItemNumber);
    if (item == nullptr) {
        ++m_dodivTelopStep;
        return;
    }
    // Only the first telop pushes the background; later trees reuse it. The layers' draw priority
    // is raised to 2 along with it and returns to 0 in PopDodivBackground.
    if (m_backgroundPushed == 0) {
        if (CCommonMenu* common = GetCommonMenu()) {
            for (varo::CMenuLayerObject& layer : common->m_layers) {
                if (layer.IsInUse()) layer.m_drawPriority = 2;
            }
            common->PushBackground(m_menuId, 0, kDodivBackgroundPriority);
        }
        m_backgroundPushed = 1;
    }
    // The new count is stored as the telop is requested, so a later pass finds both counts equal
    // and does not announce the same items twice.
    SetGlobalByteFlag(&tree.shownCount, now);
    CheckTrophyConditions(kDodivTrophyKind, false, m_dodivTelopStep, now, true);
    KingdomTelopRequest request;
    request.kind = kDodivTelopKind;
    request.values[0] = item->header.itemId;
    // With 3 items shown before and 5 now, this value is 2 and the two totals below become 8 and
    // 10.
    request.values[1] = static_cast<uint8_t>(now - shown);
    request.values[2] = tree.textId;
    request.values[3] = tree.tree;
    request.values[4] = shown + 5u;
    request.values[5] = now + 5u;
    request.closeEnd = &OnDodivPointTelopEnd;
    // The callback gets the menu id packed into a number instead of a pointer to this screen,
    // because the telop may close after the laboratory has ended.
    request.closeEndUser = MakeKingdomTelopUser(m_menuId);
    ShowKingdomTelop(request);
}

// Looks the laboratory up again by id; a null result or a screen of another class means it has
// ended and nothing is done. Otherwise it moves on to the next tree, and after the third it gives
// the background back at once.
void CMenuKingdomLaboratory::OnDodivPointTelopEnd(uint64_t user) {
    const uint32_t menuId = KingdomTelopUserMenu(user);
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    auto* laboratory = controller != nullptr ? dynamic_cast<CMenuKingdomLaboratory*>(controller->GetMenuObject(menuId))
                                             : nullptr;
    if (laboratory == nullptr) return;
    if (laboratory->m_dodivTelopStep < 3) ++laboratory->m_dodivTelopStep;
    if (laboratory->m_dodivTelopStep >= 3) laboratory->PopDodivBackground();
}

// The kingdom commands are added only after the base class has started successfully; a failed
// start is passed on with nothing added.
bool CMenuKingdomTelop::OnInit() {
    if (!CLuaMenuObject::OnInit()) return false;
    AddGroupScriptCommands(&RegisterKingdomCommands);
    return true;
}

bool CMenuKingdomPeople::OnInit() {
    if (!CLuaMenuObject::OnInit()) return false;
    AddGroupScriptCommands(&RegisterKingdomCommands);
    return true;
}

void CMenuQuestNotice::OnSetupMenu() {
    CLuaMenuObject::OnSetupMenu();
    if (const GameDataTableSet* data = GetGameDataContainer()) m_questId = data->playRun.pendingQuestNotice;
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (fades == nullptr) return;
    // From the black a running fade shows (alpha 0 when none) to clear.
    const float black[4] = {0.0f, 0.0f, 0.0f, varo::GetBlackFadeAlpha(fades)};
    const float clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    varo::FADE_SLOT& slot = fades->slots[varo::kFadeSlotMain];
    // Both ends of the main slot are set to the present colour and its timer is finished first, so
    // the slot rests at that black before the new fade starts. With a running fade at alpha 0.4,
    // the screen clears from 0.4 without a jump.
    for (int i = 0; i < 4; ++i) slot.from[i] = slot.to[i] = black[i];
    slot.timer.Finish();
    varo::StartFade(fades, varo::kFadeSlotMain, black, clear, kFadeInTime, true);
    // Set after StartFade, so that whatever kind the start gives the timer is replaced.
    slot.timer.kind = 0;
}

void CMenuQuest::Step() {
    CLuaMenuObject::Step();
    StepInventoryViewWindows();
}

// Applies the preset list, slot and board types to one particular copy of one layer, after the
// base class has opened it. Other layers and copies are left alone, as is a layer whose view is
// not a quest list.
void CMenuQuest::OnOpenLayer(uint32_t layerHash, uint32_t instance) {
    CLuaMenuObject::OnOpenLayer(layerHash, instance);
    if (layerHash != m_presetLayer || instance != m_presetCopy) return;
    varo::CMenuLayerObject* layer = FindLayerObject(layerHash, instance);
    auto* list = layer != nullptr ? dynamic_cast<CMenuQuestListView*>(layer->m_listView) : nullptr;
    if (list == nullptr) return;
    list->SetListType(static_cast<uint8_t>(m_presetListType));
    list->SetSlotType(static_cast<uint8_t>(m_presetSlotType));
    list->SetZaduzoravMenuType(static_cast<uint8_t>(m_presetBoardType));
    // Comes last, after the three types are in place, so that the list is set up with the preset
    // values.
    list->SetupData();
}

}  // namespace vesk
