// The game's three effect controllers: one static object of each kind, constructed before the
// main code with its settings zero; the start-up writes their settings and registers them with
// the engine (InstallEffectControllers). What they do beyond the engine defaults grows with the
// game's effect code.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"

namespace vesk {

class CParticleController final : public varo::CParticleControllerBase {
public:
    // Particle objects get unique names in the game's scope.
    bool GetNameScopeFlag() override { return true; }
};

class CLineEffController final : public varo::ILineEffController {
public:
    bool GetFlag() override { return true; }
    const varo::LINE_EFF_CONTROLLER_SETTING& GetSetting() const { return m_setting; }
    void SetSetting(const varo::LINE_EFF_CONTROLLER_SETTING& setting) { m_setting = setting; }

private:
    varo::LINE_EFF_CONTROLLER_SETTING m_setting{0, 0, 0, 0, 0, 0};
};

class CLocusEffectController final : public varo::ILocusEffectController {
public:
    bool Init(const varo::LOCUS_EFFECT_CONTROLLER_SETTING& setting) override {
        m_setting = setting;
        return true;
    }
    const varo::LOCUS_EFFECT_CONTROLLER_SETTING& GetSetting() const { return m_setting; }

private:
    varo::LOCUS_EFFECT_CONTROLLER_SETTING m_setting{0, 0, 0};
};

CParticleController& GetGameParticleController();
CLineEffController& GetGameLineEffController();
CLocusEffectController& GetGameLocusEffectController();

// Start-up: writes the default settings records into the three objects and makes them the
// engine's current controllers.
void InstallEffectControllers();
// Teardown (and tests): the engine's do-nothing controllers become current again.
void UninstallEffectControllers();

}  // namespace vesk
