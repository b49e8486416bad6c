// The two components that carry the engine's fixed per-frame work. CMainComponent opens the
// frame (the warning-box input skip, the focus pause, the input devices and controls, controller
// presence, Alt+Enter, the save and install polls, file loading and the release of finished load
// requests, the effect resource wait list, the cameras' drawn flags, the model controller's
// requests), runs the path-search queue after the frame's jobs are joined, keeps the display and
// render targets in step, sweeps unreferenced resources and steps texture animations, and takes
// the named light events; CMainEndComponent closes the frame (the light updates and the
// uniform-block refresh). Both live on the root object; their types run in the phases of their
// masks (0x1F9 and 0x1B8). Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CRenderPipeline;
class CResTexture;
}  // namespace varo

namespace vesk {

class CMainComponent final
    : public varo::TAddPropertyCreator<CMainComponent, varo::TComponent<CMainComponent>> {
public:
    static constexpr uint32_t kPhaseMask = 0x1F9;
    static varo::CComponentType* StaticComponentType();
    // Frames a controller stays counted as present after its pad was last seen connected.
    static constexpr int32_t kControllerGraceFrames = 10;

    CMainComponent();
    // "updateMapLightParams", "updateFogParams" and "updateLensFlareParams" with the argument
    // array {source light data, pointer to a float factor}; false for any other event.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    void UpdatePhase01() override;
    void UpdatePhase08() override;
    void UpdatePhase10() override;
    void UpdatePhase20() override;
    void UpdatePhase80() override;
    void UpdatePhase100() override;
    void Detach() override;
    // The start-up's last set-up (draw priorities, common textures, the model draw list, the
    // pipeline); false when a step failed.
    bool SetUp();

    varo::CRenderPipeline* m_pPipeline = nullptr;
    varo::CResTexture* m_pCharaTexturePack = nullptr;
    varo::CResTexture* m_pCubemapPack = nullptr;
    varo::CResTexture* m_pPostEffectPack = nullptr;
    varo::CResTexture* m_pNoisePack = nullptr;

private:
    void UpdateControllerPresence(bool foreground);

    int32_t m_controllerCountdown = 0;
    bool m_controllerPresent = false;
};

class CMainEndComponent final
    : public varo::TAddPropertyCreator<CMainEndComponent, varo::TComponent<CMainEndComponent>> {
public:
    static constexpr uint32_t kPhaseMask = 0x1B8;
    static varo::CComponentType* StaticComponentType();

    void UpdatePhase08() override;
    void UpdatePhase10() override;
    void UpdatePhase20() override;
    void UpdatePhase80() override;
    void UpdatePhase100() override;
};

// Completes the two classes' registrations (the start-up creates them by name on the root).
bool CompleteMainComponentClasses();
// The main component on the root object, or null.
CMainComponent* FindMainComponent();

}  // namespace vesk
