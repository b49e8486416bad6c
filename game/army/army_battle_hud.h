// CMenuArmyBattle: the army battle's heads-up screen ("army_battle_menu"): the gauge panel with
// the four leader faces, their revive bars and the army bars ("army_guage"), the skill command
// panel ("army_skill_command") and its guide ("army_skill_guide"), the military force
// ("army_milforce"), the unit type chart ("army_type_chart"), the progress of a gimmick being
// rebuilt ("rebuild_gauge") and the boss bar ("army_boss_hp_bar"). It reads the running battle's
// data block every frame and never writes it. Every bar keeps the last rate it wrote and is
// written again only when its value changed (or after a menu scene ran); icons and skill numbers
// are set once per set-up. Part names come from each layer's naming table, never from code.
//
// The screen lives with the army code because it reads the army's records; the menu factory
// makes it by name through the registration at start-up (army_battle_hud.cpp).
//
// The army code reaches the screen only through the entry points at the end of this header,
// each a no-op while the screen does not exist. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "game/menu/lua_menu_object.h"

namespace varo {
class CInputCtrl;
class CMenuLayerObject;
}  // namespace varo

namespace vesk {

struct ARMY_BTL_GIMMICK;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_UNIT;
struct MENU_SCENE_REQUEST;
struct CArmyBattleData;
struct ICON_SWAP_REQUEST;
struct CHARA_BASE_INFO;
class CMenuMap;
class CMenuArmyBriefingChrListView;

// The skill command panel's slot of a formation slot: 0 is shown in 3, 1 in 0, 2 in 2, 3 in 1;
// any other value in 0.
uint32_t MapSkillSlot(int32_t formationSlot);
// A leader's revive bar: full with no revive time, empty while the unit stands, else the enabled
// share (`enableGauge` percent) filled over the revive time, within 0..1.
float ArmyReviveBarRate(bool defeated, float reviveCounter, float reviveTime, float enableGauge);
// The rebuild gauge's scale at a depth in front of the camera, by the screen's tuning (0.015
// nearer than 0.1, growing to 3.0 at 25 and beyond).
float ArmyRebuildGaugeScale(float depth);
// "Lv.12 Name" of the boss bar: each part cut to 15 bytes and the whole to `capacity` - 1 (at
// most 511), always on a UTF-8 character boundary. A null prefix is "Lv.".
void FormatArmyBossName(char* out, uint32_t capacity, const char* prefix, int32_t level, const char* name);

// The markers over the battle's targets, one layer copy each (entry i is copy i of its list's
// layer). A soldier icon follows a unit, a hit-point bar a unit (kind 1) or a gimmick (kind 3),
// a leader name a troop; handle 0 (kind 0) is a free entry.
struct SOLDIER_ICON_ENTRY {
    varo::CMenuLayerObject* layer = nullptr;
    varo::TVector3 position;  // smoothed
    uint32_t unit = 0;
    uint32_t layerHash = 0;
    uint8_t state = 0;  // 1 to be set up, 2 set up
    uint8_t distanceCheck = 0;  // enemy units show only near the camera
};
struct ARMY_MARKER_TARGET {
    uint32_t handle = 0;
    uint8_t kind = 0;  // 1 unit, 3 gimmick; 0 free
};
struct HP_BAR_ENTRY {
    varo::CMenuLayerObject* layer = nullptr;
    ARMY_MARKER_TARGET target;
    uint32_t layerHash = 0;
    float flash = 0.0f;  // seconds the hit flash still shows
    float rate = -1.0f;  // last rate written; -1 not yet
    uint8_t state = 0;  // 1 to be opened, 2 shown
};
struct LEADER_NAME_ENTRY {
    varo::CMenuLayerObject* layer = nullptr;
    uint32_t troop = 0;
    varo::TVector3 position;
    const CHARA_BASE_INFO* nameRecord = nullptr;  // the leader's character base, looked up once
    uint8_t state = 0;
};

// What a marker reads of a soldier's figure: its army character stands in the field (its field
// object is there and its model loaded), has fallen (it leaves the field), where it stands and
// its height (0 unknown).
struct ARMY_MARKER_FIGURE {
    bool inField = false;
    bool dead = false;
    varo::TVector3 position;
    float height = 0.0f;
};
// A marker's anchor over a figure: the point raised by the figure's height at the base record's
// scale; the point itself without a base record or a height.
varo::TVector3 GetArmyMarkerAnchor(const varo::TVector3& point, const ARMY_MARKER_FIGURE& figure, const CHARA_BASE_INFO* base);

// A marker's scale at a depth in front of the camera: smaller near, 1 between 11 and 12, growing
// farther out, never below 0.5.
float ArmyMarkerScale(float depth);

class CMenuArmyBattle : public CLuaMenuObject {
public:
    static constexpr uint32_t kName = varo::ConstCrc32("army_battle_menu");
    static constexpr uint32_t kGaugeLayer = varo::ConstCrc32("army_guage");
    static constexpr uint32_t kSkillLayer = varo::ConstCrc32("army_skill_command");
    static constexpr uint32_t kGuideLayer = varo::ConstCrc32("army_skill_guide");
    static constexpr uint32_t kForceLayer = varo::ConstCrc32("army_milforce");
    static constexpr uint32_t kChartLayer = varo::ConstCrc32("army_type_chart");
    static constexpr uint32_t kRebuildLayer = varo::ConstCrc32("rebuild_gauge");
    static constexpr uint32_t kBossLayer = varo::ConstCrc32("army_boss_hp_bar");
    static constexpr uint32_t kLeaderSlots = 4;
    static constexpr uint32_t kFriendIcons = 16;
    static constexpr uint32_t kEnemyIcons = 20;
    static constexpr uint32_t kFriendBars = 36;
    static constexpr uint32_t kEnemyBars = 64;
    static constexpr uint32_t kLeaderNames = 16;
    static constexpr uint32_t kFriendIconLayer = varo::ConstCrc32("friend_soldier_icon");
    static constexpr uint32_t kEnemyIconLayer = varo::ConstCrc32("enemy_soldier_icon");
    static constexpr uint32_t kFriendBarLayer = varo::ConstCrc32("friend_hp_bar");
    static constexpr uint32_t kEnemyBarLayer = varo::ConstCrc32("enemy_hp_bar");
    static constexpr uint32_t kLeaderNameLayer = varo::ConstCrc32("army_group_leader_name");

