// The battle heads-up bridge (see btl_hud_bridge.h).
#include "game/battle/btl_hud_bridge.h"

#include "engine/object/component_type.h"
#include "game/battle/fighters/attach_player_component.h"

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "game/model/model_controller.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/world/objects/map_object_tables.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/save/access/chara_skills.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_queries.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_loading.h"

namespace vesk {
using varo::operator""_h;

namespace btl_hud_bridge_detail {

// These two masks route an enemy's updates. A standard enemy has a panel in CMenuCharaStatus, one
// per character, while a boss or mid-rank enemy is shown on the battle menu's own boss panel. A
// new enemy rank has to be added to one of them, or the level and HP updates below skip it.
constexpr uint32_t kHudEnemyStandard = kBtlSideStandard;
constexpr uint32_t kHudEnemyBoss = kBtlSideBoss | kBtlSideMidRank;

// The side mask of a live battle character; 0 for a stale handle or without a battle.
uint32_t HudCharaSide(uint32_t chara) {
    CBattleManager* battle = GetBattleManager();
    // The 0 for a stale handle works as a filter: it shares no bit with a side mask, so the
    // callers' tests fail and the request is dropped without a separate handle check.
    const BtlCharaWork* work = battle != nullptr ? battle->GetChara(chara) : nullptr;
    return work != nullptr ? work->sideFlags : 0;
}

// Starts the opening without waiting for it. The screens may still be loading when this returns,
// so UpdateBattleHudBridge sets kMenusOpening right after it and polls from there. The menu is
// looked up after its screen is opened, and a lookup that gives null skips that menu's setup.
void OpenBattleHud() {
    OpenMenuScreen(kBattleMenuName, 0);
    if (CMenuBattle* menu = GetBattleMenu()) {
        menu->PrepareOpen();
        menu->BeginHud();
    }
    OpenMenuScreen(kPlayerStatusMenuName, 0);
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->OpenPanels();
    // The enemy panels come with the heads-up and stay for the battle.
    OpenMenuScreen(kCharaStatusMenuName, 0);
}

// Starts the close, and the kClosing state waits for the party panels to go. Just the battle menu
// is sent a close event here; the party panels get ClosePanels(false), and the enemy panels are
// not touched.
void CloseBattleHud(BTL_HUD_BRIDGE& bridge) {
    if (CMenuBattle* menu = GetBattleMenu()) {
        // An expanded palette and its guides do not play their close.
        menu->ClosePaletteGuides();
        menu->ResetHud(false);
        menu->CloseParts(bridge.closeOption);
        SendMenuCloseEvent(kBattleMenuName);
    }
    // The option is good for one close. It is cleared even when there was no battle menu to hand
    // it to, so a leftover value can't change the way a later close plays.
    bridge.closeOption = 0;
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->ClosePanels(false);
}

// A heads-up layer is up once it has finished opening and has not been switched off (a layer
// left deactivated counts as not shown, whatever its transition did).
bool IsHudLayerUp(uint32_t layerHash) {
    // Both tests are needed: a layer that was switched off can still count as settled, and a layer
    // that is still opening is not deactivated yet.
    return IsMenuLayerNotDeactivated(kBattleMenuName, layerHash) && IsMenuLayerSettled(kBattleMenuName, layerHash);
}

// Polled from kLayersOpening. A false is no failure, it leaves the bridge in that state until a
// later step asks again.
bool AreHudLayersOpened() {
    if (!IsHudLayerUp("battle_funya_status"_h)) return false;
    if (!IsHudLayerUp("battle_command"_h)) return false;
    // The dodiv palette's layer must not be up (a missing one counts as not up).
    if (IsHudLayerUp("dodiv_02_battle_command"_h)) return false;
    // The party panels are up once none of their layers is left switched off.
    const CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    // A missing party menu counts as opened. The bridge asked for that menu before it entered
    // kLayersOpening, so this matters when the menu has gone away since, and it keeps the bridge
    // from waiting forever.
    return panels == nullptr || panels->IsNoPanelDeactivated();
}

}  // namespace btl_hud_bridge_detail

using namespace btl_hud_bridge_detail;

// Both requests are overwritten, so a call with 0 for one of them withdraws a request not yet
// carried out. Nothing opens or closes here; the next UpdateBattleHudBridge does the work. Mind
// the argument order: close comes first.
void RequestBattleHud(BTL_HUD_BRIDGE& bridge, uint8_t close, uint8_t open) {
    bridge.closeRequest = close;
    bridge.openRequest = open;
}

// Requests are carried out before the state is stepped, so a state set by a request is already
// tested in the same call. With both requests set, the open runs first and the close after it, and
// the bridge ends up closing. Each request is cleared once carried out, so further calls don't
// open or close again.
void UpdateBattleHudBridge(BTL_HUD_BRIDGE& bridge) {
    if (bridge.openRequest != 0) {
        OpenBattleHud();
        bridge.state = BTL_HUD_BRIDGE::kMenusOpening;
        bridge.openRequest = 0;
    }
    if (bridge.closeRequest != 0) {
        CloseBattleHud(bridge);
        bridge.state = BTL_HUD_BRIDGE::kClosing;
        bridge.closeRequest = 0;
    }
    switch (bridge.state) {
        case BTL_HUD_BRIDGE::kMenusOpening: {
            CMenuBattle* menu = GetBattleMenu();
            const CMenuPlayerStatus* panels = GetPlayerStatusMenu();
            // Both menus have to exist and be far enough along. A null menu is treated as still
            // loading, and the bridge stays in kMenusOpening for as long as either one is missing.
            if (menu != nullptr && menu->ArePartsLoaded() && panels != nullptr && panels->HasPassedOpeningStep(1))
                bridge.state = BTL_HUD_BRIDGE::kLayersOpening;
            break;
        }
        case BTL_HUD_BRIDGE::kLayersOpening:
            if (AreHudLayersOpened()) bridge.state = BTL_HUD_BRIDGE::kShown;
            break;
        case BTL_HUD_BRIDGE::kClosing: {
            const CMenuPlayerStatus* panels = GetPlayerStatusMenu();
            // Without a party menu there is nothing to wait for and the bridge is closed at once,
            // possibly in the same call that took the close request.
            if (panels == nullptr || panels->IsNoPanelShown()) bridge.state = BTL_HUD_BRIDGE::kClosed;
            break;
        }
        default:
            break;
    }
}

// The palettes' layout follows the answer of ChangeFocus, not the mode passed in: a true gives
// both palettes layout 1, a false gives both 0. Without party panels the palettes keep the layout
// they have and the result is false.
bool SetPlayerStatusMode(uint8_t mode) {
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    if (panels == nullptr) return false;
    const bool set = panels->ChangeFocus(mode);
    if (CMenuBattle* menu = GetBattleMenu()) {
        menu->skillPallet.layout = menu->dodivPallet.layout = set ? 1 : 0;
    }
    return set;
}

// The panel is looked up with FindPanel, so a level change doesn't bring up a panel for an enemy
// that has none. UpdateHpGauge differs here, since it adds one.
void RefreshCharaLevel(uint32_t value, uint32_t chara) {
    const uint32_t side = HudCharaSide(chara);
    if ((side & kHudEnemyStandard) != 0) {
        CMenuCharaStatus* enemies = GetCharaStatusMenu();
        if (CMenuCharaStatus::ENEMY_STATUS_SLOT* panel =
                enemies != nullptr ? enemies->FindPanel(chara) : nullptr) {
            panel->value = value;
            // The counter goes up along with the new value, so a change can be told from the count
            // even when the value is the same as before.
            ++panel->redraws;
            enemies->RefreshPanelLevel(value, chara);
        }
    } else if ((side & kHudEnemyBoss) != 0) {
        if (CMenuBattle* menu = GetBattleMenu()) menu->RefreshBossLevelText(chara, static_cast<int32_t>(value));
    }
}

// Takes shares of the maximum HP, not HP points, and picks the menu by side. The tests run in
// order and the first match wins: standard enemy, then party, then boss. A character on none of
// these sides has no gauge here.
void UpdateHpGauge(float before, float after, uint32_t chara) {
    const uint32_t side = HudCharaSide(chara);
    if ((side & kHudEnemyStandard) != 0) {
        // A hit on an enemy without a panel yet brings its panel up at once.
        if (CMenuCharaStatus* enemies = GetCharaStatusMenu(); enemies != nullptr && enemies->FindOrAddPanel(chara) != nullptr)
            enemies->AnimatePanelHp(before, after, chara);
    } else if ((side & kBtlSidePartyAiMask) != 0) {
        if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->ShowHpChange(before, after, chara);
    } else if ((side & kHudEnemyBoss) != 0) {
        // The boss bar is not told which character changed. The side test above is what keeps
        // other characters off it, so two bosses in one battle would drive the same bar.
        if (CMenuBattle* menu = GetBattleMenu()) menu->AnimateBossHpBar(before, after);
    }
}

void NotifyHpGaugeChange(int32_t lost, uint32_t current, uint32_t maximum, uint32_t chara) {
    // Widened to 64 bits because the HP values are unsigned and the change is signed. Mixed in 32
    // bits, a negative change would wrap round to a huge number.
    int64_t d = lost;
    if (lost > 0) {
        d = lost < static_cast<int64_t>(current) ? lost : static_cast<int64_t>(current);
    } else if (lost < 0 && static_cast<uint32_t>(current - static_cast<uint32_t>(lost)) >= maximum) {
        d = static_cast<int64_t>(current) - static_cast<int64_t>(maximum);
    }
    // Without a maximum there is nothing to show a share of (no division by 0).
    float before = 0.0f;
    float after = 0.0f;
    if (maximum != 0) {
        const float max = static_cast<float>(maximum);
        before = static_cast<float>(static_cast<int64_t>(current) + d) / max;
        after = current != 0 ? static_cast<float>(current) / max : 0.0f;
        const float least = GetBattleGlobalParam().hpBarViewMinRate;
        // Keeps a sliver of the bar visible while there is HP left. With a least rate of 0.05, 10
        // HP of 1000 give 0.01, so both ends become 0.05 and the bar stands still at that width.
        // At 0 HP the rule is skipped and the bar can run empty.
        if (current != 0 && after < least) before = after = least;
    }
    UpdateHpGauge(before, after, chara);
}

// Turns the battle handle into the character data handle, because the party panels are looked up
// by data handle. Passing the battle handle straight to RefreshFaceOf would ask for the wrong key.
void MarkPartyPanelChanged(uint32_t chara) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* work = battle != nullptr && chara != 0 ? battle->GetChara(chara) : nullptr;
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    if (panels != nullptr && work != nullptr) panels->RefreshFaceOf(work->dataHandle);
}

