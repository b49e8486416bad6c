// The command palettes of the battle screen: four command slots on one layer of "battle_menu",
// each showing its command's icon, whether it can be used, its cost or uses left, its recast and
// a gauge that fills while the command's requirements gather. The skill palette shows the
// controlled character's skills ("battle_command"), the style palette the commands of the second
// fighting style ("dodiv_02_battle_command"). A palette is not a screen: it drives its layer of
// the screen that owns it. Its mode is the layer's focus position: 0 rest, 1 the second layout,
// 2 expanded (only then can a command be decided). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/menu/battle/battle_pallet_link.h"

namespace varo {
class CMenuLayerObject;
class CMenuNamingSetting;
class CMenuRateAnimeCtrl;
}  // namespace varo

namespace vesk {

class CMenuBattle;

struct PALLET_SLOT {
    uint32_t buttonHash = 0;  // "buttonR0<n+1>": motion set of the light-up animation
    uint32_t gaugeHash = 0;  // "skill_gage_0<n+1>": the gauge entry of the layer's rate control
    uint32_t shownTotal = 0;  // requirement total last sent to the gauge
    float gaugeDelay = 0.0f;  // seconds before the gauge may move
    float lockTimer = 0.0f;  // seconds a lock stays
    uint32_t variant = 0;  // command variant last resolved
    float recast = 0.0f;  // 1 - elapsed / total while recasting, else 0
    int32_t useCount = -1;  // uses left shown by the style palette; -1 hides the number (none yet)
    uint16_t reqIndex = 0x8000;  // counter index of the command's last requirement pair (0x8000 none)
    uint16_t gaugeTrack = 0;  // first track of the gauge entry (slot + 2)
    uint8_t ready = 0;  // every requirement is met
    uint8_t decided = 0;  // decided, its click animation started
    uint8_t lightPending = 0;  // the light-up animation is to play
    uint8_t locked = 0;  // held by the palette's auto lock
    uint8_t inactiveShown = 0;  // the icon shows greyed
    uint8_t hasSkill = 0;  // a command is assigned (icon shown)
    uint8_t styleClickShown = 0;  // style palette: its "skill_clickAnime_dodiv" highlight plays
    // What the slot last put on the layer: its icon's technique (0 none), the icon's tint, the
    // cost or use-count text and its font (0 none), and the gauge's target rate.
    uint32_t iconTechnic = 0;
    float iconTint = 1.0f;
    char countText[8] = {};
    uint32_t countFont = 0;
    float gaugeRate = 0.0f;
};

class CMenuBattleCommandPallet {
public:
    static constexpr uint32_t kSlotCount = kPalletSlotCount;
    enum State : uint8_t { kIdle = 0, kSetupNext = 1, kOpenNext = 3, kRunning = 4 };
    enum Mode : uint32_t { kModeRest = 0, kModeSecond = 1, kModeExpanded = 2, kModeNone = 3 };
    // The seconds a lock stays after the palette's auto lock let go.
    static constexpr float kLockHold = 0.1f;
    static constexpr float kGaugeMoveTime = 0.3f;

    CMenuBattleCommandPallet(CMenuBattle* owner, uint32_t layerHash);
    virtual ~CMenuBattleCommandPallet() = default;
    CMenuBattleCommandPallet(const CMenuBattleCommandPallet&) = delete;
    CMenuBattleCommandPallet& operator=(const CMenuBattleCommandPallet&) = delete;

    // The slots' names (light-up set, gauge entry, gauge tracks).
    void Init();
    virtual void ResetClick(uint32_t slot);
    virtual void StopClick(uint32_t slot);
    // The slot's gauge (skill palette) or its recast bar and use count (style palette).
    virtual void UpdateSlot(uint32_t slot, bool show);
    // The palette's input is live: not suppressed, its page shown and the palette button held.
    virtual bool IsActive() const = 0;
    // 0 for the skill palette, 1 for the fighting-style palette.
    virtual uint8_t GetPalletKind() const = 0;
    // The skill (style: style command) id and the status column of `button` of the battle
    // character `handle`, from the frame's reading of the controlled character: 0 for a button
    // past 3, a malformed handle (index, its low 16 bits, 0 or 256 and above) or a handle that is
    // not the character read this frame (stale or another character's).
    uint32_t GetCommandId(uint32_t handle, uint32_t button) const;
    uint32_t GetCommandValue(uint32_t handle, uint32_t button) const;
    // What the frame read of `button` of the character operated now; null without one or for a
    // button past 3.
    const BTL_PALLET_SLOT_SOURCE* GetCharaButtonState(uint32_t button) const;
    // The slot's command as the character's battle data holds it now (0 for a slot past 3 or
    // without a character).
    uint32_t GetSlotCommand(uint32_t slot) const;
    // The button's record (null past 3). GetButton is the same record under the name the
    // heads-up code asks by.
    PALLET_SLOT* GetButtonRecord(uint32_t button) { return button < kSlotCount ? &slots[button] : nullptr; }
    PALLET_SLOT* GetButton(uint32_t button) { return GetButtonRecord(button); }
    // Starts the button's click animation on the palette's layer.
    virtual void PlayClickAnime(uint32_t button);
    // A press shown: the click animation (skill palette), then the button's decided mark cleared;
    // the record, null past 3.
    virtual PALLET_SLOT* PressButton(uint32_t button);

