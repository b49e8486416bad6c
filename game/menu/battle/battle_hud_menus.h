// The battle heads-up screens as far as the battle's bridge drives them: "battle_menu" (two
// command palettes, the boss panel with its HP bar, hitable-object markers), "player_status_menu"
// (three party panels shown by their "battle_status" layers) and "chara_status_menu" (32 enemy
// panels). Each keeps the values it was last handed; what they draw from them is the screens'
// own business. A panel shows a battle character by handle (0 none). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/menu/resource_group.h"
#include "game/menu/battle/battle_command_pallet.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/lua_menu_object.h"
#include "game/save/play_handles.h"

namespace vesk {

struct VS_INVINFO_EQUIPMENT_P;

inline constexpr uint32_t kBattleMenuName = varo::ConstCrc32("battle_menu");
inline constexpr uint32_t kPlayerStatusMenuName = varo::ConstCrc32("player_status_menu");
inline constexpr uint32_t kCharaStatusMenuName = varo::ConstCrc32("chara_status_menu");
inline constexpr uint32_t kBattleStatusLayer = varo::ConstCrc32("battle_status");

// A gauge handed to a panel: the rate it moves from and the rate it shows now.
struct HUD_GAUGE_RATES {
    float before = 0.0f;
    float after = 0.0f;
    uint32_t changes = 0;  // how many times it was handed one
};

// The funya panel's squads come from the funya manager, above the menus: it answers through
// this seam (game/system/seam.h) with the leading units of the placed squads 1-4 that the
// panel shows, in squad order; false when there are more than four or no manager.
// What the panel shows of a unit: whether it stands in a squad (a unit type and a squad number
// 1-5), its squad's level byte (0: not shown; the number shown is one less) and the level at which
// the number takes its top font, whether it is out of the fight, and its character base record
// (its face icon's name).
struct FUNYA_STATUS_UNIT_INFO {
    uint8_t inSquad = 0;
    uint8_t level = 0;
    uint8_t levelLimit = 0;
    uint8_t inactive = 0;
    uint32_t charaBaseId = 0;
};

// What a head icon reads of a party squad record (0-4): its leading funya's field object and
// model (its place, and the height of its "c_head" bone when it has one), and the squad's skill
// record (the skill id and its state flags).
struct FUNYA_HEAD_SQUAD_INFO {
    uint8_t hasModel = 0;
    uint8_t hasBones = 0;
    uint8_t hasHead = 0;
    float position[3] = {};
    float headHeight = 0.0f;
    uint32_t skillId = 0;
    uint32_t flags = 0;
};

class IFunyaStatusUnits {
public:
    static constexpr uint32_t kCount = 4;
    static constexpr uint32_t kSquadCount = 5;
    virtual bool CollectStatusUnits(uint32_t (&units)[kCount], uint32_t& count) const = 0;
    // False for a unit handle that no longer names a unit (or without a funya manager).
    virtual bool DescribeStatusUnit(uint32_t unit, FUNYA_STATUS_UNIT_INFO& out) const = 0;
    // False without a funya manager or past the five squads; a squad without a leading funya
    // answers no model.
    virtual bool DescribeHeadSquad(uint32_t squad, FUNYA_HEAD_SQUAD_INFO& out) const = 0;

protected:
    ~IFunyaStatusUnits() = default;
};

// One entry of the funya panel (four per screen): the unit it shows (0 empty), the names its
// parts go by in the panel's layout (the level text, the face icon's node, the places of the icon,
// state and inactive nodes in the node table), and what the entry last showed.
struct FUNYA_STATUS_SLOT {
    uint32_t unitHandle = 0;
    uint32_t numTextHash = 0;
    uint32_t faceIconNode = 0;
    uint16_t iconMeshIndex = 0xFFFF;
    uint16_t stateMeshIndex = 0xFFFF;
    uint16_t inactiveMeshIndex = 0xFFFF;
    int32_t levelShown = -1;  // the number in the level text, -1 none
    uint32_t levelFont = 0;
    uint8_t shown = 0;
    uint8_t inactive = 0;
    uint8_t applied = 0;  // the nodes show `shown` and `inactive`
    uint32_t faceIcon = 0;  // the face texture put in, 0 none
};

// A skill icon over a party squad's leading funya (five per screen): the skill shown (0 none),
// whether its layer copy was opened, and where and how big it was last placed.
struct FUNYA_HEAD_ICON {
    uint32_t skillId = 0;
    uint8_t open = 0;
    uint8_t drawn = 0;
    varo::TVector3 position;
    float scale = 0.0f;
};

class CMenuBattle final : public CLuaMenuObject {
public:
    static constexpr uint32_t kMarkerCount = 10;
    static constexpr uint32_t kFunyaStatusLayer = varo::ConstCrc32("battle_funya_status");
    static constexpr uint32_t kFunyaHeadIconLayer = varo::ConstCrc32("funya_head_icon");
    static constexpr uint32_t kFunyaHeadIconCount = IFunyaStatusUnits::kSquadCount;
    // The texture groups the screen draws from: the funya panel's, the palettes' skill icons and
    // the status icons.
    static constexpr uint32_t kResourceGroups[3] = {varo::ConstCrc32("funya"), varo::ConstCrc32("skill"),
                                                    varo::ConstCrc32("status")};
    // The pinch pulse's tuning: the HP share at or below which it plays, its fade time and how
    // deep it pulses below full.
    static constexpr uint32_t kPinchHpPercent = 20;
    static constexpr float kPinchFadeTime = 0.8f;
    static constexpr float kPinchDepth = 0.1f;
    // The style tint's time to fade out.
    static constexpr float kDodivFadeOutTime = 0.5f;
    ~CMenuBattle() override { Term(); }
    // Gives back the resource groups the screen took and switches the dying effect off, then
    // ends as a script screen.
    void Term() override;
    // The script step, then the pinch pulse and the style tint written into the render pipeline's
    // dying effect.
    void Step() override;
    // The battle heads-up opened: the per-frame parts run again.
    void BeginHud();
    // The battle heads-up closing: the parts stop; with `force` the pinch pulse goes at once when
    // it next turns off instead of fading.
    void ResetHud(bool force);
    // The first fighting style's head icon over the controlled character, while its slow time
    // runs: shown (hidden when the character has no object or model), taken down, or switched to
    // its other look.
    void ShowDodivHeadIcon();
    void HideDodivHeadIcon();
    void SetDodivHeadIconVariant(bool flag);
    // The style tint fades in over the time (nothing while it is on already); off fades it out.
    void RequestDodivEffectOn(float fadeTime);
    void RequestDodivEffectOff();
    // A target cursor of the layer "battle_target" (copy = index): what the target asked this
    // frame and what was last applied. States 0-8 run its open, lock and close animations.
    struct BATTLE_TARGET_MARKER {
        varo::TVector3 pos;
        varo::TVector3 shownPos;
        float size = 0.0f;  // kept with the marker; drawing does not use it
        uint32_t handle = 0;  // the target's map object
        uint32_t partId = 0;  // 0: the whole character
        int32_t flags = 0;  // 0x10 big boss, 0x20 boss
        uint8_t state = 0;
        uint8_t kind = 0;  // 1 current target, 2 secondary target, 0 none this frame
        uint8_t request = 0;
        uint8_t shown = 0;  // drawn after the last step
        float shownScale = 0.0f;  // the scale last applied
    };
    static constexpr uint32_t kTargetMarkerLayer = varo::ConstCrc32("battle_target");
    static constexpr uint32_t kEscapeGaugeLayer = varo::ConstCrc32("escape_guage");
    static constexpr uint32_t kZozozGaugeLayer = varo::ConstCrc32("zozoz_power_guage");
    static constexpr uint32_t kTurretCursorLayer = varo::ConstCrc32("funya_turret_cursor");
    static constexpr uint32_t kDodivHeadIconLayer = varo::ConstCrc32("dodiv_01_head_icon");
    // The readable size of a world-anchored part at view depth d: it grows towards 1 up to a
    // depth of 11, holds 1 to 12 and then grows slowly with the depth.
    static float DepthScale(float depth);
    // DepthScale of a world point under the current camera. False (the part is hidden) without a
    // camera or for a point at or behind the eye, whose scale would be zero or negative.
    static bool WorldPointScale(const varo::TVector3& point, float& scale);
    // A target cursor's scale at its distance from the camera, by the target's boss flags.
    static float TargetCursorScale(float distance, int32_t flags);
    // A target asks for its cursor this frame: the marker of the same handle and part, else the
    // first unused one; its index + 1, or 0 when all ten hold other targets (the request is
    // dropped). The first kind of the frame holds; a whole character at 0 HP is not shown.
    uint32_t RequestTargetMarker(const varo::TVector3& position, float size, uint32_t partId, uint8_t kind,
                                 uint32_t handle);
    // The open preparation: palettes, funya status and boss panel reset, the parts' layers
    // ("battle_funya_status", "battle_command") opened; the prepared byte set.
    void PrepareOpen();
    // The close of the parts with the option: their layers asked to close, the prepared byte set.
    void CloseParts(uint8_t option);
    // The first call takes the three resource groups; every call is true once none of them is
    // loading any more.
    bool IsResourceReady();
    // The screen runs with no layer set-up pending and its resource groups loaded.
    bool ArePartsLoaded();
    // The boss panel. A boss entering the battle is shown next (its part record none); a part
    // record to show; a restart with the same target (a status added). Each goes back to the
    // choosing state, which closes a panel still up first.
    void SetBossTarget(uint32_t chara);
    void SetBossPartTarget(const void* part);
    void RestartBossPanel();
    // A boss's HP change between two rates (already raised to the least shown share): the bar
    // moves from one to the other (and the second bar too while it rises).
    void AnimateBossHpBar(float before, float after);
    // The shown boss's name text: "Lv." prefix, the level (below 0: its battle data's) and name.
    void RefreshBossLevelText(uint32_t chara, int32_t level);
    // The font of a level difference: 0 far above .. 4 below.
    static uint32_t GetLevelDiffCategory(int32_t difference);
    // The share an HP bar shows: a character that is not down never shows less than
    // "hpBarViewMinRate"; a maximum of 0 shows 1.
    static float BossHpRate(uint32_t curHp, uint32_t maxHp, bool down);
    static constexpr uint32_t kBossStatusLayer = varo::ConstCrc32("battle_boss_status");
    static constexpr uint32_t kBossStatusBigLayer = varo::ConstCrc32("battle_boss_status_big");
    static constexpr uint32_t kBossStatusGolaLayer = varo::ConstCrc32("battle_boss_status_gola");
    static constexpr uint32_t kBossGaugeBigLayer = varo::ConstCrc32("battle_boss_GWB");
    static constexpr uint32_t kBossGaugeMidLayer = varo::ConstCrc32("battle_boss_GWM");
    // The funya panel's four entries: cleared, then the n shown squads' leading units in the last
    // n entries in squad order (the first 4 - n stay empty). False, leaving them empty, when the
    // squads cannot be shown (more than four, or no funya manager).
    bool AssignFunyaStatusSlots();
    // The funya panel, each frame while the heads-up is up: set up once its squads are assigned
    // (state 1), opened (3), then its entries refreshed every frame (4).
    void StepFunyaPanel();
    // The entries' names from the panel's naming table, then the entries, icons and fonts.
    bool SetupFunyaPanel();
    void RefreshFunyaPanel();
    void RefreshFunyaIcons();
    void ReadFunyaFontStyle();
    // The five squads' skill icons over their leading funya (skipped while hidden).
    void StepFunyaHeadIcons();
    // Every slot of both palettes let go (decided and click cleared, the click animation
    // restarted): the battle's bridge does so when the party or the operated character changes.
    void ClearPallets();
    // The palettes' entry points for the battle: a command button pressed (both palettes decide
    // the slot), their focus back to rest, the click animations stopped or restarted, and the
    // guides and expanded palettes closed at once.
    void SelectPaletteSlot(uint32_t slot);
    void ResetPaletteFocus();
    void ResetPaletteClick(uint32_t slot);
    void StopPaletteClickAll(uint32_t slot);
    void ResetPaletteClickAll(uint32_t slot);
    void ClosePaletteGuides();
    // The guide texts over the palettes, each frame while a palette runs.
    void UpdateSkillGuide();
    // A guide layer's text for the palette page shown (run at a layer's set-up, open, close end).
    void RefreshSkillGuideText(uint32_t layerHash);
    // The guide's count font: the sub set's while it is active.
    static uint32_t GetSkillGuideCountFont(bool subSetActive);
    // The screen's start: the initial group, the heads-up reset, the palettes' names.
    void OnSetupMenu() override;
    void OnLayerSetUp(uint32_t layerHash, uint32_t instance) override;
    void OnOpenLayer(uint32_t layerHash, uint32_t instance) override;
    void OnCloseEndLayer(uint32_t layerHash, uint32_t instance) override;
    static constexpr uint32_t kSkillGuideLayer = varo::ConstCrc32("skill_guide");
    static constexpr uint32_t kDodivGuideLayer = varo::ConstCrc32("dodiv_02_skill_guide");
    static constexpr uint32_t kDodivGuideLctLayer = varo::ConstCrc32("dodiv_02_skill_guide_lct");
    // The member data after the party changed: the palettes cleared for the new members and the
    // funya panel's squads assigned again.
    void RefreshMemberData();

