// A particle controller for tests that keeps one particle object for one effect object, and is the
// current controller while it lives.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"

namespace varo::test {

class OneParticleSet final : public CParticleControllerBase {
public:
    OneParticleSet() : m_previous(SetParticleController(this)) {}
    ~OneParticleSet() override { SetParticleController(m_previous); }
    OneParticleSet(const OneParticleSet&) = delete;
    OneParticleSet& operator=(const OneParticleSet&) = delete;

    CObject* GetParticleSetObject(uint32_t handle) override { return handle == owner ? set : nullptr; }

    uint32_t owner = 0;  // the effect object's handle
    CObject* set = nullptr;

private:
    IParticleController* m_previous;
};

}  // namespace varo::test
