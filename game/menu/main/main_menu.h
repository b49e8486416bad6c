// CMainMenu: the screen behind "main_menu", a script-driven screen whose group scripts get the
// main menu commands ("funcLuaMainMenuCommand") beside the general ones. It keeps the selection
// the pages share, opens with "main_bg" (the open sound, unless one open asked for silence) and
// closes in steps: StartClose, then one step a frame until step 4, where the menu scene brings
// the field back and answers with FinishClose; step 5 closes the screen. The closing step lives in
// the main menu screen's record (main_menu_screen.h), which the menu scene reads. While a close
// runs the screen takes no input. The pages' 3D characters (main_menu_chara.cpp) live only while
// "main_bg" is open: its close fades them, its close end, close step 3 and Term release them.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/lua_menu_object.h"

namespace vesk {

class CScnGameWorld;
class CMenuInventoryEquipView;
class InventoryAggregate;
struct FunyaPassiveSkillRecord;

inline constexpr uint32_t kMainMenuName = varo::ConstCrc32("main_menu");
// The selection kind of the battle item page ("inventory_itembtl"): items used in battle.
inline constexpr uint8_t kItemSelectBattle = 21;

// What an item selection asks for; the inventory view reads it under the property value
// "INVENTORY_SELECT_SINGLE_ITEMID" (owner "main_menu") and removes that entry.
struct ITEM_SELECT_REQUEST {
    uint32_t itemId = 0;  // 0: none
    uint8_t selectKind = 0;
    int32_t minLevel = -1;  // -1: none
    int32_t maxLevel = -1;
    int32_t requiredValue = 0;
    uint32_t requestId = 0;  // a request record naming the wanted items; 0: none
    int32_t argument = 0;
    uint8_t skipSpecial = 0;
    uint8_t strict = 0;
};

// One 3D character the menu shows: a party member or Funya made as a field object under a menu
// name, with at most one weapon model hung on it, driven by the page scripts. Records are
// addressed as (tag, n-th used record with that tag in slot order).
struct MAIN_MENU_CHARA_INFO {
    // Kept by a reset: the creation a deferred record still owes.
    uint32_t pendingBaseId = 0;
    float creationWait = 0.0f;
    uint32_t creationFlags = 0;  // 0x400 party members, 0x460 Funya (0x20 or 0x40: a Funya model)
    // Reset to these defaults on release.
    varo::TVector3 position;
    varo::TVector3 baseRotation;
    float yawOffset = 0.0f;
    float scale = 1.0f;
    uint32_t tag = 0;
    uint32_t charaHandle = 0;  // 0: registered by base id
    uint32_t weaponItemOverride = 0;  // item handle whose weapon to show instead of the worn one
    uint32_t modelHandle = 0;
    uint32_t weaponHandles[2] = {};  // main (0) and second (1) weapon objects
    float drawWait = 0.0f;
    float alpha = 1.0f;
    uint32_t firstMotion = 0;
    uint32_t firstNextMotion = varo::ConstCrc32("立ち1L");
    float firstBlend = 0.0f;
    uint8_t firstMotionSlot = 0;
    uint8_t weaponChoice = 255;  // registered weapon 0-2 of the slot; 255 the worn one
    uint8_t used = 0;
    uint8_t firstMotionPlayed = 0;
    uint8_t lookAtCamera = 0;
    uint8_t stickTurning = 0;
    uint8_t mainWeaponRequested = 0;
    uint8_t secondWeaponRequested = 0;
    uint8_t mainWeaponShown = 0;
    uint8_t secondWeaponShown = 0;
    uint8_t fadeOutRequested = 0;
    uint8_t fadeOutDone = 0;
    uint8_t creationPending = 0;
    uint8_t clothResetRequested = 0;
    // The motion that follows the one playing (0: none), and the play it waits on.
    uint32_t queuedNextMotion = 0;
    uint32_t playHandle = 0;
    uint8_t playSlot = 0;
};

// What one frame of the menu characters is given: the frame time, the global time scale, the
// camera's eye (when there is a camera) and the right stick's horizontal value.
struct MENU_CHARA_FRAME {
    float dt = 0.0f;
    float timeScale = 1.0f;
    bool hasCamera = false;
    varo::TVector3 cameraEye;
    float stickX = 0.0f;
};

inline constexpr uint32_t kMainMenuCharaCount = 10;

// Called once with the chosen entry: (item handle, item id, user data).
using ItemSelectCallback = void (*)(const uint32_t* itemHandle, const uint32_t* itemId, void* user);

// What the main menu asks of the field and its characters, above the menus: the field party set
// up again after the menu changed it (and its equipment models), whether its weapon objects still
// load, whether a funya unit is busy, the end of the menu camera and its eye while it is active,
// whether a model's loaded animation has a motion, and the funya squads with their set bonuses
// for the strategy page. The field answers through a seam (game/system/seam.h); without an
// answer nothing is rebuilt, nothing loads or is busy, there is no menu camera, no motion and no
// set bonus.
class IMainMenuField {
public:
    // SetupFieldParty(world, true): whether an object or battle character was made or removed.
    virtual bool SetupFieldParty(CScnGameWorld& world) const = 0;
    virtual void RefreshPartyEquipModels(CScnGameWorld& world) const = 0;
    virtual bool IsPartyWeaponLoading(CScnGameWorld& world) const = 0;
    virtual bool IsAnyFunyaUnitBusy() const = 0;
    virtual void EndMenuCamera() const = 0;
    // The menu camera's eye; false when the menu camera is not active or has no camera.
    virtual bool GetMenuCameraEye(varo::TVector3& eye) const = 0;
    virtual bool HasMotion(uint32_t motionHash, varo::CObject* model) const = 0;
    // The funya units brought in line with the party's squads (no appearance queued).
    virtual void UpdatePartyFunyaSquads() const = 0;
    // The funya set bonuses the party's squads complete; how many were written.
    virtual uint32_t CollectFunyaSetBonuses(const FunyaPassiveSkillRecord* (&out)[16]) const = 0;
    // The party's funya slots (play data): the slot's squad leaves it; a squad without a slot
    // takes one (its squad leaving it); two squads exchange slots.
    virtual void RemoveFunyaSquadFromSlot(uint16_t slot) const = 0;
    virtual bool PlaceFunyaSquadInSlot(uint16_t slot, uint32_t squadHandle) const = 0;
    virtual void SwapFunyaSquadSlots(uint32_t a, uint32_t b) const = 0;

protected:
    ~IMainMenuField() = default;
};

class CMainMenu final : public CLuaMenuObject {
public:
    static constexpr uint8_t kCloseIdle = 0;
    static constexpr uint8_t kCloseWaitParty = 1;
    static constexpr uint8_t kCloseFadeOut = 2;
    static constexpr uint8_t kCloseWaitFade = 3;
    static constexpr uint8_t kCloseWaitScene = 4;  // the menu scene restores the field here
    static constexpr uint8_t kCloseFinish = 5;