    CMenuBattleCommandPalletSkill skillPallet{this};
    CMenuBattleCommandPalletDodiv02 dodivPallet{this};
    // Both palettes, the skill palette first.
    CMenuBattleCommandPallet* Pallets(uint32_t i) { return i == 0 ? static_cast<CMenuBattleCommandPallet*>(&skillPallet) : i == 1 ? &dodivPallet : nullptr; }
    // The current target reports itself locked; the heads-up is shown (state 3-5) or the world
    // fights; the palette page last written into "skill_guide" and "dodiv_02_skill_guide", and
    // into "dodiv_02_skill_guide_lct" (2: none yet).
    uint8_t targetLocked = 0;
    uint8_t hudShown = 0;
    uint8_t guideKind[2] = {2, 2};
    uint8_t guideLctKind = 2;
    uint32_t guideFont = 0;  // the count font last given "skill_guide"'s text
    uint8_t prepared = 0;
    uint8_t closeOption = 0;
    // The boss panel: the boss shown and its battle data, the part record shown, the state
    // (0 choose, 1 wait for icons, 2 wait for the boss, 3 fill, 4 open, 5 shown, 6 close), the
    // part record and boss next to show, the status layer and second-gauge layer (0 none), and
    // the marks: shown, bar rising, reopen over a closing panel, miasma break pending.
    uint32_t bossHandle = 0;
    uint32_t bossDataHandle = 0;
    const void* bossPart = nullptr;
    uint8_t bossState = 0;
    const void* pendingBossPart = nullptr;
    uint32_t pendingBoss = 0;
    uint32_t bossLayer = 0;
    uint32_t bossGauge2Layer = 0;
    uint8_t bossVisible = 0;
    uint8_t bossBarRising = 0;
    uint8_t bossReopen = 0;
    uint8_t bossBreakPending = 0;
    // What the panel last wrote: the bar's move, its track rates, the name text and its font,
    // the sounds its second gauge played.
    HUD_GAUGE_RATES bossHpBar;
    float bossBarRates[2] = {};
    char bossLevelText[128] = {};
    uint32_t bossNameFont = 0;
    uint32_t bossAuraSounds = 0;
    // The boss panel's row of status icon sprites (their quad numbers, 0: none).
    static constexpr uint32_t kBossStatusIconCount = 10;
    uint32_t bossStatusIcons[kBossStatusIconCount] = {};
    BATTLE_TARGET_MARKER markers[kMarkerCount];
    // The escape gauge: placed at the controlled character on its first shown frame, then
    // following it with lag on the ground; its bar's rate and scale as last applied.
    uint8_t escapeFirst = 1;
    varo::TVector3 escapePos;
    float escapeRate = 0.0f;
    float escapeScale = 0.0f;
    uint8_t escapeShownMode = 0xFF;  // the bar look last asked for (0xFF none yet)
    uint32_t lockSounds = 0;  // lock-on sounds the cursors played
    // The zozoz power gauge: its place, scale and bar rate as last applied.
    varo::TVector3 zozozPos;
    float zozozScale = 0.0f;
    float zozozRate = 0.0f;
    // The turret cursor's place as last applied (it eases toward the aim input).
    varo::TVector3 turretPos;
    // The head icon: shown, and its place and scale as last applied.
    uint8_t dodivIconShown = 0;
    varo::TVector3 dodivIconPos;
    float dodivIconScale = 0.0f;
    FUNYA_STATUS_SLOT funyaSlots[IFunyaStatusUnits::kCount];
    // The level text's fonts from the panel's "FunyaStatus_FontStyle" (0 normal, 1 at the limit).
    uint32_t funyaFonts[2] = {};
    uint8_t funyaState = 0;  // 0 stopped, 1 set up, 3 open, 4 running
    FUNYA_HEAD_ICON funyaHeadIcons[kFunyaHeadIconCount];
    uint8_t groupsAcquired = 0;
    uint8_t hidden = 0;  // set while the heads-up is closed
    // The heads-up was begun and not reset since: the battle can begin it while the screen's
    // data still loads, and the screen's own set-up reset must not undo that.
    uint8_t begun = 0;
    // The pinch pulse: time into its fade, pulse phase, the intensity written, where the fade
    // started, whether it is on, and the cut of its next turning off.
    float pinchTime = 0.0f;
    float pinchPhase = 0.0f;
    float pinchValue = 0.0f;
    float pinchFrom = 0.0f;
    uint8_t pinchOn = 0;
    uint8_t pinchCut = 0;
    // The style tint: asked on, the fade time left (-1 none), its amount 0-1.
    uint8_t dodivOn = 0;
    float dodivFadeTime = 0.0f;
    float dodivAmount = 0.0f;

