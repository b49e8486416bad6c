// The script screens of the army battle, the kingdom and its facilities, the field's music,
// option and quest screens, the shop and the tutorial: the menu controller makes each as its
// class for its layout names (menu_screen_factory.cpp). Each keeps the state its screen needs
// and otherwise runs as the script screen: the behaviour the screens' own modules add later goes
// into these overrides. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/property/property.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/books/menu_tutorial.h"

namespace vesk {

class CKingdomMenuChara3D;
class CMenuShopListView;
class CMenuShopSellListView;

// The army battle's heads-up tuning ("CMenuArmyBattleParam"): draw distances, caption frames,
// icon smoothing, gauge and bar offsets, the briefing list's highlight and fade.
struct CMenuArmyBattleParam {
    float m_fUnitIconDrawLength = 10.0f;
    float m_fCrushTelopDrawFrame = 1.0f;
    float m_fMilforceRecoveryDrawFrame = 1.0f;
    float m_fSoldierIconPosLerpRate = 0.95f;
    float m_fRebuildGuageNearDist = 0.1f;
    float m_fRebuildGuagefarDist = 25.0f;
    float m_fRebuildGuageScale = 3.0f;
    float m_fSoldierIconOffsetY = 0.25f;
    float m_fBossMHPBarOffsetY = 0.1f;
    float m_fBossMNameHPBarOffsetY = -0.25f;
    float m_fGimmickHPBarOffsetY_Base = 2.5f;
    float m_fGimmickHPBarOffsetY_Gate = 2.5f;
    float m_fGimmickHPBarOffsetY_Cannon = 2.5f;
    float m_fGimmickHPBarOffsetY_Wall = 2.5f;
    float m_fGimmickHPBarOffsetY_Oar = 2.5f;
    float m_fChrListCurrItemAlphaMin = 1.0f;
    float m_fChrListCurrItemAlphaMax = 2.5f;
    uint32_t m_uChrListCurrItemFlickerFrame = 60;
    uint32_t m_uChrListCurrItemIconPriority = 30;
    uint32_t m_uTypeIconOffsetX = 16;
    uint32_t m_uTypeIconOffsetY = 32;
    float m_fBriefingBlackFadeTime = 0.3f;

    static const varo::PropertyDescTable* PropertyTable();
};
CMenuArmyBattleParam& GetMenuArmyBattleParam();

// The inn's fade in the shop ("CMenuShopParam"): seconds of the fade out, of the dark between the
// fades and of the fade in.
struct CMenuShopParam {
    float m_innFadeOutTime = 3.0f;
    float m_innFadeWaitTime = 2.0f;
    float m_innFadeInTime = 1.0f;

    static const varo::PropertyDescTable* PropertyTable();
};
CMenuShopParam& GetMenuShopParam();

// "cook_menu": marks the first layer set-up.
class CMenuCook final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("cook_menu");
    ~CMenuCook() override { Term(); }
    void Term() override;
    void OnSetupLayer() override;
    // The recipe list takes the desk's host-reaction flag as it opens; the material window's
    // recipe frame is hidden.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    bool IsLayerSetUp() const { return m_layerSetUp != 0; }

private:
    uint8_t m_layerSetUp = 0;
};

// Holds one resource group of the menu textures from the menu set-up until its end.
class CMenuFacilityScreen : public CLuaMenuObject {
public:
    explicit CMenuFacilityScreen(uint32_t groupId) : m_groupId(groupId) {}
    ~CMenuFacilityScreen() override { Term(); }
    void Term() override;
    void OnSetupMenu() override;

private:
    uint32_t m_groupId;
    uint8_t m_holdsGroup = 0;
    friend struct MenuFacilityScreenPeek;  // read accessors only tests use
};

// "general_reception_menu": the reception desk with its 3D character: a talk window, a column of
// up to six choice windows (copies of "general_reception_choice") and their new-item icons.
class CMenuGeneralReception final : public CMenuFacilityScreen {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("general_reception_menu");
    static constexpr uint32_t kChoiceWindows = 6;
    // The choice steps.
    static constexpr int32_t kChoiceWaitTalk = 1;  // until the talk text is shown whole
    static constexpr int32_t kChoiceBuild = 2;  // the windows laid out and labelled
    static constexpr int32_t kChoiceDecide = 3;  // the cursor moves until a decision is notified
    static constexpr int32_t kChoiceClosing = 4;  // until the windows' close animation ends