    CMainMenu();
    ~CMainMenu() override;

    // Releases what the screen holds (its published request included), then the script screen.
    void Term() override;
    // The scripts' step, then the closing step while closing.
    void Step() override;
    // The script screen's initialisation; once it is done, every group script gets the main
    // menu commands.
    bool OnInit() override;
    // The group the screen was asked to show first (the menu scene's page) opens, else the menu
    // data's start group. Opened at the battle item page with nothing armed, the screen arms the
    // battle item selection itself.
    void OnSetupMenu() override;
    // "main_back" closes the menu unless disabled or the script handles it.
    void OnFunction(uint32_t layerHash, uint32_t a, uint32_t b) override;
    // Back on "main_cmd" closes the menu without asking the script.
    void OnBack(uint32_t layerHash) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    // A pointer move over the strategy page's status item counts only when the page's script
    // allows it ("CallBack_IsMouseMoveEnable" answering 1 or more; without it, never).
    // Over the battle effect icons the move counts only while the pointer moved there; over the
    // battle effect background, a move onto its area "area" tells the script ("OnMouseMoveArea").
    void OnMouseMove(uint32_t layerHash, uint32_t instance) override;
    // A release on the leaf book entry the press started on decides it; the press ends there
    // without the script screen's handling.
    void OnMouseLUp(uint32_t layerHash, uint32_t instance) override;
    // The engine's line scroll, then the leaf book news scrolled by 45 (up) or -45 (down), or the
    // battle effect list sent "scroll_y_up" / "scroll_y_down".
    void OnMouseWheelUp(uint32_t layerHash, uint32_t instance) override;
    void OnMouseWheelDown(uint32_t layerHash, uint32_t instance) override;