void RequestPlayerStatusRefresh() {
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->forceRefresh = 1;
}

void ResetBattleCmdPallets() {
    if (CMenuBattle* menu = GetBattleMenu()) menu->ClearPallets();
}

// Goes through the slots one by one, stopping a slot's click before resetting it.
void StopBattleCmdPalletClicks() {
    CMenuBattle* menu = GetBattleMenu();
    if (menu == nullptr) return;
    for (uint32_t slot = 0; slot < CMenuBattleCommandPallet::kSlotCount; ++slot) {
        menu->StopPaletteClickAll(slot);
        menu->ResetPaletteClick(slot);
    }
}

void ResetBattleCmdPalletFocus() {
    if (CMenuBattle* menu = GetBattleMenu()) menu->ResetPaletteFocus();
}

void CloseExpandedBattleCmdPallets() {
    // A heads-up that is up keeps its palettes: the screen rests them itself.
    const CBattleManager* battle = GetBattleManager();
    // This holds for kShown alone. While the heads-up is still opening or closing, and without a
    // battle, the palettes are closed below.
    if (battle != nullptr && battle->m_hudBridge.state == BTL_HUD_BRIDGE::kShown) return;
    CMenuBattle* menu = GetBattleMenu();
    if (menu == nullptr) return;
    // One expanded palette is enough to act on. The two calls take no palette index, so they work
    // on the menu as a whole and the loop can stop after the first hit.
    for (uint32_t i = 0; i < 2; ++i) {
        if (menu->Pallets(i)->GetMode() == CMenuBattleCommandPallet::kModeExpanded) {
            menu->ClosePaletteGuides();
            menu->ResetPaletteFocus();  // closed, they rest
            return;
        }
    }
}