    // A part's layer opened or closed the way the screen's layers are: through the event its
    // menu data answers, or at once without menu data. The layer object stays for the next open.
    void OpenHudLayer(varo::CMenuLayerObject& layer);
    void CloseHudLayer(varo::CMenuLayerObject& layer);

private:
    void UpdateDyingEffect();
    void UpdateDodivEffect();
    void StepTargetMarkers();
    void StepEscapeGauge();
    void StepZozozGauge();
    void StepTurretCursor();
    void UpdateDodivHeadIcon();
    void StepBossPanel();
    void SetBossNameText(varo::CMenuLayerObject& status);
    void ChooseBossLayer(uint32_t chara);
    bool FillBossPanel();
    // The panel's ten status icon sprites made on the status layer; the boss's statuses shown on
    // them (the count shown).
    void SetupBossStatusIcons();
    // The name's font by the boss's level less the controlled character's (written on a change).
    void ApplyBossNameFont(int32_t levelDifference);
    uint32_t RefreshBossStatusIcons(uint32_t addStatusHandle);
    float BossStartRate() const;
    void SetBossBar(int32_t track, float rate);
    // The layer the "boss_hp_bar" entry is on: the second gauge's when there is one.
    varo::CMenuLayerObject* BossGaugeLayer();

    // The table the groups were taken from: they go back to that one table.
    varo::ResourceGroupRef* m_groupTable = nullptr;
};

// The party panels' opening: asked for, waiting for the status icon textures, opening the
// panel layers, open.
enum BattleStatusOpenState : int32_t {
    kBattleStatusClosed = 0,
    kBattleStatusOpenRequested = 1,
    kBattleStatusWaitingIcons = 2,
    kBattleStatusOpeningPanels = 3,
    kBattleStatusOpen = 4,
};

// The change of the controlled member: idle, the panels hidden, their animations played, shown.
enum BattleStatusFocusState : int32_t {
    kBattleFocusIdle = 0,
    kBattleFocusHide = 1,
    kBattleFocusAnimate = 2,
    kBattleFocusReveal = 3,
};

// The trance gauge on the first panel: idle, a trance running, ending, the charge shown.
enum TranceGaugeState : int32_t {
    kTranceIdle = 0,
    kTranceRunning = 1,
    kTranceEnding = 2,
    kTranceCharge = 3,
};

// The weapon slots: off, to be set up, updated every frame.
enum BurstGaugeState : uint8_t {
    kBurstOff = 0,
    kBurstSetupPending = 1,
    kBurstUpdating = 4,
};

// One party panel: the member's battle character data (0 a free panel), its face pack (one
// reference held), the face look applied (10, 20, 40; 0 none), its face loading (0 idle,
// 1 requested, 2 waiting for the pack, 3 applied), the "battle_status" copy showing it (-1 none).
struct BattleStatusPanel {
    varo::CResTexture* faceTexture = nullptr;
    uint32_t handle = 0;
    uint8_t faceKind = 0;
    int32_t loadState = 0;
    int8_t layerIndex = -1;
    uint8_t active = 0;
    uint8_t nearDeathShown = 0;
};

// What a panel shows as last worked out from its member (written whether or not the layer's
// layout model is there, so the panel reads the same with or without menu data).
struct BattleStatusPanelView {
    float hpRate = 0.0f;  // the HP bar
    float trailRate = 0.0f;  // the trailing bar, where its last move ends
    float expRate = 0.0f;  // the EXP bar (the large panel's)
    uint32_t mpSegments = 0;  // MP segments in use (at most six are drawn)
    uint32_t mpFull = 0;  // full segments
    float mpPart = 0.0f;  // the rate of the segment being filled
    uint8_t mpShown = 0;
    uint32_t level = 0;
    uint32_t hp = 0;
    uint32_t maxHp = 0;
    uint8_t down = 0;
    uint8_t nearDeath = 0;
    uint32_t hpMoves = 0;  // HP changes shown
    uint32_t shakes = 0;  // of them, losses that shook the panel
    uint32_t statusIconCount = 0;  // status icons the member's statuses give, in shown order
    int32_t statusIconIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// A weapon slot as last shown: its weapon (0 none), the charge shown in percent and the attack.
struct WeaponSlotCache {
    uint32_t itemHandle = 0;
    uint32_t charge = 0;
    uint32_t attack = 0;
};

class CMenuPlayerStatus final : public CLuaMenuObject {
public:
    static constexpr uint32_t kPanelCount = 3;
    static constexpr uint32_t kWeaponSlotCount = 3;
    static constexpr uint32_t kStatusIconCount = 10;
    static constexpr uint32_t kMpSegmentCount = 6;
    // The texture group of the panels' status icons, held while the screen runs.
    static constexpr uint32_t kStatusGroup = varo::ConstCrc32("status");
    static constexpr uint32_t kWeaponSlotLayer = varo::ConstCrc32("burst_guage_l");
    static constexpr uint32_t kWeaponBgLayer = varo::ConstCrc32("burst_guage_bg");
    // The control-flag bits that hide the MP segments and the weapon slots. The panels read the
    // word as it stands: rebuilding it from here each frame would undo the bits scripts set.
    static constexpr uint32_t kCtrlFlagHideMp = 0x4;
    static constexpr uint32_t kCtrlFlagHideWeaponSlots = 0x1000;
    // Hide reasons: panels past the party and the focus change; between the open request and the
    // panels' opening; the field's automatic hiding in towns.
    static constexpr uint8_t kHidePastParty = 0x40;
    static constexpr uint8_t kHideWhileOpening = 0x80;
    // The share of the maximum at or below which a member is near death (percent).
    static constexpr uint32_t kNearDeathPercent = 20;
    // Face looks: normal, in battle, near death.
    static constexpr uint8_t kFaceNormal = 10;
    static constexpr uint8_t kFaceBattle = 20;
    static constexpr uint8_t kFaceNearDeath = 40;
    ~CMenuPlayerStatus() override { Term(); }
    // Drops the panels' face packs, gives the status icon group back, then ends as a script screen.
    void Term() override;
    // The script step, then (from the first running step, which sets the screen up) the frame's
    // face loading, opening, panels and weapon slots.
    void Step() override;
    // The screen's set-up: the status icon group taken, the panels cleared, the update on.
    void OpenInitialGroup();

