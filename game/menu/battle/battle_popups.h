// The battle popups: short-lived layouts over characters and places (damage numbers, "nice",
// level up, balloons, alert and question marks, item-get icons, map-name plates, army counts).
// One table of 128 popups for the whole game; each live popup borrows one layout instance of the
// screen "popup_menu" (menu_popup.h) and is stepped every frame through its states until its
// closing has ended, then released. Handles are slot handles whose generation never is 0; a
// handle is current while its slot's generation equals it. A popup is not drawn while the table's
// hidden bits meet its hide mask. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/system/slot_handle.h"

namespace vesk {

enum BattlePopupKind : int32_t {
    kPopupDamage = 0,
    kPopupNice = 1,
    kPopupChance = 2,
    kPopupLevelUp = 3,
    kPopupExp = 4,
    kPopupBalloon = 5,
    kPopupAlert = 6,
    kPopupItemGet = 7,
    kPopupDoubleAlert = 8,
    kPopupQuestion = 9,
    kPopupCrush = 10,
    kPopupMapName = 11,
    kPopupArmyRecovery = 12,
};

enum BattlePopupState : uint32_t {
    kPopupStateNew = 0,  // placed and filled at its first state step
    kPopupStateOpen = 1,  // opening to be started
    kPopupStateOpening = 2,
    kPopupStateShown = 3,  // counting its display time
    kPopupStateClosing = 4,
    kPopupStateDone = 5,
};

struct BattlePopupRequest {
    uint32_t target = 0;  // field object handle to anchor to; 0: `position`
    uint32_t bone = 0;  // bone name hash of the target's model; 0: the object's own position
    float displayTime = 0.0f;  // between the end of the opening and the start of the closing
    float startDelay = 0.0f;
    uint32_t ignoreMask = 0;  // hidden bits that must not hide this popup
    int32_t group = -1;  // merge group 0-127; anything else: none
    float heightFactor = 0.0f;  // fraction of the target's body height added to its position
    int32_t value = 0;
    uint32_t flags = 0;
    uint32_t extraId = 0;  // text id or item id
    varo::TVector3 position;
    uint8_t stay = 0;  // remains while its owner renews it every frame
};

struct BattlePopup {
    SlotHandle handle;  // 0: a free record
    varo::TVector3 basePosition;
    float scatterOffset[3] = {};  // along the camera's right and up (scaled by distance), up
    varo::TVector3 position;
    uint32_t target = 0;
    uint32_t bone = 0;
    float displayTime = 0.0f;  // -1: until dismissed
    float startDelay = 0.0f;
    uint32_t hideMask = 0;
    int32_t group = -1;
    int32_t value = 0;
    uint32_t flags = 0;
    uint32_t extraId = 0;
    char text[64] = {};
    uint32_t animation = 0;
    uint32_t popupId = 0;  // unique name hash, the owner id of its layout instance
    uint32_t layerHash = 0;
    uint32_t layerInstance = 0;
    uint32_t state = kPopupStateNew;
    float heightFactor = 0.0f;
    int32_t kind = kPopupDamage;
    uint8_t dismissed = 0;
    uint8_t playing = 0;
    uint8_t offsetRolled = 0;
    uint8_t scatter = 0;
    uint8_t follow = 0;
    uint8_t depthScale = 0;
    uint8_t towardCamera = 0;
    uint8_t ready = 0;
    uint8_t stay = 0;
    uint8_t keepAlive = 0;
};

struct BattlePopupTable {
    static constexpr uint16_t kCapacity = 128;
    static constexpr uint16_t kTaken = 128;  // a freeSlots entry below usedCount

    uint32_t hiddenBits = 0;  // bit 0 the menus' global hiding, bit 3 an event runs
    BattlePopup popups[kCapacity];
    int16_t groupPopups[kCapacity] = {};  // slot of each group's popup, -1 none
    uint16_t freeSlots[kCapacity] = {};  // a stack: from usedCount up the free slots, next first
    uint16_t generations[kCapacity] = {};  // 0: the slot is free
    uint16_t usedCount = 0;
    uint8_t running = 0;  // the update does nothing while 0

    // Empty: every slot free on the stack, no groups (the table runs once it is reset).
    BattlePopupTable() {
        for (uint16_t i = 0; i < kCapacity; ++i) {
            freeSlots[i] = i;
            groupPopups[i] = -1;
        }
    }
};

// Bits of the hidden word.
inline constexpr uint32_t kPopupsHidden = 0x1;
inline constexpr uint32_t kPopupsEvent = 0x8;

// The one table of the game.
BattlePopupTable& GetBattlePopupTable();

// A new popup of the kind, or the group's popup of the same kind with the value added; 0 when
// the table is full.
SlotHandle AddBattlePopup(BattlePopupTable& table, int32_t kind, const BattlePopupRequest& request);
SlotHandle AddBattlePopup(int32_t kind, const BattlePopupRequest& request);
// A request at a character's bone shown for `displayTime` (the NPC marks, the item icons).
BattlePopupRequest MakeBonePopupRequest(uint32_t target, uint32_t bone, float displayTime);
// Nothing for a stale or zero handle.
void DismissBattlePopup(SlotHandle handle);
void KeepBattlePopupAlive(SlotHandle handle);
const BattlePopup* FindBattlePopup(const BattlePopupTable& table, SlotHandle handle);

// Steps every popup and releases those that finished (nothing while the table is not running).
void UpdateBattlePopups(BattlePopupTable& table, float dt);
// The field's popup step: the game's table.
void UpdatePopups(float dt);
// Empties the table (layouts given back), the hidden bits 0 and the generation counter 0, then
// the table runs.
void ResetBattlePopups(BattlePopupTable& table);
// Releases every live popup; the hidden bits stay.
void ClearBattlePopups(BattlePopupTable& table);
// Releases one slot as the update does for a finished popup (nothing for a free slot).
void ReleaseBattlePopupSlot(BattlePopupTable& table, uint16_t slot);

// The uniform scale of a depth-scaled popup at depth `depth` in front of the camera.
float GetPopupDepthScale(float depth, bool armyMap);

// The name hash of the digit style a damage number of those hit flags is drawn in (bit 0 the
// party's side, 1 the enemies', 3 poison, 4 heal, 5 MP heal, 8 critical, 9 guard, 11 and 12 style
// variants); 0 (no style) with bit 13, a hit that did no damage.
uint32_t GetPopupDigitStyle(uint32_t flags);
// The digit scale of a damage number: the scale of the first of the three thresholds of the main
// menu parameters the value does not exceed, else their maximum scale.
float GetPopupDigitScale(int32_t value);
// The map-name plate's stretch for a name drawn `width` units wide: 0 up to the narrow plate's
// width, 1 from the wide plate's, linear between.
inline constexpr float kMapNamePlateNarrow = 240.0f;
inline constexpr float kMapNamePlateWide = 860.0f;
float GetMapNamePlateRate(float width);
// Whether a live popup's layout may show: the popup lies in front of the camera `eye` looking at
// `ref` (always without a camera).
bool IsPopupInFront(const varo::TVector3& position, const varo::TVector3& eye, const varo::TVector3& ref);

// The program-wide counters (handle generation, name counter, scatter roll) back to 0; tests.
void ResetBattlePopupCounters();

}  // namespace vesk