    // The talk window's steps: two frames of start, then waiting for the end of the talk, then
    // closing the window (kept at that step until the hand-over's return or Term).
    static constexpr uint8_t kTalkWaitEnd = 2;
    static constexpr uint8_t kTalkClosing = 3;
    // The hand-over steps: 0 idle; 1 the submenu asked for; 2 until it runs; 3 until it is gone;
    // 4 back at the desk, which starts its talk again.
    static constexpr uint8_t kHandOverIdle = 0;
    static constexpr uint8_t kHandOverOpen = 1;
    static constexpr uint8_t kHandOverWaitRunning = 2;
    static constexpr uint8_t kHandOverWaitGone = 3;
    static constexpr uint8_t kHandOverReturn = 4;

    CMenuGeneralReception() : CMenuFacilityScreen(varo::ConstCrc32("facility")) {}
    ~CMenuGeneralReception() override { Term(); }
    // The field menus come back unless the desk ends on its way to a submenu.
    void Term() override;
    // The start group and "facility" (the base's), then the field menus step aside.
    void OnSetupMenu() override;
    // The script screen's step, then the choice, talk, hand-over and host steps.
    void Step() override;

    // The desk's talk and choice state its layer scripts drive.
    int32_t m_choiceIdx = -1;  // the decided choice, -1 none
    bool m_choiceDecided = false;
    int32_t m_cursorIdx = 0;
    int32_t m_cancelCursorIdx = 0;
    int32_t m_choiceNum = 0;
    uint32_t m_choiceTextId = 0;  // the labels' text id; 0: the screen sets no labels
    int32_t m_choiceState = kChoiceWaitTalk;
    uint32_t m_charaHandle = 0;  // the reception's 3D character object
    // The name hash of the host's character id ("nc00060", "nc00190", ...), which the shops'
    // reactions go by; 0 while no host stands at the desk.
    uint32_t m_hostCharaId = 0;
    uint8_t m_subMenuType = 0;
    bool m_endNotified = false;
    bool m_choiceOpen = false;
    bool m_choiceExist = false;
    bool m_endArg = false;

    // One step of the choices: wait for the talk text, open and label the windows, follow the
    // cursor and take a notified decision (the chosen window plays its decide animation), then
    // wait for the windows to close. The decision stays readable until that close ends.
    void UpdateChoice();
    // Whether the talk text has characters, or has shown all it has; false without the text.
    bool IsTalkTextReady() const;
    // The new-item icon of a choice (its copy of "general_reception_new_icon"): opened first when
    // it is not open, then shown for a new state and hidden otherwise. False without that copy.
    bool SetChoiceNewIcon(uint32_t choice, bool isNew);
    // The desk's 3D character: the CKingdomMenuChara3D of the object `m_charaHandle` names; null
    // for handle 0, an object gone or one without the component.
    CKingdomMenuChara3D* GetHost() const;
    // Marks the host's object for deletion and forgets its handle; true when it did. With no
    // object answering to the handle, or one without the component, nothing is marked and the
    // handle stays.
    bool ReleaseChara();
    // The host plays its action row of that id, or the first row selected by (text id, variant);
    // false without a host or a row.
    bool PlayHostAction(uint32_t actionId) const;
    bool PlayHostTextAction(uint32_t textId, int32_t variant) const;
    // The host's automatic mouth movement on (0.3 s at a time) or off; false without a host.
    bool SetHostAutoLip(bool on) const;
    // The host steps: 0 choosing (by the current layer group and, for "shop_top", the script's
    // "GetShopType"; repeated each frame while no host results), 1 waiting for its model, 2
    // standing until Term or until no group is open (then released, and chosen again).
    static constexpr uint8_t kHostChoosing = 0;
    static constexpr uint8_t kHostLoading = 1;
    static constexpr uint8_t kHostStanding = 2;
    void UpdateHost();
    // The same step for the group of that name hash.
    void UpdateHostInGroup(uint32_t groupHash);
    // One step of the talk window ("general_reception_talkwin"; nothing without it).
    void UpdateTalkWindow();
    // One step of the hand-over to the facility screen the current group and the submenu type
    // name; the same step for the group of that name hash.
    void UpdateSubmenu();
    void UpdateSubmenuInGroup(uint32_t groupHash);
    // The facility screen (menu name hash) and its start group the hand-over opens from that
    // group with that submenu type; false for a group that opens none.
    static bool GetSubmenu(uint32_t groupHash, uint8_t submenuType, uint32_t* menuHash, uint32_t* startGroup);
    // Whether the desk's host reacts to cooking: set each time the desk hands over to
    // "cook_top" (true for submenu type 3), read by the cooking screen when its list opens.
    static bool GetCookHostReaction();
    static void SetCookHostReaction(bool on);
    // The kingdom title's close fades the host out (0.2 s) unless it is fading out already.
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;

private:
    void BuildChoices();
    void DecideChoice();
    // The window moved to its "_pos%02d" node, counted from the bottom so the first choice stands
    // highest.
    void PlaceChoice(varo::CMenuLayerObject& window, int32_t index);
    // The windows' width gauge narrowed to the widest label.
    void FitChoiceWidths(uint16_t widest);
    // The host's set-up from the desk's kept place and motion (no fade-in).
    void SetUpHost(CKingdomMenuChara3D& host) const;
    // Every layer copy the submenu deactivated brought back, the owner told the desk is open.
    void ReactivateLayers();
    uint8_t m_talkState = 0;
    uint8_t m_handOverState = kHandOverIdle;
    uint8_t m_hostState = kHostChoosing;
    uint8_t m_keptWhenEmpty = 0;  // the desk's own keep-when-empty, put back after a hand-over
    uint32_t m_hostMotion = 0;
    float m_hostPlace[4] = {};  // x, y, z and yaw
    friend struct MenuGeneralReceptionPeek;  // read accessors only tests use
};