    // The screen's states: idle, started, waiting for the "army" resource group, waiting for the
    // briefing's end, opening the type chart, running, hidden for an army event.
    enum HudState : uint16_t {
        kHudIdle = 0,
        kHudStarted = 1,
        kHudLoading = 2,
        kHudBriefing = 3,
        kHudOpening = 4,
        kHudRunning = 5,
        kHudHidden = 8,
    };

    CMenuArmyBattle();
    ~CMenuArmyBattle() override { Term(); }
    CMenuArmyBattle(const CMenuArmyBattle&) = delete;
    CMenuArmyBattle& operator=(const CMenuArmyBattle&) = delete;

    // Reset, the layer scripts' list cleared, then the screen's own termination.
    void Term() override;
    // The script screen's step, then the state machine and, while running, every panel.
    void Step() override;
    // The scripts' "OnOpenLayer"; the skill command panel also animates apart from the battle's
    // time scale, so it moves at normal speed while the battle runs slowed.
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;

    void Start();
    void Reset();
    using varo::CMenuObject::Reset;  // the screen's own reset to a menu id stays reachable
    // An army event begins (states 4 and 5 only): the four panels close, state 8.
    void HideForEvent();
    // The army main state is entered again (state 8 only): the panels open, every cache and
    // set-up is forgotten, state 5.
    void ShowAfterEvent();
    // A valid unit with the boss flag (0x08) takes the boss bar.
    void SetBossUnit(uint32_t unitHandle);
    void ClearBossBar();
    // The issue motion of the formation slot's skill panel slot.
    void PlaySkillIssue(uint32_t formationSlot);
    void SetSkillHighlight(bool on) { m_skillHighlight = on ? 1 : 0; }
    // ---- the markers ----
    // A unit's soldier icon, in the list its side flags choose (0x08: the boss bar instead);
    // a full list takes nothing.
    void AddSoldierIcon(uint32_t unitHandle);
    void RemoveSoldierIcon(uint32_t unitHandle);
    // A unit's (0xA3 friend, 0x5C enemy) or a gimmick's (0x20 friend, 0x40 enemy) hit-point bar.
    void AddUnitHpBar(uint32_t unitHandle);
    void AddGimmickHpBar(uint32_t gimmickHandle);
    // The target's bar flashes for 3 seconds (a second hit starts them again).
    void FlashHpBar(const ARMY_MARKER_TARGET& target);
    // False for a troop that is not valid or when all 16 names are in use.
    bool AddLeaderName(uint32_t troopHandle);
    // The type, skill and objective nodes of a soldier icon's layer copy (the screen hides them
    // for army events).
    void SetPanelIconsVisible(SOLDIER_ICON_ENTRY& entry, uint32_t copy, bool visible);
    void ClearSoldierIcons();
    void ClearHpBars();
    void ClearLeaderNames();
    const SOLDIER_ICON_ENTRY& GetFriendIcon(uint32_t i) const { return m_friendIcons[i]; }
    const SOLDIER_ICON_ENTRY& GetEnemyIcon(uint32_t i) const { return m_enemyIcons[i]; }
    const HP_BAR_ENTRY& GetFriendBar(uint32_t i) const { return m_friendBars[i]; }
    const HP_BAR_ENTRY& GetEnemyBar(uint32_t i) const { return m_enemyBars[i]; }
    const LEADER_NAME_ENTRY& GetLeaderName(uint32_t i) const { return m_leaderNames[i]; }
    void SetBriefingDone() { m_briefingDone = 1; }

