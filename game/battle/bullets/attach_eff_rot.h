// CAttachEffRotComponent: turns an effect object with a battle character: mode 1 faces from the
// character's model to its current target's model, mode 3 copies the character's model rotation;
// other modes leave the effect as it is. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace vesk {

class CAttachEffRotComponent
    : public varo::TAddPropertyCreator<CAttachEffRotComponent, varo::TComponent<CAttachEffRotComponent>> {
public:
    static constexpr uint8_t kFaceTarget = 1;
    static constexpr uint8_t kCopyRotation = 3;

    static varo::CComponentType* StaticComponentType();

    void UpdatePhase02() override { Step(GetDeltaTime()); }
    // One update while the object is active and the frame time is above 0; a missing
    // character, model or target (mode 1), or a zero distance, keeps the rotation.
    void Step(float frameTime);

    void Setup(uint8_t mode, uint32_t battleCharaHandle) {
        m_mode = mode;
        m_battleChara = battleCharaHandle;
    }
    uint8_t GetMode() const { return m_mode; }
    uint32_t GetBattleChara() const { return m_battleChara; }

private:
    uint8_t m_mode = 0;
    uint32_t m_battleChara = 0;
};

// Gives the class its creator (start-up; tests may call it).
bool CompleteAttachEffRotClass();

}  // namespace vesk