// The reception desk's host plays the action; false while the desk or its host is missing.
bool PlayReceptionHostAction(uint32_t actionId);

// "kingdom_laboratory": the development type its layer script reports at the set-up.
class CMenuKingdomLaboratory final : public CMenuFacilityScreen {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("kingdom_laboratory");
    // The control layer of the first telop layer takes input this long after the telops open.
    static constexpr float kTelopCtrlDelay = 3.0f;
    CMenuKingdomLaboratory() : CMenuFacilityScreen(varo::ConstCrc32("facility")) {}
    ~CMenuKingdomLaboratory() override { Term(); }
    // The script screen's step, then the wait for the telop layers' close and the delayed
    // enable of the first telop layer's control layer.
    void Step() override;
    // The start group and "facility" (the base's), then the develop type read once.
    void OnSetupMenu() override;
    // The title follows the opened list; the top list refreshes its texts.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    int32_t GetDevelopType() const { return m_developType; }
    uint8_t GetTopIndex() const { return m_topIndex; }
    void SetTopIndex(uint8_t index) { m_topIndex = index; }
    // "text_title" of "labo_title": the magic or dodiv list's kingdom title, empty for the top
    // list; a missing title text and any other layer leave it as it is.
    void SetLaboTitle(uint32_t layerHash);
    // The two telop layers opened again and remembered; the first one's control layer is enabled
    // after kTelopCtrlDelay. False, nothing done, when either hash is 0.
    bool OpenTelopLayers(uint32_t first, uint32_t second);
    // Both remembered telop layers told to close; the close is waited for in Step.
    void CloseTelopLayers();
    // One step of the dodiv point telops, over the three schools in order: a school that is
    // closed or whose item count has not changed since it was last shown is passed; otherwise
    // its telop (kind 18) opens over the common menu's background, unless one is up or its key
    // item is missing, and its end moves on to the next school. The script calls this again
    // until the three schools are passed; the call after that takes the background away.
    void ShowDodivPointTelops();

private:
    static void OnDodivPointTelopEnd(uint64_t user);
    void PopDodivBackground();
    uint32_t m_telopLayers[2] = {};
    int32_t m_developType = 0;
    uint8_t m_topIndex = 0;
    uint8_t m_telopClosePending = 0;
    uint8_t m_dodivTelopStep = 0;  // the school the telops have reached; 3 once all are passed
    uint8_t m_backgroundPushed = 0;
    float m_telopCtrlTimer = 0.0f;  // above 0 while the control layer's enable waits
    friend struct MenuKingdomLaboratoryPeek;  // read accessors only tests use
};