    // Each frame from the screen: true while running. Reads the controlled character first.
    bool Step();
    // One running frame on a reading of the controlled character (Step's own; tests give one).
    void Update(const BTL_PALLET_LEADER& leader, float dt);
    void SetMode(uint32_t mode);
    void DecideSlot(uint32_t slot);
    void RefreshSlots(bool force);
    // A recast of `total` seconds of which `elapsed` have run.
    void SetRecast(float elapsed, float total, uint32_t slot);
    void StopClickAnimation(uint32_t slot);
    void CloseIfExpanded();
    // The layer's focus position; 0 without the layer.
    uint32_t GetMode() const;
    varo::CMenuLayerObject* Layer() const;

    CMenuBattle* owner = nullptr;
    uint32_t layerHash = 0;
    uint32_t selected = 0;
    uint16_t lastIndex = 0;
    uint8_t resetRequest = 0;
    uint8_t chargeFlag = 0;
    uint8_t state = kIdle;
    uint8_t autoLock = 0;
    uint8_t lastFree = 0;
    uint8_t allowMode1 = 1;
    uint8_t allowMode2 = 1;
    PALLET_SLOT slots[kSlotCount];
    // The status layout byte the party panels' mode copies in (1: their second layout).
    uint8_t layout = 0;
    // The frame's reading of the controlled character.
    BTL_PALLET_LEADER leader;
    // Presses refused (each played "sy0003"), click animations started and clicks stopped, counted.
    uint32_t refusedPresses = 0;
    uint32_t clickStarts = 0;
    uint32_t clickStops = 0;

protected:
    varo::CMenuNamingSetting* Names() const;
    uint32_t NameOf(uint32_t group, uint32_t index) const;
    void ShowNode(uint32_t group, uint32_t index, bool on) const;
    bool IsNodeShown(uint32_t group, uint32_t index) const;
    varo::CMenuRateAnimeCtrl* Gauges() const;
    void DriveGauge(uint32_t slot, float rate, float seconds);
    void ResetGauge(uint32_t slot);
    void SetupSlots();
    void RefreshSlotIcon(uint32_t slot, uint32_t skillId);
    void RefreshSlotLights(uint32_t slot, uint16_t reqIndex);
    void RefreshSlotLightUp(uint32_t slot);
    void SetSlotInactive(uint32_t slot, bool inactive);
    void ReadRequirementIndex(uint32_t slot);
    void PlayClick(uint32_t slot, uint32_t setGroup, uint32_t anim, uint32_t track, bool end);
    bool IsStyle() const { return GetPalletKind() == 1; }
};

class CMenuBattleCommandPalletSkill final : public CMenuBattleCommandPallet {
public:
    static constexpr uint32_t kLayer = varo::ConstCrc32("battle_command");
    explicit CMenuBattleCommandPalletSkill(CMenuBattle* owner) : CMenuBattleCommandPallet(owner, kLayer) {}
    bool IsActive() const override;
    uint8_t GetPalletKind() const override { return 0; }
};

class CMenuBattleCommandPalletDodiv02 final : public CMenuBattleCommandPallet {
public:
    static constexpr uint32_t kLayer = varo::ConstCrc32("dodiv_02_battle_command");
    explicit CMenuBattleCommandPalletDodiv02(CMenuBattle* owner) : CMenuBattleCommandPallet(owner, kLayer) {}
    void ResetClick(uint32_t slot) override;
    void StopClick(uint32_t slot) override;
    void UpdateSlot(uint32_t slot, bool show) override;
    void PlayClickAnime(uint32_t button) override;
    PALLET_SLOT* PressButton(uint32_t button) override;
    bool IsActive() const override;
    uint8_t GetPalletKind() const override { return 1; }
};

}  // namespace vesk