    // ---- Close ----
    // The close sound, the field party refreshed when asked for, step 1, no input.
    void StartClose();
    void StepClose();
    // The menu scene's answer to step 4.
    void FinishClose();
    uint8_t GetCloseState() const;

    // ---- Item selection ----
    // Stores the request (when it asks for anything) and publishes it, arms the callback. False
    // when the request could not be published (the callback is then not armed).
    bool BeginItemSelect(const ITEM_SELECT_REQUEST& request, ItemSelectCallback callback, void* user);
    // The battle item page's selection (kind 21, no item).
    bool BeginBattleItemSelect();
    // The inventory view's result: stored, and handed once to the armed callback.
    void SetItemSelectResult(uint32_t itemHandle, uint32_t itemId);
    bool IsItemSelectActive() const { return m_itemSelectActive != 0; }
    uint32_t GetItemSelectResultId() const { return m_itemSelectResultId; }
    uint32_t GetItemSelectResultHandle() const { return m_itemSelectResultHandle; }

    // ---- Menu characters ----
    // The first free record takes the character (base id, creation flags, tag): created now, or
    // after 0.1 s of frames when deferred. Null when all ten records are used.
    MAIN_MENU_CHARA_INFO* RegisterMenuChara(uint32_t tag, uint32_t baseId, uint32_t flags, bool deferred);
    // The same for a character status handle (its base record's id); null for 0 or a handle
    // without a base record.
    MAIN_MENU_CHARA_INFO* RegisterMenuCharaByHandle(uint32_t tag, uint32_t charaHandle, uint32_t flags, bool deferred);
    // Party members by kind ("select_one", "main_party", "main_party_all"), creation flags
    // 0x400; the number registered.
    uint32_t RegisterPartyMenuCharas(uint32_t kind, uint32_t tag, bool deferred);
    // The field object "main_menu_chara_%d" of the record; false without the object table or a
    // free slot (the record then stays pending).
    bool CreateMenuCharaModel(MAIN_MENU_CHARA_INFO& record, uint32_t index);
    MAIN_MENU_CHARA_INFO* FindMenuChara(uint32_t tag, uint32_t n);
    // The record's position written to its model object at once (the frames write it anyway).
    void ApplyMenuCharaPosition(const MAIN_MENU_CHARA_INFO& record);
    // Copies `record` over the n-th record with the tag; false when there is none.
    bool OverwriteMenuChara(uint32_t tag, uint32_t n, const MAIN_MENU_CHARA_INFO& record);
    // Hangs the weapon model of slot 0 (main) or 1 (second) on the record's model; an existing
    // object of the same model file is kept. False without the character, item or model.
    bool AttachMenuCharaWeapon(MAIN_MENU_CHARA_INFO& record, uint32_t slot);
    // 0 or 1: that weapon object deleted and its shown flag cleared; 2: both.
    void ReleaseMenuCharaWeapon(MAIN_MENU_CHARA_INFO& record, uint32_t which);
    // Weapons and model deleted, the record reset (free).
    void ReleaseMenuChara(MAIN_MENU_CHARA_INFO& record);
    // Every used record (with the tag; tag 0 does nothing): released now, or faded out.
    void UnregisterAllMenuCharas(bool immediate);
    void UnregisterMenuCharaTag(uint32_t tag, bool immediate);
    // The two display flags of every live model object cleared (hide) or set; the frames rewrite
    // the second from the draw wait, so a lasting hide rests on the first.
    void HideMenuCharas(bool hide);
    // The script's motion requests; false when the kind is outside 1-5.
    void PlayMenuCharaMotionEx(MAIN_MENU_CHARA_INFO& record, uint32_t motion, float blend, uint32_t nextMotion,
                               bool resetOnChange);
    bool PlayMenuCharaMotion(MAIN_MENU_CHARA_INFO& record, uint32_t kind, float blend);
    // Whether the loaded model's motion set has the motion / plays it now.
    bool MenuCharaHasMotion(const MAIN_MENU_CHARA_INFO& record, uint32_t motion) const;
    bool IsMenuCharaPlayingMotion(const MAIN_MENU_CHARA_INFO& record, uint32_t motion) const;
    // One frame: from the frame clock, the main camera and the first pad; the second form is
    // given them (tests).
    void UpdateMenuCharas();
    void UpdateMenuCharas(const MENU_CHARA_FRAME& frame);
    // The background effect "ee99000" facing the menu camera while "main_bg" is open.
    void UpdateBgEffect();
    const MAIN_MENU_CHARA_INFO& GetMenuChara(uint32_t index) const { return m_menuCharas[index < kMainMenuCharaCount ? index : 0]; }