// A result of 0 also stands for a missing menu or palette, so it can't be used to tell whether the
// menu is there.
uint32_t GetBattleCmdPalletCommand(uint32_t page, uint32_t slot) {
    CMenuBattle* menu = GetBattleMenu();
    const CMenuBattleCommandPallet* pallet = menu != nullptr ? menu->Pallets(page) : nullptr;
    return pallet != nullptr ? pallet->GetSlotCommand(slot) : 0u;
}

// The value goes straight into the menu and is not kept here. Set while the enemy menu is missing,
// it is lost and has to be set again once the menu exists.
void SetCharaStatusInitValue(uint32_t value) {
    if (CMenuCharaStatus* enemies = GetCharaStatusMenu()) enemies->initValue = value;
}

void RequestBossPanelRefresh(uint32_t chara) {
    // RestartBossPanel takes no handle, so this test is what ties the request to the character. It
    // passes for any live boss or mid-rank enemy, not just the one on the panel.
    if ((HudCharaSide(chara) & kHudEnemyBoss) == 0) return;
    if (CMenuBattle* menu = GetBattleMenu()) menu->RestartBossPanel();
}

void SetBossPanelPart(uint32_t chara, const void* part) {
    if ((HudCharaSide(chara) & kHudEnemyBoss) == 0) return;
    if (CMenuBattle* menu = GetBattleMenu()) menu->SetBossPartTarget(part);
}

void ShowPartyPanelValue(uint8_t column, uint32_t a, uint32_t b) {
    // A column with the top bit set, such as 0xFF, is a negative number when read as a signed byte
    // and means no column. The values shown before then stay as they are.
    if ((column & 0x80) != 0) return;
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    if (panels == nullptr) return;
    panels->leaderColumn = column;
    panels->leaderValues[0] = a;
    panels->leaderValues[1] = b;
}

void SetPlayerStatusSurfSupport(uint8_t value) {
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->surfSupport = value;
}

void HidePlayerStatusLayers(bool instant) {
    if (CMenuPlayerStatus* panels = GetPlayerStatusMenu()) panels->ClosePanels(instant);
}

// Opens the party panels alone, without the bridge: its state does not move and the battle
// palettes stay out of it. False means that the screen did not open or that its menu could not be
// found.
bool OpenPlayerStatusMenu() {
    if (!OpenMenuScreen(kPlayerStatusMenuName, 0)) return false;
    CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    if (panels == nullptr) return false;
    panels->OpenPanels();
    return true;
}