// A kingdom banner (level-ups, completions, learnings): a script screen whose layer script lays
// it out and animates it. The class fills the kind-specific texts, closes the banner on a left
// click as the back command would, and calls its opener back when a base layer closes.
class CMenuKingdomTelop final : public CLuaMenuObject {
public:
    // The banner menus by kind, 1 to 18.
    static constexpr uint32_t kNames[] = {
        varo::ConstCrc32("kingdom_telop_levelup_bld"),    varo::ConstCrc32("kingdom_telop_levelup_kdm"),
        varo::ConstCrc32("kingdom_telop_levelup_cook"),   varo::ConstCrc32("kingdom_telop_ability"),
        varo::ConstCrc32("kingdom_telop_comp_cook"),      varo::ConstCrc32("kingdom_telop_comp_cook_tent"),
        varo::ConstCrc32("kingdom_telop_funya_dev"),      varo::ConstCrc32("kingdom_telop_equip_complete"),
        varo::ConstCrc32("kingdom_telop_equip_levelup"),  varo::ConstCrc32("kingdom_telop_equip_skillup"),
        varo::ConstCrc32("kingdom_telop_disenchant"),     varo::ConstCrc32("kingdom_telop_levelup_funya"),
        varo::ConstCrc32("kingdom_telop_comp_bld"),       varo::ConstCrc32("kingdom_telop_levelup_chara"),
        varo::ConstCrc32("kingdom_telop_magic_learn"),    varo::ConstCrc32("kingdom_telop_magic_levelup"),
        varo::ConstCrc32("kingdom_telop_dodiv_learn"),    varo::ConstCrc32("kingdom_telop_dodiv_point_get"),
    };
    using Callback = void (*)(uint64_t user);
    static constexpr uint32_t kValueCount = 6;

    ~CMenuKingdomTelop() override { Term(); }
    // A banner that ends before any base layer finished closing still calls its close-end
    // callback, once.
    void Term() override;
    // The script screen's step, then the close on a left click.
    void Step() override;
    bool OnInit() override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    // The kind, the six arguments and both callbacks with their user values.
    void SetRequest(uint8_t kind, const uint32_t (&values)[kValueCount], Callback closeEnd, uint64_t closeEndUser,
                    Callback closeStart, uint64_t closeStartUser);
    uint8_t GetKind() const { return m_kind; }
    // Values 0 to 5; any other index gives 0.
    uint32_t GetValue(uint32_t index) const { return index < kValueCount ? m_values[index] : 0u; }
    // A left click queues the back command for the first control layer whose two enable bytes
    // are set (once: an equal queued record is not queued again), while the screen takes input.
    void CloseOnClick();
    // The layer script's "SetupTelopLayer" with the layer, the offset and the six arguments,
    // then what the kind's own layers carry: the cooked item's icon and text (5, 6), the Funya
    // development's text (7), the disenchanted piece (11).
    void SetupTelopLayer(uint32_t layerHash, uint32_t instance);
    // Only while the disenchant list is open: its info layer becomes the piece's equipment panel
    // (argument 2, an equipment handle still in the inventory), its base layer gets the kingdom
    // text (argument 1) naming the piece and the common menu's background under it.
    void SetupDisenchantTelopLayer(varo::CMenuLayerObject& layer, uint32_t layerHash, uint32_t instance);
    static bool IsBaseLayer(uint32_t layerHash);
    static bool IsInfoLayer(uint32_t layerHash);

private:
    uint8_t m_kind = 0;
    uint32_t m_values[kValueCount] = {};
    Callback m_closeEnd = nullptr;
    uint64_t m_closeEndUser = 0;
    Callback m_closeStart = nullptr;
    uint64_t m_closeStartUser = 0;
    uint8_t m_closeEndCalled = 0;
};

// Screens that run as the script screen alone.
class CMenuDisenchant final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("disenchant_menu");
    // The list's opening titles the reception desk ("kingdom_title" of "general_reception_menu")
    // with the kingdom text "curse_top_cmd_01" (empty without it), then the script screen's.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    // Told with the screen's name once the removal effect has gone.
    using RemovalDoneFn = void (*)(uint32_t menuId);
    ~CMenuDisenchant() override { Term(); }
    // The desk's title emptied, then the script screen's end.
    void Term() override;
    // The script screen's step, then the watch of the removal effect: when its object has gone the
    // completion is told once and the watch is idle again.
    void Step() override;
    // The effect at the scene origin, turned to face the camera (the default rotation when the
    // camera stands at the origin itself). False, nothing watched, when it could not be created.
    bool PlayRemovalEffect(uint32_t effectId, float speed, RemovalDoneFn done);
    uint32_t GetEffectHandle() const { return m_effectHandle; }

private:
    uint32_t m_effectHandle = 0;
    float m_effectSpeed = 1.0f;
    RemovalDoneFn m_effectDone = nullptr;
    friend struct MenuDisenchantPeek;  // read accessors only tests use
};
// The kingdom's lists: a script screen whose layer scripts get the kingdom commands as well
// (its list views answer them).
class CMenuKingdomPeople final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("kingdom_menu_list");
    bool OnInit() override;
};
class CMenuMusicObj final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("music_menu");
};
// The rotation that turns an effect at the world origin towards the current camera (the default
// rotation without a camera, or with one at the origin or straight above it).
varo::TVector4 FacingCameraRotation();