    // The state machine and the panels of one frame against the block (Step's work once the
    // screen runs, no menu scene shows and the block exists).
    void StepHud(CArmyBattleData& data, float dt);

    uint16_t GetHudState() const { return m_state; }
    float GetLeaderRate(uint32_t slot) const { return slot < kLeaderSlots ? m_leaderRate[slot] : -1.0f; }
    float GetSkillRate(uint32_t slot) const { return slot < kLeaderSlots ? m_skillRate[slot] : -1.0f; }

protected:
    // ---- the menu engine as the screen uses it (a test double records these) ----
    // The part-name hash of entry n of the layer's naming group; 0 without the table or entry.
    virtual uint32_t PartName(const varo::CMenuLayerObject& layer, uint32_t group, uint32_t n) const;
    virtual bool HasNames(const varo::CMenuLayerObject& layer) const;
    // The layer has a naming table, a model and a gauge component (and, when asked, an icon
    // swap component, made when missing).
    virtual bool HasPanelParts(varo::CMenuLayerObject& layer, bool withIcons);
    virtual bool WriteRate(varo::CMenuLayerObject& layer, uint32_t entryId, int32_t track, float rate);
    // The rate entry's tracks set up once, when none is yet.
    virtual void SetupRateEntry(varo::CMenuLayerObject& layer, uint32_t entryId);
    virtual void PlayNamedAnimation(varo::CMenuLayerObject& layer, uint32_t nameHash, uint32_t track);
    virtual void PlayAnimationOf(varo::CMenuLayerObject& layer, uint32_t n, uint32_t track, uint32_t setHash);
    virtual void StopAnimationOf(varo::CMenuLayerObject& layer, uint32_t n, uint32_t setHash);
    virtual bool IsAnimationOfEnded(varo::CMenuLayerObject& layer, uint32_t n, uint32_t track, uint32_t setHash);
    // The layer's animation knows the motion set (false without an animation).
    virtual bool HasMotionSet(varo::CMenuLayerObject& layer, uint32_t setHash);
    virtual void SetNodeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on);
    virtual void SetNodeTreeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on);
    virtual void SetTextTreeShown(varo::CMenuLayerObject& layer, uint32_t nodeHash, bool on);
    virtual void SetText(varo::CMenuLayerObject& layer, uint32_t textHash, const char* text);
    virtual void SetTextShown(varo::CMenuLayerObject& layer, uint32_t textHash, bool on);
    virtual void SetNumber(varo::CMenuLayerObject& layer, uint32_t textHash, uint32_t value);
    virtual void SetIcon(varo::CMenuLayerObject& layer, const ICON_SWAP_REQUEST& request);
    // The layer's event ("MEV_SYS_OPEN_LAYER", "MEV_SYS_CLOSE_LAYER") to the owner: layer hash,
    // copy 0.
    virtual void SendLayerEvent(uint32_t eventId, uint32_t layerHash);
    virtual void OpenLayer(varo::CMenuLayerObject& layer);
    virtual void CloseLayer(varo::CMenuLayerObject& layer);
    virtual bool IsLayerClosed(const varo::CMenuLayerObject& layer) const;
    // The layer leaves the screen's drawing (hidden flag, model not drawn) or comes back.
    virtual void SetLayerHidden(varo::CMenuLayerObject& layer, bool hidden);
    // The layer's model placed (only when it moved) and scaled.
    virtual void PlaceLayer(varo::CMenuLayerObject& layer, const varo::TVector3& position);
    virtual void ScaleLayer(varo::CMenuLayerObject& layer, float scale);
    // The point's depth in front of the current camera; false without a camera.
    virtual bool CameraDepth(const varo::TVector3& position, float& depth) const;
    virtual bool IsArmyGroupLoading() const;
    // The player's army character's position; false without one.
    virtual bool PlayerPosition(CArmyBattleData& data, varo::TVector3& position) const;
    // The layer's icon swap component is there (made when missing).
    virtual bool HasIconSwap(varo::CMenuLayerObject& layer);
    // The current camera's place and its distance to the point it looks at; false without one.
    virtual bool CameraPlace(varo::TVector3& eye, float& lookDistance) const;
    // The figure of a soldier (its army character's field object); not in the field when a link
    // is missing.
    virtual void SoldierFigure(CArmyBattleData& data, uint32_t soldierHandle, ARMY_MARKER_FIGURE& out) const;
    // Copy `copy` of the layer (null when it is missing or being deleted).
    virtual varo::CMenuLayerObject* MarkerLayer(uint32_t layerHash, uint32_t copy);