    // ---- The panel table ----
    // A member into the first free panel (nothing with three in use).
    void AddPanelEntry(uint32_t handle);
    // The member's panel cleared; the later ones move down a place.
    void RemovePanelEntry(uint32_t handle);
    // The party's members shown on the panels: mode 0 panels take their place's layer, 1 and 2
    // follow the order of the world's party slots, 3 builds the panels anew from them.
    void AssignBattleStatusSlots(uint32_t mode);
    // A member on the next panel; false for 0, with three panels in use, or without its layer.
    bool AddMember(uint32_t handle);
    // The members counted for the panels: the present regular party members, and never more than
    // three or than the world's party slots that hold one.
    uint32_t CountBattleParty() const;
    bool IsPanelIndexInUse(uint32_t index) const;
    // The first panel showing the member (never for 0), or null.
    BattleStatusPanel* FindPanel(uint32_t handle);
    const BattleStatusPanel* FindPanel(uint32_t handle) const;

    // ---- Opening, closing and showing ----
    void OpenPanels();
    void ClosePanels(bool immediate);
    void UpdateOpen();
    void UpdatePanels();
    void SyncLeftMembers();
    bool RefreshAll();
    // The controlled member moved forward (1) or back (2); false while the opening is requested.
    bool ChangeFocus(uint32_t kind);
    void SetPanelsShown(bool show);
    bool IsNoPanelShown() const;
    bool IsNoPanelDeactivated() const;
    bool AreAllPanelsClosing() const;
    bool AreFacesLoaded() const;
    void RefreshFaceOf(uint32_t handle);
    void RefreshAllFaces();
    // The opening has gone past the step (1: the request has been taken).
    bool HasPassedOpeningStep(int32_t step) const { return openState > step; }