    // ---- Equipment panels ----
    // The selected member's piece on copy `index` of the layer (named through its first copy):
    // mode 0 the piece of selector `index`, 1 of the selected equipment slot, 2 the selected
    // inventory item (else selector 0), 3 that item compared with the comparison item, any other
    // selector 0. A selector picks by the head type: weapons (0) the registered main weapons 0-2,
    // then the first registered second weapon; armour (1) the pieces worn in slots 2-5.
    void FillMemberEquipItem(uint32_t layerHash, uint32_t index, int32_t mode);
    // The piece worn in the selected slot of the selected member on "inventory_equip_diff_info";
    // nothing before "member_equip_list" is there and the grade digits are made.
    void FillEquipInfoWindow();
    // The grade digits of the panel on the layer's first copy (start x 33, spacing -4).
    bool SetupEquipPrimitive(uint32_t layerHash);
    const NUMBER_PRIMITIVE_INFO& GetEquipPanelDigits() const { return m_equipPanelDigits; }
    // The piece the selector names for the selected member (0: none).
    uint32_t GetSelectorEquipItem(uint32_t selector) const;

    // ---- Costumes ----
    // The costume items held, gathered again each time "main_bg" opens (none before).
    void CollectCostumeItems();
    // The costume the selected member wears: the first gathered costume of its character whose
    // number its flag holds, else its first costume of number 0; 0 when it has neither.
    uint32_t GetWornCostume() const;
    // The costume that follows the worn one by number (the lowest one after the highest); 0 when
    // the member has fewer than two.
    uint32_t GetNextCostume() const;
    // The selected member wears the next costume; false when there is none.
    bool ChangeToNextCostume();

    // ---- Selection the pages share ----
    // The character at party order [selected member] and that member's battle character; 0
    // without party data.
    uint32_t GetSelectedMemberHandle() const;
    uint32_t GetSelectedMemberBattleHandle() const;

    uint16_t m_selectedMember = 0;  // 0-6, into the party order
    uint16_t m_headTypeIndex = 0;
    uint16_t m_selectedEquipSlot = 0;  // 0 main weapon, 1 second weapon, 2-5 the others
    uint16_t m_selectedSkillSlot = 0;  // 0-3
    uint16_t m_selectedDodivSlot = 0;  // 0-4
    // Which of the two dodiv lists of the member page has the focus: 1 the style list
    // ("dodiv02"), 0 the member's dodiv list.
    uint8_t m_dodiv02List = 0;
    uint32_t m_selectedItem = 0;  // item handle the equipment pages preview
    uint32_t m_compareItem = 0;  // item handle they compare against
    uint32_t m_bgEffectHandle = 0;  // 0: no background effect
    uint8_t m_updatePartyOnClose = 1;
    uint8_t m_saveDataLoaded = 0;
    uint8_t m_playOpenSound = 1;
    uint8_t m_mainBackEnabled = 1;
    uint8_t m_partyModelsChanged = 0;
    // Two state bytes that code outside the menu clears (ClearMainMenuFlagA / B).
    uint8_t m_stateFlagA = 0;
    uint8_t m_stateFlagB = 0;

private:
    // The field party rebuilt from what the menu changed.
    void RefreshFieldParty();
    // No input while the save screen (opened from the command list) runs over the menu.
    void HoldInputUnderSaveScreen();
    // The render pipeline's menu character environment given back when this screen set it up.
    void ReleaseMenuCharaEnvironment();
    // The five button guide texts of "main_text" emptied, the keyboard ones first.
    void ClearMainTextButtonGuide(uint32_t instance);
    // The wheel's page-specific part: the leaf book news or the battle effect list.
    void ScrollWheelTarget(uint32_t layerHash, bool up);
    // Takes the published request out of the property values when it is still ours.
    void WithdrawItemSelectRequest();