bool IsPlayerStatusShown() {
    const CMenuPlayerStatus* panels = GetPlayerStatusMenu();
    return panels != nullptr && panels->IsNoPanelDeactivated() && !panels->IsNoPanelShown() && panels->closing == 0 &&
           panels->AreAllPanelsClosing();
}

namespace btl_hud_bridge_detail {
// Starts at 0xFF, which readers get until the first SetSelectedWeaponSlot. It is held outside the
// battle manager, so a new battle does not reset it by itself, and the setter stores the slot
// without a range check.
uint8_t g_selectedWeaponSlot = 0xFF;
}  // namespace btl_hud_bridge_detail

uint8_t GetSelectedWeaponSlot() {
    return g_selectedWeaponSlot;
}

void SetSelectedWeaponSlot(uint8_t slot) {
    g_selectedWeaponSlot = slot;
}

void ShowBossTrance(uint32_t chara) {
    if ((HudCharaSide(chara) & kHudEnemyBoss) == 0) return;
    if (CMenuBattle* menu = GetBattleMenu()) menu->SetBossTarget(chara);
}

// The node is just a condition: without one no marker is asked for, but it is not passed on, and
// the marker is placed by the position given. The part id is fixed at 0. ShowBtlTargetCursor makes
// the same request with a part id of its own.
uint32_t SetHitableObjMarker(const varo::CObject* node, const varo::TVector3& position, float size, uint8_t kind,
                             uint32_t objectHandle) {
    CMenuBattle* menu = node != nullptr ? GetBattleMenu() : nullptr;
    return menu != nullptr ? menu->RequestTargetMarker(position, size, 0, kind, objectHandle) : 0;
}

uint32_t ShowBtlTargetCursor(const varo::TVector3& position, float size, uint32_t partId, uint8_t kind,
                             uint32_t objectHandle) {
    CMenuBattle* menu = GetBattleMenu();
    return menu != nullptr ? menu->RequestTargetMarker(position, size, partId, kind, objectHandle) : 0;
}

namespace btl_hud_bridge_detail {

// The pedigree style's dodiv charges on the command palettes, for the controlled character only:
// while the battle menu is not there or has been prepared (opened or closed), each slot with a
// charge interval shows how far its charge has run.
void UpdateDodivPalletGauges(CBattleManager& manager) {
    const CMenuBattle* menu = GetBattleMenu();
    // This returns just for a menu that exists and has not been prepared. A missing menu goes on,
    // so PlayBattleMenuCommand can be called without one.
    if (menu != nullptr && menu->prepared == 0) return;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* member = world != nullptr ? FindControlledMember(*world) : nullptr;
    // The controlled member is a map object, while the charge timers sit in the battle character's
    // data. The path is object handle, battle character, data handle, data, and a break at any
    // step ends the update quietly.
    const BtlCharaWork* chara = member != nullptr ? manager.FindCharaByObject(member->handle) : nullptr;
    if (chara == nullptr || GetCharaDodivStyle(chara->charaHandle) != "dodiv_02_pedigree"_h) return;
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
    if (data == nullptr) return;
    for (uint32_t s = 0; s < kBtlSkillSlotCount; ++s) {
        const float interval = data->dodiv[s].interval;
        // Written as a negated test so that a NaN interval is skipped too, along with 0 and
        // negative ones. The slot's gauge is then not updated.
        if (!(interval > 0.0f)) continue;
        const float remaining = data->dodivState[s].timer > 0.0f ? data->dodivState[s].timer : 0.0f;
        // The timer counts down, but the gauge shows time run. With an interval of 10 and 4 left
        // it gets 6 of 10. A timer at or below 0 was raised to 0 above, so it gives 10 of 10 and
        // can't overshoot.
        PlayBattleMenuCommand(interval - remaining, interval, s);
    }
}

}  // namespace btl_hud_bridge_detail

// The bridge is stepped before the gauge because UpdateZozozGauge reads the bridge's state. In the
// other order the gauge would show or hide one pass late.
void UpdateBtlHudPass(CBattleManager& manager) {
    btl_hud_bridge_detail::UpdateDodivPalletGauges(manager);
    UpdateBattleHudBridge(manager.m_hudBridge);
    UpdateZozozGauge(manager);
}

// Checks the four field party slots in order and returns the first match, or null. The object
// stays owned by the world's map objects, so look it up again when needed rather than keeping the
// pointer.
const MapObject* FindFieldPartyZozoz(CScnGameWorld& world) {
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const MapObject* object = world.GetMapObjects().FindMapObjectByHandle(world.GetFieldPartySlot(slot).objectHandle);
        if (object != nullptr && object->kind == kMapObjectKindZozoz) return object;
    }
    return nullptr;
}