    // ---- A panel's contents ----
    void UpdateFaceLoading();
    void UpdateFace(BattleStatusPanel& panel, bool force);
    void SetFaceTexture(BattleStatusPanel& panel, uint8_t kind);
    void UpdateNearDeathTextures(BattleStatusPanel& panel, bool force);
    void UpdatePanelBars(BattleStatusPanel& panel, bool force);
    void UpdateMpSegments(BattleStatusPanel& panel, bool large);
    void UpdatePanelTexts(BattleStatusPanel& panel, bool withLevel);
    void UpdateTranceGauge(BattleStatusPanel& panel);
    // A member's HP moved from one rate to another (the battle character's handle).
    void ShowHpChange(float oldRate, float newRate, uint32_t chara);
    // The face look a member gets: near death, in battle, normal.
    static uint8_t FaceKindOf(uint32_t hp, uint32_t maxHp, bool inBattle);
    // Near death: HP at or below the share of the maximum (whole numbers, so exactly the share
    // counts); HP 0 is near death too, a maximum of 0 makes every HP a share of 0.
    static bool IsNearDeath(uint32_t hp, uint32_t maxHp);
    // The MP segments of a maximum and the full ones of the MP (its whole part); a unit of 0 gives
    // none of either.
    static void MpSegmentsOf(uint32_t maxMp, float mp, uint32_t unit, uint32_t& segments, uint32_t& full,
                             float& part);