private:
    void ResetRates();
    void UpdateArmyGauge(CArmyBattleData& data);
    void UpdateCommandGauge(CArmyBattleData& data);
    void UpdateSkillCommand(CArmyBattleData& data);
    void UpdateSkillGuide(CArmyBattleData& data);
    void UpdateMilitaryForce(CArmyBattleData& data);
    void UpdateRebuildGauge(CArmyBattleData& data);
    void UpdateBossBar(CArmyBattleData& data);
    void UpdateSoldierIcons(CArmyBattleData& data, SOLDIER_ICON_ENTRY* list, uint32_t count);
    void UpdateHpBars(CArmyBattleData& data, HP_BAR_ENTRY* list, uint32_t count, float dt);
    void UpdateLeaderNames(CArmyBattleData& data);
    void SetAllPanelIconsVisible(bool visible);
    // The marker shown at a point in front of the camera, placed and scaled; hidden behind it.
    void PlaceMarker(varo::CMenuLayerObject& layer, const varo::TVector3& at);
    template <class Entry>
    void HideMarker(Entry& entry, uint32_t copy);
    // The usable layer copy 0: present and not being deleted.
    varo::CMenuLayerObject* UsableLayer(uint32_t layerHash);
    void WriteRateIfChanged(varo::CMenuLayerObject& layer, uint32_t entryId, float rate, float& cache);
    uint32_t Part(const varo::CMenuLayerObject& layer, const char* group, uint32_t n = 0) const;

    SOLDIER_ICON_ENTRY m_friendIcons[kFriendIcons];
    SOLDIER_ICON_ENTRY m_enemyIcons[kEnemyIcons];
    HP_BAR_ENTRY m_friendBars[kFriendBars];
    HP_BAR_ENTRY m_enemyBars[kEnemyBars];
    uint32_t m_bossUnit = 0;
    uint32_t m_bossLayer = 0;
    uint8_t m_bossState = 0;  // 0 none, 1 to be set up, 2 shown
    uint32_t m_leaderChara[kLeaderSlots] = {};
    float m_leaderRate[kLeaderSlots] = {-1.0f, -1.0f, -1.0f, -1.0f};
    varo::CMenuLayerObject* m_gaugeLayer = nullptr;
    uint8_t m_gaugeIcons = 0;  // the gauge layer's icon swap component was found or made
    float m_cmdRate = -1.0f;
    float m_armyRate = -1.0f;
    uint8_t m_spMaxShown = 0;
    uint8_t m_stMaxShown = 0;
    uint8_t m_typeChartOpened = 0;
    uint32_t m_issueMotion = 0;
    float m_skillRate[kLeaderSlots] = {-1.0f, -1.0f, -1.0f, -1.0f};
    uint8_t m_highlightOn = 0;
    uint8_t m_issuePlaying = 0;
    uint8_t m_skillIconsSet = 0;
    LEADER_NAME_ENTRY m_leaderNames[kLeaderNames];
    uint16_t m_state = kHudIdle;
    uint8_t m_briefingDone = 0;
    uint8_t m_skillHighlight = 0;
    uint8_t m_resetRates = 0;
    friend struct MenuArmyBattlePeek;  // read accessors only tests use
};