    // The motion request on the record's model: the motion (or the stand-by when the model lacks
    // it), then the next one (likewise) once it has played.
    void PlayMenuCharaRequest(MAIN_MENU_CHARA_INFO& record, uint32_t motion, uint32_t nextMotion, float blend,
                              uint8_t slot);
    void StepMenuChara(MAIN_MENU_CHARA_INFO& record, const MENU_CHARA_FRAME& frame);

    MAIN_MENU_CHARA_INFO m_menuCharas[kMainMenuCharaCount];
    uint8_t m_bgEffectFading = 0;
    float m_bgEffectFadeLeft = 0.0f;  // the close waits for the background effect's fade
    uint8_t m_menuCharaEnvironment = 0;  // 1 while the pipeline holds the menu character environment
    ITEM_SELECT_REQUEST m_itemSelectRequest;
    NUMBER_PRIMITIVE_INFO m_equipPanelDigits;
    std::unique_ptr<CMenuInventoryEquipView> m_inventoryView;
    std::unique_ptr<InventoryAggregate> m_inventoryItems;  // the costume items; made at the first open
    uint32_t m_inventoryListLayer = 0;  // the list layer the view is set up on; 0: none
    uint32_t m_tabBeforeEquipList = 0;  // the view's tab when the equipment page's list opened
    ItemSelectCallback m_itemSelectCallback = nullptr;
    void* m_itemSelectUser = nullptr;
    uint32_t m_itemSelectResultId = 0;
    uint32_t m_itemSelectResultHandle = 0;
    uint8_t m_itemSelectActive = 0;
    uint8_t m_closing = 0;
    uint8_t m_saveScreenOver = 0;  // the save screen took this menu's input
    friend struct MainMenuPeek;  // read accessors only tests use
};

// The main menu screen of the menu controller, or null.
CMainMenu* FindMainMenu();

// Arms an item selection on the main menu screen (which the caller then opens at the group
// "inventory_itemsel"); false without the screen or when the request cannot be published. Kind
// 1 plays "sy0029" at once and skips the next open sound; kind 20 skips it silently.
bool OpenItemSelectMenu(uint32_t itemId, ItemSelectCallback callback, void* user, uint8_t selectKind,
                        int32_t minLevel, int32_t maxLevel, int32_t requiredValue, uint8_t skipSpecial,
                        uint32_t requestId, int32_t argument, uint8_t strict);
// OpenItemSelectMenu, then the main menu opened at `group` (the item selection page
// "inventory_itemsel" for code that picks an item); false when either fails.
bool OpenItemSelectMenuWithGroup(uint32_t group, uint32_t itemId, ItemSelectCallback callback, void* user,
                                 uint8_t selectKind, int32_t minLevel, int32_t maxLevel, int32_t requiredValue,
                                 uint8_t skipSpecial, uint32_t requestId, int32_t argument, uint8_t strict);
inline constexpr uint32_t kItemSelectGroup = varo::ConstCrc32("inventory_itemsel");
// The selection kind of the equipment over its category's cap, chosen to be given up.
inline constexpr uint8_t kItemSelectOverEquipment = 19;
// The battle item selection (kind 21) armed without an item, as the battle item page opens it.
bool OpenBattleItemSelect();
// The selection of the first piece of equipment over its category's cap: in `category` (1-6),
// or with 0 or when that category has none, in categories 1 to 6 in order; false when no piece is
// over or the main menu cannot take the selection.
bool OpenNewEquipmentSelect(uint8_t category);
// 1 when the main menu took the result, 0 without it.
int32_t SetItemSelectResult(uint32_t itemHandle, uint32_t itemId);

}  // namespace vesk