    // ---- The weapon slots ----
    void UpdateBurstGauge();
    bool SetupWeaponSlots();
    void UpdateWeaponSlots();
    void ClearWeaponSlot(uint32_t slot);
    void FocusWeaponSlot(uint32_t slot, bool immediate, bool focus, bool sound);
    // The slot's cache takes a weapon that is not the one it holds: its shown charge and attack
    // (a weapon that does not resolve empties the cache's handle). The resolved entry, or null.
    static const VS_INVINFO_EQUIPMENT_P* RefreshWeaponSlotCache(WeaponSlotCache& cache, ItemHandle weapon);
    void PlaceWeaponSlot(uint32_t slot, uint32_t bone);
    // Once, at the first opening (or, when the slots' layout was not there yet, at the first
    // set-up of the slots after it): the slots' draw priority taken from "burst_guage_l" copy 0
    // and AdjustWeaponSetLocator.
    void CaptureWeaponLayout();
    // Once, at the first opening: the first panel's bone "locator_weapon_set" is moved back by
    // twice the place of its bone "locator" (the names from its naming table).
    void AdjustWeaponSetLocator();
    // A weapon's burst charge as shown: truncated after adding 0.9 and held to [0, maximum]
    // (a negative, NaN or huge charge from a save shows 0 or the maximum).
    static uint32_t BurstChargeShown(float charge, uint32_t maximum);
    // Digits of a shown charge: 1 below 10, 2 below 100, else 3.
    static uint32_t ChargeDigits(uint32_t charge);