void UpdateZozozGauge(CBattleManager& manager) {
    CScnGameWorld* world = GetScnGameWorld();
    const uint8_t hud = manager.m_hudBridge.state;
    // A range test on the state numbers, so it depends on the order of the bridge's enum. A state
    // inserted between these two would count as up, and reordering them would change when the
    // gauge shows.
    const bool up = hud >= BTL_HUD_BRIDGE::kLayersOpening && hud <= BTL_HUD_BRIDGE::kClosing;
    manager.zozozGauge = up && world != nullptr && FindFieldPartyZozoz(*world) != nullptr ? 1 : 0;
    // Written whether or not the gauge is shown, so the value is current when it appears. A charge
    // of 2.5 gives a power of 50.
    manager.zozozPower = manager.tranceCharge * 20.0f;
}

namespace btl_hud_link_detail {

// The heads-up menus read and drive the running battle through this answer.
class CBattleHudLink final : public IBattleHudLink {
public:
    bool HasBattle() const override { return GetBattleManager() != nullptr; }
    uint8_t GetHudState() const override {
        const CBattleManager* battle = GetBattleManager();
        // Without a battle the menus read state 1 rather than 0. HasBattle is what tells this
        // answer from a real state of 1.
        return battle != nullptr ? battle->m_hudBridge.state : uint8_t{1};
    }
    bool IsCharaLive(uint32_t chara) const override {
        CBattleManager* battle = GetBattleManager();
        return chara != 0 && battle != nullptr && battle->GetChara(chara) != nullptr;
    }
    // Like the other Read methods here that need the battle, this returns false with the output
    // untouched when there is none. A true means that the output was reset and filled as far as
    // possible, so the has flags must be checked before the values.
    bool ReadPinchSource(BTL_HUD_PINCH_SOURCE& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_PINCH_SOURCE{};
        out.hudState = battle->m_hudBridge.state;
        if (const CScnGameWorld* world = GetScnGameWorld()) {
            const uint32_t mapId = world->GetWorldMapId();
            out.hasMap = mapId != 0 ? 1 : 0;
            out.pinchMap = mapId != 0 && IsMapKindOf248(mapId) ? 1 : 0;
        }
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        for (const BtlCharaWork& chara : battle->m_charas) {
            if (chara.inUse == 0 || (chara.sideFlags & kBtlSideControlled) == 0) continue;
            const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
            // The first controlled character in use decides. If its data is missing the search
            // ends with hasControlled still 0, and no other character is tried.
            if (data == nullptr) break;
            out.hasControlled = 1;
            out.curHp = data->curHp;
            out.maxHp = data->maxHp;
            break;
        }
        return true;
    }
    // Filled in stages: object, model, bones. A missing stage ends the work with true, and the
    // flags raised so far tell the caller how far it got, so a position can be valid without a
    // head height.
    bool ReadControlledHead(BTL_HUD_HEAD_SOURCE& out) const override {
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return false;
        out = BTL_HUD_HEAD_SOURCE{};
        const MapObject* member = FindControlledMember(*world);
        if (member == nullptr) return true;
        out.hasObject = 1;
        out.position[0] = member->position.x;
        out.position[1] = member->position.y;
        out.position[2] = member->position.z;
        varo::CObject* object = GetModelObject(member->model);
        varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
        if (model == nullptr) return true;
        out.hasModel = 1;
        const varo::TMatrix34* bones = model->GetBoneMatrices();
        if (model->GetBoneCount() == 0 || bones == nullptr) return true;
        out.hasBones = 1;
        const uint16_t head = model->FindBoneIndex("c_head"_h);
        // The index is checked against 0xFFFF for a bone not found and against the bone count
        // before the matrix is read. If the check fails, hasBones is still 1 and headHeight keeps
        // its reset value.
        if (head != 0xFFFF && head < model->GetBoneCount()) out.headHeight = bones[head].m[1][3];
        return true;
    }
    bool ReadBossInfo(uint32_t chara, BTL_HUD_BOSS_INFO& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_BOSS_INFO{};
        const BtlCharaWork* work = chara != 0 ? battle->GetChara(chara) : nullptr;
        // A stale or 0 handle is an answer, not a failure: the call returns true with found at 0.
        if (work == nullptr) return true;
        out.found = 1;
        out.flags = static_cast<int32_t>(work->sideFlags & (kBtlSideBoss | kBtlSideMidRank));
        out.objectHandle = work->objectHandle;
        if (CScnGameWorld* world = GetScnGameWorld()) {
            if (const MapObject* object = world->GetMapObjects().FindMapObjectByHandle(work->objectHandle))
                out.charaId = object->charaId;
        }
        // A character that is still dying counts as down already, so the panel need not wait for
        // the death to finish.
        out.down = work->dead != 0 || work->dying != 0 ? 1 : 0;
        out.active = work->active;
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        if (const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(work->dataHandle) : nullptr) {
            out.dataHandle = work->dataHandle;
            out.curHp = data->curHp;
            out.maxHp = data->maxHp;
            out.level = data->level;
            out.addStatusHandle = data->addStatusSlot;
            out.typeFlags = static_cast<int32_t>(data->attrFlags);
            // The statuses are held on the data's own status record.
            if (const BtlAddStatusTable* statuses = GetBtlAddStatusTable()) {
                const uint32_t record = data->addStatusSlot;
                // Either of two statuses raises this flag, so losing one of them does not clear it
                // while the other still runs.
                out.gola = statuses->HasStatus(record, 42) || statuses->HasStatus(record, 59) ? 1 : 0;
                out.aura = statuses->HasStatus(record, 64) ? 1 : 0;
            }
        }
        // The part is looked up by the battle handle, outside the data block above, so its HP can
        // be filled even when the character's data was not found.
        if (const CBattleCharaPartData* miasma = battle->FindCharaPartData(chara, "miasma"_h)) {
            out.hasMiasma = 1;
            out.miasmaHp = miasma->hp;
            out.miasmaMaxHp = miasma->maxHp;
        }
        return true;
    }
    uint32_t FindBossToShow() const override {
        CBattleManager* battle = GetBattleManager();
        CScnGameWorld* world = GetScnGameWorld();
        const MapObjectTables* tables =
            world != nullptr && world->GetMapObjects().IsCreated() ? world->GetMapObjects().GetTables() : nullptr;
        if (battle == nullptr || tables == nullptr) return 0;
        // Walks the map objects rather than the battle characters, so with several bosses alive
        // the one earliest in the object table wins.
        for (const MapObject& object : tables->objects.records) {
            if (object.handle == 0) continue;
            const BtlCharaWork* work = battle->FindCharaByObject(object.handle);
            if (work == nullptr || (work->sideFlags & (kBtlSideBoss | kBtlSideMidRank)) == 0) continue;
            const CBtlCharaDataTable* table = GetBtlCharaDataTable();
            const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(work->dataHandle) : nullptr;
            // A boss without HP or not active is passed over and the search goes on. The inUse
            // field is more than a flag: it holds the character's handle, which is why it can be
            // returned here, with 0 for none.
            if (data != nullptr && data->curHp > 0 && work->active != 0) return work->inUse;
        }
        return 0;
    }
    bool ReadPartRate(const void* part, float& rate) const override {
        const auto* data = static_cast<const CBattleCharaPartData*>(part);
        // Keeps the division below from a maximum of 0 and leaves the rate untouched on false. The
        // cast above is unchecked, so the pointer must really be a CBattleCharaPartData. A part
        // with 30 of 120 HP gives 0.25.
        if (data == nullptr || data->maxHp <= 0) return false;
        rate = static_cast<float>(data->hp) / static_cast<float>(data->maxHp);
        return true;
    }
    int32_t GetLeaderLevel() const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* leader = battle != nullptr ? battle->FindCharaBySide(kBtlSideControlled) : nullptr;
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = leader != nullptr && table != nullptr ? table->GetBtlCharaData(leader->dataHandle) : nullptr;
        return data != nullptr ? data->level : 0;
    }
    bool IsBossDefeated() const override {
        const CBattleManager* battle = GetBattleManager();
        return battle != nullptr && battle->defeatPulse.active != 0;
    }
    bool IsLeaderOutsideBattleArea() const override {
        CBattleManager* battle = GetBattleManager();
        CScnGameWorld* world = GetScnGameWorld();
        const MapObject* member = world != nullptr ? FindControlledMember(*world) : nullptr;
        if (battle == nullptr || member == nullptr) return false;
        const float at[3] = {member->position.x, member->position.y, member->position.z};
        return IsBattleLeft(*battle, at);
    }
    uint32_t CollectBattleCharas(uint32_t* out, uint32_t capacity) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return 0;
        uint32_t count = 0;
        for (const BtlCharaWork& chara : battle->m_charas) {
            // Tested before the write, so the output takes no more than its capacity and a
            // capacity of 0 writes nothing. Characters that don't fit are dropped without notice:
            // a count equal to the capacity may mean that there are more.
            if (count >= capacity) break;
            if (chara.inUse != 0) out[count++] = chara.inUse;
        }
        return count;
    }
    bool ReadEnemyPanelSource(uint32_t chara, uint32_t objectHandle, BTL_HUD_ENEMY_SOURCE& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_ENEMY_SOURCE{};
        // The caller's object handle is the fallback for a character no longer in the battle. If
        // the character is found, its own object handle replaces this one below, and the position
        // is read from that object.
        out.objectHandle = objectHandle;
        if (const BtlCharaWork* work = chara != 0 ? battle->GetChara(chara) : nullptr) {
            out.found = 1;
            out.flags = static_cast<int32_t>(work->sideFlags);
            out.active = work->active;
            out.objectHandle = work->objectHandle;
            out.paramId = work->charaId;
            out.markShown = work->questTarget;
            out.panelHidden = work->generateOptions.noHpBar != 0 ? 1 : 0;
            out.nameHidden = work->hpBarOnly;
            const CBtlCharaDataTable* table = GetBtlCharaDataTable();
            if (const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(work->dataHandle) : nullptr) {
                out.dataHandle = work->dataHandle;
                out.hasData = 1;
                out.curHp = data->curHp;
                out.maxHp = data->maxHp;
                out.level = data->level;
                out.addStatusHandle = data->addStatusSlot;
                out.typeFlags = data->attrFlags;
            }
        }
        // Looks at the whole battle, not at the character asked for, so a standard enemy's panel
        // also learns that a boss or mid-rank enemy is present.
        for (const BtlCharaWork& other : battle->m_charas) {
            if (other.inUse != 0 && (other.sideFlags & kHudEnemyBoss) != 0) {
                out.bossBattle = 1;
                break;
            }
        }
        CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr) return true;
        const uint32_t mapId = world->GetWorldMapId();
        out.fieldMap = mapId != 0 && GetMapKind(mapId) == 3 ? 1 : 0;
        const MapObject* object =
            out.objectHandle != 0 ? world->GetMapObjects().FindMapObjectByHandle(out.objectHandle) : nullptr;
        const MapObject* leader = FindControlledMember(*world);
        // Without a map object the battle values above are still good, so the result is true and
        // objectLive stays 0. Position, size and distance then hold just their reset values.
        if (object == nullptr) return true;
        out.objectLive = 1;
        out.position[0] = object->position.x;
        out.position[1] = object->position.y;
        out.position[2] = object->position.z;
        out.objectState = object->loadState;
        out.objectShown = (object->flags0 & kMapObjectShown) != 0 ? 1 : 0;
        // An object drawn without a model of its own (the shared empty model) has no model
        // object to be switched off: it counts as active.
        const varo::CObject* model = GetModelObject(object->model);
        out.modelActive = model == nullptr || model->IsActiveInHierarchy() ? 1 : 0;
        out.hasSize = object->charaSize.valid;
        out.height = object->charaSize.height;
        out.radius = object->charaSize.radius;
        if (leader != nullptr) {
            const float dx = object->position.x - leader->position.x;
            const float dy = object->position.y - leader->position.y;
            const float dz = object->position.z - leader->position.z;
            // Left squared to spare a square root, so compare it with a squared range: offsets of
            // 3, 0 and 4 give 25, which is a distance of 5. Without a controlled member it keeps
            // its reset value.
            out.distanceSq = dx * dx + dy * dy + dz * dz;
        }
        return true;
    }
    uint32_t CollectPartyCharas(uint32_t* out, uint32_t capacity) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return 0;
        uint32_t count = 0;
        for (const BtlCharaWork& chara : battle->m_charas) {
            if (count >= capacity) break;
            if (chara.inUse == 0 || (chara.sideFlags & kBtlSidePartyAiMask) == 0) continue;
            out[count++] = chara.inUse;
        }
        return count;
    }
    void SetHudBytes(bool on) const override {
        if (CBattleManager* battle = GetBattleManager()) battle->hudBytes[0] = battle->hudBytes[1] = on ? 1 : 0;
    }
    void StepHudBridge() const override {
        // A second way to step the bridge besides UpdateBtlHudPass. An extra step in one frame can
        // move the state on sooner, but can't repeat an open or close, since the request is
        // already cleared.
        if (CBattleManager* battle = GetBattleManager()) UpdateBattleHudBridge(battle->m_hudBridge);
    }
    bool ReadTargetInfo(uint32_t objectHandle, BTL_HUD_TARGET_INFO& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_TARGET_INFO{};
        const BtlCharaWork* chara = objectHandle != 0 ? battle->FindCharaByObject(objectHandle) : nullptr;
        if (chara == nullptr) return true;
        out.found = 1;
        out.flags = static_cast<int32_t>(chara->sideFlags & (kBtlSideBoss | kBtlSideMidRank));
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        // Missing data is not taken for a dead target: noHp is 1 just when the data was found and
        // its HP is 0.
        out.noHp = data != nullptr && data->curHp == 0 ? 1 : 0;
        return true;
    }
    bool IsTargetLocked() const override {
        const CBattleManager* battle = GetBattleManager();
        return battle != nullptr && battle->m_targetManager.lockedTarget != 0;
    }
    bool ReadPartyPanelSource(uint32_t dataHandle, BTL_HUD_PARTY_SOURCE& out) const override {
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        // Works from the data table and the status table without asking for the battle manager, so
        // the party panels can be filled outside a battle too. It takes a data handle, not a
        // battle handle.
        const BtlCharaData* data = table != nullptr && dataHandle != 0 ? table->GetBtlCharaData(dataHandle) : nullptr;
        if (data == nullptr) return false;
        out = BTL_HUD_PARTY_SOURCE{};
        out.maxHp = data->maxHp;
        out.curHp = data->curHp;
        out.maxMp = data->maxMp;
        out.curMp = data->curMp;
        out.level = data->level;
        out.nextExp = data->nextExp;
        out.curExp = data->curExp;
        out.statusHandle = data->statusHandle.value;
        out.addStatusHandle = data->addStatusSlot;
        out.weaponRecast = data->weaponRecast;
        constexpr int32_t kTranceStatus = 31;
        BtlAddStatusTable* statuses = GetBtlAddStatusTable();
        const BTL_ADD_STATUS_CHARA* record = statuses != nullptr ? statuses->GetChara(data->addStatusSlot) : nullptr;
        if (record != nullptr && statuses->HasStatus(data->addStatusSlot, kTranceStatus)) {
            out.tranceRunning = 1;
            for (const BTL_ADD_STATUS_ENTRY& entry : record->entries) {
                if (entry.handle == 0 || entry.statusId != kTranceStatus) continue;
                if (const TIMER_INFO* timer = statuses->GetTimers().Get(entry.timer)) {
                    out.tranceDuration = timer->duration;
                    // The timer keeps the time left, so the elapsed time is worked out: a duration
                    // of 30 with 12 remaining gives 18.
                    out.tranceElapsed = timer->duration - timer->remaining;
                }
                // The first entry with the status settles it, even if its timer can't be found. In
                // that case tranceRunning is 1 while the duration and elapsed time stay at their
                // reset values, so test the duration before dividing by it.
                break;
            }
        }
        return true;
    }
    bool ReadStatusSet(uint32_t addStatusHandle, varo::Bits128& out) const override {
        const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
        // The record is checked first so that a stale handle gives false instead of an empty set,
        // which would read as a character without statuses.
        if (statuses == nullptr || addStatusHandle == 0 || statuses->GetChara(addStatusHandle) == nullptr) return false;
        out = statuses->GetStatusSet(addStatusHandle);
        return true;
    }
    uint32_t GetCharaDataHandle(uint32_t chara) const override {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* work = battle != nullptr && chara != 0 ? battle->GetChara(chara) : nullptr;
        return work != nullptr ? work->dataHandle : 0;
    }
    float GetTranceCharge() const override {
        const CBattleManager* battle = GetBattleManager();
        return battle != nullptr ? battle->tranceCharge : 0.0f;
    }
    // The namespace is needed: inside the class the bare name finds this method first, and it
    // would call itself without end.
    uint8_t GetSelectedWeaponSlot() const override { return vesk::GetSelectedWeaponSlot(); }
    void ClearDownMarker() const override {
        if (CBattleManager* battle = GetBattleManager()) battle->orbMarks.marks[kOrbMarkNobodyDown] = 0;
    }
    bool ReadZozozSource(BTL_HUD_ZOZOZ_SOURCE& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_ZOZOZ_SOURCE{};
        // The flag and power are the ones stored by the last UpdateZozozGauge, while the anchor is
        // looked up now. The object may have left the party in between, so check hasAnchor even
        // when shown is 1.
        out.shown = battle->zozozGauge;
        out.power = battle->zozozPower;
        CScnGameWorld* world = GetScnGameWorld();
        if (const MapObject* zozoz = world != nullptr ? FindFieldPartyZozoz(*world) : nullptr) {
            out.hasAnchor = 1;
            out.anchor[0] = zozoz->position.x;
            out.anchor[1] = zozoz->position.y;
            out.anchor[2] = zozoz->position.z;
        }
        return true;
    }
    bool IsTurretAiming() const override {
        varo::CComponentType* type = CAttachPlayerComponent::StaticComponentType();
        if (type == nullptr || type->GetCount() <= 0) return false;
        for (varo::CComponent* c = type->GetFirst(); c != nullptr; c = c->GetNextComponent()) {
            const varo::CObject* owner = c->GetObject();
            // Components that are disabled or sit on an inactive object are skipped, so a turret
            // left switched off does not hide the answer of a running one after it.
            if (!c->GetEnable() || owner == nullptr || !owner->IsActiveInHierarchy()) continue;
            // The first running turret decides: it aims once it is ready.
            return static_cast<const CAttachPlayerComponent*>(c)->IsReady() != 0;
        }
        return false;
    }
    bool ReadEscapeSource(BTL_HUD_ESCAPE_SOURCE& out) const override {
        CBattleManager* battle = GetBattleManager();
        if (battle == nullptr) return false;
        out = BTL_HUD_ESCAPE_SOURCE{};
        out.value = battle->escapeGauge;
        // Both flags turn the battle's value round: limited is 1 while gaugeEscaping is 0, and
        // enabled is 1 while escapeDisabled is 0.
        out.limited = battle->gaugeEscaping == 0 ? 1 : 0;
        out.enabled = battle->escapeDisabled == 0 ? 1 : 0;
        out.mode = battle->escapeMode;
        if (CScnGameWorld* world = GetScnGameWorld()) {
            if (const MapObject* member = FindControlledMember(*world)) {
                out.hasAnchor = 1;
                out.anchor[0] = member->position.x;
                out.anchor[1] = member->position.y;
                out.anchor[2] = member->position.z;
            }
        }
        return true;
    }
};

// Holds no state of its own; its methods fetch the battle, world and tables anew when called. One
// instance can therefore serve battle after battle, and no pointer to an ended battle is kept. It
// must stay above the link below, which is built from it, as globals of one source file are
// initialised from top to bottom.
const CBattleHudLink g_battleHudLink;
const SeamLink<IBattleHudLink> g_battleHudLinkLink(g_battleHudLink);

}  // namespace btl_hud_link_detail

}  // namespace vesk