class CMenuOption final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("option_menu");
    // A value handed to the screen from outside (SetOptionMenuValue), for its scripts' page code.
    void SetOptionValue(uint32_t value) { m_optionValue = value; }
    // The display changed while the screen is open (0 fell back to a window, 3 otherwise): the
    // view on "option_menu_list", once set up, takes the mode and redraws, and the current layer
    // script's "UpdateButtonGuide" runs.
    void NotifyScreenMode(int32_t mode);
    // The pointer on the option rows: a press and release on a row's previous or next button
    // steps its value; a knob dragged along its bar moves with the pointer and sets the value
    // where it is let go. Each ends with the script screen's operation.
    void OnMouseLDown(uint32_t layerHash, uint32_t instance) override;
    void OnMouseLOn(uint32_t layerHash, uint32_t instance) override;
    void OnMouseLUp(uint32_t layerHash, uint32_t instance) override;
    // The pointer over a key row's keyboard cell (area 10) or pad cell (area 11) moves the
    // view's column there.
    void OnMouseMove(uint32_t layerHash, uint32_t instance) override;
    bool IsPrevPressed() const { return m_prevPressed != 0; }

private:
    uint32_t m_optionValue = 0;
    uint8_t m_prevPressed = 0;
    uint8_t m_nextPressed = 0;
    int32_t m_draggedKnob = -1;
    friend struct MenuOptionPeek;  // read accessors only tests use
};
// "shop_menu": the shop over the reception screen, with its buy list ("shop_buy_list") and sell
// list ("shop_sell_list"), each set up when its layer opens; the reception screen's "shop_title"
// names the list shown.
class CMenuShop final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("shop_menu");
    CMenuShop();
    ~CMenuShop() override;
    void Term() override;
    void Step() override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseLayer(uint32_t layerHash, uint32_t instance) override;
    CMenuShopSellListView* GetSellView() const { return m_sellView.get(); }

private:
    std::unique_ptr<CMenuShopListView> m_buyView;
    std::unique_ptr<CMenuShopSellListView> m_sellView;
    uint8_t m_buyOpen = 0;
    uint8_t m_sellOpen = 0;
    friend struct MenuShopPeek;  // read accessors only tests use
};

// "zaduzorav_quest_menu": the quest panel layer it shows.
class CMenuQuest final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("zaduzorav_quest_menu");
    // What the layer scripts preset for the list layer (name hash and copy): the list's three
    // types, handed to its list view when that layer opens.
    void SetListType(uint32_t layerHash, uint32_t copy, uint32_t type) { Preset(layerHash, copy), m_presetListType = type; }
    void SetSlotType(uint32_t layerHash, uint32_t copy, uint32_t type) { Preset(layerHash, copy), m_presetSlotType = type; }
    void SetZaduzoravMenuType(uint32_t layerHash, uint32_t copy, uint32_t type) {
        Preset(layerHash, copy), m_presetBoardType = type;
    }
    // The scripts' "OnOpenLayer"; the preset layer's quest list then takes the list, slot and
    // board types, in that order, and builds its entries.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    // The base step, then the list's questions and messages, which wait for the window screen
    // the list opens itself.
    void Step() override;
    uint32_t m_presetLayer = 0;
    uint32_t m_presetCopy = 0;
    uint32_t m_presetListType = 0;
    uint32_t m_presetSlotType = 0;
    uint32_t m_presetBoardType = 0;
    uint16_t m_reportSlot = 0xFFFF;  // none
    uint32_t m_reportPending = 0;
    // The order slot the list last decided on (-1 none), and whether it came from the accepted orders.
    int16_t m_decidedSlot = -1;
    bool m_decidedFromAccepted = false;

private:
    void Preset(uint32_t layerHash, uint32_t copy) {
        m_presetLayer = layerHash;
        m_presetCopy = copy;
    }
};

// "quest_notice": the full-screen notice of a newly received quest. Its scripts lay it out; the
// screen takes the quest the play data holds for the notice when it opens, and fades the picture
// in out of whatever black the previous scene left, over half a second.
class CMenuQuestNotice final : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("quest_notice");
    static constexpr float kFadeInTime = 0.5f;
    // The start group opens, then the quest is taken and the fade-in starts.
    void OnSetupMenu() override;
    uint32_t m_questId = 0;
};


}  // namespace vesk