// ---- entry points for the army code (nothing while the screen does not exist) ----
CMenuArmyBattle* FindArmyBattleHud();
// The screen made through the menu controller (when the menus have a record for it), reset and
// started; the army battle's set-up calls it.
void CreateArmyBattleHud();
// Reset, then the screen destroyed; the army battle's tear-down calls it.
void DestroyArmyBattleHud();
void ResetArmyBattleHudById();
void AddArmyUnitHpBar(uint32_t unitHandle);
void AddArmyGimmickHpBar(uint32_t gimmickHandle);
// Nothing for handle 0.
void FlashArmyGimmickHpBar(uint32_t gimmickHandle);
void FlashArmyUnitHpBar(uint32_t unitHandle);
void AddArmySoldierIcon(uint32_t unitHandle);
void RemoveArmySoldierIcon(uint32_t unitHandle);
void AddArmyLeaderName(uint32_t troopHandle);
void PlayArmySkillIssue(uint32_t button);
void SetArmySkillHighlight(bool on);
void ShowArmyBattleHud();
void HideArmyBattleHud();
void SetArmyBriefingDone();

// The army briefing page of the main menu asked for in the fight: when the controls report
// "CMD_ARMY_BRIEFING_MENU", the request is filled (menu "main_menu", start group
// "army_briefing_in_mission", first layer "army_briefing_title", closing command "CMD_MENU" in
// keyboard-and-mouse mode and none with a pad, the open flag and the last flag 1) and true.
bool RequestArmyBriefingMenu(MENU_SCENE_REQUEST& request, const varo::CInputCtrl* controls);
// The request's words for the menu input mode (0 pad, 1 keyboard and mouse).
void FillArmyBriefingMenuRequest(MENU_SCENE_REQUEST& request, uint8_t inputMode);

// The telops of an army battle on the world's caption queue, shown at once: "telop00_04" at the
// start, "telop00_00" for a victory and "telop00_02" otherwise at the end.
void ShowArmyStartTelop();
void ShowArmyResultTelop(bool victory);
// The caption queue's shown message still shows (false without a world or a shown message).
bool IsArmyTelopRunning();

// The battle popups of the army: a base's gain (kind 12, the value, 2.5 above the gimmick), a
// destroyed enemy structure (kind 10 at the gimmick; none for walls) and a defeated enemy unit
// (kind 10 at its troop). Each shows 1 second and merges with nothing.
void ShowArmyGimmickPopup(const ARMY_BTL_GIMMICK& gimmick, int32_t value);
void ShowArmyGimmickHitPopup(const ARMY_BTL_GIMMICK& gimmick);
void ShowArmyTroopHitPopup(const ARMY_BTL_GROUP& troop);

// The battle's marks: every troop and gimmick the map shows, by side and kind, the objective's
// quest mark and arrow in place of a marked one's, and a quest mark on each target the mission's
// scripts marked. On the field minimap (`onMinimap`) they are put again every frame in place of
// the last frame's, with nothing unless the minimap part of "rpg_info_window" is open; a full
// minimap drops the rest. Else they go to `map` (null: the main menu's army briefing map,
// "army_briefing_title"), walls included, and with `withFormation` the type marks of each troop's
// units (not the player's own troop) round its mark, the unit chosen in the briefing list
// ("army_briefing_ch_list", or `list`) over a pulsing light. Nothing without the battle.
void UpdateArmyMapMarks(bool onMinimap, bool withFormation, CMenuMap* map = nullptr,
                        CMenuArmyBriefingChrListView* list = nullptr);
// The map icon of a troop and of a gimmick (0: no mark; walls show on the briefing map only).
uint32_t ArmyTroopMapIcon(CArmyBattleData& data, const ARMY_BTL_GROUP& troop);
uint32_t ArmyGimmickMapIcon(const ARMY_BTL_GIMMICK& gimmick, bool onMinimap = true);
// The type mark of a unit type on the briefing map (0 for types without one).
uint32_t ArmyUnitTypeMapIcon(uint8_t type);
// Where the `memberIndex`-th of a troop's `memberCount` units shows its type mark from the troop's
// mark, in image pixels (y up); the outputs stay as they were for combinations outside 1-4.
void GetArmyMapMarkOffset(uint32_t memberCount, uint32_t memberIndex, float* x, float* y);

}  // namespace vesk