    BattleStatusPanel panels[kPanelCount];
    BattleStatusPanelView views[kPanelCount];
    uint8_t panelCount = 0;
    uint32_t statusIconSlots[kPanelCount][kStatusIconCount] = {};
    int32_t openState = kBattleStatusClosed;
    int32_t focusState = kBattleFocusIdle;
    int32_t tranceState = kTranceIdle;
    float tranceCountdown = 0.0f;
    uint8_t focusKind = 0;
    uint8_t forceRefresh = 0;
    uint8_t tranceShown = 0;
    uint8_t updateEnabled = 0;
    uint8_t updateEnabled2 = 0;
    uint8_t panelsShown = 1;
    uint8_t closing = 0;
    uint8_t tranceOverride = 0;
    int32_t weaponBaseDrawPriority = 0;
    uint8_t weaponLayoutDone = 0;
    WeaponSlotCache weaponSlots[kWeaponSlotCount];
    uint8_t burstState = kBurstOff;
    uint8_t focusedWeaponSlot = 0xFF;  // the slot last focused (0xFF none)
    uint32_t weaponFocusSounds = 0;
    // What the battle's bridge hands the screen for the party leader and the surfing support.
    uint8_t surfSupport = 0;
    int32_t leaderColumn = -1;
    uint32_t leaderValues[2] = {};

private:
    varo::CMenuLayerObject* PanelLayer(const BattleStatusPanel& panel);
    void ClearPanel(BattleStatusPanel& panel, bool release);
    void ResetBattleStatusLayer(varo::CMenuLayerObject& layer);
    void PlayPanelFocusAnimation(varo::CMenuLayerObject& layer, uint32_t index);
    void PlayFocusChange(uint32_t kind, uint32_t phase);
    void PlacePanel(uint32_t index);
    void SetupPanelGauges(BattleStatusPanel& panel);
    bool RequestPanelFace(BattleStatusPanel& panel);
    void CreatePanelStatusIcons();
    // The member's status icons on its layer's icon sprites (ten on the large panel, three on the
    // small ones); the rest hidden.
    void UpdatePanelStatusIcons(BattleStatusPanel& panel);
    void OpenPanelLayer(varo::CMenuLayerObject& layer);
    void ClosePanelLayer(varo::CMenuLayerObject& layer);
    varo::ResourceGroupRef* m_groupTable = nullptr;
    uint8_t m_groupAcquired = 0;
};

class CMenuCharaStatus final : public CLuaMenuObject {
public:
    static constexpr uint32_t kPanelCount = 32;  // the "btl_e_status" panels
    static constexpr uint32_t kActiveLimit = 31;  // panels in use at once
    static constexpr uint32_t kPanelLayer = varo::ConstCrc32("btl_e_status");
    static constexpr uint32_t kStatusGroup = varo::ConstCrc32("status");
    // Panel states: free, added (waiting for the status icons), shown.
    static constexpr uint8_t kPanelFree = 0;
    static constexpr uint8_t kPanelNew = 1;
    static constexpr uint8_t kPanelShown = 2;
    ~CMenuCharaStatus() override { Term(); }
    // The screen starts at its first running step: its panels reset, the panel copies made
    // (closed) and, when there are copies, the "status" icon group taken (its end gives it back).
    // Every step then closes the panels whose character or object has gone and shows the new
    // ones once the icons are there.
    void Step() override;
    void Term() override;
    // Every panel freed and every copy reset and put closed; none in use.
    void ResetPanels();
    // The battle's start state: panels of a boss battle show nothing while it runs.
    void SetStartMode(bool on) { mode = on ? 1 : 0; }
    struct ENEMY_STATUS_SLOT {
        uint32_t chara = 0;
        uint32_t object = 0;  // the field object it floats over; an object panel has no character
        uint32_t dataHandle = 0;  // the character's battle data (0 for an object panel)
        int32_t flags = 0;  // the character's side flags when it took the panel
        uint8_t markShown = 0;  // the quest-target mark ("_110_emy_mark00") shows
        uint8_t typeIconShown = 0;  // a type icon was set on "_110_emy_type"
        // What the last step showed: the bar nodes, the name texts and the type icon.
        uint8_t barsShown = 0;
        uint8_t textsShown = 0;
        uint8_t typeShown = 0;
        uint8_t hidden = 0;  // the copy is hidden by its object's state or the character's HP
        uint32_t level = 0;
        uint32_t value = 0;
        uint32_t paramId = 0;  // the character parameter record its name comes from
        char name[96] = {};  // "Lv." prefix, level and name, as last written
        uint32_t font = 0;  // the name's font by the level difference, as last set
        // Where the panel was last placed and its scale; drawn while its anchor is before the eye.
        varo::TVector3 shownPos;
        float shownScale = 0.0f;
        uint8_t placed = 0;
        uint32_t redraws = 0;
        HUD_GAUGE_RATES hp;
        uint8_t state = kPanelFree;
    };
    // The panel showing the character; a character not shown yet takes the first free panel.
    // Null for 0 or when 31 panels are in use.
    ENEMY_STATUS_SLOT* FindOrAddPanel(uint32_t chara);
    ENEMY_STATUS_SLOT* FindPanel(uint32_t chara);
    // Every frame: each standard enemy without a panel gets one when it is within the enable
    // distance of the controlled character or battle-active (at most 31 in use).
    void ScanEnemies();
    bool AddEnemyPanel(uint32_t chara);
    // A panel for a field object with no battle character: nothing for a gone object, beyond the
    // enable distance, a full table or an object shown already.
    bool RequestObjectPanel(uint32_t object, uint32_t paramId, uint32_t level);
    // An HP change of a character shown on panels: each of its panels whose character stands
    // with a maximum above 0 moves its bar from one rate to the other (after a short delay).
    void AnimatePanelHp(float before, float after, uint32_t chara);
    // The panel of the old character shows the new one.
    void ReplacePanelHandle(uint32_t oldChara, uint32_t newChara);
    // A level change of a character shown on panels: each of its panels over a live object
    // takes the level and rewrites its name.
    void RefreshPanelLevel(uint32_t level, uint32_t chara);
    // The squared distance within which panels are made and kept on this kind of map.
    static float EnableDistance(bool fieldMap);
    // A panel's size at view depth d: it grows towards 1 up to 11, then by the far factor, times
    // the map kind's scale.
    static float PanelScale(float depth, bool fieldMap);
    // Where a panel over an anchor point stands under the current camera: pulled towards the eye
    // by the object's radius and a margin unless that lies deeper, and its scale there. False
    // (hidden, the slot kept) without a camera or with the anchor at or behind the eye.
    static bool PlacePanel(const varo::TVector3& anchor, float radius, bool fieldMap, varo::TVector3& place,
                           float& scale);
    // The field's status display: the enemies near the leader that the enemy generator hands
    // over each frame (their field object, level, character parameter id and quest-target
    // flag), after clearing the ones of the frame before. A 33rd entry is dropped (false).
    struct STATUS_ENTRY {
        uint32_t object = 0;
        uint8_t level = 0;
        uint32_t charaParamId = 0;
        uint8_t questTarget = 0;
    };
    void ClearCharaStatusEntries() { statusCount = 0; }
    bool AddCharaStatusEntry(uint32_t object, uint8_t level, uint32_t charaParamId, uint8_t questTarget);

