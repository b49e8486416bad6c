// CMenuPopup: the screen "popup_menu" and the layer pool it keeps. Every popup layout of the
// screen's menu data has a fixed number of instances; a battle popup borrows one instance and the
// pool records the popup id that owns it, so a popup that was released can never reach an
// instance a newer popup has taken since. Invariant: an instance is in use exactly while its owner
// entry is non-zero. The pool is built once per opening of the screen (a reopened screen gets a
// fresh pool, so no owner of the last opening survives). Main thread only.
#pragma once

#include <cstdint>

#include "game/menu/lua_menu_object.h"

namespace vesk {

class CMenuPopup final : public CLuaMenuObject {
public:
    static constexpr uint32_t kLayerCapacity = 32;
    static constexpr uint32_t kSlotCapacity = 512;
    static constexpr uint32_t kNoLayer = 0xFFFFFFFFu;

    struct POPUP_LAYER_DATA {
        uint32_t layerHash = 0;
        uint32_t firstSlot = 0;  // index in the owner table of the layer's instance 0
        uint32_t instanceCount = 0;
    };
    struct LAYER_DEF {
        uint32_t layerHash;
        uint32_t instanceCount;
    };

    ~CMenuPopup() override { Term(); }

    // The layers in definition order, each owning the next instanceCount owner entries; a layer
    // that no longer fits (layers or owner entries) is left out. Every owner starts free.
    void OpenInitialGroup(const LAYER_DEF* defs, uint32_t count);
    // The layers and owners gone (every lookup fails until the next build), then the script
    // screen's end.
    void Term() override;
    // A layout copy was set up: every copy no popup owns is switched off (disable bit 0, which
    // also keeps its model off) until a popup fills it.
    void OnSetupLayer() override;
    bool HasOwnerTable() const { return m_hasOwners != 0; }

    // The lowest free instance of the layer, now owned by `popupId`; instanceCount when every
    // instance is taken (nothing stored); kNoLayer for an unknown layer or without owners.
    uint32_t AllocPopupLayer(uint32_t layerHash, uint32_t popupId);
    // The owner check alone: the layer is known, the instance below its count and owned by id.
    bool IsOwner(uint32_t layerHash, uint32_t instance, uint32_t popupId) const;
    // The screen's layer object of that instance when the owner check holds, else null.
    varo::CMenuLayerObject* FindPopupLayer(uint32_t layerHash, uint32_t instance, uint32_t popupId);
    // True (the instance free again) when the owner is `popupId`; false and no change otherwise.
    bool FreePopupLayer(uint32_t layerHash, uint32_t instance, uint32_t popupId);

    const POPUP_LAYER_DATA* FindLayer(uint32_t layerHash) const;
    uint32_t GetLayerCount() const { return m_popupLayerCount; }
    uint32_t GetSlotCount() const { return m_slotCount; }
    uint32_t GetOwner(uint32_t slot) const { return slot < m_slotCount ? m_slotOwners[slot] : 0; }

    // The pool from the layer definitions of the screen's menu data (each with its own instance
    // count), for the screen's current opening.
    void BuildFromMenuData();
    // The pool empty and marked unbuilt: the next GetMenuPopup builds it again.
    void ResetPool();

    // The opening of the screen the pool was built for, and whether its menu data was there.
    uint32_t m_builtSerial = 0;
    uint8_t m_builtFromData = 0;

private:
    void ClearPool();

    POPUP_LAYER_DATA m_popupLayers[kLayerCapacity];
    uint32_t m_popupLayerCount = 0;
    uint32_t m_slotOwners[kSlotCapacity] = {};
    uint32_t m_slotCount = 0;
    uint8_t m_hasOwners = 0;
};

inline constexpr const char* kPopupMenuName = "popup_menu";

// The open "popup_menu" screen with its pool (built from its menu data's layers when the screen's
// data has loaded, rebuilt when the screen is opened again), or null when the screen does not
// exist.
CMenuPopup* GetMenuPopup();
// Empties the pool of the open screen; the next GetMenuPopup builds it again (teardown and tests).
void ResetMenuPopup();

}  // namespace vesk
