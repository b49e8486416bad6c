// CMenuCursorCtrl: the component on a menu layer's model that shows a cursor mesh on the copy of a
// referenced layer that holds the focus of a watched layer, blinks it while the screen waits for
// input, plays a short OK flash when asked and marks a second copy (the swap mark) in another
// colour. It only writes the copies' material colour and the cursor node's visibility; it draws
// nothing. It finds its screen and layers by name every frame, so a layer that went only ends that
// frame's work. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CMenuLayerObject;
class CMenuObject;

class CMenuCursorCtrl : public TAddPropertyCreator<CMenuCursorCtrl, TComponent<CMenuCursorCtrl>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase04;
    enum FlashMode : uint8_t { kFlashNone = 0, kFlashFadeIn = 1, kFlashOk = 2 };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CMenuCursorCtrl() { m_receivesMessages = 1; }
    // "CMenuLayerObjectSetupDone" {menu id, layer hash, copy}: the menu and layer it follows.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase04() override;

    void SetNames(uint32_t menuId, uint32_t layer, uint32_t refLayer, uint32_t cursorMesh);
    // Moves the cursor onto another layer's copies and sets it up again.
    bool SetTarget(uint32_t refLayer, uint32_t cursorMesh, uint16_t focusOffset);
    // Mode 1 fades the cursor in, mode 2 plays the OK flash; nothing while the lock is set.
    void PlayOkAnime(uint8_t mode);
    // Finds the screen, the copies and the cursor's material; true when the cursor is ready.
    bool Setup();

    uint8_t GetFlashMode() const { return m_flashMode; }
    uint8_t GetFlashStep() const { return m_flashStep; }

    TVector3 m_vColorOk{1.0f, 1.0f, 1.0f};
    TVector3 m_vColorSel{1.0f, 0.8f, 0.1f};
    TVector3 m_vColorSwap{0.3f, 0.3f, 1.0f};
    uint32_t m_menuObjName = 0;
    uint32_t m_layerName = 0;
    uint32_t m_refLayerName = 0;
    uint32_t m_cursorMeshName = 0;
    float m_fFadeSpeed = 4.0f;
    float m_fFadeMinValue = 0.5f;
    float m_fOkAnimeLoopFrame = 0.05f;
    float m_fOkAnimeOutFrame = 0.07f;
    int32_t m_swapFocusIdx = -1;
    uint16_t m_matIdx = 0;
    int16_t m_memFocusIdx = -1;
    bool m_isFadeLock = false;
    bool m_isPlayCsrAnimeLock = false;
    bool m_isDrawEnable = true;
    bool m_isDrawAll = false;
    bool m_isAutoDrawVisible = false;
    bool m_isSetupEnd = false;
    bool m_isAutoColorChange = true;

private:
    // The blink's restart phase: sin(phase x speed) is 1 there (90, read as radians as the blink
    // does).
    float RestartPhase() const { return m_fFadeSpeed != 0.0f ? 90.0f / m_fFadeSpeed : 0.0f; }
    void CursorStep();
    void SwapStep();
    // Runs the flash on one copy's colour; `first` advances the timers.
    void FlashStep(float* rgba, bool first);
    void WriteColour(CMenuLayerObject& copy, const TVector3* colour, const float* alpha);
    float* CursorMaterial(CMenuLayerObject& copy) const;
    void SetCursorVisible(CMenuLayerObject& copy, bool visible) const;

    CMenuObject* m_menu = nullptr;  // found by Setup; looked up again by id every frame
    uint16_t m_copyCount = 0;
    uint16_t m_focusOffset = 0;
    uint8_t m_flashMode = kFlashNone;
    uint8_t m_flashStep = 1;
    float m_flashPeak = 0.0f;
    float m_flashTimer = 0.0f;
    float m_blinkPhase = 0.0f;
    friend struct MenuCursorCtrlPeek;  // read accessors only tests use
};

// The copy's open state as the cursor reads it: 1 open, 0 opening, 255 closed (2 closing).
uint8_t GetMenuLayerOpenState(const CMenuLayerObject& layer);

}  // namespace varo