    ENEMY_STATUS_SLOT panels[kPanelCount];
    uint32_t activeCount = 0;  // panels in use
    uint32_t initValue = 0;
    STATUS_ENTRY statusEntries[kPanelCount];
    uint32_t statusCount = 0;
    uint32_t statusIcons[kPanelCount][3] = {};  // each copy's status sprite numbers
    uint8_t mode = 0;  // 1 while the battle's start state runs
    uint8_t started = 0;
    uint8_t groupAcquired = 0;

private:
    void StartPanels();
    // One panel over a live field object, each frame: kept or closed, hidden or shown, its bar,
    // name font, mark and status icons, then what shows and where (see UpdatePanelShown).
    // False when it was closed.
    bool UpdateObjectPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source, bool iconsReady);
    void UpdatePanelShown(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source);
    // A new panel's set-up once the icons are there: its status sprites, its minimap mark, its
    // name and its type icon; then it shows.
    void SetupNewPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE* source);
    void SetPanelCopyHidden(uint32_t i, bool hidden);
    ENEMY_STATUS_SLOT* TakeFreePanel();
    void PlaceObjectPanel(uint32_t i, const BTL_HUD_ENEMY_SOURCE& source);
    void SetPanelName(uint32_t i);
    void ApplyPanelFont(uint32_t i, int32_t leaderLevel);
    // The character's status icons on panel i's nodes "_110_emy_ic00".. (textures into
    // "btl_emy_dic00"..); on the field, or without the character's values, none show.
    void ShowPanelStatusIcons(uint32_t i, const BTL_HUD_ENEMY_SOURCE* source);
    // Panel i cleared and its layer copy taken down; a forced close of a panel not in use only
    // takes its copy down (the count is of panels in use).
    void ClosePanel(uint32_t i, bool forced);
    varo::ResourceGroupRef* m_groupTable = nullptr;
};

// Layouts that stand at a point of the 3D world (an enemy's status panel, a popup over a fighter)
// are drawn on the 2D menu screen (the reference screen, top-left origin, y up): the world point,
// seen through the current camera, becomes the layout's place there, and its scale the size a
// board of the layout's size (kWorldLayoutUnit world units to a layout unit) facing the camera
// would have at that point, times the layout's own depth scale. False without a camera or with
// the point at or behind the eye.
inline constexpr float kWorldLayoutUnit = 1.0f / 128.0f;
bool ProjectWorldLayout(const varo::TVector3& place, float scale, varo::TVector3& screen, float& screenScale);

// The open screens of the three, by their class (null when not open).
CMenuBattle* GetBattleMenu();
// A dodiv slot's recast handed to the style palette of "battle_menu" while its screen is open
// and shown: the slot's recast is 1 - elapsed / interval while it runs, and 0 with its gauge bar
// hidden once it is complete. Nothing otherwise.
void PlayBattleMenuCommand(float elapsed, float interval, uint32_t slot);
CMenuPlayerStatus* GetPlayerStatusMenu();
CMenuCharaStatus* GetCharaStatusMenu();

// True when the menu is open, the layer (copy 0) exists and is not in the middle of opening.
bool IsMenuLayerSettled(uint32_t menuId, uint32_t layerHash);
// Queues "MEV_SYS_CLOSE_MENU" for a screen the controller has open; false otherwise.
bool SendMenuCloseEvent(uint32_t menuId);

}  // namespace vesk
