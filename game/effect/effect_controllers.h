// The game's three effect controllers: one static object of each kind, constructed before the
// main code with its settings zero; the start-up writes their settings and registers them with
// the engine (InstallEffectControllers). What they do beyond the engine defaults grows with the
// game's effect code.
#pragma once

#include <cstdint>

#include "engine/effect/effect_controller.h"
#include "engine/effect/line_eff_root.h"
#include "engine/render/model_draw_list_types.h"
#include "game/effect/locus_effect.h"

namespace varo {
class CResTexture;
}

namespace vesk {

class CParticleController final : public varo::CParticleControllerBase {
public:
    // Particle objects are named and registered in the instance search list.
    uint8_t GetParticleSearchList() override { return 1; }
    // A set that is loaded and needs no private node copy plays on a particle root; any other on
    // the engine's set component. The target gets the matching monitor, and the root's target the
    // event "onParticleEffect" with the new object's handle. Null without a set or an object.
    varo::CObject* CreateParticleSet(const varo::PARTICLE_SET_CREATE& record) override;
    // Steps of 1/30 s, at most 1500 of them per frame; instancing on.
    bool GetStepParams(varo::PARTICLE_UPDATE_SETTINGS* settings) override;
    // The environment vector at a position: the wind of the light data of the map area there
    // (searched with radius 30), pointing the way it blows as CMapWindManager::GetAreaLightWind
    // answers it, times 0.1; zero outside every area; always true.
    bool GetWind(const varo::TVector3& position, varo::TVector3* out) override;
    // The particle object handle the object's monitor watches; 0 without the object or a monitor.
    uint32_t GetParticleSetHandle(uint32_t objectHandle) override;
    varo::CObject* GetParticleSetObject(uint32_t objectHandle) override;
    // Hands the request's values to the target's monitor by kind; false without the target, its
    // monitor, or for an unknown kind.
    bool ApplyParticleCommand(const varo::PARTICLE_PARAM_REQUEST& request) override;
    // The smoothed wind of a particle: the query's environment vector, scaled by the input value
    // and the gain, is followed at the follow factor and damped each call; a fresh state takes
    // the input at once. False when a pointer is missing. Job workers call it: it writes only
    // the particle's own state.
    bool GetParticleWind(varo::TVector3* wind, const varo::PTL_WIND_QUERY* query) override;

    // The follow and damping factors for the current tuning times (main thread, while no
    // particle step runs); a step that finds them stale computes its own without storing them.
    void RefreshSmoothingFactors();
    // The input side's value in [-1, 1] the smoothing scales by ((v + 1) / 2); 0 until set.
    void SetSmoothingInput(float value);

private:
    float m_smoothingInput = 0.0f;
    friend struct ParticleControllerPeek;  // read accessors only tests use
};

// Line effects by path, their objects and the "File" values of set-up records: the engine's part.
class CLineEffController final : public varo::CLineEffControllerBase {
public:
    // No frame work of its own: the roots run their trails; the hook answers ready.
    bool Update(uint32_t) override { return true; }
};

// What the character effect code asks for when a trail starts.
struct LOCUS_REQUEST {
    const char* name = nullptr;
    uint32_t pointCount = 0;
    uint16_t subdivisions = 0;
    uint32_t objectA = 0;  // object handle and bone name hash of edge A
    uint32_t boneA = 0;
    uint32_t objectB = 0;
    uint32_t boneB = 0;
    LOCUS_INFO info;
    LOCUS_TIMING timing;
};

}  // namespace vesk

namespace varo {
// The engine passes a locus request through to the game's controller without reading it.
struct LOCUS_OBJECT_REQUEST : vesk::LOCUS_REQUEST {};
}  // namespace varo

namespace vesk {

class CLocusEffectController final : public varo::ILocusEffectController {
public:
    static constexpr uint32_t kLocusTag = 5;

    // A locus object under the top root (object memory area) tagged 5, its trail component set up
    // from the request; null when no object could be made. A trail the component refuses (fewer
    // than two points, no memory) still comes back: it removes itself at its first update.
    varo::CObject* CreateLocus(const LOCUS_REQUEST& request);
    // The engine's create: the handle of the locus object made from the request, or 0 (also for
    // no request).
    uint32_t CreateLocusObject(const varo::LOCUS_OBJECT_REQUEST* request) override;
    // The handle of the object with that name hash, or 0.
    uint32_t FindLocusObject(uint32_t nameHash) override;
    // Index of a texture name in the locus texture pack; 0 without a pack.
    uint16_t FindTexture(uint32_t nameHash) const;

    bool Init(const varo::LOCUS_EFFECT_CONTROLLER_SETTING& setting) override {
        m_setting = setting;
        return true;
    }
    const varo::LOCUS_EFFECT_CONTROLLER_SETTING& GetSetting() const { return m_setting; }

    // Requests the texture pack the locus trails draw with (memory area `areaId`) and holds one
    // reference to it. True when the pack is held (at once when it already was); false when no
    // request could be made (empty path, no texture list, a full list).
    bool LoadLocusTexture(uint8_t areaId, const char* path);
    // Drops the reference (safe without one, and twice).
    void ReleaseLocusTexture();
    // The model draw-list hook of the locus trails: whether a trail of this frame lies on a layer
    // above the hook's priority.
    static bool DrawHook(const varo::DRAW_HOOK_ARGS& args);

private:
    varo::LOCUS_EFFECT_CONTROLLER_SETTING m_setting{0, 0, 0};
    varo::CResTexture* m_pLocusTexture = nullptr;
    friend struct LocusEffectControllerPeek;  // read accessors only tests use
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
