// CMenuLocalizeTextureSwap: a menu model's placeholder textures replaced once by textures of a
// pack whose path follows the game's language ("<LG>", "<VLG>" and the other text tags), after
// which the component removes itself. Menu data configures it; one step per frame, main thread.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {
class CComponentType;
class CResTexture;
}  // namespace varo

namespace vesk {

class CMenuLocalizeTextureSwap
    : public varo::TAddPropertyCreator<CMenuLocalizeTextureSwap, varo::TComponent<CMenuLocalizeTextureSwap>> {
public:
    enum Step : uint8_t { kStepNew = 0, kStepLoad = 1, kStepWait = 2, kStepApply = 3, kStepRemove = 4 };

    VARO_PROPERTY_TABLE_DECLARE();
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CMenuLocalizeTextureSwap"; }

    CMenuLocalizeTextureSwap() = default;
    ~CMenuLocalizeTextureSwap() override { DropPack(); }
    CMenuLocalizeTextureSwap(const CMenuLocalizeTextureSwap&) = delete;
    CMenuLocalizeTextureSwap& operator=(const CMenuLocalizeTextureSwap&) = delete;

    // Registered with its type, it starts at the load step.
    void Register() override;
    void Detach() override;
    // Load, wait, apply, remove: one step a frame.
    void UpdatePhase02() override;

    uint8_t GetStep() const { return m_step; }
    const varo::CResTexture* GetPack() const { return m_pack; }

    const char* m_pTexturePath = nullptr;  // not owned
    uint32_t m_swapTextureName = 0;
    uint32_t m_dummyTextureName = 0;

private:
    void DropPack();
    void Apply();

    varo::CResTexture* m_pack = nullptr;  // one reference
    uint8_t m_step = kStepNew;
};

}  // namespace vesk
