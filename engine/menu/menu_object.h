// The menu engine's screen and layer objects as far as the game drives them now: a menu screen
// (varo::CMenuObject) registered under its menu id holds up to kLayerCapacity layer objects,
// each found by its layer name hash. A layer asked for starts with its set-up pending and is set
// up by a later step of its screen (the layout models are not read in this build, so nothing else
// is waited for); a screen waits for its menu data, sets its layers up and then runs. The menu
// controller interface lets the engine reach the game's controller; the game installs it once.
// Main thread only.
#pragma once

#include <cstdint>

namespace varo {

class CObject;

// One layer object of a screen.
class CMenuLayerObject {
public:
    static constexpr uint8_t kActive = 255;
    static constexpr uint8_t kDeactivating = 0;
    static constexpr uint8_t kDeactivated = 1;
    static constexpr uint8_t kReactivating = 2;

    bool IsInUse() const { return m_nameHash != 0; }
    bool IsSetupPending() const { return m_setupPending != 0; }

    uint32_t m_nameHash = 0;  // 0: the object is free
    uint8_t m_setupPending = 0;  // set when the layer asks for its model; cleared once set up
    uint8_t m_activeState = kActive;
    uint8_t m_deactivateRequest = 0;
    uint8_t m_reactivateRequest = 0;
    uint8_t m_open = 0;
    uint8_t m_closing = 0;  // a close was asked for; the layer leaves at the next step
    uint8_t m_visible = 1;
    uint8_t m_updateEnable = 1;
    uint8_t m_drawPriority = 0;  // 0: the layer's default
    uint8_t m_hideBits = 0;  // reasons the layer is hidden, one bit each (none: drawn)
    uint32_t m_cursor = 0;  // the layer's cursor position
    uint8_t m_setupAge = 0;  // steps the set-up has been pending
};

class CMenuObject {
public:
    static constexpr uint32_t kLayerCapacity = 16;
    static constexpr uint32_t kGroupCapacity = 8;
    enum ScreenState : uint8_t {
        kWaitingData = 0,
        kInitialising = 1,
        kSettingUpLayers = 2,
        kRunning = 3,
    };

    virtual ~CMenuObject() = default;
    virtual bool IsSettingUpLayers() const { return m_screenState == kSettingUpLayers; }
    virtual bool IsRunning() const { return m_screenState == kRunning; }

    // Makes the object the screen of `menuId` (0 frees it): no layers, waiting for its data.
    void Reset(uint32_t menuId);
    bool IsInUse() const { return m_menuId != 0; }

    // The layer object `offset` places after the first of the name, in layer order; null when
    // there is none.
    CMenuLayerObject* FindLayerObject(uint32_t nameHash, uint32_t offset);
    const CMenuLayerObject* FindLayerObject(uint32_t nameHash, uint32_t offset) const;
    // A new layer object of the name, its set-up pending; null when every object is in use or
    // the hash is 0.
    CMenuLayerObject* AddLayerObject(uint32_t nameHash);
    // Opens the layer (made first when missing) or asks for its closing. False when a layer to
    // open cannot be made or a layer to close does not exist.
    bool SetLayerOpen(uint32_t nameHash, uint32_t offset, bool open);
    // Any layer in use whose set-up is pending (layer order, the first ends the walk).
    bool IsAnyLayerLoading() const;
    // The current layer group (the group opened last): its layer names, copied (at most
    // kGroupCapacity); a count of 0 leaves the screen without a group.
    void SetCurrentGroup(const uint32_t* layerNames, uint32_t count);
    bool HasCurrentGroup() const { return m_groupLayerCount != 0; }
    // False without a current group; true when a layer of the group's names exists with its
    // set-up pending (a name without a layer object is skipped).
    bool IsGroupLoading() const;
    // True while any layer in use is busy: its set-up pending or its closing asked for.
    bool IsBusy() const;

    void Suspend(uint8_t mode);
    void Resume(uint8_t mode);
    bool IsSuspended() const { return m_suspended != 0; }
    // Update and draw of every layer object.
    void SetActive(bool active);
    void SetVisible(bool visible);
    void SetDrawPriority(uint8_t priority);
    void ResetDrawPriority() { SetDrawPriority(0); }
    // Sets or clears the hide bits `bits` of every layer in use.
    void SetAllLayersHidden(uint8_t bits, bool hidden);

    // One step of the screen: the menu data taken (the screen goes on to set its layers up),
    // then layers asked for in an earlier step are set up and layers asked to close leave;
    // once no layer is pending the screen runs.
    void Update();

    uint32_t m_menuId = 0;
    uint32_t m_openSerial = 0;  // counts the screens this object has been (never reset)
    uint8_t m_screenState = kWaitingData;
    uint8_t m_inputEnable = 1;  // 1: the screen takes input
    uint8_t m_suspended = 0;
    uint8_t m_active = 1;
    uint8_t m_visible = 1;
    uint16_t m_category = 0;  // the menu table's category (suspended and resumed together)
    uint32_t m_currentScreen = 0;  // the screen shown now (the first screen it was made with)
    CMenuLayerObject m_layers[kLayerCapacity];
    uint32_t m_groupLayers[kGroupCapacity] = {};
    uint32_t m_groupLayerCount = 0;
};

// The engine's view of the game's menu controller.
class IMenuController {
public:
    virtual ~IMenuController() = default;
    // The screen registered under the id, or null.
    virtual CMenuObject* GetMenuObject(uint32_t menuId) = 0;
    // A model object made for a menu has been set up from its setup record.
    virtual void OnSetupMenuObject(CObject* object, const void* setupRecord);
};

// The installed controller (null before the game installs one and after it leaves).
IMenuController* GetCurrentMenuController();
void SetCurrentMenuController(IMenuController* controller);
// The screen of the installed controller, or null.
CMenuObject* GetMenuObject(uint32_t menuId);

}  // namespace varo
